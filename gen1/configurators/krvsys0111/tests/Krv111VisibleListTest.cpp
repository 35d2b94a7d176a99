// The visible setting list: the default full list in, the list a user reads out. Expected
// texts are the full list less the lines named here (each name removes the first line with
// that label), so each case shows exactly what it cuts.
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111VisibleList.h"

#include <gtest/gtest.h>

namespace {
// Every line of the list ends in CR LF, and without finds and removes lines by it.
const QString kCrLf = QStringLiteral("\r\n");
// W2 is the same in every case that input builds.
constexpr qint32 kW2 = 8159231;
constexpr qint32 kW3 = 8331263;                 // inputs 1 to 3 used for winding currents
constexpr qint32 kW3General = kW3 | (7 << 13);  // inputs 1 to 3 general inputs

// Removes the line of each label; "LABEL#2" names the label's second line.
QString without(QString text, const QStringList& labels)
{
    // Each label is looked up over the whole current text, so the labels may come in any order; a
    // line removed for one label is gone when the next label is searched.
    for (QString label : labels) {
        int occurrence = 1;
        if (label.endsWith(QStringLiteral("#2"))) {
            label.chop(2);
            occurrence = 2;
        }
        // Adding ": " to the label means the label "ALARM 1" matches only the "ALARM 1: " line and
        // not "ALARM 1 SOURCE: " or other longer labels.
        const QString start = label + QStringLiteral(": ");
        qsizetype from = -1;
        qsizetype searchFrom = 0;
        for (int i = 0; i < occurrence; ++i) {
            qsizetype at = 0;
            // Only the first pass can match the text's very first line, which has no CR LF before
            // it; every later pass searches after the previous hit.
            if (searchFrom > 0 || !text.startsWith(start)) {
                // The +2 steps past the CR LF to the first character of the matched line.
                at = text.indexOf(kCrLf + start, searchFrom);
                if (at >= 0)
                    at += 2;
            }
            from = at;
            if (at < 0)
                break;
            // Searching from one past the hit makes the second pass find a later line with the
            // same label.
            searchFrom = at + 1;
        }
        // A label that is not found fails the case, and the text is left unchanged for that label.
        EXPECT_GE(from, 0) << label.toStdString();
        if (from < 0)
            continue;
        const qsizetype end = text.indexOf(kCrLf, from);
        // Removes the line together with its own CR LF.
        text.remove(from, end + 2 - from);
    }
    return text;
}

// Joins the prefix, the number and each suffix: ("ALARM ", 3, {" SOURCE"}) gives "ALARM 3 SOURCE".
QStringList numbered(const QString& prefix, int n, const QStringList& suffixes)
{
    QStringList labels;
    for (const QString& s : suffixes)
        labels << prefix + QString::number(n) + s;
    return labels;
}

// The nine lines of alarm n's block, without its "ALARM n" enable line.
QStringList alarmLines(int n)
{
    return numbered(QStringLiteral("ALARM "), n,
                    {" SOURCE", " TRIGGER", " SETBACK", " SENSOR FAILURE", " SET POINT", " HYSTERESIS",
                     " OPERATE RELAY", " PICKUP DELAY", " DROPOUT DELAY"});
}

// The nine lines of module input n's block, without its title and display lines.
QStringList pyrxLines(int n)
{
    return numbered(QStringLiteral("PYRX "), n,
                    {" INPUT SCALE", " TRIGGER", " THRESHOLD HI", " THRESHOLD LO", " HYSTERESIS",
                     " RELAY ASSOCIATION", " OPERATE RELAY", " PICKUP DELAY", " DROPOUT DELAY"});
}

// The six lines of relay n's block.
QStringList relayLines(int n)
{
    return numbered(QStringLiteral("RELAY "), n,
                    {" SEQUENCING", " CHECK", " PERCENT COOLING", " COIL STATUS", " SENSOR FAILURE EFFECT",
                     " CONNECTED EQUIPMENT"});
}

// Twenty-five labels: ten fixed ones, the ON, OF and OD gradients of windings 1 to 3, then primary
// and secondary windings 1 to 3.
QStringList transformerLines()
{
    QStringList l{"FLUID TYPE", "FLUID CAPACITY", "FLUID CIRCULATION", "AIR CIRCULATION", "WINDING TYPE", "CORE WEIGHT",
                  "I MAX WINDING 1", "I MAX WINDING 2", "I MAX WINDING 3", "P RATING"};
    for (const char* g : {"ON", "OF", "OD"})
        for (int w = 1; w <= 3; ++w)
            l << QString::fromLatin1(g) + QStringLiteral(" GRADIENT WINDING ") + QString::number(w);
    for (int w = 1; w <= 3; ++w)
        l << QStringLiteral("PRIMARY WINDING ") + QString::number(w);
    for (int w = 1; w <= 3; ++w)
        l << QStringLiteral("SECONDARY WINDING ") + QString::number(w);
    return l;
}

// Winding w's eight lines: seven labels that end in w, plus its display temperature line, such as
// "DISPLAY WINDING 2 TEMP".
QStringList windingLines(int w)
{
    QStringList l{"I MAX WINDING ", "ON GRADIENT WINDING ", "OF GRADIENT WINDING ", "OD GRADIENT WINDING ",
                  "PRIMARY WINDING ", "SECONDARY WINDING ", "DISPLAY CURRENT "};
    for (QString& s : l)
        s += QString::number(w);
    l << QStringLiteral("DISPLAY WINDING ") + QString::number(w) + QStringLiteral(" TEMP");
    return l;
}

const QStringList kWindingDisplays{"DISPLAY WINDING 1 TEMP", "DISPLAY WINDING 2 TEMP", "DISPLAY WINDING 3 TEMP",
                                   "DISPLAY HOTTEST WINDING TEMP", "DISPLAY CURRENT 1", "DISPLAY CURRENT 2",
                                   "DISPLAY CURRENT 3", "DISPLAY HIGHEST CURRENT"};

// The channel 3 display line moved to follow channel 2's.
QString withChannel3AfterChannel2(QString text)
{
    const QString ch3 = QStringLiteral("DISPLAY CH3 MAIN TANK TEMP: ENABLED\r\n");
    const QString ch2 = QStringLiteral("DISPLAY CH2 LTC TANK TEMP: ENABLED\r\n");
    // The channel 3 line is removed before channel 2's line is looked up, so the insert point is
    // measured in the shortened text, whichever of the two lines came first.
    text.remove(text.indexOf(ch3), ch3.size());
    text.insert(text.indexOf(ch2) + ch2.size(), ch3);
    return text;
}

// Builds the input from the model type and the module flag. The full list is the default for the
// model's kp and nvb flags, and the default mask 255 enables all eight inputs, with bit n-1 for
// input n.
VisibleListInput input(int modelType, bool pyrx, qint32 w1, qint32 w3, bool ltc = true, qint32 enabled = 255)
{
    VisibleListInput in;
    in.flags = modelFlagsOf(modelType, pyrx);
    in.fullList = krv111DefaultSettingList(in.flags.kpFlag, in.flags.nvbFlag);
    in.w1 = w1;
    in.w2 = kW2;
    in.w3 = w3;
    in.ltcFunctionOn = ltc;
    in.pyrxEnabledMask = enabled;
    return in;
}
} // namespace

