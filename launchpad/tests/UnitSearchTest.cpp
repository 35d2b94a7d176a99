// The search for a unit end to end: the launch pad's window, its revised link and the
// simulated unit on pseudo-terminals mapped as COM ports and on TCP loopback.
#include "LaunchPadFixture.h"

#include "common/services/ConfigKeys.h"
#include "common/services/TextFiles.h"
#include "launchpad/SavedConnections.h"
#include "launchpad/frmSavedCfg.h"
#include "unitsim/SimFault.h"
#include "unitsim/SimUnitThread.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSerialPort>
#include <QToolButton>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace lpdtest;

namespace {
// The status text expected when the default simulated unit is found on COM5.
const QString kFound5 = QStringLiteral("Enhanced Stelmarin KP, Firmware KRVSYS0202, Rev 2, detected on Comm Port 5.");

// Collects the frames the unit received as requests or acknowledges, in arrival order, so tests
// can compare the exact traffic.
QStringList requestsOf(const SimUnit& unit)
{
    QStringList frames;
    for (const SimLogEntry& e : unit.log())
        if (e.received && (e.kind == SimLogEntry::Kind::Request || e.kind == SimLogEntry::Kind::Acknowledge))
            frames << QString::fromLatin1(e.bytes);
    return frames;
}

// True when any entry begins with head; false for an empty list.
bool anyStartsWith(const QStringList& list, const QString& head)
{
    for (const QString& s : list)
        if (s.startsWith(head))
            return true;
    return false;
}
} // namespace

class LaunchPadSearch : public LaunchPadInstall
{
protected:
    // Every test starts from the suite's application list with the configurator installed and no
    // saved-connections file. writeSaved sets one when a test needs it.
    void SetUp() override
    {
        LaunchPadInstall::SetUp();
        useSuiteAppList();
        installProgram(QStringLiteral("KRVCFG0202"));
        setConfigKey(kSavedConfigurationsKey, QString());
    }
    // The window goes first so its port is closed before the units stop. The COM map is restored
    // last, before the base fixture cleans up.
    void TearDown() override
    {
        window.reset();
        for (auto& s : sims)
            s->stop();
        sims.clear();
        comMap.reset();
        LaunchPadInstall::TearDown();
    }

    // A unit on a pseudo-terminal (answering only at baud when given) or on TCP.
    SimUnitThread& startUnit(SimOptions options)
    {
        if (options.identity.unitId == QStringLiteral("01"))
            options.identity.unitId = QStringLiteral("00");
        auto sim = std::make_unique<SimUnitThread>();
        QString error;
        // A start failure is reported, but the unit is still kept and returned so that the test
        // goes on to fail on its own checks.
        EXPECT_TRUE(sim->start(options, &error)) << qPrintable(error);
        // The units are kept behind unique_ptr, so the returned reference stays valid as more
        // units are added.
        sims.push_back(std::move(sim));
        return *sims.back();
    }
    SimUnitThread& unitOnPty(const QString& name, int baud, SimIdentity identity = SimIdentity())
    {
        SimOptions options;
        options.identity = identity;
        options.ptyPath = dir.path() + QLatin1Char('/') + name;
        options.baud = baud;
        return startUnit(options);
    }
    SimUnitThread& unitOnTcp(SimIdentity identity = SimIdentity())
    {
        SimOptions options;
        options.identity = identity;
        // Port 0 lets the simulated unit choose a free port, read back through tcpPort().
        options.tcpPort = 0;
        return startUnit(options);
    }

    // Every COM port that is not given leads nowhere.
    void mapPorts(const QMap<int, QString>& ports)
    {
        // Builds "COM1=...;...;COM16=..." for the variable. Each unlisted number points at a
        // missing file in the temporary folder, so {5: link} leaves only COM5 reachable.
        QStringList entries;
        for (int n = 1; n <= 16; ++n)
            entries << QStringLiteral("COM%1=%2").arg(n).arg(ports.value(n, dir.path() + QStringLiteral("/missing%1").arg(n)));
        // Replacing comMap destroys the previous EnvVar before the new value is kept.
        comMap = std::make_unique<EnvVar>("KRV_COM_MAP", entries.join(QLatin1Char(';')));
    }

    void writeSaved(const QString& lines)
    {
        // The file is truncated so that a loop that writes it again leaves only the new line, and
        // the setting then points the window at it.
        const QString path = dir.path() + QStringLiteral("/saved.cfg");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.toLatin1());
        f.close();
        setConfigKey(kSavedConfigurationsKey, path);
    }

    UnitSearch::Outcome waitForSearch(frmLpd& w)
    {
        std::optional<UnitSearch::Outcome> outcome;
        // The handler is connected before the event loop runs so that an early end is not missed,
        // and disconnected after so that it never writes to the finished local. A timeout returns
        // NotFound.
        auto connection = QObject::connect(&w, &frmLpd::searchEnded, [&](UnitSearch::Outcome o) { outcome = o; });
        const bool ended = pumpWait(kGenerousMs, [&] { return outcome.has_value(); });
        QObject::disconnect(connection);
        EXPECT_TRUE(ended) << "the search did not end";
        return outcome.value_or(UnitSearch::Outcome::NotFound);
    }

    UnitSearch::Outcome searchId(frmLpd& w, const QString& id = QStringLiteral("00"))
    {
        // Clicks the unit-id list with the id's number when the list holds that exact text ("00"
        // gives 0, "07" gives 7), otherwise with -1. The checks then confirm the search runs, the
        // Exit button has become Stop, and the id list is locked.
        w.lstUnitID_Click(w.lstUnitID->findItems(id, Qt::MatchExactly).value(0) ? id.toInt() : -1);
        EXPECT_TRUE(w.search().running());
        EXPECT_EQ(w.butExit->toolTip(), QStringLiteral("Stop Current Search"));
        EXPECT_FALSE(w.lstUnitID->isEnabled());
        return waitForSearch(w);
    }

    std::vector<std::unique_ptr<SimUnitThread>> sims;
    std::unique_ptr<EnvVar> comMap;
};

