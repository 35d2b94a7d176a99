/*
 * Builds the terminal window only when it is first needed and forwards terminal traffic to it. The
 * constructor registers this object as the link's terminal. Every add call goes through ensure(),
 * which builds the window with the kept tag, so the traffic that causes the build is the first the
 * window shows. The destructor deletes the window and unregisters only while the link still points
 * here.
 */
#include "common/terminal/LazyTerminal.h"

#include "common/link/CommLink.h"
#include "common/terminal/frmTerminal.h"

LazyTerminal::LazyTerminal(CommLink& link, QWidget* parent) : m_link(link), m_parent(parent)
{
    link.setTerminal(this);
}

LazyTerminal::~LazyTerminal()
{
    // QPointer reads null once the window has been destroyed elsewhere, so this delete is then a
    // delete of null and does nothing.
    delete m_window.data();
    if (m_link.terminal() == this)
        m_link.setTerminal(nullptr);
}

frmTerminal* LazyTerminal::window() const
{
    return m_window;
}

frmTerminal& LazyTerminal::ensure()
{
    if (!m_window) {
        // The window attaches itself to the link; the link talks to it directly from now on.
        m_window = new frmTerminal(m_link, m_parent);
        m_window->setTag(m_tag);
    }
    return *m_window;
}

void LazyTerminal::setTag(const QString& tag)
{
    m_tag = tag;
    if (m_window)
        m_window->setTag(tag);
}

void LazyTerminal::toggleShown()
{
    ensure().toggleShown();
}

void LazyTerminal::unload()
{
    if (m_window) {
        m_window->unload();
        m_window->hide();
    }
}

void LazyTerminal::addTerminalData(const QString& text, CommColour colour)
{
    ensure().addTerminalData(text, colour);
}

void LazyTerminal::addTerminalImediate(const QString& text, CommColour colour)
{
    ensure().addTerminalImediate(text, colour);
}

void LazyTerminal::addTerminalControl(const QString& text, CommColour colour)
{
    ensure().addTerminalControl(text, colour);
}
