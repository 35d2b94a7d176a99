// The WTA simulation window, opened from the main window's Options menu at the engineering
// level, driven as a user would: steps, runs, the time limit, the script grid, its files and
// printing.
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/graph/HbkGraphic.h"
#include "common/services/PumpWait.h"
#include "common/simulation/tests/WtaTestTransformer.h"
#include "configurator/frmWtaSimulation.h"
#include "configurator/tests/SdiTestSupport.h"
#include "common/testsupport/TestFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace sdi;
using namespace wta;

namespace {

class WtaWindowTest : public SdiTest
{
protected:
    // A configurator without a unit at the engineering level, on the tests' transformer.
    frmSDI& engineeringWindow()
    {
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(filesOnlySettings(QStringLiteral("E"), 4, QStringLiteral("KP"))));
        setTestTransformer(w.context().globalCfg);
        MsgBoxScript::clearRecords();
        return w;
    }

    frmWtaSimulation& open(frmSDI& w)
    {
        w.mnuOpt[4]->trigger();
        frmWtaSimulation* sim = w.wtaSimulation();
        EXPECT_NE(sim, nullptr);
        sim->fileDialog = [this](const QString&, bool) {
            ++dialogsShown;
            return dialogPaths.isEmpty() ? QString() : dialogPaths.takeFirst();
        };
        return *sim;
    }

    static void typeInto(ctrVar* entry, const QString& text)
    {
        entry->Txt_Ctr()->setFocus();
        entry->Txt_Ctr()->selectAll();
        QTest::keyClicks(entry->Txt_Ctr(), text);
        QTest::keyClick(entry->Txt_Ctr(), Qt::Key_Return);
    }

    static bool waitPaused(frmWtaSimulation& s) { return pumpWait(kGenerousMs, [&s] { return !s.running(); }); }
};

TEST_F(WtaWindowTest, OptionsMenuOpensOneWindowAtTheEngineeringLevelOnly)
{
    frmSDI& user = makeWindow();
    ASSERT_TRUE(user.Form_Load(filesOnlySettings(QStringLiteral("U"), 4, QStringLiteral("KP"))));
    EXPECT_FALSE(user.mnuOpt[4]->isVisible());

    frmSDI& w = engineeringWindow();
    EXPECT_TRUE(w.mnuOpt[4]->isVisible());
    EXPECT_EQ(w.mnuOpt[4]->text(), QStringLiteral("WTA Simulation"));
    frmWtaSimulation& s = open(w);
    EXPECT_TRUE(w.frmWtaActive);
    EXPECT_FALSE(w.mnuOpt[4]->isChecked());
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(s.windowTitle(), QStringLiteral("WTA Simulation"));
    w.mnuOpt[4]->trigger();
    EXPECT_EQ(w.wtaSimulation(), &s);
    // While it is open, the main window hands the focus to it.
    w.activateWindow();
    EXPECT_TRUE(pumpWait(kGenerousMs, [&s] { return s.isActiveWindow(); }));

    // Opened cleared: winding 1, 25.00 ºC, 0 A, time constant 10800, steps of 100 s.
    EXPECT_EQ(s.vcWind->Value(), 1);
    EXPECT_EQ(s.vcSingle->Value(), 100);
    EXPECT_EQ(s.entryState(), WtaState());
    EXPECT_EQ(s.vcWT->Txt_Ctr()->text(), QStringLiteral("25.00"));
    EXPECT_TRUE(s.vcWT->Locked());
    EXPECT_FALSE(s.vcTTOP->Locked());
    EXPECT_EQ(s.graph->Axis(0).Title, QStringLiteral("Time (seconds)"));
    EXPECT_EQ(s.graph->Axis(1).Title, QStringLiteral("Temperature \u00BAC"));
    EXPECT_EQ(s.graph->Axis(2).Title, QStringLiteral("Amps"));
    ASSERT_EQ(s.graph->SeriesCount(), 3);
    const char* legends[] = {"Top Oil", "Winding", "Current"};
    for (int i = 0; i < 3; ++i) {
        const CLS_Series& ser = s.graph->Series(i);
        EXPECT_EQ(ser.legend, QLatin1String(legends[i]));
        EXPECT_EQ(ser.onY2, i == 2);
        EXPECT_TRUE(ser.visible);
        EXPECT_NE(ser.color, 0u);
        EXPECT_EQ(ser.dataCount(), 0);
        EXPECT_EQ(ser.minData, 0);
    }
    EXPECT_EQ(s.butRun->text(), QStringLiteral("Run"));
    EXPECT_EQ(s.grdInput->rowCount(), 1);

    // The Exit button closes it and the flag drops; the configurator's close unloads it.
    s.butExit->click();
    EXPECT_FALSE(w.frmWtaActive);
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.wtaSimulation(), nullptr);
    open(w);
    EXPECT_TRUE(w.frmWtaActive);
    ASSERT_TRUE(w.unloadWindow());
    EXPECT_FALSE(w.frmWtaActive);
}

