// KRVCFG0201, the configurator for firmware 20200 and 20201, against the simulated unit of that
// firmware: the retrieve's letters, the send with its repeats and failures, the service and
// clock commands with their holds, calibration exchanges, and the replies the older frame
// leaves to the caller (silence, foreign heads) on every path.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"
#include "common/terminal/frmTerminal.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

using namespace sdi;

namespace {

const QString kNoResponse = QStringLiteral("No response from remote unit. Check connection and try again.");
const QString kSent = QStringLiteral("Send Configuration Data procedures successfully completed.");
const QString kSaveQuestion = QStringLiteral("The text in [Untitled] has changed.\r\nDo you want to save the changes?");
const QString kShortText =
    QStringLiteral("\r\nConfiguration Data will be retrieved.\r\n Wait for Configuration Data ...");
const QString kRebootText = QStringLiteral(
    "\r\nConnected Unit will reboot and the Configuration Data will be retrieved.\r\n Wait for Configuration Data ...");

// Tests the older edition against the simulated unit. Each test builds its window through
// connected(), which clears the unit's log, the box records and the countdown holds after
// start-up, so later checks see only the traffic and messages the test itself causes.
class OlderEditionTest : public SdiTest
{
protected:
    // The edition is set in the constructor, before any window exists, so every makeWindow call in
    // a test builds the 201 edition.
    OlderEditionTest() { edition = ConfiguratorEdition::edition201(); }

    // A window that has read a unit of the older firmware at start-up; the unit's log and the
    // boxes start afresh.
    frmSDI& connected(const QString& level = QStringLiteral("U"), int firmware = 20201, int revision = 5,
                      const std::function<void(SimUnit&)>& prepare = {})
    {
        SimIdentity identity;
        identity.firmware = firmware;
        identity.revision = revision;
        // Firmware and revision go to the simulator as well as to the window's settings, so the
        // unit serves the letters of that firmware and both sides agree on it.
        startSim(identity);
        // Runs after the simulator has started but before the window loads, so the start-up
        // retrieve already sees what prepare changed on the unit.
        if (prepare)
            prepare(sim.unit());
        frmSDI& w = makeWindow();
        // Settings point at the simulator's TCP port, with model 4 named "KP". EXPECT rather than
        // ASSERT lets the helper still return the window when loading fails.
        EXPECT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), level, 4, QStringLiteral("KP"), firmware, revision, false,
                                            QStringLiteral("1.0"))));
        EXPECT_TRUE(waitIdle(w));
        // Heads are captured here, before the log is cleared, because the retrieve tests judge the
        // start-up traffic itself.
        startupHeads = heads();
        // The records served at start-up are kept so the send tests can compare what comes back
        // against them.
        served = sim.unit().records();
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        // Clearing the holds makes index 0 of countdownHolds() belong to the test's own command
        // and not to the start-up retrieve.
        w.progress().clearCountdownHolds();
        // Records the progress message each time a countdown starts. The connection is never
        // removed, so it lasts as long as the window.
        QObject::connect(&w.progress(), &frmBgraph::countdownStarted, [this, &w](int) {
            countdownMessages << w.progress().message();
        });
        return w;
    }

    // Answers every box Yes, triggers the send item and waits until idle. The ASSERT in this void
    // helper returns only from the helper, so a test whose wait failed still runs its own checks
    // afterwards.
    void send(frmSDI& w)
    {
        MsgBoxScript::setHandler(yesToEverything);
        w.mnuComm[1]->trigger();
        ASSERT_TRUE(waitIdle(w));
    }

    QString lettersSent() { return sdi::lettersSent(sim.unit()); }
    QStringList commandsSent() { return sdi::commandsSent(sim.unit()); }
    // True when any body begins with 'K'. The tests use it to show that the older frame sent no
    // such head.
    static bool anyAcknowledge(const QStringList& bodies)
    {
        return std::any_of(bodies.begin(), bodies.end(), [](const QString& b) { return b.startsWith(QLatin1Char('K')); });
    }

    ProgramUnderTest olderProgram{QStringLiteral("KRVCFG0201")};
    QStringList startupHeads;
    // Letter to record text, filled from the unit straight after start-up.
    QMap<QChar, QString> served;
    // Filled by the countdown hook from connected(), one entry per countdown started after
    // start-up.
    QStringList countdownMessages;
};

