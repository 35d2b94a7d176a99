// The set-up over its copies: the title choices by model, LTC and firmware, the display rows,
// the module channel captions, and Apply's record and change lines.
#include "common/codec/CfgEncoder.h"
#include "common/record/NameLists.h"
#include "common/rules/SetupRules.h"
#include "common/rules/tests/RulesTestSupport.h"

namespace {

using SetupRules = ScriptedBoxes;

// Sets firmware code, protocol version 1.1 and module option on a fresh record, then calls
// setModel. Firmware defaults to 20202 and the module to off.
CfgRecord model(int type, int firmware = 20202, bool module = false)
{
    CfgRecord r;
    r.firmwareCode = qint16(firmware);
    r.protocolVersion = 1.1f;
    r.pyrxOption = cfgFlag(module);
    setModel(type, r);
    return r;
}

// Inclusive range from first to last, minus the values in without. For example, range(0, 16, {1,
// 11, 12, 13}) gives 0, 2–10, 14, 15, 16.
QList<int> range(int first, int last, std::initializer_list<int> without = {})
{
    QList<int> items;
    for (int f = first; f <= last; ++f)
        if (std::find(without.begin(), without.end(), f) == without.end())
            items << f;
    return items;
}

// The group of item n (1-based) of a table record string, with its trailing comma.
QString group(const CfgRecord& r, QChar letter, int n, int size)
{
    // Two leading fields precede the groups, so item n of size fields starts at 2 + (n − 1) ×
    // size. For example, item 4 of size 9 covers indices 29 to 37. The trailing comma is added
    // back, so expected groups end with one.
    const QStringList fields = encodeCfgString(letter, r, false).split(QLatin1Char(','));
    return fields.mid(2 + (n - 1) * size, size).join(QLatin1Char(',')) + QLatin1Char(',');
}

TEST_F(SetupRules, TitleChoicesByModelLtcAndFirmware)
{
    // Channel is the 0-based RTD input. Functions are the titles the channels hold now, and older
    // selects the older firmware rules.
    struct Case
    {
        const char* name;
        int type;
        int firmware;
        bool ltc;
        InputFunctions functions;
        int channel;
        bool older;
        QList<int> expected;
    };
    // A title another channel already holds is left out: KP RTD 1 loses 8 once RTD 2 measures it.
    // Firmware 20200 stops the list at 13, and from 20201 the older flag no longer changes the
    // result.
    const Case cases[] = {
        {"KP RTD 1", ModelKP, 20202, false, {1, 0, 0, 0}, 0, false, {1, 8, 14, 15, 16}},
        {"KP RTD 1 without what RTD 2 measures", ModelKP, 20202, false, {1, 8, 0, 0}, 0, false, {1, 14, 15, 16}},
        {"KP RTD 2", ModelKP, 20202, false, {1, 0, 0, 0}, 1, false, range(0, 16, {1, 11, 12, 13})},
        {"KP RTD 3", ModelKP, 20202, false, {1, 0, 0, 0}, 2, false, {0}},
        {"NVB with LTC, RTD 1", ModelNVB, 20202, true, {9, 10, 0, 0}, 0, false, {9}},
        {"NVB with LTC, RTD 2", ModelNVB, 20202, true, {9, 10, 0, 0}, 1, false, {10}},
        {"NVB without LTC, RTD 1", ModelNVB, 20202, false, {1, 0, 0, 0}, 0, false, range(1, 16)},
        {"NVB without LTC, RTD 2", ModelNVB, 20202, false, {1, 6, 0, 0}, 1, false, range(0, 16, {1})},
        {"KP/NVB with LTC, RTD 3", ModelKPNVB, 20202, true, {1, 10, 9, 0}, 2, false, range(0, 16, {1, 10, 11, 12, 13})},
        {"KP/NVB without LTC, RTD 3", ModelKPNVB, 20202, false, {1, 0, 0, 0}, 2, false, range(0, 16, {1, 11, 12, 13})},
        {"QY RTD 3", ModelQY, 20202, false, {1, 6, 7, 0}, 2, false, range(0, 16, {1, 6})},
        {"firmware 20200 offers up to Winding 3 Temp", ModelQY, 20200, false, {1, 0, 0, 0}, 1, false, range(0, 13, {1})},
        {"older rules ignored from 20201", ModelKPZ, 20201, false, {1, 0, 0, 0}, 1, true, range(0, 16, {1, 11, 12, 13})},
        {"older rules: KPZ RTD 2", ModelKPZ, 8211, false, {1, 0, 0, 0}, 1, true, {0, 6, 7}},
        {"older rules: KP RTD 1", ModelKP, 8211, false, {1, 0, 0, 0}, 0, true, {1, 8}},
        {"older rules: HW RTD 1", ModelHW, 8211, false, {1, 0, 0, 0}, 0, true, range(1, 13, {9, 10})},
        {"older rules: HW RTD 2", ModelHW, 8211, false, {1, 0, 0, 0}, 1, true, range(0, 13, {1, 9, 10})},
        {"older rules: NVB with LTC, RTD 3", ModelKPNVB, 8211, true, {1, 10, 0, 0}, 2, true, {0, 6, 7, 9}},
        {"older rules: QY RTD 3", ModelQY, 8211, false, {1, 7, 0, 0}, 2, true, range(0, 13, {1, 7, 9, 10})},
        {"older rules: RM RTD 2", ModelRM, 8211, false, {1, 0, 0, 0}, 1, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CfgRecord r = model(c.type, c.firmware);
        // Compares the whole ordered list, so order and duplicates matter as well as membership.
        EXPECT_EQ(titleChoices(r, c.channel, c.ltc, c.functions, c.older), c.expected);
    }
}

TEST_F(SetupRules, TitleRowFallsBackToTheFirst)
{
    // titleRow gives the index of the value in the list, and 0 when the value is absent or the
    // list is empty.
    EXPECT_EQ(titleRow({1, 8, 14}, 8), 1);
    EXPECT_EQ(titleRow({1, 8, 14}, 9), 0);
    EXPECT_EQ(titleRow({}, 9), 0);
}

TEST_F(SetupRules, LtcRule)
{
    CfgRecord r = model(ModelKPNVB);
    r.inputFunction = {1, 7, 9, 0};
    // With LTC on, f {1, 0, 0, 0} becomes {1, 10, 9, 0}: channel 3 takes the 9 from the record's
    // functions.
    InputFunctions f{1, 0, 0, 0};
    applyLtcRule(r, f, true);
    EXPECT_EQ(f, (InputFunctions{1, 10, 9, 0}));
    applyLtcRule(r, f, false);
    EXPECT_EQ(f, (InputFunctions{1, 0, 0, 0}));
    f = {1, 6, 7, 0};
    applyLtcRule(r, f, false);
    EXPECT_EQ(f, (InputFunctions{1, 6, 7, 0}));
}

TEST_F(SetupRules, DisplayRowsLeaveOutWhatTheDisplayNeverShows)
{
    CfgRecord r = model(ModelKPNVB);
    // KPNVB has an LTC function set, so the LTC sources take part.
    ASSERT_NE(r.ltcFunction, 0);
    QStringList names = loadSourceNames();
    updateChannelNames(names, r);
    SetupCopies c = setupCopies(r, names);
    recomputeSources(r, c, true);
    ASSERT_NE(c.sourceEnabled[SrcDeviationTemp], 0);
    c.sourceDisplayed[SrcWinding1Temp] = cfg::kTrue;
    const QList<DisplayRow> rows = displayRows(c);
    QList<int> sources;
    for (const DisplayRow& row : rows) {
        sources << row.source;
        // Each row text ends in two spaces, and its tick mirrors the copy's displayed flag for its
        // source.
        EXPECT_TRUE(row.text.endsWith(QStringLiteral("  "))) << qPrintable(row.text);
        EXPECT_EQ(row.ticked, c.sourceDisplayed[size_t(row.source)] != 0) << row.source;
    }
    EXPECT_EQ(sources, (QList<int>{SrcChannel1, SrcWinding1Temp, SrcWinding1Current, SrcChannel2, SrcChannel3,
                                   SrcDifferentialTemp, SrcWinding1Lol}));
    EXPECT_TRUE(rows.value(1).ticked);
    // Row 4 is channel 3, captioned from the channel names set by updateChannelNames.
    EXPECT_EQ(rows.value(4).text, QStringLiteral("Main Tank Temp  "));
    // The record itself is not touched by the window's copies.
    EXPECT_EQ(r.sourceDisplayed[SrcWinding1Temp], 0);
}

// Channel 1 on a KP with WTA set is named after winding 2's current when it measures current, as
// an Aux channel when it does not, and by both names when disabled. Other channels and non-KP
// units keep their Aux names.
TEST_F(SetupRules, ModuleChannelCaptions)
{
    struct Case { int channel; bool kp; bool wta; bool enabled; bool current; const char* label; };
    const Case cases[] = {
        {1, true, true, true, true, "Winding 2 Current"},
        {1, true, true, true, false, "PYRX Aux 2"},
        {1, true, true, false, false, "PYRX Aux 2/Winding 2 Current"},
        {2, true, false, true, true, "PYRX Aux 3"},
        {0, false, true, true, true, "PYRX Aux 1"},
        {5, true, true, true, true, "PYRX Aux 6"},
    };
    for (const Case& c : cases) {
        // Value-initialised, so only the three flags set below are non-zero.
        PyrxControl flags{};
        flags[size_t(c.channel)][PyrxWta] = cfgFlag(c.wta);
        flags[size_t(c.channel)][PyrxEnabled] = cfgFlag(c.enabled);
        flags[size_t(c.channel)][PyrxCurrentInput] = cfgFlag(c.current);
        EXPECT_EQ(pyrxRowLabel(c.channel, flags, c.kp), QLatin1String(c.label));
    }
}

// The record after Apply, the change lines it returns, and the two pending flags it sets.
struct Applied
{
    CfgRecord record;
    QString lines;
    bool rtxPending = false;
    bool pyrxPending = false;
};

// Apply as the window does: copies of the record, the boxes as the record has them, then
// the test's edits.
Applied applyEdited(CfgRecord r, const std::function<void(CfgRecord&, SetupCopies&, SetupChoices&)>& edit)
{
    // The copies, the channel names and every box are rebuilt from the record, as the window holds
    // them before any edit.
    QStringList names = loadSourceNames();
    updateChannelNames(names, r);
    SetupCopies copies = setupCopies(r, names);
    SetupChoices choices;
    for (int i = 0; i < cfg::kAlarmCount; ++i)
        choices.alarms[size_t(i)] = r.alarms[size_t(i)].enabled != 0;
    for (int i = 0; i < cfg::kRelayCount; ++i)
        choices.relays[size_t(i)] = r.relays[size_t(i)].enabled != 0;
    for (int i = 0; i < cfg::kRtxCount; ++i)
        choices.rtx[size_t(i)] = r.rtx[size_t(i)].enabled != 0;
    choices.ltcOn = r.ltcFunction != 0;
    for (int c = 0; c < cfg::kRtdInputCount; ++c)
        choices.titles[size_t(c)] = r.inputFunction[size_t(c)];
    for (int i = 0; i < kDisplayableSources; ++i)
        if (r.sourceDisplayed[size_t(i)] != 0)
            choices.displayed << i;
    // The edit comes after the boxes are read. An edit to r alone therefore shows up as a change;
    // for example, relay 12 is disabled in r but still ticked.
    edit(r, copies, choices);
    // Sources are recomputed after the edit and before Apply, with the LTC box as chosen.
    recomputeSources(r, copies, choices.ltcOn);
    Applied out;
    out.lines = applySetup(r, copies, choices, names, out.rtxPending, out.pyrxPending, QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3)));
    out.record = r;
    return out;
}

