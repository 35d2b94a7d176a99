// The option, system and transformer windows over the main window, as a user works them.
#include "common/services/ErrorHandler.h"
#include "gen1/configurators/j5w/frmOption.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "gen1/configurators/j5w/frmTrans.h"
#include "tests/J5wHost.h"

#include <QApplication>
#include <QDateEdit>
#include <QTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDateTimeEdit>
#include <QTest>
#include <QTimeEdit>

using namespace j5wtest;

// Adds nothing to Host; the tests use its start(), window, ctx, data() and the document helpers.
class ParameterWindows : public Host
{
};


TEST_F(ParameterWindows, OptionWindowSwitchesAlarmsAndOutputs)
{
    // Every later line dereferences window, so a failed start stops the test here instead of
    // crashing it.
    ASSERT_TRUE(start());
    {
        // The window lives only in this block, so the checks after the block show that the mask is
        // held by the main window (mn1) and the document, not by the dialog.
        j5w::frmOption option(*window);
        option.show();
        // With the defaults' mask these bits start checked, and bit 0 has no visible row.
        for (int bit : {1, 7, 9, 11, 17, 19})
            EXPECT_TRUE(option.enableOption(bit)->isChecked()) << bit;
        EXPECT_FALSE(option.enableOption(0)->isVisible());
        // Disabling bit 9 and applying hides only menu item mnualm(9). W field 1 becomes -513,
        // which is every bit set except bit 9 (~512). The list names the bit as alarm 10, one
        // above its index.
        option.disableOption(9)->click();
        option.butApply()->click();
        EXPECT_FALSE(window->mnualm(9)->isVisible());
        EXPECT_TRUE(window->mnualm(8)->isVisible());
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("W,"), 1), -513);
        EXPECT_TRUE(listHas(ctx.note, QStringLiteral("ALARM 10: DISABLED")));

        // Turning off bits 17 to 19 and applying hides mnupspa2. Re-enabling 18 is followed by
        // Exit, not Apply, so the checks after the block show that Exit writes the pending click
        // too.
        for (int bit : {17, 18, 19})
            option.disableOption(bit)->click();
        option.butApply()->click();
        EXPECT_FALSE(window->mnupspa2()->isVisible());
        option.enableOption(18)->click();
        option.butExit()->click();
        EXPECT_FALSE(option.isVisible());
    }
    // These menu items follow the mask after Exit: bit 18 on again shows mnupspa2 and mnurtx(2),
    // while bit 17 still off keeps mnurtx(1) hidden.
    EXPECT_TRUE(window->mnupspa2()->isVisible());
    EXPECT_TRUE(window->mnurtx(2)->isVisible());
    EXPECT_FALSE(window->mnurtx(1)->isVisible());
    // The mask outlives the window.
    EXPECT_EQ(window->mn1, -513 & ~((1 << 17) | (1 << 19)));
    // Writing the mask marks the document changed.
    EXPECT_TRUE(window->document().changed());

    // A mask with bits no row holds keeps them through a load and unload.
    {
        // Opening the window and leaving with no click must write back exactly what was stored,
        // including bits no row can show.
        setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-33570817"), 1);
        j5w::frmOption option(*window);
        option.show();
        option.butExit()->click();
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("W,"), 1), -33570817);
    }
}

