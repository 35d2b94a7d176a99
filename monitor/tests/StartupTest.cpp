// The monitor's window: start-up, the configuration read and its failures, the controls
// frame, the menus and tabs, closing.
#include "monitor/tests/MonTestSupport.h"

#include "common/controls/entry/ReadoutBox.h"
#include "common/controls/entry/ctrVar.h"
#include "common/services/PumpWait.h"
#include "common/terminal/frmTerminal.h"
#include "common/testsupport/ScopedEnv.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

using namespace mon;

namespace {

// MonTest as it stands, named for these tests.
class MonitorStartup : public MonTest
{
};

// Firmware 20201 and revision 5, the unit that edition 2.01 of the monitor talks to; the other
// identity fields keep their defaults.
SimIdentity olderUnit()
{
    SimIdentity id;
    id.firmware = 20201;
    id.revision = 5;
    return id;
}

} // namespace

TEST_F(MonitorStartup, RefusesToRunWithoutTheSettingsString)
{
    // The window is made but not started, so Form_Load is called here with an empty settings
    // string.
    frmMon& w = makeWindow();
    QSignalSpy ended(&w, &frmMon::programEnded);
    EXPECT_FALSE(w.Form_Load(QString()));
    EXPECT_TRUE(w.isUnloaded());
    // Refusing ends the program once and shows one critical box.
    EXPECT_EQ(ended.count(), 1);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Use Launch Pad to start the application."));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Stelmarin Monitor"));
}

TEST_F(MonitorStartup, ReadsTheConfigurationThenPollsOverTcp)
{
    startSim();
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    // Three polls after the read: the first eight bodies are the configuration queries and every
    // body after them is a "QDDB" poll.
    ASSERT_TRUE(waitForPolls(3));
    const QStringList bodies = receivedBodies(sim.unit());
    EXPECT_EQ(bodies.mid(0, 8), configurationQueries());
    for (const QString& b : bodies.mid(8))
        EXPECT_EQ(b, QStringLiteral("QDDB")) << qPrintable(bodies.join('|'));
    const QStringList lines = receivedLines(sim.unit());
    EXPECT_EQ(lines.at(8), QStringLiteral(":00QDDB,481,"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Monitor - Model: KP - ID: 00"));
    EXPECT_FALSE(w.lineX->isVisible()) << "the red cross is demo mode's";
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join('|'));
    EXPECT_TRUE(errors->boxes.isEmpty()) << qPrintable(errors->boxes.join('|'));

    // The window after the read: the tabs of the unit's options, WTA for a KP, the
    // calculator at 25.0 degC, the menus and the controls.
    EXPECT_EQ(w.tabMon->count(), 5);
    const QStringList tabs{"MAIN", "AUX INPUTS", "ALARM CONFIG", "RELAY TEST", "INSULATION LIFE"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.tabMon->tabText(i), tabs.at(i));
    EXPECT_FALSE(w.tabMon->isTabVisible(1)) << "no Pyrx module";
    EXPECT_TRUE(w.tabMon->isTabVisible(4)) << "insulation-life option";
    EXPECT_TRUE(w.butWta->isEnabled());
    // 250 is the calculator's 25.0 degC, in tenths.
    EXPECT_EQ(w.vcTemp->Value(), 250);
    EXPECT_EQ(w.txtHourlyLoss[1]->text(), QStringLiteral("0.0000"));
    EXPECT_FALSE(w.mnuFile[0]->isEnabled()) << "a unit is named";
    EXPECT_EQ(w.mnuFile[0]->text(), QStringLiteral("&Open Configuration File"));
    EXPECT_EQ(w.mnuFile[4]->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(w.mnuOpt[1]->text(), QStringLiteral("&Clear Graphics on Configuration Update"));
    EXPECT_EQ(w.mnuMain[2]->text(), QStringLiteral("&About"));
    EXPECT_TRUE(w.mnuFile[2]->isEnabled());
    // Print is enabled only on tabs 0 and 1; tab 4 disables it and tab 0 enables it again.
    w.tabMon->setCurrentIndex(4);
    EXPECT_FALSE(w.mnuFile[2]->isEnabled()) << "Print only on MAIN and AUX INPUTS";
    w.tabMon->setCurrentIndex(0);
    EXPECT_TRUE(w.mnuFile[2]->isEnabled());
    EXPECT_EQ(w.butPause->toolTip(), QStringLiteral("Stop requesting new data"));
    EXPECT_EQ(w.butUpdate->toolTip(), QStringLiteral("Update Configuration"));
    EXPECT_EQ(w.butExit->toolTip(), QStringLiteral("Exit Monitor"));
    EXPECT_EQ(w.vcRefresh[0]->CtrMsg(), QStringLiteral("Request data rate"));
    EXPECT_EQ(w.vcRefresh[1]->CtrMsg(), QStringLiteral("Graphic Redraw rate"));
    EXPECT_FALSE(w.terminal()->cbSaveLog->isChecked());

    // Ctrl+T shows the terminal, and a second press leaves it shown.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w.terminal()->isVisible());
    EXPECT_EQ(w.terminal()->windowTitle(), QStringLiteral("Monitor Utility Terminal -> Listen Mode"));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w.terminal()->isVisible());

    // Pause stops the polling; Poll starts it again.
    w.butPause->click();
    EXPECT_EQ(w.butPause->text(), QStringLiteral("Poll"));
    EXPECT_EQ(w.butPause->toolTip(), QStringLiteral("Start requesting new data"));
    // The count is taken once the exchange in progress has ended, so a poll finishing late does
    // not change it.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().exchangeRunning(); }));
    const int polled = countOf(receivedBodies(sim.unit()), QStringLiteral("QDDB"));
    // Two and a half seconds of no new polls show that Pause stops them.
    pumpWait(2500);
    EXPECT_EQ(countOf(receivedBodies(sim.unit()), QStringLiteral("QDDB")), polled);
    w.butPause->click();
    EXPECT_EQ(w.butPause->text(), QStringLiteral("Pause"));
    ASSERT_TRUE(waitForPolls(1));

    // Update reads the configuration again; Exit closes.
    sim.unit().clearLog();
    w.butUpdate->click();
    // Update stays disabled until the new read is over.
    EXPECT_FALSE(w.butUpdate->isEnabled());
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.butUpdate->isEnabled(); }));
    EXPECT_EQ(receivedBodies(sim.unit()).mid(0, 8), configurationQueries());
    w.butExit->click();
    // Exit disables Pause and WTA at once, before the window unloads.
    EXPECT_FALSE(w.butPause->isEnabled());
    EXPECT_FALSE(w.butWta->isEnabled());
    ASSERT_TRUE(waitUnloaded(w));
}

