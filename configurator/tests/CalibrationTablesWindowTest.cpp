// The calibration tables window over the configurator's main window: opening it from the
// menu, an engineer's edits, Copy Table, Apply, and saving and loading calibration files.
#include "common/calibration/CalibrationFile.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/report/tests/ReportTestSupport.h"
#include "common/services/PumpWait.h"
#include "configurator/frmTables.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

using namespace sdi;

namespace {

class CalibrationTablesWindowTest : public SdiTest
{
protected:
    // The window goes before its main window does.
    void TearDown() override
    {
        tables.reset();
        SdiTest::TearDown();
    }

    // A files-only configurator of a KP/NVB unit whose configuration holds three RTD tables
    // and calibrated outputs 1 and 2, output 2 not enabled.
    frmSDI& configurator(const QString& level = QStringLiteral("E"))
    {
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(filesOnlySettings(level, ModelKPNVB, QStringLiteral("KP/NVB"))));
        CfgRecord& r = w.context().globalCfg;
        r.identification = QStringLiteral("T-104");
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < cfg::kRtdPoints; ++k) {
                r.rtdTables[j].x[k] = 6000 + 1000 * k + j;
                r.rtdTables[j].y[k] = -900 + 300 * k;
            }
            r.rtdTables[j].present = cfg::kTrue;
        }
        r.rtx[0].enabled = cfg::kTrue;
        r.rtx[0].calibrated = cfg::kTrue;
        r.rtx[0].calFactorA = 1.010101f;
        r.rtx[0].calFactorB = 1.05f;
        r.rtx[1].enabled = cfg::kFalse;
        r.rtx[1].calibrated = cfg::kTrue;
        r.rtx[2].enabled = cfg::kTrue;
        r.rtx[2].calibrated = cfg::kFalse;
        w.updateMenu();
        MsgBoxScript::clearRecords();
        return w;
    }

    frmTables& tablesOf(frmSDI& w)
    {
        tables = std::make_unique<frmTables>(w);
        tables->show();
        return *tables;
    }

    // An edit as the engineer makes it: a click on the cell, typing, Enter.
    static void typeInto(frmTables& t, int row, int column, const QString& text)
    {
        t.grdTable_Click(row, column);
        ASSERT_TRUE(t.txtEdit->isVisible());
        t.txtEdit->setText(text);
        QTest::keyClick(t.txtEdit, Qt::Key_Return);
    }

    std::unique_ptr<frmTables> tables;
};

bool viewState(const frmTables& t)
{
    return !t.butOk->isEnabled() && !t.butApply->isEnabled() && !t.butRestore->isEnabled()
        && t.butCancel->text() == QStringLiteral("Exit");
}

TEST_F(CalibrationTablesWindowTest, OpensModalFromTheMenuWhileItsFlagIsSet)
{
    frmSDI& w = configurator(QStringLiteral("U"));
    ASSERT_TRUE(w.mnuAdv[9]->isEnabled());
    bool sawFlag = false;
    QStringList tabs;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* t = qobject_cast<frmTables*>(QApplication::activeModalWidget());
        if (!t)
            return;
        sawFlag = w.frmTablesActive;
        for (int i = 0; i < t->tabTables->count(); ++i)
            tabs << t->tabTables->tabText(i);
        EXPECT_FALSE(t->mnuCopy->menuAction()->isVisible());   // not at the user level
        t->butCancel->click();
    });
    closer.start();
    w.mnuAdv[9]->trigger();
    closer.stop();
    EXPECT_TRUE(sawFlag);
    EXPECT_FALSE(w.frmTablesActive);
    EXPECT_EQ(tabs, (QStringList{"RTD  1", "RTD  2", "RTD  3", "RTX Channels"}));
}

