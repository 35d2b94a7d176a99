// The alarm and retransmit groups, the send checks and the RTD table points, without a window.
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/j5w/AlarmGroup.h"
#include "gen1/configurators/j5w/ConfigPasses.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "gen1/configurators/j5w/RtdTable.h"
#include "gen1/configurators/j5w/RtxGroup.h"

#include <gtest/gtest.h>

#include <functional>

using namespace j5w;

namespace {
// Lines of the setting list end in CR LF; listHas relies on this to match whole lines.
const QString kCrLf = QStringLiteral("\r\n");
// A full C record; the case "a cooling stage" shows that it gives the send checks a defined
// cooling stage, which the default data string lacks.
const QString kCooling =
    QStringLiteral("C,12,5,655,15,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,");
// Expected texts hold ° and µ and are read as UTF-8; fromLatin1 would turn each of these signs
// into two characters.
QString utf(const char* s) { return QString::fromUtf8(s); }

// A note built from the line profile's default data string and setting list for one format level,
// with helpers to set and read numbered fields and to build the alarm environment. Each case makes
// its own Doc, so no state passes between cases.
struct Doc
{
    // Level 6 and the J5W profile unless given; both texts start from that profile's defaults for
    // the level.
    explicit Doc(int level = 6, const LineProfile& p = LineProfile::j5w()) : profile(p), level(level)
    {
        note.dataString.setText(profile.defaultDataString(level));
        note.settingList.setText(profile.defaultSettingList(level));
    }
    // Writes field n of the record named by key as a decimal number, through setSys at the Doc's
    // level.
    void field(const char* key, int n, qint64 value)
    {
        setSys(note.dataString, level, QString::fromLatin1(key), QString::number(value), n);
    }
    // Reads field n back as a 32-bit value, the width the cases compare with.
    qint32 get(const char* key, int n) const { return getSys(note.dataString, QString::fromLatin1(key), n); }
    // Model type 5 unless given; the environment is read from the current data string, so fields
    // set before the call count.
    AlarmEnv env(int modelType = 5) const { return alarmEnv(profile, note.dataString, level, modelType); }
    // True only for a whole line that follows CR LF or starts the text and is itself followed by
    // CR LF, so a longer line that begins with the same text does not match.
    bool listHas(const QString& line) const
    {
        return note.settingList.text().contains(kCrLf + line + kCrLf) || note.settingList.text().startsWith(line + kCrLf);
    }
    LineProfile profile;
    int level;
    ConfigNote note;
};
} // namespace

// Item 7 is the AUX alarm, so from item 8 on the alarm number runs one ahead (item 8 is alarm 9,
// item 11 is alarm 12). Alarms 1 to 6 sit in record C four fields apart (item 6 starts at field
// 21); the others sit in record D from field 2 (item 8 at 6, item 11 at 18).
TEST(AlarmGroup, ItemsNumberTheAlarmsAndTheirFields)
{
    struct Case
    {
        int item, number;
        const char* record;
        int first;
        const char* title;
        const char* prefix;
    } cases[] = {{1, 1, "C,", 1, "Alarm 1", "ALARM 1 "},      {6, 6, "C,", 21, "Alarm 6", "ALARM 6 "},
                 {7, 7, "D,", 2, "Alarm 7 (AUX)", "ALARM 7 (AUX) "}, {8, 9, "D,", 6, "Alarm 9", "ALARM 9 "},
                 {11, 12, "D,", 18, "Alarm 12", "ALARM 12 "}};
    for (const Case& c : cases) {
        EXPECT_EQ(alarmNumber(c.item), c.number) << c.item;
        EXPECT_EQ(alarmRecord(c.item), QString::fromLatin1(c.record)) << c.item;
        EXPECT_EQ(alarmFirstField(c.item), c.first) << c.item;
        EXPECT_EQ(alarmTitle(c.item), QString::fromLatin1(c.title)) << c.item;
        EXPECT_EQ(alarmListPrefix(c.item), QString::fromLatin1(c.prefix)) << c.item;
    }
}

