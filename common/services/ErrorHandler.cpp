#include "common/services/ErrorHandler.h"

#include "common/platform/AppIdentity.h"
#include "common/platform/NoFollowFiles.h"
#include "common/services/AppFolders.h"
#include "common/text/Latin1.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <cstdio>

namespace {
ErrorBoxPresenter g_presenter;
ErrorCapture* g_capture = nullptr;
QString g_title;
std::function<QDateTime()> g_clock;

QDateTime now()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

void showBox(const QString& title, const QString& text)
{
    if (g_presenter) {
        g_presenter(title, text);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::critical(nullptr, title, text);
        return;
    }
    std::fprintf(stderr, "%s\n%s\n", qPrintable(title), qPrintable(text));
}
} // namespace

QString errorLogEntry(const QString& procedureName, const ErrorInfo& error, const QDateTime& when)
{
    // The general date format: month/day/year and the time with AM/PM.
    const QString crlf = QStringLiteral("\r\n");
    return QLocale::c().toString(when, QStringLiteral("M/d/yyyy h:mm:ss AP")) + crlf
        + QStringLiteral("Module: ") + programName() + crlf
        + QStringLiteral("Procedure: ") + procedureName + crlf
        + QStringLiteral("Error #") + QString::number(error.number) + crlf
        + QStringLiteral("Description: ") + error.description + crlf
        + QStringLiteral("Source: ") + error.source + crlf
        + crlf;
}

namespace {
// Appends the entry to the error log: a plain file of the log folder, never written through a
// link or a pipe at its name. The folder is looked up without a report of its own (a folder
// that cannot be made is reported through this very log). False, and why, when not added.
bool appendToErrorLog(const QString& entry, QString* why)
{
    QString folderFailure;
    const QString folder = lookUpPathLog(&folderFailure);
    if (folder.isEmpty()) {
        *why = QStringLiteral("the log folder cannot be made: ") + folderFailure;
        return false;
    }
    const QString path = folder + QStringLiteral("appErr.log");
    QString failure;
    if (appendToRegularFile(path, latin1Bytes(entry + QStringLiteral("\r\n")), &failure))
        return true;
    *why = QDir::toNativeSeparators(path) + QStringLiteral(": ") + failure;
    return false;
}

void appendOrSay(const QString& entry)
{
    QString why;
    // Nothing more can be done for an error log that cannot be written.
    if (!appendToErrorLog(entry, &why))
        std::fprintf(stderr, "appErr.log: %s\n", qPrintable(why));
}
} // namespace

ErrorCapture::ErrorCapture()
    : m_outer(g_capture)
{
    g_capture = this;
}

ErrorCapture::~ErrorCapture()
{
    g_capture = m_outer;
}

void handleError(const QString& procedureName, const ErrorInfo& error)
{
    if (g_capture) {
        g_capture->add(procedureName, error);
        return;
    }
    const QString entry = errorLogEntry(procedureName, error, now());
    // The box says what became of the entry, so it is written first.
    QString why;
    const QString logged = appendToErrorLog(entry, &why)
        ? QStringLiteral("This message was added to the error log.")
        : QStringLiteral("This message could not be added to the error log (") + why + QStringLiteral(").");
    showBox(programBoxTitle(), entry + QStringLiteral("\r\n") + logged + QStringLiteral("\r\nPlease contact support if error persists."));
}

void logError(const QString& procedureName, const ErrorInfo& error)
{
    appendOrSay(errorLogEntry(procedureName, error, now()));
}

void setErrorBoxPresenter(ErrorBoxPresenter presenter) { g_presenter = std::move(presenter); }
ErrorBoxPresenter errorBoxPresenter() { return g_presenter; }
void setErrorBoxTitle(const QString& title) { g_title = title; }
QString programBoxTitle() { return g_title.isEmpty() ? programName() : g_title; }
void setErrorClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }
