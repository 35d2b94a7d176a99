#pragma once
class QShortcut;
class QWidget;
class LazyTerminal;
class frmTerminal;

// Ctrl+T on a program's main window shows its terminal (modeless, with the program's tag
// set again) or hides it when it is shown. Every program installs it on its main window.
QShortcut* installTerminalShortcut(QWidget* mainWindow, frmTerminal* terminal);
// The same for a terminal built at its first use (the first Ctrl+T builds it).
QShortcut* installTerminalShortcut(QWidget* mainWindow, LazyTerminal* terminal);