TEST_F(MonitorStartup, AcknowledgesEveryReplyFromRevision3)
{
    SimIdentity id;
    id.revision = 3;
    startSim(id);
    // Revision 3 is passed in the settings as well as the unit's identity.
    frmMon& w = startWindow(tcpSettings(sim.tcpPort(), QStringLiteral("U"), 3));
    ASSERT_FALSE(w.isUnloaded());
    ASSERT_TRUE(waitForPolls(2));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().exchangeRunning(); }));
    QStringList expected;
    for (const QString& q : configurationQueries())
        expected << q << QStringLiteral("K") + q.mid(3);
    const QStringList bodies = receivedBodies(sim.unit());
    EXPECT_EQ(bodies.mid(0, 16), expected);
    // The polls after the read are acknowledged the same way.
    EXPECT_EQ(bodies.mid(16, 4), (QStringList{"QDDB", "KB", "QDDB", "KB"}));
}

TEST_F(MonitorStartup, StartsOverAPseudoTerminal)
{
    startSim(SimIdentity(), true);
    // The port map sends COM3 to the pseudo-terminal for as long as map lives.
    ComMap map(QStringLiteral("COM3=") + ptyPath);
    frmMon& w = startWindow(comSettings(3));
    ASSERT_FALSE(w.isUnloaded()) << qPrintable(boxMessages().join('|'));
    EXPECT_FALSE(w.context().commLink.tcpMode);
    ASSERT_TRUE(waitForPolls(2));
    QStringList log;
    for (const SimLogEntry& e : sim.unit().log())
        log << e.text();
    EXPECT_EQ(receivedBodies(sim.unit()).mid(0, 8), configurationQueries()) << qPrintable(log.join('\n'))
        << qPrintable(w.terminal()->log().text());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Monitor - Model: KP - ID: 00"));

    // A line event of the serial port: a short information box, none while another is open.
    CommLink& link = w.context().commLink;
    MsgBoxScript::clearRecords();
    // This event code gives the parity-error box: information only, closing itself after one
    // second.
    link.serialEventOccurred(1009);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord lineBox = MsgBoxScript::lastRecord();
    EXPECT_EQ(lineBox.message, QStringLiteral("Comm Port: 3 - Unit ID: 00 -  Parity Error. The hardware detected a parity error."));
    EXPECT_EQ(lineBox.flags, MsgBoxFlags::Information);
    EXPECT_EQ(lineBox.timeOutSeconds, 1);
    EXPECT_EQ(lineBox.title, QStringLiteral("Stelmarin Monitor"));
    MsgBoxScript::clearRecords();
    // The handler raises the same line event while "another box" is open; only "another box" is
    // recorded, so no second box is shown.
    MsgBoxScript::setHandler([&link](const MsgBoxRequest&) {
        link.serialEventOccurred(1009);
        return 1;
    });
    myMsgBox(QStringLiteral("another box"), MsgBoxFlags::Information, QStringLiteral("Stelmarin Monitor"));
    MsgBoxScript::setHandler({});
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("another box")});
}

