#include "common/codec/CfgFieldRanges.h"

#include "common/codec/CfgBitWords.h"
#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/record/EditionProfile.h"
#include "common/record/PyrxRanges.h"
#include "common/text/NumberText.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kLeapYear = 2000;                // the date pickers show 02/29
constexpr qint32 kNoCurrentLimit = 100;        // the alarm setpoint's maximum without a CT limit
constexpr int kSetpointMaxTenths = 2000;
constexpr int kSetpointMaxScale250Tenths = 2500;
constexpr int kTemperatureMinTenths = -400;
constexpr int kLastRelay = cfg::kRelayCount;   // operate and associated relays: 0 none, 1..12
constexpr int kLastAlarmTrigger = 3;           // edition 2.01's one trigger value: 0 None .. 3 Both
constexpr int kLastPyrxInputType = 4;          // Dry Contact
constexpr int kLastFluidType = 2;
constexpr int kLastWindingType = 2;
constexpr int kCalDecimals = 6;
// A channel's thresholds and hysteresis are taken as the unit gives them (its own defaults for
// a winding-current channel, 100 A full scale and a 180 A high threshold, lie beyond the
// window's coupling to the full scale); they hold a whole number from 0 to 1.5 times the
// highest full scale the channel editor takes (9999.9 A).
constexpr qint64 kThresholdMaximum = 149998;
// The retransmit editor's sources: channel 1 to the deviation temperature, and None.
constexpr int kLastRtxSource = SrcDeviationTemp;

bool isSet(qint16 flag) { return flag != 0; }

// The masculine ordinal sign and "C", as the alarm, system and transformer windows write it.
QString ordinalDegrees() { return QString(QChar(0xBA)) + QLatin1Char('C'); }
// The degree sign and "C" of the retransmit window.
QString degreeSign() { return QString(QChar(0xB0)) + QLatin1Char('C'); }

CfgFieldRange temperatureTenths(const CfgRecord& r, const QString& unit)
{
    return {kTemperatureMinTenths, isSet(r.scale250) ? kSetpointMaxScale250Tenths : kSetpointMaxTenths, 10, unit, {}};
}

CfgFieldRange plain(qint64 minimum, qint64 maximum) { return {minimum, maximum, 1, QString(), {}}; }
// What a record field of the type holds: the range of a field no window shows.
CfgFieldRange longRange() { return plain(wholeRange::kLongMin, wholeRange::kLongMax); }
CfgFieldRange integerRange() { return plain(wholeRange::kIntegerMin, wholeRange::kIntegerMax); }

bool isSentinel(qint64 value)
{
    return value == cfg::kDefault || value == cfg::kChange || value == cfg::kNotApplicable;
}

