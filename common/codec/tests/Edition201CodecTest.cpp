// Record strings of edition 2.01: its layouts, results, the lists it skips past, and file
// lines that give its record back.
#include "CodecTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/codec/CfgFields.h"
#include "common/codec/CfgSettle.h"
#include "common/codec/IntegritySum.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"

#include <gtest/gtest.h>

namespace {

// Every decode and encode in this file that is passed kOlder reads or writes edition 2.01 layouts.
// The calls that omit it, together with modelRecord, give the 2.02 strings that these tests
// compare against.
const EditionProfile kOlder = EditionProfile::edition201();
// The fixed moment handed to setModel, so every record built here starts from the same defaults.
const QDateTime kWhen(QDate(2024, 3, 7), QTime(14, 5, 9));

// pyrxOption is set before setModel runs, so setModel already sees the module flag.
// protocolVersion is assigned last, so the requested protocol stands whatever setModel left in
// that field.
CfgRecord olderModel(int type, bool withModule = false, float protocol = 1.0f)
{
    CfgRecord r;
    r.pyrxOption = cfgFlag(withModule);
    setModel(type, r, kOlder, kWhen);
    r.protocolVersion = protocol;
    return r;
}

// Writes "1," or "0," for each of the first count entries, treating any non-zero entry as 1; for
// example, count 3 over {1,0,5} gives "1,0,1,".
QString flags(int count, const SourceFlags& list)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += list[i] != 0 ? QStringLiteral("1,") : QStringLiteral("0,");
    return text;
}

TEST(Edition201Codec, DailyWindowReadsAndWritesTheSameTwoNumbers)
{
    ErrorBoxes boxes;
    // The sixteen fields of a 2.01 J. Fields 9 and 10 are minutes of the day: 1380 = 23 × 60 and
    // 120 = 2 × 60, which is why the window read back is 23:00 to 02:00.
    const QString j = QStringLiteral("J,0,0,1,1,0,1,1,0,1380,120,1,1,0,1,1,0,");
    CfgRecord r = olderModel(4);
    // The third argument false reads the string as it comes from a unit, with no integrity field.
    ASSERT_EQ(decodeCfgString(j, r, false, kOlder), CfgDecoded);
    EXPECT_EQ(dailyWindow(r), (DailyWindow{23, 0, 2, 0}));
    EXPECT_EQ(encodeCfgString(QChar('J'), r, false, 0, kOlder), j);

    // A file of the 1.1 layouts carries the same 16 fields.
    const QString line = j + integrityField(j);
    CfgRecord fromFile = olderModel(4, false, 1.1f);
    ASSERT_EQ(decodeCfgString(line, fromFile, true, kOlder), CfgDecoded);
    EXPECT_EQ(dailyWindow(fromFile), (DailyWindow{23, 0, 2, 0}));
    // The schedules are compared whole, so no window field may differ between the unit read and
    // the file read.
    EXPECT_EQ(fromFile.schedules, r.schedules);
    EXPECT_EQ(encodeCfgString(QChar('J'), fromFile, true, 0, kOlder), line);
    // ErrorBoxes counts the reports raised while it lives, so zero means neither the decodes nor
    // the encodes reported anything.
    EXPECT_EQ(boxes.count(), 0);
}

TEST(Edition201Codec, CalendarWindowAndSetback)
{
    // Times are minutes of the day: 1439 is 23:59, hence setback stop minute 59; 480 is 08:00 and
    // 1020 is 17:00 for the Calendar window. The Daily window fields 9 and 10 are 0,0, and Daily
    // ends up disabled.
    const QString j = QStringLiteral("J,-50,250,11,15,390,3,1,1439,0,0,6,1,480,9,30,1020,");
    CfgRecord r = olderModel(8);
    ASSERT_EQ(decodeCfgString(j, r, false, kOlder), CfgDecoded);
    const AlarmTimeCfg& cal = r.schedules[TriggerCalendar];
    EXPECT_EQ(cal.enabled, cfg::kTrue);
    EXPECT_EQ(cal.startMonth, 6);
    EXPECT_EQ(cal.startHour, 8);
    EXPECT_EQ(cal.stopDay, 30);
    EXPECT_EQ(cal.stopHour, 17);
    EXPECT_EQ(r.schedules[TriggerDaily].enabled, cfg::kFalse);
    EXPECT_EQ(r.setbackStopMinute, 59);
    EXPECT_EQ(encodeCfgString(QChar('J'), r, false, 0, kOlder), j);
}

