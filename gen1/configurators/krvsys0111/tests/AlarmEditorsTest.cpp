// KRVCFG0111's alarm and retransmit editors, offscreen in the program started files-only:
// what they open on, the options they offer, the spins' limits and proposals, what Apply and
// OK write into the data string and the full list, the range boxes, the hand-over to the
// relay and module input editors, and the silent passes of the system window's Apply.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/testsupport/TestFolders.h"
#include "common/testsupport/TypedEntry.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"
#include "gen1/common/tests/FieldTexts.h"
#include "gen1/configurators/krvsys0111/AlarmEditor.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"
#include "gen1/configurators/krvsys0111/ParameterWindows.h"
#include "gen1/configurators/krvsys0111/PyrxEditor.h"
#include "gen1/configurators/krvsys0111/RelayEditor.h"
#include "gen1/configurators/krvsys0111/RtxEditor.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"
#include "gen1/configurators/krvsys0111/tests/Krv111ProgramFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace krv111test;
using krv111::frmAlarm;
using krv111::kAlarmSources;
using krv111::frmRtx;

namespace {
// These are settings strings for start. OptionsFollowTheUnit uses them to change which alarm
// sources the unit offers. With kNvb there are no windings, kKp offers winding 1 only, and kKpPyrx
// offers them all.
const QString kKpPyrx = QStringLiteral("USTD, 4,1,KP with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kKp = QStringLiteral("USTD, 4,0,KP, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kNvb = QStringLiteral("USTD, 6,0,NVB, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kCrLf = QStringLiteral("\r\n");

// Each test starts the program, opens editors through the main window's menu items or handlers,
// and reads the document back through field, block, hasLine and list.
class AlarmEditors : public Krv111ProgramFixture
{
protected:
    // The default settings are the ones with the module, where the alarm tests expect every source
    // to be offered.
    void start(const QString& settings = kKpPyrx) { Krv111ProgramFixture::start(settings); }
    // Items are found by prefix and 1-based number, so mnuAlarm with 4 looks up mnuAlarm4.
    QAction* item(const QString& name, int n) const { return window->action(name + QString::number(n)); }
    frmAlarm* openAlarm(int n)
    {
        QAction* a = item(QStringLiteral("mnuAlarm"), n);
        // A hidden item is opened through its click handler rather than trigger, so tests can
        // still reach editors for items the unit hides.
        a->isVisible() ? a->trigger() : window->mnualm_Click(n);
        // This is null when no editor came up.
        return window->frmalm ? window->frmalm->form() : nullptr;
    }
    frmRtx* openRtx(int n)
    {
        QAction* a = item(QStringLiteral("mnuRetransmit"), n);
        a->isVisible() ? a->trigger() : window->mnurtx_Click(n);
        return window->frmrtx ? window->frmrtx->form() : nullptr;
    }
    // Alarm n's five C fields start at 5*(n-1)+1, in the order word, set point, hysteresis,
    // pickup, dropout. For n = 2 that is fields 6 to 10. The tests put the source into the word as
    // code * 256.
    void setAlarm(int n, qint64 word, qint64 setpoint, qint64 hysteresis, qint64 pickup = 0, qint64 dropout = 0)
    {
        const qint64 f[5] = {word, setpoint, hysteresis, pickup, dropout};
        for (int k = 0; k < 5; ++k)
            setField('C', 5 * (n - 1) + k + 1, f[k]);
    }
    // Reads the same five fields back, joined by commas, for example "0,725,10,0,0".
    QString block(char record, int n) const
    {
        QStringList f;
        for (int k = 1; k <= 5; ++k)
            f << QString::number(field(record, 5 * (n - 1) + k));
        return f.join(QLatin1Char(','));
    }
    // The winding's maximum current and CT (secondary in amperes).
    void setWinding(int w, qint64 maxCurrent, qint64 primary, double secondary)
    {
        // The three F fields sit 13 and 16 apart. The secondary is stored in tenths, so a 5 A CT
        // becomes 50.
        setField('F', 6 + w, maxCurrent);
        setField('F', 19 + w, primary);
        setField('F', 22 + w, qRound64(secondary * 10));
    }
    static int checked(const frmAlarm* f)
    {
        // Returns the first checked source option, or -1 when none is checked.
        for (int k = 0; k < kAlarmSources; ++k)
            if (f->ch[k]->isChecked())
                return k;
        return -1;
    }
    static QList<int> shown(const frmAlarm* f)
    {
        QList<int> k;
        for (int i = 0; i < kAlarmSources; ++i)
            if (f->ch[i]->isVisibleTo(const_cast<frmAlarm*>(f)))
                k << i;
        return k;
    }
    // A click on a source option and its settling tick.
    static void choose(frmAlarm* f, int k)
    {
        f->ch[k]->click();
        // The source change settles on Src_Timer's tick, so the boxes and limits can only be
        // checked once that timer stops.
        ASSERT_TRUE(QTest::qWaitFor([f] { return !f->Src_Timer->isActive(); }, 10000));
    }
    static void leave(QWidget* box)
    {
        // A synthetic focus-out runs the box's leave check without moving real focus to another
        // widget.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(box, &out);
    }
    // Closes whatever editors are still open through the window's close handlers. It then drops
    // the message records so the next case counts only its own boxes.
    void closeEditors()
    {
        if (window->frmalm)
            window->frmalm_clos();
        if (window->frmrtx)
            window->frmrtx_clos();
        if (window->frmrly)
            window->frmrly_clos();
        if (window->frmpyrx)
            window->frmpyrx_clos();
        settle();
        // Without this, boxes() would still hold messages from the case before.
        MsgBoxScript::clearRecords();
    }

    TestFolders folders;
};
} // namespace

// ---------------------------------------------------------------- alarm editor

TEST_F(AlarmEditors, StoredSourceOpensOnItsOption)
{
    start();
    struct Case
    {
        int code;
        bool upgraded;
        int option;
        int written;   // the source Apply writes
    };
    // A code that selects no option shows none and stays as it was until the user chooses; so
    // do the older channel 3 codes, shown as channel 3. An upgraded file's older codes of none
    // and sensor failure become the present ones.
    const Case cases[] = {
        {13, false, 9, 13}, {14, false, 9, 14},  {15, false, -1, 15},  {19, false, -1, 19},   {20, false, -1, 20},
        {20, true, 20, 21}, {21, true, 21, 22}, {21, false, 20, 21}, {22, false, 21, 22}, {40, false, -1, 40},
    };
    // G 1 on keeps channel 3 offered. ChannelOffBecomesRemote sets it to 0 to switch that channel
    // off.
    setField('G', 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The upgrade flag changes how codes 20 and 21 are read. It is cleared again after the
        // loop so later code sees the default.
        state().layoutUpgraded = c.upgraded;
        // Alarm 2 gets set point 800 and hysteresis 10, both in tenths.
        setAlarm(2, c.code * 256, 800, 10);
        frmAlarm* f = openAlarm(2);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Alarm Setup"));
        EXPECT_EQ(f->A_title->text(), QStringLiteral("Alarm 2"));
        EXPECT_FALSE(window->isEnabled());
        EXPECT_EQ(checked(f), c.option);
        // Apply writes the word even when no option is checked. Field C 6 is alarm 2's word. For
        // example, {20, true, 20, 21} opens on option 20 and writes source 21.
        f->Command->click();
        EXPECT_EQ(field('C', 6) / 256, c.written);
        closeEditors();
        // Closing the editor gives the main window back.
        EXPECT_TRUE(window->isEnabled());
    }
    state().layoutUpgraded = false;
}

TEST_F(AlarmEditors, SourceChangeProposesLimitsAndValues)
{
    start();
    // Winding 1 gets a 2000 A maximum and a 1000:5 CT, which sets the current limits used below.
    setWinding(1, 2000, 1000, 5);
    // A set point of 700 and a hysteresis of 10 in tenths open as 70.0 and 1.0.
    setAlarm(1, 0, 700, 10);
    frmAlarm* f = openAlarm(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->ALM_Var[0]->text(), QStringLiteral("70.0"));
    EXPECT_EQ(f->ALM_Var[1]->text(), QStringLiteral("1.0"));
    // The spin counts tenths: -400 to 2000 stands for -40.0 to 200.0 °C, and the hysteresis goes
    // up to 200 (20.0).
    EXPECT_EQ(f->UD_Ctr[0]->minimum(), -400);
    EXPECT_EQ(f->UD_Ctr[0]->maximum(), 2000);
    EXPECT_EQ(f->UD_Ctr[1]->maximum(), 200);
    struct Step
    {
        int option;
        QString setpoint, hysteresis, unit;
        qint32 maximum;
    };
    // The current maximum of 4000 is twice winding 1's 2000 A, and the proposed 2000 is half of
    // that. Choosing option 0 again restores the values the editor opened with.
    const Step steps[] = {
        {5, "2000", "10", " A", 4000},        // entering a current: half the highest current
        {0, "70.0", "1.0", " °C", 2000},      // the opening source: the opening values
        {5, "2000", "10", " A", 4000},
        {1, "100.0", "5.0", " °C", 2000},     // leaving a current
        {10, "100.0", "5.0", " °C", 2000},    // temperature to temperature keeps the boxes
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.option);
        choose(f, s.option);
        EXPECT_EQ(f->ALM_Var[0]->text(), s.setpoint);
        EXPECT_EQ(f->ALM_Var[1]->text(), s.hysteresis);
        EXPECT_EQ(f->ALM_Label[0]->text(), s.unit);
        EXPECT_EQ(f->UD_Ctr[0]->maximum(), s.maximum);
    }
    // The spin steps from the box's value and shows value / multiplier.
    f->ALM_Var[0]->setText(QStringLiteral("199.5"));
    // With 199.5 in the box, one press steps the spin from 1995 to 1996, which shows as 199.6.
    f->UD_Ctr[0]->press(1);
    f->UD_Ctr[0]->release();
    EXPECT_EQ(f->ALM_Var[0]->text(), QStringLiteral("199.6"));
    EXPECT_EQ(f->UD_Ctr[0]->value(), 1996);
    f->UD_Ctr[0]->press(1);
    // A zero interval lets the hold timer fire without delay, so the wait sees the step grow.
    f->UD_Ctr[0]->holdTimer()->setInterval(0);
    ASSERT_TRUE(QTest::qWaitFor([f] { return f->UD_Ctr[0]->step() > 1; }, 10000));
    // Held down, the step reaches 11. Releasing brings it back to 1, and the value never passes
    // the maximum of 2000.
    EXPECT_EQ(f->UD_Ctr[0]->step(), 11);
    f->UD_Ctr[0]->release();
    EXPECT_EQ(f->UD_Ctr[0]->step(), 1);
    EXPECT_LE(f->UD_Ctr[0]->value(), 2000);
}

TEST_F(AlarmEditors, OptionsFollowTheUnit)
{
    struct Case
    {
        const char* what;
        QString settings;
        qint32 g13, g15;
        qint32 w3Gp;   // general-purpose bits of inputs 1 to 3
        qint64 word;
        QList<int> hidden;
        int option;    // chosen at opening (-1: none, the stored source being one the unit hides)
    };
    const Case cases[] = {
        {"no windings without the KP flag", kNvb, 1, 1, 0, 5 * 256, {1, 2, 3, 4, 5, 6, 7, 8}, -1},
        {"KP without the module: winding 1 only", kKp, 1, 1, 0, 6 * 256, {2, 3, 4, 6, 7, 8}, -1},
        {"no LTC function, channel 2 off", kKpPyrx, 0, 0, 0, 10 * 256, {10, 11, 12}, -1},
        {"input 2 general purpose", kKpPyrx, 1, 1, 2, 2 * 256, {2}, -1},
        {"all offered", kKpPyrx, 1, 1, 0, 4 * 256, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(c.settings);
        // With G 13 and G 15 both at 0, as in the third case, options 10 to 12 are hidden.
        setField('G', 13, c.g13);
        setField('G', 15, c.g15);
        // The case's general-purpose bits start at bit 13 of W 3. A value of 2 marks input 2 and
        // hides option 2.
        setField('W', 3, 8331263 | (c.w3Gp << 13));
        setAlarm(1, c.word, 700, 10);
        frmAlarm* f = openAlarm(1);
        ASSERT_NE(f, nullptr);
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12})
            EXPECT_EQ(f->ch[k]->isVisibleTo(f), !c.hidden.contains(k)) << k;
        // Options 13 and 14 stay hidden under every unit in these cases.
        EXPECT_FALSE(f->ch[13]->isVisibleTo(f));
        EXPECT_FALSE(f->ch[14]->isVisibleTo(f));
        EXPECT_EQ(checked(f), c.option);
        // When the stored source is hidden, no option is chosen. The set point and sensor failure
        // boxes are then disabled, while the trigger and operate relay stay editable.
        if (c.option == -1) {
            EXPECT_FALSE(f->A_setpoint->isEnabled());
            EXPECT_FALSE(f->A_sfall->isEnabled());
            EXPECT_TRUE(f->A_trigger->isEnabled());
            EXPECT_TRUE(f->A_oprelay->isEnabled());
        }
        closeEditors();
    }
    // The general-purpose input 2: its caption, and it takes no parameter.
    start();
    // With input 2 general purpose, option 6 takes the caption PYRX Aux 2. Once chosen, it
    // disables every parameter box.
    setField('W', 3, 8331263 | (2 << 13));
    frmAlarm* f = openAlarm(1);
    EXPECT_EQ(f->ch[0]->text(), QStringLiteral(" Top Oil Temp"));
    EXPECT_EQ(f->ch[5]->text(), QStringLiteral(" Winding 1 Current"));
    EXPECT_EQ(f->ch[6]->text(), QStringLiteral(" PYRX Aux 2"));
    choose(f, 6);
    for (QWidget* w : {static_cast<QWidget*>(f->A_setpoint), static_cast<QWidget*>(f->hys), static_cast<QWidget*>(f->A_sfall),
                       static_cast<QWidget*>(f->A_seasonal_setback), static_cast<QWidget*>(f->A_trigger),
                       static_cast<QWidget*>(f->A_oprelay), static_cast<QWidget*>(f->ALM_Var[2])})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Option 6 is written as source 14.
    EXPECT_EQ(window->frmalm->source(), 14);
}