TEST(AlarmGroup, LoadingDecodesTheWordsThroughTheLineTable)
{
    struct Case
    {
        const char* name;
        int level, g1;
        qint32 a, b, setPoint, hysteresis;
        int source, coil, seff, conn, sfail, altim, sbk;
        const char* setText;
        bool mismatch, cooling;
    } cases[] = {
        {"winding fans", 6, 2, 12, 5, 655, 15, SrcWinding, 0, 1, EqFans, 0, 3, 0, " 65.5", false, true},
        {"bottom oil under ambient", 6, 2, 20, 20, 700, 10, SrcBottomOil, 0, 0, EqChange, 0, 3, 0, " 70", true, false},
        {"bottom oil under bottom oil", 6, 3, 20, 8, 700, 10, SrcBottomOil, 0, 0, EqPumps, 0, 3, 0, " 70", false, true},
        // A code no option stands for shows no option (-1).
        {"code 6 shows none", 6, 2, 24, 4, 700, 10, -1, 0, 0, EqFans, 0, 3, 0, " 70", false, false},
        {"effect 3 shows none", 6, 2, 1, 3, 700, 10, SrcRemote, 1, -1, EqAlarm, 0, 3, 0, " 70", false, false},
        {"equipment 7 shows none", 6, 2, 0, 28, 700, 10, SrcRemote, 0, 0, -1, 0, 3, 0, " 70", false, false},
        {"word A above 255 shows none", 6, 2, 256 + 8, 4, 700, 10, -1, -1, 0, EqFans, -1, 3, 0, " 70", false, false},
        {"word B above 255 shows none", 6, 2, 8, 256 + 4, 700, 10, SrcFluid, 0, -1, -1, 0, -1, -1, " 70", false, false},
        {"energized coil, stored effect wins", 6, 2, 1, 2, 700, 10, SrcRemote, 1, 2, EqAlarm, 0, 3, 0, " 70", false, false},
        {"I Load whole amperes", 6, 2, 16, 4 + 128 + 96, 800, 20, SrcILoad, 0, 0, EqFans, 0, 0, 1, " 800", false, true},
        {"level 5 ignores trigger and setback", 5, 2, 8, 4 + 128 + 32, -50, 10, SrcFluid, 0, 0, EqFans, 0, 3, 0, "-5", false,
         true},
        // Equipment None greys the source, coil and failure, shown as stored.
        {"None shows the stored source, coil and failure", 6, 2, 8 + 3, 16, 700, 10, SrcFluid, 1, 0, EqNone, 1, 3, 0, " 70",
         false, false},
    };
    // Fields 1 to 4 of record C are alarm 1's word A, word B, set point and hysteresis; G field 1
    // is the title a source is matched against (2 flags bottom oil, 3 does not). The set point
    // shows in tenths, with a space for a positive sign (655 as " 65.5", -50 as "-5"), and in
    // whole amperes for I Load (800 as " 800").
    for (const Case& c : cases) {
        Doc doc(c.level);
        doc.field("G,", 1, c.g1);
        doc.field("C,", 1, c.a);
        doc.field("C,", 2, c.b);
        doc.field("C,", 3, c.setPoint);
        doc.field("C,", 4, c.hysteresis);
        AlarmFindings found;
        // found is optional; here it collects the title mismatch and whether the alarm counts as
        // cooling.
        const AlarmValues v = loadAlarm(doc.note.dataString, doc.env(), 1, &found);
        EXPECT_EQ(v.source, c.source) << c.name;
        EXPECT_EQ(v.coil, c.coil) << c.name;
        EXPECT_EQ(v.seff, c.seff) << c.name;
        EXPECT_EQ(v.conn, c.conn) << c.name;
        EXPECT_EQ(v.sfail, c.sfail) << c.name;
        EXPECT_EQ(v.altim, c.altim) << c.name;
        EXPECT_EQ(v.sbk, c.sbk) << c.name;
        EXPECT_EQ(v.setpoint, QString::fromLatin1(c.setText)) << c.name;
        EXPECT_EQ(found.titleMismatch, c.mismatch) << c.name;
        EXPECT_EQ(found.cooling, c.cooling) << c.name;
    }
}

// The unseen pass writes no field: every word stays as it came, those no option shows too.
// A change writes the changed choice's bits into the stored word; a word the user changed
// loses the bits above its eight, and keeps those inside them no window shows.
TEST(AlarmGroup, WritingBackChangesOnlyWhatTheUserChanged)
{
    struct Case
    {
        const char* name;
        int level;
        qint32 a, b;
        std::function<void(AlarmValues&)> edit;   // none: the unseen pass
        qint32 wantA, wantB;
    } cases[] = {
        {"source code 6 kept", 6, 24 + 64, 4, {}, 24 + 64, 4},
        {"effect 3 kept", 6, 0, 3 + 8, {}, 0, 3 + 8},
        {"level 5 trigger and setback kept", 5, 0, 160 + 4, {}, 0, 160 + 4},
        {"a word above 255 kept", 6, 256 + 2, 512 + 20, {}, 256 + 2, 512 + 20},
        {"check changed: source code 6 stays", 6, 24, 4, [](AlarmValues& v) { v.chk = 1; }, 24 + 64, 4},
        {"equipment changed: effect 3 stays", 6, 0, 3 + 8, [](AlarmValues& v) { v.conn = EqFans; }, 0, 3 + 4},
        {"level 5 effect changed: bits 5 to 7, which no window shows, stay", 5, 0, 160 + 4,
         [](AlarmValues& v) { v.seff = 1; }, 0, 160 + 4 + 1},
        {"word A above 255 changed: the bits no option shows go", 6, 256 + 24, 4, [](AlarmValues& v) { v.coil = 1; },
         24 + 1, 4},
        {"source chosen for code 6", 6, 24 + 1, 4, [](AlarmValues& v) { v.source = SrcFluid; }, 8 + 1, 4},
    };
    // The unseen pass must return no messages. The edit path loads, edits a copy, and passes the
    // loaded values to checkAlarm and writeAlarm as the baseline that decides what changed.
    for (const Case& c : cases) {
        Doc doc(c.level);
        doc.field("C,", 1, c.a);
        doc.field("C,", 2, c.b);
        if (!c.edit) {
            EXPECT_EQ(applyAlarmUnseen(doc.note, doc.env(), 1), QString()) << c.name;
        } else {
            const AlarmValues loaded = loadAlarm(doc.note.dataString, doc.env(), 1);
            AlarmValues v = loaded;
            c.edit(v);
            ASSERT_EQ(checkAlarm(v, doc.env(), 1, &loaded), QString()) << c.name;
            writeAlarm(doc.note, doc.env(), 1, v, &loaded);
            // Alarm 1's default set point and hysteresis are written back as they were loaded.
            EXPECT_EQ(doc.get("C,", 3), 700) << c.name;
            EXPECT_EQ(doc.get("C,", 4), 10) << c.name;
        }
        // For example, "source chosen for code 6" starts from 24 + 1, and choosing SrcFluid writes
        // 8 + 1: the source part changes and the coil's 1 stays.
        EXPECT_EQ(doc.get("C,", 1), c.wantA) << c.name;
        EXPECT_EQ(doc.get("C,", 2), c.wantB) << c.name;
    }
}

