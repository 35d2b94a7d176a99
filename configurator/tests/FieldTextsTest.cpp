// Record fields that are no number the record reader takes, in a configuration file and in
// the unit's replies, in both configurators (KRVCFG0202 and KRVCFG0201): a file holding one is
// refused at File > Open with a message naming its record and field, and the document stays
// as it was; a reply holding one is a bad reply, asked again and then failed with the
// communication message, the configuration as it was. A number the reader takes (blanks
// before it, a Long, or the same 32 bits written unsigned) is a value: one its field cannot
// hold is named by record and field, kept as it came, and the retrieve reads on.
#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/codec/IntegritySum.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/FieldTexts.h"
#include "common/testsupport/TestFiles.h"
#include "common/text/NumberText.h"
#include "common/unitio/ReadCfg.h"
#include "configurator/sections/frmSetup.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace sdi;

namespace {

struct EditionCase
{
    const char* name;
    bool older;   // KRVCFG0201 and the unit of its firmware
};

void PrintTo(const EditionCase& c, std::ostream* os)
{
    *os << c.name;
}

// Where a case puts its text: field 4 of the record is a Long (alarm 1's set point) in C and
// an Integer (output 1's zero-scale current) in E.
struct FieldPlace
{
    QChar letter;
    qint64 min;
    qint64 max;
    QString unitRecord;   // item 1 of the unit's record (withItems), "%1" standing for the field
};

const FieldPlace kPlaces[] = {
    {QLatin1Char('C'), wholeRange::kLongMin, wholeRange::kLongMax, QStringLiteral("C,1,1,3,%1,20,5,5,0,")},
    {QLatin1Char('E'), wholeRange::kIntegerMin, wholeRange::kIntegerMax, QStringLiteral("E,1,1,43,%1,20000,0,1600,")},
};

qint64 fieldValue(const CfgRecord& r, QChar letter)
{
    return letter == QLatin1Char('C') ? qint64(r.alarms[0].Setpoint) : qint64(r.rtx[0].Zero_uA);
}

QString communicationError(QChar letter)
{
    return QStringLiteral("Communication error on <QDD") + letter + QStringLiteral("> command. Check connection and try again.");
}

class FieldTexts : public SdiTest, public testing::WithParamInterface<EditionCase>
{
protected:
    FieldTexts()
    {
        if (GetParam().older) {
            edition = ConfiguratorEdition::edition201();
            olderProgram = std::make_unique<ProgramUnderTest>(QStringLiteral("KRVCFG0201"));
        }
    }

    // Save As with the calibration tables on file: the file's lines.
    QStringList savedLines(frmSDI& w, const QString& name)
    {
        if (!w.mnuOpt[3]->isChecked())
            w.mnuOpt[3]->trigger();   // "Save Calibration Tables on file"
        const QString path = dir.filePath(name);
        dialogPaths = QStringList{path};
        w.mnuFile[3]->trigger();   // Save As
        return QString::fromLatin1(fileBytes(path)).split(QStringLiteral("\r\n"));
    }

    int firmware() const { return GetParam().older ? 20201 : 20202; }
    int revision() const { return GetParam().older ? 5 : 2; }

    frmSDI& connected()
    {
        SimIdentity identity;
        identity.firmware = firmware();
        identity.revision = revision();
        startSim(identity);
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP"), firmware(),
                                            revision(), false, GetParam().older ? QStringLiteral("1.0") : QStringLiteral("1.1"))));
        EXPECT_TRUE(waitIdle(w));
        // The unit answers every query: a late reply on a loaded machine is not a lost one.
        w.context().commLink.minTimeoutMs = kPatientReplyMs;
        MsgBoxScript::clearRecords();
        return w;
    }

    // The window's own saved file with field 4 of the place's line replaced by text, its
    // integrity sum made right, so that only the field can refuse it.
    QString fileWithField(const QString& saved, const FieldPlace& place, const QString& text)
    {
        QString content = QString::fromLatin1(fileBytes(saved));
        QStringList lines = content.split(QStringLiteral("\r\n"));
        const QString head = QStringLiteral("CFG = ") + place.letter + QLatin1Char(',');
        bool replaced = false;
        for (QString& line : lines) {
            if (!line.startsWith(head))
                continue;
            QStringList fields = line.mid(6).split(QLatin1Char(','));
            fields[4] = text;
            fields.removeLast();   // after the last ","
            fields.removeLast();   // the integrity sum
            const QString record = fields.join(QLatin1Char(',')) + QLatin1Char(',');
            line = QStringLiteral("CFG = ") + record + integrityField(record);
            replaced = true;
        }
        EXPECT_TRUE(replaced) << qPrintable(head);
        const QString path = dir.filePath(QStringLiteral("edited.txt"));
        writeBytes(path, lines.join(QStringLiteral("\r\n")).toLatin1());
        return path;
    }

    // A number taken is named when it lies outside what the window accepts (alarm 1's set point
    // -40.0 to 200.0 degrees, output 1's zero scale 0 to 24000 uA), or its field cannot hold it.
    // A number within it that came in another form than its plain one is named by its text.
    static void expectRangeBoxUnlessWithinWindow(const FieldTextCase& c, const QString& source, QChar letter)
    {
        const bool within = !c.kept
            && (letter == QLatin1Char('C') ? c.value >= -400 && c.value <= 2000 : c.value >= 0 && c.value <= 24000);
        if (within && c.textKept) {
            ASSERT_EQ(boxMessages().size(), 1);
            EXPECT_TRUE(boxMessages().first().startsWith(source + QStringLiteral(" holds numbers not written in their "
                                                                                 "plain form:\r\nRecord ")
                                                         + letter + QStringLiteral(" field 4: ") + cfgQuotedText(c.text)
                                                         + QStringLiteral(", read as ")))
                << qPrintable(boxMessages().first());
            return;
        }
        if (within) {
            EXPECT_EQ(boxMessages(), QStringList());
            return;
        }
        ASSERT_EQ(boxMessages().size(), 1);
        EXPECT_TRUE(boxMessages().first().startsWith(source + QStringLiteral(" holds values outside what their windows "
                                                                             "accept:\r\nRecord ")))
            << qPrintable(boxMessages().first());
    }

    // The window connected after its start-up retrieve, with what the unit served and what it read.
    struct ConnectedUnit
    {
        frmSDI& w;
        QMap<QChar, QString> served;
        CfgRecord unit;
        EditionProfile edition;
        QString letters;
    };
    ConnectedUnit connectedUnit()
    {
        frmSDI& w = connected();
        const CfgRecord unit = w.context().globalCfg;
        const EditionProfile edition = w.context().program.edition;
        return {w, sim.unit().records(), unit, edition, retrieveLetters(unit, edition)};
    }

    // The unit serving record, Retrieve Data reads every letter once: none is asked again.
    void retrieveReadsOn(frmSDI& w, const QString& record, const QString& letters)
    {
        ASSERT_TRUE(sim.unit().setRecord(record));
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();
        w.mnuComm[0]->trigger();
        ASSERT_TRUE(waitIdle(w));
        for (const QChar c : letters)
            EXPECT_EQ(heads().count(QStringLiteral("QDD") + c), 1) << "letter " << char(c.unicode());
    }

    // Send Data, every question answered Yes: the record strings the unit was sent.
    QStringList sendAll(frmSDI& w)
    {
        MsgBoxScript::clearRecords();
        MsgBoxScript::setHandler(yesToEverything);
        sim.unit().clearLog();
        w.mnuComm[1]->trigger();
        EXPECT_TRUE(waitIdle(w));
        return commandsSent(sim.unit());
    }

    // The Send gave the unit every record as it served it but the letter's, and the unit holds the
    // letter's record as expected.
    void expectSentAsServedBut(const QStringList& sent, const QMap<QChar, QString>& served, QChar letter,
                               const QString& record)
    {
        ASSERT_FALSE(sent.isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
        for (const QString& r : sent)
            EXPECT_EQ(r, r.at(0) == letter ? record : served.value(r.at(0)));
        EXPECT_EQ(sim.unit().records().value(letter), record);
    }

    std::unique_ptr<ProgramUnderTest> olderProgram;
};

