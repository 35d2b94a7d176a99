#pragma once
class QShortcut;
class QWidget;
class LazyTerminal;
class frmTerminal;

// What Ctrl+T does on a main window.
enum class TerminalShortcutAction
{
    Toggle,   // shows the terminal when hidden, hides it when shown
    Show,     // always shows it (and brings it to the front)
};

// Ctrl+T on a program's main window shows its terminal (modeless, with the program's tag
// set again) or, with Toggle, hides it when it is shown. Every program installs it on its
// main window.
QShortcut* installTerminalShortcut(QWidget* mainWindow, frmTerminal* terminal,
                                   TerminalShortcutAction action = TerminalShortcutAction::Toggle);
// The same for a terminal built at its first use (the first Ctrl+T builds it).
QShortcut* installTerminalShortcut(QWidget* mainWindow, LazyTerminal* terminal,
                                   TerminalShortcutAction action = TerminalShortcutAction::Toggle);
