// Starting the configurator: files only, or with a unit that it reads on its own.
#include "common/controls/dialogs/frmFind.h"
#include "common/controls/entry/Latin1Input.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/report/ReportPrinting.h"
#include "common/services/AppFolders.h"
#include "common/testsupport/ScopedEnv.h"
#include "common/record/ProgramSettings.h"
#include "common/services/PumpWait.h"
#include "common/terminal/frmTerminal.h"
#include "configurator/tests/SdiTestSupport.h"

#include "common/services/ConfigKeys.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace sdi;

namespace {

// Exact save prompt for an unnamed document; the close tests compare against it or count it.
const QString kSaveQuestion = QStringLiteral("The text in [Untitled] has changed.\r\nDo you want to save the changes?");

class StartupTest : public SdiTest
{
protected:
    // The unit's own texts, so the report can be seen to show them.
    void markUnit()
    {
        // Notes, identification and user password are set on the simulated unit, so a retrieve can
        // be traced into the record and the report.
        sim.unit().setRecord(QStringLiteral("U,Notes from the unit 42,"));
        sim.unit().setRecord(QStringLiteral("I,STATION-7 TX1,"));
        sim.unit().setRecord(QStringLiteral("P,1234567,"));
    }

    void expectUnitShown(frmSDI& w)
    {
        // After a retrieve the record holds the unit's texts and password. The report shows the
        // texts but never the password digits, and the first four Communication items and
        // mnuMain[3] are enabled.
        const CfgRecord& r = w.context().globalCfg;
        EXPECT_EQ(r.notes, QStringLiteral("Notes from the unit 42"));
        EXPECT_EQ(r.identification, QStringLiteral("STATION-7 TX1"));
        EXPECT_EQ(r.userPassword, 1234567);
        const QString report = w.reportText();
        EXPECT_TRUE(report.contains(QStringLiteral("Notes from the unit 42")));
        EXPECT_TRUE(report.contains(QStringLiteral("STATION-7 TX1")));
        EXPECT_FALSE(report.contains(QStringLiteral("1234567")));
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(w.mnuComm[i]->isEnabled()) << i;
        EXPECT_TRUE(w.mnuMain[3]->isEnabled());
    }
};

TEST_F(StartupTest, FilesOnlyOpensWithTheModelsDefaults)
{
    const QString settings = filesOnlySettings(QStringLiteral("F"), 4, QStringLiteral("KP"));
    // The built settings string is pinned so a change in the helper fails here first.
    ASSERT_EQ(settings, QStringLiteral("FSTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,,0,"));
    frmSDI& w = makeWindow();
    // Form_Load returns true for files-only settings. No link is opened, no retrieve is pending
    // and the sequencer is idle.
    ASSERT_TRUE(w.Form_Load(settings));

    EXPECT_EQ(w.windowTitle(), QStringLiteral("Untitled - Stelmarin Configuration"));
    EXPECT_EQ(w.txtFileName(), QStringLiteral("Untitled"));
    EXPECT_EQ(w.mnuMain[4]->text(), QStringLiteral("Stelmarin Parameters"));
    EXPECT_FALSE(w.context().commLink.connected);
    EXPECT_FALSE(w.context().startupRetrievePending);
    EXPECT_TRUE(w.sequencer().idle());

    ProgramSettings program;
    // The expected record is built without the window. The same settings are decoded, and every
    // module channel is marked installed as pyrxOption says, with WTA on and onboard CT off. The
    // model's defaults are then applied with fixedNow, and the loaded record must compare equal.
    CfgRecord expected;
    expected.modelName = decodeSettings(settings, program, expected);
    for (PyrxChannelCfg& c : expected.pyrx) {
        c.installed = expected.pyrxOption;
        c.wta = cfg::kTrue;
        c.onboardCt = cfg::kFalse;
    }
    setModel(expected.modelType, expected, fixedNow);
    EXPECT_TRUE(w.context().globalCfg == expected);

    // Without a unit, the first four Communication items and every calibration-table item are
    // disabled.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(w.mnuComm[i]->isEnabled()) << i;
    for (QAction* a : w.mnuCalTables)
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->text());
    // With settings starting with F, the factory items are visible but disabled. The U settings of
    // the next test hide them.
    for (QAction* a : {w.mnuComm[4], w.mnuRelayMap[0], w.mnuRelayMap[1], w.mnuProtocolOpt, w.mnuResetReq, w.mnuILA,
                       w.mnuQuovOpt}) {
        EXPECT_TRUE(a->isVisible()) << qPrintable(a->text());
        EXPECT_FALSE(a->isEnabled()) << qPrintable(a->text());
    }
    EXPECT_FALSE(w.mnuOpt[4]->isVisible());
    EXPECT_TRUE(w.mnuAdv[3]->isVisible());
    EXPECT_TRUE(w.reportText().contains(QStringLiteral("KP")));
    // The report starts unchanged, which is why the close below asks nothing.
    EXPECT_FALSE(w.reportChanged);

