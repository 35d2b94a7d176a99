// The command sequencer with a connected unit: service and clock commands, the retrieve that
// follows the commands after which the unit reboots or resets, calibration points, and the
// messages of replies that are not "ACK=OK".
#include "common/codec/CfgFieldRanges.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <functional>

using namespace sdi;

namespace {

const QString kRebootText = QStringLiteral(
    "\r\nConnected Unit will reboot and the Configuration Data will be retrieved.\r\n Wait for Configuration Data ...");
const QString kRetrieveText = QStringLiteral(
    "\r\nNew Configuration Data will be retrieved from connected unit.\r\n Wait for Configuration Data ...");

class SequencerTest : public SdiTest
{
protected:
    // A window that has read the unit at start-up; the unit's log and the boxes start afresh.
    frmSDI& connected(const QString& level = QStringLiteral("F"), const std::function<void(SimUnit&)>& prepare = {})
    {
        startSim();
        if (prepare)
            prepare(sim.unit());
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), level)));
        EXPECT_TRUE(waitIdle(w));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        w.progress().clearCountdownHolds();
        QObject::connect(&w.progress(), &frmBgraph::countdownStarted, [this, &w](int) {
            countdownMessages << w.progress().message();
        });
        QObject::connect(&w.progress(), &frmBgraph::progressShownChanged, [this](bool shown) {
            if (!shown)
                progressClosedAt << sim.unit().elapsedMs();
        });
        return w;
    }

    // When the unit first saw the given query after the log was cleared (-1: never).
    qint64 firstRequestAt(const QByteArray& head)
    {
        for (const SimLogEntry& e : sim.unit().log())
            if (e.kind == SimLogEntry::Kind::Request && e.bytes.contains(head))
                return e.elapsedMs;
        return -1;
    }

    QStringList countdownMessages;
    QList<qint64> progressClosedAt;
};

TEST_F(SequencerTest, SetModelWaitsNineSecondsForTheRebootThenRetrieves)
{
    frmSDI& w = connected();
    w.context().commLink.minTimeoutMs = kPatientReplyMs;
    w.mnuSetModel[ModelKP]->trigger();
    ASSERT_TRUE(waitIdle(w));

    const QList<QByteArray> frames = sim.unit().receivedFrames();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.first(), QByteArray(":01CT,5,4,0,635,\r"));
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,5,4,0,")} + retrieveQueries());
    EXPECT_EQ(sim.unit().serviceCommands(), QStringList{QStringLiteral("T,5,4,0,")});

    const QList<int> holds = w.progress().countdownHolds();
    ASSERT_GE(holds.size(), 2);
    EXPECT_EQ(holds.first(), kRebootRetrieveHold);
    EXPECT_EQ(countdownMessages.value(0), QStringLiteral("OK") + kRebootText);
    // The retrieve began only once the held window had gone.
    ASSERT_FALSE(progressClosedAt.isEmpty());
    const qint64 retrieveAt = firstRequestAt("QDDV");
    ASSERT_GE(retrieveAt, 0);
    EXPECT_LE(progressClosedAt.first(), retrieveAt);
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    EXPECT_EQ(w.context().globalCfg.modelType, ModelKP);
}

