// The FK line's alarms and retransmit outputs without a window: the words and fields through
// the line's channel tables, the channel-off checks and findings, the list lines, the sources
// each model offers, and the order of Send Data's warnings.
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/AlarmGroup.h"
#include "gen1/configurators/j5w/ConfigPasses.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/RtxGroup.h"

#include <gtest/gtest.h>

using namespace j5w;

namespace {
// listHas puts this on both sides of the searched line, so only a whole line between two line
// breaks matches.
const QString kCrLf = QStringLiteral("\r\n");
// Used for expected texts that hold ° or µ.
QString utf(const char* s) { return QString::fromUtf8(s); }

// A note of the line's defaults for a model type.
struct FkDoc
{
    // Model type 9 is the default. The note starts from the profile's level-six default data
    // string and setting list.
    explicit FkDoc(int modelType = 9) : modelType(modelType)
    {
        note.dataString.setText(profile.defaultDataString(6));
        note.settingList.setText(profile.defaultSettingList(6));
    }
    // Writes a field of the note's level-six data as decimal text.
    void field(const char* key, int n, qint64 value)
    {
        setSys(note.dataString, 6, QString::fromLatin1(key), QString::number(value), n);
    }
    qint32 get(const char* key, int n) const { return getSys(note.dataString, QString::fromLatin1(key), n); }
    // Joins count consecutive fields from first with commas. For example, fields("D,", 6, 4) gives
    // D fields 6 to 9.
    QString fields(const char* key, int first, int count) const
    {
        QStringList list;
        for (int k = 0; k < count; ++k)
            list << QString::number(get(key, first + k));
        return list.join(QLatin1Char(','));
    }
    // Built from the current data on each call, so G fields written before the call are seen.
    AlarmEnv env() const { return alarmEnv(profile, note.dataString, 6, modelType); }
    bool listHas(const QString& line) const { return note.settingList.text().contains(kCrLf + line + kCrLf); }

    LineProfile profile = LineProfile::jvw();
    int modelType;
    ConfigNote note;
};

// Enumerator values 0 to 3 are the alarm source choices, in the order the alarm editor offers
// them.
enum Channel { Remote, Ch1, Ch2, Ch3 };
} // namespace

