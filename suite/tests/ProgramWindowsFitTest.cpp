// The launch pad, the logged data utilities, the upload utility and the windows every
// program shares show their whole text (see WindowTextFitTest.cpp).
#include "suite/tests/WindowSweep.h"

#include "common/controls/dialogs/FindText.h"
#include "common/controls/dialogs/frmFind.h"
#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/msgbox/frmMyMsgBox.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/platform/AppIdentity.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "launchpad/AppList.h"
#include "launchpad/frmLpd.h"
#include "logdata/frmLog.h"
#include "upload/frmUpload.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

// ---- The launch pad ----

TEST_F(WindowSweep, LaunchPad)
{
    // The launch pad loads from a temporary "suite" folder that holds an applications folder and a
    // copy of appLst.cfg from the source tree, and the program folder is pointed there.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/suite");
    ASSERT_TRUE(QDir().mkpath(applicationsFolder(folder)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KRV_SUITE_SOURCE "/appLst.cfg"), appListPath(folder)));
    ProgramUnderTest identity(QStringLiteral("KRVRZL0202"));
    overrideProgramFolder(folder);
    // The current folder is recorded here and set back once the window's scope has closed, so a
    // change the launch pad makes to it does not carry into later tests.
    const QString startFolder = QDir::currentPath();
    const QString program = QStringLiteral("KRVRZL0202");
    {
        LaunchPadOptions options;
        options.commandLine = QStringLiteral("ENG");
        options.folder = folder;
        // The master password question is answered yes at once, so no prompt stops the sweep.
        options.askMasterPassword = [] { return true; };
        frmLpd w(options);
        ASSERT_TRUE(w.loaded());
        w.show();
        // Every model and version row, and the status line of a file-only choice.
        for (int row = 0; row < w.lstModel->count(); ++row)
            w.lstModel_Click(row);
        // Only the first version row is chosen, since the status line of a file-only choice is
        // what this step shows.
        w.lstVersion_Click(0);
        check(&w, program);
        // Each of these actions opens another window, and checkAndClose looks at it under the same
        // program name. The main window stays open for the final checkTerminal.
        checkAndClose(program, [&] { w.butSystem_Click(); });
        checkAndClose(program, [&] { w.butSaveCfg_Click(); });
        checkAndClose(program, [&] { w.lstSavedCfg_Click(0); });
        checkTerminal(&w, program);
    }
    // This runs after `w` is destroyed at the closing brace, so the launch pad cannot change the
    // folder again.
    QDir::setCurrent(startFolder);
}

// ---- The logged data utilities ----

TEST_F(WindowSweep, LoggedData)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("unit.log"));
    {
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("DATE: 04/25/2013   TIME: 09:12:45\r\nRECORDS: 7\r\nTYPE: P&V\r\nTITLE 01: Top Oil Temp\r\n"
                "TITLE 02: Off\r\nTITLE 03: Off\r\n000,2013,04,24,15,35,07,723\r\n005,2013,04,24,16,00,00,310\r\n"
                "128,2013,04,24,05,00,00,412\r\n133,2013,04,24,03,00,00,12\r\n470,2013,04,25,02,10,00,0\r\n"
                "471,2013,04,25,00,00,00,17\r\n471,2013,04,25,01,00,00,18\r\n");
    }
    // The same log is opened twice, first with the edition 202 program name and profile and then
    // with edition 201, whose names differ only in their last digit.
    for (const bool older : {false, true}) {
        const QString program = older ? QStringLiteral("KRVLOG0201") : QStringLiteral("KRVLOG0202");
        ProgramUnderTest identity(program);
        LogOptions options;
        // With manual ticks the progress window moves only when tickUnload is called, which the
        // timer below does.
        options.progressTicks = frmBgraph::Ticks::Manual;
        options.profile = older ? LogDataProfile::edition201() : LogDataProfile::edition202();
        QStringList paths{log};
        // The dialog hands out the log path on the first request and an empty string on any later
        // one. `paths` is captured by reference, so takeFirst empties the shared list.
        options.fileDialog = [&paths](const QString&, bool, const FileFilter&) {
            return paths.isEmpty() ? QString() : paths.takeFirst();
        };
        frmLog w(options);
        ASSERT_TRUE(w.Form_Load(older ? QStringLiteral("ESTD, 4,0,KP, 20201, 5,1.0,01, 0,115200,N,8,1,,0,")
                                      : QStringLiteral("ESTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,")));
        w.show();
        ASSERT_TRUE(w.fileOpen());
        // Ticks come every 2 ms until the progress window is no longer shown, or until 5000 ms
        // have passed. The loaded window is then checked after loading and not during it.
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, [&w] { w.progress().tickUnload(); });
        ticks.start(2);
        pumpWait(5000, [&] { return !w.progress().progressShown(); });
        ticks.stop();
        check(&w, program);
        checkAndClose(program, [&] { w.mnuAbout_Click(); });
        checkTerminal(&w, program);
    }
}

