#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The password dialog that guards factory and upload functions. The host sets the caption
// ("Login" unless changed), allowUserPassword and testPassword, runs it modally and reads
// loginSucceeded and loginUserSucceeded afterwards. A wrong password never closes it.
class frmLogin : public QDialog
{
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    bool allowUserPassword = false;   // the unit's user password is accepted too
    qint64 testPassword = 0;          // the unit's user password, as its P record reports it
    bool loginSucceeded = false;      // master or allowed user password entered
    bool loginUserSucceeded = false;  // the user password (not the master password) entered
    // The box of a wrong password (the older programs word and show it their own way).
    QString refusalText = QStringLiteral("Invalid password, try again!");
    int refusalFlags = 48;            // exclamation icon, OK only

    // A caption before the password box ("&Password:" in the older programs); none unless set.
    void setPrompt(const QString& caption);
    QLabel* lblPassword() const { return m_lblPassword; }
    QLineEdit* txtPassword() const { return m_txtPassword; }
    QPushButton* butOk() const { return m_butOk; }
    QPushButton* butCancel() const { return m_butCancel; }

    void butOk_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void refuse();

    QLabel* m_lblPassword = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QPushButton* m_butOk = nullptr;
    QPushButton* m_butCancel = nullptr;
};
