// The FK line's alarm and retransmit editors through the Parameters menu and the editors'
// controls, on QY and RM units started files-only.
#include "common/testsupport/TypedEntry.h"
#include "gen1/configurators/j5w/frmAlarm.h"
#include "gen1/configurators/j5w/frmRtx.h"
#include "gen1/configurators/j5w/frmSys9.h"
#include "tests/FkHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

using namespace fktest;

namespace {
// The captions of a group's visible options, "(off)" marking a disabled one.
QStringList shownOptions(const QButtonGroup* group)
{
    QStringList shown;
    // Ids are probed upward from 0, and the walk stops at the first id with no button, so the
    // group's ids must run without a gap. An option that isn't visible is left out entirely; a
    // visible but disabled one is kept with the (off) mark.
    for (int id = 0; group->button(id); ++id) {
        const QAbstractButton* b = group->button(id);
        if (b->isVisible())
            shown << b->text() + (b->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return shown;
}
} // namespace

class FkEditors : public FkHost
{
protected:
    // Both helpers look the editor up through the main window on each call and give null once its
    // control has gone. A test can therefore ASSERT_TRUE on them to see whether the editor is
    // open, and never holds a pointer past the editor's closing.
    j5w::frmAlarm* alarm() const { return window->ctlAlarm() ? window->ctlAlarm()->window() : nullptr; }
    j5w::frmRtx* rtx() const { return window->ctlRtx() ? window->ctlRtx()->window() : nullptr; }
    // Clicking the button, rather than setting it checked, runs the group's handlers as a user's
    // click would; the id must name a button of the group.
    static void click(QButtonGroup* group, int id) { group->button(id)->click(); }
    // Joins count consecutive fields of one record, from field first on, with commas. For example,
    // fields("D,", 6, 4) reads fields 6 to 9 of the D record, which are 71,226,2500,0 after Alarm
    // 9 is written.
    QString fields(const char* key, int first, int count) const
    {
        QStringList list;
        for (int k = 0; k < count; ++k)
            list << QString::number(field(key, first + k));
        return list.join(QLatin1Char(','));
    }
};

TEST_F(FkEditors, AlarmNineTakesItsChoicesFromTheControls)
{
    ASSERT_TRUE(startFk(9));
    // Menu item mnualm(8) opens the editor titled Alarm 9, as the title check confirms; the
    // Parameters menu has no Alarm 8 item.
    window->mnualm(8)->trigger();
    ASSERT_TRUE(alarm());
    EXPECT_TRUE(alarm()->isVisible());
    EXPECT_EQ(alarm()->lstTitle()->currentText(), QStringLiteral("Alarm 9"));
    EXPECT_EQ(shownOptions(alarm()->ch), (QStringList{QStringLiteral("Remote"), QStringLiteral("Channel 1"),
                                                      QStringLiteral("Channel 2"), QStringLiteral("Channel 3")}));
    EXPECT_FALSE(alarm()->A_conn->isVisible());
    // Setpoint and hysteresis come from fields 8 and 9 of the D record in tenths of a degree: the
    // default 1050 shows as 105.0 and 10 as 1.0.
    EXPECT_EQ(alarm()->setpoint->text(), QStringLiteral("105.0"));
    EXPECT_EQ(alarm()->ahys->text(), QStringLiteral("1.0"));

    // These choices are packed into the two flags words written below, and the second word carries
    // the trigger picked in altim.
    click(alarm()->ch, 1);
    click(alarm()->coil, 1);
    click(alarm()->sfail, 1);
    click(alarm()->chk, 1);
    click(alarm()->seff, 2);
    click(alarm()->altim, 3);   // Both
    click(alarm()->sbk, 1);
    alarm()->ahys->setText(QStringLiteral("0"));

    // 250.1 is refused, on Apply and on closing: nothing written, the window stays.
    const QString before = data();
    alarm()->setpoint->setText(QStringLiteral("250.1"));
    MsgBoxScript::clearRecords();
    alarm()->butExit()->click();
    // Exactly one box is raised, giving the allowed range of -40 °C to 250 °C, so 250.0 is the
    // highest setpoint the editor accepts.
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QString::fromUtf8("Alarm 9 setpoint out of range. Use a value between -40 °C and 250 °C.\r\n"));
    EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    // Refusal leaves the document unchanged and keeps the editor open, so the user can correct the
    // value.
    EXPECT_EQ(data(), before);
    ASSERT_TRUE(alarm());
    EXPECT_TRUE(alarm()->isVisible());

    alarm()->setpoint->setText(QStringLiteral("250.0"));
    MsgBoxScript::clearRecords();
    // With a valid setpoint, Done writes and closes without any box; the closed editor leaves
    // ctlAlarm null and the main window enabled.
    alarm()->butExit()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << "no CHANGE question on this line";
    EXPECT_EQ(window->ctlAlarm(), nullptr);
    EXPECT_TRUE(window->isEnabled());
    // Worked example: fields 6 to 9 hold the two flags words 71 and 226, the setpoint 250.0 stored
    // as 2500 tenths, and the hysteresis 0.
    EXPECT_EQ(fields("D,", 6, 4), QStringLiteral("71,226,2500,0"));
    EXPECT_TRUE(has("ALARM 9 SET POINT:  250 °C"));
    EXPECT_TRUE(has("ALARM 9 TRIGGER: BOTH"));
    EXPECT_TRUE(has("ALARM 9 SOURCE: CHANNEL 1"));
    EXPECT_TRUE(has("ALARM 9 HYSTERESIS:  0 °C"));
}

TEST_F(FkEditors, TheSecondFlagsWordGivesTheTrigger)
{
    ASSERT_TRUE(startFk(9));
    // Each case stores a second flags word, then opens and closes Alarm 2 without touching it. It
    // expects the trigger option the word selects and the same word back; 224 carries a bit above
    // 64, yet still selects Both and comes back unchanged.
    const struct
    {
        int wordB;
        int option;   // None, Daily, Calendar, Both
    } cases[] = {{0, 0}, {32, 1}, {64, 2}, {96, 3}, {224, 3}};
    for (const auto& c : cases) {
        // Field 6 of the C record is Alarm 2's second flags word, its block holding fields 5 to 8.
        setField("C,", 6, c.wordB);
        window->mnualm(2)->trigger();
        ASSERT_TRUE(alarm());
        EXPECT_TRUE(alarm()->altim->button(c.option)->isChecked()) << c.wordB;
        // Done with nothing changed must clear ctlAlarm before the next pass reopens the editor.
        alarm()->butExit()->click();
        EXPECT_EQ(window->ctlAlarm(), nullptr);
        EXPECT_EQ(field("C,", 6), c.wordB & 224) << "written back as loaded";
    }
}

TEST_F(FkEditors, AnAlarmOnAChannelThatIsOffIsFoundAndHeldForTheSend)
{
    ASSERT_TRUE(startFk(9));
    // Field 2 of the G record is set to 0, which the assertion below sees as the G line reading
    // 1,0,1 for the three channels.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("0"), 2);
    ASSERT_TRUE(data().contains(QStringLiteral("\r\nG,1,0,1,1,1,0,0,0,0,\r\n")));
    // Source code 8 in Alarm 1's first flags word selects Channel 2, as the checked option shows;
    // choosing Channel 3 below turns it into 12.
    setField("C,", 1, 8);
    // The send checks are reset, so the counts below come only from opening this editor.
    window->sendChecks = {};
    window->mnualm(1)->trigger();
    ASSERT_TRUE(alarm());
    EXPECT_TRUE(alarm()->ch->button(2)->isChecked());
    EXPECT_EQ(shownOptions(alarm()->ch), (QStringList{QStringLiteral("Remote"), QStringLiteral("Channel 1"),
                                                      QStringLiteral("Channel 2 (off)"), QStringLiteral("Channel 3")}));
    // Opening the editor counts the alarm on the off Channel 2 once, and records nothing for
    // Channel 3 or for a missing cooling alarm.
    EXPECT_EQ(window->sendChecks.alarmChannel2Off, 1);
    EXPECT_EQ(window->sendChecks.alarmChannel3Off, 0);
    EXPECT_FALSE(window->sendChecks.noCoolingAlarm);

    // Nothing changed: Apply judges nothing, asks nothing and writes nothing (the Send names
    // the channel).
    const QString before = data();
    MsgBoxScript::clearRecords();
    alarm()->butApply()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(data(), before);

    // A real change is judged and written without a box even though the old channel was off: code
    // 12 lands in C field 1, and the list names Channel 3.
    click(alarm()->ch, 3);
    MsgBoxScript::clearRecords();
    alarm()->butApply()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(field("C,", 1), 12);
    EXPECT_TRUE(has("ALARM 1 SOURCE: CHANNEL 3"));
}

TEST_F(FkEditors, RetransmitOneRefusesItsCurrentsThenWritesChannelThree)
{
    ASSERT_TRUE(startFk(9));
    // The source option checked is the stored code minus one: the default code 2 in E field 1
    // checks button 1, Channel 2.
    window->mnurtx(1)->trigger();
    ASSERT_TRUE(rtx());
    EXPECT_EQ(rtx()->windowTitle(), QStringLiteral("Analog Retransmit Setup"));
    EXPECT_EQ(rtx()->lstTitle()->currentText(), QStringLiteral("Retransmit 1"));
    EXPECT_EQ(shownOptions(rtx()->source), (QStringList{QStringLiteral("Channel 1"), QStringLiteral("Channel 2"),
                                                        QStringLiteral("Channel 3")}));
    EXPECT_TRUE(rtx()->source->button(1)->isChecked());
    // Full_T shows E field 5 in tenths, so the default 1600 appears as 160.0.
    EXPECT_EQ(rtx()->Full_T->text(), QStringLiteral("160.0"));

    const QString before = data();
    // A zero current above the full one breaks both bounds at once, so one box lists both
    // messages, each ending in CRLF, and nothing is written.
    rtx()->Zero_I->setText(QStringLiteral("4000"));
    rtx()->Full_I->setText(QStringLiteral("3000"));
    MsgBoxScript::clearRecords();
    rtx()->butApply()->click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QString::fromUtf8("RTX 1 zero scale setting out of range. Use a value between 0 µA and RTX full scale setting "
                                "(MAX: 24000 µA).\r\nRTX 1 full scale setting out of range. Use a value between RTX zero "
                                "scale setting (MIN: 0 µA) and 24000 µA.\r\n"));
    EXPECT_EQ(data(), before);

