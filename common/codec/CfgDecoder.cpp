#include "common/codec/CfgDecoder.h"

#include "common/codec/CfgBitWords.h"
#include "common/codec/CfgFields.h"
#include "common/codec/IntegritySum.h"
#include "common/record/CfgLetter.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"
#include "common/record/FirmwareTable.h"
#include "common/services/ErrorHandler.h"
#include "common/text/QuotedText.h"
#include "common/text/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

constexpr long kErrItemOutOfRange = 9;   // "Subscript out of range"
constexpr int kQuotedLength = 120;       // how much of a bad string the error text quotes
constexpr qint64 kLastMinuteOfDay = 1439;

const QString kNotSetIdentification = QStringLiteral("2255255255-255255255");

// Protocol versions in hundredths, so that 1.1 read from a Single compares exactly.
constexpr int kProto07 = 70;
constexpr int kProto08 = 80;
constexpr int kProto09 = 90;
constexpr int kProto10 = 100;
constexpr int kProto11 = 110;

int protocolHundredths(float version)
{
    if (!std::isfinite(version) || version < -100.0f || version > 100.0f)
        return 0;
    return int(std::lround(double(version) * 100.0));
}

qint16 asFlag(qint32 value) { return cfgFlag(value != 0); }

// The letters whose items the record keeps when their number lies outside the table.
bool keepsUnplacedItems(QChar letter)
{
    return QStringView(u"CDEFGHKLM").contains(letter);
}

// The letters whose numbers the record keeps as they came when a field cannot hold them: those
// of the configuration, not the unit's status nor its identity.
// The identity is read whole or not at all.
bool keepsNumbers(QChar letter)
{
    return !QStringView(u"BbRwV").contains(letter);
}

// The letters that keep the fields a string holds after its layout, to write them back as they
// came: those of the configuration written with a layout of numbers, in the edition. Not the
// identity, read whole or not at all; not a text record (I, U, N), whose field more is its text
// split at a comma; not the tables (K, L, M), which a file writes a line per table of.
bool keepsExtraFields(QChar letter, const EditionProfile& edition)
{
    return QStringView(u"CDEFGHJTW").contains(letter) && edition.encodeLetters.contains(letter);
}

// The letters a configuration file writes one line per table (or output) of.
bool isTableLetter(QChar letter)
{
    return QStringView(u"KLM").contains(letter);
}

// A Single cannot hold every Double; a number beyond its range keeps the largest one.
float asSingle(double value)
{
    constexpr double kMax = std::numeric_limits<float>::max();
    return float(std::clamp(value, -kMax, kMax));
}

void resetSchedule(AlarmTimeCfg& s)
{
    s = AlarmTimeCfg{};
    s.startDay = 1;
    s.startMonth = 1;
    s.stopDay = 1;
    s.stopMonth = 1;
}