// A set point no box can show typed (99999: 9999.9, past the box's five characters, shown
// whole) stays through the silent rebuild, its line "Error"; the shown editor refuses it on OK
// and leaves it on
// Cancel; a hysteresis typed alone is written without it; a set point typed is written.
TEST_F(AlarmEditors, ASetPointNoBoxCanShowStaysUntilTyped)
{
    start();
    setAlarm(1, 0, 99999, 10);
    // The silent pass rebuilds alarm 1 without showing it. The field keeps 99999 while its line
    // reads Error.
    window->runEditorSilently(Krv111Windows::Editor::Alarm, 1);
    EXPECT_EQ(block('C', 1), QStringLiteral("0,99999,10,0,0"));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1 SET POINT: Error")));

    frmAlarm* f = openAlarm(1);
    EXPECT_EQ(f->ALM_Var[0]->text(), QStringLiteral("9999.9"));
    MsgBoxScript::clearRecords();
    // Closed with no change, it judges nothing and writes nothing.
    f->Command2->click();
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_FALSE(window->frmalm);
    settle();
    EXPECT_EQ(block('C', 1), QStringLiteral("0,99999,10,0,0"));
    // Another value changed: the set point is not judged, and stays.
    f = openAlarm(1);
    f->ALM_Var[2]->selectAll();
    QTest::keyClicks(f->ALM_Var[2], QStringLiteral("5"));
    f->Command2->click();
    EXPECT_EQ(boxes(), QStringList());
    settle();
    EXPECT_EQ(block('C', 1), QStringLiteral("0,99999,10,5,0"));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1 SET POINT: Error")));
    // Typed out of range, it is refused.
    f = openAlarm(1);
    // Emitting textEdited marks the box as typed without changing its text, so this time OK judges
    // the set point.
    emit f->ALM_Var[0]->textEdited(f->ALM_Var[0]->text());
    f->Command2->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
                           "Alarm 1 setpoint ( 9999.9 °C) out of range. Use a value between -40 °C and  200 °C.")});
    ASSERT_TRUE(window->frmalm);
    // Cancel after the refusal leaves the record as it was.
    f->Command1->click();
    settle();
    EXPECT_EQ(block('C', 1), QStringLiteral("0,99999,10,5,0"));

    f = openAlarm(1);
    f->ALM_Var[1]->selectAll();
    // A hysteresis of 2.5 is stored as 25 tenths, while the untouched set point keeps 99999.
    QTest::keyClicks(f->ALM_Var[1], QStringLiteral("2.5"));
    f->Command->click();
    EXPECT_EQ(block('C', 1), QStringLiteral("0,99999,25,5,0"));
    f->ALM_Var[0]->selectAll();
    // A typed 100 becomes 1000 tenths. OK accepts it, writes it and closes the editor.
    QTest::keyClicks(f->ALM_Var[0], QStringLiteral("100"));
    f->Command2->click();
    settle();
    EXPECT_EQ(block('C', 1), QStringLiteral("0,1000,25,5,0"));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1 SET POINT:  100 °C")));
    EXPECT_FALSE(window->frmalm);
}

