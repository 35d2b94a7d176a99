/*
 * Keeps appended text as one UTF-8 byte array plus the offset where each line starts, so a line is
 * cut out by two offsets. Each append scans only its new bytes for LF, adds a start after each one
 * and widens the longest-line length. The last start always marks the open final line. line,
 * section and toString decode back from the bytes.
 */
#include "common/text/LineText.h"

#include <algorithm>

LineText::LineText()
{
    // clear leaves the single start 0, so lineCount is at least 1 and m_starts.last() in
    // appendUtf8 always exists.
    clear();
}

void LineText::clear()
{
    m_bytes.clear();
    m_bytes.squeeze();
    m_starts.clear();
    m_starts.squeeze();
    m_starts.append(0);
    m_longest = 0;
}

void LineText::reserve(qsizetype bytes, qsizetype lines)
{
    // A negative count reserves nothing extra.
    m_bytes.reserve(m_bytes.size() + std::max<qsizetype>(bytes, 0));
    m_starts.reserve(m_starts.size() + std::max<qsizetype>(lines, 0));
}

void LineText::appendUtf8(QByteArrayView bytes)
{
    const qsizetype base = m_bytes.size();
    m_bytes.append(bytes.data(), bytes.size());
    // Resumes from the open last line, so "ab" then "c\n" is measured as one line of 3 bytes.
    qsizetype lineStart = m_starts.last();
    for (qsizetype at = bytes.indexOf('\n'); at >= 0; at = bytes.indexOf('\n', at + 1)) {
        const qsizetype end = base + at;
        // A CR just before the LF is not counted; end > lineStart guards an empty line. "ab\r\n"
        // from 0: end 3, length 3 - 0 - 1 = 2.
        const qsizetype length = end - lineStart - (end > lineStart && m_bytes.at(end - 1) == '\r' ? 1 : 0);
        m_longest = std::max(m_longest, length);
        lineStart = end + 1;
        m_starts.append(lineStart);
    }
    // The open last line counts too, including any CR not yet followed by an LF.
    m_longest = std::max(m_longest, m_bytes.size() - lineStart);
}

void LineText::append(QStringView text)
{
    appendUtf8(text.toUtf8());
}

void LineText::appendLatin1(QByteArrayView text)
{
    // ASCII-only bytes are already valid UTF-8 and go in as they are; any other byte is widened
    // first, so a byte of 0xE9 becomes two.
    if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
        appendUtf8(text);
    else
        appendUtf8(QString::fromLatin1(text).toUtf8());
}

QByteArrayView LineText::lineBytes(qsizetype index) const
{
    if (index < 0 || index >= m_starts.size())
        return {};
    const qsizetype start = m_starts.at(index);
    // The last line runs to the end of the bytes, and only a line ended by LF has its CR removed.
    qsizetype end = index + 1 < m_starts.size() ? m_starts.at(index + 1) - 1 : m_bytes.size();
    if (index + 1 < m_starts.size() && end > start && m_bytes.at(end - 1) == '\r')
        --end;
    return QByteArrayView(m_bytes.constData() + start, end - start);
}

QString LineText::line(qsizetype index) const
{
    return QString::fromUtf8(lineBytes(index));
}

QString LineText::toString() const
{
    return QString::fromUtf8(m_bytes);
}

QString LineText::section(qsizetype fromLine, qsizetype fromColumn, qsizetype toLine, qsizetype toColumn) const
{
    if (fromLine > toLine || (fromLine == toLine && fromColumn > toColumn)) {
        std::swap(fromLine, toLine);
        std::swap(fromColumn, toColumn);
    }
    fromLine = std::clamp<qsizetype>(fromLine, 0, lineCount() - 1);
    toLine = std::clamp<qsizetype>(toLine, 0, lineCount() - 1);
    if (fromLine == toLine)
        return line(fromLine).mid(fromColumn, std::max<qsizetype>(0, toColumn - fromColumn));
    QString out = line(fromLine).mid(fromColumn);
    for (qsizetype i = fromLine + 1; i < toLine; ++i)
        out += QStringLiteral("\r\n") + line(i);
    out += QStringLiteral("\r\n") + line(toLine).left(std::max<qsizetype>(0, toColumn));
    return out;
}

qint64 LineText::memoryBytes() const
{
    // Capacities, not sizes, so room made by reserve counts too.
    return qint64(m_bytes.capacity()) + qint64(m_starts.capacity()) * qint64(sizeof(qsizetype));
}
