// Values no editor window accepts, from the simulated unit and from a file, in both editions:
// the retrieve and File > Open name each of them in one message and keep them in the
// document, whatever window shows them; a Send sends nothing, not even the identity query,
// while the document holds one or a record string that cannot be written whole, and says
// which; once mended, it is sent. A minute of day beyond a day is refused, never wrapped into
// another time.
#include "common/codec/CfgEncoder.h"
#include "common/codec/IntegritySum.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/EditionProfile.h"
#include "common/record/NameLists.h"
#include "common/report/CfgFunctions.h"
#include "common/testsupport/RecordedErrors.h"
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/sections/frmSetup.h"
#include "configurator/sections/frmSystem.h"
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>

using namespace sdi;

namespace field_range_e2e {

const QString kDeg = QString(QChar(0xBA)) + QLatin1Char('C');
const QString kOutOfRange = QStringLiteral("Record C field 4, ALARM  1 setpoint: 9999.9 ") + kDeg
    + QStringLiteral(" (allowed -40.0 ") + kDeg + QStringLiteral(" to 200.0 ") + kDeg
    + QStringLiteral(")\r\nRecord E field 5, RETRANSMIT  1 Full Scale: 1000 uA (allowed 4001 uA to 24000 uA)"
                     "\r\nRecord J field 3, Seasonal Setback start month: 13 (allowed 1 to 12)");
const QString kKept = QStringLiteral(
    "\r\n\r\nThey are kept so that they can be seen and corrected; the configuration cannot be sent until they are.");

// The message of values read that no window changes and that hold no Send (a table number of
// K, L or M): kept, and sent as they came.
QString keptAsTheyCame(const QString& source, const QString& lines)
{
    return source + QStringLiteral(" holds values outside what their windows accept that no window changes:\r\n") + lines
        + QStringLiteral("\r\n\r\nThey are kept, and a Send writes them as they came.");
}

// A record string with one field replaced (field 1 is the one after the letter).
QString withField(const QString& record, int field, const QString& value)
{
    QStringList parts = record.split(QLatin1Char(','));
    parts[field] = value;
    return parts.join(QLatin1Char(','));
}

// A saved configuration file with the record line of one letter replaced by another, its
// integrity sum made right.
void replaceFileLine(const QString& path, const QString& recordString)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
    file.close();
    const QString head = QStringLiteral("CFG = ") + recordString.left(2);
    bool replaced = false;
    for (QString& line : lines) {
        if (line.startsWith(head)) {
            line = QStringLiteral("CFG = ") + recordString + integrityField(recordString);
            replaced = true;
        }
    }
    ASSERT_TRUE(replaced) << qPrintable(head);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1());
}

// Every window that shows the configuration, opened, walked through each of its items and
// closed again with Exit, as a user who only looks does.
void refreshEveryWindow(frmSDI& w)
{
    for (const int section : {0, 2, 3}) {
        w.mnuAdv[size_t(section)]->trigger();
        SectionWindow* window = section == 0 ? static_cast<SectionWindow*>(w.setupWindow())
            : section == 2                   ? static_cast<SectionWindow*>(w.systemWindow())
                                             : static_cast<SectionWindow*>(w.transformerWindow());
        ASSERT_NE(window, nullptr) << section;
        window->butRestore->click();
        window->butCancel->click();
    }
    for (const int editor : {1, 5, 6, 7}) {
        if (!w.mnuAdv[size_t(editor)]->isEnabled())
            continue;
        w.mnuAdv[size_t(editor)]->trigger();
        ItemEditorWindow* window = editor == 1 ? static_cast<ItemEditorWindow*>(w.ctlRelays()->window())
            : editor == 5                      ? static_cast<ItemEditorWindow*>(w.ctlAlarms()->window())
            : editor == 6                      ? static_cast<ItemEditorWindow*>(w.ctlPyrx()->window())
                                               : static_cast<ItemEditorWindow*>(w.ctlRtx()->window());
        for (int row = 0; row < window->lstItems->count(); ++row) {
            window->lstItems->setCurrentRow(row);
            window->butRestore->click();
        }
        window->butCancel->click();
    }
}

// The CFG lines of a saved configuration file, without their integrity sums.
QStringList savedRecords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList records;
    for (const QString& line : QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(QLatin1String("CFG = ")))
            continue;
        const QString record = line.mid(6);
        records << record.left(record.lastIndexOf(QLatin1Char(','), record.size() - 2) + 1);
    }
    return records;
}

