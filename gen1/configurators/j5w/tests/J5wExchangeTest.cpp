// J5WCFG0204 against the simulated J5W unit: Retrieve Data at start-up and its failures,
// Send Data with its checks and confirmation, Set Time and the RTD table wizard.
#include "gen1/configurators/j5w/frmTable.h"
#include "tests/J5wSimHost.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace j5wtest;

namespace {
// Pairs a record letter with the two numbers that wireFrame takes for that letter's query frame.
// query searches the table below by string, so a letter missing from it fails the test and yields
// no frame.
struct Query
{
    // Held as a C string so that qstrcmp can compare it with the one-character string the caller
    // passes.
    const char* letter;
    int s1, s2;
};
// The query frames of the record letters with their checksum bytes.
const Query kQueries[] = {{"V", 1, 245}, {"W", 1, 246}, {"C", 1, 226}, {"D", 1, 227}, {"E", 1, 228},
                          {"F", 1, 229}, {"G", 1, 230}, {"I", 1, 232}, {"J", 1, 233}};

// Searches kQueries in order and builds ":00QDD" + letter + "," through wireFrame with that row's
// two numbers. An unknown letter records a failure that does not stop the test and returns an
// empty array, so the comparison that uses it fails as well.
QByteArray query(const char* letter)
{
    for (const Query& q : kQueries)
        if (qstrcmp(q.letter, letter) == 0)
            return wireFrame((QByteArray(":00QDD") + letter + ",").constData(), q.s1, q.s2);
    ADD_FAILURE() << letter;
    return {};
}

// Builds the wire a Retrieve Data is expected to send: a lone carriage return, then the V identity
// query, then one query per letter in the order given. For example, "WC" gives {"\r", query("V"),
// query("W"), query("C")}.
QList<QByteArray> retrieveFrames(const char* letters)
{
    QList<QByteArray> frames{"\r", query("V")};
    // Walks the string up to its terminating zero and turns each character into a one-byte string
    // for query.
    for (const char* l = letters; *l; ++l)
        frames << query(QByteArray(1, *l).constData());
    return frames;
}

// The bytes of a record set frame: ":00C" + line + the sum of its bytes in two bytes + "," + CR.
QByteArray setFrame(const QString& line)
{
    // The ":00C" prefix is part of head, so the sum covers the prefix as well as the line.
    const QByteArray head = ":00C" + line.toLatin1();
    quint32 sum = 0;
    // Each byte is read as quint8, so a Latin-1 byte above 127, such as the degree sign, adds 128
    // to 255 to the sum rather than a negative value.
    for (char c : head)
        sum += quint8(c);
    // The sum goes out as two bytes: high, then low. For example, a sum of 600 gives the bytes 2
    // and 88. Bits above the sixteenth are lost when the high byte is converted to char.
    return head + char(sum >> 8) + char(sum & 255) + ",\r";
}

// Expects a note that ends in CRLF: the split then leaves an empty piece last, and removeLast
// drops it. An empty note gives an empty list. A note without a final CRLF loses its real last
// line instead.
QStringList lines(const QString& note)
{
    QStringList list = note.split(QStringLiteral("\r\n"));
    list.removeLast();
    return list;
}
} // namespace

// Has no members of its own. start, received, data, ctx, sim and window all come from SimHost, and
// the suite is instantiated below over both Tcp and Pty.
class J5wExchange : public SimHost
{
};