    // Closing right away asks nothing and ends the program.
    QSignalSpy ended(&w, &frmSDI::programEnded);
    // unloadWindow() returns true and programEnded fires exactly once.
    EXPECT_TRUE(w.unloadWindow());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
}

TEST_F(StartupTest, MenuTreeCaptionsAndShortcuts)
{
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    // Separators are given as "-". The optional from index skips leading entries, as with
    // mnuSetModel, whose first three are left out.
    const auto captions = [](const auto& actions, int from = 0) {
        QStringList out;
        for (int i = from; i < int(actions.size()); ++i)
            out << (actions[i]->isSeparator() ? QStringLiteral("-") : actions[i]->text());
        return out;
    };
    EXPECT_EQ(captions(w.mnuMain), (QStringList{"&File", "&Edit", "&Search", "&Communication", "Stelmarin Parameters",
                                                "&Options", "&About"}));
    EXPECT_EQ(captions(w.mnuFile), (QStringList{"&Reset Defaults", "&Open", "&Save", "Save &As", "&Print", "-", "E&xit"}));
    EXPECT_EQ(captions(w.mnuEdit), (QStringList{"User Notes", "&Fonts", "&Copy", "-", "Select &All"}));
    EXPECT_EQ(captions(w.mnuSearch), (QStringList{"&Find", "Find &Next"}));
    EXPECT_EQ(captions(w.mnuComm), (QStringList{"&Retrieve Configuration Data", "&Send Configuration Data", "&Set Time",
                                                "&Clear Accumulated Relay Time", "Set Model"}));
    EXPECT_EQ(captions(w.mnuSetModel, 3),
              (QStringList{"Set as RM", "Set as KP", "Set as KPZ", "Set as NVB", "Set as HW", "Set as KP/NVB", "Set as QY"}));
    EXPECT_EQ(captions(w.mnuRelayMap), (QStringList{"&Set to Legacy Relay Map", "&Set to Consolidated Relay Map"}));
    EXPECT_EQ(w.mnuILA->text(), QStringLiteral("Insulation Life Algorithm"));
    EXPECT_EQ(captions(w.mnuILAOpt), (QStringList{"Disable", "Enable", "Enable with Expended Life Reset"}));
    EXPECT_EQ(w.mnuProtocolOpt->text(), QStringLiteral("Protocol Options"));
    EXPECT_EQ(captions(w.mnuProtocol), (QStringList{"Disable DNP 3", "Enable DNP 3", "Disable ModBus", "Enable ModBus"}));
    EXPECT_EQ(w.mnuQuovOpt->text(), QStringLiteral("QUOV Options"));
    EXPECT_EQ(captions(w.mnuQuov), (QStringList{"Disable QUOV Module", "Enable QUOV Module", "Set Single Protocol",
                                                "Set Multiple Protocols"}));
    EXPECT_EQ(w.mnuResetReq->text(), QStringLiteral("Reset Required Parameters"));
    EXPECT_EQ(captions(w.mnuCalTables), (QStringList{"PYRX Table Calibration ", "RTD Table Calibration ",
                                                     "Analog Retransmit Calibration"}));
    EXPECT_EQ(captions(w.mnuAdv), (QStringList{"&Alarm/Retransmit Option", "Relays", "&System", "&Transformer", "-",
                                               "Alarms", "PYRX Alarms", "Analog Retransmit", "-", "Calibration Tables"}));
    EXPECT_EQ(captions(w.mnuOpt), (QStringList{"Report Required Parameters", "Require Cooling Equipment",
                                               "Display Configuration", "Save Calibration Tables on file",
                                               "WTA Simulation"}));
    // Only the first three options (indexes 0 to 2) start checked.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.mnuOpt[i]->isChecked(), i <= 2) << i;
    EXPECT_EQ(w.mnuComm[0]->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(w.mnuComm[1]->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(w.mnuComm[2]->shortcut(), QKeySequence(Qt::Key_F7));
    EXPECT_EQ(w.mnuSearch[1]->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(w.mnuEdit[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    // A user-level program shows no factory items.
    for (QAction* a : {w.mnuComm[4], w.mnuRelayMap[0], w.mnuRelayMap[1], w.mnuProtocolOpt, w.mnuResetReq, w.mnuILA,
                       w.mnuQuovOpt})
        EXPECT_FALSE(a->isVisible()) << qPrintable(a->text());
    // Every recent-file entry is expected hidden here, unlike the test below that stores two
    // recent files first.
    for (QAction* a : w.mnuFileRecent)
        EXPECT_FALSE(a->isVisible());
}

TEST_F(StartupTest, UserNotesAreCheckedBeforeTheyAreKept)
{
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    const QString exact(127, QLatin1Char('n'));
    // Four answers, consumed one per trigger: 127 characters, 128 characters, text with a comma,
    // and an empty answer.
    inputAnswers = QStringList{exact, QString(128, QLatin1Char('x')), QStringLiteral("a,b"), QString()};
    for (int i = 0; i < 4; ++i)
        w.mnuEdit[0]->trigger();
    // The first prompt offers a placeholder; the second offers the 127-character text just kept.
    EXPECT_EQ(inputDefaults.value(0), QStringLiteral("Write your notes here..."));
    EXPECT_EQ(inputDefaults.value(1), exact);
    // 127 is the limit. The exact answer is kept, and the 128 x's are cut to 127 with a message.
    // The comma answer is dismissed with a message, and the empty answer changes nothing and shows
    // no box, so the x's remain.
    EXPECT_EQ(w.context().globalCfg.notes, QString(127, QLatin1Char('x')));
    EXPECT_EQ(boxMessages(), (QStringList{
                                 QStringLiteral("User Notes exceeds maximum length.\r\nUser Notes will be shortened to the limit."),
                                 QStringLiteral("User Notes contains comma(s).\r\nChanges will be dismissed."),
                             }));
    EXPECT_TRUE(w.reportText().contains(QString(127, QLatin1Char('x'))));
}

TEST_F(StartupTest, UserNotesRefuseCharactersTheUnitCannotHold)
{
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    w.context().globalCfg.notes = QStringLiteral("Yard 5");
    w.updateText(false);
    const QString report = w.reportText();
    // Earlier records are cleared so only this test's boxes are counted.
    MsgBoxScript::clearRecords();
    // U+2019 and U+20AC lie outside Latin-1. Each answer is refused with a message naming its
    // character, leaving notes and report unchanged.
    inputAnswers = QStringList{QStringLiteral("It") + QChar(0x2019) + QStringLiteral("s 5"),
                               QStringLiteral("5 ") + QChar(0x20AC)};
    w.mnuEdit[0]->trigger();
    w.mnuEdit[0]->trigger();
    EXPECT_EQ(w.context().globalCfg.notes, QStringLiteral("Yard 5"));
    EXPECT_EQ(w.reportText(), report);
    EXPECT_EQ(boxMessages(), (QStringList{nonLatin1Message(0x2019), nonLatin1Message(0x20AC)}));
    EXPECT_EQ(lastBox().title, QStringLiteral("Stelmarin Configuration"));

    // Text single-byte text holds is taken as typed.
    const QString latin1 = QStringLiteral("Temp") + QChar(0xE9) + QStringLiteral("rature 25 ") + QChar(0xBA)
                           + QStringLiteral("C");
    inputAnswers = QStringList{latin1};
    w.mnuEdit[0]->trigger();
    EXPECT_EQ(w.context().globalCfg.notes, latin1);
    EXPECT_TRUE(w.reportText().contains(QStringLiteral("NOTES: ") + latin1));
    EXPECT_EQ(boxMessages().size(), 2);
}

TEST_F(StartupTest, RestoredSizeFindAndPrintDetails)
{
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    // Waiting for exposure makes the screen and geometry real before they are measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // Restored from maximised, the window keeps most of the screen, centred.
    const QRect area = w.screen()->availableGeometry();
    w.showNormal();
    // The geometry changes asynchronously, so events are pumped until the window leaves the
    // maximised state.
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.isMaximized(); }));
    const QRect normal = w.geometry();
    // Each side must cover at least three quarters of the available area, less one pixel for
    // integer rounding: on a 1920-pixel-wide area the width must reach 1439.
    EXPECT_GE(normal.width(), area.width() * 3 / 4 - 1);
    EXPECT_GE(normal.height(), area.height() * 3 / 4 - 1);
    EXPECT_LE(normal.width(), area.width());
    EXPECT_LE(normal.height(), area.height());
    // The window must be centred within two pixels, and the text area must take more than half the
    // window's height.
    EXPECT_LE(qAbs(normal.center().x() - area.center().x()), 2);
    EXPECT_LE(qAbs(normal.center().y() - area.center().y()), 2);
    EXPECT_GT(w.txtUser->height(), normal.height() / 2);

    // A search that finds nothing says so under the program's title.
    w.mnuSearch[0]->trigger();
    // The find dialog is a child of the main window; its click handler is called directly.
    auto* find = w.findChild<frmFind*>();
    ASSERT_NE(find, nullptr);
    find->txtFind()->setText(QStringLiteral("no such text anywhere"));
    find->butFind_Click();
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("Cannot find \"no such text anywhere\"")});
    EXPECT_EQ(lastBox().title, QStringLiteral("Stelmarin Configuration"));

    // Print to File offers the user's folder, named after the document.
    EXPECT_EQ(w.printJob().fileName, getPathUser() + QStringLiteral("Untitled.pdf"));
}