class FieldRangeTest : public SdiTest, public testing::WithParamInterface<bool>
{
protected:
    FieldRangeTest()
    {
        if (older()) {
            edition = ConfiguratorEdition::edition201();
            olderProgram.emplace(QStringLiteral("KRVCFG0201"));
        }
    }

    bool older() const { return GetParam(); }

    SimIdentity identity() const
    {
        SimIdentity id;
        if (older()) {
            id.firmware = 20201;
            id.revision = 5;
        }
        return id;
    }

    // A window that has read, at start-up, the unit's configuration as plant leaves it; module:
    // the unit and the settings have the auxiliary module.
    frmSDI& connected(const std::function<void(SimUnit&, const QMap<QChar, QString>&)>& plant = {},
                      bool module = false)
    {
        SimIdentity id = identity();
        id.aux = module;
        startSim(id);
        if (plant)
            plant(sim.unit(), sim.unit().records());
        frmSDI& w = makeWindow();
        MsgBoxScript::setHandler(yesToEverything);
        const QString settings = older()
            ? tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP"), 20201, 5, false,
                          QStringLiteral("1.0"))
            : tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4,
                          module ? QStringLiteral("KP with PYRX") : QStringLiteral("KP"), 20202, 2, module);
        EXPECT_TRUE(w.Form_Load(settings));
        EXPECT_TRUE(waitIdle(w));
        return w;
    }

    // The same with its log and boxes cleared.
    frmSDI& connectedAfresh(const std::function<void(SimUnit&, const QMap<QChar, QString>&)>& plant = {})
    {
        frmSDI& w = connected(plant);
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        return w;
    }

    // A window that has read, at start-up, a unit whose alarm 1 setpoint is 99999, whose
    // retransmit 1 full scale (1000 uA) lies below its zero scale (4000 uA) and whose setback
    // starts in month 13.
    frmSDI& connectedToBadValues()
    {
        return connectedAfresh([](SimUnit& unit, const QMap<QChar, QString>& records) {
            EXPECT_TRUE(unit.setRecord(withField(records.value(QLatin1Char('C')), 4, QStringLiteral("99999"))));
            EXPECT_TRUE(unit.setRecord(withField(withField(records.value(QLatin1Char('E')), 4, QStringLiteral("4000")),
                                                 5, QStringLiteral("1000"))));
            EXPECT_TRUE(unit.setRecord(withField(records.value(QLatin1Char('J')), 3, QStringLiteral("13"))));
        });
    }

    void trigger(frmSDI& w, QAction* action)
    {
        action->trigger();
        ASSERT_TRUE(waitIdle(w));
    }

    // Save As to a file of the test's folder, whose record lines must hold each of the records
    // as it stands, then File > Open of it, with only its own boxes recorded.
    void saveHoldingAndReopen(frmSDI& w, const QString& name, const QMap<QChar, QString>& records)
    {
        const QString path = dir.filePath(name);
        dialogPaths = QStringList{path, path};
        ASSERT_TRUE(w.fileSave(true));
        const QStringList saved = savedRecords(path);
        for (const QString& record : records)
            EXPECT_TRUE(saved.contains(record)) << qPrintable(record);
        MsgBoxScript::clearRecords();
        ASSERT_TRUE(w.fileOpen());
    }

    std::optional<ProgramUnderTest> olderProgram;
};

