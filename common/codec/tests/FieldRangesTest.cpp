// The limits of the editor windows as one table over the whole record, and the Send's plan:
// which values a file, a unit or the document may hold but no window accepts, and which
// record strings cannot be written whole.
#include "CodecTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgFieldRanges.h"
#include "common/codec/CfgSendPlan.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/PyrxRanges.h"

#include <functional>

namespace field_ranges_test {

const QDateTime kWhen(QDate(2024, 3, 7), QTime(14, 5, 9));
const QString kDeg = QString(QChar(0xBA)) + QLatin1Char('C');

CfgRecord model(int type, const EditionProfile& edition, bool module = false)
{
    CfgRecord r;
    r.pyrxOption = cfgFlag(module);
    setModel(type, r, edition, kWhen);
    return r;
}

QStringList faultTexts(const CfgRecord& r, const EditionProfile& edition)
{
    QStringList texts;
    for (const CfgRangeFault& f : cfgRangeFaults(r, edition))
        texts << cfgRangeFaultText(f);
    return texts;
}

TEST(FieldRanges, EveryModelsDefaultsLieWithinTheWindowsLimits)
{
    for (const EditionProfile& edition : {EditionProfile::edition202(), EditionProfile::edition201()}) {
        for (int type = 3; type <= 9; ++type) {
            for (const bool module : {false, true}) {
                CfgRecord r = model(type, edition, module);
                for (PyrxChannelCfg& p : r.pyrx)
                    p.installed = cfgFlag(module);
                EXPECT_EQ(faultTexts(r, edition).join(QLatin1Char('\n')).toStdString(), "") << type << module << edition.alarmCount;
            }
        }
    }
}

struct RangeCase
{
    const char* name;
    bool older;                                  // edition 2.01
    std::function<void(CfgRecord&)> change;
    QStringList faults;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class Ranges : public testing::TestWithParam<RangeCase>
{
};

TEST_P(Ranges, NamesEachValueNoWindowAccepts)
{
    const RangeCase& c = GetParam();
    const EditionProfile edition = c.older ? EditionProfile::edition201() : EditionProfile::edition202();
    CfgRecord r = model(ModelKP, edition, true);
    r.pyrx[3].installed = cfgFlag(true);
    c.change(r);
    EXPECT_EQ(faultTexts(r, edition).join(QLatin1Char('\n')).toStdString(), c.faults.join(QLatin1Char('\n')).toStdString());
}

const RangeCase kRangeCases[] = {
    {"SetpointFarAboveItsScale", false, [](CfgRecord& r) { r.alarms[0].Setpoint = 99999; },
     {"Record C field 4, ALARM  1 setpoint: 9999.9 " + kDeg + " (allowed -40.0 " + kDeg + " to 200.0 " + kDeg + ")"}},
    {"SetpointOnTheExtendedScale", false,
     [](CfgRecord& r) {
         r.scale250 = cfgFlag(true);
         r.alarms[0].Setpoint = 2500;
         r.alarms[23].Setpoint = 2501;
         r.alarms[5].Setpoint = -401;
     },
     {"Record C field 39, ALARM  6 setpoint: -40.1 " + kDeg + " (allowed -40.0 " + kDeg + " to 250.0 " + kDeg + ")",
      "Record C field 165, ALARM  24 setpoint: 250.1 " + kDeg + " (allowed -40.0 " + kDeg + " to 250.0 " + kDeg + ")"}},
    // -1, -2 and -3 mean the unit's default, a value still to be set and one that does not
    // apply only in a winding's transformer values; an alarm's delays never hold them.
    {"SentinelsPassOnlyInTheWindingValues", false,
     [](CfgRecord& r) {
         r.alarms[1].Pickup = cfg::kDefault;
         r.alarms[1].Dropoff = cfg::kChange;
         r.alarms[1].hyst = cfg::kNotApplicable;
         r.alarms[2].Pickup = -4;
         r.alarms[2].Dropoff = 100000;
         r.windings[0].maxCurrent = cfg::kChange;
         r.windings[0].ctPrimary = cfg::kNotApplicable;
         r.windings[0].gradient[1] = cfg::kDefault;
         r.fluidCapacity = cfg::kNotApplicable;
         r.pyrx[3].Pickup = cfg::kChange;
         r.stepSize = cfg::kDefault;   // a KP unit has no LTC: carried
     },
     {"Record C field 12, ALARM  2 hysteresis: -0.3 " + kDeg + " (allowed 0.0 " + kDeg + " to 20.0 " + kDeg + ")",
      "Record C field 13, ALARM  2 pickup: -1 Sec (allowed 0 Sec to 99999 Sec)",
      "Record C field 14, ALARM  2 dropout: -2 Sec (allowed 0 Sec to 99999 Sec)",
      "Record C field 20, ALARM  3 pickup: -4 Sec (allowed 0 Sec to 99999 Sec)",
      "Record C field 21, ALARM  3 dropout: 100000 Sec (allowed 0 Sec to 99999 Sec)",
      "Record F field 2, Fluid Capacity: -3 US Gallons (allowed 500 US Gallons to 50000 US Gallons)",
      "Record H field 35, PYRX  4 pickup delay: -2 Sec (allowed 0 Sec to 99999 Sec)"}},
    {"DisabledAlarmIsLookedAtAlarmsBeyondTheEditionAreNot", true,
     [](CfgRecord& r) {
         r.alarms[1].enabled = cfgFlag(false);
         r.alarms[1].Setpoint = 99999;
         r.alarms[12].Setpoint = 99999;
     },
     {"Record C field 11, ALARM  2 setpoint: 9999.9 " + kDeg + " (allowed -40.0 " + kDeg + " to 200.0 " + kDeg + ")"}},
    {"NumbersOfOptionsNoWindowOffers", false,
     [](CfgRecord& r) {
         r.alarms[0].Source = 31;
         r.alarms[0].Setpoint = 99999;   // no scale for a source no option shows
         r.alarms[1].Source = SrcWinding2Lol;
         r.alarms[2].oprat = 13;
         r.relays[0].cneqp = 63;
         r.rtx[1].Source = SrcPyrxAux1 + 2;
         r.rtx[1].enabled = cfgFlag(false);
     },
     {"Record C field 3, ALARM  1 source: 31 (allowed 0 to 25)",
      "Record C field 17, ALARM  3 operate relay: 13 (allowed 0 to 12)",
      "Record D field 3, RELAY  1 connected equipment: 63 (allowed 0 to 15)",
      "Record E field 9, RETRANSMIT  2 source: 15 (allowed 0 to 12, 21)"}},
    {"OlderEditionHasNoLossOfLifeSource", true, [](CfgRecord& r) { r.alarms[0].Source = SrcWinding1Lol; },
     {"Record C field 3, ALARM  1 source: 23 (allowed 0 to 22)"}},
    {"ItemsOutsideTheirTables", true,
     [](CfgRecord& r) {
         r.asCame.unplacedItems << CfgUnplacedItem{QChar('D'), 38, {13, 977, 0}}
                         << CfgUnplacedItem{QChar('C'), 86, {13, 43009, 1300, 10, 0, 0, 0}};
     },
     {"Record C field 86, Alarm number: 13 (allowed 1 to 12)", "Record D field 38, Relay number: 13 (allowed 1 to 12)"}},
    {"CurrentSetpointWithoutACtLimit", false,
     [](CfgRecord& r) {
         r.alarms[0].Source = SrcWinding1Current;
         r.alarms[0].Setpoint = 101;
         r.alarms[0].hyst = 201;
     },
     {"Record C field 4, ALARM  1 setpoint: 101 A (allowed 1 A to 100 A)",
      "Record C field 5, ALARM  1 hysteresis: 201 A (allowed 0 A to 200 A)"}},
    {"FullScaleBelowZeroScale", false,
     [](CfgRecord& r) {
         r.rtx[0].Zero_uA = 4000;
         r.rtx[0].Full_uA = 1000;
         r.rtx[2].Full_uA = 24001;
         r.rtx[1].Full_Read = 2001;
     },
     {"Record E field 5, RETRANSMIT  1 Full Scale: 1000 uA (allowed 4001 uA to 24000 uA)",
      "Record E field 13, RETRANSMIT  2 Full Reference: 200.1 \u00B0C (allowed -40.0 \u00B0C to 200.0 \u00B0C)",
      "Record E field 17, RETRANSMIT  3 Full Scale: 24001 uA (allowed 4001 uA to 24000 uA)"}},
    {"TransformerAndInsulationLife", false,
     [](CfgRecord& r) {
         r.fluidCapacity = 499;
         r.windings[0].ctSecondary = 201;
         r.windings[0].gradient[0] = cfg::kDefault;
         r.windings[1].ctPrimary = 0;   // winding 2 is not fitted
         r.endOfLife = 9999;
     },
     {"Record F field 2, Fluid Capacity: 499 US Gallons (allowed 500 US Gallons to 50000 US Gallons)",
      "Record F field 8, Winding 1 CT secondary current: 20.1 A (allowed 1.0 A to 20.0 A)",
      "Record F field 53, End Of Life: 9999 hours (allowed 10000 hours to 300000 hours)"}},
    {"OlderEditionHasNoInsulationLife", true, [](CfgRecord& r) { r.endOfLife = 9999; }, {}},
    {"ModuleChannelFullScaleAndDelays", false,
     [](CfgRecord& r) {
         r.pyrx[1].installed = cfgFlag(true);
         r.pyrx[1].enabled = cfgFlag(true);
         r.pyrx[1].InputType = 2;   // A AC: the full scale is entered
         r.pyrx[1].ScaleVal = 100000;
         r.pyrx[3].enabled = cfgFlag(true);
         r.pyrx[3].Dropoff = 100000;
         r.pyrx[3].hithr = 99999;   // thresholds are taken as the unit gives them
     },
     {"Record H field 13, PYRX  2 full scale: 10000.0 A AC (allowed 1.0 A AC to 9999.9 A AC)",
      "Record H field 36, PYRX  4 drop out delay: 100000 Sec (allowed 0 Sec to 99999 Sec)"}},
    {"ModuleChannelOptionsAndFixedFullScale", false,
     [](CfgRecord& r) {
         r.pyrx[3].Assoc = 13;
         r.pyrx[3].ScaleVal = 1000;   // V AC: 5.00, 150.0 or 300.0 V
         r.pyrx[3].lothr = -1;
         r.pyrx[4].InputType = 7;     // not installed: no window shows it
     },
     {"Record H field 30, PYRX  4 associated relay: 13 (allowed 0 to 12)",
      "Record H field 31, PYRX  4 full scale: 1000 (allowed 500 (5 V AC), 1500 (150 V AC), 3000 (300 V AC))",
      // In the channel's own type's unit and scale, as its editor shows it.
      "Record H field 34, PYRX  4 Low Threshold: -0.1 V AC (allowed 0.0 V AC to 14999.8 V AC)"}},
    {"SystemValues", false,
     [](CfgRecord& r) {
         r.rtdInputs[0].offset = 251;
         r.rtdInputs[1].offset = 999;   // a KP unit has one input
         r.setbackTemperature = -501;
         r.setbackCurrent = 501;
         r.inputFunction[2] = 17;
         r.rtdInputs[2].calPoints = 15;
     },
     {"Record G field 8, RTD 1 Offset: 25.1 " + kDeg + " (allowed -25.0 " + kDeg + " to 25.0 " + kDeg + ")",
      "Record G field 15, RTD 3 function: 17 (allowed 0 to 16)",
      "Record G field 17, RTD 3 calibration points: 15 (allowed 0 to 14)",
      "Record J field 1, Seasonal setback temperature: -50.1 " + kDeg + " (allowed -50.0 " + kDeg + " to 50.0 " + kDeg
          + ")",
      "Record J field 2, Seasonal setback current: 501 A (allowed -500 A to 500 A)"}},
    {"SetbackMonthThirteenAndDatesNoPickerShows", false,
     [](CfgRecord& r) {
         r.setbackStartMonth = 13;
         r.setbackStopMonth = 2;
         r.setbackStopDay = 30;
         r.schedules[1].startHour = 24;
         r.schedules[3].stopMinute = 60;
     },
     {"Record J field 3, Seasonal Setback start month: 13 (allowed 1 to 12)",
      "Record J field 7, Seasonal Setback stop day: 30 (allowed 1 to 29)",
      "Record J field 19, Weekly start time: 24:00 (allowed 00:00 to 23:59)",
      "Record J field 36, Calendar stop time: 00:60 (allowed 00:00 to 23:59)"}},
    {"OlderDailyAndCalendarWindows", true,
     [](CfgRecord& r) {
         setDailyWindow(r, DailyWindow{24, 0, 24, 0});   // a whole day's length is 24:00
         r.schedules[3].startMonth = 0;
     },
     {"Record J field 9, Daily start time: 24:00 (allowed 00:00 to 23:59)",
      "Record J field 11, Calendar start month: 0 (allowed 1 to 12)"}},
    {"IdentityTextsAndCalibration", false,
     [](CfgRecord& r) {
         r.modelType = 0;
         r.notes = QStringLiteral("a\tb");
         r.rtx[0].calibrated = cfgFlag(true);
         r.rtx[0].calFactorA = 1.3f;
         r.rtx[1].calFactorB = 2.0f;   // never calibrated: as its record holds it
     },
     {"Record M field 3, RETRANSMIT  1 factory coefficient: 1.300000 (allowed 0.800000 to 1.200000)",
      "Record U field 1, Notes: the character U+0009 (allowed characters of one byte, no control character)",
      "Record V field 4, Model type: 0 (allowed 3 to 9)"}},
};

INSTANTIATE_TEST_SUITE_P(Table, Ranges, testing::ValuesIn(kRangeCases),
                         [](const testing::TestParamInfo<RangeCase>& info) { return std::string(info.param.name); });

// Every field of every layout of both editions, for records of every model with and without
// the module and with the options that bind other fields, is the field the encoder writes for a
// unit and has a range for each value it carries.
TEST(FieldRanges, EveryFieldOfEveryLayoutHasItsRange)
{
    for (const EditionProfile& edition : {EditionProfile::edition202(), EditionProfile::edition201()}) {
        std::vector<CfgRecord> records;
        for (int type = 3; type <= 9; ++type) {
            for (const bool module : {false, true}) {
                CfgRecord r = model(type, edition, module);
                for (PyrxChannelCfg& p : r.pyrx)
                    p.installed = cfgFlag(module);
                r.rtx[1].calibrated = cfgFlag(true);
                r.ilaOption = cfgFlag(type % 2 == 0);
                records.push_back(r);
            }
        }
        records.push_back(CfgRecord{});
        records.back().protocolVersion = edition.newestProtocol;
        for (const CfgRecord& r : records) {
            ASSERT_EQ(cfgLayoutLetters(edition), edition.encodeLetters + QLatin1Char('P'));
            for (const QChar letter : cfgLayoutLetters(edition)) {
                const QList<CfgLayoutField> layout = cfgLayoutFields(letter, r, edition);
                QString written = letter == QLatin1Char('P')
                    ? QStringLiteral("P,") + QString::number(r.userPassword) + QLatin1Char(',')
                    : encodeCfgString(letter, r, false, 0, edition);
                if (letter == QLatin1Char('P')) {
                    // The one field of the decoder's layout.
                    CfgRecord read = r;
                    ASSERT_EQ(decodeCfgString(written, read, false, edition), CfgDecoded);
                }
                QStringList fields = written.split(QLatin1Char(','));
                fields.removeFirst();
                fields.removeLast();
                ASSERT_EQ(layout.size(), fields.size()) << qPrintable(QString(letter)) << r.modelType;
                for (qsizetype n = 0; n < layout.size(); ++n) {
                    const CfgLayoutField& f = layout.at(n);
                    EXPECT_EQ(f.text, fields.at(n)) << qPrintable(QString(letter)) << " field " << n + 1;
                    ASSERT_FALSE(f.checks.isEmpty()) << qPrintable(QString(letter)) << " field " << n + 1;
                    for (const CfgFieldCheck& c : f.checks) {
                        EXPECT_FALSE(c.name.isEmpty()) << qPrintable(QString(letter)) << " field " << n + 1;
                        EXPECT_FALSE(c.allowed.isEmpty()) << qPrintable(c.name);
                    }
                }
            }
        }
        EXPECT_TRUE(cfgLayoutFields(QLatin1Char('B'), records.front(), edition).isEmpty());
    }
    EXPECT_TRUE(cfgLayoutFields(QLatin1Char('N'), CfgRecord{}, EditionProfile::edition201()).isEmpty());
}

// A module channel of an input type whose full scale is one of fixed ranges (20 mA DC): every
// field of its H string that came with a blank before its number is written by the layout as
// the encoder writes it, as it came, the fields after the full scale too.
TEST(FieldRanges, ModuleChannelFieldsAsTheyCameAreTheLayoutsTexts)
{
    for (const EditionProfile& edition : {EditionProfile::edition202(), EditionProfile::edition201()}) {
        CfgRecord base = model(ModelKPNVB, edition, true);
        for (PyrxChannelCfg& p : base.pyrx)
            p.installed = cfgFlag(true);
        const PyrxRange& range = pyrxRanges()[1];   // 20 mA DC
        base.pyrx[0].InputType = range.inputType;
        base.pyrx[0].ScaleVal = range.scaleVal();
        base.protocolVersion = edition.newestProtocol;
        const QStringList written = encodeCfgString(QLatin1Char('H'), base, false, 0, edition).split(QLatin1Char(','));
        for (qsizetype n = 3; n <= 11; ++n) {   // channel 1 after its number and word
            QStringList parts = written;
            parts[n] = QLatin1Char(' ') + parts[n];
            CfgRecord r = base;
            ASSERT_EQ(decodeCfgString(parts.join(QLatin1Char(',')), r, false, edition), CfgDecoded);
            const QList<CfgLayoutField> layout = cfgLayoutFields(QLatin1Char('H'), r, edition);
            ASSERT_GT(layout.size(), n);
            EXPECT_EQ(layout.at(n - 1).text, parts[n]) << "field " << n;
            EXPECT_EQ(encodeCfgString(QLatin1Char('H'), r, false, 0, edition), parts.join(QLatin1Char(',')));
        }
    }
}

// A range that no value can leave is no range. Every field of one value (but the counts and
// item numbers, which shape the string, and those no window shows, which may hold whatever
// their record field holds) is planted with numbers far and near outside what it allows: each
// is either refused where it enters or named as outside its range; a field that takes every one
// of them without a word has a range that cannot fail.
// One letter a test, so that the sweep can run in shards side by side; the letters are listed
// longest first, so that shards taking every fifth one share the longest out.
class FieldRangeSweep : public testing::TestWithParam<char>
{
};

TEST_P(FieldRangeSweep, EveryRangeCanFail)
{
    const QStringList wholeTypes{QStringLiteral("-2147483648 to 2147483647"), QStringLiteral("-32768 to 32767"),
                                 QStringLiteral("0 to 4294967295")};
    const qint64 probes[] = {wholeRange::kLongMin, -100000, -3, -2, -1, 2, 5, 100000, wholeRange::kLongMax};
    for (const EditionProfile& edition : {EditionProfile::edition202(), EditionProfile::edition201()}) {
        CfgRecord base = model(ModelKPNVB, edition, true);
        for (PyrxChannelCfg& p : base.pyrx)
            p.installed = cfgFlag(true);
        base.protocolVersion = edition.newestProtocol;
        {
            const QChar letter = QLatin1Char(GetParam());
            if (!edition.encodeLetters.contains(letter))
                continue;
            const QString written = encodeCfgString(letter, base, false, 0, edition);
            const QList<CfgLayoutField> layout = cfgLayoutFields(letter, base, edition);
            for (qsizetype n = 0; n < layout.size(); ++n) {
                if (layout.at(n).checks.size() != 1)
                    continue;   // a bit word: its flags are bits
                const CfgFieldCheck& check = layout.at(n).checks.first();
                if (wholeTypes.contains(check.allowed) || check.name.startsWith(QStringLiteral("Number of"))
                    || check.name.endsWith(QStringLiteral(" number")))
                    continue;
                bool caught = false;
                for (const qint64 probe : probes) {
                    QStringList parts = written.split(QLatin1Char(','));
                    parts[n + 1] = QString::number(probe);
                    CfgRecord r = base;
                    if (decodeCfgString(parts.join(QLatin1Char(',')), r, false, edition) != CfgDecoded) {
                        caught = true;
                        continue;
                    }
                    for (const CfgRangeFault& f : cfgRangeFaults(r, edition))
                        caught = caught || (f.letter == letter && f.field == n + 1);
                }
                EXPECT_TRUE(caught) << "Record " << qPrintable(QString(letter)) << " field " << n + 1 << ", "
                                    << qPrintable(check.name) << " allowed " << qPrintable(check.allowed)
                                    << " takes every number";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Letters, FieldRangeSweep, testing::ValuesIn(std::string("CHWFJGDETV")),
                         [](const testing::TestParamInfo<char>& info) { return std::string(1, info.param); });

TEST(SendPlan, BuildsEveryRecordStringOfTheSend)
{
    for (const EditionProfile& edition : {EditionProfile::edition202(), EditionProfile::edition201()}) {
        CfgRecord r = model(ModelKP, edition, true);
        r.notes = QStringLiteral("Temp") + QChar(0xE9) + QStringLiteral("rature");
        const QString letters = QStringLiteral("CDEFGHJWU");
        const CfgSendPlan plan = planCfgSend(letters, r, edition);
        ASSERT_TRUE(plan.whole()) << plan.fault.toStdString();
        ASSERT_EQ(plan.records.size(), letters.size());
        for (qsizetype i = 0; i < letters.size(); ++i)
            EXPECT_EQ(plan.records.at(i), encodeCfgString(letters.at(i), r, false, 0, edition));
    }
}

TEST(SendPlan, AStringThatCannotTravelNamesItsFieldAndPlansNothing)
{
    const struct
    {
        QString notes;
        const char* fault;
    } cases[] = {
        {QStringLiteral("5 ") + QChar(0x20AC), "Record U field 1 (notes): the character U+20AC cannot be sent to the unit"},
        {QStringLiteral("a\tb"), "Record U field 1 (notes): the character U+0009 cannot be sent to the unit"},
        {QString::fromUcs4(U"\U0001F600"), "Record U field 1 (notes): the character U+1F600 cannot be sent to the unit"},
        // NUL, the control character of code 0, is one too.
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
         "Record U field 1 (notes): the character U+0000 cannot be sent to the unit"},
    };
    const EditionProfile edition = EditionProfile::edition202();
    for (const auto& c : cases) {
        CfgRecord r = model(ModelKP, edition);
        r.notes = c.notes;
        const CfgSendPlan plan = planCfgSend(QStringLiteral("CDEFGHJWU"), r, edition);
        EXPECT_EQ(plan.fault, QString::fromLatin1(c.fault));
        EXPECT_TRUE(plan.records.isEmpty());
    }
}

} // namespace field_ranges_test