TEST_F(AlarmEditors, LeavingABoxOutOfRange)
{
    struct Case
    {
        qint64 scale250;
        int box;
        QString typed;
        QString message;
        QString restored;
    };
    const Case cases[] = {
        {0, 0, "300", "Alarm 1 setpoint (300  °C) out of range. Use a value between -40.0 and 200.0  °C", "70.0"},
        {1, 0, "300", "Alarm 1 setpoint (300  °C) out of range. Use a value between -40.0 and 250.0  °C", "70.0"},
        {0, 1, "21", "Alarm 1 hysteresis (21  °C) out of range. Use a value between 0.0 and 20.0  °C", "1.0"},
        {0, 3, "-1", "Alarm 1 drop out delay (-1 Sec) out of range. Use a value between 0 and 99999 Sec", "0"},
        // Text that is not a number is called so, even where 0 or its leading number would fit.
        {0, 0, "abc", "Alarm 1 setpoint (abc) is not a number. Use a value between -40.0 and 200.0  °C", "70.0"},
        {0, 1, "1e1", "Alarm 1 hysteresis (1e1) is not a number. Use a value between 0.0 and 20.0  °C", "1.0"},
        {0, 2, "", "Alarm 1 pick up delay () is not a number. Use a value between 0 and 99999 Sec", "0"},
        {0, 3, "--5", "Alarm 1 drop out delay (--5) is not a number. Use a value between 0 and 99999 Sec", "0"},
        {0, 0, "200", "", "200.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        start();
        // G 12 at 1 raises the temperature limit from 200.0 to 250.0, as the first two cases show.
        setField('G', 12, c.scale250);
        setAlarm(1, 0, 700, 10);
        frmAlarm* f = openAlarm(1);
        f->ALM_Var[c.box]->setText(c.typed);
        // Leaving the box judges it. A refused entry is replaced by the text the box opened with.
        leave(f->ALM_Var[c.box]);
        // The last case, 200, is the limit itself. It is accepted without a box and shown as
        // 200.0.
        EXPECT_EQ(boxes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        if (!c.message.isEmpty())
            EXPECT_EQ(MsgBoxScript::lastRecord().title, krv111::kProgramTitle);
        EXPECT_EQ(f->ALM_Var[c.box]->text(), c.restored);
        closeEditors();
    }
}

// A set point typed and confirmed by a mouse click on Apply or OK, without leaving the box
// first: the click writes what was typed, or, when leaving the box refuses it, does nothing.
TEST_F(AlarmEditors, TypedValueThenAClickOnApplyOrOk)
{
    start();
    setAlarm(1, 0, 700, 10);
    frmAlarm* f = openAlarm(1);
    ASSERT_NE(f, nullptr);
    // Typing and the focus checks need the editor to hold real focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QLineEdit* box = f->ALM_Var[0];
    const auto typeInto = [box](const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    typeInto(QStringLiteral("72.5"));
    QTest::mouseClick(f->Command, Qt::LeftButton);
    // 72.5 is stored as 725 tenths.
    EXPECT_EQ(block('C', 1), QStringLiteral("0,725,10,0,0"));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();

    typeInto(QStringLiteral("300"));
    // 300 is over 200.0. The refusal on leaving the box comes first, so the OK click writes
    // nothing and focus returns to the box, which again shows the last accepted text.
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    settle();
    EXPECT_EQ(boxes().size(), 1);
    ASSERT_TRUE(window->frmalm) << "the refused entry keeps its window open";
    EXPECT_TRUE(box->hasFocus());
    EXPECT_EQ(box->text(), QStringLiteral("72.5"));
    EXPECT_EQ(block('C', 1), QStringLiteral("0,725,10,0,0"));
}

// A C record longer than its layout (two fields after it): alarm 1's set point typed and applied,
// then OK: the set point changes, and the fields after the layout stay as they came.
TEST_F(AlarmEditors, AnEditKeepsTheFieldsAfterTheLayout)
{
    start();
    setAlarm(1, 0, 700, 10);
    const QString c = gen1test::recordLineOf(data(), QLatin1Char('C'));
    ASSERT_FALSE(c.isEmpty());
    // Appends the two fields "7,x," after the C record's own fields.
    ctx.note.dataString.setText(gen1test::withRecordLine(data(), QLatin1Char('C'), c + QStringLiteral("7,x,")));
    frmAlarm* f = openAlarm(1);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    QLineEdit* box = f->ALM_Var[0];
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("72.5"));
    QTest::mouseClick(f->Command, Qt::LeftButton);
    settle();
    // Apply was clicked first. OK follows only while the editor is still open.
    if (window->frmalm)
        QTest::mouseClick(window->frmalm->form()->Command2, Qt::LeftButton);
    settle();
    EXPECT_EQ(block('C', 1), QStringLiteral("0,725,10,0,0"));
    EXPECT_TRUE(gen1test::recordLineOf(data(), QLatin1Char('C')).endsWith(QStringLiteral(",7,x,")))
        << gen1test::recordLineOf(data(), QLatin1Char('C')).toStdString();
}

// Cancel throws the typed text away with one click, refused text included: no box, the
// editor closes, nothing is written.
TEST_F(AlarmEditors, CancelClosesAtOnceOverRefusedText)
{
    for (const QString& typed : {QStringLiteral("300"), QStringLiteral("abc")}) {
        SCOPED_TRACE(typed.toStdString());
        start();
        setAlarm(1, 0, 700, 10);
        frmAlarm* f = openAlarm(1);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        const QString before = data();
        QLineEdit* box = f->ALM_Var[0];
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Records are cleared here so boxes() counts only what the Cancel click brings up.
        MsgBoxScript::clearRecords();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        settle();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(window->frmalm) << "one click closes the editor";
        EXPECT_EQ(data(), before);
        EXPECT_EQ(block('C', 1), QStringLiteral("0,700,10,0,0"));
        closeEditors();
    }
}

TEST_F(AlarmEditors, RelayListOffersPresentRelays)
{
    start();
    // Bits 20, 21 and 31 give relays 1, 2 and 12, so relay n sits at bit 19 + n. The cast through
    // qint32 stores bit 31 as a negative field.
    setField('W', 1, qint64(qint32((1u << 20) | (1u << 21) | (1u << 31))));
    // Judging by the words the apply tests expect, the low bits hold the relay number. Relay 5 is
    // not among those present, so the list opens on None.
    setAlarm(1, 5, 700, 10);
    frmAlarm* f = openAlarm(1);
    QStringList entries;
    for (int i = 0; i < f->oprelay->count(); ++i)
        entries << f->oprelay->itemText(i);
    EXPECT_EQ(entries, (QStringList{"None", "Relay 1", "Relay 2", "Relay 12"}));
    EXPECT_EQ(f->oprelay->currentText(), QStringLiteral("None"));
}

// ---------------------------------------------------------------- alarm apply

TEST_F(AlarmEditors, ApplyWritesWordValuesAndLines)
{
    start();
    setWinding(1, 2000, 1000, 5);
    struct Case
    {
        const char* what;
        int option;
        QString setpoint, hysteresis, pickup, dropout;
        bool sfail, sbk;
        int trigger;   // option: 0 None, 1 Daily, 2 Calendar, 3 Both
        int relay;     // list index
        QString record;
        QStringList lines;
        QStringList messages;
    };
    // In 211 = 128 + 64 + 16 + 3, the two checked boxes give 128 and 64, the daily trigger 16, and
    // relay 3 gives 3. In 1312 = 5 * 256 + 32, winding 1's current is the source and 32 is the
    // calendar trigger. Hysteresis 0.5 is stored as 5, and a 4.5 s dropout as 4.
    const Case cases[] = {
        {"word of every option", 0, "72.5", "0.5", "3", "4.5", true, true, 1, 3, "211,725,5,3,4",
         {"ALARM 1 SOURCE: TOP OIL", "ALARM 1 TRIGGER: DAILY", "ALARM 1 SETBACK: ENABLED",
          "ALARM 1 SENSOR FAILURE: ENABLED", "ALARM 1 SET POINT:  72.5 °C", "ALARM 1 HYSTERESIS:  .5 °C",
          "ALARM 1 OPERATE RELAY:  3", "ALARM 1 PICKUP DELAY:  3 S", "ALARM 1 DROPOUT DELAY:  4 S"},
         {}},
        // A refused Apply names what is wrong and writes nothing: the document and its list stay
        // as they were.
        {"temperature out of range", 0, "210", "1", "0", "0", false, false, 0, 0, "", {},
         {"Alarm 1 setpoint ( 210 °C) out of range. Use a value between -40 °C and  200 °C."}},
        {"current out of range", 5, "4001", "201", "-1", "-5", false, true, 3, 0, "", {},
         {"Alarm 1 setpoint ( 4001 A) out of range. Use a value between 0 A and 4000 A.",
          "Alarm 1 hysteresis out of range. Use a value between 0 A and 200 A.",
          "Alarm 1 pickup delay out of range. Use a value between 0 S and 99999 S.",
          "Alarm 1 dropout delay out of range. Use a value between 0 S and 99999 S."}},
        {"current in range, text without a number", 5, "4000", "x", "", "0", false, false, 2, 0, "", {},
         {"Alarm 1 hysteresis (x) is not a number. Use a value between 0 A and 200 A.",
          "Alarm 1 pickup delay () is not a number. Use a value between 0 S and 99999 S."}},
        {"a set point that only begins with a number", 0, "1e3", "1", "0", "0", false, false, 0, 0, "", {},
         {"Alarm 1 setpoint (1e3) is not a number. Use a value between -40 °C and  200 °C."}},
        {"temperature hysteresis", 11, "-40", "20.5", "0", "0", false, false, 0, 0, "", {},
         {"Alarm 1 hysteresis out of range. Use a value between 0 °C and 20 °C."}},
        {"current in range", 5, "4000", "200", "0", "5", false, false, 2, 0, "1312,4000,200,0,5",
         {"ALARM 1 SOURCE: CURRENT 1", "ALARM 1 SET POINT:  4000 A", "ALARM 1 HYSTERESIS:  200 A",
          "ALARM 1 DROPOUT DELAY:  5 S", "ALARM 1 TRIGGER: CALENDAR"},
         {}},
    };
    // The cases share one started program, so each editor opens on whatever the case before left
    // behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmAlarm* f = openAlarm(1);
        ASSERT_NE(f, nullptr);
        choose(f, c.option);
        f->ALM_Var[0]->setText(c.setpoint);
        f->ALM_Var[1]->setText(c.hysteresis);
        f->ALM_Var[2]->setText(c.pickup);
        f->ALM_Var[3]->setText(c.dropout);
        f->Checksf->setChecked(c.sfail);
        f->Checkssb->setChecked(c.sbk);
        f->altim[c.trigger]->setChecked(true);
        f->oprelay->setCurrentIndex(c.relay);
        const QString dataBefore = data(), listBefore = list();
        f->Command->click();
        EXPECT_EQ(boxes(), c.messages);
        // oor is set exactly when a box came up.
        EXPECT_EQ(window->frmalm->oor, !c.messages.isEmpty());
        // Apply leaves it open.
        EXPECT_TRUE(f->isVisible());
        if (c.messages.isEmpty()) {
            EXPECT_EQ(block('C', 1), c.record);
            for (const QString& line : c.lines)
                EXPECT_TRUE(hasLine(line)) << line.toStdString();
            // The visible list follows.
            EXPECT_TRUE(state().visibleList.contains(c.lines.first()));
        } else {
            EXPECT_EQ(data(), dataBefore);
            EXPECT_EQ(list(), listBefore);
        }
        closeEditors();
    }
}

TEST_F(AlarmEditors, ChannelOffBecomesRemote)
{
    start();
    frmAlarm* f = openAlarm(3);
    choose(f, 9);
    f->Checksf->setChecked(true);
    f->Checkssb->setChecked(true);
    f->altim[1]->setChecked(true);
    f->oprelay->setCurrentIndex(f->oprelay->findText(QStringLiteral("Relay 2")));
    // The channel is switched off after its option was chosen, so OK finds that source no longer
    // offered.
    setField('G', 1, 0);
    f->Command2->click();
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 3 SOURCE: REMOTE")));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 3 SENSOR FAILURE: DISABLED")));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 3 SETBACK: DISABLED")));
    // 5376 is 21 * 256, the remote source. The 16 and 2 keep the daily trigger and relay 2, while
    // sensor failure and setback are dropped.
    EXPECT_EQ(field('C', 11), 5376 + 16 + 2);
    // OK handed over to the operate relay's editor.
    EXPECT_FALSE(window->frmalm);
    ASSERT_TRUE(window->frmrly);
    EXPECT_EQ(window->frmrly->form()->A_title->text(), QStringLiteral("Relay 2"));
    // editItemNr names the relay the hand-over opened.
    EXPECT_EQ(window->editItemNr, 2);
}