TEST_P(FieldRangeTest, RetrieveAndOpenNameTheValuesAndSendWaitsUntilTheyAreMended)
{
    frmSDI& w = connectedToBadValues();
    CfgRecord& cfg = w.context().globalCfg;

    // The retrieve: one message, the document keeps what the unit holds.
    trigger(w, w.mnuComm[0]);
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The connected unit holds values outside what their windows "
                                                        "accept:\r\n") + kOutOfRange + kKept});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Exclamation);
    EXPECT_EQ(cfg.alarms[0].Setpoint, 99999);
    EXPECT_EQ(cfg.rtx[0].Full_uA, 1000);
    EXPECT_EQ(cfg.setbackStartMonth, 13);

    // Saved and opened again: the file names them the same way.
    const QString path = dir.filePath(QStringLiteral("bad.txt"));
    dialogPaths = QStringList{path, path};
    ASSERT_TRUE(w.fileSave(true));
    cfg.alarms[0].Setpoint = 700;
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(w.fileOpen());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The configuration file holds values outside what their "
                                                        "windows accept:\r\n") + kOutOfRange + kKept});
    EXPECT_EQ(w.context().globalCfg.alarms[0].Setpoint, 99999);

    // A Send asks the unit nothing and says which values stop it.
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(heads(), QStringList());
    EXPECT_EQ(boxMessages(),
              QStringList{QStringLiteral("No configuration data was sent: these values lie outside what their windows "
                                         "accept.\r\n")
                          + kOutOfRange + QStringLiteral("\r\n\r\nCorrect them and send again.")});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Critical);

    // Mended, the same document goes out whole.
    CfgRecord& mended = w.context().globalCfg;
    mended.alarms[0].Setpoint = 2000;
    mended.rtx[0].Full_uA = 4001;
    mended.setbackStartMonth = 12;
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CDEFGHJWU"));
    const QMap<QChar, QString> written = sim.unit().records();
    EXPECT_EQ(written.value(QLatin1Char('C')).split(QLatin1Char(',')).value(4), QStringLiteral("2000"));
    EXPECT_EQ(written.value(QLatin1Char('E')).split(QLatin1Char(',')).value(5), QStringLiteral("4001"));
    EXPECT_EQ(written.value(QLatin1Char('J')).split(QLatin1Char(',')).value(3), QStringLiteral("12"));
}

// Notes the wire cannot carry are a value outside its range like any other.
TEST_P(FieldRangeTest, NotesThatCannotTravelSendNothingAndAreNamed)
{
    frmSDI& w = connectedToBadValues();
    CfgRecord& cfg = w.context().globalCfg;
    cfg.alarms[0].Setpoint = 700;
    cfg.rtx[0].Full_uA = 20000;
    cfg.setbackStartMonth = 1;
    const QMap<QChar, QString> before = sim.unit().records();
    cfg.notes = QStringLiteral("Yard 5 ") + QChar(0x20AC);

    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(heads(), QStringList());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("No configuration data was sent: these values lie outside what "
                                                        "their windows accept.\r\nRecord U field 1, Notes: the character "
                                                        "U+20AC (allowed characters of one byte, no control character)"
                                                        "\r\n\r\nCorrect them and send again.")});
    EXPECT_EQ(sim.unit().records(), before);
}

// A minute of day of 3932760 ((65536 + 10) x 60) would be 10:00 once its hour is kept in 16
// bits. It is a number the reader takes: the retrieve names it by record and field, keeps it as
// it came and reads on; a Send is held and never writes 600 for it; a file line holding it is
// opened, named and saved back as it came. Edition 2.01 holds its Daily window's start to a day
// and its length to a whole day.
TEST_P(FieldRangeTest, MinuteOfDayBeyondADayIsNamedKeptNeverWrapped)
{
    frmSDI& w = connectedAfresh();
    const QString goodJ = sim.unit().records().value(QLatin1Char('J'));
    const QString letters = retrieveLetters(w.context().globalCfg, w.context().program.edition);
    const QList<std::pair<int, QString>> bad = older()
        ? QList<std::pair<int, QString>>{{5, QStringLiteral("3932760")}, {9, QStringLiteral("3932760")},
                                         {10, QStringLiteral("1441")}}
        : QList<std::pair<int, QString>>{{5, QStringLiteral("3932760")}, {8, QStringLiteral("1440")},
                                         {12, QStringLiteral("3932760")}};

    for (const auto& [field, value] : bad) {
        SCOPED_TRACE(field);
        const QString badJ = withField(goodJ, field, value);
        ASSERT_TRUE(sim.unit().setRecord(badJ));
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();
        trigger(w, w.mnuComm[0]);
        for (const QChar c : letters)
            EXPECT_EQ(heads().count(QStringLiteral("QDD") + c), 1) << "letter " << char(c.unicode());
        ASSERT_EQ(boxMessages().size(), 1);
        EXPECT_TRUE(boxMessages().first().startsWith(QStringLiteral("The connected unit holds values outside what "
                                                                    "their windows accept:\r\nRecord J field %1, ")
                                                         .arg(field)))
            << qPrintable(boxMessages().first());
        EXPECT_EQ(encodeCfgString(QChar('J'), w.context().globalCfg, false, 0, w.context().program.edition), badJ);

        // Held: nothing is sent, no wrapped time above all.
        sim.unit().clearLog();
        trigger(w, w.mnuComm[1]);
        EXPECT_EQ(commandsSent(sim.unit()), QStringList());

        // Saved and opened again: named, and as it came.
        const QString path = dir.filePath(QStringLiteral("minute.txt"));
        saveHoldingAndReopen(w, QStringLiteral("minute.txt"), {{QChar('J'), badJ}});
        const QStringList named = boxMessages().filter(QStringLiteral("Record J field %1, ").arg(field));
        EXPECT_EQ(named.size(), 1) << qPrintable(boxMessages().join(QStringLiteral("\n---\n")));
        EXPECT_EQ(encodeCfgString(QChar('J'), w.context().globalCfg, false, 0, w.context().program.edition), badJ);
        QFile::remove(path);
    }
}

