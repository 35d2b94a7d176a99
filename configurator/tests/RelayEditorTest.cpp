// The relay editor in a main window working on files: equipment, coil and sensor-effect
// rules, sequencing offered only beside another stage of the same cooling group, and the
// alarm sources that operate a relay.
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/record/CfgSources.h"
#include "common/report/CfgFunctions.h"
#include "common/rules/RequiredParameters.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using namespace editors;

namespace {

// Fixture that opens the relay editor from a main window built by EditorTest, reads the
// alarm-source list, and lets a test set which relays drive equipment.
class RelayEditor : public EditorTest
{
protected:
    frmRelay* openList(frmSDI& w)
    {
        // The second advanced-menu action opens the relay list; null is returned when no relay
        // controller was created.
        w.mnuAdv[1]->trigger();
        return w.ctlRelays() ? w.ctlRelays()->window() : nullptr;
    }
    static QStringList sources(const frmRelay* f)
    {
        QStringList out;
        for (int i = 0; i < f->lstSource->count(); ++i)
            out << f->lstSource->item(i)->text();
        return out;
    }
    // Every relay drives nothing (so no required value is pending), but those given.
    static void relaysDriving(CfgRecord& r, std::initializer_list<std::pair<int, int>> relays)
    {
        for (RelayCfg& relay : r.relays)
            relay.cneqp = RelayNone;
        // Because every relay was cleared first, only the pairs given, as relay number and
        // equipment, count as other stages; relay n is stored at index n - 1.
        for (const auto& [n, cneqp] : relays)
            r.relays[size_t(n - 1)].cneqp = qint16(cneqp);
    }
};

TEST_F(RelayEditor, ChangeRelayBecomesACoolingStage)
{
    frmSDI& w = filesOnly();
    frmRelay* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Relay Setup"));
    EXPECT_EQ(f->lblList->text(), relayListHeader().join(QLatin1Char('\n')));
    EXPECT_EQ(f->lstItems->count(), 12);
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("RELAY  1"));
    // Relay 1 opens on Change, drawn in red, with coil, check and sequencing disabled until real
    // equipment is chosen.
    EXPECT_TRUE(f->optCneqp[RelayChange]->isChecked());
    EXPECT_TRUE(f->optCneqp[RelayChange]->isVisibleTo(f));
    EXPECT_EQ(f->optCneqp[RelayChange]->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_FALSE(f->cbCheck->isEnabled());
    EXPECT_FALSE(f->optCoil[0]->isEnabled());
    EXPECT_FALSE(f->optCoil[1]->isEnabled());
    EXPECT_FALSE(f->cbSeqnc->isEnabled());
    // Before the change, the ONAF power rating row of the report carries no Change marker.
    EXPECT_EQ(reportLine(w, QStringLiteral("| ONAF Power Rating")).contains(QStringLiteral("Change")), false);

    // Picking ONAF hides the Change option; sequencing stays disabled because no other relay
    // drives ONAF.
    f->optCneqp[RelayONAF]->click();
    EXPECT_FALSE(f->optCneqp[RelayChange]->isVisibleTo(f));
    EXPECT_FALSE(f->cbSeqnc->isEnabled());   // no other ONAF relay
    f->butApply->click();

    // Apply warns because no alarm operates relay 1; the message is compared exactly, CRLF line
    // ends included.
    EXPECT_EQ(boxes(), QStringList{noAlarmOnCoolingRelayMessage(1)});
    EXPECT_EQ(boxes().value(0), QStringLiteral(
        "Relay  1 was set to control a cooling apparatus, however, there is NO alarm set to operate this relay.\r\n"
        "This may cause the Winding Temperature indication to be inaccurate, if the relay is not being controlled "
        "remotely.\r\n"));
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('D'), 1), QStringLiteral("1,145,0,"));
    EXPECT_FALSE(f->optCneqp[RelayChange]->isVisibleTo(f));
    EXPECT_TRUE(f->optCneqp[RelayONAF]->isChecked());
    // Once ONAF is applied, the report's ONAF power rating and gradient rows show Change.
    EXPECT_TRUE(reportLine(w, QStringLiteral("| ONAF Power Rating")).contains(QStringLiteral(" Change")));
    EXPECT_TRUE(reportLine(w, QStringLiteral("| ONAF Gradient")).contains(QStringLiteral(" Change")));
    const QString row = QStringLiteral("  1      ONAF              De-Energized   Enabled     Disabled         NA         ");
    EXPECT_TRUE(reportLines(w).contains(QLatin1Char('|') + row + QLatin1Char('|')));
    // The list row and the report row are the same text, so the list mirrors the report's relay
    // table.
    EXPECT_EQ(f->lstItems->item(0)->text(), row);
    // After a successful Apply nothing is pending: Apply is disabled and Cancel reads Exit.
    EXPECT_FALSE(f->butApply->isEnabled());
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));
}