// Every failing entry adds its own message ending in CR LF, set point before hysteresis; an empty
// expected text means both pass.
TEST(AlarmGroup, ChecksGiveAllTheirMessages)
{
    struct Case
    {
        const char* name;
        int item, level, source;
        qint32 maxCurrent;
        int g1;
        const char* setpoint;
        const char* hysteresis;
        const char* messages;   // "" passes
    } cases[] = {
        {"both out at level 6", 8, 6, SrcFluid, 1000, 2, "260", "0.5",
         "Alarm 9 setpoint out of range. Use a value between -40 °C and 250 °C.\r\n"
         "Alarm 9 hysteresis out of range. Use a value between 1 °C and 20 °C.\r\n"},
        {"250 at level 6", 1, 6, SrcFluid, 1000, 2, "250", "1", ""},
        {"250 at level 5", 1, 5, SrcFluid, 1000, 2, "250", "1",
         "Alarm 1 setpoint out of range. Use a value between -40 °C and 200 °C.\r\n"},
        {"-40 passes", 1, 6, SrcFluid, 1000, 2, "-40", "20", ""},
        {"hysteresis 0 A", 1, 6, SrcILoad, 1000, 2, "1000", "0", ""},
        {"load above F7", 1, 6, SrcILoad, 1000, 2, "1001", "200",
         "Alarm 1 setpoint out of range. Use a value between 0 A and 1000 A.\r\n"},
        {"F7 beyond a field", 1, 6, SrcILoad, 99999, 2, "40000", "201",
         "Alarm 1 setpoint out of range. Use a value between 0 A and 32767 A.\r\n"
         "Alarm 1 hysteresis out of range. Use a value between 0 A and 200 A.\r\n"},
        {"no number", 1, 6, SrcFluid, 1000, 2, "abc", "1",
         "Alarm 1 setpoint (abc) is not a number. Use a value between -40 °C and 250 °C.\r\n"},
        {"no number, load current", 1, 6, SrcILoad, 1000, 2, "10", "  x5 ",
         "Alarm 1 hysteresis (x5) is not a number. Use a value between 0 A and 200 A.\r\n"},
        {"empty and out of range", 8, 5, SrcFluid, 1000, 2, "", "21",
         "Alarm 9 setpoint () is not a number. Use a value between -40 °C and 200 °C.\r\n"
         "Alarm 9 hysteresis out of range. Use a value between 1 °C and 20 °C.\r\n"},
        {"ambient under bottom oil", 11, 6, SrcAmbient, 1000, 3, "70", "1",
         "Alarm 12 source doesn't match Channel 2 title. Use another setting.\r\n"},
        {"ambient under ambient", 11, 6, SrcAmbient, 1000, 2, "70", "1", ""},
    };
    // F field 7 sets the I Load limit, capped at 32767 A when it is larger (99999 gives 32767).
    // Temperature limits follow the level: 250 °C at 6 and 200 °C at 5.
    for (const Case& c : cases) {
        Doc doc(c.level);
        doc.field("F,", 7, c.maxCurrent);
        doc.field("G,", 1, c.g1);
        AlarmValues v;
        v.source = c.source;
        v.setpoint = QString::fromLatin1(c.setpoint);
        v.ahys = QString::fromLatin1(c.hysteresis);
        // A text that is not a number is quoted trimmed ("  x5 " becomes (x5)) and still gets the
        // range hint.
        EXPECT_EQ(checkAlarm(v, doc.env(), c.item), utf(c.messages)) << c.name;
    }
}