// Fields that no range table covered before: a disabled alarm's set point, an alarm source no
// option shows, an operate relay beyond the relays, a relay's connected equipment beyond the
// list, a relay number beyond the table (in place of relay 12) and a retransmit source the
// window does not offer. The retrieve and File > Open name each of them in one message,
// with no error box; the document keeps them as they came after every window has shown them;
// a Send sends nothing.
TEST_P(FieldRangeTest, FieldsOfEveryLayoutAreNamedKeptByEveryWindowAndHoldTheSend)
{
    // Edition 2.02's unit has the module, so that the channel editor shows its channels too.
    RecordedErrors errors;
    const auto plant = [](SimUnit& unit, const QMap<QChar, QString>& records) {
        QString c = withField(records.value(QLatin1Char('C')), 3, QString::number(1 + 31 * 2048));   // alarm 1 on source 31
        c = withField(withField(c, 10, QStringLiteral("43008")), 11, QStringLiteral("99999"));       // alarm 2 disabled
        c = withField(c, 17, QString::number(1 + 2 + SrcSensorFailure * 2048));   // alarm 3 operates relay 1 on a sensor failure
        c = withField(c, 24, QString::number(1 + 13 * 2 + SrcNone * 2048));       // alarm 4 operates relay 13
        QString d = withField(records.value(QLatin1Char('D')), 3, QString::number(1 + 16 + 63 * 64)); // relay 1 equipment 63
        d = withField(d, 35, QStringLiteral("13"));
        ASSERT_TRUE(unit.setRecord(c));
        ASSERT_TRUE(unit.setRecord(d));
        ASSERT_TRUE(unit.setRecord(withField(records.value(QLatin1Char('E')), 3, QString::number(1 + 15 * 2))));   // PYRX Aux 3
    };
    frmSDI& w = connected(plant, !older());
    ASSERT_EQ(w.mnuAdv[6]->isEnabled(), !older());
    SimUnit& unit = sim.unit();
    // The relay 13 stands where relay 12 stood in the unit's string, and there it stays in the
    // file's line: no relay 12 is invented, no count raised. No window changes its number: it
    // holds no Send.
    const QString named = QStringLiteral("Record C field 3, ALARM  1 source: 31 (allowed 0 to ")
        + (older() ? QStringLiteral("22") : QStringLiteral("25"))
        + QStringLiteral(")\r\nRecord C field 11, ALARM  2 setpoint: 9999.9 ") + kDeg
        + QStringLiteral(" (allowed -40.0 ") + kDeg + QStringLiteral(" to 200.0 ") + kDeg
        + QStringLiteral(")\r\nRecord C field 24, ALARM  4 operate relay: 13 (allowed 0 to 12)"
                         "\r\nRecord D field 3, RELAY  1 connected equipment: 63 (allowed 0 to 15)"
                         "\r\nRecord E field 3, RETRANSMIT  1 source: 15 (allowed 0 to 12, 21)");
    const QString relay13 = QStringLiteral(
        "\r\n\r\nIt also holds values outside what their windows accept that no window changes:\r\n"
        "Record D field 35, Relay number: 13 (allowed 1 to 12)\r\n\r\nThey are kept, and a Send writes them as they came.");
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The connected unit holds values outside what their windows "
                                                        "accept:\r\n") + named + kKept + relay13});
    EXPECT_EQ(errors.boxes.filter(QStringLiteral("decodeCfgString")), QStringList());

    CfgRecord& cfg = w.context().globalCfg;
    const CfgRecord retrieved = cfg;
    EXPECT_EQ(cfg.alarms[0].Source, 31);
    EXPECT_EQ(cfg.alarms[1].enabled, 0);
    EXPECT_EQ(cfg.alarms[1].Setpoint, 99999);
    EXPECT_EQ(cfg.relays[0].cneqp, 63);
    EXPECT_EQ(cfg.asCame.unplacedItems, (QList<CfgUnplacedItem>{{QChar('D'), 35, {13, 977, 0}}}));

    MsgBoxScript::clearRecords();
    refreshEveryWindow(w);
    EXPECT_TRUE(cfg == retrieved);

    // Saved and opened again: named the same way, kept the same way.
    const QString path = dir.filePath(QStringLiteral("fields.txt"));
    dialogPaths = QStringList{path, path};
    ASSERT_TRUE(w.fileSave(true));
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(w.fileOpen());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The configuration file holds values outside what their "
                                                        "windows accept:\r\n") + named + kKept + relay13});
    EXPECT_EQ(cfg.alarms, retrieved.alarms);
    EXPECT_EQ(cfg.relays, retrieved.relays);
    EXPECT_EQ(cfg.asCame.unplacedItems, (QList<CfgUnplacedItem>{{QChar('D'), 35, {13, 977, 0}}}));
    const CfgRecord opened = cfg;
    refreshEveryWindow(w);
    EXPECT_TRUE(cfg == opened);

    // A Send asks the unit nothing and names them.
    unit.clearLog();
    MsgBoxScript::clearRecords();
    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(heads(), QStringList());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("No configuration data was sent: these values lie outside what "
                                                        "their windows accept.\r\n")
                                         + named + QStringLiteral("\r\n\r\nCorrect them and send again.")});
    EXPECT_EQ(errors.boxes.filter(QStringLiteral("decodeCfgString")), QStringList());
}

