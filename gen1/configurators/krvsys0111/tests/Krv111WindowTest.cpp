// KRVCFG0111's main window, offscreen: start-up by settings string, menus by model and user
// level, the views, the module's table items, and the files (save, open, older layouts,
// another model's file, refusals).
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ErrorHandler.h"
#include "common/testsupport/FileDialogAnswers.h"
#include "common/testsupport/ProgramRun.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/testsupport/TestFolders.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace krv111test;

namespace {
// Drives the configurator's main window (frmSDI) without a screen and checks what it shows and
// writes: start-up from a settings string, menu items by model, user level and connection, the two
// setting-list views, the module table items, and opening and saving files. The Window fixture
// builds one window on a Gen1Context and starts it with Form_Load; tests then read the window's
// document and state and the context's note strings. Each test also reads MsgBoxScript to see
// which boxes the program raised, or pushes the answers they get. Files are written into a
// temporary folder as Latin-1: the data string, a separator character (code 250, or 249 for
// another line's files), then an S line or a setting list, each ending in CR LF.
const QString kCrLf = QStringLiteral("\r\n");
// Written as one byte by writeFile's Latin-1 conversion; it ends the data string in this program's
// files, and the tests call it byte 250.
const QChar kSep(250);
// A user-level settings string for an NVB unit; the fourth comma field is the model name, and the
// tests cut it out with section(',', 3, 3) to label failures.
const QString kNvb = QStringLiteral("USTD, 6,0,NVB, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
// The same settings for a KP/NVB unit with the module; the third field is 1 here and 0 for the
// plain models.
const QString kKpNvbPyrx = QStringLiteral("USTD, 8,1,KP/NVB with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kKpzPyrx = QStringLiteral("USTD, 5,1,KPZ with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kKp = QStringLiteral("USTD, 4,0,KP, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");

// Every test builds its own window through start or by hand, so no window outlives its test.
class Window : public testing::Test
{
protected:
    // Every box the program raises goes through the script, which records it and answers from
    // pushed or default answers. Without this the first box would wait for a click.
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        ASSERT_TRUE(dir.isValid());
    }
    // The window goes first, so any box raised while it is destroyed still meets the active
    // script, which is reset only afterwards.
    void TearDown() override
    {
        window.reset();
        MsgBoxScript::reset();
    }

    // Builds a new window on the fixture's context and loads it as the launch pad would: program
    // name first, then the settings string. A window that start left in place is replaced, so a
    // test may call start more than once on the same context.
    bool start(const QString& settings)
    {
        window = std::make_unique<krv111::frmSDI>(ctx);
        // A no-op wait lets the program's timed pauses return at once.
        window->program().wait = [](int) {};
        const bool loaded = window->Form_Load({QStringLiteral("KRVCFG0111"), settings});
        // The size is set only after a successful load; a refused start leaves the window as it
        // was built.
        if (loaded)
            window->resize(900, 700);
        return loaded;
    }

    // Looks up a menu action by its object name. A wrong name yields whatever action() returns for
    // it, which the tests then dereference.
    QAction* item(const char* name) const { return window->action(QString::fromLatin1(name)); }

    // Latin-1 turns the characters 249 and 250 and "°" into single bytes, as the program's own
    // files hold them. An existing file of the same name is overwritten, so tests reuse "kpz.txt"
    // and "bad.txt".
    QString writeFile(const QString& name, const QString& text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text.toLatin1());
        return path;
    }

    QByteArray readFile(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    // Counts the visible actions of the File menu; -1 means the menu was not found. Tests compare
    // the count before and after an open, so a recent-file entry being added shows as a rise.
    int recentCount() const
    {
        auto* file = window->findChild<QMenu*>(QStringLiteral("mnuFile"));
        if (!file)
            return -1;
        const QList<QAction*> actions = file->actions();
        return static_cast<int>(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->isVisible(); }));
    }

    TestFolders folders;
    QTemporaryDir dir;
    Gen1Context ctx;
    // Declared last so it is destroyed before ctx, dir and folders. The window holds the context
    // it was built on.
    std::unique_ptr<krv111::frmSDI> window;
};
} // namespace

