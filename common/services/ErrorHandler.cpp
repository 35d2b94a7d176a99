#include "common/services/ErrorHandler.h"

#include "common/platform/AppIdentity.h"
#include "common/services/AppFolders.h"
#include "common/text/Latin1.h"

#include <QApplication>
#include <QFile>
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
void appendToErrorLog(const QString& entry)
{
    QFile log(getPathLog() + QStringLiteral("appErr.log"));
    if (log.open(QIODevice::Append)) {
        log.write(latin1Bytes(entry + QStringLiteral("\r\n")));
        log.close();
    } else {
        // Nothing more can be done for an error log that cannot be written.
        std::fprintf(stderr, "appErr.log: %s\n", qPrintable(log.errorString()));
    }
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
    showBox(programBoxTitle(), entry + QStringLiteral("\r\nThis message was added to the error log.\r\nPlease contact support if error persists."));
    appendToErrorLog(entry);
}

void logError(const QString& procedureName, const ErrorInfo& error)
{
    appendToErrorLog(errorLogEntry(procedureName, error, now()));
}

void setErrorBoxPresenter(ErrorBoxPresenter presenter) { g_presenter = std::move(presenter); }
ErrorBoxPresenter errorBoxPresenter() { return g_presenter; }
void setErrorBoxTitle(const QString& title) { g_title = title; }
QString programBoxTitle() { return g_title.isEmpty() ? programName() : g_title; }
void setErrorClock(std::function<QDateTime()> clock) { g_clock = std::move(clock); }
