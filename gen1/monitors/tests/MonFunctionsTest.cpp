// The monitors' record and cell rules, without a window.
#include "gen1/monitors/monFunctions.h"

#include <gtest/gtest.h>

namespace {
// The degree suffix of the number texts, compared as written.
const QString kDeg = QStringLiteral(" \u00B0C");

} // namespace

// Limits on both sides of each boundary, with and without swap. The stamps cover records that end
// early, numbers beyond two digits and unreadable fields.
TEST(MonFunctions, TemperatureLimitsAndTimeStamps)
{
    const struct { float t; bool swap; QString text; } limits[] = {
        {200.0f, false, QStringLiteral("200.0") + kDeg},
        {200.1f, false, QStringLiteral("Overrange")},
        {-89.9f, false, QStringLiteral("-89.9") + kDeg},
        {-90.0f, false, QStringLiteral("Underrange")},
        {-95.0f, true, QStringLiteral("Overrange")},
        {250.0f, true, QStringLiteral("Underrange")},
        {-3.5f, true, QStringLiteral("-3.5") + kDeg},
        {0.0f, false, QStringLiteral("0.0") + kDeg},
    };
    for (const auto& c : limits)
        EXPECT_EQ(checkTempLim(c.t, c.swap), c.text) << c.t << " " << c.swap;

    // Each case gives a status line, the field n where the stamp begins, and the expected text.
    // 1999 and 1950 lose 1900, while 2013 and 2100 lose 2000.
    const struct { const char* record; int n; const char* text; } stamps[] = {
        {"B,7,4,2013,9,5,0,", 1, "07/04/13 09:05:00"},
        {"B,0,12,31,1999,23,59,58,", 2, "12/31/99 23:59:58"},
        {"B,7,4,2013,9,", 1, "07/04/13 09:"},   // the record ends early: what was built so far
        {"B,7,4,", 3, ""},                        // the first field is missing
        {"B,", 1, ""},
        {"B,123,-5,2100,9,5,-12,", 1, "123/0-5/100 09:05:-12"},   // beyond two digits: as the number reads
        {"B,1,2,1950,0,0,99,", 1, "01/02/50 00:00:99"},
        {"B,7,4,2013,9,x,0,", 1, "Unreadable"},   // a field of it is no number
        {"B,7,,2013,9,5,0,", 1, "Unreadable"},
    };
    for (const auto& c : stamps)
        EXPECT_EQ(formatTS(statusFields(QString::fromLatin1(c.record)), c.n), QString::fromLatin1(c.text)) << c.record;
}

