#include "gen1/common/ConfigNote.h"

#include "common/text/NumberText.h"
#include "gen1/common/EntryCheck.h"

#include <algorithm>
#include <limits>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The number the reader takes as a Long (readerLongValue); 0 for a field with no such number.
qint32 wholeField(const QString& text)
{
    return readerLongValue(text).value_or(0);
}

// The position of field n of the record at position: n times one past the next ",".
// -1 when the record has fewer commas.
qsizetype fieldStart(QStringView text, qsizetype position, int n)
{
    for (int i = 0; i < n; ++i) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), position);
        if (comma < 0)
            return -1;
        position = comma + 1;
    }
    return position;
}

// Where the line holding position ends: its first CR or LF, or the text's end.
qsizetype lineBreak(const QString& text, qsizetype position)
{
    for (qsizetype i = position; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
            return i;
    return text.size();
}

// Field n of the record found by key, inside the record's own line: from its start up to the
// next "," or the line's end. Absent (start -1) when the key is, or when the line ends first.
struct FieldSpan
{
    qsizetype start = -1;
    qsizetype end = -1;
};
FieldSpan recordField(const QString& text, const QString& key, int n)
{
    const qsizetype position = key.isEmpty() ? -1 : text.indexOf(key);
    if (position < 0)
        return {};
    const qsizetype lineEnd = lineBreak(text, position);
    const QStringView line = QStringView(text).left(lineEnd);
    const qsizetype start = fieldStart(line, position, n);
    if (start < 0 || (n > 0 && start >= lineEnd))
        return {};
    const qsizetype comma = line.indexOf(QLatin1Char(','), start);
    return {start, comma < 0 ? lineEnd : comma};
}

qsizetype lineEnd(const QString& text, qsizetype from)
{
    const qsizetype end = text.indexOf(kCrLf, from);
    return end < 0 ? text.size() : end;
}
} // namespace

void NoteBox::setText(const QString& text)
{
    m_text = text;
    emit changed();
}

void NoteBox::replaceRange(qsizetype position, qsizetype length, const QString& with)
{
    position = std::clamp<qsizetype>(position, 0, m_text.size());
    length = std::clamp<qsizetype>(length, 0, m_text.size() - position);
    m_text.replace(position, length, with);
    selStart = position + with.size();
    selLength = 0;
    emit changed();
}

ConfigNote::ConfigNote()
{
    connect(&dataString, &NoteBox::changed, this, [this] { noteModified = true; });
}

qint32 getSys(const NoteBox& data, const QString& key, int n)
{
    const QString text = data.text();
    const FieldSpan field = recordField(text, key, n);
    return field.start < 0 ? 0 : wholeField(text.mid(field.start, field.end - field.start));
}

void setSys(NoteBox& data, int cfgLevel, const QString& key, const QString& text, int n)
{
    const QString note = data.text();
    if (cfgLevel >= 4) {
        const FieldSpan field = recordField(note, key, n);
        if (field.start < 0)
            return;
        // The same number written plain over a field that holds it in another text (" 700",
        // "700.0", "1x0" for 1) leaves the field as it came: no value changes.
        const QStringView current = QStringView(note).mid(field.start, field.end - field.start);
        const std::optional<qint64> written = readerNumberValue(text);
        if (written && isPlainNumberText(text, *written) && readerLongValue(current)
            && readerLongValue(current) == readerLongValue(text))
            return;
        data.replaceRange(field.start, field.end - field.start, text);
        return;
    }
    const qsizetype position = key.isEmpty() ? -1 : note.indexOf(key);
    if (position < 0)
        return;
    const qsizetype start = position + key.size();
    const qsizetype cr = note.indexOf(QLatin1Char('\r'), start);
    data.replaceRange(start, (cr < 0 ? note.size() : cr) - start, text);
}

QString getSysHex(const NoteBox& data, const QString& key)
{
    const QString text = data.text();
    const qsizetype position = text.indexOf(key);
    if (key.isEmpty() || position < 0)
        return QStringLiteral("00");
    const qsizetype start = position + key.size();
    const qsizetype cr = text.indexOf(QLatin1Char('\r'), start);
    return text.mid(start, (cr < 0 ? text.size() : cr) - start);
}

QString getTxtCfg(NoteBox& box, const QString& key, const QString& index)
{
    const QString name = key + index;
    const QString text = box.text();
    const qsizetype position = text.indexOf(name);
    if (name.isEmpty() || position < 0)
        return QString();
    box.selStart = position + name.size();
    box.selLength = lineEnd(text, box.selStart) - box.selStart;
    return text.mid(box.selStart, box.selLength);
}

void setTxtCfg(NoteBox& box, const QString& key, const QString& index, const QString& value, bool force)
{
    const QString name = key + index;
    const QString text = box.text();
    const bool recordLine = key.size() == 1;
    const qsizetype position = name.isEmpty() ? -1 : text.indexOf(name);
    if (position < 0) {
        // A text that lacks its last CR LF keeps its last line whole.
        const QString separator = !text.isEmpty() && !text.endsWith(kCrLf) ? kCrLf : QString();
        box.replaceRange(text.size(), 0, separator + (recordLine ? value : name + value) + kCrLf);
        return;
    }
    const qsizetype end = lineEnd(text, position);
    if (recordLine) {
        box.replaceRange(position, end - position, value);
        return;
    }
    const QString current = text.mid(position + name.size(), end - position - name.size());
    const bool marked = position > 0 && text.at(position - 1) == QLatin1Char('*');
    const qsizetype lineStart = marked ? position - 1 : position;
    QString line = name + value;
    if (box.tag == QLatin1String("S"))
        ; // a retrieve: the unit's value, unmarked
    else if (marked || value != current || force)
        line.prepend(QLatin1Char('*'));
    box.replaceRange(lineStart, end - lineStart, line);
}

void setText(NoteBox& box, const QString& label, const QString& value)
{
    const QString text = box.text();
    const qsizetype position = label.isEmpty() ? -1 : text.indexOf(label);
    if (position < 0)
        return;
    const qsizetype end = text.indexOf(kCrLf, position);
    if (end < 0)
        return;
    box.replaceRange(position, end - position, label + value);
}

qint32 getData(const QString& line, int n)
{
    const qsizetype start = n <= 0 ? 0 : fieldStart(line, 0, n);
    if (start < 0)
        return 0;
    const qsizetype comma = line.indexOf(QLatin1Char(','), start);
    if (comma < 0)
        return 0;
    return wholeField(line.mid(start, comma - start));
}

bool checkTxtLim(QString& text, float low, float high, const QString& format, const QString& name,
                 const QString& unit, QString& message)
{
    // Compared in single precision, as the limits are given: -0.4 fits a high of -0.4f.
    const QString fault = entryFault(text, [low, high](double v) { return low <= float(v) && float(v) <= high; });
    if (fault.isEmpty()) {
        text = patternText(float(typedValue(text)), format);
        return true;
    }
    message += name + QStringLiteral(" value") + fault + QStringLiteral(". Use a value between ") + patternText(low, format)
        + QStringLiteral(" to ") + patternText(high, format) + unit + QStringLiteral(".") + kCrLf;
    return false;
}