TEST_F(Window, StartUpByModel)
{
    struct Case
    {
        QString settings;
        bool mainTank;
        bool transformer, rtd2, rtd3;
    };
    // Two starts: NVB has the main tank title and channel 2 but no transformer item or channel 3;
    // KP/NVB with the module has all three.
    const Case cases[] = {{kNvb, true, false, true, false}, {kKpNvbPyrx, false, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        // A new context per case keeps one model's data string, settings and level out of the next
        // case. The old window is destroyed before its replacement is built.
        Gen1Context fresh;
        window.reset();
        window = std::make_unique<krv111::frmSDI>(fresh);
        window->program().wait = [](int) {};
        ASSERT_TRUE(window->Form_Load({QStringLiteral("KRVCFG0111"), c.settings}));
        // The defaults as the parameter windows rebuild them: the same again after Reset Defaults.
        const QString data = fresh.note.dataString.text();
        const QString list = fresh.note.settingList.text();
        // FileNew(true) and setUntitled together are what Reset Defaults does; the data string and
        // the full list must come out identical to the ones the load built.
        window->program().FileNew(true);
        window->document().setUntitled();
        EXPECT_EQ(fresh.note.dataString.text(), data);
        EXPECT_EQ(fresh.note.settingList.text(), list);
        // Records C, D, E and H are the same for every model, so they must match the program's
        // default data string line for line.
        for (QChar record : {QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E'), QLatin1Char('H')})
            EXPECT_EQ(recordLine(data, record), recordLine(krv111DefaultDataString(), record)) << record.toLatin1();
        EXPECT_EQ(fresh.note.settingList.text().contains(QStringLiteral("CHANNEL 1 TITLE: MAIN TANK TEMPERATURE")), c.mainTank);
        EXPECT_EQ(item("mnuTransformer")->isVisible(), c.transformer);
        // Menu items 0 to 2 are the RTD channel tables; item 0 shows for every model. Items 3 to
        // 18 are the module's tables and stay hidden without a connection.
        EXPECT_EQ(window->mnutb(0)->isVisible(), true);
        EXPECT_EQ(window->mnutb(1)->isVisible(), c.rtd2);
        EXPECT_EQ(window->mnutb(2)->isVisible(), c.rtd3);
        for (int k = 3; k < 19; ++k)
            EXPECT_FALSE(window->mnutb(k)->isVisible()) << k;
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Enhanced Stelmarin Configuration - Untitled"));
        EXPECT_EQ(fresh.programTitle, QStringLiteral("Enhanced Stelmarin Configuration"));
        EXPECT_FALSE(fresh.commLink.connected);
        // With no host in the settings, no communication item is enabled and the module's
        // calibration table item is disabled.
        for (const char* name : {"mnuCommRetrieve", "mnuCommSend", "mnuCommSetTime", "mnuCommClearPV", "mnuCommClearRelayTime"})
            EXPECT_FALSE(item(name)->isEnabled()) << name;
        EXPECT_FALSE(item("mnuTableCalItem")->isEnabled());
        EXPECT_EQ(fresh.cfgLevel, 6);
        EXPECT_FALSE(window->document().changed());
        EXPECT_TRUE(window->state().showForms);
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        // The visible list is the shown view; the full list stays hidden.
        EXPECT_TRUE(item("mnuFormList")->isChecked());
        EXPECT_TRUE(window->Text1()->isVisible());
        EXPECT_FALSE(window->txtnote2()->isVisible());
        EXPECT_EQ(window->shownView(), window->Text1());
        EXPECT_FALSE(window->Text1()->toPlainText().isEmpty());
    }
    // The S line of the last start (KP/NVB with the module), ready for Save.
    EXPECT_EQ(window->document().sLine, QStringLiteral("S,1,1,1,1,126983,0,0,"));
}

TEST_F(Window, FactoryItemsByUserLevel)
{
    // The factory-only items; they show only for an F level and stay disabled while no unit is
    // connected.
    const char* const factory[] = {"mnuSetKPNVB", "mnuSetKPZ",      "mnuSetKP",       "mnuSetNVB",
                                   "mnuSetRM",    "mnuSetHW",       "mnuSetQY",       "mnuNewRelayMap",
                                   "mnuOldRelayMap", "mnuEnableDnp3", "mnuDisableDnp3"};
    for (const QString& level : {QStringLiteral("USTD"), QStringLiteral("FSTD")}) {
        Gen1Context fresh;
        window.reset();
        window = std::make_unique<krv111::frmSDI>(fresh);
        QString settings = kNvb;
        // Replaces the first four characters, the user level "USTD", with the level under test.
        settings.replace(0, 4, level);
        ASSERT_TRUE(window->Form_Load({QStringLiteral("KRVCFG0111"), settings}));
        const bool shown = level.startsWith(QLatin1Char('F'));
        for (const char* name : factory) {
            EXPECT_EQ(item(name)->isVisible(), shown) << name;
            EXPECT_FALSE(item(name)->isEnabled()) << name;
        }
        EXPECT_FALSE(item("mnuWindingCurrent1")->isVisible());
    }
}

TEST_F(Window, WithoutSettingsTheProgramEnds)
{
    window = std::make_unique<krv111::frmSDI>(ctx);
    // Only the program name and no settings: the load refuses with exactly one box and returns
    // false.
    EXPECT_FALSE(window->Form_Load({QStringLiteral("KRVCFG0111")}));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Use Launch Pad to start the application."));

    // The built program, as the launch pad's folder holds it.
    const QString program = QDir(qEnvironmentVariable("KRV_SUITE_DIR")).filePath(QStringLiteral("Applications/KRVCFG0111"));
    ASSERT_TRUE(QFile::exists(program)) << program.toStdString();
    // Runs the real program with no arguments. It must end by itself with exit code 0 after
    // showing the launch-pad box, not crash or hang.
    const ProgramRun run = runProgram(program, {});
    ASSERT_TRUE(run.finished) << qPrintable(run.errorOutput);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::any_of(run.boxes.begin(), run.boxes.end(), [](const MsgBoxRecord& box) {
        return box.message.contains(QStringLiteral("Use Launch Pad to start the application."));
    }));

    // Started for a unit of another line's firmware, it names the unit and ends: it would
    // refuse the files it saves.
    const ProgramRun other = runProgram(program, {QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,00, 0,115200,N,8,1,,0,")});
    ASSERT_TRUE(other.finished) << qPrintable(other.errorOutput);
    EXPECT_EQ(other.exitStatus, QProcess::NormalExit);
    EXPECT_EQ(other.exitCode, 0);
    ASSERT_EQ(other.boxes.size(), 1);
    EXPECT_EQ(other.boxes.first().message.split(kCrLf),
              (QStringList{QStringLiteral("This program does not serve the unit its settings name: firmware 5205, model KPZ."),
                           QStringLiteral("It serves firmware 8211, model RM, KP, KPZ, NVB, HW, KP/NVB or QY."),
                           QStringLiteral("Use Launch Pad to start the application.")}));
    EXPECT_EQ(other.boxes.first().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(other.boxes.first().title, QStringLiteral("Enhanced Stelmarin Configuration"));
}

// The error handler's boxes carry the program's title, not the executable's name.
TEST_F(Window, ErrorBoxesCarryTheProgramsTitle)
{
    // Clears any title left by another test, so the title checked below can only come from the
    // start.
    setErrorBoxTitle(QString());
    ASSERT_TRUE(start(kKp));
    // Routes handleError to the message box so the script records it; the presenter is removed
    // again before the checks, so no later error reaches it.
    installMsgBoxAsErrorPresenter();
    handleError(QStringLiteral("upd"), ErrorInfo{5, QStringLiteral("Invalid procedure call"), QStringLiteral("upd")});
    setErrorBoxPresenter({});
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Enhanced Stelmarin Configuration"));
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.contains(QStringLiteral("Procedure: upd\r\n")));
}

TEST_F(Window, ViewsAndSelection)
{
    ASSERT_TRUE(start(kKpNvbPyrx));
    // Select All acts on the shown view only: the whole visible list is selected and the full
    // list's cursor has no selection.
    window->smnEditSelectAll();
    EXPECT_EQ(window->Text1()->textCursor().selectedText().size(), window->Text1()->toPlainText().size());
    EXPECT_TRUE(window->txtNote()->textCursor().selectedText().isEmpty());
    QApplication::clipboard()->clear();
    window->smnEditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), window->Text1()->toPlainText());
    // false shows the full list (txtNote) and hides the visible list; txtnote2 stays hidden either
    // way.
    window->showSettingList(false);
    EXPECT_TRUE(window->txtNote()->isVisible());
    EXPECT_FALSE(window->Text1()->isVisible());
    EXPECT_FALSE(window->txtnote2()->isVisible());
    EXPECT_EQ(window->shownView(), window->txtNote());
    window->showSettingList(true);
    EXPECT_EQ(window->shownView(), window->Text1());
    // The visible list shows what the model has: KP/NVB with the module keeps the transformer.
    const QString shown = window->Text1()->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("FLUID TYPE: MINERAL")));
    EXPECT_TRUE(shown.contains(QStringLiteral("DISPLAY CH2 LTC TANK TEMP: ENABLED\nDISPLAY CH3 MAIN TANK TEMP: ENABLED\n")));
    // A font chosen for the views reaches the visible list.
    window->setNoteFont({QFont(QStringLiteral("Courier"), 15), Qt::black});
    EXPECT_EQ(window->Text1()->font().pointSize(), 15);
}