QString withUnit(const QString& text, const QString& unit)
{
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

QString timeText(qint64 hour, qint64 minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

int daysInMonth(int month)
{
    return month >= 1 && month <= 12 ? QDate(kLeapYear, month, 1).daysInMonth() : 31;
}

qint64 scaled(double engineering, int mult)
{
    return roundHalfEven(engineering * mult);
}

QString numbered(const char* word, int n)
{
    return cfgItemName(word, n);
}

CfgFieldCheck within(const QString& name, qint64 value, const CfgFieldRange& range, bool sentinels = false)
{
    return {name, range.shownWithUnit(value), range.allowedText(), range.contains(value) || (sentinels && isSentinel(value))};
}

// A flag as its field carries it: 0 or 1, nothing else.
CfgFieldCheck flagFieldCheck(const QString& name, qint64 written)
{
    return {name, QString::number(written), QStringLiteral("0 or 1"), written == 0 || written == 1};
}

// A flag bit of a word.
CfgFieldCheck flagCheck(const QString& name, qint16 flag)
{
    return flagFieldCheck(name, isSet(flag) ? 1 : 0);
}

// The fields of one layout as they are built, each with its checks.
class Layout
{
public:
    Layout(QChar letter, const CfgRecord& r) : m_letter(letter), m_record(r) {}

    QList<CfgLayoutField> fields;

    // A value that must lie within its range.
    void value(const QString& name, qint64 v, const CfgFieldRange& range)
    {
        const Came c = asCame(v);
        add(c, within(name, c.value, range));
    }
    // A transformer value of a winding: within its range, or one of the sentinels that mark it
    // as the unit's default, still to be set or not applicable to the unit.
    void winding(const QString& name, qint64 v, const CfgFieldRange& range)
    {
        const Came c = asCame(v);
        add(c, within(name, c.value, range, true));
    }
    // A value no window shows: whatever its record field holds.
    void carried(const QString& name, qint64 v, const CfgFieldRange& range = longRange())
    {
        const Came c = asCame(v);
        unchanged({c.text, {within(name, c.value, range)}});
    }
    // A value its window shows as it is stored, with no range of its own (a set point of a
    // source the window has no option for).
    void stored(const QString& name, qint64 v)
    {
        const Came c = asCame(v);
        add(c, within(name, c.value, longRange()));
    }
    void count(const QString& name, qint64 v, qint64 layoutCount)
    {
        const Came c = asCame(v);
        unchanged({c.text, {within(name, c.value, plain(layoutCount, layoutCount))}});
    }
    void item(const QString& name, qint64 n, qint64 last)
    {
        m_item = n;
        m_field = 0;
        const Came c = asCame(n);
        unchanged({c.text, {within(name + QStringLiteral(" number"), c.value, plain(1, last))}});
    }
    // Whether a window changes the fields added from here on (a module channel measuring a
    // winding current, W's "enabled" flags: no window does).
    void windowChanges(bool changes) { m_windowChanges = changes; }
    void afterItems()
    {
        m_item = -1;
        m_field = 0;
    }
    // An item numbered outside its table, its fields as they came: its number named.
    void unplaced(const CfgUnplacedItem& kept, const QString& numberName, const QString& allowed)
    {
        for (qsizetype k = 0; k < kept.fields.size(); ++k) {
            const QString value = QString::number(kept.fields[k]);
            const QString written = cfgUnplacedFieldText(kept, k);
            if (k == 0)
                unchanged({written, {{numberName, value, allowed, false}}});
            else
                unchanged({written, {{numberName + QStringLiteral(" ") + QString::number(kept.fields[0])
                                          + QStringLiteral(" field ") + QString::number(k),
                                      value, QStringLiteral("any number"), true}}});
        }
        for (const QString& text : kept.texts)
            unchanged({text, {{numberName, text, QStringLiteral("any text"), true}}});
    }
    // A value that must be one of a list of values, which allowed names.
    void oneOf(const QString& name, qint64 v, const QList<qint64>& values, const QString& allowed)
    {
        const Came c = asCame(v);
        add(c, {name, QString::number(c.value), allowed, values.contains(c.value)});
    }
    // A flag field, written as the number it came as while it reads the same (cfgFlagField).
    void flag(const QString& name, qint16 f, qint64 kept)
    {
        const Came came = asCame(cfgFlagField(f, kept));
        const CfgFieldCheck c = flagFieldCheck(name, came.value);
        append({came.text, {c}});
    }
    void word(quint32 written, const QList<CfgFieldCheck>& parts) { append({asCame(written).text, parts}); }
    // The fields a string held after its layout, as they came.
    void extra(const CfgExtraFields& kept)
    {
        QStringList texts = kept.fields.split(QLatin1Char(','));
        texts.removeLast();   // after the last ","
        for (const QString& text : texts)
            unchanged({text, {{QStringLiteral("Field after the layout"), text, QStringLiteral("any text"), true}}});
    }

    // A time of day as the time pickers show it, written as its minute of day.
    void time(const QString& name, qint64 hour, qint64 minute)
    {
        const Came c = asCame(hour * 60 + minute);
        const qint64 total = c.value;
        if (total != hour * 60 + minute) {
            hour = floorDiv(total, 60);
            minute = total - hour * 60;
        }
        const bool valid = hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59;
        add(c, {name, timeText(hour, minute), QStringLiteral("00:00 to 23:59"), valid});
    }
    // A length of time within a day, a whole day (24:00) the longest.
    void length(const QString& name, qint64 hours, qint64 minutes)
    {
        const Came c = asCame(hours * 60 + minutes);
        const qint64 total = c.value;
        if (total != hours * 60 + minutes) {
            hours = floorDiv(total, 60);
            minutes = total - hours * 60;
        }
        const bool valid = hours >= 0 && minutes >= 0 && minutes <= 59 && total <= 24 * 60;
        add(c, {name, timeText(hours, minutes), QStringLiteral("00:00 to 24:00"), valid});
    }
    // A month, day and time of day as a date picker and a time picker show them.
    void datePoint(const QString& name, qint64 month, qint64 day, qint64 hour, qint64 minute)
    {
        value(name + QStringLiteral(" month"), month, plain(1, 12));
        value(name + QStringLiteral(" day"), day, plain(1, daysInMonth(int(month))));
        time(name + QStringLiteral(" time"), hour, minute);
    }

    void text(const QString& name, const QString& t)
    {
        const std::optional<char32_t> bad = cfgUnsendableCharacter(t);
        const QString shown = !bad ? t : QStringLiteral("the character ") + cfgCharacterName(*bad);
        append({cfgFieldText(t),
                       {{name, shown, QStringLiteral("characters of one byte, no control character"), !bad}}});
    }

    // A decimal factor written with six decimals; bounded, it lies within [minimum, maximum].
    void factor(const QString& name, float v, bool bounded, double minimum, double maximum)
    {
        const bool finite = std::isfinite(v);
        const QString written = finite ? fixedText(double(v), kCalDecimals) : QString();
        const qint64 millionths = finite ? roundHalfEven(written.toDouble() * 1e6) : 0;
        const bool holds = finite
            && (!bounded || (millionths >= scaled(minimum, 1000000) && millionths <= scaled(maximum, 1000000)));
        const QString allowed = bounded ? fixedText(minimum, kCalDecimals) + QStringLiteral(" to ")
                                              + fixedText(maximum, kCalDecimals)
                                        : QStringLiteral("a number");
        append({written, {{name, finite ? written : QStringLiteral("no number"), allowed, holds}}});
    }
    void append(const CfgLayoutField& field)
    {
        fields.append(field);
        fields.last().windowChanges = m_windowChanges;
        ++m_field;
    }
    // A field no window changes.
    void unchanged(const CfgLayoutField& field)
    {
        append(field);
        fields.last().windowChanges = false;
    }

private:
    // The next field as the encoder writes it, and the value it is checked as: the number kept
    // as it came in its place while the field holds its placeholder (CfgKeptNumber), which is
    // its value unless it is a Long written unsigned (the same 32 bits as the field's Long).
    struct Came
    {
        qint64 value;
        QString text;   // the field as written: the number, or the number or text kept as it came
    };
    Came asCame(qint64 value) const
    {
        if (const CfgKeptNumber* k = cfgKeptNumber(m_record, m_letter, m_item, m_field, value)) {
            const bool sameLong = k->value > wholeRange::kLongMax && k->value <= wholeRange::kWordMax
                && qint64(qint32(quint32(quint64(k->value)))) == k->placeholder;
            return {sameLong ? value : k->value, cfgKeptNumberText(*k)};
        }
        return {value, QString::number(value)};
    }
    void add(const Came& c, const CfgFieldCheck& check) { append({c.text, {check}}); }
    static qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

    QChar m_letter;
    const CfgRecord& m_record;
    qint64 m_item = 0;    // as the encoder counts: 0 before the items, -1 after them
    qint64 m_field = 1;
    bool m_windowChanges = true;
};

// Names of the items of each letter that has them.
QString itemName(QChar letter)
{
    switch (letter.unicode()) {
    case 'C': return QStringLiteral("Alarm");
    case 'D': return QStringLiteral("Relay");
    case 'E': return QStringLiteral("Retransmit");
    case 'F': return QStringLiteral("Winding");
    case 'G': return QStringLiteral("RTD input");
    case 'H': return QStringLiteral("PYRX channel");
    case 'K': return QStringLiteral("RTD table");
    case 'L': return QStringLiteral("PYRX table");
    case 'M': return QStringLiteral("Retransmit");
    default: return QStringLiteral("Item");
    }
}

// The items of a table the record has room for.
int tableSize(QChar letter, const EditionProfile& ed)
{
    switch (letter.unicode()) {
    case 'K': return cfg::kRtdInputCount;
    case 'L': return cfg::kPyrxCount;
    case 'M': return cfg::kRtxCount;
    default: return cfgItemSlots(letter, ed);
    }
}

int lastSourceCode(const EditionProfile& ed)
{
    return ed.insulationLife ? SrcWinding3Lol : SrcSensorFailure;
}

// The items of a line of C, D, E, F, G or H as the encoder writes them for a unit
// (cfgItemLine): its count, each slot by each(k), an unplaced item among them by its fields.
template <typename Each>
void forEachItem(Layout& l, const CfgRecord& r, QChar letter, int slotCount, const QString& countName, Each each)
{
    const QList<qint64> line = cfgItemLine(r, letter, slotCount, false);
    const QList<const CfgUnplacedItem*> unplaced = cfgUnplacedItems(r, letter);
    l.count(countName, line.size(), line.size());
    for (const qint64 n : line) {
        if (n > 0)
            each(int(n - 1));
        else {
            // One within the table is the second item of its number.
            const qint64 number = unplaced[-n - 1]->fields.value(0);
            l.unplaced(*unplaced[-n - 1], itemName(letter) + QStringLiteral(" number"),
                       QStringLiteral("1 to ") + QString::number(slotCount)
                           + (number >= 1 && number <= slotCount ? QStringLiteral(", each once") : QString()));
        }
    }
    l.afterItems();
}

// The alarm-time triggers of a word: four flags, or edition 2.01's one value.
void addTriggers(QList<CfgFieldCheck>& parts, const QString& name, const TriggerFlags& t, const EditionProfile& ed)
{
    if (!ed.triggerFlags) {
        parts << within(name + QStringLiteral(" alarm time trigger"), triggerValue(t), plain(0, kLastAlarmTrigger));
        return;
    }
    parts << flagCheck(name + QStringLiteral(" Daily trigger"), t[TriggerDaily])
          << flagCheck(name + QStringLiteral(" Calendar trigger"), t[TriggerCalendar]);
}

void addWeeklyMonthly(QList<CfgFieldCheck>& parts, const QString& name, const TriggerFlags& t, const EditionProfile& ed)
{
    if (ed.triggerFlags)
        parts << flagCheck(name + QStringLiteral(" Weekly trigger"), t[TriggerWeekly])
              << flagCheck(name + QStringLiteral(" Monthly trigger"), t[TriggerMonthly]);
}

void alarms(Layout& l, const CfgRecord& r, const EditionProfile& ed)
{
    const int count = tableSize(QLatin1Char('C'), ed);
    forEachItem(l, r, QLatin1Char('C'), count, QStringLiteral("Number of alarms"), [&](int k) {
        const AlarmCfg& a = r.alarms[size_t(k)];
        const QString name = numbered("ALARM", k + 1);
        l.item(name, k + 1, count);
        QList<CfgFieldCheck> word{flagCheck(name + QStringLiteral(" enabled"), a.enabled),
                                  within(name + QStringLiteral(" operate relay"), a.oprat, plain(0, kLastRelay))};
        addTriggers(word, name, a.trigger, ed);
        word << flagCheck(name + QStringLiteral(" seasonal setback"), a.setback)
             << flagCheck(name + QStringLiteral(" sensor failure"), a.sFail)
             << within(name + QStringLiteral(" source"), a.Source, plain(0, lastSourceCode(ed)));
        addWeeklyMonthly(word, name, a.trigger, ed);
        l.word(alarmWord(a, ed.triggerFlags, r.asCame.alarmBits[size_t(k)]), word);
        // A source without an option in the window (winding loss of life, or none known) has
        // no scale: its values are shown as stored.
        if (a.Source >= 0 && a.Source <= SrcSensorFailure) {
            l.value(name + QStringLiteral(" setpoint"), a.Setpoint, alarmSetpointRange(a.Source, r));
            l.value(name + QStringLiteral(" hysteresis"), a.hyst, alarmHysteresisRange(a.Source));
        } else {
            l.stored(name + QStringLiteral(" setpoint"), a.Setpoint);
            l.stored(name + QStringLiteral(" hysteresis"), a.hyst);
        }
        l.value(name + QStringLiteral(" pickup"), a.Pickup, delaySecondsRange());
        l.value(name + QStringLiteral(" dropout"), a.Dropoff, delaySecondsRange());
        l.carried(name + QStringLiteral(" reserved"), a.reserved);
    });
}

void relays(Layout& l, const CfgRecord& r)
{
    forEachItem(l, r, QLatin1Char('D'), cfg::kRelayCount, QStringLiteral("Number of relays"), [&](int k) {
        const RelayCfg& x = r.relays[size_t(k)];
        const QString name = numbered("RELAY", k + 1);
        l.item(name, k + 1, cfg::kRelayCount);
        l.word(relayWord(x, r.asCame.relayBits[size_t(k)]), {flagCheck(name + QStringLiteral(" enabled"), x.enabled),
                              flagCheck(name + QStringLiteral(" sensor failure effect"), x.sneff),
                              flagCheck(name + QStringLiteral(" normal coil status"), x.coil),
                              flagCheck(name + QStringLiteral(" relay check"), x.check),
                              flagCheck(name + QStringLiteral(" relay sequencing"), x.seqnc),
                              within(name + QStringLiteral(" connected equipment"), x.cneqp, plain(0, RelayChange))});
        l.carried(name + QStringLiteral(" value"), x.value, integerRange());
    });
}

void retransmits(Layout& l, const CfgRecord& r)
{
    CfgFieldRange sources = plain(0, kLastRtxSource);
    sources.also << SrcNone;
    forEachItem(l, r, QLatin1Char('E'), cfg::kRtxCount, QStringLiteral("Number of retransmit outputs"), [&](int k) {
        const RtxCfg& x = r.rtx[size_t(k)];
        const QString name = numbered("RETRANSMIT", k + 1);
        l.item(name, k + 1, cfg::kRtxCount);
        l.word(rtxWord(x, r.asCame.rtxBits[size_t(k)]), {flagCheck(name + QStringLiteral(" enabled"), x.enabled),
                            within(name + QStringLiteral(" source"), x.Source, sources)});
        const CfgFieldRange loop = rtxLoopRange();
        l.value(name + QStringLiteral(" Zero Scale"), x.Zero_uA, loop);
        // The zero-scale current stays at least 1 uA below the full-scale current.
        CfgFieldRange full = loop;
        if (loop.contains(x.Zero_uA))
            full.minimum = std::min<qint64>(qint64(x.Zero_uA) + 1, loop.maximum);
        l.value(name + QStringLiteral(" Full Scale"), x.Full_uA, full);
        const CfgFieldRange reading = rtxReadingRange(x.Source, r);
        // A source the window does not offer has no scale, nor has a current without a known
        // highest value (its winding's values still to be set).
        const bool scaled = sources.contains(x.Source) && !(isCurrentSource(x.Source) && reading.maximum == 0);
        for (auto [what, value] : {std::pair{" Zero Reference", x.Zero_Read}, std::pair{" Full Reference", x.Full_Read}}) {
            if (scaled)
                l.value(name + QLatin1String(what), value, reading);
            else
                l.stored(name + QLatin1String(what), value);
        }
    });
}

const char* const kStageNames[cfg::kCoolingStages] = {"ONAN", "ONAF", "OFAN", "OFAF", "ODAN", "ODAF"};

void transformer(Layout& l, const CfgRecord& r, const EditionProfile& ed)
{
    l.word(transformerWord(r),
           {within(QStringLiteral("Cooling fluid"), r.fluidType, plain(0, kLastFluidType)),
            within(QStringLiteral("Winding type"), r.windingType, plain(0, kLastWindingType)),
            flagCheck(QStringLiteral("IEEE winding temperature coefficients"), r.wtaIeee)});
    l.value(QStringLiteral("Fluid Capacity"), r.fluidCapacity, transformerRange(TransformerField::FluidCapacity));
    l.value(QStringLiteral("Core and Coil weight"), r.coreCoilWeight, transformerRange(TransformerField::CoreCoilWeight));
    forEachItem(l, r, QLatin1Char('F'), cfg::kWindingCount, QStringLiteral("Number of windings"), [&](int w) {
        const WindingCfg& wd = r.windings[size_t(w)];
        const QString winding = QStringLiteral("Winding ") + QString::number(w + 1);
        l.item(winding, w + 1, cfg::kWindingCount);
        // Windings 2 and 3 are measured by module channels 2 and 3; on a unit without them no
        // window shows their values.
        const bool shown = w == 0 || isSet(r.pyrx[size_t(w)].installed);
        const auto put = [&](const QString& name, qint32 value, TransformerField field) {
            if (shown)
                l.winding(name, value, transformerRange(field));
            else
                l.carried(name, value);
        };
        put(winding + QStringLiteral(" maximum current"), wd.maxCurrent, TransformerField::MaxCurrent);
        put(winding + QStringLiteral(" CT primary current"), wd.ctPrimary, TransformerField::CtPrimary);
        put(winding + QStringLiteral(" CT secondary current"), wd.ctSecondary, TransformerField::CtSecondary);
        for (int s = 0; s < cfg::kCoolingStages; ++s) {
            const QString stage = winding + QLatin1Char(' ') + QLatin1String(kStageNames[s]);
            put(stage + QStringLiteral(" Power Rating"), wd.rating[size_t(s)], TransformerField::Rating);
            put(stage + QStringLiteral(" Gradient"), wd.gradient[size_t(s)], TransformerField::Gradient);
        }
    });
    if (!ed.insulationLife)
        return;
    if (isSet(r.ilaOption)) {
        l.value(QStringLiteral("End Of Life"), r.endOfLife, transformerRange(TransformerField::EndOfLife));
        l.value(QStringLiteral("Initial Expended Life"), r.initialExpendedLife,
                transformerRange(TransformerField::ExpendedLife));
    } else {
        l.carried(QStringLiteral("End Of Life"), r.endOfLife);
        l.carried(QStringLiteral("Initial Expended Life"), r.initialExpendedLife);
    }
}

void system(Layout& l, const CfgRecord& r)
{
    l.word(systemWord(r), {flagCheck(QStringLiteral("Peak/Valley Event Hourly"), r.pvHourly),
                           flagCheck(QStringLiteral("LTC Function"), r.ltcFunction),
                           flagCheck(QStringLiteral("Scale Range 250"), r.scale250),
                           flagCheck(QStringLiteral("Daylight Saving"), r.daylightSaving),
                           flagCheck(QStringLiteral("Operator Setup"), r.operatorSetup),
                           flagCheck(QStringLiteral("Display Flash"), r.displayFlash),
                           flagCheck(QStringLiteral("Auto Delay"), r.autoDelay),
                           flagCheck(QStringLiteral("Display Conserver"), r.displayConserver)});
    // The LTC parameters are shown for a unit with the LTC function, which only NVB models have.
    if (isSet(r.modelNVB)) {
        l.value(QStringLiteral("Step Size"), r.stepSize, stepSizeRange());
        l.carried(QStringLiteral("Initial differential"), r.initialDifferential);
        l.value(QStringLiteral("Delay time"), r.delayTime, delaySecondsRange());
    } else {
        l.carried(QStringLiteral("Step Size"), r.stepSize);
        l.carried(QStringLiteral("Initial differential"), r.initialDifferential);
        l.carried(QStringLiteral("Delay time"), r.delayTime);
    }
    const CfgFieldRange functions = plain(0, getLastInputFunction(r));
    forEachItem(l, r, QLatin1Char('G'), cfg::kRtdInputCount, QStringLiteral("Number of RTD inputs"), [&](int k) {
        const QString name = QStringLiteral("RTD ") + QString::number(k + 1);
        l.item(name, k + 1, cfg::kRtdInputCount);
        // The setup window lists the titles, the system window the offsets, of the model's
        // inputs only.
        if (k < r.rtdCount) {
            l.value(name + QStringLiteral(" function"), r.inputFunction[size_t(k)], functions);
            l.value(name + QStringLiteral(" Offset"), r.rtdInputs[size_t(k)].offset, rtdOffsetRange());
        } else {
            l.carried(name + QStringLiteral(" function"), r.inputFunction[size_t(k)], functions);
            l.carried(name + QStringLiteral(" Offset"), r.rtdInputs[size_t(k)].offset);
        }
        // The calibration window reads an input's number of points and never writes it.
        l.carried(name + QStringLiteral(" calibration points"), r.rtdInputs[size_t(k)].calPoints, plain(0, cfg::kRtdPoints));
    });
}

// A channel's full scale: "Amps AC" takes one entered; the other input types offer ranges of a
// fixed full scale each, and a full scale none of them has is shown by the window as another
// range, which it would write back.
void fullScale(Layout& l, const QString& name, const PyrxChannelCfg& p)
{
    QStringList offered;
    QList<qint64> scales;
    for (const PyrxRange& range : pyrxRanges()) {
        if (range.inputType != p.InputType)
            continue;
        if (range.fullScaleEntered()) {
            l.value(name, p.ScaleVal,
                    CfgFieldRange{scaled(range.minFullScale, range.mult), scaled(range.maxFullScale, range.mult),
                                  range.mult, QLatin1String(range.unit), {}});
            return;
        }
        scales << range.scaleVal();
        offered << QString::number(range.scaleVal()) + QStringLiteral(" (") + QLatin1String(range.caption)
                + QLatin1Char(')');
    }
    // A type no option has is named by its own check.
    if (offered.isEmpty())
        l.stored(name, p.ScaleVal);
    else
        l.oneOf(name, p.ScaleVal, scales, offered.join(QStringLiteral(", ")));
}

void pyrxChannels(Layout& l, const CfgRecord& r, const EditionProfile& ed)
{
    forEachItem(l, r, QLatin1Char('H'), cfg::kPyrxCount, QStringLiteral("Number of PYRX channels"), [&](int k) {
        const PyrxChannelCfg& p = r.pyrx[size_t(k)];
        const QString name = numbered("PYRX", k + 1);
        // No window shows a channel the unit's module does not have, nor lists one measuring
        // a winding current.
        l.windowChanges(isSet(p.installed) && p.currentInput == 0);
        l.item(name, k + 1, cfg::kPyrxCount);
        const quint32 written = pyrxWord(r, size_t(k), ed.triggerFlags);
        if (!isSet(p.installed)) {
            l.word(written, {within(name + QStringLiteral(" settings"), written, plain(0, wholeRange::kWordMax))});
            for (auto [what, value] : {std::pair{" full scale", p.ScaleVal}, std::pair{" Hysteresis", p.hyst},
                                       std::pair{" High Threshold", p.hithr}, std::pair{" Low Threshold", p.lothr},
                                       std::pair{" pickup delay", p.Pickup}, std::pair{" drop out delay", p.Dropoff},
                                       std::pair{" reserved", p.reserved}})
                l.carried(name + QLatin1String(what), value);
            return;
        }
        QList<CfgFieldCheck> word{flagCheck(name + QStringLiteral(" enabled"), p.enabled),
                                  within(name + QStringLiteral(" operate relay"), p.oprat, plain(0, kLastRelay))};
        addTriggers(word, name, p.trigger, ed);
        word << within(name + QStringLiteral(" associated relay"), p.Assoc, plain(0, kLastRelay))
             << within(name + QStringLiteral(" input type"), p.InputType, plain(0, kLastPyrxInputType));
        addWeeklyMonthly(word, name, p.trigger, ed);
        l.word(written, word);

        const int rangeCode = std::clamp(pyrxRangeOf(p.InputType, p.ScaleVal), 0, kPyrxRangeCount - 1);
        const PyrxRange& range = pyrxRanges()[size_t(rangeCode)];
        // A full scale no range has: the thresholds in the channel's own type's unit and scale,
        // as its editor shows them.
        const bool ownType = range.inputType == p.InputType;
        const QString unit = ownType ? QLatin1String(range.unit) : pyrxTypeUnit(p.InputType);
        const int mult = ownType ? range.mult : getPyrxMult(p.InputType, p.ScaleVal);
        fullScale(l, name + QStringLiteral(" full scale"), p);
        const CfgFieldRange threshold{0, kThresholdMaximum, mult, unit, {}};
        l.value(name + QStringLiteral(" Hysteresis"), p.hyst, threshold);
        l.value(name + QStringLiteral(" High Threshold"), p.hithr, threshold);
        l.value(name + QStringLiteral(" Low Threshold"), p.lothr, threshold);
        l.value(name + QStringLiteral(" pickup delay"), p.Pickup, delaySecondsRange());
        l.value(name + QStringLiteral(" drop out delay"), p.Dropoff, delaySecondsRange());
        l.carried(name + QStringLiteral(" reserved"), p.reserved);
    });
    l.windowChanges(true);
}

const char* const kScheduleNames[cfg::kScheduleCount] = {"Daily", "Weekly", "Monthly", "Calendar"};

void times(Layout& l, const CfgRecord& r, const EditionProfile& ed)
{
    l.value(QStringLiteral("Seasonal setback temperature"), r.setbackTemperature, setbackTemperatureRange());
    // The setback current is shown for a unit with current inputs.
    if (isSet(r.modelKP))
        l.value(QStringLiteral("Seasonal setback current"), r.setbackCurrent, setbackCurrentRange());
    else
        l.carried(QStringLiteral("Seasonal setback current"), r.setbackCurrent);
    l.datePoint(QStringLiteral("Seasonal Setback start"), r.setbackStartMonth, r.setbackStartDay, r.setbackStartHour,
                r.setbackStartMinute);
    l.datePoint(QStringLiteral("Seasonal Setback stop"), r.setbackStopMonth, r.setbackStopDay, r.setbackStopHour,
                r.setbackStopMinute);
    if (ed.fourSchedules) {
        for (int k = 0; k < cfg::kScheduleCount; ++k) {
            const AlarmTimeCfg& s = r.schedules[size_t(k)];
            const QString name = QLatin1String(kScheduleNames[k]);
            l.flag(name + QStringLiteral(" enabled"), s.enabled, r.asCame.scheduleEnabledKept[size_t(k)]);
            l.datePoint(name + QStringLiteral(" start"), s.startMonth, s.startDay, s.startHour, s.startMinute);
            l.datePoint(name + QStringLiteral(" stop"), s.stopMonth, s.stopDay, s.stopHour, s.stopMinute);
        }
        return;
    }
    // The Daily window as a start and a length, each on a time picker, then the Calendar window.
    const DailyWindow daily = dailyWindow(r);
    l.time(QStringLiteral("Daily start time"), daily.startHour, daily.startMinute);
    l.length(QStringLiteral("Daily length"), daily.lengthHours, daily.lengthMinutes);
    const AlarmTimeCfg& cal = r.schedules[size_t(TriggerCalendar)];
    l.datePoint(QStringLiteral("Calendar start"), cal.startMonth, cal.startDay, cal.startHour, cal.startMinute);
    l.datePoint(QStringLiteral("Calendar stop"), cal.stopMonth, cal.stopDay, cal.stopHour, cal.stopMinute);
}

// A calibration table: its number, its point count and the numbers of each point, whatever the
// calibration gave them.
void calibrationTable(Layout& l, const QString& name, int n, int last, int points,
                      std::initializer_list<std::pair<const char*, const qint32*>> columns)
{
    l.item(name, n, last);
    l.count(name + QStringLiteral(" points"), points, points);
    for (int k = 0; k < points; ++k) {
        const QString point = name + QStringLiteral(" point ") + QString::number(k + 1) + QLatin1Char(' ');
        for (const auto& [column, values] : columns)
            l.carried(point + QLatin1String(column), values[k]);
    }
}

void rtdTables(Layout& l, const CfgRecord& r)
{
    const int count = std::clamp<int>(r.rtdCount, 0, cfg::kRtdInputCount);
    l.value(QStringLiteral("Number of RTD tables"), count, plain(0, cfg::kRtdInputCount));
    for (int n = 1; n <= count; ++n) {
        const RtdTable& t = r.rtdTables[size_t(n - 1)];
        calibrationTable(l, QStringLiteral("RTD table ") + QString::number(n), n, cfg::kRtdInputCount, cfg::kRtdPoints,
                         {{"x", t.x.data()}, {"y", t.y.data()}});
    }
}

void pyrxTables(Layout& l, const CfgRecord& r)
{
    l.count(QStringLiteral("Number of PYRX tables"), cfg::kPyrxCount, cfg::kPyrxCount);
    for (int n = 1; n <= cfg::kPyrxCount; ++n) {
        const PyrxTable& t = r.pyrxTables[size_t(n - 1)];
        calibrationTable(l, QStringLiteral("PYRX table ") + QString::number(n), n, cfg::kPyrxCount, cfg::kPyrxPoints,
                         {{"a", t.a.data()}, {"b", t.b.data()}, {"c", t.c.data()}, {"d", t.d.data()}});
    }
}

void rtxFactors(Layout& l, const CfgRecord& r)
{
    l.count(QStringLiteral("Number of retransmit outputs"), cfg::kRtxCount, cfg::kRtxCount);
    for (int k = 0; k < cfg::kRtxCount; ++k) {
        const RtxCfg& x = r.rtx[size_t(k)];
        const QString name = numbered("RETRANSMIT", k + 1);
        l.item(name, k + 1, cfg::kRtxCount);
        // The retransmit calibration's limits: the factory coefficient 0.8 to 1.2, the user's a
        // correction of -5 % to +5 %. An output never calibrated holds whatever its record holds.
        const bool calibrated = isSet(x.calibrated);
        l.factor(name + QStringLiteral(" factory coefficient"), x.calFactorA, calibrated, 0.8, 1.2);
        l.factor(name + QStringLiteral(" user coefficient"), x.calFactorB, calibrated, 0.95, 1.05);
    }
}

void identity(Layout& l, const CfgRecord& r, const EditionProfile& ed)
{
    l.carried(QStringLiteral("Firmware"), r.firmwareCode, integerRange());
    l.carried(QStringLiteral("Firmware revision"), r.revision, integerRange());
    QList<CfgFieldCheck> options{
        flagCheck(QStringLiteral("Model HW"), r.modelHW), flagCheck(QStringLiteral("Model QY"), r.modelQY),
        flagCheck(QStringLiteral("Model KP"), r.modelKP), flagCheck(QStringLiteral("Model KPZ"), r.modelKPZ),
        flagCheck(QStringLiteral("Model NVB"), r.modelNVB), flagCheck(QStringLiteral("PYRX module"), r.pyrxOption),
        flagCheck(QStringLiteral("DNP3 option"), r.dnp3Option), flagCheck(QStringLiteral("Relay map option"), r.relayMapOption),
        flagCheck(QStringLiteral("ModBus option"), r.modbusOption), flagCheck(QStringLiteral("Quov option"), r.quovOption),
        flagCheck(QStringLiteral("Quov multiple protocols option"), r.quovMultiOption)};
    if (ed.insulationLife)
        options << flagCheck(QStringLiteral("Insulation life option"), r.ilaOption);
    l.word(optionWord(r, ed.insulationLife), options);
    l.value(QStringLiteral("Model type"), r.modelType, plain(ModelRM, ModelQY));
    l.count(QStringLiteral("Number of PYRX channels"), cfg::kPyrxCount, cfg::kPyrxCount);
    for (int k = 0; k < cfg::kPyrxCount; ++k)
        l.flag(numbered("PYRX", k + 1) + QStringLiteral(" installed"), r.pyrx[size_t(k)].installed,
               r.asCame.pyrxInstalledKept[size_t(k)]);
}

void sourceLists(Layout& l, const CfgRecord& r, const EditionProfile& ed)
{
    const int enabled = cfgSourceEnabledCount(r, ed);
    const int displayed = cfgSourceDisplayedCount(r, ed);
    l.count(QStringLiteral("Number of source enabled flags"), enabled, enabled);
    l.count(QStringLiteral("Number of source displayed flags"), displayed, displayed);
    // The windows work the "enabled" flags out and never show them; the setup window offers
    // the "displayed" flags of the sources it lists, never a spare entry's (past the edition's
    // sources).
    l.windowChanges(false);
    for (int k = 0; k < enabled; ++k)
        l.flag(cfgSourceFlagName(r, ed, k) + QStringLiteral(" enabled"), r.sourceEnabled[size_t(k)],
               r.asCame.sourceEnabledKept[size_t(k)]);
    const SourceFlags shown = sourcesDisplayedShown(r, ed);
    for (int k = 0; k < displayed; ++k) {
        l.windowChanges(k < int(shown.size()) && shown[size_t(k)] != 0);
        l.flag(cfgSourceFlagName(r, ed, k) + QStringLiteral(" displayed"), r.sourceDisplayed[size_t(k)],
               r.asCame.sourceDisplayedKept[size_t(k)]);
    }
    l.windowChanges(true);
}

void nRecord(Layout& l, const CfgRecord& r)
{
    const NRecordData& n = r.nRecord;
    l.carried(QStringLiteral("N record number 1"), n.number1);
    l.carried(QStringLiteral("N record number 2"), n.number2);
    l.text(QStringLiteral("N record text 1"), n.text1);
    l.text(QStringLiteral("N record text 2"), n.text2);
    l.carried(QStringLiteral("N record number 3"), n.number3);
    l.carried(QStringLiteral("N record number 4"), n.number4);
    l.carried(QStringLiteral("N record number 5"), n.number5);
    l.carried(QStringLiteral("N record number 6"), n.number6);
}

bool hasLayout(QChar letter, const EditionProfile& edition)
{
    return cfgLayoutLetters(edition).contains(letter);
}

} // namespace

QString CfgFieldRange::shown(qint64 value) const
{
    const int decimals = mult >= 100 ? 2 : mult >= 10 ? 1 : 0;
    if (decimals == 0)
        return QString::number(value);
    return fixedText(double(value) / mult, decimals);
}

QString CfgFieldRange::shownWithUnit(qint64 value) const
{
    return withUnit(shown(value), unit);
}

QString CfgFieldRange::allowedText() const
{
    QString text = shownWithUnit(minimum);
    if (maximum != minimum)
        text += QStringLiteral(" to ") + shownWithUnit(maximum);
    for (const qint64 value : also)
        text += QStringLiteral(", ") + shownWithUnit(value);
    return text;
}

CfgFieldRange alarmSetpointRange(int source, const CfgRecord& record)
{
    if (isCurrentSource(source)) {
        const qint32 maximum = getMaxCurrent(source, record);
        return {1, maximum > 0 ? maximum : kNoCurrentLimit, 1, QStringLiteral("A"), {}};
    }
    return temperatureTenths(record, ordinalDegrees());
}

CfgFieldRange alarmHysteresisRange(int source)
{
    if (isCurrentSource(source))
        return {0, 200, 1, QStringLiteral("A"), {}};
    return {0, 200, 10, ordinalDegrees(), {}};
}

CfgFieldRange delaySecondsRange() { return {0, 99999, 1, QStringLiteral("Sec"), {}}; }

CfgFieldRange rtxLoopRange() { return {0, kRtxLoopMaximum, 1, QStringLiteral("uA"), {}}; }

CfgFieldRange rtxReadingRange(int source, const CfgRecord& record)
{
    if (isCurrentSource(source))
        return {0, getMaxCurrent(source, record), 1, QStringLiteral("A"), {}};
    return temperatureTenths(record, degreeSign());
}

CfgFieldRange rtdOffsetRange() { return {-250, 250, 10, ordinalDegrees(), {}}; }
CfgFieldRange setbackTemperatureRange() { return {-500, 500, 10, ordinalDegrees(), {}}; }
CfgFieldRange setbackCurrentRange() { return {-500, 500, 1, QStringLiteral("A"), {}}; }
CfgFieldRange stepSizeRange() { return {-2000, -40, 100, ordinalDegrees(), {}}; }

CfgFieldRange transformerRange(TransformerField field)
{
    switch (field) {
    case TransformerField::MaxCurrent:
    case TransformerField::CtPrimary: return {1, 99999, 1, QStringLiteral("A"), {}};
    case TransformerField::CtSecondary: return {10, 200, 10, QStringLiteral("A"), {}};
    case TransformerField::Gradient: return {0, 1000, 10, ordinalDegrees(), {}};
    case TransformerField::Rating: return {1, 99999, 100, QStringLiteral("MVA"), {}};
    case TransformerField::CoreCoilWeight: return {1, 99999, 100, QStringLiteral("US Tons"), {}};
    case TransformerField::FluidCapacity: return {500, 50000, 1, QStringLiteral("US Gallons"), {}};
    case TransformerField::EndOfLife: return {10000, 300000, 1, QStringLiteral("hours"), {}};
    case TransformerField::ExpendedLife: return {0, 300000, 1, QStringLiteral("hours"), {}};
    }
    return {};
}

QString cfgLayoutLetters(const EditionProfile& edition)
{
    return edition.encodeLetters + QLatin1Char('P');
}

QString cfgSourceFlagName(const CfgRecord& record, const EditionProfile& edition, int code)
{
    const QString name = listName(channelSourceNames(record, edition), code);
    return name.isEmpty() ? QStringLiteral("Source ") + QString::number(code) : name;
}

QList<CfgLayoutField> cfgLayoutFields(QChar letter, const CfgRecord& record, const EditionProfile& edition)
{
    Layout l(letter, record);
    if (!hasLayout(letter, edition))
        return l.fields;
    switch (letter.unicode()) {
    case 'C': alarms(l, record, edition); break;
    case 'D': relays(l, record); break;
    case 'E': retransmits(l, record); break;
    case 'F': transformer(l, record, edition); break;
    case 'G': system(l, record); break;
    case 'H': pyrxChannels(l, record, edition); break;
    case 'I': l.text(QStringLiteral("Identification"), record.identification); break;
    case 'J': times(l, record, edition); break;
    case 'K': rtdTables(l, record); break;
    case 'L': pyrxTables(l, record); break;
    case 'M': rtxFactors(l, record); break;
    case 'N': nRecord(l, record); break;
    case 'P': l.carried(QStringLiteral("User password"), record.userPassword); break;
    case 'T':
        l.carried(QStringLiteral("Module reserved number"), record.moduleReserved);
        l.carried(QStringLiteral("Module word"), quint32(record.moduleWord), plain(0, wholeRange::kWordMax));
        break;
    case 'U': l.text(QStringLiteral("Notes"), record.notes); break;
    case 'V': identity(l, record, edition); break;
    case 'W': sourceLists(l, record, edition); break;
    default: break;
    }
    if (const CfgExtraFields* extra = cfgExtraFields(record, letter); extra && letter != QLatin1Char('P'))
        l.extra(*extra);
    return l.fields;
}

QString cfgRangeFaultText(const CfgRangeFault& f)
{
    return QStringLiteral("Record ") + f.letter + QStringLiteral(" field ") + QString::number(f.field)
        + QStringLiteral(", ") + f.name + QStringLiteral(": ") + f.value + QStringLiteral(" (allowed ") + f.allowed
        + QStringLiteral(")");
}

QList<CfgRangeFault> cfgRangeFaults(const CfgRecord& record, const EditionProfile& edition)
{
    QList<CfgRangeFault> faults;
    for (const QChar letter : cfgLayoutLetters(edition)) {
        const QList<CfgLayoutField> fields = cfgLayoutFields(letter, record, edition);
        for (qsizetype n = 0; n < fields.size(); ++n) {
            for (const CfgFieldCheck& c : fields.at(n).checks) {
                if (!c.holds)
                    faults.append({letter, int(n + 1), c.name, c.value, c.allowed});
            }
        }
        // A letter whose line keeps its items in the order they came names them in its layout.
        if (cfgItemsInOrderCame(record, letter))
            continue;
        for (const CfgUnplacedItem& item : record.asCame.unplacedItems) {
            if (item.letter != letter)
                continue;
            faults.append({letter, item.field, itemName(letter) + QStringLiteral(" number"),
                           QString::number(item.fields.value(0)),
                           QStringLiteral("1 to ") + QString::number(tableSize(letter, edition))});
        }
    }
    return faults;
}

QString cfgItemName(const char* word, int n)
{
    return QLatin1String(word) + QStringLiteral("  ") + QString::number(n);
}

CfgKeptValues::CfgKeptValues(const CfgRecord& record, const EditionProfile& edition)
{
    for (const CfgRangeFault& f : cfgRangeFaults(record, edition))
        m_values.insert(f.name, f.value);
}

QString CfgKeptValues::shown(const QString& name, const QString& normal) const
{
    const auto it = m_values.constFind(name);
    return it == m_values.cend() ? normal : QStringLiteral("kept: ") + *it;
}

QString CfgKeptValues::shownTogether(const QStringList& names, const QString& normal) const
{
    const bool kept = std::any_of(names.cbegin(), names.cend(), [this](const QString& n) { return m_values.contains(n); });
    return kept ? QStringLiteral("kept: ") + normal : normal;
}

QString cfgRangeFaultLines(const QList<CfgRangeFault>& faults)
{
    QStringList lines;
    for (const CfgRangeFault& f : faults)
        lines << cfgRangeFaultText(f);
    return lines.join(kCrLf);
}

QString cfgSendLetters(const CfgRecord& record)
{
    return QStringLiteral("CDEFGHJW") + getExtraSendLetters(record);
}

bool cfgWindowChangesField(QChar letter, int field, const CfgRecord& record, const EditionProfile& edition)
{
    const QList<CfgLayoutField> fields = cfgLayoutFields(letter, record, edition);
    return field >= 1 && field <= fields.size() && fields.at(field - 1).windowChanges;
}

bool cfgFieldHoldsSend(QChar letter, int field, const CfgRecord& record, const EditionProfile& edition)
{
    return cfgSendLetters(record).contains(letter) && cfgWindowChangesField(letter, field, record, edition);
}

bool cfgFaultHoldsSend(const CfgRangeFault& f, const CfgRecord& r, const EditionProfile& edition)
{
    return cfgFieldHoldsSend(f.letter, f.field, r, edition);
}

namespace {

// The values outside their ranges, by whether they hold the Send, as a read message names them.
QString cfgRangeFaultsText(const QList<CfgRangeFault>& faults, const QString& source, const CfgRecord& record,
                           const EditionProfile& edition)
{
    if (faults.isEmpty())
        return QString();
    QList<CfgRangeFault> holding, asTheyCame;
    for (const CfgRangeFault& f : faults)
        (cfgFaultHoldsSend(f, record, edition) ? holding : asTheyCame) << f;
    QString text;
    if (!holding.isEmpty())
        text = source + QStringLiteral(" holds values outside what their windows accept:") + kCrLf
            + cfgRangeFaultLines(holding) + kCrLf + kCrLf
            + QStringLiteral("They are kept so that they can be seen and corrected; the configuration cannot be sent "
                             "until they are.");
    if (!asTheyCame.isEmpty()) {
        if (!text.isEmpty())
            text += kCrLf + kCrLf;
        text += (holding.isEmpty() ? source + QStringLiteral(" holds values") : QStringLiteral("It also holds values"))
            + QStringLiteral(" outside what their windows accept that no window changes:") + kCrLf
            + cfgRangeFaultLines(asTheyCame) + kCrLf + kCrLf
            + QStringLiteral("They are kept, and a Send writes them as they came.");
    }
    return text;
}

// " (the character U+0000)" after a text a Send cannot carry, "" for one it can.
QString unsendableNote(std::optional<char32_t> bad)
{
    return bad ? QStringLiteral(" (the character ") + cfgCharacterName(*bad) + QLatin1Char(')') : QString();
}

// Where a text kept as it came stands for a Send: it goes as it came (Sendable); it holds a
// character a Send cannot carry in a field a window changes, and holds the Send until its value
// is changed (Holding); or it holds one in a place no window changes, and a Send writes it
// without that character (NoWindow).
enum class KeptTextSend { Sendable, Holding, NoWindow };

KeptTextSend keptTextSend(QChar letter, int field, const QString& text, const CfgRecord& record,
                          const EditionProfile& edition)
{
    if (!cfgUnsendableAsCame(text))
        return KeptTextSend::Sendable;
    return cfgFieldHoldsSend(letter, field, record, edition) ? KeptTextSend::Holding : KeptTextSend::NoWindow;
}

bool namedByFault(const QList<CfgRangeFault>& faults, QChar letter, int field)
{
    return std::any_of(faults.cbegin(), faults.cend(),
                       [&](const CfgRangeFault& f) { return f.letter == letter && f.field == field; });
}

// "Record C field 4: "700<0>", read as 700 (the character U+0000)".
QString keptTextLine(QChar letter, int field, const QString& text, std::optional<qint64> readAs)
{
    return QStringLiteral("Record ") + letter + QStringLiteral(" field ") + QString::number(field)
        + QStringLiteral(": ") + cfgQuotedText(text)
        + (readAs ? QStringLiteral(", read as ") + QString::number(*readAs) : QString())
        + unsendableNote(cfgUnsendableAsCame(text));
}

// The fields kept in their text as it came that no value outside its range names, one line
// each, of those that stand as `which` for a Send: the numbers the record's fields hold, then
// (for a character a Send cannot carry) the fields of the items numbered outside their tables.
QStringList cfgKeptTextLines(const QList<CfgRangeFault>& faults, const CfgRecord& record,
                             const EditionProfile& edition, KeptTextSend which)
{
    // A word written as the negative Long of its bits is a plain number all the same: it goes
    // back as it came, unnamed.
    const auto longOfItsBits = [](const CfgKeptNumber& k) {
        return k.value >= 0 && k.value <= qint64(0xFFFFFFFFu)
            && k.text == QString::number(qint32(quint32(quint64(k.value))));
    };
    QStringList lines;
    for (const CfgKeptNumber& k : record.asCame.numbers) {
        if (k.text.isEmpty() || longOfItsBits(k) || namedByFault(faults, k.letter, k.at)
            || keptTextSend(k.letter, k.at, k.text, record, edition) != which)
            continue;
        lines << keptTextLine(k.letter, k.at, k.text, k.value);
    }
    if (which == KeptTextSend::Sendable)
        return lines;
    for (const CfgUnplacedItem& item : record.asCame.unplacedItems) {
        for (qsizetype n = 0; n < item.fieldTexts.size() && n < item.fields.size(); ++n) {
            const int at = item.field + int(n);
            const QString& text = item.fieldTexts.at(n);
            if (!namedByFault(faults, item.letter, at) && keptTextSend(item.letter, at, text, record, edition) == which)
                lines << keptTextLine(item.letter, at, text, item.fields.at(n));
        }
        for (qsizetype n = 0; n < item.texts.size(); ++n) {
            const int at = item.field + int(item.fields.size() + n);
            const QString& text = item.texts.at(n);
            if (keptTextSend(item.letter, at, text, record, edition) == which)
                lines << keptTextLine(item.letter, at, text, std::nullopt);
        }
    }
    return lines;
}

// The fields records held after their layouts, a line a record: those a Send writes as they
// came (sendable), or those it cannot send as they came, which a Send writes without the
// character it cannot carry (no window changes them).
QStringList cfgExtraFieldLines(const CfgRecord& record, bool sendable)
{
    QStringList lines;
    for (const CfgExtraFields& extra : record.asCame.extraFields) {
        const std::optional<char32_t> bad = cfgUnsendableAsCame(extra.fields);
        if (bad.has_value() == sendable)
            continue;
        lines << QStringLiteral("Record ") + extra.letter + QStringLiteral(": ") + QString::number(extra.count)
                + (extra.count == 1 ? QStringLiteral(" field") : QStringLiteral(" fields"))
                + QStringLiteral(" after its layout (") + cfgQuotedText(extra.fields.chopped(1)) + QLatin1Char(')')
                + unsendableNote(bad);
    }
    return lines;
}

// The records of C to H that came with fewer items than their tables, one line each:
// "Record C: 2 alarms of 24".
QStringList cfgShortRecordLines(const CfgRecord& record, const EditionProfile& edition)
{
    QStringList lines;
    for (const auto& [letter, order] : record.asCame.itemOrders) {
        const int tableItems = tableSize(letter, edition);
        if (order.size() >= tableItems)
            continue;
        const QString item = letter == QLatin1Char('E') ? QStringLiteral("retransmit output")
            : letter == QLatin1Char('G')                ? QStringLiteral("RTD input")
            : letter == QLatin1Char('H')                ? QStringLiteral("PYRX channel")
                                                        : itemName(letter).toLower();
        lines << QStringLiteral("Record ") + letter + QStringLiteral(": ") + QString::number(order.size())
                + QLatin1Char(' ') + item + (order.size() == 1 ? QString() : QStringLiteral("s"))
                + QStringLiteral(" of ") + QString::number(tableItems);
    }
    return lines;
}

} // namespace

QString cfgRangeFaultsReadMessage(const QList<CfgRangeFault>& faults, bool fromFile, const CfgRecord& record,
                                  const EditionProfile& edition)
{
    const QString source = fromFile ? QStringLiteral("The configuration file") : QStringLiteral("The connected unit");
    QString text = cfgRangeFaultsText(faults, source, record, edition);
    // Parts of the record that fit their fields but did not come as the program writes them.
    const auto addPart = [&](const QStringList& lines, const QString& what, const QString& after) {
        if (lines.isEmpty())
            return;
        const bool first = text.isEmpty();
        if (!first)
            text += kCrLf + kCrLf;
        text += (first ? source : QStringLiteral("It also")) + what + kCrLf + lines.join(kCrLf) + kCrLf + kCrLf
            + after;
    };
    addPart(cfgKeptTextLines(faults, record, edition, KeptTextSend::Sendable),
            QStringLiteral(" holds numbers not written in their plain form:"),
            QStringLiteral("They are read as the numbers they begin with and kept: a Send and a saved file write them "
                           "as they came until their values are changed."));
    addPart(cfgExtraFieldLines(record, true), QStringLiteral(" holds records with more fields than their layouts:"),
            QStringLiteral("The fields after the layouts are kept, and a Send and a saved file write them as they "
                           "came."));
    addPart(cfgShortRecordLines(record, edition), QStringLiteral(" holds records with fewer items than their tables:"),
            QStringLiteral("The items that did not come take nothing from the configuration held before; a Send and a "
                           "saved file write the records with the items that came, as they came."));
    addPart(cfgKeptTextLines(faults, record, edition, KeptTextSend::Holding),
            QStringLiteral(" holds numbers with a character that cannot be sent to the unit:"),
            QStringLiteral("They are kept, and a saved file writes them as they came; the configuration cannot be sent "
                           "until their values are changed."));
    addPart(cfgKeptTextLines(faults, record, edition, KeptTextSend::NoWindow) + cfgExtraFieldLines(record, false),
            QStringLiteral(" holds fields that no window changes with a character that cannot be sent to the unit:"),
            QStringLiteral("They are kept, and a saved file writes them as they came; a Send writes them without that "
                           "character."));
    return text;
}

std::optional<char32_t> cfgUnsendableCharacter(QStringView text)
{
    for (qsizetype k = 0; k < text.size(); ++k) {
        char32_t code = text.at(k).unicode();
        if (text.at(k).isHighSurrogate() && k + 1 < text.size() && text.at(k + 1).isLowSurrogate())
            code = QChar::surrogateToUcs4(text.at(k), text.at(k + 1));
        if (code < 0x20 || code == 0x7F || code > 0xFF)
            return code;
    }
    return std::nullopt;
}

std::optional<char32_t> cfgUnsendableAsCame(QStringView text)
{
    if (text.contains(QChar(0)))
        return U'\0';
    return std::nullopt;
}

QString cfgCharacterName(char32_t code)
{
    return QStringLiteral("U+") + QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}
