// A control that shows a kept value in place of one it cannot show: marked until the user makes
// a choice on it, whatever that choice is; a window's own filling is no choice.
#include "common/controls/entry/KeptMark.h"
#include "common/controls/entry/ctrVar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(KeptMark, ABoxShowsPartlyTickedUntilAClickTicksIt)
{
    QCheckBox box(QStringLiteral("Enable"));
    box.show();
    markKept(&box, QStringLiteral("5"));
    EXPECT_TRUE(keptUnchosen(&box));
    EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(box.toolTip(), QStringLiteral("kept: 5"));

    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.height() / 2, box.height() / 2));
    EXPECT_FALSE(keptUnchosen(&box));
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_TRUE(box.toolTip().isEmpty());
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.height() / 2, box.height() / 2));
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.height() / 2, box.height() / 2));
    EXPECT_EQ(box.checkState(), Qt::Checked);   // two states once chosen
}

// The date the picker shows typed over itself is a choice; the window setting a date is not.
TEST(KeptMark, APickerLosesItsMarkToTypedTextEvenTheTextItShows)
{
    QDateEdit picker(QDate(2000, 1, 1));
    picker.setDisplayFormat(QStringLiteral("MM/dd"));
    picker.show();
    markKept(&picker, QStringLiteral("13/01 00:00"));
    EXPECT_EQ(picker.toolTip(), QStringLiteral("kept: 13/01 00:00"));

    clearKeptMark(&picker);
    picker.setDate(QDate(2000, 2, 3));
    markKept(&picker, QStringLiteral("13/01 00:00"));
    EXPECT_TRUE(keptUnchosen(&picker));

    picker.setFocus();
    picker.setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(&picker, QStringLiteral("02"));
    EXPECT_EQ(picker.date(), QDate(2000, 2, 3));
    EXPECT_FALSE(keptUnchosen(&picker));
    EXPECT_TRUE(picker.toolTip().isEmpty());
}

// An entry showing its field's 0 in place of a number the field cannot hold: the 0 typed over
// itself is a choice; the window filling it again is not.
TEST(KeptMark, AnEntryLosesItsMarkToTypedTextEvenTheTextItShows)
{
    ctrVar entry;
    entry.setMult(1);
    entry.setMax(20000);
    entry.setMin(0);
    entry.setStoredValue(0);
    entry.show();
    markKept(&entry, QStringLiteral("100000 uA"));
    EXPECT_EQ(entry.Txt_Ctr()->toolTip(), QStringLiteral("kept: 100000 uA"));
    entry.setStoredValue(0);
    EXPECT_TRUE(keptUnchosen(&entry));

    entry.Txt_Ctr()->setFocus();
    entry.Txt_Ctr()->selectAll();
    QTest::keyClicks(entry.Txt_Ctr(), QStringLiteral("0"));
    QTest::keyClick(entry.Txt_Ctr(), Qt::Key_Return);
    EXPECT_EQ(entry.Value(), 0);
    EXPECT_FALSE(keptUnchosen(&entry));
    EXPECT_TRUE(entry.Txt_Ctr()->toolTip().isEmpty());
}

TEST(KeptMark, AListLosesItsMarkToARowChosen)
{
    QComboBox list;
    list.addItems({QStringLiteral("None"), QStringLiteral("Relay 1")});
    markKept(&list, QStringLiteral("Relay 13"));
    list.setCurrentIndex(0);   // the window's filling
    EXPECT_TRUE(keptUnchosen(&list));
    emit list.activated(0);   // the user's choice of the row it shows
    EXPECT_FALSE(keptUnchosen(&list));
}

// A box that shows the kept value itself (a flag of 1 whose text cannot go back) keeps its tick
// while marked; a click is the choice, and a window that counts such choices hears only the one
// made while the mark was on.
TEST(KeptMark, ABoxShowingTheValueItselfKeepsItsTickAndTheChoiceIsHeardOnce)
{
    QCheckBox box(QStringLiteral("Enable"));
    int heard = 0;
    whenKeptChosen(&box, &box, [&heard] { ++heard; });
    box.setChecked(true);
    box.show();
    markKeptShown(&box, QStringLiteral("\"1<0>\""));
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_TRUE(keptUnchosen(&box));
    EXPECT_EQ(box.toolTip(), QStringLiteral("kept: \"1<0>\""));

    const QPoint centre(box.height() / 2, box.height() / 2);
    QTest::mouseClick(&box, Qt::LeftButton, {}, centre);
    EXPECT_EQ(box.checkState(), Qt::Unchecked);
    EXPECT_FALSE(keptUnchosen(&box));
    QTest::mouseClick(&box, Qt::LeftButton, {}, centre);
    EXPECT_EQ(box.checkState(), Qt::Checked);
    EXPECT_EQ(heard, 1);
}

// An option of a group loses its mark to a click on any option of the group, itself included.
TEST(KeptMark, AnOptionLosesItsMarkToAClickOnAnyOptionOfItsGroup)
{
    QWidget frame;
    QRadioButton first(QStringLiteral("First"), &frame);
    QRadioButton second(QStringLiteral("Second"), &frame);
    second.move(0, 40);
    QButtonGroup group;
    group.addButton(&first);
    group.addButton(&second);
    first.setChecked(true);
    frame.show();
    for (QRadioButton* clicked : {&first, &second}) {
        first.setChecked(true);
        markKeptShown(&first, QStringLiteral("\"977<0>\""));
        ASSERT_TRUE(keptUnchosen(&first));
        QTest::mouseClick(clicked, Qt::LeftButton, {}, QPoint(7, clicked->height() / 2));
        EXPECT_FALSE(keptUnchosen(&first)) << qPrintable(clicked->text());
        EXPECT_TRUE(first.toolTip().isEmpty());
    }
}

} // namespace