TEST_F(RelayEditor, SequencingNeedsAnotherStageOfTheGroup)
{
    // Each case gives relay 2 the equipment "other", opens relay 1, picks "chosen", and expects
    // sequencing to be offered only when both are stages of one cooling group.
    struct Case { const char* name; int other; int chosen; bool offered; };
    const Case cases[] = {
        {"second ONAF", RelayONAF, RelayONAF, true},
        {"ODAN beside OFAN", RelayOFAN, RelayODAN, true},
        {"OFAF alone in its group", RelayONAF, RelayOFAF, false},
        {"ODAF beside OFAF", RelayOFAF, RelayODAF, true},
        {"Spray", RelayONAF, RelaySpray, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case keeps one case's relay 2 setting out of the next case.
        frmSDI& w = filesOnly();
        relaysDriving(w.context().globalCfg, {{2, c.other}});
        w.showRelayEditor(1);
        frmRelay* f = w.ctlRelays()->window();
        f->optCneqp[size_t(c.chosen)]->click();
        EXPECT_EQ(f->cbSeqnc->isEnabled(), c.offered);
        // A click on a disabled check box must leave it unchecked, so the checked state equals
        // whether sequencing was offered.
        f->cbSeqnc->click();
        EXPECT_EQ(f->cbSeqnc->isChecked(), c.offered);
        f->butCancel->click();
    }
}

TEST_F(RelayEditor, SensorFailureRelayDrivesOnlyAlarmOrSupervisor)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    relaysDriving(r, {{3, RelayONAF}});
    // Alarm 5 takes its source from sensor failure and operates relay 3, which limits the
    // equipment relay 3 may drive.
    r.alarms[4].Source = SrcSensorFailure;
    r.alarms[4].oprat = 3;
    w.updateMenu();
    frmRelay* f = openList(w);
    ASSERT_NE(f, nullptr);
    // This copy, taken before relay 3 is selected, proves that merely showing the relay writes
    // nothing.
    const CfgRecord before = r;
    f->lstItems->setCurrentRow(2);
    ASSERT_EQ(f->frCfg->title(), QStringLiteral("RELAY  3"));

    // Showing the relay writes nothing: its equipment is kept, and marked so, until the user
    // chooses one the relay may drive.
    EXPECT_TRUE(r == before);
    EXPECT_EQ(f->frCneqp->title(), QStringLiteral("Connected Equipment (kept: 2)"));
    for (QRadioButton* option : f->optCneqp)
        EXPECT_FALSE(option->isChecked()) << qPrintable(option->objectName());
    // Among the options before Change, only Alarm and Supervisor stay enabled; the stored
    // equipment is kept rather than shown as an option.
    for (int i = 0; i < RelayChange; ++i)
        EXPECT_EQ(f->optCneqp[size_t(i)]->isEnabled(), i == RelayAlarm || i == RelaySupervisor) << i;
    EXPECT_FALSE(f->cbSeqnc->isEnabled());
    EXPECT_EQ(sources(f), QStringList{QStringLiteral("Sensor Failure")});
    // The sensor effect cannot be set by hand here; it is derived from the coil status.
    EXPECT_FALSE(f->optSneff[1]->isEnabled());

    // The effect is the opposite of the normal coil status and follows it.
    EXPECT_TRUE(f->optCoil[0]->isChecked());
    EXPECT_TRUE(f->optSneff[1]->isChecked());
    // Coil option 1 gives effect option 0, and coil option 0 gives effect option 1; the effect
    // follows each change.
    f->optCneqp[RelayAlarm]->click();
    f->optCoil[1]->click();
    EXPECT_TRUE(f->optSneff[0]->isChecked());
    f->optCoil[0]->click();
    EXPECT_TRUE(f->optSneff[1]->isChecked());
    f->optCoil[1]->click();
    f->butApply->click();
    // The final state, Alarm with coil option 1, is written as relay 3's D group.
    EXPECT_EQ(itemGroup(r, QLatin1Char('D'), 3), QStringLiteral("3,89,0,"));
}