TEST(Edition201Codec, OneTriggerValueInTheAlarmWord)
{
    // The field carried is the part of the alarm word that this edition does not read but writes
    // back as it came.
    struct Case { const char* text; float protocol; int trigger; qint32 carried = 0; };
    // The words are 1 for enabled plus 128 × trigger value: 385 = 1 + 128 × 3, 129 = 1 + 128 × 1,
    // 257 = 1 + 128 × 2. In the third case, 131457 = 385 + 131072.
    const Case cases[] = {
        {"C,1,3,385,700,10,0,0,0,", 1.0f, 3},
        {"C,1,3,385,700,10,0,0,0,", 1.1f, 3},
        {"C,1,3,131457,700,10,0,0,0,", 1.1f, 3, 131072},   // bit 17 of a 2.02 word is not read: carried
        {"C,1,3,129,700,10,0,0,0,", 1.0f, 1},
        {"C,1,3,257,700,10,0,0,0,", 1.0f, 2},
    };
    for (const Case& c : cases) {
        CfgRecord r = olderModel(4, false, c.protocol);
        ASSERT_EQ(decodeCfgString(QLatin1String(c.text), r, false, kOlder), CfgDecoded) << c.text;
        // "C,1,3" holds one alarm with number 3, so it lands in alarms[2].
        const AlarmCfg& a = r.alarms[2];
        EXPECT_EQ(a.enabled, cfg::kTrue) << c.text;
        EXPECT_EQ(triggerValue(a.trigger), c.trigger) << c.text;
        // With one trigger value in the word, the Weekly flag is never set by a decode.
        EXPECT_EQ(a.trigger[TriggerWeekly], 0) << c.text;
        EXPECT_EQ(a.oprat, 0) << c.text;
        EXPECT_EQ(a.Setpoint, 700) << c.text;
        const QString encoded = encodeCfgString(QChar('C'), r, false, 0, kOlder);
        // The rebuilt word must equal the one read; for the carried case, 1 + 128 × 3 + 131072
        // gives 131457 back.
        EXPECT_EQ(getParameter(encoded, 3), qint32(1 + 128 * c.trigger) + c.carried) << c.text;
    }
}

TEST(Edition201Codec, ChannelWordAtBothProtocols)
{
    CfgRecord r = olderModel(4, true);
    // Channel 2: enabled, relay 3, Both, relay 5 associated, input type 2.
    const quint32 word = 1 + 3 * 2 + 3 * 128 + 5 * 512 + 2 * 32768;
    // "H,1,2" holds one channel with number 2, which is why the checks look at pyrx[1].
    const QString h = QStringLiteral("H,1,2,%1,3000,150,1800,900,0,0,0,").arg(word);
    ASSERT_EQ(decodeCfgString(h, r, false, kOlder), CfgDecoded);
    EXPECT_EQ(triggerValue(r.pyrx[1].trigger), 3);
    EXPECT_EQ(r.pyrx[1].Assoc, 5);
    // Setting Weekly must leave the encoded word unchanged, because this edition's word has no
    // place for it.
    r.pyrx[1].trigger[TriggerWeekly] = cfg::kTrue;   // never written by this edition
    const QString encoded = encodeCfgString(QChar('H'), r, false, 0, kOlder);
    EXPECT_EQ(getParameter(encoded, 3), qint32(word));

    // Protocol 0.9: the trigger value in bits 4 and 5.
    CfgRecord old = olderModel(4, true, 0.9f);
    // The 0.9 layout has no count and no channel numbers: kPyrxCount groups of eight fields, one
    // per channel, follow the letter.
    QString h09 = QStringLiteral("H,");
    for (int k = 0; k < cfg::kPyrxCount; ++k)
        h09 += QStringLiteral("%1,3000,0,150,1800,900,0,0,").arg(k == 0 ? 2 + 48 : 0);
    ASSERT_EQ(decodeCfgString(h09, old, false, kOlder), CfgDecoded);
    EXPECT_EQ(triggerValue(old.pyrx[0].trigger), 3);
    EXPECT_EQ(old.pyrx[0].oprat, 2);
}

