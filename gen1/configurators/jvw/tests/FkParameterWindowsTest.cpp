// The FK line's system window (frmSys9) and option window as a user works them, and the
// silent passes that run them unseen.
#include "common/services/ErrorHandler.h"
#include "gen1/configurators/j5w/frmOption.h"
#include "gen1/configurators/j5w/frmSys9.h"
#include "tests/FkHost.h"

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using namespace fktest;

class FkWindows : public FkHost
{
};

TEST_F(FkWindows, SystemWindowEntriesAndChoices)
{
    struct Case
    {
        const char* name;
        std::function<void(FkHost&)> before;           // on the note, before the window loads
        std::function<void(j5w::frmSys9&)> edit;      // through the controls
        const char* message;                          // the one box of Apply ("" none)
        std::function<void(FkHost&)> check;
    };
    const auto noop = [](FkHost&) {};
    const Case cases[] = {
        {"offset 25.0 passes", noop, [](j5w::frmSys9& w) { w.txtRTD[0]->setText(QStringLiteral("25.0")); }, "",
         [](FkHost& h) {
             EXPECT_EQ(h.field("G,", 6), 250);
             EXPECT_TRUE(h.has("RTD 1 OFFSET: 25.0 °C"));
         }},
        {"offset 25.1 is refused", noop, [](j5w::frmSys9& w) { w.txtRTD[0]->setText(QStringLiteral("25.1")); },
         "RTD 1 offset value out of range. Use a value between -25.0 to 25.0°C.\r\n",
         [](FkHost& h) {
             EXPECT_EQ(h.field("G,", 6), 0);
             EXPECT_TRUE(h.has("RTD 1 OFFSET: 0.0 °C"));
         }},
        {"offset 3 of -24.96 is shown and stored rounded", noop,
         [](j5w::frmSys9& w) { w.txtRTD[2]->setText(QStringLiteral("-24.96")); }, "",
         [](FkHost& h) {
             EXPECT_EQ(h.field("G,", 8), -250);
             EXPECT_TRUE(h.has("RTD 3 OFFSET: -25.0 °C"));
         }},
        {"channel 2 bottom oil", noop, [](j5w::frmSys9& w) { w.optTTL(2, 6)->click(); }, "",
         [](FkHost& h) {
             EXPECT_EQ(h.field("G,", 2), 6);
             EXPECT_TRUE(h.has("CHANNEL 2 TITLE: BOTTOM OIL TEMPERATURE"));
         }},
        {"channel 3 off", noop, [](j5w::frmSys9& w) { w.optTTL(3, 0)->click(); }, "",
         [](FkHost& h) {
             EXPECT_EQ(h.field("G,", 3), 0);
             EXPECT_TRUE(h.has("CHANNEL 3 TITLE: OFF"));
         }},
        {"hourly peak/valley", [](FkHost& h) { h.setField("I,", 1, 1); },
         [](j5w::frmSys9& w) { EXPECT_TRUE(w.optPV[1]->isChecked()); EXPECT_EQ(w.optPV[1]->text(), QStringLiteral("Hourly")); },
         "", [](FkHost& h) { EXPECT_TRUE(h.has("PEAK/VALLEY EVENT: HOURLY")); }},
        {"setback 50.1 is refused", noop, [](j5w::frmSys9& w) { w.txtSbkT->setText(QStringLiteral("50.1")); },
         "Seasonal setback  value out of range. Use a value between -50.0 to 50.0°C.\r\n",
         [](FkHost& h) {
             EXPECT_EQ(h.field("I,", 4), 0);
             EXPECT_TRUE(h.has("SEASONAL SETBACK: 0.0 °C"));
         }},
        {"setback -50.0 passes", noop, [](j5w::frmSys9& w) { w.txtSbkT->setText(QStringLiteral("-50")); }, "",
         [](FkHost& h) {
             EXPECT_EQ(h.field("I,", 4), -500);
             EXPECT_TRUE(h.has("SEASONAL SETBACK: -50.0 °C"));
         }},
        {"both refused in one box", noop,
         [](j5w::frmSys9& w) {
             w.txtRTD[1]->setText(QStringLiteral("abc"));
             w.txtSbkT->setText(QStringLiteral("-60"));
         },
         "RTD 2 offset value (abc) is not a number. Use a value between -25.0 to 25.0°C.\r\n"
         "Seasonal setback  value out of range. Use a value between -50.0 to 50.0°C.\r\n",
         noop},
        {"options and the SFR coil", noop,
         [](j5w::frmSys9& w) {
             w.optDCN[1]->click();
             w.optFLS[0]->click();
             w.optOPT[0]->click();
             w.optSFR[1]->click();
             w.optSCL[0]->click();
             w.optDLS[0]->click();
         },
         "",
         [](FkHost& h) {
             EXPECT_EQ(h.field("G,", 9), 1);
             EXPECT_EQ(h.field("G,", 5), 0);
             EXPECT_EQ(h.field("G,", 4), 0);
             EXPECT_EQ(h.field("D,", 1), 1);
             EXPECT_EQ(h.field("I,", 2), 0);
             EXPECT_EQ(h.field("I,", 3), 0);
             for (const char* line : {"DISPLAY CONSERVER: ENABLED", "DISPLAY FLASH: DISABLED", "OPERATOR SETUP: DISABLED",
                                      "ALARM 8 (SFR) COIL STATUS: NORMALLY ENERGIZED", "SCALE RANGE: 200 °C",
                                      "DAY LIGHT SAVING: DISABLED"})
                 EXPECT_TRUE(h.has(line)) << line;
         }},
        {"pickers", noop,
         [](j5w::frmSys9& w) {
             w.pickers[6]->setDate(QDate(2000, 2, 29));
             w.pickers[9]->setTime(QTime(23, 59));
         },
         "",
         [](FkHost& h) {
             EXPECT_EQ(h.field("I,", 17), 2);
             EXPECT_EQ(h.field("I,", 18), 29);
             EXPECT_EQ(h.field("I,", 23), 23);
             EXPECT_EQ(h.field("I,", 24), 59);
             EXPECT_TRUE(h.has("ALARM TIME CALENDAR START DATE: 02/29"));
             EXPECT_TRUE(h.has("ALARM TIME CALENDAR STOP TIME: 23:59"));
         }},
    };
    for (const Case& c : cases) {
        window.reset();
        ASSERT_TRUE(startFk(9)) << c.name;
        c.before(*this);
        j5w::frmSys9 sys(*window);
        sys.show();
        EXPECT_EQ(sys.windowTitle(), QStringLiteral("System Parameters"));
        c.edit(sys);
        MsgBoxScript::clearRecords();
        sys.butExit()->click();
        if (*c.message) {
            ASSERT_EQ(MsgBoxScript::records().size(), 1) << c.name;
            EXPECT_EQ(MsgBoxScript::lastRecord().message, QString::fromUtf8(c.message)) << c.name;
            EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
            EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Stelmarin FK Configuration (QY model)"));
            EXPECT_TRUE(sys.isVisible()) << c.name << ": a refused Apply keeps the window open";
            EXPECT_TRUE(sys.applyRejected);
        } else {
            EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << c.name;
            EXPECT_FALSE(sys.isVisible()) << c.name;
        }
        c.check(*this);
    }
}