TEST_F(LaunchPadSearch, UnitOnCom5At9600IsFoundAndItsProgramStarted)
{
    // The unit answers only at 9600 on COM5. Ports 1 to 4 lead to missing files, so the history
    // shows their availability checks and then the speeds from 115200 down to 9600 on port 5.
    SimUnitThread& sim = unitOnPty(QStringLiteral("com5"), 9600);
    mapPorts({{5, sim.ptyLinkPath()}});
    frmLpd& w = open();
    ASSERT_TRUE(w.loaded());

    ASSERT_EQ(searchId(w), UnitSearch::Outcome::Found);
    const QString searching = QStringLiteral("Searching for Enhanced Stelmarin on CommPort: 5 @ ");
    EXPECT_EQ(w.search().statusHistory(),
              (QStringList{QStringLiteral("Initializing. Please wait ..."),
                           QStringLiteral("Checking Comm Port  1 availability. Please wait ..."),
                           QStringLiteral("Checking Comm Port  2 availability. Please wait ..."),
                           QStringLiteral("Checking Comm Port  3 availability. Please wait ..."),
                           QStringLiteral("Checking Comm Port  4 availability. Please wait ..."),
                           QStringLiteral("Checking Comm Port  5 availability. Please wait ..."),
                           searching + QStringLiteral("115200,N,8,1."), searching + QStringLiteral("57600,N,8,1."),
                           searching + QStringLiteral("38400,N,8,1."), searching + QStringLiteral("19200,N,8,1."),
                           searching + QStringLiteral("9600,N,8,1."), kFound5}));
    EXPECT_EQ(w.statusText(), kFound5);
    // The firmware, revision 2, protocol 1.1, port 5 and the 9600 settings come from the found
    // unit and the speed that reached it.
    EXPECT_EQ(w.settingsString(), QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,00, 5,9600,N,8,1,,0,"));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("DeviceConnect")});
    // The search closes the port once it is done.
    EXPECT_FALSE(w.link().serialPort().isOpen());   // free for the program it starts
    EXPECT_FALSE(w.butSaveCfg->isHidden());
    EXPECT_EQ(w.currentModelText(), QStringLiteral("KP"));
    EXPECT_EQ(w.butExit->toolTip(), QStringLiteral("Exit Launch Pad"));
    EXPECT_TRUE(w.lstUnitID->isEnabled() && w.lstModel->isEnabled() && w.lstSavedCfg->isEnabled());
    for (int i = 0; i < kActionCount; ++i)
        EXPECT_TRUE(w.butAction[i]->isEnabled()) << i;
    // Only the query at the unit's own speed reached it: V, then the firmware date.
    const QStringList requests = requestsOf(sim.unit());
    // The faster attempts left no frame the unit could read, so exactly two requests arrived.
    ASSERT_EQ(requests.size(), 2) << qPrintable(requests.join(QLatin1Char('|')));
    EXPECT_EQ(requests.at(0), QStringLiteral(":00QDDV,501,\r"));
    EXPECT_TRUE(requests.at(1).startsWith(QStringLiteral(":00QDDN,")));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_TRUE(errorBoxes.isEmpty()) << qPrintable(errorBoxes.join(QLatin1Char('\n')));

    // The configuration button starts the configurator from the install folder with the current
    // settings string as its only argument.
    w.butAction_Click(ActionConfiguration);
    ASSERT_EQ(launcher.starts().size(), 1);
    EXPECT_EQ(launcher.starts().at(0).program, programFilePath(folder, QStringLiteral("KRVCFG0202")));
    EXPECT_EQ(launcher.starts().at(0).arguments, QStringList{w.settingsString()});

    // The connection just found is offered for saving with its live settings.
    frmSavedCfg editor(w, true);
    ASSERT_EQ(editor.rowCount(0), 1);
    const SavedRow row = editor.rowCells(0, 0);
    EXPECT_EQ(row[ColName], QStringLiteral("ENTER CONNECTION NAME..."));
    EXPECT_EQ(row[ColModel], QStringLiteral("KP"));
    EXPECT_EQ(row[ColUnitId], QStringLiteral("00"));
    EXPECT_EQ(row[ColPort], QStringLiteral("5"));
    EXPECT_EQ(row[ColBaud], QStringLiteral("9600"));
    EXPECT_TRUE(editor.editing());
    EXPECT_TRUE(editor.butApply->isEnabled());
}

TEST_F(LaunchPadSearch, UnitWhoseFirmwareHasNoListEntryIsFoundWithNoProgramToStart)
{
    // A list without a line for firmware 20201 (the suite's has one).
    writeAppList(QStringLiteral("*STD\r\n20202,3,11,1.1,KRVSYS0202,KRVCFG0202,KRVMON0202,KRVLOG0202,KRVUPL0202\r\n"));
    ASSERT_EQ(selectApplications(parseAppList(readTextFile(appListPath(folder))), 20201), 0);
    SimIdentity older;
    older.firmware = 20201;
    SimUnitThread& sim = unitOnPty(QStringLiteral("com5"), 9600, older);
    // Its firmware date is recent, so no reboot question comes into it.
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("N,20201,2,06/15/2012,10:30,0,0,0,0,")));
    mapPorts({{5, sim.ptyLinkPath()}});
    frmLpd& w = open();

    ASSERT_EQ(searchId(w), UnitSearch::Outcome::Found);
    // The firmware name is built from the code even though the list has no line for it.
    EXPECT_EQ(w.statusText(), QStringLiteral("Enhanced Stelmarin KP, Firmware KRVSYS0201, Rev 2, detected on Comm Port 5."));
    // Found in the first pass at its own speed: no frames with two-byte checksums followed.
    EXPECT_FALSE(w.search().secondPass());
    EXPECT_TRUE(w.search().statusHistory().filter(QStringLiteral("Stelmarin II")).isEmpty());
    EXPECT_EQ(w.search().statusHistory().filter(QStringLiteral("Searching for")).last(),
              QStringLiteral("Searching for Enhanced Stelmarin on CommPort: 5 @ 9600,N,8,1."));
    const QStringList requests = requestsOf(sim.unit());
    ASSERT_EQ(requests.size(), 2) << qPrintable(requests.join(QLatin1Char('|')));
    EXPECT_EQ(requests.at(0), QStringLiteral(":00QDDV,501,\r"));
    EXPECT_TRUE(requests.at(1).startsWith(QStringLiteral(":00QDDN,")));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("DeviceConnect")});

    // Identified, but no program serves its firmware.
    EXPECT_EQ(w.selectedEntry(), 0);
    EXPECT_EQ(w.currentModelText(), QStringLiteral("KP"));
    // The settings string is still written, with this unit's protocol 1.0.
    EXPECT_EQ(w.settingsString(), QStringLiteral("USTD, 4,0,KP, 20201, 2,1.0,00, 5,9600,N,8,1,,0,"));
    // Each disabled button, when clicked anyway, must start nothing.
    for (int i = 0; i < kActionCount; ++i) {
        EXPECT_FALSE(w.butAction[i]->isEnabled()) << i;
        EXPECT_FALSE(w.lblAction[i]->isEnabled()) << i;
        w.butAction_Click(i);
    }
    EXPECT_TRUE(launcher.starts().isEmpty());
    EXPECT_FALSE(w.butSaveCfg->isHidden());
    EXPECT_TRUE(w.lstUnitID->isEnabled() && w.lstModel->isEnabled() && w.lstSavedCfg->isEnabled());
    EXPECT_FALSE(w.statusBlinking());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_TRUE(errorBoxes.isEmpty()) << qPrintable(errorBoxes.join(QLatin1Char('\n')));
}