TEST_F(Window, ClosingRefusedOnlyWhileTheProgressWindowShows)
{
    ASSERT_TRUE(start(kNvb));
    // Shows the progress window with step 1 of 8; closing must be refused while it shows.
    ctx.progress.updateBG(QStringLiteral("Retrieving configuration. Please wait...\r\n"), 1, 8);
    EXPECT_FALSE(window->unloadWindow());
    ctx.progress.unload();
    // Neither table flag blocks closing once the progress window has gone.
    window->rtdTableActive = true;
    window->pyrxTableActive = true;
    EXPECT_TRUE(window->unloadWindow());
}

TEST_F(Window, ModuleTableItemsWithAUnit)
{
    // A host in the settings: the Communication items are enabled and the load's retrieve
    // finds a host that never answers; the defaults stay.
    QTcpServer unit;
    ASSERT_TRUE(unit.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(start(QStringLiteral("USTD, 4,1,KP with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,127.0.0.1,%1,")
                          .arg(unit.serverPort())));
    EXPECT_TRUE(ctx.commLink.connected);
    // Either the connection is already queued or it arrives within 300 ms, which proves the load
    // tried to reach the host.
    EXPECT_TRUE(unit.hasPendingConnections() || unit.waitForNewConnection(300));
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("No response from remote unit. Try again.")});
    EXPECT_TRUE(item("mnuCommRetrieve")->isEnabled());
    EXPECT_TRUE(item("mnuTableCalItem")->isEnabled());
    // A KP unit has no channel 2, channel 3 or LTC differential row: their display bits stay as
    // the document held them, no one having edited them.
    EXPECT_EQ(recordLine(ctx.note.dataString.text(), QLatin1Char('W')), QStringLiteral("W,-1,8159231,8331263,"));
    // Default W3: inputs 1 to 3 read winding currents (AC); inputs 4 to 8 of kind 0 (AC).
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(window->mnutb(2 * i + 3)->isVisible()) << i;
        EXPECT_FALSE(window->mnutb(2 * i + 4)->isVisible()) << i;
    }
    // Inputs 1 to 3 made general, then the kinds decide: 1 or 3 DC, 0 or 2 AC, 4 neither.
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QString::number(8331263 | (7 << 13)), 3);
    const int kinds[8] = {1, 3, 2, 4, 0, 5, 1, 2};
    for (int i = 0; i < 8; ++i)
        setSys(ctx.note.dataString, 6, QStringLiteral("H,"), QString::number(kinds[i] * 2048 + 100), 8 * i + 1);
    window->program().updateMnuTable();
    for (int i = 0; i < 8; ++i) {
        // Kinds 0 and 2 show only the AC item and kinds 1 and 3 only the DC item; kinds 4 and 5
        // show neither.
        const bool ac = kinds[i] == 0 || kinds[i] == 2;
        const bool dc = kinds[i] == 1 || kinds[i] == 3;
        EXPECT_EQ(window->mnutb(2 * i + 3)->isVisible(), ac) << i;
        EXPECT_EQ(window->mnutb(2 * i + 4)->isVisible(), dc) << i;
    }
    // Without a unit none shows.
    ctx.commLink.connected = false;
    window->program().updateMnuTable();
    for (int k = 3; k < 19; ++k)
        EXPECT_FALSE(window->mnutb(k)->isVisible()) << k;
}