TEST_F(FkWindows, TheRefusedEntryKeepsWhatWasTypedUntilItPasses)
{
    ASSERT_TRUE(startFk(9));
    j5w::frmSys9 sys(*window);
    sys.show();
    sys.txtRTD[0]->setText(QStringLiteral("25.1"));
    sys.txtRTD[1]->setText(QStringLiteral("1.25"));
    sys.butApply()->click();
    EXPECT_EQ(sys.txtRTD[0]->text(), QStringLiteral("25.1"));
    EXPECT_EQ(sys.txtRTD[1]->text(), QStringLiteral("1.3"));
    EXPECT_EQ(field("G,", 7), 13) << "stored as shown";
    EXPECT_EQ(field("G,", 6), 0);
    sys.txtRTD[0]->setText(QStringLiteral("-7.5"));
    MsgBoxScript::clearRecords();
    sys.butExit()->click();
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_FALSE(sys.isVisible());
    EXPECT_EQ(field("G,", 6), -75);
}

TEST_F(FkWindows, SystemWindowLaysItselfOutByModel)
{
    const struct
    {
        int modelType;
        int channels;
    } cases[] = {{3, 1}, {7, 2}, {9, 3}};
    for (const auto& c : cases) {
        window.reset();
        ASSERT_TRUE(startFk(c.modelType));
        j5w::frmSys9 sys(*window);
        sys.show();
        EXPECT_EQ(sys.frTTL->title(), QStringLiteral("Channel Titles"));
        EXPECT_FALSE(sys.frHYS->isVisible());
        EXPECT_EQ(sys.frHYS->title(), QStringLiteral("Alarm Hysterisis (°C)"));
        EXPECT_EQ(sys.frPV->title(), QStringLiteral("Peak/Valley Event"));
        EXPECT_EQ(sys.optPV[0]->text(), QStringLiteral("Continuous"));
        for (QGroupBox* frame : {sys.frRTD, sys.frOper, sys.frFlash, sys.frCons, sys.frSFR, sys.frPV, sys.frSCL, sys.frDLS,
                                 sys.frSBK, sys.frALT})
            EXPECT_TRUE(frame->isVisible()) << frame->objectName().toStdString();
        EXPECT_EQ(sys.txtSbkA, nullptr);
        for (int channel = 1; channel <= 3; ++channel) {
            const bool shown = channel <= c.channels;
            EXPECT_EQ(sys.txtRTD[channel - 1]->isVisible(), shown) << c.modelType << " channel " << channel;
            EXPECT_EQ(sys.optTTL(channel, 1)->isVisible(), shown) << c.modelType << " channel " << channel;
            EXPECT_EQ(sys.optTTL(channel, 0)->isVisible(), shown && channel > 1) << "channel 1 is never off";
            // A channel the model does not measure sits on OFF, so Apply stores 0.
            EXPECT_TRUE(sys.optTTL(channel, shown ? 1 : 0)->isChecked()) << c.modelType << " channel " << channel;
        }
        // The captions: nine labels, OFF only where a column offers it.
        QStringList captions;
        for (QLabel* label : sys.frTTL->findChildren<QLabel*>())
            if (label->isVisible() && !label->text().startsWith(QStringLiteral("Ch ")))
                captions << label->text();
        EXPECT_EQ(captions.size(), c.channels > 1 ? 9 : 8) << c.modelType;
        EXPECT_EQ(captions.contains(QStringLiteral("OFF")), c.channels > 1);
        EXPECT_TRUE(captions.contains(QStringLiteral("FLUID (Fluid Temperature)")));
        sys.butExit()->click();
        EXPECT_EQ(field("G,", 2), c.channels >= 2 ? 1 : 0) << c.modelType;
        EXPECT_EQ(field("G,", 3), c.channels >= 3 ? 1 : 0) << c.modelType;
    }
}