TEST_F(CalibrationTablesWindowTest, ShowsEachTableAndSaysWhenThereIsNone)
{
    frmSDI& w = configurator();
    frmTables& t = tablesOf(w);
    EXPECT_TRUE(viewState(t));
    EXPECT_TRUE(t.mnuCopy->menuAction()->isVisible());
    EXPECT_EQ(t.txtChannel->text(), QStringLiteral("RTD  1 - ") + w.context().sourceNames.at(SrcChannel1));
    EXPECT_EQ(t.grdTable->rowCount(), 15);
    EXPECT_EQ(t.grdTable->item(1, 1)->text(), "6000");
    t.tabTables->setCurrentIndex(3);
    EXPECT_EQ(t.txtChannel->text(), "RTX Channels");
    EXPECT_EQ(t.grdTable->item(1, 1)->text(), "1.010101");
    EXPECT_EQ(t.grdTable->item(1, 2)->text(), "5000");   // the unit holds 1.050000
    EXPECT_EQ(t.grdTable->item(3, 1)->text(), " Not Available");

    CfgRecord& r = w.context().globalCfg;
    for (RtdTable& table : r.rtdTables)
        table.present = cfg::kFalse;
    r.rtx[0].calibrated = cfg::kFalse;
    t.butRestore_Click();
    EXPECT_EQ(t.txtChannel->text(), "No Calibration data available...");
    EXPECT_FALSE(t.tabTables->isVisible());
    EXPECT_FALSE(t.grdTable->isVisible());
}

TEST_F(CalibrationTablesWindowTest, EditsGoIntoTheCopyUntilApplied)
{
    frmSDI& w = configurator();
    const CfgRecord before = w.context().globalCfg;
    frmTables& t = tablesOf(w);

    // Not a number: the cell keeps its value, the box closes, nothing changed.
    typeInto(t, 4, 3, QStringLiteral("abc"));
    EXPECT_FALSE(t.txtEdit->isVisible());
    EXPECT_EQ(t.grdTable->item(4, 3)->text(), "0.00");
    EXPECT_EQ(t.workCfg(), before);
    EXPECT_TRUE(viewState(t));
    // A cell that holds no value of its own takes no edit box.
    t.grdTable_Click(4, 2);
    EXPECT_FALSE(t.txtEdit->isVisible());

    typeInto(t, 4, 3, QStringLiteral("25.5"));
    EXPECT_EQ(t.grdTable->item(4, 3)->text(), "25.50");
    EXPECT_EQ(t.workCfg().rtdTables[0].y[3], 2550);
    EXPECT_TRUE(t.butApply->isEnabled());
    EXPECT_EQ(t.butCancel->text(), "Cancel");
    EXPECT_EQ(w.context().globalCfg, before);

    // Save writes the applied data: the value before the edit.
    const QString path = dir.filePath(QStringLiteral("tables.txt"));
    dialogPaths = QStringList{path};
    t.mnuSave->trigger();
    EXPECT_EQ(reporttest::readBytes(path),
              latin1Bytes(calibrationFileText(before, t.workCfg().date, QStringLiteral("KP/NVB"), w.reportOptions())
                          + QStringLiteral("\r\n")));

    // A tab change commits the pending edit first.
    t.grdTable_Click(2, 1);
    t.txtEdit->setText(QStringLiteral("6100"));
    t.tabTables->setCurrentIndex(1);
    EXPECT_FALSE(t.txtEdit->isVisible());
    EXPECT_EQ(t.workCfg().rtdTables[0].x[1], 6100);

    // Apply asks first: No keeps everything, Yes merges.
    MsgBoxScript::push(MsgBoxResult::No);
    t.butApply->click();
    EXPECT_EQ(MsgBoxScript::lastRecord().message.split("\r\n").last(),
              "Do you really want to proceed with the merging proccess?");
    EXPECT_EQ(MsgBoxScript::lastRecord().flags,
              MsgBoxFlags::YesNo | MsgBoxFlags::Question | MsgBoxFlags::DefaultButton2);
    EXPECT_EQ(w.context().globalCfg, before);
    MsgBoxScript::push(MsgBoxResult::Yes);
    t.butOk->click();
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(w.context().globalCfg.rtdTables[0].y[3], 2550);
    EXPECT_EQ(w.context().globalCfg.rtdTables[0].x[1], 6100);
    EXPECT_FALSE(w.frmTablesActive);
}

