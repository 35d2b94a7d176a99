// Field readers, the integrity sum and the bit words.
#include "CodecTestSupport.h"

#include "common/codec/CfgBitWords.h"
#include "common/codec/CfgFields.h"
#include "common/codec/IntegritySum.h"

#include <gtest/gtest.h>

namespace {

TEST(CfgFields, GetParameterStrTakesTheTextBetweenCommas)
{
    // Field 5 ("last") has no comma after it, so the string yields fields 0 to 4; field 3 is the
    // empty text between two commas.
    const QString s = QStringLiteral("C,24, 7,,abc,last");
    const struct { int n; const char* text; } cases[] = {
        {0, "C"}, {1, "24"}, {2, " 7"}, {3, ""}, {4, "abc"},
        {5, ""},   // not followed by a comma: does not exist
        {6, ""}, {-1, ""}, {1000, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getParameterStr(s, c.n), QString::fromLatin1(c.text)) << c.n;
    // With no comma at all, even field 0 does not exist, because a field needs a comma after it.
    EXPECT_EQ(getParameterStr(QStringLiteral("no comma"), 0), QString());
    EXPECT_EQ(getParameterStr(QString(), 0), QString());
}

// A whole value below 2^53 keeps its low 32 bits directly; anything else first goes through fmod
// by 2^32 and round-half-even. For example, "2.5" reaches the rounding path and gives 2.
TEST(CfgFields, GetParameterReadsTheLeadingNumberAsALong)
{
    const struct { const char* field; qint32 value; } cases[] = {
        {"700", 700},
        {"-40", -40},
        {"  12", 12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"2.5", 2},        // halves to the even neighbour
        {"3.5", 4},
        {"-2.5", -2},
        {"7.49", 7},
        {"2147483647", 2147483647},
        {"2147483648", -2147483647 - 1},      // 2^31 and above: minus 2^32
        {"4294967295", -1},
        {"3221225472", -1073741824},
        {"4294967296", 0},                    // beyond one 32-bit turn: still a defined value
        {"99999999999999999999999999999999999999", 0},
        {"1e5", 1},
        {"+7", 7},
        {"-0", 0},
        {"-", 0},
        {"+", 0},
        {"12 ", 12},
        {"-4294967297", -1},
        {"123456789012345", -2045911175},     // 15 digits: its low 32 bits
        {"-999999999999999", 1530494977},
        {"9007199254740993", 0},              // 16 digits read as the nearest double, 2^53
    };
    for (const auto& c : cases) {
        const QString s = QStringLiteral("X,") + QString::fromLatin1(c.field) + QStringLiteral(",");
        EXPECT_EQ(getParameter(s, 1), c.value) << c.field;
    }
    // "X,5" has a single comma, so field 1 has no comma after it and reads as 0.
    EXPECT_EQ(getParameter(QStringLiteral("X,5"), 1), 0);   // no closing comma: missing
    EXPECT_EQ(getParameter(QStringLiteral("X,5,"), 2), 0);
}

TEST(CfgFields, SplitOnceReadsTheSameFields)
{
    const QString s = QStringLiteral("M,1,2,1.000000,0.500000,99");
    CfgFields f(s);
    // The string has five commas, so count() is 5 - 1 = 4; field 5 ("99") has no comma after it.
    EXPECT_EQ(f.count(), 4);
    EXPECT_TRUE(f.exists(4));
    EXPECT_FALSE(f.exists(5));
    EXPECT_EQ(f.firstComma(), 1);
    EXPECT_DOUBLE_EQ(f.decimal(4), 0.5);
    EXPECT_DOUBLE_EQ(f.decimal(5), 0.0);
    // The loop also covers fields 5 and 6, so the split-once reader must match the one-call
    // readers on missing fields too.
    for (int n = 0; n <= 6; ++n) {
        EXPECT_EQ(f.text(n).toString(), getParameterStr(s, n)) << n;
        EXPECT_EQ(f.value(n), getParameter(s, n)) << n;
    }
}

// Saved files carry sums made with these constants: the values below must never change.
TEST(IntegritySum, SeedAndByteArePinned)
{
    // Each case can be traced by hand. For "C,": 'C' is 0x43, and 0x43 XOR 0xA7 = 228; ',' is
    // 0x2C, and 0x2C XOR 0xA7 = 139; 1931 + 228 + 139 = 2298.
    EXPECT_EQ(integrity::kSeed, 1931);
    EXPECT_EQ(integrity::kXorByte, 0xA7);
    const struct { QString line; qint32 sum; } cases[] = {
        {QString(), 1931},
        {QStringLiteral("C,"), 2298},
        {QStringLiteral("V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,"), 7125},
        {QStringLiteral("M,1,2,1.000000,0.500000,"), 5541},
        {QStringLiteral("I,Caf\u00e9,"), 3144},
        {QStringLiteral("I,\u20ac,"), 2599},   // no Latin-1 byte: counts as "?", as it is written
    };
    for (const auto& c : cases)
        EXPECT_EQ(integritySum(c.line), c.sum) << c.line.toStdString();
    EXPECT_EQ(integrityField(QStringLiteral("C,")), QStringLiteral("2298,"));
}

TEST(BitWords, AlarmWordBothWays)
{
    AlarmCfg a;
    // The word sets bit 0 (enabled), oprat 3 at bit 1, bits 7 to 10, Source 21 at bit 11, and bits
    // 17 and 18. The next check expects alarmWord to rebuild the same word.
    applyAlarmWord(a, 1u + 3u * 2 + 128 + 256 + 512 + 1024 + 21u * 2048 + 131072 + 262144, true);
    EXPECT_EQ(a.enabled, -1);
    EXPECT_EQ(a.oprat, 3);
    EXPECT_EQ(a.trigger, (TriggerFlags{-1, -1, -1, -1}));
    EXPECT_EQ(a.setback, -1);
    EXPECT_EQ(a.sFail, -1);
    EXPECT_EQ(a.Source, 21);
    EXPECT_EQ(alarmWord(a, true, 0), 1u + 6 + 128 + 256 + 512 + 1024 + 21u * 2048 + 131072 + 262144);

    // With the flag false, the trigger flags come back all 0 even though bits 17 and 18 are set,
    // while bit 0 still sets enabled.
    applyAlarmWord(a, 131072u + 262144u + 1u, false);   // below protocol 1.1
    EXPECT_EQ(a.trigger, (TriggerFlags{0, 0, 0, 0}));
    EXPECT_EQ(a.enabled, -1);
}

TEST(BitWords, EachWordKeepsEveryFieldWidth)
{
    // Largest value of every field survives both ways; values no name list knows included.
    AlarmCfg a;
    // Setting 63 in both 6-bit fields (oprat at bit 1, Source at bit 11) checks that each field
    // keeps its full width.
    EXPECT_EQ(applyAlarmWord(a, (63u << 1) | (63u << 11), true), 0u);
    EXPECT_EQ(a.oprat, 63);
    EXPECT_EQ(a.Source, 63);
    EXPECT_EQ(alarmWord(a, true, 0), (63u << 1) | (63u << 11));

    RelayCfg r;
    EXPECT_EQ(applyRelayWord(r, 1u + 8 + 16 + 32 + (63u << 6)), 0u);
    EXPECT_EQ(r.cneqp, 63);
    EXPECT_EQ(r.sneff, 0);
    EXPECT_EQ(relayWord(r, 0), 1u + 8 + 16 + 32 + (63u << 6));

    RtxCfg x;
    EXPECT_EQ(applyRtxWord(x, 1u + (50u << 1)), 0u);
    EXPECT_EQ(x.Source, 50);
    EXPECT_EQ(rtxWord(x, 0), 1u + (50u << 1));

    CfgRecord rec;
    // fluidType takes bits 0 to 2 (7), windingType bits 3 to 5 (6), and bit 6 (64) sets wtaIeee to
    // -1.
    applyTransformerWord(rec, 7u + (6u << 3) + 64);
    EXPECT_EQ(rec.fluidType, 7);
    EXPECT_EQ(rec.windingType, 6);
    EXPECT_EQ(rec.wtaIeee, -1);
    EXPECT_EQ(transformerWord(rec), 7u + (6u << 3) + 64);

    applySystemWord(rec, 0xFFu);
    EXPECT_EQ(systemWord(rec), 0xFFu);
    applySystemWord(rec, 0x55u);
    EXPECT_EQ(rec.pvHourly, -1);
    EXPECT_EQ(rec.ltcFunction, 0);
    EXPECT_EQ(rec.scale250, -1);
    EXPECT_EQ(rec.displayConserver, 0);
    EXPECT_EQ(systemWord(rec), 0x55u);

    PyrxChannelCfg p;
    const quint32 pw = 1u + (12u << 1) + 128 + 256 + (40u << 9) + (15u << 15) + 524288 + 1048576;
    EXPECT_EQ(applyPyrxWord(p, pw, true), 0u);
    EXPECT_EQ(p.oprat, 12);
    EXPECT_EQ(p.Assoc, 40);
    EXPECT_EQ(p.InputType, 15);
    EXPECT_EQ(p.trigger, (TriggerFlags{-1, -1, -1, -1}));
    EXPECT_EQ(pyrxWord(p, true, 0), pw);

    applyOptionWord(rec, 0xFFFu);
    EXPECT_EQ(optionWord(rec), 0xFFFu);
    applyOptionWord(rec, 2052u);
    EXPECT_EQ(rec.modelKP, -1);
    EXPECT_EQ(rec.ilaOption, -1);
    EXPECT_EQ(rec.modelHW, 0);
    EXPECT_EQ(optionWord(rec), 2052u);
}

TEST(BitWords, RelaySensorFailureFromEitherBit)
{
    // Bit 0 gives enabled, and either bit 1 or bit 2 gives sneff. Word 65 adds only bit 6, which
    // is the low bit of cneqp and leaves sneff at 0.
    const struct { quint32 word; qint16 enabled; qint16 sneff; } cases[] = {
        {3, -1, -1}, {5, -1, -1}, {1, -1, 0}, {6, 0, -1}, {65, -1, 0},
    };
    for (const auto& c : cases) {
        RelayCfg r;
        applyRelayWord(r, c.word);
        EXPECT_EQ(r.enabled, c.enabled) << c.word;
        EXPECT_EQ(r.sneff, c.sneff) << c.word;
    }
}

TEST(BitWords, FieldsAreCutToTheirWidthOnWriting)
{
    // A value too wide for its field must not spill into the trigger bits next to it.
    AlarmCfg a;
    // 69 = 64 + 5 does not fit in 6 bits, so only 5 remains; it sits at bit 11, giving 5 × 2048.
    a.Source = 64 + 5;
    EXPECT_EQ(alarmWord(a, true, 0), 5u * 2048);
    a = AlarmCfg{};
    a.oprat = -1;
    // oprat -1 has every bit set, yet once bits 1 to 6 are masked off the word must be 0.
    EXPECT_EQ(alarmWord(a, true, 0) & ~(63u << 1), 0u);
}

} // namespace