TEST_F(AlarmEditors, OkHandsOver)
{
    start();
    // Relay 4, none, and module input 5.
    frmAlarm* f = openAlarm(1);
    f->oprelay->setCurrentIndex(f->oprelay->findText(QStringLiteral("Relay 4")));
    f->Command2->click();
    settle();
    EXPECT_FALSE(window->frmalm);
    ASSERT_TRUE(window->frmrly);
    EXPECT_TRUE(window->frmrly->form()->isVisible());
    EXPECT_EQ(window->frmrly->form()->A_title->text(), QStringLiteral("Relay 4"));
    EXPECT_FALSE(window->isEnabled());
    closeEditors();

    f = openAlarm(1);
    // With the relay at None, OK closes without a hand-over and gives the main window back.
    f->oprelay->setCurrentIndex(0);
    f->Command2->click();
    settle();
    EXPECT_FALSE(window->frmalm);
    EXPECT_FALSE(window->frmrly);
    EXPECT_TRUE(window->isEnabled());

    const QString sourceLine = QStringLiteral("ALARM 1 SOURCE: TOP OIL");
    ASSERT_TRUE(hasLine(sourceLine));
    const QString before = block('C', 1);
    f = openAlarm(1);
    // Option 16 is a module input. Apply leaves the alarm's record and source line alone and only
    // records input 5 in editPyrxNr. OK then opens that input's editor.
    ASSERT_TRUE(f->ch[16]->isVisibleTo(f));
    choose(f, 16);
    f->Command->click();
    EXPECT_EQ(block('C', 1), before);
    EXPECT_TRUE(hasLine(sourceLine));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1 TRIGGER: NONE")));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1 OPERATE RELAY: NONE")));
    EXPECT_EQ(window->editPyrxNr, 5);
    EXPECT_TRUE(window->frmalm);
    f->Command2->click();
    settle();
    EXPECT_FALSE(window->frmalm);
    ASSERT_TRUE(window->frmpyrx);
    EXPECT_EQ(window->frmpyrx->form()->A_title->text(), QStringLiteral("PYRX  5"));
    EXPECT_EQ(block('C', 1), before);
}