// Communication > Set Model, the unit's ACK=OK, and the retrieve that follows it fails. The
// document is the model's defaults, none of it read from the unit: a Send holds back every
// record the retrieve did not read and names them, as after a start-up retrieve that failed.
// A retrieve that reads the unit whole lets the Send go with every record.
class SetModelRetrieveTest : public SequencerTest
{
protected:
    void patient(frmSDI& w)
    {
        w.context().minReplyMs = kPatientReplyMs;
        w.context().commLink.minTimeoutMs = kPatientReplyMs;
    }
    // read: the letters the retrieve reads before the spoiled reply ("": none, the unit silent).
    void setModelThenRetrieveFails(frmSDI& w, const SimFault& spoiled, const QString& read)
    {
        patient(w);
        // The unit's silence is what the retrieve is about: from the reboot's hold on, the link
        // waits as the program's own does.
        if (read.isEmpty())
            QObject::connect(&w.progress(), &frmBgraph::countdownStarted, &w, [this, &w](int hold) {
                if (hold == kRebootRetrieveHold) {
                    w.context().minReplyMs = 0;
                    w.context().commLink.minTimeoutMs = programMinTimeoutMs;
                }
            });
        sim.unit().addFault(spoiled);
        w.mnuSetModel[ModelNVB]->trigger();
        ASSERT_TRUE(waitIdle(w));
        ASSERT_EQ(sim.unit().serviceCommands(), QStringList{QStringLiteral("T,5,6,0,")});
        EXPECT_EQ(w.context().globalCfg.modelType, ModelNVB);
        EXPECT_FALSE(boxMessages().isEmpty()) << "the failed retrieve says so";

        // The Send: only what the retrieve read goes; the others are named and held back.
        const QString all = cfgSendLetters(w.context().globalCfg);
        QString held, going;
        for (const QChar c : all)
            (read.contains(c) ? going : held) += c;
        ASSERT_FALSE(held.isEmpty());
        QStringList heldNames;
        for (const QChar c : held)
            heldNames << QString(c);
        const QString named = QStringLiteral("These records were not read from the unit and are not sent: ")
            + heldNames.join(QLatin1Char(' ')) + QStringLiteral(".");
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        MsgBoxScript::setHandler(yesToEverything);
        w.mnuComm[1]->trigger();
        ASSERT_TRUE(waitIdle(w));
        const QString asked = boxMessages().join(QLatin1Char('|'));
        EXPECT_TRUE(asked.contains(named)) << qPrintable(asked);
        EXPECT_EQ(lettersSent(sim.unit()), going) << "no record of the model's defaults";

        // The unit answers again: a retrieve reads it whole, and the Send goes with everything.
        sim.unit().clearFaults();
        patient(w);
        w.mnuComm[0]->trigger();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_TRUE(w.context().unreadLetters.isEmpty()) << qPrintable(w.context().unreadLetters);
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        w.mnuComm[1]->trigger();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_FALSE(boxMessages().join(QLatin1Char('|')).contains(QStringLiteral("not read from the unit")));
        EXPECT_EQ(lettersSent(sim.unit()), cfgSendLetters(w.context().globalCfg));
    }
};

// The unit stays silent after its reboot: nothing was read, and nothing is sent.
TEST_F(SetModelRetrieveTest, SilentUnitAfterTheRebootHoldsEveryRecordBack)
{
    frmSDI& w = connected();
    setModelThenRetrieveFails(w, fault(QStringLiteral("Q"), SimFaultKind::NoReply, -1), QString());
}

// Its G record comes back refused, cut short, every time: the records read before it are the
// unit's and go; G and those after it are held back.
TEST_F(SetModelRetrieveTest, RefusedRecordHoldsItAndTheRecordsAfterItBack)
{
    frmSDI& w = connected();
    setModelThenRetrieveFails(w, fault(QStringLiteral("QDDG"), SimFaultKind::ShortRecord, -1), QStringLiteral("CDEF"));
}

TEST_F(SequencerTest, ResetRequiredParametersWaitsTwoSeconds)
{
    frmSDI& w = connected();
    w.context().commLink.minTimeoutMs = kPatientReplyMs;
    w.mnuResetReq->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,8,1,0,")} + retrieveQueries());
    ASSERT_FALSE(w.progress().countdownHolds().isEmpty());
    EXPECT_EQ(w.progress().countdownHolds().first(), kShortRetrieveHold);
    EXPECT_EQ(countdownMessages.value(0), QStringLiteral("OK") + kRetrieveText);
    EXPECT_LE(progressClosedAt.value(0, -1), firstRequestAt("QDDV"));
}

TEST_F(SequencerTest, InsulationLifeItemsFlipOnAckOk)
{
    // A unit with the algorithm off (option word: KP model only).
    frmSDI& w = connected(QStringLiteral("F"), [](SimUnit& unit) {
        unit.setRecord(QStringLiteral("V,20202,2,4,4,8,0,0,0,0,0,0,0,0,"));
    });
    w.context().commLink.minTimeoutMs = kPatientReplyMs;
    ASSERT_EQ(w.context().globalCfg.ilaOption, 0);
    EXPECT_FALSE(w.mnuILAOpt[0]->isEnabled());
    EXPECT_TRUE(w.mnuILAOpt[1]->isEnabled());
    EXPECT_TRUE(w.mnuILAOpt[2]->isEnabled());
    // The menu as it stands when the reply has been taken, before the retrieve.
    QList<bool> atReply;
    QObject::connect(&w.progress(), &frmBgraph::countdownStarted, [&](int hold) {
        if (hold == kShortRetrieveHold)
            atReply = {w.mnuILAOpt[0]->isEnabled(), w.mnuILAOpt[1]->isEnabled(), w.mnuILAOpt[2]->isEnabled()};
    });
    w.mnuILAOpt[2]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,16,1,1,")} + retrieveQueries());
    EXPECT_EQ(atReply, (QList<bool>{true, false, false}));
    EXPECT_EQ(w.progress().countdownHolds().value(0), kShortRetrieveHold);
    EXPECT_NE(w.context().globalCfg.ilaOption, 0);
    EXPECT_TRUE(w.mnuILAOpt[0]->isEnabled());
    EXPECT_FALSE(w.mnuILAOpt[1]->isEnabled());
}