TEST_P(J5wExchange, RetrieveAtStartUpBringsTheUnitsConfigurationInNormalForm)
{
    ASSERT_TRUE(start(GetParam()));
    // The start-up retrieve asks V first and then the eight records in this order, with nothing
    // else on the wire.
    EXPECT_EQ(received(), retrieveFrames("WCDEFGIJ"));
    const QList<frmLabel::Step> steps = ctx.progress.steps();
    ASSERT_FALSE(steps.isEmpty());
    // The 8 matches the letters after V in "WCDEFGIJ". The identity query does not count towards
    // the progress maximum.
    EXPECT_EQ(retrieveMaximum(steps), 8);
    EXPECT_TRUE(steps.contains(frmLabel::Step{QStringLiteral("Retrieving configuration. Please wait...\r\n"), 8, 8}));
    EXPECT_TRUE(steps.contains(frmLabel::Step{QStringLiteral("Updating controls. Please wait..."), 0, 0}));
    EXPECT_EQ(steps.last().message, QStringLiteral("Done!"));
    // Once Retrieve Data finishes, the progress display is hidden and the data string carries no
    // tag.
    EXPECT_FALSE(ctx.progress.progressShown());
    EXPECT_TRUE(ctx.note.dataString.tag.isEmpty());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();

    // The C line is stored as the unit sent it, and the setting list shows it decoded into the
    // readable lines checked below.
    EXPECT_TRUE(lines(data()).contains(kUnitAlarmsC));
    for (const char* line : {"ALARM 1 SOURCE: WINDING", "ALARM 1 TRIGGER: NONE", "ALARM 1 COIL STATUS: NORMALLY DE-ENERGIZED",
                             "ALARM 1 SENSOR FAILURE EFFECT: ENERGIZED", "ALARM 1 CONNECTED EQUIPMENT: FAN(S)",
                             "ALARM 1 SET POINT:  65.5 °C", "ALARM 1 HYSTERESIS:  1.5 °C",
                             "ALARM 2 CONNECTED EQUIPMENT: CHANGE", "ALARM 12 SET POINT:  120 °C",
                             "RTX 3 FULL REFERENCE:  160 °C"})
        EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8(line))) << line;
    // Send Data becomes enabled only after a successful retrieve, and this checks that it is.
    EXPECT_TRUE(window->action(QStringLiteral("mnuwd"))->isEnabled());

    // The retrieved document is not the saved copy: closing asks to save it.
    EXPECT_TRUE(window->document().changed());
    MsgBoxScript::clearRecords();
    // Cancel is answered to the save prompt, so Form_QueryUnload returns false, and exactly one
    // box, that prompt, is shown.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(window->Form_QueryUnload());
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
}

// Passing firmware 5204 to start gives a retrieve without J: seven records, a progress maximum of
// 7, and no "J," line in the data.
TEST_P(J5wExchange, LevelFiveRetrieveAsksNoJ)
{
    ASSERT_TRUE(start(GetParam(), 5204));
    EXPECT_EQ(received(), retrieveFrames("WCDEFGI"));
    EXPECT_EQ(retrieveMaximum(ctx.progress.steps()), 7);
    EXPECT_FALSE(data().contains(QStringLiteral("J,")));
}

TEST_P(J5wExchange, SendWritesEveryLineWithReadBackAfterTheConfirmation)
{
    ASSERT_TRUE(start(GetParam()));
    // The note is captured before sending so that the expected frames can be rebuilt from its
    // lines.
    const QString note = data();
    sim.unit().clearLog();

    // Cancel sends nothing.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    // The first Send is cancelled at its confirmation; the box's title, flags and opening text are
    // checked, and nothing may reach the wire.
    window->mnuwd_Click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING"));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Exclamation | MsgBoxFlags::OkCancel | MsgBoxFlags::DefaultButton2);
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(
        QStringLiteral("The Data Being Sent Will Overwrite ALL Data Currently Stored in the Stelmarin.\r\n")));
    EXPECT_TRUE(received().isEmpty());

    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);
    window->mnuwd_Click();
    // After the confirmation a Send asks V again and sends a second carriage return. Then, for
    // each note line, its set frame is followed by a read-back query of the same letter.
    QList<QByteArray> expected{"\r", query("V"), "\r"};
    const QStringList noteLines = lines(note);
    QStringList letters;
    for (const QString& line : noteLines) {
        expected << setFrame(line) << query(line.left(1).toLatin1().constData());
        letters << line.left(1);
    }
    // The letters follow the note's line order, W G F C D E I J, which differs from the retrieve
    // order W C D E F G I J.
    EXPECT_EQ(letters, (QStringList{"W", "G", "F", "C", "D", "E", "I", "J"}));
    // expected.at(3) is the first set frame, W's. This cross-checks the local setFrame against
    // wireFrame for the W line as retrieved.
    EXPECT_EQ(expected.at(3), wireFrame(":00CW,-1,", 1, 234));
    EXPECT_EQ(received(), expected);
    // Only the confirmation box appears during a successful send.
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(ctx.progress.steps().last().message, QStringLiteral("Done!"));
    EXPECT_EQ(sim.unit().record(QLatin1Char('C')), kUnitAlarmsC);
}