TEST_P(FieldTexts, FileHoldingFieldThatIsNoNumberIsRefusedAtOpen)
{
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"), firmware(), false,
                                              GetParam().older ? QStringLiteral("1.0") : QStringLiteral("1.1"),
                                              revision())));
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    dialogPaths = QStringList{saved};
    ASSERT_TRUE(w.fileSave(false));

    for (const FieldPlace& place : kPlaces) {
        for (const FieldTextCase& c : readerFieldTexts(place.min, place.max)) {
            SCOPED_TRACE(QStringLiteral("%1 %2: \"%3\"").arg(place.letter).arg(QLatin1String(c.name), c.text).toStdString());
            const QString path = fileWithField(saved, place, c.text);
            const CfgRecord before = w.context().globalCfg;
            const QString report = w.reportText();
            const QString fileName = w.txtFileName();
            MsgBoxScript::clearRecords();
            dialogPaths = QStringList{path};
            const bool opened = w.fileOpen();
            EXPECT_EQ(opened, c.taken);
            if (c.taken) {
                EXPECT_EQ(fieldValue(w.context().globalCfg, place.letter), c.kept ? 0 : c.value);
                expectRangeBoxUnlessWithinWindow(c, QStringLiteral("The configuration file"), place.letter);
                continue;
            }
            // The quoted comma splits the field: its first part is the field named, its quote
            // and any control character by their codes.
            const QString named = c.text.startsWith(QLatin1Char('"')) ? QStringLiteral("\"1") : c.text;
            const QString message = QStringLiteral("A line of the Configuration File holds a value that is not a number "
                                                   "in its range: record ")
                                    + place.letter + QStringLiteral(", field 4 (") + cfgQuotedText(named)
                                    + QStringLiteral("). Operation cannot be completed.");
            ASSERT_EQ(boxMessages().size(), 1);
            EXPECT_TRUE(boxMessages().first().startsWith(message + QStringLiteral("\r\nCFG = ") + place.letter))
                << qPrintable(boxMessages().first());
            EXPECT_TRUE(w.context().globalCfg == before);
            EXPECT_EQ(w.reportText(), report);
            EXPECT_EQ(w.txtFileName(), fileName);
        }
    }
}

TEST_P(FieldTexts, ReplyHoldingFieldThatIsNoNumberIsABadReply)
{
    frmSDI& w = connected();
    for (const FieldPlace& place : kPlaces) {
        const QString served = sim.unit().records().value(place.letter);
        for (const FieldTextCase& c : readerFieldTexts(place.min, place.max)) {
            SCOPED_TRACE(QStringLiteral("%1 %2: \"%3\"").arg(place.letter).arg(QLatin1String(c.name), c.text).toStdString());
            ASSERT_TRUE(sim.unit().setRecord(withItems(served, place.unitRecord).arg(c.text)));
            const CfgRecord before = w.context().globalCfg;
            const QString report = w.reportText();
            MsgBoxScript::clearRecords();
            sim.unit().clearLog();
            w.mnuComm[0]->trigger();
            ASSERT_TRUE(waitIdle(w));
            const QString query = QStringLiteral("QDD") + place.letter;
            if (c.taken) {
                expectRangeBoxUnlessWithinWindow(c, QStringLiteral("The connected unit"), place.letter);
                EXPECT_EQ(heads().count(query), 1);
                EXPECT_EQ(fieldValue(w.context().globalCfg, place.letter), c.kept ? 0 : c.value);
                continue;
            }
            EXPECT_EQ(heads().count(query), 5) << "asked again like a lost reply";
            EXPECT_EQ(boxMessages(), QStringList{communicationError(place.letter)});
            EXPECT_TRUE(w.context().globalCfg == before);
            EXPECT_EQ(w.reportText(), report);
        }
        ASSERT_TRUE(sim.unit().setRecord(served));
    }
}

// The identity record: a field that is no number, fewer fields than its count says, or a
// count beyond the channels.
TEST_P(FieldTexts, IdentityThatDoesNotReadIsABadReply)
{
    frmSDI& w = connected();
    const QString served = sim.unit().records().value(QLatin1Char('V'));
    const QString head = QStringLiteral("V,%1,%2,").arg(firmware()).arg(revision());
    const QString identities[] = {
        head + QStringLiteral("abc,4,8,0,0,0,0,0,0,0,0,"),
        head + QStringLiteral("2052,,8,0,0,0,0,0,0,0,0,"),
        head + QStringLiteral("2052,4,8,0,0,0,"),
        head + QStringLiteral("2052,4,9,0,0,0,0,0,0,0,0,0,"),
        head + QStringLiteral("2052,4,8,0,\"1,2\",0,0,0,0,0,"),
        QStringLiteral("V,12345678901234567890,%1,2052,4,8,0,0,0,0,0,0,0,0,").arg(revision()),
        QStringLiteral("V,%1,-,2052,4,8,0,0,0,0,0,0,0,0,").arg(firmware()),
    };
    for (const QString& identity : identities) {
        SCOPED_TRACE(identity.toStdString());
        ASSERT_TRUE(sim.unit().setRecord(identity));
        const CfgRecord before = w.context().globalCfg;
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();
        w.mnuComm[0]->trigger();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(heads().count(QStringLiteral("QDDV")), 3);
        EXPECT_FALSE(heads().contains(QStringLiteral("QDDC")));
        EXPECT_EQ(boxMessages(), QStringList{communicationError(QLatin1Char('V'))});
        EXPECT_TRUE(w.context().globalCfg == before);
    }
    ASSERT_TRUE(sim.unit().setRecord(served));
    MsgBoxScript::clearRecords();
    w.mnuComm[0]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(boxMessages(), QStringList());
}