// Worked from the rows: word A's source code is A / 4 mod 16. 4, 8 and 12 give channels 1 to 3,
// while 16 and 255 give codes 4 and 15, for which no option exists (-1).
TEST(FkAlarms, WordsDecodeThroughTheChannelTable)
{
    struct Case
    {
        const char* name;
        int item;             // menu index
        int g2, g3;           // channels 2 and 3 title codes
        int wordA, wordB;
        int source, coil, sfail, chk, seq, seff, sbk, altim;
        int channelOff;       // the finding: the source's channel is off
    } cases[] = {
        {"word A 4 is channel 1", 1, 1, 1, 4, 0, Ch1, 0, 0, 0, 0, 0, 0, 3, 0},
        {"word A 8 is channel 2", 2, 1, 1, 8, 0, Ch2, 0, 0, 0, 0, 0, 0, 3, 0},
        {"word A 12 is channel 3", 3, 1, 1, 12, 0, Ch3, 0, 0, 0, 0, 0, 0, 3, 0},
        // A source code the line lacks shows no option.
        {"word A 16 shows no source", 4, 1, 1, 16, 0, -1, 0, 0, 0, 0, 0, 0, 3, 0},
        {"every bit of A: source 15 shows none", 5, 1, 1, 255, 2, -1, 1, 1, 1, 1, 2, 0, 3, 0},
        {"flags around channel 3", 5, 1, 1, 12 + 64 + 2, 0, Ch3, 0, 1, 1, 0, 0, 0, 3, 0},
        {"channel 2 off", 1, 0, 1, 8, 0, Ch2, 0, 0, 0, 0, 0, 0, 3, 2},
        {"channel 3 off, alarm 12", 11, 1, 0, 12, 0, Ch3, 0, 0, 0, 0, 0, 0, 3, 3},
        {"channel 3 off does not touch channel 2", 7, 1, 0, 8, 0, Ch2, 0, 0, 0, 0, 0, 0, 3, 0},
        {"B 96 is Both", 8, 1, 1, 0, 96, Remote, 0, 0, 0, 0, 0, 0, 0, 0},
        {"B 64 is Calendar, setback", 9, 1, 1, 0, 192, Remote, 0, 0, 0, 0, 0, 1, 1, 0},
        {"B 33 is Daily, energized", 10, 1, 1, 0, 33, Remote, 0, 0, 0, 0, 1, 0, 2, 0},
        {"B 3 shows no effect", 6, 1, 1, 1, 3, Remote, 1, 0, 0, 0, -1, 0, 3, 0},
        // The line has no connected equipment: bits 2 to 4 of B force nothing.
        {"B 16 keeps the source and coil", 6, 1, 1, 7, 16, Ch1, 1, 1, 0, 0, 0, 0, 3, 0},
    };
    for (const Case& c : cases) {
        FkDoc doc;
        doc.field("G,", 2, c.g2);
        doc.field("G,", 3, c.g3);
        // Items 1 to 6 live in the C record and the rest in D. Word B sits in the field after word
        // A.
        const char* key = c.item <= 6 ? "C," : "D,";
        doc.field(key, alarmFirstField(c.item), c.wordA);
        doc.field(key, alarmFirstField(c.item) + 1, c.wordB);
        AlarmFindings found;
        const AlarmValues v = loadAlarm(doc.note.dataString, doc.env(), c.item, &found);
        EXPECT_EQ(v.source, c.source) << c.name;
        // From the rows: bit values 1, 2 and 64 of A give coil, sensor failure and check. In B,
        // 128 gives setback, 96/64/32/0 give time triggers 0 to 3, and B & 3 gives the effect,
        // where 3 has no option.
        EXPECT_EQ((QList<int>{v.coil, v.sfail, v.chk, v.seq, v.seff, v.sbk, v.altim}),
                  (QList<int>{c.coil, c.sfail, c.chk, c.seq, c.seff, c.sbk, c.altim}))
            << c.name;
        // channelOff names the off channel only when the decoded source sits on it.
        EXPECT_EQ(found.channelOff, c.channelOff) << c.name;
        EXPECT_TRUE(found.cooling) << c.name << ": every alarm counts as a cooling stage";
        EXPECT_FALSE(found.titleMismatch) << c.name;
    }
}

TEST(FkAlarms, AlarmNineWritesItsFieldsAndLines)
{
    FkDoc doc;
    AlarmValues v;
    v.source = Ch1;
    v.coil = 1;
    v.sfail = 1;
    v.chk = 1;
    v.seff = 2;
    v.altim = 0;
    v.sbk = 1;
    v.setpoint = QStringLiteral("250.0");
    v.ahys = QStringLiteral("0");
    ASSERT_EQ(checkAlarm(v, doc.env(), 8), QString());
    writeAlarm(doc.note, doc.env(), 8, v);
    // Item 8 is alarm 9. Worked: 71 is 4 for channel 1 plus 1, 2 and 64 for coil, sensor failure
    // and check. 226 is 128 setback, plus 96 Both, plus effect 2. 2500 is 250.0 in tenths.
    EXPECT_EQ(doc.fields("D,", 6, 4), QStringLiteral("71,226,2500,0"));
    EXPECT_EQ(doc.get("D,", 5), 10) << "alarm 7's hysteresis stays";
    EXPECT_EQ(doc.get("D,", 10), 0) << "alarm 10's word A stays";
    for (const char* line : {"ALARM 9 SOURCE: CHANNEL 1", "ALARM 9 TRIGGER: BOTH", "ALARM 9 SEQUENCING: DISABLED",
                             "ALARM 9 CHECK: ENABLED", "ALARM 9 SETBACK: ENABLED", "ALARM 9 COIL STATUS: NORMALLY ENERGIZED",
                             "ALARM 9 SENSOR FAILURE: ON", "ALARM 9 SENSOR FAILURE EFFECT: TOGGLE",
                             "ALARM 9 SET POINT:  250 °C", "ALARM 9 HYSTERESIS:  0 °C"})
        EXPECT_TRUE(doc.listHas(utf(line))) << line;
    // This line has no connected equipment, so the list gets no such lines.
    EXPECT_FALSE(doc.note.settingList.text().contains(QStringLiteral("CONNECTED EQUIPMENT")));

    // Alarm 7 (AUX), from a stored B with equipment bits: the unseen pass keeps them.
    doc.field("D,", 3, 16 + 128);
    ASSERT_EQ(applyAlarmUnseen(doc.note, doc.env(), 7), QString());
    EXPECT_EQ(doc.fields("D,", 2, 4), QStringLiteral("0,144,1000,10"));
    EXPECT_TRUE(doc.listHas(QStringLiteral("ALARM 7 (AUX) SETBACK: ENABLED")));
    EXPECT_TRUE(doc.listHas(utf("ALARM 7 (AUX) SET POINT:  100 °C")));
}