// ---- Retrieve ----

struct RetrieveCase
{
    const char* name;
    int firmware;
    int revision;
    const char* letters;
};

class OlderRetrieve : public OlderEditionTest, public testing::WithParamInterface<RetrieveCase>
{
};

// Only the start-up retrieve is judged here. Its queries must be exactly the case's letters, in
// order, with no K head; the window takes the firmware and revision; no box appears; and the
// terminal is tagged for r201.
TEST_P(OlderRetrieve, AsksForTheFirmwaresLettersWithoutAcknowledges)
{
    const RetrieveCase& c = GetParam();
    frmSDI& w = connected(QStringLiteral("U"), c.firmware, c.revision);
    EXPECT_EQ(startupHeads, retrieveQueries(QString::fromLatin1(c.letters)));
    EXPECT_FALSE(anyAcknowledge(startupHeads));
    EXPECT_EQ(w.context().globalCfg.firmwareCode, c.firmware);
    EXPECT_EQ(w.context().globalCfg.revision, c.revision);
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    EXPECT_EQ(w.progress().message(), QStringLiteral("Retrieve Configuration Data procedures successfully completed."));
    ASSERT_NE(w.terminal(), nullptr);
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Configuration Utility r201"));
    EXPECT_FALSE(w.terminal()->log().text().contains(QStringLiteral("1234567")));
}

// Firmware 20201 queries fifteen letters. Firmware 20200 revision 5 drops U, K, L and M, leaving
// eleven, and revision 4 also drops I, leaving ten.
const RetrieveCase kRetrieves[] = {
    {"Firmware20201", 20201, 5, "CDEFGHJTWPIUKLM"},
    {"Firmware20200Revision5", 20200, 5, "CDEFGHJTWPI"},
    {"Firmware20200Revision4", 20200, 4, "CDEFGHJTWP"},
};

// The name lambda uses each case's name as the test name suffix.
INSTANTIATE_TEST_SUITE_P(Letters, OlderRetrieve, testing::ValuesIn(kRetrieves),
                         [](const testing::TestParamInfo<RetrieveCase>& info) { return std::string(info.param.name); });

// ---- Send ----

struct SendLettersCase
{
    const char* name;
    int firmware;
    const char* letters;
};

class OlderSend : public OlderEditionTest, public testing::WithParamInterface<SendLettersCase>
{
};

// A send right after retrieving writes each served record back unchanged. The expected list is
// built letter by letter from served; a letter the unit never served gives an empty string from
// QMap::value, which would then fail the comparison.
TEST_P(OlderSend, WritesBackWhatTheUnitServedByteForByte)
{
    const SendLettersCase& c = GetParam();
    frmSDI& w = connected(QStringLiteral("U"), c.firmware, 5);
    // kPatientReplyMs lengthens the record send time-out, so the simulator's reply timing cannot
    // turn this case into a failure.
    w.context().program.edition.timeouts.recordSendMs = kPatientReplyMs;
    send(w);
    const QString letters = QString::fromLatin1(c.letters);
    QStringList expected;
    for (const QChar letter : letters)
        expected << served.value(letter);
    EXPECT_EQ(commandsSent(), expected);
    // The send starts with QDDV and then QDDP, before any record goes out.
    EXPECT_EQ(heads().mid(0, 2), (QStringList{"QDDV", "QDDP"}));
    EXPECT_FALSE(anyAcknowledge(heads()));
    // The unit's records match what it served, since every record came back byte for byte.
    EXPECT_EQ(sim.unit().records(), served);
    EXPECT_EQ(countdownMessages, QStringList{kSent});
}

// The send letters are fewer than the retrieve letters: T, P, I, K, L and M are not written back.
// Firmware 20200 also drops U.
const SendLettersCase kSends[] = {
    {"Firmware20201", 20201, "CDEFGHJWU"},
    {"Firmware20200", 20200, "CDEFGHJW"},
};