// The drift makes every read-back of D differ, so D is tried three times. The error text splits
// the records into written, unconfirmed and not sent, and no set frame follows the third D.
TEST_P(J5wExchange, SendStopsAtALineTheUnitDoesNotConfirm)
{
    ASSERT_TRUE(start(GetParam()));
    // Every read-back of D answers a changed field.
    sim.unit().gen1Line()->addDrift({QStringLiteral("D"), 3, QStringLiteral("+1"), -1});
    EXPECT_EQ(sendEndingInCommunicationError(QStringLiteral(
                  "\r\nRecords already written to the unit: W, G, F, C."
                  "\r\nRecord not confirmed by the unit (it may hold it new or old): D."
                  "\r\nRecords not sent (the unit holds them as before): E, I, J.")),
              (QStringList{"W", "G", "F", "C", "D", "D", "D"}))
        << "three attempts at D, nothing after it";
}

// The unit's identity changes after start-up, so the Send's fresh V query no longer matches the
// retrieved unit. The second box, after the confirmation, names this, and no ":00C" set frame goes
// out.
TEST_P(J5wExchange, SendRefusesAnotherUnit)
{
    ASSERT_TRUE(start(GetParam()));
    SimIdentity other = sim.unit().identity();
    other.firmware = 5204;
    sim.unit().setIdentity(other);
    sim.unit().setRecord(kUnitAlarmsC);
    sim.unit().clearLog();
    MsgBoxScript::push(MsgBoxResult::Ok);
    window->mnuwd_Click();
    ASSERT_EQ(MsgBoxScript::records().size(), 2);
    EXPECT_EQ(MsgBoxScript::records().at(1).message, otherUnitText());
    for (const QByteArray& line : received())
        EXPECT_FALSE(line.startsWith(":00C")) << line.constData();
}

// Each case puts a single fault on one letter's query. The timeouts are programmed before start so
// that a silent unit ends the wait.
TEST_P(J5wExchange, RetrieveFailuresLeaveTheDocumentAsItWas)
{
    programTimeouts();
    struct Case
    {
        const char* name;
        SimFault fault;
        const char* message;
        const char* lastLetter;   // the record that failed
    } cases[] = {
        {"D silent", simFault(QStringLiteral("QDDD"), SimFaultKind::NoReply, -1), "No response from remote unit. Try again.", "D"},
        {"G bad checksum", simFault(QStringLiteral("QDDG"), SimFaultKind::BadChecksum, 3),
         "Communication Error. Check connection and try again.", "G"},
        {"E for another unit", simFault(QStringLiteral("QDDE"), SimFaultKind::OtherUnit, -1),
         "Communication Error. Check connection and try again.", "E"},
    };
    ASSERT_TRUE(start(GetParam()));
    // A document of the user's own, saved.
    setSys(ctx.note.dataString, 6, QStringLiteral("C,"), QStringLiteral("800"), 3);
    ctx.note.savedCopy = data();
    ctx.note.noteModified = false;
    // W comes before D, G and E in the retrieve order. If a failed retrieve committed what it had
    // already read, this new W would appear in data().
    sim.unit().setRecord(QStringLiteral("W,-5,"));
    for (const Case& c : cases) {
        const QString before = data();
        const QString listBefore = ctx.note.settingList.text();
        // Faults are cleared on each pass so that only the current case's fault acts.
        sim.unit().clearFaults();
        sim.unit().addFault(c.fault);
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->mnurd_Click();
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.name;
        EXPECT_EQ(MsgBoxScript::lastRecord().message, QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical) << c.name;
        const QList<QByteArray> wire = received();
        // A failure asks the failing letter three times, and that query is the last frame, so no
        // later record is asked.
        EXPECT_EQ(wire.count(query(c.lastLetter)), 3) << c.name;
        EXPECT_EQ(wire.last(), query(c.lastLetter)) << c.name;
        EXPECT_EQ(data(), before) << c.name;
        EXPECT_EQ(ctx.note.settingList.text(), listBefore) << c.name << ": no editor ran";
        EXPECT_FALSE(window->document().changed()) << c.name;
        EXPECT_TRUE(ctx.note.dataString.tag.isEmpty()) << c.name;
        EXPECT_FALSE(ctx.progress.progressShown()) << c.name;
    }
}