// Every letter of the retrieve, its reply two fields short or one field long (a checksum made
// right for it), and a notes or identification text split at a comma: each is a bad reply, asked
// again five times, then the communication message (none for N, which fails quietly), and the
// document keeps what it held. A Send afterwards writes back the unit's own records.
TEST_P(FieldTexts, ReplyWithAnotherFieldCountIsABadReply)
{
    frmSDI& w = connected();
    const QMap<QChar, QString> served = sim.unit().records();
    const QString letters = retrieveLetters(w.context().globalCfg, w.context().program.edition);
    ASSERT_TRUE(letters.startsWith(QStringLiteral("CDEFGHJTWP"))) << qPrintable(letters);
    const CfgRecord before = w.context().globalCfg;
    const QString report = w.reportText();

    const auto retrieveRefuses = [&](QChar letter, const QString& what) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(letter).arg(what).toStdString());
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();
        w.mnuComm[0]->trigger();
        ASSERT_TRUE(waitIdle(w));
        // The identity is asked three times, and nothing read after it.
        const bool identity = letter == QLatin1Char('V');
        EXPECT_EQ(heads().count(QStringLiteral("QDD") + letter), identity ? 3 : 5);
        if (identity)
            EXPECT_FALSE(heads().contains(QStringLiteral("QDDC")));
        EXPECT_EQ(boxMessages(), letter == QLatin1Char('N') ? QStringList() : QStringList{communicationError(letter)});
        EXPECT_TRUE(w.context().globalCfg == before);
        EXPECT_EQ(w.reportText(), report);
    };
    for (const QChar letter : QStringLiteral("V") + letters) {
        const struct { SimFaultKind kind; int fields; const char* what; } changes[] = {
            {SimFaultKind::ShortRecord, 2, "two fields short"},
            {SimFaultKind::LongRecord, 1, "one field long"},
        };
        for (const auto& change : changes) {
            // A record of numbers keeps the fields after its layout (RecordLongerThanItsLayout...).
            if (change.kind == SimFaultKind::LongRecord && QStringLiteral("CDEFGHJTW").contains(letter))
                continue;
            sim.unit().addFault(simFault(QStringLiteral("QDD") + letter, change.kind, -1, change.fields));
            retrieveRefuses(letter, QLatin1String(change.what));
            sim.unit().clearFaults();
        }
    }
    for (const QString& text : {QStringLiteral("U,\"1,2\","), QStringLiteral("I,North,yard,")}) {
        if (!letters.contains(text.at(0)))
            continue;
        ASSERT_TRUE(sim.unit().setRecord(text));
        retrieveRefuses(text.at(0), text);
        ASSERT_TRUE(sim.unit().setRecord(served.value(text.at(0))));
    }

    // What goes out is what the unit served, not a checksum or a split text.
    const QStringList sent = sendAll(w);
    ASSERT_FALSE(sent.isEmpty());
    for (const QString& record : sent)
        EXPECT_EQ(record, served.value(record.at(0)));
    EXPECT_EQ(sim.unit().records(), served);
}

// A record of numbers one field longer than its layout, in each letter the retrieve reads that has
// one: the retrieve reads on, the record's fields are read, the field after them is named once,
// holds no Send, and the Send gives the unit its record back as it came.
TEST_P(FieldTexts, RecordLongerThanItsLayoutIsReadAndSentBackAsItCame)
{
    frmSDI& w = connected();
    const QMap<QChar, QString> served = sim.unit().records();
    const QString letters = retrieveLetters(w.context().globalCfg, w.context().program.edition);
    for (const QChar letter : QStringLiteral("CDEFGHJTW")) {
        if (!letters.contains(letter))
            continue;
        for (const QString& extra : {QStringLiteral("0,"), QStringLiteral("7,x,")}) {
            SCOPED_TRACE(QStringLiteral("%1 + %2").arg(letter).arg(extra).toStdString());
            const QString longer = served.value(letter) + extra;
            retrieveReadsOn(w, longer, letters);
            const int count = int(extra.count(QLatin1Char(',')));
            EXPECT_EQ(boxMessages(),
                      QStringList{QStringLiteral("The connected unit holds records with more fields than their layouts:\r\n"
                                                 "Record %1: %2 after its layout (%3)\r\n\r\nThe fields after the "
                                                 "layouts are kept, and a Send and a saved file write them as they came.")
                                      .arg(letter)
                                      .arg(count == 1 ? QStringLiteral("1 field") : QStringLiteral("%1 fields").arg(count))
                                      .arg(cfgQuotedText(extra.chopped(1)))});

            expectSentAsServedBut(sendAll(w), served, letter, longer);
            MsgBoxScript::setHandler(nullptr);
            ASSERT_TRUE(sim.unit().setRecord(served.value(letter)));
        }
    }
}

