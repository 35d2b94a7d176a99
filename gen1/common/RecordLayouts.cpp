#include "gen1/common/RecordLayouts.h"

#include <QSet>

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isControlOrColon(QChar c)
{
    return c.unicode() < 32 || c.unicode() == 127 || c == QLatin1Char(':');
}

// A line as a message names it: in quotes, cut after 40 characters.
QString quoted(const QString& line)
{
    constexpr int kShown = 40;
    const QString shown = line.size() > kShown ? line.left(kShown) + QStringLiteral("...") : line;
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

QString countsText(const QList<int>& counts)
{
    QStringList texts;
    for (int n : counts)
        texts << QString::number(n);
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
    for (const RecordLayout& r : records)
        if (r.letter == letter)
            return &r;
    return nullptr;
}

RecordLayouts RecordLayouts::allowing(QChar letter, int fieldCount) const
{
    RecordLayouts out = *this;
    for (RecordLayout& r : out.records)
        if (r.letter == letter && !r.fieldCounts.contains(fieldCount))
            r.fieldCounts.append(fieldCount);
    return out;
}

RecordLayouts recordLayoutsOf(const QString& dataString, const QString& letters)
{
    const QStringList lines = crLfLines(dataString);
    QString order = letters;
    if (order.isEmpty())
        for (const QString& line : lines)
            order += line.left(1);
    RecordLayouts layouts;
    for (QChar letter : order) {
        RecordLayout r{letter, {}};
        for (const QString& line : lines)
            if (line.startsWith(letter) && recordFieldCount(line) >= 0)
                r.fieldCounts = {recordFieldCount(line)};
        layouts.records.append(r);
    }
    return layouts;
}

int recordFieldCount(const QString& line)
{
    const bool form = line.size() >= 2 && line.at(0) >= QLatin1Char('A') && line.at(0) <= QLatin1Char('Z')
        && line.at(1) == QLatin1Char(',') && line.endsWith(QLatin1Char(','))
        && std::none_of(line.cbegin(), line.cend(), isControlOrColon);
    return form ? int(line.count(QLatin1Char(',')) - 1) : -1;
}

QString recordRefusal(const QString& line, const RecordLayouts& layouts)
{
    const int count = recordFieldCount(line);
    if (count < 0)
        return QStringLiteral("The line ") + quoted(line) + QStringLiteral(" is not a record.");
    const QString record = QStringLiteral("The ") + line.at(0) + QStringLiteral(" record ");
    const RecordLayout* layout = layouts.find(line.at(0));
    if (!layout)
        return record + quoted(line) + QStringLiteral(" is not one this program reads.");
    if (!layout->fieldCounts.contains(count))
        return record + quoted(line) + QStringLiteral(" has ") + fieldsText(count)
            + QStringLiteral(" where this program reads ") + countsText(layout->fieldCounts) + QStringLiteral(".");
    return QString();
}

QString recordLinesRefusal(const QStringList& lines, const RecordLayouts& layouts)
{
    QSet<QChar> seen;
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
    const qsizetype lastEnd = data.lastIndexOf(kCrLf);
    const QString rest = lastEnd < 0 ? data : data.mid(lastEnd + 2);
    if (!rest.isEmpty())
        return QStringLiteral("The line ") + quoted(rest) + QStringLiteral(" has no line end.");
    for (const RecordLayout& r : layouts.records)
        if (std::none_of(lines.cbegin(), lines.cend(), [&](const QString& line) { return line.at(0) == r.letter; }))
            return QStringLiteral("The ") + r.letter + QStringLiteral(" record is missing.");
    return QString();
}

QStringList crLfLines(const QString& text)
{
    QStringList lines = text.split(kCrLf);
    lines.removeLast();   // after the last CR LF (or the whole text without one)
    return lines;
}
