#pragma once
// A long text kept as its lines, for a view that shows a few of them at a time: the text's
// bytes (UTF-8, one byte a character for the record lines of a log) one after another, and
// where each line begins. A line ends at LF; a CR just before the LF belongs to the line end.
// The text after the last line end is a line too (empty after a final line end), as an
// editor shows it.
#include <QByteArray>
#include <QList>
#include <QString>

class LineText
{
public:
    LineText();

    void clear();
    // Room for this many more bytes and lines, so that a text built up piece by piece is not
    // moved as it grows.
    void reserve(qsizetype bytes, qsizetype lines);
    void append(QStringView text);
    // The same for Latin-1 bytes (a line as a file holds it).
    void appendLatin1(QByteArrayView text);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    qsizetype lineCount() const { return m_starts.size(); }
    // A line without its line end; "" outside the text.
    QString line(qsizetype index) const;
    // The longest line's length in bytes, without its line end (at least its characters).
    qsizetype longestLine() const { return m_longest; }

    // The whole text as it was appended.
    QString toString() const;
    // From a column of one line to a column of another (columns count characters; the end
    // column is not included), the lines joined by CR LF.
    QString section(qsizetype fromLine, qsizetype fromColumn, qsizetype toLine, qsizetype toColumn) const;

    // The bytes the text holds, for the benchmarks.
    qint64 memoryBytes() const;

private:
    // A line's bytes without its line end.
    QByteArrayView lineBytes(qsizetype index) const;
    void appendUtf8(QByteArrayView bytes);

    QByteArray m_bytes;
    QList<qsizetype> m_starts;   // the first byte of each line
    qsizetype m_longest = 0;
};