// 70.25 times ten is 702.5, which is stored as 702 by rounding half to even; 1.5 becomes 15
// exactly. The list keeps the text as typed, 70.25.
TEST(AlarmGroup, SetPointsRoundHalfToEvenAndListAsEntered)
{
    Doc doc;
    AlarmValues v = loadAlarm(doc.note.dataString, doc.env(), 1);
    v.setpoint = QStringLiteral("70.25");
    v.ahys = QStringLiteral("1.5");
    selectEquipment(v, EqFans);
    v.source = SrcWinding;
    ASSERT_EQ(checkAlarm(v, doc.env(), 1), QString());
    writeAlarm(doc.note, doc.env(), 1, v);
    EXPECT_EQ(doc.get("C,", 3), 702);
    EXPECT_EQ(doc.get("C,", 4), 15);
    EXPECT_TRUE(doc.listHas(utf("ALARM 1 SET POINT:  70.25 °C")));
    EXPECT_TRUE(doc.listHas(utf("ALARM 1 HYSTERESIS:  1.5 °C")));
    EXPECT_TRUE(doc.listHas(QStringLiteral("ALARM 1 SOURCE: WINDING")));
    EXPECT_TRUE(doc.listHas(QStringLiteral("ALARM 1 CONNECTED EQUIPMENT: FAN(S)")));

    // The same alarm rewritten with source I Load: 800 is stored as whole amperes and listed with
    // A instead of °C.
    v.source = SrcILoad;
    v.setpoint = QStringLiteral("800");
    v.ahys = QStringLiteral("0");
    writeAlarm(doc.note, doc.env(), 1, v);
    EXPECT_EQ(doc.get("C,", 3), 800);
    EXPECT_TRUE(doc.listHas(QStringLiteral("ALARM 1 SET POINT:  800 A")));
    EXPECT_TRUE(doc.listHas(QStringLiteral("ALARM 1 HYSTERESIS:  0 A")));
}

TEST(AlarmGroup, ListLinesFollowTheLevel)
{
    // At level 6, item 8's word B in D field 7 gains 128 + 32 from the daily trigger and the
    // enabled setback; at level 5 neither is written or listed, so the field holds 20.
    for (int level : {5, 6}) {
        Doc doc(level);
        AlarmValues v;
        v.source = SrcFluid;
        v.altim = 2;
        v.sbk = 1;
        v.setpoint = QStringLiteral("70");
        v.ahys = QStringLiteral("1");
        writeAlarm(doc.note, doc.env(), 8, v);
        EXPECT_EQ(doc.listHas(QStringLiteral("ALARM 9 TRIGGER: DAILY")), level == 6);
        EXPECT_EQ(doc.listHas(QStringLiteral("ALARM 9 SETBACK: ENABLED")), level == 6);
        EXPECT_TRUE(doc.listHas(QStringLiteral("ALARM 9 SOURCE: FLUID")));
        EXPECT_EQ(doc.get("D,", 6), 8);
        EXPECT_EQ(doc.get("D,", 7), level == 6 ? 20 + 128 + 32 : 20);
        EXPECT_EQ(doc.get("D,", 1), 0) << "alarm 8's coil is not touched";
    }
}

// Each select call rewrites the choices that depend on it. Equipment None moves the source to
// Remote and resets the coil, effect and failure, so later checks read what the earlier calls
// left.
TEST(AlarmGroup, ReactionsOfTheChoices)
{
    AlarmValues v;
    v.source = SrcWinding;
    selectCoil(v, 1);
    EXPECT_EQ(v.seff, 0);
    v.sfail = 1;
    selectEquipment(v, EqNone);
    EXPECT_EQ(v.source, SrcRemote);
    EXPECT_EQ(v.coil, 0);
    EXPECT_EQ(v.seff, 1);
    EXPECT_EQ(v.sfail, 0);
    selectEquipment(v, EqFans);
    EXPECT_EQ(v.conn, EqFans);
}

// Item n's bit has the value 1 << n: item 1 turns -1 into -3, and item 8 takes 256 off -3.
TEST(AlarmGroup, DisablingClearsTheItemsBitOfTheNotesMask)
{
    struct Case
    {
        const char* w;
        qint32 mn1;   // what the option window last left
        int item;
        qint32 written;
    } cases[] = {
        {"-1", -1, 1, -3},
        {"-3", -1, 1, -3},   // the bit is already clear: nothing borrowed from the others
        {"-3", 12345, 8, -3 - 256},
        {"2147483647", -1, 11, -2147483648 + 2147483647 - 2048},
    };
    for (const Case& c : cases) {
        Doc doc;
        // The mask is given as text and parsed to 64 bits before field writes it.
        doc.field("W,", 1, QString::fromLatin1(c.w).toLongLong());
        qint32 mn1 = c.mn1;
        const EnableMenus menus = disableAlarm(doc.note, 6, mn1, c.item);
        EXPECT_EQ(doc.get("W,", 1), c.written) << c.w << " " << c.item;
        // Besides the mask, the returned menus drop the item and keep the separator, and the list
        // marks the alarm disabled, item 7 under its AUX name.
        EXPECT_FALSE(menus.alarmItem[c.item]);
        EXPECT_TRUE(menus.alarmSeparator);
        EXPECT_TRUE(doc.listHas(c.item == 7 ? QStringLiteral("ALARM 7 (AUX): DISABLED")
                                           : QStringLiteral("ALARM %1: DISABLED").arg(alarmNumber(c.item))));
    }
}

