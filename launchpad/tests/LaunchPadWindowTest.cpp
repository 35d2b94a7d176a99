// The launch pad's window without a unit: loading, the model and version choice, starting
// programs, the closing rules, the levels of its command line, system information and the
// saved-connections editor.
#include "LaunchPadFixture.h"

#include "common/controls/dialogs/MasterPassword.h"
#include "common/controls/dialogs/frmLogin.h"
#include "common/services/AppFolders.h"
#include "common/services/ConfigKeys.h"
#include "common/controls/entry/Latin1Input.h"
#include "common/record/FirmwareTable.h"
#include "launchpad/frmSavedCfg.h"
#include "launchpad/frmSystemInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#ifdef Q_OS_LINUX
#include <sys/wait.h>
#endif

using namespace lpdtest;

namespace {
// The application list the fixture writes for every test here: a "*STD" header, then one entry per
// firmware, its number first and its last five fields naming the firmware file and the
// configuration, monitoring, logging and firmware-update programs, with "None" where the entry has
// none. The all-zero first entry is the boot loader's, and 20201 names no configurator, so only
// 20202 and 8211 can appear as versions to configure.
const QString kList = QStringLiteral(
    "*STD\r\n"
    "0,0,11,1.1,None,None,None,None,KRVUPL0202\r\n"
    "20202,3,11,1.1,KRVSYS0202,KRVCFG0202,KRVMON0202,KRVLOG0202,KRVUPL0202\r\n"
    "8211,2,10,0.9,KRVSYS0111,KRVCFG0111,None,None,None\r\n"
    "20201,1,6,1.0,KRVSYS0201,None,KRVMON0201,None,None\r\n");

// Gives -1 when no item matches exactly; the window's click handlers take -1 as nothing chosen, so
// a misspelt name leaves the choice unchanged rather than failing here.
int rowOf(QListWidget* list, const QString& text)
{
    const auto items = list->findItems(text, Qt::MatchExactly);
    return items.isEmpty() ? -1 : list->row(items.first());
}

// The texts of every row in list order, so whole lists can be compared in one expectation.
QStringList itemTexts(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Checks the action buttons and their labels from index 0 in the order given; each pair must both
// match its expected state, and only as many actions as the list holds are looked at. An empty
// list gives true.
bool enabledActions(const frmLpd& w, std::initializer_list<bool> expected)
{
    int i = 0;
    for (bool on : expected) {
        if (w.butAction[i]->isEnabled() != on || w.lblAction[i]->isEnabled() != on)
            return false;
        ++i;
    }
    return true;
}
} // namespace

// Every test starts from kList with only KRVCFG0202 installed, so any other program an entry names
// is missing from the folder unless a test installs it.
class LaunchPadWindow : public LaunchPadInstall
{
protected:
    void SetUp() override
    {
        LaunchPadInstall::SetUp();
        writeAppList(kList);
        // The only program file present: the configurator of the 20202 and 8211 entries, backed by
        // the argument probe.
        installProgram(QStringLiteral("KRVCFG0202"));
    }

    // Chooses a model and a version by hand.
    void chooseFileOnly(frmLpd& w, const QString& model, const QString& version)
    {
        // The version list is refilled by the model click, so the version row must be looked up
        // only after it; calling the handlers directly needs no shown window.
        w.lstModel_Click(rowOf(w.lstModel, model));
        w.lstVersion_Click(rowOf(w.lstVersion, version));
    }
};

TEST_F(LaunchPadWindow, MissingApplicationListEndsTheProgram)
{
    // Without the list the window cannot load: one message box, and loaded() stays false.
    QFile::remove(appListPath(folder));
    frmLpd& w = open();
    EXPECT_FALSE(w.loaded());
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral(
                                 "There is an error with the Launch Pad configuration file. Please run installation package again.")});
    // Only the flag bits under the mask 240 are compared, so other flag bits the box may carry do
    // not affect the check.
    EXPECT_EQ(MsgBoxScript::lastRecord().flags & 240, 16);
}