TEST_F(StartupTest, RecentFilesResetDefaultsAndTheTerminalKey)
{
    // Keys RecentFile1 and RecentFile3 are stored before the window loads, so the menu is built
    // from them.
    setConfigKey(QStringLiteral("RecentFile1"), QStringLiteral("/data/north.txt"));
    setConfigKey(QStringLiteral("RecentFile3"), QStringLiteral("/data/south.txt"));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    // Entry N shows key N, so entries 1 and 3 are shown and 2 and 4 hidden; entry 0 is shown as
    // well.
    EXPECT_TRUE(w.mnuFileRecent[0]->isVisible());
    EXPECT_EQ(w.mnuFileRecent[1]->text(), QStringLiteral("/data/north.txt"));
    EXPECT_TRUE(w.mnuFileRecent[1]->isVisible());
    EXPECT_FALSE(w.mnuFileRecent[2]->isVisible());
    EXPECT_TRUE(w.mnuFileRecent[3]->isVisible());
    EXPECT_FALSE(w.mnuFileRecent[4]->isVisible());

    // Reset Defaults asks first; only Yes restores the model's defaults.
    const CfgRecord defaults = w.context().globalCfg;
    w.context().globalCfg.alarms[0].Setpoint = 1234;
    // No leaves the change, and Yes brings back the snapshot. Both times the same question is
    // asked, with Yes/No, a question icon and the second button as default.
    MsgBoxScript::push(MsgBoxResult::No);
    w.mnuFile[0]->trigger();
    EXPECT_EQ(w.context().globalCfg.alarms[0].Setpoint, 1234);
    MsgBoxScript::push(MsgBoxResult::Yes);
    w.mnuFile[0]->trigger();
    EXPECT_TRUE(w.context().globalCfg == defaults);
    const QString question = QStringLiteral("Restoring defaults will set ALL Configuration Data to initial values.\r\n"
                                            "Proceed Restoring Defaults?");
    EXPECT_EQ(boxMessages(), (QStringList{question, question}));
    EXPECT_EQ(lastBox().flags,
              MsgBoxFlags::YesNo | MsgBoxFlags::Question | MsgBoxFlags::DefaultButton2);

    // Without a unit nothing has used the link: there is no terminal window yet. The first
    // Ctrl+T builds and shows it, the next hides it; its timer runs only while it is shown.
    w.activateWindow();
    // The window must be active before each Ctrl+T so the key press reaches it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.terminal(), nullptr);
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    ASSERT_NE(w.terminal(), nullptr);
    EXPECT_TRUE(w.terminal()->isVisible());
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Configuration Utility"));
    // The terminal's monitor timer runs while the terminal is shown and stops when the second
    // Ctrl+T hides it.
    EXPECT_TRUE(w.terminal()->tmrMon.isActive());
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(w.terminal()->isVisible());
    EXPECT_FALSE(w.terminal()->tmrMon.isActive());
}

