// The option, system and transformer rules on the note, without a window.
#include "common/services/ErrorHandler.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/EnableMask.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/SystemSettings.h"
#include "gen1/configurators/j5w/TransformerSettings.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// Both the data string and the setting list keep one record or line per CRLF-ended line.
const QString kCrLf = QStringLiteral("\r\n");

// The text must match a whole line: either it sits between two CRLFs or it is the first line. So
// "RTD 1 OFFSET: 0" does not match "RTD 1 OFFSET: 0.0 °C".
bool listHas(const ConfigNote& note, const QString& line)
{
    return note.settingList.text().contains(kCrLf + line + kCrLf) || note.settingList.text().startsWith(line + kCrLf);
}

// Returns the first record whose text starts with the letter and a comma, so "W" never matches a
// record of another letter. For example, "W,-1," comes back as "W,-1". An empty string is returned
// when there is no such record.
QString recordLine(const ConfigNote& note, const QString& letter)
{
    const QStringList lines = note.dataString.text().split(kCrLf);
    for (const QString& line : lines)
        if (line.startsWith(letter + QLatin1Char(',')))
            return line.chopped(1);   // without the record's last ","
    return {};
}

// A note filled with a profile's default data string and setting list for the given level. The
// profile is J5W unless one is given.
struct Note
{
    explicit Note(int level, const LineProfile& profile = LineProfile::j5w())
    {
        note.dataString.setText(profile.defaultDataString(level));
        note.settingList.setText(profile.defaultSettingList(level));
    }
    ConfigNote note;
};

// Reads the signed W value as its 32 bits, so -1 becomes 0xFFFFFFFF.
quint32 enabledBitsOf(qint32 mask) { return static_cast<quint32>(mask); }
} // namespace

TEST(EnableMaskRules, LoadAndApply)
{
    struct Case
    {
        const char* name;
        const char* stored;        // W field 1 as read
        int disableBit;            // -1: keep the choices as read
        const char* written;
        const char* listLine;
    } cases[] = {
        {"every bit set", "-1", -1, "W,-1,", "ALARM 1: ENABLED"},
        {"bits 14 and 25 clear", "-33570817", -1, "W,-33570817,", "ALARM 12: ENABLED"},
        {"alarm 10 disabled", "-1", 9, "W,-513,", "ALARM 10: DISABLED"},
        {"alarm 7 disabled", "-1", 7, "W,-129,", "ALARM 7 (AUX): DISABLED"},
        {"output 2 disabled", "-1", 18, "W,-262145,", "RTX 2: DISABLED"},
        // An unchanged mask stays as it came; a changed one is written with bit 31.
        {"bit 31 clear as read", "2147483647", -1, "W,2147483647,", "RTX 3: ENABLED"},
        {"bit 31 clear, alarm 10 disabled", "2147483647", 9, "W,-513,", "ALARM 10: DISABLED"},
    };
    for (const Case& c : cases) {
        Note n(6);
        // Field 1 of the W record is replaced with the case's stored value before it is read back.
        setSys(n.note.dataString, 6, QStringLiteral("W,"), QString::fromLatin1(c.stored), 1);
        qint32 mn1 = getSys(n.note.dataString, QStringLiteral("W,"), 1);
        // The choices start as the stored bits, with one bit cleared when the case disables
        // something.
        quint32 choices = enabledBitsOf(mn1);
        if (c.disableBit >= 0)
            choices &= ~(1u << c.disableBit);
        // Worked example: -1 with bit 9 cleared is 0xFFFFFDFF, written as -513, and the list shows
        // alarm 10 as disabled.
        const EnableMenus menus = applyEnableMask(n.note, 6, mn1, choices);
        // recordLine drops the last comma, so it is added back before comparing. When the stored
        // value is 2147483647 and bit 9 is cleared, the written value is -513, because bit 31 is
        // set on a changed mask.
        EXPECT_EQ(recordLine(n.note, QStringLiteral("W")) + QLatin1Char(','), QString::fromLatin1(c.written)) << c.name;
        EXPECT_TRUE(listHas(n.note, QString::fromUtf8(c.listLine))) << c.name;
        // Disabling alarm 10 drops only its own menu item. Alarm 9's item and the alarm separator
        // stay.
        if (c.disableBit == 9) {
            EXPECT_FALSE(menus.alarmItem[9]) << "the item of alarm 10";
            EXPECT_TRUE(menus.alarmItem[8]);
            EXPECT_TRUE(menus.alarmSeparator);
        }
        // The line of alarm 8 (SFR) is never written here.
        EXPECT_TRUE(listHas(n.note, QStringLiteral("ALARM 8 (SFR): ENABLED"))) << c.name;
    }
}