TEST_F(LaunchPadWindow, LoadFillsTheLists)
{
    frmLpd& w = open();
    ASSERT_TRUE(w.loaded());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stelmarin Communication and Application Launch Pad"));
    // Unit numbers are listed as two digits, 00 to 99.
    EXPECT_EQ(w.lstUnitID->count(), 100);
    EXPECT_EQ(w.lstUnitID->item(0)->text(), QStringLiteral("00"));
    EXPECT_EQ(w.lstUnitID->item(99)->text(), QStringLiteral("99"));
    EXPECT_EQ(w.lstModel->count(), 14);
    EXPECT_EQ(w.lstModel->item(11)->text(), QStringLiteral("KP with PYRX"));
    // No model is chosen at load, which is why the version list stays hidden and all four actions
    // are off.
    EXPECT_EQ(w.lstModel->currentRow(), -1);
    EXPECT_TRUE(w.lstVersion->isHidden());
    EXPECT_EQ(itemTexts(w.lstSavedCfg), QStringList{QStringLiteral("Add, Delete or Edit entries...")});
    EXPECT_TRUE(enabledActions(w, {false, false, false, false}));
    EXPECT_TRUE(w.txtSet->isHidden());
    EXPECT_TRUE(w.lblVersionNr->text().startsWith(QStringLiteral("Stelmarin Launch Pad\r\nVersion KRVRZL0202")));
    // No command line was given, so the level letter at the end of the version text is the default
    // U, and no password was asked (checked at the end).
    EXPECT_TRUE(w.lblVersionNr->text().endsWith(QLatin1Char('U')));
    EXPECT_TRUE(w.lblInstructions->text().contains(QLatin1String("in the range of COM1 to COM16.")));
    EXPECT_EQ(w.butExit->toolTip(), QStringLiteral("Exit Launch Pad"));
    EXPECT_EQ(w.link().profile(), CommLinkProfile::revised());
    EXPECT_TRUE(w.link().logRx && w.link().logTx);
    EXPECT_EQ(w.cbExtended->toolTip(), QStringLiteral(
        "Select to search for a Connected Unit on Comm Ports by changing Baud Rate, Parity Mode and Data Bits"));
    w.cbExtended->setChecked(true);
    // setChecked emits no clicked signal, so the handler that swaps the tool tip is called by
    // hand.
    w.cbExtended_Click();
    EXPECT_EQ(w.cbExtended->toolTip(),
              QStringLiteral("Unselect to search for a Connected Unit on Comm Ports by changing only Baud Rate"));
    EXPECT_EQ(passwordAsked, 0);
}

TEST_F(LaunchPadWindow, ControlsThatComeAndGoLeaveTheListsInPlace)
{
    frmLpd& w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Showing or hiding a control only posts a layout request; settling first makes the geometry
    // read here the one the layouts will give.
    auto listPlaces = [&w] {
        settleLayouts();
        return QList<QRect>{w.lstUnitID->geometry(), w.lstModel->geometry(), w.lstSavedCfg->geometry()};
    };
    const QList<QRect> places = listPlaces();
    const QRect statusPlace = w.lblFlash->geometry();

    // The status line, as its blink hides and shows it, and with a text long enough to wrap.
    w.lblFlash->hide();
    EXPECT_EQ(listPlaces(), places);
    w.lblFlash->show();
    // Choosing a model and version gives the status line a text, which the long text below then
    // replaces.
    w.lstModel_Click(rowOf(w.lstModel, QStringLiteral("KP with PYRX")));
    w.lstVersion_Click(0);
    ASSERT_TRUE(w.statusText().contains(QLatin1String("File configuration only")));
    w.lblFlash->setText(QStringLiteral(
        "Enhanced Stelmarin KP with PYRX, Firmware KRVSYS0202, Rev 3, detected on TCP/IP 192.168.100.200:10001."));
    EXPECT_EQ(listPlaces(), places);
    EXPECT_EQ(w.lblFlash->geometry(), statusPlace);

    // The version list shown beside the model list, the save button, the settings string.
    EXPECT_FALSE(w.lstVersion->isHidden());
    w.butSaveCfg->show();
    EXPECT_EQ(listPlaces(), places);
    // Toggled twice, so the window ends with the settings string hidden again and the version
    // label must be back where it was.
    w.toggleSettingsView();
    ASSERT_FALSE(w.txtSet->isHidden());
    EXPECT_EQ(listPlaces(), places);
    const QRect versionPlace = w.lblVersionNr->geometry();
    w.toggleSettingsView();
    settleLayouts();
    EXPECT_EQ(w.lblVersionNr->geometry(), versionPlace);
}

TEST_F(LaunchPadWindow, LoadMovesToTheUserFolderWhereTheSavedListDialogsOpen)
{
    // The folder root comes from the environment; canonical paths make the comparisons below hold
    // through symbolic links.
    const QString root = QFileInfo(qEnvironmentVariable("KRV_FOLDER_ROOT")).canonicalFilePath();
    ASSERT_FALSE(root.isEmpty());
    // The current folder must not already be the user folder, or the check that loading moved
    // there would prove nothing.
    ASSERT_NE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(getPathUser()).canonicalFilePath());
    // An empty saved-configurations key leaves the editor with no file, so its title carries no
    // path.
    setConfigKey(kSavedConfigurationsKey, QString());
    frmLpd& w = open();
    ASSERT_TRUE(w.loaded());
    const QString user = QFileInfo(getPathUser()).canonicalFilePath();
    EXPECT_TRUE(user.startsWith(root + QLatin1Char('/'))) << qPrintable(user);
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), user);

    // The editor's own dialogs, as the File menu opens them.
    frmSavedCfg editor(w, false);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Saved Communications List"));   // no file yet
    // The file dialog is modal, so trigger() does not return until it closes; the 10 ms timer
    // fires inside the dialog's own loop, notes its folder and rejects it. If no dialog opens, the
    // result stays empty and the comparison fails.
    auto folderOfNextDialog = [](QAction* menuItem) {
        QString opened;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped at once so the timer does not act on a later dialog.
            look.stop();
            opened = QFileInfo(dialog->directory().absolutePath()).canonicalFilePath();
            dialog->reject();
        });
        look.start(10);
        menuItem->trigger();
        return opened;
    };
    EXPECT_EQ(folderOfNextDialog(editor.mnuOpen), user);
    EXPECT_EQ(folderOfNextDialog(editor.mnuSaveAs), user);
    // Cancelled dialogs change neither the title nor the saved key.
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Saved Communications List"));
    EXPECT_TRUE(getConfigKey(kSavedConfigurationsKey).isEmpty());
}

