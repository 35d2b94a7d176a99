// What tells the J5W, J8W and J4W configurators apart in the alarm and retransmit groups, the
// send checks and the system window's rules, one table over the three lines, without a window.
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/AlarmGroup.h"
#include "gen1/configurators/j5w/ConfigPasses.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/RtxGroup.h"
#include "gen1/configurators/j5w/SystemSettings.h"

#include <gtest/gtest.h>

using namespace j5w;

namespace {
// List lines are matched with CR LF on both sides, so a line counts only when it equals a whole
// line of the setting list; a line at the very start of the text, with no CR LF before it, is not
// found.
const QString kCrLf = QStringLiteral("\r\n");
QString utf(const char* s) { return QString::fromUtf8(s); }

enum class Line { J5w, J8w, J4w };

LineProfile profileOf(Line line)
{
    // Any line other than J5w and J8w takes the J4W profile; nameOf follows the same order.
    return line == Line::J5w ? LineProfile::j5w() : line == Line::J8w ? LineProfile::j8w() : LineProfile::j4w();
}

const char* nameOf(Line line)
{
    return line == Line::J5w ? "J5W" : line == Line::J8w ? "J8W" : "J4W";
}

// A level-6 note of the line's defaults.
struct LineDoc
{
    // The data string and setting list both start from the line's level-6 defaults, so the level 6
    // passed by field and env matches the document.
    explicit LineDoc(Line line) : profile(profileOf(line))
    {
        note.dataString.setText(profile.defaultDataString(6));
        note.settingList.setText(profile.defaultSettingList(6));
    }
    // Writes field n of the record named by key, for example "G," field 1, as decimal text at
    // level 6.
    void field(const char* key, int n, qint64 value)
    {
        setSys(note.dataString, 6, QString::fromLatin1(key), QString::number(value), n);
    }
    qint32 get(const char* key, int n) const { return getSys(note.dataString, QString::fromLatin1(key), n); }
    // Built from the note's current data string at each call, so fields written through field()
    // before the call are part of the environment.
    AlarmEnv env() const { return alarmEnv(profile, note.dataString, 6, profile.modelType); }
    bool listHas(const QString& line) const
    {
        return note.settingList.text().contains(kCrLf + line + kCrLf);
    }
    LineProfile profile;
    ConfigNote note;
};
} // namespace

TEST(LineDifferences, AlarmWordsDecodeAndEncodeThroughTheLinesTable)
{
    struct Case
    {
        Line line;
        int g1;
        int wordA, wordB;   // alarm 1's first two fields
        int source;         // the editor's choice
        const char* word;   // the list's source word after the unseen apply ("" refused)
        int writtenA;       // word A written back
        bool cooling, mismatch;
    } cases[] = {
        {Line::J8w, 1, 20, 4, SrcMainTank, "MAIN TANK", 20, true, false},
        {Line::J4w, 1, 20, 4, SrcMainTank, "MAIN TANK", 20, true, false},
        {Line::J5w, 3, 20, 4, SrcBottomOil, "BOTTOM", 20, true, false},
        // Stored codes the line has no option for show no option, stay as they came and are
        // listed as kept.
        {Line::J8w, 1, 40, 0, -1, "kept: 10", 40, false, false},
        {Line::J8w, 1, 43, 0, -1, "kept: 10", 43, false, false},
        {Line::J4w, 1, 36, 0, -1, "kept: 9", 36, false, false},
        {Line::J5w, 2, 24, 0, -1, "kept: 6", 24, false, false},
        {Line::J5w, 2, 60, 0, -1, "kept: 15", 60, false, false},
        {Line::J8w, 3, 36, 8, SrcBottomOil, "BOTTOM", 36, true, false},
        {Line::J8w, 1, 24, 4, SrcLtcTank, "LTC TANK", 24, false, false},
        {Line::J4w, 1, 32, 8, SrcDeviation, "DEVIATION", 32, false, false},
        {Line::J8w, 1, 16, 8, SrcILoad, "I LOAD", 16, true, false},
        // The channel-3 title rule on J8W; none on J4W.
        {Line::J8w, 2, 20, 4, SrcMainTank, "", 20, true, true},
        {Line::J8w, 1, 4, 4, SrcAmbient, "", 4, true, true},
        {Line::J8w, 2, 4, 4, SrcAmbient, "AMBIENT", 4, true, false},
        {Line::J8w, 1, 36, 4, SrcBottomOil, "", 36, true, true},
        {Line::J4w, 2, 4, 4, SrcAmbient, "AMBIENT", 4, true, false},
        {Line::J4w, 0, 20, 4, SrcMainTank, "MAIN TANK", 20, true, false},
        // Spray is no cooling equipment.
        {Line::J5w, 2, 4, 12, SrcAmbient, "AMBIENT", 4, false, false},
    };
    // Each case writes G field 1 and alarm 1's two words, loads alarm 1 with its findings, then
    // runs the unseen apply and refreshes the list's kept lines before checking what was written.
    for (const Case& c : cases) {
        const std::string name = std::string(nameOf(c.line)) + " word A " + std::to_string(c.wordA) + " G1 "
            + std::to_string(c.g1);
        LineDoc doc(c.line);
        doc.field("G,", 1, c.g1);
        doc.field("C,", 1, c.wordA);
        doc.field("C,", 2, c.wordB);
        AlarmFindings found;
        const AlarmValues v = loadAlarm(doc.note.dataString, doc.env(), 1, &found);
        EXPECT_EQ(v.source, c.source) << name;
        EXPECT_EQ(found.cooling, c.cooling) << name;
        EXPECT_EQ(found.titleMismatch, c.mismatch) << name;
        const QString refused = applyAlarmUnseen(doc.note, doc.env(), 1);
        showKeptListLines(doc.note, doc.profile, 6, doc.profile.modelType);
        // The unseen apply refuses exactly the title-mismatch cases, which are the cases whose
        // word is empty.
        EXPECT_EQ(refused.isEmpty(), *c.word != 0) << name << ": " << refused.toStdString();
        // writtenA equals wordA in every case, so an accepted apply writes word A back unchanged.
        // An unseen pass never recodes a stored word, even one holding a code the line has no
        // option for, such as J8W's 40 or 43.
        EXPECT_EQ(doc.get("C,", 1), *c.word ? c.writtenA : c.wordA) << name;
        // Codes without an option are listed as "kept" with their source bits: word A 40 is 10
        // shifted left by 2, and 43 adds 3 in the low two bits, so both read as 10.
        if (*c.word) {
            EXPECT_TRUE(doc.listHas(QStringLiteral("ALARM 1 SOURCE: ") + QString::fromLatin1(c.word))) << name;
        }
    }
}