// The environment is set by hand, without a Doc, so only the profile, model type, level and G1 to
// G3 play a part.
TEST(AlarmGroup, LayoutOffersTheModelsSources)
{
    struct Case
    {
        int modelType, level, g1, g2, g3;
        QList<int> options;
        const char* captions;          // "|"-joined
        QList<bool> enabled;
        bool equipment, hysteresis;
    } cases[] = {
        {4, 6, 2, 0, 0, {0, 2, 3, 4}, "Remote|Fluid Temp|Winding Temp|I Load", {true, true, true, true}, true, true},
        {5, 6, 2, 0, 0, {0, 1, 2, 3, 4}, "Remote|Ambient Temp|Fluid Temp|Winding Temp|I Load", {true, true, true, true, true},
         true, true},
        {5, 6, 3, 0, 0, {0, 2, 3, 4, 9}, "Remote|Fluid Temp|Winding Temp|I Load|Bottom Oil Temp",
         {true, true, true, true, true}, true, true},
        {5, 6, 0, 0, 0, {0, 2, 3, 4}, "Remote|Fluid Temp|Winding Temp|I Load", {true, true, true, true}, true, true},
        {6, 6, 2, 0, 0, {0, 5, 6, 7, 8}, "Remote|Main Tank Temp|LTC Tank Temp|Differential Temp|Deviation Temp",
         {true, true, true, true, true}, false, true},
        {7, 5, 0, 0, 0, {0, 1, 2}, "Remote|Channel 1|Channel 2", {true, true, true}, false, false},
        {7, 6, 0, 0, 0, {0, 1, 2}, "Remote|Channel 1|Channel 2", {true, true, true}, false, true},
        {8, 6, 1, 0, 0, {0, 2, 3, 4, 5, 6, 7, 8},
         "Remote|Fluid Temp|Winding Temp|I Load|Main Tank Temp|LTC Tank Temp|Differential Temp|Deviation Temp",
         {true, true, true, true, true, true, true, true}, true, true},
        {9, 6, 0, 1, 0, {0, 1, 2, 3}, "Remote|Channel 1|Channel 2|Channel 3", {true, true, true, false}, false, true},
        {9, 6, 0, 0, 5, {0, 1, 2, 3}, "Remote|Channel 1|Channel 2|Channel 3", {true, true, false, true}, false, true},
        {3, 6, 0, 0, 0, {0, 1}, "Remote|Channel 1", {true, true}, false, true},
    };
    // Option numbers are the values an alarm source stores; captions and enabled flags come in the
    // same order. In these cases, G1 3 adds Bottom Oil Temp and drops Ambient on model 5. On model
    // 9, G2 1 disables the Channel 3 offer and G3 5 disables the Channel 2 offer.
    for (const Case& c : cases) {
        AlarmEnv env;
        const LineProfile profile = LineProfile::j5w();
        env.profile = &profile;
        env.modelType = c.modelType;
        env.cfgLevel = c.level;
        env.g1 = c.g1;
        env.g2 = c.g2;
        env.g3 = c.g3;
        // alarmLayout reads only the environment, never a note.
        const AlarmLayout layout = alarmLayout(env);
        QList<int> options;
        QStringList captions;
        QList<bool> enabled;
        for (const SourceOffer& s : layout.sources) {
            options << s.option;
            captions << s.caption;
            enabled << s.enabled;
        }
        EXPECT_EQ(options, c.options) << c.modelType << " G1 " << c.g1;
        EXPECT_EQ(captions.join(QLatin1Char('|')), QString::fromLatin1(c.captions)) << c.modelType;
        EXPECT_EQ(enabled, c.enabled) << c.modelType << " " << c.g2 << " " << c.g3;
        EXPECT_EQ(layout.connectedEquipment, c.equipment) << c.modelType;
        EXPECT_EQ(layout.hysteresis, c.hysteresis) << c.modelType;
        // The time trigger and setback are offered at level 6 only, whatever the model.
        EXPECT_EQ(layout.timeTriggerAndSetback, c.level == 6) << c.modelType;
    }
}

