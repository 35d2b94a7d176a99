#pragma once
// What every item editor window has: the list of the items in use (list mode) over the
// configuration frame of one item, the bar of four buttons and the updating flag that keeps
// the program's filling of the controls from counting as a change by the user.
//
// The window only shows the record; its wrapper turns the buttons and the closing into
// events, and the main window writes the record (ItemEditorWrapper).
#include "common/controls/dialogs/EditButtons.h"
#include "common/record/CfgRecord.h"

#include <QDialog>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

class ItemEditorHost;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;

// The design of an editor window, in twips.
struct ItemEditorDesign
{
    QString objectName;       // "frmAlmPyrx"
    QString caption;          // " Alarm Setup"
    QString listFrameName;    // "frAlarms"
    QString listName;         // "lstAlarms"
    QString headerName;       // "lblAlarms"
    QStringList header;       // the two lines of column titles
    QRect listFrame;
    QRect cfgFrame;
    QPoint buttonBar;         // top left of the four buttons inside the configuration frame
    QSize buttonSize{1000, 600};
};

class ItemEditorWindow : public QDialog
{
    Q_OBJECT
public:
    ItemEditorWindow(ItemEditorHost& host, const ItemEditorDesign& design, QWidget* parent);
    ~ItemEditorWindow() override;

    // The item shown (1-based); 0 before a list row has been chosen.
    int itemNr = 0;
    // True while updateControls fills the controls.
    bool updating = false;

    // Lists the items in use with their report rows, selects the current item's row (the
    // first row when it is not listed) and reloads the controls through the row rule.
    void updateList();
    // Fills every control from the record for itemNr and ends in the view state.
    virtual void updateControls() = 0;

    // One item only: the list is hidden and the window shrinks to the configuration frame.
    void showSingleMode();
    bool singleMode() const { return m_singleMode; }

    // Unapplied changes: Apply is enabled.
    bool changesPending() const;
    // The message of a close with unapplied changes.
    virtual QString lossMessage() const = 0;
    QString boxTitle() const;

    // The Restore button: the record's values again, and the view state.
    void butRestore_Click();
    // The row rule of a click on list row `row`.
    void lstItems_Click(int row);

    // Closes the window without asking (its wrapper was released).
    void unload();

    QGroupBox* frList = nullptr;
    QLabel* lblList = nullptr;
    QListWidget* lstItems = nullptr;
    QGroupBox* frCfg = nullptr;
    QAbstractButton* butOk = nullptr;
    QAbstractButton* butCancel = nullptr;
    QAbstractButton* butApply = nullptr;
    QAbstractButton* butRestore = nullptr;
    EditButtons editButtons{};

signals:
    // The user closed the window (close box or Escape).
    void closeBoxPressed();
    // updateControls has filled the controls from the record: what they show now is what
    // the item holds, and what the user changes later differs from it.
    void filled();
    void activated();

protected:
    ItemEditorHost& host() const { return m_host; }
    const CfgRecord& record() const;

    // Every change handler calls this first: the edit state, unless the program is filling.
    void markChanged();

    virtual QList<int> listedItems() const = 0;
    virtual QString listRow(int item) const = 0;
    // Runs after the rows are added, before the current row is selected.
    virtual void beforeListSelection() {}
    virtual void afterRestore() {}
    // The list row of `item` again from the record, when the item changed in the record
    // while it is shown.
    void refreshRow(int item);

    // After the controls of the configuration frame are made: they keep the editors' font,
    // only the frame's own caption is bold.
    void finishConfigFrame();
    // A relay list: "None", then each enabled relay as "Relay n"; the row of relay `selected`
    // is chosen, "None" when that relay is not offered. Each choice reports as a click.
    void fillRelayChoices(QComboBox* list, int selected) const;
    static qint16 chosenRelay(const QComboBox* list);
public:
    // The relay the list stands for: the chosen row's, or the relay it keeps while no row
    // is chosen.
    static qint16 relayValue(const QComboBox* list);
protected:

    // An error in a window procedure, reported as the error handler does, and the procedure
    // carries on.
    void reportError(const QString& procedure, const QString& what) const;

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    int rowOf(int item) const;
    void selectRowQuietly(int row);
    // The page of the window's frames at this height, with the widths the frames need.
    void layOutPage(int height);

    ItemEditorHost& m_host;
    ItemEditorDesign m_design;
    int m_pageWidth = 0;
    int m_designWidth = 0;
    bool m_singleMode = false;
    bool m_unloading = false;
};
