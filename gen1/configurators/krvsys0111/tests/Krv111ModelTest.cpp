// The model's rules: flags by model type, model texts, S lines, channel titles, menu items,
// the module's table items and the field reader.
#include "common/services/ErrorHandler.h"
#include "gen1/common/UnitInfo.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111Model.h"

#include <gtest/gtest.h>

namespace {
struct ModelCase
{
    int type;
    bool pyrx;
    const char* text;
    const char* sLine;
};

QStringList offered(const std::array<QString, 9>& channel, QList<int>* codes = nullptr)
{
    QStringList titles;
    for (int code = 0; code < 9; ++code) {
        if (channel[code] == kNoTitle)
            continue;
        titles << channel[code];
        if (codes)
            codes->append(code);
    }
    return titles;
}
} // namespace

TEST(Krv111Model, FlagsTextsAndSLinesByModelType)
{
    const ModelCase cases[] = {
        {3, false, "RM", "S,0,0,0,0,0,0,0,"},
        {4, true, "KP with PYRX", "S,0,0,1,1,126983,0,0,"},
        {5, true, "KPZ with PYRX", "S,0,1,1,1,126983,0,0,"},
        {6, false, "NVB", "S,1,1,0,0,0,0,0,"},
        {7, false, "HW", "S,0,0,0,0,0,1,0,"},
        {8, true, "KP/NVB with PYRX", "S,1,1,1,1,126983,0,0,"},
        {9, false, "QY", "S,0,0,0,0,0,0,1,"},
    };
    for (const ModelCase& c : cases) {
        UnitInfo unit;
        unit.modelType = static_cast<qint16>(c.type);
        unit.pyrxOption = c.pyrx;
        const ModelFlags f = updateSettings(unit);
        EXPECT_EQ(modelText(f), QString::fromLatin1(c.text)) << c.type;
        EXPECT_EQ(sLineOf(f), QString::fromLatin1(c.sLine)) << c.type;
        ModelFlags fromText;
        setFlagsFromModelText(fromText, modelText(f));
        EXPECT_EQ(fromText.kpFlag, f.kpFlag) << c.type;
        EXPECT_EQ(fromText.kpzFlag, f.kpzFlag) << c.type;
        EXPECT_EQ(fromText.nvbFlag, f.nvbFlag) << c.type;
    }
}