// Equipment the list has no option for is kept as it came: no option is chosen, the frame
// says what it keeps, and only a choice of equipment writes over it.
TEST_F(RelayEditor, EquipmentWithoutAnOptionIsShownAsKept)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    // Equipment 40 matches no option, so no option is checked, Change stays hidden, and the frame
    // names 40 as kept.
    r.relays[0].cneqp = 40;
    r.relays[0].coil = cfg::kTrue;
    frmRelay* f = openList(w);
    ASSERT_NE(f, nullptr);
    for (QRadioButton* option : f->optCneqp)
        EXPECT_FALSE(option->isChecked()) << qPrintable(option->objectName());
    EXPECT_FALSE(f->optCneqp[RelayChange]->isVisibleTo(f));
    EXPECT_EQ(f->frCneqp->title(), QStringLiteral("Connected Equipment (kept: 40)"));
    // Showing kept equipment is not an edit, so Apply stays disabled.
    EXPECT_FALSE(f->butApply->isEnabled());

    f->optCneqp[RelayAlarm]->click();
    EXPECT_EQ(f->frCneqp->title(), QStringLiteral("Connected Equipment"));
    // Apply replaces only the equipment; the coil set true above stays as stored.
    f->butApply->click();
    EXPECT_EQ(r.relays[0].cneqp, RelayAlarm);
    EXPECT_EQ(r.relays[0].coil, cfg::kTrue);
}

TEST_F(RelayEditor, AlarmSourcesAreListedReadOnly)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    r.alarms[0].Source = SrcWinding1Temp;
    r.alarms[0].oprat = 2;
    r.alarms[1].Source = SrcWinding1Current;
    r.alarms[1].oprat = 2;
    r.alarms[1].enabled = cfg::kFalse;   // a disabled alarm still operates its relay
    // Opening a single relay directly hides the list frame and shows only that relay's editor.
    w.showRelayEditor(2);
    frmRelay* f = w.ctlRelays()->window();
    EXPECT_TRUE(f->singleMode());
    EXPECT_FALSE(f->frList->isVisibleTo(f));
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("RELAY  2"));
    // Both alarms that operate relay 2 are listed in alarm order, the disabled one included; none
    // is selected because the list is read only.
    EXPECT_EQ(sources(f), (QStringList{QStringLiteral("Winding 1 Temp"), QStringLiteral("Winding 1 Current")}));
    EXPECT_EQ(f->lstSource->currentRow(), -1);
    EXPECT_EQ(f->frSource->title(), QStringLiteral("Alarm Sources (read only)"));

    // A relay that no alarm operates lists the single entry None.
    w.showRelayEditor(4);
    EXPECT_EQ(sources(w.ctlRelays()->window()), QStringList{QStringLiteral("None")});
}

TEST_F(RelayEditor, SensorEffectFollowsTheAlarmsSensorFailureOption)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    // Relay 2 drives an alarm with a stored sensor effect of true, and alarm 1 operates it without
    // the sensor-failure option.
    relaysDriving(r, {{2, RelayAlarm}});
    r.relays[1].sneff = cfg::kTrue;
    r.alarms[0].Source = SrcWinding1Temp;
    r.alarms[0].oprat = 2;
    w.showRelayEditor(2);
    // Without the sensor-failure option on an operating alarm the effect does not apply.
    EXPECT_FALSE(w.ctlRelays()->window()->optSneff[0]->isEnabled());
    // The disabled option does not clear the stored effect: the controller still reports it as
    // true.
    EXPECT_TRUE(w.ctlRelays()->sneff());

    // With the alarm's sensor-failure option on, reopening relay 2 enables the effect, and
    // changing the effect enables Apply.
    r.alarms[0].sFail = cfg::kTrue;
    w.showRelayEditor(2);
    frmRelay* f = w.ctlRelays()->window();
    EXPECT_TRUE(f->optSneff[0]->isEnabled());
    f->optSneff[0]->click();
    EXPECT_TRUE(f->butApply->isEnabled());
}

} // namespace
