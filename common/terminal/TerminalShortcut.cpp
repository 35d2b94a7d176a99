/*
 * Builds a Ctrl+T shortcut on a main window that shows or toggles a terminal. Both installers
 * share terminalShortcut, which parents the shortcut to the main window and uses window context.
 * The frmTerminal variant guards the target through a QPointer. The LazyTerminal variant asks for
 * the terminal through ensure() on every press.
 */
#include "common/terminal/TerminalShortcut.h"

#include "common/terminal/LazyTerminal.h"
#include "common/terminal/frmTerminal.h"

#include <QPointer>
#include <QShortcut>
#include <functional>

namespace {
QShortcut* terminalShortcut(QWidget* mainWindow, std::function<void()> toggle)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), mainWindow);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, mainWindow, std::move(toggle));
    return shortcut;
}

void showOrToggle(frmTerminal& terminal, TerminalShortcutAction action)
{
    if (action == TerminalShortcutAction::Show)
        terminal.showShown();
    else
        terminal.toggleShown();
}
} // namespace

QShortcut* installTerminalShortcut(QWidget* mainWindow, frmTerminal* terminal, TerminalShortcutAction action)
{
    // The QPointer becomes null once the terminal is deleted, so a later Ctrl+T then does nothing
    // instead of touching a destroyed window.
    QPointer<frmTerminal> target(terminal);
    return terminalShortcut(mainWindow, [target, action] {
        if (target)
            showOrToggle(*target, action);
    });
}

QShortcut* installTerminalShortcut(QWidget* mainWindow, LazyTerminal* terminal, TerminalShortcutAction action)
{
    // The main window owns the terminal: it lives as long as the shortcut can fire.
    return terminalShortcut(mainWindow, [terminal, action] { showOrToggle(terminal->ensure(), action); });
}
