// Typed text that single-byte text cannot hold is refused where it is typed, with a box
// that names the character; text that it can hold goes through untouched.
#include "common/controls/entry/Latin1Input.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ErrorHandler.h"
#include "common/text/Latin1.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Both code points lie above 0xFF, so single-byte text cannot hold either; the tests use them as
// the characters the guard refuses.
const QString kQuote = QString(QChar(0x2019));
const QString kEuro = QString(QChar(0x20AC));
// Every character here is at or below 0xFF, including the two above 0x7F, so each check expects
// this text to pass untouched and raise no box.
const QString kLatin1Text = QStringLiteral("Temp") + QChar(0xE9) + QStringLiteral("rature 25 ") + QChar(0xBA)
                            + QStringLiteral("C");

// Types text key by key as a keyboard with those characters would (QTest's own key clicks
// know ASCII only).
void typeText(QWidget* widget, const QString& text)
{
    // Each character goes as its own press and release, with Key_unknown and the character as the
    // event text, so the widget inserts it by its text alone.
    for (const QChar c : text) {
        const QString one(c);
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, one, Qt::NoModifier);
    }
}

class Latin1InputTest : public ::testing::Test
{
protected:
    // The script records each box in place of showing it, and the title set here is the one the
    // title checks expect. TearDown clears both, so no test sees another test's records or title.
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        setErrorBoxTitle(QStringLiteral("Stelmarin Configuration"));
    }
    void TearDown() override
    {
        MsgBoxScript::reset();
        setErrorBoxTitle(QString());
    }

    // Returns the message text of each recorded box, in the order the boxes came.
    static QStringList messages()
    {
        QStringList out;
        for (const MsgBoxRecord& r : MsgBoxScript::records())
            out << r.message;
        return out;
    }
};

TEST_F(Latin1InputTest, FindsTheFirstCharacterThatCannotBeStored)
{
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    // Each case gives the text, the first code point that cannot be stored (0 when none) and its
    // position in UTF-16 units (-1 when none). In the emoji case the surrogate pair counts as one
    // character at position 1. A lone surrogate at position 5 is reported as itself.
    struct Case
    {
        QString text;
        char32_t first;
        qsizetype position;
    } cases[] = {
        {kLatin1Text, 0, -1},
        {QString(QChar(0xFF)) + QChar(0xA0) + QChar(0x01), 0, -1},
        {QStringLiteral("It") + kQuote + QStringLiteral("s 5") + kEuro, 0x2019, 2},
        {QStringLiteral("a") + emoji + kEuro, 0x1F600, 1},
        {QStringLiteral("lone ") + QChar(0xD800), 0xD800, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(firstNonLatin1(c.text), c.first);
        EXPECT_EQ(findNonLatin1(c.text).position, c.position);
    }
    // Searching from index 3 skips "a" (1 unit) and the emoji (2 units), so the character found at
    // index 3 is the one after them.
    const NonLatin1Char second = findNonLatin1(QStringLiteral("a") + emoji + kEuro, 3);
    EXPECT_EQ(second.position, 3);
    EXPECT_EQ(second.code, char32_t(0x20AC));
}

TEST_F(Latin1InputTest, MessageNamesTheCharacter)
{
    EXPECT_TRUE(acceptTypedText(kLatin1Text));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    // One refused character yields exactly one box, and the text accepted before it yields none.
    EXPECT_FALSE(acceptTypedText(QStringLiteral("5") + kEuro));
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord box = MsgBoxScript::lastRecord();
    EXPECT_EQ(box.message, nonLatin1Message(0x20AC));
    EXPECT_TRUE(box.message.startsWith(QStringLiteral("The character \"") + kEuro + QStringLiteral("\" (U+20AC) ")));
    EXPECT_EQ(box.title, QStringLiteral("Stelmarin Configuration"));
    EXPECT_EQ(box.flags, MsgBoxFlags::Exclamation);
    EXPECT_TRUE(nonLatin1Message(0x1F600).contains(QStringLiteral("(U+1F600)")));
}

TEST_F(Latin1InputTest, LineEditRefusesTypedAndPastedCharacters)
{
    QLineEdit edit;
    // A validator the edit already has keeps working beside the guard.
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), &edit));
    guardLatin1Input(&edit);
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));

    typeText(&edit, QStringLiteral("It") + kQuote + QStringLiteral("s,"));
    EXPECT_EQ(edit.text(), QStringLiteral("Its"));
    EXPECT_EQ(messages(), QStringList{nonLatin1Message(0x2019)});

    // The paste holds one refused character and is dropped whole: the edit keeps "Its", though the
    // space and the 5 could be stored.
    QApplication::clipboard()->setText(QStringLiteral(" 5") + kEuro);
    edit.paste();
    EXPECT_EQ(edit.text(), QStringLiteral("Its"));
    EXPECT_EQ(messages(), (QStringList{nonLatin1Message(0x2019), nonLatin1Message(0x20AC)}));

    edit.clear();
    typeText(&edit, kLatin1Text);
    EXPECT_EQ(edit.text(), kLatin1Text);
    EXPECT_EQ(messages().size(), 2);
}

TEST_F(Latin1InputTest, TextBoxesTakeRefusedCharactersOutAgain)
{
    QTextEdit rich;
    QPlainTextEdit plain;
    guardLatin1Input(&rich);
    guardLatin1Input(&plain);
    for (QWidget* box : {static_cast<QWidget*>(&rich), static_cast<QWidget*>(&plain)}) {
        SCOPED_TRACE(box->metaObject()->className());
        MsgBoxScript::clearRecords();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::keyClicks(box, QStringLiteral("line one"));
        QTest::keyClick(box, Qt::Key_Return);
        // Here the refused character comes last, after text that fits. processEvents lets the box
        // take it out again before the paste.
        typeText(box, kLatin1Text + kEuro);
        QCoreApplication::processEvents();
        QApplication::clipboard()->setText(QStringLiteral(" It") + kQuote + QStringLiteral("s"));
        QMetaObject::invokeMethod(box, "paste");
        QCoreApplication::processEvents();
        const QString shown = box == &rich ? rich.toPlainText() : plain.toPlainText();
        // Only the refused characters are taken out and the rest of the paste stays, so " It" and
        // "s" join into " Its".
        EXPECT_EQ(shown, QStringLiteral("line one\n") + kLatin1Text + QStringLiteral(" Its"));
        EXPECT_EQ(messages(), (QStringList{nonLatin1Message(0x20AC), nonLatin1Message(0x2019)}));
    }
}

TEST_F(Latin1InputTest, InputBoxLineIsGuarded)
{
    QString seenTitle;
    QString seenDefault;
    // The zero-delay timer fires once the modal input box's event loop runs, so it can read the
    // box, type into its line and accept it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        seenDefault = box->textValue();
        auto* line = box->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->clear();
        typeText(line, QStringLiteral("It") + kQuote + QStringLiteral("s ") + kLatin1Text);
        box->accept();
    });
    const QString typed = latin1InputBox(nullptr, QStringLiteral("Notes:"), QStringLiteral("Stelmarin Configuration"),
                                         QStringLiteral("old"));
    EXPECT_EQ(seenTitle, QStringLiteral("Stelmarin Configuration"));
    EXPECT_EQ(seenDefault, QStringLiteral("old"));
    // The refused character is dropped as it is typed, so the returned text lacks it, and one
    // message is recorded.
    EXPECT_EQ(typed, QStringLiteral("Its ") + kLatin1Text);
    EXPECT_EQ(messages(), QStringList{nonLatin1Message(0x2019)});
}

} // namespace