TEST(MonFunctions, StatusFieldsAreWholeNumbersOfALongOrUnreadable)
{
    const std::optional<qint32> no;
    // -0, 007 and +5 pass as whole numbers. A number beyond the Long range, a leading space, a
    // fraction, an empty field and a lone minus each give nullopt. The quoted "1,2" splits at its
    // comma into two unreadable fields, making ten in all.
    const struct { const char* line; StatusFields fields; } cases[] = {
        {"B,652,-12,0,-0,007,+5,2147483647,-2147483648,", {652, -12, 0, 0, 7, 5, 2147483647, qint32(-2147483648LL)}},
        {"B,2147483648,99999999999,12345678901234567890,abc,,-, 7,12.5,\"1,2\",", {no, no, no, no, no, no, no, no, no, no}},
        {"B,", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statusFields(QString::fromLatin1(c.line)), c.fields) << c.line;
}

TEST(MonFunctions, ValueCellsShowWhatASingleHoldsAndOtherwiseUnreadable)
{
    // On j8w, channel 1 is a temperature in tenths and channel 3 is the ampere channel. In the
    // normal layout their present values land in row 1, columns 1 and 3.
    const MonitorLineProfile kp = MonitorLineProfile::j8w();
    MonitorGrids grids = fixedGrids(kp);
    initGrid(grids, kp, 6);
    const struct { const char* value; const char* ampere; const char* temperature; } cases[] = {
        {"500", " 500 A", "50.0"},
        {"16777216", " 16777216 A", "Overrange"},
        {"-16777216", "-16777216 A", "Underrange"},
        {"9999999", " 9999999 A", "Overrange"},
        {"12345678", " 12345678 A", "Overrange"},
        {"16777217", "Unreadable", "Unreadable"},
        {"2147483647", "Unreadable", "Unreadable"},
        {"99999999999", "Unreadable", "Unreadable"},
        {"abc", "Unreadable", "Unreadable"},
    };
    for (const auto& c : cases) {
        QString line = QStringLiteral("B,");
        // The line is a 92-field status record with the case's value in fields 1 and 3 and 0
        // everywhere else.
        for (int f = 1; f <= 92; ++f)
            line += (f == 1 || f == 3 ? QString::fromLatin1(c.value) : QStringLiteral("0")) + QLatin1Char(',');
        refreshValues(grids, kp, statusFields(line));
        EXPECT_EQ(grids.values.text(1, 3), QString::fromLatin1(c.ampere)) << c.value;
        const QString temperature = QString::fromLatin1(c.temperature);
        // Only temperatures with a tenth digit get the degree suffix; range words and Unreadable
        // stand alone.
        EXPECT_EQ(grids.values.text(1, 1), temperature.endsWith(QLatin1String(".0")) ? temperature + kDeg : temperature)
            << c.value;
    }
}

TEST(MonFunctions, RecordFieldsAreTheLeadingNumbersOfTheFields)
{
    // Ten digits still parse exactly, through the leading-number path.
    const struct { const char* line; QList<qint32> fields; } cases[] = {
        {"B,652,-12,0,-0,007,123456789,1234567890,", {652, -12, 0, 0, 7, 123456789, 1234567890}},
        // Not plain whole numbers: the leading number, rounded half to even; none is 0.
        {"B,+5, 7,12.5,13.5,5-,2e3,x,,-", {5, 7, 12, 14, 5, 2, 0, 0, 0}},
        {"B,", {}},
        {"B", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(recordFields(QString::fromLatin1(c.line)), c.fields) << c.line;
}

// Peaks step by seven: each channel's value is followed by its six-field time stamp.
TEST(MonFunctions, StatusFieldsOfEachLine)
{
    // Channel: present, peak, peak time, valley, valley time (the time follows its value).
    const struct { MonitorLineProfile profile; int channels; int fields; QList<int> peaks; QList<int> valleys; } lines[] = {
        {MonitorLineProfile::j8w(), 6, 92, {7, 14, 21, 28, 35, 42}, {49, 56, 63, 70, 77, 84}},
        {MonitorLineProfile::j5w(), 4, 62, {5, 12, 19, 26}, {33, 40, 47, 54}},
        {MonitorLineProfile::j4w(), 3, 47, {4, 11, 18}, {25, 32, 39}},
        {MonitorLineProfile::jvw(), 3, 47, {4, 11, 18}, {25, 32, 39}},
    };
    for (const auto& l : lines) {
        EXPECT_EQ(l.profile.channels, l.channels) << l.profile.programName.toStdString();
        EXPECT_EQ(l.profile.statusFields, l.fields);
        for (int c = 1; c <= l.channels; ++c) {
            EXPECT_EQ(l.profile.peakField(c), l.peaks.at(c - 1)) << l.profile.programName.toStdString() << c;
            EXPECT_EQ(l.profile.valleyField(c), l.valleys.at(c - 1)) << l.profile.programName.toStdString() << c;
        }
        // The last valley's time ends two fields before the relay state words.
        EXPECT_EQ(l.profile.valleyField(l.channels) + 6, l.fields - 2);
    }
    EXPECT_EQ(relayStateFields(8), (std::array<int, 2>{91, 92}));
    EXPECT_EQ(relayStateFields(5), (std::array<int, 2>{61, 62}));
    EXPECT_EQ(relayStateFields(4), (std::array<int, 2>{46, 47}));
    // Model types other than 8 and 5 fall back to fields 46 and 47.
    EXPECT_EQ(relayStateFields(9), (std::array<int, 2>{46, 47}));

    const struct { MonitorLineProfile profile; int firmware; int level; QString letters; } levels[] = {
        {MonitorLineProfile::j8w(), 8201, 5, QStringLiteral("WGCD")}, {MonitorLineProfile::j8w(), 8204, 5, QStringLiteral("WGCD")},
        {MonitorLineProfile::j8w(), 8205, 6, QStringLiteral("WGCDJ")}, {MonitorLineProfile::j5w(), 5201, 5, QStringLiteral("WGCD")},
        {MonitorLineProfile::j5w(), 5204, 5, QStringLiteral("WGCD")}, {MonitorLineProfile::j5w(), 5203, 6, QStringLiteral("WGCDJ")},
        {MonitorLineProfile::j4w(), 4201, 5, QStringLiteral("WGCD")}, {MonitorLineProfile::j4w(), 4202, 6, QStringLiteral("WGCDJ")},
        {MonitorLineProfile::jvw(), 10201, 6, QStringLiteral("WGICD")},
    };
    for (const auto& l : levels) {
        EXPECT_EQ(l.profile.formatLevel(l.firmware), l.level) << l.firmware;
        EXPECT_EQ(l.profile.startupLetters(l.level), l.letters) << l.firmware;
    }
}

TEST(MonFunctions, AlarmGroupTexts)
{
    const MonitorLineProfile j8w = MonitorLineProfile::j8w();
    const MonitorLineProfile j4w = MonitorLineProfile::j4w();
    const MonitorLineProfile jvw = MonitorLineProfile::jvw();
    // Only the mode's bits 2 to 5 count, so 24|1|2 reads as 24. Values a profile does not list
    // read Remote.
    const struct { const MonitorLineProfile* p; qint32 mode; const char* name; } sources[] = {
        {&j8w, 0, "Remote"}, {&j8w, 20, "Main Tank"}, {&j8w, 24 | 1 | 2, "LTC Tank"}, {&j8w, 36, "Bottom"},
        {&j8w, 40, "Remote"}, {&j8w, 60, "Remote"}, {&j4w, 20, "Bottom"}, {&j4w, 24, "Remote"},
        {&j4w, 16, "I load"}, {&jvw, 12, "Ch 3"}, {&jvw, 16, "Remote"},
    };
    for (const auto& s : sources)
        EXPECT_EQ(sourceName(*s.p, s.mode), QString::fromLatin1(s.name)) << s.p->programName.toStdString() << s.mode;

    // Bits outside each field are ignored: 4|3 is still Fan(s), and 32|128 is still Daily.
    EXPECT_EQ(equipmentName(24), QStringLiteral("Alarm"));
    EXPECT_EQ(equipmentName(4 | 3), QStringLiteral("Fan(s)"));
    EXPECT_EQ(equipmentName(20), QStringLiteral("Change"));
    EXPECT_EQ(sensorFailEffectName(3), QStringLiteral("Toggle"));
    EXPECT_EQ(sensorFailEffectName(1), QStringLiteral("Energized"));
    EXPECT_EQ(sensorFailEffectName(0), QStringLiteral("De-energized"));
    EXPECT_EQ(triggerName(96), QStringLiteral("Both"));
    EXPECT_EQ(triggerName(64), QStringLiteral("Calendar"));
    EXPECT_EQ(triggerName(32 | 128), QStringLiteral("Daily"));
    EXPECT_EQ(setPointText(16, 500), QStringLiteral(" 500 A"));
    EXPECT_EQ(setPointText(12, 855), QStringLiteral(" 85.5") + kDeg);
    // A zero tenth is not shown, so -40 tenths read -4.
    EXPECT_EQ(setPointText(12, -40), QStringLiteral("-4") + kDeg);
    // A setback of 15.0 degrees (150 tenths) and 40 amperes.
    const SetbackValues setback{150, 40};
    EXPECT_EQ(setbackText(16, 0, setback, false), QStringLiteral("Disabled"));
    EXPECT_EQ(setbackText(16, 128, setback, false), QStringLiteral(" 40 A"));
    EXPECT_EQ(setbackText(16, 128, setback, true), QStringLiteral(" 15") + kDeg);   // never amperes
    EXPECT_EQ(setbackText(8, 128, setback, false), QStringLiteral(" 15") + kDeg);

    // A column at level 5: no trigger, no setback.
    MonitorGrids grids = fixedGrids(j8w);
    // Record C gives relay 1 mode 0, action 24 and set point 855. Record D sets only field 1,
    // relay 8's unalarmed state.
    fillRelayGrids(grids, j8w, QStringLiteral("C,0,24,855,0,"), QStringLiteral("D,1,"), setback, 5);
    QStringList column;
    // Rows 1 to 10 run from the source down to the unalarmed state. The trigger and setback rows,
    // 2 and 9, stay empty at level 5.
    for (int r = 1; r <= 10; ++r)
        column << grids.relays1.text(r, 1);
    EXPECT_EQ(column, (QStringList{QStringLiteral("Remote"), QString(), QStringLiteral("Disabled"), QStringLiteral("Disabled"),
                                   QStringLiteral("Off"), QStringLiteral("De-energized"), QStringLiteral("Alarm"),
                                   QStringLiteral(" 85.5") + kDeg, QString(), QStringLiteral("De-energized")}));
    EXPECT_EQ(grids.relays2.text(10, 2), QStringLiteral("Energized"));   // relay 8 from D field 1
    // Relay 8's setback row keeps the N/A set by fixedGrids.
    EXPECT_EQ(grids.relays2.text(9, 2), QStringLiteral("N/A"));
    EXPECT_EQ(grids.relays2.text(10, 1), QStringLiteral("De-energized"));   // missing fields read 0
}

TEST(MonFunctions, PresenceAndStateBits)
{
    const MonitorLineProfile kp = MonitorLineProfile::j8w();
    const MonitorLineProfile jvw = MonitorLineProfile::jvw();
    // Each relay alone in a mask: which bit shows it.
    const int kpBits[12] = {1, 2, 3, 4, 5, 6, 7, 26, 8, 9, 10, 11};
    // jvw has no presence bit for relay 8, so that relay shows in every mask.
    const int jvwBits[12] = {0, 1, 2, 3, 4, 5, 6, -1, 7, 8, 9, 10};
    for (int relay = 1; relay <= 12; ++relay) {
        for (int bit = 0; bit < 32; ++bit) {
            const qint32 mask = qint32(1u << bit);
            EXPECT_EQ(relayPresent(kp, mask, relay), bit == kpBits[relay - 1]) << relay << " " << bit;
            EXPECT_EQ(relayPresent(jvw, mask, relay), jvwBits[relay - 1] < 0 || bit == jvwBits[relay - 1]) << relay;
        }
    }
    // Word 1: relays 1 to 4 bits 3 to 0, 5 and 6 bits 7 and 6, 7 bit 4, 8 bit 5; word 2: 9 to 12 bits 3 to 0.
    const int word1Bits[8] = {3, 2, 1, 0, 7, 6, 4, 5};
    for (int relay = 1; relay <= 8; ++relay) {
        EXPECT_TRUE(relayEnergized(1 << word1Bits[relay - 1], 0, relay)) << relay;
        // With every other bit of word 1 set and word 2 full, the relay still reads de-energized:
        // only its own bit counts.
        EXPECT_FALSE(relayEnergized(0xFF & ~(1 << word1Bits[relay - 1]), 0xF, relay)) << relay;
    }
    for (int relay = 9; relay <= 12; ++relay) {
        // Relays 9 to 12 use bits 3 to 0 of word 2.
        EXPECT_TRUE(relayEnergized(0, 1 << (12 - relay), relay)) << relay;
        EXPECT_FALSE(relayEnergized(0xFF, 0xF & ~(1 << (12 - relay)), relay)) << relay;
    }

    MonitorGrids grids = fixedGrids(kp);
    initGrid(grids, kp, 6);
    // Clearing bits 26 and 3 hides j8w's relays 8 and 3, which are grid 2 column 2 and grid 1
    // column 3; relay 7 stays shown.
    mn1Decode(grids, kp, ~(1 << 26) & ~(1 << 3));
    EXPECT_EQ(grids.relays1.colWidths.at(3), 0);
    EXPECT_EQ(grids.relays2.colWidths.at(2), 0);
    EXPECT_NE(grids.relays2.colWidths.at(1), 0);
    // The present state: compared with the unalarmed row ignoring case, then capitals.
    grids.relays1.setText(10, 1, QStringLiteral("ENERGIZED"));
    // Field 91 is 8, bit 3 of word 1, for relay 1; field 92 is 1, bit 0 of word 2, for relay 12.
    QString status = QStringLiteral("B,");
    for (int f = 1; f <= 92; ++f)
        status += QString::number(f == 91 ? 8 : f == 92 ? 1 : 0) + QLatin1Char(',');
    const auto energized = updateRLY(grids, kp, statusFields(status), 8);
    // Relay 1 matches its unalarmed row and is not highlighted. Relay 12's unalarmed cell is still
    // empty, so relay 12 is highlighted.
    EXPECT_TRUE(energized[0] && energized[11]);
    EXPECT_EQ(grids.relays1.text(11, 1), QStringLiteral("ENERGIZED"));
    EXPECT_FALSE(grids.relays1.highlighted(11, 1));
    EXPECT_EQ(grids.relays2.text(11, 6), QStringLiteral("ENERGIZED"));
    EXPECT_TRUE(grids.relays2.highlighted(11, 6));
    EXPECT_EQ(grids.relays1.text(11, 2), QStringLiteral("De-energized"));
    EXPECT_TRUE(grids.relays1.highlighted(11, 2));   // its unalarmed cell is still empty
    // Relay 8's column is hidden, so every row of it is blanked, its header and N/A cells
    // included.
    clearZeroCols(grids);
    for (int r = 0; r < grids.relays2.rows(); ++r)
        EXPECT_TRUE(grids.relays2.text(r, 2).isEmpty()) << r;
}