// A number the reader takes planted in each letter the retrieve reads: a minute of day no time
// is, values beyond their Integer, 2^31 (a Long written unsigned), blanks before or after a
// number, a point, a text after the number. Each is read, the letters after it too; one outside
// what its window accepts is named by its record and field, one within it in another form than
// its plain one by its text, and every one goes back (to a file, or a unit) as it came.
TEST_P(FieldTexts, NumberTheReaderTakesIsAValueAndTheRetrieveReadsOn)
{
    frmSDI& w = connected();
    const QMap<QChar, QString> served = sim.unit().records();
    const QString letters = retrieveLetters(w.context().globalCfg, w.context().program.edition);
    const struct
    {
        char letter;
        int field;
        const char* text;
        bool named;
    } plants[] = {
        {'J', 5, "1440", true},          // setback start minute of day
        {'J', 8, "-1", true},            // setback stop minute of day
        {'D', 4, "99999", true},         // relay 1 value
        {'E', 4, "100000", true},        // output 1 zero scale (uA)
        {'C', 4, "2147483648", true},    // alarm 1 set point: the Long -2147483648
        {'C', 6, "  30", false},         // alarm 1 pickup
        {'D', 3, "2147483648", false},   // relay 1 word: bit 31, no field's
        {'E', 5, "2147483648", true},    // output 1 full scale, an Integer
        {'F', 2, "2147483648", true},    // fluid capacity
        {'F', 3, " 3330", false},        // core and coil weight
        {'G', 2, "2147483648", false},   // step size, shown only for an NVB model
        {'G', 7, "70000", true},         // RTD 1 function, an Integer
        {'H', 4, "2147483648", false},   // channel 1 full scale, a channel the unit lacks
        {'T', 2, "2147483648", false},   // the module word
        {'W', 3, "2147483648", true},    // a flag
        {'P', 1, " 77", false},          // the password
        {'C', 4, "700 ", false},         // alarm 1 set point 70.0 degrees
        {'C', 4, "700.0", false},
        {'C', 4, "700.5", false},        // 700
        {'C', 4, "701.5", false},        // 702
        {'J', 3, "1x0", false},          // setback start month 1
        {'E', 4, " 4000", false},        // output 1 zero scale
        {'W', 3, "1.0", false},          // a flag
    };
    for (const auto& p : plants) {
        const QChar letter = QLatin1Char(p.letter);
        SCOPED_TRACE(QStringLiteral("%1 field %2: \"%3\"").arg(letter).arg(p.field).arg(QLatin1String(p.text)).toStdString());
        QStringList fields = served.value(letter).split(QLatin1Char(','));
        ASSERT_LT(p.field, fields.size() - 1);
        fields[p.field] = QLatin1String(p.text);
        retrieveReadsOn(w, fields.join(QLatin1Char(',')), letters);
        const QString named = QStringLiteral("Record %1 field %2,").arg(letter).arg(p.field);
        const QStringList boxes = boxMessages();
        EXPECT_FALSE(boxes.join(QLatin1Char('|')).contains(QStringLiteral("Communication error")));
        EXPECT_EQ(boxes.join(QLatin1Char('|')).contains(named), p.named) << qPrintable(boxes.join(QLatin1Char('|')));
        const QString text = QString::fromLatin1(p.text);
        const qint64 reads = roundHalfEven(leadingNumberValue(text));
        const bool plain = text == QString::number(reads);
        if (!plain && !p.named && letter != QLatin1Char('P')) {
            const QString textNamed = QStringLiteral("Record %1 field %2: %3, read as %4")
                                          .arg(letter).arg(p.field).arg(cfgQuotedText(text)).arg(reads);
            EXPECT_EQ(boxes.join(QLatin1Char('|')).count(textNamed), 1) << qPrintable(boxes.join(QLatin1Char('|')));
        }
        if (letter == QLatin1Char('P')) {
            EXPECT_EQ(w.context().globalCfg.userPassword, reads);
        } else {
            const QString back =
                encodeCfgString(letter, w.context().globalCfg, false, 0, w.context().program.edition);
            EXPECT_EQ(back.split(QLatin1Char(',')).value(p.field), text) << qPrintable(back);
            // What the field holds: the number the text begins with, rounded half to even.
            CfgRecord valueOnly = w.context().globalCfg;
            valueOnly.asCame.numbers.clear();
            if (!p.named && reads <= wholeRange::kLongMax)
                EXPECT_EQ(encodeCfgString(letter, valueOnly, false, 0, w.context().program.edition)
                              .split(QLatin1Char(','))
                              .value(p.field),
                          QString::number(reads));
        }
        ASSERT_TRUE(sim.unit().setRecord(served.value(letter)));
    }
}

// The "CFG = " lines of a configuration file.
QStringList cfgFileLines(const QString& path)
{
    QStringList lines;
    for (const QString& line : QString::fromLatin1(fileBytes(path)).split(QStringLiteral("\r\n")))
        if (line.startsWith(QLatin1String("CFG = ")))
            lines << line;
    return lines;
}

// Texts kept as they came, from the unit (an item's number with a blank before it, a byte above
// 127 after a number, fields after a layout): Save As writes them, File > Open of that file
// names each once, Save As of the opened file writes the same lines, and Send gives the unit its
// records as it served them, byte for byte, a tab before a number too. A NUL after one would
// end the text on the unit: the read names it apart, and the Send is refused by the
// character's name, and nothing is sent.
TEST_P(FieldTexts, TextsAsTheyCameSurviveSaveAsAndOpenNamedOnce)
{
    frmSDI& w = connected();
    const QMap<QChar, QString> served = sim.unit().records();
    const QString letters = retrieveLetters(w.context().globalCfg, w.context().program.edition);
    QStringList cFields = served.value(QLatin1Char('C')).split(QLatin1Char(','));
    cFields[2] = QStringLiteral(" 1");                  // alarm 1's number
    cFields[4] = QStringLiteral("700") + QChar(0xB0);   // its set point, a degree sign after it
    const QString c = cFields.join(QLatin1Char(','));
    const QString t = served.value(QLatin1Char('T')) + QStringLiteral("7,x,");
    ASSERT_TRUE(sim.unit().setRecord(c));
    retrieveReadsOn(w, t, letters);
    const QString named = boxMessages().join(QLatin1Char('|'));
    EXPECT_EQ(named.count(QStringLiteral("Record C field 2: \" 1\", read as 1")), 1) << qPrintable(named);
    EXPECT_EQ(named.count(QStringLiteral("Record C field 4: ")), 1) << qPrintable(named);
    EXPECT_EQ(named.count(QStringLiteral("Record T: 2 fields after its layout")), 1) << qPrintable(named);

    const QString first = dir.filePath(QStringLiteral("first.txt"));
    dialogPaths = QStringList{first};
    ASSERT_TRUE(w.fileSave(true));
    EXPECT_TRUE(cfgFileLines(first).contains(QStringLiteral("CFG = ") + c + integrityField(c)));
    MsgBoxScript::clearRecords();
    dialogPaths = QStringList{first};
    ASSERT_TRUE(w.fileOpen());
    ASSERT_EQ(boxMessages().size(), 1) << qPrintable(boxMessages().join(QLatin1Char('|')));
    const QString opened = boxMessages().first();
    EXPECT_TRUE(opened.startsWith(QStringLiteral("The configuration file holds numbers"))) << qPrintable(opened);
    for (const QString& part : {QStringLiteral("Record C field 2: "), QStringLiteral("Record C field 4: "),
                                QStringLiteral("Record T: ")})
        EXPECT_EQ(opened.count(part), 1) << qPrintable(opened);
    const QString again = dir.filePath(QStringLiteral("again.txt"));
    dialogPaths = QStringList{again};
    ASSERT_TRUE(w.fileSave(true));
    EXPECT_EQ(cfgFileLines(again), cfgFileLines(first));

    ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('C'))));
    const QStringList sent = sendAll(w);
    EXPECT_TRUE(sent.contains(c)) << qPrintable(sent.join(QLatin1Char('|')));
    EXPECT_EQ(sim.unit().records().value(QLatin1Char('C')), c);
    MsgBoxScript::setHandler(nullptr);

    ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('T'))));
    // A tab before the number goes back as it came, byte for byte.
    QStringList tabFields = served.value(QLatin1Char('C')).split(QLatin1Char(','));
    tabFields[4] = QStringLiteral("\t700");
    const QString tab = tabFields.join(QLatin1Char(','));
    retrieveReadsOn(w, tab, letters);
    EXPECT_EQ(boxMessages().join(QLatin1Char('|')).count(QStringLiteral("Record C field 4: \"<9>700\", read as 700\r\n")), 1)
        << qPrintable(boxMessages().join(QLatin1Char('|')));
    ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('C'))));
    EXPECT_TRUE(sendAll(w).contains(tab));
    EXPECT_EQ(sim.unit().records().value(QLatin1Char('C')), tab);
    MsgBoxScript::setHandler(nullptr);

    // A NUL after it would end the text on the unit: the read names it apart, and the Send is
    // refused by the character's name.
    QStringList nulFields = served.value(QLatin1Char('C')).split(QLatin1Char(','));
    nulFields[4] = QStringLiteral("700") + QChar(0);
    retrieveReadsOn(w, nulFields.join(QLatin1Char(',')), letters);
    ASSERT_EQ(boxMessages().size(), 1) << qPrintable(boxMessages().join(QLatin1Char('|')));
    EXPECT_EQ(boxMessages().first(),
              QStringLiteral("The connected unit holds numbers with a character that cannot be sent to the unit:\r\n"
                             "Record C field 4: \"700<0>\", read as 700 (the character U+0000)\r\n\r\n"
                             "They are kept, and a saved file writes them as they came; the configuration cannot be "
                             "sent until their values are changed."));
    EXPECT_EQ(sendAll(w), QStringList());
    EXPECT_EQ(boxMessages().join(QLatin1Char('|')).count(
                  QStringLiteral("Record C field 4: the character U+0000 cannot be sent to the unit")),
              1)
        << qPrintable(boxMessages().join(QLatin1Char('|')));
    MsgBoxScript::setHandler(nullptr);
}