// Slots of the present values and peak/valley records of the 0.9 B record, in the order
// the unit sends them.
constexpr int kPresentOrder09[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr int kPeakOrder09[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11};

class Decoder
{
public:
    Decoder(const QString& text, CfgRecord& record, bool fileMode, const EditionProfile& edition)
        : m_text(text), m_f(text), m_r(record), m_fileMode(fileMode), m_ed(edition),
          m_proto(protocolHundredths(record.protocolVersion)),
          // A file line ends with its integrity sum, which no layout reads.
          m_last(std::max(0, m_f.count() - (fileMode ? 1 : 0)))
    {
    }

    // Reads the fields of the letter; returns the number of the field after the layout's
    // last field (0 when the letter has no layout for the protocol version).
    int decode(QChar letter);

    void reportProblems() const;
    // The field that makes the string one to refuse (field 0: none).
    const CfgFieldFault& faultFound() const { return m_fault; }
    // Fields the string holds for its layout (after the letter, before a file line's sum).
    int dataFields() const { return m_last; }
    // The layout reads a field the string lacks.
    bool fieldsMissing() const { return m_missing; }
    // The layout's own field count is known although the string ended before it: a layout
    // of fixed fields, or counts that all lay within the string.
    bool layoutKnown() const { return !m_stoppedEarly; }
    bool revisionRead() const { return m_revisionRead; }
    const CfgFields& fields() const { return m_f; }

private:
    // True when fields first..first+size-1 all exist; otherwise marks the string as
    // shorter than its counts say.
    bool available(qint64 first, qint64 size)
    {
        const qint64 last = first + size - 1;
        if (size > 0 && last > m_last) {
            m_missing = true;
            m_stoppedEarly = true;
            return false;
        }
        return true;
    }
    // A count field: the number of groups that follow (a negative count carries none);
    // -1, and the string marked short, when the field is missing.
    qint64 count(qint64 n)
    {
        if (!available(n, 1))
            return -1;
        return std::max<qint64>(0, v(n));
    }
    // Field n as the reader takes it (CfgFields::takenNumber). A missing field reads as 0;
    // one that holds anything else reads as 0 and makes the string one to refuse.
    // A field whose text is not the plain form of the number taken leaves that text in
    // m_cameText (else it is empty), for the field to keep.
    qint64 taken(qint64 n)
    {
        m_cameText.clear();
        if (!within(n))
            return 0;
        if (const auto value = m_f.takenNumber(int(n))) {
            const QStringView came = m_f.text(int(n));
            if (!isPlainNumberText(came, *value))
                m_cameText = came.toString();
            return *value;
        }
        fault(n);
        return 0;
    }
    // A Long: a number of 2^31 and above is the negative Long of the same 32 bits, and goes
    // back written as it came while its field holds that Long.
    qint32 v(qint64 n)
    {
        const qint64 value = taken(n);
        const qint32 bits = qint32(quint32(quint64(value)));
        if ((value > wholeRange::kLongMax || !m_cameText.isEmpty()) && m_keepNumbers)
            keep(n, value, bits);
        return bits;
    }
    void keep(qint64 n, qint64 value, qint64 placeholder)
    {
        const int field = int(m_item == 0 ? n : n - m_itemPos);
        m_r.asCame.numbers << CfgKeptNumber{m_letter, int(m_item), field, value, placeholder, m_cameText, int(n)};
    }
    // A bit word: 32 bits, written as a Long or unsigned; one that came in another form than
    // the plain one of the unsigned number the program writes (a negative Long of the same
    // bits included) goes back as it came while the word is unchanged.
    quint32 word(qint64 n)
    {
        const qint64 value = taken(n);
        const quint32 bits = quint32(quint64(value));
        if (value < 0 && m_cameText.isEmpty())
            m_cameText = m_f.text(int(n)).toString();
        if (!m_cameText.isEmpty() && m_keepNumbers)
            keep(n, qint64(bits), qint64(bits));
        return bits;
    }
    // A number taken for a field that holds min to max: a configuration letter keeps one
    // outside them as it came (CfgKeptNumber), its field holding 0 in its place; a status
    // letter has no use for it and refuses the string.
    qint64 fitted(qint64 n, qint64 min, qint64 max)
    {
        const qint64 value = taken(n);
        if (value >= min && value <= max) {
            if (!m_cameText.isEmpty() && m_keepNumbers)
                keep(n, value, value);
            return value;
        }
        if (!m_keepNumbers) {
            fault(n);
            return 0;
        }
        keep(n, value, 0);
        return 0;
    }
    qint16 flag(qint64 n) { return asFlag(v(n)); }
    // A flag field of the configuration, a number other than 0 and 1 kept as it came.
    qint16 flag(qint64 n, qint32& kept)
    {
        const qint32 value = v(n);
        kept = cfgFlagKept(value);
        return asFlag(value);
    }
    qint16 integer(qint64 n) { return qint16(fitted(n, wholeRange::kIntegerMin, wholeRange::kIntegerMax)); }
    // A minute of day: a whole number from 0 to 1439, read before an hour is derived from it,
    // so that none wraps into another time of day.
    qint64 minuteOfDay(qint64 n) { return fitted(n, 0, kLastMinuteOfDay); }
    // A Daily window's length in minutes: up to a whole day (the stop at the start).
    qint64 dailyLength(qint64 n) { return fitted(n, 0, kLastMinuteOfDay + 1); }
    QString text(qint64 n) const { return n <= m_f.count() ? m_f.text(int(n)).toString() : QString(); }
    // A text field of the layout (I, U, N): one the string lacks reads as "".
    QString textField(qint64 n) { return within(n) ? text(n) : QString(); }
    // Whether field n of the layout lies within the string; a field it lacks marks it short.
    bool within(qint64 n)
    {
        if (n >= 1 && n <= m_last)
            return true;
        if (n > m_last)
            m_missing = true;
        return false;
    }
    double decimal(qint64 n)
    {
        if (!within(n))
            return 0.0;
        if (const auto value = m_f.decimalNumber(int(n)))
            return *value;
        fault(n);
        return 0.0;
    }
    // A present value of the status: a whole number a Single holds exactly, else unreadable.
    void present(qint64 n, int index)
    {
        const auto value = within(n)
            ? m_f.wholeNumber(int(n), -wholeRange::kSingleExact, wholeRange::kSingleExact)
            : std::optional<qint64>(0);
        m_r.status.present[index] = value ? float(*value) : 0.0f;
        m_r.status.presentUnreadable[index] = !value;
    }
    // A peak or valley value of the status: a Long, else unreadable.
    void extreme(PeakValleyRecord& p, qint64 n)
    {
        const auto value = within(n) ? m_f.wholeNumber(int(n), wholeRange::kLongMin, wholeRange::kLongMax)
                                     : std::optional<qint64>(0);
        p.value = value ? qint32(*value) : 0;
        p.unreadable = !value;
    }
    void outside() { m_outside = true; }
    // An item whose number is outside its table, at pos with width fields: kept as it came by
    // the letters that keep such items, else skipped and reported.
    // texts: fields after the whole numbers that are kept as their text (decimal: each must
    // be a decimal number).
    void unplaced(qint64 pos, int width, int texts = 0, bool decimals = false)
    {
        if (!m_keepUnplaced) {
            outside();
            return;
        }
        CfgUnplacedItem item;
        item.letter = m_letter;
        item.field = int(pos);
        for (qint64 n = pos; n < pos + width; ++n) {
            item.fields << taken(n);
            if (!m_cameText.isEmpty()) {
                item.fieldTexts.resize(item.fields.size());
                item.fieldTexts.last() = m_cameText;
            }
        }
        for (qint64 n = pos + width; n < pos + width + texts; ++n) {
            if (decimals)
                decimal(n);
            item.texts << text(n);
        }
        // A file holds one line per table: a line replaces only an item of its own number.
        if (m_fileMode && isTableLetter(m_letter)) {
            m_r.asCame.unplacedItems.removeIf([&item](const CfgUnplacedItem& kept) {
                return kept.letter == item.letter && kept.fields.value(0) == item.fields.value(0);
            });
        }
        m_r.asCame.unplacedItems << item;
        m_unplacedSeen = true;
    }
    // Where the fields being read lie: before a letter's items (item 0), within item n (set
    // at its number's field pos) or after them (item -1, from pos).
    void atItem(qint64 item, qint64 pos)
    {
        m_item = item;
        m_itemPos = pos;
    }
    // The end of a letter's items: came with an unplaced one, or without an item of some slot
    // of its table, its items' order is kept and every slot of the table the string did not
    // hold is cleared (reset), so that neither the previous configuration's values nor invented
    // ones fill it.
    template <typename Reset>
    void itemsRead(qint64 pos, int slotCount, Reset reset)
    {
        atItem(-1, pos);
        if (!m_keepUnplaced || (m_fileMode && isTableLetter(m_letter)))
            return;
        auto& orders = m_r.asCame.itemOrders;
        orders.removeIf([this](const auto& order) { return order.first == m_letter; });
        // A record of an older layout is whole with the items of the table it was written for.
        const int wholeCount = m_wholeCount > 0 ? std::min(m_wholeCount, slotCount) : slotCount;
        bool whole = !m_unplacedSeen;
        for (int k = 1; whole && k <= wholeCount; ++k)
            whole = m_came.contains(k);
        if (whole)
            return;
        orders.append({m_letter, m_came});
        for (int k = 1; k <= slotCount; ++k) {
            if (!m_came.contains(k))
                reset(k - 1);
        }
    }
    // An item's number as it came: placed ones by their number, an unplaced one as 0. An item
    // whose number one before it in the string already has is unplaced too: it would overwrite
    // that item and leave its own slot to the previous configuration's values.
    bool came(qint32 number, int slotCount)
    {
        const bool placed = number >= 1 && number <= slotCount && !m_came.contains(number);
        m_came << (placed ? number : 0);
        return placed;
    }
    // The number an item of a table begins with, at field n; 0 for an unplaced one. One in its
    // table that came in another form than its plain one (" 3", "3.0") is kept in the item's
    // own place (its field 0), where the item's number is written back; an unplaced item keeps
    // its fields' texts.
    qint32 itemNumber(qint64 n, int slotCount)
    {
        const qint32 number = qint32(quint32(quint64(taken(n))));
        if (!came(number, slotCount))
            return 0;
        if (!m_cameText.isEmpty() && m_keepNumbers)
            m_r.asCame.numbers << CfgKeptNumber{m_letter, number, 0, number, number, m_cameText, int(n)};
        return number;
    }
    // The first field that made the string one to refuse.
    void fault(qint64 n)
    {
        if (m_fault.field > 0)
            return;
        m_fault.field = int(n);
        m_fault.text = text(n);
    }
    int decodeB();
    int decodeB09();
    int decodeRelayPart(qint64 pos);
    int decodeRelayWords09(qint64 pos);
    int decodeC();
    int decodeC09();
    int decodeD();
    int decodeD09();
    int decodeE();
    int decodeF();
    int decodeG();
    int decodeG09();
    int decodeG07();
    int decodeH();
    int decodeH09();
    int decodeI();
    int decodeJ();
    // A window's six fields from pos: start month, day, minute of day, then the stop's.
    void readWindow(AlarmTimeCfg& t, qint64 pos)
    {
        t.startMonth = integer(pos);
        t.startDay = integer(pos + 1);
        splitMinuteOfDay(minuteOfDay(pos + 2), t.startHour, t.startMinute);
        t.stopMonth = integer(pos + 3);
        t.stopDay = integer(pos + 4);
        splitMinuteOfDay(minuteOfDay(pos + 5), t.stopHour, t.stopMinute);
    }
    int decodeK();
    int decodeL();
    int decodeM();
    int decodeN();
    int decodeR();
    int decodeT();
    int decodeV();
    bool identityFields(qint64 last);
    int decodeV09(bool with09Fields);
    int decodeV07();
    void afterOldV();
    int decodeW();
    int decodeWFlags();
    int decodeW09();
    void rebuildSourceLists();
    void applyCurrentInputRule();
    int decodeWindingValues();
    qint64 tableMarker(qint64 pos, qint16* userTable);
    // The weekly and monthly trigger bits of the protocol 1.1 words, in an edition that has them.
    bool weeklyMonthly() const { return m_ed.triggerFlags && m_proto >= kProto11; }
    template <typename Item, std::size_t N, typename Fill>
    int decodeItems(std::array<Item, N>& items, int width, Fill fill, int limit = int(N));
    // A slot of a table cleared: its item and what its word kept.
    void reset(std::array<AlarmCfg, cfg::kAlarmCount>& items, int k)
    {
        items[size_t(k)] = AlarmCfg{};
        m_r.asCame.alarmBits[size_t(k)] = 0;
    }
    void reset(std::array<RelayCfg, cfg::kRelayCount>& items, int k)
    {
        items[size_t(k)] = RelayCfg{};
        m_r.asCame.relayBits[size_t(k)] = 0;
    }
    void reset(std::array<RtxCfg, cfg::kRtxCount>& items, int k)
    {
        // Its calibration factors are M's.
        RtxCfg& x = items[size_t(k)];
        x = RtxCfg{0, 0, 0, 0, 0, 0, x.calFactorA, x.calFactorB, x.calibrated};
        m_r.asCame.rtxBits[size_t(k)] = 0;
    }
    void reset(std::array<PyrxChannelCfg, cfg::kPyrxCount>& items, int k)
    {
        // What the channel is (V, T and W say) stays; H's values, its enabled bit too, are
        // cleared.
        PyrxChannelCfg& p = items[size_t(k)];
        PyrxChannelCfg cleared;
        cleared.installed = p.installed;
        cleared.enabled = cfg::kFalse;
        cleared.currentInput = p.currentInput;
        cleared.wta = p.wta;
        cleared.onboardCt = p.onboardCt;
        p = cleared;
        m_r.asCame.pyrxBits[size_t(k)] = 0;
        m_r.asCame.pyrxEnabledByRule[size_t(k)] = false;
    }
    template <typename Item, std::size_t N>
    void reset(std::array<Item, N>&, int)
    {
    }
    template <typename Table, std::size_t N, typename StorePoint>
    int decodeTables(std::array<Table, N>& tables, qint64 maxPoints, int width, StorePoint storePoint);

    const QString& m_text;
    CfgFields m_f;
    CfgRecord& m_r;
    bool m_fileMode;
    const EditionProfile& m_ed;
    int m_proto;
    int m_last;   // the string's last field that a layout may read
    QChar m_letter;
    bool m_keepUnplaced = false;
    bool m_keepNumbers = false;
    bool m_unplacedSeen = false;
    int m_wholeCount = 0;   // the items of a whole record, when fewer than its table's (0: the table's)
    qint64 m_item = 0;
    qint64 m_itemPos = 0;
    QList<qint64> m_came;
    bool m_outside = false;
    bool m_missing = false;
    bool m_stoppedEarly = false;
    bool m_revisionRead = false;
    QString m_cameText;
    CfgFieldFault m_fault;
};

int Decoder::decode(QChar letter)
{
    const bool v10 = m_proto >= kProto10;
    const bool v09 = m_proto == kProto09;
    m_letter = letter;
    m_keepUnplaced = keepsUnplacedItems(letter);
    m_keepNumbers = keepsNumbers(letter);
    switch (letter.unicode()) {
    case 'B': return v10 ? decodeB() : v09 ? decodeB09() : 0;
    case 'b': return v10 ? decodeRelayPart(1) : v09 ? decodeRelayWords09(1) : 0;
    case 'C': return v10 ? decodeC() : v09 ? decodeC09() : 0;
    case 'D': return v10 ? decodeD() : v09 ? decodeD09() : 0;
    case 'E': return v10 ? decodeE() : 0;
    case 'F': return v10 ? decodeF() : 0;
    case 'G': return v10 ? decodeG() : v09 ? decodeG09() : m_proto == kProto07 ? decodeG07() : 0;
    case 'H': return v10 ? decodeH() : v09 ? decodeH09() : 0;
    case 'I': return v10 ? decodeI() : 0;
    case 'J': return v10 ? decodeJ() : 0;
    case 'K': return v10 ? decodeK() : 0;
    case 'L': return v10 ? decodeL() : 0;
    case 'M': return v10 ? decodeM() : 0;
    case 'N': return decodeN();
    case 'P':
        if (m_proto < m_ed.passwordFromTenths * 10)
            return 0;
        m_r.userPassword = v(1);
        return 2;
    case 'R': return v10 ? decodeR() : 0;
    case 'T': return v10 ? decodeT() : 0;
    case 'U':
        if (!v10)
            return 0;
        m_r.notes = textField(1);
        return 2;
    case 'V': return decodeV();
    case 'W': return decodeW();
    case 'w': return v10 ? decodeWindingValues() : 0;
    default: return 0;
    }
}

void Decoder::reportProblems() const
{
    if (!m_outside)
        return;
    const QString what = QStringLiteral("Item number outside its table (item skipped)");
    QString quoted = m_text.left(kQuotedLength);
    if (m_text.size() > kQuotedLength)
        quoted += QStringLiteral("...");
    handleError(QStringLiteral("decodeCfgString"),
                ErrorInfo{kErrItemOutOfRange,
                          what + QStringLiteral(" in record string: ") + quoted,
                          QStringLiteral("Config")});
}

// A count, then items of a fixed width that begin with their 1-based number; an item
// whose number is outside its table (the first limit items) is unplaced.
template <typename Item, std::size_t N, typename Fill>
int Decoder::decodeItems(std::array<Item, N>& items, int width, Fill fill, int limit)
{
    qint64 pos = 1;
    const int slotCount = int(std::min<std::size_t>(items.size(), std::size_t(std::max(limit, 0))));
    const qint64 n = count(pos++);
    for (qint64 i = 0; i < n; ++i, pos += width) {
        if (!available(pos, width))
            return int(pos);
        const qint32 number = itemNumber(pos, slotCount);
        if (number < 1 || number > slotCount) {
            unplaced(pos, width);
            continue;
        }
        atItem(number, pos);
        fill(items[number - 1], pos);
    }
    itemsRead(pos, slotCount, [&](int k) { reset(items, k); });
    return int(n < 0 ? pos - 1 : pos);
}

// ---- status records -------------------------------------------------------------

int Decoder::decodeB()
{
    m_r.statusChanged = flag(1);
    qint64 pos = 2;
    const qint64 n = count(pos++);
    for (qint64 i = 0; i < n; ++i, pos += 2) {
        if (!available(pos, 2))
            return int(pos);
        const qint32 index = v(pos);
        if (index >= 0 && index < qint32(std::min<std::size_t>(m_r.status.present.size(), std::size_t(std::max(m_ed.presentCount, 0)))))
            present(pos + 1, index);
        else
            outside();
    }
    if (n < 0)
        return int(pos - 1);
    const qint64 m = count(pos++);
    for (auto* list : {&m_r.status.peaks, &m_r.status.valleys}) {
        for (qint64 i = 0; i < m; ++i, pos += 8) {
            if (!available(pos, 8))
                return int(pos);
            const qint32 slot = v(pos);
            if (slot < 0 || slot >= qint32(list->size())) {
                outside();
                continue;
            }
            PeakValleyRecord& p = (*list)[slot];
            extreme(p, pos + 1);
            p.month = integer(pos + 2);
            p.day = integer(pos + 3);
            p.year = integer(pos + 4);
            p.hour = integer(pos + 5);
            p.minute = integer(pos + 6);
            p.second = integer(pos + 7);
        }
    }
    if (m < 0)
        return int(pos - 1);
    return decodeRelayPart(pos);
}

int Decoder::decodeB09()
{
    qint64 pos = 1;
    for (int code : kPresentOrder09)
        present(pos++, code);
    for (auto* list : {&m_r.status.peaks, &m_r.status.valleys}) {
        for (int slot : kPeakOrder09) {
            if (!available(pos, 7))
                return int(pos);
            PeakValleyRecord& p = (*list)[slot];
            extreme(p, pos);
            p.month = integer(pos + 1);
            p.day = integer(pos + 2);
            p.year = integer(pos + 3);
            p.hour = integer(pos + 4);
            p.minute = integer(pos + 5);
            p.second = integer(pos + 6);
            pos += 7;
        }
    }
    return decodeRelayWords09(pos);
}

int Decoder::decodeRelayPart(qint64 pos)
{
    const qint64 r = count(pos++);
    for (qint64 i = 0; i < r; ++i, pos += 3) {
        if (!available(pos, 3))
            return int(pos);
        const qint32 relay = v(pos);
        if (relay < 1 || relay > qint32(m_r.status.relayState.size())) {
            outside();
            continue;
        }
        m_r.status.relayState[relay - 1] = flag(pos + 1);
        m_r.status.relayAlarmed[relay - 1] = flag(pos + 2);
    }
    return int(r < 0 ? pos - 1 : pos);
}

int Decoder::decodeRelayWords09(qint64 pos)
{
    const quint32 state = word(pos);
    const quint32 alarmed = word(pos + 1);
    for (int k = 1; k <= cfg::kRelayCount; ++k) {
        m_r.status.relayState[k - 1] = cfgFlag((state >> (16 - k)) & 1u);
        m_r.status.relayAlarmed[k - 1] = cfgFlag((alarmed >> (16 - k)) & 1u);
    }
    return int(pos + 2);
}

int Decoder::decodeWindingValues()
{
    return decodeItems(m_r.status.windingValues, 6, [&](WindingEngValues& w, qint64 pos) {
        w.engValue1 = float(double(v(pos + 1)) / 100.0);
        w.engValue2 = float(double(v(pos + 2)) / 100.0);
        w.engLong1 = v(pos + 3);
        w.engLong2 = v(pos + 4);
        w.engLong3 = v(pos + 5);
    });
}

int Decoder::decodeR()
{
    return decodeItems(m_r.status.relayTimes, 2, [&](auto& time, qint64 pos) { time = decimal(pos + 1) / 86400.0; });
}

// ---- alarms, relays, outputs, channels -------------------------------------------

int Decoder::decodeC()
{
    const bool weekly = weeklyMonthly();
    // An alarm record of the older layout (an older file) was written for that edition's table:
    // its alarms, all there, make it whole, and the upgrade gives it this edition's table.
    if (m_proto < kProto11)
        m_wholeCount = EditionProfile::edition201().alarmCount;
    return decodeItems(m_r.alarms, 7, [&](AlarmCfg& a, qint64 pos) {
        m_r.asCame.alarmBits[size_t(&a - m_r.alarms.data())] = applyAlarmWord(a, word(pos + 1), weekly);
        a.Setpoint = v(pos + 2);
        a.hyst = v(pos + 3);
        a.Pickup = v(pos + 4);
        a.Dropoff = v(pos + 5);
        a.reserved = v(pos + 6);
    }, m_ed.alarmCount);
}

int Decoder::decodeC09()
{
    constexpr int kAlarms09 = 12;
    qint64 pos = 1;
    for (int k = 0; k < kAlarms09; ++k, pos += 5) {
        if (!available(pos, 5))
            return int(pos);
        AlarmCfg& a = m_r.alarms[k];
        const quint32 w = word(pos);
        a.oprat = qint16(w & 0xFu);
        a.trigger[TriggerDaily] = cfgFlag(w & (1u << 4));
        a.trigger[TriggerCalendar] = cfgFlag(w & (1u << 5));
        a.trigger[TriggerWeekly] = cfg::kFalse;
        a.trigger[TriggerMonthly] = cfg::kFalse;
        a.setback = cfgFlag(w & (1u << 6));
        a.sFail = cfgFlag(w & (1u << 7));
        // Channels 2 and 3 had each other's codes in this protocol.
        qint16 source = qint16((w >> 8) & 0x3Fu);
        if (source == SrcChannel2)
            source = SrcChannel3;
        else if (source == SrcChannel3)
            source = SrcChannel2;
        a.Source = source;
        a.Setpoint = v(pos + 1);
        a.hyst = v(pos + 2);
        a.Pickup = v(pos + 3);
        a.Dropoff = v(pos + 4);
    }
    return int(pos);
}

int Decoder::decodeD()
{
    return decodeItems(m_r.relays, 3, [&](RelayCfg& r, qint64 pos) {
        m_r.asCame.relayBits[size_t(&r - m_r.relays.data())] = applyRelayWord(r, word(pos + 1));
        r.value = integer(pos + 2);
    });
}

int Decoder::decodeD09()
{
    // Equipment codes of this protocol in today's RelayFunction numbering.
    constexpr qint16 kEquipment09[] = {RelayAlarm, RelayONAF, RelayOFAN, RelaySpray, RelayNone};
    qint64 pos = 1;
    for (int k = 0; k < cfg::kRelayCount; ++k, pos += 2) {
        if (!available(pos, 2))
            return int(pos);
        RelayCfg& r = m_r.relays[k];
        const quint32 w = word(pos);
        r.sneff = cfgFlag(w & 3u);
        r.coil = cfgFlag(w & (1u << 2));
        r.check = cfgFlag(w & (1u << 3));
        r.seqnc = cfgFlag(w & (1u << 4));
        const quint32 code = (w >> 5) & 7u;
        r.cneqp = code < 5 ? kEquipment09[code] : qint16(RelayChange);
        r.value = integer(pos + 1);
    }
    return int(pos);
}

int Decoder::decodeE()
{
    return decodeItems(m_r.rtx, 6, [&](RtxCfg& x, qint64 pos) {
        m_r.asCame.rtxBits[size_t(&x - m_r.rtx.data())] = applyRtxWord(x, word(pos + 1));
        x.Zero_uA = integer(pos + 2);
        x.Full_uA = integer(pos + 3);
        x.Zero_Read = v(pos + 4);
        x.Full_Read = v(pos + 5);
    });
}

int Decoder::decodeH()
{
    const bool weekly = weeklyMonthly();
    return decodeItems(m_r.pyrx, 9, [&](PyrxChannelCfg& p, qint64 pos) {
        const size_t k = size_t(&p - m_r.pyrx.data());
        m_r.asCame.pyrxBits[k] = applyPyrxWord(p, word(pos + 1), weekly);
        m_r.asCame.pyrxEnabledByRule[k] = false;
        p.ScaleVal = v(pos + 2);
        p.hyst = v(pos + 3);
        p.hithr = v(pos + 4);
        p.lothr = v(pos + 5);
        p.Pickup = v(pos + 6);
        p.Dropoff = v(pos + 7);
        p.reserved = v(pos + 8);
    });
}

int Decoder::decodeH09()
{
    qint64 pos = 1;
    for (int k = 0; k < cfg::kPyrxCount; ++k, pos += 8) {
        if (!available(pos, 8))
            return int(pos);
        PyrxChannelCfg& p = m_r.pyrx[k];
        const quint32 w = word(pos);
        p.oprat = qint16(w & 0xFu);
        p.trigger[TriggerDaily] = cfgFlag(w & (1u << 4));
        p.trigger[TriggerCalendar] = cfgFlag(w & (1u << 5));
        p.trigger[TriggerWeekly] = cfg::kFalse;
        p.trigger[TriggerMonthly] = cfg::kFalse;
        p.Assoc = qint16((w >> 7) & 0xFu);
        p.InputType = qint16((w >> 11) & 7u);
        p.ScaleVal = v(pos + 1);
        p.reserved = v(pos + 2);
        p.hyst = v(pos + 3);
        p.hithr = v(pos + 4);
        p.lothr = v(pos + 5);
        p.Pickup = v(pos + 6);
        p.Dropoff = v(pos + 7);
    }
    return int(pos);
}

// ---- transformer and system -------------------------------------------------------

int Decoder::decodeF()
{
    applyTransformerWord(m_r, word(1));
    m_r.fluidCapacity = v(2);
    m_r.coreCoilWeight = v(3);
    qint64 pos = 4;
    const qint64 n = count(pos++);
    constexpr int kGroup = 4 + 2 * cfg::kCoolingStages;
    constexpr int kSlots = cfg::kWindingCount;
    for (qint64 i = 0; i < n; ++i, pos += kGroup) {
        if (!available(pos, kGroup))
            return int(pos);
        const qint32 number = itemNumber(pos, kSlots);
        if (number < 1 || number > kSlots) {
            unplaced(pos, kGroup);
            continue;
        }
        atItem(number, pos);
        WindingCfg& w = m_r.windings[number - 1];
        w.maxCurrent = v(pos + 1);
        w.ctPrimary = v(pos + 2);
        w.ctSecondary = v(pos + 3);
        for (int k = 0; k < cfg::kCoolingStages; ++k) {
            w.rating[k] = v(pos + 4 + 2 * k);
            w.gradient[k] = v(pos + 5 + 2 * k);
        }
    }
    itemsRead(pos, kSlots, [this](int k) { m_r.windings[size_t(k)] = WindingCfg{}; });
    if (n < 0)
        return int(pos - 1);
    if (m_ed.insulationLife && m_proto >= kProto11) {
        m_r.endOfLife = v(pos);
        m_r.initialExpendedLife = v(pos + 1);
        pos += 2;
    }
    return int(pos);
}

int Decoder::decodeG()
{
    applySystemWord(m_r, word(1));
    m_r.stepSize = v(2);
    m_r.initialDifferential = v(3);
    m_r.delayTime = v(4);
    qint64 pos = 5;
    const qint64 n = count(pos++);
    constexpr int kSlots = cfg::kRtdInputCount;
    for (qint64 i = 0; i < n; ++i, pos += 4) {
        if (!available(pos, 4))
            return int(pos);
        const qint32 number = itemNumber(pos, kSlots);
        if (number < 1 || number > kSlots) {
            unplaced(pos, 4);
            continue;
        }
        atItem(number, pos);
        m_r.inputFunction[number - 1] = integer(pos + 1);
        m_r.rtdInputs[number - 1].offset = v(pos + 2);
        m_r.rtdInputs[number - 1].calPoints = integer(pos + 3);
    }
    itemsRead(pos, kSlots, [this](int k) {
        m_r.inputFunction[size_t(k)] = 0;
        m_r.rtdInputs[size_t(k)] = RtdInput{};
    });
    return int(n < 0 ? pos - 1 : pos);
}

int Decoder::decodeG09()
{
    m_r.inputFunction[2] = integer(1);
    m_r.stepSize = v(2);
    m_r.delayTime = v(3);
    m_r.operatorSetup = flag(4);
    m_r.displayFlash = flag(5);
    m_r.rtdInputs[0].offset = v(6);
    m_r.rtdInputs[1].offset = v(7);
    m_r.rtdInputs[2].offset = v(8);
    m_r.displayConserver = flag(9);
    m_r.autoDelay = flag(10);
    m_r.pvHourly = flag(11);
    m_r.scale250 = flag(12);
    m_r.ltcFunction = flag(13);
    m_r.inputFunction[0] = integer(14);
    m_r.inputFunction[1] = integer(15);

    // The input functions of this protocol in today's numbering.
    auto& f = m_r.inputFunction;
    const bool kp = m_r.modelKP != 0, nvb = m_r.modelNVB != 0, ltc = m_r.ltcFunction != 0;
    if (f[0] == 2 && kp)
        f[0] = 8;
    if (nvb && !kp)
        f[0] = 9;
    if (m_r.modelKPZ != 0) {
        if (f[1] == 1)
            f[1] = 7;
        else if (f[1] == 2)
            f[1] = 6;
    }
    if (nvb && ltc)
        f[1] = 10;
    if (nvb) {
        if (f[2] == 1)
            f[2] = ltc ? 9 : 0;
        else if (f[2] == 2)
            f[2] = 7;
        else if (f[2] == 3)
            f[2] = 6;
    }
    return 16;
}

int Decoder::decodeG07()
{
    const qint32 mode = v(1);
    m_r.stepSize = v(2);
    m_r.delayTime = v(3);
    m_r.operatorSetup = flag(4);
    m_r.displayFlash = flag(5);
    m_r.rtdInputs[0].offset = v(6);
    m_r.rtdInputs[1].offset = v(7);
    m_r.rtdInputs[2].offset = v(8);
    m_r.displayConserver = flag(9);
    auto& f = m_r.inputFunction;
    f[0] = 8;
    f[1] = 0;
    f[2] = 0;
    if (m_r.modelType == ModelKPZ) {
        if (mode == 1)
            f[1] = 7;
        else if (mode == 2)
            f[1] = 6;
    } else if (m_r.modelType == ModelKPNVB) {
        f[1] = 10;
        if (mode == 1)
            f[2] = 9;
        else if (mode == 2)
            f[2] = 7;
        else if (mode == 3)
            f[2] = 6;
    }
    return 10;
}

int Decoder::decodeI()
{
    const QString id = textField(1);
    m_r.identification = id == kNotSetIdentification ? QStringLiteral("NOT SET") : id;
    return 2;
}

int Decoder::decodeJ()
{
    m_r.setbackTemperature = v(1);
    m_r.setbackCurrent = v(2);
    m_r.setbackStartMonth = integer(3);
    m_r.setbackStartDay = integer(4);
    splitMinuteOfDay(minuteOfDay(5), m_r.setbackStartHour, m_r.setbackStartMinute);
    m_r.setbackStopMonth = integer(6);
    m_r.setbackStopDay = integer(7);
    splitMinuteOfDay(minuteOfDay(8), m_r.setbackStopHour, m_r.setbackStopMinute);

    auto& s = m_r.schedules;
    // Protocol 1.0 has the Daily and the Calendar window; so has every J of an edition
    // without the four schedules, also in a file of the 1.1 layouts.
    if (m_proto == kProto10 || (!m_ed.fourSchedules && m_proto > kProto10)) {
        setDailyWindowMinutes(s[TriggerDaily], minuteOfDay(9), dailyLength(10));

        readWindow(s[TriggerCalendar], 11);
        settleCalendarWindow(s[TriggerCalendar]);

        resetSchedule(s[TriggerWeekly]);
        resetSchedule(s[TriggerMonthly]);
        return 17;
    }
    qint64 pos = 9;
    for (int k = 0; k < cfg::kScheduleCount; ++k, pos += 7) {
        s[k].enabled = flag(pos, m_r.asCame.scheduleEnabledKept[size_t(k)]);
        readWindow(s[k], pos + 1);
    }
    return int(pos);
}

// ---- calibration tables -----------------------------------------------------------

// In file mode the field after a table's points may be its marker: "F" factory table,
// "U" user table, both consumed; anything else is the next field and means a user table.
// Returns the position after the table.
qint64 Decoder::tableMarker(qint64 pos, qint16* userTable)
{
    qint16 user = cfg::kTrue;
    if (m_fileMode && pos <= m_last) {
        const QStringView marker = m_f.text(int(pos));
        if (marker == QLatin1String("F")) {
            user = cfg::kFalse;
            ++pos;
        } else if (marker == QLatin1String("U")) {
            ++pos;
        }
    }
    if (userTable)
        *userTable = user;
    return pos;
}

// K and L: a count, then for each table its number, its point count, the points (width
// fields each) and, in file mode, the factory/user marker.
template <typename Table, std::size_t N, typename StorePoint>
int Decoder::decodeTables(std::array<Table, N>& tables, qint64 maxPoints, int width, StorePoint storePoint)
{
    qint64 pos = 1;
    const qint64 n = count(pos++);
    // The unit's record lists every table it holds (a file carries a line per table): one it
    // does not list is none, whatever the record held before.
    if (!m_fileMode) {
        for (Table& t : tables)
            t.present = cfg::kFalse;
    }
    for (qint64 i = 0; i < n; ++i) {
        if (!available(pos, 2))
            return int(pos);
        const qint32 number = v(pos);
        const qint64 points = v(pos + 1);
        if (points < 0) {
            outside();
            return int(pos);
        }
        if (!available(pos + 2, width * points))
            return int(pos);
        if (number < 1 || number > qint32(tables.size())) {
            const qint64 after = pos + 2 + width * points;
            const qint64 next = tableMarker(after, nullptr);
            unplaced(pos, int(2 + width * points), int(next - after));
            pos = next;
            continue;
        }
        if (points > maxPoints) {
            outside();
            pos = tableMarker(pos + 2 + width * points, nullptr);
            continue;
        }
        Table& t = tables[number - 1];
        for (int k = 0; k < points; ++k)
            storePoint(t, k, pos + 2 + width * k);
        t.present = cfg::kTrue;
        pos = tableMarker(pos + 2 + width * points, &t.userTable);
    }
    return int(n < 0 ? pos - 1 : pos);
}

int Decoder::decodeK()
{
    return decodeTables(m_r.rtdTables, cfg::kRtdPoints, 2, [this](RtdTable& t, int k, qint64 at) {
        t.x[k] = v(at);
        t.y[k] = v(at + 1);
    });
}

int Decoder::decodeL()
{
    return decodeTables(m_r.pyrxTables, cfg::kPyrxPoints, 4, [this](PyrxTable& t, int k, qint64 at) {
        t.a[k] = v(at);
        t.b[k] = v(at + 1);
        t.c[k] = v(at + 2);
        t.d[k] = v(at + 3);
    });
}

int Decoder::decodeM()
{
    qint64 pos = 1;
    const qint64 n = count(pos++);
    for (qint64 i = 0; i < n; ++i, pos += 3) {
        if (!available(pos, 3))
            return int(pos);
        const qint32 number = v(pos);
        if (number < 1 || number > qint32(m_r.rtx.size())) {
            unplaced(pos, 1, 2, true);
            continue;
        }
        RtxCfg& x = m_r.rtx[number - 1];
        x.calFactorA = asSingle(decimal(pos + 1));
        x.calFactorB = asSingle(decimal(pos + 2));
        x.calibrated = cfg::kTrue;
    }
    return int(n < 0 ? pos - 1 : pos);
}

int Decoder::decodeN()
{
    NRecordData& n = m_r.nRecord;
    n.number1 = v(1);
    n.number2 = v(2);
    n.text1 = textField(3);
    n.text2 = textField(4);
    n.number3 = v(5);
    n.number4 = v(6);
    n.number5 = v(7);
    n.number6 = v(8);
    return 9;
}

// ---- module, identity and sources -------------------------------------------------

int Decoder::decodeT()
{
    m_r.moduleReserved = v(1);
    // The module word is a Long whose bits 1 to 15 name the module's channels: it is read as
    // one (2147483648 the Long of the same bits), and goes back as it came.
    m_r.moduleWord = v(2);
    const quint32 w = quint32(m_r.moduleWord);
    for (int k = 1; k <= cfg::kPyrxCount; ++k) {
        PyrxChannelCfg& p = m_r.pyrx[k - 1];
        p.installed = cfgFlag((w >> (16 - k)) & 1u);
        p.wta = cfg::kTrue;
        p.onboardCt = cfg::kFalse;
    }
    if (w & (1u << 7)) {
        for (int k = 1; k <= 3; ++k) {
            m_r.pyrx[k - 1].wta = cfgFlag((w >> (7 - k)) & 1u);
            m_r.pyrx[k - 1].onboardCt = cfgFlag((w >> (4 - k)) & 1u);
        }
    }
    return 3;
}

// The identity record decides the model, the options and the acknowledge of the link: it is
// read whole or not at all. Every field of its layout must be there, and its channel count
// must fit the channels.
bool Decoder::identityFields(qint64 last)
{
    return available(1, last);
}

int Decoder::decodeV()
{
    if (m_proto >= kProto10) {
        if (!identityFields(5))
            return 0;
        m_r.firmwareCode = integer(1);
        m_r.revision = integer(2);
        m_revisionRead = true;
        applyOptionWord(m_r, word(3), m_ed.insulationLife);
        m_r.modelType = integer(4);
        m_r.rtdCount = getRtdCount(m_r.modelType);
        const qint64 n = v(5);
        if (n < 0 || n > qint64(m_r.pyrx.size())) {
            fault(5);
            return 0;
        }
        if (!identityFields(5 + n))
            return 0;
        for (qint64 k = 0; k < n; ++k)
            m_r.pyrx[k].installed = flag(6 + k, m_r.asCame.pyrxInstalledKept[size_t(k)]);
        return int(6 + n);
    }
    int next = 0;
    if (m_proto == kProto08 || m_proto == kProto09)
        next = decodeV09(m_proto == kProto09);
    else if (m_proto == kProto07)
        next = decodeV07();
    else
        m_r.pyrxOption = cfg::kFalse;
    afterOldV();
    return next;
}

int Decoder::decodeV09(bool with09Fields)
{
    if (!identityFields(with09Fields ? 12 : 9))
        return 0;
    m_r.firmwareCode = integer(1);
    m_r.revision = integer(2);
    m_r.initialDifferential = v(3);
    m_r.modelNVB = flag(4);
    m_r.modelKPZ = flag(5);
    m_r.modelKP = flag(6);
    m_r.pyrxOption = flag(7);
    const quint32 installed = word(8);
    for (int k = 1; k <= cfg::kPyrxCount; ++k)
        m_r.pyrx[k - 1].installed = cfgFlag((installed >> (16 - k)) & 1u);
    m_r.relayMapOption = flag(9);
    if (!with09Fields)
        return 10;
    m_r.dnp3Option = flag(10);
    m_r.modelHW = flag(11);
    m_r.modelQY = flag(12);
    return 13;
}

int Decoder::decodeV07()
{
    if (!identityFields(3))
        return 0;
    m_r.firmwareCode = integer(1);
    m_r.revision = integer(2);
    m_r.initialDifferential = v(3);
    // The unit of this protocol does not send its model: the firmware fixes it.
    QString productText, firmwareText;
    checkValidFirmware(m_r, productText, firmwareText, false);
    for (PyrxChannelCfg& p : m_r.pyrx)
        p.installed = cfg::kFalse;
    m_r.relayMapOption = cfg::kFalse;
    return 4;
}

void Decoder::afterOldV()
{
    m_r.modbusOption = cfg::kFalse;
    m_r.quovOption = cfg::kFalse;
    m_r.quovMultiOption = cfg::kFalse;
    m_r.modelType = getModelType(m_r);
    m_r.rtdCount = getRtdCount(m_r.modelType);
}

void Decoder::rebuildSourceLists()
{
    PyrxControl control{};
    getPyrxControl(m_r, control);
    // The source lists follow the LTC function's titles; the titles themselves stay as the unit
    // gave them: no one chose another.
    InputFunctions inputs = m_r.inputFunction;
    setSourceEnable(m_r, control, inputs, m_r.ltcFunction != 0, m_ed);
    setPyrxControl(control, m_r);
}

void Decoder::applyCurrentInputRule()
{
    for (int k = 1; k <= 3; ++k) {
        PyrxChannelCfg& p = m_r.pyrx[k - 1];
        if (m_r.pyrxOption != 0 && m_r.sourceEnabled[k] != 0) {
            p.currentInput = cfg::kTrue;
            p.enabled = cfg::kTrue;
        } else {
            p.currentInput = cfg::kFalse;
        }
    }
}

int Decoder::decodeW()
{
    // The source lists and the current-input rule may enable module channels 1 to 3 whose
    // enabled bit came clear in H: that bit goes back as it came (CfgAsCame::pyrxEnabledByRule).
    std::array<qint16, 3> cameEnabled{};
    for (size_t k = 0; k < cameEnabled.size(); ++k)
        cameEnabled[k] = m_r.pyrx[k].enabled;
    const int end = decodeWFlags();
    for (size_t k = 0; k < cameEnabled.size(); ++k) {
        if (cameEnabled[k] == 0 && m_r.pyrx[k].enabled != 0)
            m_r.asCame.pyrxEnabledByRule[k] = true;
    }
    return end;
}

int Decoder::decodeWFlags()
{
    if (m_fileMode || !m_ed.possibleListOnlyInFiles)
        rebuildSourceLists();
    if (m_proto == kProto09)
        return decodeW09();
    if (m_proto < kProto10)
        return 0;
    const qint32 ne = v(1);
    const qint32 nd = v(2);
    qint64 pos = 3;
    bool complete = true;
    const qint64 enabledSize = m_ed.spareSourceFlags ? cfg::kSourceListSize : m_ed.sourceEnabledCount;
    const qint64 displayedSize = m_ed.spareSourceFlags ? cfg::kSourceListSize : m_ed.sourceDisplayedCount;
    for (auto [n, list, kept, size] :
         {std::tuple{ne, &m_r.sourceEnabled, &m_r.asCame.sourceEnabledKept, enabledSize},
          std::tuple{nd, &m_r.sourceDisplayed, &m_r.asCame.sourceDisplayedKept, displayedSize}}) {
        for (qint64 i = 0; complete && i < n; ++i, ++pos) {
            if (!available(pos, 1)) {
                complete = false;
                break;
            }
            if (i < std::min<qint64>(size, qint64(list->size())))
                (*list)[i] = flag(pos, (*kept)[i]);
            else
                outside();
        }
    }
    // Flags beyond those the edition writes (its spares) go back as many as came.
    const auto beyond = [](qint64 came, qint64 written, qint64 size) {
        return came > written ? int(std::min(came, size)) : 0;
    };
    m_r.asCame.sourceEnabledCount = beyond(ne, m_ed.sourceEnabledCount, enabledSize);
    m_r.asCame.sourceDisplayedCount = beyond(nd, m_ed.sourceDisplayedCount, displayedSize);
    applyCurrentInputRule();
    return int(pos);
}

int Decoder::decodeW09()
{
    const quint32 w1 = word(1);
    const quint32 w2 = word(2);
    const quint32 w3 = word(3);
    auto bitOf = [](quint32 w, int n) { return cfgFlag((w >> n) & 1u); };

    for (int k = 0; k < 12; ++k)
        m_r.alarms[k].enabled = bitOf(w1, k);
    for (int k = 0; k < 5; ++k)
        m_r.pyrx[3 + k].enabled = bitOf(w1, 12 + k);
    for (int k = 0; k < 3; ++k)
        m_r.rtx[k].enabled = bitOf(w1, 17 + k);
    for (int k = 0; k < 12; ++k)
        m_r.relays[k].enabled = bitOf(w1, 20 + k);

    for (int k = 0; k < 3; ++k)
        m_r.pyrx[k].enabled = bitOf(w2, k);
    auto& shown = m_r.sourceDisplayed;
    for (int k = 0; k < 8; ++k)
        shown[k] = bitOf(w2, 3 + k);
    shown[SrcChannel3] = bitOf(w2, 11);
    shown[SrcChannel2] = bitOf(w2, 12);
    shown[SrcDifferentialTemp] = bitOf(w2, 13);
    shown[SrcDeviationTemp] = cfg::kFalse;
    for (int k = 0; k < 8; ++k)
        shown[SrcPyrxAux1 + k] = bitOf(w2, 14 + k);

    auto& enabled = m_r.sourceEnabled;
    for (int k = 0; k < 9; ++k)
        enabled[k] = bitOf(w3, k);
    enabled[SrcChannel3] = bitOf(w3, 9);
    enabled[SrcChannel2] = bitOf(w3, 10);
    enabled[SrcDifferentialTemp] = bitOf(w3, 11);
    enabled[SrcDeviationTemp] = bitOf(w3, 12);
    for (int k = 0; k < 8; ++k)
        enabled[SrcPyrxAux1 + k] = bitOf(w3, 13 + k);
    enabled[SrcNone] = bitOf(w3, 21);
    enabled[SrcSensorFailure] = bitOf(w3, 22);

    applyCurrentInputRule();
    return 4;
}

// The integrity field checks every character from the letter to the "," before the sum.
bool integrityHolds(const QString& text, qsizetype letterIndex, qsizetype lastComma, const CfgFields& f, int next)
{
    if (next <= 0 || !f.exists(next))
        return false;
    const QStringView covered = QStringView(text).mid(letterIndex, lastComma - letterIndex + 1);
    return f.wholeNumber(next, wholeRange::kLongMin, wholeRange::kLongMax) == qint64(integritySum(covered));
}

} // namespace