    // Choosing Channel 3 sets the unit label of the reference fields to °C.
    rtx()->source->button(2)->click();
    EXPECT_EQ(rtx()->lblZeroT->text(), QString::fromUtf8("°C"));
    rtx()->Full_I->setText(QStringLiteral("20000"));
    rtx()->Zero_T->setText(QStringLiteral("-40.0"));
    rtx()->Full_T->setText(QStringLiteral("250.0"));
    MsgBoxScript::clearRecords();
    rtx()->butExit()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(window->ctlRtx(), nullptr);
    // Worked example: source 3 is Channel 3, the currents 4000 and 20000 µA stay as typed, and
    // -40.0 and 250.0 °C are stored as -400 and 2500 tenths.
    EXPECT_EQ(fields("E,", 1, 5), QStringLiteral("3,4000,20000,-400,2500"));
    EXPECT_TRUE(has("RTX 1 SOURCE: CHANNEL 3"));
    EXPECT_TRUE(has("RTX 1 ZERO REFERENCE: -40 °C"));
    EXPECT_TRUE(has("RTX 1 FULL REFERENCE:  250 °C"));
}

// A stored code no channel stands for shows no channel, its frame marked; Apply and Done with
// no change keep it as it came; a channel the user chooses is written.
TEST_F(FkEditors, AnUnknownStoredCodeShowsNoChannelAndIsKept)
{
    ASSERT_TRUE(startFk(9));
    // Retransmit 1 gets code 3 (Channel 3). Retransmit 2, whose block starts at E field 6, gets
    // code 7, which no option stands for.
    setField("E,", 1, 3);
    setField("E,", 6, 7);
    window->mnurtx(1)->trigger();
    ASSERT_TRUE(rtx());
    EXPECT_TRUE(rtx()->source->button(2)->isChecked());
    EXPECT_FALSE(rtx()->R_source->property("outOfRange").toBool());
    // Apply on the unchanged editor comes before switching, and the switch below needs frTitle
    // enabled afterwards.
    rtx()->butApply()->click();
    ASSERT_TRUE(rtx()->frTitle()->isEnabled());
    const int index = rtx()->lstTitle()->findText(QStringLiteral("Retransmit 2"));
    ASSERT_GE(index, 0);
    rtx()->lstTitle()->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt raises only for a user's choice. It
    // is emitted by hand so the editor loads Retransmit 2 as a user's pick would.
    emit rtx()->lstTitle()->activated(index);
    EXPECT_EQ(window->rtxIndex, 2);
    for (QAbstractButton* option : rtx()->source->buttons())
        EXPECT_FALSE(option->isChecked()) << "code 7 shows no channel";
    // With code 7 no option is checked, so the frame carries the outOfRange property and a tool
    // tip naming the code.
    EXPECT_TRUE(rtx()->R_source->property("outOfRange").toBool());
    EXPECT_TRUE(rtx()->R_source->toolTip().contains(QStringLiteral("source code 7")));
    // Apply then Done with no change must keep code 7: no box, and the document equal to this
    // copy.
    const QString before = data();
    MsgBoxScript::clearRecords();
    rtx()->butApply()->click();
    rtx()->butExit()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(window->ctlRtx(), nullptr);
    EXPECT_EQ(data(), before);
    EXPECT_EQ(field("E,", 6), 7);

    window->mnurtx(2)->trigger();
    ASSERT_TRUE(rtx());
    // Picking Channel 3 clears the mark, and Done writes code 3 over the 7.
    rtx()->source->button(2)->click();
    EXPECT_FALSE(rtx()->R_source->property("outOfRange").toBool());
    rtx()->butExit()->click();
    EXPECT_EQ(field("E,", 6), 3);
    EXPECT_TRUE(has("RTX 2 SOURCE: CHANNEL 3"));
}