TEST(VisibleList, QyWithModuleKeepsEveryItemAndLtcLinesOnlyWithTheFunction)
{
    // Runs with the LTC function on and off; with it off, the three LTC step lines are cut as
    // well.
    for (const bool ltc : {true, false}) {
        const VisibleListInput in = input(9, true, -1, kW3General, ltc);
        QStringList cut{"LTC FUNCTION", "DISPLAY DIFFERENTIAL TEMP"};
        cut << transformerLines() << kWindingDisplays;
        if (!ltc)
            cut << QStringList{"STEP SIZE", "AUTO DELAY", "DELAY TIME"};
        const QString expected = withChannel3AfterChannel2(without(in.fullList, cut));
        EXPECT_EQ(buildVisibleList(in).text, expected) << ltc;
        // The second LTC FUNCTION line, the system one, stays.
        EXPECT_TRUE(expected.contains(QStringLiteral("DAY LIGHT SAVING")));
        EXPECT_EQ(expected.count(QStringLiteral("LTC FUNCTION: ")), 1);
    }
}

TEST(VisibleList, NvbWithoutModuleAtStart)
{
    const VisibleListInput in = input(6, false, -1, kW3);
    // Channel 3's lines go, with the system LTC FUNCTION line behind its title; the enable
    // line stays with the NVB model.
    QStringList cut{"DISPLAY CH3 MAIN TANK TEMP", "RTD 3 OFFSET", "CHANNEL 3 TITLE", "LTC FUNCTION#2"};
    // Without the module, the title, display and block lines of all eight inputs are cut.
    for (int i = 1; i <= 8; ++i)
        cut << QStringLiteral("PYRX AUX ") + QString::number(i) << QStringLiteral("DISPLAY PYRX AUX") + QString::number(i)
            << pyrxLines(i);
    cut << transformerLines() << kWindingDisplays;
    const QString expected = without(in.fullList, cut);
    const VisibleList out = buildVisibleList(in);
    EXPECT_EQ(out.text, expected);
    EXPECT_EQ(out.sLine, QStringLiteral("S,1,1,0,0,0,0,0,"));
    EXPECT_TRUE(out.text.contains(QStringLiteral("CHANNEL 1 TITLE: MAIN TANK TEMPERATURE")));
}

