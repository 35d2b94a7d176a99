// The alarm and retransmit editors through the main window's Parameters menu.
#include "gen1/configurators/j5w/frmAlarm.h"
#include "gen1/configurators/j5w/frmRtx.h"
#include "tests/J5wHost.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace j5wtest;

// Fixture over Host whose helpers return the open editor window behind the main window's
// controller, or null when no controller exists, so a test can check that an editor has closed.
class J5wEditors : public Host
{
protected:
    // The controller is tested first, so alarm() called after the editor closes returns nullptr
    // instead of dereferencing a null controller.
    j5w::frmAlarm* alarm() const { return window->ctlAlarm() ? window->ctlAlarm()->window() : nullptr; }
    j5w::frmRtx* rtx() const { return window->ctlRtx() ? window->ctlRtx()->window() : nullptr; }
    // Expects the group to hold a button with this id; QButtonGroup::button returns null for an
    // unknown id, which would crash here.
    static void click(QButtonGroup* group, int id) { group->button(id)->click(); }
};

TEST_F(J5wEditors, AlarmNineRefusesOutOfRangeEntriesInOneBox)
{
    ASSERT_TRUE(start());
    const QString before = data();
    window->mnualm(8)->trigger();
    ASSERT_TRUE(alarm());
    EXPECT_TRUE(alarm()->isVisible());
    EXPECT_EQ(alarm()->windowTitle(), QStringLiteral("Alarm Setup"));
    EXPECT_EQ(alarm()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alarm()->lstTitle()->currentText(), QStringLiteral("Alarm 9"));
    // The expected text keeps its leading space; the comparison is exact.
    EXPECT_EQ(alarm()->setpoint->text(), QStringLiteral(" 105"));
    alarm()->setpoint->setText(QStringLiteral("260"));
    alarm()->ahys->setText(QStringLiteral("0.5"));
    // Records are cleared so the count of one below belongs to the Apply click alone.
    MsgBoxScript::clearRecords();
    alarm()->butApply()->click();
    // Both faults, setpoint 260 above 250 and hysteresis 0.5 below 1, arrive in a single box, one
    // CR LF-ended line each.
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QString::fromUtf8("Alarm 9 setpoint out of range. Use a value between -40 °C and 250 °C.\r\n"
                                "Alarm 9 hysteresis out of range. Use a value between 1 °C and 20 °C.\r\n"));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    // A refused Apply leaves the data string as it was.
    EXPECT_EQ(data(), before);
    // After a refused Apply the title list stays disabled, unlike after a successful one.
    EXPECT_FALSE(alarm()->frTitle()->isEnabled());

    // Closing is refused too; the window stays.
    MsgBoxScript::clearRecords();
    // Exit runs the same check on the same bad entries: one box again, and the window stays open.
    alarm()->butExit()->click();
    EXPECT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_TRUE(alarm()->isVisible());
    EXPECT_EQ(data(), before);
}

// A set point typed and applied by a mouse click, without leaving the box first.
TEST_F(J5wEditors, TypedValueIsAppliedByAClick)
{
    ASSERT_TRUE(start());
    window->mnualm(8)->trigger();
    ASSERT_TRUE(alarm());
    // Waiting for the window to become active lets focus and the key clicks reach the line edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(alarm()));
    QLineEdit* box = alarm()->setpoint;
    box->setFocus();
    // Selecting all first makes the typed "110" replace " 105" instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("110"));
    MsgBoxScript::clearRecords();
    // The text still in the box when the button is pressed must be the value applied.
    QTest::mouseClick(alarm()->butApply(), Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    // The note line puts two spaces before the value.
    EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8("ALARM 9 SET POINT:  110 °C")));
}

TEST_F(J5wEditors, ChoicesReactAsTheRulesSay)
{
    ASSERT_TRUE(start());
    window->mnualm(1)->trigger();
    ASSERT_TRUE(alarm());
    // The label's units follow the chosen source: load current shows " A", winding shows " °C".
    click(alarm()->ch, j5w::SrcILoad);
    EXPECT_EQ(alarm()->lblSet->text(), QStringLiteral(" A"));
    click(alarm()->ch, j5w::SrcWinding);
    EXPECT_EQ(alarm()->lblHys->text(), QString::fromUtf8(" °C"));
    // Picking coil 1 leaves seff button 0 checked.
    click(alarm()->coil, 1);
    EXPECT_TRUE(alarm()->seff->button(0)->isChecked());
    click(alarm()->sfail, 1);
    click(alarm()->cr, j5w::EqFans);
    EXPECT_FALSE(alarm()->cr->button(j5w::EqChange)->isVisible()) << "Change hides once another is chosen";
    // Choosing no equipment resets source to Remote, coil to 0, seff to 1 and sfail to 0, and
    // disables the three frames checked below.
    click(alarm()->cr, j5w::EqNone);
    EXPECT_TRUE(alarm()->ch->button(j5w::SrcRemote)->isChecked());
    EXPECT_TRUE(alarm()->coil->button(0)->isChecked());
    EXPECT_TRUE(alarm()->seff->button(1)->isChecked());
    EXPECT_TRUE(alarm()->sfail->button(0)->isChecked());
    for (QGroupBox* frame : {alarm()->A_source, alarm()->A_coil, alarm()->A_sfall})
        EXPECT_FALSE(frame->isEnabled()) << frame->objectName().toStdString();
    // Choosing pumps enables the source frame again.
    click(alarm()->cr, j5w::EqPumps);
    EXPECT_TRUE(alarm()->A_source->isEnabled());
}