TEST_F(FkEditors, AnRmShowsChannelOneYetLoadsAStoredChannelTwo)
{
    ASSERT_TRUE(startFk(3));
    ASSERT_EQ(field("G,", 2), 0) << "the system window turned channel 2 off";
    ASSERT_EQ(field("E,", 1), 2);
    window->sendChecks = {};
    // The RM shows only Channel 1, yet the stored code 2 still checks the hidden Channel 2 option
    // and is counted once in rtxChannel2Off.
    window->mnurtx(1)->trigger();
    ASSERT_TRUE(rtx());
    EXPECT_EQ(shownOptions(rtx()->source), QStringList{QStringLiteral("Channel 1")});
    EXPECT_TRUE(rtx()->source->button(1)->isChecked()) << "the hidden Channel 2";
    EXPECT_EQ(window->sendChecks.rtxChannel2Off, 1);
    // Done with no change closes the editor, asks nothing and writes nothing.
    MsgBoxScript::clearRecords();
    rtx()->butExit()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(window->ctlRtx(), nullptr);
    EXPECT_EQ(field("E,", 1), 2);
    window->mnurtx(1)->trigger();
    ASSERT_TRUE(rtx());
    // Choosing Channel 1 (button 0) is a change, so Done writes code 1.
    rtx()->source->button(0)->click();
    rtx()->butExit()->click();
    EXPECT_EQ(window->ctlRtx(), nullptr);
    EXPECT_EQ(field("E,", 1), 1);

    // The alarm editor behaves alike. Code 8 checks the hidden Channel 2 among Remote and Channel
    // 1, and alarmChannel2Off counts 1 since the reset before the retransmit editor opened.
    setField("C,", 1, 8);
    window->mnualm(1)->trigger();
    ASSERT_TRUE(alarm());
    EXPECT_EQ(shownOptions(alarm()->ch), (QStringList{QStringLiteral("Remote"), QStringLiteral("Channel 1")}));
    EXPECT_TRUE(alarm()->ch->button(2)->isChecked()) << "the hidden Channel 2";
    EXPECT_EQ(window->sendChecks.alarmChannel2Off, 1);
}