TEST_F(AlarmEditors, LastAlarmEndsAtTheModuleLines)
{
    start();
    frmAlarm* f = openAlarm(12);
    f->ALM_Var[3]->setText(QStringLiteral("7"));
    f->Command->click();
    // Alarm 12's last line is followed straight by the first module line. Its lines therefore go
    // in before PYRX 1 and not at the list's end.
    EXPECT_TRUE(list().contains(QStringLiteral("ALARM 12 DROPOUT DELAY:  7 S\r\nPYRX 1 INPUT SCALE: ")));
}

// ---------------------------------------------------------------- silent passes

TEST_F(AlarmEditors, DisabledAlarmGetsErrorLinesWithoutBoxes)
{
    start();
    // The item is hidden, so the alarm can only be reached by the silent pass.
    item(QStringLiteral("mnuAlarm"), 4)->setVisible(false);
    // 3000 and 500 are 300.0 and 50.0 in tenths, past the 200.0 and 20.0 limits. Both lines read
    // Error while the record keeps the values, and no box comes up.
    setAlarm(4, 0, 3000, 500, 0, 0);
    window->runEditorSilently(Krv111Windows::Editor::Alarm, 4);
    settle();
    EXPECT_FALSE(window->frmalm);
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 4 SET POINT: Error")));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 4 HYSTERESIS: Error")));
    EXPECT_EQ(block('C', 4), QStringLiteral("0,3000,500,0,0"));
    EXPECT_EQ(boxes(), QStringList());
}

