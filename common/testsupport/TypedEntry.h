#pragma once
// Typing into an entry of a window as a user does, then clicking a button with the mouse, and
// the cases every entry is tried with: texts that are no number, a number beyond its range and
// one within it.
#include "common/controls/msgbox/MsgBoxScript.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QList>
#include <QStringList>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Texts a user may type that are no number at all: letters, nothing, an exponent, two signs.
inline QStringList notANumberTexts()
{
    return {QStringLiteral("abc"), QString(), QStringLiteral("1e3"), QStringLiteral("--5")};
}

// The entry gets the focus (what its window does on entry done), its text is selected and
// replaced key by key.
inline void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
}

// Types into the entry and clicks the button at its centre; the texts of the message boxes
// the click brought.
inline QStringList typeAndClick(QLineEdit* box, const QString& text, QAbstractButton* button)
{
    typeInto(box, text);
    MsgBoxScript::clearRecords();
    QTest::mouseClick(button, Qt::LeftButton);
    QStringList messages;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        messages << r.message;
    return messages;
}

struct TypedCase
{
    QString text;
    QString message;      // the one box the click brings; "" when the text is taken
    bool keepsDocument;   // the document is as it was
};

// The cases of one entry: each text that is no number (the message notANumber with the text
// for %1), then a number beyond the range, then one within it, which is taken. A refused text
// changes nothing, unless beyondIsWritten (a window that writes a number out of range with its
// "Error" line).
inline QList<TypedCase> typedCases(const QString& notANumber, const QString& beyond, const QString& outOfRange,
                                   const QString& within, bool beyondIsWritten = false)
{
    QList<TypedCase> cases;
    for (const QString& text : notANumberTexts())
        cases.append({text, notANumber.arg(text), true});
    cases.append({beyond, outOfRange, !beyondIsWritten});
    cases.append({within, QString(), false});
    return cases;
}

// Types each case into the entry and clicks the button: its box, or none; a refused text stays
// in the entry and, where the case says so, leaves the document as it was.
inline void expectTypedCases(QLineEdit* box, QAbstractButton* button, const QList<TypedCase>& cases,
                             const std::function<QString()>& document)
{
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(box->objectName().toStdString() + " typed \"" + c.text.toStdString() + "\"");
        const QString before = document();
        const QStringList messages = typeAndClick(box, c.text, button);
        EXPECT_EQ(messages.join(QStringLiteral("|")).toStdString(), c.message.toStdString());
        EXPECT_EQ(messages.size(), c.message.isEmpty() ? 0 : 1);
        if (c.keepsDocument)
            EXPECT_EQ(document().toStdString(), before.toStdString());
        if (!c.message.isEmpty())
            EXPECT_EQ(box->text().toStdString(), c.text.toStdString()) << "a refused entry keeps what was typed";
    }
}
