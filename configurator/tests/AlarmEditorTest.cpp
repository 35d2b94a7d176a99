// The alarm editor in a main window working on files: sources and their limits, the operate
// relay and the triggers, the hand-over of auxiliary inputs to the channel editor, and
// alarms the window has no source option for.
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/record/CfgSources.h"
#include "common/record/PyrxRanges.h"
#include "common/report/CfgFunctions.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using namespace editors;

namespace {

class AlarmEditor : public EditorTest
{
protected:
    // mnuAdv[5] opens the alarm list. The result is nullptr when the window holds no alarm
    // controller, so tests assert on it.
    frmAlmPyrx* openList(frmSDI& w)
    {
        w.mnuAdv[5]->trigger();
        return w.ctlAlarms() ? w.ctlAlarms()->window() : nullptr;
    }
};

TEST_F(AlarmEditor, WindingTemperatureAlarmAppliedOpensItsRelay)
{
    // The files-only window starts from the default record, where alarm 1 is stored as
    // "1,43009,700,10,0,0,0,".
    frmSDI& w = filesOnly();
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Alarm Setup"));
    // 24 alarms are listed, with the first selected. The frame title pads the number to two
    // places, as in "ALARM  1".
    EXPECT_EQ(f->lstItems->count(), 24);
    EXPECT_EQ(f->lstItems->currentRow(), 0);
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("ALARM  1"));
    EXPECT_EQ(f->lblList->text(), alarmListHeader().join(QLatin1Char('\n')));
    // Either the requested font or the resolved one must be fixed pitch, so the list's columns
    // line up under lblList's header.
    EXPECT_TRUE(f->lstItems->font().fixedPitch() || QFontInfo(f->lstItems->font()).fixedPitch());
    EXPECT_EQ(f->lstItems->item(0)->text(), assyAlarmList(1, w.context().globalCfg));

    // Between a source of None and a temperature the entered values stay.
    f->optSource[SrcWinding1Temp]->click();
    // The stored 700 and 10 show as 70.0 and 1.0, being tenths for a temperature.
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("70.0"));
    EXPECT_EQ(shown(f->vcHysteresis), QStringLiteral("1.0"));
    EXPECT_EQ(f->vcSetpoint->Unit(), degreesC());

    // 260 is above the 200.0 maximum. One box names the allowed range, and the value stays at the
    // stored 700.
    enter(f->vcSetpoint, QStringLiteral("260"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("ALARM  1 setpoint (260.0 ") + degreesC()
                                   + QStringLiteral(") out of range. Use a value between -40.0 and 200.0 ") + degreesC()});
    EXPECT_EQ(f->vcSetpoint->Value(), 700);

    enter(f->vcSetpoint, QStringLiteral("95.5"));
    enter(f->vcHysteresis, QStringLiteral("2.0"));
    choose(f->lstOprat, QStringLiteral("Relay 2"));
    // A relay chosen but not yet applied cannot be opened from butRelay.
    EXPECT_FALSE(f->butRelay->isEnabled());   // a relay just chosen is configured after Apply
    enter(f->vcPickup, QStringLiteral("10"));
    f->butApply->click();

    // Apply stores 95.5 as 955 and 2.0 as 20, and stamps the record with fixedNow's date.
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('C'), 1), QStringLiteral("1,2053,955,20,10,0,0,"));
    EXPECT_EQ(w.context().globalCfg.date, cfgDateText(fixedNow));
    const QString row = QStringLiteral("  1   Winding 1 Temp    95.5 ") + degreesC() + QStringLiteral("   2.0 ")
                        + degreesC() + QStringLiteral("    10      0         2      None     Disabled   Disabled ");
    // The same row text appears in the report between '|' borders and in the list.
    EXPECT_TRUE(reportLines(w).contains(QLatin1Char('|') + row + QLatin1Char('|')));
    EXPECT_EQ(f->lstItems->item(0)->text(), row);
    EXPECT_TRUE(f->butRelay->isEnabled());

    // Apply opened relay 2's editor because its relay was newly chosen. The relay's current
    // equipment, RelayChange, is checked and drawn in red.
    ASSERT_TRUE(w.relayEditorOpen);
    frmRelay* relay = w.ctlRelays()->window();
    EXPECT_TRUE(relay->isVisible());
    EXPECT_EQ(relay->frCfg->title(), QStringLiteral("RELAY  2"));
    EXPECT_TRUE(relay->optCneqp[RelayChange]->isChecked());
    EXPECT_EQ(relay->optCneqp[RelayChange]->palette().color(QPalette::WindowText), QColor(Qt::red));
    relay->butCancel->click();
    EXPECT_FALSE(w.relayEditorOpen);

    // A current: half the winding's maximum, which is 100 A while the maximum is "Change".
    f->optSource[SrcWinding1Current]->click();
    // The limit is 100 A here, and the defaults are 50 A for the setpoint and 5 A for the
    // hysteresis. Sensor failure is unticked and disabled for a current source.
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("50"));
    EXPECT_EQ(shown(f->vcHysteresis), QStringLiteral("5"));
    EXPECT_EQ(f->vcSetpoint->Min(), 1.0f);
    EXPECT_EQ(f->vcSetpoint->Max(), 100.0f);
    EXPECT_EQ(f->vcSetpoint->Unit(), QStringLiteral("A"));
    EXPECT_EQ(f->vcHysteresis->Max(), 200.0f);
    EXPECT_FALSE(f->cbSfail->isChecked());
    EXPECT_FALSE(f->cbSfail->isEnabled());

    f->optSource[SrcWinding1Temp]->click();
    // Coming back from a current, the temperature takes new defaults: 100.0, half of the 200.0
    // maximum, and hysteresis 5.0.
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("100.0"));
    EXPECT_EQ(shown(f->vcHysteresis), QStringLiteral("5.0"));
    EXPECT_TRUE(f->cbSfail->isEnabled());

    // scale250 is set in the record directly; switching the source away and back picks it up. The
    // setpoint becomes 125.0, half of the new 250.0 limit.
    w.context().globalCfg.scale250 = cfg::kTrue;
    f->optSource[SrcWinding1Current]->click();
    f->optSource[SrcWinding1Temp]->click();
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("125.0"));
    EXPECT_EQ(f->vcSetpoint->Max(), 250.0f);
}

