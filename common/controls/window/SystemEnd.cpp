#include "common/controls/window/SystemEnd.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/window/UiScript.h"
#include "common/platform/EndRequests.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace {
// How soon a window that could not close yet is asked again.
constexpr int kRetryMs = 200;

struct Ending
{
    QPointer<QWidget> window;
    std::function<bool()> close;
    bool underWay = false;
};

void tryEnd(const std::shared_ptr<Ending>& ending)
{
    QWidget* window = ending->window;
    if (!window)
        return;
    const auto again = [ending, window] {
        QTimer::singleShot(kRetryMs, window, [ending] { tryEnd(ending); });
    };
    // A box or dialog waiting for a person would hold the end until it was answered: it closes
    // as its close box would, the work behind it runs on to its end, and the close comes after.
    // The next try is set first: a close that waits in a loop of its own (a window opened
    // from it) is reached there too.
    if (msgBoxOpen()) {
        again();
        closeOpenMsgBox();
        return;
    }
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        again();
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (ending->close ? ending->close() : window->close()) {
        ending->underWay = false;
        return;
    }
    again();
}
} // namespace

void endWithSystem(QWidget& mainWindow, std::function<bool()> close)
{
    // A program a test runs as a process is used through its windows from the same moment.
    startUiScript();
    auto ending = std::make_shared<Ending>();
    ending->window = &mainWindow;
    ending->close = std::move(close);
    const auto begin = [ending] {
        // A second request while the first one is being carried out is that one.
        if (ending->underWay)
            return;
        ending->underWay = true;
        tryEnd(ending);
    };
    QObject::connect(&EndRequests::instance(), &EndRequests::endRequested, &mainWindow, begin);
    // The system asked before the window listened (in the program's first moments): the window
    // ends as soon as the event loop takes it up.
    if (EndRequests::requested())
        QTimer::singleShot(0, &mainWindow, begin);
}
