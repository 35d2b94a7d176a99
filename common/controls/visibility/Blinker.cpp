/*
 * Blinks widgets on a QTimer: each timeout flips the one shown state all the widgets share and
 * emits toggled; start shows them first, and stop sets a final state.
 */
#include "common/controls/visibility/Blinker.h"

#include "common/controls/visibility/KeepPlace.h"

Blinker::Blinker(int intervalMs, std::initializer_list<QWidget*> widgets, QObject* parent) : QObject(parent)
{
    for (QWidget* w : widgets)
        addControl(w);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &Blinker::toggle);
}

void Blinker::addControl(QWidget* widget)
{
    if (!widget)
        return;
    keepPlaceWhenHidden(widget);
    m_widgets.append(widget);
}

void Blinker::start()
{
    if (m_timer.isActive())
        return;
    setShown(true);
    m_timer.start();
}

void Blinker::stop(bool shown)
{
    m_timer.stop();
    setShown(shown);
}

void Blinker::toggle()
{
    setShown(!m_shown);
    emit toggled(m_shown);
}

void Blinker::setShown(bool shown)
{
    m_shown = shown;
    // A widget deleted since it was added has a null QPointer and is skipped.
    for (const QPointer<QWidget>& w : m_widgets)
        if (w)
            w->setVisible(shown);
}
