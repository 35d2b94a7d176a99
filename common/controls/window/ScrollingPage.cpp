#include "common/controls/window/ScrollingPage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

const QString kViewName = QStringLiteral("pageView");
const QString kPageName = QStringLiteral("page");

// The frame a window manager draws around a window not yet shown: a title bar and borders.
const QSize kFrameGuess(16, 39);

// A borderless view of the content that takes no focus of its own: a click on a button that
// takes none (one that throws typed text away) leaves the focus in the entry being typed into,
// and Tab moves between the content's controls, not onto the view.
QScrollArea* borderless(QScrollArea* view, QWidget* content, bool resizable)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view->setWidgetResizable(resizable);
    view->setWidget(content);
    return view;
}

QScrollArea* viewOf(const QWidget* window)
{
    return window->findChild<QScrollArea*>(kViewName, Qt::FindDirectChildrenOnly);
}

QScrollArea* makeView(QWidget* window)
{
    auto* page = new QWidget;
    page->setObjectName(kPageName);
    QScrollArea* view = borderless(new QScrollArea(window), page, false);
    view->setObjectName(kViewName);
    view->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

// The window's own controls onto the page, each where it was and shown or hidden as it was.
void moveControlsToPage(QWidget* window, QScrollArea* view)
{
    QWidget* page = view->widget();
    const QObjectList children = window->children();
    for (QObject* child : children) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w == view || w->isWindow())
            continue;
        const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        const QPoint at = w->pos();
        w->setParent(page);
        w->move(at);
        w->setVisible(!hidden);
    }
}

// The size that shows `whole` within `room`: where the room cuts it one way, the view
// scrolls that way and its scroll bar takes room the other way.
QSize withScrollBars(const QScrollArea* view, const QSize& whole, const QSize& room)
{
    QSize size = whole;
    if (whole.width() > room.width())
        size.rheight() += view->horizontalScrollBar()->sizeHint().height();
    if (whole.height() > room.height())
        size.rwidth() += view->verticalScrollBar()->sizeHint().width();
    return size.boundedTo(room);
}

// A view that asks for its content's whole size.
class WholeContentView : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const QWidget* content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return withScrollBars(this, content->sizeHint() + QSize(frame, frame), screenRoomFor(this));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QScrollArea::showEvent(event);
        // A window the program gave no size is sized by Qt as it first shows, to what it asks
        // for but two thirds of the screen at most, which would cut the content where the
        // screen has room for it all. Before the window appears, it gets the room it asks for.
        QWidget* w = window();
        const QWindow* handle = w->windowHandle();
        if (event->spontaneous() || w->testAttribute(Qt::WA_Resized) || (handle && handle->isVisible()))
            return;
        w->resize(w->size().expandedTo(w->sizeHint().boundedTo(screenRoomFor(w))));
    }
};

QScreen* screenOf(const QWidget* window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The frame the window manager draws, or the guess of it while there is none.
QSize frameOf(const QWidget* window)
{
    const QSize frame = window->frameGeometry().size() - window->size();
    return !window->isVisible() || frame.isEmpty() ? kFrameGuess : frame;
}

} // namespace

QSize windowFrameGuess()
{
    return kFrameGuess;
}

QSize screenRoomFor(const QWidget* window)
{
    QScreen* screen = screenOf(window);
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    return screen->availableGeometry().size() - frameOf(window);
}

void openCentred(QWidget* window, const QSize& wanted)
{
    window->resize(wanted.boundedTo(screenRoomFor(window))
                       .expandedTo(window->minimumSize())
                       .expandedTo(window->minimumSizeHint()));
    if (QScreen* screen = screenOf(window)) {
        const QRect area = screen->availableGeometry();
        const QSize outer = window->size() + frameOf(window);
        window->move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                     area.y() + std::max(0, (area.height() - outer.height()) / 2));
    }
}

void keepOnScreen(QWidget* window)
{
    QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = window->size() + frameOf(window);
    const QPoint at = window->pos();
    const QPoint kept(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())),
                      std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
    if (kept != at)
        window->move(kept);
}

void setPageSize(QWidget* window, const QSize& page, const QSize& design)
{
    QScrollArea* view = viewOf(window);
    if (!view)
        view = makeView(window);
    moveControlsToPage(window, view);
    // A shown window the user has made smaller than its page keeps its size when the page
    // is laid out again (an Apply that shows or hides a frame); one showing its whole page,
    // or not yet shown, follows the page.
    const bool followsPage = !window->isVisible() || window->size() == window->maximumSize();
    view->widget()->setFixedSize(page);
    window->setMinimumSize(page.boundedTo(design));
    // A page the screen cuts one way scrolls that way: the window may grow by the scroll
    // bar the other way, so that it still shows the page whole that way.
    const QSize opening = withScrollBars(view, page, screenRoomFor(window));
    window->setMaximumSize(page.expandedTo(opening));
    if (followsPage)
        window->resize(opening.expandedTo(window->minimumSize()));
}

QScrollArea* wholeContentView(QWidget* content, QWidget* parent)
{
    return borderless(new WholeContentView(parent), content, true);
}

QScrollArea* scrollingView(QWidget* content, QWidget* parent)
{
    return borderless(new QScrollArea(parent), content, true);
}