TEST_F(AlarmEditors, SystemApplyKeepsValuesOutsideNewLimits)
{
    start();
    // The 250 scale lets alarm 1's 2300 (230.0) pass.
    setField('G', 12, 1);
    setAlarm(1, 0, 2300, 10);
    setWinding(1, 2000, 1000, 5);
    // Alarm 2 takes winding 1's current (5 * 256) at 3000 A, within the 4000 limit that comes from
    // the 2000 A maximum.
    setAlarm(2, 5 * 256, 3000, 10);
    window->runEditorSilently(Krv111Windows::Editor::Alarm, 1);
    window->runEditorSilently(Krv111Windows::Editor::Alarm, 2);
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1 SET POINT:  230 °C")));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 2 SET POINT:  3000 A")));
    MsgBoxScript::clearRecords();

    // The 200 °C scale and a lower maximum current: the stored values stay, marked.
    setWinding(1, 1000, 1000, 5);
    krv111::frmSys4* w = window->parameterWindows().showSystem(false);
    w->opt200->setChecked(true);
    // opt200 selects the 200 scale, and Apply clears G 12, so 230 °C no longer fits.
    w->Capply->click();
    settle();
    EXPECT_EQ(field('G', 12), 0);
    EXPECT_EQ(block('C', 1), QStringLiteral("0,2300,10,0,0"));
    // 1280 is 5 * 256, the word exactly as it was stored.
    EXPECT_EQ(block('C', 2), QStringLiteral("1280,3000,10,0,0"));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1 SET POINT: Error")));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 2 SET POINT: Error")));
    // What the rebuild after the Apply finds, in one box.
    EXPECT_EQ(boxes(), QStringList{kDocumentOutOfRange + QStringLiteral("\r\n")
                                   + QStringLiteral("Alarm 1 setpoint ( 230 °C) out of range. Use a value between -40 °C and  200 °C.\r\n")
                                   + QStringLiteral("Alarm 2 setpoint ( 3000 A) out of range. Use a value between 0 A and 2000 A.")});
    for (const MsgBoxRecord& box : MsgBoxScript::records())
        EXPECT_EQ(box.title, krv111::kProgramTitle) << box.message.toStdString();

    // The spin holds the nearest limit while the box shows the stored value.
    frmAlarm* f = openAlarm(1);
    EXPECT_EQ(f->ALM_Var[0]->text(), QStringLiteral("230.0"));
    // The spin is held at 2000 (200.0) while the box shows the stored 230.0.
    EXPECT_EQ(f->UD_Ctr[0]->value(), 2000);
}

TEST_F(AlarmEditors, SystemApplyRebuildsEveryAlarmAndOutput)
{
    start();
    // Every item's lines spoiled: the rebuild writes them all again.
    QString text = list();
    for (int n = 1; n <= 12; ++n)
        text.replace(QStringLiteral("ALARM %1 OPERATE RELAY: NONE").arg(n), QStringLiteral("ALARM %1 OPERATE RELAY: ?").arg(n));
    for (int n = 1; n <= 3; ++n)
        text.replace(QStringLiteral("RTX %1 ZERO SCALE: 4000 µA").arg(n), QStringLiteral("RTX %1 ZERO SCALE: ?").arg(n));
    ctx.note.settingList.setText(text);
    int pauses = 0;
    // Replacing the program's wait counts the pauses the rebuild makes. Each one asks for 50 ms.
    window->program().wait = [&](int ms) {
        EXPECT_EQ(ms, 50);
        ++pauses;
    };
    int shows = 0;
    auto shown = window->program().visibleListChanged;
    // The wrapper counts refreshes of the visible list and still calls the original.
    window->program().visibleListChanged = [&] {
        ++shows;
        shown();
    };
    krv111::frmSys4* w = window->parameterWindows().showSystem(false);
    w->Capply->click();
    settle();
    // 15 is one pause for each of the 12 alarms and the 3 outputs. The visible list is refreshed
    // only once, for the whole rebuild.
    EXPECT_EQ(pauses, 15);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(list().contains(QStringLiteral(": ?")));
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(hasLine(QStringLiteral("ALARM %1 OPERATE RELAY: NONE").arg(n))) << n;
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(hasLine(QStringLiteral("RTX %1 ZERO SCALE:  4000 µA").arg(n))) << n;
    EXPECT_FALSE(window->frmalm);
    EXPECT_FALSE(window->frmrtx);
    EXPECT_TRUE(state().showForms);
}

