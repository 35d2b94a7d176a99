/*
 * Checks data strings, which are CR LF lines of single-letter records, against the record layouts
 * a program reads, and turns what it finds into message texts. recordFieldCount decides whether a
 * line is a record at all. recordRefusal checks one line, recordLinesRefusal a list of lines, and
 * dataStringRefusal a whole string; each returns the first refusal it finds, or "".
 * outOfRangeFields compares field values with the layouts' ranges, whose bounds may come from
 * other fields, a scale, a month or a computation, and outOfRangeValues names each field once.
 * asCameFields names numbers whose text is not plain, and any fields kept after a layout.
 */
#include "gen1/common/RecordLayouts.h"

#include "common/text/NumberText.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isControlOrColon(QChar c)
{
    // Control characters and ':' make a line no record.
    return c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char(':');
}

constexpr qint64 kLongLowest = wholeRange::kLongMin;
constexpr qint64 kWordHighest = wholeRange::kWordMax;

// The fields of a record line (after its letter and ",", each ended by ",").
QStringList recordFields(const QString& line)
{
    // Example: "A,1,2," splits into "1", "2" and "", and the last one is dropped.
    QStringList fields = line.mid(2).split(QLatin1Char(','));
    fields.removeLast();   // after the final ","
    return fields;
}

// Why a field of a record line is not one a program reads; "" when every field is. The first
// `read` fields are the layout's, each a number; those after it are kept as they came, any text
// a search of the data string cannot misread (isKeptFieldText). With no layout to tell them
// apart (read -1), only such a text is refused, as no number.
QString fieldsRefusal(const QString& line, const QString& record, qsizetype read)
{
    const QStringList fields = recordFields(line);
    for (qsizetype n = 0; n < fields.size(); ++n) {
        // A file would end its records at it, whatever the number before it.
        if (std::any_of(fields.at(n).cbegin(), fields.at(n).cend(), isDataStringSeparator))
            return record + quotedForMessage(line) + QStringLiteral(" has field %1 ").arg(n + 1)
                + quotedForMessage(fields.at(n))
                + QStringLiteral(", which holds a separator byte: a saved file would end its records there.");
        // With a layout, a field past the first `read` fields counts as a number here and meets
        // only the capital-letter check below. With read -1, only kept text passes.
        const bool number = read < 0 ? isKeptFieldText(fields.at(n)) : n >= read || isWholeNumberField(fields.at(n));
        if (!number)
            return record + quotedForMessage(line) + QStringLiteral(" has field %1 ").arg(n + 1)
                + quotedForMessage(fields.at(n))
                + QStringLiteral(", which is not a number this program reads (one from %1 to %2 at its start, and no "
                                 "capital letter).").arg(kLongLowest).arg(kWordHighest);
        if (read >= 0 && n >= read && !isKeptFieldText(fields.at(n)))
            return record + quotedForMessage(line) + QStringLiteral(" has field %1 ").arg(n + 1)
                + quotedForMessage(fields.at(n))
                + QStringLiteral(" after its layout, which holds a capital letter: a search for a record would take "
                                 "it for one.");
    }
    return QString();
}

int longestLayout(const RecordLayout& layout)
{
    // Gives 0 when the letter has no field counts; recordRefusal then treats no record as longer
    // than its layout.
    return layout.fieldCounts.isEmpty() ? 0 : *std::max_element(layout.fieldCounts.cbegin(), layout.fieldCounts.cend());
}

QString countsText(const QList<int>& counts)
{
    QStringList texts;
    for (int n : counts)
        texts << QString::number(n);
    // Example: counts 3, 5 and 7 give "3, 5 or 7". A single count gives itself, and none gives "".
    if (texts.size() < 2)
        return texts.value(0);
    const QString last = texts.takeLast();
    return texts.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QString fieldsText(int n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" field") : QStringLiteral(" fields"));
}
} // namespace