int decodeCfgString(const QString& text, CfgRecord& record, bool fileMode, const CfgDecodeHooks& hooks)
{
    return decodeCfgString(text, record, fileMode, EditionProfile::edition202(), hooks);
}

int decodeCfgString(const QString& text, CfgRecord& record, bool fileMode, const EditionProfile& edition,
                    const CfgDecodeHooks& hooks)
{
    int result = CfgDecoded;
    if (record.protocolVersion == 0.0f)
        result = CfgRejected;
    if (text.isEmpty())
        return CfgRejected;

    // The unit's refusal has no record structure at all (":01ACK=ERR"), so it is
    // recognised before the string's shape is looked at. The token counts only before
    // the first comma: a note or an identification that quotes it is still a record.
    const qsizetype firstComma = text.indexOf(QLatin1Char(','));
    if (isCfgRefusal(text, edition)) {
        const qsizetype token = text.indexOf(QLatin1String("ACK=ERR"));
        return QStringView(text).mid(token).startsWith(QLatin1String("ACK=ERR, Command Unknown"))
            ? CfgCommandUnknown
            : CfgNotSupported;
    }
    if (firstComma < 1)
        return CfgRejected;

    const qsizetype letterIndex = firstComma - 1;
    const QChar letter = text[letterIndex];
    const qsizetype lastComma = text.size() >= 2 ? text.lastIndexOf(QLatin1Char(','), text.size() - 2) : -1;
    const bool known = letter.unicode() <= 127 && edition.decodeLetters.contains(letter);
    if (lastComma < 0 && !known)
        return CfgRejected;
    if (!known)
        return CfgNotSupported;

    // Decoded into a copy that replaces the record only when the string is taken: a string
    // refused for a field leaves no part of itself behind. A string taken replaces the items
    // the last one of its letter left unplaced.
    CfgRecord decoded = record;
    if (!(fileMode && isTableLetter(letter)))
        decoded.asCame.unplacedItems.removeIf([letter](const CfgUnplacedItem& item) { return item.letter == letter; });
    decoded.asCame.numbers.removeIf([letter](const CfgKeptNumber& kept) { return kept.letter == letter; });
    decoded.asCame.extraFields.removeIf([letter](const CfgExtraFields& kept) { return kept.letter == letter; });
    Decoder decoder(text, decoded, fileMode, edition);
    const int next = decoder.decode(letter);
    CfgFieldFault fault = decoder.faultFound();
    const CfgFields& fields = decoder.fields();
    int extraCount = 0;
    // A record holds exactly the fields its layout has, or its counts say: a string cut
    // short would have its next field (a checksum, a sum) read as a value, and one field
    // more is a text split at a comma or a record of another layout.
    if (fault.field == 0 && decoder.fieldsMissing()) {
        fault.field = decoder.dataFields() + 1;
        fault.missing = true;
        fault.fieldCount = decoder.dataFields();
        fault.layoutCount = decoder.layoutKnown() && next > 0 ? next - 1 : 0;
    } else if (fault.field == 0 && next > 0 && next - 1 < decoder.dataFields() && keepsExtraFields(letter, edition)) {
        // Fields after the layout: the layout's are read, and these go back as they came.
        CfgExtraFields extra{letter, QString(), decoder.dataFields() - (next - 1)};
        for (int n = next; n <= decoder.dataFields(); ++n)
            extra.fields += fields.text(n).toString() + QLatin1Char(',');
        decoded.asCame.extraFields << extra;
        extraCount = extra.count;
    } else if (fault.field == 0 && next > 0 && next - 1 != decoder.dataFields()) {
        fault.field = next;
        fault.text = fields.text(next).toString();
        fault.extra = true;
        fault.fieldCount = decoder.dataFields();
        fault.layoutCount = next - 1;
    }
    if (fault.field > 0) {
        if (hooks.fieldFault) {
            *hooks.fieldFault = fault;
            hooks.fieldFault->letter = letter;
        }
        return CfgRejected;
    }
    if (lastComma < 0)
        return CfgRejected;
    decoder.reportProblems();

    if (fileMode && !integrityHolds(text, letterIndex, lastComma, fields, next + extraCount))
        return CfgRejected;
    record = std::move(decoded);
    if (decoder.revisionRead() && hooks.revisionDecoded)
        hooks.revisionDecoded(record);
    return result;
}

