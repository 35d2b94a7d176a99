#pragma once
// What the section windows share: the host they write the record through, the bar of four
// buttons with its view and edit states, and unloading (Exit, the close box or Escape).
#include "common/controls/dialogs/EditButtons.h"

#include <QDialog>

class QAbstractButton;
class SectionWindowHost;

class SectionWindow : public QDialog
{
    Q_OBJECT
public:
    ~SectionWindow() override;

    // True while the window fills its controls: their changes do not switch to the edit state.
    bool updating = false;

    virtual void butApply_Click() = 0;
    // Applies what changed; the window closes once nothing is left to apply.
    virtual void butOk_Click();
    void butCancel_Click();

    QAbstractButton* butOk = nullptr;
    QAbstractButton* butCancel = nullptr;
    QAbstractButton* butApply = nullptr;
    QAbstractButton* butRestore = nullptr;
    EditButtons editButtons{};

signals:
    // The window has unloaded.
    void unloaded();

protected:
    SectionWindow(SectionWindowHost& host, QWidget* parent, const QString& name, const QString& caption);

    // The bar at the right of a window windowWidth twips wide, in the view state; its top is
    // set by the window's layout.
    void buildButtonBar(int windowWidth);
    // Restore: the controls filled from the record again.
    virtual void restore() = 0;
    void markChanged();
    // The bar's buttons moved to this top (twips).
    void placeButtonBar(int topTwips);

    void closeEvent(QCloseEvent* event) override;
    void reject() override;

    SectionWindowHost& m_host;
};