TEST(EnableMaskRules, SeparatorsFollowTheirItems)
{
    Note n(6);
    qint32 mn1 = -1;
    // Clears bits 17 to 19: every RTX item and their separator go.
    const quint32 noOutputs = 0xFFFFFFFFu & ~(7u << 17);
    EnableMenus menus = applyEnableMask(n.note, 6, mn1, noOutputs);
    EXPECT_FALSE(menus.rtxSeparator);
    EXPECT_TRUE(menus.alarmSeparator);
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(menus.rtxItem[k]);
    // Setting bit 19 back brings back the RTX 3 item, and with it the separator.
    menus = applyEnableMask(n.note, 6, mn1, noOutputs | (1u << 19));
    EXPECT_TRUE(menus.rtxSeparator);
    EXPECT_TRUE(menus.rtxItem[3]);
    // 0xFFE clears bits 1 to 11. With no alarm item left, the alarm separator goes too.
    const quint32 noAlarms = 0xFFFFFFFFu & ~0xFFEu;
    menus = applyEnableMask(n.note, 6, mn1, noAlarms);
    EXPECT_FALSE(menus.alarmSeparator);
    // Bits without a row keep what they held.
    mn1 = static_cast<qint32>(0x0000F000u);
    // 0xF000 with no choices at all: bits 12 to 15 are kept, and the written W becomes 0x8000F000
    // because bit 31 is added on a change. The variable passed in comes back holding the same
    // 0xF000.
    applyEnableMask(n.note, 6, mn1, 0);
    EXPECT_EQ(mn1, static_cast<qint32>(0x0000F000u));
    EXPECT_EQ(getSys(n.note.dataString, QStringLiteral("W,"), 1), static_cast<qint32>(0x8000F000u));
}