TEST_F(StartupTest, RetrievesOnItsOwnOverTcpAndRefusesToCloseMeanwhile)
{
    // startSim() brings up the simulated unit, markUnit() gives it recognisable records, and the
    // TCP settings connect at load.
    startSim();
    markUnit();
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort())));
    // At load the link is up and the startup retrieve is the current command, so unloadWindow()
    // refuses.
    EXPECT_TRUE(w.context().commLink.connected);
    EXPECT_TRUE(w.context().startupRetrievePending);
    EXPECT_EQ(w.sequencer().serialCommand(), scConfigTransfer);
    EXPECT_EQ(w.sequencer().serialPar1(), taRetrieve);
    EXPECT_EQ(w.terminal(), nullptr) << "the terminal window waits for the link's first use";
    EXPECT_FALSE(w.unloadWindow());
    // Closing is tried again while the retrieve runs (its waits pump the events).
    QList<bool> closedWhileBusy;
    // On the first showing of the progress window a close is tried once and its result recorded.
    // The isEmpty guard keeps later showings from adding more.
    QObject::connect(&w.progress(), &frmBgraph::progressShownChanged, [&](bool shown) {
        if (shown && closedWhileBusy.isEmpty())
            closedWhileBusy << w.close();
    });

    // waitIdle pumps events until the sequencer finishes. The recorded close must then have been
    // refused, and the window must still be loaded.
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(closedWhileBusy, QList<bool>{false});
    EXPECT_FALSE(w.isUnloaded());
    // heads() must equal the retrieve's queries, so the unit saw nothing else.
    EXPECT_EQ(heads(), retrieveQueries());
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    // The run must end with no box, the progress window's completion text, and the unit's data in
    // the record and report.
    EXPECT_EQ(w.progress().message(), QStringLiteral("Retrieve Configuration Data procedures successfully completed."));
    expectUnitShown(w);
    // The retrieve's first traffic built the terminal window, hidden, and it logged all of
    // it from the opening line on, the password masked. Hidden, it keeps no timer running.
    ASSERT_NE(w.terminal(), nullptr);
    EXPECT_EQ(w.terminal()->tag(), QStringLiteral("Configuration Utility"));
    EXPECT_FALSE(w.terminal()->isVisible());
    EXPECT_FALSE(w.terminal()->tmrMon.isActive());
    // Idle with the terminal hidden, no timer of the program runs.
    QStringList running;
    // Each active timer under the window is named by its parent's class and its object name, so a
    // failure lists what still runs.
    for (const QTimer* t : w.findChildren<QTimer*>())
        if (t->isActive())
            running << QString::fromLatin1(t->parent()->metaObject()->className()) + QLatin1Char('/') + t->objectName();
    EXPECT_TRUE(running.isEmpty()) << qPrintable(running.join(QStringLiteral(", ")));
    EXPECT_FALSE(w.context().commLink.commTimer().isActive());
    EXPECT_FALSE(w.sequencer().tmrCommand().isActive());
    // The log's first line carries the date heading and the second the TCP opening to 127.0.0.1.
    // QDDP traffic appears in it, while the password digits do not.
    const QString terminal = w.terminal()->log().text();
    const QStringList lines = terminal.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("LOG DATE: ")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral(", Opening TCP/IP -> 127.0.0.1:"))) << qPrintable(terminal);
    EXPECT_TRUE(terminal.contains(QStringLiteral("QDDP")));
    EXPECT_FALSE(terminal.contains(QStringLiteral("1234567")));

    // Now the window closes, after asking about the report it built.
    EXPECT_TRUE(w.reportChanged);
    // The retrieve changed the report, so the close asks kSaveQuestion with Yes/No/Cancel and an
    // exclamation icon, under the document's title. No ends the program once.
    MsgBoxScript::push(MsgBoxResult::No);
    QSignalSpy ended(&w, &frmSDI::programEnded);
    EXPECT_TRUE(w.unloadWindow());
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(boxMessages(), QStringList{kSaveQuestion});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::YesNoCancel | MsgBoxFlags::Exclamation);
    EXPECT_EQ(lastBox().title, QStringLiteral("Untitled - Stelmarin Configuration"));
}

