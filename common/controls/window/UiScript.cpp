/*
 * Drives the program from a script file as a person would. startUiScript sets a poll for the file,
 * look takes a file that has appeared, removes it and hands its lines to runSteps, and runSteps
 * turns each line into an action through uiScriptAction. A step whose target is not found yet gets
 * an empty action and is tried again on a timer. The size of the results list is the index of the
 * next step.
 */
#include "common/controls/window/UiScript.h"

#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

constexpr int kLookMs = 100;
// This is the pause between steps and between the tries of one step; with kTries at 200, a step
// waits about 20 s.
constexpr int kStepMs = 100;

QString plain(QString caption)
{
    return caption.remove(QLatin1Char('&')).trimmed();
}

// The shown windows, the modal one and the active one first.
QList<QWidget*> shownWindows()
{
    QList<QWidget*> windows;
    for (QWidget* w : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (w && w->isVisible() && !windows.contains(w))
            windows << w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w))
            windows << w;
    return windows;
}

// A null caption never matches, so entry and list boxes, which pass none, are found by object name
// only; otherwise either the object name or the caption without "&" will do.
bool named(const QObject* o, const QString& name, const QString& caption)
{
    return o->objectName() == name || (!caption.isNull() && plain(caption) == name);
}

// Returns the first visible, enabled control of type T, searched window by window in shownWindows
// order, so a match in the modal window wins over one behind it.
template <typename T>
T* shownControl(const QString& name, const std::function<QString(T*)>& caption = {})
{
    for (QWidget* window : shownWindows())
        for (T* control : window->findChildren<T*>())
            if (control->isVisible() && control->isEnabled() && named(control, name, caption ? caption(control) : QString()))
                return control;
    return nullptr;
}

QWidget* shownWindow(const QString& name)
{
    for (QWidget* w : shownWindows())
        if (named(w, name, w->windowTitle()))
            return w;
    return nullptr;
}

// Unlike controls, actions are searched in every top-level widget, shown or not. An enabled match
// wins; a disabled one is returned only when no enabled one exists, and uiScriptAction treats it
// as not there yet.
QAction* menuEntry(const QString& name)
{
    QAction* disabled = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QAction* a : window->findChildren<QAction*>())
            if (named(a, name, a->text())) {
                if (a->isEnabled())
                    return a;
                disabled = disabled ? disabled : a;
            }
    return disabled;
}

// results grows by one per finished step, and tries counts the failed lookups of the current step.
struct Run
{
    QString path;
    QStringList steps;
    QStringList results;
    int tries = 0;
};

// A step whose control is not there yet (a menu entry off while the unit is read, a window
// still opening) is tried again for this long.
constexpr int kTries = 200;

void runSteps(const std::shared_ptr<Run>& run)
{
    if (run->results.size() == run->steps.size()) {
        QFile done(run->path + QStringLiteral(".done"));
        if (done.open(QIODevice::WriteOnly))
            done.write(run->results.join(QLatin1Char('\n')).toUtf8() + '\n');
        return;
    }
    const QString step = run->steps.at(run->results.size());
    const std::function<void()> action = uiScriptAction(step);
    // The increment comes before the compare, so the 200th failed lookup ends the waiting and the
    // step is recorded as missing.
    if (!action && ++run->tries < kTries) {
        QTimer::singleShot(kStepMs, [run] { runSteps(run); });
        return;
    }
    // The result is recorded before the action runs, so a step whose target was found counts as ok
    // whatever the action then does.
    run->tries = 0;
    run->results << (action ? QStringLiteral("ok") : QStringLiteral("missing"));
    // The next step is set before this one runs: a step that opens a modal window returns only
    // once that window has gone, and the next steps run inside it.
    QTimer::singleShot(kStepMs, [run] { runSteps(run); });
    if (action)
        action();
}

void look(const QString& path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        QTimer::singleShot(kLookMs, [path] { look(path); });
        return;
    }
    auto run = std::make_shared<Run>();
    run->path = path;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.trimmed().isEmpty())
            run->steps << QString::fromUtf8(line.trimmed());
    file.close();
    // Removed once read so the next look does not run it again; a file written later starts a new
    // run.
    file.remove();
    runSteps(run);
    QTimer::singleShot(kLookMs, [path] { look(path); });
}

} // namespace