TEST_F(AlarmEditors, SendPassesOpenAndReleaseShownItems)
{
    start();
    // Alarm 2 is hidden so the pass has one item to skip.
    item(QStringLiteral("mnuAlarm"), 2)->setVisible(false);
    const QString before = data() + list();
    int pauses = 0;
    window->program().wait = [&](int) { ++pauses; };
    // showForms is off only for the duration of the pass and is turned back on afterwards.
    state().showForms = false;
    window->alarmSendPass();
    window->retransmitSendPass();
    state().showForms = true;
    settle();
    int shownItems = 0;
    for (int n = 1; n <= 12; ++n)
        shownItems += item(QStringLiteral("mnuAlarm"), n)->isVisible();
    for (int n = 1; n <= 3; ++n)
        shownItems += item(QStringLiteral("mnuRetransmit"), n)->isVisible();
    // There is one pause per shown item, so hidden alarm 2 is skipped. The document and list come
    // out unchanged.
    EXPECT_EQ(pauses, shownItems);
    EXPECT_EQ(data() + list(), before);
    EXPECT_FALSE(window->frmalm);
    EXPECT_FALSE(window->frmrtx);
    EXPECT_TRUE(window->isEnabled());
}

// ---------------------------------------------------------------- retransmit editor

TEST_F(AlarmEditors, RetransmitOpensAndWritesBackChannel3)
{
    start();
    setField('G', 1, 1);
    // Codes 13 and 14 both open on option 9, channel 3, and OK writes back the stored code
    // unchanged. Field E 6 is the first of retransmit 2's five fields.
    for (int stored : {13, 14}) {
        SCOPED_TRACE(stored);
        setField('E', 6, stored);
        frmRtx* f = openRtx(2);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Analog Retransmit Setup"));
        EXPECT_EQ(f->A_title->text(), QStringLiteral("Retransmit 2"));
        EXPECT_TRUE(f->ch[9]->isChecked());
        // The defaults are 4000 µA zero and 20000 µA full. The full reference is 1600 tenths,
        // shown as 160 °C.
        EXPECT_EQ(f->Zero_I->text(), QStringLiteral(" 4000"));
        EXPECT_EQ(f->Full_T->text(), QStringLiteral(" 160"));
        EXPECT_EQ(f->FullUnit->text(), QStringLiteral("°C"));
        f->Command2->click();
        settle();
        EXPECT_FALSE(window->frmrtx);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(block('E', 2), QString::number(stored) + QStringLiteral(",4000,20000,0,1600"));
    }
}

TEST_F(AlarmEditors, RetransmitRangeChecks)
{
    start();
    struct Case
    {
        const char* what;
        int source;
        QString zeroI, fullI, zeroT, fullT;
        qint64 scale250;
        std::array<qint64, 3> maxCurrent;
        double secondary1;
        qint32 enabledMask;
        QStringList lines;
        QStringList messages;
        QString record;
    };
    // Winding 1's 1000 A gives limits of 0 to 1000 A for zero and 0 to 2000 A for full. A 20 A
    // secondary lowers the full limit to 1000. With mask 3, winding 3's 5000 A is left out, so the
    // limits follow winding 2's 1200 A (1200 zero, 2400 full).
    const Case cases[] = {
        {"zero above full", 0, "4000", "3000", "0", "160", 0, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 ZERO SCALE: Error", "RTX 1 FULL SCALE: Error", "RTX 1 FULL REFERENCE:  160 °C"},
         {"RTX 1 zero scale setting out of range. Use a value between 0 µA and RTX full scale setting (MAX: 24000 µA).",
          "RTX 1 full scale setting out of range. Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA."},
         "0,4000,3000,0,1600"},
        {"full 24000", 0, "4000", "24000", "0", "160", 0, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 ZERO SCALE:  4000 µA", "RTX 1 FULL SCALE:  24000 µA"}, {}, "0,4000,24000,0,1600"},
        {"full 24001", 0, "4000", "24001", "0", "160", 0, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 FULL SCALE: Error"},
         {"RTX 1 full scale setting out of range. Use a value between RTX zero scale setting (MIN: 0 µA) and 24000 µA."},
         "0,4000,24001,0,1600"},
        {"200 scale 200", 0, "4000", "20000", "-40", "200", 0, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 SOURCE: TOP OIL", "RTX 1 ZERO REFERENCE: -40 °C", "RTX 1 FULL REFERENCE:  200 °C"}, {},
         "0,4000,20000,-400,2000"},
        {"200 scale 201", 0, "4000", "20000", "0", "201", 0, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 FULL REFERENCE: Error"},
         {"RTX 1 full scale temperature setting out of range. Use a value between -40 °C and 200 °C."},
         "0,4000,20000,0,2010"},
        {"250 scale", 0, "4000", "20000", "-41", "250", 1, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 ZERO REFERENCE: Error", "RTX 1 FULL REFERENCE:  250 °C"},
         {"RTX 1 zero scale temperature setting out of range. Use a value between -40 °C and 250 °C."},
         "0,4000,20000,-410,2500"},
        {"winding 1 current 2000", 5, "4000", "20000", "1000", "2000", 0, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 SOURCE: CURRENT 1", "RTX 1 ZERO REFERENCE:  1000 A", "RTX 1 FULL REFERENCE:  2000 A"}, {},
         "5,4000,20000,1000,2000"},
        {"winding 1 current 2001", 5, "4000", "20000", "1001", "2001", 0, {1000, 1000, 1000}, 5, 7,
         {"RTX 1 ZERO REFERENCE: Error", "RTX 1 FULL REFERENCE: Error"},
         {"RTX 1 zero scale load current setting out of range. Use a value between 0 A and 1000 A.",
          "RTX 1 full scale load current setting out of range. Use a value between 0 A and 2000 A."},
         "5,4000,20000,1001,2001"},
        {"CT 1000:20", 5, "4000", "20000", "0", "1001", 0, {1000, 1000, 1000}, 20, 7,
         {"RTX 1 FULL REFERENCE: Error"},
         {"RTX 1 full scale load current setting out of range. Use a value between 0 A and 1000 A."},
         "5,4000,20000,0,1001"},
        {"highest current: winding 2", 8, "4000", "20000", "1200", "2400", 0, {800, 1200, 5000}, 5, 3,
         {"RTX 1 SOURCE: HIGHEST CURRENT", "RTX 1 ZERO REFERENCE:  1200 A", "RTX 1 FULL REFERENCE:  2400 A"}, {},
         "8,4000,20000,1200,2400"},
        {"highest current 1201", 8, "4000", "20000", "1201", "0", 0, {800, 1200, 5000}, 5, 3,
         {"RTX 1 ZERO REFERENCE: Error"},
         {"RTX 1 zero scale load current setting out of range. Use a value between 0 A and 1200 A."},
         "8,4000,20000,1201,0"},
    };
    // The cases share one started program. Each sets the scale, windings and mask before opening
    // the editor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setField('G', 12, c.scale250);
        for (int w = 1; w <= 3; ++w)
            setWinding(w, c.maxCurrent[w - 1], 1000, w == 1 ? c.secondary1 : 5);
        state().pyrxEnabledMask = c.enabledMask;
        frmRtx* f = openRtx(1);
        ASSERT_NE(f, nullptr);
        f->ch[c.source]->click();
        f->Zero_I->setText(c.zeroI);
        f->Full_I->setText(c.fullI);
        f->Zero_T->setText(c.zeroT);
        f->Full_T->setText(c.fullT);
        const QString dataBefore = data(), listBefore = list();
        f->Command2->click();
        settle();
        EXPECT_EQ(boxes(), c.messages);
        if (c.messages.isEmpty()) {
            EXPECT_EQ(block('E', 1), c.record);
            for (const QString& line : c.lines)
                EXPECT_TRUE(hasLine(line)) << line.toStdString();
        } else {
            // A refused OK writes nothing: the document and its list stay as they were.
            EXPECT_EQ(data(), dataBefore);
            EXPECT_EQ(list(), listBefore);
        }
        // OK closes only without an error.
        EXPECT_EQ(bool(window->frmrtx), !c.messages.isEmpty());
        EXPECT_EQ(window->isEnabled(), c.messages.isEmpty());
        closeEditors();
    }
}

