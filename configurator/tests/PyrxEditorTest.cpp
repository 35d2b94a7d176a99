// The auxiliary-module channel editor in a main window working on files: ranges and full
// scales, the thresholds and their coupling, the on-board current transformer, and the
// operate and associated relays.
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/codec/CfgFieldRanges.h"
#include "common/controls/entry/ctrVar.h"
#include "common/record/CfgSources.h"
#include "common/record/PyrxRanges.h"
#include "common/report/CfgFunctions.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

using namespace editors;

namespace {

// Colour value expected from every threshold entry once the 20 mA DC range is chosen; it is
// compared with ctrVar::color() as a plain integer.
constexpr qint32 kGreen = 0x8000;

// Fixture that opens the auxiliary-module channel editor from a main window built by EditorTest,
// and reads the threshold entries back in a fixed order.
class PyrxEditor : public EditorTest
{
protected:
    // Opens the editor through the seventh advanced-menu action and returns its window, or null
    // when no channel controller was created, so callers must check the result before using it.
    frmPyrx* openList(frmSDI& w)
    {
        w.mnuAdv[6]->trigger();
        return w.ctlPyrx() ? w.ctlPyrx()->window() : nullptr;
    }
    // The three thresholds as shown: hysteresis, high, low.
    static QStringList thresholds(const frmPyrx* f)
    {
        // The order matters: tests compare this list with literal triples written as hysteresis,
        // high, low.
        return {shown(f->vcHyst), shown(f->vcHithr), shown(f->vcLothr)};
    }
};

TEST_F(PyrxEditor, ListsTheAlarmChannelsAndOpensOnTheStoredRange)
{
    frmSDI& w = filesOnly(true);
    // Set before the editor opens, so the later switch to channel 5 shows the value stored here
    // rather than a default.
    w.context().globalCfg.pyrx[4].ScaleVal = 1500;   // channel 5: V AC 150
    ASSERT_TRUE(w.mnuAdv[6]->isEnabled());
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" PYRX Setup"));
    EXPECT_EQ(f->lblList->text(), pyrxListHeader().join(QLatin1Char('\n')));
    ASSERT_EQ(f->lstItems->count(), 7);
    // The list holds seven rows that start at channel 2, so row r is compared with channel r + 2.
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(f->lstItems->item(row)->text(), assyPyrxList(row + 2, w.context().globalCfg));
    // Before any row is chosen, the editor opens on the first listed channel, channel 2, whose
    // stored range is 300 V AC.
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("PYRX  2"));
    EXPECT_TRUE(f->optRange[9]->isChecked());   // "300 V AC"
    EXPECT_EQ(f->optRange[9]->text(), QStringLiteral("300 V AC"));
    // A fixed range leaves the full scale read-only; only the amps AC range enables it.
    EXPECT_FALSE(f->vcFull->isEnabled());
    EXPECT_EQ(shown(f->vcFull), QStringLiteral("300.0"));
    EXPECT_EQ(f->frRange->title(), QStringLiteral("Input Range Full Scale"));

    // Row 3 is channel 5 (3 + 2), whose ScaleVal of 1500 selects the 150 V AC option.
    f->lstItems->setCurrentRow(3);
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("PYRX  5"));
    EXPECT_TRUE(f->optRange[8]->isChecked());   // "150 V AC"
    // Mult 10 matches the stored 1500 showing as 150; a minimum and maximum of 150 both pin the
    // full scale to the range.
    EXPECT_EQ(f->vcFull->Mult(), 10);
    EXPECT_EQ(f->vcFull->Min(), 150.0f);
    EXPECT_EQ(f->vcFull->Max(), 150.0f);
    EXPECT_FALSE(f->vcFull->isEnabled());
    // No message box may have appeared while opening and switching rows; on failure their joined
    // text is printed.
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
}

