// The parameter windows' rules without a window: channel row labels by model, winding
// activity, the date and time pickers' fields and the readers' ratings.
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111Parameters.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"

#include <gtest/gtest.h>

using namespace krv111test;

// Checks the rules behind the parameter windows without opening a window. It covers the label of
// each display channel row by model type and code, which windings are active, the winding ratings
// read from record F, and the date and time pickers' fields. Each case prints its inputs when it
// fails.
TEST(Krv111Parameters, ChannelRowLabels)
{
    struct Case
    {
        int modelType;
        int channel;
        int code;
        const char* label;
    };
    // An empty label means the row's line stays unchanged, while "DISPLAY CHn: " is the untitled
    // label. A code's name depends on the model and channel: code 2 on channel 1 is fluid
    // temperature for type 4 but winding temperature for type 9.
    const Case cases[] = {
        {4, 1, 1, "DISPLAY CH1 TOP OIL TEMP: "},
        {4, 1, 2, "DISPLAY CH1 FLUID TEMP: "},       // a KP unit's code 2
        {9, 1, 2, "DISPLAY CH1 WINDING TEMP: "},
        {9, 1, 7, "DISPLAY CH1 AMBIENT TEMP: "},
        {6, 1, 4, "DISPLAY CH1 MAIN TANK TEMP: "},   // NVB: always the main tank
        {9, 1, 9, ""},                               // no name: the line stays as it is
        {9, 1, 0, ""},
        {6, 2, 5, "DISPLAY CH2 LTC TANK TEMP: "},
        {5, 2, 1, "DISPLAY CH2 AMBIENT TEMP: "},
        {5, 2, 2, "DISPLAY CH2 BOTTOM OIL TEMP: "},
        {5, 2, 3, "DISPLAY CH2: "},                  // no name: the untitled label
        {7, 2, 3, "DISPLAY CH2 X-WINDING TEMP: "},
        {4, 2, 1, "DISPLAY CH2: "},
        {8, 3, 2, "DISPLAY CH3 AMBIENT TEMP: "},
        {8, 3, 4, "DISPLAY CH3: "},
        {9, 3, 8, "DISPLAY CH3 FLUID TEMP: "},
        {9, 3, 0, "DISPLAY CH3: "},
        {7, 3, 1, "DISPLAY CH3: "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayChannelLabel(c.channel, modelFlagsOf(c.modelType, false), c.code), QString::fromLatin1(c.label))
            << c.modelType << " ch" << c.channel << " code " << c.code;
}

TEST(Krv111Parameters, WindingsAndRatings)
{
    struct Case
    {
        qint32 mask, w3;
        bool second, third;
    };
    // Winding 1 is active in every case. With mask 7, bit 14 of w3 turns off winding 2 and bit 15
    // turns off winding 3. Mask 1 leaves only winding 1, and mask 5 keeps winding 3 but not
    // winding 2.
    const Case cases[] = {
        {7, 0, true, true},
        {7, 1 << 14, false, true},
        {7, 1 << 15, true, false},
        {1, 0, false, false},
        {5, 0, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(krv111WindingActive(1, c.mask, c.w3));
        EXPECT_EQ(krv111WindingActive(2, c.mask, c.w3), c.second) << c.mask << " " << c.w3;
        EXPECT_EQ(krv111WindingActive(3, c.mask, c.w3), c.third) << c.mask << " " << c.w3;
    }

    NoteBox data;
    // The F line's fields 1200, 1300 and 1400 are the maximum currents and 600, 700 and 800 the
    // primary ratings. The secondaries 10, 25 and 200 come back divided by ten, as 1, 2.5 and 20.
    data.setText(withLine(krv111DefaultDataString(), QLatin1Char('F'),
                          QStringLiteral("F,1,5000,1,0,0,500,1200,1300,1400,2000,200,200,200,200,200,200,200,200,200,"
                                         "600,700,800,10,25,200,")));
    Krv111Ratings r = krv111Ratings(data, 7);
    EXPECT_EQ(r.maxCurrent, (std::array<double, 3>{1200, 1300, 1400}));
    EXPECT_EQ(r.primary, (std::array<double, 3>{600, 700, 800}));
    EXPECT_EQ(r.secondary, (std::array<double, 3>{1, 2.5, 20}));
    // Input 3 a general input: winding 3 reads as its defaults.
    data.setText(withLine(data.text(), QLatin1Char('W'), QStringLiteral("W,-1,8159231,") + QString::number(8331263 | (1 << 15)) + ','));
    // Setting bit 15 of W's third field makes input 3 a general input, so winding 3 reads the
    // defaults of 1000, 1000 and 5 instead of the F values.
    r = krv111Ratings(data, 7);
    EXPECT_EQ(r.maxCurrent[2], 1000);
    EXPECT_EQ(r.primary[2], 1000);
    EXPECT_EQ(r.secondary[2], 5);
}

TEST(Krv111Parameters, PickerFields)
{
    struct Case
    {
        bool isDate;
        int first, second;
        bool valid;
        int shownFirst, shownSecond;
        const char* text;
    };
    // A stored field outside its calendar or clock range is invalid and shown clamped, so 02/30
    // shows 2 and 29 and 13/32 shows 12 and 31. listText still prints the stored values,
    // zero-padded.
    const Case cases[] = {
        {true, 2, 29, true, 2, 29, "02/29"},
        {true, 2, 30, false, 2, 29, "02/30"},
        {true, 0, 5, false, 1, 5, "00/05"},
        {true, 13, 32, false, 12, 31, "13/32"},
        {false, 23, 59, true, 23, 59, "23:59"},
        {false, 24, 60, false, 23, 59, "24:60"},
        {false, 7, 5, true, 7, 5, "07:05"},
    };
    for (const Case& c : cases) {
        PickerField p(c.isDate, c.first, c.second);
        EXPECT_EQ(p.storedValid(), c.valid) << c.text;
        EXPECT_EQ(p.shown(0), c.shownFirst) << c.text;
        EXPECT_EQ(p.shown(1), c.shownSecond) << c.text;
        EXPECT_EQ(p.listText(), QString::fromLatin1(c.text));
        // written returns the stored value until setShown replaces it. After setShown(3, 4) it
        // gives 3, and listText uses "/" for a date or ":" for a time.
        EXPECT_EQ(p.written(0), c.first);
        p.setShown(3, 4);
        EXPECT_EQ(p.written(0), 3);
        EXPECT_EQ(p.listText(), c.isDate ? QStringLiteral("03/04") : QStringLiteral("03:04"));
    }
}