QString RecordLayouts::letters() const
{
    QString l;
    for (const RecordLayout& r : records)
        l += r.letter;
    return l;
}

const RecordLayout* RecordLayouts::find(QChar letter) const
{
    // Returns the first layout of the letter.
    for (const RecordLayout& r : records)
        if (r.letter == letter)
            return &r;
    return nullptr;
}

RecordLayouts RecordLayouts::allowing(QChar letter, int fieldCount) const
{
    // Returns a copy in which every layout of the letter that lacks fieldCount gains it; the
    // original keeps its counts.
    RecordLayouts out = *this;
    for (RecordLayout& r : out.records)
        if (r.letter == letter && !r.fieldCounts.contains(fieldCount))
            r.fieldCounts.append(fieldCount);
    return out;
}

RecordLayouts recordLayoutsOf(const QString& dataString, const QString& letters)
{
    const QStringList lines = crLfLines(dataString);
    // Without letters, the order is each line's first character, repeats included, so a letter
    // gets one layout per line that starts with it.
    QString order = letters;
    if (order.isEmpty())
        for (const QString& line : lines)
            order += line.left(1);
    RecordLayouts layouts;
    for (QChar letter : order) {
        RecordLayout r{letter, {}};
        // The last well-formed line of the letter sets its single count. A letter without such a
        // line keeps no counts, and recordRefusal then refuses it at any length.
        for (const QString& line : lines)
            if (line.startsWith(letter) && recordFieldCount(line) >= 0)
                r.fieldCounts = {recordFieldCount(line)};
        layouts.records.append(r);
    }
    return layouts;
}

int recordFieldCount(const QString& line)
{
    // Example: "A,1,2," has three commas and so two fields, and "A," has none. A lower-case
    // letter, a missing final comma, a control character or a colon each give -1.
    const bool form = line.size() >= 2 && line.at(0) >= QLatin1Char('A') && line.at(0) <= QLatin1Char('Z')
        && line.at(1) == QLatin1Char(',') && line.endsWith(QLatin1Char(','))
        && std::none_of(line.cbegin(), line.cend(), isControlOrColon);
    return form ? int(line.count(QLatin1Char(',')) - 1) : -1;
}

QString recordRefusal(const QString& line, const RecordLayouts& layouts)
{
    const int count = recordFieldCount(line);
    if (count < 0)
        return QStringLiteral("The line ") + quotedForMessage(line) + QStringLiteral(" is not a record.");
    const QString record = QStringLiteral("The ") + line.at(0) + QStringLiteral(" record ");
    const RecordLayout* layout = layouts.find(line.at(0));
    if (!layout)
        return record + quotedForMessage(line) + QStringLiteral(" is not one this program reads.");
    // A record longer than every layout of its letter is read by the longest: the fields after
    // it are kept as they came (fieldsAfterLayouts).
    const int longest = longestLayout(*layout);
    // Example: with a count of 5, a 7-field line is read by 5 and its fields 6 and 7 are kept. A
    // layout with no counts refuses every length.
    const bool longer = count > longest && longest > 0;
    if (!layout->fieldCounts.contains(count) && !longer)
        return record + quotedForMessage(line) + QStringLiteral(" has ") + fieldsText(count)
            + QStringLiteral(" where this program reads ") + countsText(layout->fieldCounts) + QStringLiteral(".");
    return fieldsRefusal(line, record, longer ? longest : count);
}

QString singleAnswerRefusal(const QString& answer, QChar letter, int leastFields)
{
    const int count = recordFieldCount(answer);
    const QString record = QStringLiteral("The ") + letter + QStringLiteral(" answer ");
    // A count of 0 or more means the answer has at least two characters, so answer.at(0) is in
    // range.
    if (count < 0 || answer.at(0) != letter)
        return record + quotedForMessage(answer) + QStringLiteral(" is not a record of that letter.");
    // More fields than leastFields pass, but every field must be a whole number.
    if (count < leastFields)
        return record + quotedForMessage(answer) + QStringLiteral(" has ") + fieldsText(count)
            + QStringLiteral(" where this program reads %1.").arg(leastFields);
    return fieldsRefusal(answer, record, count);
}