bool isCfgRefusal(const QString& text, const EditionProfile& edition)
{
    if (!edition.replyClassification)
        return false;
    const qsizetype firstComma = text.indexOf(QLatin1Char(','));
    const qsizetype token = text.indexOf(QLatin1String("ACK=ERR"));
    return token >= 0 && (firstComma < 0 || token < firstComma);
}

QString cfgReplyRecord(const QString& reply, bool binaryChecksum)
{
    if (!reply.endsWith(QLatin1Char(',')))
        return reply;
    // The two bytes of a binary checksum may be those of a "," themselves.
    if (binaryChecksum)
        return reply.size() >= 3 ? reply.left(reply.size() - 3) : QString();
    const qsizetype comma = reply.lastIndexOf(QLatin1Char(','), reply.size() - 2);
    return comma < 0 ? QString() : reply.left(comma + 1);
}

int decodeCfgReply(const QString& reply, CfgRecord& record, const EditionProfile& edition, bool binaryChecksum,
                   const CfgDecodeHooks& hooks)
{
    if (isCfgRefusal(reply, edition))
        return decodeCfgString(reply, record, false, edition, hooks);
    return decodeCfgString(cfgReplyRecord(reply, binaryChecksum), record, false, edition, hooks);
}

QString cfgQuotedText(const QString& text)
{
    // A quote in the text is shown by its code as well, so that the quotes around the text are
    // the only ones.
    return QLatin1Char('"') + shownForMessage(text).replace(QLatin1Char('"'), QStringLiteral("<34>")) + QLatin1Char('"');
}

QString cfgFieldFaultText(const CfgFieldFault& fault)
{
    const QString record = QStringLiteral("record ") + fault.letter;
    const auto fieldsText = [](int n) {
        return QString::number(n) + (n == 1 ? QStringLiteral(" field") : QStringLiteral(" fields"));
    };
    if (fault.fieldCount >= 0 && fault.layoutCount > 0)
        return record + QStringLiteral(" has ") + fieldsText(fault.fieldCount) + QStringLiteral(" where its layout has ")
               + QString::number(fault.layoutCount);
    if (fault.fieldCount >= 0 && fault.missing)
        return record + QStringLiteral(" has ") + fieldsText(fault.fieldCount)
               + QStringLiteral(", fewer than its counts call for");
    const QString where = record + QStringLiteral(", field ") + QString::number(fault.field);
    if (fault.missing)
        return where + QStringLiteral(" is missing");
    return where + QStringLiteral(" (") + cfgQuotedText(fault.text) + QLatin1Char(')');
}
