#pragma once
// What the alarm and retransmit editors share: a dialog with a title list over its frames,
// Apply and Done, window-modal to the main window while shown; and the wrapper that raises
// update (Apply, closing) and reload (a choice in the title list) to the main window.
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace j5w {

class EditorWindow : public QDialog
{
    Q_OBJECT
public:
    EditorWindow(QWidget* owner, const QString& caption);

    QComboBox* lstTitle() const { return m_lstTitle; }
    QGroupBox* frTitle() const { return m_frTitle; }
    QPushButton* butApply() const { return m_apply; }
    QPushButton* butExit() const { return m_exit; }

    // The title list: the captions of the visible items with their menu index, the given one selected.
    void fillTitles(const QList<std::pair<QString, int>>& items, const QString& selected);
    // After a successful Apply: the title list becomes a drop-down the user may open.
    void openTitleList();

    // Selects option index of a group; any other index selects nothing.
    static void selectOption(QButtonGroup* group, int index);
    // The index of the first selected option from 0 up, or fallback when none is.
    static int selectedOption(const QButtonGroup* group, int fallback = 0);

signals:
    void applyClicked();
    void titleChosen(int item);
    // A close request (Done or the frame): accept stays true unless the holder refuses it.
    void closing(bool& accept);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    // A frame with a vertical column of options (ids 0 up).
    QGroupBox* optionFrame(const QString& name, const QString& caption, const QStringList& options,
                           QButtonGroup*& group, QList<QRadioButton*>* buttons = nullptr);
    QLineEdit* entryBox(QWidget* parent, const QString& name, int maxLength);
    QVBoxLayout* mainLayout() const { return m_layout; }
    void addButtons();

private:
    QVBoxLayout* m_layout = nullptr;
    QGroupBox* m_frTitle = nullptr;
    QComboBox* m_lstTitle = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_exit = nullptr;
};

// The wrapper the main window holds while an editor is open: Apply raises update with cs
// false and, when it is not refused (oor), opens the title list; closing raises update with
// cs true and is refused while oor is set on a shown window; a choice in the title list
// raises reload with the chosen menu index. Releasing the wrapper unloads the window.
class EditorWrapper : public QObject
{
    Q_OBJECT
public:
    ~EditorWrapper() override;

    bool oor = false;
    bool cs = false;

signals:
    void update();
    void reload(int item);

protected:
    explicit EditorWrapper(EditorWindow* window);
    QPointer<EditorWindow> m_window;
};

} // namespace j5w