TEST(VisibleList, SignBitClearCutsRelay12Only)
{
    for (const int type : {9, 8, 4}) {
        const VisibleListInput all = input(type, true, -1, kW3General);
        VisibleListInput clear = all;
        // 2147483647 has every bit set except the sign bit, so relay 12's block hangs on bit 31
        // alone, for each of the three model types.
        clear.w1 = 2147483647;
        EXPECT_EQ(buildVisibleList(clear).text, without(buildVisibleList(all).text, relayLines(12))) << type;
        EXPECT_TRUE(buildVisibleList(clear).text.contains(QStringLiteral("RELAY 11 CONNECTED EQUIPMENT: CHANGE\r\nRTX 1 SOURCE")));
    }
}

TEST(VisibleList, ItemsCutByTheirEnableBits)
{
    const VisibleListInput all = input(8, true, -1, kW3General);
    const QString full = buildVisibleList(all).text;
    struct Case
    {
        int bit;
        QStringList lines;
    };
    // In these cases alarm n sits at bit n-1, module input n at bit n+8 and relay n at bit n+19;
    // bit 31, from the test above, is relay 12.
    const Case cases[] = {
        {0, alarmLines(1)},      // "ALARM 10 SOURCE" and its block stay
        {9, alarmLines(10)},
        {11, alarmLines(12)},
        {12, pyrxLines(4)},
        {16, pyrxLines(8)},
        {20, relayLines(1)},
        {30, relayLines(11)},
    };
    for (const Case& c : cases) {
        VisibleListInput in = all;
        // Every bit is set except the case's one.
        in.w1 = -1 & ~(1 << c.bit);
        EXPECT_EQ(buildVisibleList(in).text, without(full, c.lines)) << c.bit;
    }
    VisibleListInput alarm1 = all;
    // -2 clears bit 0 only: alarm 1's enable line stays while its block goes, and alarm 10's
    // lines, which also begin with "ALARM 1", are kept.
    alarm1.w1 = -2;
    const QString text = buildVisibleList(alarm1).text;
    EXPECT_TRUE(text.contains(QStringLiteral("ALARM 1: ENABLED")));
    EXPECT_TRUE(text.contains(QStringLiteral("ALARM 10 SOURCE")));
    EXPECT_FALSE(text.contains(QStringLiteral("ALARM 1 DROPOUT DELAY")));
}

TEST(VisibleList, RetransmitOutputThreeOffLeavesEndAfterOutputTwo)
{
    // With bit 19 clear, RTX 3's block is dropped, so RTX 2's last line comes right before END.
    VisibleListInput in = input(4, true, -1 & ~(1 << 19), kW3General);
    const QString text = buildVisibleList(in).text;
    EXPECT_TRUE(text.endsWith(QStringLiteral("RTX 2 FULL REFERENCE: 160 °C\r\nEND\r\n")));
    EXPECT_FALSE(text.contains(QStringLiteral("RTX 3 SOURCE")));
    // The setback block ("CALENDAR" holds "END" too) is untouched.
    EXPECT_TRUE(text.contains(QStringLiteral("ALARM TIME CALENDAR STOP TIME: 0:0\r\n")));

    // With bit 17 clear instead, RTX 1 is dropped, so relay 12's block is followed by RTX 2.
    in.w1 = -1 & ~(1 << 17);
    EXPECT_TRUE(buildVisibleList(in).text.contains(QStringLiteral("RELAY 12 CONNECTED EQUIPMENT: CHANGE\r\nRTX 2 SOURCE")));
}