INSTANTIATE_TEST_SUITE_P(Letters, OlderSend, testing::ValuesIn(kSends),
                         [](const testing::TestParamInfo<SendLettersCase>& info) { return std::string(info.param.name); });

// With three ACK=ERR replies on CG, G goes out four times (once, then three repeats). The fourth
// is accepted and the send goes on to H, J, W and U, ending with the success countdown.
TEST_F(OlderEditionTest, SendRefusedThreeTimesGoesOn)
{
    frmSDI& w = connected();
    w.context().program.edition.timeouts.recordSendMs = kPatientReplyMs;
    sim.unit().addFault(fault(QStringLiteral("CG"), SimFaultKind::AckErr, 3));
    send(w);
    EXPECT_EQ(lettersSent(), QStringLiteral("CDEFGGGGHJWU"));
    EXPECT_EQ(countdownMessages, QStringList{kSent});
}

// A letter that fails four times: the message, naming which records the unit now holds new
// and which as before, nothing sent after it, and the report and the pending flags still
// marked (the unit now holds a part of the configuration only).
struct FailedSendCase
{
    const char* name;
    SimFaultKind kind;
    const char* message;
};

class OlderFailedSend : public OlderEditionTest, public testing::WithParamInterface<FailedSendCase>
{
};

TEST_P(OlderFailedSend, StopsAndKeepsTheChangesMarked)
{
    // programTimeouts() is called before the window is made, so the window is built with those
    // time-outs.
    programTimeouts();
    const FailedSendCase& c = GetParam();
    frmSDI& w = connected();
    // Both pending flags are set and reportChanged is cleared before the send, so the checks below
    // show the failure leaving the flags set and marking the report changed.
    w.context().pyrxChangesPending = true;
    w.context().rtxChangesPending = true;
    w.reportChanged = false;
    // Four faults on CG, one more than the three repeats absorb: G is sent four times and nothing
    // after it.
    sim.unit().addFault(fault(QStringLiteral("CG"), c.kind, 4));
    send(w);
    EXPECT_EQ(lettersSent(), QStringLiteral("CDEFGGGG"));
    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    // Takes the first Critical box; other boxes from the Yes answers may come before it.
    const auto failure = std::find_if(boxes.begin(), boxes.end(),
                                      [](const MsgBoxRecord& r) { return r.flags == MsgBoxFlags::Critical; });
    ASSERT_NE(failure, boxes.end());
    // Compared as std::string so gtest prints both texts readably on a mismatch. The message
    // splits the letters into C to F written, G unconfirmed, and H, J, W, U not sent.
    EXPECT_EQ(failure->message.toStdString(),
              (QString::fromLatin1(c.message)
               + QStringLiteral("\r\nRecords already written to the Stelmarin: C, D, E, F."
                                "\r\nRecord not confirmed by the Stelmarin (it may hold it new or old): G."
                                "\r\nRecords not sent (the Stelmarin holds them as before): H, J, W, U."))
                  .toStdString());
    EXPECT_TRUE(w.reportChanged);
    EXPECT_TRUE(w.context().pyrxChangesPending);
    EXPECT_TRUE(w.context().rtxChangesPending);
}

// Silence gives the plain no-response text. A refusal and a foreign head both name the command,
// but the parenthesis carries "ACK=ERR" for a refusal and stays empty for a foreign head.
const FailedSendCase kFailedSends[] = {
    {"Silence", SimFaultKind::NoReply, "No response from remote unit. Check connection and try again."},
    {"Refused", SimFaultKind::AckErr,
     "Communication error on <CG> command. Check connection and try again.\r\n(ACK=ERR)"},
    {"ForeignHead", SimFaultKind::OtherUnit,
     "Communication error on <CG> command. Check connection and try again.\r\n()"},
};

INSTANTIATE_TEST_SUITE_P(Faults, OlderFailedSend, testing::ValuesIn(kFailedSends),
                         [](const testing::TestParamInfo<FailedSendCase>& info) { return std::string(info.param.name); });