// The field of a letter's layout whose check has the name, 0 when the layout has none.
int layoutField(const CfgRecord& record, const EditionProfile& edition, QChar letter, const QString& name)
{
    const QList<CfgLayoutField> fields = cfgLayoutFields(letter, record, edition);
    for (qsizetype n = 0; n < fields.size(); ++n)
        for (const CfgFieldCheck& check : fields.at(n).checks)
            if (check.name == name)
                return int(n + 1);
    return 0;
}

// A NUL after a number, which would end the text on the unit, in a place no window changes: a
// field after the layout, a field of an alarm numbered outside its table, a W "enabled" flag,
// an alarm's reserved number, a relay's value, a winding the unit lacks, an RTD input it lacks,
// the "displayed" flag of a source the setup window does not offer. The retrieve reads on and
// names it once in a part of its own; Save As writes it as it came, and File > Open of that file
// names it once again; the Send goes, the unit receiving the text without the NUL and every
// other record as it served it. A NUL in a field a window shows (an
// alarm's set point) still holds the Send.
TEST_P(FieldTexts, NulInAPlaceNoWindowChangesGoesWithoutItAndHoldsNoSend)
{
    const auto [w, served, unit, edition, letters] = connectedUnit();
    const QString nul(QChar(0));
    const QString noWindowPart =
        QStringLiteral(" holds fields that no window changes with a character that cannot be sent to the unit:\r\n");
    const QString noWindowEnd =
        QStringLiteral("They are kept, and a saved file writes them as they came; a Send writes them without that "
                       "character.");
    const QString holdingPart = QStringLiteral(" holds numbers with a character that cannot be sent to the unit:\r\n");

    int hiddenWinding = 0;   // a winding whose module channel the unit lacks
    for (int k = 2; k <= cfg::kWindingCount && hiddenWinding == 0; ++k)
        if (unit.pyrx[size_t(k - 1)].installed == 0)
            hiddenWinding = k;
    ASSERT_NE(hiddenWinding, 0);
    ASSERT_LT(unit.rtdCount, cfg::kRtdInputCount);
    // Deviation Temp's "displayed" flag, which the setup window never offers.
    const int deviationDisplayed =
        3 + served.value(QLatin1Char('W')).section(QLatin1Char(','), 1, 1).toInt() + SrcDeviationTemp;
    const struct
    {
        char letter;
        int field;          // the field the NUL follows; 0: a field after the layout
        QString number;     // a number for the field, "" to keep the unit's
        bool holds;
    } places[] = {
        {'D', 0, QStringLiteral("5"), false},
        {'C', 11, QString(), false},   // alarm 2's set point, alarm 2 numbered 37
        {'W', 3, QString(), false},
        {'W', deviationDisplayed, QString(), false},
        {'C', layoutField(unit, edition, QLatin1Char('C'), QStringLiteral("ALARM  1 reserved")), QString(), false},
        {'D', layoutField(unit, edition, QLatin1Char('D'), QStringLiteral("RELAY  1 value")), QString(), false},
        {'F', layoutField(unit, edition, QLatin1Char('F'), QStringLiteral("Winding %1 maximum current").arg(hiddenWinding)),
         QString(), false},
        {'G', layoutField(unit, edition, QLatin1Char('G'), QStringLiteral("RTD %1 Offset").arg(cfg::kRtdInputCount)),
         QStringLiteral("7"), false},
        {'C', 4, QString(), true},     // alarm 1's set point
    };
    for (const auto& p : places) {
        const QChar letter = QLatin1Char(p.letter);
        SCOPED_TRACE(QStringLiteral("%1 field %2").arg(letter).arg(p.field).toStdString());
        ASSERT_TRUE(letters.contains(letter));
        QStringList fields = served.value(letter).split(QLatin1Char(','));
        QString line;   // how the read names the NUL
        if (p.field == 0) {
            fields.insert(fields.size() - 1, p.number + nul);
            line = QStringLiteral("Record %1: 1 field after its layout (%2) (the character U+0000)")
                       .arg(letter)
                       .arg(cfgQuotedText(p.number + nul));
        } else {
            ASSERT_GT(p.field, 1);
            ASSERT_LT(p.field, fields.size() - 1);
            if (letter == QLatin1Char('C') && p.field == 11)
                fields[9] = QStringLiteral("37");
            QString& field = fields[p.field];
            if (!p.number.isEmpty())
                field = p.number;
            line = QStringLiteral("Record %1 field %2: %3, read as %4 (the character U+0000)")
                       .arg(letter)
                       .arg(p.field)
                       .arg(cfgQuotedText(field + nul))
                       .arg(field);
            field += nul;
        }
        const QString record = fields.join(QLatin1Char(','));
        QString sendable = record;
        sendable.remove(QChar(0));

        // The read names it once, in its part.
        const auto namedOnce = [&](const QString& source) {
            ASSERT_EQ(boxMessages().size(), 1) << qPrintable(boxMessages().join(QLatin1Char('|')));
            const QString box = boxMessages().first();
            EXPECT_EQ(box.count(line), 1) << qPrintable(box);
            const qsizetype part = box.indexOf(p.holds ? holdingPart : noWindowPart);
            ASSERT_GE(part, 0) << qPrintable(box);
            EXPECT_TRUE(box.mid(0, part).endsWith(source) || box.mid(0, part).endsWith(QStringLiteral("It also")))
                << qPrintable(box);
            EXPECT_LT(part, box.indexOf(line)) << qPrintable(box);
            EXPECT_EQ(box.contains(noWindowEnd), !p.holds) << qPrintable(box);
        };
        retrieveReadsOn(w, record, letters);
        namedOnce(QStringLiteral("The connected unit"));

        const QString saved = dir.filePath(QStringLiteral("nul.txt"));
        dialogPaths = QStringList{saved};
        ASSERT_TRUE(w.fileSave(true));
        EXPECT_TRUE(cfgFileLines(saved).contains(QStringLiteral("CFG = ") + record + integrityField(record)));
        MsgBoxScript::clearRecords();
        dialogPaths = QStringList{saved};
        ASSERT_TRUE(w.fileOpen());
        namedOnce(QStringLiteral("The configuration file"));

        ASSERT_TRUE(sim.unit().setRecord(served.value(letter)));
        const QStringList sent = sendAll(w);
        if (p.holds) {
            EXPECT_EQ(sent, QStringList());
            EXPECT_EQ(boxMessages().join(QLatin1Char('|')).count(
                          QStringLiteral("Record C field 4: the character U+0000 cannot be sent to the unit")),
                      1)
                << qPrintable(boxMessages().join(QLatin1Char('|')));
        } else {
            expectSentAsServedBut(sent, served, letter, sendable);
        }
        MsgBoxScript::setHandler(nullptr);
        ASSERT_TRUE(sim.unit().setRecord(served.value(letter)));
    }
}