// ---- What no one changed goes back as it came ----

// The field n of a record string (1: the one after the letter).
QString fieldOf(const QString& record, int n)
{
    return record.split(QLatin1Char(',')).value(n);
}

// A bit word with bits ORed into it.
QString withBits(const QString& record, int n, quint32 bits)
{
    return withField(record, n, QString::number(fieldOf(record, n).toUInt() | bits));
}

// A unit whose records hold only values within their ranges: retrieved and sent back with no
// edit, every record the unit receives is the one it gave, byte for byte; saved, the file's
// record lines are the unit's strings, and opened again they are sent as the unit gave them.
TEST_P(FieldRangeTest, InRangeRecordsGoBackByteForByte)
{
    frmSDI& w = connected();
    const QMap<QChar, QString> before = sim.unit().records();
    EXPECT_EQ(boxMessages(), QStringList());

    const auto sendsAsTheUnitGave = [&] {
        sim.unit().clearLog();
        trigger(w, w.mnuComm[1]);
        EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CDEFGHJWU"));
        for (const QString& sent : commandsSent(sim.unit()))
            EXPECT_EQ(sent, before.value(sent.at(0))) << qPrintable(sent.left(1));
    };
    sendsAsTheUnitGave();

    QMap<QChar, QString> saved;
    for (const QChar letter : QStringLiteral("CDEFGHJTVW"))
        saved.insert(letter, before.value(letter));
    saveHoldingAndReopen(w, QStringLiteral("in-range.txt"), saved);
    EXPECT_EQ(boxMessages(), QStringList());
    sendsAsTheUnitGave();
}

