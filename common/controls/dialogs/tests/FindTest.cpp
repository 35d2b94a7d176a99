/*
 * Tests text search at three levels: findTextPosition on a fixed string, findIt on a text view,
 * and the frmFind dialog that drives both. One FindState carries the search text, direction, case
 * flag, last found position and a "text changed" flag from call to call. With that flag set, the
 * next search starts at the caret and a match there counts. Without it, the search goes on past
 * the last match. MsgBoxScript records the boxes, so a failed search is checked by its message and
 * flags.
 */
#include "common/controls/dialogs/FindText.h"
#include "common/controls/dialogs/frmFind.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// The table shows that an upward search needs a match beginning at least two characters before
// start: from 2 the match at 0 is found and from 1 it is not, and from 17 the match at 16 is
// passed over for the one at 8.
TEST(FindTextPosition, Table)
{
    // The lines begin at 0, 8 and 16 and the text is 23 characters long, so "3" at 22 is the last
    // character and 23 is one past the end.
    const QString text = QStringLiteral("Alarm 1\nalarm 2\nALARM 3");
    // dir is kFindDown or kFindUp, and expected is -1 where nothing is found, an empty search text
    // included.
    struct Case { QString what; int start; bool matchCase; int dir; int expected; };
    const QList<Case> cases = {
        {"alarm", 0, false, kFindDown, 0},
        {"alarm", 1, false, kFindDown, 8},
        {"alarm", 0, true, kFindDown, 8},
        {"alarm", 16, false, kFindDown, 16},
        {"alarm", 17, false, kFindDown, -1},
        {"ALARM", 0, true, kFindDown, 16},
        {"3", 22, false, kFindDown, 22},
        {"3", 23, false, kFindDown, -1},
        {"alarm", 0, false, kFindUp, -1},       // from the very start upwards: nothing
        {"alarm", 1, false, kFindUp, -1},
        {"alarm", 2, false, kFindUp, 0},
        {"alarm", 17, false, kFindUp, 8},       // a match at the caret itself is not found again
        {"alarm", 23, false, kFindUp, 16},
        {"alarm", 23, true, kFindUp, 8},
        {"", 0, false, kFindDown, -1},
        {"missing", 0, false, kFindDown, -1},
    };
    // The case is streamed into the failure message, so a failing row can be told apart from the
    // other rows.
    for (const Case& c : cases)
        EXPECT_EQ(findTextPosition(text, c.what, c.start, c.matchCase, c.dir), c.expected)
            << c.what.toStdString() << " start " << c.start << " dir " << c.dir;
}

// Each test gets a new view whose three lines begin at 0, 11 and 23: "Relay" at 0 and 23, "relay"
// at 11.
class FindTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        // Activating the script sends a search's boxes to a record list, where the tests read
        // their message and flags back.
        MsgBoxScript::setActive(true);
        view.setPlainText(QStringLiteral("Relay 1 on\nrelay 2 off\nRelay 3 on"));
    }
    void TearDown() override { MsgBoxScript::reset(); }

    // After a find, the selection start is the position where the match begins.
    int caret() { return view.textCursor().selectionStart(); }
    QString selection() { return view.textCursor().selectedText(); }
    // Setting a position without KeepAnchor drops any selection, which leaves only a caret.
    void putCaret(int pos)
    {
        QTextCursor c = view.textCursor();
        c.setPosition(pos);
        view.setTextCursor(c);
    }

    QTextEdit view;
    FindState state;
};

// Once the text is marked new, the first call finds the match at the caret and clears the flag.
// Later calls continue after lastFindPos, giving 0, 11 and 23, then fail with one box.
TEST_F(FindTest, FindNextMovesPastTheLastMatch)
{
    state.findText = QStringLiteral("relay");
    state.findTextChanged = true;
    putCaret(0);
    EXPECT_EQ(findIt(&view, state), 0);
    EXPECT_EQ(selection(), QStringLiteral("Relay"));
    EXPECT_EQ(caret(), 0);
    EXPECT_EQ(state.lastFindPos, 0);
    EXPECT_FALSE(state.findTextChanged);

    EXPECT_EQ(findIt(&view, state), 11) << "the same text again finds the next one";
    EXPECT_EQ(findIt(&view, state), 23);
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    // The fourth search finds nothing past 23, shows "Cannot find" with flags 0 and leaves the
    // last match selected.
    EXPECT_EQ(findIt(&view, state), -1);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Cannot find \"relay\""));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, 0);
    EXPECT_EQ(caret(), 23) << "the last match stays selected";

    // Back up through the report, case sensitive this time.
    state.findDirection = kFindUp;
    state.matchCase = true;
    // Upwards from the selection at 23 with case on, only the lowercase "relay" at 11 matches, and
    // nothing before it does.
    EXPECT_EQ(findIt(&view, state), 11);
    EXPECT_EQ(findIt(&view, state), -1);
}