TEST(Edition201Codec, ModelFourWithoutTheModule)
{
    const CfgRecord r = olderModel(4);
    // Field 3 is 4 here, whereas the 2.02 defaults give 2052 in that place.
    EXPECT_EQ(encodeCfgString(QChar('V'), r, false, 0, kOlder), QStringLiteral("V,20201,5,4,4,8,0,0,0,0,0,0,0,0,"));

    const QString c = encodeCfgString(QChar('C'), r, false, 0, kOlder);
    // 43009 is 1 (enabled) + 21 × 2048 (source None). Setpoints step by 50 from 700, so alarm 12
    // has 1250.
    EXPECT_TRUE(c.startsWith(QStringLiteral("C,12,1,43009,700,10,0,0,0,2,43009,750,10,0,0,0,"))) << c.toStdString();
    EXPECT_TRUE(c.endsWith(QStringLiteral(",12,43009,1250,10,0,0,0,"))) << c.toStdString();
    // The letter and the count each end with a comma, and each of the twelve alarms adds seven.
    EXPECT_EQ(c.count(QLatin1Char(',')), 2 + 12 * 7);

    const QString w = encodeCfgString(QChar('W'), r, false, 0, kOlder);
    EXPECT_EQ(w, QStringLiteral("W,23,21,") + flags(23, r.sourceEnabled) + flags(21, r.sourceDisplayed));
    // The letter and the two counts make three commas, and 23 + 21 flags make the other 44.
    EXPECT_EQ(w.count(QLatin1Char(',')), 3 + 44);

    const QString f = encodeCfgString(QChar('F'), r, false, 0, kOlder);
    // Five header commas and sixteen fields for each of three windings; the 2.02 life values
    // "150000,0," are absent.
    EXPECT_EQ(f.count(QLatin1Char(',')), 5 + 3 * 16) << "the third winding ends the string";

    const QString j = encodeCfgString(QChar('J'), r, false, 0, kOlder);
    // A 2.01 J holds the 8 fields of its first group and the 8 of its second, 16 in all.
    EXPECT_EQ(j, QStringLiteral("J,0,0,1,1,0,1,1,0,0,0,1,1,0,1,1,0,"));
}

TEST(Edition201Codec, InsulationLifeNeitherReadNorWritten)
{
    CfgRecord r = olderModel(4, false, 1.1f);
    // A 2.02 unit's V: the option bit is passed over, and carried back as it came. Its F holds
    // two fields more than this edition's, which ends with the windings: the life values are
    // never read, but kept after the layout and written back as they came.
    const CfgRecord twoOhTwo = modelRecord(4);
    // No edition argument, so this is the 2.02 F, which has two more fields than the 2.01 one.
    const QString longerF = encodeCfgString(QChar('F'), twoOhTwo, false, 0);
    ASSERT_EQ(decodeCfgString(longerF, r, false, kOlder), CfgDecoded);
    EXPECT_EQ(r.endOfLife, 0);
    // The two extra fields are kept as they came, so the F written back is byte for byte the one
    // read.
    EXPECT_EQ(encodeCfgString(QChar('F'), r, false, 0, kOlder), longerF);
    ASSERT_EQ(decodeCfgString(encodeCfgString(QChar('F'), twoOhTwo, false, 0, kOlder), r, false, kOlder), CfgDecoded);
    // Reading a 2.01-length F leaves nothing extra kept from the longer one read before it.
    EXPECT_TRUE(r.asCame.extraFields.isEmpty());
    ASSERT_EQ(decodeCfgString(encodeCfgString(QChar('V'), twoOhTwo, false, 0), r, false, kOlder), CfgDecoded);
    EXPECT_EQ(r.endOfLife, 0);
    EXPECT_EQ(r.ilaOption, 0);
    EXPECT_EQ(r.firmwareCode, 20202);
    // ilaOption is set here, but the 2048 in the next check follows asCame.optionBits. Once that
    // is cleared, the word falls back to 4 with ilaOption still set.
    r.ilaOption = cfg::kTrue;
    EXPECT_EQ(getParameter(encodeCfgString(QChar('V'), r, false, 0, kOlder), 3), 4 + 2048);
    r.asCame.optionBits = 0;
    EXPECT_EQ(getParameter(encodeCfgString(QChar('V'), r, false, 0, kOlder), 3), 4);
}