#ifdef KRV_CONFIGURATOR
// Built only when the configurator is available. It runs the real launcher from the built suite
// folder, so a real process opens COM5.
TEST_F(LaunchPadSearch, ConfigurationAndCalibrationStartsTheConfiguratorWhichRetrieves)
{
    // The built suite's own folder, with the real configurator in its Applications folder.
    const QString suite = qEnvironmentVariable("KRV_SUITE_DIR");
    ASSERT_TRUE(QFile::exists(programFilePath(suite, QStringLiteral("KRVCFG0202"))));
    SimUnitThread& sim = unitOnPty(QStringLiteral("com5"), 9600);
    mapPorts({{5, sim.ptyLinkPath()}});
    SystemProcessLauncher system;
    LaunchPadOptions options;
    options.folder = suite;
    overrideProgramFolder(suite);
    options.launcher = &system;
    options.shiftHeld = [] { return false; };
    window = std::make_unique<frmLpd>(options);
    frmLpd& w = *window;
    ASSERT_TRUE(w.loaded());
    ASSERT_EQ(searchId(w), UnitSearch::Outcome::Found);
    // The log is cleared after the search so that only the configurator's requests are counted.
    sim.unit().clearLog();

    w.butAction_Click(ActionConfiguration);
    ASSERT_EQ(w.launchedPrograms().programs().size(), 1);
    const qint64 pid = w.launchedPrograms().programs().at(0).taskId;
    ASSERT_GT(pid, 0);
    // The configurator opens COM5 itself and reads the unit's records one letter at a time.
    const bool retrieved = sim.unit().waitForLog(
        [](const QList<SimLogEntry>& log) {
            // Counts received QDD requests other than V. Three or more show the configurator
            // reading the unit's records.
            int records = 0;
            for (const SimLogEntry& e : log)
                if (e.received && e.kind == SimLogEntry::Kind::Request && e.bytes.startsWith(":00QDD")
                    && !e.bytes.startsWith(":00QDDV"))
                    ++records;
            return records >= 3;
        },
        kGenerousMs);
    EXPECT_TRUE(retrieved) << qPrintable(requestsOf(sim.unit()).join(QLatin1Char('|')));
    EXPECT_EQ(w.runningPrograms().size(), 1);
#ifdef Q_OS_UNIX
    ::kill(static_cast<pid_t>(pid), SIGTERM);
#endif
    // After the process is ended, the window's running list must empty.
    EXPECT_TRUE(pumpWait(kGenerousMs, [&] { return w.runningPrograms().isEmpty(); }));
}
#endif