TEST_F(PyrxEditor, MilliampRangeSetsDefaultThresholdsAndTheirCoupling)
{
    frmSDI& w = filesOnly(true);
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // Choosing 20 mA DC replaces the full scale and all three thresholds with that range's
    // defaults, and switches every entry's unit.
    f->optRange[1]->click();   // "20 mA DC"
    EXPECT_EQ(shown(f->vcFull), QStringLiteral("20.00"));
    EXPECT_EQ(thresholds(f), (QStringList{"1.00", "12.00", "6.00"}));
    for (ctrVar* vc : {f->vcFull, f->vcHyst, f->vcHithr, f->vcLothr})
        EXPECT_EQ(vc->Unit(), QStringLiteral("mA DC"));
    // The high threshold's minimum is the low threshold plus hysteresis (6 + 1 = 7), and the low
    // threshold's maximum is the high threshold minus hysteresis (12 - 1 = 11); entering a
    // hysteresis of 2.00 later moves these to 8 and 10.
    EXPECT_EQ(f->vcHithr->Min(), 7.0f);
    EXPECT_EQ(f->vcLothr->Max(), 11.0f);
    for (ctrVar* vc : {f->vcHyst, f->vcHithr, f->vcLothr})
        EXPECT_EQ(vc->color(), kGreen) << qPrintable(vc->objectName());

    f->butApply->click();
    // Channel 2's H group holds the full scale and thresholds at a scale of 100: 2000, 100, 1200
    // and 600 for 20.00, 1.00, 12.00 and 6.00 mA.
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('H'), 2), QStringLiteral("2,98305,2000,100,1200,600,0,0,0,"));
    EXPECT_TRUE(reportLines(w).contains(
        QStringLiteral("|  2    20.00mA DC  6.00mA DC   12.00mA DC  1.00mA DC  None     0       0        None     None     |")));
    // Apply marks the auxiliary-module changes as pending and stamps the record date from the
    // fixed clock.
    EXPECT_TRUE(w.context().pyrxChangesPending);
    EXPECT_EQ(w.context().globalCfg.date, cfgDateText(fixedNow));

    // 11.50 is above the low threshold's maximum of 11.00, so the entry is refused with a box and
    // the stored 600 (6.00 mA) stays.
    enter(f->vcLothr, QStringLiteral("11.50"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                           "PYRX  2 Low Threshold (11.50 mA DC) out of range. Use a value between 0.00 and 11.00 mA DC")});
    EXPECT_EQ(f->vcLothr->Value(), 600);
    enter(f->vcHyst, QStringLiteral("2.00"));
    EXPECT_EQ(f->vcHithr->Min(), 8.0f);
    EXPECT_EQ(f->vcLothr->Max(), 10.0f);
}

TEST_F(PyrxEditor, DryContactFixesItsThresholds)
{
    frmSDI& w = filesOnly(true);
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // The dry-contact range sets fixed thresholds in V DC and disables all three threshold
    // entries.
    f->optRange[kPyrxRangeDryContact]->click();
    EXPECT_EQ(thresholds(f), (QStringList{"0.10", "12.00", "5.00"}));
    EXPECT_EQ(f->vcHithr->Unit(), QStringLiteral("V DC"));
    for (ctrVar* vc : {f->vcHyst, f->vcHithr, f->vcLothr})
        EXPECT_FALSE(vc->isEnabled()) << qPrintable(vc->objectName());
    f->butApply->click();
    // Stored as full scale 1000 and thresholds 10, 1200 and 500, which are 0.10, 12.00 and 5.00 V
    // DC at a scale of 100.
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('H'), 2), QStringLiteral("2,131073,1000,10,1200,500,0,0,0,"));
}

