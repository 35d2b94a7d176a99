// The system window in a main window working on files: the rows and frames by model, the
// entries' limits, the schedules kept per tab until Apply or Cancel, the triggers cleared
// when a schedule is switched off, and the dates the pickers cannot show.
#include "configurator/sections/frmSystem.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/codec/CfgEncoder.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include <QTest>
#include "common/record/CfgSources.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTimeEdit>

using namespace editors;

namespace {


// Encodes the main window's global configuration record for one letter into its record string, so
// the tests can compare what Apply stored field by field.
QString record(frmSDI& w, char letter)
{
    return encodeCfgString(QLatin1Char(letter), w.context().globalCfg, false);
}

// Builds the text of the box an entry shows when a value is refused. The unit from degreesC()
// follows both the typed value and the high limit. For example, "RTD 1 Offset (30.0 …) out of
// range. Use a value between -25.0 and 25.0 …".
QString outOfRange(const QString& name, const QString& value, const QString& low, const QString& high)
{
    return name + QStringLiteral(" (") + value + QLatin1Char(' ') + degreesC() + QStringLiteral(") out of range. Use a value between ")
           + low + QStringLiteral(" and ") + high + QLatin1Char(' ') + degreesC();
}

class SystemWindow : public EditorTest
{
protected:
    // The system window is opened through the third advanced-menu action, index 2. The main window
    // then hands back the instance it keeps.
    frmSystem* open(frmSDI& w)
    {
        w.mnuAdv[2]->trigger();
        return w.systemWindow();
    }
    frmSDI& model8()
    {
        // The settings string is checked before it is used, so a change to the model 8 settings
        // fails here rather than in the LTC test that relies on them.
        EXPECT_EQ(model8Settings(), QStringLiteral("USTD, 8,0,KP/NVB, 20202, 2,1.1,01, 0,115200,N,8,1,,0,"));
        return filesOnly(model8Settings());
    }
    // Schedule tab k shown and edited as a user does.
    static void editSchedule(frmSystem* f, int k, bool enable, QDate start, QTime startTime, QDate stop, QTime stopTime)
    {
        // The tab is switched first: the check box and the four pickers show and edit only the
        // current tab's schedule.
        f->tabAltim->setCurrentIndex(k);
        // Checked only when the state differs, because a click toggles the box. It goes through
        // the same path as a user's click.
        if (f->cbAltim->isChecked() != enable)
            f->cbAltim->click();
        f->dtpAltimDate[0]->setDate(start);
        f->dtpAltimTime[0]->setTime(startTime);
        f->dtpAltimDate[1]->setDate(stop);
        f->dtpAltimTime[1]->setTime(stopTime);
    }
};

TEST_F(SystemWindow, KpRowsAndOffsetLimits)
{
    frmSDI& w = filesOnly();
    EXPECT_EQ(w.mnuAdv[2]->text(), QStringLiteral("&System"));
    frmSystem* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(w.frmSystemActive);
    // A second trigger of the menu action must give back the same window, not a new one.
    w.mnuAdv[2]->trigger();
    EXPECT_EQ(w.systemWindow(), f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("System Parameters"));
    EXPECT_TRUE(f->frChannel[0]->isVisibleTo(f));
    EXPECT_FALSE(f->frChannel[1]->isVisibleTo(f));
    EXPECT_FALSE(f->frChannel[2]->isVisibleTo(f));
    EXPECT_EQ(f->frChannel[0]->findChild<QLabel*>(QStringLiteral("lblChannel_0"))->text(), QStringLiteral("# 1"));
    EXPECT_EQ(f->lblTitle[0]->text(), QStringLiteral("Top Oil Temp"));
    EXPECT_TRUE(f->vcSetback[1]->isVisibleTo(f));
    EXPECT_TRUE(f->lblSetbackCurrent->isVisibleTo(f));
    EXPECT_FALSE(f->frLtc->isVisibleTo(f));
    EXPECT_EQ(f->optScale[0]->text(), QStringLiteral("200 \u00B0C"));
    EXPECT_EQ(f->optScale[1]->text(), QStringLiteral("250 \u00B0C"));
    EXPECT_EQ(f->vcOffSet[0]->Unit(), degreesC());
    EXPECT_EQ(f->dtpAltimDate[0]->displayFormat(), QStringLiteral("MM/dd"));
    EXPECT_EQ(f->dtpAltimTime[0]->displayFormat(), QStringLiteral("HH:mm"));
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));

    // The value 30 is above the offset's limit of 25.0. The box names the value as the entry
    // formats it ("30.0"), and the entry keeps its previous 0.0.
    enter(f->vcOffSet[0], QStringLiteral("30"));
    EXPECT_EQ(boxes(), QStringList{outOfRange(QStringLiteral("RTD 1 Offset"), QStringLiteral("30.0"), QStringLiteral("-25.0"),
                                              QStringLiteral("25.0"))});
    EXPECT_EQ(shown(f->vcOffSet[0]), QStringLiteral("0.0"));
    enter(f->vcOffSet[0], QStringLiteral("12.3"));
    EXPECT_TRUE(f->butApply->isEnabled());
    f->butApply->click();
    // The G record holds 123 for the 12.3 typed, stored the same way the setback's -5 becomes -50
    // further down.
    EXPECT_EQ(record(w, 'G'), QStringLiteral("G,57,-40,10,0,3,1,1,123,12,2,0,0,12,3,0,0,12,"));
    // Apply also stamps the record's date with the fixture's fixed clock.
    EXPECT_EQ(w.context().globalCfg.date, cfgDateText(fixedNow));
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));
    f->butCancel->click();
    EXPECT_FALSE(w.frmSystemActive);
}

