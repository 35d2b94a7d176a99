// What a configuration record keeps of the strings it was read from, in both editions, so that
// what no one changed goes back exactly as it came: the bits outside every field of a bit word,
// flags that came as neither 0 nor 1 (named as values outside their range until changed),
// items numbered outside the calibration tables, a Daily window of a whole day.
#include "CodecTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/codec/CfgSendPlan.h"
#include "common/codec/CfgEncoder.h"
#include "common/record/EditionProfile.h"

#include <functional>

namespace kept_fields_test {

const QDateTime kWhen(QDate(2024, 3, 7), QTime(14, 5, 9));

struct Edition
{
    const char* name;
    EditionProfile profile;
    float protocol;
};

const Edition kEditions[] = {{"2.02", EditionProfile::edition202(), 1.1f},
                             {"2.01", EditionProfile::edition201(), 1.0f}};

CfgRecord unitRecord(const Edition& ed)
{
    CfgRecord r;
    r.pyrxOption = cfg::kTrue;
    setModel(ModelKP, r, ed.profile, kWhen);
    r.protocolVersion = ed.protocol;
    for (PyrxChannelCfg& p : r.pyrx)
        p.installed = cfg::kTrue;
    return r;
}

// A KP/NVB unit's record with every module channel installed.
CfgRecord moduleUnitRecord(const Edition& ed)
{
    CfgRecord r = unitRecord(ed);
    setModel(ModelKPNVB, r, ed.profile, kWhen);
    r.protocolVersion = ed.protocol;
    return r;
}

// A record string with field n (1: the one after the letter) replaced.
QString withField(const QString& record, int n, const QString& value)
{
    QStringList parts = record.split(QLatin1Char(','));
    parts[n] = value;
    return parts.join(QLatin1Char(','));
}

QString field(const QString& record, int n) { return record.split(QLatin1Char(',')).value(n); }

QStringList faultTexts(const CfgRecord& r, const EditionProfile& edition)
{
    QStringList texts;
    for (const CfgRangeFault& f : cfgRangeFaults(r, edition))
        texts << cfgRangeFaultText(f);
    return texts;
}

struct WordCase
{
    const char* name;
    char letter;
    int field;
    quint32 word;
    std::function<void(CfgRecord&)> change;   // one field changed by a window
    quint32 changed;                         // the word then written
    bool overDefault = false;                // word and changed are ORed into the record's own word
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

class Words : public testing::TestWithParam<WordCase>
{
};

// A word with bits outside every field goes back as it came, to the unit and to a file; a field
// changed changes only its own bits.
TEST_P(Words, BitsOutsideEveryFieldGoBackAsTheyCame)
{
    const WordCase& c = GetParam();
    const QChar letter = QLatin1Char(c.letter);
    for (const Edition& ed : kEditions) {
        SCOPED_TRACE(ed.name);
        CfgRecord r = unitRecord(ed);
        const QString own = encodeCfgString(letter, r, false, 0, ed.profile);
        const quint32 base = c.overDefault ? field(own, c.field).toUInt() : 0;
        const QString planted = withField(own, c.field, QString::number(base | c.word));
        ASSERT_EQ(decodeCfgString(planted, r, false, ed.profile), CfgDecoded) << qPrintable(planted);
        EXPECT_EQ(encodeCfgString(letter, r, false, 0, ed.profile), planted);
        EXPECT_EQ(faultTexts(r, ed.profile), QStringList());

        // Saved and opened again: the same word.
        const QString line = encodeCfgString(letter, r, true, 0, ed.profile);
        CfgRecord reopened = unitRecord(ed);
        ASSERT_EQ(decodeCfgString(line, reopened, true, ed.profile), CfgDecoded);
        EXPECT_EQ(encodeCfgString(letter, reopened, false, 0, ed.profile), planted);

        c.change(r);
        const QString sent = encodeCfgString(letter, r, false, 0, ed.profile);
        EXPECT_EQ(sent, withField(planted, c.field, QString::number(base | c.changed)));
    }
}

const WordCase kWordCases[] = {
    // Alarm 1 on source 21 with bit 19 set; then its source becomes 5.
    {"AlarmWord", 'C', 3, 567297, [](CfgRecord& r) { r.alarms[0].Source = 5; }, 534529},
    // Relay 1 with bit 12 set; then its equipment becomes ONAF (2).
    {"RelayWord", 'D', 3, 5073, [](CfgRecord& r) { r.relays[0].cneqp = 2; }, 4241},
    // The sensor-failure effect on bit 2 stays there while it is set, and goes when cleared.
    {"RelaySensorFailureOnBitTwo", 'D', 3, 981, [](CfgRecord& r) { r.relays[0].coil = cfg::kTrue; }, 989},
    {"RelaySensorFailureCleared", 'D', 3, 981, [](CfgRecord& r) { r.relays[0].sneff = cfg::kFalse; }, 977},
    {"RelaySensorFailureOnBothBits", 'D', 3, 983, [](CfgRecord& r) { r.relays[0].sneff = cfg::kFalse; }, 977},
    {"RetransmitWord", 'E', 3, 171, [](CfgRecord& r) { r.rtx[0].enabled = cfg::kFalse; }, 170},
    {"TransformerWord", 'F', 1, 193, [](CfgRecord& r) { r.fluidType = 2; }, 194},
    {"SystemWord", 'G', 1, 313, [](CfgRecord& r) { r.autoDelay = cfg::kTrue; }, 377},
    {"ChannelWord", 'H', 3, 1u << 21, [](CfgRecord& r) { r.pyrx[0].oprat = 2; }, (1u << 21) | 4u, true},
    // Bit 31 of a word written unsigned.
    {"TopBit", 'E', 3, 0x80000000u | 43u, [](CfgRecord& r) { r.rtx[0].Source = 0; }, 0x80000001u},
    // Edition 2.01 reads no Weekly or Monthly bit: they go back as they came beside its one
    // trigger value; edition 2.02 reads them as its triggers.
    {"WeeklyAndMonthlyBits", 'C', 3, 1 + 131072 + 262144,
     [](CfgRecord& r) { r.alarms[0].trigger[TriggerDaily] = cfg::kTrue; }, 1 + 128 + 131072 + 262144},
};

INSTANTIATE_TEST_SUITE_P(Table, Words, testing::ValuesIn(kWordCases),
                         [](const testing::TestParamInfo<WordCase>& info) { return std::string(info.param.name); });

// Every word of every letter with all its bits set reads back as it came, whatever its fields
// make of them, and so does one written as the negative Long of its bits.
TEST(KeptFields, EveryWordWithEveryBitSetGoesBackAsItCame)
{
    const struct
    {
        char letter;
        int field;
    } words[] = {{'C', 3}, {'D', 3}, {'E', 3}, {'F', 1}, {'G', 1}, {'H', 3}, {'V', 3}};
    for (const Edition& ed : kEditions) {
        for (const auto& w : words) {
            for (const char* word : {"4294967295", "4294963200", "1048576", "-1", "-4096"}) {
                // The identity keeps nothing as it came: its word is written as it reads.
                if (w.letter == 'V' && word[0] == '-')
                    continue;
                CfgRecord r = unitRecord(ed);
                const QChar letter = QLatin1Char(w.letter);
                const QString planted =
                    withField(encodeCfgString(letter, r, false, 0, ed.profile), w.field, QLatin1String(word));
                ASSERT_EQ(decodeCfgString(planted, r, false, ed.profile), CfgDecoded) << qPrintable(planted);
                EXPECT_EQ(field(encodeCfgString(letter, r, false, 0, ed.profile), w.field), QLatin1String(word))
                    << ed.name << " " << w.letter << " " << word;
                CfgRecord reopened = unitRecord(ed);
                ASSERT_EQ(decodeCfgString(encodeCfgString(letter, r, true, 0, ed.profile), reopened, true, ed.profile),
                          CfgDecoded);
                EXPECT_EQ(field(encodeCfgString(letter, reopened, false, 0, ed.profile), w.field), QLatin1String(word))
                    << ed.name << " " << w.letter << " " << word << " through a file";
            }
        }
    }
}

// The rule over every field of every letter a unit is sent or a file holds, in both editions:
// a string with one field changed to a number near or far from what it allows is refused where
// it enters, or its record names a value outside its range (and so holds the Send), or it goes
// back to a unit and through a file exactly as it came.
// One letter a test, so that the sweep can run in shards side by side; the letters are listed
// longest first, so that shards taking every fifth one share the longest out.
class KeptFieldSweep : public testing::TestWithParam<char>
{
};

TEST_P(KeptFieldSweep, EveryFieldGoesBackAsItCameOrIsNamed)
{
    const qint64 probes[] = {0, 1, 2, 5, 9, -1, -2, -3, 99999, 1 << 17, 1 << 21, qint64(1) << 31};
    for (const Edition& ed : kEditions) {
        const CfgRecord base = moduleUnitRecord(ed);
        {
            const QChar letter = QLatin1Char(GetParam());
            const QString own = encodeCfgString(letter, base, false, 0, ed.profile);
            const QList<CfgLayoutField> layout = cfgLayoutFields(letter, base, ed.profile);
            for (qsizetype n = 0; n < layout.size(); ++n) {
                const QString& name = layout.at(n).checks.first().name;
                if (name.startsWith(QStringLiteral("Number of")) || name.endsWith(QStringLiteral(" number")))
                    continue;   // they shape the string
                // A word's bits come back; one written as a negative number comes back written
                // unsigned, as the encoder writes every word.
                const bool word = layout.at(n).checks.size() > 1 || name == QStringLiteral("Module word");
                for (const qint64 probe : probes) {
                    if (word && probe < 0)
                        continue;
                    const QString planted = withField(own, int(n + 1), QString::number(probe));
                    CfgRecord r = base;
                    if (decodeCfgString(planted, r, false, ed.profile) != CfgDecoded)
                        continue;
                    if (!cfgRangeFaults(r, ed.profile).isEmpty())
                        continue;
                    const auto trace = [&] {
                        return std::string(ed.name) + " " + planted.left(1).toStdString() + " field "
                            + std::to_string(n + 1) + " (" + name.toStdString() + ") = " + std::to_string(probe);
                    };
                    EXPECT_EQ(encodeCfgString(letter, r, false, 0, ed.profile), planted) << trace();
                    CfgRecord reopened = base;
                    ASSERT_EQ(decodeCfgString(encodeCfgString(letter, r, true, 0, ed.profile), reopened, true, ed.profile),
                              CfgDecoded)
                        << trace();
                    EXPECT_EQ(encodeCfgString(letter, reopened, false, 0, ed.profile), planted) << trace();
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Letters, KeptFieldSweep, testing::ValuesIn(std::string("CHWFJGDETV")),
                         [](const testing::TestParamInfo<char>& info) { return std::string(1, info.param); });

// A flag field that came as neither 0 nor 1 reads as true, is named at once, and goes back as
// it came until it is changed; a flag of 1 or 0 is no fault.
TEST(KeptFields, FlagsOtherThanZeroOrOneAreNamedAndWrittenBackUntilChanged)
{
    for (const Edition& ed : kEditions) {
        SCOPED_TRACE(ed.name);
        const bool older = ed.profile.alarmCount != cfg::kAlarmCount;
        const int enabledCount = ed.profile.sourceEnabledCount;
        struct Flag
        {
            char letter;
            int field;
            QString name;
            std::function<qint16&(CfgRecord&)> value;
        };
        QList<Flag> flags{
            // The W flags are named by their sources, as the windows name them.
            {'W', 3 + 1, QStringLiteral("Winding 1 Temp enabled"), [](CfgRecord& r) -> qint16& { return r.sourceEnabled[1]; }},
            {'W', 3 + enabledCount, QStringLiteral("Top Oil Temp displayed"),
             [](CfgRecord& r) -> qint16& { return r.sourceDisplayed[0]; }},
            {'V', 6 + 1, QStringLiteral("PYRX  2 installed"), [](CfgRecord& r) -> qint16& { return r.pyrx[1].installed; }},
        };
        if (!older) {
            flags << Flag{'J', 9, QStringLiteral("Daily enabled"),
                          [](CfgRecord& r) -> qint16& { return r.schedules[TriggerDaily].enabled; }}
                  << Flag{'J', 30, QStringLiteral("Calendar enabled"),
                          [](CfgRecord& r) -> qint16& { return r.schedules[TriggerCalendar].enabled; }};
        }
        for (const Flag& f : flags) {
            for (const qint64 value : {2, 3, 5, 9, -1, 70000}) {
                SCOPED_TRACE(qPrintable(f.name + QLatin1Char(' ') + QString::number(value)));
                const QChar letter = QLatin1Char(f.letter);
                CfgRecord r = unitRecord(ed);
                const QString planted =
                    withField(encodeCfgString(letter, r, false, 0, ed.profile), f.field, QString::number(value));
                ASSERT_EQ(decodeCfgString(planted, r, false, ed.profile), CfgDecoded) << qPrintable(planted);
                EXPECT_NE(f.value(r), 0);
                EXPECT_EQ(faultTexts(r, ed.profile),
                          QStringList{QStringLiteral("Record %1 field %2, %3: %4 (allowed 0 or 1)")
                                          .arg(letter)
                                          .arg(f.field)
                                          .arg(f.name)
                                          .arg(value)});
                EXPECT_EQ(encodeCfgString(letter, r, false, 0, ed.profile), planted);
                CfgRecord reopened = unitRecord(ed);
                ASSERT_EQ(decodeCfgString(encodeCfgString(letter, r, true, 0, ed.profile), reopened, true, ed.profile),
                          CfgDecoded);
                EXPECT_EQ(field(encodeCfgString(letter, reopened, false, 0, ed.profile), f.field),
                          QString::number(value));

                // Changed, it is written as a flag and no longer named.
                f.value(r) = cfg::kFalse;
                EXPECT_EQ(encodeCfgString(letter, r, false, 0, ed.profile), withField(planted, f.field, QStringLiteral("0")));
                EXPECT_EQ(faultTexts(r, ed.profile), QStringList());
            }
            // 1 and 0 as they came are the flag itself.
            CfgRecord r = unitRecord(ed);
            const QString one = withField(encodeCfgString(QLatin1Char(f.letter), r, false, 0, ed.profile), f.field,
                                          QStringLiteral("1"));
            ASSERT_EQ(decodeCfgString(one, r, false, ed.profile), CfgDecoded);
            EXPECT_EQ(faultTexts(r, ed.profile), QStringList());
            EXPECT_EQ(encodeCfgString(QLatin1Char(f.letter), r, false, 0, ed.profile), one);
        }
    }
}

// Edition 2.01's Daily window of a whole day: its length of 1440 reads as the stop at the start,
// is no fault and is written back as 1440; a length beyond a day is a value outside its range:
// named, and written back as it came.
TEST(KeptFields, OlderDailyWindowOfAWholeDay)
{
    const Edition& ed = kEditions[1];
    CfgRecord r = unitRecord(ed);
    const QString j = encodeCfgString(QChar('J'), r, false, 0, ed.profile);
    const QString wholeDay = withField(withField(j, 9, QStringLiteral("600")), 10, QStringLiteral("1440"));
    ASSERT_EQ(decodeCfgString(wholeDay, r, false, ed.profile), CfgDecoded);
    EXPECT_EQ(dailyWindow(r), (DailyWindow{10, 0, 24, 0}));
    EXPECT_NE(r.schedules[TriggerDaily].enabled, 0);
    EXPECT_EQ(faultTexts(r, ed.profile), QStringList());
    EXPECT_EQ(encodeCfgString(QChar('J'), r, false, 0, ed.profile), wholeDay);
    CfgRecord reopened = unitRecord(ed);
    ASSERT_EQ(decodeCfgString(encodeCfgString(QChar('J'), r, true, 0, ed.profile), reopened, true, ed.profile),
              CfgDecoded);
    EXPECT_EQ(encodeCfgString(QChar('J'), reopened, false, 0, ed.profile), wholeDay);

    CfgRecord kept = unitRecord(ed);
    const QString beyond = withField(j, 10, QStringLiteral("1441"));
    ASSERT_EQ(decodeCfgString(beyond, kept, false, ed.profile), CfgDecoded);
    EXPECT_EQ(faultTexts(kept, ed.profile),
              QStringList{QStringLiteral("Record J field 10, Daily length: 24:01 (allowed 00:00 to 24:00)")});
    EXPECT_EQ(encodeCfgString(QChar('J'), kept, false, 0, ed.profile), beyond);
}

// A number its field cannot hold is kept in the field's place: the field it belongs to is found
// by a change of that field, and once let go the field is written as it holds, its placeholder
// included. A minute of day of 1440, a loop current of 100000 uA, a Long written unsigned.
TEST(KeptFields, AKeptNumberIsFoundByItsFieldAndLetGoWhenChosen)
{
    struct Case
    {
        const char* name;
        char letter;
        int field;
        const char* value;
        CfgFieldChange change;
        CfgFieldChange neighbour;   // another field of the same string
    };
    const Case cases[] = {
        {"setback start minute", 'J', 5, "1440", [](CfgRecord& r) { cfgOtherValue(r.setbackStartHour); },
         [](CfgRecord& r) { cfgOtherValue(r.setbackStopHour); }},
        {"zero scale current", 'E', 4, "100000", [](CfgRecord& r) { cfgOtherValue(r.rtx[0].Zero_uA); },
         [](CfgRecord& r) { cfgOtherValue(r.rtx[0].Full_uA); }},
        {"fluid capacity", 'F', 2, "2147483648", [](CfgRecord& r) { cfgOtherValue(r.fluidCapacity); },
         [](CfgRecord& r) { cfgOtherValue(r.coreCoilWeight); }},
    };
    for (const Edition& ed : kEditions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ed.name) + " " + c.name);
            CfgRecord r = unitRecord(ed);
            const QChar letter = QLatin1Char(c.letter);
            const QString planted = withField(encodeCfgString(letter, r, false, 0, ed.profile), c.field, QLatin1String(c.value));
            ASSERT_EQ(decodeCfgString(planted, r, false, ed.profile), CfgDecoded);
            EXPECT_EQ(cfgKeptNumberOf(r, ed.profile, c.change), QString::fromLatin1(c.value).toLongLong());
            EXPECT_EQ(cfgKeptNumberOf(r, ed.profile, c.neighbour), std::nullopt);

            CfgRecord neighbourChosen = r;
            EXPECT_FALSE(cfgLetKeptNumberGo(neighbourChosen, ed.profile, c.neighbour));
            EXPECT_EQ(encodeCfgString(letter, neighbourChosen, false, 0, ed.profile), planted);

            // The user chose the value the field holds in its place: it goes as it is.
            CfgRecord bare = r;
            bare.asCame.numbers.clear();
            const QString placeholder = field(encodeCfgString(letter, bare, false, 0, ed.profile), c.field);
            EXPECT_NE(placeholder, QLatin1String(c.value));
            ASSERT_TRUE(cfgLetKeptNumberGo(r, ed.profile, c.change));
            EXPECT_EQ(encodeCfgString(letter, r, false, 0, ed.profile), withField(planted, c.field, placeholder));
            EXPECT_EQ(cfgKeptNumberOf(r, ed.profile, c.change), std::nullopt);
        }
    }
}

// The calibration tables' items numbered outside their tables (RTD table 4, PYRX table 9,
// retransmit output 4) are kept as they came, named, and written to a file on a line of their
// own, which gives them back; a unit is never sent them.
TEST(KeptFields, CalibrationItemsOutsideTheirTablesAreKeptNamedAndSaved)
{
    for (const Edition& ed : kEditions) {
        SCOPED_TRACE(ed.name);
        CfgRecord r = unitRecord(ed);
        const QString k = QStringLiteral("K,2,1,14,") + QStringLiteral("1,2,").repeated(14) + QStringLiteral("4,2,5,6,7,8,");
        const QString l = QStringLiteral("L,1,9,1,1,2,3,4,");
        const QString m = QStringLiteral("M,2,4,1.100000,0.900000,1,1.000000,1.000000,");
        for (const QString& s : {k, l, m})
            ASSERT_EQ(decodeCfgString(s, r, false, ed.profile), CfgDecoded) << qPrintable(s);
        EXPECT_EQ(r.asCame.unplacedItems,
                  (QList<CfgUnplacedItem>{{QChar('K'), 32, {4, 2, 5, 6, 7, 8}},
                                          {QChar('L'), 2, {9, 1, 1, 2, 3, 4}},
                                          {QChar('M'), 2, {4}, {QStringLiteral("1.100000"), QStringLiteral("0.900000")}}}));
        EXPECT_EQ(r.rtdTables[0].x[13], 1);
        EXPECT_FLOAT_EQ(r.rtx[0].calFactorA, 1.0f);
        const QStringList named = faultTexts(r, ed.profile);
        EXPECT_TRUE(named.contains(QStringLiteral("Record K field 32, RTD table number: 4 (allowed 1 to 3)"))) << qPrintable(named.join('\n'));
        EXPECT_TRUE(named.contains(QStringLiteral("Record L field 2, PYRX table number: 9 (allowed 1 to 8)")));
        EXPECT_TRUE(named.contains(QStringLiteral("Record M field 2, Retransmit number: 4 (allowed 1 to 3)")));

        // A unit's strings never carry them; a file's line of them gives them back, and a line of
        // one table keeps the items the other lines gave.
        EXPECT_FALSE(encodeCfgString(QChar('M'), r, false, 0, ed.profile).contains(QStringLiteral("1.100000")));
        CfgRecord reopened = unitRecord(ed);
        for (const QChar letter : {QChar('K'), QChar('L'), QChar('M')}) {
            const QString line = encodeCfgString(letter, r, true, kCfgUnplacedTables, ed.profile);
            ASSERT_EQ(decodeCfgString(line, reopened, true, ed.profile), CfgDecoded) << qPrintable(line);
            ASSERT_EQ(decodeCfgString(encodeCfgString(letter, r, true, 1, ed.profile), reopened, true, ed.profile),
                      CfgDecoded);
        }
        EXPECT_EQ(encodeCfgString(QChar('M'), reopened, true, kCfgUnplacedTables, ed.profile),
                  encodeCfgString(QChar('M'), r, true, kCfgUnplacedTables, ed.profile));
        QList<CfgUnplacedItem> items = reopened.asCame.unplacedItems;
        for (CfgUnplacedItem& item : items)
            item.field = 0;
        EXPECT_EQ(items, (QList<CfgUnplacedItem>{{QChar('K'), 0, {4, 2, 5, 6, 7, 8}},
                                                 {QChar('L'), 0, {9, 1, 1, 2, 3, 4}},
                                                 {QChar('M'), 0, {4}, {QStringLiteral("1.100000"), QStringLiteral("0.900000")}}}));

        // The next string of the letter from a unit replaces them.
        ASSERT_EQ(decodeCfgString(QStringLiteral("L,0,"), reopened, false, ed.profile), CfgDecoded);
        EXPECT_EQ(reopened.asCame.unplacedItems.size(), 2);
    }
}

// Every field of every letter a configuration reads, counts and item numbers too, in a text that
// is not its number's plain form (a blank before it; a sign or a leading zero, a point, a zero and
// a letter after it): the string is read as the numbers, goes back to a unit and through a file
// exactly as it came, holds no Send unless a value in it does, and its text is named once.
TEST_P(KeptFieldSweep, EveryFieldInAnotherFormGoesBackAsItCameAndIsNamedOnce)
{
    const QChar letter = QLatin1Char(GetParam());
    if (letter == QLatin1Char('V'))
        return;   // the unit's identity: not a configuration the user sends
    for (const Edition& ed : kEditions) {
        const CfgRecord base = moduleUnitRecord(ed);
        {
            const QString own = encodeCfgString(letter, base, false, 0, ed.profile);
            const int count = int(own.count(QLatin1Char(','))) - 1;
            for (int n = 1; n <= count; ++n) {
                const QString plain = field(own, n);
                const QString signed_ = plain.startsWith(QLatin1Char('-')) ? QStringLiteral("-0") + plain.mid(1)
                                                                           : QStringLiteral("+") + plain;
                for (const QString& came : {QStringLiteral(" ") + plain, signed_ + QStringLiteral(".0x")}) {
                    const QString planted = withField(own, n, came);
                    const auto trace = [&] {
                        return std::string(ed.name) + " " + planted.toStdString() + " field " + std::to_string(n);
                    };
                    CfgRecord r = base;
                    ASSERT_EQ(decodeCfgString(planted, r, false, ed.profile), CfgDecoded) << trace();
                    EXPECT_TRUE(encodeCfgString(letter, r, false, 0, ed.profile) == planted) << "SENT " << trace();
                    CfgRecord reopened = base;
                    ASSERT_EQ(decodeCfgString(encodeCfgString(letter, r, true, 0, ed.profile), reopened, true, ed.profile),
                              CfgDecoded)
                        << trace();
                    EXPECT_TRUE(encodeCfgString(letter, reopened, false, 0, ed.profile) == planted) << "SAVED " << trace();
                    const QList<CfgRangeFault> faults = cfgRangeFaults(r, ed.profile);
                    const bool holds = std::any_of(faults.cbegin(), faults.cend(), [&](const CfgRangeFault& f) {
                        return cfgFaultHoldsSend(f, r, ed.profile);
                    });
                    const CfgSendPlan plan = planCfgSend(QString(letter), r, ed.profile);
                    if (!holds)
                        EXPECT_TRUE(plan.whole()) << trace() << " " << plan.fault.toStdString();
                    const QString message = cfgRangeFaultsReadMessage(faults, false, r, ed.profile);
                    const QString named = QStringLiteral("Record %1 field %2: ").arg(letter).arg(n);
                    const QString namedFault = QStringLiteral("Record %1 field %2, ").arg(letter).arg(n);
                    EXPECT_EQ(message.count(named) + message.count(namedFault), 1) << trace() << "\n" << message.toStdString();
                }
            }
        }
    }
}

} // namespace kept_fields_test

namespace kept_fields_test {

// A table's record with fewer items than its table, read over a configuration that held other
// values (the previous unit's, a file's): the slots the string did not hold get nothing of
// that configuration, and the line goes back with the items that came, to a unit and to a file.
// The record is named once, by what came.
TEST(KeptFields, ATableOfFewerItemsGoesBackAsItCameWithNothingOfThePreviousConfiguration)
{
    for (const Edition& ed : kEditions) {
        SCOPED_TRACE(ed.name);
        CfgRecord previous = moduleUnitRecord(ed);
        for (AlarmCfg& a : previous.alarms)
            a.Setpoint = 1234;
        for (RelayCfg& r : previous.relays)
            r.cneqp = 2;
        // Alarms 1 and 2 only; relays 1 to 11.
        const QString alarms = QStringLiteral("C,2,1,43009,700,10,0,0,0,2,43009,750,10,0,0,0,");
        QString relays = QStringLiteral("D,11,");
        for (int n = 1; n <= 11; ++n)
            relays += QStringLiteral("%1,977,0,").arg(n);
        // Module channels 1 and 2.
        const QString channels = QStringLiteral("H,2,1,65537,1000,150,1800,900,0,0,0,2,1,3000,150,1800,900,0,0,0,");
        const QString named[] = {QStringLiteral("Record C: 2 alarms of %1").arg(ed.profile.alarmCount),
                                 QStringLiteral("Record D: 11 relays of 12"), QStringLiteral("Record H: 2 PYRX channels of 8")};
        int at = 0;
        for (const QString& came : {alarms, relays, channels}) {
            SCOPED_TRACE(came.toStdString());
            const QChar letter = came.at(0);
            CfgRecord r = previous;
            ASSERT_EQ(decodeCfgString(came, r, false, ed.profile), CfgDecoded);
            EXPECT_EQ(encodeCfgString(letter, r, false, 0, ed.profile).toStdString(), came.toStdString()) << "the Send";
            CfgRecord reopened = previous;
            ASSERT_EQ(decodeCfgString(encodeCfgString(letter, r, true, 0, ed.profile), reopened, true, ed.profile),
                      CfgDecoded);
            EXPECT_EQ(encodeCfgString(letter, reopened, false, 0, ed.profile).toStdString(), came.toStdString()) << "the Save As";
            // Nothing of the previous configuration in the slots that did not come.
            for (size_t k = 2; k < size_t(ed.profile.alarmCount) && letter == QLatin1Char('C'); ++k)
                EXPECT_EQ(r.alarms[k], AlarmCfg{}) << k;
            if (letter == QLatin1Char('D'))
                EXPECT_EQ(r.relays[11], RelayCfg{});
            for (size_t k = 2; k < r.pyrx.size() && letter == QLatin1Char('H'); ++k) {
                EXPECT_EQ(r.pyrx[k].enabled, 0) << k;
                EXPECT_EQ(r.pyrx[k].ScaleVal, 0) << k;
            }
            // Named once at the read (no value of it is out of its range), holding no Send.
            const QList<CfgRangeFault> faults = cfgRangeFaults(r, ed.profile);
            for (const CfgRecord* read : {&r, &reopened}) {
                const QString message = cfgRangeFaultsReadMessage(faults, read == &reopened, *read, ed.profile);
                EXPECT_EQ(message.count(named[at]), 1) << message.toStdString();
                EXPECT_EQ(message.count(QStringLiteral("Record ")), 1) << message.toStdString();
            }
            EXPECT_TRUE(planCfgSend(QString(letter), r, ed.profile).whole());
            ++at;
        }
    }
}

// A window that changes an item in a slot the short record did not hold: the item joins the
// line after those that came, and goes to the unit and into the file; a change to an item that
// came, or to a field outside the items, adds none.
TEST(KeptFields, AnItemChangedInASlotTheShortRecordDidNotHoldJoinsItsLine)
{
    for (const Edition& ed : kEditions) {
        SCOPED_TRACE(ed.name);
        CfgRecord r = moduleUnitRecord(ed);
        ASSERT_EQ(decodeCfgString(QStringLiteral("C,2,2,43009,750,10,0,0,0,1,43009,700,10,0,0,0,"), r, false, ed.profile),
                  CfgDecoded);
        // Winding 2 only.
        const QString winding = QStringLiteral("2,-2,1000,50,") + QStringLiteral("-3,").repeated(2 * cfg::kCoolingStages)
            + (ed.profile.insulationLife ? QStringLiteral("150000,0,") : QString());
        const QString f = QStringLiteral("F,65,5365,3330,1,") + winding;
        ASSERT_EQ(decodeCfgString(f, r, false, ed.profile), CfgDecoded);
        ASSERT_EQ(encodeCfgString(QChar('F'), r, false, 0, ed.profile), f);

        // The alarm editor's two runs: alarm 1 (which came) and alarm 5 (which did not) changed;
        // the fluid capacity changed in the Transformer window.
        CfgRecord shown = r;
        CfgRecord applied = r;
        applied.alarms[0].Setpoint = 720;
        applied.alarms[4].enabled = cfg::kTrue;
        applied.alarms[4].Setpoint = 800;
        applied.alarms[4].hyst = 10;
        applied.fluidCapacity = 5000;
        r.alarms = applied.alarms;
        r.fluidCapacity = applied.fluidCapacity;
        EXPECT_TRUE(cfgHoldChangedSlots(r, shown, applied, ed.profile));
        EXPECT_FALSE(cfgHoldChangedSlots(r, shown, applied, ed.profile)) << "held once";
        const QString c = QStringLiteral("C,3,2,43009,750,10,0,0,0,1,43009,720,10,0,0,0,5,1,800,10,0,0,0,");
        EXPECT_EQ(encodeCfgString(QChar('C'), r, false, 0, ed.profile).toStdString(), c.toStdString());
        EXPECT_EQ(encodeCfgString(QChar('F'), r, false, 0, ed.profile).toStdString(),
                  (QStringLiteral("F,65,5000,3330,1,") + winding).toStdString());
        CfgRecord reopened = moduleUnitRecord(ed);
        ASSERT_EQ(decodeCfgString(encodeCfgString(QChar('C'), r, true, 0, ed.profile), reopened, true, ed.profile),
                  CfgDecoded);
        EXPECT_EQ(encodeCfgString(QChar('C'), reopened, false, 0, ed.profile).toStdString(), c.toStdString());
    }
}

} // namespace kept_fields_test