// The zero and full currents bound each other within 0 to 24000 µA. Temperatures are checked to a
// tenth (-40.0 passes, -40.1 fails), and I Load uses F field 7 as the alarms do.
TEST(RtxGroup, ChecksGiveAllTheirMessages)
{
    struct Case
    {
        const char* name;
        int level, source;
        qint32 maxCurrent;
        int g1;
        const char *zeroI, *fullI, *zeroT, *fullT;
        const char* messages;
    } cases[] = {
        {"zero above full", 6, RtxWinding, 1000, 2, "21000", "20000", "0", "160",
         "RTX 1 zero scale setting out of range. Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA).\r\n"
         "RTX 1 full scale setting out of range. Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA.\r\n"},
        {"24000 passes", 6, RtxWinding, 1000, 2, "4000", "24000", "0", "160", ""},
        {"24001 fails", 6, RtxWinding, 1000, 2, "4000", "24001", "0", "160",
         "RTX 1 full scale setting out of range. Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA.\r\n"},
        {"negative zero", 6, RtxWinding, 1000, 2, "-1", "20000", "0", "160",
         "RTX 1 zero scale setting out of range. Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA).\r\n"},
        {"-40.0 passes", 6, RtxFluid, 1000, 2, "4000", "20000", "-40.0", "250.0", ""},
        {"-40.1 fails", 6, RtxFluid, 1000, 2, "4000", "20000", "-40.1", "160",
         "RTX 1 zero scale temperature setting out of range. Use a value between -40 °C and 250 °C.\r\n"},
        {"level 5 200.0", 5, RtxFluid, 1000, 2, "4000", "20000", "0", "200.0", ""},
        {"level 5 200.1", 5, RtxFluid, 1000, 2, "4000", "20000", "0", "200.1",
         "RTX 1 full scale temperature setting out of range. Use a value between -40 °C and 200 °C.\r\n"},
        {"load 1000", 6, RtxILoad, 1000, 2, "4000", "20000", "0", "1000", ""},
        {"load 1001", 6, RtxILoad, 1000, 2, "4000", "20000", "0", "1001",
         "RTX 1 full scale load current setting out of range. Use a value between 0 A and 1000 A.\r\n"},
        {"load beyond a field", 6, RtxILoad, 99999, 2, "4000", "20000", "-1", "40000",
         "RTX 1 zero scale load current setting out of range. Use a value between 0 A and 32767 A.\r\n"
         "RTX 1 full scale load current setting out of range. Use a value between 0 A and 32767 A.\r\n"},
        {"bottom oil under ambient", 6, RtxBottomOil, 1000, 2, "4000", "20000", "0", "160",
         "RTX 1 source doesn't match Channel 2 title. Use another setting.\r\n"},
        {"no number", 6, RtxWinding, 1000, 2, "4000", "20000", "x", "160",
         "RTX 1 zero scale temperature setting (x) is not a number. Use a value between -40 °C and 250 °C.\r\n"},
        {"a leading number is no number", 6, RtxILoad, 1000, 2, "4000", "20000", "0", "1e3",
         "RTX 1 full scale load current setting (1e3) is not a number. Use a value between 0 A and 1000 A.\r\n"},
        // A current that is not a number is called so; the other is checked against the end
        // of the range the first stands for.
        {"zero current no number", 6, RtxWinding, 1000, 2, "", "20000", "0", "160",
         "RTX 1 zero scale setting () is not a number. Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA).\r\n"},
        {"full current no number", 6, RtxWinding, 1000, 2, "4000", "--5", "0", "160",
         "RTX 1 full scale setting (--5) is not a number. Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA.\r\n"},
        {"no number beside one out of range", 6, RtxWinding, 1000, 2, "abc", "24001", "0", "160",
         "RTX 1 zero scale setting (abc) is not a number. Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA).\r\n"
         "RTX 1 full scale setting out of range. Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA.\r\n"},
    };
    for (const Case& c : cases) {
        Doc doc(c.level);
        doc.field("F,", 7, c.maxCurrent);
        doc.field("G,", 1, c.g1);
        RtxValues v;
        v.source = c.source;
        v.zeroI = QString::fromLatin1(c.zeroI);
        v.fullI = QString::fromLatin1(c.fullI);
        v.zeroT = QString::fromLatin1(c.zeroT);
        v.fullT = QString::fromLatin1(c.fullT);
        // checkRtx takes the texts as typed; the source decides whether zeroT and fullT are
        // checked as temperatures or as load currents.
        EXPECT_EQ(checkRtx(v, doc.env(), 1), utf(c.messages)) << c.name;
    }
}

