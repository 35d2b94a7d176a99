/*
 * Tests for the record's source and helper rules: which source codes a model and its Pyrx channels
 * make possible and enabled, Pyrx range multipliers, current limits from maximum current and
 * current transformer, trigger texts, cooling relay groups and counters, firmware letters, model
 * names and source-code kinds. Most tests start from setModel and then change single fields of a
 * CfgRecord before recomputing. setEntries turns a flag array into a set of codes so that whole
 * expectations compare in one line.
 */
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Collects the codes below cfg::kSourceCodeCount whose flag is nonzero, so entries at or beyond
// that count, such as the spare display flag 30, never show up in the set.
std::set<int> setEntries(const SourceFlags& flags)
{
    std::set<int> on;
    for (int i = 0; i < cfg::kSourceCodeCount; ++i) {
        if (flags[i] != 0)
            on.insert(i);
    }
    return on;
}

// Recomputes the source flags the way the editor would: the Pyrx fields are copied into a
// PyrxControl, setSourceEnable works on that copy and may change channel flags, and setPyrxControl
// writes them back. Passing r.inputFunction itself lets any rewritten input functions land in the
// record.
void rerunSourceEnable(CfgRecord& r)
{
    PyrxControl control;
    getPyrxControl(r, control);
    setSourceEnable(r, control, r.inputFunction, r.ltcFunction != 0);
    setPyrxControl(control, r);
}

TEST(SourceEnable, KpNvbWithLtcAndNoModule)
{
    CfgRecord r;
    // Model 8 (KP/NVB) gives 24 and 25 as possible but not enabled, while 23 is both.
    setModel(8, r);
    EXPECT_EQ(setEntries(r.sourceEnabled), (std::set<int>{0, 1, 5, 9, 10, 11, 12, 21, 22, 23}));
    EXPECT_EQ(setEntries(r.sourcePossible), (std::set<int>{0, 1, 5, 9, 10, 11, 12, 21, 22, 23, 24, 25}));

    // Without a function on input 3 the third channel is not a source.
    r.inputFunction[2] = 0;
    rerunSourceEnable(r);
    EXPECT_EQ(r.sourceEnabled[SrcChannel3], 0);
    EXPECT_EQ(r.sourcePossible[SrcChannel3], cfg::kTrue);

    // Without the insulation-life option there is no loss of life.
    r.ilaOption = cfg::kFalse;
    rerunSourceEnable(r);
    EXPECT_EQ(r.sourcePossible[SrcWinding1Lol], 0);
    EXPECT_EQ(r.sourceEnabled[SrcWinding1Lol], 0);
}

TEST(SourceEnable, KpWithModuleAndACurrentChannel)
{
    CfgRecord r;
    // The module option must be set before setModel and the channel flags, because the Pyrx
    // sources 13 to 20 are only possible with it.
    r.pyrxOption = cfg::kTrue;
    setModel(4, r);
    for (int k = 0; k < 3; ++k) {
        r.pyrx[k].installed = cfg::kTrue;
        r.pyrx[k].enabled = cfg::kTrue;
    }
    r.pyrx[1].currentInput = cfg::kTrue;
    rerunSourceEnable(r);

    // Channel 1 is both impossible and disabled as a source, channel 2 measures a current and so
    // is disabled, and channel 3 stays a source.
    EXPECT_EQ(r.sourceEnabled[13], 0);
    EXPECT_EQ(r.sourcePossible[13], 0);
    EXPECT_EQ(r.sourceEnabled[14], 0);
    EXPECT_EQ(r.sourceEnabled[15], cfg::kTrue);
    // Sources 2, 4, 6 and 8 are enabled while 3 and 7 are only possible.
    for (int i : {2, 6, 4, 8})
        EXPECT_EQ(r.sourceEnabled[i], cfg::kTrue) << i;
    EXPECT_EQ(r.sourceEnabled[3], 0);
    EXPECT_EQ(r.sourceEnabled[7], 0);
    for (int i : {2, 3, 4, 6, 7, 8})
        EXPECT_EQ(r.sourcePossible[i], cfg::kTrue) << i;
    EXPECT_EQ(r.sourceEnabled[23], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[24], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[25], 0);
    // Channel 1 is forced to measure winding 1's current.
    EXPECT_EQ(r.pyrx[0].enabled, cfg::kTrue);
    EXPECT_EQ(r.pyrx[0].currentInput, cfg::kTrue);
}

