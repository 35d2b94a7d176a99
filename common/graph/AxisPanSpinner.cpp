/*
 * A pair of arrow buttons that pass their clicks on as upClicked and downClicked; resizeEvent
 * splits the widget between them.
 */
#include "common/graph/AxisPanSpinner.h"

#include <QResizeEvent>
#include <QToolButton>

AxisPanSpinner::AxisPanSpinner(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    const bool horizontal = orientation == Qt::Horizontal;
    m_up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
    m_down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRaise(false);
        // With no focus policy, a click on an arrow leaves the focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_up, &QToolButton::clicked, this, &AxisPanSpinner::upClicked);
    connect(m_down, &QToolButton::clicked, this, &AxisPanSpinner::downClicked);
    // Starts hidden; showing it is left to its owner.
    hide();
}

void AxisPanSpinner::resizeEvent(QResizeEvent* event)
{
    const QSize s = event->size();
    if (m_orientation == Qt::Horizontal) {
        // The odd pixel goes to the second button: a width of 21 gives down 10 and up 11.
        const int half = s.width() / 2;
        m_down->setGeometry(0, 0, half, s.height());
        m_up->setGeometry(half, 0, s.width() - half, s.height());
    } else {
        const int half = s.height() / 2;
        m_up->setGeometry(0, 0, s.width(), half);
        m_down->setGeometry(0, half, s.width(), s.height() - half);
    }
}
