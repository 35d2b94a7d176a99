// The editors, section windows, rules and files of KRVCFG0201, the configurator for firmware
// 20200 and 20201, in its own main window working on files: one trigger value per alarm shown
// as four options, sources 0 to 22, 12 alarms, the display rows, the Daily and Calendar
// windows, and files exchanged with KRVCFG0202.
#include "configurator/editors/AlarmTriggerFrame.h"
#include "configurator/editors/clsAlarms.h"
#include "configurator/editors/clsPyrxAlarms.h"
#include "configurator/editors/clsRelay.h"
#include "configurator/editors/frmAlmPyrx.h"
#include "configurator/editors/frmPyrx.h"
#include "configurator/editors/frmRelay.h"
#include "configurator/sections/frmSetup.h"
#include "configurator/sections/frmSystem.h"
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/EditorTestSupport.h"
#include "common/report/tests/ReportTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/NameLists.h"
#include "common/record/PyrxRanges.h"
#include "common/rules/SetupRules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTimeEdit>

using namespace editors;

namespace {

// Files-only settings at level U and revision 5 with version text "1.0"; the defaults give model 4
// named "KP" on firmware 20201.
QString olderSettings(int model = 4, const QString& modelName = QStringLiteral("KP"), bool module = false,
                      int firmware = 20201)
{
    return sdi::filesOnlySettings(QStringLiteral("U"), model, modelName, firmware, module, QStringLiteral("1.0"), 5);
}

// Save questions are answered No (nothing to keep in these windows), everything else with its
// default button.
int noToSaving(const MsgBoxRequest& r)
{
    return r.message.contains(QLatin1String("save")) ? MsgBoxResult::No : r.defaultAnswer;
}

class OlderWindows : public EditorTest
{
protected:
    OlderWindows() { edition = ConfiguratorEdition::edition201(); }

    // The module variant changes only the model name to "KP with PYRX"; the model number stays 4.
    frmSDI& older(bool module = false) { return filesOnly(olderSettings(4, module ? QStringLiteral("KP with PYRX") : QStringLiteral("KP"), module)); }

    // Returns null when the item opened no alarms control, so callers ASSERT on the result.
    frmAlmPyrx* alarmEditor(frmSDI& w)
    {
        w.mnuAdv[5]->trigger();
        return w.ctlAlarms() ? w.ctlAlarms()->window() : nullptr;
    }

    // Saves the window's report under name in the test folder; the path.
    QString saveAs(frmSDI& w, const QString& name)
    {
        // The queued path is the one the save dialog of mnuFile[3] takes. The helper returns it
        // without checking that the file was written.
        const QString path = dir.filePath(name);
        dialogPaths = QStringList{path};
        w.mnuFile[3]->trigger();
        return path;
    }