TEST(FkAlarms, ChecksGiveAllTheirMessages)
{
    // The messages follow each other in this order: setpoint, hysteresis, channel. Both bounds are
    // inclusive: -40 and 250, and 0 and 20, pass.
    const QString setpoint = utf(" setpoint out of range. Use a value between -40 °C and 250 °C.\r\n");
    const QString hysteresis = utf(" hysteresis out of range. Use a value between 0 °C and 20 °C.\r\n");
    const QString channel2 = QStringLiteral(" source, channel 2 is turned off. Use another setting.\r\n");
    const QString channel3 = QStringLiteral(" source, channel 3 is turned off. Use another setting.\r\n");
    struct Case
    {
        const char* name;
        int item;
        const char* setpoint;
        const char* hysteresis;
        int source, g2, g3;
        QStringList messages;   // after the label
    } cases[] = {
        {"250.0 and 0 pass", 1, "250.0", "0", Ch1, 1, 1, {}},
        {"-40.0 and 20 pass", 1, "-40.0", "20", Remote, 0, 0, {}},
        {"250.1", 8, "250.1", "1", Ch1, 1, 1, {setpoint}},
        {"-40.1", 1, "-40.1", "1", Ch1, 1, 1, {setpoint}},
        {"-0.1 hysteresis", 1, "70", "-0.1", Ch1, 1, 1, {hysteresis}},
        {"20.1 hysteresis", 1, "70", "20.1", Ch1, 1, 1, {hysteresis}},
        {"channel 2 off", 1, "70", "1", Ch2, 0, 1, {channel2}},
        {"channel 3 off", 11, "70", "1", Ch3, 1, 0, {channel3}},
        {"channel 2 on, 3 off", 1, "70", "1", Ch2, 1, 0, {}},
        {"all at once", 7, "300", "25", Ch3, 1, 0, {setpoint, hysteresis, channel3}},
    };
    for (const Case& c : cases) {
        FkDoc doc;
        doc.field("G,", 2, c.g2);
        doc.field("G,", 3, c.g3);
        AlarmValues v;
        v.source = c.source;
        v.setpoint = QString::fromLatin1(c.setpoint);
        v.ahys = QString::fromLatin1(c.hysteresis);
        // Item 7 is labelled "Alarm 7". Every other item is labelled with alarmNumber().
        const QString label = c.item == 7 ? QStringLiteral("Alarm 7") : QStringLiteral("Alarm %1").arg(alarmNumber(c.item));
        QString expected;
        for (const QString& m : c.messages)
            expected += label + m;
        // The result joins every failing message in order, each preceded by the label. It is empty
        // when all checks pass.
        EXPECT_EQ(checkAlarm(v, doc.env(), c.item), expected) << c.name;
    }
}

