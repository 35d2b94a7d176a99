#include "common/controls/window/FittedLogo.h"

#include <algorithm>

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {

// Draws the logo again at the label's size whenever the label is resized.
class LogoFitter : public QObject
{
public:
    LogoFitter(QLabel* label, const QPixmap& logo) : QObject(label), m_label(label), m_logo(logo) {}

    void fit()
    {
        if (m_logo.isNull() || m_label->width() <= 0 || m_label->height() <= 0)
            return;
        m_shown = m_logo.scaled(m_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_label->update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The label keeps the whole logo, so its size hint stays the logo's and a layout gives
        // it its room back when the window widens again; the logo is drawn at the label's size.
        if (watched != m_label)
            return false;
        if (event->type() == QEvent::Resize)
            fit();
        if (event->type() != QEvent::Paint)
            return false;
        QPainter(m_label).drawPixmap(0, 0, m_shown);
        return true;
    }

private:
    QLabel* m_label;
    QPixmap m_logo;
    QPixmap m_shown;
};

} // namespace

void showFittedLogo(QLabel* label, const QPixmap& logo, int height, int minimumWidth)
{
    if (logo.isNull() || height <= 0)
        return;
    const int width = logo.height() > 0 ? logo.width() * height / logo.height() : height;
    for (LogoFitter* old : label->findChildren<LogoFitter*>(Qt::FindDirectChildrenOnly))
        delete old;
    auto* fitter = new LogoFitter(label, logo);
    label->installEventFilter(fitter);
    label->setPixmap(logo);
    label->setScaledContents(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A minimum width of 0 would count as none set, and the layout would keep the pixmap's
    // own width: 1 lets the label give way all but entirely.
    label->setMinimumSize(std::max(1, minimumWidth < 0 ? width / 4 : minimumWidth), height);
    label->setMaximumSize(width, height);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->resize(width, height);
    fitter->fit();
}
