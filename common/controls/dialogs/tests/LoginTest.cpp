/*
 * Tests the login decision checkLogin against the unit's user password and a master password hash.
 * Also tests how setMasterPassword, resetMasterPassword and masterPasswordHash store that hash in
 * the suite settings file, and the frmLogin dialog built on both. SetUp asserts that the settings
 * file lies under KRV_FOLDER_ROOT, so only redirected folders are touched. Each test starts and
 * ends with that file removed and message boxes recorded.
 */
#include "common/testsupport/RecordedErrors.h"
#include "common/controls/dialogs/LoginCheck.h"
#include "common/controls/dialogs/MasterPassword.h"
#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"
#include "common/testsupport/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The factory master password, the one that opens while no master password is stored.
const QString kFactoryMaster = QStringLiteral("5190467");

// An ASSERT failing here returns from this helper only, not from the test that called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class LoginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only ever the redirected test folders.
        const QString root = qEnvironmentVariable("KRV_FOLDER_ROOT");
        ASSERT_FALSE(root.isEmpty());
        // Both paths are cleaned, with separators made forward, before the prefix is compared.
        ASSERT_TRUE(QDir::cleanPath(suiteSettingsFilePath()).startsWith(QDir::cleanPath(QDir::fromNativeSeparators(root))));
        QFile::remove(suiteSettingsFilePath());
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }
    void TearDown() override
    {
        QFile::remove(suiteSettingsFilePath());
        MsgBoxScript::reset();
        // The empty presenter set here keeps a presenter a test installed from outliving it.
        setErrorBoxPresenter({});
    }
};

// The master password wins over everything else. A user password needs allowUser, and the digits
// leading the typed text must give the unit's number. Leading zeros and anything after the digits
// are ignored, so "0x" reads as 0. Text that starts with no digit, such as a space, a sign or
// letters, is refused, and so is an overflowing number. The master password must match exactly,
// with no trailing space.
TEST_F(LoginTest, DecisionTable)
{
    struct Case { QString typed; bool allowUser; qint64 unitPassword; LoginResult expected; };
    const QList<Case> cases = {
        {kFactoryMaster, false, 1234, LoginResult::Master},
        {kFactoryMaster, true, 1234, LoginResult::Master},
        {kFactoryMaster, true, 5190467, LoginResult::Master},   // the master password wins
        {"1234", true, 1234, LoginResult::User},
        {"001234", true, 1234, LoginResult::User},              // leading zeros do not count
        {"1234abc", true, 1234, LoginResult::User},             // nor anything after the digits
        {"1234", false, 1234, LoginResult::Refused},            // user password not allowed
        {"001234", false, 1234, LoginResult::Refused},
        {"", true, 0, LoginResult::Refused},
        {"", false, 0, LoginResult::Refused},
        {"abc", true, 0, LoginResult::Refused},                 // letters never read as 0
        {" 0", true, 0, LoginResult::Refused},
        {"-0", true, 0, LoginResult::Refused},
        {"0", true, 0, LoginResult::User},
        {"000", true, 0, LoginResult::User},
        {"0x", true, 0, LoginResult::User},
        {"12345", true, 1234, LoginResult::Refused},
        {"519046", false, 0, LoginResult::Refused},
        {"5190467 ", false, 0, LoginResult::Refused},           // the master password is exact
        {"99999999999999999999999", true, 0, LoginResult::Refused},
    };
    // The hash is read once for the whole table; with no settings file this is the factory
    // default.
    const QString master = masterPasswordHash();
    for (const Case& c : cases)
        EXPECT_EQ(checkLogin(c.typed, c.allowUser, c.unitPassword, master), c.expected)
            << c.typed.toStdString() << " allow=" << c.allowUser << " unit=" << c.unitPassword;
}

TEST_F(LoginTest, MasterPasswordIsASharedSaltedSetting)
{
    // Factory default: no file, the seven digits open.
    EXPECT_EQ(checkLogin(kFactoryMaster, false, 0, masterPasswordHash()), LoginResult::Master);

    // The first program to store it makes the company folder.
    QDir(QFileInfo(suiteSettingsFilePath()).path()).removeRecursively();
    // why receives the reason whenever setMasterPassword fails.
    QString why;
    ASSERT_TRUE(setMasterPassword(QStringLiteral("2468"), &why)) << why.toStdString();
    EXPECT_EQ(checkLogin(QStringLiteral("2468"), false, 0, masterPasswordHash()), LoginResult::Master);

    // Other lines in the settings file, with their CRLF endings, must survive a stored password.
    writeFile(suiteSettingsFilePath(), "ComMap = keep me\r\n");
    ASSERT_TRUE(setMasterPassword(QStringLiteral("A7x9"), &why)) << why.toStdString();
    const QByteArray stored = fileBytes(suiteSettingsFilePath());
    EXPECT_TRUE(stored.contains("ComMap = keep me\r\n"));
    EXPECT_TRUE(stored.contains("MasterPassword = sha256$"));
    EXPECT_FALSE(stored.contains("A7x9")) << "never in clear text";
    EXPECT_EQ(checkLogin(QStringLiteral("A7x9"), false, 0, masterPasswordHash()), LoginResult::Master);
    // Once a master password is stored, the factory one no longer opens.
    EXPECT_EQ(checkLogin(kFactoryMaster, false, 0, masterPasswordHash()), LoginResult::Refused);

    // The same password salted twice gives two different hashes.
    EXPECT_NE(makePasswordHash(QStringLiteral("A7x9")), makePasswordHash(QStringLiteral("A7x9")));

    // Replacing keeps one line; too long or empty passwords are refused.
    ASSERT_TRUE(setMasterPassword(QStringLiteral("1111111")));
    EXPECT_EQ(fileBytes(suiteSettingsFilePath()).count("MasterPassword = "), 1);
    // Eight characters are refused where seven are taken, the same length the dialog's box allows.
    // A refused password leaves the stored one in place.
    EXPECT_FALSE(setMasterPassword(QStringLiteral("12345678")));
    EXPECT_FALSE(setMasterPassword(QString()));
    EXPECT_EQ(checkLogin(QStringLiteral("1111111"), false, 0, masterPasswordHash()), LoginResult::Master);

    // Resetting removes only the password line, so the file returns byte for byte to its other
    // content and the factory password opens again.
    ASSERT_TRUE(resetMasterPassword());
    EXPECT_EQ(fileBytes(suiteSettingsFilePath()), QByteArray("ComMap = keep me\r\n"));
    EXPECT_EQ(checkLogin(kFactoryMaster, false, 0, masterPasswordHash()), LoginResult::Master);
}