TEST_F(AlarmEditor, SourceKindsDecideWhatApplies)
{
    frmSDI& w = filesOnly();
    // The daily schedule is enabled and the weekly one is left off, so the daily trigger's state
    // depends only on the source kind.
    w.context().globalCfg.schedules[TriggerDaily].enabled = cfg::kTrue;
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    struct Case { int source; bool values; bool sFail; bool setback; bool triggers; bool relay; };
    // One row per source kind: whether setpoint/hysteresis, sensor failure, setback, triggers and
    // relay fields are enabled. A None source keeps its triggers but not its relay.
    const Case cases[] = {
        {SrcWinding1Temp, true, true, true, true, true},
        {SrcWinding1Current, true, false, true, true, true},
        {SrcSensorFailure, false, false, false, false, true},
        {SrcNone, false, false, false, true, false},
        {SrcChannel1, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        f->optSource[size_t(c.source)]->click();
        EXPECT_EQ(f->vcSetpoint->isEnabled(), c.values);
        EXPECT_EQ(f->vcHysteresis->isEnabled(), c.values);
        EXPECT_EQ(f->cbSfail->isEnabled(), c.sFail);
        EXPECT_EQ(f->cbSetbk->isEnabled(), c.setback);
        EXPECT_EQ(f->frTrigger->cbAltim[TriggerDaily]->isEnabled(), c.triggers);
        EXPECT_EQ(f->lstOprat->isEnabled(), c.relay);
        EXPECT_EQ(f->vcPickup->isEnabled(), c.relay);
        EXPECT_EQ(f->vcDropout->isEnabled(), c.relay);
        EXPECT_FALSE(f->frTrigger->cbAltim[TriggerWeekly]->isEnabled());   // its schedule is off
    }
}

TEST_F(AlarmEditor, AlarmOnNoneOperatesItsRelayOnlyWithATrigger)
{
    frmSDI& w = filesOnly();
    w.context().globalCfg.schedules[TriggerDaily].enabled = cfg::kTrue;
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // Alarm 4 has source None, so its relay list starts disabled.
    f->lstItems->setCurrentRow(3);
    ASSERT_EQ(f->frCfg->title(), QStringLiteral("ALARM  4"));
    EXPECT_FALSE(f->lstOprat->isEnabled());

    // A trigger whose schedule is off cannot be ticked.
    f->frTrigger->cbAltim[TriggerWeekly]->click();
    EXPECT_FALSE(f->frTrigger->cbAltim[TriggerWeekly]->isChecked());
    // The click on the disabled weekly box changes nothing, and Apply stays disabled.
    EXPECT_TRUE(f->butApply->isEnabled() == false);

    // Ticking the enabled daily trigger makes the operate relay choosable for a None alarm.
    f->frTrigger->cbAltim[TriggerDaily]->click();
    EXPECT_TRUE(f->lstOprat->isEnabled());
    choose(f->lstOprat, QStringLiteral("Relay 3"));
    EXPECT_FALSE(f->butRelay->isEnabled());
    f->butApply->click();
    // The stored group's second field changes from 43009 to 43143. The setpoint stays at 850, the
    // default for alarm 4 (700 + 50 × 3).
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('C'), 4), QStringLiteral("4,43143,850,10,0,0,0,"));
    ASSERT_TRUE(w.relayEditorOpen);
    EXPECT_EQ(w.ctlRelays()->RelayNr(), 3);
    w.ctlRelays()->window()->close();

    // Unticking the trigger disables the relay again. Apply restores 43009 and opens no relay
    // editor.
    f->frTrigger->cbAltim[TriggerDaily]->click();
    EXPECT_FALSE(f->lstOprat->isEnabled());
    f->butApply->click();
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('C'), 4), QStringLiteral("4,43009,850,10,0,0,0,"));
    EXPECT_FALSE(w.relayEditorOpen);
}