TEST_F(WtaWindowTest, EditionsRunTheSameWindowOnTheirProfiles)
{
    CfgRecord r;
    setTestTransformer(r);
    frmWtaSimulation standard(r, QStringLiteral("Test"), WtaSimulationProfile::standard());
    EXPECT_EQ(standard.model().alarmCount(), 24);
    EXPECT_TRUE(standard.graph->features().xAxisTitle);
    frmWtaSimulation older(r, QStringLiteral("Test"), WtaSimulationProfile::edition201());
    EXPECT_EQ(older.model().alarmCount(), 12);
    EXPECT_FALSE(older.graph->features().xAxisTitle);
    EXPECT_FALSE(older.graph->features().zeroLines);
    EXPECT_EQ(older.graph->Axis(0).Title, QStringLiteral("Time (seconds)"));
}

TEST_F(WtaWindowTest, SingleStepsShowTheModelsValuesAndTypedValuesTakeEffectAtTheNext)
{
    frmSDI& w = engineeringWindow();
    frmWtaSimulation& s = open(w);
    typeInto(s.vcIM, QStringLiteral("1000"));
    s.butSingle->click();
    EXPECT_EQ(s.vcPGRAD->Txt_Ctr()->text(), QStringLiteral("20.00"));
    EXPECT_EQ(s.vcDEVGRAD->Txt_Ctr()->text(), QStringLiteral("20.00"));
    EXPECT_EQ(s.vcTC->Value(), 514);
    EXPECT_EQ(s.vcElapsed->Value(), 100);
    EXPECT_EQ(s.vcWT->Txt_Ctr()->text(), QStringLiteral("32.22"));
    s.butSingle->click();
    EXPECT_EQ(s.vcWT->Value(), 3684);
    EXPECT_EQ(s.graph->Series(0).dataCount(), 2);   // top oil held: two points
    EXPECT_EQ(s.graph->Series(0).timeStamp(1), 200);

    typeInto(s.vcTTOP, QStringLiteral("30"));
    typeInto(s.vcSingle, QStringLiteral("1"));
    s.butSingle->click();
    EXPECT_EQ(s.vcTTOP->Value(), 3000);
    EXPECT_EQ(s.graph->Series(0).data(s.graph->Series(0).dataCount() - 1), 30.0f);
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QStringLiteral(" | ")));
}

// A current typed and a step started by a mouse click on Single, without Enter or Tab: the
// step runs on what was typed, or not at all when the entry refuses it.
TEST_F(WtaWindowTest, SingleClickedAfterTypingStepsOnTheTypedValueOrNotAtAll)
{
    frmSDI& w = engineeringWindow();
    frmWtaSimulation& s = open(w);
    ASSERT_TRUE(pumpWait(kGenerousMs, [&s] { return s.isActiveWindow(); }));
    QLineEdit* box = s.vcIM->Txt_Ctr();
    const auto typeAndClick = [&](const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::mouseClick(s.butSingle, Qt::LeftButton);
    };
    typeAndClick(QStringLiteral("abc"));
    EXPECT_EQ(boxMessages().size(), 1);
    EXPECT_EQ(s.vcElapsed->Value(), 0) << "no step";
    EXPECT_EQ(s.vcIM->Value(), 0);

    typeAndClick(QStringLiteral("1000"));
    EXPECT_EQ(s.vcIM->Value(), 1000);
    EXPECT_EQ(s.vcElapsed->Value(), 100);
    EXPECT_EQ(s.vcWT->Txt_Ctr()->text(), QStringLiteral("32.22"));
    EXPECT_EQ(boxMessages().size(), 1);
}