TEST(FkAlarms, TheEditorOffersTheModelsChannels)
{
    struct Case
    {
        int modelType, g2, g3;
        // Model 9 offers four sources, 7 offers three and 3 offers two. A G code of 0 disables a
        // channel, while any other code seen here (1, 4) enables it.
        QStringList shown;   // "(off)" marks a disabled option
    } cases[] = {
        {9, 1, 1, {"Remote", "Channel 1", "Channel 2", "Channel 3"}},
        {9, 0, 4, {"Remote", "Channel 1", "Channel 2 (off)", "Channel 3"}},
        {7, 1, 0, {"Remote", "Channel 1", "Channel 2"}},
        {3, 0, 0, {"Remote", "Channel 1"}},
    };
    for (const Case& c : cases) {
        FkDoc doc(c.modelType);
        doc.field("G,", 2, c.g2);
        doc.field("G,", 3, c.g3);
        const AlarmLayout layout = alarmLayout(doc.env());
        QStringList shown;
        for (const SourceOffer& o : layout.sources)
            shown << o.caption + (o.enabled ? QString() : QStringLiteral(" (off)"));
        EXPECT_EQ(shown, c.shown) << c.modelType;
        EXPECT_FALSE(layout.connectedEquipment) << c.modelType;
        EXPECT_TRUE(layout.hysteresis) << c.modelType;
        EXPECT_TRUE(layout.timeTriggerAndSetback) << c.modelType;
    }
}

// A retransmit source counts from 0 for channel 1, so stored code 3 decodes to 2.
TEST(FkRetransmits, LoadingFindsTheChannelAndKeepsTheSelectionOfAnUnknownCode)
{
    struct Case
    {
        const char* name;
        int g2, g3;
        const char* stored;   // output 2's five fields
        int source;           // the decoded choice (-1: none, the selection stays)
        int channelOff;
        const char* written;  // after the unseen apply ("" refused)
    } cases[] = {
        {"channel 1", 1, 1, "1,4000,20000,0,1600", 0, 0, "1,4000,20000,0,1600"},
        {"channel 3", 1, 1, "3,0,24000,-400,2500", 2, 0, "3,0,24000,-400,2500"},
        {"channel 2 off", 0, 1, "2,4000,20000,0,1600", 1, 2, ""},
        {"channel 3 off", 1, 0, "3,4000,20000,0,1600", 2, 3, ""},
        // A code out of its range: the unseen pass leaves the output as stored (a new editor
        // shows channel 1, and the user's Apply writes its code).
        {"code 0", 1, 1, "0,4000,20000,0,1600", -1, 0, "0,4000,20000,0,1600"},
        {"code 7", 0, 0, "7,4000,20000,5,1600", -1, 0, "7,4000,20000,5,1600"},
    };
    for (const Case& c : cases) {
        FkDoc doc;
        doc.field("G,", 2, c.g2);
        doc.field("G,", 3, c.g3);
        const QStringList fields = QString::fromLatin1(c.stored).split(QLatin1Char(','));
        // Output 2's fields are E fields 6 to 10.
        for (int k = 0; k < 5; ++k)
            doc.field("E,", 6 + k, fields.at(k).toLongLong());
        RtxFindings found;
        const RtxValues v = loadRtx(doc.note.dataString, doc.env(), 2, &found);
        EXPECT_EQ(v.source, c.source) << c.name;
        EXPECT_EQ(found.channelOff, c.channelOff) << c.name;
        EXPECT_FALSE(found.titleMismatch) << c.name;
        // The unseen apply returns a message and writes nothing when the source channel is off.
        // Codes 0 and 7 decode to no choice, raise no finding and are written back unchanged.
        EXPECT_EQ(applyRtxUnseen(doc.note, doc.env(), 2).isEmpty(), *c.written != 0) << c.name;
        EXPECT_EQ(doc.fields("E,", 6, 5), QString::fromLatin1(*c.written ? c.written : c.stored)) << c.name;
    }
}