TEST_F(StartupTest, CancelledCloseKeepsTheWindow)
{
    startSim();
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort())));
    // waitIdle lets the startup retrieve finish before the close is tried.
    ASSERT_TRUE(waitIdle(w));
    // Cancel on the save question keeps the window.
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(w.unloadWindow());
    // Yes saves first; a save that does not happen keeps the window and its report.
    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_FALSE(w.unloadWindow());
    EXPECT_FALSE(w.isUnloaded());
    // Each of the two close attempts asked the save question once.
    EXPECT_EQ(boxMessages().count(kSaveQuestion), 2);
}

TEST_F(StartupTest, RetrievesOnItsOwnOverAPseudoTerminal)
{
    // The second argument to startSim gives the simulated unit a pseudo terminal, and ComMap maps
    // COM3 onto ptyPath for the window's load.
    startSim(SimIdentity(), true);
    markUnit();
    ComMap map(QStringLiteral("COM3=") + ptyPath);
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(comSettings(3)));
    EXPECT_TRUE(w.context().commLink.connected);
    // Over the serial link tcpMode is false. Even so, the load connects and refuses to close until
    // the retrieve is done, as over TCP.
    EXPECT_FALSE(w.context().commLink.tcpMode);
    EXPECT_FALSE(w.unloadWindow());
    ASSERT_TRUE(waitIdle(w));
    // The queries sent and the unit data shown must match the TCP case.
    EXPECT_EQ(heads(), retrieveQueries());
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    expectUnitShown(w);
}