TEST(SystemRules, Cases)
{
    struct Case
    {
        const char* name;
        int level = 6;
        int modelType = 5;
        int pvHourly = 1;
        const char* g = nullptr;       // another G line
        std::function<void(SystemValues&)> edit;
        const char* message = "";      // the messages Apply gives ("" none)
        const char* gAfter = nullptr;  // the G line after Apply
        const char* listLine = nullptr;
    };
    // Worked examples: offset 1.25 is rounded to 13 tenths and listed as 1.3 °C. Step size -0.30
    // is written as -30 hundredths without an LTC (model type 5), but is refused with one (model
    // type 8). Delay 100000 is refused and the G record stays as it was.
    const Case cases[] = {
        {"defaults pass unchanged", 6, 5, 1, nullptr, {}, "", "G,2,-40,0,1,1,0,0,0,0", "CHANNEL 2 TITLE: AMBNT (AMBIENT TEMPERATURE)"},
        {"offset 1.25", 6, 5, 1, nullptr, [](SystemValues& v) { v.rtdOffset[0] = QStringLiteral("1.25"); }, "",
         "G,2,-40,0,1,1,13,0,0,0", "RTD 1 OFFSET: 1.3 °C"},
        {"offset abc", 6, 5, 1, nullptr, [](SystemValues& v) { v.rtdOffset[0] = QStringLiteral("abc"); },
         "RTD 1 offset value (abc) is not a number. Use a value between -25.0 to 25.0°C.\r\n", "G,2,-40,0,1,1,0,0,0,0",
         "RTD 1 OFFSET: 0 °C"},
        {"delay 100000", 6, 6, 1, "G,0,-40,5,1,1,0,0,0,0,", [](SystemValues& v) { v.delay = QStringLiteral("100000"); },
         "Delay value out of range. Use a value between 0 to 99999secs.\r\n", "G,0,-40,5,1,1,0,0,0,0", nullptr},
        {"step size -0.30 with an LTC", 6, 8, 1, "G,1,-40,0,1,1,0,0,0,0,",
         [](SystemValues& v) { v.stepSize = QStringLiteral("-0.30"); },
         "Step size value out of range. Use a value between -20.00 to -0.40°C.\r\n", "G,1,-40,0,1,1,0,0,0,0", nullptr},
        {"step size -0.30 without an LTC", 6, 5, 1, nullptr, [](SystemValues& v) { v.stepSize = QStringLiteral("-0.30"); },
         "", "G,2,-30,0,1,1,0,0,0,0", nullptr},
        // A code no option shows stays, and its list line says it is kept.
        {"title code 4", 6, 5, 1, "G,4,-40,0,1,1,0,0,0,0,", {}, "", "G,4,-40,0,1,1,0,0,0,0", "CHANNEL 2 TITLE: kept: 4"},
        {"title code 9 chosen OFF", 6, 5, 1, "G,9,-40,0,1,1,0,0,0,0,", [](SystemValues& v) { v.title.chosen = 0; }, "",
         "G,0,-40,0,1,1,0,0,0,0", "CHANNEL 2 TITLE: OFF"},
        {"flags of 2 and 7 stay", 6, 5, 1, "G,2,-40,0,2,7,0,0,0,2,", {}, "", "G,2,-40,0,2,7,0,0,0,2",
         "DISPLAY CONSERVER: kept: 2"},
        {"flash 7 kept", 6, 5, 1, "G,2,-40,0,2,7,0,0,0,2,", {}, "", nullptr, "DISPLAY FLASH: kept: 7"},
        {"channel 3 title", 6, 8, 1, "G,3,-40,0,1,1,0,0,0,0,", {}, "", "G,3,-40,0,1,1,0,0,0,0", nullptr},
        {"options written", 6, 5, 1, nullptr,
         [](SystemValues& v) {
             v.conserver.chosen = 1;
             v.flash.chosen = 0;
             v.operatorSetup.chosen = 0;
         },
         "", "G,2,-40,0,0,0,0,0,0,1", "DISPLAY CONSERVER: ON"},
        {"setback temperature 60", 6, 5, 1, nullptr, [](SystemValues& v) { v.setbackTemperature = QStringLiteral("60"); },
         "Seasonal setback temperature value out of range. Use a value between -50.0 to 50.0°C.\r\n", nullptr,
         "SEASONAL SETBACK TEMPERATURE: 0 °C"},
        {"level 5 daily", 5, 5, 0, nullptr, [](SystemValues& v) { v.peakValley.chosen = 1; }, "", nullptr, "PEAK/VALLEY EVENT: DAILY"},
        {"level 5 hourly", 5, 5, 1, nullptr, [](SystemValues& v) { v.peakValley.chosen = 1; }, "", nullptr, "PEAK/VALLEY EVENT: HOURLY"},
    };
    for (const Case& c : cases) {
        // Model type 8 uses the J8W profile. Every other model type here uses J5W.
        const LineProfile profile = c.modelType == 8 ? LineProfile::j8w() : LineProfile::j5w();
        Note n(c.level, profile);
        // Replaces the default G record with the case's own G line, which keeps its trailing
        // comma.
        if (c.g)
            setTxtCfg(n.note.dataString, QStringLiteral("G"), QString(), QString::fromLatin1(c.g), false);
        // Reading and applying must never report through the error handler. Range problems come
        // back only as the returned messages.
        ErrorCapture errors;
        SystemValues v = readSystemValues(n.note, c.level);
        if (c.edit)
            c.edit(v);
        const QString before = n.note.dataString.text();
        // The messages are joined into one text, each ending in CRLF, and the text is empty when
        // everything passes.
        const QString messages = applySystemValues(n.note, c.level, c.modelType, c.pvHourly, v);
        EXPECT_EQ(messages, QString::fromUtf8(c.message)) << c.name;
        if (c.gAfter)
            EXPECT_EQ(recordLine(n.note, QStringLiteral("G")), QString::fromLatin1(c.gAfter)) << c.name;
        if (c.listLine)
            EXPECT_TRUE(listHas(n.note, QString::fromUtf8(c.listLine))) << c.name << "\n" << n.note.settingList.text().toStdString();
        EXPECT_TRUE(errors.entries().isEmpty()) << c.name;
        if (c.level == 5) {
            EXPECT_EQ(getSys(n.note.dataString, QStringLiteral("I,"), 1), v.peakValley.chosen.value_or(-1)) << c.name;
            EXPECT_FALSE(n.note.dataString.text().contains(QStringLiteral("J,"))) << c.name;
            // Nothing of the setback and alarm time is written at level 5.
            EXPECT_FALSE(n.note.settingList.text().contains(QStringLiteral("SETBACK"))) << c.name;
        }
    }
}

