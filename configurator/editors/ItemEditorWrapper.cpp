/*
 * Implements the wrapper layer. WindowWrapper holds its window through a QPointer, so a window
 * deleted elsewhere reads as null, and each method checks that first. ItemEditorWrapper connects
 * OK, Cancel, Apply and the window's closeBoxPressed signal to its handlers. Each handler returns
 * early once released() is true, and each ends either in EvClose or, for Apply, in the update
 * event that a subclass raises through raiseUpdate. RelayOperatingWrapper forwards the window's
 * activated signal as EvActivate and raises EvUpdate with rlyConfigured().
 */
#include "configurator/editors/ItemEditorWrapper.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "configurator/editors/ItemEditorWindow.h"

#include <QAbstractButton>

WindowWrapper::WindowWrapper(QWidget* window)
    : m_window(window)
{
}

WindowWrapper::~WindowWrapper()
{
    // Deleting the window closes it without its close event; nothing it signals reaches
    // this half-destroyed wrapper.
    if (m_window) {
        m_window->disconnect(this);
        delete m_window.data();
    }
}

void WindowWrapper::SetFocus()
{
    // A released wrapper's window has already been closed, and showing it here would bring back a
    // window the main window gave up.
    if (!m_window || m_released)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool WindowWrapper::Enabled() const
{
    return m_window && m_window->isEnabled();
}

void WindowWrapper::setEnabled(bool enabled)
{
    if (m_window)
        m_window->setEnabled(enabled);
}

void WindowWrapper::release()
{
    if (m_released)
        return;
    // The flag is set before the window is unloaded, so any handler of this wrapper that is
    // reached while the window closes finds released() true and returns early.
    m_released = true;
    if (m_window)
        unloadWindow();
    // The wrapper stays alive until the event loop runs again, so code still on the stack can read
    // released() safely.
    deleteLater();
}

void WindowWrapper::unloadWindow()
{
    // The base close goes through the window's close event; ItemEditorWrapper overrides this and
    // uses the window's unload instead.
    m_window->close();
}

// ---- Item editors ----

ItemEditorWrapper::ItemEditorWrapper(ItemEditorWindow* window)
    : WindowWrapper(window)
{
    connect(window->butApply, &QAbstractButton::clicked, this, &ItemEditorWrapper::butApply_Click);
    connect(window->butOk, &QAbstractButton::clicked, this, &ItemEditorWrapper::butOk_Click);
    connect(window->butCancel, &QAbstractButton::clicked, this, &ItemEditorWrapper::butCancel_Click);
    connect(window, &ItemEditorWindow::closeBoxPressed, this, &ItemEditorWrapper::closeBoxPressed);
}

ItemEditorWindow* ItemEditorWrapper::frm() const
{
    // The static_cast holds because the only constructor takes an ItemEditorWindow; the result is
    // null once the QPointer has cleared.
    return static_cast<ItemEditorWindow*>(wrappedWindow());
}

void ItemEditorWrapper::unloadWindow()
{
    if (ItemEditorWindow* w = frm())
        w->unload();
}

void ItemEditorWrapper::ShowForm()
{
    ItemEditorWindow* w = frm();
    if (!w || released())
        return;
    prepareShow();
    // itemNr 0 means list mode: updateList selects a row, and its row rule sets itemNr and fills
    // the controls. itemNr stays 0 only when no row set it, and then the controls are filled once
    // directly.
    if (w->itemNr == 0) {
        // The list fills the controls of the row it selects; filling them twice would name a
        // stored value outside its limits twice.
        w->updateList();
        if (w->itemNr == 0)
            w->updateControls();
    } else {
        // A nonzero itemNr set before the call (for example through setAlarmNr) opens that one
        // item without the list.
        w->showSingleMode();
        w->updateControls();
    }
    w->show();
    afterShown();
}

bool ItemEditorWrapper::raiseApply()
{
    // Apply is disabled before the event, so changesPending() reads false while the main window
    // handles the update.
    frm()->butApply->setEnabled(false);
    raiseUpdate();
    return !released();
}

void ItemEditorWrapper::butApply_Click()
{
    ItemEditorWindow* w = frm();
    if (!w || released() || !raiseApply())
        return;
    // The list is rebuilt so that its rows show the values just written, and the controls are
    // refilled from the record through the row rule.
    w->updateList();
    afterApplied();
}

void ItemEditorWrapper::butOk_Click()
{
    ItemEditorWindow* w = frm();
    if (!w || released())
        return;
    // OK applies only while Apply is still enabled; with nothing pending it just closes. If the
    // main window released the wrapper during the update, EvClose is not emitted.
    if (w->butApply->isEnabled() && !raiseApply())
        return;
    emit EvClose();
}

void ItemEditorWrapper::butCancel_Click()
{
    ItemEditorWindow* w = frm();
    if (!w || released())
        return;
    // Cancel raises no update, so the controls' changes are dropped; disabling Apply leaves
    // nothing pending.
    w->butApply->setEnabled(false);
    emit EvClose();
}

void ItemEditorWrapper::closeBoxPressed()
{
    ItemEditorWindow* w = frm();
    if (!w || released())
        return;
    // The loss message only informs the user; the changes are discarded whether or not it is
    // shown.
    if (w->changesPending())
        myMsgBox(w->lossMessage(), MsgBoxFlags::Information, w->boxTitle());
    w->butApply->setEnabled(false);
    emit EvClose();
}

void ItemEditorWrapper::closeAsUser()
{
    closeBoxPressed();
}

// ---- Editors whose items operate relays ----

RelayOperatingWrapper::RelayOperatingWrapper(ItemEditorWindow* window)
    : ItemEditorWrapper(window)
{
    connect(window, &ItemEditorWindow::activated, this, &RelayOperatingWrapper::EvActivate);
}

void RelayOperatingWrapper::raiseUpdate()
{
    // The flag tells the main window whether the relay shown is the one configured.
    emit EvUpdate(rlyConfigured());
}