TEST_F(OlderEditionTest, SendAsksForThePasswordTheUnitReports)
{
    frmSDI& w = connected();
    // A file carries no password: the one the unit reports is asked for.
    w.context().globalCfg.userPassword = 0;
    LoginAnswers logins;
    // The single scripted answer is an empty string. With it the prompt is seen once and no record
    // letter goes out.
    logins.start({QStringLiteral("")});
    // The unit is made to report password 4321. With the window's own password at 0, that is the
    // one the login prompt names.
    sim.unit().setRecord(QStringLiteral("P,4321,"));
    send(w);
    logins.stop();
    EXPECT_EQ(logins.seen, QStringList{QStringLiteral("File Upload Password 4321")});
    EXPECT_TRUE(lettersSent().isEmpty());
}

// ---- Sequencer ----

TEST_F(OlderEditionTest, EngineeringSetTimeSendsTheClockWithoutAsking)
{
    // The engineering level comes with the "E" of the settings string.
    frmSDI& w = connected(QStringLiteral("E"));
    // The "E" level must have set engineering access, or the clock command below would not be the
    // case under test.
    ASSERT_TRUE(w.context().program.engineeringAccess);
    EXPECT_TRUE(w.mnuComm[2]->shortcut().isEmpty());
    w.mnuComm[2]->trigger();
    ASSERT_TRUE(waitIdle(w));
    // The single head is the S command with its clock fields, and no input prompt appears before
    // it.
    EXPECT_EQ(heads(), QStringList{QStringLiteral("S,2014,3,7,9,5,3,")});
    EXPECT_TRUE(inputPrompts.isEmpty());
}

TEST_F(OlderEditionTest, ResetRequiredParametersHoldsTwoSecondsThenRetrieves)
{
    frmSDI& w = connected(QStringLiteral("F"));
    w.mnuResetReq->trigger();
    ASSERT_TRUE(waitIdle(w));
    const QList<QByteArray> frames = sim.unit().receivedFrames();
    ASSERT_FALSE(frames.isEmpty());
    // The first frame the unit receives is compared whole, framing and terminator included.
    EXPECT_EQ(frames.first(), QByteArray(":01CT,8,1,0,635,\r"));
    // The T command comes first, then the complete retrieve of the 20201 letters.
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,8,1,0,")} + retrieveQueries(QStringLiteral("CDEFGHJTWPIUKLM")));
    // Index 0 is the first hold after start-up, because connected() cleared the earlier ones.
    EXPECT_EQ(w.progress().countdownHolds().value(0), kShortRetrieveHold);
    EXPECT_EQ(countdownMessages.value(0), QStringLiteral("OK") + kShortText);
}

TEST_F(OlderEditionTest, SetModelHoldsForTheReboot)
{
    frmSDI& w = connected(QStringLiteral("F"));
    w.mnuSetModel[ModelKP]->trigger();
    ASSERT_TRUE(waitIdle(w));
    const QList<QByteArray> frames = sim.unit().receivedFrames();
    ASSERT_FALSE(frames.isEmpty());
    // The model command's frame is compared whole. The head after it is not checked, only the
    // retrieve that follows.
    EXPECT_EQ(frames.first(), QByteArray(":01CT,5,4,0,635,\r"));
    // Set model uses the reboot hold and text, where reset required parameters used the short
    // ones.
    EXPECT_EQ(w.progress().countdownHolds().value(0), kRebootRetrieveHold);
    EXPECT_EQ(countdownMessages.value(0), QStringLiteral("OK") + kRebootText);
    EXPECT_EQ(heads().mid(1), retrieveQueries(QStringLiteral("CDEFGHJTWPIUKLM")));
}

