#pragma once
// A program's terminal window, built at its first use: the first traffic the link shows
// or the first Ctrl+T. Until then the program carries no terminal window and no terminal
// timer. It stands in as the link's terminal, so the traffic that builds the window is
// the first the window shows.
#include "common/link/CommTerminal.h"

#include <QPointer>
#include <QString>

class CommLink;
class QWidget;
class frmTerminal;

class LazyTerminal : public CommTerminal
{
public:
    // parent: the main window the terminal window belongs to.
    LazyTerminal(CommLink& link, QWidget* parent);
    ~LazyTerminal() override;
    LazyTerminal(const LazyTerminal&) = delete;
    LazyTerminal& operator=(const LazyTerminal&) = delete;

    // The window, or null while it has not been needed.
    frmTerminal* window() const;
    // The window, built now when it is not yet.
    frmTerminal& ensure();

    // The program's tag: kept until the window is built, then set on it.
    void setTag(const QString& tag);
    QString tag() const { return m_tag; }

    // Ctrl+T: builds the window when needed, then shows or hides it.
    void toggleShown();
    // Unloading at the program's end (a window never built has no capture to write).
    void unload();

    void addTerminalData(const QString& text, CommColour colour) override;
    void addTerminalImediate(const QString& text, CommColour colour) override;
    void addTerminalControl(const QString& text, CommColour colour) override;

private:
    CommLink& m_link;
    QWidget* m_parent;
    QPointer<frmTerminal> m_window;
    QString m_tag;
};
