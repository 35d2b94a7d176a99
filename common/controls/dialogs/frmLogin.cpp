/*
 * The login dialog: a masked password box limited to seven characters, with OK and Cancel. OK
 * fetches the master password hash and lets checkLogin decide. On success it records in
 * loginSucceeded and loginUserSucceeded which password opened the dialog, then accepts. A refusal
 * shows refusalText and leaves the dialog open for another try, while Cancel clears both flags.
 * allowUserPassword and testPassword are read when OK is pressed, so they must be set before then.
 */
#include "common/controls/dialogs/frmLogin.h"

#include "common/controls/dialogs/LoginCheck.h"
#include "common/controls/dialogs/MasterPassword.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/window/CaptionRoom.h"
#include "common/services/ErrorHandler.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every platform masks with its own character; the box shows "*" like the units' manuals say.
class StarMaskStyle : public QProxyStyle
{
public:
    // Only the two password hints are replaced; every other hint goes to the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        // A delay of 0 masks each character at once instead of briefly showing the last one typed.
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Login"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    auto* style = new StarMaskStyle;
    // QWidget::setStyle does not take ownership, so parenting the style to the box deletes it
    // together with the box.
    style->setParent(m_txtPassword);
    m_txtPassword->setStyle(style);
    m_txtPassword->setEchoMode(QLineEdit::Password);
    // Seven characters, the same limit setMasterPassword puts on the master password.
    m_txtPassword->setMaxLength(7);
    QFont f = m_txtPassword->font();
    f.setPointSize(12);
    m_txtPassword->setFont(f);

    m_butOk = new QPushButton(QStringLiteral("OK"), this);
    m_butOk->setObjectName(QStringLiteral("butOk"));
    m_butOk->setDefault(true);
    m_butOk->setAutoDefault(true);
    m_butCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_butCancel->setObjectName(QStringLiteral("butCancel"));
    // Cancel is not auto-default, so Enter presses OK.
    m_butCancel->setAutoDefault(false);

    m_lblPassword = new QLabel(this);
    m_lblPassword->setObjectName(QStringLiteral("lblPassword"));
    m_lblPassword->setBuddy(m_txtPassword);
    m_lblPassword->hide();

    auto* password = new QHBoxLayout;
    password->addWidget(m_lblPassword);
    password->addWidget(m_txtPassword, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_butOk);
    buttons->addWidget(m_butCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(password);
    layout->addLayout(buttons);

    // "File Upload Password" is wider than the box and its two buttons.
    keepCaptionWhole(this);
    connect(m_butOk, &QPushButton::clicked, this, &frmLogin::butOk_Click);
    connect(m_butCancel, &QPushButton::clicked, this, &frmLogin::reject);
}

void frmLogin::setPrompt(const QString& caption)
{
    m_lblPassword->setText(caption);
    m_lblPassword->setVisible(!caption.isEmpty());
}

void frmLogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The box takes focus each time the dialog is shown, so the password can be typed at once.
    m_txtPassword->setFocus();
}

void frmLogin::butOk_Click()
{
    const QString hash = masterPasswordHash();
    // An empty hash (an unreadable settings file) or a malformed line fails here. The error is
    // reported, but the check still runs.
    if (!isPasswordHash(hash)) {
        // The user password may still open the dialog; the master password cannot.
        handleError(QStringLiteral("butOk_Click"),
                    {5, QStringLiteral("The master password setting cannot be read or is damaged: ") + suiteSettingsFilePath(),
                     QStringLiteral("frmLogin")});
    }
    // With a hash that does not parse, checkLogin never returns Master, so only the user password
    // can succeed.
    const LoginResult result = checkLogin(m_txtPassword->text(), allowUserPassword, testPassword, hash);
    switch (result) {
    case LoginResult::Master:
        loginSucceeded = true;
        loginUserSucceeded = false;
        m_txtPassword->clear();   // the password is not kept beyond the check
        accept();
        return;
    case LoginResult::User:
        loginSucceeded = true;
        loginUserSucceeded = true;
        m_txtPassword->clear();
        accept();
        return;
    case LoginResult::Refused:
        break;
    }
    // Only a refusal reaches this line, because both success cases return after accept.
    refuse();
}

void frmLogin::refuse()
{
    myMsgBox(refusalText, refusalFlags, QStringLiteral("Login"));
    m_txtPassword->setFocus();
    // Selecting the text lets the next try overwrite the wrong password.
    m_txtPassword->selectAll();
}

void frmLogin::reject()
{
    // Both flags are cleared so a cancelled login never keeps a success from an earlier run of the
    // dialog.
    loginSucceeded = false;
    loginUserSucceeded = false;
    QDialog::reject();
}