TEST(Edition201Codec, ResultsOneZeroAndTwoOnly)
{
    ErrorBoxes boxes;
    struct Case { const char* text; int older; int current; };
    // The older column holds only Decoded, Rejected and NotSupported; CommandUnknown appears only
    // in the current one.
    const Case cases[] = {
        {"N,20202,2,06/15/2012,10:30,0,0,0,0,", CfgNotSupported, CfgDecoded},
        {":01ACK=ERR, Command Unknown\r", CfgRejected, CfgCommandUnknown},
        {"ACK=ERR,0,", CfgDecoded, CfgNotSupported},
        {"X,1,", CfgNotSupported, CfgNotSupported},
        {"", CfgRejected, CfgRejected},
    };
    for (const Case& c : cases) {
        CfgRecord older = olderModel(4);
        CfgRecord current = modelRecord(4);
        EXPECT_EQ(decodeCfgString(QLatin1String(c.text), older, false, kOlder), c.older) << c.text;
        EXPECT_EQ(decodeCfgString(QLatin1String(c.text), current, false), c.current) << c.text;
        // No case, not even the 2.02 N, puts anything into this edition's N data.
        EXPECT_EQ(older.nRecord, NRecordData{}) << c.text;
    }
    // The ACK=ERR texts are read by their letter: R, a relay-time record, refused when it lacks
    // its count.

    // N is not written either.
    ErrorBoxes encodeBoxes;
    // N is outside this edition's letters: only "N," comes out, with exactly one report.
    EXPECT_EQ(encodeCfgString(QChar('N'), olderModel(4), false, 0, kOlder), QStringLiteral("N,"));
    EXPECT_EQ(encodeBoxes.countFor(QStringLiteral("encodeCfgString")), 1);
}

TEST(Edition201Codec, PasswordFromProtocolNine)
{
    // Below protocol 0.9 the P field is not taken and userPassword keeps 0; from 0.9 on it is read
    // as 4321.
    for (const auto& [protocol, expected] : {std::pair{0.7f, 0}, std::pair{0.9f, 4321}, std::pair{1.0f, 4321}}) {
        CfgRecord r = olderModel(4, false, protocol);
        // The result is not checked; only the password field left behind matters here.
        decodeCfgString(QStringLiteral("P,4321,"), r, false, kOlder);
        EXPECT_EQ(r.userPassword, expected) << protocol;
    }
}

TEST(Edition201Codec, CountsBeyondTheTablesAreSkippedWithOneReportOrKept)
{
    // A W of a 2.02 unit: 26 and 26 flags. The 23 and 21 of this edition come from the right
    // fields, the rest is passed over.
    ErrorBoxes boxes;
    CfgRecord r = olderModel(4);
    // Filling with 5 makes any entry the decode touches beyond this edition's counts show up.
    r.sourceEnabled.fill(5);
    r.sourceDisplayed.fill(5);
    QString w = QStringLiteral("W,26,26,");
    for (int i = 0; i < 26; ++i)
        w += i % 2 == 0 ? QStringLiteral("1,") : QStringLiteral("0,");
    for (int i = 0; i < 26; ++i)
        w += i == 20 || i == 9 ? QStringLiteral("1,") : QStringLiteral("0,");
    ASSERT_EQ(decodeCfgString(w, r, false, kOlder), CfgDecoded);
    for (int i = 0; i < 23; ++i)
        EXPECT_EQ(r.sourceEnabled[i], cfgFlag(i % 2 == 0)) << i;
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(r.sourceDisplayed[i], cfgFlag(i == 20 || i == 9)) << i;
    for (int i = 23; i < cfg::kSourceListSize; ++i)
        EXPECT_EQ(r.sourceEnabled[i], 5) << i;
    for (int i = 21; i < cfg::kSourceListSize; ++i)
        EXPECT_EQ(r.sourceDisplayed[i], 5) << i;
    // The three surplus enabled flags and five surplus displayed flags together raise a single
    // report.
    EXPECT_EQ(boxes.countFor(QStringLiteral("decodeCfgString")), 1);

    // Alarms 13 to 24 of a 2.02 C record: kept apart as they came, to be named, not reported.
    ErrorBoxes alarmBoxes;
    CfgRecord a = olderModel(4, false, 1.1f);
    // The 2.02 defaults with 24 alarms, read at protocol 1.1 by the 2.01 decoder.
    ASSERT_EQ(decodeCfgString(encodeCfgString(QChar('C'), modelRecord(4), false, 0), a, false, kOlder), CfgDecoded);
    EXPECT_EQ(a.alarms[11].Setpoint, 1250);
    for (int i = 12; i < cfg::kAlarmCount; ++i)
        EXPECT_EQ(a.alarms[i], AlarmCfg{}) << i;
    ASSERT_EQ(a.asCame.unplacedItems.size(), 12);
    // Alarm 13 starts at field 86: field 1 is the count and alarms 1 to 12 fill fields 2 to 85.
    // Its setpoint is 700 + 12 × 50 = 1300.
    EXPECT_EQ(a.asCame.unplacedItems.first(), (CfgUnplacedItem{QChar('C'), 86, {13, 43009, 1300, 10, 0, 0, 0}}));
    EXPECT_EQ(alarmBoxes.countFor(QStringLiteral("decodeCfgString")), 0);

    // Present indexes above 20 of a B record.
    ErrorBoxes presentBoxes;
    CfgRecord b = olderModel(4);
    // After the field 0 and the count 3 come index and value pairs: (0, 650), (20, 120), (23, 7).
    ASSERT_EQ(decodeCfgString(QStringLiteral("B,0,3,0,650,20,120,23,7,0,0,"), b, false, kOlder), CfgDecoded);
    EXPECT_EQ(b.status.present[0], 650.0f);
    EXPECT_EQ(b.status.present[20], 120.0f);
    // Index 23 is past the highest index this edition places, so present[23] stays 0, with one
    // report.
    EXPECT_EQ(b.status.present[23], 0.0f);
    EXPECT_EQ(presentBoxes.countFor(QStringLiteral("decodeCfgString")), 1);
}