bool isWholeNumberField(QStringView field)
{
    // A capital letter after the number could be read as a record's key ("0x1F," as "F,").
    const auto capital = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    return readerNumberValue(field).has_value() && std::none_of(field.begin(), field.end(), capital);
}

bool isDataStringSeparator(QChar c)
{
    const ushort code = c.unicode();
    // These four code points end the records of a saved file, so no field may hold them.
    return code == 250 || code == 249 || code == 246 || code == 242;
}

bool isKeptFieldText(QStringView field)
{
    const auto misread = [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || isDataStringSeparator(c);
    };
    // Example: "12.5" and "-3" are kept text; "0x1F" is not, because of its capital F.
    return std::none_of(field.begin(), field.end(), misread);
}

bool isKeyLine(QStringView line)
{
    // An optional leading '*', then three digits or capitals, then any number of upper-case hex
    // digits: "*RZO0A" passes and "RZO0a" does not.
    if (line.startsWith(QLatin1Char('*')))
        line = line.mid(1);
    const auto keyChar = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    };
    const auto upperHex = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    return line.size() >= 3 && std::all_of(line.begin(), line.begin() + 3, keyChar)
        && std::all_of(line.begin() + 3, line.end(), upperHex);
}

QString recordLinesRefusal(const QStringList& lines, const RecordLayouts& layouts)
{
    QSet<QChar> seen;
    // The first refusal wins. A letter's second record is refused as a repeat only after it passes
    // the line checks.
    for (const QString& line : lines) {
        const QString refusal = recordRefusal(line, layouts);
        if (!refusal.isEmpty())
            return refusal;
        if (seen.contains(line.at(0)))
            return QStringLiteral("The ") + line.at(0) + QStringLiteral(" record is there twice.");
        seen.insert(line.at(0));
    }
    return QString();
}

QString dataStringRefusal(const QString& data, const RecordLayouts& layouts)
{
    const QStringList lines = crLfLines(data);
    const QString refusal = recordLinesRefusal(lines, layouts);
    if (!refusal.isEmpty())
        return refusal;
    // crLfLines drops whatever follows the last CR LF, so that text is checked here: "A,1," on its
    // own, without a CR LF, is refused for having no line end.
    const qsizetype lastEnd = data.lastIndexOf(kCrLf);
    const QString rest = lastEnd < 0 ? data : data.mid(lastEnd + 2);
    if (!rest.isEmpty())
        return QStringLiteral("The line ") + quotedForMessage(rest) + QStringLiteral(" has no line end.");
    // Every layout letter needs a record, so an empty data string is refused here whenever any
    // layout exists.
    for (const RecordLayout& r : layouts.records)
        if (std::none_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.at(0) == r.letter; }))
            return QStringLiteral("The ") + r.letter + QStringLiteral(" record is missing.");
    return QString();
}

namespace {
// The most days a month has, February's 29 among them.
int daysInMonth(int month)
{
    static constexpr int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1 to 12; the caller checks this before the call.
    return days[month - 1];
}

// The fields of each record of a data string, split once: the first record of a letter.
class RecordFields
{
public:
    explicit RecordFields(const QString& dataString)
    {
        for (const QString& line : crLfLines(dataString))
            if (recordFieldCount(line) >= 0 && !m_fields.contains(line.at(0)))
                m_fields.insert(line.at(0), recordFields(line));
    }
    // A record field's value, none when the record or field is absent or no whole number.
    std::optional<qint64> value(QChar letter, int field) const
    {
        const auto it = m_fields.constFind(letter);
        // Fields are counted from 1.
        if (it == m_fields.cend() || field < 1 || field > it->size())
            return std::nullopt;
        // Read as a 32-bit whole number, then widened to 64 bits.
        const std::optional<qint32> value = readerLongValue(it->at(field - 1));
        return value ? std::optional<qint64>(*value) : std::nullopt;
    }

private:
    QHash<QChar, QStringList> m_fields;
};
} // namespace

