#include "common/codec/CfgEncoder.h"

#include "common/codec/CfgBitWords.h"
#include "common/codec/IntegritySum.h"
#include "common/record/EditionProfile.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr long kErrInvalidCall = 5;   // "Invalid procedure call or argument"
constexpr int kCalDecimals = 6;

void reportEncodeError(const QString& description)
{
    handleError(QStringLiteral("encodeCfgString"), ErrorInfo{kErrInvalidCall, description, QStringLiteral("Config")});
}

class Writer
{
public:
    explicit Writer(QChar letter) : m_s(QString(letter) + QLatin1Char(',')) {}

    void number(qint64 value) { m_s += QString::number(value) + QLatin1Char(','); }
    void flag(qint16 value) { number(value != 0 ? 1 : 0); }
    void flag(qint16 value, qint64 kept) { number(cfgFlagField(value, kept)); }
    void word(quint32 value) { m_s += QString::number(value) + QLatin1Char(','); }
    void text(const QString& value) { m_s += cfgFieldText(value) + QLatin1Char(','); }
    void minuteOfDay(qint16 hour, qint16 minute) { number(qint64(hour) * 60 + minute); }
    void calFactor(float value)
    {
        // A factor that has no number text leaves its field empty, so the fields after it
        // stay where the reader expects them.
        if (!std::isfinite(value)) {
            reportEncodeError(QStringLiteral("Calibration factor cannot be formatted"));
            m_s += QLatin1Char(',');
            return;
        }
        m_s += fixedText(double(value), kCalDecimals) + QLatin1Char(',');
    }

    QString& str() { return m_s; }

private:
    QString m_s;
};

// A window's dates and times: start month, day, minute of day, then the stop's.
void writeWindow(Writer& w, const AlarmTimeCfg& t)
{
    w.number(t.startMonth);
    w.number(t.startDay);
    w.minuteOfDay(t.startHour, t.startMinute);
    w.number(t.stopMonth);
    w.number(t.stopDay);
    w.minuteOfDay(t.stopHour, t.stopMinute);
}

void writeSchedule(Writer& w, const AlarmTimeCfg& t)
{
    w.flag(t.enabled, t.enabledKept);
    writeWindow(w, t);
}

// Which items of a table record to write: [first, last], 1-based; empty when the table
// number is not one of the record's.
struct ItemRange
{
    int first = 1;
    int last = 0;
    int count() const { return std::max(0, last - first + 1); }
};

ItemRange itemRange(QChar letter, int tableNumber, int allCount, int tableSize)
{
    if (tableNumber == kCfgUnplacedTables)
        return {};
    if (tableNumber == 0)
        return {1, std::clamp(allCount, 0, tableSize)};
    if (tableNumber >= 1 && tableNumber <= tableSize)
        return {tableNumber, tableNumber};
    reportEncodeError(QStringLiteral("Table number %1 is not one of record %2").arg(tableNumber).arg(letter));
    return {};
}

// The items of a letter the record keeps unplaced: a file line carries them after the
// placed ones, within its count, so that the file gives the record back as it was; a unit
// is never sent them.
class UnplacedItems
{
public:
    UnplacedItems(const CfgRecord& r, QChar letter, bool fileMode)
    {
        if (!fileMode)
            return;
        for (const CfgUnplacedItem& item : r.unplacedItems)
            if (item.letter == letter)
                m_items << &item;
    }
    qint64 count() const { return m_items.size(); }
    void write(Writer& w) const
    {
        for (const CfgUnplacedItem* item : m_items) {
            for (const qint64 field : item->fields)
                w.number(field);
            for (const QString& text : item->texts)
                w.text(text);
        }
    }

private:
    QList<const CfgUnplacedItem*> m_items;
};

void writeMarker(Writer& w, bool fileMode, qint16 userTable)
{
    if (fileMode)
        w.str() += userTable != 0 ? QStringLiteral("U,") : QStringLiteral("F,");
}