TEST_F(MonitorStartup, StartupFailures)
{
    struct Case
    {
        const char* name;
        // The lambdas capture older by reference, so each reads the edition set for the current
        // round.
        std::function<QString(MonTest&)> prepare;   // returns the settings string
        bool asUpdate;                              // the failing read is one asked with Update
        bool ends;
        const char* message;
    };
    std::unique_ptr<QSerialPort> holder;
    std::unique_ptr<ComMap> map;
    bool older = false;   // edition 2.01 and a unit of firmware 20201
    const Case cases[] = {
        {"unavailable TCP port",
         [&older](MonTest&) {
             // Listening on port 0 gets a free port; closing the server at once leaves nothing
             // listening on it.
             QTcpServer probe;
             probe.listen(QHostAddress::LocalHost, 0);
             const quint16 port = probe.serverPort();
             probe.close();
             return older ? tcpSettings201(port) : tcpSettings(port);
         },
         false, true, "TCP/IP 127.0.0.1 is not currently available. Select an alternate IP address."},
        {"a port held by another program",
         [&holder, &map, &older, this](MonTest&) {
             startSim(older ? olderUnit() : SimIdentity(), true);
             map = std::make_unique<ComMap>(QStringLiteral("COM3=") + ptyPath);
             // The pseudo-terminal is opened before the monitor starts, so the monitor finds COM3
             // busy.
             holder = std::make_unique<QSerialPort>();
             holder->setPortName(ptyPath);
             EXPECT_TRUE(holder->open(QIODevice::ReadWrite)) << qPrintable(holder->errorString());
             return older ? comSettings201(3) : comSettings(3);
         },
         false, true, "Stelmarin Monitor cannot take control of the COM3. Verify if another application is holding the port/socket open."},
        {"a unit that never answers C",
         [&older, this](MonTest&) {
             startSim(older ? olderUnit() : SimIdentity());
             // -1 keeps C unanswered until clearFaults.
             sim.unit().addFault(simFault(QStringLiteral("C"), SimFaultKind::NoReply, -1));
             return older ? tcpSettings201(sim.tcpPort()) : tcpSettings(sim.tcpPort());
         },
         false, true, "No response from remote unit. Check connection and try again."},
        {"the same failure on a read asked with Update",
         [&older, this](MonTest&) {
             startSim(older ? olderUnit() : SimIdentity());
             return older ? tcpSettings201(sim.tcpPort()) : tcpSettings(sim.tcpPort());
         },
         true, false, "No response from remote unit. Check connection and try again."},
    };
    // Every case runs under both editions, and the message must be the same in each.
    for (const MonitorProfile& edition : {MonitorProfile::standard(), MonitorProfile::edition201()})
    for (const Case& c : cases) {
        useProfile(edition);
        older = edition.programName == QLatin1String("KRVMON0201");
        SCOPED_TRACE(c.name + std::string(older ? " (2.01)" : ""));
        MsgBoxScript::clearRecords();
        sim.unit().clearFaults();
        sim.unit().clearLog();
        const QString settings = c.prepare(*this);
        frmMon& w = makeWindow();
        ASSERT_TRUE(w.Form_Load(settings));
        if (c.asUpdate) {
            // The fault is set only after the first read is over, so that the Update read is the
            // one that fails.
            ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().firstUpdate; }));
            sim.unit().addFault(simFault(QStringLiteral("C"), SimFaultKind::NoReply, -1));
            w.butUpdate->click();
            // The wait ends when the box is shown and Update is enabled again.
            ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !boxMessages().isEmpty() && w.butUpdate->isEnabled(); }));
            sim.unit().clearFaults();
            EXPECT_TRUE(waitForPolls(2)) << "it goes on polling";
            EXPECT_FALSE(w.isUnloaded());
        } else {
            ASSERT_TRUE(waitUnloaded(w));
        }
        EXPECT_EQ(w.isUnloaded(), c.ends);
        ASSERT_FALSE(boxMessages().isEmpty());
        EXPECT_EQ(boxMessages().first(), QString::fromLatin1(c.message));
        EXPECT_EQ(MsgBoxScript::records().first().title, QStringLiteral("Stelmarin Monitor"));
        // Only the held-port case sets holder, so only it checks the retries.
        if (holder) {
            // Tried 75 times (one dot on the terminal for each retry) before the message.
            const QString log = w.terminal()->log().text();
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("Opening COM3 -> [^.]*\\.\\.\\.(\\.*) BUSY\\.")).match(log);
            ASSERT_TRUE(m.hasMatch()) << qPrintable(log);
            EXPECT_EQ(m.captured(1).size(), 75);
            holder.reset();
        }
        // Windows, unit and port map are dropped each round so the next case starts with none of
        // them.
        windows.clear();
        sim.stop();
        map.reset();
    }
}