TEST_F(SequencerTest, ConsolidatedRelayMapNeedsNoRetrieve)
{
    frmSDI& w = connected();
    EXPECT_FALSE(w.mnuRelayMap[0]->isEnabled());
    EXPECT_TRUE(w.mnuRelayMap[1]->isEnabled());
    w.mnuRelayMap[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,6,1,0,")});
    EXPECT_NE(w.context().globalCfg.relayMapOption, 0);
    EXPECT_TRUE(w.mnuRelayMap[0]->isEnabled());
    EXPECT_FALSE(w.mnuRelayMap[1]->isEnabled());
    ASSERT_EQ(w.progress().countdownHolds().size(), 1);
    EXPECT_NE(w.progress().countdownHolds().first(), kShortRetrieveHold);
    EXPECT_NE(w.progress().countdownHolds().first(), kRebootRetrieveHold);
    EXPECT_EQ(countdownMessages, QStringList{QStringLiteral("OK")});
    EXPECT_TRUE(boxMessages().isEmpty());
}

// A menu item, the command texts the unit then receives (before any retrieve) and whether a
// retrieve follows.
struct MenuCommandCase
{
    const char* name;
    std::function<QAction*(frmSDI&)> item;
    std::function<void(frmSDI&)> before;
    QStringList sent;
    bool retrieve;
    QStringList boxes = {};
};

void PrintTo(const MenuCommandCase& c, std::ostream* os)
{
    *os << c.name;
}

class MenuCommands : public SequencerTest, public testing::WithParamInterface<MenuCommandCase>
{
};

TEST_P(MenuCommands, SendTheirTexts)
{
    const MenuCommandCase& c = GetParam();
    frmSDI& w = connected();
    w.context().commLink.minTimeoutMs = kPatientReplyMs;
    if (c.before)
        c.before(w);
    c.item(w)->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), c.retrieve ? c.sent + retrieveQueries() : c.sent);
    EXPECT_EQ(boxMessages(), c.boxes);
    EXPECT_TRUE(inputPrompts.isEmpty());
}

const MenuCommandCase kMenuCommands[] = {
    {"SetTime", [](frmSDI& w) { return w.mnuComm[2]; }, {}, {"S,2014,3,7,9,5,3,"}, false},
    {"ClearRelayTime", [](frmSDI& w) { return w.mnuComm[3]; }, {}, {"T,2,0,0,"}, false},
    {"EnableDnp3", [](frmSDI& w) { return w.mnuProtocol[1]; }, {}, {"T,7,1,0,"}, true},
    {"EnableModbus", [](frmSDI& w) { return w.mnuProtocol[3]; }, {}, {"T,10,1,0,"}, true},
    {"EnableQuovKeepsMultipleProtocols", [](frmSDI& w) { return w.mnuQuov[1]; },
     [](frmSDI& w) { w.context().globalCfg.quovMultiOption = cfg::kTrue; }, {"T,15,1,1,"}, true},
    // The unit comes back as another model: the retrieve asks before it goes on.
    {"SetAsNvb", [](frmSDI& w) { return w.mnuSetModel[ModelNVB]; }, {}, {"T,5,6,0,"}, true,
     {"The model that is currently connected (NVB) is different from the one that was initialy connected (KP). "
      "Proceed with communication?"}},
};

INSTANTIATE_TEST_SUITE_P(Items, MenuCommands, testing::ValuesIn(kMenuCommands),
                         [](const testing::TestParamInfo<MenuCommandCase>& info) { return std::string(info.param.name); });