// A relay that is switched off is not offered: the list chooses no row and says what it
// keeps; an edit elsewhere keeps the relay, choosing "None" clears it.
TEST_F(AlarmEditor, RelayThatIsNotEnabledIsShownAsKeptUntilChosen)
{
    // The relays array is zero-based, so relays[4] is relay 5.
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    r.alarms[0].Source = SrcWinding1Temp;
    r.alarms[0].oprat = 5;
    r.relays[4].enabled = cfg::kFalse;
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstOprat->currentIndex(), -1);
    EXPECT_EQ(f->lstOprat->placeholderText(), QStringLiteral("kept: Relay 5"));
    EXPECT_EQ(f->lstOprat->findText(QStringLiteral("Relay 5")), -1);
    EXPECT_FALSE(f->butRelay->isEnabled());
    // An edit elsewhere keeps relay 5 even though it is not offered, and Apply opens no relay
    // editor for it.
    enter(f->vcPickup, QStringLiteral("3"));
    f->butApply->click();
    EXPECT_EQ(r.alarms[0].oprat, 5);
    EXPECT_EQ(r.alarms[0].Pickup, 3);
    EXPECT_FALSE(w.relayEditorOpen);

    // Choosing "None" stores 0 and clears the kept placeholder.
    choose(f->lstOprat, QStringLiteral("None"));
    f->butApply->click();
    EXPECT_EQ(r.alarms[0].oprat, 0);
    EXPECT_EQ(f->lstOprat->currentText(), QStringLiteral("None"));
    EXPECT_EQ(f->lstOprat->placeholderText(), QString());
}

TEST_F(AlarmEditor, ListShowsAKeptValueAsKept)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    r.alarms[0].Source = SrcWinding1Temp;
    // A stored pickup of -3 is shown as a kept value.
    r.alarms[0].Pickup = -3;
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    const QString line = f->lstItems->item(0)->text();
    // In its short form, so that the cells after it stay under their headings.
    EXPECT_TRUE(line.contains(QStringLiteral(" *-3 Sec 0 "))) << qPrintable(line);
    // The row for alarm 2 is the reference: equal length means the columns stay aligned. It has no
    // kept short form of its own.
    EXPECT_EQ(line.size(), f->lstItems->item(1)->text().size());
    EXPECT_FALSE(hasKeptShortForm(f->lstItems->item(1)->text()));
}

TEST_F(AlarmEditor, RelayButtonOpensTheConfiguredRelayOnce)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    r.alarms[0].Source = SrcWinding1Temp;
    r.alarms[0].oprat = 6;
    // relays[5] is relay 6, already given alarm equipment. That makes butRelay enabled on opening.
    r.relays[5].cneqp = RelayAlarm;
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->butRelay->isEnabled());
    f->butRelay->click();
    ASSERT_TRUE(w.relayEditorOpen);
    clsRelay* relay = w.ctlRelays();
    EXPECT_EQ(relay->RelayNr(), 6);
    // Applying the alarm with the relay configured from it opens no second relay editor.
    enter(f->vcPickup, QStringLiteral("4"));
    f->butApply->click();
    // The controller pointer is unchanged, so no second relay editor replaced the first.
    EXPECT_EQ(w.ctlRelays(), relay);
}

