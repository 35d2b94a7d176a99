/*
 * Turns one letter of a configuration record into its record string, either a command for a unit
 * or a line of a configuration or calibration file. A Writer collects the fields and tracks where
 * each one sits, so that a number kept as it came can be written back in its own place. encodeBody
 * chooses the layout for the letter. ItemLine and UnplacedItems decide which items a line carries
 * and in what order. Lines also come back as extra fields, with an integrity field added last in
 * file mode. The same encoder is run on edited copies of a record to find which kept numbers
 * belong to a field (keptNumbersOf) and which missing slots a window changed
 * (cfgHoldChangedSlots).
 */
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

// Reports the fault under the name encodeCfgString with error 5 and the source "Config" and then
// returns, so each caller carries on and writes an empty field or a string with only its letter.
void reportEncodeError(const QString& description)
{
    handleError(QStringLiteral("encodeCfgString"), ErrorInfo{kErrInvalidCall, description, QStringLiteral("Config")});
}

// Builds one record string field by field. Its position (m_item, m_field) follows the numbering
// that cfgKeptNumber uses, so each number can be matched against the numbers the record kept at
// that position.
class Writer
{
public:
    // The string starts with the letter and ",", and the next field is field 1 of the part before
    // the items.
    explicit Writer(QChar letter) : m_letter(letter), m_s(QString(letter) + QLatin1Char(',')) {}

    // The record being written, whose numbers kept as they came (CfgKeptNumber) it writes.
    void keeping(const CfgRecord* record) { m_record = record; }
    // A field written as it stands (an unplaced item's).
    void asItCame(const QString& field) { put(field); }
    // The fields a string held after its layout, each ended by ",", as they came.
    void extra(const QString& fields, int count)
    {
        m_s += fields;
        // Advancing by count keeps the field position right for anything written after the extra
        // fields.
        m_field += count;
    }
    // Where the next field lies: the number of item n, or the fields after the items.
    void item(qint64 n)
    {
        m_item = n;
        m_field = 0;
        // An item's own number is field 0 of that item, so it too can be replaced by a kept
        // number.
        number(n);
    }
    void afterItems()
    {
        m_item = -1;
        m_field = 0;
    }

    // A number, or the number kept in its place while its field still holds the placeholder.
    void number(qint64 value)
    {
        // The lookup uses the value as the placeholder. A kept text such as "0700", stored for
        // item 3 field 2 with placeholder 700, is written only while that field still holds 700.
        // Once a window changes the value there is no match, and the plain number is written.
        if (const CfgKeptNumber* k = m_record ? cfgKeptNumber(*m_record, m_letter, m_item, m_field, value) : nullptr)
            put(cfgKeptNumberText(*k));
        else
            put(QString::number(value));
    }
    // Any nonzero value is written as 1, so -1 becomes "1".
    void flag(qint16 value) { number(value != 0 ? 1 : 0); }
    void flag(qint16 value, qint64 kept) { number(cfgFlagField(value, kept)); }
    void word(quint32 value) { number(qint64(value)); }
    void text(const QString& value) { put(cfgFieldText(value)); }
    // Written as a single minute-of-day number with no range check, so 13:45 becomes 825.
    void minuteOfDay(qint16 hour, qint16 minute) { number(qint64(hour) * 60 + minute); }
    void calFactor(float value)
    {
        // A factor that has no number text leaves its field empty, so the fields after it
        // stay where the reader expects them.
        if (!std::isfinite(value)) {
            // The field is still written, empty, so m_field and every later field keep their
            // places.
            reportEncodeError(QStringLiteral("Calibration factor cannot be formatted"));
            put(QString());
            return;
        }
        put(fixedText(double(value), kCalDecimals));
    }
    // A table marker of a file line.
    void marker(const QString& value) { put(value); }

    // A reference, so that encodeCfgString can append the integrity field to the same string.
    QString& str() { return m_s; }

private:
    void put(const QString& field)
    {
        // Every field, including the last, ends with ",". An empty record therefore gives just
        // "C,".
        m_s += field + QLatin1Char(',');
        ++m_field;
    }

    QChar m_letter;
    QString m_s;
    const CfgRecord* m_record = nullptr;
    qint64 m_item = 0;    // 0 before the items, -1 after them
    qint64 m_field = 1;   // within the item (0 its number) or the part of the string
};

