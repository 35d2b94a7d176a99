// KRVCFG0111's Communication menu against the simulated KRVSYS0111 unit: the load's retrieve,
// a retrieve that fails part-way, the model from "V" (and a factory model change), Send Data
// with its password, cooling and error checks, the round trip, and the service commands.
#include "gen1/configurators/krvsys0111/tests/Krv111SimHost.h"

#include "common/controls/dialogs/MasterPassword.h"
#include "gen1/common/RecordLineFraming.h"
#include "gen1/common/tests/FieldTexts.h"
#include "common/terminal/frmTerminal.h"
#include "gen1/configurators/krvsys0111/AlarmEditor.h"
#include "gen1/configurators/krvsys0111/ParameterWindows.h"
#include "gen1/configurators/krvsys0111/PyrxEditor.h"
#include "gen1/configurators/krvsys0111/RelayEditor.h"
#include "gen1/configurators/krvsys0111/RtxEditor.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111Model.h"
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"
#include "common/testsupport/RecordedErrors.h"
#include "gen1/configurators/krvsys0111/frmlabel2.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "common/controls/window/UiScript.h"
#include "common/platform/EndRequests.h"
#include "common/services/AppFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using namespace krv111test;

namespace {

const QString kCoolingFixture = QStringLiteral(":/unitsim/fixtures/krvsys0111-cooling.txt");
const QString kMaster = QStringLiteral("KRV2013");
const QString kModelChangedRetrieve = QStringLiteral(
    "This model that is currently connected is different from what was connected or selected in the Launch "
    "Pad model selection list.\r\n Model has been updated.");
const QString kFindErrors = QStringLiteral(
    "Find Error(s) in the Setting.\r\nPlease Correct any Error(s) before Attempting to Resend Data.");
const QString kOverwrite = QStringLiteral(
    "The Data Being Sent Will Overwrite ALL Data Currently Stored in the Stelmarin.\r\n"
    "Default Values Will Replace ALL Parameters Not Changed by the User.");

// Record F of a unit whose fluid and air circulate naturally: "NO COOLING CONTROL" may be chosen.
const QString kAllNaturalF = QStringLiteral(
    "F,1,5000,1,1,0,500,1000,1000,1000,2000,200,200,200,200,200,200,200,200,200,1000,1000,1000,50,50,50,");

QByteArray query(char letter)
{
    return gen1SummedFrame(QByteArray(":00QDD") + letter + ',');
}

// The record lines of a data string, by letter.
QMap<QChar, QString> recordLines(const QString& data)
{
    QMap<QChar, QString> lines;
    for (const QString& line : data.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines.insert(line.at(0), line);
    return lines;
}

// The first line where two CR LF texts differ, both versions ("" when they are the same).
std::string firstDifference(const QString& a, const QString& b)
{
    const QStringList la = a.split(QStringLiteral("\r\n")), lb = b.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < qMax(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return (la.value(i) + QStringLiteral(" | ") + lb.value(i)).toStdString();
    return {};
}

bool anySetFrame(const QList<QByteArray>& lines)
{
    return std::any_of(lines.begin(), lines.end(), [](const QByteArray& l) { return l.startsWith(":00C"); });
}

class Krv111Comm : public Krv111SimHost
{
protected:
    void SetUp() override
    {
        Krv111SimHost::SetUp();
        ASSERT_TRUE(setMasterPassword(kMaster));
    }

    QStringList boxes() const { return gen1BoxTexts(); }
    // The data string's record of the line's letter replaced by the line.
    void setRecordLine(const QString& line)
    {
        ctx.note.dataString.setText(gen1test::withRecordLine(data(), line.at(0), line));
    }
    QString lastProgress() const
    {
        const QList<frmLabel::Step> steps = ctx.progress.steps();
        return steps.isEmpty() ? QString() : steps.last().message;
    }
    QMenu* menu(const char* name) const { return window->findChild<QMenu*>(QString::fromLatin1(name)); }
    // The document saved under the name in the test folder, and the file's text.
    QString savedText(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(window->document().SaveFileAs(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll());
    }
    // The text written as a file of the name in the test folder; its path.
    QString writeText(const QString& name, const QString& text)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toLatin1());
        return file.fileName();
    }
    // Answers the cooling warning with one of its buttons (true: "NO COOLING CONTROL"), noting
    // whether that button could be pressed.
    void answerCoolingWarning(bool noCooling, bool* noCoolingEnabled = nullptr, QString* text = nullptr)
    {
        gen1AnswerDialogs<krv111::frmlabel2>(window.get(), 1, [=](krv111::frmlabel2* w, int) {
            if (noCoolingEnabled)
                *noCoolingEnabled = w->cmdNoCooling->isEnabled();
            if (text)
                *text = w->Text1->toPlainText();
            (noCooling && w->cmdNoCooling->isEnabled() ? w->cmdNoCooling : w->cmdSetUpCooling)->click();
        });
    }
};

// ---------------------------------------------------------------- retrieve

TEST_F(Krv111Comm, TheLoadRetrievesTheEightRecordsOfAKpUnit)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00QDDV,", 0x01, 0xF5), gen1Frame(":00QDDC,", 0x01, 0xE2),
                                             gen1Frame(":00QDDD,", 0x01, 0xE3), gen1Frame(":00QDDE,", 0x01, 0xE4),
                                             gen1Frame(":00QDDF,", 0x01, 0xE5), gen1Frame(":00QDDG,", 0x01, 0xE6),
                                             gen1Frame(":00QDDH,", 0x01, 0xE7), gen1Frame(":00QDDW,", 0x01, 0xF6),
                                             gen1Frame(":00QDDJ,", 0x01, 0xE9)}));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(item("mnuTransformer")->isVisible());
    EXPECT_FALSE(window->Text1()->toPlainText().contains(QStringLiteral("Error")));
    EXPECT_EQ(lastProgress(), QStringLiteral("Done!"));
    EXPECT_FALSE(ctx.progress.progressShown());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(state().rebuildState, 0);
    EXPECT_EQ(state().currentModelText, QStringLiteral("KP"));
    // The bar runs over the eight records.
    int maximum = -1;
    for (const frmLabel::Step& step : ctx.progress.steps())
        if (step.message.startsWith(QStringLiteral("Retrieving configuration")))
            maximum = step.maximum;
    EXPECT_EQ(maximum, 8);
    EXPECT_EQ(recordLines(data()).value(QLatin1Char('C')), sim.unit().record(QLatin1Char('C')));
    EXPECT_EQ(recordLines(data()).value(QLatin1Char('H')), sim.unit().record(QLatin1Char('H')));
}

// A retrieve that fails at any record leaves the document as it was: the data string, its saved
// copy and its changed mark; the message is the link's.
TEST_F(Krv111Comm, ARetrieveThatFailsPartWayPutsTheDocumentBack)
{
    programTimeouts();
    ASSERT_TRUE(start());
    // A document of the user's: alarm 1's set point changed and not saved.
    ctx.note.dataString.setText(data().replace(QStringLiteral("C,0,700,"), QStringLiteral("C,0,720,")));
    const QString before = data();
    const QString savedBefore = ctx.note.savedCopy;
    const bool modifiedBefore = ctx.note.noteModified;
    ASSERT_TRUE(modifiedBefore);
    struct Case
    {
        const char* target;
        SimFaultKind kind;
        QString message;
    };
    const Case cases[] = {
        {"E", SimFaultKind::NoReply, QStringLiteral("No response from remote unit. Try again.")},
        {"H", SimFaultKind::BadChecksum, QStringLiteral("Communication Error. Check connection and try again.")},
        {"J", SimFaultKind::OtherUnit, QStringLiteral("Communication Error. Check connection and try again.")},
        {"V", SimFaultKind::NoReply, QStringLiteral("No response from remote unit. Try again.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        sim.unit().clearFaults();
        sim.unit().addFault(simFault(QString::fromLatin1(c.target), c.kind, -1));
        // The unit's records differ from the document's, so a mix would show.
        sim.unit().setRecord(QStringLiteral("C,0,740,10,0,0,0,750,10,0,0,0,800,10,0,0,0,850,10,0,0,0,900,10,0,0,0,950,10,"
                                            "0,0,0,1000,10,0,0,0,1050,10,0,0,0,1100,10,0,0,0,1150,10,0,0,0,1200,10,0,0,0,"
                                            "1250,10,0,0,"));
        forget();
        item("mnuCommRetrieve")->trigger();
        EXPECT_EQ(boxes(), QStringList{c.message});
        EXPECT_EQ(data(), before);
        EXPECT_EQ(ctx.note.savedCopy, savedBefore);
        EXPECT_EQ(ctx.note.noteModified, modifiedBefore);
        EXPECT_TRUE(ctx.note.dataString.tag.isEmpty());
        EXPECT_FALSE(ctx.progress.progressShown());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(ctx.commLink.state, CommClosed);
    }
}

// A unit answering a record of another layout than the present one (the older 19-field F,
// whose transformer fields would land on alarm 1 in C; the older G, W and H; a short C) gives
// a bad reply: asked three times, then the link's message, the document as it was.
TEST_F(Krv111Comm, ARecordOfAnotherLayoutIsABadReply)
{
    ASSERT_TRUE(start());
    const QString before = data();
    const QString savedBefore = ctx.note.savedCopy;
    const QString listBefore = ctx.note.settingList.text();
    const QString olderF = sim.unit().record(QLatin1Char('F')).chopped(QStringLiteral("1000,1000,1000,50,50,50,").size());
    const QString olderG = sim.unit().record(QLatin1Char('G')).chopped(2);
    for (const QString& record : {olderF, olderG, QStringLiteral("W,-1,8159231,"), QStringLiteral("C,0,700,10,0,0,")}) {
        SCOPED_TRACE(record.toStdString());
        const QChar letter = record.at(0);
        const QString own = sim.unit().record(letter);
        sim.unit().setRecord(record);
        forget();
        item("mnuCommRetrieve")->trigger();
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("Communication Error. Check connection and try again.")});
        const QList<QByteArray> wire = received();
        EXPECT_EQ(wire.count(query(letter.toLatin1())), 3);
        EXPECT_EQ(wire.last(), query(letter.toLatin1()));
        EXPECT_EQ(data(), before);
        EXPECT_EQ(ctx.note.savedCopy, savedBefore);
        EXPECT_EQ(ctx.note.settingList.text(), listBefore);
        EXPECT_TRUE(window->isEnabled());
        sim.unit().setRecord(own);
    }
    EXPECT_EQ(recordLines(before).value(QLatin1Char('F')).count(QLatin1Char(',')), 26);
}

// A record longer than its layout, from the unit and from a file: read, the fields after it
// named once, kept and sent as they came, byte for byte, whatever they hold (empty, or no number
// at all) but a capital letter or a separator byte, which a search of the data string would
// misread: that answer is a bad reply, and that file is refused.
TEST_F(Krv111Comm, ARecordLongerThanItsLayoutIsKeptAsItCame)
{
    fixture = kCoolingFixture;
    ASSERT_TRUE(start());
    const QString ownText = savedText(QStringLiteral("own.txt"));
    const QString commError = QStringLiteral("Communication Error. Check connection and try again.");
    const QString extras[] = {QStringLiteral("7,"), QStringLiteral(","), QStringLiteral("x,"), QStringLiteral(" ,"),
                              QStringLiteral("1x,"), QStringLiteral("7,,x y,")};
    for (const QChar letter : {QLatin1Char('C'), QLatin1Char('G'), QLatin1Char('W')}) {
        const QString own = sim.unit().record(letter);
        for (const QString& extra : extras) {
            // The whole table in C; G and W one field that is no number.
            if (letter != QLatin1Char('C') && extra != QLatin1String("x,"))
                continue;
            SCOPED_TRACE(QString(letter).toStdString() + " " + extra.toStdString());
            const QString longer = own + extra;
            const int count = int(extra.count(QLatin1Char(',')));
            const QString named = QStringLiteral("The %1 record holds %2 after its layout of %3: %4.")
                                      .arg(letter)
                                      .arg(count == 1 ? QStringLiteral("1 field") : QStringLiteral("%1 fields").arg(count))
                                      .arg(recordFieldCount(own))
                                      .arg(quotedForMessage(extra.chopped(1)));
            sim.unit().setRecord(longer);
            forget();
            item("mnuCommRetrieve")->trigger();
            EXPECT_FALSE(boxes().contains(commError));
            EXPECT_EQ(received().count(query(letter.toLatin1())), 1);
            EXPECT_EQ(boxes().join(QLatin1Char('|')).count(named), 1) << boxes().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(gen1test::recordLineOf(data(), letter), longer);

            const QString saved = savedText(QStringLiteral("longer.txt"));
            EXPECT_EQ(gen1test::recordLineOf(saved, letter), longer);
            forget();
            ASSERT_TRUE(window->document().openNoteFile(dir.filePath(QStringLiteral("longer.txt"))))
                << boxes().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(boxes().join(QLatin1Char('|')).count(named), 1) << boxes().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(gen1test::recordLineOf(data(), letter), longer);

            // A file made by hand, the program's own with the longer line: the same.
            forget();
            ASSERT_TRUE(window->document().openNoteFile(
                writeText(QStringLiteral("hand.txt"), gen1test::withRecordLine(ownText, letter, longer))))
                << boxes().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(boxes().join(QLatin1Char('|')).count(named), 1) << boxes().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(gen1test::recordLineOf(data(), letter), longer);

            // Send Data of the opened file gives the unit the line byte for byte.
            sim.unit().setRecord(own);
            forget();
            MsgBoxScript::push(MsgBoxResult::Ok);
            item("mnuCommSend")->trigger();
            EXPECT_EQ(boxes(), QStringList{kOverwrite});
            EXPECT_EQ(sim.unit().record(letter), longer);
            sim.unit().setRecord(own);
        }
    }
    const QChar letter = QLatin1Char('C');
    const QString own = sim.unit().record(letter);
    forget();
    item("mnuCommRetrieve")->trigger();
    for (const QString& extra : {QStringLiteral("xF,"), QStringLiteral("7") + QChar(0xF9) + QLatin1Char(',')}) {
        SCOPED_TRACE(extra.toStdString());
        const QString longer = own + extra;
        const QString before = data();
        sim.unit().setRecord(longer);
        forget();
        item("mnuCommRetrieve")->trigger();
        EXPECT_EQ(boxes(), QStringList{commError});
        EXPECT_EQ(received().count(query(letter.toLatin1())), 3);
        EXPECT_EQ(data(), before);
        const QString path = writeText(QStringLiteral("misread.txt"), gen1test::withRecordLine(ownText, letter, longer));
        forget();
        EXPECT_FALSE(window->document().openNoteFile(path));
        ASSERT_EQ(boxes().size(), 1);
        EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("This configuration file cannot be opened.\r\n")))
            << boxes().first().toStdString();
        EXPECT_EQ(data(), before);
        sim.unit().setRecord(own);
    }
}