TEST_F(LaunchPadSearch, SavedTcpConnectionFindsTheUnitOverTcp)
{
    SimUnitThread& sim = unitOnTcp();
    // Every COM port leads nowhere, so only the saved TCP address can reach the unit.
    mapPorts({});
    writeSaved(QStringLiteral("Yard,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));
    frmLpd& w = open();
    // The one saved line sits at row 1 of the list, below another row, so the tests click row 1.
    ASSERT_EQ(w.lstSavedCfg->count(), 2);
    w.lstSavedCfg_Click(1);
    EXPECT_EQ(w.search().statusHistory().value(0), QStringLiteral("Using saved configuration <Yard>."));
    // Taking the saved connection selects unit id "00" in the id list, which is row 0.
    EXPECT_EQ(w.lstUnitID->currentRow(), 0);
    ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::Found);
    const QString at = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    EXPECT_TRUE(w.search().statusHistory().contains(QStringLiteral("Checking TCP/IP address: ") + at
                                                    + QStringLiteral(". Please wait ...")));
    EXPECT_TRUE(w.search().statusHistory().contains(QStringLiteral("Searching for Enhanced Stelmarin on TCP/IP: ") + at
                                                    + QLatin1Char('.')));
    EXPECT_EQ(w.statusText(),
              QStringLiteral("Enhanced Stelmarin KP, Firmware KRVSYS0202, Rev 2, detected on TCP/IP ") + at + QLatin1Char('.'));
    EXPECT_TRUE(w.settingsString().startsWith(QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,00,0,")));
    EXPECT_TRUE(w.settingsString().endsWith(QStringLiteral(",127.0.0.1,%1,").arg(sim.tcpPort())));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());   // the saved model is the unit's
}

TEST_F(LaunchPadSearch, SavedConnectionOfAnotherModelIsTakenWithANote)
{
    SimIdentity nvb;
    // Model 6 is shown as NVB, while the saved line says KP. The search still succeeds, shows a
    // note, and clears the saved-list selection.
    nvb.model = 6;
    SimUnitThread& sim = unitOnTcp(nvb);
    mapPorts({});
    writeSaved(QStringLiteral("Yard,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));
    frmLpd& w = open();
    w.lstSavedCfg_Click(1);
    ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::Found);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("Connected unit is not the same model on Saved Configuration List. Proceeding with new information."));
    EXPECT_EQ(w.currentModelText(), QStringLiteral("NVB"));
    EXPECT_EQ(w.lstSavedCfg->currentRow(), -1);
}

TEST_F(LaunchPadSearch, BootLoaderBannerMeansANewModuleWithoutFirmware)
{
    SimIdentity loader;
    loader.bootLoader = true;
    // A boot-loader unit answers no queries, so it is named from its banner without any "Searching
    // for" step and without V or N frames.
    SimUnitThread& sim = unitOnPty(QStringLiteral("com1"), 0, loader);
    mapPorts({{1, sim.ptyLinkPath()}});
    frmLpd& w = open();
    ASSERT_EQ(searchId(w), UnitSearch::Outcome::Found);
    EXPECT_EQ(w.statusText(), QStringLiteral("New module with no firmware detected on Comm Port 1."));
    EXPECT_FALSE(anyStartsWith(w.search().statusHistory(), QStringLiteral("Searching for")));
    const AppListEntry* entry = w.appList().entry(w.selectedEntry());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->firmwareCode, 0);
    EXPECT_EQ(w.lstModel->currentRow(), -1);
    // Only Firmware Update is offered for a module without firmware, and no model row is selected.
    EXPECT_FALSE(w.butAction[ActionConfiguration]->isEnabled());
    EXPECT_TRUE(w.butAction[ActionFirmwareUpdate]->isEnabled());
    // Firmware 0 and revision 0 are written, and port 1 at 115200, the first speed tried.
    EXPECT_TRUE(w.settingsString().contains(QStringLiteral(", 0, 0,1.1,00, 1,115200,N,8,1,,0,")));
    EXPECT_TRUE(requestsOf(sim.unit()).isEmpty());   // no V, no N
}

TEST_F(LaunchPadSearch, NewerRevisionGetsTheAcknowledges)
{
    SimIdentity rev3;
    rev3.revision = 3;
    SimUnitThread& sim = unitOnTcp(rev3);
    mapPorts({});
    writeSaved(QStringLiteral("Bench,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));
    frmLpd& w = open();
    w.lstSavedCfg_Click(1);
    ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::Found);
    const QStringList frames = requestsOf(sim.unit());
    // For a revision-3 unit each V and N reply is followed by a K acknowledge, giving four frames.
    ASSERT_EQ(frames.size(), 4) << qPrintable(frames.join(QLatin1Char('|')));
    EXPECT_TRUE(frames.at(0).startsWith(QStringLiteral(":00QDDV,")));
    EXPECT_EQ(frames.at(1), QStringLiteral(":00KV,\r"));
    EXPECT_TRUE(frames.at(2).startsWith(QStringLiteral(":00QDDN,")));
    EXPECT_EQ(frames.at(3), QStringLiteral(":00KN,\r"));
    EXPECT_TRUE(w.search().unitAckFlag());
}

TEST_F(LaunchPadSearch, OldFirmwareDateStartsTheUploadUtilityWithReboot)
{
    SimUnitThread& sim = unitOnTcp();
    // By the rules above, June 2011 is before the cutoff for 20202, so the unit needs a reboot.
    ASSERT_TRUE(sim.unit().setFirmwareDate(QStringLiteral("06/30/2011"), QStringLiteral("10:00")));
    mapPorts({});
    writeSaved(QStringLiteral("Bench,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));

    // Without the upload utility installed: the message that it is missing.
    {
        frmLpd& w = open();
        w.lstSavedCfg_Click(1);
        ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::Found);
        // Once found, the settings carry "REBOOT" while tmrUpl runs. When it fires without the
        // upload utility, a message appears and the settings return to "KP".
        EXPECT_TRUE(w.settingsString().contains(QStringLiteral(",REBOOT,")));
        EXPECT_TRUE(w.tmrUpl.isActive());
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.tmrUpl.isActive(); }));
        EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("Application not found. Try to reinstall the software package.")});
        EXPECT_TRUE(w.settingsString().contains(QStringLiteral(",KP,")));
    }

    // Installed: started with the model name "REBOOT".
    installProgram(QStringLiteral("KRVUPL0202"));
    frmLpd& w = open();
    w.lstSavedCfg_Click(1);
    ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::Found);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !launcher.starts().isEmpty(); }));
    EXPECT_EQ(launcher.starts().at(0).program, programFilePath(folder, QStringLiteral("KRVUPL0202")));
    // A TCP connection leaves the serial control's settings as they were.
    const QString tail = QStringLiteral(", 20202, 2,1.1,00,0,") + w.link().serialPort().settingsText()
                       + QStringLiteral(",127.0.0.1,%1,").arg(sim.tcpPort());
    EXPECT_EQ(launcher.starts().at(0).arguments, QStringList{QStringLiteral("USTD, 4,0,REBOOT") + tail});
    EXPECT_EQ(w.settingsString(), QStringLiteral("USTD, 4,0,KP") + tail);
    EXPECT_EQ(w.launchedPrograms().programs().value(0).description, QStringLiteral("Firmware Update -> KRVUPL0202"));
}