// A relay's value, which no window shows or changes, outside what its Integer holds: the
// retrieve names it among the values no window changes, and the Send goes with it as it came.
TEST_P(FieldTexts, RelayValueNoWindowShowsHoldsNoSend)
{
    frmSDI& w = connected();
    const QMap<QChar, QString> served = sim.unit().records();
    const QString letters = retrieveLetters(w.context().globalCfg, w.context().program.edition);
    QStringList fields = served.value(QLatin1Char('D')).split(QLatin1Char(','));
    fields[4] = QStringLiteral("99999");   // relay 1's value
    const QString d = fields.join(QLatin1Char(','));
    retrieveReadsOn(w, d, letters);
    EXPECT_EQ(boxMessages(),
              QStringList{QStringLiteral("The connected unit holds values outside what their windows accept that no "
                                         "window changes:\r\nRecord D field 4, RELAY  1 value: 99999 (allowed -32768 "
                                         "to 32767)\r\n\r\nThey are kept, and a Send writes them as they came.")});
    ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('D'))));
    expectSentAsServedBut(sendAll(w), served, QLatin1Char('D'), d);
    MsgBoxScript::setHandler(nullptr);
}

// The RTD fields no window changes: an input's number of calibration points, which the
// calibration window reads and never writes, and the title code of an RTD input the model
// lacks, whose title list the setup window hides. Outside their ranges, or with a NUL after
// them, they are named at the retrieve among what no window changes, and the Send goes with
// them as they came (less the NUL).
TEST_P(FieldTexts, RtdFieldsNoWindowChangesHoldNoSend)
{
    const auto [w, served, unit, edition, letters] = connectedUnit();
    ASSERT_EQ(unit.rtdCount, 1);
    // The setup window offers no title for RTD input 2.
    w.mnuAdv[0]->trigger();
    ASSERT_NE(w.setupWindow(), nullptr);
    EXPECT_FALSE(w.setupWindow()->lstTitle[1]->isVisibleTo(w.setupWindow()));
    w.setupWindow()->butCancel->click();
    ASSERT_FALSE(w.frmSetupActive);
    const int points = layoutField(unit, edition, QLatin1Char('G'), QStringLiteral("RTD 1 calibration points"));
    const int title2 = layoutField(unit, edition, QLatin1Char('G'), QStringLiteral("RTD 2 function"));
    const struct
    {
        int field;
        QString value;
    } places[] = {{points, QStringLiteral("99")}, {points, QStringLiteral("12") + QChar(0)},
                  {title2, QStringLiteral("40")}, {title2, QStringLiteral("0") + QChar(0)}};
    for (const auto& p : places) {
        SCOPED_TRACE(cfgQuotedText(p.value).toStdString() + " in field " + std::to_string(p.field));
        ASSERT_GT(p.field, 0);
        QStringList fields = served.value(QLatin1Char('G')).split(QLatin1Char(','));
        fields[p.field] = p.value;
        const QString record = fields.join(QLatin1Char(','));
        retrieveReadsOn(w, record, letters);
        ASSERT_EQ(boxMessages().size(), 1) << qPrintable(boxMessages().join(QLatin1Char('|')));
        EXPECT_TRUE(boxMessages().first().startsWith(QStringLiteral("The connected unit holds ")))
            << qPrintable(boxMessages().first());
        EXPECT_TRUE(boxMessages().first().section(QStringLiteral("\r\n"), 0, 0).contains(QStringLiteral("that no window changes")))
            << qPrintable(boxMessages().first());
        ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('G'))));
        QString sendable = record;
        sendable.remove(QChar(0));
        expectSentAsServedBut(sendAll(w), served, QLatin1Char('G'), sendable);
        MsgBoxScript::setHandler(nullptr);
        ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('G'))));
    }
}

// KRVCFG0202's W record of 33 flags a list: no window shows the spare entries' flags past the
// sources, so a spare flag of 5 and one with a NUL after it hold no Send: both are named among
// what no window changes, and the unit receives its W back as it came, less the NUL.
TEST_P(FieldTexts, SpareSourceFlagsNoWindowShowsHoldNoSend)
{
    if (GetParam().older)
        GTEST_SKIP() << "KRVCFG0201's W holds no spare flags";
    frmSDI& w = connected();
    const QMap<QChar, QString> served = sim.unit().records();
    const QString letters = retrieveLetters(w.context().globalCfg, w.context().program.edition);
    const QStringList flags = served.value(QLatin1Char('W')).split(QLatin1Char(','));
    ASSERT_EQ(flags.size(), 3 + 2 * cfg::kSourceCodeCount + 1);
    const QStringList spares(cfg::kSourceListSize - cfg::kSourceCodeCount, QStringLiteral("0"));
    QStringList fields = QStringList{QStringLiteral("W"), QStringLiteral("33"), QStringLiteral("33")}
        + flags.mid(3, cfg::kSourceCodeCount) + spares + flags.mid(3 + cfg::kSourceCodeCount, cfg::kSourceCodeCount)
        + spares + QStringList{QString()};
    fields[3 + 29] = QStringLiteral("1") + QChar(0);         // source 29's "enabled" flag
    fields[3 + 33 + 32] = QStringLiteral("5");               // source 32's "displayed" flag
    const QString record = fields.join(QLatin1Char(','));
    retrieveReadsOn(w, record, letters);
    EXPECT_EQ(boxMessages(),
              QStringList{QStringLiteral("The connected unit holds values outside what their windows accept that no "
                                         "window changes:\r\nRecord W field 68, Source 32 displayed: 5 (allowed 0 or "
                                         "1)\r\n\r\nThey are kept, and a Send writes them as they came.\r\n\r\nIt also "
                                         "holds fields that no window changes with a character that cannot be sent to "
                                         "the unit:\r\nRecord W field 32: \"1<0>\", read as 1 (the character U+0000)\r\n"
                                         "\r\nThey are kept, and a saved file writes them as they came; a Send writes "
                                         "them without that character.")});
    QString sendable = record;
    sendable.remove(QChar(0));
    ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('W'))));
    expectSentAsServedBut(sendAll(w), served, QLatin1Char('W'), sendable);
    MsgBoxScript::setHandler(nullptr);
}