// The fields after a record's layout belong to the document they came with: File > Reset
// Defaults after a retrieve of C and G longer than their layouts gives the defaults' data and
// setting list as a Reset Defaults gives them before it, with no field of them.
TEST_F(Krv111Comm, ResetDefaultsKeepsNoFieldAfterALayout)
{
    fixture = kCoolingFixture;
    ASSERT_TRUE(start());
    item("mnuFileNew")->trigger();
    const QString defaults = data();
    const QString defaultList = ctx.note.settingList.text();
    for (const QChar letter : {QLatin1Char('C'), QLatin1Char('G')})
        sim.unit().setRecord(sim.unit().record(letter) + QStringLiteral("7,x,"));
    forget();
    item("mnuCommRetrieve")->trigger();
    ASSERT_TRUE(gen1test::recordLineOf(data(), QLatin1Char('C')).endsWith(QStringLiteral("7,x,")))
        << boxes().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(gen1test::recordLineOf(data(), QLatin1Char('G')).endsWith(QStringLiteral("7,x,")));
    forget();
    item("mnuFileNew")->trigger();
    EXPECT_EQ(data().toStdString(), defaults.toStdString());
    EXPECT_EQ(ctx.note.settingList.text(), defaultList);
    const QString saved = savedText(QStringLiteral("defaults.txt"));
    EXPECT_FALSE(saved.contains(QStringLiteral("7,x,")));
}

// The table of field texts in a record: in the program's own saved file opened again, and in
// the unit's answer to Retrieve Data (W field 3 and C field 1 were found rewritten and sent
// back). A field that is no whole number a Long holds is refused at the open naming the record
// and the field, and is a bad reply from the unit; the document stays as it was. The extremes
// of a Long are taken.
// One record a test (W field 3, C field 1), so that the two run side by side.
class Krv111FieldTexts : public Krv111Comm, public testing::WithParamInterface<int>
{
};

TEST_P(Krv111FieldTexts, OfAFileAndOfTheUnit)
{
    ASSERT_TRUE(start());
    const QString ownText = savedText(QStringLiteral("own.txt"));
    const QString cannot = QStringLiteral("This configuration file cannot be opened.\r\n");
    const QString commError = QStringLiteral("Communication Error. Check connection and try again.");
    const struct { QChar letter; int field; } places[] = {{QLatin1Char('W'), 3}, {QLatin1Char('C'), 1}};
    {
        const auto& place = places[GetParam()];
        const QChar letter = place.letter;
        const QString unitRecord = sim.unit().record(letter);
        // How a field not in its number's plain form is named once, at the open and the retrieve.
        const auto named = [&](const gen1test::FieldText& t) {
            return QStringLiteral("The %1 record, field %2, holds \"%3\", read as ").arg(letter).arg(place.field).arg(t.text);
        };
        for (const gen1test::FieldText& t : gen1test::kFieldTexts) {
            if (!gen1test::keepsFieldCount(unitRecord, place.field, t.text))
                continue;
            SCOPED_TRACE(QString(letter).toStdString() + " " + t.name);
            const QString fileLine = gen1test::withFieldText(gen1test::recordLineOf(ownText, letter), place.field, t.text);
            const QString fieldFile = writeText(QStringLiteral("field.txt"), gen1test::withRecordLine(ownText, letter, fileLine));
            QString before = data();
            QString list = window->Text1()->toPlainText();
            QString caption = window->windowTitle();
            forget();
            EXPECT_EQ(window->document().openNoteFile(fieldFile), t.taken);
            if (t.taken) {
                // Opened: a number outside the field's range is named (with what the model's
                // rules find in it: 700 in C is an alarm on a source the model lacks), and one
                // not in its plain form once.
                for (const QString& box : boxes())
                    EXPECT_FALSE(box.startsWith(cannot)) << box.toStdString();
                EXPECT_EQ(boxes().join(QLatin1Char('|')).count(named(t)), t.textKept ? 1 : 0);
                EXPECT_EQ(gen1test::recordLineOf(data(), letter), fileLine);
            } else {
                ASSERT_EQ(boxes().size(), 1);
                EXPECT_TRUE(boxes().first().startsWith(cannot + QStringLiteral("The ") + letter + QStringLiteral(" record \"")))
                    << boxes().first().toStdString();
                EXPECT_TRUE(boxes().first().endsWith(gen1test::fieldRefusalEnd(place.field, t.text)))
                    << boxes().first().toStdString();
                EXPECT_EQ(data(), before);
                EXPECT_EQ(window->Text1()->toPlainText(), list);
                EXPECT_EQ(window->windowTitle(), caption);
            }

            sim.unit().setRecord(gen1test::withFieldText(unitRecord, place.field, t.text));
            forget();
            before = data();
            list = window->Text1()->toPlainText();
            const QString savedBefore = ctx.note.savedCopy;
            item("mnuCommRetrieve")->trigger();
            const QList<QByteArray> wire = received();
            if (t.taken) {
                EXPECT_FALSE(boxes().contains(commError)) << boxes().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(wire.count(query(letter.toLatin1())), 1);
                EXPECT_EQ(lastProgress(), QStringLiteral("Done!"));
                EXPECT_EQ(boxes().join(QLatin1Char('|')).count(named(t)), t.textKept ? 1 : 0)
                    << boxes().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(gen1test::recordLineOf(data(), letter), gen1test::withFieldText(unitRecord, place.field, t.text));
            } else {
                EXPECT_EQ(boxes(), QStringList{commError});
                EXPECT_EQ(wire.count(query(letter.toLatin1())), 3);
                EXPECT_EQ(wire.last(), query(letter.toLatin1()));
                EXPECT_EQ(data(), before);
                EXPECT_EQ(window->Text1()->toPlainText(), list);
                EXPECT_EQ(ctx.note.savedCopy, savedBefore);
            }
            EXPECT_TRUE(window->isEnabled());
            sim.unit().setRecord(unitRecord);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Krv111Comm, Krv111FieldTexts, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "W" : "C"; });

// The unit's "V" answer sets the model from its fields 4 to 12: an answer with a field that is
// no whole number a Long holds, or without those fields, is a bad reply at Retrieve Data and
// at Send Data, and the model stays.
TEST_F(Krv111Comm, IdentityAnswersOfOtherFieldsAreBadReplies)
{
    fixture = kCoolingFixture;
    ASSERT_TRUE(start());
    // A send that gets as far as the overwrite question goes no further.
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
        return r.message == kOverwrite ? MsgBoxResult::Cancel : MsgBoxResult::Ok;
    });
    const QString identity = sim.unit().record(QLatin1Char('V'));
    const QString commError = QStringLiteral("Communication Error. Check connection and try again.");
    ASSERT_EQ(recordFieldCount(identity), 12);
    QStringList answers;
    for (const gen1test::FieldText& t : gen1test::kFieldTexts)
        answers << gen1test::withFieldText(identity, 8, t.text);
    answers << identity.left(identity.lastIndexOf(QLatin1Char(','), -2) + 1);   // eleven fields
    for (qsizetype k = 0; k < answers.size(); ++k) {
        const bool taken = k < qsizetype(std::size(gen1test::kFieldTexts)) && gen1test::kFieldTexts[k].taken;
        SCOPED_TRACE(answers.at(k).toStdString());
        sim.unit().setRecord(answers.at(k));
        const QString before = data();
        const ModelFlags flags = state().flags;
        forget();
        item("mnuCommRetrieve")->trigger();
        const QList<QByteArray> wire = received();
        if (taken) {
            EXPECT_FALSE(boxes().contains(commError)) << boxes().join(QLatin1Char('|')).toStdString();
            continue;
        }
        EXPECT_EQ(boxes(), QStringList{commError});
        EXPECT_EQ(wire.count(query('V')), 3);
        EXPECT_EQ(wire.last(), query('V'));
        EXPECT_EQ(data(), before);
        EXPECT_EQ(state().flags, flags);
        EXPECT_TRUE(window->isEnabled());
    }
    sim.unit().setRecord(answers.first());
    forget();
    item("mnuCommSend")->trigger();
    EXPECT_EQ(boxes(), QStringList{commError});
    EXPECT_FALSE(anySetFrame(received()));
    sim.unit().setRecord(identity);

    MsgBoxScript::setHandler({});
}

// The main window stands before the start-up retrieve: a retrieve that fails has it behind its box.
TEST_F(Krv111Comm, TheWindowStandsBehindAFailedStartUpRetrieve)
{
    prepare = [](SimUnit& u) { u.addFault(simFault(QStringLiteral("QDDG"), SimFaultKind::BadChecksum, 3)); };
    QList<bool> windowShown;
    MsgBoxScript::setHandler([this, &windowShown](const MsgBoxRequest&) {
        windowShown << (window && window->isVisible());
        return MsgBoxResult::Ok;
    });
    const bool loaded = start();
    MsgBoxScript::setHandler({});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Communication Error. Check connection and try again.")});
    EXPECT_EQ(windowShown, QList<bool>{true});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Enhanced Stelmarin Configuration - Untitled"));
}

// ---------------------------------------------------------------- the model from "V"

struct InstalledCase
{
    qint32 installed;
    qint32 mask;
    QList<int> inputs;   // the inputs with a table item (and from 4 on a PYRX item)
};

class InstalledWord : public Krv111Comm, public testing::WithParamInterface<InstalledCase>
{
};