namespace {
// The values outside the range a layout gives a meaning of their own: ", 20, 21 or 22".
QString alsoAllowed(const QList<qint64>& sentinels)
{
    QString text;
    // Example: 20, 21 and 22 give ", 20, 21 or 22"; 20 alone gives " or 20"; an empty list gives
    // "".
    for (qsizetype i = 0; i < sentinels.size(); ++i)
        text += (i + 1 == sentinels.size() ? QStringLiteral(" or ") : QStringLiteral(", ")) + QString::number(sentinels.at(i));
    return text;
}
} // namespace

QList<OutOfRangeValue> outOfRangeFields(const QString& dataString, const RecordLayouts& layouts)
{
    const RecordFields records(dataString);
    const auto fieldValue = [&records](QChar letter, int field) { return records.value(letter, field); };
    QList<OutOfRangeValue> found;
    for (qsizetype index = 0; index < layouts.ranges.size(); ++index) {
        const FieldRange& r = layouts.ranges.at(index);
        std::optional<qint64> value = fieldValue(r.letter, r.field);
        // A bit range checks only part of the field: shift 4 and count 3 turn 181 into 11 and then
        // into 3.
        if (value && r.bitCount > 0)
            value = (*value >> r.bitShift) & ((qint64(1) << r.bitCount) - 1);
        // An absent or unreadable field is not named here, and a sentinel is allowed whatever the
        // range.
        if (!value || r.sentinels.contains(*value))
            continue;
        if (r.whenField > 0) {
            const std::optional<qint64> when = fieldValue(r.letter, r.whenField);
            // With whenNot false, the field is checked only when the when-field's masked value is
            // among whenValues; with whenNot true, only when it is not.
            if (!when || r.whenValues.contains(*when & r.whenMask) == r.whenNot)
                continue;
        }
        if (r.holds && !r.holds(fieldValue))
            continue;
        // An only list replaces the range: the value must be one of its values.
        if (!r.only.isEmpty()) {
            if (r.only.contains(*value))
                continue;
            QList<qint64> values = r.only;
            const QString first = QString::number(values.takeFirst());
            found.append({r.letter, r.field, int(index),
                          QStringLiteral("The %1 record, field %2 (%3), holds %4, where %5 is allowed.")
                              .arg(r.letter).arg(r.field).arg(r.name).arg(*value).arg(first + alsoAllowed(values))});
            continue;
        }
        const QChar boundLetter = r.boundLetter.isNull() ? r.letter : r.boundLetter;
        const QChar scaleLetter = r.scaleLetter.isNull() ? r.letter : r.scaleLetter;
        // The bounds first, as numbers; their words only for a value found outside them.
        qint64 low = r.low, high = r.high;
        enum class HighFrom { Own, Field, Scale, Month, Computed } highFrom = HighFrom::Own;
        QString computedWords;
        bool lowFromField = false;
        qint64 scaleValue = 0, month = 0;
        // A bound field outside the field's own range is named by its own entry, not through this one.
        if (r.lowField > 0)
            if (const std::optional<qint64> bound = fieldValue(boundLetter, r.lowField);
                bound && *bound > low && *bound <= high) {
                // A bound taken from another field only tightens the range, since it is used only
                // inside the field's own range: low 0, high 100 and a bound of 10 give low 10.
                low = *bound;
                lowFromField = true;
            }
        if (r.highField > 0)
            if (const std::optional<qint64> bound = fieldValue(boundLetter, r.highField);
                bound && *bound < high && *bound >= r.low) {
                // The high bound field likewise only lowers high, and never below the field's own
                // low.
                high = *bound;
                highFrom = HighFrom::Field;
            }
        if (r.scaleField > 0)
            if (const std::optional<qint64> scale = fieldValue(scaleLetter, r.scaleField))
                for (const auto& [value, scaleHigh] : r.scaleHighs)
                    if (*scale == value && scaleHigh < high) {
                        // Each scaleHighs entry that matches the scale field's value may lower
                        // high further.
                        high = scaleHigh;
                        highFrom = HighFrom::Scale;
                        scaleValue = value;
                    }
        if (r.monthField > 0)
            if (const std::optional<qint64> m = fieldValue(r.letter, r.monthField);
                m && *m >= 1 && *m <= 12 && daysInMonth(int(*m)) < high) {
                // Example: month 4 limits a day field of range 1 to 31 to 30; February allows 29.
                high = daysInMonth(int(*m));
                highFrom = HighFrom::Month;
                month = *m;
            }
        if (r.highOf)
            if (const auto computed = r.highOf(fieldValue); computed && computed->first < high) {
                // highOf may give a bound together with its words; the bound is taken only when it
                // is lower.
                high = computed->first;
                highFrom = HighFrom::Computed;
                computedWords = computed->second;
            }
        // An excluded value fails even inside the bounds.
        if (*value >= low && *value <= high && !r.excluded.contains(*value))
            continue;
        const auto fieldName = [&](int field) {
            return boundLetter == r.letter ? QStringLiteral("field %1").arg(field)
                                           : QStringLiteral("%1 field %2").arg(boundLetter).arg(field);
        };
        // Each bound that did not come from the range itself names its source, as in "30 (month 4
        // in field 3)".
        QString lowText = QString::number(low), highText = QString::number(high);
        if (lowFromField)
            lowText += QStringLiteral(" (") + fieldName(r.lowField) + QLatin1Char(')');
        switch (highFrom) {
        case HighFrom::Own:
            break;
        case HighFrom::Field:
            highText += QStringLiteral(" (") + fieldName(r.highField) + QLatin1Char(')');
            break;
        case HighFrom::Scale:
            highText += QStringLiteral(" (%1 field %2 holding %3)").arg(scaleLetter).arg(r.scaleField).arg(scaleValue);
            break;
        case HighFrom::Computed:
            highText += QStringLiteral(" (") + computedWords + QLatin1Char(')');
            break;
        case HighFrom::Month:
            highText += QStringLiteral(" (month ") + QString::number(month) + QStringLiteral(" in field ")
                + QString::number(r.monthField) + QLatin1Char(')');
            break;
        }
        const QString name = r.bitCount == 0
            ? r.name
            : r.name + QStringLiteral(", bits %1 to %2").arg(r.bitShift).arg(r.bitShift + r.bitCount - 1);
        // A range with values no option stands for names the values allowed one by one.
        QString allowed = lowText + QStringLiteral(" to ") + highText + alsoAllowed(r.sentinels);
        if (!r.excluded.isEmpty() && !lowFromField && highFrom == HighFrom::Own) {
            QList<qint64> values;
            // Example: 0 to 5 without 3, with sentinel 20, reads "0, 1, 2, 4, 5 or 20". Once 21
            // values have been gathered, the range form stays.
            for (qint64 v = low; v <= high && values.size() <= 20; ++v)
                if (!r.excluded.contains(v))
                    values << v;
            if (values.size() <= 20) {
                // When no value is left the text is "nothing", followed by the sentinels if there
                // are any.
                allowed = values.isEmpty() ? QStringLiteral("nothing") : QString::number(values.takeFirst());
                allowed += alsoAllowed(values + r.sentinels);
            }
        }
        found.append({r.letter, r.field, int(index),
                      QStringLiteral("The %1 record, field %2 (%3), holds %4, where %5 is allowed.")
                          .arg(r.letter).arg(r.field).arg(name).arg(*value).arg(allowed)});
    }
    return found;
}