TEST(SystemRules, DefaultListLinesAfterApply)
{
    Note n(6);
    SystemValues v = readSystemValues(n.note, 6);
    // The default title code is 2. Step size and offset are read as text, with -40 hundredths
    // shown as "-0.40".
    EXPECT_EQ(v.title.chosen, 2);
    EXPECT_EQ(v.stepSize, QStringLiteral("-0.40"));
    EXPECT_EQ(v.rtdOffset[0], QStringLiteral("0.0"));
    EXPECT_EQ(applySystemValues(n.note, 6, 5, 1, v), QString());
    for (const char* line : {"DISPLAY CONSERVER: OFF", "DISPLAY FLASH: ENABLED", "PEAK/VALLEY EVENT: CONTINUOUS",
                             "DAY LIGHT SAVING: ENABLED", "SCALE RANGE: 200 °C", "RTD 1 OFFSET: 0.0 °C",
                             "RTD 2 OFFSET: 0.0 °C", "SETBACK START DATE: 01/01", "SETBACK STOP TIME: 00:00",
                             "ALARM TIME DAILY LENGTH: 00:00", "ALARM TIME CALENDAR STOP DATE: 01/01",
                             "SEASONAL SETBACK TEMPERATURE: 0.0 °C", "SEASONAL SETBACK CURRENT: 0 A",
                             "ALARM 8 (SFR) COIL STATUS: NORMALLY DE-ENERGIZED"})
        EXPECT_TRUE(listHas(n.note, QString::fromUtf8(line))) << line;
    // Applying unchanged defaults gives back the default data string exactly.
    EXPECT_EQ(n.note.dataString.text(), LineProfile::j5w().dataString6);
}

TEST(SystemRules, DatesUseTheSlashUnderEveryLocale)
{
    // The default locale is saved and restored before the checks, so the German default never
    // reaches later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Note n(6);
    // J fields 4 and 5 (month 3, day 9) must be listed as 03/09, with a slash, even under a German
    // locale.
    setSys(n.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("3"), 4);
    setSys(n.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("9"), 5);
    SystemValues v = readSystemValues(n.note, 6);
    applySystemValues(n.note, 6, 5, 1, v);
    QLocale::setDefault(before);
    EXPECT_TRUE(listHas(n.note, QStringLiteral("SETBACK START DATE: 03/09")));
    EXPECT_TRUE(listHas(n.note, QStringLiteral("SETBACK STOP DATE: 01/01")));
}

