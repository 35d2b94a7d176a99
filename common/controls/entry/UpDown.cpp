/*
 * UpDown is a two-arrow spinner. A press first emits pressed so a handler can veto it, then emits
 * one step and starts the repeat timer. The first repeat comes after 400 ms and the later ones
 * every 60 ms until release stops the timer. Hiding the widget also releases it.
 */
#include "common/controls/entry/UpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

namespace {
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 60;
}

UpDown::UpDown(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_repeat = new QTimer(this);
    m_repeat->setObjectName(QStringLiteral("repeat"));
    connect(m_repeat, &QTimer::timeout, this, &UpDown::repeatStep);
}

void UpDown::press(int direction)
{
    if (direction == 0 || !isEnabled())
        return;
    bool proceed = true;
    emit pressed(&proceed);
    if (!proceed)
        return;
    m_direction = direction > 0 ? 1 : -1;
    emit stepped(m_direction);
    if (m_direction != 0) {   // a handler may have released it meanwhile
        m_repeat->setInterval(kFirstRepeatMs);
        m_repeat->start();
    }
    update();
}

void UpDown::release()
{
    // release does nothing when no arrow is held, so released is emitted once per press.
    if (m_direction == 0)
        return;
    m_direction = 0;
    m_repeat->stop();
    update();
    emit released();
}

void UpDown::repeatStep()
{
    // A timeout still queued after a release only stops the timer.
    if (m_direction == 0) {
        m_repeat->stop();
        return;
    }
    // Only the first wait is 400 ms; an arrow held for one second steps at 0, 400, 460 ms and so
    // on.
    m_repeat->setInterval(kRepeatMs);
    emit stepped(m_direction);
}

void UpDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // An odd height gives the down arrow the extra pixel: a height of 21 gives the up arrow 10 and
    // the down arrow 11.
    const int half = height() / 2;
    const QRect up(0, 0, width(), half);
    const QRect down(0, half, width(), height() - half);
    for (int i = 0; i < 2; ++i) {
        QStyleOption opt;
        opt.initFrom(this);
        opt.rect = i == 0 ? up : down;
        const bool sunken = (i == 0 && m_direction > 0) || (i == 1 && m_direction < 0);
        if (sunken)
            opt.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_PanelButtonTool, &opt, &p, this);
        style()->drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &opt, &p, this);
    }
}

void UpDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The upper half steps up (+1) and the lower half steps down (-1).
    press(event->position().y() < height() / 2.0 ? 1 : -1);
}

void UpDown::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release();
}

void UpDown::hideEvent(QHideEvent* event)
{
    // Releasing on hide stops the repeat and leaves no arrow drawn sunken.
    release();
    QWidget::hideEvent(event);
}