// Each case replaces some retrieved records and expects a warning box before any byte is sent,
// with the Parameters menu popped up.
TEST_P(J5wExchange, SendChecksStopTheSendBeforeAnyByte)
{
    struct Case
    {
        const char* name;
        QStringList records;   // replacing the retrieved ones
        const char* warning;
    } cases[] = {
        {"no cooling stage", {QStringLiteral("C,0,20,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,")},
         "No Cooling Stages Have Been Defined.\r\nPlease Set Up at least One Alarm Set Point for a Cooling Function before "
         "Attempting to Resend Data."},
        {"alarm 12 on Ambient under a bottom-oil title",
         {QStringLiteral("D,0,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,4,20,1200,10,"),
          QStringLiteral("G,3,-40,0,1,1,0,0,0,0,")},
         "Alarm 12 Source doesn't Match Channel 2 Title.\r\nPlease Change Alarm Source Setting before Attempting to "
         "Resend Data."},
        {"retransmit 2 on Bottom Oil under an ambient title",
         {QStringLiteral("E,3,4000,20000,0,1600,5,4000,20000,0,1600,3,4000,20000,0,1600,")},
         "Retransmit 2 Source doesn't Match Channel 2 Title.\r\nPlease Change Retransmit Source Setting before Attempting "
         "to Resend Data."},
    };
    ASSERT_TRUE(start(GetParam()));
    const QString retrieved = data();
    for (const Case& c : cases) {
        // The retrieved text is restored on each pass so that one case's records do not carry into
        // the next.
        ctx.note.dataString.setText(retrieved);
        for (const QString& record : c.records)
            setTxtCfg(ctx.note.dataString, record.left(1), QString(), record, false);
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->mnuwd_Click();
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.name;
        EXPECT_EQ(MsgBoxScript::lastRecord().message, QString::fromLatin1(c.warning)) << c.name;
        EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING")) << c.name;
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Exclamation) << c.name;
        EXPECT_TRUE(window->parametersMenu()->isVisible()) << c.name << ": the Parameters menu pops up";
        // The menu is hidden so that the next case's visibility check starts from a closed menu.
        window->parametersMenu()->hide();
        EXPECT_TRUE(received().isEmpty()) << c.name;
    }
}

TEST_P(J5wExchange, RetrieveShowsTheTitleRuleOfAnAlarmItCannotApply)
{
    // The callback sets the unit's D and G records before the start-up retrieve reads them.
    ASSERT_TRUE(start(GetParam(), 5205, [](SimUnit& unit) {
        unit.setRecord(QStringLiteral("D,0,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,4,20,1200,10,"));
        unit.setRecord(QStringLiteral("G,3,-40,0,1,1,0,0,0,0,"));
    }));
    const QStringList boxes = gen1BoxTexts();
    ASSERT_EQ(boxes.size(), 1);
    // The retrieve reports the title rule once, as its only box.
    EXPECT_EQ(boxes.at(0), QStringLiteral("Alarm 12 source doesn't match Channel 2 title. Use another setting.\r\n"));
    // Refused: its fields stay as the unit gave them.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("D,"), 18), 4);
}

TEST_P(J5wExchange, SetTimeSendsTheClockOnce)
{
    ASSERT_TRUE(start(GetParam()));
    // The shared helper does the Set Time checks once the unit has been retrieved.
    expectSetTimeSendsTheClockOnce();
}

INSTANTIATE_TEST_SUITE_P(Via, J5wExchange, testing::Values(Gen1Via::Tcp, Gen1Via::Pty), gen1ViaName);

// A WizardHost fixture run through TEST_F, so these tests use the Tcp link only.
class J5wWizard : public WizardHost
{
};