TEST(SystemRules, StoredDateOrTimeThePickersCannotHold)
{
    struct Case
    {
        const char* name;
        int field;
        int value;
        int picker;
        int shownFirst, shownSecond;
        const char* listLine;
    } cases[] = {
        {"month 0", 4, 0, 0, 1, 1, "SETBACK START DATE: kept: 00/01"},
        {"day 31 of April", 17, 31, 6, 1, 31, "ALARM TIME CALENDAR START DATE: kept: 04/31"},
        {"hour 25", 6, 25, 1, 23, 0, "SETBACK START TIME: kept: 25:00"},
        {"minute 75", 15, 75, 5, 0, 59, "ALARM TIME DAILY LENGTH: kept: 00:75"},
    };
    for (const Case& c : cases) {
        Note n(6);
        // Field 16 is set to 4 first, so that field 17 (day 31) falls in April.
        if (c.field == 17)
            setSys(n.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("4"), 16);
        setSys(n.note.dataString, 6, QStringLiteral("J,"), QString::number(c.value), c.field);
        // A snapshot of the J record as stored, to compare after Apply.
        const QString stored = recordLine(n.note, QStringLiteral("J"));
        // Named where the document was opened or retrieved, not by the window's load.
        ErrorCapture errors;
        SystemValues v = readSystemValues(n.note, 6);
        EXPECT_TRUE(errors.entries().isEmpty()) << c.name;
        const PickerField& p = v.pickers[c.picker];
        // Each picker shows the nearest value it can hold. Month 0 shows 1/1, April 31 shows 4/30,
        // hour 25 shows 23:00, and minute 75 shows 0:59. It also flags that the stored value is
        // not what it shows.
        EXPECT_FALSE(p.storedValid()) << c.name;
        if (c.field == 17) {
            EXPECT_EQ(p.shown(0), 4);
            EXPECT_EQ(p.shown(1), 30) << "the last day of April";
        } else {
            EXPECT_EQ(p.shown(0), c.shownFirst) << c.name;
            EXPECT_EQ(p.shown(1), c.shownSecond) << c.name;
        }
        // Until the user sets the picker, Apply writes the stored fields back untouched, and the
        // list line marks them as kept.
        applySystemValues(n.note, 6, 5, 1, v);
        EXPECT_EQ(recordLine(n.note, QStringLiteral("J")), stored) << c.name << ": written back unchanged";
        EXPECT_TRUE(listHas(n.note, QString::fromLatin1(c.listLine))) << c.name;

        // Once the user sets the picker, its value is written.
        v.pickers[c.picker].setShown(p.isDate() ? 2 : 5, p.isDate() ? 28 : 30);
        applySystemValues(n.note, 6, 5, 1, v);
        const int first = systemPickers()[c.picker].firstField;
        EXPECT_EQ(getSys(n.note.dataString, QStringLiteral("J,"), first), p.isDate() ? 2 : 5) << c.name;
        EXPECT_EQ(getSys(n.note.dataString, QStringLiteral("J,"), first + 1), p.isDate() ? 28 : 30) << c.name;
    }
}

TEST(TransformerRules, Cases)
{
    struct Case
    {
        const char* name;
        int level;
        std::function<void(TransformerValues&)> edit;
        const char* message;
        const char* fAfter;
        const char* listLine;
    };
    // Worked examples: power rating 12.345 MVA is written in hundredths as 1235 and listed as
    // 12.35. High resistance 0.125 becomes 13. An ON gradient of 60.0 becomes 600 at level 6, but
    // is refused at level 5.
    const Case cases[] = {
        {"defaults", 6, {}, "", "F,1,5000,0,0,1,500,1000,2000,200,200,200,10,100", "FLUID CAPACITY: 5000 GAL"},
        {"capacity 400", 6, [](TransformerValues& v) { v.fluidCapacity = QStringLiteral("400"); },
         "Fluid capacity value out of range. Use a value between 500 to 50000 GAL.\r\n",
         "F,1,5000,0,0,1,500,1000,2000,200,200,200,10,100", "FLUID CAPACITY: 500 GAL"},
        {"ON gradient 60 at level 6", 6, [](TransformerValues& v) { v.gradient[0] = QStringLiteral("60.0"); }, "",
         "F,1,5000,0,0,1,500,1000,2000,600,200,200,10,100", "ON GRADIENT: 60.0 °C"},
        {"ON gradient 60 at level 5", 5, [](TransformerValues& v) { v.gradient[0] = QStringLiteral("60.0"); },
         "ON gradient value out of range. Use a value between 0.0 to 50.0°C.\r\n",
         "F,1,5000,0,0,1,500,1000,2000,200,200,200,10,100", "ON GRADIENT: 20 °C"},
        {"power rating 12.345", 6, [](TransformerValues& v) { v.powerRating = QStringLiteral("12.345"); }, "",
         "F,1,5000,0,0,1,500,1000,1235,200,200,200,10,100", "P RATING: 12.35 MVA"},
        {"power rating 1000 with capacity 6000 and choices", 6,
         [](TransformerValues& v) {
             v.powerRating = QStringLiteral("1000");
             v.fluidCapacity = QStringLiteral("6000");
             v.fluidType.chosen = 0;
             v.windingType.chosen = 0;
             v.fluidCirculation.chosen = 1;
             v.airCirculation.chosen = 1;
         },
         "Power rate value out of range. Use a value between 0.00 to 999.99 MVA.\r\n",
         "F,0,6000,1,1,0,500,1000,2000,200,200,200,10,100", "FLUID CIRCULATION: NATURAL"},
        {"high resistance 0.125", 6, [](TransformerValues& v) { v.highResistance = QStringLiteral("0.125"); }, "",
         "F,1,5000,0,0,1,500,1000,2000,200,200,200,10,13", "HIGH RES: 0.13 OHM"},
        {"core weight abc", 6, [](TransformerValues& v) { v.coreWeight = QStringLiteral("abc"); },
         "Core weight value (abc) is not a number. Use a value between 0.00 to 999.99 T.\r\n",
         "F,1,5000,0,0,1,500,1000,2000,200,200,200,10,100", "CORE WEIGHT: 5 T"},
    };
    for (const Case& c : cases) {
        Note n(c.level);
        // Read from the default F record, before any edit.
        TransformerValues v = readTransformerValues(n.note);
        EXPECT_EQ(v.fluidCapacity, QStringLiteral(" 5000")) << "the number-to-text form until Apply";
        if (c.edit)
            c.edit(v);
        EXPECT_EQ(applyTransformerValues(n.note, c.level, v), QString::fromUtf8(c.message)) << c.name;
        EXPECT_EQ(recordLine(n.note, QStringLiteral("F")), QString::fromLatin1(c.fAfter)) << c.name;
        EXPECT_TRUE(listHas(n.note, QString::fromUtf8(c.listLine))) << c.name << "\n" << n.note.settingList.text().toStdString();
    }
}