TEST(VisibleList, KpWindingsFollowTheirInputs)
{
    // Inputs 1 to 3 used for winding currents: windings 2 and 3 exist while enabled.
    const VisibleListInput base = input(4, true, -1, kW3);
    const QString withWindings = buildVisibleList(base).text;
    for (const QString& label : windingLines(2) + windingLines(3))
        EXPECT_TRUE(withWindings.contains(label + QStringLiteral(": "))) << label.toStdString();

    struct Case
    {
        const char* name;
        qint32 enabled;
        qint32 w3;
    };
    // Each case loses the inputs of windings 2 and 3 in another way: mask 1 enables input 1 alone;
    // W3 bits 14 and 15 make inputs 2 and 3 general; mask 1|4 leaves input 2 off while bit 15
    // makes input 3 general.
    const Case cases[] = {{"disabled", 1, kW3}, {"general", 255, kW3 | (3 << 14)}, {"mixed", 1 | 4, kW3 | (1 << 15)}};
    for (const Case& c : cases) {
        VisibleListInput in = base;
        in.pyrxEnabledMask = c.enabled;
        in.w3 = c.w3;
        const QString text = buildVisibleList(in).text;
        for (const QString& label : windingLines(2) + windingLines(3) +
                                        QStringList{"DISPLAY HOTTEST WINDING TEMP", "DISPLAY HIGHEST CURRENT"})
            EXPECT_FALSE(text.contains(label + QStringLiteral(": "))) << c.name << " " << label.toStdString();
        for (const QString& label : windingLines(1))
            EXPECT_TRUE(text.contains(label + QStringLiteral(": "))) << c.name << " " << label.toStdString();
        // The exact line sequences check that winding 1's lines stay in place between their
        // neighbours.
        EXPECT_TRUE(text.contains(QStringLiteral("P RATING: 20 MVA\r\nON GRADIENT WINDING 1: 20 °C\r\nOF GRADIENT WINDING 1")));
        EXPECT_TRUE(text.contains(QStringLiteral("SECONDARY WINDING 1: 5\r\nSEASONAL SETBACK TEMPERATURE")));
    }
    // Winding 3 alone missing keeps winding 2 and the summary lines.
    VisibleListInput one = base;
    // Mask 3 enables only inputs 1 and 2, so only winding 3's eight lines go.
    one.pyrxEnabledMask = 3;
    QString expected = without(withWindings, windingLines(3));
    EXPECT_EQ(buildVisibleList(one).text, expected);

    EXPECT_EQ(buildVisibleList(base).sLine, QStringLiteral("S,0,0,1,1,126983,0,0,"));
}

// An input the option window hides has no block, whatever record W's masks say: one the module
// does not have installed, and input 1 of a unit with windings (winding 1's current) with its
// general-input bit set.
TEST(VisibleList, InputsTheOptionWindowHidesHaveNoBlock)
{
    const VisibleListInput all = input(6, true, -1, kW3General);
    const QString full = buildVisibleList(all).text;
    for (const int missing : {1, 7}) {
        VisibleListInput in = all;
        // The option mask holds inputs 1 to 3 at bits 0 to 2 and later inputs at bit n+8: input 1
        // clears bit 0, and input 7 clears bit 15.
        in.flags.pyrxMask &= ~(1 << (missing <= 3 ? missing - 1 : missing + 8));
        EXPECT_EQ(buildVisibleList(in).text, without(full, pyrxLines(missing))) << missing;
    }
    // Model 8 with every general bit set still hides input 1's block, while inputs 2 and 3 keep
    // theirs.
    const VisibleListInput kp = input(8, true, -1, kW3General);
    const QString text = buildVisibleList(kp).text;
    EXPECT_FALSE(text.contains(QStringLiteral("PYRX 1 ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nPYRX 2 INPUT SCALE: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nPYRX 3 INPUT SCALE: ")));
}