QStringList outOfRangeValues(const QString& dataString, const RecordLayouts& layouts, OutOfRangeKind kind)
{
    // A field is one value, named once however many of its ranges (a word's and its parts')
    // it falls outside: by the first of them that holds the Send, else by the first. It holds
    // the Send when any of them does.
    const QList<OutOfRangeValue> found = outOfRangeFields(dataString, layouts);
    const auto holds = [&layouts](const OutOfRangeValue& v) { return layouts.ranges.at(v.range).holdsSend; };
    QSet<QPair<QChar, int>> named;
    QStringList texts;
    for (const OutOfRangeValue& v : found) {
        if (named.contains({v.letter, v.field}))
            continue;
        const auto sameField = [&v](const OutOfRangeValue& o) { return o.letter == v.letter && o.field == v.field; };
        const auto holding = std::find_if(found.cbegin(), found.cend(),
                                          [&](const OutOfRangeValue& o) { return sameField(o) && holds(o); });
        const bool fieldHolds = holding != found.cend();
        named.insert({v.letter, v.field});
        // All keeps every field, and HoldingSend keeps the fields with any range that holds the
        // Send. Any other kind keeps the remaining fields.
        if (kind == OutOfRangeKind::All || fieldHolds == (kind == OutOfRangeKind::HoldingSend))
            texts << (fieldHolds ? holding->text : v.text);
    }
    return texts;
}