TEST_F(SequencerTest, SetTimeSendsTheClock)
{
    frmSDI& w = connected(QStringLiteral("U"));
    fixedNow = QDateTime(QDate(2013, 4, 24), QTime(15, 35, 7));
    w.mnuComm[2]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(sim.unit().clockText(), QStringLiteral("2013,4,24,15,35,7,"));
    EXPECT_EQ(heads(), QStringList{QStringLiteral("S,2013,4,24,15,35,7,")});
}

TEST_F(SequencerTest, EngineeringSetTimeTakesOnlyTheClockForm)
{
    frmSDI& w = connected(QStringLiteral("E"));
    const QString now = QStringLiteral("S,2014,3,7,9,5,3,");
    const QString injected = QStringLiteral("S,2020,1,2,3,4,5,\r:01CT,5,9,0,");
    // Offered text taken, own text, a command slipped in, cancel, offered text again.
    inputAnswers = QStringList{now, QStringLiteral("S,2020,1,2,3,4,5,"), injected, QString(), now};
    for (int i = 0; i < 5; ++i) {
        w.mnuComm[2]->trigger();
        ASSERT_TRUE(waitIdle(w)) << i;
    }
    EXPECT_EQ(inputPrompts.count(QStringLiteral("Modify Date and Time to send: year,month,day,hour,min,seg,")), 5);
    EXPECT_EQ(inputDefaults, (QStringList{now, now, QStringLiteral("S,2020,1,2,3,4,5,"), injected, now}));
    EXPECT_EQ(heads(), (QStringList{now, QStringLiteral("S,2020,1,2,3,4,5,"), now}));
    EXPECT_TRUE(sim.unit().serviceCommands().isEmpty());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral(
                                 "The date and time were not sent.\r\nEnter S, followed by year,month,day,hour,min,sec, "
                                 "each a whole number followed by a comma.")});
}

// A text of the clock's form whose numbers are no date and time goes nowhere: the box says
// why, and the text is offered again to be corrected.
TEST_F(SequencerTest, EngineeringSetTimeRefusesAnImpossibleDateAndTime)
{
    frmSDI& w = connected(QStringLiteral("E"));
    const QString impossible = QStringLiteral("S,2026,13,45,25,61,99,");
    const QString notLeap = QStringLiteral("S,2023,2,29,12,0,0,");
    const QString leap = QStringLiteral("S,2024,2,29,23,59,59,");
    inputAnswers = QStringList{impossible, notLeap, leap};
    for (int i = 0; i < 3; ++i) {
        w.mnuComm[2]->trigger();
        ASSERT_TRUE(waitIdle(w)) << i;
    }
    EXPECT_EQ(inputDefaults, (QStringList{QStringLiteral("S,2014,3,7,9,5,3,"), impossible, notLeap}));
    EXPECT_EQ(heads(), QStringList{leap});
    EXPECT_EQ(sim.unit().clockText(), QStringLiteral("2024,2,29,23,59,59,"));
    const QString rule = QStringLiteral(" is no date and time: enter a four-digit year, a month 1 to 12, a day of that "
                                        "month, an hour 0 to 23 and a minute and second 0 to 59.");
    EXPECT_EQ(boxMessages(), (QStringList{QStringLiteral("The date and time were not sent.\r\n2026,13,45,25,61,99") + rule,
                                          QStringLiteral("The date and time were not sent.\r\n2023,2,29,12,0,0") + rule}));
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Critical);
}

TEST_F(SequencerTest, CalibrationPointWaitThenSilenceGivesBothStatuses)
{
    programTimeouts();
    frmSDI& w = connected();
    FakeCalibrationPoint point;
    point.point = QStringLiteral("Z,1,2,300,");
    w.setCalibrationPointClient(scPyrxCalPoint, &point);

    sim.unit().addFault(fault(QStringLiteral("CZ"), SimFaultKind::WaitOnly, 1));
    w.post(scPyrxCalPoint);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(point.statuses, (QStringList{
                                  QStringLiteral("  Calibration data received. Please wait for command execution..."),
                                  QStringLiteral("  Unit not responding... Send calibration point again"),
                              }));

    point.statuses.clear();
    w.post(scPyrxCalPoint);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(point.statuses, (QStringList{
                                  QStringLiteral("  Calibration data received. Please wait for command execution..."),
                                  QStringLiteral("  OK"),
                              }));
    EXPECT_EQ(heads(), (QStringList{"Z,1,2,300,", "Z,1,2,300,"}));
    EXPECT_TRUE(boxMessages().isEmpty());
    w.setCalibrationPointClient(scPyrxCalPoint, nullptr);
}

