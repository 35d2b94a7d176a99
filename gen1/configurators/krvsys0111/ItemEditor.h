#pragma once
// What every KRVCFG0111 item editor shares: its window (a title label, OK, Cancel and Apply,
// always enabled), the wrapper that owns the window and raises clos and update to the main
// window, and the slot in which the main window holds the wrapper.
//
// The main window's handler of an editor's event may release that very editor and open the
// next one (OK on one editor handing over to another). A released wrapper is therefore
// unbound from its handlers and hidden at once and deleted only once its own event has
// returned, so no handler ever runs on a window that is gone.
#include "gen1/configurators/krvsys0111/FieldControls.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace krv111 {

class EditorWindow : public QDialog
{
    Q_OBJECT
public:
    EditorWindow(const QString& name, const QString& caption);

    QLabel* A_title;
    QPushButton* Command2;   // OK
    QPushButton* Command1;   // Cancel
    QPushButton* Command;    // Apply
    QLabel* lblKept;         // the values kept as they came

signals:
    // The close box or Escape: the wrapper decides, the window stays until it is released.
    void unloadRequested();

protected:
    void addButtons(QBoxLayout* layout);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
};

class ItemEditor : public QObject
{
    Q_OBJECT
public:
    // Takes the window; the main window (owner) is the wrapper's parent.
    ItemEditor(EditorWindow* window, QObject* owner);
    ~ItemEditor() override;

    EditorWindow* window() const { return m_window; }
    void setAlarmTitle(const QString& title);
    // Shown modeless, centred on the owner window.
    void showWindow(QWidget* ownerWindow);

    bool cs = false;    // close after the update (OK, Cancel, the close box)
    bool oor = false;   // the update keeps the editor open
    // The window's controls by the fields they show: the update writes back only what the
    // user edited of a value outside its range.
    FieldControls fields;

signals:
    void clos();
    void update();

protected:
    // Cancel: close without applying.
    virtual void cancelClicked();

private:
    EditorWindow* m_window;
};

// The main window's variable of one editor (frmpyrx, frmrly, ...).
class EditorSlotBase
{
public:
    ItemEditor* editor() const { return m_editor.data(); }
    explicit operator bool() const { return !m_editor.isNull(); }
    // The window of a shown editor, for the main window's activation.
    QWidget* shownWindow() const;
    // Unbinds and hides the editor now; it is deleted once control is back in the event loop.
    void release();
    // Unbinds and deletes the editor at once, with the events still posted to its window: only
    // for an editor none of whose own events is being handled (a silent pass's).
    void discard();

protected:
    void hold(ItemEditor* editor);
    QPointer<ItemEditor> m_editor;
};

template <class T> class EditorSlot : public EditorSlotBase
{
public:
    T* get() const { return static_cast<T*>(m_editor.data()); }
    T* operator->() const { return get(); }
    // A new editor: the one held before is released first.
    T* hold(T* editor)
    {
        EditorSlotBase::hold(editor);
        return editor;
    }
};

// Holds a new editor of type T in the owner's slot and binds its events to the owner's
// handlers; an editor that is to be shown disables the owner until it is released.
template <class T, class Owner>
T* openEditor(Owner* owner, EditorSlot<T>& slot, bool shown, void (Owner::*clos)(), void (Owner::*update)())
{
    T* editor = slot.hold(new T(owner));
    QObject::connect(editor, &ItemEditor::clos, owner, clos);
    QObject::connect(editor, &ItemEditor::update, owner, update);
    if (shown)
        owner->setEnabled(false);
    return editor;
}

// Control names of an array ("inp_3") and the frames of the editor windows.
QString indexedName(const char* name, int i);
QGroupBox* editorFrame(QWidget* parent, const char* name, const char* caption);

// The frame "Alarm Time Trigger" (A_trigger) with its options altim(0) None to altim(3) Both.
QGroupBox* triggerFrame(QWidget* parent, std::array<QRadioButton*, 4>& altim);
// A relay list holding "None" (filled later by fillRelayList).
QComboBox* relayList(QWidget* parent, const char* name);
// A column of exclusive options name_0 ... in the frame, captioned in order; clicked(k) on a click.
std::vector<QRadioButton*> optionColumn(QGroupBox* frame, const char* name, const std::vector<const char*>& captions,
                                        const std::function<void(int)>& clicked);

// The relay lists of the editors: "None", then "Relay k" for each relay present in W1.
void fillRelayList(QComboBox* list, qint32 w1);
// Selects relay r; "None" when it is not in the list.
void selectRelay(QComboBox* list, int relay);
// 0 for "None".
int selectedRelay(const QComboBox* list);

} // namespace krv111