TEST_F(WtaWindowTest, RunDisablesTheStartStateAndPauseRestoresAndRedraws)
{
    frmSDI& w = engineeringWindow();
    frmWtaSimulation& s = open(w);
    typeInto(s.vcIM, QStringLiteral("800"));
    s.cbCooling->setChecked(true);
    EXPECT_TRUE(s.model().coolingEnabled);
    s.butRun->click();
    ASSERT_TRUE(s.running());
    EXPECT_EQ(s.butRun->text(), QStringLiteral("Pause"));
    for (QWidget* off : std::initializer_list<QWidget*>{s.butSingle, s.butClearAll, s.butClear, s.vcTTOP, s.vcIM, s.vcWind})
        EXPECT_FALSE(off->isEnabled()) << qPrintable(off->objectName());
    EXPECT_TRUE(s.butRun->isEnabled());
    ASSERT_TRUE(pumpWait(kGenerousMs, [&s] { return s.model().simTime() >= 1000; }));

    s.butRun->click();
    EXPECT_FALSE(s.running());
    EXPECT_EQ(s.butRun->text(), QStringLiteral("Run"));
    for (QWidget* on : std::initializer_list<QWidget*>{s.butSingle, s.butClearAll, s.butClear, s.vcTTOP, s.vcIM, s.vcWind})
        EXPECT_TRUE(on->isEnabled()) << qPrintable(on->objectName());
    // The redraw at the pause took the latest second into the time axis.
    EXPECT_GE(s.graph->Axis(0).maxData, double(s.model().simTime()));
    EXPECT_GT(s.vcWT->Value(), 2500);

    // Clear restarts the time axis without touching the model; Clear All resets it too.
    const WtaState before = s.entryState();
    s.butClear->click();
    EXPECT_EQ(s.model().simTime(), 0);
    EXPECT_EQ(s.vcElapsed->Value(), 0);
    EXPECT_EQ(s.vcWT->Value(), before.windingTemp);
    EXPECT_EQ(s.graph->Series(1).dataCount(), 0);
    s.butClearAll->click();
    EXPECT_EQ(s.entryState(), WtaState());
}

TEST_F(WtaWindowTest, ElapsedLimitStopsWithOneMessage)
{
    frmSDI& w = engineeringWindow();
    frmWtaSimulation& s = open(w);
    typeInto(s.vcSingle, QStringLiteral("1000"));
    typeInto(s.vcIM, QStringLiteral("500"));
    for (int i = 0; i < 43; ++i)
        s.butSingle->click();
    ASSERT_EQ(s.vcElapsed->Value(), 43000);
    ASSERT_TRUE(boxMessages().isEmpty());
    s.butSingle->click();
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("Simulation time limit reached.")});
    EXPECT_EQ(lastBox().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Information);
    EXPECT_EQ(s.vcElapsed->Value(), 43000);

    MsgBoxScript::clearRecords();
    s.butRun->click();
    ASSERT_TRUE(waitPaused(s));
    EXPECT_EQ(boxMessages(), QStringList{QStringLiteral("Simulation time limit reached.")});
    EXPECT_EQ(s.butRun->text(), QStringLiteral("Run"));
    EXPECT_EQ(s.vcElapsed->Value(), 43000);
}

TEST_F(WtaWindowTest, ValuesTheEntriesCannotTakeOrUseAreRefusedOnce)
{
    // A run whose winding temperature passes 300 ºC pauses with one out-of-range message.
    {
        frmSDI& w = engineeringWindow();
        frmWtaSimulation& s = open(w);
        typeInto(s.vcTTOP, QStringLiteral("100"));
        typeInto(s.vcIM, QStringLiteral("5000"));
        s.butRun->click();
        ASSERT_TRUE(waitPaused(s));
        const QStringList boxes = boxMessages();
        ASSERT_EQ(boxes.size(), 1) << qPrintable(boxes.join(QStringLiteral(" | ")));
        // The first tick takes the winding near 100 ºC + 262.65 ºC; the rise still to come
        // (337.65 ºC) is refused too, without a second message.
        EXPECT_TRUE(boxes.at(0).startsWith(QStringLiteral("Winding Temperature (362.46 \u00BAC) out of range.")))
            << qPrintable(boxes.at(0));
        EXPECT_EQ(s.vcWT->Value(), 2500);
        EXPECT_EQ(s.vcDEVGRAD->Value(), 0);
        EXPECT_EQ(s.vcPGRAD->Value(), 26265);
        EXPECT_TRUE(s.butSingle->isEnabled());
    }
    // A winding without an ONAN rating: Single and Run refuse and nothing is simulated.
    {
        frmSDI& w = engineeringWindow();
        w.context().globalCfg.windings[0].rating[StageONAN] = -2;
        frmWtaSimulation& s = open(w);
        s.butSingle->click();
        s.butRun->click();
        EXPECT_FALSE(s.running());
        const QStringList boxes = boxMessages();
        ASSERT_EQ(boxes.size(), 2);
        for (const QString& box : boxes) {
            EXPECT_TRUE(box.startsWith(QStringLiteral("Winding 1 cannot be simulated."))) << qPrintable(box);
            EXPECT_TRUE(box.contains(QStringLiteral("Winding 1 ONAN Power Rating")));
        }
        EXPECT_EQ(s.model().simTime(), 0);
        EXPECT_EQ(s.entryState(), WtaState());
        EXPECT_EQ(s.graph->Series(1).dataCount(), 0);

        // Choosing a winding loads its data again: winding 2 has none, and winding 1 runs once
        // its rating has been set meanwhile.
        MsgBoxScript::clearRecords();
        typeInto(s.vcWind, QStringLiteral("2"));
        s.butSingle->click();
        ASSERT_EQ(boxMessages().size(), 1);
        EXPECT_TRUE(boxMessages().at(0).startsWith(QStringLiteral("Winding 2 cannot be simulated.")));
        w.context().globalCfg.windings[0].rating[StageONAN] = 3000;
        typeInto(s.vcWind, QStringLiteral("1"));
        typeInto(s.vcIM, QStringLiteral("1000"));
        s.butSingle->click();
        EXPECT_EQ(boxMessages().size(), 1);
        EXPECT_EQ(s.vcWT->Value(), 3222);
    }
}