TEST_F(Window, SaveAsWritesDataByteAndSLineAndReopensUnchanged)
{
    ASSERT_TRUE(start(kKpzPyrx));
    // Channel 3 off, as a KPZ configuration holds it.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("0"), 1);
    const QString data = ctx.note.dataString.text();
    const QString path = dir.filePath(QStringLiteral("kpz.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(path));
    // The saved bytes are the data string unchanged, the separator, the S line the program builds
    // for a KPZ with the module, and CR LF.
    EXPECT_EQ(readFile(path), (data + kSep + QStringLiteral("S,0,1,1,1,126983,0,0,") + kCrLf).toLatin1());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Enhanced Stelmarin Configuration - ") + path);

    // FileNew clears the data first, so the checks below see what the open read and not what was
    // already in memory.
    window->program().FileNew(true);
    ASSERT_TRUE(window->document().openNoteFile(path));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(ctx.note.dataString.text(), data);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Enhanced Stelmarin Configuration - ") + path);
    // Opening restores the KPZ-with-module flags from the file's S line, leaves the document
    // unchanged and leaves no rebuild pending (rebuildState 0).
    EXPECT_EQ(window->state().flags, modelFlagsOf(5, true));
    EXPECT_FALSE(window->document().changed());
    EXPECT_EQ(window->state().rebuildState, 0);
}

// Reset Defaults starts an untitled document: Open with the default answers ("save first":
// Yes) asks where to save instead of writing the defaults over the file that was open.
// A new document's lists are built as an opened one's, from the same data string: saved and
// opened again, not one line of the full or the visible list changes (the editors' number
// texts, "V" for a module input's volts, a KP unit's channel 2 "OFF" without TEMPERATURE).
TEST_F(Window, NewDocumentReadsTheSameWhenSavedAndOpened)
{
    const QString qy = QStringLiteral("USTD, 9,0,QY, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
    // Four models, each started anew on the same context; the file name is reused, so each save
    // overwrites the previous model's file.
    for (const QString& settings : {kKp, kKpzPyrx, kNvb, qy}) {
        const std::string name = settings.section(QLatin1Char(','), 3, 3).toStdString();
        ASSERT_TRUE(start(settings)) << name;
        const QString data = ctx.note.dataString.text();
        const QString list = ctx.note.settingList.text();
        const QString visible = window->state().visibleList;
        const QString path = dir.filePath(QStringLiteral("new.txt"));
        ASSERT_TRUE(window->document().SaveFileAs(path)) << name;
        ASSERT_TRUE(window->document().openNoteFile(path)) << name;
        EXPECT_TRUE(ctx.note.dataString.text() == data) << name;
        // Compared as std::string so a failure prints both lists in full.
        EXPECT_EQ(ctx.note.settingList.text().toStdString(), list.toStdString()) << name;
        EXPECT_EQ(window->state().visibleList.toStdString(), visible.toStdString()) << name;
        EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << name;
    }
}

TEST_F(Window, ResetDefaultsThenOpenNeverWritesOverTheOpenedFile)
{
    ASSERT_TRUE(start(kKp));
    // Channel 3's title set to 3 so the saved file differs from the defaults it could be
    // overwritten with.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("3"), 1);
    const QString path = dir.filePath(QStringLiteral("kp.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(path));
    ASSERT_TRUE(window->document().openNoteFile(path));
    // The file's bytes after its own save and open; they must be the same at the end.
    const QByteArray kept = readFile(path);

    // New (Reset Defaults) drops the file's path: the caption reads Untitled and path() is empty.
    item("mnuFileNew")->trigger();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Enhanced Stelmarin Configuration - Untitled"));
    EXPECT_EQ(window->document().path(), QString());
    // A change after it: Open offers to save first.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("2"), 1);
    ASSERT_TRUE(window->document().changed());
    MsgBoxScript::clearRecords();
    {
        // The dialog answers object records each file dialog it meets and cancels it. Only the
        // save dialog appears, so the open never starts and nothing is written.
        FileDialogAnswers dialogs;
        item("mnuFileOpen")->trigger();
        EXPECT_EQ(dialogs.seen, QStringList{QStringLiteral("save")}) << "the save dialog, cancelled: nothing opens";
    }
    // The one box is the "save first" question, answered with the default Yes, which leads to the
    // cancelled save dialog.
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(readFile(path), kept);
}

TEST_F(Window, AnotherModelsFileAsksFirst)
{
    // Default data with an S line that names an NVB model, opened while a KP unit is started.
    const QString path = writeFile(QStringLiteral("nvb.txt"), krv111DefaultDataString() + kSep + QStringLiteral("S,1,1,0,0,0,0,0,\r\n"));
    const QString question = QStringLiteral(
        "The file you are about to open was created for a NVB model, which is not the same as the KP model that is "
        "currently connected, or was selected in the Launch Pad model selection list.\r\n"
        "This is not recommended, and should be avoided. Click <Cancel> to abort or <Ok> to open the file anyway.");

    // Cancel: nothing of the file is taken over, and the file's other model is named.
    ASSERT_TRUE(start(kKp));
    // The records as the file layer reads them: the parameter windows' rebuild is tested apart.
    window->program().setWindows(nullptr);
    // Changes field 2 of G so "nothing taken over" can be seen against a data string that differs
    // from the file's.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("2"), 2);
    const QString before = ctx.note.dataString.text();
    const QString list = ctx.note.settingList.text();
    const QString caption = window->windowTitle();
    const int recent = recentCount();
    // Cancel answers the model question; the program then adds a critical box saying the file is
    // not compatible with the KP, so two boxes in all.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(window->document().openNoteFile(path));
    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0].message, question);
    EXPECT_EQ(boxes[0].title, QStringLiteral("WARNING"));
    // OK and Cancel with the second button as default: pressing Enter cancels.
    EXPECT_EQ(boxes[0].flags, MsgBoxFlags::OkCancel + MsgBoxFlags::Exclamation + MsgBoxFlags::DefaultButton2);
    EXPECT_TRUE(boxes[1].message.startsWith(QStringLiteral("This configuration file is not compatible with your Stelmarin KP.")));
    EXPECT_EQ(boxes[1].flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    EXPECT_EQ(ctx.note.dataString.text(), before);
    EXPECT_EQ(ctx.note.settingList.text(), list);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(recentCount(), recent);
    // After the refusal the program keeps every trace of the KP start: flags, model type 4,
    // transformer item, caption, recent list and full list.
    EXPECT_EQ(window->state().flags, modelFlagsOf(4, false));
    EXPECT_EQ(ctx.unit.modelType, 4);
    EXPECT_TRUE(item("mnuTransformer")->isVisible());
    EXPECT_FALSE(window->state().fileModelAccepted);

    // OK: the program becomes an NVB program.
    MsgBoxScript::clearRecords();
    // OK: the program takes the file's model. The model type becomes 6, the transformer item
    // hides, channel 2's table shows, the file's S line is kept, and the file enters the recent
    // list.
    MsgBoxScript::push(MsgBoxResult::Ok);
    ASSERT_TRUE(window->document().openNoteFile(path));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(ctx.unit.modelType, 6);
    EXPECT_FALSE(item("mnuTransformer")->isVisible());
    EXPECT_TRUE(window->mnutb(1)->isVisible());
    EXPECT_TRUE(window->state().fileModelAccepted);
    EXPECT_EQ(window->state().fileModelText, QStringLiteral("NVB"));
    // The setting list becomes the NVB default list, the one krv111DefaultSettingList(true)
    // returns.
    EXPECT_EQ(ctx.note.settingList.text(), krv111DefaultSettingList(true));
    EXPECT_EQ(window->document().sLine, QStringLiteral("S,1,1,0,0,0,0,0,"));
    EXPECT_GT(recentCount(), recent);
}

TEST_F(Window, TwoMaskFileUpgradedAndCancelLeavesNoUpgrade)
{
    const QString data = twoMaskData();
    // A file of the older layout whose W record has two masks; the open asks before upgrading it.
    const QString path = writeFile(QStringLiteral("two.txt"), data + kSep + QStringLiteral("S,0,0,1,1,126983,0,0,\r\n"));

    ASSERT_TRUE(start(kKpzPyrx));
    // The records as the file layer reads them: the parameter windows' rebuild is tested apart.
    window->program().setWindows(nullptr);
    // Cancel on the question: the open fails and no upgrade is recorded.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(window->document().openNoteFile(path));
    EXPECT_FALSE(window->state().layoutUpgraded);

    MsgBoxScript::push(MsgBoxResult::Ok);
    ASSERT_TRUE(window->document().openNoteFile(path));
    // Accepted, the W record becomes the three-field default and H the default H record, and the
    // model type changes from the KPZ start (5) to 4.
    EXPECT_EQ(recordLine(ctx.note.dataString.text(), QLatin1Char('W')), QStringLiteral("W,-1,8159231,8331263,"));
    EXPECT_EQ(recordLine(ctx.note.dataString.text(), QLatin1Char('H')), recordLine(krv111DefaultDataString(), QLatin1Char('H')));
    EXPECT_FALSE(window->state().layoutUpgraded);
    EXPECT_EQ(ctx.unit.modelType, 4);
}

TEST_F(Window, OldestLayoutOpensWholeAndRoundTrips)
{
    // The oldest layout with its setting list behind the byte.
    const QString data = oldestData();
    // The oldest layout: no S line, the setting list follows the separator instead.
    const QString path = writeFile(QStringLiteral("old.txt"), data + kSep + krv111DefaultSettingList(true) + kCrLf);

    ASSERT_TRUE(start(kKp));
    // The records as the file layer reads them: the parameter windows' rebuild is tested apart.
    window->program().setWindows(nullptr);
    ASSERT_TRUE(window->document().openNoteFile(path));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    const QString opened = ctx.note.dataString.text();
    const QStringList lines = opened.split(kCrLf);
    // Eight records, each ending in CR LF, split into nine parts; the ninth is the empty text
    // after the last CR LF.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[7], QStringLiteral("W,-1,8159231,8331263,"));
    EXPECT_TRUE(lines[8].isEmpty());
    // G is read into the present 15 fields; the added 15th is 0.
    EXPECT_EQ(lines[0], QStringLiteral("G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,0,"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",1000,1000,1000,50,50,50,")));
    EXPECT_EQ(lines[5], recordLine(krv111DefaultDataString(), QLatin1Char('H')));
    EXPECT_EQ(ctx.unit.modelType, 4);
    EXPECT_EQ(window->state().flags, modelFlagsOf(4, false));

    // Saving writes the present layout, so a second open must read back exactly what the first
    // produced.
    const QString saved = dir.filePath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(window->document().SaveFileAs(saved));
    window->program().FileNew(true);
    ASSERT_TRUE(window->document().openNoteFile(saved));
    EXPECT_EQ(ctx.note.dataString.text(), opened);
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

TEST_F(Window, FiveFieldAndKpzFiles)
{
    ASSERT_TRUE(start(kKpzPyrx));
    // The records as the file layer reads them: the parameter windows' rebuild is tested apart.
    window->program().setWindows(nullptr);
    // A G record with 14 fields and an S line with 5: the short present layout from before G and S
    // grew.
    QString data = withLine(krv111DefaultDataString(), QLatin1Char('G'), QStringLiteral("G,0,-40,0,1,1,0,0,0,0,0,0,0,1,1,"));
    const QString five = writeFile(QStringLiteral("five.txt"), data + kSep + QStringLiteral("S,0,1,1,1,126983,") + kCrLf);
    ASSERT_TRUE(window->document().openNoteFile(five));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(window->state().fileModelText, QStringLiteral("KPZ with PYRX"));
    // The open adds the 15th G field as 0 and names the model "KPZ with PYRX" from the five-field
    // S line without any box.
    EXPECT_EQ(recordLine(ctx.note.dataString.text(), QLatin1Char('G')), QStringLiteral("G,0,-40,0,1,1,0,0,0,0,0,0,0,1,1,0,"));

    // An older KPZ file keeps channel 2 in channel 3's fields, its own left 0.
    data = withLine(krv111DefaultDataString(), QLatin1Char('G'), QStringLiteral("G,3,-40,0,1,1,0,0,25,0,0,0,0,1,1,0,"));
    const QString kpz = writeFile(QStringLiteral("kpz.txt"), data + kSep + QStringLiteral("S,0,1,1,1,126983,0,0,") + kCrLf);
    ASSERT_TRUE(window->document().openNoteFile(kpz));
    // Field 7 takes 25 from field 8 and field 15, channel 2's title, becomes 2; field 1 stays 3 as
    // it came.
    EXPECT_EQ(recordLine(ctx.note.dataString.text(), QLatin1Char('G')), QStringLiteral("G,3,-40,0,1,1,0,25,25,0,0,0,0,1,1,2,"));
}

// KPZ files through the whole rebuild, whatever model the program was started as: a file of
// this program (channel 3 "Off") or of the previous release (channel 3's title 1, the default)
// opens with its channel 2 and saves and opens again the same; a file that keeps channel 2 in
// channel 3's fields, its own title and offset 0, opens with channel 2 taken from them
// (channel 3's own field kept as it came: a KPZ unit does not use it), and then saves and
// opens the same too. Channel 3's field at the
// lowest Long is no title: nothing is taken from it, and it stays as it came (named by the
// open, its list line "Error").
TEST_F(Window, KpzFilesOpenWithTheirChannel2)
{
    // Every file carries the present seven-field S line for a KPZ with the module, whichever model
    // the program was started as.
    const QString sLine = QStringLiteral("S,0,1,1,1,126983,0,0,");
    const struct
    {
        const char* name;
        // Fields of G the test reads: 1 is channel 3's title, 7 is channel 2's offset in tenths of
        // a degree, and 15 is channel 2's title.
        QString g;         // the file's G record
        int title2, offset2;
        QString titleLine, offsetLine;   // channel 2's lines of the setting list
        qint32 title3;     // channel 3's title code after the open
    } files[] = {
        {"this program's", QStringLiteral("G,0,-1000,10,1,1,0,5,0,0,0,0,0,0,1,2,"), 2, 5,
         QStringLiteral("CHANNEL 2 TITLE: BOTTOM OIL TEMPERATURE"), QStringLiteral("RTD 2 OFFSET: 0.5 °C"), 0},
        {"the previous release's", QStringLiteral("G,1,-1000,10,1,1,0,5,0,0,0,0,0,0,1,2,"), 2, 5,
         QStringLiteral("CHANNEL 2 TITLE: BOTTOM OIL TEMPERATURE"), QStringLiteral("RTD 2 OFFSET: 0.5 °C"), 1},
        {"the previous release's, channel 2 offset only", QStringLiteral("G,1,-40,0,1,1,0,-7,0,0,0,0,0,1,1,0,"), 0, -7,
         QStringLiteral("CHANNEL 2 TITLE: OFF"), QStringLiteral("RTD 2 OFFSET: -0.7 °C"), 1},
        {"channel 2 in channel 3's fields", QStringLiteral("G,3,-40,0,1,1,0,0,25,0,0,0,0,1,1,0,"), 2, 25,
         QStringLiteral("CHANNEL 2 TITLE: BOTTOM OIL TEMPERATURE"), QStringLiteral("RTD 2 OFFSET: 2.5 °C"), 3},
        {"channel 3's title at the lowest Long", QStringLiteral("G,-2147483648,-40,0,1,1,0,0,0,0,0,0,0,1,1,0,"), 0, 0,
         QStringLiteral("CHANNEL 2 TITLE: OFF"), QStringLiteral("RTD 2 OFFSET: 0.0 °C"), -2147483647 - 1},
    };
    // Each of the five files is opened after starting as each of three models: fifteen runs.
    for (const QString& settings : {kKpzPyrx, kKpNvbPyrx, kNvb}) {
        for (const auto& f : files) {
            const std::string name = f.name + (" started as " + settings.section(QLatin1Char(','), 3, 3)).toStdString();
            ASSERT_TRUE(start(settings)) << name;
            // OK by default answers any model question, so a file for another model still opens.
            MsgBoxScript::setDefaultAnswer(MsgBoxResult::Ok);
            const QString path = writeFile(QStringLiteral("kpz.txt"),
                                           withLine(krv111DefaultDataString(), QLatin1Char('G'), f.g) + kSep + sLine + kCrLf);
            {
                // Captures what reaches the error handler during the open; any box there means the
                // rebuild raised an error on this file.
                RecordedErrors errors;
                ASSERT_TRUE(window->document().openNoteFile(path)) << name;
                EXPECT_TRUE(errors.boxes.isEmpty()) << name << ": " << errors.boxes.join(QLatin1Char('|')).toStdString();
            }
            const QString g = recordLine(ctx.note.dataString.text(), QLatin1Char('G'));
            EXPECT_EQ(getData(g, 1), f.title3) << name << ": " << g.toStdString();
            EXPECT_EQ(getData(g, 15), f.title2) << name << ": " << g.toStdString();
            // Offsets are tenths of a degree: 5 lists as 0.5 °C, -7 as -0.7 °C and 25 as 2.5 °C.
            EXPECT_EQ(getData(g, 7), f.offset2) << name << ": " << g.toStdString();
            const QString list = ctx.note.settingList.text();
            // Surrounded by CR LF so only a whole line matches, not a longer line that contains
            // it.
            EXPECT_TRUE(list.contains(kCrLf + f.titleLine + kCrLf)) << name;
            EXPECT_TRUE(list.contains(kCrLf + f.offsetLine + kCrLf)) << name;

            const QString data = ctx.note.dataString.text();
            const QString saved = dir.filePath(QStringLiteral("saved.txt"));
            // Save and open again must give back the same G record, data string and full list.
            ASSERT_TRUE(window->document().SaveFileAs(saved)) << name;
            ASSERT_TRUE(window->document().openNoteFile(saved)) << name;
            EXPECT_EQ(recordLine(ctx.note.dataString.text(), QLatin1Char('G')).toStdString(), g.toStdString()) << name;
            EXPECT_TRUE(ctx.note.dataString.text() == data) << name;
            EXPECT_TRUE(ctx.note.settingList.text() == list) << name;
            // The script is reset between runs, so one run's default answer and records cannot
            // reach the next.
            MsgBoxScript::reset();
            MsgBoxScript::setActive(true);
        }
    }
}

TEST_F(Window, RefusedFilesChangeNothing)
{
    ASSERT_TRUE(start(kKp));
    const QString before = ctx.note.dataString.text();
    const QString caption = window->windowTitle();
    QString big = krv111DefaultDataString() + kSep + QStringLiteral("S,0,0,1,0,0,0,0,") + kCrLf;
    // Spaces pad the file to exactly 65001 bytes; a file of that size is refused as too large
    // before anything is read.
    big += QString(65001 - big.size(), QLatin1Char(' '));
    const QString bigPath = writeFile(QStringLiteral("big.txt"), big);
    ASSERT_EQ(QFileInfo(bigPath).size(), 65001);
    EXPECT_FALSE(window->document().openNoteFile(bigPath));
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("The file is too large to open."));

    // A path with no file behind it is refused, and the box names it.
    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    EXPECT_FALSE(window->document().openNoteFile(missing));
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Can't open file: ") + missing);

    // A J5W-line file of another model type.
    const QString j5w = writeFile(QStringLiteral("j5w.txt"),
                                  QStringLiteral("G,2,-40,\r\nH,1,\r\nI,1,2,3,4,5,6,7,8,9,10,11,12,13,14,\r\nJ,1,\r\nW,1,\r\n")
                                      + QChar(249) + QStringLiteral("END\r\n"));
    EXPECT_FALSE(window->document().openNoteFile(j5w));
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(QStringLiteral("This configuration file is not compatible")));

    // After all three refusals the data string, caption and KP flags are those of the start.
    EXPECT_EQ(ctx.note.dataString.text(), before);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(window->state().flags, modelFlagsOf(4, false));
}

// This program's files that cannot be taken: a present layout taken for the oldest (no S
// line, or a long text after it) or with a two-mask W beside eight inputs, a record of
// neither layout, a letter this program does not read, a text file holding one byte 250.
// Each is refused with one box naming why; no upgrade is made twice and nothing changes.
TEST_F(Window, FilesThatCannotBeTakenChangeNothing)
{
    const QString present = krv111DefaultDataString();
    const QString sLine = QStringLiteral("S,0,0,1,0,0,0,0,");
    // Every refusal box begins with this line and adds one line naming the cause.
    const QString cannot = QStringLiteral("This configuration file cannot be opened.\r\n");
    const struct
    {
        const char* name;
        QString text;
        QString box;
    } cases[] = {
        {"present layout without its S line", present + kSep + kCrLf,
         cannot + QStringLiteral("Its model line (the S line after the data string) is missing.")},
        {"present layout, S line cut", present + kSep + QStringLiteral("S,0,0,1,") + kCrLf,
         cannot + QStringLiteral("Its model line (after the data string) is damaged: it does not hold the settings of a model.")},
        {"present layout and a long text", present + kSep + sLine + kCrLf + QString(101, QLatin1Char('x')) + kCrLf,
         cannot + QStringLiteral("It is a file of an older layout, but its W record has 3 fields where that layout has 2.")},
        {"oldest layout with a present F", withLine(oldestData(), QLatin1Char('F'), recordLine(present, QLatin1Char('F')))
                                                + kSep + krv111DefaultSettingList(true) + kCrLf,
         cannot + QStringLiteral("It is a file of an older layout, but its F record has 25 fields where that layout has 19.")},
        {"two masks beside eight inputs", withLine(present, QLatin1Char('W'), QStringLiteral("W,-1,8159231,")) + kSep + sLine + kCrLf,
         cannot + QStringLiteral("It is a file of an older layout, but its H record has 64 fields where that layout has 40.")},
        {"present S line, older G", withLine(present, QLatin1Char('G'), QStringLiteral("G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,"))
                                         + kSep + sLine + kCrLf,
         cannot + QStringLiteral("The G record \"G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,\" has 14 fields where this program reads 15.")},
        {"short C", withLine(present, QLatin1Char('C'), QStringLiteral("C,0,")) + kSep + sLine + kCrLf,
         cannot + QStringLiteral("The C record \"C,0,\" has 1 field where this program reads 60.")},
        {"calibration point", present + QStringLiteral("Z,0,1,-900,\r\n") + kSep + sLine + kCrLf,
         cannot + QStringLiteral("The Z record \"Z,0,1,-900,\" is not one this program reads.")},
        {"one byte 250 in a text", QStringLiteral("Dear customer,\r\n") + kSep + QStringLiteral("regards\r\n"),
         cannot + QStringLiteral("It is not a configuration file: its first line \"Dear customer,\" is neither a record nor a key line.")},
        {"noise with a byte 250", QStringLiteral("\x01\x02\x1b[0m") + kSep + QStringLiteral("\x7f\r\n"),
         cannot + QStringLiteral("It is not a configuration file: its first line \"<1><2><27>[0m\" is neither a record nor a key line.")},
        {"byte 250 alone", QString(kSep), cannot + QStringLiteral("It holds no records before its separator byte.")},
        {"empty", QString(), cannot + QStringLiteral("The file is empty.")},
        {"a field that is no whole number", withLine(present, QLatin1Char('C'), QStringLiteral("C,abc,")
                                                         + recordLine(present, QLatin1Char('C')).mid(4)) + kSep + sLine + kCrLf,
         cannot + QStringLiteral("The C record \"C,abc,700,10,0,0,0,750,10,0,0,0,800,10,0...\" has field 1 \"abc\", which is "
                                 "not a number this program reads (one from -2147483648 to 4294967295 at its start, "
                                 "and no capital letter).")},
    };
    ASSERT_TRUE(start(kKp));
    // Changes field 2 of G so the unchanged checks compare against a data string that no file here
    // holds.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("2"), 2);
    const QString before = ctx.note.dataString.text();
    const QString list = ctx.note.settingList.text();
    const QString caption = window->windowTitle();
    const QString visible = window->Text1()->toPlainText();
    for (const auto& c : cases) {
        const QString path = writeFile(QStringLiteral("bad.txt"), c.text);
        // Records are cleared per case, so the count of one means each file raised exactly one box
        // of its own.
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(window->document().openNoteFile(path)) << c.name;
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.name << ": " << boxMessages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(MsgBoxScript::lastRecord().message, c.box) << c.name;
        EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical) << c.name;
        EXPECT_EQ(ctx.note.dataString.text(), before) << c.name;
        EXPECT_EQ(ctx.note.settingList.text(), list) << c.name;
        EXPECT_EQ(window->Text1()->toPlainText(), visible) << c.name;
        EXPECT_EQ(window->windowTitle(), caption) << c.name;
        EXPECT_EQ(window->state().flags, modelFlagsOf(4, false)) << c.name;
        EXPECT_EQ(ctx.unit.modelType, 4) << c.name;
        // No case leaves an upgrade flag or a pending rebuild; with the same window reused, a
        // second upgrade would show up here.
        EXPECT_FALSE(window->state().layoutUpgraded) << c.name;
        EXPECT_EQ(window->state().rebuildState, 0) << c.name;
    }
}

// Another line's file (no byte 250) is refused as another model's for a unit of the model it
// names: its records are not this program's.
TEST_F(Window, OtherLinesFilesAreNotCompatible)
{
    // Files of the other line end their data with character 249, not 250, and have no S line.
    const QChar s249(249);
    const QString j5wData = QStringLiteral(
        "W,-1,\r\nG,2,-40,0,1,1,0,0,0,0,\r\nF,1,5000,0,0,1,500,1000,2000,200,200,200,10,100,\r\n"
        "C,0,20,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,\r\n"
        "D,0,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,\r\n"
        "E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,\r\nI,0,0,\r\n"
        "J,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n");
    const QString jvwData = QStringLiteral(
        "W,-1,\r\nG,1,1,1,1,1,0,0,0,0,\r\nC,0,0,700,10,0,0,750,10,0,0,800,10,0,0,850,10,0,0,900,10,0,0,950,10,\r\n"
        "D,0,0,0,1000,10,0,0,1050,10,0,0,1100,10,0,0,1150,10,0,0,1200,10,\r\n"
        "E,2,4000,20000,0,1600,2,4000,20000,0,1600,2,4000,20000,0,1600,\r\n"
        "I,0,1,1,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n");
    const QString list = QStringLiteral("ALARM 1: ENABLED\r\nEND\r\n\r\n");
    const struct
    {
        const char* name;
        QString settings;
        QString text;
        const char* createdFor;
    } cases[] = {
        {"JVW file, QY unit", QStringLiteral("USTD, 9,0,QY, 8211, 2,0.9,00, 0,9600,N,8,1,,0,"), jvwData + s249 + list,
         "It was created for an Stelmarin QY model, running firmware."},
        {"J5W file, KPZ unit", kKpzPyrx, j5wData + s249 + list, "It was created for an Stelmarin KPZ model, running firmware."},
        {"J4W file, KP unit", kKp, QString(j5wData).replace(QStringLiteral("W,-1,"), QStringLiteral("W,-54542337,")) + s249 + list,
         "It was created for an Stelmarin KP model, running firmware."},
    };
    for (const auto& c : cases) {
        // The fixture's window is dropped and each case builds its own on a fresh context; the
        // window is destroyed before its context at the end of each case.
        window.reset();
        Gen1Context fresh;
        auto program = std::make_unique<krv111::frmSDI>(fresh);
        program->program().wait = [](int) {};
        ASSERT_TRUE(program->Form_Load({QStringLiteral("KRVCFG0111"), c.settings})) << c.name;
        const QString before = fresh.note.dataString.text();
        const ModelFlags flags = program->state().flags;
        const QString path = writeFile(QStringLiteral("other.txt"), c.text);
        MsgBoxScript::clearRecords();
        EXPECT_FALSE(program->document().openNoteFile(path)) << c.name;
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.name;
        const QStringList lines = MsgBoxScript::lastRecord().message.split(kCrLf);
        // The refusal box has seven lines: the first says it is not compatible and the second
        // names the model the file was made for.
        ASSERT_EQ(lines.size(), 7) << c.name;
        EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("This configuration file is not compatible"))) << c.name;
        EXPECT_EQ(lines.at(1), QString::fromLatin1(c.createdFor)) << c.name;
        EXPECT_EQ(fresh.note.dataString.text(), before) << c.name;
        // The refused file leaves the data string and the model flags of the start.
        EXPECT_EQ(program->state().flags, flags) << c.name;
        program.reset();
    }
}