TEST_F(CalibrationTablesWindowTest, RetransmitCoefficientEdits)
{
    frmSDI& w = configurator();
    frmTables& t = tablesOf(w);
    t.tabTables->setCurrentIndex(3);
    typeInto(t, 1, 2, QStringLiteral("-250"));
    EXPECT_EQ(t.workCfg().rtx[0].calFactorB, 0.9975f);
    EXPECT_EQ(t.grdTable->item(1, 2)->text(), "-250");
    // Leaving the rounded display as it was changes nothing.
    typeInto(t, 1, 1, QStringLiteral("1.010101"));
    EXPECT_EQ(t.workCfg().rtx[0].calFactorA, 1.010101f);
}

TEST_F(CalibrationTablesWindowTest, CopyTable)
{
    frmSDI& w = configurator();
    frmTables& t = tablesOf(w);
    const CfgRecord before = t.workCfg();

    inputAnswers = QStringList{QStringLiteral("1,4")};
    t.mnuCopyTable[0]->trigger();
    EXPECT_EQ(inputPrompts.value(0), "Enter origin and destination tables in <From,To> format:");
    EXPECT_EQ(boxMessages(), QStringList{"Incorrect Channel number for origin or destination table: <1,4>."});
    EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(t.workCfg(), before);
    EXPECT_TRUE(viewState(t));

    inputAnswers = QStringList{QString()};   // cancelled
    t.mnuCopyTable[0]->trigger();
    EXPECT_EQ(t.workCfg(), before);

    inputAnswers = QStringList{QStringLiteral("3,1")};
    t.mnuCopyTable[0]->trigger();
    EXPECT_EQ(t.workCfg().rtdTables[0], before.rtdTables[2]);
    EXPECT_EQ(t.grdTable->item(1, 1)->text(), "6002");
    EXPECT_TRUE(t.butApply->isEnabled());
    EXPECT_EQ(w.context().globalCfg, before);
}

TEST_F(CalibrationTablesWindowTest, LoadThenCancelOrApply)
{
    // The file: saved from a configuration whose outputs 1 and 2 are calibrated and whose
    // RTD tables differ.
    frmSDI& source = configurator();
    CfgRecord& s = source.context().globalCfg;
    for (int j = 0; j < 3; ++j)
        s.rtdTables[j].x.fill(100 + j);
    s.rtx[1].enabled = cfg::kTrue;
    s.rtx[1].calFactorA = 1.1f;
    s.rtx[1].calFactorB = 0.99f;
    const QString path = dir.filePath(QStringLiteral("other unit.txt"));
    dialogPaths = QStringList{path};
    tablesOf(source).mnuSave->trigger();
    tables.reset();
    ASSERT_FALSE(reporttest::readBytes(path).isEmpty());

    frmSDI& w = configurator();
    const CfgRecord before = w.context().globalCfg;
    {
        frmTables& t = tablesOf(w);
        dialogPaths = QStringList{path};
        t.mnuLoad->trigger();
        EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join("|"));
        EXPECT_EQ(t.workCfg().rtdTables[1].x[0], 101);
        EXPECT_EQ(t.grdTable->item(1, 1)->text(), "100");
        EXPECT_TRUE(t.butApply->isEnabled());
        t.butCancel->click();
        EXPECT_EQ(w.context().globalCfg, before);
    }

    frmTables& t = tablesOf(w);
    dialogPaths = QStringList{path};
    t.mnuLoad->trigger();
    MsgBoxScript::push(MsgBoxResult::Yes);
    t.butApply->click();
    const CfgRecord& r = w.context().globalCfg;
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(r.rtdTables[j].x[0], 100 + j);
    EXPECT_EQ(r.identification, "T-104");
    // Output 2 is not enabled here: its coefficients stay as they were.
    EXPECT_EQ(r.rtx[1], before.rtx[1]);
    // Output 3 is, and the file did not calibrate it.
    EXPECT_EQ(r.rtx[2].calibrated, cfg::kFalse);
    EXPECT_EQ(r.rtx[2].calFactorA, 1.0f);
    EXPECT_EQ(r.rtx[0], before.rtx[0]);
    EXPECT_TRUE(viewState(t));
}