TEST_F(ParameterWindows, SystemWindowOnTheLevelSixDefaults)
{
    ASSERT_TRUE(start());
    // This snapshot lets the test prove that Exit with no edits leaves the data untouched.
    const QString before = data();
    j5w::frmSys8 sys(*window);
    sys.show();
    EXPECT_EQ(sys.windowTitle(), QStringLiteral("System Parameters"));
    // The defaults show a single titles option for channel 2, hide the LTC and hysteresis frames,
    // and show only the first RTD offset.
    EXPECT_TRUE(sys.frTTL->isVisible());
    EXPECT_EQ(sys.frTTL->title(), QStringLiteral("Channel 2 Titles"));
    EXPECT_TRUE(sys.optTTL[2]->isChecked());
    EXPECT_FALSE(sys.optTTL[1]->isVisible());
    EXPECT_FALSE(sys.frLTC->isVisible());
    EXPECT_FALSE(sys.frHYS->isVisible());
    EXPECT_TRUE(sys.txtRTD[1]->isVisible());
    EXPECT_FALSE(sys.txtRTD[2]->isVisible());
    for (QGroupBox* frame : {sys.frRTD, sys.frFlash, sys.frCons, sys.frOper, sys.frSFR, sys.frPV, sys.frDLS, sys.frSCL,
                             sys.frSBK, sys.frALT})
        EXPECT_TRUE(frame->isVisible()) << frame->objectName().toStdString();
    // Shown formats: an offset with one decimal, a step with two, dates as MM/dd and times as
    // HH:mm.
    EXPECT_EQ(sys.txtRTD[0]->text(), QStringLiteral("0.0"));
    EXPECT_EQ(sys.txtSTEP->text(), QStringLiteral("-0.40"));
    EXPECT_EQ(sys.pickers[0]->text(), QStringLiteral("01/01"));
    EXPECT_EQ(sys.pickers[5]->text(), QStringLiteral("00:00"));

    // Clearing first means any record afterwards can only come from this Exit.
    MsgBoxScript::clearRecords();
    sys.butExit()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_FALSE(sys.isVisible());
    EXPECT_EQ(data(), before);

    // An offset typed as 1.25 is shown and stored rounded.
    j5w::frmSys8 again(*window);
    again.show();
    // Worked: 1.25 is rounded to one decimal, 1.3. It is stored in tenths as 13 in G field 6, and
    // the list shows 1.3 °C.
    again.txtRTD[0]->setText(QStringLiteral("1.25"));
    again.butApply()->click();
    EXPECT_EQ(again.txtRTD[0]->text(), QStringLiteral("1.3"));
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 6), 13);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("RTD 1 OFFSET: 1.3 °C")));

    // A date set in a picker is written as the user sees it.
    again.pickers[2]->setDate(QDate(2000, 11, 5));
    again.pickers[3]->setTime(QTime(18, 45));
    again.butApply()->click();
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("SETBACK STOP DATE: 11/05")));
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("SETBACK STOP TIME: 18:45")));
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("J,"), 8), 11);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("J,"), 11), 45);
}

TEST_F(ParameterWindows, ARefusedApplyKeepsTheShownWindowOpen)
{
    // This start uses another line's profile and model name. The loaded data must equal that
    // profile's level-six default string.
    ASSERT_TRUE(start(8205, LineProfile::j8w(), QStringLiteral("KP/NVB")));
    EXPECT_EQ(data(), LineProfile::j8w().dataString6);
    j5w::frmSys8 sys(*window);
    sys.show();
    // This line's layout differs from the defaults above: the LTC frame is shown, IDF is hidden, a
    // third RTD offset appears and titles are for channel 3.
    EXPECT_TRUE(sys.frLTC->isVisible());
    EXPECT_FALSE(sys.txtIDF->isVisible());
    EXPECT_TRUE(sys.txtRTD[2]->isVisible());
    EXPECT_EQ(sys.frTTL->title(), QStringLiteral("Channel 3 Titles"));
    EXPECT_TRUE(sys.optTTL[1]->isVisible());
    EXPECT_TRUE(sys.optTTL[1]->isChecked());

    // -0.30 lies above the upper bound of -0.40. Exit is then refused with one critical box, the
    // window stays open and applyRejected is set.
    sys.txtSTEP->setText(QStringLiteral("-0.30"));
    MsgBoxScript::clearRecords();
    sys.butExit()->click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("Step size value out of range. Use a value between -20.00 to -0.40°C.\r\n"));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    // The box title uses the model name given to start(), with its slash shown as a hyphen.
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Stelmarin KP-NVB Configuration"));
    EXPECT_TRUE(sys.isVisible());
    EXPECT_TRUE(sys.applyRejected);
    // After the refusal the stored step is still -40 in hundredths, and its list line is
    // unchanged.
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("STEP SIZE: -0.40 °C")));
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 2), -40);

    // Worked: -1.5 is in range. It is stored as -150 hundredths and listed with two decimals. The
    // same Exit also writes the channel 3 title line.
    sys.txtSTEP->setText(QStringLiteral("-1.5"));
    sys.butExit()->click();
    EXPECT_FALSE(sys.isVisible());
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 2), -150);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("STEP SIZE: -1.50 °C")));
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("CHANNEL 3 TITLE: MANTK (MAIN TANK TEMPERATURE)")));
}