TEST_F(LaunchPadSearch, UnitThatNeverAnswersNKeepsTheDefaultDateOrFails)
{
    SimUnitThread& sim = unitOnTcp();
    mapPorts({});
    writeSaved(QStringLiteral("Bench,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));

    // "Command Unknown" three times: the default date, which counts as old firmware.
    sim.unit().removeRecord(QLatin1Char('N'));
    {
        frmLpd& w = open();
        w.lstSavedCfg_Click(1);
        ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::Found);
        EXPECT_EQ(w.search().firmwareDate(), defaultFirmwareDate());
        EXPECT_TRUE(w.settingsString().contains(QStringLiteral(",REBOOT,")));
        // The timer is stopped so that the upload step does not fire after this window is
        // replaced.
        w.tmrUpl.stop();
    }
    // Replies that are neither the record nor "unknown" end the loop too.
    SimFault fault;
    fault.target = QStringLiteral("N");
    fault.kind = SimFaultKind::AckErr;
    // A times value of -1 applies the fault to every N reply. The search then ends in a
    // communication error with no settings string and the fail sound.
    fault.times = -1;
    sim.unit().addFault(fault);
    frmLpd& w = open();
    w.lstSavedCfg_Click(1);
    ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::CommunicationError);
    EXPECT_EQ(w.statusText(), QStringLiteral("Communication error after first connection. Please try again."));
    EXPECT_TRUE(w.settingsString().isEmpty());
    EXPECT_EQ(sounds.last(), QStringLiteral("DeviceFail"));
}

TEST_F(LaunchPadSearch, StopEndsTheSearchAfterTheCurrentAttempt)
{
    // At 2400 the unit never answers a faster attempt. Stop is pressed as the 57600 attempt
    // begins, and the search ends once that attempt is over.
    SimUnitThread& sim = unitOnPty(QStringLiteral("com5"), 2400);
    mapPorts({{5, sim.ptyLinkPath()}});
    frmLpd& w = open();
    const QString at57600 = QStringLiteral("Searching for Enhanced Stelmarin on CommPort: 5 @ 57600,N,8,1.");
    bool stopped = false;
    QObject::connect(&w.search(), &UnitSearch::statusChanged, [&](const QString& text) {
        if (text == at57600 && !stopped) {
            stopped = true;
            w.butExit_Click();   // the Stop button while the search runs
        }
    });
    ASSERT_EQ(searchId(w), UnitSearch::Outcome::Interrupted);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(w.search().statusHistory().last(), QStringLiteral("Search interrupted by user."));
    // No attempt after 57600 was started, and the window is left with no id selected, no settings
    // string, a closed port and all lists enabled again.
    EXPECT_EQ(w.search().statusHistory().filter(QStringLiteral("Searching for")).last(), at57600);
    EXPECT_EQ(w.statusText(), QStringLiteral("Search interrupted by user."));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("SystemHand")});
    EXPECT_TRUE(w.lstUnitID->isEnabled() && w.lstModel->isEnabled() && w.cbExtended->isEnabled());
    EXPECT_EQ(w.lstUnitID->currentRow(), -1);
    EXPECT_TRUE(w.settingsString().isEmpty());
    EXPECT_EQ(w.butExit->toolTip(), QStringLiteral("Exit Launch Pad"));
    EXPECT_FALSE(w.link().serialPort().isOpen());
}

TEST_F(LaunchPadSearch, ClosingDuringASearchClosesAfterTheCurrentAttempt)
{
    // The close request is refused while the attempt runs, yet the window is hidden afterwards. No
    // attempt follows the 115200 one.
    SimUnitThread& sim = unitOnPty(QStringLiteral("com3"), 2400);
    mapPorts({{3, sim.ptyLinkPath()}});
    frmLpd& w = open();
    w.show();
    const QString at115200 = QStringLiteral("Searching for Enhanced Stelmarin on CommPort: 3 @ 115200,N,8,1.");
    bool refused = false;
    QObject::connect(&w.search(), &UnitSearch::statusChanged, [&](const QString& text) {
        if (text == at115200)
            refused = !w.close();
    });
    ASSERT_EQ(searchId(w), UnitSearch::Outcome::CloseRequested);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.search().statusHistory().last(), at115200);
}

TEST_F(LaunchPadSearch, PortInUseIsReportedAndStopDuringItsWaitEndsTheSearch)
{
    // holder opens the port first, so port 2 reports it is in use. Stop, pressed 100 ms into that
    // wait, ends the search before port 3 is checked.
    SimUnitThread& sim = unitOnPty(QStringLiteral("com2"), 0);
    mapPorts({{2, sim.ptyLinkPath()}});
    QSerialPort holder;
    holder.setPortName(sim.ptyLinkPath());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << qPrintable(holder.errorString());
    frmLpd& w = open();
    const QString inUse = QStringLiteral("Comm Port  2 is in use by another application.");
    QObject::connect(&w.search(), &UnitSearch::statusChanged, [&](const QString& text) {
        if (text == inUse)
            QTimer::singleShot(100, &w, [&w] { w.butExit_Click(); });
    });
    ASSERT_EQ(searchId(w), UnitSearch::Outcome::Interrupted);
    const QStringList history = w.search().statusHistory();
    // The in-use line must be second to last, directly before the interruption status.
    EXPECT_EQ(history.value(history.size() - 2), inUse);
    EXPECT_FALSE(history.contains(QStringLiteral("Checking Comm Port  3 availability. Please wait ...")));
}