TEST(SourceEnable, NvbWithoutLtcFallsBackToTopOil)
{
    CfgRecord r;
    setModel(6, r);
    r.inputFunction = {9, 10, 0, 0};
    PyrxControl control;
    getPyrxControl(r, control);
    InputFunctions fn = r.inputFunction;
    // A separate copy fn is passed so the test can read what setSourceEnable wrote back into the
    // input functions without touching the record's own array.
    setSourceEnable(r, control, fn, false);
    // Without LTC the functions 9 and 10 on inputs 1 and 2 fall back to 1 (Top Oil) and 0.
    EXPECT_EQ(fn[0], 1);
    EXPECT_EQ(fn[1], 0);
    EXPECT_EQ(fn[2], 0);
    EXPECT_EQ(r.sourceEnabled[SrcChannel2], 0);
    EXPECT_EQ(r.sourcePossible[SrcChannel2], cfg::kTrue);
    // NVB has no insulation-life sources.
    EXPECT_EQ(r.sourcePossible[SrcWinding1Lol], 0);

    fn = {1, 0, 0, 0};
    // With LTC present, functions {1, 0, 0, 0} come back as 9 and 10 on the first two inputs.
    setSourceEnable(r, control, fn, true);
    EXPECT_EQ(fn[0], 9);
    EXPECT_EQ(fn[1], 10);
    EXPECT_EQ(setEntries(r.sourceEnabled), (std::set<int>{0, 9, 11, 12, 21, 22}));
}

TEST(SourceEnable, WindingTemperatureInputsGiveLossOfLifeWithoutKp)
{
    CfgRecord r;
    setModel(9, r);               // QY: three inputs, no KP
    // Functions 11 and 13 on inputs 1 and 3 enable loss-of-life sources 23 and 25, while input 2's
    // function 1 gives no source 24.
    r.inputFunction = {11, 1, 13, 0};
    rerunSourceEnable(r);
    EXPECT_EQ(r.sourcePossible[23], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[23], cfg::kTrue);   // follows channel 1
    EXPECT_EQ(r.sourcePossible[24], 0);           // Top Oil is no winding temperature
    EXPECT_EQ(r.sourcePossible[25], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[25], cfg::kTrue);   // follows channel 3
}

TEST(SourceEnable, ModuleChannelsNeedTheOptionAndInstallation)
{
    CfgRecord r;
    setModel(3, r);
    // Channel 5 is installed and enabled (source 17), channel 6 is only installed (source 18), and
    // channel 7 is neither (source 19).
    r.pyrx[4].installed = r.pyrx[4].enabled = cfg::kTrue;
    r.pyrx[5].installed = cfg::kTrue;
    rerunSourceEnable(r);
    EXPECT_EQ(r.sourcePossible[17], 0);   // no module option

    r.pyrxOption = cfg::kTrue;
    rerunSourceEnable(r);
    EXPECT_EQ(r.sourcePossible[17], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[17], cfg::kTrue);
    EXPECT_EQ(r.sourcePossible[18], cfg::kTrue);
    EXPECT_EQ(r.sourceEnabled[18], 0);
    EXPECT_EQ(r.sourcePossible[19], 0);
}

TEST(SourceEnable, DisplayListKeepsOnlyEnabledSources)
{
    CfgRecord r;
    setModel(8, r);
    // Every display flag starts set, so the expected set shows which codes the recomputation
    // clears; it is narrower than the enabled set of model 8 in the first test, so being enabled
    // alone does not keep a display flag.
    r.sourceDisplayed.fill(cfg::kTrue);
    rerunSourceEnable(r);
    EXPECT_EQ(setEntries(r.sourceDisplayed), (std::set<int>{0, 1, 5, 9, 10, 11, 23}));
    EXPECT_EQ(r.sourceDisplayed[30], cfg::kTrue); // spares are not touched
}