TEST_F(FkWindows, AStoredDateNoPickerCanShowIsKept)
{
    ASSERT_TRUE(startFk(9));
    setField("I,", 5, 0);
    // The retrieve's or the open's silent pass reports it once and keeps the fields.
    // No error box of the window: the open or the retrieve names such a value.
    ErrorCapture errors;
    window->FileNew(false);
    EXPECT_TRUE(errors.entries().isEmpty());
    EXPECT_EQ(field("I,", 5), 0);
    EXPECT_EQ(field("I,", 6), 1);
    ASSERT_TRUE(has("SETBACK START DATE: kept: 00/01"));

    {
        // Shown: the nearest date it can, and Apply with the picker untouched changes nothing.
        j5w::frmSys9 sys(*window);
        sys.show();
        EXPECT_TRUE(errors.entries().isEmpty());
        EXPECT_EQ(sys.pickers[0]->text(), QStringLiteral("01/01"));
        const QString before = data();
        sys.butApply()->click();
        EXPECT_EQ(data(), before);
        EXPECT_TRUE(has("SETBACK START DATE: kept: 00/01"));

        // The user's date is written.
        sys.pickers[0]->setDate(QDate(2000, 3, 15));
        sys.butExit()->click();
    }
    EXPECT_EQ(field("I,", 5), 3);
    EXPECT_EQ(field("I,", 6), 15);
    EXPECT_TRUE(has("SETBACK START DATE: 03/15"));
}

TEST_F(FkWindows, ASilentPassCannotRefuse)
{
    ASSERT_TRUE(startFk(9));
    setField("G,", 6, 300);
    MsgBoxScript::clearRecords();
    window->runParameterWindow(ParameterWindow::System, false);
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("RTD 1 offset value out of range. Use a value between -25.0 to 25.0°C.\r\n"));
    EXPECT_EQ(field("G,", 6), 300);
}