TEST_F(LaunchPadSearch, SavedConnectionThatDoesNotAnswerIsNotOnLine)
{
    // The saved line says 9600 but the unit listens at 19200. Only the saved settings are tried,
    // once per pass, and the unit receives no frame it can read.
    SimUnitThread& sim = unitOnPty(QStringLiteral("com5"), 19200);
    mapPorts({{5, sim.ptyLinkPath()}});
    writeSaved(QStringLiteral("Bench,KP,00,5,9600,N,8,1,,,\r\n"));
    frmLpd& w = open();
    w.lstSavedCfg_Click(1);
    ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::NotFound);
    EXPECT_EQ(w.statusText(), QStringLiteral("Selected Unit is not on-line."));
    // Tried at its own settings only, in both passes.
    const QStringList searching = w.search().statusHistory().filter(QStringLiteral("Searching for"));
    EXPECT_EQ(searching, (QStringList{QStringLiteral("Searching for Enhanced Stelmarin on CommPort: 5 @ 9600,N,8,1."),
                                      QStringLiteral("Searching for Stelmarin II on CommPort: 5 @ 9600,N,8,1.")}));
    EXPECT_EQ(sounds, QStringList{QStringLiteral("DeviceFail")});
    EXPECT_TRUE(w.statusBlinking());
    EXPECT_TRUE(w.settingsString().isEmpty());
    EXPECT_TRUE(w.lstSavedCfg->isEnabled());
    EXPECT_TRUE(requestsOf(sim.unit()).isEmpty());
}

// A V reply that does not read names no firmware and no model: each is a failed try like a
// lost reply, so the unit at these settings is not found (and no program is offered for it).
TEST_F(LaunchPadSearch, IdentityThatDoesNotReadIsAFailedTry)
{
    // Each V record here is malformed: a non-numeric field, a code with a trailing letter, a code
    // too long for its field, an empty revision, too few fields, and a quoted field holding a
    // comma.
    const QString identities[] = {
        QStringLiteral("V,20202,2,abc,4,8,0,0,0,0,0,0,0,0,"),
        QStringLiteral("V,20202x,2,2052,4,8,0,0,0,0,0,0,0,0,"),
        QStringLiteral("V,12345678901234567890,2,2052,4,8,0,0,0,0,0,0,0,0,"),
        QStringLiteral("V,20202,,2052,4,8,0,0,0,0,0,0,0,0,"),
        QStringLiteral("V,20202,2,2052,4,8,0,0,0,"),
        QStringLiteral("V,20202,2,2052,\"1,2\",8,0,0,0,0,0,0,0,0,"),
    };
    for (const QString& identity : identities) {
        SCOPED_TRACE(identity.toStdString());
        SimUnitThread& sim = unitOnTcp();
        ASSERT_TRUE(sim.unit().setRecord(identity));
        mapPorts({});
        writeSaved(QStringLiteral("Yard,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));
        // The previous window is dropped before a new one opens for the next unit.
        window.reset();
        frmLpd& w = open();
        w.lstSavedCfg_Click(1);
        ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::NotFound);
        EXPECT_EQ(w.statusText(), QStringLiteral("Selected Unit is not on-line."));
        const QStringList asked = requestsOf(sim.unit()).filter(QStringLiteral(":00QDDV,"));
        // At least three V requests show the bad reply was retried like a lost one, and no N
        // request followed.
        EXPECT_GE(asked.size(), 3) << "asked again like a lost reply";
        EXPECT_FALSE(anyStartsWith(requestsOf(sim.unit()), QStringLiteral(":00QDDN,")));
        EXPECT_TRUE(w.settingsString().isEmpty());
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        sim.stop();
    }
}

// An acknowledge holding a record, or a V or N reply two fields short of its layout (its
// checksum right for what it holds) or with a field more, names no unit: to V it is no unit
// found, to N a failed try like a lost reply, never a record that names another firmware or
// model, and the checksum is never read as a value.
TEST_F(LaunchPadSearch, AnAckOrARecordOfAnotherFieldCountIsNoRecord)
{
    // Each fault has a description, a kind and the number of fields it adds or removes; the
    // acknowledge fault uses 0.
    struct Fault
    {
        const char* name;
        SimFaultKind kind;
        int fields;
    };
    const Fault faults[] = {{"an acknowledge holding a record", SimFaultKind::AckRecord, 0},
                            {"two fields short", SimFaultKind::ShortRecord, 2},
                            {"a field more", SimFaultKind::LongRecord, 1}};
    for (const char* letter : {"V", "N"}) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(letter) + ": " + fault.name);
            SimUnitThread& sim = unitOnTcp();
            // The fault is applied to every reply for the given letter, with -1 as its count.
            sim.unit().addFault(simFault(QStringLiteral("QDD") + QString::fromLatin1(letter), fault.kind, -1, fault.fields));
            mapPorts({});
            writeSaved(QStringLiteral("Yard,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));
            window.reset();
            frmLpd& w = open();
            w.lstSavedCfg_Click(1);
            // A malformed V leaves the unit unfound, while a malformed N after a good V is a
            // communication error. Neither leaves a settings string.
            EXPECT_EQ(waitForSearch(w),
                      *letter == 'V' ? UnitSearch::Outcome::NotFound : UnitSearch::Outcome::CommunicationError);
            EXPECT_TRUE(w.settingsString().isEmpty()) << qPrintable(w.settingsString());
            sim.stop();
        }
    }
}