TEST_F(PyrxEditor, AmpsFullScaleResetsTheThresholds)
{
    frmSDI& w = filesOnly(true);
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // Only the amps AC range enables the full scale and its label; the full scale starts at
    // 1000.0, with thresholds at 5%, 60% and 30% of it.
    f->optRange[kPyrxRangeAmpsAc]->click();
    EXPECT_TRUE(f->vcFull->isEnabled());
    EXPECT_TRUE(f->lblFull->isEnabled());
    EXPECT_EQ(shown(f->vcFull), QStringLiteral("1000.0"));
    EXPECT_EQ(thresholds(f), (QStringList{"50.0", "600.0", "300.0"}));
    // A new full scale resets the thresholds by the same fractions: 2000 gives 100, 1200 and 600,
    // and the coupling becomes 600 + 100 = 700 and 1200 - 100 = 1100.
    enter(f->vcFull, QStringLiteral("2000.0"));
    EXPECT_EQ(shown(f->vcFull), QStringLiteral("2000.0"));
    EXPECT_EQ(thresholds(f), (QStringList{"100.0", "1200.0", "600.0"}));
    EXPECT_EQ(f->vcHithr->Min(), 700.0f);
    EXPECT_EQ(f->vcLothr->Max(), 1100.0f);
    f->butApply->click();
    // Stored here at a scale of 10 (20000 for 2000.0 A), not at the scale of 100 used by the mA
    // and V DC ranges.
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('H'), 2), QStringLiteral("2,65537,20000,1000,12000,6000,0,0,0,"));
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
}

TEST_F(PyrxEditor, OnboardCurrentTransformerForcesAmps)
{
    frmSDI& w = filesOnly(true);
    w.context().globalCfg.pyrx[1].onboardCt = cfg::kTrue;   // channel 2, stored as V AC 300
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // With the on-board CT flag set, the editor forces the amps AC option, disables every option
    // before it, and shows the stored 300 as amperes; because of the forced change, Apply is
    // enabled at once.
    EXPECT_TRUE(f->optRange[kPyrxRangeAmpsAc]->isChecked());
    for (int i = 0; i < kPyrxRangeAmpsAc; ++i)
        EXPECT_FALSE(f->optRange[size_t(i)]->isEnabled()) << i;
    EXPECT_EQ(f->frRange->title(), QStringLiteral("Input Range Full Scale (on-board CT present)"));
    EXPECT_TRUE(f->butApply->isEnabled());
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(shown(f->vcFull), QStringLiteral("300.0"));
    EXPECT_EQ(f->vcFull->Unit(), QStringLiteral("A AC"));
    f->butApply->click();
    // Apply writes the forced type 2 with ScaleVal 3000, after which the stored values match what
    // is shown and Apply goes back to disabled.
    EXPECT_EQ(w.context().globalCfg.pyrx[1].InputType, 2);
    EXPECT_EQ(w.context().globalCfg.pyrx[1].ScaleVal, 3000);
    EXPECT_FALSE(f->butApply->isEnabled());   // stored as amperes now: nothing forced
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
}

TEST_F(PyrxEditor, RelayButtonsOpenTheRelayChosen)
{
    frmSDI& w = filesOnly(true);
    // Relay 4 is moved off the default equipment, so after it is configured Apply finds no Change
    // relay to open; relay 5, chosen later, is left as it came.
    w.context().globalCfg.relays[3].cneqp = RelayAlarm;
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // Both relay buttons start disabled and are enabled only once a relay is chosen in their list.
    EXPECT_FALSE(f->butOprat->isEnabled());
    EXPECT_FALSE(f->butAssoc->isEnabled());

    // A relay just chosen can be configured at once; Apply then opens no second editor.
    choose(f->lstOprat, QStringLiteral("Relay 4"));
    ASSERT_TRUE(f->butOprat->isEnabled());
    f->butOprat->click();
    ASSERT_TRUE(w.relayEditorOpen);
    clsRelay* relay = w.ctlRelays();
    EXPECT_EQ(relay->window()->frCfg->title(), QStringLiteral("RELAY  4"));
    f->butApply->click();
    // The same controller object shows that Apply did not create a second editor.
    EXPECT_EQ(w.ctlRelays(), relay);
    // The list entry "Relay 4" is stored as relay number 4 in channel 2's operate field.
    EXPECT_EQ(w.context().globalCfg.pyrx[1].oprat, 4);

    // A relay still on "Change" opens on Apply.
    choose(f->lstOprat, QStringLiteral("Relay 5"));
    f->butApply->click();
    ASSERT_TRUE(w.relayEditorOpen);
    // A different controller object means Apply opened a fresh editor for relay 5.
    EXPECT_NE(w.ctlRelays(), relay);
    EXPECT_EQ(w.ctlRelays()->window()->frCfg->title(), QStringLiteral("RELAY  5"));

    // The associated relay's button opens its editor too.
    choose(f->lstAssoc, QStringLiteral("Relay 7"));
    ASSERT_TRUE(f->butAssoc->isEnabled());
    f->butAssoc->click();
    // RelayNr confirms that the associated relay's button opened relay 7, not the operate relay.
    EXPECT_EQ(w.ctlRelays()->RelayNr(), 7);
}