TEST_F(ParameterWindows, AStoredDateThePickerCannotHoldIsKeptThroughTheSilentPass)
{
    ASSERT_TRUE(start());
    // J field 4 is set to 0, a date the picker cannot hold.
    setSys(ctx.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("0"), 4);
    const QString stored = data();
    // No error box of the window: the open or the retrieve names such a value.
    ErrorCapture errors;
    // Reloading must leave the 0 as stored and leave the whole data string unchanged.
    window->FileNew(false);
    EXPECT_TRUE(errors.entries().isEmpty());
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("J,"), 4), 0);
    EXPECT_EQ(data(), stored);

    // On screen the picker shows the nearest date it can.
    j5w::frmSys8 sys(*window);
    // The window is not shown here: the picker's text is fixed when the window is built.
    EXPECT_EQ(sys.pickers[0]->text(), QStringLiteral("01/01"));
}

TEST_F(ParameterWindows, TransformerWindow)
{
    ASSERT_TRUE(start());
    {
        // The defaults' choices as the user reads them.
        j5w::frmTrans defaults(*window);
        // Pairs each option the defaults check with the caption the user reads on it.
        const struct
        {
            QRadioButton* option;
            const char* caption;
        } chosen[] = {{defaults.optFCR[0], "Forced"}, {defaults.optACR[0], "Forced"}, {defaults.optFLT[0], "Mineral"},
                      {defaults.optWDT[0], "Rectangular"}};
        for (const auto& c : chosen) {
            EXPECT_TRUE(c.option->isChecked()) << c.caption;
            EXPECT_EQ(c.option->text(), QString::fromLatin1(c.caption));
        }
        // butApply_Click is called directly, not through a button. Worked: option 1 stores 1 in F
        // field 3, and the list reads NATURAL.
        defaults.optFCR[1]->setChecked(true);
        defaults.butApply_Click();
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("F,"), 3), 1);
        EXPECT_TRUE(listHas(ctx.note, QStringLiteral("FLUID CIRCULATION: NATURAL")));
    }
    // Replaces the F record: field 2 is 5000, field 3 is 5 (a circulation no option shows) and
    // field 8 is 2000.
    setTxtCfg(ctx.note.dataString, QStringLiteral("F"), QString(),
              QStringLiteral("F,1,5000,5,0,1,500,1000,2000,200,200,200,10,100,"), false);
    j5w::frmTrans trans(*window);
    trans.show();
    EXPECT_EQ(trans.windowTitle(), QStringLiteral("Transformer Parameter"));
    // A circulation no option shows: none chosen, the frame marked out of range.
    for (QRadioButton* option : trans.optFCR)
        EXPECT_FALSE(option->isChecked());
    // The out-of-range mark sits on the options' parent frame, not on the options.
    EXPECT_TRUE(trans.optFCR[0]->parentWidget()->property("outOfRange").toBool());
    EXPECT_FALSE(trans.frCSG->isVisible());
    // The capacity is shown with a leading space, and F field 8's 2000 is shown in hundredths as
    // 20.00.
    EXPECT_EQ(trans.txtFLC->text(), QStringLiteral(" 5000"));
    EXPECT_EQ(trans.txtPRT->text(), QStringLiteral("20.00"));

    // 400 is below the 500 minimum, so Exit is refused and the capacity stays 5000. The rate typed
    // as 12.345 is still written as 1235 and redisplayed as 12.35. The unmatched circulation 5 is
    // never overwritten.
    trans.txtFLC->setText(QStringLiteral("400"));
    trans.txtPRT->setText(QStringLiteral("12.345"));
    MsgBoxScript::clearRecords();
    trans.butExit()->click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("Fluid capacity value out of range. Use a value between 500 to 50000 GAL.\r\n"));
    EXPECT_TRUE(trans.isVisible());
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("F,"), 2), 5000);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("F,"), 3), 5);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("F,"), 8), 1235);
    EXPECT_EQ(trans.txtPRT->text(), QStringLiteral("12.35"));

    // With 6000 in range Exit closes the window. Circulation 5 still stays, because no option was
    // chosen.
    trans.txtFLC->setText(QStringLiteral("6000"));
    trans.butExit()->click();
    EXPECT_FALSE(trans.isVisible());
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("F,"), 2), 6000);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("FLUID CAPACITY: 6000 GAL")));
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("F,"), 3), 5);
}