TEST_F(LaunchPadSearch, SecondPassFindsAUnitOfTheOlderProtocol)
{
    // The list serves firmware 8211 with protocol 0.9, so the settings string built after the
    // second pass shows 0.9.
    writeAppList(QStringLiteral("*STD\r\n8211,2,11,0.9,KRVSYS0111,KRVCFG0111,None,None,None\r\n"));
    SimIdentity old;
    old.firmware = 8211;
    SimUnitThread& sim = unitOnTcp(old);
    mapPorts({});
    writeSaved(QStringLiteral("Old unit,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));
    frmLpd& w = open();
    w.lstSavedCfg_Click(1);
    ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::Found);
    const QString at = QStringLiteral("127.0.0.1:%1").arg(sim.tcpPort());
    // The first pass asks in vain; only the "Stelmarin II" pass finds the unit.
    EXPECT_EQ(w.search().statusHistory().filter(QStringLiteral("Searching for")),
              (QStringList{QStringLiteral("Searching for Enhanced Stelmarin on TCP/IP: ") + at + QLatin1Char('.'),
                           QStringLiteral("Searching for Stelmarin II on TCP/IP: ") + at + QLatin1Char('.')}));
    EXPECT_EQ(w.statusText(),
              QStringLiteral("Enhanced Stelmarin KP, Firmware KRVSYS0111, Rev 2, detected on TCP/IP ") + at + QLatin1Char('.'));
    EXPECT_TRUE(w.search().secondPass());
    EXPECT_TRUE(w.settingsString().startsWith(QStringLiteral("USTD, 4,0,KP, 8211, 2,0.9,00,0,")));
    EXPECT_FALSE(w.tmrUpl.isActive());   // older firmware has no N record to ask for
}

TEST_F(LaunchPadSearch, ExtendedSearchTriesEveryParityAndBothDataBits)
{
    SimUnitThread& sim = unitOnPty(QStringLiteral("com1"), 57600);
    mapPorts({{1, sim.ptyLinkPath()}});
    frmLpd& w = open();
    w.cbExtended->setChecked(true);
    ASSERT_EQ(searchId(w), UnitSearch::Outcome::Found);
    const QString at = QStringLiteral("Searching for Enhanced Stelmarin on CommPort: 1 @ ");
    QStringList expected;
    // With the extended box checked, each speed tries N, then E, then O, each first with 8 data
    // bits and then with 7. The 57600 unit is found at N,8, so that is the last line.
    for (const char* s : {"115200,N,8,1.", "115200,N,7,1.", "115200,E,8,1.", "115200,E,7,1.", "115200,O,8,1.",
                          "115200,O,7,1.", "57600,N,8,1."})
        expected << at + QString::fromLatin1(s);
    EXPECT_EQ(w.search().statusHistory().filter(QStringLiteral("Searching for")), expected);
}

TEST_F(LaunchPadSearch, NoUnitAnywhere)
{
    mapPorts({});
    frmLpd& w = open();
    w.show();
    ASSERT_EQ(searchId(w, QStringLiteral("07")), UnitSearch::Outcome::NotFound);
    EXPECT_EQ(w.statusText(), QStringLiteral("No Transformer Stelmarin detected on any Comm Port."));
    // Sixteen mapped COM ports are checked in each of the two passes, giving 32 lines.
    EXPECT_EQ(w.search().statusHistory().filter(QStringLiteral("Checking Comm Port")).size(), 32);   // two passes
    EXPECT_TRUE(w.statusBlinking());
    EXPECT_EQ(w.selectedEntry(), 0);
    for (int i = 0; i < kActionCount; ++i)
        EXPECT_FALSE(w.butAction[i]->isEnabled());

    // The status line blinks in its place: the lists stay as they are through a whole blink.
    auto listPlaces = [&w] {
        return QList<QRect>{w.lstUnitID->geometry(), w.lstModel->geometry(), w.lstSavedCfg->geometry()};
    };
    // settleLayouts lets pending layout work finish before the geometries are read.
    settleLayouts();
    const QList<QRect> places = listPlaces();
    ASSERT_TRUE(w.lblFlash->isVisible());
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.lblFlash->isVisible(); }));
    settleLayouts();
    EXPECT_EQ(listPlaces(), places);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.lblFlash->isVisible(); }));
    settleLayouts();
    EXPECT_EQ(listPlaces(), places);
}

TEST_F(LaunchPadSearch, JvwUnitKeepsTheModelItsMRecordNames)
{
    installProgram(QStringLiteral("JVWCFG0202"));
    const struct
    {
        int model;          // the unit's M record; 0: the unit never answers "M"
        const char* settings;
    } cases[] = {
        {9, "USTD, 9,0,QY, 10201, 3,0.0,00, 5,57600,N,8,1,,0,"},
        {7, "USTD, 7,0,HW, 10201, 3,0.0,00, 5,57600,N,8,1,,0,"},
        // Without an answer the model comes from the V record's flags alone.
        {0, "USTD, 3,0,RM, 10201, 3,0.0,00, 5,57600,N,8,1,,0,"},
    };
    for (const auto& c : cases) {
        SimIdentity jvw;
        jvw.firmware = 10201;
        jvw.revision = 3;
        // The case with no M answer still runs a model-9 unit, but its M requests never get a
        // reply, so the settings fall back to model 3 ("RM").
        jvw.model = c.model ? c.model : 9;
        SimUnitThread& sim = unitOnPty(QStringLiteral("com5_%1").arg(c.model), 57600, jvw);
        if (!c.model)
            sim.unit().addFault(simFault(QStringLiteral("QDDM"), SimFaultKind::NoReply, -1));
        comMap.reset();   // the previous case's map goes first, or its restore would undo this one
        mapPorts({{5, sim.ptyLinkPath()}});
        window.reset();
        frmLpd& w = open();
        ASSERT_TRUE(w.loaded());
        ASSERT_EQ(searchId(w), UnitSearch::Outcome::Found)
            << c.model << qPrintable(w.search().statusHistory().join(QLatin1Char('|')))
            << qPrintable(requestsOf(sim.unit()).join(QLatin1Char('|')));
        EXPECT_EQ(w.settingsString(), QString::fromLatin1(c.settings));
        EXPECT_TRUE(anyStartsWith(requestsOf(sim.unit()), QStringLiteral(":00QDDM,"))) << c.model;
        // The launcher keeps every start across the cases, so each case checks for exactly one new
        // start.
        const qsizetype before = launcher.starts().size();
        w.butAction_Click(ActionConfiguration);
        ASSERT_EQ(launcher.starts().size(), before + 1) << c.model;
        EXPECT_EQ(launcher.starts().last().program, programFilePath(folder, QStringLiteral("JVWCFG0202")));
        EXPECT_EQ(launcher.starts().last().arguments, QStringList{QString::fromLatin1(c.settings)});
        sim.stop();
    }
}