TEST_F(FkWindows, OptionWindowRows)
{
    ASSERT_TRUE(startFk(9));
    j5w::frmOption option(*window);
    option.show();
    QStringList captions;
    auto* grid = option.findChild<QGridLayout*>();
    ASSERT_TRUE(grid);
    for (int row = 0; row < grid->rowCount(); ++row)
        if (QLayoutItem* item = grid->itemAtPosition(row, 0))
            if (auto* label = qobject_cast<QLabel*>(item->widget()); label && label->isVisible())
                captions << label->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("ALM1"), QStringLiteral("ALM2"), QStringLiteral("ALM3"), QStringLiteral("ALM4"),
                                     QStringLiteral("ALM5"), QStringLiteral("ALM6"), QStringLiteral("ALM7 (AUX)"),
                                     QStringLiteral("ALM8 (SFR)"), QStringLiteral("ALM9"), QStringLiteral("ALM10"),
                                     QStringLiteral("ALM11"), QStringLiteral("ALM12"), QStringLiteral("RETRANS 1"),
                                     QStringLiteral("RETRANS 2"), QStringLiteral("RETRANS 3")}));
    for (int bit : {0, 6, 7, 10, 13, 15})
        EXPECT_TRUE(option.enableOption(bit)->isChecked()) << bit;
    EXPECT_FALSE(option.enableOption(11)) << "bits 11 and 12 have no row";

    // ALM10 is bit 8, RETRANS 1 bit 13.
    setText(ctx.note.settingList, QStringLiteral("ALARM 8 (SFR): "), QStringLiteral("AS BEFORE"));
    option.disableOption(8)->click();
    option.disableOption(13)->click();
    option.butApply()->click();
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-8449,\r\n")));
    EXPECT_TRUE(has("ALARM 10: DISABLED"));
    EXPECT_TRUE(has("RTX 1: DISABLED"));
    EXPECT_TRUE(has("ALARM 8 (SFR): AS BEFORE"));
    EXPECT_FALSE(window->mnualm(9)->isVisible());
    EXPECT_TRUE(window->mnualm(8)->isVisible());
    EXPECT_FALSE(window->mnurtx(1)->isVisible());
    EXPECT_TRUE(window->mnupspa2()->isVisible());

    option.disableOption(14)->click();
    option.disableOption(15)->click();
    option.butExit()->click();
    EXPECT_FALSE(window->mnupspa2()->isVisible()) << "no output left: its separator goes too";
    EXPECT_TRUE(window->mnupspa1()->isVisible());
}

// The option window writes the mask with bit 31 when the user changed it, and leaves an
// unchanged mask as it came. An RM's defaults have the outputs it lacks disabled, their rows
// locked; a mask read with them enabled keeps them so.
TEST_F(FkWindows, OptionWindowWritesBit31WithAChangeAndLocksTheOutputsAnRmLacks)
{
    ASSERT_TRUE(startFk(9));
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("2147483647"), 1);
    window->runParameterWindow(ParameterWindow::Option, false);
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,2147483647,\r\n")));
    {
        j5w::frmOption option(*window);
        option.show();
        option.disableOption(9)->click();
        option.butExit()->click();
    }
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-513,\r\n")));

    window.reset();
    ASSERT_TRUE(startFk(3));
    j5w::frmOption option(*window);
    option.show();
    for (int bit : {14, 15}) {
        EXPECT_TRUE(option.disableOption(bit)->isChecked()) << bit;
        EXPECT_FALSE(option.enableOption(bit)->isEnabled()) << bit;
        EXPECT_FALSE(option.disableOption(bit)->isEnabled()) << bit;
    }
    EXPECT_TRUE(option.enableOption(13)->isEnabled());
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-49153,\r\n")));
    // A mask read with the bits set shows them, locked, and keeps them.
    setSys(ctx.note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-1"), 1);
    option.frmini();
    EXPECT_TRUE(option.enableOption(14)->isChecked());
    EXPECT_FALSE(option.enableOption(14)->isEnabled());
    option.butExit()->click();
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-1,\r\n")));
}

