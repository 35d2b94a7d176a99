#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

// The one error handler. A procedure that meets an unexpected failure passes its own name
// and what failed; the handler appends the entry to "appErr.log" in the year's log folder (a
// plain file there: a link, pipe or device at the name is not written through) and shows the
// box, which says whether the entry was added and why not; the procedure carries on with its
// next statement.
struct ErrorInfo
{
    long number = 0;
    QString description;
    QString source;
};

void handleError(const QString& procedureName, const ErrorInfo& error);

// While an ErrorCapture lives, handleError keeps what it is given in the capture (the
// innermost one) instead of showing and logging it, so a caller that meets the same fault
// again and again (a unit that sends the same bad value at every poll) can report it once.
class ErrorCapture
{
public:
    struct Entry
    {
        QString procedureName;
        ErrorInfo error;
    };

    ErrorCapture();
    ~ErrorCapture();
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    const QList<Entry>& entries() const { return m_entries; }
    void add(const QString& procedureName, const ErrorInfo& error) { m_entries.append({procedureName, error}); }

private:
    ErrorCapture* m_outer = nullptr;
    QList<Entry> m_entries;
};

// The same entry in the error log, without the box: for failures the user already hears
// of in other words (a unit that went away is the link's no-answer message, not a program
// error to report to support).
void logError(const QString& procedureName, const ErrorInfo& error);

// The log entry's text (lines ended by CR LF, the last one empty) for a moment in time.
QString errorLogEntry(const QString& procedureName, const ErrorInfo& error, const QDateTime& when);

// How the box is shown: the message box of the suite registers itself here; without it a
// plain critical box is used (or stderr without a window system).
using ErrorBoxPresenter = std::function<void(const QString& title, const QString& text)>;
void setErrorBoxPresenter(ErrorBoxPresenter presenter);
ErrorBoxPresenter errorBoxPresenter();

// The title of the program's boxes (the program's title once its branding is loaded).
void setErrorBoxTitle(const QString& title);
// That title, for every box the program titles itself (an entry out of range, a search
// that finds nothing); the program's name until the title is set.
QString programBoxTitle();

// For tests: the clock used for the entry's date and time.
void setErrorClock(std::function<QDateTime()> clock);