TEST_F(J5wWizard, TableOneWalksTenPoints)
{
    ASSERT_TRUE(start(Gen1Via::Tcp));
    // Starting table 0 asks Y once; its answer sets the title, the first point and tableActive.
    ASSERT_TRUE(startWizard(0));
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00QDDY,", 1, 248)}));
    EXPECT_EQ(wizard()->lblTitle->text(), QStringLiteral("RTD 1 Table Calibration"));
    EXPECT_EQ(wizard()->windowTitle(), QStringLiteral("RTD Table Calibration"));
    EXPECT_EQ(point(), QString::fromUtf8("Point 1: -90.0 °C, Set resistor value to 64.3 ohm"));
    EXPECT_TRUE(window->tableActive);
    EXPECT_FALSE(wizard()->butBack->isEnabled());

    sim.unit().clearLog();
    wizard()->butSend->click();
    // Sending a point writes one Z frame. Done and Send stay disabled until the delay timer's
    // handler runs; the test calls it directly instead of waiting.
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00CZ, 0, 1,-900,", 3, 78)}));
    EXPECT_FALSE(wizard()->butDone->isEnabled());
    EXPECT_FALSE(wizard()->butSend->isEnabled());
    window->ctlCal()->tmrDelay_Timer();
    EXPECT_TRUE(wizard()->butDone->isEnabled());
    EXPECT_FALSE(wizard()->tmrDelay->isActive());

    // Index p - 1 because points count from 1; point 1 was checked above, and the loop walks
    // points 2 to 10.
    const int expected[] = {-90, -40, -10, 20, 50, 80, 110, 140, 170, 200};
    for (int p = 2; p <= 10; ++p) {
        wizard()->butNext->click();
        EXPECT_TRUE(point().startsWith(QStringLiteral("Point %1: %2.0 ").arg(p).arg(expected[p - 1]))) << point().toStdString();
    }
    EXPECT_TRUE(point().endsWith(QStringLiteral("Set resistor value to 175.9 ohm")));
    wizard()->butNext->click();
    // Next after point 10 shows the finished text and disables Next and Send; Back brings back
    // point 10 with both enabled.
    EXPECT_EQ(point(), QStringLiteral("RTD table calibration finished"));
    EXPECT_FALSE(wizard()->butNext->isEnabled());
    EXPECT_FALSE(wizard()->butSend->isEnabled());
    wizard()->butBack->click();
    EXPECT_TRUE(point().startsWith(QStringLiteral("Point 10: 200.0 ")));
    EXPECT_TRUE(wizard()->butNext->isEnabled());
    EXPECT_TRUE(wizard()->butSend->isEnabled());

    // The main window does not close while the wizard is active.
    EXPECT_FALSE(window->Form_QueryUnload());
    wizard()->butDone->click();
    // Done releases the calibration control and clears tableActive.
    EXPECT_EQ(window->ctlCal(), nullptr);
    EXPECT_FALSE(window->tableActive);
}

TEST_F(J5wWizard, TableTwoSendsItsNumber)
{
    ASSERT_TRUE(start(Gen1Via::Tcp));
    ASSERT_TRUE(startWizard(1));
    // Table 1 is expected to have 8 points, and its set frame carries the table number 1 with
    // point 2.
    EXPECT_EQ(window->ctlCal()->nrPoints, 8);
    wizard()->butNext->click();
    EXPECT_EQ(point(), QString::fromUtf8("Point 2: -48.6 °C, Set resistor value to 80.9 ohm"));
    sim.unit().clearLog();
    wizard()->butSend->click();
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00CZ, 1, 2,-486,", 3, 89)}));
    // Only the carriage return and the set frame are on the wire: no query follows the point.
    EXPECT_TRUE(received().size() == 2) << "no read-back";
}

// Send pressed while another exchange with the unit runs (the menus stay usable beside the
// wizard) sends nothing: a box says so and the point stays unsent, to be sent again afterwards.
TEST_F(J5wWizard, APointSentDuringAnotherExchangeIsRefusedVisibly)
{
    programTimeouts();
    ASSERT_TRUE(start(Gen1Via::Tcp));
    ASSERT_TRUE(startWizard(0));
    // Counts the Z set frames on the wire, which are the only evidence that a point went out.
    const auto zFrames = [this] {
        const QList<QByteArray> wire = received();
        return std::count_if(wire.begin(), wire.end(), [](const QByteArray& l) { return l.startsWith(":00CZ"); });
    };
    // Send Data's confirmation is cancelled: the exchange up to it is what counts.
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
        return r.message.startsWith(QStringLiteral("The Data Being Sent")) ? MsgBoxResult::Cancel : MsgBoxResult::Ok;
    });
    // Each menu exchange is started with Send pressed during it. The point must be refused with a
    // box titled as given, no Z frame may go out, and Send stays enabled.
    for (const char* item : {"mnurd", "mnuwd", "mnust"}) {
        SCOPED_TRACE(item);
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        expectPointRefused(pressSendDuringExchange(*window, *wizard(), *window->action(QString::fromLatin1(item))),
                           QStringLiteral("Stelmarin KP-Z Configuration"));
        EXPECT_EQ(zFrames(), 0);
        EXPECT_TRUE(wizard()->butSend->isEnabled());
    }
    // The handler is removed before the point is sent again, so later boxes are no longer answered
    // by it.
    MsgBoxScript::setHandler({});

    // Sent again once the exchange has ended, the point goes out.
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    wizard()->butSend->click();
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00CZ, 0, 1,-900,", 3, 78)}));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_FALSE(wizard()->butSend->isEnabled());
    window->ctlCal()->tmrDelay_Timer();

    // A link that cannot be opened sends nothing either: after the link's own message the point
    // is not shown as sent.
    wizard()->butNext->click();
    // With the simulator stopped the link cannot open. The one box shown is the link's own, and
    // Send and Done stay enabled with no delay timer running.
    sim.stop();
    wizard()->butSend->click();
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_TRUE(wizard()->butSend->isEnabled());
    EXPECT_TRUE(wizard()->butDone->isEnabled());
    EXPECT_FALSE(wizard()->tmrDelay->isActive());
}

