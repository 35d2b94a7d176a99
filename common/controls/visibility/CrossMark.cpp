#include "common/controls/visibility/CrossMark.h"

#include <QPainter>

CrossMark::CrossMark(int lineWidth, QWidget* parent)
    : QWidget(parent), m_lineWidth(lineWidth)
{
    // The picture under it stays the one that takes the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CrossMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(Qt::red, m_lineWidth));
    p.drawLine(rect().topLeft(), rect().bottomRight());
    p.drawLine(rect().bottomLeft(), rect().topRight());
}