// A setback temperature typed and confirmed by a click on OK or Apply, without Enter or Tab.
TEST_F(SystemWindow, TypedValueIsTakenByAClickOnOkOrApply)
{
    frmSDI& w = filesOnly();
    frmSystem* f = open(w);
    // Key clicks only reach the line edit once the window is active and can take focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, sdi::kGenerousMs));
    ctrVar* vc = f->vcSetback[0];
    // Selecting all first makes the typed text replace the shown value instead of being appended
    // to it.
    const auto typeInto = [&](const QString& text) {
        vc->Txt_Ctr()->setFocus();
        vc->Txt_Ctr()->selectAll();
        QTest::keyClicks(vc->Txt_Ctr(), text);
    };
    // A snapshot of the J record, so the check below proves that Apply rewrote it.
    const QString j = record(w, 'J');

    typeInto(QStringLiteral("-5"));
    QTest::mouseClick(f->butApply, Qt::LeftButton);
    // -5 typed is stored as -50.
    EXPECT_EQ(w.context().globalCfg.setbackTemperature, -50);
    EXPECT_EQ(shown(vc), QStringLiteral("-5.0"));
    EXPECT_NE(record(w, 'J'), j);

    // Refused with the entry's message; the window stays and the record keeps -5.0.
    for (const QString& typed : {QStringLiteral("60"), QStringLiteral("5,5")}) {
        // Records are cleared on each pass, so boxes() counts only the box from this attempt.
        MsgBoxScript::clearRecords();
        typeInto(typed);
        // The value is refused when OK is clicked, so the window stays open and the record keeps
        // -50 from the earlier Apply.
        QTest::mouseClick(f->butOk, Qt::LeftButton);
        EXPECT_EQ(boxes().size(), 1) << qPrintable(typed);
        EXPECT_TRUE(boxes().value(0).startsWith(QStringLiteral("Seasonal setback temperature (") + typed))
            << qPrintable(boxes().value(0));
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(w.context().globalCfg.setbackTemperature, -50);
    }

    typeInto(QStringLiteral("5.0"));
    QTest::mouseClick(f->butOk, Qt::LeftButton);
    EXPECT_EQ(w.context().globalCfg.setbackTemperature, 50);
    EXPECT_FALSE(w.frmSystemActive);
}

TEST_F(SystemWindow, WeeklyScheduleStoredAndReported)
{
    frmSDI& w = filesOnly();
    frmSystem* f = open(w);
    ASSERT_NE(f, nullptr);
    // Times are stored as minutes since midnight: 06:00 is 6×60 = 360 and 18:00 is 18×60 = 1080.
    // They sit after the enabled flag and month/day in the J string checked below.
    editSchedule(f, TriggerWeekly, true, QDate(2000, 2, 1), QTime(6, 0), QDate(2000, 11, 30), QTime(18, 0));
    EXPECT_TRUE(f->dtpAltimDate[0]->isEnabled());
    f->butApply->click();
    EXPECT_TRUE(record(w, 'J').contains(QStringLiteral(",1,2,1,360,11,30,1080,"))) << qPrintable(record(w, 'J'));
    EXPECT_EQ(reportLine(w, QStringLiteral("| Weekly")),
              QStringLiteral("| Weekly               02/01            06:00            11/30            18:00    |"));
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));

    // The leap day is a date like any other.
    editSchedule(f, TriggerMonthly, true, QDate(2000, 2, 29), QTime(0, 0), QDate(2000, 3, 1), QTime(23, 59));
    f->butApply->click();
    const AlarmTimeCfg& monthly = w.context().globalCfg.schedules[TriggerMonthly];
    EXPECT_EQ(monthly.startMonth, 2);
    EXPECT_EQ(monthly.startDay, 29);
    EXPECT_EQ(monthly.stopHour, 23);
    EXPECT_EQ(monthly.stopMinute, 59);
}