TEST(Edition201Codec, PossibleListRebuiltOnlyInFileMode)
{
    CfgRecord unit = olderModel(4);
    // The possible list is zeroed so that any rebuild is visible.
    unit.sourcePossible.fill(0);
    const QString w = encodeCfgString(QChar('W'), olderModel(4), false, 0, kOlder);
    CfgRecord fromUnit = unit;
    ASSERT_EQ(decodeCfgString(w, fromUnit, false, kOlder), CfgDecoded);
    // A unit-mode decode leaves the possible list as it was, all zero.
    EXPECT_EQ(fromUnit.sourcePossible, unit.sourcePossible);

    CfgRecord fromFile = unit;
    ASSERT_EQ(decodeCfgString(encodeCfgString(QChar('W'), olderModel(4), true, 0, kOlder), fromFile, true, kOlder),
              CfgDecoded);
    // A file-mode decode rebuilds the list to the model's defaults, including Winding 1 Current.
    EXPECT_EQ(fromFile.sourcePossible, olderModel(4).sourcePossible);
    EXPECT_EQ(fromFile.sourcePossible[SrcWinding1Current], cfg::kTrue);
}

TEST(Edition201Codec, FileLinesCarryTheSameIntegritySum)
{
    const QString v = encodeCfgString(QChar('V'), olderModel(4), true, 0, kOlder);
    // 6675 is the integrity sum of everything before it, as the next line checks.
    EXPECT_EQ(v, QStringLiteral("V,20201,5,4,4,8,0,0,0,0,0,0,0,0,6675,"));
    EXPECT_EQ(integritySum(QStringLiteral("V,20201,5,4,4,8,0,0,0,0,0,0,0,0,")), 6675);
    CfgRecord r = olderModel(4);
    EXPECT_EQ(decodeCfgString(v, r, true, kOlder), CfgDecoded);
    QString spoiled = v;
    spoiled.replace(QStringLiteral("6675,"), QStringLiteral("6676,"));
    // A sum one off makes the file line rejected.
    EXPECT_EQ(decodeCfgString(spoiled, r, true, kOlder), CfgRejected);
    // Table markers as in edition 2.02.
    const QString k = encodeCfgString(QChar('K'), olderModel(4), true, 1, kOlder);
    // The table marker written for K table 1 in file mode matches the 2.02 encoder's.
    EXPECT_EQ(k, encodeCfgString(QChar('K'), olderModel(4), true, 1));
}

