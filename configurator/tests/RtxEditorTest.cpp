// The retransmit editor in a main window working on files: the references and loop currents
// each source sets, the coupling of the loop currents, the coefficients shown, and the
// write of an applied output through its record string and the report.
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/tests/EditorTestSupport.h"
#include "common/rules/tests/RulesTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/record/CfgSources.h"
#include "common/report/CfgFunctions.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QCoreApplication>
#include <QTest>

using namespace editors;

namespace {

const QString kDegrees = QString(QChar(0xB0)) + QLatin1Char('C');

class RtxEditor : public EditorTest
{
protected:
    frmRtx* openList(frmSDI& w)
    {
        w.mnuAdv[7]->trigger();
        return w.ctlRtx() ? w.ctlRtx()->window() : nullptr;
    }
    // What the four entries show: zero and full current, zero and full reference.
    static QStringList entries(const frmRtx* f)
    {
        return {shown(f->vcUa[0]), shown(f->vcUa[1]), shown(f->vcRead[0]), shown(f->vcRead[1])};
    }
    static QStringList units(const frmRtx* f) { return {f->vcRead[0]->Unit(), f->vcRead[1]->Unit()}; }
    // Winding 1 reads up to 1200 A: twice its 600 A, below its CT's 1000 A / 5.0 A limit.
    static void winding1(CfgRecord& r)
    {
        r.windings[0].maxCurrent = 600;
        r.windings[0].ctPrimary = 1000;
        r.windings[0].ctSecondary = 50;
    }
    // Channel 2 of the module measures winding 2's current, up to 1600 A.
    static void winding2(CfgRecord& r)
    {
        measureWindingCurrent(r, 1);
        r.windings[1].maxCurrent = 800;
        r.windings[1].ctPrimary = 1000;
        r.windings[1].ctSecondary = 50;
    }
};

TEST_F(RtxEditor, OutputOnNoneOpensWithNothingToScale)
{
    frmSDI& w = filesOnly();
    ASSERT_TRUE(w.mnuAdv[7]->isEnabled());
    frmRtx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(w.rtxEditorOpen);
    EXPECT_EQ(f->windowTitle(), QStringLiteral(" Analog Retransmit Setup"));
    EXPECT_EQ(f->lblList->text(), rtxListHeader().join(QLatin1Char('\n')));
    EXPECT_EQ(f->lstItems->count(), 3);
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("RETRANSMIT  1"));
    EXPECT_TRUE(f->optSource[SrcNone]->isChecked());
    EXPECT_TRUE(f->optSource[SrcNone]->isVisibleTo(f));
    EXPECT_EQ(w.ctlRtx()->Source(), SrcNone);
    for (QWidget* disabled : std::initializer_list<QWidget*>{f->frZero, f->frFull, f->vcUa[0], f->vcUa[1], f->vcRead[0], f->vcRead[1]})
        EXPECT_FALSE(disabled->isEnabled()) << qPrintable(disabled->objectName());
    EXPECT_EQ(f->lblFactorName[0]->text(), QStringLiteral("Factory"));
    EXPECT_EQ(f->lblFactorName[1]->text(), QStringLiteral("User"));
    EXPECT_EQ(f->lblCalib[0]->text(), QStringLiteral("Not Avail."));
    EXPECT_EQ(f->lblCalib[1]->text(), QStringLiteral("Not Avail."));
    // A KP without the module measures one winding: its temperature and current are offered.
    EXPECT_TRUE(f->optSource[SrcWinding1Current]->isEnabled());
    EXPECT_FALSE(f->optSource[SrcWinding2Current]->isVisibleTo(f));
    EXPECT_EQ(f->optSource[SrcChannel1]->text(), QStringLiteral(" Top Oil Temp"));
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));
    EXPECT_FALSE(f->butApply->isEnabled());
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
}