// Each value below is stored as the setting but is not a valid hash. The master password then
// opens for nobody, the factory one included, while the user password still works.
TEST_F(LoginTest, DamagedSettingLetsNoMasterPasswordIn)
{
    for (const QByteArray& line : {QByteArray("MasterPassword = 5190467\r\n"),
                                   QByteArray("MasterPassword = sha256$zz$00\r\n"),
                                   QByteArray("MasterPassword = sha256$00$1234\r\n")}) {
        writeFile(suiteSettingsFilePath(), line);
        EXPECT_FALSE(isPasswordHash(masterPasswordHash()));
        EXPECT_EQ(checkLogin(kFactoryMaster, false, 0, masterPasswordHash()), LoginResult::Refused) << line.constData();
        EXPECT_EQ(checkLogin(QStringLiteral("42"), true, 42, masterPasswordHash()), LoginResult::User);
    }
}

// Return presses OK, which accepts the dialog and shows no box. A user password sets both flags,
// and the master password sets only loginSucceeded.
TEST_F(LoginTest, DialogAcceptsMasterAndUserPasswords)
{
    struct Case { QString typed; bool allowUser; bool ok; bool user; };
    const QList<Case> cases = {
        {kFactoryMaster, false, true, false},
        {"0042", true, true, true},
        {"42xy", true, true, true},
    };
    for (const Case& c : cases) {
        frmLogin dlg;
        dlg.allowUserPassword = c.allowUser;
        dlg.testPassword = 42;
        dlg.show();
        QTest::keyClicks(dlg.txtPassword(), c.typed);
        QTest::keyClick(dlg.txtPassword(), Qt::Key_Return);
        EXPECT_EQ(dlg.result(), QDialog::Accepted) << c.typed.toStdString();
        EXPECT_EQ(dlg.loginSucceeded, c.ok);
        EXPECT_EQ(dlg.loginUserSucceeded, c.user);
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    }
}

// A refused password shows refusalText once, titled with the caption and with the exclamation
// icon. The dialog stays open and the text is selected for another try. Here "42" is refused
// because the user password is not allowed.
TEST_F(LoginTest, DialogRefusesAndStaysOpen)
{
    frmLogin dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Login"));
    EXPECT_EQ(dlg.txtPassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.txtPassword()->maxLength(), 7);
    dlg.allowUserPassword = false;
    dlg.testPassword = 42;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

    for (const QString& typed : {QString(), QStringLiteral("42"), QStringLiteral("abc")}) {
        MsgBoxScript::clearRecords();
        dlg.txtPassword()->setText(typed);
        dlg.butOk()->click();
        ASSERT_EQ(MsgBoxScript::records().size(), 1) << typed.toStdString();
        const MsgBoxRecord box = MsgBoxScript::lastRecord();
        EXPECT_EQ(box.message, QStringLiteral("Invalid password, try again!"));
        EXPECT_EQ(box.title, QStringLiteral("Login"));
        EXPECT_EQ(box.flags & MsgBoxFlags::IconMask, MsgBoxFlags::Exclamation);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.loginSucceeded);
        EXPECT_EQ(dlg.txtPassword()->selectedText(), typed) << "the text is selected for another try";
    }
    // Cancel rejects even with the right password typed, because the text is only checked on OK.
    dlg.txtPassword()->setText(kFactoryMaster);
    dlg.butCancel()->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_FALSE(dlg.loginSucceeded);
    EXPECT_FALSE(dlg.loginUserSucceeded);
}

// A damaged setting goes to the error handler, naming the procedure but not the typed password,
// both in the box and in appErr.log.
TEST_F(LoginTest, DamagedSettingIsReportedWithoutThePassword)
{
    writeFile(suiteSettingsFilePath(), "MasterPassword = garbage\r\n");
    RecordedErrors errors;
    const QStringList& boxes = errors.boxes;
    frmLogin dlg;
    dlg.show();
    dlg.txtPassword()->setText(kFactoryMaster);
    dlg.butOk()->click();
    EXPECT_FALSE(dlg.loginSucceeded);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("Procedure: butOk_Click")));
    EXPECT_FALSE(boxes[0].contains(kFactoryMaster));
    const QByteArray log = fileBytes(getPathLog() + QStringLiteral("appErr.log"));
    EXPECT_TRUE(log.contains("butOk_Click"));
    EXPECT_FALSE(log.contains(kFactoryMaster.toLatin1()));
}

} // namespace