TEST(PyrxMult, EveryRow)
{
    struct Case { int type; qint32 scale; int divisor; const char* format; int range; };
    // Each row gives input type, full scale, divisor, format and range code. A type and scale pair
    // that matches no table row gives divisor 10, "0.0" and range 0, for example type 5 with 3000.
    // Type 2 gives range 10 for any scale, including 0.
    const Case cases[] = {
        {0, 1500, 10, "0.0", 8},  {0, 3000, 10, "0.0", 9},  {0, 500, 100, "0.00", 7},
        {0, 42, 10, "0.0", 0},    {1, 1500, 10, "0.0", 4},  {1, 3000, 10, "0.0", 5},
        {1, 7500, 100, "0.00", 3}, {1, 500, 100, "0.00", 2}, {1, 1, 10, "0.0", 0},
        {2, 1000, 10, "0.0", 10}, {2, 0, 10, "0.0", 10},    {3, 2000, 100, "0.00", 1},
        {3, 100, 100, "0.00", 0}, {4, 3000, 100, "0.00", 6}, {5, 3000, 10, "0.0", 0},
        {-1, 500, 10, "0.0", 0},
    };
    for (const Case& c : cases) {
        QString format;
        // 99 marks the range code as unset, so the test sees that getPyrxMult always writes it
        // here.
        int range = 99;
        EXPECT_EQ(getPyrxMult(c.type, c.scale, &format, &range), c.divisor) << c.type << " " << c.scale;
        EXPECT_EQ(format, QLatin1String(c.format)) << c.type << " " << c.scale;
        EXPECT_EQ(range, c.range) << c.type << " " << c.scale;
    }
}

// A range pointer that holds -1 is left at -1 while the format is still written. The second call
// shows that both output arguments can be left out.
TEST(PyrxMult, RangeCodeMinusOneIsNotWritten)
{
    QString format = QStringLiteral("x");
    int range = -1;
    EXPECT_EQ(getPyrxMult(1, 7500, &format, &range), 100);
    EXPECT_EQ(format, QStringLiteral("0.00"));
    EXPECT_EQ(range, -1);
    EXPECT_EQ(getPyrxMult(1, 7500), 100);
}

// Builds a model 8 record in which current sources 5 and 6 are enabled and 7 is not. Every winding
// has CT 1000/50, so the CT bound in the form of the case comment below is 1000 x 200 / 50 = 4000.
CfgRecord currentRecord()
{
    CfgRecord r;
    setModel(8, r);
    r.sourceEnabled[5] = r.sourceEnabled[6] = cfg::kTrue;
    r.sourceEnabled[7] = cfg::kFalse;
    r.windings[0].maxCurrent = 600;
    r.windings[1].maxCurrent = 3000;
    r.windings[2].maxCurrent = 9000;
    for (WindingCfg& w : r.windings) {
        w.ctPrimary = 1000;
        w.ctSecondary = 50;
    }
    return r;
}

TEST(MaxCurrent, LimitedByMaximumAndCurrentTransformer)
{
    const CfgRecord r = currentRecord();
    // Winding 1's maximum of 600 expects 1200, below the CT bound of 4000. Winding 2's maximum of
    // 3000 expects 4000, the CT bound.
    EXPECT_EQ(getMaxCurrent(8, r), 4000);
    EXPECT_EQ(getMaxCurrent(5, r), 1200);
    EXPECT_EQ(getMaxCurrent(6, r), 4000);
    EXPECT_EQ(getMaxCurrent(7, r), 0);   // winding 3's current is not a source
}

TEST(MaxCurrent, CtEdgeCasesAndOtherSources)
{
    struct Case { const char* what; qint32 maxCurrent, ctPrimary, ctSecondary; int source; qint32 expected; };
    const Case cases[] = {
        {"CT rounds half to even", 9000, 1, 80, 5, 2},          // 1 x 200 / 80 = 2.5
        {"CT secondary 0: no CT limit", 600, 1000, 0, 5, 1200},
        {"CT secondary Change: no CT limit", 600, 1000, -2, 5, 1200},
        {"CT secondary NA: no CT limit", 600, 1000, -3, 5, 1200},
        {"CT primary 0 with a positive maximum", 600, 0, 50, 5, 0},
        {"maximum still to be set", -2, 1000, 50, 5, 0},
        {"not a current source", 600, 1000, 50, 1, 0},
        {"source out of range", 600, 1000, 50, 99, 0},
        {"negative source", 600, 1000, 50, -4, 0},
    };
    for (const Case& c : cases) {
        CfgRecord r = currentRecord();
        r.windings[0].maxCurrent = c.maxCurrent;
        r.windings[0].ctPrimary = c.ctPrimary;
        r.windings[0].ctSecondary = c.ctSecondary;
        EXPECT_EQ(getMaxCurrent(c.source, r), c.expected) << c.what;
    }
}