TEST(LineDifferences, SetPointsShowInTheLinesFormat)
{
    struct Case
    {
        Line line;
        int source;
        int stored;
        const char* shown;
    } cases[] = {
        {Line::J8w, SrcFluid, 700, "70.0"},   {Line::J4w, SrcFluid, 700, "70.0"}, {Line::J5w, SrcFluid, 700, " 70"},
        {Line::J8w, SrcFluid, -405, "-40.5"}, {Line::J8w, SrcILoad, 700, " 700"},  {Line::J4w, SrcILoad, 350, " 350"},
    };
    for (const Case& c : cases) {
        LineDoc doc(c.line);
        // Word A of 4 times the source puts the source code in bits 2 to 5 and leaves the low two
        // bits zero.
        doc.field("C,", 1, 4 * c.source);
        doc.field("C,", 3, c.stored);
        const AlarmValues v = loadAlarm(doc.note.dataString, doc.env(), 1);
        // J8W and J4W show a fluid set point in tenths (700 gives "70.0", -405 gives "-40.5"), J5W
        // shows whole degrees padded to " 70", and I LOAD shows the stored number padded (" 700").
        EXPECT_EQ(v.setpoint, QString::fromLatin1(c.shown)) << nameOf(c.line) << " " << c.stored;
    }
}