TEST_F(LaunchPadWindow, ModelAndVersionForFilesOnly)
{
    frmLpd& w = open();
    w.lstModel_Click(rowOf(w.lstModel, QStringLiteral("QY")));
    EXPECT_FALSE(w.lstVersion->isHidden());
    // QY lists the firmware of both entries that name a configurator, 20202 then 8211.
    EXPECT_EQ(itemTexts(w.lstVersion), (QStringList{"KRVSYS0202", "KRVSYS0111"}));
    EXPECT_EQ(w.statusText(), QStringLiteral(" QY. Select Firmware version..."));
    EXPECT_TRUE(enabledActions(w, {false, false, false, false}));

    w.lstModel_Click(rowOf(w.lstModel, QStringLiteral("NVB")));
    EXPECT_EQ(itemTexts(w.lstVersion), (QStringList{"KRVSYS0202"}));   // 20201 has no configurator
    w.lstModel_Click(rowOf(w.lstModel, QStringLiteral("HW with PYRX")));
    EXPECT_EQ(itemTexts(w.lstVersion), (QStringList{"KRVSYS0202"}));

    w.lstVersion_Click(0);
    EXPECT_EQ(w.statusText(), QStringLiteral("Enhanced Stelmarin HW with PYRX, Firmware KRVSYS0202. File configuration only"));
    // The settings string begins with the level letter and the list's STD header, carries the
    // model's fields and the link's serial settings; this is the text the started program later
    // gets as its one argument.
    EXPECT_EQ(w.settingsString(), QStringLiteral("USTD, 7,1,HW with PYRX, 20202, 3,1.1,00,0,")
                                      + w.link().serialPort().settingsText() + QStringLiteral(",,0,"));
    // Firmware Update needs a unit, even though the entry names a program for it.
    EXPECT_TRUE(enabledActions(w, {true, true, true, false}));
    EXPECT_EQ(w.record().modelType, 7);
    EXPECT_NE(w.record().pyrxOption, 0);

    // A click with nothing chosen changes nothing.
    w.lstVersion_Click(-1);
    EXPECT_TRUE(enabledActions(w, {true, true, true, false}));
}

TEST_F(LaunchPadWindow, ActionsStartTheirProgramOnceUnlessShiftIsHeld)
{
    frmLpd& w = open();
    chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
    // Taken before the click, since the started program must receive exactly this text.
    const QString settings = w.settingsString();

    w.butAction_Click(ActionConfiguration);
    ASSERT_EQ(launcher.starts().size(), 1);
    EXPECT_EQ(launcher.starts().at(0).program, programFilePath(folder, QStringLiteral("KRVCFG0202")));
    EXPECT_EQ(launcher.starts().at(0).arguments, QStringList{settings});
    // After a start without Shift both the button and its label are disabled, so a second click
    // cannot start the program twice.
    EXPECT_FALSE(w.butAction[ActionConfiguration]->isEnabled());
    EXPECT_FALSE(w.lblAction[ActionConfiguration]->isEnabled());
    ASSERT_EQ(w.launchedPrograms().programs().size(), 1);
    EXPECT_EQ(w.launchedPrograms().programs().at(0).description,
              QStringLiteral("Configuration and Calibration -> KRVCFG0202"));

    // With Shift held the button stays, and the same program can be started again.
    chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
    // The fixture's shiftHeld callback reads this flag at each click, so it must be set before and
    // cleared after.
    shift = true;
    w.butAction_Click(ActionConfiguration);
    w.butAction_Click(ActionConfiguration);
    shift = false;
    EXPECT_TRUE(w.butAction[ActionConfiguration]->isEnabled());
    // One start from before plus the two with Shift held; each becomes a task of its own.
    EXPECT_EQ(launcher.starts().size(), 3);
    EXPECT_EQ(w.launchedPrograms().programs().size(), 3);

    // A program missing from the folder.
    w.butAction_Click(ActionMonitor);
    EXPECT_EQ(launcher.starts().size(), 3);
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("Application not found. Try to reinstall the software package.")});
    EXPECT_EQ(MsgBoxScript::lastRecord().flags & 240, 16);
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Stelmarin Launch Pad"));
    EXPECT_FALSE(w.butAction[ActionMonitor]->isEnabled());

    // A start that fails for another reason records no task.
    chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
    // The recording launcher refuses only the next start; the count of tasks must stay at three.
    launcher.failNext();
    w.butAction_Click(ActionConfiguration);
    EXPECT_EQ(w.launchedPrograms().programs().size(), 3);
}