void encodeBody(QChar letter, const CfgRecord& r, bool fileMode, int tableNumber, const EditionProfile& ed, Writer& w)
{
    // A table letter's line of one table carries none of them.
    const bool allTables = tableNumber == 0 || tableNumber == kCfgUnplacedTables;
    const UnplacedItems unplaced(r, letter, fileMode && allTables);
    switch (letter.unicode()) {
    case 'C': {
        const size_t alarms = std::min(r.alarms.size(), size_t(std::max(ed.alarmCount, 0)));
        w.number(qint64(alarms) + unplaced.count());
        for (size_t k = 0; k < alarms; ++k) {
            const AlarmCfg& a = r.alarms[k];
            w.number(qint64(k) + 1);
            w.word(alarmWord(a, ed.triggerFlags));
            w.number(a.Setpoint);
            w.number(a.hyst);
            w.number(a.Pickup);
            w.number(a.Dropoff);
            w.number(a.reserved);
        }
        unplaced.write(w);
        break;
    }
    case 'D':
        w.number(qint64(r.relays.size()) + unplaced.count());
        for (size_t k = 0; k < r.relays.size(); ++k) {
            w.number(qint64(k) + 1);
            w.word(relayWord(r.relays[k]));
            w.number(r.relays[k].value);
        }
        unplaced.write(w);
        break;
    case 'E':
        w.number(qint64(r.rtx.size()) + unplaced.count());
        for (size_t k = 0; k < r.rtx.size(); ++k) {
            const RtxCfg& x = r.rtx[k];
            w.number(qint64(k) + 1);
            w.word(rtxWord(x));
            w.number(x.Zero_uA);
            w.number(x.Full_uA);
            w.number(x.Zero_Read);
            w.number(x.Full_Read);
        }
        unplaced.write(w);
        break;
    case 'F':
        w.word(transformerWord(r));
        w.number(r.fluidCapacity);
        w.number(r.coreCoilWeight);
        w.number(qint64(r.windings.size()) + unplaced.count());
        for (size_t k = 0; k < r.windings.size(); ++k) {
            const WindingCfg& wd = r.windings[k];
            w.number(qint64(k) + 1);
            w.number(wd.maxCurrent);
            w.number(wd.ctPrimary);
            w.number(wd.ctSecondary);
            for (int s = 0; s < cfg::kCoolingStages; ++s) {
                w.number(wd.rating[s]);
                w.number(wd.gradient[s]);
            }
        }
        unplaced.write(w);
        if (ed.insulationLife) {
            w.number(r.endOfLife);
            w.number(r.initialExpendedLife);
        }
        break;
    case 'G':
        w.word(systemWord(r));
        w.number(r.stepSize);
        w.number(r.initialDifferential);
        w.number(r.delayTime);
        w.number(qint64(r.rtdInputs.size()) + unplaced.count());
        for (size_t k = 0; k < r.rtdInputs.size(); ++k) {
            w.number(qint64(k) + 1);
            w.number(r.inputFunction[k]);
            w.number(r.rtdInputs[k].offset);
            w.number(r.rtdInputs[k].calPoints);
        }
        unplaced.write(w);
        break;
    case 'H':
        w.number(qint64(r.pyrx.size()) + unplaced.count());
        for (size_t k = 0; k < r.pyrx.size(); ++k) {
            const PyrxChannelCfg& p = r.pyrx[k];
            w.number(qint64(k) + 1);
            w.word(pyrxWord(p, ed.triggerFlags));
            w.number(p.ScaleVal);
            w.number(p.hyst);
            w.number(p.hithr);
            w.number(p.lothr);
            w.number(p.Pickup);
            w.number(p.Dropoff);
            w.number(p.reserved);
        }
        unplaced.write(w);
        break;
    case 'I':
        w.text(r.identification);
        break;
    case 'J':
        w.number(r.setbackTemperature);
        w.number(r.setbackCurrent);
        w.number(r.setbackStartMonth);
        w.number(r.setbackStartDay);
        w.minuteOfDay(r.setbackStartHour, r.setbackStartMinute);
        w.number(r.setbackStopMonth);
        w.number(r.setbackStopDay);
        w.minuteOfDay(r.setbackStopHour, r.setbackStopMinute);
        if (ed.fourSchedules) {
            for (const AlarmTimeCfg& t : r.schedules)
                writeSchedule(w, t);
        } else {
            const AlarmTimeCfg& daily = r.schedules[TriggerDaily];
            w.number(dailyStartMinuteOfDay(daily));
            w.number(dailyLengthMinutes(daily));
            writeWindow(w, r.schedules[TriggerCalendar]);
        }
        break;
    case 'K': {
        const ItemRange items = itemRange(letter, tableNumber, r.rtdCount, int(r.rtdTables.size()));
        w.number(items.count() + unplaced.count());
        for (int n = items.first; n <= items.last; ++n) {
            const RtdTable& t = r.rtdTables[n - 1];
            w.number(n);
            w.number(cfg::kRtdPoints);
            for (int k = 0; k < cfg::kRtdPoints; ++k) {
                w.number(t.x[k]);
                w.number(t.y[k]);
            }
            writeMarker(w, fileMode, t.userTable);
        }
        unplaced.write(w);
        break;
    }
    case 'L': {
        const ItemRange items = itemRange(letter, tableNumber, int(r.pyrxTables.size()), int(r.pyrxTables.size()));
        w.number(items.count() + unplaced.count());
        for (int n = items.first; n <= items.last; ++n) {
            const PyrxTable& t = r.pyrxTables[n - 1];
            w.number(n);
            w.number(cfg::kPyrxPoints);
            for (int k = 0; k < cfg::kPyrxPoints; ++k) {
                w.number(t.a[k]);
                w.number(t.b[k]);
                w.number(t.c[k]);
                w.number(t.d[k]);
            }
            writeMarker(w, fileMode, t.userTable);
        }
        unplaced.write(w);
        break;
    }
    case 'M': {
        const ItemRange items = itemRange(letter, tableNumber, int(r.rtx.size()), int(r.rtx.size()));
        w.number(items.count() + unplaced.count());
        for (int n = items.first; n <= items.last; ++n) {
            w.number(n);
            w.calFactor(r.rtx[n - 1].calFactorA);
            w.calFactor(r.rtx[n - 1].calFactorB);
        }
        unplaced.write(w);
        break;
    }
    case 'N':
        w.number(r.nRecord.number1);
        w.number(r.nRecord.number2);
        w.text(r.nRecord.text1);
        w.text(r.nRecord.text2);
        w.number(r.nRecord.number3);
        w.number(r.nRecord.number4);
        w.number(r.nRecord.number5);
        w.number(r.nRecord.number6);
        break;
    case 'T':
        w.number(r.moduleReserved);
        w.number(r.moduleWord);   // a Long, as the decoder reads it
        break;
    case 'U':
        w.text(r.notes);
        break;
    case 'V':
        w.number(r.firmwareCode);
        w.number(r.revision);
        w.word(optionWord(r, ed.insulationLife));
        w.number(r.modelType);
        w.number(qint64(r.pyrx.size()));
        for (const PyrxChannelCfg& p : r.pyrx)
            w.flag(p.installed, p.installedKept);
        break;
    case 'W': {
        const int enabled = std::clamp(ed.sourceEnabledCount, 0, cfg::kSourceListSize);
        const int displayed = std::clamp(ed.sourceDisplayedCount, 0, cfg::kSourceListSize);
        w.number(enabled);
        w.number(displayed);
        for (int k = 0; k < enabled; ++k)
            w.flag(r.sourceEnabled[k], r.sourceEnabledKept[k]);
        for (int k = 0; k < displayed; ++k)
            w.flag(r.sourceDisplayed[k], r.sourceDisplayedKept[k]);
        break;
    }
    default:
        break;
    }
}