TEST_F(SequencerTest, CalibrationWindowsHearWhenThePortIsGone)
{
    programTimeouts();
    frmSDI& w = connected();
    FakeCalibrationPoint point;
    point.point = QStringLiteral("Z,1,1,250,");
    FakeRtxCalibration rtx;
    rtx.command = QStringLiteral("M,1,1,1.012500,0.975000,");
    w.setCalibrationPointClient(scRtdCalPoint, &point);
    w.setRtxCalibrationClient(&rtx);

    w.post(scRtxCalibration);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(rtx.received, QStringList{QStringLiteral(" OK")});
    EXPECT_EQ(heads(), QStringList{QStringLiteral("M,1,1,1.012500,0.975000,")});

    sim.stop();
    rtx.received.clear();
    w.post(scRtdCalPoint);
    w.post(scRtxCalibration);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(point.statuses, QStringList{QStringLiteral("  Comm Port not available... Send calibration point again")});
    EXPECT_EQ(rtx.received, QStringList{QStringLiteral("  Comm Port not available... Send calibration again")});
    const QString unavailable = QStringLiteral("TCP/IP 127.0.0.1 is not currently available. Select an alternate IP address.");
    EXPECT_EQ(boxMessages(), (QStringList{unavailable, unavailable}));
    EXPECT_FALSE(w.isUnloaded());
    w.setCalibrationPointClient(scRtdCalPoint, nullptr);
    w.setRtxCalibrationClient(nullptr);
}

// What the unit does with a service command and the box the user then sees.
struct BadReplyCase
{
    const char* name;
    SimFaultKind kind;
    const char* message;
};

class BadReplies : public SequencerTest, public testing::WithParamInterface<BadReplyCase>
{
};

TEST_P(BadReplies, AreShownAndChangeNothing)
{
    programTimeouts();
    const BadReplyCase& c = GetParam();
    frmSDI& w = connected();
    sim.unit().addFault(fault(QStringLiteral("CT"), c.kind, 1));
    w.mnuRelayMap[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(boxMessages(), QStringList{QString::fromLatin1(c.message)});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(w.context().globalCfg.relayMapOption, 0);
    EXPECT_TRUE(w.mnuRelayMap[1]->isEnabled());
}

void PrintTo(const BadReplyCase& c, std::ostream* os)
{
    *os << c.name;
}

const BadReplyCase kBadReplies[] = {
    {"Silence", SimFaultKind::NoReply, "Unit not responding... Send command again"},
    {"ForeignHead", SimFaultKind::OtherUnit, "Unit reply not recognised... Send command again"},
    {"Refused", SimFaultKind::AckErr, "ERR"},
};

INSTANTIATE_TEST_SUITE_P(Replies, BadReplies, testing::ValuesIn(kBadReplies),
                         [](const testing::TestParamInfo<BadReplyCase>& info) { return std::string(info.param.name); });

TEST_F(SequencerTest, RefusedRebootCommandStillRetrievesAfterItsHold)
{
    frmSDI& w = connected();
    w.context().commLink.minTimeoutMs = kPatientReplyMs;
    sim.unit().addFault(fault(QStringLiteral("CT"), SimFaultKind::AckErr, 1));
    w.mnuProtocol[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("ERR") + kRebootText});
    EXPECT_EQ(w.progress().countdownHolds().value(0), kRebootRetrieveHold);
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,7,1,0,")} + retrieveQueries());
}

TEST_F(SequencerTest, CommandsPostedTogetherRunInOrder)
{
    frmSDI& w = connected();
    w.mnuRelayMap[1]->trigger();
    w.mnuComm[3]->trigger();
    // One more posted while the first runs.
    bool posted = false;
    QObject::connect(&w.progress(), &frmBgraph::countdownStarted, [&](int) {
        if (!posted) {
            posted = true;
            w.post(scConfigTransfer, taSetTime);
        }
    });
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), (QStringList{"T,6,1,0,", "T,2,0,0,", "S,2014,3,7,9,5,3,"}));
}

} // namespace