QString outOfRangeText(const QStringList& values, const QString& intro)
{
    // No values give "" rather than the intro alone.
    if (values.isEmpty())
        return QString();
    return intro + kCrLf + values.join(kCrLf);
}

QStringList asCameFields(const QString& dataString, const RecordLayouts& layouts)
{
    QStringList texts;
    QSet<QChar> seen;
    for (const QString& line : crLfLines(dataString)) {
        const int count = recordFieldCount(line);
        // Lines that are not records, or have no layout, are passed over, and only the first
        // record of a letter is named.
        const RecordLayout* layout = count < 0 ? nullptr : layouts.find(line.at(0));
        if (!layout || seen.contains(line.at(0)))
            continue;
        seen.insert(line.at(0));
        const QStringList fields = recordFields(line);
        // The fields after the layout are named once, together, below.
        const int longest = longestLayout(*layout);
        // Example: with a longest layout of 5 and a 7-field record, fields 1 to 5 are checked one
        // by one and fields 6 and 7 are named together.
        const qsizetype read = longest > 0 && count > longest ? longest : fields.size();
        for (qsizetype n = 0; n < read; ++n) {
            const std::optional<qint64> value = readerNumberValue(fields.at(n));
            // A number whose text is not its plain form is named together with the value it was
            // read as.
            if (value && !isPlainNumberText(fields.at(n), *value))
                texts << QStringLiteral("The %1 record, field %2, holds %3, read as %4.")
                             .arg(line.at(0)).arg(n + 1).arg(quotedForMessage(fields.at(n))).arg(*value);
        }
        if (read < fields.size()) {
            const QStringList after = fields.mid(longest);
            texts << QStringLiteral("The %1 record holds %2 after its layout of %3: %4.")
                         .arg(line.at(0)).arg(fieldsText(int(after.size()))).arg(longest)
                         .arg(quotedForMessage(after.join(QLatin1Char(','))));
        }
    }
    return texts;
}

QString recordFieldsRefusal(const QString& line)
{
    // A line that is not a record gives "", leaving nothing to refuse by its fields.
    if (recordFieldCount(line) < 0)
        return QString();
    return fieldsRefusal(line, QStringLiteral("The ") + line.at(0) + QStringLiteral(" record "), -1);
}

QStringList crLfLines(const QString& text)
{
    QStringList lines = text.split(kCrLf);
    // Example: "A,1,\r\nB,2,\r\n" gives its two records. A text without CR LF, or an empty text,
    // gives no lines.
    lines.removeLast();   // after the last CR LF (or the whole text without one)
    return lines;
}