TEST_F(RtxEditor, EachSourceSetsItsReferencesAndLoopCurrents)
{
    struct Case { const char* name; bool scale250; const char* fullTemperature; };
    for (const Case& c : {Case{"200 degree scale", false, "200.0"}, Case{"250 degree scale", true, "250.0"}}) {
        SCOPED_TRACE(c.name);
        frmSDI& w = filesOnly();
        winding1(w.context().globalCfg);
        w.context().globalCfg.scale250 = cfgFlag(c.scale250);
        frmRtx* f = openList(w);
        ASSERT_NE(f, nullptr);

        f->optSource[SrcWinding1Current]->click();
        EXPECT_EQ(entries(f), (QStringList{"4000", "20000", "0", "1200"}));
        EXPECT_EQ(units(f), (QStringList{"A", "A"}));
        for (ctrVar* vc : {f->vcUa[0], f->vcUa[1], f->vcRead[0], f->vcRead[1]}) {
            EXPECT_EQ(vc->color(), 0x8000) << qPrintable(vc->objectName());
            EXPECT_TRUE(vc->isEnabled());
        }
        EXPECT_EQ(f->butCancel->text(), QStringLiteral("Cancel"));

        f->optSource[SrcWinding1Temp]->click();
        EXPECT_EQ(entries(f), (QStringList{"4000", "20000", "-40.0", QString::fromLatin1(c.fullTemperature)}));
        EXPECT_EQ(units(f), (QStringList{kDegrees, kDegrees}));

        // Between two temperatures the references stay; the loop starts at 4 and 20 mA again.
        enter(f->vcRead[0], QStringLiteral("10.5"));
        enter(f->vcRead[1], QStringLiteral("120"));
        enter(f->vcUa[0], QStringLiteral("0"));
        enter(f->vcUa[1], QStringLiteral("24000"));
        EXPECT_EQ(entries(f), (QStringList{"0", "24000", "10.5", "120.0"}));
        f->optSource[SrcChannel1]->click();
        EXPECT_EQ(entries(f), (QStringList{"4000", "20000", "10.5", "120.0"}));
        EXPECT_EQ(w.ctlRtx()->Zero_Read(), 105);
        EXPECT_EQ(w.ctlRtx()->Full_Read(), 1200);
        EXPECT_EQ(f->vcRead[0]->CtrMsg(), QStringLiteral("RETRANSMIT  1 Zero Reference"));
        EXPECT_EQ(f->vcUa[1]->CtrMsg(), QStringLiteral("RETRANSMIT  1 Full Scale"));

        f->optSource[SrcNone]->click();
        EXPECT_FALSE(f->frZero->isEnabled());
        EXPECT_FALSE(f->vcRead[1]->isEnabled());
        f->butCancel->click();
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    }
}

TEST_F(RtxEditor, AppliedOutputReachesTheRecordAndTheReport)
{
    frmSDI& w = filesOnly();
    winding1(w.context().globalCfg);
    frmRtx* f = openList(w);
    ASSERT_NE(f, nullptr);
    QStringList events;
    QObject::connect(w.ctlRtx(), &clsRtx::EvUpdate, [&events] { events << QStringLiteral("EvUpdate"); });
    f->optSource[SrcWinding1Current]->click();
    f->butApply->click();

    EXPECT_EQ(events, QStringList{QStringLiteral("EvUpdate")});
    EXPECT_EQ(itemGroup(w.context().globalCfg, QLatin1Char('E'), 1), QStringLiteral("1,11,4000,20000,0,1200,"));
    EXPECT_EQ(w.context().globalCfg.date, cfgDateText(fixedNow));
    EXPECT_TRUE(w.context().rtxChangesPending);
    const QString row = QStringLiteral("  1     Winding 1 Current   4000         20000         0 A             1200 A     ");
    EXPECT_TRUE(reportLines(w).contains(QLatin1Char('|') + row + QLatin1Char('|')));
    EXPECT_EQ(f->lstItems->item(0)->text(), row);
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));
    EXPECT_EQ(entries(f), (QStringList{"4000", "20000", "0", "1200"}));

    // The zero-scale current stays below the full-scale current.
    enter(f->vcUa[1], QStringLiteral("16000"));
    enter(f->vcUa[0], QStringLiteral("16000"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
        "RETRANSMIT  1 Zero Scale (16000 uA) out of range. Use a value between 0 and 15999 uA")});
    EXPECT_EQ(shown(f->vcUa[0]), QStringLiteral("4000"));
    enter(f->vcUa[0], QStringLiteral("15999"));
    EXPECT_EQ(w.ctlRtx()->Zero_uA(), 15999);
}