TEST_F(PyrxEditor, RelaysThatAreNotEnabledAreShownAsKept)
{
    frmSDI& w = filesOnly(true);
    CfgRecord& r = w.context().globalCfg;
    r.pyrx[1].oprat = 3;
    r.pyrx[1].Assoc = 9;
    // Relays 3 and 9 are disabled, so neither list can select them: each list has no current index
    // and shows a "kept" placeholder instead.
    r.relays[2].enabled = cfg::kFalse;
    r.relays[8].enabled = cfg::kFalse;
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstOprat->placeholderText(), QStringLiteral("kept: Relay 3"));
    EXPECT_EQ(f->lstAssoc->placeholderText(), QStringLiteral("kept: Relay 9"));
    EXPECT_EQ(f->lstOprat->currentIndex(), -1);
    EXPECT_FALSE(f->butOprat->isEnabled());
    // An unrelated edit followed by Apply must write that edit and leave both stored relay numbers
    // unchanged.
    enter(f->vcPickup, QStringLiteral("2"));
    f->butApply->click();
    EXPECT_EQ(r.pyrx[1].oprat, 3);
    EXPECT_EQ(r.pyrx[1].Assoc, 9);
    EXPECT_EQ(r.pyrx[1].Pickup, 2);
    // Choosing None in the associated list overwrites its kept value with 0 and leaves the operate
    // relay's kept 3 alone.
    choose(f->lstAssoc, QStringLiteral("None"));
    f->butApply->click();
    EXPECT_EQ(r.pyrx[1].oprat, 3);
    EXPECT_EQ(r.pyrx[1].Assoc, 0);
}