TEST_F(SetupRules, ApplyWritesTheCopiesAndNamesTheConsequences)
{
    struct Case
    {
        const char* name;
        CfgRecord record;
        std::function<void(CfgRecord&, SetupCopies&, SetupChoices&)> edit;
        QString lines;
        QChar letter;
        int item;
        int size;
        QString group;
        bool pyrxPending;
    };
    // Joins the expected lines, each ending in CR LF.
    const auto lines = [](std::initializer_list<const char*> l) {
        QString text;
        for (const char* line : l)
            text += QLatin1String(line) + QStringLiteral("\r\n");
        return text;
    };
    const Case cases[] = {
        {"relay unticked: its alarms lose it", model(ModelKP),
         [](CfgRecord& r, SetupCopies&, SetupChoices& ch) {
             // Alarms 2 and 5 operate relay 3 (index 2), so unticking it names both of them.
             r.alarms[1].oprat = 3;
             r.alarms[4].oprat = 3;
             ch.relays[2] = false;
         },
         lines({" * Operated relay for Alarm  2 has been disabled.", " * Operated relay for Alarm  5 has been disabled."}),
         QLatin1Char('D'), 3, 3, QStringLiteral("3,976,0,"), false},
        {"relay unticked: module channels lose it", model(ModelKP, 20202, true),
         [](CfgRecord& r, SetupCopies&, SetupChoices& ch) {
             // Channel 4 operates relay 7 and channel 6 is associated with it; unticking relay 7
             // names each of them in its own way.
             r.pyrx[3].oprat = 7;
             r.pyrx[5].Assoc = 7;
             ch.relays[6] = false;
         },
         lines({" * Operated relay for PYRX Alarm  4 has been disabled.",
                " * Associated relay for PYRX Alarm  6 has been disabled."}),
         QLatin1Char('H'), 4, 9, QStringLiteral("4,1,3000,150,1800,900,0,0,0,"), false},
        {"relay ticked again", model(ModelKP),
         [](CfgRecord& r, SetupCopies&, SetupChoices& ch) {
             // Disabled in the record but ticked, so Apply enables it. The case has no group, so
             // only the lines are compared.
             r.relays[11].enabled = 0;
             ch.relays[11] = true;
         },
         lines({" * Relay  12 has been enabled. Check its configuration."}), QLatin1Char('D'), 12, 3, QString(), false},
        {"module channel 2 measures its winding's current", model(ModelKP, 20202, true),
         [](CfgRecord&, SetupCopies& c, SetupChoices&) { c.pyrxFlags[1][PyrxCurrentInput] = cfg::kTrue; },
         QString(), QLatin1Char('H'), 2, 9, QStringLiteral("2,65537,1000,10,900,600,0,0,0,"), true},
        {"module channel 4 ticked again", model(ModelKP, 20202, true),
         [](CfgRecord& r, SetupCopies& c, SetupChoices&) {
             // Re-ticking a disabled module channel names it and leaves the module write pending.
             r.pyrx[3].enabled = 0;
             c.pyrxFlags[3][PyrxEnabled] = cfg::kTrue;
         },
         lines({" * PYRX Alarm  4 has been enabled. Check its configuration."}), QLatin1Char('H'), 4, 9,
         QStringLiteral("4,1,3000,150,1800,900,0,0,0,"), true},
        {"module channel 5 unticked goes back to its defaults", model(ModelKP, 20202, true),
         [](CfgRecord& r, SetupCopies& c, SetupChoices&) {
             // The entered threshold and weekly trigger are not kept: the unticked channel's group
             // goes back to its defaults.
             r.pyrx[4].hithr = 1234;
             r.pyrx[4].trigger[TriggerWeekly] = cfg::kTrue;
             c.pyrxFlags[4][PyrxEnabled] = 0;
         },
         QString(), QLatin1Char('H'), 5, 9, QStringLiteral("5,0,1500,10,900,600,0,0,0,"), true},
        {"RTD 3 off: the alarm on it is disabled", model(ModelKPNVB),
         [](CfgRecord& r, SetupCopies& c, SetupChoices& ch) {
             // Alarm 4 reads channel 3. Clearing both RTD 3's title and its function makes that
             // source unavailable, so the alarm is disabled and named by its caption.
             r.alarms[3].Source = SrcChannel3;
             ch.titles[2] = 0;
             c.channelFunctions[2] = 0;
         },
         lines({" * Alarm  4 source <Main Tank Temp> has become unavailable, therefore the alarm has been disabled."}),
         QLatin1Char('C'), 4, 7, QStringLiteral("4,43008,850,10,0,0,0,"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Applied a = applyEdited(c.record, c.edit);
        EXPECT_EQ(a.lines, c.lines);
        // An empty group means the case checks only the lines.
        if (!c.group.isEmpty())
            EXPECT_EQ(group(a.record, c.letter, c.item, c.size), c.group);
        // rtxPending is not checked here; pyrxPending is set only by the module channel edits.
        EXPECT_EQ(a.pyrxPending, c.pyrxPending);
        EXPECT_EQ(a.record.date, QStringLiteral("3/7/2014 9:05:03 AM"));
    }
}

TEST_F(SetupRules, ApplyRewritesEveryDisplayedFlagFromTheTickedRows)
{
    // Both extra flags are cleared, because every displayed flag across the whole source list is
    // rewritten from ch.displayed.
    const Applied a = applyEdited(model(ModelKP), [](CfgRecord& r, SetupCopies&, SetupChoices& ch) {
        // A flag for a source the list never shows, and one for a source the unit lacks.
        r.sourceDisplayed[SrcDeviationTemp] = cfg::kTrue;
        r.sourceDisplayed[SrcChannel3] = cfg::kTrue;
        ch.displayed = {SrcWinding1Temp};
    });
    for (int i = 0; i < cfg::kSourceListSize; ++i)
        EXPECT_EQ(a.record.sourceDisplayed[size_t(i)] != 0, i == SrcWinding1Temp) << i;
}

TEST_F(SetupRules, ApplyReadsOnlyTheAlarmsOfTheEdition)
{
    const Applied a = applyEdited(model(ModelKP), [](CfgRecord&, SetupCopies&, SetupChoices& ch) {
        // With alarmCount 12, Apply reads only the first 12 alarm boxes. Alarm index 12 keeps the
        // enabled flag from the record although its box is unticked.
        ch.alarmCount = 12;
        for (bool& on : ch.alarms)
            on = false;
    });
    EXPECT_EQ(a.record.alarms[11].enabled, 0);
    EXPECT_NE(a.record.alarms[12].enabled, 0);
}

} // namespace
