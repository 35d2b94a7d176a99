#include "common/controls/window/ScrollingPage.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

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
        return (content->sizeHint() + QSize(frame, frame)).boundedTo(screenRoomFor(this));
    }
};

} // namespace

QSize screenRoomFor(const QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QSize frame = window->frameGeometry().size() - window->size();
    if (!window->isVisible() || frame.isEmpty())
        frame = kFrameGuess;
    return screen->availableGeometry().size() - frame;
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
    window->setMaximumSize(page);
    if (followsPage)
        window->resize(page.boundedTo(screenRoomFor(window)).expandedTo(window->minimumSize()));
}

QScrollArea* wholeContentView(QWidget* content, QWidget* parent)
{
    return borderless(new WholeContentView(parent), content, true);
}

QScrollArea* scrollingView(QWidget* content, QWidget* parent)
{
    return borderless(new QScrollArea(parent), content, true);
}