TEST_P(InstalledWord, BecomesTheModuleMask)
{
    const InstalledCase& c = GetParam();
    unit = identity(5, true);
    modelFields = QStringLiteral(" 5,1,KPZ with PYRX");
    prepare = [&c](SimUnit& u) { u.setRecord(QStringLiteral("V,8211,2,0,0,1,1,1,%1,0,0,0,0,").arg(c.installed)); };
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(state().currentModelText, QStringLiteral("KPZ with PYRX"));
    EXPECT_EQ(state().flags.pyrxMask, c.mask);
    for (int input = 1; input <= 8; ++input) {
        const bool offered = c.inputs.contains(input);
        // Inputs 1 to 3 read the winding currents here: they have no editor of their own.
        EXPECT_EQ(item(QStringLiteral("mnuPyrx%1").arg(input).toLatin1())->isVisible(), offered && input > 3) << input;
        EXPECT_EQ(window->mnutb(2 * input + 1)->isVisible() || window->mnutb(2 * input + 2)->isVisible(), offered)
            << input;
    }
    // The enable bits of inputs the unit lacks stay as the unit gave them (W1 bits 12 to 16:
    // inputs 4 to 8, all set).
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("W,"), 1), -1);
    const QString path = dir.filePath(QStringLiteral("kpz.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith(QStringLiteral("\xfaS,0,1,1,1,%1,0,0,\r\n").arg(c.mask).toLatin1()));
}

INSTANTIATE_TEST_SUITE_P(Krv111Comm, InstalledWord,
                         testing::Values(InstalledCase{65280, 126983, {1, 2, 3, 4, 5, 6, 7, 8}},
                                         InstalledCase{53248, 4099, {1, 2, 4}},
                                         // The mask itself, as some units report it.
                                         InstalledCase{126983, 126983, {1, 2, 3, 4, 5, 6, 7, 8}}));

TEST_F(Krv111Comm, AFactoryModelChangeShowsAtTheNextRetrieve)
{
    level = QStringLiteral("FSTD");
    rebootMs = 300;
    ASSERT_TRUE(start());
    ASSERT_TRUE(item("mnuSetNVB")->isVisible());
    forget();
    item("mnuSetNVB")->trigger();
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00CT,6,5,,", 0x02, 0x4C)}));
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(sim.unit().serviceCommands(), QStringList{QStringLiteral("T,6,5,,")});

    // Once the unit is back.
    ctx.commLink.waitDelayMs(int(sim.unit().rebootRemainingMs()) + 100);
    ASSERT_FALSE(sim.unit().isRebooting());
    forget();
    item("mnuCommRetrieve")->trigger();
    EXPECT_EQ(boxes(), QStringList{kModelChangedRetrieve});
    EXPECT_FALSE(item("mnuTransformer")->isVisible());
    EXPECT_TRUE(window->mnutb(1)->isVisible());
    EXPECT_EQ(state().currentModelText, QStringLiteral("NVB"));
    // The same model again: no box.
    forget();
    item("mnuCommRetrieve")->trigger();
    EXPECT_TRUE(boxes().isEmpty());
}

// A unit whose identity flags name no model (the KPZ flag without the KP flag), or whose
// identity has a field more than its twelve: Retrieve Data and Send Data say so and change
// nothing, so a file saved after them opens again. A file whose S line names no model says
// that, not "created for an Stelmarin  model".
TEST_F(Krv111Comm, AnIdentityThatNamesNoModelIsRefused)
{
    ASSERT_TRUE(start());
    const QString identity = sim.unit().record(QLatin1Char('V'));
    QString noModel = identity;
    for (const auto& [field, value] : {std::pair{4, "0"}, {5, "1"}, {6, "0"}, {11, "0"}, {12, "0"}})
        noModel = gen1test::withFieldText(noModel, field, QLatin1String(value));
    const QString longer = identity + QStringLiteral("0,");
    const QString nothing = QStringLiteral("\r\nNothing was read from or written to the unit.");
    for (const QString& answer : {noModel, longer}) {
        SCOPED_TRACE(answer.toStdString());
        sim.unit().setRecord(answer);
        const QString before = data();
        const ModelFlags flags = state().flags;
        const QString model = state().currentModelText;
        forget();
        item("mnuCommRetrieve")->trigger();
        const QString box = identityRefusal(answer) + nothing;
        EXPECT_EQ(boxes(), QStringList{box});
        EXPECT_EQ(received(), (QList<QByteArray>{"\r", query('V')}));
        EXPECT_EQ(data(), before);
        EXPECT_EQ(state().flags, flags);
        EXPECT_EQ(state().currentModelText, model);
        EXPECT_TRUE(window->isEnabled());
        forget();
        item("mnuCommSend")->trigger();
        EXPECT_EQ(boxes(), QStringList{box});
        EXPECT_EQ(received(), (QList<QByteArray>{"\r", query('V')}));
    }
    EXPECT_TRUE(identityRefusal(noModel).contains(QStringLiteral(
        " names no model this program knows: its model flags (NVB 0, KPZ 1, KP 0, HW 0, QY 0) match none of")));
    EXPECT_TRUE(identityRefusal(longer).endsWith(QStringLiteral(" has 13 fields where this program reads 12.")));
    sim.unit().setRecord(identity);

    const QString text = savedText(QStringLiteral("saved.txt"));
    forget();
    EXPECT_TRUE(window->document().openNoteFile(dir.filePath(QStringLiteral("saved.txt"))));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();

    const QString noModelFile = writeText(QStringLiteral("nomodel.txt"), text.left(text.indexOf(QChar(250)) + 1)
                                                                              + QStringLiteral("S,0,1,0,1,126983,0,0,\r\n"));
    forget();
    EXPECT_FALSE(window->document().openNoteFile(noModelFile));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                           "This configuration file cannot be opened.\r\nIts model line \"S,0,1,0,1,126983,0,0,\" names "
                           "no model: its flags match none of KP/NVB, NVB, KP, KPZ, QY, HW and RM.")});
}

// Values out of their ranges, from the unit or from a file, as users found them: the scale
// range 2, a set point no box can show, days past their month, the hour 24, a power rating
// above the transformer window's, and 210.0 °C on the 200 °C scale. Each is named once, in
// the one message of the retrieve or the open (no error box, no editor's box before it); the
// document holds it after every window has refreshed, silently and shown; its line reads
// "Error"; and the Send names it and sends nothing. Choosing a scale mends the scale range.
struct KeptCase
{
    const char* name;
    bool fromFile;
    QStringList records;   // record lines in place of the defaults'
    QStringList named;     // the lines of the one message, in order
    QList<std::pair<QString, int>> held;   // record letter and field, holding its text throughout
};

class KeptValuesCase : public Krv111Comm, public testing::WithParamInterface<KeptCase>
{
};

namespace {
QString defaultWith(QChar letter, int field, const QString& text)
{
    return gen1test::withFieldText(gen1test::recordLineOf(krv111DefaultDataString(), letter), field, text);
}

QStringList keptRecords()
{
    return {QStringLiteral("G,1,-40,0,1,1,0,0,0,0,0,0,2,1,1,1,"), defaultWith(QLatin1Char('C'), 2, QStringLiteral("99999")),
            QStringLiteral("J,1,0,0,1,1,0,0,4,31,0,0,24,0,0,0,2,30,0,0,1,1,0,0,"),
            defaultWith(QLatin1Char('F'), 10, QStringLiteral("100000"))};
}

const QStringList kKeptNamed{
    QStringLiteral("The G record, field 12 (scale range), holds 2, where 0 to 1 is allowed."),
    QStringLiteral("The J record, field 9 (setback stop day), holds 31, where 1 to 30 (month 4 in field 8) is allowed."),
    QStringLiteral("The J record, field 12 (alarm time daily start hour), holds 24, where 0 to 23 is allowed."),
    QStringLiteral("The J record, field 17 (alarm time calendar start day), holds 30, where 1 to 29 (month 2 in field 16) is "
                   "allowed."),
    QStringLiteral("The F record, field 10 (power rating), holds 100000, where 0 to 99999 is allowed."),
    QStringLiteral("The C record, field 2 (alarm 1 set point), holds 99999, where -400 to 2500 is allowed.")};
const QList<std::pair<QString, int>> kKeptHeld{{"G", 12}, {"C", 2}, {"J", 9}, {"J", 12}, {"J", 17}, {"F", 10}};

const QStringList kScaleNamed{QStringLiteral(
    "The C record, field 7 (alarm 2 set point), holds 2100, where -400 to 2000 (G field 12 holding 0) is allowed.")};
} // namespace

TEST_P(KeptValuesCase, NamedOnceHeldThroughEveryWindowAndNeverSent)
{
    const KeptCase& c = GetParam();
    RecordedErrors errors;
    if (!c.fromFile)
        prepare = [&c](SimUnit& u) {
            for (const QString& line : c.records)
                u.setRecord(line);
        };
    ASSERT_TRUE(start());
    QString intro = QStringLiteral("The unit's configuration holds values outside the ranges this program accepts.");
    if (c.fromFile) {
        QString text = savedText(QStringLiteral("saved.txt"));
        for (const QString& line : c.records)
            text = gen1test::withRecordLine(text, line.at(0), line);
        const QString path = writeText(QStringLiteral("kept.txt"), text);
        forget();
        ASSERT_TRUE(window->document().openNoteFile(path)) << boxes().join(QLatin1Char('|')).toStdString();
        intro = QStringLiteral("The file holds values outside the ranges this program accepts.");
    }
    ASSERT_EQ(boxes().size(), 1) << boxes().join(QLatin1Char('|')).toStdString();
    // Nothing further runs on another message (the Send would wait on its cooling warning).
    ASSERT_EQ(boxes().first(), intro + QStringLiteral(" They are kept so that you can see and mend them; the configuration "
                                                      "cannot be sent until then.\r\n")
                                   + c.named.join(QStringLiteral("\r\n")));
    EXPECT_TRUE(errors.boxes.isEmpty()) << errors.boxes.join(QLatin1Char('|')).toStdString();

    QMap<std::pair<QString, int>, QString> texts;
    for (const auto& place : c.held)
        texts[place] = recordFieldText(data(), place.first.at(0), place.second);
    const auto expectHeld = [&](const char* after) {
        for (const auto& place : c.held)
            EXPECT_EQ(recordFieldText(data(), place.first.at(0), place.second), texts[place])
                << after << ": " << place.first.toStdString() << " field " << place.second;
    };
    expectHeld("the refresh");
    const QString list = ctx.note.settingList.text();
    EXPECT_EQ(list.contains(QStringLiteral("\r\nSCALE RANGE: Error\r\n")), c.named.first().contains(QStringLiteral("(scale range)")));
    if (c.named.size() > 1)
        for (const char* line : {"ALARM 1 SET POINT: Error", "SETBACK STOP DATE: Error", "ALARM TIME DAILY START: Error",
                                 "ALARM TIME CALENDAR START DATE: Error", "P RATING: Error"})
            EXPECT_TRUE(list.contains(QStringLiteral("\r\n") + QString::fromLatin1(line) + QStringLiteral("\r\n"))) << line;

    // Every window shown and confirmed as it opened (one that refuses its values stays open
    // and is cancelled).
    MsgBoxScript::setDefaultAnswer(MsgBoxResult::Ok);
    krv111::ParameterWindows& windows = window->parameterWindows();
    windows.showSystem(false)->cmdOK->click();
    krv111::frmSys4* system = windows.system();
    if (system)
        system->cmdCancel->click();
    windows.showTransformer(false)->cmdOK->click();
    if (krv111::frmTrans1* transformer = windows.transformer())
        transformer->cmdCancel->click();
    windows.showOption(false)->cmdOK->click();
    for (int n : {1, 2}) {
        item(qPrintable(QStringLiteral("mnuAlarm%1").arg(n)))->trigger();
        window->frmalm->form()->Command2->click();
        if (window->frmalm)
            window->frmalm->form()->Command1->click();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    expectHeld("every window confirmed");

    forget();
    item("mnuCommSend")->trigger();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("The configuration cannot be sent.\r\nIt holds values outside the ranges "
                                                  "this program accepts:\r\n")
                                   + c.named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nNothing was sent.")});
    EXPECT_TRUE(received().isEmpty());

    if (!c.named.first().contains(QStringLiteral("(scale range)")))
        return;
    // A scale chosen is written.
    krv111::frmSys4* w = windows.showSystem(false);
    EXPECT_FALSE(w->opt200->isChecked() || w->opt250->isChecked());
    w->opt250->click();
    w->cmdOK->click();
    if (windows.system())
        windows.system()->cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(recordFieldText(data(), QLatin1Char('G'), 12), QStringLiteral("1"));
    EXPECT_TRUE(ctx.note.settingList.text().contains(QStringLiteral("\r\nSCALE RANGE: 250 °C\r\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Krv111Comm, KeptValuesCase,
    testing::Values(KeptCase{"FromTheUnit", false, keptRecords(), kKeptNamed, kKeptHeld},
                    KeptCase{"FromAFile", true, keptRecords(), kKeptNamed, kKeptHeld},
                    KeptCase{"SetPointPastTheScaleFromTheUnit", false, {defaultWith(QLatin1Char('C'), 7, QStringLiteral("2100"))},
                             kScaleNamed, {{"C", 7}}},
                    KeptCase{"SetPointPastTheScaleFromAFile", true, {defaultWith(QLatin1Char('C'), 7, QStringLiteral("2100"))},
                             kScaleNamed, {{"C", 7}}}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

// A record too long for one frame is never sent: nothing at all goes out, not even the
// identity query.
TEST_F(Krv111Comm, FramesThatCannotBeBuiltAreNotSent)
{
    ASSERT_TRUE(start());
    ctx.note.dataString.setText(krv111DefaultDataString());
    ctx.records = ctx.records.allowing(QLatin1Char('W'), 120);
    setRecordLine(QStringLiteral("W,") + QStringLiteral("-2147483648,").repeated(120));
    forget();
    item("mnuCommSend")->trigger();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().at(0).startsWith(QStringLiteral("The configuration cannot be sent.\r\nThe W record \"W,")));
    EXPECT_TRUE(boxes().at(0).contains(QStringLiteral("is too long for one frame of the unit")));
    EXPECT_TRUE(received().isEmpty());
}

// ---------------------------------------------------------------- service commands

TEST_F(Krv111Comm, ServiceItemsSendTheirLineOnceWithoutReadBack)
{
    programTimeouts();
    level = QStringLiteral("FSTD");
    ASSERT_TRUE(start());
    struct Case
    {
        const char* item;
        QByteArray frame;
    };
    const Case cases[] = {
        {"mnuCommClearPV", gen1Frame(":00CR,11111,,", 0x02, 0xA8)},
        {"mnuCommClearRelayTime", gen1Frame(":00CT,13,2,,", 0x02, 0x77)},
        {"mnuNewRelayMap", gen1SummedFrame(":00CT,1,6,,")},
        {"mnuOldRelayMap", gen1SummedFrame(":00CT,0,6,,")},
        {"mnuWindingCurrent1", gen1SummedFrame(":00CT,1,9,,")},
        {"mnuEnableDnp3", gen1SummedFrame(":00CT,1,8,,")},
        {"mnuDisableDnp3", gen1SummedFrame(":00CT,0,8,,")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        forget();
        item(c.item)->trigger();
        EXPECT_EQ(received(), (QList<QByteArray>{"\r", c.frame}));
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_EQ(ctx.commLink.state, CommClosed);
        EXPECT_TRUE(menu("mnuComm")->menuAction()->isEnabled());
    }

    // Set Time: the clock once.
    ctx.clock = [] { return QDateTime(QDate(2013, 7, 10), QTime(8, 50, 5)); };
    forget();
    item("mnuCommSetTime")->trigger();
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1SummedFrame(":00CS,2013,7,10,8,50,5,")}));
    EXPECT_TRUE(boxes().isEmpty());

    // Without a unit only the link speaks.
    sim.stop();
    forget();
    item("mnuCommClearPV")->trigger();
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("is not currently available"))) << boxes().first().toStdString();
    EXPECT_TRUE(menu("mnuComm")->menuAction()->isEnabled());
}

TEST_F(Krv111Comm, SendCommCmdDisablesTheCommunicationMenuMeanwhile)
{
    ASSERT_TRUE(start());
    forget();
    QMenu* comm = menu("mnuComm");
    bool disabledMeanwhile = false;
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { disabledMeanwhile |= !comm->menuAction()->isEnabled(); });
    sample.start(1);
    window->sendCommCmd(QStringLiteral("Z,0,1,-900,"), 1000);
    sample.stop();
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00CZ,0,1,-900,,", 0x03, 0x3A)}));
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(comm->menuAction()->isEnabled());
    EXPECT_TRUE(boxes().isEmpty());
}