// Bits outside every field of the alarm, relay, retransmit, transformer and system words (and
// a relay's sensor-failure effect on bit 2) are no fault: retrieved with no word, they go back
// to the unit as they came, are saved as they came and, opened again, sent as they came.
TEST_P(FieldRangeTest, BitsOutsideEveryFieldGoBackAsTheyCame)
{
    QMap<QChar, QString> planted;
    frmSDI& w = connected([&planted](SimUnit& unit, const QMap<QChar, QString>& records) {
        planted.insert(QChar('C'), withBits(records.value(QLatin1Char('C')), 3, 1u << 19));   // 43009 -> 567297
        planted.insert(QChar('D'), withBits(withBits(records.value(QLatin1Char('D')), 3, 1u << 12), 6, 1u << 2));
        planted.insert(QChar('E'), withBits(records.value(QLatin1Char('E')), 3, 1u << 7));
        planted.insert(QChar('F'), withBits(records.value(QLatin1Char('F')), 1, 1u << 7));
        planted.insert(QChar('G'), withBits(records.value(QLatin1Char('G')), 1, 1u << 8));
        for (const QString& record : std::as_const(planted))
            ASSERT_TRUE(unit.setRecord(record));
    });
    EXPECT_EQ(boxMessages(), QStringList());
    EXPECT_EQ(fieldOf(planted.value(QChar('C')), 3), QStringLiteral("567297"));
    EXPECT_EQ(fieldOf(planted.value(QChar('D')), 6), QStringLiteral("981"));

    const auto sendsAsPlanted = [&] {
        sim.unit().clearLog();
        trigger(w, w.mnuComm[1]);
        EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CDEFGHJWU"));
        for (const QString& sent : commandsSent(sim.unit())) {
            if (planted.contains(sent.at(0)))
                EXPECT_EQ(sent, planted.value(sent.at(0)));
        }
    };
    sendsAsPlanted();

    saveHoldingAndReopen(w, QStringLiteral("bits.txt"), planted);
    EXPECT_EQ(boxMessages(), QStringList());
    sendsAsPlanted();
}

// Flags other than 0 or 1 (a source flag of 5, a displayed flag of 2, a schedule's enabled
// flag of 2) and the sentinels -3 and -2 where they mean nothing (an alarm's pickup and
// dropout): named once at the retrieve and at the open, kept, saved as they came, and holding
// the Send until mended; mended, they are sent and the rest goes as it came.
TEST_P(FieldRangeTest, FlagsAndSentinelsOutsideTheirRangesAreNamedKeptAndHoldTheSend)
{
    RecordedErrors errors;
    QMap<QChar, QString> planted;
    frmSDI& w = connected([&planted, this](SimUnit& unit, const QMap<QChar, QString>& records) {
        const QString wRecord = records.value(QLatin1Char('W'));
        const int enabledCount = fieldOf(wRecord, 1).toInt();
        planted.insert(QChar('W'),
                       withField(withField(wRecord, 3, QStringLiteral("5")), 3 + enabledCount, QStringLiteral("2")));
        planted.insert(QChar('C'), withField(withField(records.value(QLatin1Char('C')), 6, QStringLiteral("-3")), 7,
                                             QStringLiteral("-2")));
        if (!older())
            planted.insert(QChar('J'), withField(records.value(QLatin1Char('J')), 9, QStringLiteral("2")));
        for (const QString& record : std::as_const(planted))
            ASSERT_TRUE(unit.setRecord(record));
    });
    const int displayedField = 3 + fieldOf(planted.value(QChar('W')), 1).toInt();
    // The source flags are named by their sources, as the windows name them.
    const QString channel1 =
        listName(cfgSourceNames(w.context().globalCfg, w.context().program.edition), SrcChannel1);
    const QString enabledFlag = QStringLiteral("Record W field 3, %1 enabled: 5 (allowed 0 or 1)\r\n").arg(channel1);
    const QString named =
        QStringLiteral("Record C field 6, ALARM  1 pickup: -3 Sec (allowed 0 Sec to 99999 Sec)\r\n"
                       "Record C field 7, ALARM  1 dropout: -2 Sec (allowed 0 Sec to 99999 Sec)\r\n")
        + (older() ? QString() : QStringLiteral("Record J field 9, Daily enabled: 2 (allowed 0 or 1)\r\n"))
        + enabledFlag
        + QStringLiteral("Record W field %1, %2 displayed: 2 (allowed 0 or 1)").arg(displayedField).arg(channel1);
    // The enabled flag, which no window shows, is named apart as sent as it came and holds nothing.
    const QString holding = QString(named).remove(enabledFlag);
    const QString asTheyCame = QStringLiteral("\r\n\r\nIt also holds values outside what their windows accept that no "
                                              "window changes:\r\n")
        + QString(enabledFlag).chopped(2) + QStringLiteral("\r\n\r\nThey are kept, and a Send writes them as they came.");
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The connected unit holds values outside what their windows "
                                                        "accept:\r\n") + holding + kKept + asTheyCame});
    CfgRecord& cfg = w.context().globalCfg;
    EXPECT_EQ(cfg.alarms[0].Pickup, -3);
    EXPECT_NE(cfg.sourceEnabled[SrcChannel1], 0);

    // The setting list (the saved file's text) shows each as kept where it shows the value,
    // never as Enabled or a delay.
    const QStringList list = w.reportText().split(QStringLiteral("\r\n"));
    const auto shows = [&list](const QString& start, const QString& text) {
        const QStringList lines = list.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(start)));
        return std::any_of(lines.cbegin(), lines.cend(), [&text](const QString& line) { return line.contains(text); });
    };
    const QString source0 = listName(cfgSourceNames(cfg, w.context().program.edition), SrcChannel1);
    EXPECT_TRUE(shows(QStringLiteral("|  ") + source0 + QLatin1Char(' '), QStringLiteral(" kept: 2 ")));
    EXPECT_TRUE(shows(QStringLiteral("|  1   "), QStringLiteral(" *-3 Sec *-2 Sec None  ")));
    if (!older())
        EXPECT_TRUE(shows(QStringLiteral("| Daily "), QStringLiteral(" kept: 2 ")));

    const auto sendIsHeld = [&] {
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        trigger(w, w.mnuComm[1]);
        EXPECT_EQ(heads(), QStringList());
        EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("No configuration data was sent: these values lie outside "
                                                            "what their windows accept.\r\n")
                                             + holding + QStringLiteral("\r\n\r\nCorrect them and send again.")});
    };
    sendIsHeld();

    saveHoldingAndReopen(w, QStringLiteral("flags.txt"), planted);
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("The configuration file holds values outside what their "
                                                        "windows accept:\r\n") + holding + kKept + asTheyCame});
    sendIsHeld();
    EXPECT_EQ(errors.boxes.filter(QStringLiteral("decodeCfgString")), QStringList());

    // Mended: the flags as flags, the delays as numbers; every other field as it came.
    CfgRecord& mended = w.context().globalCfg;
    mended.sourceDisplayed[SrcChannel1] = cfgFlag(false);
    mended.sourceEnabled[SrcChannel1] = cfgFlag(false);
    mended.alarms[0].Pickup = 0;
    mended.alarms[0].Dropoff = 0;
    mended.schedules[TriggerDaily].enabled = cfgFlag(false);
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CDEFGHJWU"));
    const QMap<QChar, QString> written = sim.unit().records();
    EXPECT_EQ(written.value(QChar('W')),
              withField(withField(planted.value(QChar('W')), 3, QStringLiteral("0")), displayedField, QStringLiteral("0")));
    EXPECT_EQ(written.value(QChar('C')),
              withField(withField(planted.value(QChar('C')), 6, QStringLiteral("0")), 7, QStringLiteral("0")));
}

