// The set-up window in a main window working on files: relays, module channels and RTD titles
// switched and applied, with the record read back through its record strings and the report,
// the display list, the summary of consequences and the one instance the main window keeps.
#include "configurator/sections/frmSetup.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/frmPyrx.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using namespace editors;

namespace {


// Collects each row's text in list order, keeping the two trailing spaces the display rows carry,
// so the tests compare against texts such as "Main Tank Temp  ".
QStringList rowTexts(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Returns the first row whose text matches exactly, trailing spaces included, or nullptr when none
// does; callers assert on the result before touching the item.
QListWidgetItem* row(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return list->item(i);
    return nullptr;
}

// The names the report lists under "DISPLAY OPTIONS".
QStringList displayOptions(const frmSDI& w)
{
    // Collecting starts only after the "| DISPLAY OPTIONS" heading and stops at the "|  Display
    // Conserver" line. Each line in between drops its first three characters and keeps what comes
    // before the first double space, so a line such as "|  Winding 1 Temp  Yes" gives "Winding 1
    // Temp". Without the heading the result is empty; without the end line every later line is
    // taken.
    QStringList names;
    bool inside = false;
    for (const QString& line : reportLines(w)) {
        if (line.startsWith(QLatin1String("| DISPLAY OPTIONS"))) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        if (line.startsWith(QLatin1String("|  Display Conserver")))
            break;
        names << line.mid(3).section(QStringLiteral("  "), 0, 0).trimmed();
    }
    return names;
}

// Fixture for the set-up window. open() goes through the first advanced menu action and hands back
// whatever instance the main window keeps. model8() loads a files-only window from
// model8Settings() after pinning that string.
class SetupWindow : public EditorTest
{
protected:
    frmSetup* open(frmSDI& w)
    {
        w.mnuAdv[0]->trigger();
        // setupWindow() is nullptr once the window has been closed, as the first test checks, so
        // callers assert on the result.
        return w.setupWindow();
    }
    frmSDI& model8()
    {
        // The exact settings string is pinned first. A change in the helper then shows up here,
        // not as odd frame or title results in the tests that rely on this model showing the LTC
        // frame.
        EXPECT_EQ(model8Settings(), QStringLiteral("USTD, 8,0,KP/NVB, 20202, 2,1.1,01, 0,115200,N,8,1,,0,"));
        return filesOnly(model8Settings());
    }
};

TEST_F(SetupWindow, OpensOnceAndExitClosesWithoutWriting)
{
    frmSDI& w = filesOnly();
    EXPECT_EQ(w.mnuAdv[0]->text(), QStringLiteral("&Alarm/Retransmit Option"));
    frmSetup* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(w.frmSetupActive);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("ALARM, PYRX, FUNCTION, RETRANSMIT, RELAY & VIEWING ENABLE/DISABLE OPTIONS"));
    EXPECT_FALSE(f->isModal());
    // A second trigger while the window is open must bring back the same instance, not build
    // another.
    w.mnuAdv[0]->trigger();
    EXPECT_EQ(w.setupWindow(), f);
    // KP without the module: no module frame, no LTC function.
    EXPECT_FALSE(f->frAux[2]->isVisibleTo(f));
    EXPECT_FALSE(f->frAux[4]->isVisibleTo(f));
    EXPECT_FALSE(f->frTitle[2]->isVisibleTo(f));
    // With the module frame hidden, the remaining frames still line up: frAux[0] and frAux[5]
    // share a height, and frAux[3] ends level with frAux[0].
    EXPECT_EQ(f->frAux[0]->height(), f->frAux[5]->height());
    EXPECT_EQ(f->frAux[3]->geometry().bottom(), f->frAux[0]->geometry().bottom());

    // Snapshot of the record, compared after Exit to show that closing wrote nothing.
    const CfgRecord before = w.context().globalCfg;
    // Restore goes back to the record and to the view state.
    f->cbAlarm[0]->click();
    // One change makes the close button read Cancel. Restore undoes it, disabling OK and Apply and
    // turning the button back to Exit.
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Cancel"));
    f->butRestore->click();
    EXPECT_TRUE(f->cbAlarm[0]->isChecked());
    EXPECT_FALSE(f->butOk->isEnabled());
    EXPECT_FALSE(f->butApply->isEnabled());
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));
    f->butCancel->click();
    EXPECT_FALSE(w.frmSetupActive);
    EXPECT_EQ(w.setupWindow(), nullptr);
    EXPECT_EQ(w.context().globalCfg, before);
    // No message box was raised anywhere in the sequence.
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(SetupWindow, UntickedRelayTakesItsAlarmsWithIt)
{
    frmSDI& w = filesOnly();
    // Alarms 2 and 5 (indexes 1 and 4) are set to operate relay 3, the relay whose box cbRelay[2]
    // is unticked below. Apply then clears both to 0 and names them, one-based and padded, in a
    // single summary box.
    w.context().globalCfg.alarms[1].oprat = 3;
    w.context().globalCfg.alarms[4].oprat = 3;
    frmSetup* f = open(w);
    ASSERT_NE(f, nullptr);
    f->cbRelay[2]->click();
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(f->butOk->isEnabled());
    f->butApply->click();
    const CfgRecord& r = w.context().globalCfg;
    // The D group for relay 3 is read back through its record string.
    EXPECT_EQ(itemGroup(r, QLatin1Char('D'), 3), QStringLiteral("3,976,0,"));
    EXPECT_EQ(r.alarms[1].oprat, 0);
    EXPECT_EQ(r.alarms[4].oprat, 0);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("These changes were applied to the system configuration:\r\n"
                                                  " * Operated relay for Alarm  2 has been disabled.\r\n"
                                                  " * Operated relay for Alarm  5 has been disabled.\r\n\r\n"
                                                  "Review configuration changes and make additional adjustments, if needed.")});
    // After Apply nothing is pending, so the button reads Exit again while the relay stays
    // unticked.
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));
    EXPECT_FALSE(f->cbRelay[2]->isChecked());
}