TEST(TriggerMsg, NamesOrInitials)
{
    struct Case { TriggerFlags t; const char* text; };
    // The four flags stand for Daily, Weekly, Monthly and Calendar in that order. A single set
    // flag gives its name and more than one gives their initials. Both -1 and 1 count as set.
    const Case cases[] = {
        {{0, 0, 0, 0}, "None"},     {{0, -1, 0, 0}, "Weekly"}, {{-1, 0, 0, 0}, "Daily"},
        {{0, 0, 0, -1}, "Calendar"}, {{-1, 0, 0, -1}, "DC"},   {{-1, -1, -1, -1}, "DWMC"},
        {{0, 1, 1, 0}, "WM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getTriggerMsg(c.t), QLatin1String(c.text));
}

TEST(RelayFunctions, GroupsAndPredicates)
{
    // Functions 2 to 6 are the cooling relays: 2 maps to group 0, 3 and 5 to group 1, and 4 and 6
    // to group 2. Every other function, including -1, gives 255.
    const int groups[] = {255, 255, 0, 1, 2, 1, 2, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    for (int f = 0; f < 16; ++f) {
        EXPECT_EQ(getCoolingGroup(f), groups[f]) << f;
        EXPECT_EQ(isCoolingRelay(f), f >= 2 && f <= 6) << f;
    }
    EXPECT_EQ(getCoolingGroup(-1), 255);

    CfgRecord r;
    setModel(4, r);
    EXPECT_FALSE(hasDirectedOilRelay(r));
    EXPECT_FALSE(hasForcedOilRelay(r));
    EXPECT_FALSE(hasForcedAirRelay(r));

    // Only an enabled relay counts. ODAN counts as directed oil, and OFAF counts as both forced
    // oil and forced air.
    r.relays[0].cneqp = RelayODAN;
    r.relays[0].enabled = cfg::kFalse;  // a disabled relay does not count
    EXPECT_FALSE(hasDirectedOilRelay(r));
    r.relays[0].enabled = cfg::kTrue;
    EXPECT_TRUE(hasDirectedOilRelay(r));
    EXPECT_FALSE(hasForcedOilRelay(r));
    EXPECT_FALSE(hasForcedAirRelay(r));

    r.relays[1].cneqp = RelayOFAF;
    EXPECT_TRUE(hasForcedOilRelay(r));
    EXPECT_TRUE(hasForcedAirRelay(r));
}

TEST(RelayFunctions, Counters)
{
    CfgRecord r;
    setModel(8, r);
    // relay:      1     2     3     4     5     6      7     8
    const qint16 fn[] = {2, 2, 3, 5, 4, 6, 2, 1};
    const bool seq[] = {true, false, true, true, true, false, true, false};
    for (int i = 0; i < 8; ++i) {
        r.relays[i].cneqp = fn[i];
        r.relays[i].seqnc = cfgFlag(seq[i]);
    }
    // With relay 7 disabled, group 0 (function 2) holds relays 1 and 2, group 1 holds relays 3 and
    // 4, and group 2 holds relays 5 and 6.
    r.relays[6].enabled = cfg::kFalse;  // relay 7 is out

    // Two enabled relays carry function 2. In every shown case a nonzero third argument gives one
    // less than the count for 0.
    EXPECT_EQ(getNrCneqp(2, r, 0), 2);
    EXPECT_EQ(getNrCneqp(2, r, 1), 1);
    EXPECT_EQ(getNrCneqp(15, r, 0), 4);  // relays 9..12 still "Change"
    // Sequencing counts per group: group 0 has relay 1 (relay 2 is off and relay 7 is disabled),
    // group 1 has relays 3 and 4, and group 2 has relay 5.
    EXPECT_EQ(getNrSeqnc(0, r), 1);
    EXPECT_EQ(getNrSeqnc(1, r), 2);
    EXPECT_EQ(getNrSeqnc(2, r), 1);
    EXPECT_EQ(getNrStages(0, r, 0), 2);
    EXPECT_EQ(getNrStages(1, r, 3), 1);
    EXPECT_EQ(getNrStages(2, r, 0), 2);
    // With kAnyCoolingGroup, relays 1 to 6 count; relay 8's function 1 is no cooling function.
    EXPECT_EQ(getNrStages(kAnyCoolingGroup, r, 0), 6);
    EXPECT_EQ(getNrStages(kAnyCoolingGroup, r, 2), 5);
}

TEST(Letters, DependOnFirmware)
{
    struct Case { qint16 fw, rev; const char* retrieve; const char* send; int lastFunction; };
    // Firmware 20201 and above gives the extra letters "IUKLMN", the send letter "U" and last
    // input function 16. Firmware 20200 adds "I" only from revision 5 on.
    const Case cases[] = {
        {20200, 5, "IN", "", 13},  {20200, 4, "N", "", 13},    {20202, 2, "IUKLMN", "U", 16},
        {20201, 0, "IUKLMN", "U", 16}, {10200, 9, "N", "", 13}, {20203, 0, "IUKLMN", "U", 16},
    };
    for (const Case& c : cases) {
        CfgRecord r;
        r.firmwareCode = c.fw;
        r.revision = c.rev;
        EXPECT_EQ(getExtraRetrieveLetters(r), QLatin1String(c.retrieve)) << c.fw << " " << c.rev;
        EXPECT_EQ(getExtraSendLetters(r), QLatin1String(c.send)) << c.fw;
        EXPECT_EQ(getLastInputFunction(r), c.lastFunction) << c.fw;
    }
}

TEST(ModelName, ByTypeAndEdition)
{
    struct Case { qint16 type; bool pyrx; const char* edition; const char* name; };
    // The Pyrx suffix appears only with edition "STD" exactly, as "std" gives plain "KP". Types
    // outside 3 to 9 give an empty name.
    const Case cases[] = {
        {3, false, "STD", "RM"}, {4, false, "STD", "KP"}, {5, false, "STD", "KPZ"},
        {6, false, "STD", "NVB"}, {7, false, "STD", "HW"}, {8, false, "STD", "KP/NVB"},
        {9, false, "STD", "QY"}, {4, true, "STD", "KP with PYRX"}, {8, true, "OEM", "KP/NVB"},
        {4, true, "std", "KP"}, {10, false, "STD", ""}, {0, false, "STD", ""},
    };
    for (const Case& c : cases) {
        CfgRecord r;
        r.modelType = c.type;
        r.pyrxOption = cfgFlag(c.pyrx);
        EXPECT_EQ(getModelName(r, QLatin1String(c.edition)), QLatin1String(c.name)) << c.type;
    }
}

TEST(SourceCodes, KindsAndChannels)
{
    // The kinds are disjoint ranges: Pyrx 13 to 20, current 5 to 8, and temperature the rest of 0
    // to 12. Codes -1 and 21 to 26 are none of them.
    for (int code = -1; code <= 26; ++code) {
        EXPECT_EQ(isPyrxSource(code), code >= 13 && code <= 20) << code;
        EXPECT_EQ(isCurrentSource(code), code >= 5 && code <= 8) << code;
        EXPECT_EQ(isTemperatureSource(code), code >= 0 && code <= 12 && !(code >= 5 && code <= 8)) << code;
    }
    // Only inputs 1 and 2 map to channel sources 9 and 10, and the reverse mapping is the same
    // pair.
    const std::pair<int, int> channelSources[] = {{0, 0}, {1, 9}, {2, 10}, {3, 0}, {-1, 0}};
    for (const auto& [input, code] : channelSources)
        EXPECT_EQ(getChannelSource(input), code) << input;
    const std::pair<int, int> sourceChannels[] = {{9, 1}, {10, 2}, {0, 0}, {11, 0}};
    for (const auto& [code, input] : sourceChannels)
        EXPECT_EQ(getSourceChannel(code), input) << code;
}

TEST(PyrxControl, RoundTrip)
{
    CfgRecord r;
    r.pyrx[3].installed = cfg::kTrue;
    r.pyrx[3].wta = cfg::kTrue;
    r.pyrx[7].onboardCt = cfg::kTrue;
    PyrxControl control;
    getPyrxControl(r, control);
    EXPECT_EQ(control[3][PyrxInstalled], cfg::kTrue);
    EXPECT_EQ(control[3][PyrxWta], cfg::kTrue);
    EXPECT_EQ(control[7][PyrxOnboardCt], cfg::kTrue);
    control[2][PyrxCurrentInput] = cfg::kTrue;
    setPyrxControl(control, r);
    EXPECT_EQ(r.pyrx[2].currentInput, cfg::kTrue);
    EXPECT_EQ(r.pyrx[3].installed, cfg::kTrue);
}

} // namespace
