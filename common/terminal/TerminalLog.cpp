#include "common/terminal/TerminalLog.h"

#include "common/terminal/TerminalColours.h"
#include "common/text/NumberText.h"

#include <QLocale>
#include <algorithm>

namespace {
const QString kTrimNoticeStart = QStringLiteral("Maximum Log length reached. Initial data removed on ");

QString stamp(const QDateTime& when)
{
    return QLocale::c().toString(when, QStringLiteral("MM-dd-yyyy hh:mm:ss"));
}
} // namespace

TerminalLog::TerminalLog(Clock clock)
    : m_clock(std::move(clock))
{
}

void TerminalLog::setClock(Clock clock)
{
    // The pieces waiting keep the times they came at, read from the clock they came under.
    takeQueued();
    m_clock = std::move(clock);
}

int TerminalLog::setMaxLength(int maxLength)
{
    takeQueued();
    m_maxLength = std::max(maxLength, kMinLength);
    return m_maxLength;
}

void TerminalLog::setOptions(const TerminalDisplayOptions& options)
{
    takeQueued();
    m_options = options;
}

const QString& TerminalLog::text() const
{
    takeQueued();
    return m_text;
}

int TerminalLog::length() const
{
    takeQueued();
    return textLength();
}

QDateTime TerminalLog::now() const
{
    // The clock is read only for a line that shows the time (reading local time costs a look
    // at the system's time zone).
    if (m_takingIn)
        return m_clock ? m_takingIn->at : QDateTime::fromMSecsSinceEpoch(m_takingIn->atMs);
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

bool TerminalLog::queue(bool data, const QString& text, const QColor& colour)
{
    // The first line is written when the first piece comes, with its time.
    if (m_editsKept || m_takingIn || m_text.isEmpty())
        return false;
    Queued piece{data, text, colour, {}, 0};
    if (m_clock)
        piece.at = m_clock();
    else
        piece.atMs = QDateTime::currentMSecsSinceEpoch();
    m_queue.push_back(std::move(piece));
    m_queuedChars += text.size();
    if (m_queuedChars >= kQueuedChars)
        takeQueued();
    return true;
}

void TerminalLog::takeQueued()
{
    if (m_queue.empty())
        return;
    std::vector<Queued> pieces;
    pieces.swap(m_queue);
    m_queuedChars = 0;
    for (const Queued& piece : pieces) {
        m_takingIn = &piece;
        take(piece.data, piece.text, piece.colour);
    }
    m_takingIn = nullptr;
}

void TerminalLog::takeQueued() const
{
    // Every log is made as a variable; a reading through a const reference takes the queue in.
    const_cast<TerminalLog*>(this)->takeQueued();
}

QString TerminalLog::headerLine(const QDateTime& when)
{
    return QStringLiteral("LOG DATE: ") + stamp(when) + QLatin1Char('\n');
}

QString TerminalLog::trimNoticeLine(const QDateTime& when)
{
    return kTrimNoticeStart + stamp(when) + QStringLiteral("...\n");
}

void TerminalLog::addData(const QString& text, const QColor& colour)
{
    if (!text.isEmpty() && !queue(true, text, colour))
        take(true, text, colour);
}

void TerminalLog::addControl(const QString& text, const QColor& colour)
{
    if (!text.isEmpty() && !queue(false, text, colour))
        take(false, text, colour);
}

void TerminalLog::take(bool data, const QString& text, const QColor& colour)
{
    headerAndTrim();
    if (!data) {
        replace(textLength(), 0, text, colour);
        return;
    }
    const FormattedData piece = formatTerminalData(text, colour.rgb() == sentTextColour().rgb(), m_options, m_pendingCR);
    // The first line stays whatever a backspace asks for.
    const int removable = std::max(0, textLength() - firstLineEnd());
    const int removed = std::min(piece.removeFromLog, removable);
    if (removed > 0 || !piece.text.isEmpty())
        replace(textLength() - removed, removed, piece.text, colour);
}

void TerminalLog::clear()
{
    takeQueued();
    if (!m_text.isEmpty())
        replace(0, textLength(), QString(), QColor());
    m_pendingCR = false;
}

int TerminalLog::firstLineEnd() const
{
    const qsizetype lineBreak = m_text.indexOf(QLatin1Char('\n'));
    return lineBreak < 0 ? textLength() : int(lineBreak) + 1;
}

void TerminalLog::headerAndTrim()
{
    if (m_text.isEmpty()) {
        replace(0, 0, headerLine(now()), headerTextColour());
        return;
    }
    if (textLength() <= m_maxLength)
        return;

    const int secondLine = firstLineEnd();
    // About a tenth of the limit goes at a time. A notice left by an earlier trim does not
    // count towards it, else a small limit would only swap the notice and never shrink the log.
    int base = 0;
    if (m_text.mid(secondLine, kTrimNoticeStart.size()) == kTrimNoticeStart) {
        const qsizetype noticeEnd = m_text.indexOf(QLatin1Char('\n'), secondLine);
        base = noticeEnd < 0 ? textLength() : int(noticeEnd) + 1;
    }
    const int cutChar = std::max(secondLine, base + int(roundHalfEven(m_maxLength / 10.0)) - 1);
    const qsizetype lineBreak = cutChar < textLength() ? m_text.indexOf(QLatin1Char('\n'), cutChar) : -1;
    // No line break after the cut point: everything after the first line goes.
    const int end = lineBreak < 0 ? textLength() : int(lineBreak) + 1;
    replace(secondLine, end - secondLine, trimNoticeLine(now()), headerTextColour());
}

quint8 TerminalLog::paletteIndex(const QColor& colour)
{
    const QRgb rgb = colour.isValid() ? colour.rgb() : receivedTextColour().rgb();
    for (size_t i = 0; i < m_palette.size(); ++i) {
        if (m_palette[i].rgb() == rgb)
            return quint8(i);
    }
    if (m_palette.size() < 256) {
        m_palette.emplace_back(QColor::fromRgb(rgb));
        return quint8(m_palette.size() - 1);
    }
    return 0;   // more colours than any program uses: the first one stands in
}

void TerminalLog::replace(int position, int removed, const QString& text, const QColor& colour)
{
    const quint8 index = text.isEmpty() ? 0 : paletteIndex(colour);
    if (position == textLength() && removed == 0) {
        m_text.append(text);
        m_colours.append(text.size(), char(index));
    } else {
        m_text.replace(position, removed, text);
        m_colours.replace(position, removed, QByteArray(text.size(), char(index)));
    }
    if (!m_editsKept)
        return;
    Edit edit{position, removed, {}};
    if (!text.isEmpty())
        edit.inserted.push_back({text, m_palette[index]});
    m_edits.push_back(std::move(edit));
}

QColor TerminalLog::colourAt(int position) const
{
    takeQueued();
    if (position < 0 || position >= textLength())
        return {};
    return m_palette[quint8(m_colours.at(position))];
}

RichRuns TerminalLog::runs() const
{
    return runs(0, length());
}

RichRuns TerminalLog::runs(int position, int count) const
{
    takeQueued();
    RichRuns out;
    const int end = std::min(textLength(), position + count);
    int start = std::max(0, position);
    while (start < end) {
        int stop = start + 1;
        while (stop < end && m_colours.at(stop) == m_colours.at(start))
            ++stop;
        out.push_back({m_text.mid(start, stop - start), m_palette[quint8(m_colours.at(start))]});
        start = stop;
    }
    return out;
}

std::vector<TerminalLog::Edit> TerminalLog::takeEdits()
{
    std::vector<Edit> edits;
    edits.swap(m_edits);
    return edits;
}

void TerminalLog::setEditsKept(bool kept)
{
    // What waits is taken in before a mirror starts following the edits.
    if (kept)
        takeQueued();
    m_editsKept = kept;
    if (!kept)
        m_edits.clear();
}
