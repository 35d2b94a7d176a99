#include "common/controls/entry/ReadoutBox.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtMath>

namespace {

// The room a line edit keeps between its contents rectangle and its text.
constexpr int kHorizontalMargin = 2;
constexpr int kVerticalMargin = 1;

} // namespace

ReadoutBox::ReadoutBox(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(text)
{
    m_text.setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
}

void ReadoutBox::setText(const QString& text)
{
    if (text == m_text.text())
        return;
    m_text.setText(text);
    m_laidOut = false;
    update();
}

void ReadoutBox::setAlignment(Qt::Alignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    update();
}

void ReadoutBox::setOnPlainBackground(bool plain)
{
    if (plain == m_onPlainBackground)
        return;
    m_onPlainBackground = plain;
    if (!plain)
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

QBrush ReadoutBox::backdrop() const
{
    if (!m_onPlainBackground)
        return Qt::NoBrush;
    // What Qt paints behind a widget that paints no background: the background of the nearest
    // ancestor that fills one.
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (!w->isWindow() && !w->autoFillBackground())
            continue;
        if (w->testAttribute(Qt::WA_NoSystemBackground) || w->testAttribute(Qt::WA_TranslucentBackground)
            || w->testAttribute(Qt::WA_StyledBackground))
            return Qt::NoBrush;
        const QBrush brush = w->palette().brush(w->backgroundRole());
        return brush.style() == Qt::SolidPattern && brush.color().alpha() == 255 ? brush : QBrush(Qt::NoBrush);
    }
    return Qt::NoBrush;
}

void ReadoutBox::initStyleOption(QStyleOptionFrame* option) const
{
    option->initFrom(this);
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    option->features = QStyleOptionFrame::None;
}

QSize ReadoutBox::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm(font());
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const int h = qMax(fm.height(), qMax(14, iconSize - 2)) + 2 * kVerticalMargin;
    const int w = fm.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin;
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, h), this);
}

void ReadoutBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        m_laidOut = false;
        m_numbers.reset();
    }
    QWidget::changeEvent(event);
}

void ReadoutBox::paintEvent(QPaintEvent*)
{
    // Painting its own background, the box is opaque: Qt then paints nothing behind it.
    const QBrush behind = backdrop();
    const bool opaque = behind.style() != Qt::NoBrush;
    if (testAttribute(Qt::WA_OpaquePaintEvent) && !opaque) {
        // Nothing was painted behind this time; the next paint has it painted.
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        update();
    }
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);

    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const qreal ratio = devicePixelRatioF();
    const qint64 backdropKey = opaque ? qint64(behind.color().rgba()) | (qint64(1) << 32) : 0;
    const PanelLook look{panel.rect.size(), panel.state, panel.palette.cacheKey(), style(), panel.direction,
                         panel.lineWidth, ratio, backdropKey};
    if (opaque && panel.rect != rect())
        p.fillRect(rect(), behind);   // the margins outside the panel
    if (m_panel.isNull() || !(look == m_panelLook)) {
        m_panel = QPixmap(qCeil(look.size.width() * ratio), qCeil(look.size.height() * ratio));
        m_panel.setDevicePixelRatio(ratio);
        m_panel.fill(Qt::transparent);
        QPainter onPanel(&m_panel);
        QStyleOptionFrame at = panel;
        at.rect.moveTo(0, 0);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &at, &onPanel, this);
        onPanel.end();
        if (opaque) {
            // Laid over the background as it would be over the ancestors' painting.
            QPixmap over(m_panel.size());
            over.setDevicePixelRatio(ratio);
            over.fill(behind.color());
            QPainter(&over).drawPixmap(0, 0, m_panel);
            m_panel = over;
        }
        m_panelLook = look;
    }
    p.drawPixmap(panel.rect.topLeft(), m_panel);
    if (m_text.text().isEmpty())
        return;
    if (!m_numbers)
        m_numbers.emplace(font(), this);
    const bool number = m_numbers->rawFont().isValid() && m_numbers->width(m_text.text()) >= 0;
    if (!number && !m_laidOut) {
        m_text.prepare(QTransform(), font());
        m_laidOut = true;
    }
    // The width a line edit aligns by leaves the blanks at the end out.
    QStringView shown(m_text.text());
    while (shown.endsWith(QLatin1Char(' ')))
        shown.chop(1);
    const qreal textWidth = number ? m_numbers->width(shown) : m_text.size().width();

    // The text line sits where a line edit puts it: centred (or at a margin from the top or
    // bottom) within the contents, placed along it by the alignment on whole pixels.
    const QRect r = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    p.setClipRect(r);
    const int lineHeight = fontMetrics().height();
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), m_alignment);
    int top;
    switch (align & Qt::AlignVertical_Mask) {
    case Qt::AlignTop:
        top = r.y() + kVerticalMargin;
        break;
    case Qt::AlignBottom:
        top = r.bottom() + 1 - lineHeight - kVerticalMargin;
        break;
    default:
        top = r.y() + (r.height() - lineHeight + 1) / 2;
        break;
    }
    const int lineWidth = r.width() - 2 * kHorizontalMargin;
    const int widthUsed = qRound(textWidth) + 1;
    int left = r.x() + kHorizontalMargin;
    if (align & Qt::AlignRight)
        left -= widthUsed - lineWidth + 1;
    else if (align & Qt::AlignHCenter)
        left -= (widthUsed - lineWidth) / 2;
    p.setPen(palette().text().color());
    if (!number) {
        p.drawStaticText(left, top, m_text);
        return;
    }
    // The characters' own glyphs side by side on the line's baseline, drawn at once.
    m_numbers->draw(&p, m_text.text(), QPointF(left, top + m_numbers->rawFont().ascent()));
}