TEST_F(CalibrationTablesWindowTest, AFileTheReaderRefusesChangesNothing)
{
    frmSDI& w = configurator();
    frmTables& t = tablesOf(w);
    const QString path = dir.filePath(QStringLiteral("damaged.txt"));
    CfgRecord changed = w.context().globalCfg;
    QString text = calibrationFileText(changed, changed.date, QStringLiteral("KP/NVB"), w.reportOptions());
    const QString head = QStringLiteral("CFG = K,1,2,14,6001,");
    const qsizetype k = text.indexOf(head);
    ASSERT_GT(k, 0);
    text[k + head.size() - 5] = QLatin1Char('7');   // 6001 becomes 7001
    ASSERT_TRUE(reporttest::writeBytes(path, latin1Bytes(text + QStringLiteral("\r\n"))));

    typeInto(t, 2, 1, QStringLiteral("1"));   // an edit the refused load must not lose
    const CfgRecord work = t.workCfg();
    dialogPaths = QStringList{path};
    t.mnuLoad->trigger();
    ASSERT_EQ(boxMessages().size(), 1);
    EXPECT_TRUE(boxMessages().first().startsWith(
        "There is a data integrity error on one line of the Configuration File. Operation cannot be completed."));
    EXPECT_EQ(t.workCfg(), work);

    // A cancelled dialog does nothing either.
    dialogPaths = QStringList{QString()};
    t.mnuLoad->trigger();
    EXPECT_EQ(t.workCfg(), work);
}

} // namespace

// Escape closes the window as Cancel does, also once a cell has been edited with the mouse and
// the keyboard (the edit box gone, the focus wherever it went); in the box it drops the edit.
TEST_F(CalibrationTablesWindowTest, EscapeAfterACellEditClosesTheWindow)
{
    for (const Qt::Key endOfEdit : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(endOfEdit == Qt::Key_Return ? "edit ended with Enter" : "edit dropped with Escape");
        frmSDI& w = configurator();
        frmTables& t = tablesOf(w);
        QApplication::setActiveWindow(&t);
        const QRect cell = t.grdTable->visualRect(t.grdTable->model()->index(4, 3));
        QTest::mouseClick(t.grdTable->viewport(), Qt::LeftButton, {}, cell.center());
        ASSERT_TRUE(t.txtEdit->isVisible());
        t.txtEdit->selectAll();
        QTest::keyClicks(t.txtEdit, QStringLiteral("25.5"));
        QTest::keyClick(t.txtEdit, endOfEdit);
        ASSERT_FALSE(t.txtEdit->isVisible());
        ASSERT_TRUE(t.isVisible());
        EXPECT_EQ(t.grdTable->item(4, 3)->text(), endOfEdit == Qt::Key_Return ? "25.50" : "0.00");

        // The key goes where the keyboard's focus is, as a user's does.
        QWidget* focus = t.focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&t), Qt::Key_Escape);
        EXPECT_FALSE(t.isVisible()) << "Escape went to " << (focus ? qPrintable(focus->objectName()) : "the window");
        EXPECT_EQ(t.result(), QDialog::Rejected);
        EXPECT_FALSE(w.frmTablesActive);
        tables.reset();
    }
}
