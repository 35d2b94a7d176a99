#pragma once
// The wrappers through which the main window drives its editor windows. A wrapper owns its
// window for its whole life, reads what the window's controls show at each call (nothing is
// cached) and turns the window's buttons and its closing into events; the main window
// writes the record on those events.
//
// The main window may release the very wrapper whose event it is handling (an alarm applied
// on an auxiliary input closes the alarm editor). release() therefore closes the window at
// once but deletes the wrapper only when control is back in the event loop, and the rest of
// the wrapper's handling checks released() before it touches its window again.
#include <QObject>
#include <QPointer>
#include <QWidget>

class ItemEditorWindow;

// Any window the main window opens through a wrapper (item editors, table calibration).
class WindowWrapper : public QObject
{
    Q_OBJECT
public:
    ~WindowWrapper() override;

    // Brings the window to the front.
    void SetFocus();
    bool Enabled() const;
    void setEnabled(bool enabled);

    // Closes the window without asking and deletes the wrapper later.
    void release();
    bool released() const { return m_released; }

protected:
    // Takes the window; its parent stays the one it was made with.
    explicit WindowWrapper(QWidget* window);
    QWidget* wrappedWindow() const { return m_window; }
    // Closes the window without asking; item editors close theirs without their box.
    virtual void unloadWindow();

private:
    QPointer<QWidget> m_window;
    bool m_released = false;
};

// The wrapper of an item editor with the four-button bar: OK, Cancel/Exit, Apply, Restore.
class ItemEditorWrapper : public WindowWrapper
{
    Q_OBJECT
public:
    ItemEditorWindow* frm() const;

    // Shows the window: list mode for item 0, else the one item.
    void ShowForm();
    // The window is closed by its owner as by its close box: the loss message when changes
    // are pending, then EvClose.
    void closeAsUser();

    // The window's buttons, as the wrapper handles them.
    void butApply_Click();
    void butOk_Click();
    void butCancel_Click();

signals:
    void EvClose();

protected:
    explicit ItemEditorWrapper(ItemEditorWindow* window);
    void unloadWindow() override;

    // Raises the editor's update event with its arguments.
    virtual void raiseUpdate() = 0;
    // After an Apply whose update the main window has handled.
    virtual void afterApplied() {}
    // Before the list or the item is shown.
    virtual void prepareShow() {}
    // After the window is shown.
    virtual void afterShown() {}

private:
    // Apply disabled and the update raised; false when the main window released the wrapper
    // while handling it, so that nothing touches the window any more.
    bool raiseApply();
    void closeBoxPressed();
};

// The wrappers of the alarm and auxiliary-channel editors, whose items operate relays.
class RelayOperatingWrapper : public ItemEditorWrapper
{
    Q_OBJECT
public:
    // The window's "the relay shown is the one configured".
    virtual bool rlyConfigured() const = 0;

signals:
    void EvUpdate(bool rlyCfg);
    void EvRelay(qint16 rlyNr);
    void EvActivate();

protected:
    explicit RelayOperatingWrapper(ItemEditorWindow* window);
    void raiseUpdate() override;
};