// A number the unit gave in another form is named once the retrieve is over, before the
// reminder of required parameters: the reminder is a question a user may leave open, and what
// the retrieve found must not wait behind it.
TEST_F(StartupTest, TheRetrievesFindingsComeBeforeTheReminder)
{
    startSim();
    // Field 1 of the unit's G record is replaced by "1x0" and written back, and setRecord must
    // accept it.
    QStringList g = sim.unit().record(QLatin1Char('G')).split(QLatin1Char(','));
    g[1] = QStringLiteral("1x0");
    ASSERT_TRUE(sim.unit().setRecord(g.join(QLatin1Char(','))));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(w));
    QStringList order;
    // Each box is named "reminder" when it is the required-parameters reminder, and otherwise by
    // its trimmed first line, giving the order in which the boxes were raised.
    for (const MsgBoxRecord& box : MsgBoxScript::records())
        order << (isRequiredReminder(box) ? QStringLiteral("reminder") : box.message.section(QLatin1Char('\n'), 0, 0).trimmed());
    // There must be exactly one reminder, and the retrieve's notice must come before it.
    ASSERT_EQ(reminderCount(), 1) << qPrintable(order.join(QLatin1Char('|')));
    EXPECT_EQ(order, (QStringList{QStringLiteral("The connected unit holds numbers not written in their plain form:"),
                                  QStringLiteral("reminder")}));
}

TEST_F(StartupTest, UnavailableTcpPortEndsTheProgram)
{
    quint16 port = 0;
    {
        // A server bound to an ephemeral local port yields a port number. Leaving the scope closes
        // it, so nothing listens there when the window connects.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    frmSDI& w = makeWindow();
    QSignalSpy ended(&w, &frmSDI::programEnded);
    // Form_Load still returns true and the program ends afterwards, so events are pumped until the
    // window is unloaded.
    ASSERT_TRUE(w.Form_Load(tcpSettings(port)));
    ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.isUnloaded(); }));
    EXPECT_EQ(ended.count(), 1);
    // The end must show one critical box under the program's title, fire programEnded once and
    // clear the pending startup retrieve.
    EXPECT_EQ(boxMessages(),
              QStringList{QStringLiteral("TCP/IP 127.0.0.1 is not currently available. Select an alternate IP address.")});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(lastBox().title, QStringLiteral("Stelmarin Configuration"));
    EXPECT_FALSE(w.context().startupRetrievePending);
}