// RTD table 4 and retransmit output 4 from the unit: named once with the other values outside
// their ranges, with no error box; the document keeps them, Save As (with the calibration
// tables) writes them and File > Open gives them back, named again; the Send, which writes
// neither K nor M and whose windows change no table number, goes without them.
TEST_P(FieldRangeTest, CalibrationItemsOutsideTheirTablesAreKeptAndSaved)
{
    RecordedErrors errors;
    int kField = 0;
    QMap<QChar, QString> served;
    frmSDI& w = connected([&kField, &served](SimUnit& unit, const QMap<QChar, QString>& records) {
        QString k = records.value(QLatin1Char('K'));
        QString m = records.value(QLatin1Char('M'));
        ASSERT_FALSE(k.isEmpty());
        ASSERT_FALSE(m.isEmpty());
        kField = int(k.count(QLatin1Char(',')));
        k = withField(k, 1, QString::number(fieldOf(k, 1).toInt() + 1)) + QStringLiteral("4,2,5,6,7,8,");
        const int mField = int(m.count(QLatin1Char(',')));
        EXPECT_EQ(mField, 11);
        m = withField(m, 1, QString::number(fieldOf(m, 1).toInt() + 1)) + QStringLiteral("4,1.100000,0.900000,");
        ASSERT_TRUE(unit.setRecord(k));
        ASSERT_TRUE(unit.setRecord(m));
        served = unit.records();
    });
    const auto named = [](int kAt, int mAt) {
        return QStringLiteral("Record K field %1, RTD table number: 4 (allowed 1 to 3)\r\n"
                              "Record M field %2, Retransmit number: 4 (allowed 1 to 3)")
            .arg(kAt)
            .arg(mAt);
    };
    EXPECT_EQ(boxMessages(), QStringList{keptAsTheyCame(QStringLiteral("The connected unit"), named(kField, 11))})
        << qPrintable(boxMessages().join(QStringLiteral("\n---\n")));
    EXPECT_EQ(errors.boxes.filter(QStringLiteral("decodeCfgString")), QStringList());
    const QList<CfgUnplacedItem> kept = w.context().globalCfg.asCame.unplacedItems;
    ASSERT_EQ(kept.size(), 2);

    w.mnuOpt[3]->trigger();   // "Save Calibration Tables on file": the file gives back all it holds
    ASSERT_TRUE(w.mnuOpt[3]->isChecked());
    saveHoldingAndReopen(w, QStringLiteral("tables.txt"),
                         {{QChar('K'), QStringLiteral("K,1,4,2,5,6,7,8,")},
                          {QChar('M'), QStringLiteral("M,1,4,1.100000,0.900000,")}});
    EXPECT_EQ(boxMessages(), QStringList{keptAsTheyCame(QStringLiteral("The configuration file"), named(2, 2))});
    QList<CfgUnplacedItem> reopened = w.context().globalCfg.asCame.unplacedItems;
    ASSERT_EQ(reopened.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(reopened[i].fields, kept[i].fields);
        EXPECT_EQ(reopened[i].texts, kept[i].texts);
    }

    sim.unit().clearLog();
    MsgBoxScript::setHandler(yesToEverything);
    trigger(w, w.mnuComm[1]);
    EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CDEFGHJWU"));
    for (const QChar c : {QChar('K'), QChar('M')})
        EXPECT_EQ(sim.unit().record(c), served.value(c)) << char(c.unicode());
    EXPECT_EQ(errors.boxes.filter(QStringLiteral("decodeCfgString")), QStringList());
}

