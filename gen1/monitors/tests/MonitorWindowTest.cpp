// The monitor's window: the demo display, the refusal without a settings string, the grids
// and buttons drawn from the core, the terminal key and the deferred close.
#include "common/terminal/frmTerminal.h"
#include "gen1/monitors/frmMonitor.h"
#include "tests/MonitorSimSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

TEST(MonitorWindow, WithoutSettingsTheProgramEnds)
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    for (const MonitorLineProfile& profile : {MonitorLineProfile::j8w(), MonitorLineProfile::j4w(),
                                              MonitorLineProfile::j5w(), MonitorLineProfile::jvw()}) {
        MsgBoxScript::clearRecords();
        frmMonitor window(profile);
        EXPECT_FALSE(window.Form_Load({profile.programName}));
        EXPECT_TRUE(window.isUnloaded());
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::records().at(0).message, QStringLiteral("Use Launch Pad to start the application."));
        EXPECT_EQ(MsgBoxScript::records().at(0).title, profile.title);
    }
    MsgBoxScript::reset();
}

TEST(MonitorWindow, DemoModeShowsTheCrossSendsNothingAndClosesAtOnce)
{
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    frmMonitor window(MonitorLineProfile::j8w());
    ASSERT_TRUE(window.Form_Load({QStringLiteral("J8WMON0204"), QStringLiteral("USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 0,9600,N,8,1,,0,")}));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Stelmarin KP-NVB Monitor"));
    EXPECT_TRUE(window.notice()->isVisible());
    EXPECT_EQ(window.notice()->text(), QStringLiteral("Demo mode. No serial connection."));
    EXPECT_TRUE(window.cross()->isVisible());
    EXPECT_TRUE(window.noticePicture()->isVisible());
    EXPECT_FALSE(window.commLabel(0)->isVisible());
    EXPECT_FALSE(window.core().startTimer().isActive());
    EXPECT_FALSE(window.testPanel()->isVisible());
    QTest::qWait(300);
    EXPECT_FALSE(window.core().pollTimer().isActive());
    EXPECT_EQ(window.core().ctx().commLink.state, CommClosed);
    // Fixed texts only; the reset buttons disabled and bold.
    EXPECT_EQ(window.grid(0)->item(1, 0)->text(), QStringLiteral("Present"));
    EXPECT_EQ(window.grid(2)->item(0, 1)->text(), QStringLiteral(" 7 (AUX)"));
    EXPECT_EQ(window.grid(2)->item(1, 2)->text(), QStringLiteral("N/A"));
    EXPECT_TRUE(window.grid(1)->isRowHidden(2));
    EXPECT_TRUE(window.grid(1)->isRowHidden(9));
    EXPECT_TRUE(window.grid(0)->item(1, 1)->text().isEmpty());
    for (int i = 0; i < 12; ++i) {
        EXPECT_FALSE(window.resetButton(i)->isEnabled()) << i;
        EXPECT_TRUE(window.resetButton(i)->font().bold()) << i;
    }
    EXPECT_EQ(window.runPeriod()->count(), 20);
    EXPECT_EQ(window.runPeriod()->itemText(0), QStringLiteral(" .5"));
    EXPECT_EQ(window.runPeriod()->itemText(1), QStringLiteral(" 1"));
    EXPECT_EQ(window.runPeriod()->itemText(19), QStringLiteral(" 10"));
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.isUnloaded());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    MsgBoxScript::reset();
}

TEST(MonitorWindow, DrawsTheUnitAndClosesAfterOneMorePoll)
{
    MonitorSim m;
    ASSERT_TRUE(m.startUnit(j8wLine(8205)));
    m.freezeStatus({{1, 855}, {91, 8}});
    frmMonitor window(MonitorLineProfile::j8w());
    bool ended = false;
    QObject::connect(&window, &frmMonitor::programEnded, [&] { ended = true; });
    ASSERT_TRUE(window.Form_Load({QStringLiteral("J8WMON0204"), m.settings()}));
    EXPECT_TRUE(window.commLabel(0)->isVisible());
    EXPECT_EQ(window.commLabel(1)->text(), QStringLiteral("00\n127.0.0.1"));
    EXPECT_FALSE(window.notice()->isVisible());
    ASSERT_TRUE(pumpWait(60000, [&] { return window.core().statusLine().startsWith(QStringLiteral("B,")); }));
    ASSERT_TRUE(pumpWait(10000, [&] { return window.core().pollTimer().isActive(); }));

    EXPECT_EQ(window.grid(0)->item(1, 1)->text(), QStringLiteral("85.5") + kDegC);
    EXPECT_EQ(window.grid(1)->item(11, 1)->text(), QStringLiteral("ENERGIZED"));
    EXPECT_EQ(window.grid(1)->item(11, 1)->background().color(), QColor(255, 128, 128));
    EXPECT_EQ(window.grid(1)->item(11, 2)->background().style(), Qt::NoBrush);
    EXPECT_FALSE(window.grid(1)->isRowHidden(2));    // level 6: trigger shown
    EXPECT_TRUE(window.grid(1)->isRowHidden(10));    // and the unalarmed row hidden
    EXPECT_TRUE(window.testPanel()->isVisible());
    EXPECT_TRUE(window.testColumn(0)->isVisible());
    EXPECT_TRUE(window.energizeOption(0)->isChecked());
    EXPECT_FALSE(window.energizeOption(0)->isEnabled());
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(window.resetButton(i)->isEnabled()) << i;

    // Ctrl+T shows the terminal with the program's tag, and hides it again.
    window.activateWindow();
    window.toggleTerminal();
    frmTerminal* terminal = window.core().ctx().terminal->window();
    ASSERT_NE(terminal, nullptr);
    EXPECT_TRUE(terminal->isVisible());
    EXPECT_FALSE(terminal->cbSaveLog->isChecked());
    window.toggleTerminal();
    EXPECT_FALSE(terminal->isVisible());

    // The close box while polling: one more poll, then the window unloads.
    const int polls = m.statusQueries();
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isUnloaded());
    EXPECT_EQ(window.core().pollTimer().interval(), 100);
    ASSERT_TRUE(pumpWait(30000, [&] { return ended; }));
    EXPECT_TRUE(window.isUnloaded());
    EXPECT_EQ(m.statusQueries(), polls + 1);
    EXPECT_EQ(window.core().ctx().commLink.state, CommClosed);
    EXPECT_TRUE(m.boxTexts().isEmpty());
}
