#pragma once
// Opening a program's windows in the test process and checking that each shows its whole
// text (TextFit.h) on a desktop's screen, serves on a field laptop's screen in the runs on
// such a screen, and on every screen opens whole where the screen holds it: windows that a
// call opens are found among the top-level windows, modal
// ones while they wait (a login is answered with the master password, any other modal window
// is closed once checked).
#include "suite/tests/TextFit.h"

#include "common/controls/msgbox/MsgBoxScript.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class WindowSweep : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Checks one window under the program's name and the window's.
    void check(QWidget* window, const QString& program);
    // Runs open; the modal windows it opens are checked while they wait, then closed. Returns
    // the other windows it opened, not yet checked (the caller closes them when done).
    QList<QWidget*> opened(const QString& program, const std::function<void()>& open);
    // Checks every window open opened and closes it.
    void checkAndClose(const QString& program, const std::function<void()>& open);
    // Ctrl+T on a main window: its terminal window, checked and hidden again.
    void checkTerminal(QWidget* mainWindow, const QString& program);

    // What a modal window is given before it is closed (the login its password).
    std::function<void(QWidget*)> beforeModalCloses;

    QStringList problems;
    QStringList checked;   // the windows checked, by name

private:
    static bool designLargerThanSmallScreen(const QWidget* window);
    QString windowName(QWidget* window, const QString& program) const;
    QSet<QWidget*> m_checked;
};

// The master password every login takes.
inline const QString kMasterPassword = QStringLiteral("5190467");