TEST_F(WtaWindowTest, ScriptGridEditsRowsAndRefusesCommas)
{
    frmSDI& w = engineeringWindow();
    frmWtaSimulation& s = open(w);
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    const auto cell = [&s](int r, int c) { return s.grdInput->item(r, c)->text(); };
    const auto type = [&s](int r, int c, const QString& text) {
        s.grdInput_Click(r, c);
        ASSERT_TRUE(s.txtEdit->isVisible());
        s.txtEdit->selectAll();
        QTest::keyClicks(s.txtEdit, text);
    };

    type(0, 1, QStringLiteral("120"));
    QTest::keyClick(s.txtEdit, Qt::Key_Return);
    EXPECT_FALSE(s.txtEdit->isVisible());
    EXPECT_EQ(cell(0, 1), QStringLiteral("120"));

    // A comma is refused where it is typed, with a message; the rest of the text stays.
    type(0, 2, QStringLiteral("a5"));
    QTest::keyClicks(s.txtEdit, QStringLiteral(",1"));
    EXPECT_EQ(s.txtEdit->text(), QStringLiteral("a51"));
    ASSERT_EQ(boxMessages().size(), 1);
    EXPECT_TRUE(boxMessages().at(0).contains(QStringLiteral("comma")));
    // So is a character the file's single-byte text cannot hold.
    const QString euro(QChar(0x20AC));
    QTest::sendKeyEvent(QTest::Press, s.txtEdit, Qt::Key_unknown, euro, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, s.txtEdit, Qt::Key_unknown, euro, Qt::NoModifier);
    EXPECT_EQ(s.txtEdit->text(), QStringLiteral("a51"));
    ASSERT_EQ(boxMessages().size(), 2);
    EXPECT_TRUE(boxMessages().at(1).contains(QStringLiteral("U+20AC")));
    EXPECT_TRUE(s.editOpen());
    QTest::keyClick(s.txtEdit, Qt::Key_Backspace);
    // A click on another cell commits the open edit first.
    type(0, 3, QStringLiteral("r100"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("a5"));
    s.txtEdit->clearFocus();   // leaving the box commits it
    EXPECT_EQ(cell(0, 3), QStringLiteral("r100"));
    EXPECT_FALSE(s.editOpen());

    // Row selection in blue with white text; Insert copies the row above with the time + 1.
    s.grdInput_Click(0, 0);
    EXPECT_EQ(s.selectedRow(), 0);
    EXPECT_EQ(s.grdInput->item(0, 2)->background().color(), QColor(Qt::blue));
    EXPECT_EQ(s.grdInput->item(0, 2)->foreground().color(), QColor(Qt::white));
    QTest::keyClick(s.grdInput, Qt::Key_Insert);
    QTest::keyClick(s.grdInput, Qt::Key_Insert);
    EXPECT_EQ(s.scriptRows(), (WtaScript{{"120", "a5", "r100"}, {"121", "a5", "r100"}, {"122", "a5", "r100"}}));
    EXPECT_EQ(s.selectedRow(), 2);
    EXPECT_EQ(s.grdInput->item(0, 2)->background().color(), QColor(Qt::white));
    EXPECT_EQ(s.grdInput->item(2, 2)->background().color(), QColor(Qt::blue));
    QTest::keyClick(s.grdInput, Qt::Key_Delete);
    EXPECT_EQ(s.grdInput->rowCount(), 2);
    s.grdInput_Click(1, 0);
    QTest::keyClick(s.grdInput, Qt::Key_Delete);
    s.grdInput_Click(0, 0);
    QTest::keyClick(s.grdInput, Qt::Key_Delete);   // the last row stays
    EXPECT_EQ(s.scriptRows(), (WtaScript{{"120", "a5", "r100"}}));

    // "..." expands the grid to the graph's bottom; Single collapses it again.
    const int collapsed = s.grdInput->height();
    s.butExpand->click();
    EXPECT_TRUE(s.gridExpanded());
    EXPECT_GT(s.grdInput->height(), collapsed);
    EXPECT_EQ(s.grdInput->mapTo(&s, QPoint(0, s.grdInput->height())).y(),
              s.graph->mapTo(&s, QPoint(0, s.graph->height())).y());
    s.butSingle->click();
    EXPECT_FALSE(s.gridExpanded());
    EXPECT_EQ(s.grdInput->height(), collapsed);

    // The script runs: 5.00 ºC more top oil at second 120 and a whole random part of 100 A.
    s.setRandomSource([] { return 0.4567; });
    typeInto(s.vcSingle, QStringLiteral("20"));
    s.butSingle->click();   // to second 120
    EXPECT_EQ(s.model().simTime(), 120);
    EXPECT_EQ(s.vcTTOP->Value(), 3000);
    EXPECT_EQ(s.vcIM->Value(), 45);
}

TEST_F(WtaWindowTest, InputValuesFilesSaveLoadAndFailures)
{
    frmSDI& w = engineeringWindow();
    frmWtaSimulation& s = open(w);
    const WtaScript rows = {{"120", "a5", "r100"}, {"300", "40", ""}};
    s.setScriptRows(rows);

    const QString path = dir.filePath(QStringLiteral("steps.sim"));
    dialogPaths = {path};
    s.mnuFile[1]->trigger();   // Save Input Values
    EXPECT_EQ(fileBytes(path), QByteArray("120,a5,r100\r\n300,40,\r\n"));

    s.setScriptRows({});
    EXPECT_EQ(s.grdInput->rowCount(), 1);
    dialogPaths = {path};
    s.mnuFile[0]->trigger();   // Load Input Values
    EXPECT_EQ(s.scriptRows(), rows);
    EXPECT_TRUE(boxMessages().isEmpty());

    // A missing file: a message and the grid unchanged.
    dialogPaths = {dir.filePath(QStringLiteral("none.sim"))};
    s.mnuFile[0]->trigger();
    EXPECT_EQ(s.scriptRows(), rows);
    ASSERT_EQ(boxMessages().size(), 1);
    EXPECT_TRUE(boxMessages().at(0).startsWith(QStringLiteral("The simulation input values could not be loaded from ")));

    // A folder that is not there: a message; cancelled dialogs do nothing.
    MsgBoxScript::clearRecords();
    dialogPaths = {dir.filePath(QStringLiteral("none/steps.sim"))};
    s.mnuFile[1]->trigger();
    ASSERT_EQ(boxMessages().size(), 1);
    EXPECT_TRUE(boxMessages().at(0).startsWith(QStringLiteral("The simulation input values could not be saved to ")));
    s.mnuFile[0]->trigger();
    s.mnuFile[1]->trigger();
    EXPECT_EQ(boxMessages().size(), 1);

    // Saving over a file asks first; Cancel keeps the earlier file.
    s.setScriptRows({{"1", "2", "3"}});
    MsgBoxScript::push(MsgBoxResult::Cancel);
    dialogPaths = {path};
    s.mnuFile[1]->trigger();
    EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("File already exists. Overwrite?"));
    EXPECT_EQ(fileBytes(path), QByteArray("120,a5,r100\r\n300,40,\r\n"));
    MsgBoxScript::push(MsgBoxResult::Ok);
    dialogPaths = {path};
    s.mnuFile[1]->trigger();
    EXPECT_EQ(fileBytes(path), QByteArray("1,2,3\r\n"));
}

TEST_F(WtaWindowTest, PrintSendsTheWindowsImageToThePrinter)
{
    frmSDI& w = engineeringWindow();
    frmWtaSimulation& s = open(w);
    typeInto(s.vcIM, QStringLiteral("900"));
    s.butSingle->click();
    const QString pdf = dir.filePath(QStringLiteral("wta.pdf"));
    s.printerSetup = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    s.mnuFile[2]->trigger();
    const QByteArray bytes = fileBytes(pdf);
    ASSERT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_TRUE(bytes.contains("/Subtype /Image"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 1);
    EXPECT_TRUE(boxMessages().isEmpty());

    // A cancelled printer prints nothing.
    QFile::remove(pdf);
    s.printerSetup = [](QPrinter&) { return false; };
    s.mnuFile[2]->trigger();
    EXPECT_FALSE(QFile::exists(pdf));
}

} // namespace