TEST_F(FindTest, NewTextStartsAtTheCaret)
{
    state.findText = QStringLiteral("on");
    state.findTextChanged = true;
    // The caret at 8 sits on the "on" of "Relay 1 on".
    putCaret(8);
    EXPECT_EQ(findIt(&view, state), 8);
    state.findText = QStringLiteral("on");
    state.findTextChanged = true;   // marked new again: the match at the caret counts
    EXPECT_EQ(findIt(&view, state), 8);
}

// Upwards from position 0 there is nothing before the caret, and the box quotes the search text.
TEST_F(FindTest, UpFromTheVeryStartCannotFind)
{
    state.findText = QStringLiteral("Relay");
    state.findDirection = kFindUp;
    state.findTextChanged = true;
    putCaret(0);
    EXPECT_EQ(findIt(&view, state), -1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Cannot find \"Relay\""));
}

// findIt takes a QPlainTextEdit as well: in "one two one" the matches are at 0 and 8.
TEST_F(FindTest, WorksOnPlainTextViewsToo)
{
    QPlainTextEdit plain;
    plain.setPlainText(QStringLiteral("one two one"));
    state.findText = QStringLiteral("one");
    state.findTextChanged = true;
    EXPECT_EQ(findIt(&plain, state), 0);
    EXPECT_EQ(findIt(&plain, state), 8);
    EXPECT_EQ(plain.textCursor().selectedText(), QStringLiteral("one"));
}

// The dialog is modeless, and its Find button stays disabled until there is text. Option 1 is down
// and option 0 is up.
TEST_F(FindTest, DialogFollowsTheSearchMenu)
{
    state.findDirection = kFindDown;
    frmFind dlg(state, &view);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Find"));
    EXPECT_FALSE(dlg.isModal());
    EXPECT_FALSE(dlg.butFind()->isEnabled());
    EXPECT_TRUE(dlg.optDirection(1)->isChecked());
    EXPECT_EQ(dlg.txtFind()->toolTip(), QStringLiteral("Text to Find"));
    EXPECT_EQ(dlg.butCancel()->toolTip(), QStringLiteral("Return to Notepad"));

    // "Find Next" without a search text opens the dialog.
    dlg.findNext();
    // With no search text, findNext shows the dialog instead of searching.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.butFind()->isEnabled());

    // Typing enables Find and marks the text new. The click stores the text and matches "relay 2"
    // because case is off.
    QTest::keyClicks(dlg.txtFind(), QStringLiteral("RELAY 2"));
    EXPECT_TRUE(dlg.butFind()->isEnabled());
    EXPECT_TRUE(state.findTextChanged);
    dlg.butFind()->click();
    EXPECT_EQ(state.findText, QStringLiteral("RELAY 2"));
    EXPECT_EQ(selection(), QStringLiteral("relay 2"));

    // The case box and the direction options write into the state at once.
    dlg.chkCase()->click();
    EXPECT_TRUE(state.matchCase);
    dlg.optDirection(0)->click();
    EXPECT_EQ(state.findDirection, kFindUp);
    dlg.txtFind()->setText(QStringLiteral("Relay"));
    // The text typed before Cancel is still taken into the state.
    dlg.butCancel()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(state.findText, QStringLiteral("Relay"));

    // "Find": the view's selection becomes the search text, the case box as last time.
    QTextCursor c = view.textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    view.setTextCursor(c);
    state.findTextChanged = false;
    // showFind fills the box from the view's selection, 0 to 5 here, and keeps the case and
    // direction already in the state.
    dlg.showFind();
    EXPECT_EQ(dlg.txtFind()->text(), QStringLiteral("Relay"));
    EXPECT_TRUE(dlg.chkCase()->isChecked());
    EXPECT_TRUE(dlg.optDirection(0)->isChecked());
    EXPECT_TRUE(state.findTextChanged) << "the next search starts at the caret";

    // "Find Next" with a text searches at once.
    dlg.hide();
    state.findDirection = kFindDown;
    // With the dialog hidden, findNext searches without showing it. Starting at the caret, it
    // matches "Relay" at 0, then skips "relay" at 11 because case is on, and reaches 23.
    dlg.findNext();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(caret(), 0);
    dlg.findNext();
    EXPECT_EQ(caret(), 23);
}

} // namespace
