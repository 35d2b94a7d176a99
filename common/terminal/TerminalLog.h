#pragma once
// The terminal's log as text with a colour per character, without any widget: the
// "LOG DATE" first line, the length limit with its trimming, and the formatting of link
// data. The window mirrors it through the edits it records.
#include "common/terminal/RichRun.h"
#include "common/terminal/TerminalFormat.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

class TerminalLog
{
public:
    using Clock = std::function<QDateTime()>;

    static constexpr int kMinLength = 1000;
    static constexpr int kDefaultMaxLength = 1000000;

    explicit TerminalLog(Clock clock = {});

    TerminalDisplayOptions options;

    // The length limit; values below 1000 become 1000. Returns the limit in force.
    int setMaxLength(int maxLength);
    int maxLength() const { return m_maxLength; }

    // Link data, formatted (controls, hex, backspaces, carriage returns).
    void addData(const QString& text, const QColor& colour);
    // A text as it is (connection lines).
    void addControl(const QString& text, const QColor& colour);
    void clear();

    const QString& text() const { return m_text; }
    int length() const { return int(m_text.size()); }
    bool isEmpty() const { return m_text.isEmpty(); }
    QColor colourAt(int position) const;
    RichRuns runs() const;
    RichRuns runs(int position, int count) const;

    // A change of the text since the last takeEdits(): at position, removed characters
    // were taken out and inserted ones put in. Applying them in order to a copy of the
    // old text gives the new one.
    struct Edit
    {
        int position = 0;
        int removed = 0;
        RichRuns inserted;
    };
    std::vector<Edit> takeEdits();
    // Whether edits are recorded (they are at first). A mirror that will lay the whole log
    // out again needs none meanwhile; stopping drops those not taken.
    void setEditsKept(bool kept);
    bool editsKept() const { return m_editsKept; }

    // The first line's and the trim notice's texts for a moment in time.
    static QString headerLine(const QDateTime& when);
    static QString trimNoticeLine(const QDateTime& when);

private:
    void headerAndTrim();
    void replace(int position, int removed, const QString& text, const QColor& colour);
    quint8 paletteIndex(const QColor& colour);
    int firstLineEnd() const;

    Clock m_clock;
    QString m_text;
    QByteArray m_colours;            // one palette index per character of m_text
    std::vector<QColor> m_palette;
    std::vector<Edit> m_edits;
    int m_maxLength = kDefaultMaxLength;
    bool m_pendingCR = false;
    bool m_editsKept = true;
};