// ---- The firmware upload utility ----

TEST_F(WindowSweep, Upload)
{
    const QString program = QStringLiteral("KRVUPL0202");
    ProgramUnderTest identity(program);
    UploadOptions options;
    options.progressTicks = frmBgraph::Ticks::Manual;
    // Every file request gets an empty string, so no firmware file is chosen.
    options.fileDialog = [](const FileFilter&) { return QString(); };
    frmUpload w(options);
    ASSERT_TRUE(w.Form_Load(QStringLiteral("ESTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,")));
    w.show();
    // The check box is set before the check, so the window is looked at in that state.
    w.chk485->setChecked(true);
    check(&w, program);
    checkAndClose(program, [&] { w.mnuAbout_Click(); });
    checkTerminal(&w, program);
}

// ---- Windows every program shares ----

TEST_F(WindowSweep, SharedWindows)
{
    const QString program = QStringLiteral("KRVCFG0202");
    ProgramUnderTest identity(program);
    // The message box with a long line, a long word and the three custom captions.
    {
        // The message joins a CRLF-separated heading, a long sentence and a path with no spaces.
        // This tests both wrapping and a word longer than any line.
        frmMyMsgBox box;
        box.butCaption1 = QStringLiteral("Retry Connection");
        box.butCaption2 = QStringLiteral("Files Only");
        box.butCaption3 = QStringLiteral("Cancel");
        box.ctr = MsgBoxFlags::AbortRetryIgnore | MsgBoxFlags::Exclamation;
        box.setMessage(QStringLiteral("WARNING\r\nThe unit did not confirm the configuration data it received. Check the "
                                      "connection and send the configuration data again before the unit is put in "
                                      "service.\r\nC:\\Users\\Engineer\\Documents\\Stelmarin\\Configurations\\Substation-12-Transformer-T3.txt"));
        box.show();
        check(&box, program);
    }
    // The progress window with the longest messages of the programs, with and without its bar.
    {
        // The window has no parent and manual ticks. It is checked twice, first with its bar and
        // the longer message, then without the bar and with the shorter one.
        frmBgraph progress(nullptr, frmBgraph::Ticks::Manual);
        progress.setCaption(QStringLiteral("Stelmarin Configuration "));
        progress.showProgress();
        progress.setBarVisible(true);
        progress.setMessage(QStringLiteral("Configuration data sent. The unit reboots to take the new settings. Please wait..."));
        check(&progress, program);
        progress.setBarVisible(false);
        progress.setMessage(QStringLiteral("Command Sent. Please wait for execution..."));
        check(&progress, program);
    }
    // The login, bare and with the older programs' caption before its box.
    for (const QString& prompt : {QString(), QStringLiteral("&Password:")}) {
        frmLogin login;
        login.setWindowTitle(QStringLiteral("File Upload Password"));
        login.setPrompt(prompt);
        login.show();
        check(&login, program);
    }
    {
        // Both find windows share one FindState and one empty text view. Each pass builds a new
        // frmFind with a different prompt.
        FindState state;
        QPlainTextEdit view;
        for (const QString& prompt : {QString(), QStringLiteral("Fi&nd What:")}) {
            frmFind find(state, &view);
            find.setPrompt(prompt);
            find.show();
            check(&find, program);
        }
    }
}