// The same items read at start-up from a unit whose N reply does not read, the last letter:
// what was read is kept and named at the retrieve, as a complete read names it.
TEST_P(FieldRangeTest, CalibrationItemsOutsideTheirTablesAreNamedWhenTheLastLetterFails)
{
    if (older())
        GTEST_SKIP() << "edition 2.01 reads no N";
    int kField = 0;
    frmSDI& w = connected([&kField](SimUnit& unit, const QMap<QChar, QString>& records) {
        QString k = records.value(QLatin1Char('K'));
        kField = int(k.count(QLatin1Char(',')));
        k = withField(k, 1, QString::number(fieldOf(k, 1).toInt() + 1)) + QStringLiteral("4,2,5,6,7,8,");
        ASSERT_TRUE(unit.setRecord(k));
        unit.addFault(fault(QStringLiteral("QDDN"), SimFaultKind::ShortRecord, -1));
    });
    const QString named = keptAsTheyCame(QStringLiteral("The connected unit"),
                                         QStringLiteral("Record K field %1, RTD table number: 4 (allowed 1 to 3)").arg(kField));
    EXPECT_TRUE(boxMessages().contains(named)) << qPrintable(boxMessages().join(QStringLiteral("\n---\n")));
    EXPECT_EQ(w.context().globalCfg.asCame.unplacedItems.size(), 1);
}

// Edition 2.01's Daily window of a whole day (length 1440, the stop at the start) is retrieved
// and opened with no word and sent back as it came.
TEST_P(FieldRangeTest, WholeDayDailyWindowIsRetrievedOpenedAndSentAsItCame)
{
    if (!older())
        GTEST_SKIP() << "edition 2.02 has four schedules";
    QString planted;
    frmSDI& w = connected([&planted](SimUnit& unit, const QMap<QChar, QString>& records) {
        planted = withField(withField(records.value(QLatin1Char('J')), 9, QStringLiteral("600")), 10,
                            QStringLiteral("1440"));
        ASSERT_TRUE(unit.setRecord(planted));
    });
    EXPECT_EQ(boxMessages(), QStringList());
    EXPECT_EQ(dailyWindow(w.context().globalCfg), (DailyWindow{10, 0, 24, 0}));

    saveHoldingAndReopen(w, QStringLiteral("day.txt"), {{QChar('J'), planted}});
    EXPECT_EQ(boxMessages(), QStringList());
    sim.unit().clearLog();
    trigger(w, w.mnuComm[1]);
    const QStringList sent = commandsSent(sim.unit()).filter(QRegularExpression(QStringLiteral("^J,")));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first(), planted);
}

INSTANTIATE_TEST_SUITE_P(Editions, FieldRangeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Edition201" : "Edition202");
                         });

} // namespace field_range_e2e