TEST_F(J5wEditors, ClosingOnChangeAsksToDisableTheAlarm)
{
    ASSERT_TRUE(start());
    window->mnualm(1)->trigger();
    ASSERT_TRUE(alarm());
    // Apply asks nothing, and opens the title list.
    MsgBoxScript::clearRecords();
    alarm()->butApply()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_TRUE(alarm()->frTitle()->isEnabled());

    // Closed without a change: nothing is asked or written.
    const QString unchanged = data();
    alarm()->butExit()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    // A null controller shows the editor was closed and released.
    EXPECT_EQ(window->ctlAlarm(), nullptr);
    EXPECT_EQ(data(), unchanged);

    // A change closed on Change is asked about.
    window->mnualm(1)->trigger();
    ASSERT_TRUE(alarm());
    // Marks a change while the equipment remains Change, which leads Exit to ask.
    click(alarm()->chk, 1);
    const QString before = data();
    // push queues the answer for the next box; No keeps the window open and writes nothing.
    MsgBoxScript::push(MsgBoxResult::No);
    alarm()->butExit()->click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const MsgBoxRecord question = MsgBoxScript::lastRecord();
    EXPECT_EQ(question.title, QStringLiteral("WARNING"));
    // DefaultButton2 makes No the default answer.
    EXPECT_EQ(question.flags, MsgBoxFlags::YesNo | MsgBoxFlags::Exclamation | MsgBoxFlags::DefaultButton2);
    EXPECT_EQ(question.message,
              QStringLiteral("\"Connected Equipment \" is Currently Set to \"CHANGE\". Please Select an Option other than "
                             "\"CHANGE\" or Choose to Disable this Alarm.\rDo You Want to Disable this Alarm? (The Alarm Will "
                             "Be Disabled when You Close the Alarm Setup Form.)"));
    ASSERT_TRUE(alarm());
    EXPECT_TRUE(alarm()->isVisible());
    EXPECT_EQ(data(), before);

    // Yes closes the editor and disables the alarm: the note logs it, the menu item hides, the
    // "W," field and mn1 both become -3.
    MsgBoxScript::push(MsgBoxResult::Yes);
    alarm()->butExit()->click();
    EXPECT_EQ(window->ctlAlarm(), nullptr);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("ALARM 1: DISABLED")));
    EXPECT_FALSE(window->mnualm(1)->isVisible());
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("W,"), 1), -3);
    // Only the bits in mask 28 are compared.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("C,"), 2) & 28, 20) << "equipment stays Change";
    EXPECT_EQ(window->mn1, -3);
}

// Apply, clicked with the mouse, leaves the title list closed (it may be opened): one click on
// Done then closes the editor, the alarm editor's and the retransmit editor's alike.
TEST_F(J5wEditors, DoneClosesWithOneClickAfterApply)
{
    ASSERT_TRUE(start());
    // The same steps run once for the alarm editor (k 0) and once for the retransmit editor (k 1),
    // through their shared EditorWindow base.
    for (int k = 0; k < 2; ++k) {
        if (k == 0)
            window->mnualm(2)->trigger();
        else
            window->mnurtx(2)->trigger();
        // The cast gives both operands of the conditional the same pointer type.
        j5w::EditorWindow* editor = k == 0 ? static_cast<j5w::EditorWindow*>(alarm()) : rtx();
        ASSERT_TRUE(editor);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
        if (k == 0)
            click(alarm()->chk, 1);
        else
            rtx()->Full_I->setText(QStringLiteral("19000"));
        MsgBoxScript::clearRecords();
        QTest::mouseClick(editor->butApply(), Qt::LeftButton);
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        EXPECT_TRUE(editor->frTitle()->isEnabled()) << "another item may be chosen";
        EXPECT_FALSE(editor->lstTitle()->view()->isVisible()) << "the list is not opened by itself";
        // With no popup open, the next click lands on Done instead of first closing a popup.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        QTest::mouseClick(editor->butExit(), Qt::LeftButton);
        // Casting to QObject* gives the conditional a common type for the null check.
        EXPECT_EQ(k == 0 ? static_cast<QObject*>(window->ctlAlarm()) : window->ctlRtx(), nullptr);
    }
    // Both edits must persist after the two editors close: bit 64 of "C," field 5, and the 19000
    // typed into Full_I in "E," field 8.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("C,"), 5) & 64, 64);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("E,"), 8), 19000);
}