TEST_F(LaunchPadWindow, AnOlderUnitChosenByHandStartsItsConfiguratorFilesOnly)
{
    // The suite's own full application list replaces kList here, with the two configurators its
    // older entries name installed.
    QFile list(QStringLiteral(KRV_LAUNCHPAD_APPLIST));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    writeAppList(QString::fromLatin1(list.readAll()));
    installProgram(QStringLiteral("J5WCFG0204"));
    installProgram(QStringLiteral("JVWCFG0202"));
    frmLpd& w = open();
    ASSERT_TRUE(w.loaded());
    shift = true;   // the button stays for the next choice
    const struct
    {
        const char* model;
        const char* version;
        const char* firmware;
        const char* program;
    } rows[] = {{"KPZ", "J5WSYS0201", "5201", "J5WCFG0204"},
                {"KPZ", "J5WSYS0204", "5204", "J5WCFG0204"},
                {"KPZ", "J5WSYS0205", "5205", "J5WCFG0204"},
                // The JVW line's one firmware serves three models (model code 10).
                {"RM", "JVWSYS0201", "10201", "JVWCFG0202"},
                {"HW", "JVWSYS0201", "10201", "JVWCFG0202"},
                {"QY", "JVWSYS0201", "10201", "JVWCFG0202"}};
    // Each row checks that the settings string carries the chosen model and firmware and that the
    // named configurator is started with it. For a string like "USTD, 7,1,HW with PYRX, 20202,..."
    // field 4 counted from 1 is the model and field 5 is " 20202", hence the trim.
    for (const auto& [model, version, firmware, program] : rows) {
        chooseFileOnly(w, QString::fromLatin1(model), QString::fromLatin1(version));
        const QString settings = w.settingsString();
        EXPECT_EQ(getTextFromCsv(settings, 4), QString::fromLatin1(model)) << version;
        EXPECT_EQ(getTextFromCsv(settings, 5).trimmed(), QString::fromLatin1(firmware)) << version;
        EXPECT_TRUE(w.butAction[ActionConfiguration]->isEnabled()) << model << " " << version;
        // Counting before the click makes each row prove exactly one new start.
        const qsizetype before = launcher.starts().size();
        w.butAction_Click(ActionConfiguration);
        ASSERT_EQ(launcher.starts().size(), before + 1) << version;
        EXPECT_EQ(launcher.starts().last().program, programFilePath(folder, QString::fromLatin1(program)));
        EXPECT_EQ(launcher.starts().last().arguments, QStringList{settings});
    }
    shift = false;
}

TEST_F(LaunchPadWindow, ClosingWaitsForTheProgramsItStarted)
{
    frmLpd& w = open();
    w.show();
    chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
    shift = true;
    w.butAction_Click(ActionConfiguration);
    w.butAction_Click(ActionConfiguration);
    shift = false;
    // The recording launcher gives each start a task id; these pick which program a later finish()
    // ends.
    const qint64 first = launcher.starts().at(0).taskId;
    const qint64 second = launcher.starts().at(1).taskId;

    // close() gives false while programs it started still run; the box names each running program
    // on a line of its own.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    const QString twoRunning = QStringLiteral(
        "The following application(s) launched by <Stelmarin Communication and Application Launch Pad> are still running.\r\n"
        "Please terminate them before proceeding:\r\n\r\n"
        "Configuration and Calibration -> KRVCFG0202\r\nConfiguration and Calibration -> KRVCFG0202\r\n");
    EXPECT_EQ(MsgBoxScript::lastRecord().message, twoRunning);
    // The masked flags differ from those of the error boxes above.
    EXPECT_EQ(MsgBoxScript::lastRecord().flags & 240, 48);

    // With one program still running the close is still refused and one program is named.
    launcher.finish(first);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.runningPrograms().size(), 1);
    launcher.finish(second);
    // Only when both have ended does the window close.
    EXPECT_TRUE(w.close());
}

// A started program whose window has closed, but whose process still takes its leave, is
// not named when the launch pad closes at that moment; while its window was open it was.
TEST_F(LaunchPadWindow, AProgramWhoseWindowClosedIsNotListedAsRunning)
{
    // The probe appends its arguments to the first file, waits for the second to exist, then stays
    // 1400 ms more; the EnvVar objects restore the variables when the test ends.
    const QString out = dir.path() + QStringLiteral("/probe.txt");
    const QString closeRequest = dir.path() + QStringLiteral("/close");
    const EnvVar probeOut("KRV_ARGPROBE_OUT", out);
    const EnvVar probeClose("KRV_ARGPROBE_CLOSE", closeRequest);
    const EnvVar leaveTaking("KRV_ARGPROBE_MS", QStringLiteral("1400"));   // as a program was seen to take
    // A real launcher, so the probe runs as its own process and the launch pad must tell from the
    // system whether it has ended.
    SystemProcessLauncher system;
    // This grace is handed to the window by open(), well above the probe's 1400 ms of
    // leave-taking.
    endingGraceMs = kGenerousMs;
    frmLpd& w = open(QString(), &system);
    w.show();
    chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
    w.butAction_Click(ActionConfiguration);
    ASSERT_EQ(w.launchedPrograms().programs().size(), 1);
    const auto probeSays = [&out](const QByteArray& line) {
        QFile f(out);
        return f.open(QIODevice::ReadOnly) && f.readAll().split('\n').contains(line);
    };
    // "argc=1" means the probe has started and got its one argument, the settings string.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return probeSays("argc=1"); }));
    EXPECT_EQ(w.runningPrograms(), QStringList{QStringLiteral("Configuration and Calibration -> KRVCFG0202")});

    // The user closes the program's window, then at once the launch pad.
    QFile(closeRequest).open(QIODevice::WriteOnly);
    // Once "closed" is written the probe is in its 1400 ms wait, so the close that follows falls
    // inside the leave-taking.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return probeSays("closed"); }));
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    // A task id of 0 marks the program the launch pad takes as ended.
    EXPECT_TRUE(w.launchedPrograms().programs().at(0).taskId == 0) << "the program has ended";
}