TEST_F(SystemWindow, SwitchingWeeklyOffClearsTheAlarmsTrigger)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    // Turns on the weekly schedule, and makes it a trigger of alarms[2] (alarm 3 in the message
    // below), before the window reads the record.
    r.schedules[TriggerWeekly].enabled = cfg::kTrue;
    r.alarms[2].trigger[TriggerWeekly] = cfg::kTrue;
    ASSERT_EQ(itemGroup(r, QLatin1Char('C'), 3), QStringLiteral("3,174081,800,10,0,0,0,"));
    frmSystem* f = open(w);
    ASSERT_NE(f, nullptr);
    f->tabAltim->setCurrentIndex(TriggerWeekly);
    ASSERT_TRUE(f->cbAltim->isChecked());
    // Unchecking weekly disables its pickers. At Apply it also clears every alarm trigger that
    // depends on the weekly schedule.
    f->cbAltim->click();
    EXPECT_FALSE(f->dtpAltimDate[0]->isEnabled());
    f->butApply->click();
    // Apply names each alarm it changed as a side effect, so the user can review it.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("These changes were applied to the system configuration:\r\n"
                                                  " * Alarm  3 has been modified. Check its configuration.\r\n\r\n"
                                                  "Review configuration changes and make additional adjustments, if needed.")});
    EXPECT_EQ(itemGroup(r, QLatin1Char('C'), 3), QStringLiteral("3,43009,800,10,0,0,0,"));
    // Alarm 3's row of the alarm table: its setpoint is 80.0.
    QString alarmRow;
    for (const QString& line : reportLines(w))
        if (line.startsWith(QLatin1String("|  3 ")) && line.contains(QStringLiteral("80.0")))
            alarmRow = line;
    // Columns 61 to 69 of the alarm row hold the trigger. With weekly cleared, that column reads
    // None.
    EXPECT_EQ(alarmRow.mid(61, 9), QStringLiteral("None     ")) << qPrintable(alarmRow);
    EXPECT_FALSE(alarmRow.contains(QStringLiteral("Weekly"))) << qPrintable(alarmRow);
}

TEST_F(SystemWindow, TabEditsKeptUntilCancelAndRestoreShowsTheRecord)
{
    frmSDI& w = filesOnly();
    // A copy taken before any edit, to prove that Cancel leaves the record exactly as it was.
    const CfgRecord before = w.context().globalCfg;
    frmSystem* f = open(w);
    ASSERT_NE(f, nullptr);
    editSchedule(f, TriggerDaily, true, QDate(2000, 3, 4), QTime(5, 6), QDate(2000, 7, 8), QTime(9, 10));
    editSchedule(f, TriggerMonthly, true, QDate(2000, 4, 5), QTime(1, 2), QDate(2000, 6, 7), QTime(3, 4));
    // Returning to the daily tab shows its earlier edits. Each tab's schedule is therefore held
    // apart in the window, not in the record.
    f->tabAltim->setCurrentIndex(TriggerDaily);
    EXPECT_EQ(f->dtpAltimDate[0]->date(), QDate(2000, 3, 4));
    EXPECT_EQ(f->dtpAltimTime[1]->time(), QTime(9, 10));
    EXPECT_TRUE(f->cbAltim->isChecked());
    f->tabAltim->setCurrentIndex(TriggerMonthly);
    EXPECT_EQ(f->dtpAltimDate[1]->date(), QDate(2000, 6, 7));
    // The window's own copy holds the edits before any Apply.
    EXPECT_EQ(f->schedules()[TriggerDaily].startMonth, 3);

    // Restore on the monthly tab shows the record's monthly schedule.
    f->butRestore->click();
    f->tabAltim->setCurrentIndex(TriggerMonthly);
    const AlarmTimeCfg& m = before.schedules[TriggerMonthly];
    EXPECT_EQ(f->dtpAltimDate[0]->date(), QDate(2000, m.startMonth, m.startDay));
    EXPECT_EQ(f->dtpAltimTime[1]->time(), QTime(m.stopHour, m.stopMinute));
    EXPECT_EQ(f->cbAltim->isChecked(), m.enabled != 0);
    EXPECT_EQ(f->schedules(), before.schedules);

    editSchedule(f, TriggerCalendar, true, QDate(2000, 1, 2), QTime(3, 4), QDate(2000, 5, 6), QTime(7, 8));
    // Cancel drops the calendar edit along with everything else. The global record compares equal
    // to the copy taken at the start.
    f->butCancel->click();
    EXPECT_EQ(w.context().globalCfg, before);
    EXPECT_FALSE(w.frmSystemActive);
}