TEST_F(RtxEditor, CoefficientsOfACalibratedOutput)
{
    struct Case { float factory; float user; const char* factoryText; const char* userText; };
    const Case cases[] = {
        {1.0f, 1.00012f, "1.000000", "12"},
        {1.0f, 1.05f, "1.000000", "5000"},
        {0.99875f, 0.95f, "0.998750", "-5000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userText);
        frmSDI& w = filesOnly();
        RtxCfg& output = w.context().globalCfg.rtx[0];
        output.calibrated = cfg::kTrue;
        output.calFactorA = c.factory;
        output.calFactorB = c.user;
        frmRtx* f = openList(w);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->lblCalib[0]->text(), QLatin1String(c.factoryText));
        EXPECT_EQ(f->lblCalib[1]->text(), QLatin1String(c.userText));
        f->butCancel->click();
    }
}

TEST_F(RtxEditor, ListMovesBetweenOutputsOnTwoWindingCurrents)
{
    frmSDI& w = filesOnly(true);
    CfgRecord& r = w.context().globalCfg;
    winding1(r);
    winding2(r);
    ASSERT_EQ(getMaxCurrent(SrcWinding2Current, r), 1600);
    r.rtx[0].Source = SrcWinding1Current;
    r.rtx[0].Full_Read = 1200;
    r.rtx[1].Source = SrcWinding2Current;
    r.rtx[1].Full_Read = 1500;
    r.rtx[2].Source = SrcWinding1Current;
    r.rtx[2].Full_Read = 1000;
    w.updateMenu();
    MsgBoxScript::clearRecords();

    frmRtx* f = openList(w);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->frCfg->title(), QStringLiteral("RETRANSMIT  1"));
    EXPECT_EQ(shown(f->vcRead[1]), QStringLiteral("1200"));
    // Winding 2's own limit holds for its output, though winding 1's is lower.
    f->lstItems->setCurrentRow(1);
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("RETRANSMIT  2"));
    EXPECT_EQ(shown(f->vcRead[1]), QStringLiteral("1500"));
    EXPECT_EQ(f->vcRead[1]->Max(), 1600.0f);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    enter(f->vcUa[1], QStringLiteral("19000"));
    f->butApply->click();
    EXPECT_EQ(itemGroup(r, QLatin1Char('E'), 2), QStringLiteral("2,13,4000,19000,0,1500,"));

    // Back on winding 1 the maximum is its own again.
    f->lstItems->setCurrentRow(2);
    EXPECT_EQ(shown(f->vcRead[1]), QStringLiteral("1000"));
    EXPECT_EQ(f->vcRead[1]->Max(), 1200.0f);
    // A user's change from one current to another keeps the entered values within the new limit.
    f->optSource[SrcWinding2Current]->click();
    EXPECT_EQ(entries(f), (QStringList{"4000", "20000", "0", "1000"}));
    enter(f->vcRead[1], QStringLiteral("1550"));
    f->optSource[SrcWinding1Current]->click();
    EXPECT_EQ(shown(f->vcRead[1]), QStringLiteral("1200"));
    EXPECT_EQ(f->vcRead[1]->color(), 0x8000);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
}