TEST(LineDifferences, TitleMessagesNameTheLinesChannel)
{
    struct Case
    {
        Line line;
        int g1;
        int item;      // alarm item
        int source;    // alarm editor choice
        const char* alarmMessage;
        int rtxSource;
        const char* rtxMessage;
    } cases[] = {
        {Line::J8w, 2, 8, SrcMainTank, "Alarm 9 source doesn't match Channel 3 title. Use another setting.\r\n",
         RtxBottomOil, "RTX 2 source doesn't match Channel 3 title. Use another setting.\r\n"},
        {Line::J8w, 1, 1, SrcAmbient, "Alarm 1 source doesn't match Channel 3 title. Use another setting.\r\n",
         RtxAmbient, "RTX 2 source doesn't match Channel 3 title. Use another setting.\r\n"},
        {Line::J8w, 3, 1, SrcBottomOil, "", RtxBottomOil, ""},
        {Line::J5w, 3, 8, SrcAmbient, "Alarm 9 source doesn't match Channel 2 title. Use another setting.\r\n",
         RtxAmbient, "RTX 2 source doesn't match Channel 2 title. Use another setting.\r\n"},
        {Line::J4w, 0, 8, SrcMainTank, "", RtxAmbient, ""},
    };
    // Every field except the source is given a fixed value that passes its own check: Fans as
    // equipment, set point 70, hysteresis 2, scales 4000 to 20000 and 0.0 to 160.0. Only the title
    // rule can then produce a message.
    for (const Case& c : cases) {
        LineDoc doc(c.line);
        doc.field("G,", 1, c.g1);
        AlarmValues a;
        a.source = c.source;
        a.conn = EqFans;
        a.setpoint = QStringLiteral("70");
        a.ahys = QStringLiteral("2");
        // J8W names channel 3 and J5W channel 2. A J8W G1 of 3 fits bottom oil, so that case
        // expects no message, and J4W has no title rule at all.
        EXPECT_EQ(checkAlarm(a, doc.env(), c.item), QString::fromLatin1(c.alarmMessage)) << nameOf(c.line);
        RtxValues r;
        r.source = c.rtxSource;
        r.zeroI = QStringLiteral("4000");
        r.fullI = QStringLiteral("20000");
        r.zeroT = QStringLiteral("0.0");
        r.fullT = QStringLiteral("160.0");
        EXPECT_EQ(checkRtx(r, doc.env(), 2), QString::fromLatin1(c.rtxMessage)) << nameOf(c.line);
    }
}