// A V AC channel with a full scale no range has (123.4 V): the frame names the full scale it
// keeps, the entries show their values in volts AC at that type's scale, and only the high
// threshold, beyond what a channel may hold, is kept and marked; the list and the named
// values say the same.
TEST_F(PyrxEditor, AFullScaleNoRangeHasShowsItsValuesInTheChannelsOwnUnit)
{
    frmSDI& w = filesOnly(true);
    CfgRecord& r = w.context().globalCfg;
    // InputType 0 with ScaleVal 1234 gives a V AC full scale of 123.4 at a scale of 10, which
    // matches no range option.
    r.pyrx[1].InputType = 0;
    r.pyrx[1].ScaleVal = 1234;
    // 149999 is 14999.9 V AC, above the 14999.8 the range check allows; 900 and 150 show as 90.0
    // and 15.0 and stay in range.
    r.pyrx[1].hithr = 149999;
    r.pyrx[1].lothr = 900;
    r.pyrx[1].hyst = 150;
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // itemNr 2 confirms that the editor opened on channel 2, the pyrx[1] entry prepared above.
    ASSERT_EQ(f->itemNr, 2);
    EXPECT_EQ(f->frRange->title(), QStringLiteral("Input Range Full Scale (kept: 123.4 V AC)"));
    EXPECT_EQ(shown(f->vcFull), QStringLiteral("123.4"));
    for (ctrVar* vc : {f->vcFull, f->vcHithr, f->vcLothr, f->vcHyst})
        EXPECT_EQ(vc->Unit(), QStringLiteral("V AC")) << qPrintable(vc->objectName());
    // Only the out-of-range high threshold is marked kept, and its tooltip carries the stored
    // value in the channel's own unit.
    EXPECT_TRUE(f->vcHithr->Kept());
    EXPECT_EQ(f->vcHithr->Txt_Ctr()->toolTip(), QStringLiteral("kept: 14999.9 V AC"));
    EXPECT_FALSE(f->vcLothr->Kept());
    EXPECT_EQ(shown(f->vcLothr), QStringLiteral("90.0"));
    EXPECT_FALSE(f->vcHyst->Kept());
    EXPECT_EQ(shown(f->vcHyst), QStringLiteral("15.0"));

    // The range-fault text for the whole record must name the same value and unit the editor
    // shows, and no mA DC text from another type's scale.
    const QString named = cfgRangeFaultLines(cfgRangeFaults(r, w.context().program.edition));
    EXPECT_TRUE(named.contains(QStringLiteral("PYRX  2 High Threshold: 14999.9 V AC (allowed 0.0 V AC to 14999.8 V AC)")))
        << qPrintable(named);
    EXPECT_FALSE(named.contains(QStringLiteral("Low Threshold"))) << qPrintable(named);
    EXPECT_FALSE(named.contains(QStringLiteral("mA DC"))) << qPrintable(named);
    // The list cell holds the kept value in its short form, so that the row keeps its columns.
    EXPECT_TRUE(f->lstItems->item(0)->text().contains(QStringLiteral("*14999.9"))) << qPrintable(f->lstItems->item(0)->text());
}

// A type and full scale no range option stands for: no option is chosen, the frame says
// what it keeps, the full scale shows as stored, and an edit elsewhere keeps both.
TEST_F(PyrxEditor, RangeWithoutAnOptionIsShownAsKept)
{
    frmSDI& w = filesOnly(true);
    CfgRecord& r = w.context().globalCfg;
    // InputType 7 has no range option, so no option is selected and the frame title names the raw
    // type.
    r.pyrx[1].InputType = 7;
    r.pyrx[1].ScaleVal = 3000;
    frmPyrx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->selectedRange(), -1);
    EXPECT_EQ(f->frRange->title(), QStringLiteral("Input Range Full Scale (kept: 7)"));
    EXPECT_EQ(shown(f->vcFull), QStringLiteral("300.0"));
    // Nothing is forced here, so Apply stays disabled until the user edits something.
    EXPECT_FALSE(f->butApply->isEnabled());
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));

    // An unrelated edit must write Pickup and leave the kept type and full scale as stored, with
    // the title still saying kept.
    enter(f->vcPickup, QStringLiteral("4"));
    f->butApply->click();
    EXPECT_EQ(r.pyrx[1].InputType, 7);
    EXPECT_EQ(r.pyrx[1].ScaleVal, 3000);
    EXPECT_EQ(r.pyrx[1].Pickup, 4);
    EXPECT_EQ(f->frRange->title(), QStringLiteral("Input Range Full Scale (kept: 7)"));

    // Choosing the 20 mA DC option replaces the kept pair with InputType 3 and ScaleVal 2000, that
    // is 20.00 at a scale of 100.
    f->optRange[1]->click();
    EXPECT_EQ(f->frRange->title(), QStringLiteral("Input Range Full Scale"));
    f->butApply->click();
    EXPECT_EQ(r.pyrx[1].InputType, 3);
    EXPECT_EQ(r.pyrx[1].ScaleVal, 2000);
}

} // namespace