TEST_F(ParameterWindows, NoWindowOpensWhileAnExchangeRuns)
{
    ASSERT_TRUE(start());
    int opened = 0;
    // Run from a zero-delay timer inside a dialog's event loop, this counts the active modal
    // window and closes it so that the dialog's exec returns.
    const auto closeAnyDialog = [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++opened;
            modal->close();
        }
    };
    {
        // While this guard lives, each menu action must open no dialog. A dialog would be caught
        // and counted by the timer.
        j5w::frmSDI::ExchangeRunning exchange(*window);
        for (const char* name : {"mnuopt", "mnusys", "mnutrans"}) {
            QTimer::singleShot(0, closeAnyDialog);
            window->action(QString::fromLatin1(name))->trigger();
            // Lets the queued timer run even when no dialog opened, so it cannot fire later and
            // close the dialog opened below.
            QCoreApplication::processEvents();
        }
    }
    EXPECT_EQ(opened, 0);
    QTimer::singleShot(0, closeAnyDialog);
    // Once the guard is gone, trigger blocks in the dialog's loop until the timer closes it. That
    // is why opened is already 1 when trigger returns.
    window->action(QStringLiteral("mnutrans"))->trigger();
    EXPECT_EQ(opened, 1);
}

// Stored values no option or picker shows (the SFR coil 2, the channel title 9, the peak/valley
// event 2, the setback start 02/30): the window shows no option for them and marks them out of
// range; their list lines say they are kept; Done, by the mouse, writes none of them back; an
// option the user clicks is written, its mark goes and its line names it.
TEST_F(ParameterWindows, ValuesNoControlShowsStayUntilTheUserSetsThem)
{
    ASSERT_TRUE(start());
    // Stores the four values the header names: D 1, G 1, I 1, and J fields 4 and 5 as the date
    // 02/30.
    setSys(ctx.note.dataString, 6, QStringLiteral("D,"), QStringLiteral("2"), 1);
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("9"), 1);
    setSys(ctx.note.dataString, 6, QStringLiteral("I,"), QStringLiteral("2"), 1);
    setSys(ctx.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("2"), 4);
    setSys(ctx.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("30"), 5);
    const QString stored = data();
    // Each value's line says it is kept; no other line changes.
    const QString list = ctx.note.settingList.text()
                             .replace(QStringLiteral("SETBACK START DATE: 01/01"), QStringLiteral("SETBACK START DATE: kept: 02/30"))
                             .replace(QStringLiteral("ALARM 8 (SFR) COIL STATUS: NORMALLY DE-ENERGIZED"),
                                      QStringLiteral("ALARM 8 (SFR) COIL STATUS: kept: 2"))
                             .replace(QStringLiteral("CHANNEL 2 TITLE: AMBNT (AMBIENT TEMPERATURE)"),
                                      QStringLiteral("CHANNEL 2 TITLE: kept: 9"))
                             .replace(QStringLiteral("PEAK/VALLEY EVENT: CONTINUOUS"), QStringLiteral("PEAK/VALLEY EVENT: kept: 2"));
    ASSERT_EQ(list.count(QStringLiteral("kept: ")), 4) << list.toStdString();
    // A reload must reproduce both the stored data and that list exactly.
    window->FileNew(false);
    EXPECT_EQ(data(), stored);
    EXPECT_EQ(ctx.note.settingList.text(), list);

    j5w::frmSys8 sys(*window);
    sys.show();
    // Reads the out-of-range mark the window puts on a widget as a dynamic property.
    const auto marked = [](QWidget* w) { return w->property("outOfRange").toBool(); };
    for (const auto& options : {sys.optSFR, sys.optPV})
        for (QRadioButton* option : options)
            EXPECT_FALSE(option->isChecked()) << option->objectName().toStdString();
    for (QRadioButton* option : sys.optTTL)
        EXPECT_FALSE(option->isChecked()) << option->objectName().toStdString();
    // The casts give the initializer list one element type.
    for (QWidget* w : {static_cast<QWidget*>(sys.frSFR), static_cast<QWidget*>(sys.frPV),
                       static_cast<QWidget*>(sys.frTTL), static_cast<QWidget*>(sys.pickers[0])})
        EXPECT_TRUE(marked(w)) << w->objectName().toStdString();
    EXPECT_TRUE(sys.frSFR->toolTip().contains(QStringLiteral("holds 2,"))) << sys.frSFR->toolTip().toStdString();
    EXPECT_TRUE(sys.pickers[0]->toolTip().contains(QStringLiteral("holds 02/30,")));
    // A frame whose value an option does show keeps its ordinary state.
    EXPECT_FALSE(marked(sys.frFlash));
    EXPECT_TRUE(sys.optFLS[1]->isChecked());

    MsgBoxScript::clearRecords();
    // A real mouse click, as the header requires for Done, instead of QAbstractButton::click().
    QTest::mouseClick(sys.butExit(), Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_FALSE(sys.isVisible());
    EXPECT_EQ(data(), stored);
    EXPECT_EQ(ctx.note.settingList.text(), list);

    // The user mends the coil and the title; the others stay as stored.
    j5w::frmSys8 again(*window);
    again.show();
    // The option index is the stored code: optTTL[3] writes 3 to G field 1, and its line names
    // BOTTO.
    clickOption(again.optSFR[1]);
    clickOption(again.optTTL[3]);
    EXPECT_FALSE(marked(again.frSFR));
    EXPECT_FALSE(marked(again.frTTL));
    EXPECT_TRUE(marked(again.frPV));
    QTest::mouseClick(again.butExit(), Qt::LeftButton);
    // The coil and the title take the user's choices. The peak/valley event (2) and the start day
    // (30) stay as stored, and their line still says kept.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("D,"), 1), 1);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 1), 3);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("I,"), 1), 2);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("J,"), 5), 30);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("ALARM 8 (SFR) COIL STATUS: NORMALLY ENERGIZED")));
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("CHANNEL 2 TITLE: BOTTO (BOTTOM OIL TEMPERATURE)")));
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("PEAK/VALLEY EVENT: kept: 2")));
}