// A stored value outside its entry's limits was named when the record was read; the window
// shows it as it came, marked as kept, writes it back only once the user changes it, and
// never puts another value in its place.
TEST_F(RtxEditor, StoredValuesOutsideTheirLimitsAreShownAsKept)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    winding1(r);
    r.rtx[0].Source = SrcWinding1Current;
    r.rtx[0].Zero_uA = 20000;
    r.rtx[0].Full_uA = 22000;
    r.rtx[0].Full_Read = 1300;
    frmRtx* f = openList(w);
    ASSERT_NE(f, nullptr);
    // A valid pair of loop currents above the starting ones is shown as stored.
    EXPECT_EQ(shown(f->vcUa[0]), QStringLiteral("20000"));
    EXPECT_EQ(shown(f->vcUa[1]), QStringLiteral("22000"));
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(shown(f->vcRead[1]), QStringLiteral("1300"));
    EXPECT_TRUE(f->vcRead[1]->Kept());
    EXPECT_EQ(f->vcRead[1]->Txt_Ctr()->toolTip(), QStringLiteral("kept: 1300 A"));

    enter(f->vcRead[0], QStringLiteral("100"));
    f->butApply->click();
    EXPECT_EQ(r.rtx[0].Zero_Read, 100);
    EXPECT_EQ(r.rtx[0].Full_Read, 1300);
    EXPECT_TRUE(f->vcRead[1]->Kept());

    // Beyond the limits the entry refuses as ever and goes on keeping; within them it takes.
    enter(f->vcRead[1], QStringLiteral("1250"));
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_EQ(shown(f->vcRead[1]), QStringLiteral("1300"));
    enter(f->vcRead[1], QStringLiteral("1000"));
    EXPECT_FALSE(f->vcRead[1]->Kept());
    EXPECT_EQ(f->vcRead[1]->Txt_Ctr()->toolTip(), QString());
    f->butApply->click();
    EXPECT_EQ(r.rtx[0].Full_Read, 1000);
}

// A kept value mended by the mouse and the keyboard and applied by a click: the window is back
// in its view state, and one click on another output in the list shows that output.
TEST_F(RtxEditor, AppliedMendLeavesTheListFree)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    winding1(r);
    for (RtxCfg& x : r.rtx)
        x.enabled = cfg::kTrue;
    r.rtx[0].Source = SrcWinding1Current;
    r.rtx[0].Full_Read = 1300;
    frmRtx* f = openList(w);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->vcRead[1]->Kept());
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f, sdi::kGenerousMs));
    QLineEdit* box = f->vcRead[1]->Txt_Ctr();
    QTest::mouseClick(box, Qt::LeftButton);
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1000"));
    QTest::mouseClick(f->butApply, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(r.rtx[0].Full_Read, 1000);
    EXPECT_FALSE(f->butApply->isEnabled());
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));

    const QRect second = f->lstItems->visualItemRect(f->lstItems->item(1));
    QTest::mouseClick(f->lstItems->viewport(), Qt::LeftButton, {}, second.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(f->itemNr, 2);
    EXPECT_EQ(f->frCfg->title(), QStringLiteral("RETRANSMIT  2"));
}

// A source no option stands for: no option is chosen, the frame says what it keeps, and an
// edit of a reading writes that reading alone.
TEST_F(RtxEditor, SourceWithoutAnOptionIsShownAsKept)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    r.rtx[0].Source = 15;
    frmRtx* f = openList(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->frSource->title(), QStringLiteral("Source (kept: 15)"));
    EXPECT_EQ(f->selectedSource(), SrcNone);
    for (QRadioButton* option : f->optSource) {
        if (option)
            EXPECT_FALSE(option->isChecked()) << qPrintable(option->objectName());
    }
    enter(f->vcRead[1], QStringLiteral("150.0"));
    f->butApply->click();
    EXPECT_EQ(r.rtx[0].Source, 15);
    EXPECT_EQ(r.rtx[0].Full_Read, 1500);
    EXPECT_EQ(f->frSource->title(), QStringLiteral("Source (kept: 15)"));

    f->optSource[SrcChannel1]->click();
    EXPECT_EQ(f->frSource->title(), QStringLiteral("Source"));
    f->butApply->click();
    EXPECT_EQ(r.rtx[0].Source, SrcChannel1);
}

} // namespace
