#pragma once
#include "common/controls/dialogs/FindText.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless Find dialog over a text view (QTextEdit or QPlainTextEdit). The program owns
// the FindState and keeps it for the whole run; the dialog reads and writes it.
class frmFind : public QDialog
{
    Q_OBJECT
public:
    frmFind(FindState& state, QWidget* view, QWidget* parent = nullptr);

    // The Search menu's "&Find": the view's selected text (else the last search text) in
    // the box, "Match &Case" as last time, the next search marked as a new one; shown.
    void showFind();
    // The Search menu's "Find &Next": searches again, or behaves as showFind() without a
    // search text.
    void findNext();

    // A caption before the search box ("Fi&nd What:" in the older programs); none unless set.
    void setPrompt(const QString& caption);
    QLabel* lblFind() const { return m_lblFind; }
    QLineEdit* txtFind() const { return m_txtFind; }
    QCheckBox* chkCase() const { return m_chkCase; }
    QRadioButton* optDirection(int index) const { return m_optDirection.at(index); }
    QPushButton* butFind() const { return m_butFind; }
    QPushButton* butCancel() const { return m_butCancel; }

    void butFind_Click();
    void butCancel_Click();

protected:
    void reject() override;

private:
    void loadState();

    FindState& m_state;
    QWidget* m_view;
    QLabel* m_lblFind = nullptr;
    QLineEdit* m_txtFind = nullptr;
    QCheckBox* m_chkCase = nullptr;
    std::array<QRadioButton*, 2> m_optDirection{};
    QPushButton* m_butFind = nullptr;
    QPushButton* m_butCancel = nullptr;
};