// Choices no option shows (fluid type 7, circulation 5, air 3, winding type 9) stay as stored,
// their list lines saying so, until the user chooses.
TEST(TransformerRules, StoredChoicesNoOptionShowsStay)
{
    Note n(6);
    // Fluid type 7, circulation 5, air 3 and winding type 9 match no option.
    const QString stored = QStringLiteral("F,7,5000,5,3,9,500,1000,2000,200,200,200,10,100");
    setTxtCfg(n.note.dataString, QStringLiteral("F"), QString(), stored + QLatin1Char(','), false);
    TransformerValues v = readTransformerValues(n.note);
    for (const ChoiceField* c : {&v.fluidType, &v.fluidCirculation, &v.airCirculation, &v.windingType})
        EXPECT_FALSE(c->chosen) << c->stored;
    // Apply passes with no messages and writes the F record back exactly as stored.
    EXPECT_EQ(applyTransformerValues(n.note, 6, v), QString());
    EXPECT_EQ(recordLine(n.note, QStringLiteral("F")), stored);
    EXPECT_TRUE(listHas(n.note, QStringLiteral("FLUID CIRCULATION: kept: 5")));
    EXPECT_TRUE(listHas(n.note, QStringLiteral("WINDING TYPE: kept: 9")));
    EXPECT_TRUE(listHas(n.note, QStringLiteral("AIR CIRCULATION: kept: 3")));

    // Choosing two of the fields writes only those two (circulation 2, winding 0). Fluid type and
    // air keep their stored 7 and 3.
    v.fluidCirculation.chosen = 2;
    v.windingType.chosen = 0;
    applyTransformerValues(n.note, 6, v);
    EXPECT_EQ(recordLine(n.note, QStringLiteral("F")), QStringLiteral("F,7,5000,2,3,0,500,1000,2000,200,200,200,10,100"));
    EXPECT_TRUE(listHas(n.note, QStringLiteral("FLUID CIRCULATION: DIRECTED")));
    EXPECT_TRUE(listHas(n.note, QStringLiteral("WINDING TYPE: CYLINDRICAL")));
    EXPECT_TRUE(listHas(n.note, QStringLiteral("FLUID TYPE: kept: 7")));
}