#ifdef Q_OS_LINUX
// Once a started program has ended, the system may give its number to another process (seen
// after about 25 minutes of use): the launch pad takes the program as ended and closes at a
// click on Exit. Numbers are given out in turn, so the test runs as the first process of a
// process namespace of its own, where it can say which number the next process gets.
TEST_F(LaunchPadWindow, ANumberNowHeldByAnotherProcessIsAnEndedProgram)
{
    // The outer run starts this same binary, filtered to this one test, as the first process of
    // new user and process namespaces with its own /proc; the variable marks the inner run so it
    // does not start yet another.
    if (!qEnvironmentVariableIsSet("KRV_IN_PID_NAMESPACE")) {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        QProcess inner;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KRV_IN_PID_NAMESPACE"), QStringLiteral("1"));
        inner.setProcessEnvironment(env);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        inner.start(QStringLiteral("unshare"),
                    {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--pid"),
                     QStringLiteral("--fork"), QStringLiteral("--mount-proc"), QCoreApplication::applicationFilePath(),
                     QStringLiteral("--gtest_filter=%1.%2").arg(QLatin1String(test->test_suite_name()),
                                                               QLatin1String(test->name()))});
        // A system without unshare skips the test rather than failing it.
        if (!inner.waitForStarted(kGenerousMs))
            GTEST_SKIP() << "no unshare to make a process namespace with";
        ASSERT_TRUE(inner.waitForFinished(kGenerousMs));
        const QByteArray output = inner.readAll();
        // Without gtest's RUN line the inner binary never ran, so namespaces could not be made
        // here.
        if (!output.contains("[ RUN      ]"))
            GTEST_SKIP() << "this system makes no process namespace here: " << output.toStdString();
        // The outer test passes only if the inner run exited with 0 and reported its one test
        // passed.
        EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }

    const QString out = dir.path() + QStringLiteral("/probe.txt");
    const QString closeRequest = dir.path() + QStringLiteral("/close");
    const EnvVar probeOut("KRV_ARGPROBE_OUT", out);
    const EnvVar probeClose("KRV_ARGPROBE_CLOSE", closeRequest);
    SystemProcessLauncher system;
    frmLpd& w = open(QString(), &system);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
    // Clicked through the real button rather than by calling its handler.
    QTest::mouseClick(w.butAction[ActionConfiguration], Qt::LeftButton);
    ASSERT_EQ(w.launchedPrograms().programs().size(), 1);
    // With the system launcher the task id is the process id, which waitpid and the number reuse
    // below rely on.
    const qint64 pid = w.launchedPrograms().programs().at(0).taskId;
    // Number 1 is this process, the first of the namespace, so the program must have a higher one.
    ASSERT_GT(pid, 1);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&out] { return QFile::exists(out); }));
    EXPECT_EQ(w.runningPrograms(), QStringList{QStringLiteral("Configuration and Calibration -> KRVCFG0202")});

    // The program ends. Here the first process of the namespace (this one) takes over what is
    // left of it and frees its number.
    QFile(closeRequest).open(QIODevice::WriteOnly);
    // waitpid blocks until the probe has ended and been reaped; only then is its number free to be
    // given out again.
    ASSERT_EQ(::waitpid(static_cast<pid_t>(pid), nullptr, 0), pid);

    // The next process gets the ended program's number.
    QProcess other;
    // Writing pid - 1 to ns_last_pid makes the next process get pid, for example 6 written when
    // the probe had 7. Another process can take the number first, so a wrong one is killed and the
    // write retried, up to five times.
    for (int attempt = 0; attempt < 5 && other.processId() != pid; ++attempt) {
        if (other.state() != QProcess::NotRunning) {
            other.kill();
            other.waitForFinished();
        }
        QFile lastPid(QStringLiteral("/proc/sys/kernel/ns_last_pid"));
        ASSERT_TRUE(lastPid.open(QIODevice::WriteOnly)) << qPrintable(lastPid.errorString());
        lastPid.write(QByteArray::number(pid - 1));
        lastPid.close();
        other.start(QStringLiteral("sleep"), {QStringLiteral("600")});
        ASSERT_TRUE(other.waitForStarted());
    }
    ASSERT_EQ(other.processId(), pid);

    // Exit must now close without a box, though a process with the program's number is running.
    QTest::mouseClick(w.butExit, Qt::LeftButton);
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    EXPECT_FALSE(w.isVisible()) << "the launch pad closed";
    EXPECT_EQ(w.launchedPrograms().programs().at(0).taskId, 0);
    // The sleep process would otherwise outlive the test.
    other.kill();
    other.waitForFinished();
}
#endif