// Runs the hand-over test once closing with Apply and once with Ok.
class PyrxHandOver : public AlarmEditor, public testing::WithParamInterface<bool>
{};

TEST_P(PyrxHandOver, AuxiliaryInputOpensItsChannelAndLeavesTheAlarm)
{
    const bool withOk = GetParam();
    // Built with true, this window offers the auxiliary sources.
    frmSDI& w = filesOnly(true);
    const QString stored = itemGroup(w.context().globalCfg, QLatin1Char('C'), 1);
    ASSERT_EQ(stored, QStringLiteral("1,43009,700,10,0,0,0,"));
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    QStringList events;
    // The connections record the alarm controller's close and update signals in the order they
    // fire.
    QObject::connect(w.ctlAlarms(), &clsAlarms::EvClose, [&events] { events << QStringLiteral("EvClose"); });
    QObject::connect(w.ctlAlarms(), &clsAlarms::EvUpdate, [&events](bool) { events << QStringLiteral("EvUpdate"); });
    // The third auxiliary source hands over to channel 3, titled "PYRX  3". The operate relay is
    // disabled for it.
    QRadioButton* aux3 = f->optSource[SrcPyrxAux1 + 2];
    ASSERT_TRUE(aux3->isVisibleTo(f) && aux3->isEnabled());
    aux3->click();
    EXPECT_FALSE(f->lstOprat->isEnabled());
    (withOk ? f->butOk : f->butApply)->click();

    // Only EvUpdate fires; the editor is released without EvClose.
    EXPECT_EQ(events, QStringList{QStringLiteral("EvUpdate")});
    EXPECT_FALSE(w.alarmEditorOpen);
    EXPECT_EQ(w.ctlAlarms(), nullptr);
    EXPECT_FALSE(f->isVisible());
    ASSERT_TRUE(w.pyrxEditorOpen);
    frmPyrx* channel = w.ctlPyrx()->window();
    EXPECT_TRUE(channel->isVisible());
    EXPECT_EQ(channel->frCfg->title(), QStringLiteral("PYRX  3"));
    EXPECT_TRUE(channel->singleMode());
    // The hand-over leaves alarm 1's stored group untouched.
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('C'), 1), stored);

    // The released alarm editor goes once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.pyrxEditorOpen);
    channel->butCancel->click();
    EXPECT_FALSE(w.pyrxEditorOpen);
}

// Names the two instances "Apply" and "Ok" after their parameter.
INSTANTIATE_TEST_SUITE_P(ApplyOrOk, PyrxHandOver, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Ok" : "Apply"; });

TEST_F(AlarmEditor, SourceWithoutAnOptionIsKeptAsStored)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    // SrcWinding1Lol has no radio button in the window.
    r.alarms[0].Source = SrcWinding1Lol;
    r.alarms[0].Setpoint = 1234;
    r.alarms[0].hyst = 10;
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // No option is selected while the controller keeps the stored source. The raw 1234 and 10 are
    // shown with the setpoint locked, so no range box appears.
    EXPECT_EQ(f->selectedSource(), -1);
    EXPECT_EQ(w.ctlAlarms()->Source(), SrcWinding1Lol);
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("1234"));
    EXPECT_EQ(shown(f->vcHysteresis), QStringLiteral("10"));
    EXPECT_TRUE(f->vcSetpoint->Locked());
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(f->frSource->title(), QStringLiteral("Alarm Source (kept: 23)"));

    enter(f->vcPickup, QStringLiteral("5"));
    f->butApply->click();
    // Apply writes the kept source and values back unchanged, with only the pickup of 5 added.
    EXPECT_EQ(itemGroup(r, QLatin1Char('C'), 1), QStringLiteral("1,47105,1234,10,5,0,0,"));

    // Choosing a source runs the source rule as for any alarm.
    f->optSource[SrcWinding1Temp]->click();
    // Once a real source is chosen, the lock goes, the 200.0 limit applies with its 100.0 default,
    // and the frame title loses its "kept" note.
    EXPECT_FALSE(f->vcSetpoint->Locked());
    EXPECT_EQ(f->vcSetpoint->Max(), 200.0f);
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("100.0"));
    EXPECT_EQ(f->frSource->title(), QStringLiteral("Alarm Source"));
}

