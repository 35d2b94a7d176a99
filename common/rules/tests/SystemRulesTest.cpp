// Switching a schedule off and the dates the pickers cannot show.
#include "common/codec/CfgEncoder.h"
#include "common/rules/SystemRules.h"
#include "common/rules/tests/RulesTestSupport.h"

namespace {

using SystemRules = ScriptedBoxes;

// Turning a schedule off removes its trigger from every enabled alarm and module channel and names
// each one changed. Disabled alarms keep their triggers, and switching a schedule on touches
// nothing. The trigger arrays are in schedule order, so their second entry is the weekly one.
TEST_F(SystemRules, SwitchingScheduleOffClearsItsTriggers)
{
    struct Case
    {
        const char* name;
        // before prepares the record, and edit changes a copy of its schedules.
        std::function<void(CfgRecord&)> before;
        std::function<void(Schedules&)> edit;
        QString lines;
        TriggerFlags alarm3;
        TriggerFlags channel2;
    };
    const Case cases[] = {
        {"weekly off: alarm 3 loses it",
         [](CfgRecord& r) {
             r.schedules[TriggerWeekly].enabled = cfg::kTrue;
             r.alarms[2].trigger[TriggerWeekly] = cfg::kTrue;
         },
         [](Schedules& s) { s[TriggerWeekly].enabled = 0; },
         QStringLiteral(" * Alarm  3 has been modified. Check its configuration.\r\n"), {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"a schedule left on keeps its triggers",
         [](CfgRecord& r) {
             r.schedules[TriggerWeekly].enabled = cfg::kTrue;
             r.schedules[TriggerDaily].enabled = cfg::kTrue;
             // Alarm 3 holds two triggers. Only the daily one is cleared, so the weekly entry is
             // kept.
             r.alarms[2].trigger = {cfg::kTrue, cfg::kTrue, 0, 0};
         },
         [](Schedules& s) { s[TriggerDaily].enabled = 0; },
         QStringLiteral(" * Alarm  3 has been modified. Check its configuration.\r\n"), {0, cfg::kTrue, 0, 0}, {0, 0, 0, 0}},
        {"a disabled alarm keeps its triggers",
         [](CfgRecord& r) {
             r.schedules[TriggerMonthly].enabled = cfg::kTrue;
             r.alarms[2].enabled = 0;
             r.alarms[2].trigger[TriggerMonthly] = cfg::kTrue;
         },
         [](Schedules& s) { s[TriggerMonthly].enabled = 0; }, QString(), {0, 0, cfg::kTrue, 0}, {0, 0, 0, 0}},
        {"module channels too",
         [](CfgRecord& r) {
             r.schedules[TriggerCalendar].enabled = cfg::kTrue;
             r.pyrx[1].trigger[TriggerCalendar] = cfg::kTrue;
         },
         [](Schedules& s) { s[TriggerCalendar].enabled = 0; },
         QStringLiteral(" * PYRX Alarm  2 has been modified. Check its configuration.\r\n"), {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"switched on: nothing is touched",
         [](CfgRecord& r) { r.alarms[2].trigger[TriggerWeekly] = cfg::kTrue; },
         [](Schedules& s) { s[TriggerWeekly].enabled = cfg::kTrue; }, QString(), {0, cfg::kTrue, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh KP with the module option for every case, so module channels can carry triggers.
        CfgRecord r;
        r.pyrxOption = cfg::kTrue;
        setModel(ModelKP, r);
        c.before(r);
        Schedules s = r.schedules;
        c.edit(s);
        s[TriggerWeekly].startMonth = 2;
        // applySchedules returns the change lines, each ending in CR LF, or an empty string.
        EXPECT_EQ(applySchedules(r, s), c.lines);
        EXPECT_EQ(r.schedules, s);
        EXPECT_EQ(r.alarms[2].trigger, c.alarm3);
        EXPECT_EQ(r.pyrx[1].trigger, c.channel2);
    }
}

TEST_F(SystemRules, WeeklyTriggerClearedInTheRecordString)
{
    CfgRecord r;
    setModel(ModelKP, r);
    r.schedules[TriggerWeekly].enabled = cfg::kTrue;
    r.alarms[2].trigger[TriggerWeekly] = cfg::kTrue;
    const QStringList before = encodeCfgString(QLatin1Char('C'), r, false).split(QLatin1Char(','));
    // Two leading fields and two seven-field groups come before alarm 3, so its group starts at
    // index 16. Clearing the weekly trigger changes only its second field.
    EXPECT_EQ(before.mid(16, 7).join(QLatin1Char(',')), QStringLiteral("3,174081,800,10,0,0,0"));
    Schedules s = r.schedules;
    s[TriggerWeekly].enabled = 0;
    applySchedules(r, s);
    const QStringList after = encodeCfgString(QLatin1Char('C'), r, false).split(QLatin1Char(','));
    EXPECT_EQ(after.mid(16, 7).join(QLatin1Char(',')), QStringLiteral("3,43009,800,10,0,0,0"));
}

TEST_F(SystemRules, WhatThePickersCanShow)
{
    struct Case { int month, day, hour, minute; bool shown; };
    // Year-free dates: months 1–12, days within the month with February 29 allowed, hours 0–23,
    // minutes 0–59.
    const Case cases[] = {
        {2, 29, 0, 0, true}, {12, 31, 23, 59, true}, {1, 1, 0, 0, true}, {4, 31, 0, 0, false},
        {13, 1, 0, 0, false}, {0, 1, 0, 0, false}, {1, 0, 0, 0, false}, {2, 30, 0, 0, false},
        {1, 1, 24, 0, false}, {1, 1, 23, 60, false}, {1, 1, -1, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickerCanShow(c.month, c.day, c.hour, c.minute), c.shown)
            << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
}

TEST_F(SystemRules, UnshowableDatesAreNamedAndShownAsTheFirstOfJanuary)
{
    CfgRecord r;
    setModel(ModelKP, r);
    r.schedules[TriggerCalendar].startMonth = 13;
    r.schedules[TriggerWeekly].stopHour = 24;
    r.setbackStopDay = 31;
    r.setbackStopMonth = 9;
    r.schedules[TriggerDaily].startMonth = 2;
    r.schedules[TriggerDaily].startDay = 29;
    const CfgRecord before = r;
    // Names come back in this order: setback, weekly, calendar. A September 31 stop and hour 24
    // cannot be shown, while February 29 can, so the daily schedule is left alone.
    const QStringList names = mendUnshowableDates(r);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Seasonal Setback stop"), QStringLiteral("Weekly stop"),
                                  QStringLiteral("Calendar start")}));
    const AlarmTimeCfg& cal = r.schedules[TriggerCalendar];
    EXPECT_EQ((std::array<int, 4>{cal.startMonth, cal.startDay, cal.startHour, cal.startMinute}), (std::array<int, 4>{1, 1, 0, 0}));
    EXPECT_EQ(cal.stopMonth, before.schedules[TriggerCalendar].stopMonth);
    EXPECT_EQ(r.setbackStopMonth, 1);
    EXPECT_EQ(r.setbackStartMonth, before.setbackStartMonth);
    EXPECT_EQ(r.schedules[TriggerDaily], before.schedules[TriggerDaily]);
    EXPECT_EQ(unshowableDatesMessage(names),
              QStringLiteral("These dates or times of the system configuration do not exist:\r\n"
                             " * Seasonal Setback stop\r\n * Weekly stop\r\n * Calendar start\r\n\r\n"
                             "They are shown as 01/01 00:00 and kept as they are until changed."));
    // No names give no message.
    EXPECT_EQ(unshowableDatesMessage({}), QString());
}

} // namespace

namespace {

TEST(SetbackPeriod, BothWays)
{
    CfgRecord r;
    r.setbackStartMonth = 3;
    r.setbackStartDay = 4;
    r.setbackStartHour = 5;
    r.setbackStartMinute = 6;
    r.setbackStopMonth = 10;
    r.setbackStopDay = 11;
    r.setbackStopHour = 12;
    r.setbackStopMinute = 13;
    // setbackPeriod maps the eight separate setback fields onto the start and stop fields of one
    // AlarmTimeCfg.
    const AlarmTimeCfg t = setbackPeriod(r);
    EXPECT_EQ((std::array<int, 8>{t.startMonth, t.startDay, t.startHour, t.startMinute, t.stopMonth, t.stopDay, t.stopHour,
                                  t.stopMinute}),
              (std::array<int, 8>{3, 4, 5, 6, 10, 11, 12, 13}));
    CfgRecord copy;
    setSetbackPeriod(copy, t);
    EXPECT_EQ(setbackPeriod(copy), t);
    EXPECT_EQ(copy.setbackStopMinute, 13);
}

} // namespace