    ProgramUnderTest olderProgram{QStringLiteral("KRVCFG0201")};
};

// ---- Item editors ----

TEST_F(OlderWindows, TriggerBothOnSourceNoneOpensTheOperateRelayAndNoneClosesIt)
{
    frmSDI& w = older();
    CfgRecord& r = w.context().globalCfg;
    AlarmCfg& a = r.alarms[0];
    a.Source = SrcNone;
    // Trigger 3 is the option whose list row text must contain "Both".
    setTriggerValue(a.trigger, 3);
    a.oprat = 2;
    frmAlmPyrx* f = alarmEditor(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->lstItems->count(), 12);
    // The list row names the trigger.
    EXPECT_TRUE(f->lstItems->item(0)->text().contains(QStringLiteral("Both"))) << qPrintable(f->lstItems->item(0)->text());
    ASSERT_EQ(f->frTrigger->form(), TriggerForm::Options);
    EXPECT_TRUE(f->frTrigger->optAltim[3]->isChecked());
    EXPECT_TRUE(f->lstOprat->isEnabled());
    EXPECT_TRUE(f->vcPickup->isEnabled());

    // Option 0 disables the relay list and pickup, and Trigger() reports 0 before Apply. Apply
    // then clears oprat to 0 while the source stays SrcNone.
    f->frTrigger->optAltim[0]->click();
    EXPECT_FALSE(f->lstOprat->isEnabled());
    EXPECT_FALSE(f->vcPickup->isEnabled());
    EXPECT_EQ(w.ctlAlarms()->Trigger(), 0);
    f->butApply->click();
    EXPECT_EQ(r.alarms[0].oprat, 0);
    EXPECT_EQ(triggerValue(r.alarms[0].trigger), 0);
    EXPECT_EQ(r.alarms[0].Source, SrcNone);

    // A temperature alarm keeps its relay with trigger None.
    f->optSource[SrcWinding1Temp]->click();
    f->lstOprat->setCurrentIndex(3);
    f->frTrigger->optAltim[2]->click();
    f->butApply->click();
    EXPECT_EQ(r.alarms[0].oprat, 3);
    EXPECT_EQ(triggerValue(r.alarms[0].trigger), 2);
    EXPECT_EQ(r.alarms[0].trigger[TriggerWeekly], 0);
    EXPECT_EQ(r.alarms[0].trigger[TriggerMonthly], 0);
}

TEST_F(OlderWindows, TriggerOptionsFollowTheSourceNotTheSchedules)
{
    frmSDI& w = older(true);
    // Every schedule off: the options stay usable all the same.
    for (AlarmTimeCfg& s : w.context().globalCfg.schedules)
        s.enabled = cfg::kFalse;
    frmAlmPyrx* f = alarmEditor(w);
    ASSERT_NE(f, nullptr);
    f->optSource[SrcWinding1Temp]->click();
    for (QRadioButton* option : f->frTrigger->optAltim)
        EXPECT_TRUE(option->isEnabled());
    f->frTrigger->optAltim[1]->click();

    // The sensor-failure source forces option 0 and disables every option.
    f->optSource[SrcSensorFailure]->click();
    EXPECT_TRUE(f->frTrigger->optAltim[0]->isChecked());
    for (QRadioButton* option : f->frTrigger->optAltim)
        EXPECT_FALSE(option->isEnabled());

    f->optSource[SrcNone]->click();
    for (QRadioButton* option : f->frTrigger->optAltim)
        EXPECT_TRUE(option->isEnabled());
    // Sources beyond 22 have no option.
    EXPECT_EQ(f->optSource.size(), size_t(23));
}

TEST_F(OlderWindows, DryContactSetsItsValuesAndLeavesThemEditable)
{
    frmSDI& w = older(true);
    w.mnuAdv[6]->trigger();
    ASSERT_NE(w.ctlPyrx(), nullptr);
    frmPyrx* f = w.ctlPyrx()->window();
    f->optRange[kPyrxRangeDryContact]->click();
    // Choosing the dry-contact range fills the three values exactly and leaves each field enabled
    // and unlocked.
    EXPECT_EQ(f->vcHyst->RealValue(), 0.1f);
    EXPECT_EQ(f->vcHithr->RealValue(), 12.0f);
    EXPECT_EQ(f->vcLothr->RealValue(), 5.0f);
    for (ctrVar* vc : {f->vcHyst, f->vcHithr, f->vcLothr})
        EXPECT_TRUE(vc->isEnabled() && !vc->Locked()) << qPrintable(vc->objectName());
    // The channel's one trigger goes to the record.
    const int n = w.ctlPyrx()->pyrxNr();
    ASSERT_GE(n, 1);
    f->frTrigger->optAltim[3]->click();
    f->butApply->click();
    EXPECT_EQ(triggerValue(w.context().globalCfg.pyrx[size_t(n - 1)].trigger), 3);
}

TEST_F(OlderWindows, RelayEditorListsSourcesUpTo22WithoutNone)
{
    frmSDI& w = older();
    CfgRecord& r = w.context().globalCfg;
    // All four alarms get oprat 1. Of their sources only Winding 1 Temp and Sensor Failure are
    // listed; SrcNone and 23 are omitted.
    const int sources[] = {SrcWinding1Temp, SrcNone, SrcSensorFailure, 23};
    for (int i = 0; i < 4; ++i) {
        r.alarms[size_t(i)].Source = qint16(sources[i]);
        r.alarms[size_t(i)].oprat = 1;
    }
    w.showRelayEditor(1);
    ASSERT_NE(w.ctlRelays(), nullptr);
    frmRelay* f = w.ctlRelays()->window();
    QStringList listed;
    for (int i = 0; i < f->lstSource->count(); ++i)
        listed << f->lstSource->item(i)->text();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Winding 1 Temp"), QStringLiteral("Sensor Failure")}));
}

// An alarm whose source the edition has no option for, as a file may carry it, keeps its
// source, setpoint and hysteresis through an Apply of another value.
TEST_F(OlderWindows, AlarmOnSource23FromAFileSurvivesAnApply)
{
    frmSDI& a = older();
    AlarmCfg& stored = a.context().globalCfg.alarms[0];
    stored.enabled = cfg::kTrue;
    stored.Source = 23;
    stored.Setpoint = 1234;
    stored.hyst = 17;
    // The report text is rebuilt from the record before saving, so the file carries source 23.
    a.updateText(false);
    const QString path = saveAs(a, QStringLiteral("source23.txt"));

    frmSDI& b = older();
    MsgBoxScript::setHandler(noToSaving);
    ASSERT_TRUE(b.openFile(path));
    const AlarmCfg& opened = b.context().globalCfg.alarms[0];
    ASSERT_EQ(opened.Source, 23);
    frmAlmPyrx* f = alarmEditor(b);
    ASSERT_NE(f, nullptr);
    // -1 means no source option is selected, because source 23 has none. The setpoint and
    // hysteresis are shown but locked.
    EXPECT_EQ(f->selectedSource(), -1);
    EXPECT_EQ(shown(f->vcSetpoint), QStringLiteral("1234"));
    EXPECT_TRUE(f->vcSetpoint->Locked());
    EXPECT_TRUE(f->vcHysteresis->Locked());
    // Only the pickup is edited; the Apply must store it while source, setpoint and hysteresis
    // keep the file's values.
    enter(f->vcPickup, QStringLiteral("7"));
    f->butApply->click();
    EXPECT_EQ(opened.Source, 23);
    EXPECT_EQ(opened.Setpoint, 1234);
    EXPECT_EQ(opened.hyst, 17);
    EXPECT_EQ(opened.Pickup, 7);
}

// ---- Section windows and rules ----

TEST_F(OlderWindows, SetupWindowHasTwelveAlarmsAndOneDisplayRowPerSource)
{
    frmSDI& w = older();
    CfgRecord& r = w.context().globalCfg;
    r.alarms[4].enabled = cfg::kTrue;
    r.alarms[4].Source = SrcWinding1Temp;
    r.alarms[4].Setpoint = 1100;
    setTriggerValue(r.alarms[4].trigger, 3);
    w.showSetupWindow();
    frmSetup* f = w.setupWindow();
    ASSERT_NE(f, nullptr);
    // Alarms 12 up to kAlarmCount stay disabled and unchecked, and a click cannot check them.
    for (int i = 12; i < cfg::kAlarmCount; ++i) {
        EXPECT_FALSE(f->cbAlarm[size_t(i)]->isEnabled()) << i;
        EXPECT_FALSE(f->cbAlarm[size_t(i)]->isChecked()) << i;
        f->cbAlarm[size_t(i)]->click();
        EXPECT_FALSE(f->cbAlarm[size_t(i)]->isChecked()) << i;
    }
    // The single display list is hidden; the per-source row frames are used instead, with row 12
    // hidden.
    EXPECT_FALSE(f->lstDisplay->isVisibleTo(f));
    ASSERT_NE(f->frDsp[5], nullptr);
    EXPECT_EQ(f->lblDsp[5]->text(), QStringLiteral("Winding 1 Current"));
    EXPECT_EQ(f->lblDsp[0]->text(), QStringLiteral("RTD 1"));
    EXPECT_FALSE(f->frDsp[12]->isVisibleTo(f));
    EXPECT_TRUE(f->frDsp[0]->isVisibleTo(f));
    EXPECT_EQ(f->lstTitle[0]->parentWidget(), f->frDsp[0]);
    EXPECT_TRUE(f->cbDsp[0]->isChecked());

    // A displayed source off and alarm 5 off: the record follows, alarm 5 back to its defaults.
    f->cbDsp[0]->click();
    f->cbAlarm[4]->click();
    f->butApply->click();
    EXPECT_EQ(r.sourceDisplayed[0], 0);
    const AlarmCfg& a = r.alarms[4];
    EXPECT_EQ(a.enabled, 0);
    EXPECT_EQ(a.Setpoint, 900);
    EXPECT_EQ(a.Source, SrcNone);
    EXPECT_EQ(triggerValue(a.trigger), 0);
    for (int i = 12; i < cfg::kAlarmCount; ++i)
        EXPECT_EQ(r.alarms[size_t(i)].enabled, 0);
}

struct TitleCase
{
    const char* name;
    int firmware;
    bool older;   // the narrower titles of firmware below 20201
};

class OlderTitles : public OlderWindows, public testing::WithParamInterface<TitleCase>
{
};

TEST_P(OlderTitles, Rtd2OfAKpzFollowsTheFirmware)
{
    const TitleCase& c = GetParam();
    frmSDI& w = filesOnly(olderSettings(5, QStringLiteral("KPZ"), false, c.firmware));
    const CfgRecord& r = w.context().globalCfg;
    ASSERT_EQ(r.firmwareCode, c.firmware);
    w.showSetupWindow();
    frmSetup* f = w.setupWindow();
    ASSERT_NE(f, nullptr);
    QStringList offered;
    for (int i = 0; i < f->lstTitle[1]->count(); ++i)
        offered << f->lstTitle[1]->itemText(i);
    const QStringList names = inputFunctionNames();
    QStringList expected;
    // The 20201 case expects what titleChoices gives for this record. The 8211 case replaces that
    // with the three fixed names.
    for (int function : titleChoices(r, 1, false, f->copies().channelFunctions, false))
        expected << names.value(function);
    if (c.older)
        expected = QStringList{QStringLiteral("Off"), QStringLiteral("Bottom Oil Temp"), QStringLiteral("Ambient Temp")};
    EXPECT_EQ(offered, expected);
}

const TitleCase kTitleCases[] = {
    {"Firmware8211", 8211, true},
    {"Firmware20201", 20201, false},
};

INSTANTIATE_TEST_SUITE_P(Firmware, OlderTitles, testing::ValuesIn(kTitleCases),
                         [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST_F(OlderWindows, SystemWindowDailyLengthLeavesEveryTriggerAsItWas)
{
    frmSDI& w = older(true);
    CfgRecord& r = w.context().globalCfg;
    // The second pair is a length: 22:30 plus 3:15 and, after the edit, 22:30 plus 5:00, which
    // wraps past midnight to the 03:30 the report line shows.
    setDailyWindow(r, DailyWindow{22, 30, 3, 15});
    for (int i = 0; i < 12; ++i)
        setTriggerValue(r.alarms[size_t(i)].trigger, i % 4);
    setTriggerValue(r.pyrx[0].trigger, 1);
    const CfgRecord before = r;
    w.showSystemWindow();
    frmSystem* f = w.systemWindow();
    ASSERT_NE(f, nullptr);
    // This edition has neither the tab nor the check box; the alarm time sits in a frame titled
    // ALARM TIME.
    EXPECT_EQ(f->tabAltim, nullptr);
    EXPECT_EQ(f->cbAltim, nullptr);
    EXPECT_EQ(f->frAltim->title(), QStringLiteral("ALARM TIME"));
    EXPECT_EQ(f->dtpAltimDaily[0]->time(), QTime(22, 30));
    EXPECT_EQ(f->dtpAltimDaily[1]->time(), QTime(3, 15));
    f->dtpAltimDaily[1]->setTime(QTime(5, 0));
    EXPECT_TRUE(f->butApply->isEnabled());
    MsgBoxScript::clearRecords();
    f->butApply->click();
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(dailyWindow(r), (DailyWindow{22, 30, 5, 0}));
    for (int i = 0; i < cfg::kAlarmCount; ++i)
        EXPECT_EQ(r.alarms[size_t(i)].trigger, before.alarms[size_t(i)].trigger) << i;
    EXPECT_EQ(r.pyrx[0].trigger, before.pyrx[0].trigger);
    // Thirteen spaces separate the report columns: start, N/A, end.
    const QString gap(13, QLatin1Char(' '));
    EXPECT_TRUE(reportLine(w, QStringLiteral("| Daily ")).contains(QStringLiteral("22:30") + gap + QStringLiteral("N/A") + gap + QStringLiteral("03:30")))
        << qPrintable(reportLine(w, QStringLiteral("| Daily ")));
}

// A Daily alarm time of the whole day (1440 minutes) is a length, not a time that does not exist.
TEST_F(OlderWindows, SystemWindowTakesAWholeDayDailyLength)
{
    frmSDI& w = older(true);
    CfgRecord& r = w.context().globalCfg;
    // 360 minutes from midnight with a 1440-minute length gives DailyWindow{6, 0, 24, 0}.
    setDailyWindowMinutes(r.schedules[TriggerDaily], 6 * 60, 1440);
    ASSERT_EQ(dailyWindow(r), (DailyWindow{6, 0, 24, 0}));
    MsgBoxScript::clearRecords();
    w.mnuAdv[2]->trigger();
    frmSystem* f = w.systemWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(boxes(), QStringList{wholeDayLengthNote()});
    EXPECT_EQ(f->dtpAltimDaily[0]->time(), QTime(6, 0));

    // A time that does not exist is still named as one, the whole day after it.
    f->butCancel->click();
    // Hour 25 makes the setback stop a time that does not exist. Its message comes first, then a
    // blank line, then the whole-day note.
    r.setbackStopHour = 25;
    MsgBoxScript::clearRecords();
    w.mnuAdv[2]->trigger();
    ASSERT_NE(w.systemWindow(), nullptr);
    EXPECT_EQ(boxes(), QStringList{unshowableDatesMessage({QStringLiteral("Seasonal Setback stop")}) + QStringLiteral("\r\n\r\n")
                                   + wholeDayLengthNote()});
}

TEST_F(OlderWindows, TransformerWindowHasNoInsulationLifeControls)
{
    frmSDI& w = older();
    w.showTransformerWindow();
    frmTransformer* f = w.transformerWindow();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->frIla, nullptr);
    EXPECT_EQ(f->vcEOL, nullptr);
    EXPECT_EQ(f->vcIEL, nullptr);
    // No label may mention Expended Life, beyond the three controls being null.
    for (QLabel* label : f->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains(QStringLiteral("Expended Life"))) << qPrintable(label->text());
}

// ---- Files across the editions ----

TEST_F(OlderWindows, OwnFileGivesTheSameRecordAndReportInAFreshWindow)
{
    frmSDI& a = older(true);
    CfgRecord& r = a.context().globalCfg;
    r.alarms[2].Source = SrcWinding1Temp;
    setTriggerValue(r.alarms[2].trigger, 3);
    setDailyWindow(r, DailyWindow{6, 15, 2, 0});
    a.updateText(false);
    const QString path = saveAs(a, QStringLiteral("older.txt"));
    const QString text = a.reportText();
    // The saved text carries TXT 1.0 and VER 02.01, the header this edition writes.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nTXT = 1.0\r\nVER = 02.01\r\n")));

    frmSDI& b = older(true);
    MsgBoxScript::setHandler(noToSaving);
    MsgBoxScript::clearRecords();
    ASSERT_TRUE(b.openFile(path));
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(b.reportText(), text);
    const CfgRecord& opened = b.context().globalCfg;
    // Opening gives the same report text and, with no box, a record equal to what the file carries
    // of the original.
    EXPECT_TRUE(opened == reporttest::asCarriedByItsFile(r, opened));
}

TEST_F(OlderWindows, NewerEditionUpgradesItsFilesAndTheyAreRefusedHere)
{
    frmSDI& a = older();
    const QString olderPath = saveAs(a, QStringLiteral("from0201.txt"));

    {
        ProgramUnderTest newer(QStringLiteral("KRVCFG0202"));
        frmSDI& b = makeWindow(ConfiguratorEdition::edition202());
        ASSERT_TRUE(b.Form_Load(sdi::filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
        MsgBoxScript::setHandler(noToSaving);
        MsgBoxScript::clearRecords();
        // The newer edition opens the older file with its older-file message, keeps the name
        // Untitled and upgrades to firmware 20202 revision 2.
        ASSERT_TRUE(b.openFile(olderPath));
        EXPECT_TRUE(boxes().contains(reporttest::kOlderFileMessage)) << qPrintable(boxes().join(QLatin1Char('|')));
        EXPECT_EQ(b.txtFileName(), QStringLiteral("Untitled"));
        EXPECT_EQ(b.context().globalCfg.firmwareCode, 20202);
        EXPECT_EQ(b.context().globalCfg.revision, 2);
        const QString newerPath = saveAs(b, QStringLiteral("from0202.txt"));

        frmSDI& c = older();
        MsgBoxScript::clearRecords();
        const CfgRecord before = c.context().globalCfg;
        // The older window refuses the newer file with a version mismatch box and leaves its
        // record unchanged.
        EXPECT_FALSE(c.openFile(newerPath));
        EXPECT_TRUE(boxes().contains(reporttest::kVersionMismatchMessage)) << qPrintable(boxes().join(QLatin1Char('|')));
        EXPECT_TRUE(c.context().globalCfg == before);
    }
}

} // namespace
