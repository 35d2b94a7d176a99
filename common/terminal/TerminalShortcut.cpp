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
} // namespace

QShortcut* installTerminalShortcut(QWidget* mainWindow, frmTerminal* terminal)
{
    QPointer<frmTerminal> target(terminal);
    return terminalShortcut(mainWindow, [target] {
        if (target)
            target->toggleShown();
    });
}

QShortcut* installTerminalShortcut(QWidget* mainWindow, LazyTerminal* terminal)
{
    // The main window owns the terminal: it lives as long as the shortcut can fire.
    return terminalShortcut(mainWindow, [terminal] { terminal->toggleShown(); });
}