// The retransmit editor and the system window of a QY unit as a user works them: typed into an
// entry and applied with a mouse click on Apply, text that is no number is called so and a
// number beyond the range is out of range, and neither is written; a number within it is.
TEST_F(FkEditors, TypedEntriesSayWhatIsWrongWithThem)
{
    ASSERT_TRUE(startFk(9));
    // utf keeps the degree and micro signs of the expected messages, and document hands the helper
    // a way to read the data string.
    const auto utf = [](const char* s) { return QString::fromUtf8(s); };
    const auto document = [this] { return data(); };
    window->mnurtx(1)->trigger();
    ASSERT_TRUE(rtx());
    // Each call types into one entry and clicks Apply for each case typedCases lists: text that is
    // no number, an out-of-range value with its message, and a valid value.
    expectTypedCases(rtx()->Full_T, rtx()->butApply(),
                     typedCases(utf("RTX 1 full scale temperature setting (%1) is not a number. Use a value between -40 °C "
                                    "and 250 °C.\r\n"),
                                QStringLiteral("-40.1"),
                                utf("RTX 1 full scale temperature setting out of range. Use a value between -40 °C and "
                                    "250 °C.\r\n"),
                                QStringLiteral("-40")),
                     document);
    // The valid -40 reaches E field 5 as -400 tenths.
    EXPECT_EQ(field("E,", 5), -400);
    rtx()->lstTitle()->hidePopup();
    expectTypedCases(rtx()->Full_I, rtx()->butApply(),
                     typedCases(utf("RTX 1 full scale setting (%1) is not a number. Use a value between RTX zero scale "
                                    "setting (MIN: 0 µA) and 24000 µA.\r\n"),
                                QStringLiteral("24001"),
                                utf("RTX 1 full scale setting out of range. Use a value between RTX zero scale setting "
                                    "(MIN: 0 µA) and 24000 µA.\r\n"),
                                QStringLiteral("24000")),
                     document);
    // The full-scale current is written as typed, 24000 µA being the top of its range.
    EXPECT_EQ(field("E,", 3), 24000);
    rtx()->lstTitle()->hidePopup();
    // A real mouse click on Done closes the editor, so rtx() is null afterwards.
    QTest::mouseClick(rtx()->butExit(), Qt::LeftButton);
    EXPECT_FALSE(rtx());

    // The system window is built on the stack over the main window and shown; it is destroyed when
    // the test ends.
    j5w::frmSys9 sys(*window);
    sys.show();
    expectTypedCases(sys.txtSbkT, sys.butApply(),
                     typedCases(utf("Seasonal setback  value (%1) is not a number. Use a value between -50.0 to 50.0°C.\r\n"),
                                QStringLiteral("50.1"),
                                utf("Seasonal setback  value out of range. Use a value between -50.0 to 50.0°C.\r\n"),
                                QStringLiteral("12.5")),
                     document);
    EXPECT_EQ(field("I,", 4), 125);
    EXPECT_TRUE(has("SEASONAL SETBACK: 12.5 °C"));
    expectTypedCases(sys.txtRTD[2], sys.butApply(),
                     typedCases(utf("RTD 3 offset value (%1) is not a number. Use a value between -25.0 to 25.0°C.\r\n"),
                                QStringLiteral("-25.1"),
                                utf("RTD 3 offset value out of range. Use a value between -25.0 to 25.0°C.\r\n"),
                                QStringLiteral("-25")),
                     document);
    // The offset -25 is stored in G field 8 as -250 tenths.
    EXPECT_EQ(field("G,", 8), -250);
    EXPECT_TRUE(has("RTD 3 OFFSET: -25.0 °C"));
}