bool belowProtocol10(float version)
{
    // The record keeps the version as a Single: 1.0 may be held as 0.99999...
    return !(std::isfinite(version) && version >= 0.995f);
}

} // namespace

QString cfgFieldText(const QString& text)
{
    QString clean = text;
    clean.remove(QLatin1Char(','));
    clean.remove(QLatin1Char('\r'));
    clean.remove(QLatin1Char('\n'));
    return clean;
}

QString encodeCfgString(QChar letter, const CfgRecord& record, bool fileMode, int tableNumber)
{
    return encodeCfgString(letter, record, fileMode, tableNumber, EditionProfile::edition202());
}

QString encodeCfgString(QChar letter, const CfgRecord& record, bool fileMode, int tableNumber,
                        const EditionProfile& edition)
{
    Writer w(letter);
    if (letter.unicode() > 127 || !edition.encodeLetters.contains(letter))
        reportEncodeError(QStringLiteral("Record letter %1 cannot be encoded").arg(letter));
    else if (letter == QLatin1Char('N') || !belowProtocol10(record.protocolVersion))
        encodeBody(letter, record, fileMode, tableNumber, edition, w);
    if (fileMode)
        w.str() += integrityField(w.str());
    return w.str();
}

QString encodeCfgString(CfgLetter letter, const CfgRecord& record, bool fileMode, int tableNumber)
{
    return encodeCfgString(QChar(QLatin1Char(cfgLetterChar(letter))), record, fileMode, tableNumber);
}

QString encodeCfgString(CfgLetter letter, const CfgRecord& record, bool fileMode, int tableNumber,
                        const EditionProfile& edition)
{
    return encodeCfgString(QChar(QLatin1Char(cfgLetterChar(letter))), record, fileMode, tableNumber, edition);
}
