#include "common/controls/window/CaptionRoom.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace {
// The frame's share of the caption bar on the common desktop: the icon with its padding, and
// each caption button.
constexpr int kIconRoom = 32;
constexpr int kButtonRoom = 46;

class CaptionKeeper : public QObject
{
public:
    explicit CaptionKeeper(QWidget* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::WindowTitleChange)) {
            const int needed = captionWidth(m_window);
            // A laid out window keeps the room its controls need as well.
            const int controls = m_window->layout() ? m_window->layout()->totalMinimumSize().width() : 0;
            if (m_window->minimumWidth() < needed)
                m_window->setMinimumWidth(std::min(std::max(needed, controls), m_window->maximumWidth()));
            if (m_window->width() < m_window->minimumWidth())
                m_window->resize(m_window->minimumWidth(), m_window->height());
        }
        return false;
    }

private:
    QWidget* m_window;
};
} // namespace

int captionWidth(const QWidget* window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    int buttons = 1;   // the close box
    if (flags & Qt::WindowMinimizeButtonHint)
        ++buttons;
    if (flags & Qt::WindowMaximizeButtonHint)
        ++buttons;
    const QFontMetrics fm(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return fm.horizontalAdvance(window->windowTitle()) + kIconRoom + buttons * kButtonRoom;
}

void keepCaptionWhole(QWidget* window)
{
    window->installEventFilter(new CaptionKeeper(window));
}