// The unit's "V" answer: its flags, and its installed word (channel k at bit 16 - k) in the
// module mask's own layout (inputs 1 to 3 at bits 0 to 2, 4 to 8 at bits 12 to 16).
TEST(Krv111Model, TheModelOfTheUnitsVAnswer)
{
    struct Case
    {
        const char* v;
        const char* text;
        qint32 mask;
    };
    const Case cases[] = {
        {"V,8211,2,0,0,0,1,0,0,0,0,0,0,", "KP", 0},
        {"V,8211,2,0,0,1,1,1,65280,0,0,0,0,", "KPZ with PYRX", 126983},
        {"V,8211,2,0,1,0,0,1,53248,0,0,0,0,", "NVB with PYRX", 4099},
        {"V,8211,2,0,1,1,1,0,0,0,0,0,0,", "KP/NVB", 0},            // no KPZ flag beside NVB
        {"V,8211,2,0,0,0,0,1,32768,0,0,0,1,", "QY with PYRX", 1},   // channel 1 only
        {"V,8211,2,0,0,0,0,1,256,0,0,1,0,", "HW with PYRX", 65536}, // channel 8 only
        {"V,8211,2,0,0,0,0,0,0,0,0,0,0,", "RM", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        const ModelFlags f = modelFlagsOfV(QString::fromLatin1(c.v));
        EXPECT_EQ(modelText(f), QString::fromLatin1(c.text));
        EXPECT_EQ(f.pyrxMask, c.mask);
        EXPECT_FALSE(f.kpzFlag && f.nvbFlag);
    }
    EXPECT_EQ(pyrxMaskOfInstalledWord(65280), kAllPyrxInputs);
    for (int k = 1; k <= 8; ++k)
        EXPECT_EQ(pyrxMaskOfInstalledWord(1 << (16 - k)), 1 << (k <= 3 ? k - 1 : k + 8)) << k;
    // Bits outside the eight channels mean nothing.
    EXPECT_EQ(pyrxMaskOfInstalledWord(0xFF), 0);
}

// Field 8 of "V" is an installed word only when it has no bit outside bits 8 to 15; any other
// value is the module mask as it stands.
TEST(Krv111Model, TheUnitsInputFieldIsAnInstalledWordOrTheMaskItself)
{
    const struct
    {
        qint32 field;
        qint32 mask;
    } cases[] = {
        {65280, kAllPyrxInputs},           // every channel installed
        {0, 0},
        {32768 | 256, 1 | 65536},          // channels 1 and 8
        {kAllPyrxInputs, kAllPyrxInputs},  // the mask of all eight, kept
        {4099, 4099},                      // inputs 1, 2 and 4 as a mask
        {65280 | 1, 65280 | 1},            // bit 0 beside the word: no installed word
        {1 << 16, 1 << 16},                // input 8 alone as a mask
        {-1, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pyrxMaskOfV(c.field), c.mask) << c.field;
        const QString v = QStringLiteral("V,8211,2,0,0,1,1,1,%1,0,0,0,0,").arg(c.field);
        EXPECT_EQ(modelFlagsOfV(v).pyrxMask, c.mask) << c.field;
    }
}

TEST(Krv111Model, ChannelTitlesFirstMatchingRule)
{
    QList<int> codes;
    // KP/NVB with the LTC function off: channel 3 without "Main Tank", code 1 left out.
    ChannelTitles t = loadTitles(modelFlagsOf(8, false), false);
    EXPECT_EQ(offered(t[2], &codes), (QStringList{"Off", "Ambient", "Bottom Oil"}));
    EXPECT_EQ(codes, (QList<int>{0, 2, 3}));
    EXPECT_EQ(offered(t[0]), (QStringList{"Top Oil", "Fluid"}));
    EXPECT_EQ(offered(t[1]), QStringList{"Off"});
    // With it on, channel 2 is the LTC tank and channel 3 offers the main tank.
    t = loadTitles(modelFlagsOf(8, false), true);
    EXPECT_EQ(offered(t[1]), QStringList{"LTC Tank"});
    EXPECT_EQ(offered(t[2]), (QStringList{"Off", "Main Tank", "Ambient", "Bottom Oil"}));

    t = loadTitles(modelFlagsOf(5, false), true);
    EXPECT_EQ(offered(t[1]), (QStringList{"Off", "Ambient", "Bottom Oil"}));
    EXPECT_EQ(offered(t[2]), QStringList{"Off"});

    const QStringList general{"Off", "Top Oil", "Winding", "X-Winding", "Y-Winding", "H-Winding", "Bottom Oil", "Ambient", "Fluid"};
    t = loadTitles(modelFlagsOf(9, false), true);
    EXPECT_EQ(offered(t[1]), general);
    EXPECT_EQ(offered(t[2]), general);
    EXPECT_EQ(offered(t[0]), general.mid(1));

    t = loadTitles(modelFlagsOf(6, false), true);
    EXPECT_EQ(offered(t[0]), QStringList{"Main Tank"});
}

TEST(Krv111Model, MenuItemsByModel)
{
    struct Case
    {
        int type;
        bool transformer, rtd2, rtd3;
    };
    const Case cases[] = {{3, false, false, false}, {4, true, false, false}, {5, true, true, false},
                          {6, false, true, false},  {7, false, true, false}, {8, true, true, true},
                          {9, false, true, true}};
    for (const Case& c : cases) {
        const ModelMenus m = modelMenusOf(modelFlagsOf(c.type, false));
        EXPECT_EQ(m.transformer, c.transformer) << c.type;
        EXPECT_EQ(m.rtdTable2, c.rtd2) << c.type;
        EXPECT_EQ(m.rtdTable3, c.rtd3) << c.type;
        EXPECT_FALSE(m.pyrxTables);
        EXPECT_TRUE(modelMenusOf(modelFlagsOf(c.type, true)).pyrxTables);
    }
}

TEST(Krv111Model, ModuleTableItemsByInputKind)
{
    const ModelFlags f = modelFlagsOf(4, true);
    // Inputs 1 to 3 general (W3 bits 13-15 set), so their kind decides too.
    const qint32 generalW3 = 8331263 | (7 << 13);
    const std::array<qint32, 8> kinds{0, 2048, 2 * 2048, 3 * 2048, 4 * 2048, 1500, 2048 + 5, 9 * 2048};
    const std::array<bool, 16> items = pyrxTableItems(f, true, generalW3, kinds);
    const std::array<bool, 16> expected{true, false, false, true, true, false, false, true,
                                        false, false, true, false, false, true, false, false};
    EXPECT_EQ(items, expected);

    // Input 1 used for a winding current offers its AC item whatever its kind.
    const std::array<qint32, 8> dc{2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048};
    const std::array<bool, 16> winding = pyrxTableItems(f, true, 8331263, dc);
    EXPECT_TRUE(winding[0]);
    EXPECT_FALSE(winding[1]);
    EXPECT_TRUE(winding[7]);   // input 4: DC

    // Without a unit, or without the module's inputs, nothing shows.
    EXPECT_EQ(pyrxTableItems(f, false, generalW3, kinds), (std::array<bool, 16>{}));
    EXPECT_EQ(pyrxTableItems(modelFlagsOf(4, false), true, generalW3, kinds), (std::array<bool, 16>{}));
}

TEST(Krv111Model, GetData1ReadsFieldsAndReportsOnce)
{
    const QString s = QStringLiteral("S,0,1,1,1,126983,0,0,");
    EXPECT_EQ(getData1(s, QStringLiteral("S,"), 5), 126983);
    EXPECT_EQ(getData1(s, QStringLiteral("S,"), 1), 0);
    EXPECT_EQ(getData1(s, QStringLiteral("S,"), 2), 1);
    {
        ErrorCapture capture;
        EXPECT_EQ(getData1(s, QStringLiteral("S,"), 8), 0);   // the text ends with the 8th comma
        EXPECT_TRUE(capture.entries().isEmpty());
    }
    const QString w = QStringLiteral("G,1,\r\nW,-1,2147483647,8331263,\r\n");
    EXPECT_EQ(getData1(w, QStringLiteral("W,"), 1), -1);
    EXPECT_EQ(getData1(w, QStringLiteral("W,"), 2), 2147483647);

    struct Bad
    {
        const char* text;
        const char* key;
        int n;
    };
    const Bad bad[] = {{"S,0,1", "S,", 2},           // no comma after the field
                       {"S,0,x,", "S,", 2},          // not a number
                       {"G,1,", "W,", 1},            // key absent
                       {"W,99999999999,", "W,", 1}}; // beyond a long
    for (const Bad& b : bad) {
        ErrorCapture capture;
        EXPECT_EQ(getData1(QString::fromLatin1(b.text), QString::fromLatin1(b.key), b.n), 0) << b.text;
        ASSERT_EQ(capture.entries().size(), 1) << b.text;
        EXPECT_EQ(capture.entries().first().procedureName, QStringLiteral("getData1"));
    }
}

TEST(Krv111Model, EnabledModuleInputsFromTheMasks)
{
    EXPECT_EQ(pyrxEnabledMaskOf(-1, 8159231), 255);
    EXPECT_EQ(pyrxEnabledMaskOf(0, 5), 5);
    EXPECT_EQ(pyrxEnabledMaskOf(1 << 12, 0), 8);
}

TEST(Krv111Defaults, DefaultTexts)
{
    const QString data = krv111DefaultDataString();
    const QStringList lines = data.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,1,"));
    EXPECT_EQ(lines[2].left(36), QStringLiteral("C,0,700,10,0,0,0,750,10,0,0,0,800,10"));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",0,1250,10,0,0,")));
    EXPECT_EQ(lines[3].count(QStringLiteral("160,-1,")), 12);
    EXPECT_EQ(lines[5].count(QStringLiteral("0,1500,0,10,900,600,0,0,")), 8);
    EXPECT_EQ(lines[7], QStringLiteral("W,-1,8159231,8331263,"));

    const QString top = krv111DefaultSettingList(false);
    const QString main = krv111DefaultSettingList(true);
    EXPECT_TRUE(top.contains(QStringLiteral("\r\nCHANNEL 1 TITLE: TOP OIL TEMPERATURE\r\n")));
    EXPECT_TRUE(main.contains(QStringLiteral("\r\nCHANNEL 1 TITLE: MAIN TANK TEMPERATURE\r\n")));
    EXPECT_TRUE(main.contains(QStringLiteral("\r\nDISPLAY CH1 MAIN TANK TEMP: ENABLED\r\n")));
    EXPECT_TRUE(top.endsWith(QStringLiteral("RTX 3 FULL REFERENCE: 160 °C\r\nEND\r\n")));
    // The lines marked for channel 1: its display line, its title, 12 alarm and 3 output sources.
    EXPECT_EQ(top.count(QStringLiteral("TOP OIL")) - main.count(QStringLiteral("TOP OIL")), 17);
    EXPECT_EQ(top.split(QStringLiteral("\r\n")).size(), main.split(QStringLiteral("\r\n")).size());
    EXPECT_TRUE(top.contains(QStringLiteral("ALARM 12 SET POINT: 125 °C\r\n")));
    // Single-byte text: every character fits in Latin-1.
    for (const QChar c : top)
        ASSERT_LT(c.unicode(), 256);
    EXPECT_EQ(krv111DefaultSettingList(false, true), main);
    EXPECT_EQ(krv111DefaultSettingList(true, true), top);
}