// The retransmit editor as a user works it: typed into an entry and confirmed with a mouse
// click on OK, text that is no number is called so and a number beyond the range is out of
// range: the document and its list stay as they were and the editor stays open; a number
// within the range is written and OK closes the editor.
TEST_F(AlarmEditors, RetransmitTypedEntriesSayWhatIsWrongWithThem)
{
    start();
    // The 250 scale, matching the limit named in the messages below.
    setField('G', 12, 1);
    frmRtx* f = openRtx(1);
    ASSERT_NE(f, nullptr);
    f->ch[0]->click();
    // Apply stores a known record first, so the later refusals can be checked against it.
    f->Command->click();
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(block('E', 1), QStringLiteral("0,4000,20000,0,1600"));
    const auto document = [this] { return data() + list(); };
    const auto cases = typedCases(
        QStringLiteral("RTX 1 full scale temperature setting (%1) is not a number. Use a value between -40 °C and 250 °C."),
        QStringLiteral("250.1"),
        QStringLiteral("RTX 1 full scale temperature setting out of range. Use a value between -40 °C and 250 °C."),
        QStringLiteral("175.5"));
    // The first notANumberTexts().size() + 1 cases, the texts that are no number and then 250.1,
    // are refused one at a time. The editor is checked open after each.
    for (const TypedCase& c : cases.mid(0, notANumberTexts().size() + 1)) {
        expectTypedCases(f->Full_T, f->Command2, {c}, document);
        EXPECT_TRUE(window->frmrtx) << "the editor stays open";
    }
    expectTypedCases(f->Full_T, f->Command2, cases.mid(notANumberTexts().size() + 1), document);
    // 175.5 is stored as 1755 tenths.
    EXPECT_EQ(block('E', 1), QStringLiteral("0,4000,20000,0,1755"));
    EXPECT_TRUE(hasLine(QStringLiteral("RTX 1 FULL REFERENCE:  175.5 °C")));
    settle();
    EXPECT_FALSE(window->frmrtx);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(AlarmEditors, RetransmitApplyKeepsTheWindow)
{
    start();
    frmRtx* f = openRtx(3);
    // -1 µA is below the zero scale's lower limit of 0.
    f->Zero_I->setText(QStringLiteral("-1"));
    const QString listBefore = list();
    f->Command->click();
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(list(), listBefore) << "a refused Apply writes nothing";
    // Retransmit 3's last line sits right before END.
    EXPECT_TRUE(list().contains(QStringLiteral("RTX 3 FULL REFERENCE:  160 °C\r\nEND")));
    f->Zero_I->setText(QStringLiteral("0"));
    f->Command->click();
    EXPECT_TRUE(f->isVisible());
    // Apply keeps the editor open, so the main window stays disabled until Cancel.
    EXPECT_FALSE(window->isEnabled());
    f->Command1->click();
    settle();
    EXPECT_FALSE(window->frmrtx);
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(AlarmEditors, RetransmitOnAChannelSwitchedOff)
{
    start();
    // Output 1 gets source 9, channel 3, and a full reference of 1000 tenths, with the channel
    // switched off.
    setField('E', 1, 9);
    setField('E', 5, 1000);
    setField('G', 1, 0);
    window->runEditorSilently(Krv111Windows::Editor::Retransmit, 1);
    settle();
    // Kept as it came, its source line "Error", until the user chooses a source.
    EXPECT_EQ(block('E', 1), QStringLiteral("9,4000,20000,0,1000"));
    EXPECT_TRUE(hasLine(QStringLiteral("RTX 1 SOURCE: Error"))) << list().mid(list().indexOf(QStringLiteral("RTX 1 SOURCE")), 40).toStdString();
    EXPECT_FALSE(window->frmrtx);

    // Shown, a stored source the unit does not offer falls back to channel 1.
    setField('E', 6, 9);
    frmRtx* f = openRtx(2);
    EXPECT_FALSE(f->ch[9]->isVisibleTo(f));
    EXPECT_TRUE(f->ch[0]->isChecked());
    EXPECT_EQ(f->Full_T->text(), QStringLiteral("160"));
}