TEST_F(MonitorStartup, ElapsedTimeFollowsTheClock)
{
    startSim();
    // With the test clock stopped, clockNow below sets the time the monitor reads.
    clockRuns = false;
    frmMon& w = startWindow(tcpSettings(sim.tcpPort()));
    ASSERT_FALSE(w.isUnloaded());
    // Pausing first leaves only the direct timer calls below to change txtTime.
    w.butPause->click();
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().exchangeRunning(); }));
    const QDateTime start = w.poll().sessionStart;
    struct Case
    {
        qint64 seconds;
        const char* text;
    };
    // Under a day the text is hh:mm:ss; one day is written "1 day, " with no leading space and
    // three days " 3 days, " with one. The last case is 3 * 86400 + 36000 + 660 + 12 = 295872 s.
    for (const Case& c : {Case{5, "00:00:05"}, Case{86400 + 7200, "1 day, 02:00:00"},
                          Case{3 * 86400 + 10 * 3600 + 11 * 60 + 12, " 3 days, 10:11:12"}}) {
        clockNow = start.addSecs(c.seconds);
        // Called directly, so each case gives one refresh at exactly that time.
        w.poll().tmrRefresh_Timer();
        EXPECT_EQ(w.txtTime->text(), QString::fromLatin1(c.text));
    }
}

// A poll's elapsed time is painted with the values the poll read, once its exchange is over:
// never on a repaint of its own while the poll's connection is open.
TEST_F(MonitorStartup, TheElapsedTimeIsPaintedWithThePollsValues)
{
    startSim();
    frmMon& w = startMonitor();
    ASSERT_FALSE(w.isUnloaded());
    struct PaintWatch : QObject
    {
        const QWidget* box = nullptr;
        const TcpTransport* socket = nullptr;
        int paints = 0;
        // Empty at the end means no paint came while the connection was open.
        QList<int> connectionStates;   // of the paints made while the connection was not closed
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == box && event->type() == QEvent::Paint) {
                ++paints;
                if (socket->linkState() != TcpTransport::StateClosed)
                    connectionStates << int(socket->linkState());
            }
            // Paints are only counted, never stopped.
            return false;
        }
    } watch;
    watch.box = w.txtTime;
    watch.socket = &w.context().commLink.socket();
    w.txtTime->installEventFilter(&watch);
    // The test clock runs: each poll, more than a second after the one before, has a new time.
    const QString before = w.txtTime->text();
    // Three polls leave the running test clock past at least one second, so the text changes.
    ASSERT_TRUE(waitForPolls(3));
    ASSERT_TRUE(idle(w));
    EXPECT_NE(w.txtTime->text(), before);
    EXPECT_GE(watch.paints, 2);
    // Every paint seen came with the connection closed.
    EXPECT_EQ(watch.connectionStates, QList<int>());
    w.txtTime->removeEventFilter(&watch);
}