std::function<void()> uiScriptAction(const QString& line)
{
    // The line is split at single spaces: "type edtName New unit" gives name "edtName" and text
    // "New unit", while "click Save as" keeps "Save as" whole as the name.
    const QString verb = line.section(QLatin1Char(' '), 0, 0);
    const QString rest = line.section(QLatin1Char(' '), 1);
    // The verbs with a text after the name: the name is one word.
    const bool withText = verb == QLatin1String("type") || verb == QLatin1String("choose");
    const QString name = withText ? rest.section(QLatin1Char(' '), 0, 0) : rest;
    const QString text = rest.section(QLatin1Char(' '), 1);
    // Each branch returns an empty function while its target is not found, which runSteps reads as
    // try again. Targets are held by QPointer, so an action whose object has been deleted does
    // nothing.
    if (verb == QLatin1String("trigger")) {
        QPointer<QAction> a = menuEntry(name);
        if (!a || !a->isEnabled())
            return {};
        return [a] {
            if (a)
                a->trigger();
        };
    }
    if (verb == QLatin1String("click")) {
        QPointer<QAbstractButton> button = shownControl<QAbstractButton>(name, [](QAbstractButton* b) { return b->text(); });
        if (!button)
            return {};
        return [button] {
            if (button)
                button->click();
        };
    }
    if (verb == QLatin1String("type")) {
        QPointer<QLineEdit> box = shownControl<QLineEdit>(name);
        if (!box)
            return {};
        return [box, text] {
            if (!box)
                return;
            box->setFocus();
            box->selectAll();
            box->insert(text);
        };
    }
    if (verb == QLatin1String("choose")) {
        QPointer<QComboBox> list = shownControl<QComboBox>(name);
        const int row = list ? list->findText(text) : -1;
        if (row < 0)
            return {};
        return [list, row] {
            if (!list)
                return;
            list->setCurrentIndex(row);
            // setCurrentIndex alone does not emit activated, which Qt keeps for a user's choice;
            // emitting it here runs the code that listens for a choice.
            emit list->activated(row);
        };
    }
    if (verb == QLatin1String("escape") || verb == QLatin1String("close")) {
        QPointer<QWidget> window = shownWindow(name);
        if (!window)
            return {};
        if (verb == QLatin1String("close"))
            return [window] {
                if (window)
                    window->close();
            };
        return [window] {
            if (!window)
                return;
            // The key goes to the window's focus widget when there is one, as a typed Escape
            // would.
            QWidget* target = window->focusWidget() ? window->focusWidget() : window.data();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
        };
    }
    // Waits until no shown window goes by the name (a progress window, a retrieve under way).
    if (verb == QLatin1String("gone"))
        return shownWindow(name) ? std::function<void()>() : std::function<void()>([] {});
    // The shown windows and their named controls, to the error stream (for a test's author).
    if (line == QLatin1String("dump"))
        return [] {
            for (QWidget* w : shownWindows()) {
                std::fprintf(stderr, "window %s \"%s\"\n", qPrintable(w->objectName()), qPrintable(w->windowTitle()));
                for (QWidget* c : w->findChildren<QWidget*>())
                    if (!c->objectName().isEmpty())
                        std::fprintf(stderr, "  %s %s%s %s\n", c->metaObject()->className(), qPrintable(c->objectName()),
                                     c->isVisible() ? "" : " (hidden)", qPrintable(c->property("text").toString()));
            }
        };
    // The boxes from here on are shown as to a person, whatever answers them in the test.
    if (line == QLatin1String("show boxes"))
        return [] { MsgBoxScript::setActive(false); };
    // A box stands open.
    if (line == QLatin1String("box open"))
        return msgBoxOpen() ? std::function<void()>([] {}) : std::function<void()>();
    // An unknown verb gives no action, so it waits like a missing control and ends as missing.
    return {};
}

void startUiScript()
{
    // started keeps the poll to one per process, however often this is called.
    static bool started = false;
    const QString path = qEnvironmentVariable(kUiScriptVariable);
    if (started || path.isEmpty())
        return;
    started = true;
    QTimer::singleShot(kLookMs, [path] { look(path); });
}