// A W "displayed" flag of 5: of a source the setup window does not offer (Deviation Temp, None,
// a module channel the unit lacks) no window changes it, so the retrieve and File > Open of the
// saved file name it once among what no window changes, and the Send gives the unit its W back
// as it came; of a source the window offers (RTD 1) it holds the Send.
TEST_P(FieldTexts, DisplayedFlagsTheSetupWindowDoesNotOfferHoldNoSend)
{
    const auto [w, served, unit, edition, letters] = connectedUnit();
    int missingChannel = -1;   // a module channel the unit lacks
    for (int k = cfg::kPyrxCount - 1; k >= 0 && missingChannel < 0; --k)
        if (unit.pyrx[size_t(k)].installed == 0)
            missingChannel = k;
    ASSERT_GE(missingChannel, 0);
    const struct
    {
        int source;
        bool holds;
    } cases[] = {{SrcDeviationTemp, false}, {SrcNone, false}, {SrcPyrxAux1 + missingChannel, false}, {SrcChannel1, true}};
    const QString noWindowPart = QStringLiteral(" holds values outside what their windows accept that no window changes:\r\n");
    const QString holdingPart = QStringLiteral(" holds values outside what their windows accept:\r\n");
    for (const auto& c : cases) {
        if (c.source >= edition.sourceDisplayedCount)
            continue;   // KRVCFG0201's W has no "displayed" flag for None
        SCOPED_TRACE(c.source);
        QStringList fields = served.value(QLatin1Char('W')).split(QLatin1Char(','));
        const int field = 3 + fields.at(1).toInt() + c.source;
        fields[field] = QStringLiteral("5");
        const QString record = fields.join(QLatin1Char(','));
        const QString line = QStringLiteral("Record W field %1, %2 displayed: 5 (allowed 0 or 1)\r\n")
                                 .arg(field)
                                 .arg(cfgSourceFlagName(unit, edition, c.source));
        const auto namedOnce = [&](const QString& source) {
            ASSERT_EQ(boxMessages().size(), 1) << qPrintable(boxMessages().join(QLatin1Char('|')));
            const QString box = boxMessages().first();
            EXPECT_EQ(box.count(line), 1) << qPrintable(box);
            EXPECT_TRUE(box.startsWith(source + (c.holds ? holdingPart : noWindowPart))) << qPrintable(box);
        };
        retrieveReadsOn(w, record, letters);
        namedOnce(QStringLiteral("The connected unit"));

        const QString saved = dir.filePath(QStringLiteral("displayed.txt"));
        dialogPaths = QStringList{saved};
        ASSERT_TRUE(w.fileSave(true));
        MsgBoxScript::clearRecords();
        dialogPaths = QStringList{saved};
        ASSERT_TRUE(w.fileOpen());
        namedOnce(QStringLiteral("The configuration file"));

        ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('W'))));
        const QStringList sent = sendAll(w);
        if (c.holds)
            EXPECT_EQ(sent, QStringList());
        else
            expectSentAsServedBut(sent, served, QLatin1Char('W'), record);
        MsgBoxScript::setHandler(nullptr);
        ASSERT_TRUE(sim.unit().setRecord(served.value(QLatin1Char('W'))));
    }
}

// The bytes of a configuration file from its "TXT = " line to its end: its machine part.
std::string machinePart(const QString& path)
{
    const QByteArray bytes = fileBytes(path);
    const qsizetype at = bytes.indexOf("\r\nTXT = ");
    return at < 0 ? std::string() : bytes.mid(at).toStdString();
}

bool isTableLine(const QString& line)
{
    return (line.startsWith(QLatin1String("CFG = ")) || line.startsWith(QLatin1String("IFG = ")))
           && QStringView(u"KLM").contains(line.mid(6, 1));
}