// A value the J5W's window cannot show in its own place: the channel 2 title MANTK (code 1, a
// title the line knows but the model offers no option for) is named as out of range, shown
// with no option chosen and its frame marked; a setback start of 02/30 and a daily start at
// 24:00 show as 02/29 and 23:00, marked. The user who types the value shown in a picker's place
// (by keyboard, after a mouse click on it) sets that value; Done writes exactly those two.
TEST_F(ParameterWindows, AValueShownInAKeptValuesPlaceCanBeChosen)
{
    ASSERT_TRUE(start());
    // G field 1 is set to 1, a title code this model offers no option for. The J fields give the
    // start date 02/30 and a daily start hour of 24.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("1"), 1);
    setSys(ctx.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("2"), 4);
    setSys(ctx.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("30"), 5);
    setSys(ctx.note.dataString, 6, QStringLiteral("J,"), QStringLiteral("24"), 12);
    // outOfRangeValues reports the title code with the codes that are allowed. The join in the
    // failure message lists every finding.
    EXPECT_TRUE(outOfRangeValues(data(), ctx.records)
                    .contains(QStringLiteral("The G record, field 1 (channel title), holds 1, where 0, 2 or 3 is allowed.")))
        << outOfRangeValues(data(), ctx.records).join(QLatin1Char('|')).toStdString();

    j5w::frmSys8 sys(*window);
    sys.show();
    EXPECT_TRUE(sys.frTTL->property("outOfRange").toBool());
    for (QRadioButton* option : sys.optTTL)
        EXPECT_FALSE(option->isChecked()) << option->objectName().toStdString();
    for (int picker : {0, 4}) {
        EXPECT_TRUE(sys.pickers[size_t(picker)]->property("outOfRange").toBool());
        // The text typed over the picker's shown value, section by section.
        QDateTimeEdit* edit = sys.pickers[size_t(picker)];
        // The click at x = 4 lands in the first section. After that, typed digits fill each
        // section in turn: 0229 gives 02/29 and 2300 gives 23:00.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(4, edit->height() / 2));
        edit->setCurrentSectionIndex(0);
        QTest::keyClicks(edit, picker == 0 ? QStringLiteral("0229") : QStringLiteral("2300"));
        // Typing a value clears the picker's mark even though the digits match what it already
        // showed.
        EXPECT_FALSE(edit->property("outOfRange").toBool());
    }
    MsgBoxScript::clearRecords();
    QTest::mouseClick(sys.butExit(), Qt::LeftButton);
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    // Only the two typed values are written: J fields 5 and 12 become 29 and 23, and J field 4
    // stays 2.
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("J,"), 4), 2);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("J,"), 5), 29);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("J,"), 12), 23);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 1), 1) << "the title stays until an option is chosen";
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("CHANNEL 2 TITLE: kept: 1")));
    // The title code is then the only finding left.
    EXPECT_EQ(outOfRangeValues(data(), ctx.records),
              QStringList{QStringLiteral("The G record, field 1 (channel title), holds 1, where 0, 2 or 3 is allowed.")});

    j5w::frmSys8 again(*window);
    again.show();
    // Choosing option 2 writes code 2 and leaves no finding at all.
    clickOption(again.optTTL[2]);
    QTest::mouseClick(again.butExit(), Qt::LeftButton);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 1), 2);
    EXPECT_TRUE(outOfRangeValues(data(), ctx.records).isEmpty());
}

// The single-channel line has no titles frame: a title no option shows brings it up, so that
// it can be mended.
TEST_F(ParameterWindows, AHiddenFrameShowsAValueOutOfRange)
{
    // Starts the single-channel line, where the titles frame is normally hidden.
    ASSERT_TRUE(start(4202, LineProfile::j4w(), QStringLiteral("KP")));
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("9"), 1);
    j5w::frmSys8 sys(*window);
    sys.show();
    EXPECT_TRUE(sys.frTTL->isVisible());
    EXPECT_TRUE(sys.frTTL->property("outOfRange").toBool());
    // Option 0 writes code 0. After that, a fresh window has no out-of-range title to show, so the
    // frame is hidden again.
    clickOption(sys.optTTL[0]);
    QTest::mouseClick(sys.butExit(), Qt::LeftButton);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("G,"), 1), 0);
    j5w::frmSys8 mended(*window);
    mended.show();
    EXPECT_FALSE(mended.frTTL->isVisible());
}
