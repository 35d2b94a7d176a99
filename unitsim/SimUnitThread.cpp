/*
 * Runs a SimServer for the unit on its own QThread. start() applies the options to the unit on the
 * caller's thread, starts the thread with a context object moved into it, and builds the server
 * there through a blocking queued call that copies ports and pty names back. stop() deletes the
 * server on that thread, ends the thread and clears those copies.
 */
#include "unitsim/SimUnitThread.h"

#include <QMetaObject>
#include <QThread>

SimUnitThread::SimUnitThread() = default;

SimUnitThread::~SimUnitThread()
{
    stop();
}

bool SimUnitThread::start(const SimOptions& options, QString* error)
{
    // A running server is torn down first, so start() also restarts.
    stop();
    if (!simApplyOptions(m_unit, options, error))
        return false;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("unitsim"));
    m_context = new QObject;
    m_context->moveToThread(m_thread);
    m_thread->start();

    bool ok = false;
    QString startError;
    QMetaObject::invokeMethod(
        m_context,
        [this, &options, &ok, &startError]() {
            m_server = new SimServer(m_unit, m_context);
            ok = m_server->start(options, &startError);
            m_tcpPort = m_server->tcpPort();
            m_controlPort = m_server->controlPort();
            m_ptyLink = m_server->ptyLinkPath();
            m_ptySlave = m_server->ptySlaveName();
        },
        Qt::BlockingQueuedConnection);
    if (!ok) {
        if (error)
            *error = startError;
        // A failed start ends the thread, so m_thread is null again.
        stop();
    }
    return ok;
}

void SimUnitThread::stop()
{
    if (!m_thread)
        return;
    // The transports' sockets and notifiers belong to the thread: they are closed there.
    QMetaObject::invokeMethod(
        m_context,
        [this]() {
            delete m_server;
            m_server = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_context; // its thread has ended, so it may go from here
    m_context = nullptr;
    delete m_thread;
    m_thread = nullptr;
    m_tcpPort = m_controlPort = 0;
    m_ptyLink.clear();
    m_ptySlave.clear();
}

SimLineSettings SimUnitThread::ptyLineSettings() const
{
    SimLineSettings line;
    if (!m_thread)
        return line;
    QMetaObject::invokeMethod(
        m_context,
        [this, &line]() {
            // With no server or no pty, the settings stay default-constructed.
            if (m_server && m_server->pty())
                line = m_server->pty()->lineSettings();
        },
        Qt::BlockingQueuedConnection);
    return line;
}