TEST_F(LaunchPadWindow, ShiftClosesWithoutTheCheck)
{
    frmLpd& w = open();
    w.show();
    chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
    w.butAction_Click(ActionConfiguration);
    shift = true;
    // With Shift held the close goes through at once with a program running, and no box at all is
    // shown.
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

TEST_F(LaunchPadWindow, FactoryAndEngineeringNeedTheMasterPassword)
{
    struct Case { const char* line; bool password; const char* letter; };
    // Each case opens a new window; the level word must match in capitals, so "Factory" gets the
    // default U without a password being asked, and "ENG" refused falls back to U.
    for (const Case c : {Case{"FACTORY", true, "F"}, Case{"ENG", true, "E"}, Case{"ENG", false, "U"}, Case{"Factory", true, "U"}}) {
        passwordGiven = c.password;
        frmLpd& w = open(QString::fromLatin1(c.line));
        EXPECT_TRUE(w.lblVersionNr->text().endsWith(QString::fromLatin1(c.letter))) << c.line;
        chooseFileOnly(w, QStringLiteral("KP"), QStringLiteral("KRVSYS0202"));
        EXPECT_TRUE(w.settingsString().startsWith(QString::fromLatin1(c.letter) + QStringLiteral("STD, 4,0,KP,"))) << c.line;
    }
    // Three of the four lines asked for the password; the mixed-case one did not.
    EXPECT_EQ(passwordAsked, 3);
}

TEST_F(LaunchPadWindow, TheLoginWindowGuardsTheLevels)
{
    // The real login: the master password opens, a wrong one is refused until Cancel.
    ASSERT_TRUE(setMasterPassword(QStringLiteral("lpd42")));
    // The window's constructor shows the login modally and blocks, so the answer is scheduled
    // before it and runs inside the login's own loop. A refused password leaves the login open,
    // which is when Cancel is clicked.
    auto answerLogin = [](const QString& typed, bool cancelAfter) {
        QTimer::singleShot(50, [typed, cancelAfter] {
            auto* login = qobject_cast<frmLogin*>(QApplication::activeModalWidget());
            if (!login)
                return;
            login->txtPassword()->setText(typed);
            login->butOk()->click();
            if (cancelAfter && login->isVisible())
                login->butCancel()->click();
        });
    };
    // These options set no askMasterPassword, so the real login window is used instead of the
    // fixture's callback.
    LaunchPadOptions options;
    options.folder = folder;
    options.launcher = &launcher;

    options.commandLine = QStringLiteral("ENG");
    answerLogin(QStringLiteral("lpd42"), false);
    frmLpd granted(options);
    EXPECT_EQ(granted.level().letter(), QStringLiteral("E"));

    options.commandLine = QStringLiteral("FACTORY");
    answerLogin(QStringLiteral("wrong"), true);
    frmLpd refused(options);
    EXPECT_EQ(refused.level().letter(), QStringLiteral("U"));
    EXPECT_TRUE(boxMessages().contains(QStringLiteral("Invalid password, try again!")));
    // The password set above is removed so later tests do not find it.
    resetMasterPassword();
}

TEST_F(LaunchPadWindow, SystemInformationTable)
{
    // With the monitor installed, the first row shows two of its programs present.
    installProgram(QStringLiteral("KRVMON0202"));
    const AppList list = parseAppList(kList);
    const QList<SystemInfoRow> rows = systemInfoRows(list, folder);
    ASSERT_EQ(rows.size(), 3);   // the boot loader's entry is kept out
    EXPECT_EQ(rows.at(0).versionCaption, QStringLiteral("KRVSYS0202"));
    // The 20202 row expects picture 302 for its two installed programs and 113 for KRVLOG0202,
    // named but not installed, whose name is still shown after twelve spaces; None entries in the
    // 8211 and 20201 rows expect 301 and no text.
    EXPECT_EQ(rows.at(0).cells[0].picture, 302);
    EXPECT_EQ(rows.at(0).cells[0].text, QStringLiteral("            KRVCFG0202"));
    EXPECT_EQ(rows.at(0).cells[1].picture, 302);
    EXPECT_EQ(rows.at(0).cells[2].picture, 113);
    EXPECT_EQ(rows.at(0).cells[2].text, QStringLiteral("            KRVLOG0202"));
    EXPECT_EQ(rows.at(1).cells[1].picture, 301);
    EXPECT_TRUE(rows.at(1).cells[1].text.isEmpty());
    EXPECT_EQ(rows.at(2).cells[0].picture, 301);

    frmSystemInfo info(list, folder);
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Transformer Stelmarin Applications List"));
    EXPECT_EQ(info.grdTable->rowCount(), 3);
    EXPECT_EQ(info.grdTable->columnCount(), 5);
    EXPECT_EQ(info.grdTable->horizontalHeaderItem(4)->text(), QStringLiteral("Firmware Update"));
}

TEST_F(LaunchPadWindow, SettingsStringViewAndTerminalGestures)
{
    frmLpd& w = open();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.txtSet->isHidden());
    // Shift alone with the middle button does nothing; Shift and Ctrl together toggle the settings
    // string view.
    QTest::mouseClick(w.picLogo, Qt::MiddleButton, Qt::ShiftModifier);
    EXPECT_TRUE(w.txtSet->isHidden());
    QTest::mouseClick(w.picLogo, Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(w.txtSet->isHidden());
    QTest::mouseClick(w.picLogo, Qt::MiddleButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(w.txtSet->isHidden());

    // The terminal window is built at its first use: here the first Ctrl+T.
    EXPECT_EQ(w.terminal(), nullptr);
    // The key click reaches the window's shortcut only while the window is active.
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(w.terminal(), nullptr);
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Launch Pad"));
    EXPECT_TRUE(w.terminal()->isVisible());
    // The second Ctrl+T hides the same terminal rather than building another.
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(w.terminal()->isVisible());
}

TEST_F(LaunchPadWindow, SavedConnectionsEditor)
{
    frmLpd& w = open();
    const QString path = dir.path() + QStringLiteral("/units.cfg");
    int dialogs = 0;
    QString dialogAnswer;

    // With no file set, Apply asks for one first; cancelling it writes nothing.
    {
        frmSavedCfg editor(w, false);
        // The file dialog is replaced by a callback that counts its calls and gives dialogAnswer;
        // an empty answer stands for Cancel.
        editor.chooseFile = [&](bool) {
            ++dialogs;
            return dialogAnswer;
        };
        EXPECT_EQ(editor.rowCount(0) + editor.rowCount(1), 0);
        EXPECT_FALSE(editor.butApply->isEnabled());
        EXPECT_EQ(editor.butExit->text(), QStringLiteral("Exit"));
        // Table 0 holds serial connections and table 1 network ones, as the saved file below
        // shows.
        editor.addNewItem(0, QStringLiteral("ENTER NEW CONNECTION NAME..."));
        EXPECT_TRUE(editor.editing());
        ASSERT_NE(editor.textEditor(), nullptr);
        EXPECT_EQ(editor.butExit->text(), QStringLiteral("Cancel"));
        editor.textEditor()->setText(QStringLiteral("Bench"));
        editor.tabToNext();   // to the model
        ASSERT_NE(editor.listEditor(), nullptr);
        EXPECT_EQ(editor.listEditor()->count(), 14);
        editor.listEditor()->setCurrentIndex(4);   // KP
        // Clicking another cell commits the open editor, here the model, and opens the new cell's
        // editor.
        editor.cellClicked(0, 0, ColBaud);         // commits the model, opens the baud list
        ASSERT_NE(editor.listEditor(), nullptr);
        EXPECT_EQ(editor.listEditor()->currentText(), QStringLiteral("19200"));
        editor.listEditor()->setCurrentText(QStringLiteral("9600"));
        editor.addNewItem(1, QStringLiteral("ENTER NEW CONNECTION NAME..."));
        editor.textEditor()->setText(QStringLiteral("Yard"));
        editor.cellClicked(1, 0, ColIp);
        editor.textEditor()->setText(QStringLiteral("127.0.0.1"));
        editor.tabToNext();
        EXPECT_TRUE(editor.textEditor() != nullptr);   // the TCP port, the next visible column
        editor.textEditor()->setText(QStringLiteral("5001"));
        editor.tabToNext();                            // the hidden serial columns are skipped
        EXPECT_TRUE(editor.textEditor() != nullptr);

        dialogAnswer.clear();
        // With no file set, Apply first asks for one; the cancelled answer makes save() return
        // false and nothing is written.
        EXPECT_FALSE(editor.save(false));
        EXPECT_EQ(dialogs, 1);
        EXPECT_FALSE(QFile::exists(path));

        dialogAnswer = path;
        EXPECT_TRUE(editor.save(false));
        EXPECT_EQ(dialogs, 2);
        // A successful save also records the file in the configuration, where a later editor finds
        // it.
        EXPECT_EQ(getConfigKey(QStringLiteral("Saved Configurations File")), path);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Serial row first: the port "Search" is written as text, fields left empty stay empty, and
    // the network row keeps the default model RM and baud 19200.
    EXPECT_EQ(QString::fromLatin1(file.readAll()),
              QStringLiteral("Bench,KP,00,Search,9600,N,8,1,,,\r\nYard,RM,00,0,19200,N,8,1,127.0.0.1,5001,\r\n"));
    file.close();
    // Saving refreshes the launch pad's list, after its fixed editor entry.
    EXPECT_EQ(itemTexts(w.lstSavedCfg), (QStringList{"Add, Delete or Edit entries...", "Bench", "Yard"}));
    ASSERT_EQ(w.savedList().size(), 2);
    // The "Search" port is read back as a search over all ports.
    EXPECT_TRUE(w.savedList().at(0).searchAllPorts);
    EXPECT_EQ(w.savedList().at(1).tcpPort, 5001);

    // Deleting the serial row, then Restore brings the file's rows back.
    {
        frmSavedCfg editor(w, false);
        editor.chooseFile = [&](bool) { return path; };
        // The file is found from the key set by the save above, and the title names it.
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Saved Communications List - ") + path);
        EXPECT_EQ(editor.rowCells(0, 0)[ColPort], QStringLiteral("Search"));
        editor.cellClicked(0, 0, ColName);
        editor.deleteRow();
        EXPECT_EQ(editor.rowCount(0), 0);
        EXPECT_TRUE(editor.butRestore->isEnabled());
        // Restore puts back the rows as the file holds them, undoing the delete.
        editor.restore();
        EXPECT_EQ(editor.rowCount(0), 1);
        editor.cellClicked(0, 0, ColName);
        editor.deleteRow();
        EXPECT_TRUE(editor.save(false));   // the file is set: no dialog
    }
    EXPECT_EQ(itemTexts(w.lstSavedCfg), (QStringList{"Add, Delete or Edit entries...", "Yard"}));
}

// A TCP port that is not a whole number from 1 to 65535 was saved as it stood and read back
// as port 0 ("Selected Unit is not on-line."): Apply names it and writes nothing.
TEST_F(LaunchPadWindow, SavedConnectionTcpPortIsAWholeNumberFrom1To65535)
{
    frmLpd& w = open();
    const QString path = dir.path() + QStringLiteral("/ports.cfg");
    // With the file set beforehand, each Apply writes straight away without asking for a file.
    setConfigKey(QStringLiteral("Saved Configurations File"), path);
    frmSavedCfg editor(w, false);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::mouseClick(editor.butNewEthernet, Qt::LeftButton);
    ASSERT_NE(editor.textEditor(), nullptr);
    QTest::keyClicks(editor.textEditor(), QStringLiteral("Yard"));
    QTableWidget* grid = editor.grdTable[1];
    // Clicks the centre of row 0's cell through the viewport, as a user would, so the editor opens
    // the usual way.
    const auto clickCell = [grid](int column) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, column)).center());
    };
    clickCell(ColIp);
    ASSERT_NE(editor.textEditor(), nullptr);
    QTest::keyClicks(editor.textEditor(), QStringLiteral("10.1.1.7"));
    // The bad ports: letters, each end of the range just missed, empty, a fraction, a negative and
    // a number beyond int. Records are cleared each time, so one record means this Apply gave
    // exactly one box.
    for (const char* port : {"abc", "0", "65536", "", "5.5", "-1", "99999999999"}) {
        SCOPED_TRACE(port);
        MsgBoxScript::clearRecords();
        clickCell(ColTcpPort);
        ASSERT_NE(editor.textEditor(), nullptr);
        editor.textEditor()->selectAll();
        QTest::keyClick(editor.textEditor(), Qt::Key_Backspace);
        QTest::keyClicks(editor.textEditor(), QString::fromLatin1(port));
        QTest::mouseClick(editor.butApply, Qt::LeftButton);
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::lastRecord().message,
                  QStringLiteral("The Port \"%1\" of the connection \"Yard\" is not a whole number from 1 to 65535.").arg(QString::fromLatin1(port)));
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_NE(editor.textEditor(), nullptr) << "the port cell opens for the mend";
        EXPECT_TRUE(editor.butApply->isEnabled());
    }
    // Whatever way the number is typed, the file holds the number.
    const struct
    {
        const char* typed;
        int port;
    } accepted[] = {{"65535", 65535}, {" 80", 80}, {"80 ", 80}, {"080", 80}, {"+80", 80}, {"000001", 1}};
    for (const auto& a : accepted) {
        SCOPED_TRACE(a.typed);
        MsgBoxScript::clearRecords();
        // A good Apply may have closed the port editor, so it is opened again before typing.
        if (!editor.textEditor())
            clickCell(ColTcpPort);
        ASSERT_NE(editor.textEditor(), nullptr);
        editor.textEditor()->selectAll();
        QTest::keyClick(editor.textEditor(), Qt::Key_Backspace);
        QTest::keyClicks(editor.textEditor(), QString::fromLatin1(a.typed));
        QTest::mouseClick(editor.butApply, Qt::LeftButton);
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Spaces, a plus sign and leading zeros all give the plain number, in the file, in the
        // launch pad's list and in the grid cell.
        EXPECT_EQ(QString::fromLatin1(file.readAll()), QStringLiteral("Yard,RM,00,0,19200,N,8,1,10.1.1.7,%1,\r\n").arg(a.port));
        ASSERT_EQ(w.savedList().size(), 1);
        EXPECT_EQ(w.savedList().at(0).tcpPort, a.port);
        EXPECT_EQ(editor.rowCells(1, 0)[ColTcpPort], QString::number(a.port));
    }
}

TEST_F(LaunchPadWindow, SavedConnectionNameRefusesCharactersTheFileCannotHold)
{
    frmLpd& w = open();
    frmSavedCfg editor(w, false);
    editor.addNewItem(1, QStringLiteral("ENTER NEW CONNECTION NAME..."));
    ASSERT_NE(editor.textEditor(), nullptr);
    // Clears the name the new row starts with, so the keys typed below make the whole text.
    editor.textEditor()->clear();
    // Each character is sent as a key event carrying only its text; U+2019 lies outside Latin-1
    // and must be refused, while U+00E9 lies within it and is kept.
    for (const QChar c : QStringLiteral("Yard ") + QChar(0x2019) + QStringLiteral("5") + QChar(0xE9)) {
        QTest::sendKeyEvent(QTest::Press, editor.textEditor(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, editor.textEditor(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    EXPECT_EQ(editor.textEditor()->text(), QStringLiteral("Yard 5") + QChar(0xE9));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    // One box, built from the code point of the refused character.
    EXPECT_EQ(MsgBoxScript::lastRecord().message, nonLatin1Message(0x2019));
}