TEST_F(SetupWindow, ModuleChannelsOfAKp)
{
    // filesOnly(true) gives a KP whose module frame is asserted shown before its rows are
    // examined.
    frmSDI& w = filesOnly(true);
    frmSetup* f = open(w);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->frAux[2]->isVisibleTo(f));
    // Channel 1 measures winding 1: its row cannot be changed.
    EXPECT_FALSE(f->cbPyrx[0]->isEnabled());
    EXPECT_FALSE(f->optCurrent[0]->isEnabled());
    EXPECT_FALSE(f->optGpi[0]->isEnabled());
    EXPECT_EQ(f->lblPyrx[0]->text(), QStringLiteral("Winding 1 Current"));
    EXPECT_EQ(f->lblPyrx[1]->text(), QStringLiteral("PYRX Aux 2"));
    EXPECT_EQ(f->lblPyrx[3]->text(), QStringLiteral("PYRX Aux 4"));
    // Channel 2 starts as a general-purpose input.
    EXPECT_TRUE(f->optGpi[1]->isChecked());

    // Switching channel 2 to current relabels its row at once, before Apply.
    f->optCurrent[1]->click();
    EXPECT_EQ(f->lblPyrx[1]->text(), QStringLiteral("Winding 2 Current"));
    f->butApply->click();
    const CfgRecord& r = w.context().globalCfg;
    // Channel 2's H group is read back as a string. Apply also sets the pending-module flag and
    // raises no box.
    EXPECT_EQ(itemGroup(r, QLatin1Char('H'), 2), QStringLiteral("2,65537,1000,10,900,600,0,0,0,"));
    EXPECT_TRUE(w.context().pyrxChangesPending);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    // Winding 2 is fitted now: its values are asked for, with the usual CT.
    EXPECT_EQ(r.windings[1].maxCurrent, cfg::kChange);
    EXPECT_EQ(r.windings[1].rating[StageONAN], cfg::kChange);
    EXPECT_EQ(r.windings[1].gradient[StageONAN], cfg::kChange);
    EXPECT_EQ(r.windings[1].ctPrimary, 1000);
    EXPECT_EQ(r.windings[1].ctSecondary, 50);
    // The report's Maximum Current line must show Change twice.
    const QString maximum = reportLine(w, QStringLiteral("| Maximum Current"));
    EXPECT_EQ(maximum.count(QStringLiteral("Change")), 2) << qPrintable(maximum);
    // The channel editor lists the general-purpose inputs only.
    w.mnuAdv[6]->trigger();
    QList<int> listed;
    // Each editor row carries its channel number in Qt::UserRole.
    for (int i = 0; i < w.ctlPyrx()->window()->lstItems->count(); ++i)
        listed << w.ctlPyrx()->window()->lstItems->item(i)->data(Qt::UserRole).toInt();
    EXPECT_EQ(listed, (QList<int>{3, 4, 5, 6, 7, 8}));
    // The editor is closed with Cancel so it writes nothing before the set-up window's next Apply.
    w.ctlPyrx()->window()->butCancel->click();

    // Channel 4 off and applied, on again and applied: back to its defaults.
    f->cbPyrx[3]->click();
    // Applying channel 4 off raises no box; only the re-enable on the next Apply raises the
    // notice.
    f->butApply->click();
    EXPECT_TRUE(boxes().isEmpty());
    f->cbPyrx[3]->click();
    f->butApply->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("These changes were applied to the system configuration:\r\n"
                                                  " * PYRX Alarm  4 has been enabled. Check its configuration.\r\n\r\n"
                                                  "Review configuration changes and make additional adjustments, if needed.")});
    EXPECT_EQ(itemGroup(r, QLatin1Char('H'), 4), QStringLiteral("4,1,1500,10,900,600,0,0,0,"));
}