// A file holding "IFG = " table lines (the tables written with "Save Calibration Tables on
// file" unchecked), made by hand: File > Open does not take its tables, and Save As with no
// change writes its machine part back byte for byte, the lines in their places, with the
// option unchecked or checked; so does a file with no table lines at all. A calibration read
// replaces the file's lines of the tables it read; Reset Defaults starts with none; once the
// unit's configuration is read, its tables are written and the file's lines are gone.
TEST_P(FieldTexts, UnreadTableLinesOfAnOpenedFileGoBackAsTheyCame)
{
    frmSDI& w = connected();
    auto saveAs = [&](const QString& name) {
        const QString path = dir.filePath(name);
        dialogPaths = QStringList{path};
        w.mnuFile[3]->trigger();   // Save As
        EXPECT_EQ(w.txtFileName(), path);
        return path;
    };
    auto open = [&](const QString& path) {
        MsgBoxScript::clearRecords();
        dialogPaths = QStringList{path};
        w.mnuFile[1]->trigger();   // Open
        EXPECT_EQ(w.txtFileName(), path);
        EXPECT_EQ(boxMessages(), QStringList());
    };
    const auto tableLine = [](const QString& record) { return QStringLiteral("IFG = ") + record + integrityField(record); };
    const QString before = tableLine(QStringLiteral("M,1,3,1.020000,0.990000,"));
    const QStringList handMade{tableLine(QStringLiteral("K,1,1,3,6000,-800,7000,-300,8000,100,F,")),
                               tableLine(QStringLiteral("L,1,3,2,0,500,0,470,100,1900,100,1880,F,")),
                               tableLine(QStringLiteral("M,2,1,0.980000,1.010000,2,1.000000,0.970000,"))};

    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "option checked" : "option unchecked");
        if (w.mnuOpt[3]->isChecked() != checked)
            w.mnuOpt[3]->trigger();   // "Save Calibration Tables on file"
        const QString unit = saveAs(QStringLiteral("unit.txt"));
        const std::string unitPart = machinePart(unit);
        // The unit's RTD table 1, as this option writes it.
        const std::string head = checked ? "\r\nCFG = K,1,1," : "\r\nIFG = K,1,1,";
        const std::size_t k = unitPart.find(head);
        ASSERT_NE(k, std::string::npos);
        const std::string unitK = unitPart.substr(k, unitPart.find("\r\n", k + 2) + 2 - k);

        // The unit's file with its table lines taken out, and with the hand-made ones in their
        // place and one more after the C line.
        QStringList lines = QString::fromLatin1(fileBytes(unit)).split(QStringLiteral("\r\n"));
        const qsizetype at = std::find_if(lines.cbegin(), lines.cend(), isTableLine) - lines.cbegin();
        lines.removeIf(isTableLine);
        const QString none = dir.filePath(QStringLiteral("none.txt"));
        writeBytes(none, lines.join(QStringLiteral("\r\n")).toLatin1());
        for (int i = 0; i < handMade.size(); ++i)
            lines.insert(at + i, handMade.at(i));
        const auto c = std::find_if(lines.cbegin(), lines.cend(),
                                    [](const QString& line) { return line.startsWith(QLatin1String("CFG = C,")); });
        lines.insert(c - lines.cbegin() + 1, before);
        const QString kept = dir.filePath(QStringLiteral("kept.txt"));
        writeBytes(kept, lines.join(QStringLiteral("\r\n")).toLatin1());

        for (const QString& file : {kept, none}) {
            SCOPED_TRACE(qPrintable(QFileInfo(file).fileName()));
            open(file);
            const CfgRecord& opened = w.context().globalCfg;
            EXPECT_EQ(opened.rtdTables[0].present, 0);
            EXPECT_EQ(opened.pyrxTables[2].present, 0);
            for (const RtxCfg& x : opened.rtx)
                EXPECT_EQ(x.calibrated, 0);
            EXPECT_EQ(machinePart(saveAs(QStringLiteral("again.txt"))), machinePart(file));
        }

        // A calibration read of the RTD tables (a calibration done with changes not yet sent):
        // the unit's K table replaces the file's K line; the file's other lines stay.
        open(kept);
        w.post(scReadCalTables, scRtdCalPoint);
        ASSERT_TRUE(waitIdle(w));
        const std::string calibrated = machinePart(saveAs(QStringLiteral("calibrated.txt")));
        EXPECT_NE(calibrated.find(unitK), std::string::npos) << calibrated;
        EXPECT_EQ(calibrated.find(handMade.at(0).toStdString()), std::string::npos) << calibrated;
        for (const QString& line : {before, handMade.at(1), handMade.at(2)})
            EXPECT_NE(calibrated.find(line.toStdString()), std::string::npos) << calibrated;

        // A new document holds none of them.
        open(kept);
        MsgBoxScript::push(MsgBoxResult::Yes);   // restore the defaults
        w.mnuFile[0]->trigger();                 // Reset Defaults
        const std::string defaults = machinePart(saveAs(QStringLiteral("defaults.txt")));
        for (const QString& line : {before, handMade.at(0), handMade.at(1), handMade.at(2)})
            EXPECT_EQ(defaults.find(line.toStdString()), std::string::npos) << defaults;

        open(kept);
        w.mnuComm[0]->trigger();   // Retrieve Data
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(machinePart(saveAs(QStringLiteral("retrieved.txt"))), unitPart);
    }
}

// A calibration read of the RTD tables takes the unit's tables and nothing else: the unit's V,
// which the read asks to know the unit, leaves the configuration's own as it was (here the unit
// answers with an option bit the configuration does not hold).
TEST_P(FieldTexts, ACalibrationReadTakesTheTablesAndLeavesTheRestAsItWas)
{
    frmSDI& w = connected();
    const auto saveAs = [&](const QString& name) { return savedLines(w, name); };
    const auto lineOf = [](const QStringList& lines, const QString& head) {
        for (const QString& line : lines)
            if (line.startsWith(head))
                return line;
        return QString();
    };
    const QStringList before = saveAs(QStringLiteral("before.txt"));
    QStringList v = sim.unit().record(QLatin1Char('V')).split(QLatin1Char(','));
    v[3] = QString::number(v[3].toInt() | 64);
    ASSERT_TRUE(sim.unit().setRecord(v.join(QLatin1Char(','))));
    QStringList k = sim.unit().record(QLatin1Char('K')).split(QLatin1Char(','));
    k[5] = QStringLiteral("-899");
    ASSERT_TRUE(sim.unit().setRecord(k.join(QLatin1Char(','))));

    sim.unit().clearLog();
    w.post(scReadCalTables, scRtdCalPoint);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("QDDV"), QStringLiteral("QDDV"), QStringLiteral("QDDK")}));
    const QStringList after = saveAs(QStringLiteral("after.txt"));
    EXPECT_TRUE(lineOf(after, QStringLiteral("CFG = K,1,1,")).contains(QStringLiteral(",-899,")));
    QStringList unchanged = after;
    unchanged.removeIf([](const QString& line) { return line.startsWith(QLatin1String("CFG = K,")); });
    QStringList expected = before;
    expected.removeIf([](const QString& line) { return line.startsWith(QLatin1String("CFG = K,")); });
    EXPECT_EQ(unchanged.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// A calibration read after the unit's RTD tables were cleared (K of no table): the
// configuration then holds the unit's tables, none, not the one the start-up retrieve read; a
// whole retrieve the same. Its saved file has no K line.
TEST_P(FieldTexts, ACalibrationReadOfNoTableHoldsNone)
{
    frmSDI& w = connected();
    const auto kLine = [&](const QString& name) {
        for (const QString& line : savedLines(w, name))
            if (line.startsWith(QLatin1String("CFG = K,")))
                return line;
        return QString();
    };
    const QString before = kLine(QStringLiteral("before.txt"));
    ASSERT_TRUE(before.startsWith(QLatin1String("CFG = K,1,1,"))) << qPrintable(before);
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("K,0,")));
    ASSERT_EQ(sim.unit().record(QLatin1Char('K')), QStringLiteral("K,0,"));
    w.post(scReadCalTables, scRtdCalPoint);
    ASSERT_TRUE(waitIdle(w));
    const QString after = kLine(QStringLiteral("after.txt"));
    // A file writes a K line for each table the configuration holds: none.
    EXPECT_EQ(after, QString()) << qPrintable(after);
    // A whole retrieve then: the same.
    MsgBoxScript::clearRecords();
    w.mnuComm[0]->trigger();
    ASSERT_TRUE(waitIdle(w));
    const QString retrieved = kLine(QStringLiteral("retrieved.txt"));
    EXPECT_EQ(retrieved, QString()) << "whole retrieve: " << qPrintable(retrieved);
}

const EditionCase kEditions[] = {{"KRVCFG0202", false}, {"KRVCFG0201", true}};

INSTANTIATE_TEST_SUITE_P(Editions, FieldTexts, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<EditionCase>& info) { return std::string(info.param.name); });

} // namespace