// A firmware that neither the application list nor the firmware table knows: the unit is
// named as it answered, and nothing is read from it by a layout it may not have.
TEST_F(LaunchPadSearch, UnitOfAFirmwareTheSuiteDoesNotServeIsNamedWithItsPort)
{
    const struct
    {
        int firmware;
        int revision;
        bool tcp;
        QStringList requests;   // what reached the unit from the attempt that found it
    } cases[] = {
        // A newer firmware of the current protocol; it wants its reply acknowledged.
        {20203, 0, false, {QStringLiteral(":00QDDV,501,\r"), QStringLiteral(":00KV,\r")}},
        // A code no Integer holds: it answered every V, so it is named all the same.
        {40000, 2, false, {QStringLiteral(":00QDDV,501,\r"), QStringLiteral(":00KV,\r")}},
        // Two-byte checksums: found by the second pass, after the first asked in vain.
        {9999, 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        sounds.clear();
        SimIdentity unknown;
        unknown.firmware = c.firmware;
        unknown.revision = c.revision;
        unknown.model = 4;   // its V record says KP
        // A unit that answers as KP is set up on TCP or on a COM5 pseudo-terminal with its own
        // name, so the cases do not share a link.
        SimUnitThread& sim = c.tcp ? unitOnTcp(unknown)
                                   : unitOnPty(QStringLiteral("com5-%1").arg(c.firmware), 9600, unknown);
        QString at;
        comMap.reset();   // the previous case's map goes first, or its restore would undo this one
        if (c.tcp) {
            mapPorts({});
            writeSaved(QStringLiteral("Yard,KP,00,0,19200,N,8,1,127.0.0.1,%1,\r\n").arg(sim.tcpPort()));
            at = QStringLiteral("TCP/IP 127.0.0.1:%1").arg(sim.tcpPort());
        } else {
            mapPorts({{5, sim.ptyLinkPath()}});
            at = QStringLiteral("Comm Port 5");
        }
        frmLpd& w = open();
        w.show();
        if (c.tcp)
            w.lstSavedCfg_Click(1);
        else
            w.lstUnitID_Click(0);
        // The search ends as UnknownFirmware, so the unit is named by id, firmware and revision
        // rather than by model.
        ASSERT_EQ(waitForSearch(w), UnitSearch::Outcome::UnknownFirmware)
            << qPrintable(w.search().statusHistory().join(QLatin1Char('|')))
            << qPrintable(requestsOf(sim.unit()).join(QLatin1Char('|')));

        EXPECT_EQ(w.statusText(), QStringLiteral("Stelmarin unit 00, Firmware %1, Rev %2, detected on ")
                                          .arg(c.firmware)
                                          .arg(c.revision)
                                      + at + QStringLiteral(". This firmware is not supported by this software package."))
            << qPrintable(w.search().statusHistory().join(QLatin1Char('|')));
        // Only the 9999 unit is found in the second pass.
        EXPECT_EQ(w.search().secondPass(), c.firmware == 9999);
        if (!c.requests.isEmpty())
            EXPECT_EQ(requestsOf(sim.unit()).mid(requestsOf(sim.unit()).size() - c.requests.size()), c.requests);
        EXPECT_FALSE(anyStartsWith(requestsOf(sim.unit()), QStringLiteral(":00QDDN")));
        EXPECT_FALSE(anyStartsWith(requestsOf(sim.unit()), QStringLiteral(":00QDDM")));
        EXPECT_EQ(sounds, QStringList{QStringLiteral("DeviceFail")});

        // No program is offered, and no model passes for the unit's.
        EXPECT_EQ(w.selectedEntry(), 0);
        EXPECT_TRUE(w.settingsString().isEmpty());
        EXPECT_EQ(w.lstModel->currentRow(), -1);
        for (int i = 0; i < kActionCount; ++i) {
            EXPECT_FALSE(w.butAction[i]->isEnabled()) << i;
            w.butAction_Click(i);
        }
        EXPECT_TRUE(launcher.starts().isEmpty());
        EXPECT_TRUE(w.butSaveCfg->isHidden());
        EXPECT_TRUE(w.statusBlinking());
        EXPECT_TRUE(w.lstUnitID->isEnabled() && w.lstModel->isEnabled() && w.lstSavedCfg->isEnabled());
        EXPECT_FALSE(w.link().serialPort().isOpen());
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        EXPECT_TRUE(errorBoxes.isEmpty()) << qPrintable(errorBoxes.join(QLatin1Char('\n')));
        sim.stop();
    }
}