TEST_F(SetupWindow, RtdTitleOffTakesItsDisplayRowAndAlarm)
{
    frmSDI& w = model8();
    // Alarm 4 (index 3) takes its source from channel 3, the input whose title lstTitle[2] shows.
    // Turning that title Off removes the source, so Apply must disable the alarm.
    w.context().globalCfg.alarms[3].Source = SrcChannel3;
    frmSetup* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->frAux[4]->isVisibleTo(f));
    EXPECT_TRUE(f->cbLtcOn->isChecked());
    // Deviation Temp is enabled as a source. Even so, its row must not appear in the display list,
    // and neither may None or Sensor Failure.
    ASSERT_NE(w.context().globalCfg.sourceEnabled[SrcDeviationTemp], 0);
    const QStringList rows = rowTexts(f->lstDisplay);
    EXPECT_TRUE(rows.contains(QStringLiteral("Main Tank Temp  "))) << qPrintable(rows.join(QLatin1Char('|')));
    for (const char* never : {"Deviation Temp  ", "None  ", "Sensor Failure  "})
        EXPECT_FALSE(rows.contains(QLatin1String(never))) << never;
    EXPECT_EQ(f->lstTitle[2]->currentText(), QStringLiteral("Main Tank Temp"));

    // Choosing Off drops the row from the list before Apply and enables Apply.
    choose(f->lstTitle[2], QStringLiteral("Off"));
    EXPECT_FALSE(rowTexts(f->lstDisplay).contains(QStringLiteral("Main Tank Temp  ")));
    EXPECT_TRUE(f->butApply->isEnabled());
    f->butApply->click();
    const CfgRecord& r = w.context().globalCfg;
    // Off is stored as function 0 for input 3, and alarm 4's C group is read back through its
    // record string.
    EXPECT_EQ(r.inputFunction[2], 0);
    EXPECT_EQ(itemGroup(r, QLatin1Char('C'), 4), QStringLiteral("4,43008,850,10,0,0,0,"));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().value(0).contains(
        QStringLiteral(" * Alarm  4 source <Main Tank Temp> has become unavailable, therefore the alarm has been disabled.\r\n")))
        << qPrintable(boxes().value(0));
    // The row stays out of the list after Apply as well.
    EXPECT_FALSE(rowTexts(f->lstDisplay).contains(QStringLiteral("Main Tank Temp  ")));
}