TEST_F(OlderEditionTest, ConsolidatedRelayMapFlipsItsItems)
{
    frmSDI& w = connected(QStringLiteral("F"));
    // Item 1 must be enabled to begin with; after its command it and item 0 swap enabled states.
    ASSERT_TRUE(w.mnuRelayMap[1]->isEnabled());
    w.mnuRelayMap[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,6,1,0,")});
    // The nonzero option shows the unit's acceptance reached the record.
    EXPECT_NE(w.context().globalCfg.relayMapOption, 0);
    EXPECT_TRUE(w.mnuRelayMap[0]->isEnabled());
    EXPECT_FALSE(w.mnuRelayMap[1]->isEnabled());
}

TEST_F(OlderEditionTest, HasNoInsulationLifeItemsAndF7SendsNothing)
{
    frmSDI& w = connected(QStringLiteral("F"));
    EXPECT_EQ(w.mnuILA, nullptr);
    for (QAction* a : w.findChildren<QAction*>())
        EXPECT_NE(a->text(), QStringLiteral("Insulation Life Algorithm"));
    // Posting the ILA options command directly must also send nothing, not only the missing menu
    // item.
    w.post(scIlaOptions, 1, 0);
    ASSERT_TRUE(waitIdle(w));
    // The window must be active for the F7 key click to reach it.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_F7);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(heads().isEmpty()) << qPrintable(heads().join(QLatin1Char('|')));
}

// A calibration point is one exchange with its long time-out: the unit's first answer is
// judged, an "ACK=WAIT" included, and no second wait follows.
TEST_F(OlderEditionTest, CalibrationPointIsOneExchange)
{
    programTimeouts();
    frmSDI& w = connected();
    FakeCalibrationPoint point;
    point.point = QStringLiteral("Z,1,1,250,");
    // The client is registered for the RTD calibration point; the test detaches it at the end so
    // the window keeps no pointer to this stack object.
    w.setCalibrationPointClient(scRtdCalPoint, &point);
    // One WAIT-only reply on CZ. The status list holds just "  WAIT", so no second wait followed
    // it.
    sim.unit().addFault(fault(QStringLiteral("CZ"), SimFaultKind::WaitOnly, 1));
    w.post(scRtdCalPoint);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(point.statuses, QStringList{QStringLiteral("  WAIT")});
    EXPECT_EQ(heads(), QStringList{QStringLiteral("Z,1,1,250,")});
    w.setCalibrationPointClient(scRtdCalPoint, nullptr);
}

TEST_F(OlderEditionTest, RetransmitCalibrationAnsweredAfterThreeSecondsIsTaken)
{
    programTimeouts();
    frmSDI& w = connected();
    FakeRtxCalibration rtx;
    rtx.command = QStringLiteral("M,1,1,1.012500,0.975000,");
    w.setRtxCalibrationClient(&rtx);
    // The CM reply comes 3000 ms late once. It is still taken as " OK", so the retransmit time-out
    // is longer than that.
    sim.unit().addFault(simFault(QStringLiteral("CM"), SimFaultKind::Late, 1, 3000));
    w.post(scRtxCalibration);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(rtx.received, QStringList{QStringLiteral(" OK")});
    w.setRtxCalibrationClient(nullptr);
}

// Started files-only, nothing edited: the first File > Open and the close ask nothing; once the
// report changes, closing asks to save it.
TEST_F(OlderEditionTest, FilesOnlyStartAsksNothingUntilTheReportChanges)
{
    // The interval is read before Form_Load, so 50 ms is set when the window is made.
    frmSDI& w = makeWindow();
    // The start-up retrieve's wait, and every later post's.
    EXPECT_EQ(w.sequencer().tmrCommand().interval(), 50);
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"), 20201, false,
                                              QStringLiteral("1.0"), 5)));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_FALSE(w.reportChanged);
    MsgBoxScript::clearRecords();
    // One empty path is queued for the file dialog. The list being empty afterwards shows the open
    // dialog consumed it with no box first.
    dialogPaths = QStringList{QString()};
    w.mnuFile[1]->trigger();
    EXPECT_EQ(boxMessages(), QStringList());
    EXPECT_TRUE(dialogPaths.isEmpty());   // the open dialog came up at once

    // Typing into the user text changes the report; the queued No answers the save question that
    // closing then asks.
    w.txtUser->insertPlainText(QStringLiteral("x"));
    MsgBoxScript::push(MsgBoxResult::No);
    QSignalSpy ended(&w, &frmSDI::programEnded);
    // unloadWindow returns true and programEnded fires once, with the single box being the save
    // question.
    EXPECT_TRUE(w.unloadWindow());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(boxMessages(), QStringList{kSaveQuestion});
}