TEST_F(StartupTest, SilentUnitLeavesTheWindowInFilesOnlyMode)
{
    programTimeouts();
    startSim();
    // The simulated unit never answers QDDV.
    sim.unit().addFault(fault(QStringLiteral("QDDV"), SimFaultKind::NoReply, -1));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(w));
    // The message starts with a space, as written. The link is dropped and the window stays loaded
    // without a unit.
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral(
                                 " No response from connected unit. Using default configuration for this model.")});
    EXPECT_FALSE(w.context().commLink.connected);
    EXPECT_FALSE(w.isUnloaded());
    // QDDV is sent three times before the retrieve gives up, and the Communication items go back
    // to disabled.
    EXPECT_EQ(heads(), (QStringList{"QDDV", "QDDV", "QDDV"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(w.mnuComm[i]->isEnabled()) << i;
    // What the message promises: the model's defaults, shown as a start without a unit shows
    // them, and no reminder after the failed read.
    EXPECT_EQ(reminderCount(), 0);
    EXPECT_FALSE(w.reportChanged);
    // A second, files-only window loaded from U, 4, KP settings must hold the same record and
    // report as the window whose unit fell silent.
    frmSDI& filesOnly = makeWindow();
    ASSERT_TRUE(filesOnly.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    EXPECT_TRUE(w.context().globalCfg == filesOnly.context().globalCfg);
    EXPECT_EQ(w.reportText(), filesOnly.reportText());
}

TEST_F(StartupTest, SendPressedBeforeTheStartupRetrieveWaitsItsTurn)
{
    startSim();
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort())));
    w.mnuComm[1]->trigger();   // F6 inside the first 250 ms
    w.mnuComm[1]->trigger();   // pressed again: merges with the waiting one
    // The send cannot start yet, so pending holds the retrieve and then a single send; the second
    // press added nothing.
    ASSERT_EQ(w.sequencer().pending().size(), 2);
    EXPECT_EQ(w.sequencer().pending().at(0), (PostedCommand{scConfigTransfer, taRetrieve, 0}));
    EXPECT_EQ(w.sequencer().pending().at(1), (PostedCommand{scConfigTransfer, taSend, 0}));

    ASSERT_TRUE(waitIdle(w));
    // The send runs after the retrieve; its first question's default answer (No) stops it.
    EXPECT_EQ(heads(), retrieveQueries() + QStringList({"QDDV", "QDDP"}));
    EXPECT_FALSE(w.context().startupRetrievePending);
    const QStringList boxes = boxMessages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Some Required Parameters have not been configured yet.")));
    // A No is queued for the save question the close asks, since the retrieve changed the report.
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_TRUE(w.unloadWindow());
}

TEST_F(StartupTest, TwoWindowsKeepTheirOwnState)
{
    startSim();
    markUnit();
    frmSDI& a = makeWindow();
    frmSDI& b = makeWindow();
    // One window connects over TCP to the marked unit, while the other loads files only as an NVB
    // of six.
    ASSERT_TRUE(a.Form_Load(tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(b.Form_Load(filesOnlySettings(QStringLiteral("U"), 6, QStringLiteral("NVB"))));
    ASSERT_TRUE(waitIdle(a));
    ASSERT_TRUE(waitIdle(b));

    // Each window keeps its own model, link, menus, countdown holds, notes, report and terminal.
    EXPECT_EQ(a.context().globalCfg.modelType, ModelKP);
    EXPECT_EQ(b.context().globalCfg.modelType, ModelNVB);
    EXPECT_TRUE(a.context().commLink.connected);
    EXPECT_FALSE(b.context().commLink.connected);
    EXPECT_TRUE(a.mnuComm[0]->isEnabled());
    EXPECT_FALSE(b.mnuComm[0]->isEnabled());
    EXPECT_FALSE(a.progress().countdownHolds().isEmpty());
    EXPECT_TRUE(b.progress().countdownHolds().isEmpty());
    EXPECT_TRUE(b.context().globalCfg.notes.isEmpty());
    EXPECT_TRUE(a.reportText().contains(QStringLiteral("Notes from the unit 42")));
    EXPECT_FALSE(b.reportText().contains(QStringLiteral("Notes from the unit 42")));
    EXPECT_TRUE(a.terminal() != b.terminal());
    // Only the connected window spoke to the unit: the queries are those of a single retrieve.
    EXPECT_EQ(heads(), retrieveQueries());
}

} // namespace