// A varied record seen through edition 2.01: twelve alarms, one trigger value, the Daily and
// Calendar windows, no insulation life, no N record, the shorter source lists.
CfgRecord olderVariedRecord(int type, bool withModule)
{
    CfgRecord r = variedRecord(type, withModule);
    r.firmwareCode = 20201;
    r.revision = 5;
    r.protocolVersion = 1.0f;
    for (int i = 0; i < cfg::kAlarmCount; ++i) {
        // Alarms beyond the edition's twelve are reset to defaults; the rest get trigger values 0
        // to 3 in turn.
        if (i >= kOlder.alarmCount)
            r.alarms[i] = AlarmCfg{};
        else
            setTriggerValue(r.alarms[i].trigger, i % 4);
        // Taking the source modulo 23 keeps it within 0 to 22, the sources this edition offers.
        r.alarms[i].Source = qint16(r.alarms[i].Source % 23);
    }
    for (int k = 0; k < cfg::kPyrxCount; ++k)
        setTriggerValue(r.pyrx[k].trigger, (k + 1) % 4);
    for (int k = 0; k < cfg::kRtxCount; ++k)
        r.rtx[k].Source = qint16(r.rtx[k].Source % 23);
    AlarmTimeCfg reset;
    setDailyWindowMinutes(reset, 0, 0);
    // Weekly and Monthly are reset to a zero window, because a 2.01 J carries only the Daily and
    // Calendar groups.
    r.schedules[TriggerWeekly] = r.schedules[TriggerMonthly] = reset;
    // A Daily window that crosses midnight, 22:15 to 03:50.
    setDailyWindow(r, {22, 15, 3, 50});
    settleCalendarWindow(r.schedules[TriggerCalendar]);
    r.ilaOption = 0;
    r.endOfLife = 0;
    r.initialExpendedLife = 0;
    r.nRecord = NRecordData{};
    // Flags beyond 23 enabled and 21 displayed are zeroed; possible entries are zeroed too,
    // because a file-mode W rebuilds that list.
    for (int i = kOlder.sourceEnabledCount; i < cfg::kSourceListSize; ++i)
        r.sourceEnabled[i] = r.sourcePossible[i] = 0;
    for (int i = kOlder.sourceDisplayedCount; i < cfg::kSourceListSize; ++i)
        r.sourceDisplayed[i] = 0;
    return r;
}

class Edition201RoundTrip : public ::testing::TestWithParam<std::tuple<int, bool>>
{
protected:
    ErrorBoxes boxes;
};

TEST_P(Edition201RoundTrip, FileLinesGiveTheRecordBack)
{
    const auto [type, withModule] = GetParam();
    const CfgRecord source = olderVariedRecord(type, withModule);

    CfgRecord back;
    // Protocol 1.0, so the file lines are read with the 1.0 layouts.
    back.protocolVersion = 1.0f;
    for (const QString& line : fileLines(source, kOlder))
        ASSERT_EQ(decodeCfgString(line, back, true, kOlder), CfgDecoded) << line.toStdString();

    takeWhatNoLetterCarries(back, source);

    for (int k = 0; k < cfg::kAlarmCount; ++k)
        EXPECT_EQ(back.alarms[k], source.alarms[k]) << "alarm " << k + 1;
    for (int k = 0; k < cfg::kPyrxCount; ++k)
        EXPECT_EQ(back.pyrx[k], source.pyrx[k]) << "channel " << k + 1;
    EXPECT_EQ(back.schedules, source.schedules);
    EXPECT_EQ(back.sourceEnabled, source.sourceEnabled);
    EXPECT_EQ(back.sourcePossible, source.sourcePossible);
    EXPECT_EQ(back.sourceDisplayed, source.sourceDisplayed);
    EXPECT_EQ(back, source);
    EXPECT_EQ(boxes.count(), 0);

    // A record read back is already in its saved form.
    CfgRecord settled = back;
    // Settling a record that was read back must change nothing.
    settleAsSaved(settled, kOlder);
    EXPECT_EQ(settled, back);
}

// Range(3, 10) gives models 3 to 9, each with and without the module: 14 cases, named for example
// Model4WithModule.
INSTANTIATE_TEST_SUITE_P(Models, Edition201RoundTrip, ::testing::Combine(::testing::Range(3, 10), ::testing::Bool()),
                         [](const auto& info) {
                             return "Model" + std::to_string(std::get<0>(info.param))
                                 + (std::get<1>(info.param) ? "WithModule" : "");
                         });

} // namespace
