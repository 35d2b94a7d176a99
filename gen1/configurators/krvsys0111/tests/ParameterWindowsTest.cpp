// KRVCFG0111's system, option and transformer windows, offscreen in the program started
// files-only: what their Apply writes into the data string, the full list and the visible
// list, the range boxes, the rebuilds that run them silently, and windows left loaded.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/testsupport/TypedEntry.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"
#include "gen1/configurators/krvsys0111/tests/Krv111ProgramFixture.h"
#include "gen1/configurators/krvsys0111/ParameterWindows.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace krv111test;
using krv111::ParameterWindows;

namespace {
const QString kKpPyrx = QStringLiteral("USTD, 4,1,KP with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kKp = QStringLiteral("USTD, 4,0,KP, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kNvb = QStringLiteral("USTD, 6,0,NVB, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kKpNvbPyrx = QStringLiteral("USTD, 8,1,KP/NVB with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kKpzPyrx = QStringLiteral("USTD, 5,1,KPZ with PYRX, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kQy = QStringLiteral("USTD, 9,0,QY, 8211, 2,0.9,00, 0,9600,N,8,1,,0,");
const QString kCrLf = QStringLiteral("\r\n");

class Parameters : public Krv111ProgramFixture
{
protected:
    ParameterWindows& windows() { return window->parameterWindows(); }
    QString visible() const { return window->state().visibleList; }
    // A document read in as a file would be: the records as given, then the rebuild.
    void openData(const QString& text)
    {
        ctx.note.dataString.setText(text);
        ctx.note.settingList.setText(krv111DefaultSettingList(state().flags.kpFlag, state().flags.nvbFlag));
        window->program().upd();
        window->program().showText();
        MsgBoxScript::clearRecords();
    }
};

// ---------------------------------------------------------------- system window

// The system and transformer windows as a user works them: typed into an entry and confirmed
// with a mouse click on OK, text that is no number is called so and a number beyond the range
// is out of range; neither is written and the window stays open; a number within the range is
// written and OK closes the window.
TEST_F(Parameters, TypedEntriesSayWhatIsWrongWithThem)
{
    start(kKpNvbPyrx);
    const auto document = [this] { return data(); };
    // Once applied, the windows write the document back as it is.
    windows().showSystem(false)->cmdOK->click();
    windows().showTransformer(false)->cmdOK->click();
    settle();
    ASSERT_TRUE(boxes().isEmpty()) << boxes().join(QLatin1Char('|')).toStdString();

    krv111::frmSys4* sys = windows().showSystem(false);
    expectTypedCases(sys->txtRTD[0], sys->cmdOK,
                     typedCases(QStringLiteral("RTD 1 offset value (%1) is not a number. Use a value between -25 °C and 25 °C."),
                                QStringLiteral("25.1"),
                                QStringLiteral("RTD 1 offset value out of range. Use a value between -25 °C and 25 °C."),
                                QStringLiteral("-12.5")),
                     document);
    EXPECT_EQ(field('G', 6), -125);
    EXPECT_TRUE(hasLine(QStringLiteral("RTD 1 OFFSET: -12.5 °C")));
    settle();
    EXPECT_FALSE(windows().system() && windows().system()->isVisible());

    krv111::frmTrans1* trans = windows().showTransformer(false);
    expectTypedCases(trans->Textgal, trans->cmdOK,
                     typedCases(QStringLiteral("Fluid capacity value (%1) is not a number. Use a value between 500 GAL and "
                                               "50000 GAL."),
                                QStringLiteral("400"),
                                QStringLiteral("Fluid capacity value out of range. Use a value between 500 GAL and 50000 GAL."),
                                QStringLiteral("6000")),
                     document);
    EXPECT_EQ(field('F', 2), 6000);
    EXPECT_TRUE(hasLine(QStringLiteral("FLUID CAPACITY: 6000 GAL")));
}


TEST_F(Parameters, SystemRangesOneBoxPerBadValue)
{
    start(kKpNvbPyrx);
    struct Case
    {
        const char* box;
        QString text;
        char record;
        int field;
        int stored;        // after the Apply; -99999: unchanged
        QString line;
        QString message;   // "" when accepted
    };
    const QString rtd1 = QStringLiteral("RTD 1 offset value out of range. Use a value between -25 °C and 25 °C.");
    const QString step = QStringLiteral("Step size value out of range. Use a value between -20 °C and 0 °C.");
    const Case cases[] = {
        {"txtRTD_0", "25.0", 'G', 6, 250, "RTD 1 OFFSET: 25.0 °C", ""},
        {"txtRTD_0", "25.1", 'G', 6, -99999, "RTD 1 OFFSET: Error", rtd1},
        {"txtRTD_0", "abc", 'G', 6, -99999, "RTD 1 OFFSET: Error",
         "RTD 1 offset value (abc) is not a number. Use a value between -25 °C and 25 °C."},
        {"txtRTD_2", "-26", 'G', 8, -99999, "RTD 3 OFFSET: Error",
         "RTD 3 offset value out of range. Use a value between -25 °C and 25 °C."},
        {"txtStep", "0", 'G', 2, 0, "STEP SIZE: 0 °C", ""},
        {"txtStep", "0.01", 'G', 2, -99999, "STEP SIZE: Error", step},
        {"txtStep", "-20", 'G', 2, -2000, "STEP SIZE: -20 °C", ""},
        {"txtDelay", "100000", 'G', 3, -99999, "DELAY TIME: Error",
         "Delay value out of range. Use a value between 0 SEC and 99999 SEC."},
        {"txtSbkT", "50.5", 'J', 2, -99999, "SEASONAL SETBACK TEMPERATURE: Error",
         "Seasonal setback temperature value out of range. Use a value between -50 °C and 50 °C."},
        {"txtSbkT", "-12.5", 'J', 2, -125, "SEASONAL SETBACK TEMPERATURE: -12.5 °C", ""},
        {"txtSbkA", "-501", 'J', 3, -99999, "SEASONAL SETBACK CURRENT: Error",
         "Seasonal setback current value out of range. Use a value between -500 A and 500 A."},
        {"txtSbkA", "2.5", 'J', 3, 2, "SEASONAL SETBACK CURRENT: 2 A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text.toStdString());
        MsgBoxScript::clearRecords();
        krv111::frmSys4* w = windows().showSystem(false);
        const int before = field(c.record, c.field);
        w->findChild<QLineEdit*>(QString::fromLatin1(c.box))->setText(c.text);
        w->cmdOK->click();
        EXPECT_EQ(field(c.record, c.field), c.stored == -99999 ? before : c.stored);
        EXPECT_TRUE(hasLine(c.line));
        EXPECT_EQ(boxes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(w->applyFailed, !c.message.isEmpty());
        // OK keeps the window open only after a bad value.
        EXPECT_EQ(windows().system() != nullptr && windows().system()->isVisible(), !c.message.isEmpty());
        if (windows().system())
            windows().system()->cmdCancel->click();
        settle();
    }
    // Two bad values in one Apply: two boxes, in order; the visible list shows the errors.
    MsgBoxScript::clearRecords();
    krv111::frmSys4* w = windows().showSystem(false);
    w->txtRTD[0]->setText(QStringLiteral("30"));
    w->txtStep->setText(QStringLiteral("1"));
    w->Capply->click();
    EXPECT_EQ(boxes(), (QStringList{rtd1, step}));
    EXPECT_TRUE(visible().contains(QStringLiteral("RTD 1 OFFSET: Error")));
}

// A value typed and applied by a mouse click on OK, without leaving the box first.
TEST_F(Parameters, TypedValueIsAppliedByAClick)
{
    start(kKp);
    krv111::frmSys4* w = windows().showSystem(false);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->txtSbkT->setFocus();
    w->txtSbkT->selectAll();
    QTest::keyClicks(w->txtSbkT, QStringLiteral("-12.5"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(field('J', 2), -125);
    EXPECT_TRUE(boxes().isEmpty());
    settle();
}

TEST_F(Parameters, SystemApplyByModel)
{
    // Without nvbFlag the lines show the fixed step and delay; the fields, which such a unit
    // does not use, stay as they came.
    start(kKpPyrx);
    krv111::frmSys4* w = windows().showSystem(false);
    EXPECT_FALSE(w->frLTC->isVisibleTo(w));
    w->Capply->click();
    EXPECT_EQ(field('G', 2), -40);
    EXPECT_EQ(field('G', 3), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("STEP SIZE: -10.00 °C")));
    EXPECT_TRUE(hasLine(QStringLiteral("DELAY TIME: 10 SEC")));
    // After any Apply the dates and times read in the pickers' own form.
    for (const char* line : {"SETBACK START DATE: 01/01", "SETBACK STOP TIME: 00:00", "ALARM TIME DAILY LENGTH: 00:00",
                             "ALARM TIME CALENDAR STOP DATE: 01/01"})
        EXPECT_TRUE(hasLine(QString::fromLatin1(line))) << line;
    w->cmdCancel->click();

    // A KPZ unit with the LTC function: channel 2 "Off" still takes TEMPERATURE.
    start(kKpzPyrx);
    w = windows().showSystem(false);
    ASSERT_TRUE(w->Lst_Title[1]->isVisibleTo(w));
    w->Lst_Title[1]->setCurrentIndex(w->Lst_Title[1]->findData(0));
    state().ltcFunctionOn = true;
    w->Capply->click();
    EXPECT_TRUE(hasLine(QStringLiteral("CHANNEL 2 TITLE: OFF TEMPERATURE")));
    EXPECT_EQ(field('G', 15), 0);

    // Peak/valley 2 and operator setup 2 show as neither option, the box partly checked: they
    // stay through the Apply, their lines "Error", until the user chooses.
    openData(withLine(krv111DefaultDataString(), QLatin1Char('G'), QStringLiteral("G,1,-40,0,2,1,0,0,0,0,0,2,0,1,1,1,")));
    w = windows().showSystem(false);
    EXPECT_FALSE(w->optContinuous->isChecked() || w->optHourly->isChecked());
    EXPECT_EQ(w->Checkoper->checkState(), Qt::PartiallyChecked);
    w->Capply->click();
    EXPECT_EQ(field('G', 11), 2);
    EXPECT_EQ(field('G', 4), 2);
    EXPECT_TRUE(hasLine(QStringLiteral("PEAK/VALLEY EVENT: Error")));
    EXPECT_TRUE(hasLine(QStringLiteral("OPERATOR SETUP: Error")));
    QTest::mouseClick(w->optContinuous, Qt::LeftButton);
    w->Checkoper->click();
    w->Capply->click();
    EXPECT_EQ(field('G', 11), 0);
    EXPECT_EQ(field('G', 4), 1);
    EXPECT_TRUE(hasLine(QStringLiteral("PEAK/VALLEY EVENT: CONTINUE")));
    EXPECT_TRUE(hasLine(QStringLiteral("OPERATOR SETUP: ENABLED")));
    w->optHourly->setChecked(true);
    w->day->setChecked(false);
    w->cns->setChecked(true);
    w->opt250->setChecked(true);
    w->Capply->click();
    EXPECT_EQ(field('G', 11), 1);
    EXPECT_EQ(field('J', 1), 0);
    EXPECT_EQ(field('G', 9), 1);
    EXPECT_EQ(field('G', 12), 1);
    for (const char* line : {"PEAK/VALLEY EVENT: HOURLY", "DAY LIGHT SAVING: DISABLE", "DISPLAY CONSERVER: ENABLED",
                             "SCALE RANGE: 250 °C"})
        EXPECT_TRUE(hasLine(QString::fromUtf8(line))) << line;
}

// A date or time no picker can show (the open or the retrieve named it) shows as the nearest
// one the picker has, with no error box, and stays, its line "Error", until its picker is set.
TEST_F(Parameters, DatesNoPickerCanShow)
{
    start(kKpNvbPyrx);
    RecordedErrors errors;
    // Setback start month 0, setback stop 04/31, calendar stop time 24:60.
    openData(withLine(krv111DefaultDataString(), QLatin1Char('J'),
                      QStringLiteral("J,1,0,0,0,5,0,0,4,31,0,0,0,0,0,0,1,1,0,0,1,1,24,60,")));
    krv111::frmSys4* w = windows().showSystem(false);
    EXPECT_TRUE(errors.boxes.isEmpty()) << errors.boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w->pickers[0]->date().month(), 1);
    EXPECT_EQ(w->pickers[2]->date(), QDate(2000, 4, 30));
    w->Capply->click();
    EXPECT_EQ(field('J', 4), 0);
    EXPECT_EQ(field('J', 5), 5);
    EXPECT_EQ(field('J', 9), 31);
    EXPECT_EQ(field('J', 22), 24);
    EXPECT_TRUE(hasLine(QStringLiteral("SETBACK START DATE: Error")));
    EXPECT_TRUE(hasLine(QStringLiteral("SETBACK STOP DATE: Error")));
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM TIME CALENDAR STOP TIME: Error")));
    EXPECT_TRUE(errors.boxes.isEmpty());
    // The user sets that picker: the picker's value goes in.
    w->pickers[0]->setDate(QDate(2000, 2, 29));
    w->Capply->click();
    EXPECT_EQ(field('J', 4), 2);
    EXPECT_EQ(field('J', 5), 29);
    EXPECT_TRUE(hasLine(QStringLiteral("SETBACK START DATE: 02/29")));
    EXPECT_EQ(w->pickers[0]->displayFormat(), QStringLiteral("MM/dd"));
    EXPECT_EQ(w->pickers[1]->displayFormat(), QStringLiteral("HH:mm"));
}

// A model without windings neither shows nor edits record F: whatever the unit holds there is
// kept and sent as it came. With windings, the transformer window's ranges hold.
TEST_F(Parameters, OnlyModelsWithWindingsHoldTheTransformerRecordToRanges)
{
    const QString zeros = QStringLiteral("F,") + QStringLiteral("0,").repeated(25);
    start(kNvb);
    openData(withLine(krv111DefaultDataString(), QLatin1Char('F'), zeros));
    EXPECT_EQ(recordLine(data(), QLatin1Char('F')), zeros);
    EXPECT_TRUE(outOfRangeValues(data(), ctx.records).isEmpty());
    start(kKp);
    // Of a unit without the module only winding 1's are held to ranges: capacity, CT primary and secondary.
    EXPECT_EQ(outOfRangeValues(withLine(krv111DefaultDataString(), QLatin1Char('F'), zeros), ctx.records).size(), 3);
}

// ---------------------------------------------------------------- option window

TEST_F(Parameters, OptionWindowWithAndWithoutTheModule)
{
    start(kKpPyrx);
    krv111::frmPyrxOption* w = windows().showOption(false);
    EXPECT_TRUE(w->Checkpyrx[0]->isChecked());
    EXPECT_FALSE(w->Checkpyrx[0]->isEnabled());
    EXPECT_TRUE(w->Cur[0]->isChecked());
    EXPECT_FALSE(w->Checkdspy[12]->isVisibleTo(w));
    for (QCheckBox* box : w->findChildren<QCheckBox*>())
        EXPECT_EQ(box->text(), QStringLiteral("Enable"));
    w->Capply->click();
    EXPECT_TRUE(hasLine(QStringLiteral("DISPLAY PYRX AUX1: DISABLED")));
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX AUX 1: WND CURR")));
    EXPECT_FALSE(window->action(QStringLiteral("mnuPyrx1"))->isVisible());
    EXPECT_TRUE(window->action(QStringLiteral("mnuPyrx4"))->isVisible());
    w->cmdCancel->click();

    start(kKp);
    w = windows().showOption(false);
    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE(w->Checkpyrx[i]->isVisibleTo(w)) << i;
    w->Capply->click();
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(hasLine(QStringLiteral("PYRX AUX %1: DISABLED").arg(i))) << i;
    for (const char* line : {"DISPLAY WINDING 2 TEMP: DISABLED", "DISPLAY WINDING 3 TEMP: DISABLED",
                             "DISPLAY HOTTEST WINDING TEMP: DISABLED", "DISPLAY CURRENT 2: DISABLED",
                             "DISPLAY CURRENT 3: DISABLED", "DISPLAY HIGHEST CURRENT: DISABLED"})
        EXPECT_TRUE(hasLine(QString::fromLatin1(line))) << line;
    for (int i = 1; i <= 8; ++i)
        EXPECT_TRUE(hasLine(QStringLiteral("DISPLAY PYRX AUX%1: DISABLED").arg(i))) << i;
    // The bits of the rows the unit lacks stay as the document held them; none counts as enabled.
    EXPECT_EQ(recordLine(data(), QLatin1Char('W')), recordLine(krv111DefaultDataString(), QLatin1Char('W')));
    EXPECT_EQ(state().pyrxEnabledMask, 0);
}

TEST_F(Parameters, OptionDependencyRules)
{
    start(kKpPyrx);
    krv111::frmPyrxOption* w = windows().showOption(false);
    ASSERT_TRUE(w->Checkpyrx[1]->isChecked());
    w->Gpi[1]->setChecked(true);
    EXPECT_FALSE(w->Checkdspy[2]->isEnabled());
    EXPECT_FALSE(w->Checkdspy[2]->isChecked());
    EXPECT_FALSE(w->Checkdspy[6]->isEnabled());
    EXPECT_FALSE(w->Checkdspy[6]->isChecked());
    EXPECT_TRUE(w->Checkdspy[4]->isEnabled());
    w->Gpi[2]->setChecked(true);
    for (int row : {4, 8}) {
        EXPECT_FALSE(w->Checkdspy[row]->isEnabled()) << row;
        EXPECT_FALSE(w->Checkdspy[row]->isChecked()) << row;
    }
    EXPECT_EQ(w->Labeldspy[4]->text(), QStringLiteral("Hottest Winding Temp"));
    w->Capply->click();
    const quint32 w3 = static_cast<quint32>(field('W', 3));
    EXPECT_EQ((w3 >> 14) & 3u, 3u);
    EXPECT_EQ(w3 & ((1u << 2) | (1u << 6) | (1u << 3) | (1u << 7)), 0u);
    EXPECT_TRUE(hasLine(QStringLiteral("PYRX AUX 2: GPI")));
    EXPECT_TRUE(hasLine(QStringLiteral("DISPLAY HOTTEST WINDING TEMP: DISABLED")));
    EXPECT_TRUE(window->action(QStringLiteral("mnuPyrx2"))->isVisible());
    // Back to winding current: its rows come back enabled.
    w->Cur[1]->setChecked(true);
    EXPECT_TRUE(w->Checkdspy[2]->isEnabled());
    EXPECT_TRUE(w->Checkdspy[4]->isEnabled());
}

TEST_F(Parameters, OptionLtcRuleAndChannelLabels)
{
    start(kNvb);
    // The NVB start keeps channel 3 off (no title on the list); give it Main Tank.
    openData(withLine(krv111DefaultDataString(), QLatin1Char('G'), QStringLiteral("G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,1,")));
    krv111::frmPyrxOption* w = windows().showOption(false);
    ASSERT_TRUE(w->Checkpyrx[8]->isChecked());
    w->Checkpyrx[8]->setChecked(false);
    EXPECT_FALSE(w->Checkdspy[11]->isEnabled());
    w->Capply->click();
    EXPECT_EQ(field('G', 1), 0);
    EXPECT_EQ(field('G', 13), 0);
    EXPECT_FALSE(state().ltcFunctionOn);
    EXPECT_TRUE(hasLine(QStringLiteral("CHANNEL 3 TITLE: OFF")));
    EXPECT_TRUE(list().contains(QStringLiteral("CHANNEL 3 TITLE: OFF\r\nSTEP SIZE")));
    EXPECT_TRUE(hasLine(QStringLiteral("LTC FUNCTION: DISABLED")));

    // Channel 1's title from the system window, then the option window renames its row.
    start(kQy);
    EXPECT_TRUE(hasLine(QStringLiteral("DISPLAY CH1 TOP OIL TEMP: ENABLED")));
    krv111::frmSys4* s = windows().showSystem(false);
    s->Lst_Title[0]->setCurrentIndex(s->Lst_Title[0]->findData(7));
    s->Capply->click();
    EXPECT_TRUE(hasLine(QStringLiteral("DISPLAY CH1 AMBIENT TEMP: ENABLED")));
    EXPECT_FALSE(list().contains(QStringLiteral("DISPLAY CH1 TOP OIL TEMP: ")));
    EXPECT_TRUE(hasLine(QStringLiteral("CHANNEL 1 TITLE: AMBIENT TEMPERATURE")));
    s->cmdCancel->click();
    w = windows().showOption(false);
    EXPECT_EQ(w->Labeldspy[0]->text(), QStringLiteral("Ambient Temp"));
    w->Checkdspy[0]->setChecked(false);
    w->Capply->click();
    EXPECT_TRUE(hasLine(QStringLiteral("DISPLAY CH1 AMBIENT TEMP: DISABLED")));
}

TEST_F(Parameters, OptionRelayTwelveAndFullMask)
{
    start(kKpPyrx);
    openData(withLine(krv111DefaultDataString(), QLatin1Char('W'), QStringLiteral("W,-1,8159231,8331263,")));
    krv111::frmPyrxOption* w = windows().showOption(false);
    for (auto* box : w->Check0)
        EXPECT_TRUE(box->isChecked());
    for (auto* box : w->Checkrelay)
        EXPECT_TRUE(box->isChecked());
    for (auto* box : w->Checkrtx)
        EXPECT_TRUE(box->isChecked());
    for (int i = 3; i < 8; ++i)
        EXPECT_TRUE(w->Checkpyrx[i]->isChecked()) << i;
    EXPECT_LT(w->m1(), 0);
    w->Checkrelay[11]->setChecked(false);
    w->Checkrtx[0]->setChecked(false);
    w->Checkrtx[1]->setChecked(false);
    w->Checkrtx[2]->setChecked(false);
    w->Capply->click();
    EXPECT_GE(field('W', 1), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 12: DISABLED")));
    EXPECT_FALSE(window->action(QStringLiteral("mnuRelay12"))->isVisible());
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("mnupspa2"))->isVisible());
    w->Checkrelay[11]->setChecked(true);
    w->Capply->click();
    EXPECT_LT(field('W', 1), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 12: ENABLED")));

    // Cancel and the close box discard what the boxes hold.
    const QString before = data();
    const QString beforeList = list();
    w->Check0[3]->setChecked(false);
    w->cmdCancel->click();
    settle();
    w = windows().showOption(false);
    w->Checkrelay[2]->setChecked(false);
    w->close();
    settle();
    EXPECT_EQ(data(), before);
    EXPECT_EQ(list(), beforeList);
    EXPECT_EQ(windows().option(), nullptr);
}

TEST_F(Parameters, OptionApplyInsideARebuildLeavesTheVisibleList)
{
    start(kKpPyrx);
    int rebuilt = 0;
    const auto count = window->program().visibleListChanged;
    window->program().visibleListChanged = [&] {
        ++rebuilt;
        count();
    };
    krv111::frmPyrxOption* w = windows().showOption(false);
    w->Check0[0]->setChecked(false);
    state().rebuildState = 1;
    w->Capply->click();
    EXPECT_EQ(rebuilt, 0);
    EXPECT_TRUE(hasLine(QStringLiteral("ALARM 1: DISABLED")));
    EXPECT_EQ(field('W', 1) & 1, 0);
    EXPECT_EQ(state().rebuildState, 1);
    state().rebuildState = 0;
    w->Capply->click();
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(state().rebuildState, 0);
}

// ---------------------------------------------------------------- transformer window

TEST_F(Parameters, TransformerValues)
{
    start(kKpPyrx);
    struct Case
    {
        const char* box;
        QString text;
        int field;
        int stored;   // -99999: unchanged
        QString line;
        QString message;
    };
    const Case cases[] = {
        {"Textpr", "", 10, 2000, "P RATING:  20 MVA", ""},   // loaded and applied unchanged
        {"Textpr", "25", 10, 2500, "P RATING: 25 MVA", ""},
        {"Textpr", "999.99", 10, 99999, "P RATING: 999.99 MVA", ""},
        {"Textpr", "999.995", 10, -99999, "P RATING: Error",
         "Power rating value out of range. Use a value between 0 MVA and 999.99 MVA."},
        {"Textgrd_0", "2.25", 11, 22, "ON GRADIENT WINDING 1: 2.25 °C", ""},
        {"Textgrd_0", "2.75", 11, 28, "ON GRADIENT WINDING 1: 2.75 °C", ""},
        {"Textgrd_0", "75.5", 11, -99999, "ON GRADIENT WINDING 1: Error",
         "WINDING 1 ON gradient value out of range. Use a value between 0 °C and 75 °C."},
        {"Textimax_0", "0", 7, 0, "I MAX WINDING 1: 0 A", ""},
        {"Primary_0", "0", 20, -99999, "PRIMARY WINDING 1: Error",
         "WINDING 1 primary value out of range. Use a value between 1 and 99999."},
        {"secondary_0", "0.9", 23, -99999, "SECONDARY WINDING 1: Error",
         "WINDING 1 secondary value out of range. Use a value between 1 and 20."},
        {"secondary_0", "1", 23, 10, "SECONDARY WINDING 1: 1", ""},
        {"Textgal", "499", 2, -99999, "FLUID CAPACITY: Error",
         "Fluid capacity value out of range. Use a value between 500 GAL and 50000 GAL."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.text.toStdString());
        MsgBoxScript::clearRecords();
        krv111::frmTrans1* w = windows().showTransformer(false);
        const int before = field('F', c.field);
        if (!c.text.isEmpty())
            w->findChild<QLineEdit*>(QString::fromLatin1(c.box))->setText(c.text);
        w->cmdOK->click();
        EXPECT_EQ(field('F', c.field), c.stored == -99999 ? before : c.stored);
        EXPECT_TRUE(hasLine(c.line));
        EXPECT_EQ(boxes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(windows().transformer() != nullptr && windows().transformer()->isVisible(), !c.message.isEmpty());
        if (windows().transformer())
            windows().transformer()->cmdCancel->click();
        settle();
    }

    // The core weight box keeps the loaded blank in front of what is typed.
    krv111::frmTrans1* w = windows().showTransformer(false);
    EXPECT_EQ(w->Textcw->text(), QStringLiteral(" 5"));
    for (QLineEdit* box : {w->Textcw, w->Textgal, w->Textpr}) {
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(box, &focus);
        QCoreApplication::processEvents();
        const bool fromSecond = box != w->Textpr;
        EXPECT_EQ(box->selectionStart(), fromSecond ? 1 : 0) << box->objectName().toStdString();
        EXPECT_EQ(box->selectedText(), box->text().mid(fromSecond ? 1 : 0));
    }
    w->Textcw->setSelection(1, 1);
    w->Textcw->insert(QStringLiteral("7"));
    // Directed circulation, two errors at once.
    w->Optcrc[2]->setChecked(true);
    w->Textpr->setText(QStringLiteral("-1"));
    w->Textimax[0]->setText(QStringLiteral("100000"));
    MsgBoxScript::clearRecords();
    w->cmdOK->click();
    EXPECT_TRUE(hasLine(QStringLiteral("CORE WEIGHT:  7 T")));
    EXPECT_EQ(field('F', 6), 700);
    EXPECT_EQ(field('F', 3), 2);
    EXPECT_FALSE(state().fluidNaturalFlag);
    EXPECT_TRUE(hasLine(QStringLiteral("FLUID CIRCULATION: DIRECTED")));
    EXPECT_EQ(boxes().size(), 2);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Parameters, TransformerInactiveWinding)
{
    start(kKpPyrx);
    krv111::frmPyrxOption* o = windows().showOption(false);
    o->Gpi[2]->setChecked(true);
    o->cmdOK->click();
    settle();
    krv111::frmTrans1* w = windows().showTransformer(false);
    EXPECT_FALSE(w->Textimax[2]->isVisibleTo(w));
    EXPECT_TRUE(w->Textimax[1]->isVisibleTo(w));
    w->Textimax[2]->setText(QStringLiteral("7"));
    w->Primary[2]->setText(QStringLiteral("0"));
    w->Capply->click();
    const int expected[][2] = {{9, 1000}, {13, 200}, {16, 200}, {19, 200}, {22, 1000}, {25, 50}};
    for (const auto& e : expected)
        EXPECT_EQ(field('F', e[0]), e[1]) << e[0];
    EXPECT_TRUE(boxes().isEmpty());
    const Krv111Ratings r = krv111Ratings(ctx.note.dataString, state().pyrxEnabledMask);
    EXPECT_EQ(r.maxCurrent[2], 1000);
    EXPECT_EQ(r.secondary[0], 5);
}

// The transformer window fits an 800 x 600 screen, also with its note of kept values.
TEST_F(Parameters, TransformerWindowFitsAnSvgaScreen)
{
    start(kKpPyrx);
    krv111::frmTrans1* w = windows().showTransformer(false);
    const QSize size = w->frameGeometry().size().expandedTo(w->sizeHint());
    EXPECT_LE(size.width(), 800);
    EXPECT_LE(size.height(), 600) << size.height();
    w->cmdCancel->click();
}

// ---------------------------------------------------------------- windows left loaded

TEST_F(Parameters, ResetDefaultsAfterAReaderTookTheTransformerBoxes)
{
    start(kKpPyrx);
    krv111::frmTrans1* w = windows().showTransformer(false);
    w->Textpr->setText(QStringLiteral("300"));
    w->cmdOK->click();
    settle();
    ASSERT_EQ(field('F', 10), 30000);
    // A reader loads the window hidden and leaves it loaded.
    EXPECT_EQ(windows().transformerBoxes().maxCurrent[0], 1000);
    ASSERT_NE(windows().transformer(), nullptr);
    window->program().FileNew(true);
    EXPECT_EQ(recordLine(data(), QLatin1Char('F')), recordLine(krv111DefaultDataString(), QLatin1Char('F')));
}

TEST_F(Parameters, RelayBitClearedBehindTheOptionWindow)
{
    start(kKpPyrx);
    // The relay editor's disable path reads m1 (loading the window hidden) and writes W1.
    const qint32 m1 = windows().optionM1();
    ASSERT_LT(m1, 0);
    setSys(ctx.note.dataString, ctx.cfgLevel, QStringLiteral("W,"),
           QString::number(static_cast<qint32>(static_cast<quint32>(m1) & 0x7FFFFFFFu)), 1);
    krv111::frmSys4* s = windows().showSystem(false);
    s->Capply->click();
    EXPECT_GE(field('W', 1), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("RELAY 12: DISABLED")));
}

TEST_F(Parameters, FailedSilentApplyShowsTheDataStringLater)
{
    start(kKpNvbPyrx);
    // A file with an RTD offset out of range: the silent Apply fails and keeps the window.
    MsgBoxScript::clearRecords();
    ctx.note.dataString.setText(
        withLine(krv111DefaultDataString(), QLatin1Char('G'), QStringLiteral("G,1,-40,0,1,1,300,0,0,0,0,0,0,1,1,1,")));
    ctx.note.settingList.setText(krv111DefaultSettingList(true, true));
    // Rebuilt without showing the windows, as a retrieve does.
    state().showForms = false;
    window->program().upd();
    state().showForms = true;
    EXPECT_TRUE(boxes().contains(QStringLiteral("RTD 1 offset value out of range. Use a value between -25 °C and 25 °C.")));
    EXPECT_TRUE(hasLine(QStringLiteral("RTD 1 OFFSET: Error")));
    ASSERT_NE(windows().system(), nullptr);
    EXPECT_FALSE(windows().system()->isVisible());
    window->program().FileNew(true);
    krv111::frmSys4* s = windows().showSystem(false);
    EXPECT_EQ(s->txtRTD[0]->text(), QStringLiteral("0.0"));
    EXPECT_EQ(field('G', 6), 0);
    EXPECT_TRUE(hasLine(QStringLiteral("RTD 1 OFFSET: 0.0 °C")));
}

} // namespace