TEST(FkRetransmits, ChecksGiveAllTheirMessages)
{
    // The currents run from 0 to 24000, and the zero scale may not exceed the full scale. Zero
    // above full therefore gives both current messages.
    const QString zero = utf(" zero scale setting out of range. Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA).\r\n");
    const QString full = utf(" full scale setting out of range. Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA.\r\n");
    const QString zeroT = utf(" zero scale temperature setting out of range. Use a value between -40 °C and 250 °C.\r\n");
    const QString fullT = utf(" full scale temperature setting out of range. Use a value between -40 °C and 250 °C.\r\n");
    const QString channel2 = QStringLiteral(" source, channel 2 is turned off. Use another setting.\r\n");
    struct Case
    {
        const char* name;
        int source, g2;
        const char* zeroI;
        const char* fullI;
        const char* zeroRef;
        const char* fullRef;
        QStringList messages;
    } cases[] = {
        {"limits pass", 2, 1, "0", "24000", "-40.0", "250.0", {}},
        {"zero above full", 0, 1, "4000", "3000", "0", "160", {zero, full}},
        {"negative zero", 0, 1, "-1", "20000", "0", "160", {zero}},
        {"24001", 0, 1, "4000", "24001", "0", "160", {full}},
        {"references", 0, 1, "4000", "20000", "-40.1", "250.1", {zeroT, fullT}},
        {"channel 2 off", 1, 0, "4000", "20000", "0", "160", {channel2}},
        {"channel 1 with channel 2 off", 0, 0, "4000", "20000", "0", "160", {}},
    };
    for (const Case& c : cases) {
        FkDoc doc;
        doc.field("G,", 2, c.g2);
        RtxValues v;
        v.source = c.source;
        v.zeroI = QString::fromLatin1(c.zeroI);
        v.fullI = QString::fromLatin1(c.fullI);
        v.zeroT = QString::fromLatin1(c.zeroRef);
        v.fullT = QString::fromLatin1(c.fullRef);
        QString expected;
        for (const QString& m : c.messages)
            expected += QStringLiteral("RTX 3") + m;
        // Output 3 is labelled "RTX 3". Only a source on an off channel adds the channel message,
        // so channel 1 passes with channel 2 off.
        EXPECT_EQ(checkRtx(v, doc.env(), 3), expected) << c.name;
    }

    // Written: the code, the currents, the references in tenths, and the output's lines.
    FkDoc doc;
    RtxValues v;
    v.source = 2;
    v.zeroI = QStringLiteral("4000");
    v.fullI = QStringLiteral("20000");
    v.zeroT = QStringLiteral("-40.0");
    v.fullT = QStringLiteral("250.0");
    // Worked: source 2 is written as code 3 in E field 1. The references -40.0 and 250.0 become
    // -400 and 2500 tenths. Output 2's default fields stay untouched.
    writeRtx(doc.note, doc.env(), 1, v);
    EXPECT_EQ(doc.fields("E,", 1, 5), QStringLiteral("3,4000,20000,-400,2500"));
    EXPECT_EQ(doc.fields("E,", 6, 5), QStringLiteral("2,4000,20000,0,1600"));
    for (const char* line : {"RTX 1 SOURCE: CHANNEL 3", "RTX 1 ZERO SCALE:  4000 µA", "RTX 1 FULL SCALE:  20000 µA",
                             "RTX 1 ZERO REFERENCE: -40 °C", "RTX 1 FULL REFERENCE:  250 °C"})
        EXPECT_TRUE(doc.listHas(utf(line))) << line;
}