// A window's dates and times: start month, day, minute of day, then the stop's.
void writeWindow(Writer& w, const AlarmTimeCfg& t)
{
    // Six fields: the start month, day and minute of day, then the same three for the stop.
    w.number(t.startMonth);
    w.number(t.startDay);
    w.minuteOfDay(t.startHour, t.startMinute);
    w.number(t.stopMonth);
    w.number(t.stopDay);
    w.minuteOfDay(t.stopHour, t.stopMinute);
}

void writeSchedule(Writer& w, const AlarmTimeCfg& t, qint32 enabledKept)
{
    // Seven fields for each schedule: the enabled flag, then its window.
    w.flag(t.enabled, enabledKept);
    writeWindow(w, t);
}

// Which items of a table record to write: [first, last], 1-based; empty when the table
// number is not one of the record's.
struct ItemRange
{
    int first = 1;
    int last = 0;
    // Never negative. The empty range {1, 0} gives 0, and {3, 3} gives 1.
    int count() const { return std::max(0, last - first + 1); }
};

ItemRange itemRange(QChar letter, int tableNumber, int allCount, int tableSize)
{
    // The line that holds only unplaced tables writes no placed table.
    if (tableNumber == kCfgUnplacedTables)
        return {};
    if (tableNumber == 0)
        return {1, std::clamp(allCount, 0, tableSize)};
    if (tableNumber >= 1 && tableNumber <= tableSize)
        return {tableNumber, tableNumber};
    // A table number that fits neither case is reported, and no table is written.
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
        // A unit's string never carries them, and neither does a line of a single table (fileMode
        // arrives false in that case).
        if (!fileMode)
            return;
        // Keeps pointers into record.asCame.unplacedItems, so the record must outlive this object
        // and its list must not change in the meantime.
        for (const CfgUnplacedItem& item : r.asCame.unplacedItems)
            if (item.letter == letter)
                m_items << &item;
    }
    qint64 count() const { return m_items.size(); }
    void write(Writer& w) const
    {
        for (const CfgUnplacedItem* item : m_items)
            writeItem(w, *item);
    }
    // The whole-number fields come first, each written in the text it came in (its number when it
    // had none), followed by the text fields cleaned of "," and line ends. The Writer's item
    // position is not moved.
    static void writeItem(Writer& w, const CfgUnplacedItem& item)
    {
        for (qsizetype k = 0; k < item.fields.size(); ++k)
            w.asItCame(cfgUnplacedFieldText(item, k));
        for (const QString& text : item.texts)
            w.text(text);
    }

private:
    QList<const CfgUnplacedItem*> m_items;
};

// The items of a line of C, D, E, F, G or H: the table's slotCount in their order, then (in a
// file) the items kept unplaced; or, for a letter that came with an unplaced item, its items
// in the order they came, the unplaced ones among them, and no slot the string did not hold.
class ItemLine
{
public:
    // m_order holds slot numbers 1..slotCount. A negative entry -i stands for the i-th entry of
    // m_unplaced, which cfgItemLine counts in the same order.
    ItemLine(const CfgRecord& r, QChar letter, int slotCount, bool fileMode)
        : m_unplaced(cfgUnplacedItems(r, letter)), m_order(cfgItemLine(r, letter, slotCount, fileMode))
    {
    }
    qint64 count() const { return m_order.size(); }
    // placed(k) writes the fields of slot k after its number.
    template <typename Placed>
    void write(Writer& w, Placed placed) const
    {
        for (const qint64 n : m_order) {
            if (n > 0) {
                w.item(n);
                // Slot n is index n-1 in the record's arrays.
                placed(size_t(n - 1));
            } else {
                // For example, -1 selects m_unplaced[0].
                UnplacedItems::writeItem(w, *m_unplaced[-n - 1]);
            }
        }
        // Fields written after the items, such as F's insulation-life values, are then looked up
        // at item -1.
        w.afterItems();
    }

private:
    QList<const CfgUnplacedItem*> m_unplaced;
    QList<qint64> m_order;
};

void writeMarker(Writer& w, bool fileMode, qint16 userTable)
{
    // In a file each K or L table ends with "U" when it is a user table and "F" otherwise. A
    // unit's string has no marker.
    if (fileMode)
        w.marker(userTable != 0 ? QStringLiteral("U") : QStringLiteral("F"));
}