TEST(RtxGroup, LoadingAndWritingBack)
{
    struct Case
    {
        const char* name;
        int g1;
        const char* stored;   // the output's five fields
        int source;
        const char* zeroT;
        bool mismatch;
        const char* written;  // after an unseen apply ("" refused: unchanged)
    } cases[] = {
        {"default", 2, "3,4000,20000,0,1600", RtxWinding, "0.0", false, "3,4000,20000,0,1600"},
        {"load current", 2, "4,4000,20000,100,1000", RtxILoad, "100", false, "4,4000,20000,100,1000"},
        {"bottom oil under bottom oil", 3, "5,4000,20000,-400,2500", RtxBottomOil, "-40.0", false, "5,4000,20000,-400,2500"},
        {"bottom oil under ambient", 2, "5,4000,20000,0,1600", RtxBottomOil, "0.0", true, ""},
        {"code 0 kept", 2, "0,4000,20000,0,1600", -1, "0.0", false, "0,4000,20000,0,1600"},
        {"code 7 kept", 2, "7,4000,20000,5,1600", -1, "0.5", false, "7,4000,20000,5,1600"},
    };
    for (const Case& c : cases) {
        Doc doc;
        doc.field("G,", 1, c.g1);
        // Output 2's five fields are record E fields 6 to 10.
        const QStringList fields = QString::fromLatin1(c.stored).split(QLatin1Char(','));
        for (int k = 0; k < 5; ++k)
            doc.field("E,", 6 + k, fields.at(k).toLongLong());
        // Kept to show that a refused apply leaves the list untouched.
        const QString listBefore = doc.note.settingList.text();
        RtxFindings found;
        const RtxValues v = loadRtx(doc.note.dataString, doc.env(), 2, &found);
        EXPECT_EQ(v.source, c.source) << c.name;
        // Stored temperatures are tenths (-400 shows as "-40.0", 5 as "0.5"), while a load current
        // shows whole (100 as "100").
        EXPECT_EQ(v.zeroT, QString::fromLatin1(c.zeroT)) << c.name;
        EXPECT_EQ(found.titleMismatch, c.mismatch) << c.name;
        // An unseen apply of a mismatched source is refused with a message. Codes that no option
        // shows (0 and 7) are written back unchanged, and the list keeps its default WINDING line.
        const QString refused = applyRtxUnseen(doc.note, doc.env(), 2);
        EXPECT_EQ(refused.isEmpty(), QByteArray(c.written) != "") << c.name;
        QStringList after;
        for (int k = 0; k < 5; ++k)
            after << QString::number(doc.get("E,", 6 + k));
        // A refused case is compared with what was stored, so its fields must be exactly as they
        // were set.
        EXPECT_EQ(after.join(QLatin1Char(',')), QString::fromLatin1(*c.written ? c.written : c.stored)) << c.name;
        if (c.source < 0)
            EXPECT_TRUE(doc.listHas(QStringLiteral("RTX 2 SOURCE: WINDING"))) << c.name << ": the source line stays";
        if (*c.written == 0)
            EXPECT_EQ(doc.note.settingList.text(), listBefore) << c.name;
    }
}

TEST(RtxGroup, DefaultOutputListsItsValues)
{
    Doc doc;
    ASSERT_EQ(applyRtxUnseen(doc.note, doc.env(), 1), QString());
    for (const char* line : {"RTX 1 SOURCE: WINDING", "RTX 1 ZERO SCALE:  4000 µA", "RTX 1 FULL SCALE:  20000 µA",
                             "RTX 1 ZERO REFERENCE:  0 °C", "RTX 1 FULL REFERENCE:  160 °C"})
        EXPECT_TRUE(doc.listHas(utf(line))) << line;
}

// Only the profile, model type and G1 are set here; on model 5, G1 3 swaps option 0 for option 8.
TEST(RtxGroup, LayoutOffersTheModelsSources)
{
    struct Case
    {
        int modelType, g1;
        QList<int> options;
    } cases[] = {{4, 2, {1, 2, 3}},         {5, 2, {0, 1, 2, 3}}, {5, 3, {1, 2, 3, 8}}, {6, 2, {4, 5, 6, 7}},
                 {8, 1, {1, 2, 3, 4, 5, 6, 7}}, {8, 3, {1, 2, 3, 5, 6, 7, 8}}, {9, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}}};
    const LineProfile profile = LineProfile::j5w();
    for (const Case& c : cases) {
        AlarmEnv env;
        env.profile = &profile;
        env.modelType = c.modelType;
        env.g1 = c.g1;
        QList<int> options;
        for (const SourceOffer& offer : offeredRtxSources(env))
            options.append(offer.option);
        EXPECT_EQ(options, c.options) << c.modelType << " " << c.g1;
    }
}