TEST(FkRetransmits, TheEditorOffersTheModelsChannels)
{
    struct Case
    {
        int modelType, g2, g3;
        QStringList shown;
    } cases[] = {
        {9, 1, 1, {"Channel 1", "Channel 2", "Channel 3"}},
        {9, 0, 0, {"Channel 1", "Channel 2 (off)", "Channel 3 (off)"}},
        {7, 5, 1, {"Channel 1", "Channel 2"}},
        {7, 0, 1, {"Channel 1", "Channel 2 (off)"}},
        {3, 0, 0, {"Channel 1"}},
    };
    for (const Case& c : cases) {
        FkDoc doc(c.modelType);
        doc.field("G,", 2, c.g2);
        doc.field("G,", 3, c.g3);
        QStringList shown;
        for (const SourceOffer& o : offeredRtxSources(doc.env()))
            shown << o.caption + (o.enabled ? QString() : QStringLiteral(" (off)"));
        EXPECT_EQ(shown, c.shown) << c.modelType << " " << c.g2 << " " << c.g3;
    }
}

TEST(FkSendChecks, TheFirstFindingInTheLinesOrderWarns)
{
    // sendWarning gives the text of the first finding in the line's order. These rows show an
    // alarm on channel 2 checked before the outputs. They also show output 2 before an alarm on
    // channel 3, and alarm 12 before output 3.
    const QString alarm = QStringLiteral("Please Change Alarm Source Setting before Attempting to Resend Data.");
    const QString rtx = QStringLiteral("Please Change Retransmit Source Setting before Attempting to Resend Data.");
    struct Field
    {
        const char* key;
        int n;
        int value;
    };
    // Outputs on channels 1, 2 and 3.
    const QList<Field> outputs{{"E,", 1, 1}, {"E,", 6, 2}, {"E,", 11, 3}};
    struct Case
    {
        const char* name;
        int g2, g3;
        QList<Field> fields;
        QList<int> hiddenAlarms;    // menu items not visible
        QString warning;
    } cases[] = {
        {"all on", 1, 1, {}, {}, QString()},
        {"no alarm item", 1, 1, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         QStringLiteral("No Cooling Stages Have Been Defined.\r\nPlease Set Up at least One Alarm Set Point for a Cooling "
                        "Function before Attempting to Resend Data.")},
        {"alarm on channel 2 before the outputs", 0, 1, {{"C,", 1, 8}}, {},
         QStringLiteral("Alarm 1 Source is Set to Channel 2. But Channel 2 is Off.\r\n") + alarm},
        {"the last alarm found", 0, 1, {{"C,", 1, 8}, {"C,", 9, 8}}, {},
         QStringLiteral("Alarm 3 Source is Set to Channel 2. But Channel 2 is Off.\r\n") + alarm},
        {"a hidden alarm is not looked at", 0, 1, {{"C,", 1, 8}, {"E,", 1, 1}, {"E,", 6, 1}, {"E,", 11, 1}}, {1},
         QString()},
        {"output on channel 2 before an alarm on 3", 0, 0, outputs + QList<Field>{{"C,", 1, 12}}, {},
         QStringLiteral("Retransmit 2 Source is Set to Channel 2. But Channel 2 is Off.\r\n") + rtx},
        {"alarm 12 on channel 3 before output 3", 1, 0, outputs + QList<Field>{{"D,", 18, 12}}, {},
         QStringLiteral("Alarm 12 Source is Set to Channel 3. But Channel 3 is Off.\r\n") + alarm},
        {"output 3 on channel 3", 1, 0, outputs, {},
         QStringLiteral("Retransmit 3 Source is Set to Channel 3. But Channel 3 is Off.\r\n") + rtx},
    };
    for (const Case& c : cases) {
        FkDoc doc;
        doc.field("G,", 2, c.g2);
        doc.field("G,", 3, c.g3);
        for (const Field& f : c.fields)
            doc.field(f.key, f.n, f.value);
        // The first predicate tells whether an alarm item is visible. The second accepts every
        // index.
        const SendChecks checks = collectSendChecks(
            doc.note, doc.env(), [&](int item) { return !c.hiddenAlarms.contains(item); }, [](int) { return true; });
        EXPECT_EQ(sendWarning(checks, doc.profile), c.warning) << c.name;
    }
}