// ---- Replies the older frame leaves to the caller ----

struct BadReplyCase
{
    const char* name;
    SimFaultKind kind;
    // Each field is the expected text for one of the three paths under test.
    const char* command;      // box of a service command
    const char* calibration;  // status of a calibration point
    const char* retransmit;   // status of the retransmit calibration
};

class OlderBadReplies : public OlderEditionTest, public testing::WithParamInterface<BadReplyCase>
{
};

// The same fault kind is put once on CT, CZ and CM in turn. Each path must show its own text and
// change nothing: the relay map option stays 0 and its item stays enabled.
TEST_P(OlderBadReplies, AreShownOnEveryPathAndChangeNothing)
{
    programTimeouts();
    const BadReplyCase& c = GetParam();
    frmSDI& w = connected(QStringLiteral("F"));
    sim.unit().addFault(fault(QStringLiteral("CT"), c.kind, 1));
    w.mnuRelayMap[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(boxMessages(), QStringList{QString::fromLatin1(c.command)});
    EXPECT_EQ(w.context().globalCfg.relayMapOption, 0);
    EXPECT_TRUE(w.mnuRelayMap[1]->isEnabled());

    FakeCalibrationPoint point;
    point.point = QStringLiteral("Z,1,2,300,");
    w.setCalibrationPointClient(scPyrxCalPoint, &point);
    sim.unit().addFault(fault(QStringLiteral("CZ"), c.kind, 1));
    w.post(scPyrxCalPoint);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(point.statuses, QStringList{QString::fromLatin1(c.calibration)});
    w.setCalibrationPointClient(scPyrxCalPoint, nullptr);

    FakeRtxCalibration rtx;
    rtx.command = QStringLiteral("M,1,1,1.012500,0.975000,");
    w.setRtxCalibrationClient(&rtx);
    sim.unit().addFault(fault(QStringLiteral("CM"), c.kind, 1));
    w.post(scRtxCalibration);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(rtx.received, QStringList{QString::fromLatin1(c.retransmit)});
    w.setRtxCalibrationClient(nullptr);
}

// Lets gtest print a case by its name rather than as raw bytes.
void PrintTo(const BadReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

// Statuses are prefixed by path: no space in a command box, two spaces in a calibration point
// status and one in the retransmit status. A refusal shows only "ERR" after that prefix.
const BadReplyCase kBadReplies[] = {
    {"Silence", SimFaultKind::NoReply, "Unit not responding... Send command again",
     "  Unit not responding... Send calibration point again", " Unit not responding... Send calibration again."},
    {"ForeignHead", SimFaultKind::OtherUnit, "Unit reply not recognised... Send command again",
     "  Unit reply not recognised... Send calibration point again",
     " Unit reply not recognised... Send calibration again."},
    {"Refused", SimFaultKind::AckErr, "ERR", "  ERR", " ERR"},
};

INSTANTIATE_TEST_SUITE_P(Replies, OlderBadReplies, testing::ValuesIn(kBadReplies),
                         [](const testing::TestParamInfo<BadReplyCase>& info) { return std::string(info.param.name); });

TEST_F(OlderEditionTest, CommandsPostedTogetherRunInOrder)
{
    frmSDI& w = connected(QStringLiteral("F"));
    w.mnuRelayMap[1]->trigger();
    w.mnuComm[3]->trigger();
    // The flag limits the extra post to the first countdown, although countdownStarted may fire
    // again.
    bool posted = false;
    QObject::connect(&w.progress(), &frmBgraph::countdownStarted, [&](int) {
        if (!posted) {
            posted = true;
            w.post(scConfigTransfer, taSetTime);
        }
    });
    ASSERT_TRUE(waitIdle(w));
    // The three heads leave in the order they were posted, the last one posted while the first
    // command's countdown was running.
    EXPECT_EQ(heads(), (QStringList{"T,6,1,0,", "T,2,0,0,", "S,2014,3,7,9,5,3,"}));
}

} // namespace