TEST_F(SystemWindow, LtcParametersOfModel8)
{
    frmSDI& w = model8();
    frmSystem* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->frLtc->isVisibleTo(f));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f->frChannel[size_t(i)]->isVisibleTo(f));
    EXPECT_TRUE(f->vcSetback[1]->isVisibleTo(f));

    // Each case gives the text typed, whether it is refused, the value stored when it is accepted,
    // and the value the box names when it is refused.
    struct Case { const char* typed; bool refused; qint32 stored; const char* message; };
    // The step size runs from -20.00 to -0.40. -0.30 lies above the top and -20.01 below the
    // bottom. Accepted values are stored in hundredths, so -0.40 becomes -40 and -20.00 becomes
    // -2000.
    const Case cases[] = {
        {"-0.30", true, 0, "-0.30"},
        {"-20.01", true, 0, "-20.01"},
        {"-0.40", false, -40, nullptr},
        {"-20.00", false, -2000, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MsgBoxScript::clearRecords();
        // Remembered so a refused entry can be shown to leave the entry's value untouched.
        const qint32 before = f->vcStep->Value();
        enter(f->vcStep, QLatin1String(c.typed));
        if (c.refused) {
            EXPECT_EQ(boxes(), QStringList{outOfRange(QStringLiteral("Step Size"), QLatin1String(c.message),
                                                      QStringLiteral("-20.00"), QStringLiteral("-0.40"))});
            EXPECT_EQ(f->vcStep->Value(), before);
            // A refused value is never applied, so the case ends here.
            continue;
        }
        EXPECT_TRUE(boxes().isEmpty());
        f->butApply->click();
        EXPECT_EQ(w.context().globalCfg.stepSize, c.stored);
    }
}

TEST_F(SystemWindow, DatesThePickersCannotShowAreNamedAndKeptUntilChanged)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    // Month 13 and hour 25 cannot be shown by a date or time picker. The window must name them and
    // keep them.
    r.schedules[TriggerCalendar].startMonth = 13;
    r.setbackStopHour = 25;
    frmSystem* f = open(w);
    ASSERT_NE(f, nullptr);
    // The box lists seasonal setback before the calendar schedule, and says what the pickers show
    // in place of the values.
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("These dates or times of the system configuration do not exist:\r\n"
                                                  " * Seasonal Setback stop\r\n * Calendar start\r\n\r\n"
                                                  "They are shown as 01/01 00:00 and kept as they are until changed.")});
    // Apply stays disabled at opening: showing a substitute date is not an edit.
    EXPECT_FALSE(f->butApply->isEnabled());
    EXPECT_EQ(f->dtpSetbackDate[1]->date(), QDate(2000, 1, 1));
    EXPECT_EQ(f->dtpSetbackTime[1]->time(), QTime(0, 0));
    f->tabAltim->setCurrentIndex(TriggerCalendar);
    EXPECT_EQ(f->dtpAltimDate[0]->date(), QDate(2000, 1, 1));

    // Another value changed: the dates no picker could show stay as they came.
    enter(f->vcDelay, QStringLiteral("7"));
    f->butApply->click();
    EXPECT_EQ(r.delayTime, 7);
    EXPECT_EQ(r.schedules[TriggerCalendar].startMonth, 13);
    EXPECT_EQ(r.setbackStopHour, 25);

    // The picker changed: its date is the user's.
    f->dtpSetbackTime[1]->setTime(QTime(6, 30));
    f->butApply->click();
    // Once the stop-time picker is edited, its values replace the impossible hour 25. The
    // calendar's month 13, whose picker was not touched, is still kept.
    EXPECT_EQ(r.setbackStopHour, 6);
    EXPECT_EQ(r.setbackStopMinute, 30);
    EXPECT_EQ(r.schedules[TriggerCalendar].startMonth, 13);
}

} // namespace
