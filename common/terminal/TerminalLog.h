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

    // clock: the time of the first line and the trim notices; the system's local time when none.
    explicit TerminalLog(Clock clock = {});
    void setClock(Clock clock);
    const Clock& clock() const { return m_clock; }

    // How link data is formatted from now on.
    const TerminalDisplayOptions& options() const { return m_options; }
    void setOptions(const TerminalDisplayOptions& options);

    // The length limit; values below 1000 become 1000. Returns the limit in force.
    int setMaxLength(int maxLength);
    int maxLength() const { return m_maxLength; }

    // Link data, formatted (controls, hex, backspaces, carriage returns).
    void addData(const QString& text, const QColor& colour);
    // A text as it is (connection lines).
    void addControl(const QString& text, const QColor& colour);
    // While no edits are kept (no window mirrors the log), what is added waits in a queue and
    // is taken in all at once: when the log is read, when edits are kept again, when the
    // options or the limit change, or when kQueuedChars characters wait. The log reads as if
    // each piece had been taken in as it came, the times of its first line and its trim
    // notices included.
    static constexpr int kQueuedChars = 65536;
    void clear();

    const QString& text() const;
    int length() const;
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
    struct Queued
    {
        bool data = true;     // link data, else a text as it is
        QString text;
        QColor colour;
        QDateTime at;         // when it came, from the log's clock when it has one
        qint64 atMs = 0;      // else the system's, read cheaply
    };

    void take(bool data, const QString& text, const QColor& colour);
    bool queue(bool data, const QString& text, const QColor& colour);
    void takeQueued();
    void takeQueued() const;   // for a reading: the queue is part of what the log holds
    QDateTime now() const;
    void headerAndTrim();
    void replace(int position, int removed, const QString& text, const QColor& colour);
    quint8 paletteIndex(const QColor& colour);
    int firstLineEnd() const;
    int textLength() const { return int(m_text.size()); }

    Clock m_clock;
    TerminalDisplayOptions m_options;
    std::vector<Queued> m_queue;
    qsizetype m_queuedChars = 0;
    const Queued* m_takingIn = nullptr;   // the queued piece being taken in
    QString m_text;
    QByteArray m_colours;            // one palette index per character of m_text
    std::vector<QColor> m_palette;
    std::vector<Edit> m_edits;
    int m_maxLength = kDefaultMaxLength;
    bool m_pendingCR = false;
    bool m_editsKept = true;
};