TEST_F(SetupWindow, LtcFunctionOffFreesTheTitles)
{
    frmSDI& w = model8();
    frmSetup* f = open(w);
    ASSERT_NE(f, nullptr);
    // While the LTC function is on, title 2 is locked to LTC Tank Temp and the Differential Temp
    // row is listed.
    EXPECT_FALSE(f->lstTitle[1]->isEnabled());
    EXPECT_EQ(f->lstTitle[1]->currentText(), QStringLiteral("LTC Tank Temp"));
    EXPECT_TRUE(rowTexts(f->lstDisplay).contains(QStringLiteral("Differential Temp  ")));
    // Unticking LTC unlocks title 2 and sets titles 2 and 3 to Off, leaving only four rows listed.
    f->cbLtcOn->click();
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(f->lstTitle[1]->isEnabled());
    EXPECT_EQ(f->lstTitle[1]->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(f->lstTitle[2]->currentText(), QStringLiteral("Off"));
    EXPECT_EQ(rowTexts(f->lstDisplay), (QStringList{QStringLiteral("Top Oil Temp  "), QStringLiteral("Winding 1 Temp  "),
                                                    QStringLiteral("Winding 1 Current  "), QStringLiteral("Winding 1 LOL  ")}));
    // Nothing reaches the record before Apply.
    EXPECT_NE(w.context().globalCfg.ltcFunction, 0);
    // A title chosen now adds its row to the list immediately.
    choose(f->lstTitle[1], QStringLiteral("Ambient Temp"));
    EXPECT_TRUE(rowTexts(f->lstDisplay).contains(QStringLiteral("Ambient Temp  ")));
    f->butApply->click();
    const CfgRecord& r = w.context().globalCfg;
    EXPECT_EQ(r.ltcFunction, 0);
    // The whole input-function array is compared at once, and the source name of channel 2 follows
    // the chosen title.
    EXPECT_EQ(r.inputFunction, (std::array<qint16, cfg::kInputFunctionCount>{1, 7, 0, 0}));
    EXPECT_EQ(w.context().sourceNames.value(SrcChannel2), QStringLiteral("Ambient Temp"));
    // The LTC frame stays in the window even with the function off.
    EXPECT_FALSE(f->frAux[4]->isHidden());
}

// Apply writes the ticked rows' flags; a flag the list cannot show (Deviation Temp's) is no
// window's and stays as it came, in the record and in the report.
TEST_F(SetupWindow, ApplyWritesTheTickedRowsAndLeavesAFlagTheListCannotShow)
{
    frmSDI& w = model8();
    // A flag the list cannot show, as a unit or a file may hold it.
    w.context().globalCfg.sourceDisplayed[SrcDeviationTemp] = cfg::kTrue;
    // updateText(false) rebuilds the report so the flag shows in its display options before the
    // window opens.
    w.updateText(false);
    EXPECT_TRUE(displayOptions(w).contains(QStringLiteral("Deviation Temp"))) << qPrintable(displayOptions(w).join('|'));
    frmSetup* f = open(w);
    ASSERT_NE(f, nullptr);
    QListWidgetItem* item = row(f->lstDisplay, QStringLiteral("Winding 1 Temp  "));
    ASSERT_NE(item, nullptr);
    // Ticking a row by hand counts as a change and enables Apply.
    item->setCheckState(Qt::Checked);
    EXPECT_TRUE(f->butApply->isEnabled());
    f->butApply->click();
    // Ticked rows are gathered after Apply, trimmed, in list order.
    QStringList ticked;
    for (int i = 0; i < f->lstDisplay->count(); ++i)
        if (f->lstDisplay->item(i)->checkState() == Qt::Checked)
            ticked << f->lstDisplay->item(i)->text().trimmed();
    EXPECT_TRUE(ticked.contains(QStringLiteral("Winding 1 Temp")));
    // The report lists exactly those rows in the same order, with Deviation Temp after them.
    EXPECT_EQ(displayOptions(w), ticked + QStringList{QStringLiteral("Deviation Temp")});
    EXPECT_EQ(w.context().globalCfg.sourceDisplayed[SrcDeviationTemp], cfg::kTrue);
}

TEST_F(SetupWindow, ClosingTheMainWindowUnloadsIt)
{
    frmSDI& w = filesOnly();
    open(w);
    // mnuAdv[2] opens the System window, so two child windows are open when the main window
    // closes.
    w.mnuAdv[2]->trigger();
    ASSERT_TRUE(w.frmSetupActive && w.frmSystemActive);
    // A No is queued for any question the close asks. Form_QueryUnload must return true, and both
    // window flags drop.
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_TRUE(w.Form_QueryUnload());
    EXPECT_FALSE(w.frmSetupActive);
    EXPECT_FALSE(w.frmSystemActive);
}

} // namespace