// ---------------------------------------------------------------- send

TEST_F(Krv111Comm, SendAsksForTheUnitsUploadPassword)
{
    fixture = kCoolingFixture;
    password = QStringLiteral("1234");
    ASSERT_TRUE(start());
    ctx.terminal->ensure();
    struct Case
    {
        QStringList typed;
        bool passes;
    };
    const Case cases[] = {
        {{QStringLiteral("999")}, false},
        {{QString()}, false},
        {{QStringLiteral("1234")}, true},
        {{kMaster}, true},
        {{QStringLiteral("999"), QStringLiteral("1234")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.join(QLatin1Char('/')).toStdString());
        forget();
        // The overwrite question answered Cancel: what passes goes no further.
        MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
            return r.message == kOverwrite ? MsgBoxResult::Cancel : MsgBoxResult::Ok;
        });
        int logins = 0;
        gen1AnswerDialogs<frmLogin>(window.get(), int(c.typed.size()), [&](frmLogin* login, int k) {
            ++logins;
            EXPECT_EQ(login->windowTitle(), QStringLiteral("File Upload Password"));
            if (c.typed.at(k).isEmpty()) {
                login->butCancel()->click();
                return;
            }
            login->txtPassword()->setText(c.typed.at(k));
            login->butOk_Click();
            if (login->isVisible() && k + 1 == c.typed.size())
                login->butCancel()->click();
        });
        item("mnuCommSend")->trigger();
        MsgBoxScript::setHandler({});
        EXPECT_EQ(logins, c.typed.size());
        EXPECT_EQ(boxes().contains(QStringLiteral("Invalid Password, try again!")), c.typed.first() == QStringLiteral("999"));
        EXPECT_EQ(boxes().contains(kOverwrite), c.passes);
        EXPECT_FALSE(anySetFrame(received()));
        EXPECT_EQ(ctx.commLink.state, CommClosed);
        EXPECT_FALSE(ctx.progress.progressShown());
    }
    // The unit's number never reaches the terminal nor its capture; the reply shows masked.
    frmTerminal* terminal = ctx.terminal->window();
    terminal->show();   // the window lays the log out when shown
    EXPECT_FALSE(terminal->txtTerm->toPlainText().contains(QStringLiteral("1234")));
    EXPECT_TRUE(terminal->txtTerm->toPlainText().contains(QStringLiteral(":00AP,****"))) << terminal->txtTerm->toPlainText().toStdString();
    EXPECT_FALSE(terminal->log().text().contains(QStringLiteral("1234")));
    EXPECT_TRUE(terminal->log().text().contains(QStringLiteral(":00AP,****"))) << terminal->log().text().toStdString();
}

TEST_F(Krv111Comm, AUnitWithoutPasswordAsksNone)
{
    fixture = kCoolingFixture;
    ASSERT_TRUE(start());
    forget();
    int logins = 0;
    gen1AnswerDialogs<frmLogin>(window.get(), 1, [&](frmLogin* login, int) {
        ++logins;
        login->butCancel()->click();
    });
    MsgBoxScript::push(MsgBoxResult::Cancel);
    item("mnuCommSend")->trigger();
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(boxes(), QStringList{kOverwrite});
    // V and P asked, nothing set.
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", query('V'), query('P')}));
}

struct CoolingCase
{
    const char* name;
    QString fRecord;   // "" the defaults' (fluid natural, air forced)
    bool noCoolingEnabled;
};

class CoolingWarning : public Krv111Comm, public testing::WithParamInterface<CoolingCase>
{
};

TEST_P(CoolingWarning, ComesBeforeASendWithoutACoolingStage)
{
    const CoolingCase& c = GetParam();
    prepare = [&c](SimUnit& u) {
        if (!c.fRecord.isEmpty())
            u.setRecord(c.fRecord);
    };
    ASSERT_TRUE(start());
    forget();
    bool enabled = !c.noCoolingEnabled;
    QString text;
    answerCoolingWarning(true, &enabled, &text);
    MsgBoxScript::push(MsgBoxResult::Cancel);
    item("mnuCommSend")->trigger();
    EXPECT_EQ(enabled, c.noCoolingEnabled);
    EXPECT_EQ(text, QStringLiteral("No Cooling Stages Have Been Defined. \n"
                                   "If the Stelmarin Will NOT Be Controlling Cooling Apparatus, Click the "
                                   "\"No Cooling Control\" Button.\n"
                                   "If the Stelmarin Is Required to Control Cooling Apparatus, Click the "
                                   "\"Set Up Cooling Control\" Button.\n"));
    EXPECT_FALSE(anySetFrame(received()));
    if (c.noCoolingEnabled) {
        // "NO COOLING CONTROL" goes on to the overwrite question (answered Cancel).
        EXPECT_EQ(boxes(), QStringList{kOverwrite});
    } else {
        // "SET UP COOLING CONTROL": nothing sent, the Parameters menu pops up.
        EXPECT_TRUE(boxes().isEmpty());
        EXPECT_TRUE(menu("mnuParameters")->isVisible());
        menu("mnuParameters")->hide();
    }
    EXPECT_EQ(ctx.commLink.state, CommClosed);
}

INSTANTIATE_TEST_SUITE_P(
    Krv111Comm, CoolingWarning,
    testing::Values(CoolingCase{"ForcedAir", QString(), false},
                    CoolingCase{"AllNatural", kAllNaturalF, true}),
    [](const testing::TestParamInfo<CoolingCase>& info) { return std::string(info.param.name); });

// A file made for another model (and opened anyway) is sent only after a second question;
// a retrieve replaces it and the question goes.
TEST_F(Krv111Comm, AFileOfAnotherModelAsksBeforeTheSend)
{
    ASSERT_TRUE(start());
    state().fileModelAccepted = true;
    state().fileModelText = QStringLiteral("NVB");
    forget();
    MsgBoxScript::push(MsgBoxResult::Cancel);
    item("mnuCommSend")->trigger();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                           "The file you are about to send was created for a NVB model, which is not the same as the "
                           "KP model that is currently connected, or was selected in the Launch Pad model selection "
                           "list.\r\nThis is not recommended, and should be avoided. Click <Cancel> to abort or <Ok> "
                           "to send the file anyway.")});
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING"));
    EXPECT_TRUE(received().isEmpty());

    item("mnuCommRetrieve")->trigger();
    EXPECT_FALSE(state().fileModelAccepted);
}

// Closing the warning makes no choice: it counts as "SET UP COOLING CONTROL".
TEST_F(Krv111Comm, ClosingTheCoolingWarningSetsUpCooling)
{
    ASSERT_TRUE(start());
    forget();
    gen1AnswerDialogs<krv111::frmlabel2>(window.get(), 1, [](krv111::frmlabel2* w, int) { w->close(); });
    item("mnuCommSend")->trigger();
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_FALSE(anySetFrame(received()));
    EXPECT_TRUE(menu("mnuParameters")->isVisible());
    menu("mnuParameters")->hide();
}

// A password the unit did not give is no absent password: nothing is asked, nothing is sent.
// Nor is one whose field is no whole number a Long holds (it would read as 0, no password):
// that answer is a bad reply, asked three times.
TEST_F(Krv111Comm, APasswordThatCannotBeReadSendsNothing)
{
    programTimeouts();
    fixture = kCoolingFixture;
    password = QStringLiteral("1234");
    ASSERT_TRUE(start());
    // A send that gets as far as the overwrite question goes no further.
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
        return r.message == kOverwrite ? MsgBoxResult::Cancel : MsgBoxResult::Ok;
    });
    QStringList answers{QString()};   // none: the unit does not answer
    for (const gen1test::FieldText& t : gen1test::kFieldTexts)
        if (!t.taken)
            answers << gen1test::withFieldText(QStringLiteral("P,1234,"), 1, t.text);
    for (const QString& answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        sim.unit().clearFaults();
        if (answer.isEmpty())
            sim.unit().addFault(simFault(QStringLiteral("P"), SimFaultKind::NoReply, -1));
        else
            sim.unit().setRecord(answer);
        forget();
        int logins = 0;
        gen1AnswerDialogs<frmLogin>(window.get(), 1, [&](frmLogin* login, int) {
            ++logins;
            login->butCancel()->click();
        });
        item("mnuCommSend")->trigger();
        EXPECT_EQ(logins, 0);
        EXPECT_EQ(boxes(), QStringList{answer.isEmpty() ? QStringLiteral("No response from remote unit. Try again.")
                                                        : QStringLiteral("Communication Error. Check connection and try again.")});
        EXPECT_EQ(received().count(query('P')), 3);
        EXPECT_FALSE(anySetFrame(received()));
        EXPECT_EQ(ctx.commLink.state, CommClosed);
        EXPECT_FALSE(ctx.progress.progressShown());
    }
    MsgBoxScript::setHandler({});
}

// With a cooling stage, and without one after "NO COOLING CONTROL", a setting marked as an
// error stops the send.
struct ErrorCheckCase
{
    const char* name;
    QString fixture;
    QString fRecord;   // "" the fixture's
    bool coolingWarning;
};

class ErrorCheck : public Krv111Comm, public testing::WithParamInterface<ErrorCheckCase>
{
};

TEST_P(ErrorCheck, AnErrorInTheSettingListStopsTheSend)
{
    const ErrorCheckCase& c = GetParam();
    fixture = c.fixture;
    prepare = [&c](SimUnit& u) {
        if (!c.fRecord.isEmpty())
            u.setRecord(c.fRecord);
    };
    ASSERT_TRUE(start());
    setText(ctx.note.settingList, QStringLiteral("RTD 1 OFFSET: "), QStringLiteral("Error"));
    window->program().showText();
    window->showSettingList(false);
    forget();
    bool warned = false;
    gen1AnswerDialogs<krv111::frmlabel2>(window.get(), 1, [&warned](krv111::frmlabel2* w, int) {
        warned = true;
        w->cmdNoCooling->click();
    });
    item("mnuCommSend")->trigger();
    EXPECT_EQ(warned, c.coolingWarning);
    // The box names the settings that hold the Send.
    EXPECT_EQ(boxes(), QStringList{kFindErrors + QStringLiteral("\r\nRTD 1 OFFSET: Error")});
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING"));
    EXPECT_FALSE(anySetFrame(received()));
    EXPECT_EQ(window->shownView(), window->Text1());
    const QTextCursor selection = window->Text1()->textCursor();
    EXPECT_EQ(selection.selectedText(), QStringLiteral("Error"));
    EXPECT_EQ(selection.selectionStart(), window->Text1()->toPlainText().indexOf(QStringLiteral("Error")));
    EXPECT_EQ(ctx.commLink.state, CommClosed);
    EXPECT_FALSE(ctx.progress.progressShown());
}

INSTANTIATE_TEST_SUITE_P(Krv111Comm, ErrorCheck,
                         testing::Values(ErrorCheckCase{"CoolingStage", kCoolingFixture, QString(), false},
                                         ErrorCheckCase{"NoCoolingControl", QString(), kAllNaturalF, true}),
                         [](const testing::TestParamInfo<ErrorCheckCase>& info) { return std::string(info.param.name); });