void encodeBody(QChar letter, const CfgRecord& r, bool fileMode, int tableNumber, const EditionProfile& ed, Writer& w)
{
    // A table letter's line of one table carries none of them.
    const bool allTables = tableNumber == 0 || tableNumber == kCfgUnplacedTables;
    // Only the K, L and M cases use this. C to H get their unplaced items through ItemLine.
    const UnplacedItems unplaced(r, letter, fileMode && allTables);
    switch (letter.unicode()) {
    case 'C': {
        const ItemLine items(r, letter, cfgItemSlots(letter, ed), fileMode);
        // The count includes every entry of the item line, unplaced ones among them.
        w.number(items.count());
        items.write(w, [&](size_t k) {
            const AlarmCfg& a = r.alarms[k];
            // The bits as they came are passed so that bits this program does not model are
            // written back unchanged.
            w.word(alarmWord(a, ed.triggerFlags, r.asCame.alarmBits[k]));
            w.number(a.Setpoint);
            w.number(a.hyst);
            w.number(a.Pickup);
            w.number(a.Dropoff);
            w.number(a.reserved);
        });
        break;
    }
    case 'D': {
        const ItemLine items(r, letter, cfgItemSlots(letter, ed), fileMode);
        w.number(items.count());
        items.write(w, [&](size_t k) {
            w.word(relayWord(r.relays[k], r.asCame.relayBits[k]));
            w.number(r.relays[k].value);
        });
        break;
    }
    case 'E': {
        const ItemLine items(r, letter, cfgItemSlots(letter, ed), fileMode);
        w.number(items.count());
        items.write(w, [&](size_t k) {
            const RtxCfg& x = r.rtx[k];
            w.word(rtxWord(x, r.asCame.rtxBits[k]));
            w.number(x.Zero_uA);
            w.number(x.Full_uA);
            w.number(x.Zero_Read);
            w.number(x.Full_Read);
        });
        break;
    }
    case 'F': {
        // F writes its word, fluid capacity and core and coil weight before the item count.
        w.word(transformerWord(r));
        w.number(r.fluidCapacity);
        w.number(r.coreCoilWeight);
        const ItemLine items(r, letter, cfgItemSlots(letter, ed), fileMode);
        w.number(items.count());
        items.write(w, [&](size_t k) {
            const WindingCfg& wd = r.windings[k];
            w.number(wd.maxCurrent);
            w.number(wd.ctPrimary);
            w.number(wd.ctSecondary);
            for (int s = 0; s < cfg::kCoolingStages; ++s) {
                w.number(wd.rating[s]);
                w.number(wd.gradient[s]);
            }
        });
        // Only editions with insulation life write these two fields, after the windings.
        if (ed.insulationLife) {
            w.number(r.endOfLife);
            w.number(r.initialExpendedLife);
        }
        break;
    }
    case 'G': {
        w.word(systemWord(r));
        w.number(r.stepSize);
        w.number(r.initialDifferential);
        w.number(r.delayTime);
        const ItemLine items(r, letter, cfgItemSlots(letter, ed), fileMode);
        w.number(items.count());
        items.write(w, [&](size_t k) {
            w.number(r.inputFunction[k]);
            w.number(r.rtdInputs[k].offset);
            w.number(r.rtdInputs[k].calPoints);
        });
        break;
    }
    case 'H': {
        const ItemLine items(r, letter, cfgItemSlots(letter, ed), fileMode);
        w.number(items.count());
        items.write(w, [&](size_t k) {
            const PyrxChannelCfg& p = r.pyrx[k];
            w.word(pyrxWord(r, k, ed.triggerFlags));
            w.number(p.ScaleVal);
            w.number(p.hyst);
            w.number(p.hithr);
            w.number(p.lothr);
            w.number(p.Pickup);
            w.number(p.Dropoff);
            w.number(p.reserved);
        });
        break;
    }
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
            // Each schedule writes its enabled flag as it came, followed by its window.
            for (size_t k = 0; k < r.schedules.size(); ++k)
                writeSchedule(w, r.schedules[k], r.asCame.scheduleEnabledKept[k]);
        } else {
            // Otherwise the Daily window is written as a start minute and a length, and the
            // Calendar window in full, giving 16 fields with the setback's eight.
            const AlarmTimeCfg& daily = r.schedules[TriggerDaily];
            w.number(dailyStartMinuteOfDay(daily));
            w.number(dailyLengthMinutes(daily));
            writeWindow(w, r.schedules[TriggerCalendar]);
        }
        break;
    case 'K': {
        const ItemRange items = itemRange(letter, tableNumber, r.rtdCount, int(r.rtdTables.size()));
        // The count is the number of tables written plus any unplaced ones. For example, 5 tables
        // and 1 unplaced gives 6.
        w.number(items.count() + unplaced.count());
        for (int n = items.first; n <= items.last; ++n) {
            const RtdTable& t = r.rtdTables[n - 1];
            w.number(n);
            // Each table carries its own point count before its x,y pairs.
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
        // L has no separate count, so every table the record holds is written when tableNumber is
        // 0.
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
            // Factors A and B of each retransmit output. A non-finite factor leaves its field
            // empty.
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
        // The count equals the size of the pyrx array, followed by one installed flag for each
        // channel.
        w.number(qint64(r.pyrx.size()));
        for (size_t k = 0; k < r.pyrx.size(); ++k)
            w.flag(r.pyrx[k].installed, r.asCame.pyrxInstalledKept[k]);
        break;
    case 'W': {
        // These counts may exceed the edition's own counts when more flags came, up to the size of
        // the source list.
        const int enabled = cfgSourceEnabledCount(r, ed);
        const int displayed = cfgSourceDisplayedCount(r, ed);
        w.number(enabled);
        w.number(displayed);
        for (int k = 0; k < enabled; ++k)
            w.flag(r.sourceEnabled[k], r.asCame.sourceEnabledKept[k]);
        for (int k = 0; k < displayed; ++k)
            w.flag(r.sourceDisplayed[k], r.asCame.sourceDisplayedKept[k]);
        break;
    }
    // Any other letter gets no body, only its letter and ",".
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

// Pointers into the record, in the order the record holds them. The i-th entry is the one that -i
// refers to in cfgItemLine.
QList<const CfgUnplacedItem*> cfgUnplacedItems(const CfgRecord& record, QChar letter)
{
    QList<const CfgUnplacedItem*> items;
    for (const CfgUnplacedItem& item : record.asCame.unplacedItems)
        if (item.letter == letter)
            items << &item;
    return items;
}

// With a stored order, each entry within 1..slotCount is written as that slot. Each entry outside
// that range takes the next unplaced item, and an outside entry is dropped once none remain. With
// order {3, 99, 1}, 12 slots and one unplaced item, the result is {3, -1, 1}.
QList<qint64> cfgItemLine(const CfgRecord& record, QChar letter, int slotCount, bool fileMode)
{
    const qsizetype unplacedCount = cfgUnplacedItems(record, letter).size();
    QList<qint64> line;
    qint64 unplaced = 0;
    const auto& orders = record.asCame.itemOrders;
    const auto order = std::find_if(orders.cbegin(), orders.cend(), [letter](const auto& o) { return o.first == letter; });
    if (order != orders.cend()) {
        for (const qint64 n : order->second) {
            if (n >= 1 && n <= slotCount)
                line << n;
            else if (unplaced < unplacedCount)
                line << -(++unplaced);
        }
        // A stored order ignores fileMode, so a unit's string carries the same items as a file
        // line.
        return line;
    }
    for (int n = 1; n <= slotCount; ++n)
        line << n;
    // Without a stored order, unplaced items follow every slot, and only in a file.
    while (fileMode && unplaced < unplacedCount)
        line << -(++unplaced);
    return line;
}

int cfgItemSlots(QChar letter, const EditionProfile& edition)
{
    switch (letter.unicode()) {
    // The count of C slots depends on the edition, limited to 0..kAlarmCount. The other letters
    // have fixed counts.
    case 'C': return std::clamp(edition.alarmCount, 0, cfg::kAlarmCount);
    case 'D': return cfg::kRelayCount;
    case 'E': return cfg::kRtxCount;
    case 'F': return cfg::kWindingCount;
    case 'G': return cfg::kRtdInputCount;
    case 'H': return cfg::kPyrxCount;
    default: return 0;
    }
}

bool cfgHoldChangedSlots(CfgRecord& record, const CfgRecord& shown, const CfgRecord& applied,
                         const EditionProfile& edition)
{
    // Only a letter with a stored order can lack a slot, so with no orders nothing is held.
    if (record.asCame.itemOrders.isEmpty())
        return false;
    // Both runs with the same fields outside the items (applied's), so that a slot's line
    // differs only where its item does.
    CfgRecord now = applied;
    // was takes the item arrays and their bit words from shown. Everything else comes from
    // applied, so both copies share the fields outside the items and any kept numbers.
    CfgRecord was = applied;
    was.alarms = shown.alarms;
    was.relays = shown.relays;
    was.rtx = shown.rtx;
    was.windings = shown.windings;
    was.inputFunction = shown.inputFunction;
    was.rtdInputs = shown.rtdInputs;
    was.pyrx = shown.pyrx;
    was.asCame.alarmBits = shown.asCame.alarmBits;
    was.asCame.relayBits = shown.asCame.relayBits;
    was.asCame.rtxBits = shown.asCame.rtxBits;
    was.asCame.pyrxBits = shown.asCame.pyrxBits;
    // Unplaced items are cleared so that a slot line cannot pick one up in place of an outside
    // order entry.
    now.asCame.unplacedItems.clear();
    was.asCame.unplacedItems.clear();
    const auto slotLine = [&edition](CfgRecord& r, QChar letter, qint64 n) {
        // The order is set to that slot alone, so the line is the letter, count 1, the slot number
        // and its fields, encoded as a unit string.
        r.asCame.itemOrders = {{letter, {n}}};
        return encodeCfgString(letter, r, false, 0, edition);
    };
    bool held = false;
    for (auto& [letter, order] : record.asCame.itemOrders) {
        for (int n = 1; n <= cfgItemSlots(letter, edition); ++n) {
            // A slot already in the order is skipped. A missing slot joins the order, in ascending
            // slot order after the entries that came, only when its line differs between the two
            // copies. This costs two encodes per missing slot.
            if (!order.contains(n) && slotLine(now, letter, n) != slotLine(was, letter, n)) {
                order << n;
                held = true;
            }
        }
    }
    return held;
}

bool cfgItemsInOrderCame(const CfgRecord& record, QChar letter)
{
    const auto& orders = record.asCame.itemOrders;
    return std::any_of(orders.cbegin(), orders.cend(), [letter](const auto& o) { return o.first == letter; });
}

int cfgSourceEnabledCount(const CfgRecord& record, const EditionProfile& edition)
{
    // The larger of the edition's count and the count that came, kept within 0..kSourceListSize.
    return std::clamp(std::max(edition.sourceEnabledCount, record.asCame.sourceEnabledCount), 0, cfg::kSourceListSize);
}

int cfgSourceDisplayedCount(const CfgRecord& record, const EditionProfile& edition)
{
    return std::clamp(std::max(edition.sourceDisplayedCount, record.asCame.sourceDisplayedCount), 0,
                      cfg::kSourceListSize);
}

// Removing these three characters keeps field boundaries. "A,B\r\n" is written as "AB".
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
    // Uses the profile that EditionProfile::edition202() returns.
    return encodeCfgString(letter, record, fileMode, tableNumber, EditionProfile::edition202());
}

QString encodeCfgString(QChar letter, const CfgRecord& record, bool fileMode, int tableNumber,
                        const EditionProfile& edition)
{
    // keeping() must be called before any field is written so that kept numbers are found.
    Writer w(letter);
    w.keeping(&record);
    // A letter that cannot be encoded is reported and still gives "X," (with its integrity field
    // in a file).
    if (letter.unicode() > 127 || !edition.encodeLetters.contains(letter)) {
        reportEncodeError(QStringLiteral("Record letter %1 cannot be encoded").arg(letter));
    } else if (letter == QLatin1Char('N') || !belowProtocol10(record.protocolVersion)) {
        encodeBody(letter, record, fileMode, tableNumber, edition, w);
        // Extra fields come after the whole layout, as they came.
        if (const CfgExtraFields* extra = cfgExtraFields(record, letter))
            w.extra(extra->fields, extra->count);
    }
    // The integrity field goes last because it is computed over every field before it, including
    // the final ",".
    if (fileMode)
        w.str() += integrityField(w.str());
    return w.str();
}

QString encodeCfgString(CfgLetter letter, const CfgRecord& record, bool fileMode, int tableNumber)
{
    // Converted through cfgLetterChar, then encoded with the same defaults.
    return encodeCfgString(QChar(QLatin1Char(cfgLetterChar(letter))), record, fileMode, tableNumber);
}

QString encodeCfgString(CfgLetter letter, const CfgRecord& record, bool fileMode, int tableNumber,
                        const EditionProfile& edition)
{
    return encodeCfgString(QChar(QLatin1Char(cfgLetterChar(letter))), record, fileMode, tableNumber, edition);
}

namespace {
// The kept numbers that count while the field the change names holds what it holds, and no
// longer once it holds another value: those written in its place.
QList<qsizetype> keptNumbersOf(const CfgRecord& record, const EditionProfile& edition, const CfgFieldChange& change)
{
    QList<qsizetype> found;
    const QList<CfgKeptNumber>& numbers = record.asCame.numbers;
    // No kept numbers, or an empty change, gives an empty result.
    if (numbers.isEmpty() || !change)
        return found;
    CfgRecord changed = record;
    change(changed);
    // File lines with tableNumber 0 are compared, so unplaced items and markers are included.
    const auto line = [&edition](QChar letter, const CfgRecord& r) { return encodeCfgString(letter, r, true, 0, edition); };
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const QChar letter = numbers.at(i).letter;
        // A kept number of a letter this edition cannot encode can never show in a line.
        if (!edition.encodeLetters.contains(letter))
            continue;
        CfgRecord without = record;
        without.asCame.numbers.removeAt(i);
        CfgRecord changedWithout = changed;
        changedWithout.asCame.numbers.removeAt(i);
        // Kept number i belongs to the field when removing it alters the line now, but no longer
        // does once the change gives the field another value. This takes four encodes per kept
        // number.
        if (line(letter, record) != line(letter, without) && line(letter, changed) == line(letter, changedWithout))
            found << i;
    }
    return found;
}
} // namespace

std::optional<qint64> cfgKeptNumberOf(const CfgRecord& record, const EditionProfile& edition, const CfgFieldChange& change)
{
    const QList<qsizetype> found = keptNumbersOf(record, edition, change);
    if (found.isEmpty())
        return std::nullopt;
    // The first match, in the order the record holds its kept numbers.
    return record.asCame.numbers.at(found.first()).value;
}

QString cfgKeptTextOf(const CfgRecord& record, const EditionProfile& edition, const CfgFieldChange& change)
{
    const QList<qsizetype> found = keptNumbersOf(record, edition, change);
    // Empty when nothing matches, and also when the kept number's own text is empty.
    return found.isEmpty() ? QString() : record.asCame.numbers.at(found.first()).text;
}

bool cfgLetKeptNumberGo(CfgRecord& record, const EditionProfile& edition, const CfgFieldChange& change)
{
    const QList<qsizetype> found = keptNumbersOf(record, edition, change);
    // Removed from the back so that the indexes still to be removed stay valid.
    for (auto it = found.crbegin(); it != found.crend(); ++it)
        record.asCame.numbers.removeAt(*it);
    return !found.isEmpty();
}

// All four must match, placeholder included. The pointer refers into the record and stays valid
// only while its numbers list is unchanged.
const CfgKeptNumber* cfgKeptNumber(const CfgRecord& record, QChar letter, qint64 item, qint64 field, qint64 placeholder)
{
    for (const CfgKeptNumber& k : record.asCame.numbers)
        if (k.letter == letter && k.item == item && k.field == field && k.placeholder == placeholder)
            return &k;
    return nullptr;
}

QString cfgKeptNumberText(const CfgKeptNumber& kept)
{
    // For example, text "0700" is written as "0700", and an empty text with value 700 is written
    // as "700".
    return kept.text.isEmpty() ? QString::number(kept.value) : kept.text;
}

QString cfgUnplacedFieldText(const CfgUnplacedItem& item, qsizetype index)
{
    // An index past either list gives an empty text or 0, so a missing field is written as "0".
    const QString came = item.fieldTexts.value(index);
    return came.isEmpty() ? QString::number(item.fields.value(index)) : came;
}

const CfgExtraFields* cfgExtraFields(const CfgRecord& record, QChar letter)
{
    // The first entry for the letter wins. Null when the letter came with no extra fields.
    for (const CfgExtraFields& extra : record.asCame.extraFields)
        if (extra.letter == letter)
            return &extra;
    return nullptr;
}