TEST_F(J5wWizard, CloseBoxOrEscapeLetsTheMainWindowClose)
{
    ASSERT_TRUE(start(Gen1Via::Tcp));
    for (bool escape : {false, true}) {
        ASSERT_TRUE(startWizard(0));
        // While the wizard is open, the main window refuses to close.
        EXPECT_FALSE(window->Form_QueryUnload());
        if (escape)
            QTest::keyClick(wizard(), Qt::Key_Escape);
        else
            wizard()->close();
        EXPECT_FALSE(window->tableActive) << escape;
        EXPECT_FALSE(wizard()->isVisible());
        // Held until Done or the next start.
        EXPECT_NE(window->ctlCal(), nullptr);
        // The retrieved document is not saved.
        MsgBoxScript::push(MsgBoxResult::No);
        EXPECT_TRUE(window->Form_QueryUnload()) << escape;
    }
}

TEST_F(J5wWizard, RefusalsAndFailuresStartNoWizard)
{
    programTimeouts();
    ASSERT_TRUE(start(Gen1Via::Tcp));
    // Wrong password, then Cancel: nothing sent.
    EXPECT_FALSE(startWizard(0, {QStringLiteral("nope")}));
    EXPECT_FALSE(startWizard(0, {QString()}));
    EXPECT_TRUE(received().isEmpty());

    sim.unit().addFault(simFault(QStringLiteral("QDDY"), SimFaultKind::NoReply, -1));
    EXPECT_FALSE(startWizard(0));
    ASSERT_EQ(gen1BoxTexts().size(), 1);
    EXPECT_EQ(gen1BoxTexts().at(0), QStringLiteral("No response from remote unit. Try again."));
    sim.unit().clearFaults();

    sim.unit().addFault(simFault(QStringLiteral("QDDY"), SimFaultKind::BadChecksum, 3));
    EXPECT_FALSE(startWizard(0));
    ASSERT_EQ(gen1BoxTexts().size(), 1);
    EXPECT_EQ(gen1BoxTexts().at(0), QStringLiteral("Communication Error. Check connection and try again."));
    sim.unit().clearFaults();

    // A count no table can have (an older unit's "Y" with an eleven-digit count, a negative
    // one, one that is no number): a bad reply, asked three times.
    for (const char* counts : {"Y,99999999999,8,", "Y,10,-1,", "Y,x10,8,"}) {
        sim.unit().setRecord(QString::fromLatin1(counts));
        EXPECT_FALSE(startWizard(0)) << counts;
        ASSERT_EQ(gen1BoxTexts().size(), 1) << counts;
        EXPECT_EQ(gen1BoxTexts().at(0), QStringLiteral("Communication Error. Check connection and try again.")) << counts;
        // summedFrame(":00QDDY,") is the wizard's Y query, which is asked three times before the
        // box.
        EXPECT_EQ(received().count(summedFrame(":00QDDY,")), 3) << counts;
    }

    // An answer without the table's count: a table of no points, finished at once.
    sim.unit().setRecord(QStringLiteral("Y,10,"));
    // A Y answer with only one count still starts table 1, with zero points, so the finished text
    // shows at once and Send is disabled.
    ASSERT_TRUE(startWizard(1));
    EXPECT_EQ(window->ctlCal()->nrPoints, 0);
    EXPECT_EQ(point(), QStringLiteral("RTD table calibration finished"));
    EXPECT_FALSE(wizard()->butSend->isEnabled());
}