// After the retrieve, alarm 1 gets relay 1 as a fan stage; the send writes every line and
// reads it back, and the unit then holds the document.
TEST_F(Krv111Comm, RoundTrip)
{
    ASSERT_TRUE(start());
    window->mnualm_Click(1);
    ASSERT_TRUE(window->frmalm);
    krv111::frmAlarm* alarm = window->frmalm->form();
    alarm->oprelay->setCurrentIndex(alarm->oprelay->findText(QStringLiteral("Relay 1")));
    alarm->Command2->click();
    ASSERT_TRUE(window->frmrly);
    krv111::frmRelay* relay = window->frmrly->form();
    relay->cr[kEquipFan]->click();
    relay->Command2->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->frmrly);

    forget();
    ctx.progress.clearSteps();
    MsgBoxScript::push(MsgBoxResult::Ok);
    item("mnuCommSend")->trigger();
    EXPECT_EQ(boxes(), QStringList{kOverwrite});

    QList<QByteArray> expected{"\r", query('V'), query('P'), "\r"};
    const QMap<QChar, QString> lines = recordLines(data());
    for (char letter : {'G', 'F', 'C', 'D', 'E', 'H', 'J', 'W'})
        expected << gen1SummedFrame(":00C" + lines.value(QLatin1Char(letter)).toLatin1()) << query(letter);
    EXPECT_EQ(received(), expected);
    EXPECT_TRUE(sim.unit().record(QLatin1Char('C')).startsWith(QStringLiteral("C,1,700,10,0,0,")));
    EXPECT_TRUE(sim.unit().record(QLatin1Char('D')).startsWith(QStringLiteral("D,32,-1,160,-1,")));
    for (auto it = lines.begin(); it != lines.end(); ++it)
        EXPECT_EQ(sim.unit().record(it.key()), it.value()) << it.key().toLatin1();
    EXPECT_EQ(lastProgress(), QStringLiteral("Done!"));
    EXPECT_FALSE(ctx.progress.progressShown());
}

// Channel 2 of a KPZ unit (title code 2 "Bottom Oil") or of an NVB unit's LTC tank, with RTD 2
// offset 0.5, survives the retrieve, a save and an open: the same records, full and visible
// list, and a Send writes those values to the unit. It is set in the System window, or at the
// unit (a KPZ unit's channel 3 title code keeping its default 1) and retrieved by a program
// the launch pad started as another model.
struct Channel2Case
{
    const char* name;
    int model;
    QString startedAs;       // the settings string's model fields
    QString unitG;           // "" the default, channel 2 then set in the System window
    QString titleLine;
    int titleCode;
};

class Channel2 : public Krv111Comm, public testing::WithParamInterface<Channel2Case>
{
};