// Stored values no option shows (scale range 2, channel 1 titled 9 or OFF, channel 2 titled 9,
// on a channel the model does not measure too): the silent pass and Done leave them as stored,
// their list lines say they are kept, the window marks them out of range; a click of the
// user's mends one.
TEST_F(FkWindows, ValuesNoOptionShowsStayUntilTheUserSetsThem)
{
    const auto marked = [](QWidget* w) { return w->property("outOfRange").toBool(); };
    const auto heads = [](j5w::frmSys9& sys) {
        QList<QLabel*> list;
        for (QLabel* label : sys.frTTL->findChildren<QLabel*>())
            if (label->text().startsWith(QStringLiteral("Ch ")))
                list << label;
        return list;
    };
    for (const qint64 channelOne : {9, 0}) {
        window.reset();
        ASSERT_TRUE(startFk(9));
        setField("I,", 2, 2);
        setField("G,", 1, channelOne);
        setField("G,", 2, 9);
        const QString stored = data();
        const QString list = ctx.note.settingList.text()
                                 .replace(QStringLiteral("SCALE RANGE: 250 °C"), QStringLiteral("SCALE RANGE: kept: 2"))
                                 .replace(QStringLiteral("CHANNEL 1 TITLE: TOP OIL TEMPERATURE"),
                                          QStringLiteral("CHANNEL 1 TITLE: kept: %1").arg(channelOne))
                                 .replace(QStringLiteral("CHANNEL 2 TITLE: TOP OIL TEMPERATURE"),
                                          QStringLiteral("CHANNEL 2 TITLE: kept: 9"));
        ASSERT_EQ(list.count(QStringLiteral(": kept: ")), 3);
        window->FileNew(false);
        EXPECT_EQ(data(), stored) << channelOne;
        EXPECT_EQ(ctx.note.settingList.text(), list) << channelOne;

        j5w::frmSys9 sys(*window);
        sys.show();
        for (QRadioButton* option : sys.optSCL)
            EXPECT_FALSE(option->isChecked());
        EXPECT_TRUE(marked(sys.frSCL));
        for (int code = 0; code < 9; ++code) {
            EXPECT_FALSE(sys.optTTL(1, code)->isChecked()) << channelOne << " code " << code;
            EXPECT_FALSE(sys.optTTL(2, code)->isChecked()) << channelOne << " code " << code;
        }
        ASSERT_EQ(heads(sys).size(), 3);
        EXPECT_TRUE(marked(heads(sys).at(0)));
        EXPECT_TRUE(marked(heads(sys).at(1)));
        EXPECT_FALSE(marked(heads(sys).at(2)));
        EXPECT_TRUE(sys.optTTL(3, 1)->isChecked());
        QTest::mouseClick(sys.butExit(), Qt::LeftButton);
        EXPECT_EQ(data(), stored) << channelOne;
        EXPECT_EQ(ctx.note.settingList.text(), list) << channelOne;
    }

    // The user chooses channel 1's title and the scale range; channel 2 stays as stored.
    j5w::frmSys9 sys(*window);
    sys.show();
    j5wtest::clickOption(sys.optTTL(1, 6));
    j5wtest::clickOption(sys.optSCL[0]);
    EXPECT_FALSE(marked(sys.frSCL));
    QTest::mouseClick(sys.butExit(), Qt::LeftButton);
    EXPECT_EQ(field("G,", 1), 6);
    EXPECT_EQ(field("I,", 2), 0);
    EXPECT_EQ(field("G,", 2), 9);
    EXPECT_TRUE(has("CHANNEL 1 TITLE: BOTTOM OIL TEMPERATURE"));
    EXPECT_TRUE(has("SCALE RANGE: 200 °C"));
    EXPECT_TRUE(has("CHANNEL 2 TITLE: kept: 9"));
}

// An RM unit measures channel 1 only: the title code of a channel it does not measure stays as
// stored through the open's silent pass (the defaults switch it off), a code no option shows
// with its column shown out of range so that it can be mended.
TEST_F(FkWindows, AnUnmeasuredChannelKeepsATitleNoOptionShows)
{
    ASSERT_TRUE(startFk(3));
    setField("G,", 2, 9);
    setField("G,", 3, 4);
    window->FileNew(false);
    EXPECT_EQ(field("G,", 2), 9);
    EXPECT_EQ(field("G,", 3), 4) << "a hidden entry kept";
    j5w::frmSys9 sys(*window);
    sys.show();
    EXPECT_TRUE(sys.optTTL(2, 0)->isVisible());
    EXPECT_FALSE(sys.optTTL(3, 0)->isVisible());
    const QList<QLabel*> labels = sys.frTTL->findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(),
                            [](QLabel* l) { return l->text() == QStringLiteral("OFF") && l->isVisible(); }))
        << "the caption of the shown OFF option";
    EXPECT_FALSE(sys.txtRTD[1]->isVisible());
    j5wtest::clickOption(sys.optTTL(2, 0));
    QTest::mouseClick(sys.butExit(), Qt::LeftButton);
    EXPECT_EQ(field("G,", 2), 0);
    EXPECT_TRUE(has("CHANNEL 2 TITLE: OFF"));
}