TEST(LineDifferences, RetransmitCodesAndTheCodesALineCannotShow)
{
    struct Case
    {
        Line line;
        int g1;
        int code;
        int source;      // -1: no choice on the line, written back as stored
        bool mismatch;
        const char* word;   // list word after an unseen apply ("" the line stays)
    } cases[] = {
        {Line::J8w, 1, 9, RtxBottomOil, true, ""},   {Line::J8w, 3, 9, RtxBottomOil, false, "BOTTOM"},
        {Line::J8w, 1, 5, RtxMainTank, false, "MAIN TANK"}, {Line::J8w, 2, 5, RtxMainTank, true, ""},
        {Line::J8w, 1, 1, RtxAmbient, true, ""},     {Line::J8w, 1, 8, RtxDeviation, false, "DEVIATION"},
        {Line::J8w, 1, 10, -1, false, ""},           {Line::J4w, 1, 8, RtxDeviation, false, "DEVIATION"},
        {Line::J4w, 1, 9, -1, false, ""},            {Line::J4w, 0, 5, RtxMainTank, false, "MAIN TANK"},
        {Line::J5w, 3, 5, RtxBottomOil, false, "BOTTOM"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(nameOf(c.line)) + " code " + std::to_string(c.code);
        LineDoc doc(c.line);
        doc.field("G,", 1, c.g1);
        // The E record holds five fields per output, as in "E,3,4000,20000,0,1600,9,...", so field
        // 6 is output 2's source code.
        doc.field("E,", 6, c.code);
        RtxFindings found;
        const RtxValues v = loadRtx(doc.note.dataString, doc.env(), 2, &found);
        EXPECT_EQ(v.source, c.source) << name;
        EXPECT_EQ(found.titleMismatch, c.mismatch) << name;
        const QString refused = applyRtxUnseen(doc.note, doc.env(), 2);
        // Only a title mismatch refuses the unseen apply; a code the line cannot show (J8W 10, J4W
        // 9) loads as -1 yet is not refused.
        EXPECT_EQ(refused.isEmpty(), !c.mismatch) << name;
        // The stored code survives in every case, including refused and unshowable ones.
        EXPECT_EQ(doc.get("E,", 6), c.code) << name << ": only the line's own codes are ever written";
        // When the apply is refused or the code has no choice, the default list line "RTX 2
        // SOURCE: WINDING" is expected to remain.
        const QString word = *c.word ? QString::fromLatin1(c.word) : QStringLiteral("WINDING");   // else it stays
        EXPECT_TRUE(doc.listHas(QStringLiteral("RTX 2 SOURCE: ") + word)) << name;
    }
}

TEST(LineDifferences, SendWarnings)
{
    // Alarm 1 with word A 20 (source 5, low bits zero) and word B 4, the pairing the alarm table
    // treats as cooling, followed by six set points from 700 to 950.
    const QString cooling = QStringLiteral("C,20,4,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,");
    struct Case
    {
        Line line;
        QStringList records;
        const char* warning;
    } cases[] = {
        {Line::J8w, {cooling, QStringLiteral("G,2,-40,0,1,1,0,0,0,0,")},
         "Alarm 1 Source doesn't Match Channel 3 Title.\r\nPlease Change Alarm Source Setting before Attempting to "
         "Resend Data."},
        {Line::J8w, {cooling, QStringLiteral("E,3,4000,20000,0,1600,9,4000,20000,0,1600,3,4000,20000,0,1600,")},
         "Retransmit 2 Source doesn't Match Channel 3 Title.\r\nPlease Change Retransmit Source Setting before "
         "Attempting to Resend Data."},
        {Line::J8w, {cooling}, ""},
        {Line::J8w, {}, "No Cooling Stages Have Been Defined.\r\nPlease Set Up at least One Alarm Set Point for a "
                        "Cooling Function before Attempting to Resend Data."},
        // J4W checks neither titles nor retransmit outputs.
        {Line::J4w, {cooling, QStringLiteral("E,3,4000,20000,0,1600,9,4000,20000,0,1600,3,4000,20000,0,1600,")}, ""},
        {Line::J4w, {QStringLiteral("E,3,4000,20000,0,1600,9,4000,20000,0,1600,3,4000,20000,0,1600,")},
         "No Cooling Stages Have Been Defined.\r\nPlease Set Up at least One Alarm Set Point for a Cooling Function "
         "before Attempting to Resend Data."},
    };
    for (const Case& c : cases) {
        LineDoc doc(c.line);
        // Each record is put into the data string under the letter it begins with.
        for (const QString& r : c.records)
            setTxtCfg(doc.note.dataString, r.left(1), QString(), r, false);
        // Counts the retransmit callback: the J8W check visits three outputs, and J4W visits none
        // because it checks no retransmit output.
        int rtxLoaded = 0;
        const SendChecks checks = collectSendChecks(
            doc.note, doc.env(), [](int) { return true; },
            [&](int) {
                ++rtxLoaded;
                return true;
            });
        // The expected warnings are these. A G title of 2 makes alarm 1's source clash with
        // channel 3. Output 2's code 9 clashes on J8W. With no records, no cooling stage is found.
        // J4W reports only the missing cooling stage.
        EXPECT_EQ(sendWarning(checks, doc.profile), QString::fromLatin1(c.warning)) << nameOf(c.line);
        EXPECT_EQ(rtxLoaded, c.line == Line::J4w ? 0 : 3) << nameOf(c.line);
    }
}

TEST(LineDifferences, SingleChannelOffsetReachesItsListLine)
{
    struct Case
    {
        Line line;
        const char* offset;
        int stored;              // G field 6 after Apply
        QStringList present, absent;
    } cases[] = {
        {Line::J4w, "1.5", 15, {utf("RTD OFFSET: 1.5 °C")}, {QStringLiteral("RTD 1 OFFSET:"), QStringLiteral("CHANNEL 2 TITLE:")}},
        {Line::J4w, "-2.5", -25, {utf("RTD OFFSET: -2.5 °C")}, {}},
        // Out of range: refused, the line and the field keep their contents.
        {Line::J4w, "30", 0, {utf("RTD OFFSET: 0 °C")}, {}},
        {Line::J5w, "1.5", 15, {utf("RTD 1 OFFSET: 1.5 °C")}, {QStringLiteral("RTD OFFSET:")}},
        {Line::J8w, "1.5", 15, {utf("RTD 1 OFFSET: 1.5 °C"), utf("RTD 3 OFFSET: 0.0 °C")}, {QStringLiteral("RTD OFFSET:")}},
    };
    for (const Case& c : cases) {
        LineDoc doc(c.line);
        // Only RTD 1's offset is changed; every other system value is read back from the document
        // and applied unchanged.
        SystemValues v = readSystemValues(doc.note, 6);
        v.rtdOffset[0] = QString::fromLatin1(c.offset);
        applySystemValues(doc.note, 6, doc.profile.modelType, 1, v);
        // Offsets are stored in tenths, so "1.5" becomes 15 and "-2.5" becomes -25. The
        // out-of-range "30" is refused, and the field keeps its default 0.
        EXPECT_EQ(doc.get("G,", 6), c.stored) << nameOf(c.line) << " " << c.offset;
        for (const QString& line : c.present)
            EXPECT_TRUE(doc.listHas(line)) << nameOf(c.line) << " " << c.offset << ": " << line.toStdString();
        // Absent lines are matched only at a line start, so the single-channel label "RTD OFFSET:"
        // must not appear on J5W or J8W. On J4W, neither the numbered offset label nor the channel
        // 2 title appears.
        for (const QString& start : c.absent)
            EXPECT_FALSE(doc.note.settingList.text().contains(kCrLf + start)) << nameOf(c.line) << ": " << start.toStdString();
    }
}