TEST_P(Channel2, SurvivesRetrieveSaveAndOpen)
{
    const Channel2Case& c = GetParam();
    fixture = kCoolingFixture;
    if (!c.unitG.isEmpty())
        prepare = [&c](SimUnit& u) { u.setRecord(c.unitG); };
    ASSERT_TRUE(start(Gen1Via::Tcp, identity(c.model, true), c.startedAs));
    if (c.unitG.isEmpty()) {
        gen1AnswerDialogs<krv111::frmSys4>(window.get(), 1, [&c](krv111::frmSys4* w, int) {
            w->Lst_Title[1]->setCurrentIndex(w->Lst_Title[1]->findData(c.titleCode));
            w->txtRTD[1]->setText(QStringLiteral("0.5"));
            QTest::mouseClick(w->cmdOK, Qt::LeftButton);
        });
        item("mnuSystem")->trigger();
    }
    const QString g = recordLines(data()).value(QLatin1Char('G'));
    EXPECT_EQ(getData(g, 15), c.titleCode) << g.toStdString();
    EXPECT_EQ(getData(g, 7), 5) << g.toStdString();
    const QString list = ctx.note.settingList.text();
    const QString visible = state().visibleList;
    EXPECT_TRUE(list.contains(QStringLiteral("\r\n") + c.titleLine + QStringLiteral("\r\n")));
    EXPECT_TRUE(list.contains(QStringLiteral("\r\nRTD 2 OFFSET: 0.5 °C\r\n")));

    const QString path = dir.filePath(QStringLiteral("unit.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(path));
    const QString saved = data();
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(window->document().openNoteFile(path));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(recordLines(data()).value(QLatin1Char('G')).toStdString(), g.toStdString());
    EXPECT_EQ(firstDifference(data(), saved), "");
    EXPECT_EQ(firstDifference(ctx.note.settingList.text(), list), "");
    EXPECT_EQ(firstDifference(state().visibleList, visible), "");
    EXPECT_FALSE(window->document().changed());

    forget();
    MsgBoxScript::push(MsgBoxResult::Ok);
    item("mnuCommSend")->trigger();
    EXPECT_EQ(boxes(), QStringList{kOverwrite});
    EXPECT_EQ(sim.unit().record(QLatin1Char('G')).toStdString(), g.toStdString());
}

const QString kKpzChannel2 = QStringLiteral("CHANNEL 2 TITLE: BOTTOM OIL TEMPERATURE");
const QString kKpzUnitG = QStringLiteral("G,1,-1000,10,1,1,0,5,0,0,0,0,0,0,1,2,");

INSTANTIATE_TEST_SUITE_P(
    Krv111Comm, Channel2,
    testing::Values(
        Channel2Case{"KpzSetInTheSystemWindow", 5, QStringLiteral(" 5,1,KPZ with PYRX"), QString(), kKpzChannel2, 2},
        Channel2Case{"KpzSetAtTheUnitStartedAsKpNvb", 5, QStringLiteral(" 8,1,KP/NVB with PYRX"), kKpzUnitG, kKpzChannel2, 2},
        Channel2Case{"KpzSetAtTheUnitStartedAsQy", 5, QStringLiteral(" 9,0,QY"), kKpzUnitG, kKpzChannel2, 2},
        Channel2Case{"LtcTankSetAtTheUnitStartedAsKpz", 6, QStringLiteral(" 5,1,KPZ with PYRX"),
                     QStringLiteral("G,0,-40,0,1,1,0,5,0,0,0,0,0,1,1,0,"), QStringLiteral("CHANNEL 2 TITLE: LTC TANK TEMPERATURE"),
                     0}),
    [](const testing::TestParamInfo<Channel2Case>& info) { return std::string(info.param.name); });


// ---------------------------------------------------------------- as they came

// Records as the unit or a file gives them, for each model: the program's own defaults, codes no
// control shows, a flag of 5, bits outside every field, fields the model does not use, numbers of
// six digits. The retrieve or the open names once what the program holds outside its ranges;
// every window and editor opened and closed with OK and no change, a Save As and a Send then
// write every record exactly as it came, or the Send is held and names the values.
struct AsCameCase
{
    const char* name;
    int model;
    bool module;
    QString fields;          // the settings string's model fields
    QStringList (*records)();   // in place of the unit's (the cooling fixture's)
    QStringList named;       // the lines of the one message; none: the Send writes the records back
    // The setting-list lines "Error" that hold the Send, where a window shows a value no
    // option of the unit stands for (the Send then names these, not the values named).
    QStringList errorLines = {};
    // What the open or the retrieve names goes back as it came: no line of the unit's list
    // shows it.
    bool namedYetSent = false;
    qint32 installed = -1;   // the identity's installed module inputs; -1: the unit's own
};

class AsCame : public Krv111Comm, public testing::WithParamInterface<std::tuple<AsCameCase, bool>>
{
protected:
    // Every window and editor of the model opened and closed by OK with nothing changed (one
    // that keeps itself open, on a value or on the Change question, is cancelled).
    void confirmEveryWindow(bool kp, bool module)
    {
        MsgBoxScript::setDefaultAnswer(MsgBoxResult::No);
        krv111::ParameterWindows& windows = window->parameterWindows();
        const auto close = [](krv111::ParameterWindow* w) {
            if (w)
                w->cmdCancel->click();
        };
        windows.showSystem(false)->cmdOK->click();
        close(windows.system());
        if (kp) {
            windows.showTransformer(false)->cmdOK->click();
            close(windows.transformer());
        }
        windows.showOption(false)->cmdOK->click();
        close(windows.option());
        // Every editor closes with no change, by OK (and the editor its OK hands over to by its
        // own OK) or by Escape, asking nothing and naming nothing.
        MsgBoxScript::clearRecords();
        const auto shownEditor = [this]() -> krv111::EditorWindow* {
            if (window->frmalm)
                return window->frmalm->form();
            if (window->frmpyrx)
                return window->frmpyrx->form();
            if (window->frmrly)
                return window->frmrly->form();
            if (window->frmrtx)
                return window->frmrtx->form();
            return nullptr;
        };
        const auto confirmEach = [&](int count, void (krv111::frmSDI::*open)(int), bool escape) {
            for (int n = 1; n <= count; ++n) {
                (window.get()->*open)(n);
                const std::string opened = shownEditor()->objectName().toStdString() + " " + std::to_string(n);
                for (int handOver = 0; handOver < 3; ++handOver) {
                    krv111::EditorWindow* w = shownEditor();
                    if (!w)
                        break;
                    if (escape)
                        QTest::keyClick(w, Qt::Key_Escape);
                    else
                        QTest::mouseClick(w->Command2, Qt::LeftButton);
                    settleEditors();
                }
                EXPECT_EQ(shownEditor(), nullptr) << opened << (escape ? " by Escape" : " by OK");
                while (krv111::EditorWindow* w = shownEditor()) {
                    w->Command1->click();
                    settleEditors();
                }
            }
        };
        for (bool escape : {false, true}) {
            confirmEach(12, &krv111::frmSDI::mnualm_Click, escape);
            confirmEach(module ? 8 : 0, &krv111::frmSDI::mnupyrxs_Click, escape);
            confirmEach(12, &krv111::frmSDI::mnurly_Click, escape);
            confirmEach(3, &krv111::frmSDI::mnurtx_Click, escape);
        }
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
        MsgBoxScript::setDefaultAnswer(MsgBoxResult::Ok);
    }
    static void settleEditors() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void expectRecords(const QMap<QChar, QString>& came, const QString& text, const char* after)
    {
        const QMap<QChar, QString> now = recordLines(text);
        for (auto it = came.begin(); it != came.end(); ++it)
            EXPECT_EQ(now.value(it.key()).toStdString(), it.value().toStdString()) << after;
    }
};

TEST_P(AsCame, EveryRecordGoesBackAsItCameOrTheSendNamesIt)
{
    const AsCameCase& c = std::get<0>(GetParam());
    const bool fromFile = std::get<1>(GetParam());
    fixture = kCoolingFixture;
    prepare = [records = fromFile ? QStringList() : c.records(), installed = c.installed](SimUnit& u) {
        if (installed >= 0)
            u.setRecord(gen1test::withFieldText(u.record(QLatin1Char('V')), 8, QString::number(installed)));
        for (const QString& line : records)
            u.setRecord(line);
    };
    ASSERT_TRUE(start(Gen1Via::Tcp, identity(c.model, c.module), c.fields));
    QMap<QChar, QString> came;
    QString intro = QStringLiteral("The unit's configuration holds values outside the ranges this program accepts.");
    if (fromFile) {
        QString text = savedText(QStringLiteral("saved.txt"));
        for (const QString& line : c.records())
            text = gen1test::withRecordLine(text, line.at(0), line);
        const QString path = writeText(QStringLiteral("came.txt"), text);
        forget();
        ASSERT_TRUE(window->document().openNoteFile(path)) << boxes().join(QLatin1Char('|')).toStdString();
        came = recordLines(text.left(text.indexOf(QChar(250))));
        intro = QStringLiteral("The file holds values outside the ranges this program accepts.");
    } else {
        for (QChar letter : QStringLiteral("CDEFGHJW"))
            came.insert(letter, sim.unit().record(letter));
    }
    if (c.named.isEmpty())
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    else if (c.namedYetSent)
        EXPECT_EQ(boxes().join(QLatin1Char('|')).toStdString(),
                  (QStringLiteral("These values are outside the ranges this program accepts, and no window of it changes "
                                  "them. They are kept, and a Send writes them as they came:\r\n")
                   + c.named.join(QStringLiteral("\r\n")))
                      .toStdString());
    else
        EXPECT_EQ(boxes().join(QLatin1Char('|')).toStdString(),
                  (intro + QStringLiteral(" They are kept so that you can see and mend them; the configuration cannot be "
                                          "sent until then.\r\n")
                   + c.named.join(QStringLiteral("\r\n")))
                      .toStdString());
    expectRecords(came, data(), "the open or the retrieve");
    // The module inputs whose window the ranges count on are those the menu shows.
    const QString w = recordLines(data()).value(QLatin1Char('W'));
    const auto mask = [&w](int k) { return w.section(QLatin1Char(','), k, k).toInt(); };
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(window->action(QStringLiteral("mnuPyrx") + QString::number(n))->isVisible(),
                  pyrxInputShown(window->program().state.flags, mask(1), mask(2), mask(3), n))
            << "PYRX " << n;

    confirmEveryWindow(c.model == 4 || c.model == 5 || c.model == 8, c.module);
    expectRecords(came, data(), "every window confirmed");
    expectRecords(came, savedText(QStringLiteral("again.txt")).section(QChar(250), 0, 0), "the Save As");

    forget();
    MsgBoxScript::push(MsgBoxResult::Ok);
    item("mnuCommSend")->trigger();
    if (!c.errorLines.isEmpty()) {
        EXPECT_EQ(boxes().join(QLatin1Char('|')).toStdString(),
                  (kFindErrors + QStringLiteral("\r\n") + c.errorLines.join(QStringLiteral("\r\n"))).toStdString());
        EXPECT_FALSE(anySetFrame(received()));
    } else if (c.named.isEmpty() || c.namedYetSent) {
        EXPECT_EQ(boxes(), QStringList{kOverwrite});
        for (auto it = came.begin(); it != came.end(); ++it)
            EXPECT_EQ(sim.unit().record(it.key()).toStdString(), it.value().toStdString()) << "the Send";
    } else {
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("The configuration cannot be sent.\r\nIt holds values outside the "
                                                      "ranges this program accepts:\r\n")
                                       + c.named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nNothing was sent.")});
        EXPECT_TRUE(received().isEmpty());
    }
}

namespace {
const QString kKpNvb = QStringLiteral(" 8,1,KP/NVB with PYRX");
const QString kKpModule = QStringLiteral(" 4,1,KP with PYRX");
// The cooling fixture's records with some fields replaced.
QString coolingWith(QChar letter, const QList<std::pair<int, const char*>>& fields)
{
    QString line = gen1test::recordLineOf(krv111DefaultDataString(), letter);
    if (letter == QLatin1Char('C'))
        line = gen1test::withFieldText(line, 1, QStringLiteral("1"));
    if (letter == QLatin1Char('D'))
        line = gen1test::withFieldText(line, 1, QStringLiteral("32"));
    for (const auto& [field, text] : fields)
        line = gen1test::withFieldText(line, field, QLatin1String(text));
    return line;
}

// Alarm 1 on winding 1's current at 3000 A with 200 A, alarm 7 on the highest current at 7018 A
// with 150 A: sources a model without windings has no option for.
QStringList currentAlarms()
{
    return {coolingWith(QLatin1Char('C'), {{1, "1281"}, {2, "3000"}, {3, "200"}, {31, "2048"}, {32, "7018"}, {33, "150"}})};
}
const QStringList kCurrentAlarmsNamed{
    QStringLiteral("The C record, field 1 (alarm 1 source, bits 8 to 13), holds 5, which no option of this unit shows."),
    QStringLiteral("The C record, field 31 (alarm 7 source, bits 8 to 13), holds 8, which no option of this unit shows.")};
const QStringList kCurrentAlarmsHeld{QStringLiteral("ALARM 1 SOURCE: Error"), QStringLiteral("ALARM 7 SOURCE: Error")};

const AsCameCase kAsCameCases[] = {
    // Channel 2's title 1 of the program's own defaults, on a unit whose channel 2 is its LTC tank.
    {"OwnDefaultsKpNvb", 8, true, kKpNvb, [] { return QStringList(); }, {}},
    {"OwnDefaultsKp", 4, false, kKpUnit, [] { return QStringList(); }, {}},
    {"OwnDefaultsQy", 9, false, QStringLiteral(" 9,0,QY"), [] { return QStringList(); }, {}},
    {"OwnDefaultsKpz", 5, true, QStringLiteral(" 5,1,KPZ with PYRX"), [] { return QStringList(); }, {}},
    {"OwnDefaultsNvb", 6, false, QStringLiteral(" 6,0,NVB"), [] { return QStringList(); }, {}},
    {"OwnDefaultsRm", 3, false, QStringLiteral(" 3,0,RM"), [] { return QStringList(); }, {}},
    {"OwnDefaultsHw", 7, false, QStringLiteral(" 7,0,HW"), [] { return QStringList(); }, {}},
    // The LTC word 2, the module input word's bit 6 and its spare fields (one of six digits), a
    // percent cooling of seven characters, bits of the masks no row writes, rows not applicable
    // to the unit: in range and no control's.
    {"CodesAndBitsNoControlShowsKpNvb", 8, true, kKpNvb,
     [] { return QStringList{coolingWith(QLatin1Char('G'), {{13, "2"}}),
      coolingWith(QLatin1Char('H'), {{1, "64"}, {3, "7"}, {11, "123456"}, {25, "64"}, {27, "7"}}),
      coolingWith(QLatin1Char('D'), {{4, "-123456"}}),
      QStringLiteral("W,-1,41713663,-2139152385,")}; },
     {}},
    // Fields a KP unit without the module does not use: step size, delay, channel 2 and 3
    // offsets, windings 2 and 3.
    {"UnusedFieldsKp", 4, false, kKpUnit,
     [] { return QStringList{coolingWith(QLatin1Char('G'), {{2, "123456"}, {3, "777777"}, {7, "999"}, {8, "-999"}, {15, "7"}}),
      coolingWith(QLatin1Char('F'), {{8, "123456"}, {12, "5000"}, {25, "0"}})}; },
     {}},
    // Channel 3's title 5, which no entry of a KP/NVB unit's list shows.
    {"TitleNoListShowsKpNvb", 8, true, kKpNvb, [] { return QStringList{coolingWith(QLatin1Char('G'), {{1, "5"}})}; },
     {QStringLiteral("The G record, field 1 (channel 3 title), holds 5, where 0 to 3 is allowed.")}},
    // A load current set point of six digits, and one above winding 1's limit of 2000 A.
    {"CurrentSetPointsKp", 4, false, kKpUnit,
     [] { return QStringList{coolingWith(QLatin1Char('C'), {{1, "1281"}, {2, "150000"}, {6, "1280"}, {7, "5000"}})}; },
     {QStringLiteral("The C record, field 2 (alarm 1 set point), holds 150000, where 0 to 2000 (winding 1's maximum "
                     "current and CT ratio in the F record) is allowed."),
      QStringLiteral("The C record, field 7 (alarm 2 set point), holds 5000, where 0 to 2000 (winding 1's maximum current "
                     "and CT ratio in the F record) is allowed.")}},
    // Alarms on sources the model has no option for, with set points and hysteresis of those
    // sources' units (amperes): alarm 1 on winding 1's current, alarm 7 on the highest current.
    // The sources are named, not the set points as temperatures; the Send is held by them.
    {"AlarmSourcesTheModelLacksNvb", 6, false, QStringLiteral(" 6,0,NVB"), currentAlarms, kCurrentAlarmsNamed, kCurrentAlarmsHeld},
    {"AlarmSourcesTheModelLacksHw", 7, false, QStringLiteral(" 7,0,HW"), currentAlarms, kCurrentAlarmsNamed, kCurrentAlarmsHeld},
    {"AlarmSourcesTheModelLacksRm", 3, false, QStringLiteral(" 3,0,RM"), currentAlarms, kCurrentAlarmsNamed, kCurrentAlarmsHeld},
    {"AlarmSourcesTheModelLacksQy", 9, false, QStringLiteral(" 9,0,QY"), currentAlarms, kCurrentAlarmsNamed, kCurrentAlarmsHeld},
    // A KPZ unit without windings 2 and 3 has no highest current; the set points are named in
    // amperes.
    {"AlarmSourcesTheModelLacksKpz", 5, true, QStringLiteral(" 5,1,KPZ with PYRX"),
     [] { return QStringList{coolingWith(QLatin1Char('C'), {{1, "2049"}, {2, "3000"}, {3, "200"}, {31, "2048"}, {32, "7018"}, {33, "150"}})}; },
     {QStringLiteral("The C record, field 2 (alarm 1 set point), holds 3000, where 0 to 2000 (the windings' maximum current "
                     "and CT ratio in the F record) is allowed."),
      QStringLiteral("The C record, field 32 (alarm 7 set point), holds 7018, where 0 to 2000 (the windings' maximum current "
                     "and CT ratio in the F record) is allowed.")}},
    // A relay of equipment Change with sequencing on that only a Sensor Failure alarm (alarm 4)
    // operates; alarm 1 drives relay 2's fans.
    {"SensorFailureRelayKpNvb", 8, true, kKpNvb,
     [] { return QStringList{coolingWith(QLatin1Char('D'), {{1, "189"}, {3, "32"}}),
      coolingWith(QLatin1Char('C'), {{1, "2"}, {16, "5633"}})}; },
     {}},
    // A module input of kind 1 (volts DC) with a full scale no range of that kind has: the PYRX
    // window can choose a range for it, so it holds the Send, named as it came.
    {"ModuleInputWithoutRangeNvb", 6, true, QStringLiteral(" 6,1,NVB with PYRX"),
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{1, "2048"}, {2, "10000"}, {4, "100"}, {5, "1000"}, {6, "500"}})}; },
     {QStringLiteral("The H record, field 2 (PYRX 1 full scale of kind 1, V DC), holds 10000, where 500, 1500, 3000 or "
                     "7500 is allowed.")}},
    // The same input where the option window hides its PYRX item, so that no window can choose
    // a range for it: on a unit without the module, on a unit with windings whose input 2 gives
    // winding 2's current, and with input 7 disabled. Named once, it goes back as it came.
    {"HiddenModuleInputWithoutRangeNvb", 6, false, QStringLiteral(" 6,0,NVB"),
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{1, "2048"}, {2, "10000"}, {4, "100"}, {5, "1000"}, {6, "500"}})}; },
     {QStringLiteral("The H record, field 2 (PYRX 1 full scale of kind 1, V DC), holds 10000, where 500, 1500, 3000 or "
                     "7500 is allowed.")},
     {}, true},
    {"WindingCurrentInputWithoutRangeKpNvb", 8, true, kKpNvb,
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{9, "2048"}, {10, "10000"}, {12, "100"}, {13, "1000"}, {14, "500"}})}; },
     {QStringLiteral("The H record, field 10 (PYRX 2 full scale of kind 1, V DC), holds 10000, where 500, 1500, 3000 or "
                     "7500 is allowed.")},
     {}, true},
    {"DisabledModuleInputWithoutRangeNvb", 6, true, QStringLiteral(" 6,1,NVB with PYRX"),
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{49, "2048"}, {50, "10000"}, {52, "100"}, {53, "1000"}, {54, "500"}}),
      QStringLiteral("W,-32769,8159231,8331263,")}; },
     {QStringLiteral("The H record, field 50 (PYRX 7 full scale of kind 1, V DC), holds 10000, where 500, 1500, 3000 or "
                     "7500 is allowed.")},
     {}, true},
    // Inputs the option window hides though record W's masks enable them: input 7 of a module
    // whose identity does not list it as installed, and input 1 of a unit with windings (always
    // winding 1's current) with its general-input bit set. The setting list shows no block of
    // theirs either: named once, they go back as they came.
    {"UninstalledModuleInputWithoutRangeNvb", 6, true, QStringLiteral(" 6,1,NVB with PYRX"),
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{49, "2048"}, {50, "10000"}, {52, "100"}, {53, "1000"}, {54, "500"}})}; },
     {QStringLiteral("The H record, field 50 (PYRX 7 full scale of kind 1, V DC), holds 10000, where 500, 1500, 3000 or "
                     "7500 is allowed.")},
     {}, true, 65280 & ~(1 << 9)},
    {"WindingOneInputMarkedGeneralWithoutRangeKpNvb", 8, true, kKpNvb,
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{1, "2048"}, {2, "10000"}, {4, "100"}, {5, "1000"}, {6, "500"}}),
      QStringLiteral("W,-1,8159231,8339455,")}; },
     {QStringLiteral("The H record, field 2 (PYRX 1 full scale of kind 1, V DC), holds 10000, where 500, 1500, 3000 or "
                     "7500 is allowed.")},
     {}, true},
    // The other fields of a hidden input's block outside their ranges: its operate relay 13,
    // a hysteresis of 5000 and a pickup delay of six digits, on a unit without the module and
    // on input 7 disabled.
    {"HiddenModuleInputValuesNvb", 6, false, QStringLiteral(" 6,0,NVB"),
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{1, "13"}, {4, "5000"}, {7, "123456"}})}; },
     {QStringLiteral("The H record, field 1 (PYRX 1 operate relay, bits 0 to 3), holds 13, where 0 to 12 is allowed."),
      QStringLiteral("The H record, field 4 (PYRX 1 hysteresis), holds 5000, where 0 to 1000 is allowed."),
      QStringLiteral("The H record, field 7 (PYRX 1 pickup delay), holds 123456, where 0 to 99999 is allowed.")},
     {}, true},
    {"DisabledModuleInputValuesNvb", 6, true, QStringLiteral(" 6,1,NVB with PYRX"),
     [] { return QStringList{coolingWith(QLatin1Char('H'), {{49, "13"}, {52, "5000"}, {55, "123456"}}),
      QStringLiteral("W,-32769,8159231,8331263,")}; },
     {QStringLiteral("The H record, field 49 (PYRX 7 operate relay, bits 0 to 3), holds 13, where 0 to 12 is allowed."),
      QStringLiteral("The H record, field 52 (PYRX 7 hysteresis), holds 5000, where 0 to 1000 is allowed."),
      QStringLiteral("The H record, field 55 (PYRX 7 pickup delay), holds 123456, where 0 to 99999 is allowed.")},
     {}, true},
    // Relay 3's word 4095: beyond the word, and its effect and equipment parts beyond theirs,
    // named once.
    {"RelayWordOfBitsNoFieldHoldsKpNvb", 8, true, kKpNvb, [] { return QStringList{coolingWith(QLatin1Char('D'), {{5, "4095"}})}; },
     {QStringLiteral("The D record, field 5 (relay 3 word), holds 4095, where 0 to 255 is allowed.")}},
    // A source no option shows, a set point of 99999, a flag of 5 and the scale range 2.
    {"SourceFlagAndScaleKp", 4, false, kKpUnit,
     [] { return QStringList{coolingWith(QLatin1Char('G'), {{4, "5"}, {12, "2"}}),
      coolingWith(QLatin1Char('C'), {{1, "4353"}, {7, "99999"}})}; },
     {QStringLiteral("The G record, field 4 (operator setup), holds 5, where 0 to 1 is allowed."),
      QStringLiteral("The G record, field 12 (scale range), holds 2, where 0 to 1 is allowed."),
      QStringLiteral("The C record, field 1 (alarm 1 source, bits 8 to 13), holds 17, where 0 to 14, 20, 21 or 22 is "
                     "allowed."),
      QStringLiteral("The C record, field 7 (alarm 2 set point), holds 99999, where -400 to 2500 is allowed.")}},
};
} // namespace