TEST_F(AlarmEditor, MovingBetweenTwoCurrentsTakesEachWindingsLimit)
{
    frmSDI& w = filesOnly(true);
    CfgRecord& r = w.context().globalCfg;
    // Maxima of 600 A and 800 A give setpoint limits of 1200 and 1600. Both windings share the
    // same current-transformer ratio.
    for (int k = 0; k < 2; ++k) {
        r.windings[size_t(k)].maxCurrent = k == 0 ? 600 : 800;
        r.windings[size_t(k)].ctPrimary = 1000;
        r.windings[size_t(k)].ctSecondary = 50;
    }
    r.sourceEnabled[SrcWinding2Current] = cfg::kTrue;
    r.sourcePossible[SrcWinding2Current] = cfg::kTrue;
    r.alarms[0].Source = SrcWinding1Current;
    r.alarms[0].Setpoint = 1000;
    r.alarms[1].Source = SrcWinding2Current;
    r.alarms[1].Setpoint = 1500;
    r.alarms[1].hyst = 10;
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // Alarm 1's stored 1000 lies within winding 1's 1200 limit.
    EXPECT_EQ(f->vcSetpoint->Max(), 1200.0f);
    f->lstItems->setCurrentRow(1);
    // Moving to alarm 2 raises no box, since 1500 fits winding 2's 1600 limit.
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("1500"));
    EXPECT_EQ(f->vcSetpoint->Min(), 1.0f);
    EXPECT_EQ(f->vcSetpoint->Max(), 1600.0f);

    f->optSource[SrcWinding1Current]->click();
    // Switching alarm 2 to winding 1 current gives a setpoint of 1200, winding 1's limit, while
    // the hysteresis of 10 stays.
    EXPECT_EQ(f->vcSetpoint->Value(), 1200);
    EXPECT_EQ(f->vcHysteresis->Value(), 10);   // kept
}

} // namespace

namespace {

// Edition 2.01 keeps 12 alarms and one trigger value shown as four options, not tied to the
// schedules; its dry contact leaves the thresholds editable.
TEST_F(AlarmEditor, Edition201SwitchesCountAndTriggerForm)
{
    frmSDI& w = filesOnly(true);
    // The edition is switched before the list opens, so the window is built for 12 alarms and the
    // option form.
    w.setEditorEdition(ItemEditorEdition::edition201());
    frmAlmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstItems->count(), 12);
    AlarmTriggerFrame* triggers = f->frTrigger;
    ASSERT_EQ(triggers->form(), TriggerForm::Options);
    // In the option form the trigger check boxes are absent; option 0 starts checked.
    EXPECT_EQ(triggers->cbAltim[0], nullptr);
    EXPECT_TRUE(triggers->optAltim[0]->isChecked());
    EXPECT_EQ(triggers->optAltim[3]->text(), QStringLiteral("Both"));

    // Source None: the operate relay follows the trigger; the options ignore the schedules.
    EXPECT_FALSE(f->lstOprat->isEnabled());
    triggers->optAltim[3]->click();
    EXPECT_TRUE(f->lstOprat->isEnabled());
    // Option 3 stores trigger value 3, which reads as both the daily and the calendar trigger.
    EXPECT_EQ(w.ctlAlarms()->Trigger(), 3);
    EXPECT_TRUE(w.ctlAlarms()->trigger(TriggerDaily) && w.ctlAlarms()->trigger(TriggerCalendar));
    triggers->optAltim[0]->click();
    EXPECT_FALSE(f->lstOprat->isEnabled());

    // Sensor failure: "None" and no option to choose.
    triggers->optAltim[1]->click();
    // Sensor failure forces option 0 even after option 1 was chosen, and disables the other
    // options.
    f->optSource[SrcSensorFailure]->click();
    EXPECT_TRUE(triggers->optAltim[0]->isChecked());
    EXPECT_FALSE(triggers->optAltim[1]->isEnabled());
    f->butCancel->click();

    w.mnuAdv[6]->trigger();
    frmPyrx* channel = w.ctlPyrx()->window();
    // The dry-contact range fills the high threshold with 12.00 and leaves it editable in this
    // edition.
    channel->optRange[kPyrxRangeDryContact]->click();
    EXPECT_EQ(shown(channel->vcHithr), QStringLiteral("12.00"));
    EXPECT_TRUE(channel->vcHithr->isEnabled());
}

} // namespace
