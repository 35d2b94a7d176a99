/*
 * Ends the window once, on its first accepted close: Form_QueryUnload may refuse, then Form_Unload
 * runs and programEnded is emitted. Activation runs Form_Activate, and the first show ties the
 * window to the system's end.
 */
#include "common/controls/window/ProgramWindow.h"

#include "common/controls/window/SystemEnd.h"
#include "common/services/ProgramEvents.h"

#include <QCloseEvent>

bool ProgramWindow::unloadWindow()
{
    if (m_unloaded)
        return true;
    if (!Form_QueryUnload())
        return false;
    // Set before Form_Unload, so a close reached again during it returns true without unloading
    // twice.
    m_unloaded = true;
    Form_Unload();
    emit programEnded();
    return true;
}

void ProgramWindow::closeEvent(QCloseEvent* event)
{
    if (unloadWindow())
        event->accept();
    else
        event->ignore();
}

void ProgramWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void ProgramWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Only the first show registers, so repeated shows never register it again.
    if (!m_endsWithSystem) {
        m_endsWithSystem = true;
        endWithSystem(*this, [this] { return closeAtSystemEnd(); });
    }
    // A start is over only once the window is there: a bench timing starts reads it.
    if (!event->spontaneous())
        noteProgramEvent(ProgramEvent::WindowShown);
}