// The option window: module input n's box clicked by mouse, to checked or not, then OK.
void clickOptionPyrx(krv111::ParameterWindows& windows, int n, bool checked)
{
    krv111::ParameterWindow* option = windows.showOption(false);
    ASSERT_NE(option, nullptr);
    QCheckBox* box = windows.option()->Checkpyrx[size_t(n - 1)];
    ASSERT_TRUE(box->isVisible() && box->isEnabled() && box->isChecked() != checked);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
    ASSERT_EQ(box->isChecked(), checked);
    QTest::mouseClick(option->cmdOK, Qt::LeftButton);
}

// Module input 7 disabled with its hysteresis of 5000 and pickup delay of six digits: named at
// the retrieve, it holds no Send. Enabled by mouse in the option window, its PYRX window can
// change them: they hold the Send until then, and the PYRX window shows them as kept.
TEST_F(Krv111Comm, AHiddenInputEnabledByMouseHoldsTheSendWithItsKeptValues)
{
    fixture = kCoolingFixture;
    prepare = [](SimUnit& u) {
        u.setRecord(gen1test::withFieldText(gen1test::withFieldText(u.record(QLatin1Char('H')), 52, QStringLiteral("5000")),
                                            55, QStringLiteral("123456")));
        u.setRecord(QStringLiteral("W,-32769,8159231,8331263,"));
    };
    ASSERT_TRUE(start(Gen1Via::Tcp, identity(6, true), QStringLiteral(" 6,1,NVB with PYRX")));
    ASSERT_FALSE(item("mnuPyrx7")->isVisible());
    forget();

    ASSERT_NO_FATAL_FAILURE(clickOptionPyrx(window->parameterWindows(), 7, true));
    EXPECT_TRUE(item("mnuPyrx7")->isVisible());

    forget();
    MsgBoxScript::push(MsgBoxResult::Ok);
    item("mnuCommSend")->trigger();
    EXPECT_FALSE(anySetFrame(received())) << "held by the input's values";
    const QString held = boxes().join(QLatin1Char('|'));
    EXPECT_TRUE(held.contains(QStringLiteral("5000")) || held.contains(QStringLiteral("Error"))) << held.toStdString();

    // PYRX 7: the kept values shown and marked; typed over, they go with the Send.
    forget();
    item("mnuPyrx7")->trigger();
    ASSERT_TRUE(window->frmpyrx);
    auto* f = window->frmpyrx->form();
    EXPECT_TRUE(f->lblKept->isVisible()) << f->lblKept->text().toStdString();
    for (QLineEdit* e : {f->ahys, f->pickup}) {
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("1"));
    }
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    while (window->frmrly) {
        window->frmrly->form()->Command1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    const QStringList h = recordLines(data()).value(QLatin1Char('H')).split(QLatin1Char(','));
    EXPECT_EQ(h.value(55).toStdString(), "1");
    EXPECT_NE(h.value(52).toStdString(), "5000");
    forget();
    MsgBoxScript::push(MsgBoxResult::Ok);
    item("mnuCommSend")->trigger();
    EXPECT_TRUE(anySetFrame(received())) << boxes().join(QLatin1Char('|')).toStdString();
}

// Module input 1 of kind 1 (volts DC) with a full scale no range of that kind has, which holds
// the Send while its PYRX window can choose a range: disabled by mouse in the option window, no
// window changes it, and the Send goes with it as it came.
TEST_F(Krv111Comm, AnInputWithoutRangeDisabledByMouseGoesAsItCame)
{
    fixture = kCoolingFixture;
    prepare = [](SimUnit& u) {
        QString h = u.record(QLatin1Char('H'));
        for (const auto& [field, text] : QList<std::pair<int, const char*>>{{1, "2048"}, {2, "10000"}, {4, "100"}, {5, "1000"}, {6, "500"}})
            h = gen1test::withFieldText(h, field, QLatin1String(text));
        u.setRecord(h);
    };
    ASSERT_TRUE(start(Gen1Via::Tcp, identity(6, true), QStringLiteral(" 6,1,NVB with PYRX")));
    ASSERT_TRUE(item("mnuPyrx1")->isVisible());
    const QString unitH = sim.unit().record(QLatin1Char('H'));
    forget();

    ASSERT_NO_FATAL_FAILURE(clickOptionPyrx(window->parameterWindows(), 1, false));
    EXPECT_FALSE(item("mnuPyrx1")->isVisible());

    forget();
    MsgBoxScript::setDefaultAnswer(MsgBoxResult::Ok);
    item("mnuCommSend")->trigger();
    EXPECT_TRUE(anySetFrame(received())) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sim.unit().record(QLatin1Char('H')).toStdString(), unitH.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Krv111Comm, AsCame, testing::Combine(testing::ValuesIn(kAsCameCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<AsCameCase, bool>>& info) {
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "FromAFile" : "FromTheUnit");
                         });

// What is kept is shown as kept: the Alarm window of a source no option shows chooses none and
// names it; a set point of 99999 (9999.9 °C) or of six digits shows whole; the System window
// of the scale range 2 shows neither scale and names it.
TEST_F(Krv111Comm, KeptValuesAreShownAsKept)
{
    fixture = kCoolingFixture;
    ASSERT_TRUE(start());
    QString text = savedText(QStringLiteral("saved.txt"));
    text = gen1test::withRecordLine(text, QLatin1Char('G'), coolingWith(QLatin1Char('G'), {{12, "2"}}));
    text = gen1test::withRecordLine(text, QLatin1Char('C'),
                                    coolingWith(QLatin1Char('C'), {{1, "4353"}, {7, "99999"}, {11, "1280"}, {12, "150000"}}));
    forget();
    ASSERT_TRUE(window->document().openNoteFile(writeText(QStringLiteral("kept.txt"), text)));

    window->mnualm_Click(1);
    krv111::frmAlarm* alarm = window->frmalm->form();
    for (QRadioButton* option : alarm->ch)
        EXPECT_FALSE(option->isChecked()) << option->text().toStdString();
    EXPECT_TRUE(alarm->lblKept->isVisibleTo(alarm));
    EXPECT_TRUE(alarm->lblKept->text().contains(QStringLiteral("(alarm 1 source, bits 8 to 13), holds 17,")));
    alarm->Command1->click();
    window->mnualm_Click(2);
    EXPECT_EQ(window->frmalm->form()->ALM_Var[0]->text(), QStringLiteral("9999.9"));
    EXPECT_TRUE(window->frmalm->form()->lblKept->text().contains(QStringLiteral("holds 99999,")));
    window->frmalm->form()->Command1->click();
    window->mnualm_Click(3);
    EXPECT_EQ(window->frmalm->form()->ALM_Var[0]->text(), QStringLiteral("150000"));
    window->frmalm->form()->Command1->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    krv111::frmSys4* system = window->parameterWindows().showSystem(false);
    EXPECT_FALSE(system->opt200->isChecked() || system->opt250->isChecked());
    EXPECT_TRUE(system->lblKept->isVisibleTo(system));
    EXPECT_TRUE(system->lblKept->text().contains(QStringLiteral("(scale range), holds 2,")));
    system->cmdCancel->click();
}