TEST_F(J5wEditors, TheTitleListRefillsTheSameWindow)
{
    ASSERT_TRUE(start());
    window->mnualm(1)->trigger();
    j5w::frmAlarm* first = alarm();
    ASSERT_TRUE(first);
    click(first->cr, j5w::EqFans);
    click(first->ch, j5w::SrcWinding);
    first->butApply()->click();
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("ALARM 1 CONNECTED EQUIPMENT: FAN(S)")));
    ASSERT_TRUE(first->frTitle()->isEnabled());
    // findText returns -1 when the title is missing, hence the check.
    const int index = first->lstTitle()->findText(QStringLiteral("Alarm 3"));
    ASSERT_GE(index, 0);
    first->lstTitle()->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would.
    emit first->lstTitle()->activated(index);
    // The same window object is refilled: almIndex becomes 3 and the fields show alarm 3's values,
    // with the title list disabled again.
    EXPECT_EQ(alarm(), first);
    EXPECT_EQ(window->almIndex, 3);
    EXPECT_EQ(first->setpoint->text(), QStringLiteral(" 80"));
    EXPECT_TRUE(first->cr->button(j5w::EqChange)->isChecked());
    EXPECT_FALSE(first->frTitle()->isEnabled());
}

TEST_F(J5wEditors, RetransmitEditorFollowsItsSource)
{
    ASSERT_TRUE(start());
    // The data string is edited before the menu is triggered, so the editor reads the new value
    // when it opens.
    setSys(ctx.note.dataString, 6, QStringLiteral("F,"), QStringLiteral("1000"), 7);
    window->mnurtx(1)->trigger();
    ASSERT_TRUE(rtx());
    EXPECT_EQ(rtx()->windowTitle(), QStringLiteral("Analog Retransmit Setup"));
    EXPECT_EQ(rtx()->Full_T->text(), QStringLiteral("160.0"));
    EXPECT_FALSE(rtx()->source->button(j5w::RtxBottomOil)->isVisible());
    EXPECT_TRUE(rtx()->source->button(j5w::RtxAmbient)->isVisible());
    // Switching to load current changes the units label to "A" and the zero field to a whole
    // number.
    rtx()->source->button(j5w::RtxILoad)->click();
    EXPECT_EQ(rtx()->lblZeroT->text(), QStringLiteral("A"));
    // 1001 is one above the 1000 A maximum named in the message.
    rtx()->Full_T->setText(QStringLiteral("1001"));
    MsgBoxScript::clearRecords();
    rtx()->butApply()->click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("RTX 1 full scale load current setting out of range. Use a value between 0 A and 1000 A.\r\n"));
    EXPECT_EQ(rtx()->Zero_T->text(), QStringLiteral("0")) << "whole numbers for load current";
    rtx()->Full_T->setText(QStringLiteral("1000"));
    // With the value corrected, Exit applies and closes; "E," fields 1 and 5 then read 4 and 1000.
    rtx()->butExit()->click();
    EXPECT_EQ(window->ctlRtx(), nullptr);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("E,"), 1), 4);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("E,"), 5), 1000);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("RTX 1 FULL REFERENCE:  1000 A")));
}

TEST_F(J5wEditors, ChannelModelsShowChannelsWithoutConnectedEquipment)
{
    // A profile with model type 9, served as the only model, is what this test starts with.
    LineProfile profile = LineProfile::j5w();
    profile.modelType = 9;
    profile.served.modelTypes = {9};
    ASSERT_TRUE(start(5205, profile, QStringLiteral("QY")));
    // With "G," fields 2 and 3 set to 1 and 0, the expected list shows Channel 3 disabled.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("1"), 2);
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("0"), 3);
    window->mnualm(2)->trigger();
    ASSERT_TRUE(alarm());
    QStringList shown;
    // Ids 0 to 9 are scanned and each is expected to have a button; only visible ones are listed,
    // disabled ones marked " (off)".
    for (int o = 0; o <= 9; ++o) {
        QAbstractButton* b = alarm()->ch->button(o);
        if (b->isVisible())
            shown << b->text() + (b->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Remote"), QStringLiteral("Channel 1"), QStringLiteral("Channel 2"),
                                  QStringLiteral("Channel 3 (off)")}));
    // For this model the connected-equipment frame is hidden while the coil frame is shown.
    EXPECT_FALSE(alarm()->A_conn->isVisible());
    EXPECT_TRUE(alarm()->A_coil->isVisible());
    // One pixel of slack is allowed in the alignment.
    EXPECT_GE(alarm()->A_coil->x(), alarm()->A_seff->x() - 1) << "the coil frame heads the sensor frames' column";
}
