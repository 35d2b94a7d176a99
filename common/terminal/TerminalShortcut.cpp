#include "common/terminal/TerminalShortcut.h"

#include "common/terminal/frmTerminal.h"

#include <QPointer>
#include <QShortcut>

QShortcut* installTerminalShortcut(QWidget* mainWindow, frmTerminal* terminal, TerminalShortcutAction action)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), mainWindow);
    shortcut->setContext(Qt::WindowShortcut);
    QPointer<frmTerminal> target(terminal);
    QObject::connect(shortcut, &QShortcut::activated, mainWindow, [target, action] {
        if (!target)
            return;
        if (action == TerminalShortcutAction::Show)
            target->showShown();
        else
            target->toggleShown();
    });
    return shortcut;
}