// One edit changes only its own part of a record: a trigger of an alarm or a module input (the
// input's bit 6 and spare field kept), a scale range, an alarm's enable bit (the mask's bits
// no row writes kept).
TEST_F(Krv111Comm, OneEditChangesOnlyItsOwnField)
{
    fixture = kCoolingFixture;
    ASSERT_TRUE(start(Gen1Via::Tcp, identity(8, true), kKpNvb));
    QString text = savedText(QStringLiteral("saved.txt"));
    text = gen1test::withRecordLine(text, QLatin1Char('H'), coolingWith(QLatin1Char('H'), {{25, "64"}, {27, "7"}}));
    text = gen1test::withRecordLine(text, QLatin1Char('W'), QStringLiteral("W,-1,41713663,-2139152385,"));
    forget();
    ASSERT_TRUE(window->document().openNoteFile(writeText(QStringLiteral("one.txt"), text)));
    const auto expectOnly = [this](const QString& before, QChar letter, int field, const QString& value) {
        EXPECT_EQ(firstDifference(data(), gen1test::withRecordLine(before, letter,
                                                                   gen1test::withFieldText(gen1test::recordLineOf(before, letter), field, value))),
                  "");
    };

    // Daily chosen in an editor and applied, the editor then cancelled.
    const auto daily = [this](void (krv111::frmSDI::*open)(int), int n, auto& slot) {
        (window.get()->*open)(n);
        slot->form()->altim[1]->click();
        slot->form()->Command->click();
        slot->form()->Command1->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    QString before = data();
    daily(&krv111::frmSDI::mnualm_Click, 1, window->frmalm);
    expectOnly(before, QLatin1Char('C'), 1, QStringLiteral("17"));
    before = data();
    daily(&krv111::frmSDI::mnupyrxs_Click, 4, window->frmpyrx);
    expectOnly(before, QLatin1Char('H'), 25, QStringLiteral("80"));

    before = data();
    krv111::frmSys4* system = window->parameterWindows().showSystem(false);
    system->opt250->click();
    system->cmdOK->click();
    expectOnly(before, QLatin1Char('G'), 12, QStringLiteral("1"));

    before = data();
    krv111::frmPyrxOption* options = window->parameterWindows().showOption(false);
    options->Check0[11]->click();
    options->cmdOK->click();
    expectOnly(before, QLatin1Char('W'), 1, QStringLiteral("-2049"));
}

// The editors with kept values, as users found them: each closes by OK with no change, writing
// nothing and naming nothing, shows what it keeps as it came and names it.
class KeptInEditors : public Krv111Comm
{
protected:
    static void settleEditors() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The unit of the model with the records in place of the cooling fixture's.
    bool startWith(int model, bool module, const QString& fields, const QStringList& records)
    {
        fixture = kCoolingFixture;
        prepare = [records](SimUnit& u) {
            for (const QString& line : records)
                u.setRecord(line);
        };
        return start(Gen1Via::Tcp, identity(model, module), fields);
    }
    // A mouse click on an option's caption, where a user clicks it.
    static void clickOption(QRadioButton* option)
    {
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
    }
    static void clickOk(krv111::EditorWindow* w) { QTest::mouseClick(w->Command2, Qt::LeftButton); }
    QString record(QChar letter) { return recordLines(data()).value(letter); }
};

// Alarm 7 on the highest current at 7018 A with 150 A: on NVB, which has no current source; on
// KPZ with the module, where the set point lies above what the windings allow.
TEST_F(KeptInEditors, AlarmKeepsItsSetPointAndHysteresisUntilChanged)
{
    programTimeouts();
    const QString c = coolingWith(QLatin1Char('C'), {{31, "2048"}, {32, "7018"}, {33, "150"}});
    for (bool nvb : {true, false}) {
        SCOPED_TRACE(nvb ? "NVB" : "KPZ");
        window.reset();
        sim.stop();
        ASSERT_TRUE(nvb ? startWith(6, false, QStringLiteral(" 6,0,NVB"), {c})
                        : startWith(5, true, QStringLiteral(" 5,1,KPZ with PYRX"), {c}));
        ASSERT_EQ(record(QLatin1Char('C')), c);
        forget();

        item("mnuAlarm7")->trigger();
        krv111::frmAlarm* f = window->frmalm->form();
        QTest::qWait(150);   // the source timer of the opening has run
        EXPECT_EQ(f->ch[8]->isChecked(), !nvb);
        EXPECT_EQ(f->ALM_Var[0]->text(), QStringLiteral("7018"));
        EXPECT_EQ(f->ALM_Var[1]->text(), QStringLiteral("150"));
        EXPECT_EQ(f->ALM_Label[0]->text(), QStringLiteral(" A"));
        const QString note = f->lblKept->text();
        EXPECT_TRUE(f->lblKept->isVisibleTo(f));
        QStringList parts{QStringLiteral("field 32 (alarm 7 set point), holds 7018,")};
        if (nvb)
            parts << QStringLiteral("field 31 (alarm 7 source, bits 8 to 13), holds 8, which no option of this unit shows")
                  << QStringLiteral("field 33 (alarm 7 hysteresis), holds 150, kept with its source");
        for (const QString& part : parts)
            EXPECT_TRUE(note.contains(part)) << part.toStdString() << "\n" << note.toStdString();
        clickOk(f);
        settleEditors();
        EXPECT_FALSE(window->frmalm);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(record(QLatin1Char('C')).toStdString(), c.toStdString());
        EXPECT_EQ(recordLines(savedText(QStringLiteral("alarm7.txt"))).value(QLatin1Char('C')).toStdString(), c.toStdString());

        // A source chosen is written; the set point and hysteresis the alarm came with stay
        // offered, and stay, until the user changes them.
        item("mnuAlarm7")->trigger();
        f = window->frmalm->form();
        clickOption(f->ch[0]);
        // The editor's source timer shows them in the new source's units, however late a
        // loaded machine lets it run.
        QTRY_COMPARE_WITH_TIMEOUT(f->ALM_Var[0]->text(), QStringLiteral("701.8"), 10000);
        EXPECT_EQ(f->ALM_Var[1]->text(), QStringLiteral("15.0"));
        clickOk(f);
        settleEditors();
        EXPECT_FALSE(window->frmalm);
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(record(QLatin1Char('C')).toStdString(), gen1test::withFieldText(c, 31, QStringLiteral("0")).toStdString());
    }
}

// On NVB with the module, input 1 of kind 1 (volts DC) with a full scale of 10000.
TEST_F(KeptInEditors, ModuleInputWithoutARangeShowsItsThresholdsAsTheyCame)
{
    const QString h = coolingWith(QLatin1Char('H'), {{1, "2048"}, {2, "10000"}, {4, "100"}, {5, "1000"}, {6, "500"}});
    ASSERT_TRUE(startWith(6, true, QStringLiteral(" 6,1,NVB with PYRX"), {h}));
    forget();
    window->mnupyrxs_Click(1);
    krv111::frmPyrx* f = window->frmpyrx->form();
    for (QRadioButton* option : f->inp)
        EXPECT_FALSE(option->isChecked()) << option->objectName().toStdString();
    EXPECT_EQ(f->Hi->text(), QStringLiteral("1000"));
    EXPECT_EQ(f->Lo->text(), QStringLiteral("500"));
    EXPECT_EQ(f->ahys->text(), QStringLiteral("100"));
    EXPECT_TRUE(f->lblKept->isVisibleTo(f));
    EXPECT_TRUE(f->lblKept->text().contains(QStringLiteral("hold kind 1 and full scale 10000")))
        << f->lblKept->text().toStdString();
    clickOk(f);
    settleEditors();
    EXPECT_FALSE(window->frmpyrx);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(record(QLatin1Char('H')).toStdString(), h.toStdString());

    // A threshold typed with no range chosen has no unit: the editor asks for a range.
    window->mnupyrxs_Click(1);
    f = window->frmpyrx->form();
    f->Hi->selectAll();
    QTest::keyClicks(f->Hi, QStringLiteral("2"));
    clickOk(f);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("PYRX 1 input scale (kind 1 and full scale 10000 in the H record, fields 1 "
                                                  "and 2) is no range this program offers. Choose an input range.")});
    EXPECT_TRUE(window->frmpyrx);
    EXPECT_EQ(record(QLatin1Char('H')).toStdString(), h.toStdString());
    f->Command1->click();
    settleEditors();

    // The window can change it, so it holds the Send, named; once the user chooses a range
    // and its thresholds, the Send goes with exactly that.
    const QString named = QStringLiteral("The H record, field 2 (PYRX 1 full scale of kind 1, V DC), holds 10000, where 500, "
                                         "1500, 3000 or 7500 is allowed.");
    forget();
    item("mnuCommSend")->trigger();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("The configuration cannot be sent.\r\nIt holds values outside the ranges "
                                                  "this program accepts:\r\n")
                                   + named + QStringLiteral("\r\nNothing was sent.")});
    EXPECT_TRUE(received().isEmpty());

    forget();
    window->mnupyrxs_Click(1);
    f = window->frmpyrx->form();
    clickOption(f->inp[3]);
    for (const auto& [box, text] : {std::pair{f->Hi, "50"}, std::pair{f->Lo, "20"}, std::pair{f->ahys, "5"}}) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
    }
    clickOk(f);
    settleEditors();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    if (window->frmrly)
        window->frmrly->form()->Command1->click();
    settleEditors();
    QString mended = h;
    for (const auto& [field, text] : {std::pair{2, "7500"}, std::pair{4, "500"}, std::pair{5, "5000"}, std::pair{6, "2000"}})
        mended = gen1test::withFieldText(mended, field, QString::fromLatin1(text));
    EXPECT_EQ(record(QLatin1Char('H')).toStdString(), mended.toStdString());
    forget();
    MsgBoxScript::push(MsgBoxResult::Ok);
    item("mnuCommSend")->trigger();
    EXPECT_EQ(boxes(), QStringList{kOverwrite});
    EXPECT_EQ(sim.unit().record(QLatin1Char('H')).toStdString(), mended.toStdString());
}

// Output 1's full reference of 9999 (999.9 °C) from the unit: the retransmit editor judges only
// what the user changes, so a zero scale typed and confirmed by OK is taken, the kept value
// staying as it came (and holding the Send, named).
TEST_F(KeptInEditors, RetransmitEditorJudgesOnlyWhatTheUserChanged)
{
    const QString e = coolingWith(QLatin1Char('E'), {{5, "9999"}});
    ASSERT_TRUE(startWith(8, true, kKpNvb, {e}));
    forget();
    window->mnurtx_Click(1);
    krv111::frmRtx* f = window->frmrtx->form();
    QTest::mouseClick(f->Zero_I, Qt::LeftButton);
    f->Zero_I->selectAll();
    QTest::keyClicks(f->Zero_I, QStringLiteral("5000"));
    clickOk(f);
    settleEditors();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(window->frmrtx) << "OK closes the editor";
    EXPECT_EQ(record(QLatin1Char('E')).toStdString(), gen1test::withFieldText(e, 2, QStringLiteral("5000")).toStdString());

    // A refused entry of the user's own is judged, and nothing of the refused OK is written.
    window->mnurtx_Click(1);
    f = window->frmrtx->form();
    const QString before = data();
    QTest::mouseClick(f->Full_I, Qt::LeftButton);
    f->Full_I->selectAll();
    QTest::keyClicks(f->Full_I, QStringLiteral("30000"));
    clickOk(f);
    settleEditors();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("RTX 1 full scale setting out of range. Use a value between RTX zero scale "
                                                  "setting (MIN: 0 µA) and 24000 µA.")});
    EXPECT_TRUE(window->frmrtx) << "the refused OK keeps the editor";
    EXPECT_EQ(data(), before);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    settleEditors();
    EXPECT_EQ(data(), before);
}

// Alarm 1's set point typed as 9999 and OK pressed, as the programs' ending test works the
// editor: the check refuses it and the document stays as it was; Cancel, then the system's end,
// keep nothing of it (no "(unsaved)" copy holds it).
TEST_F(KeptInEditors, ARefusedOkLeavesTheDocumentAsItWas)
{
    ASSERT_TRUE(startWith(8, true, kKpNvb, {}));
    const QString before = data();
    const QString list = ctx.note.settingList.text();
    forget();
    for (const char* step : {"trigger mnuAlarm1", "type ALM_Var_0 9999", "click Command2"}) {
        const std::function<void()> action = uiScriptAction(QString::fromLatin1(step));
        ASSERT_TRUE(action) << step;
        action();
        // The steps' events run, the opening's source timer among them, however late a loaded
        // machine lets it fire.
        QCoreApplication::processEvents();
        if (window->frmalm)
            ASSERT_TRUE(QTest::qWaitFor([this] { return !window->frmalm || !window->frmalm->form()->Src_Timer->isActive(); }, 10000));
    }
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().last().startsWith(QStringLiteral("Alarm 1 setpoint"))) << boxes().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(window->frmalm) << "the refused OK keeps the editor";
    EXPECT_EQ(firstDifference(data(), before), "");
    EXPECT_EQ(ctx.note.settingList.text(), list);
    QTest::mouseClick(window->frmalm->form()->Command1, Qt::LeftButton);
    settleEditors();
    EXPECT_EQ(firstDifference(data(), before), "");

    // The system ends the program: the retrieved document's unsaved copy is as it came.
    struct Forget
    {
        ~Forget() { EndRequests::forgetRequest(); }
    } forgetEnd;
    emit EndRequests::instance().endRequested();
    ASSERT_TRUE(EndRequests::requested());
    const auto keptCopies = [] { return QDir(getPathUser()).entryList({QStringLiteral("*(unsaved*")}, QDir::Files); };
    QTRY_VERIFY_WITH_TIMEOUT(!keptCopies().isEmpty(), 30000);
    for (const QString& name : keptCopies()) {
        QFile copy(QDir(getPathUser()).filePath(name));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(copy.readAll());
        EXPECT_EQ(recordLines(text.left(text.indexOf(QChar(250)))).value(QLatin1Char('C')).toStdString(),
                  recordLines(before).value(QLatin1Char('C')).toStdString())
            << name.toStdString();
    }
}

// KP/NVB with the module: relay 1 of word 189 (Change, sequencing on) that only alarm 4, on a
// Sensor Failure, operates.
TEST_F(KeptInEditors, SensorFailureRelayIsWrittenOnlyWhenChanged)
{
    const QString d = coolingWith(QLatin1Char('D'), {{1, "189"}, {3, "32"}});
    const QString c = coolingWith(QLatin1Char('C'), {{1, "2"}, {16, "5633"}});
    ASSERT_TRUE(startWith(8, true, kKpNvb, {d, c}));
    forget();
    item("mnuRelay1")->trigger();
    krv111::frmRelay* f = window->frmrly->form();
    EXPECT_TRUE(f->cr[5]->isChecked());
    EXPECT_TRUE(f->seq->isChecked());
    EXPECT_TRUE(f->cr[0]->isEnabled());
    EXPECT_TRUE(f->lblKept->isVisibleTo(f));
    clickOk(f);
    settleEditors();
    EXPECT_FALSE(window->frmrly);
    EXPECT_EQ(record(QLatin1Char('D')).toStdString(), d.toStdString());

    // Alarm 4's OK hands over to relay 1, whose OK writes nothing either.
    item("mnuAlarm4")->trigger();
    clickOk(window->frmalm->form());
    settleEditors();
    ASSERT_TRUE(window->frmrly);
    clickOk(window->frmrly->form());
    settleEditors();
    EXPECT_FALSE(window->frmrly);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(record(QLatin1Char('D')).toStdString(), d.toStdString());
    EXPECT_EQ(record(QLatin1Char('C')).toStdString(), c.toStdString());

    // "Alarm" chosen writes the relay as an alarm without sequencing.
    item("mnuRelay1")->trigger();
    f = window->frmrly->form();
    clickOption(f->cr[0]);
    clickOk(f);
    settleEditors();
    EXPECT_EQ(record(QLatin1Char('D')).toStdString(), gen1test::withFieldText(d, 1, QStringLiteral("13")).toStdString());
}

// NVB: the System window's OK names alarm 7's source, which the unit lacks, not its set point and
// hysteresis (in amperes) as temperatures.
TEST_F(KeptInEditors, SystemOkNamesTheSourceTheUnitLacks)
{
    ASSERT_TRUE(startWith(6, false, QStringLiteral(" 6,0,NVB"),
                          {coolingWith(QLatin1Char('C'), {{31, "2048"}, {32, "1500"}, {33, "150"}})}));
    forget();
    krv111::frmSys4* w = window->parameterWindows().showSystem(false);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    if (window->parameterWindows().system())
        window->parameterWindows().system()->cmdCancel->click();
    EXPECT_EQ(boxes(), QStringList{kDocumentOutOfRange + QStringLiteral("\r\nThe C record, field 31 (alarm 7 source, bits 8 "
                                                                        "to 13), holds 8, which no option of this unit "
                                                                        "shows.")});
}

// KP/NVB with its LTC function on and channel 2's title code 1 (the program's own default):
// channel 2 is the LTC tank in the editors as in the setting list.
TEST_F(KeptInEditors, Channel2OfAnLtcTankIsNamedSo)
{
    ASSERT_TRUE(startWith(8, true, kKpNvb,
                          {coolingWith(QLatin1Char('G'), {{13, "1"}, {15, "1"}}),
                           coolingWith(QLatin1Char('C'), {{6, "2563"}})}));
    window->mnualm_Click(2);
    krv111::frmAlarm* alarm = window->frmalm->form();
    EXPECT_EQ(alarm->ch[10]->text(), QStringLiteral(" LTC Tank Temp"));
    EXPECT_TRUE(alarm->ch[10]->isChecked());
    alarm->Command1->click();
    window->mnurly_Click(3);
    krv111::frmRelay* relay = window->frmrly->form();
    ASSERT_GE(relay->source->count(), 1);
    EXPECT_EQ(relay->source->item(0)->text(), QStringLiteral("LTC Tank Temp"));
    relay->Command1->click();
    settleEditors();
}

} // namespace