// Records are written whole by setTxtCfg under their first letter. The first predicate hides alarm
// items; the second admits every item it is asked about. Hiding item 1 hides the cooling stage
// that kCooling defines, so the warning comes back. Only the start of the warning is compared.
TEST(ConfigPasses, SendChecksTakeTheFirstThatHolds)
{
    struct Case
    {
        const char* name;
        QStringList records;
        QList<int> hiddenAlarms;
        const char* warningStart;   // "" none
    } cases[] = {
        {"defaults: no cooling stage", {}, {}, "No Cooling Stages Have Been Defined.\r\n"},
        {"a cooling stage", {kCooling}, {}, ""},
        {"the cooling stage hidden", {kCooling}, {1}, "No Cooling Stages"},
        {"alarm 9 ambient under bottom oil",
         {kCooling, QStringLiteral("G,3,-40,0,1,1,0,0,0,0,"), QStringLiteral("D,0,0,20,1000,10,4,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,")},
         {},
         "Alarm 9 Source doesn't Match Channel 2 Title.\r\n"},
        {"hidden alarm 9 is not checked",
         {kCooling, QStringLiteral("G,3,-40,0,1,1,0,0,0,0,"), QStringLiteral("D,0,0,20,1000,10,4,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,")},
         {8},
         ""},
        {"retransmit 3 bottom oil under ambient",
         {kCooling, QStringLiteral("E,3,4000,20000,0,1600,3,4000,20000,0,1600,5,4000,20000,0,1600,")},
         {},
         "Retransmit 3 Source doesn't Match Channel 2 Title.\r\nPlease Change Retransmit Source Setting"},
    };
    for (const Case& c : cases) {
        Doc doc;
        for (const QString& r : c.records)
            setTxtCfg(doc.note.dataString, r.left(1), QString(), r, false);
        const SendChecks checks = collectSendChecks(
            doc.note, doc.env(), [&](int item) { return !c.hiddenAlarms.contains(item); }, [](int) { return true; });
        const QString warning = sendWarning(checks, doc.profile);
        if (*c.warningStart)
            EXPECT_TRUE(warning.startsWith(QString::fromLatin1(c.warningStart))) << c.name << ": " << warning.toStdString();
        else
            EXPECT_EQ(warning, QString()) << c.name;
    }
}

// Level 6 gives the point's temperature in tenths as decimal text. Level 3 gives four hex digits
// of a 16-bit word: -90.0 °C is -900, and 65536 - 900 = 64636 = FC7C; 250.0 °C is 2500 = 09C4. A
// point past the count, or a count of 0, gives the finished label and no value.
TEST(RtdTable, PointsResistancesAndValues)
{
    struct Case
    {
        int p, n, level;
        const char* label;
        const char* out;
    } cases[] = {
        {1, 10, 6, "Point 1: -90.0 °C, Set resistor value to 64.3 ohm", "-900"},
        {4, 10, 6, "Point 4: 20.0 °C, Set resistor value to 107.8 ohm", "200"},
        {10, 10, 6, "Point 10: 200.0 °C, Set resistor value to 175.9 ohm", "2000"},
        {2, 8, 6, "Point 2: -48.6 °C, Set resistor value to 80.9 ohm", "-486"},
        {8, 8, 6, "Point 8: 200.0 °C, Set resistor value to 175.9 ohm", "2000"},
        {11, 10, 6, "RTD table calibration finished", nullptr},
        {1, 0, 6, "RTD table calibration finished", nullptr},
        {1, 35, 3, "Point 1: -90.0 °C, Set resistor value to 64.3 ohm", "FC7C"},
        {10, 35, 3, "Point 10: 0.0 °C, Set resistor value to 100.0 ohm", "0000"},
        {35, 35, 3, "Point 35: 250.0 °C, Set resistor value to 194.1 ohm", "09C4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rtdPointLabel(c.p, c.n, c.level), utf(c.label)) << c.p << "/" << c.n;
        // Only points that give a value are converted, from the temperature rtdPointTemperature
        // finds for the same point, count and level.
        if (c.out)
            EXPECT_EQ(rtdPointOut(rtdPointTemperature(c.p, c.n, c.level), c.level), QString::fromLatin1(c.out)) << c.p;
    }
    // The second argument picks which count after "Y," is read; a count that is not there gives 0.
    EXPECT_EQ(rtdPointCount(QStringLiteral("Y,10,8,"), 0), 10);
    EXPECT_EQ(rtdPointCount(QStringLiteral("Y,10,8,"), 1), 8);
    EXPECT_EQ(rtdPointCount(QStringLiteral("Y,10,"), 1), 0);
    // Counts a table can have, and those that make the answer a bad reply.
    const struct { const char* answer; bool fits; } counts[] = {
        {"Y,10,8,", true},  {"Y,10,", true},      {"Y,+8,", true},     {"Y,0,3401,", true},
        {"Y,3402,", false}, {"Y,99999999999,8,", false}, {"Y,10,-1,", false}, {"Y,10.5,", true},
        {"Y,,8,", false},   {"Y,10abc,", true},  {"Y,-,", false},     {"Y,\"1,2\",", false},
        {"Y,x10,", false},  {"Y, 3401.4,", true}, {"Y,3401.5,", false},
    };
    // Counts are rounded before the 3401 limit applies, so 3401.4 fits and 3401.5 does not. A
    // leading number with trailing letters fits; an empty, lone-sign, quoted, letter-led or
    // negative count does not.
    for (const auto& c : counts)
        EXPECT_EQ(tablePointCountsFit(QString::fromLatin1(c.answer)), c.fits) << c.answer;
    // A count too large to fit is read as 0.
    EXPECT_EQ(rtdPointCount(QStringLiteral("Y,99999999999,8,"), 0), 0);
    EXPECT_EQ(rtdTableTitle(2), QStringLiteral("RTD 2 Table Calibration"));
    // Table 0 has no number in its title.
    EXPECT_EQ(rtdTableTitle(0), QStringLiteral("RTD Table Calibration"));
}
