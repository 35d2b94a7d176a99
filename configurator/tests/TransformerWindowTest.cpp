// The transformer window in a main window working on files: the windings shown, the display
// units of weight and capacity, the sentinels kept, the ONAN rating's floor, the required
// values named after Apply, the reset button and the one instance the main window keeps.
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/EditorTestSupport.h"
#include "common/rules/tests/RulesTestSupport.h"

#include "common/codec/CfgEncoder.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "common/rules/RequiredParameters.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace editors;

namespace {

// The winding group w (1..3) of the F record string: its number and fifteen values.
QString windingGroup(const CfgRecord& r, int w)
{
    const QStringList fields = encodeCfgString(QLatin1Char('F'), r, false).split(QLatin1Char(','));
    return fields.mid(5 + (w - 1) * 16, 16).join(QLatin1Char(',')) + QLatin1Char(',');
}

// A click on an option's circle.
void clickOption(QRadioButton* option)
{
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(option->height() / 2, option->height() / 2));
}

class TransformerWindow : public EditorTest
{
protected:
    frmTransformer* open(frmSDI& w)
    {
        w.mnuAdv[3]->trigger();
        return w.transformerWindow();
    }
    // Every required value of winding 1 given, so that Apply names nothing.
    static void winding1Given(CfgRecord& r)
    {
        r.windings[0].maxCurrent = 600;
        r.windings[0].gradient[StageONAN] = 250;
        r.windings[0].rating[StageONAN] = 2500;
    }
    // Channel 2 of the module measures winding 2's current: winding 2 is fitted.
    static void winding2Fitted(CfgRecord& r)
    {
        measureWindingCurrent(r, 1);
    }
    // Something changed, so that Apply is offered.
    static void touch(frmTransformer* f) { f->optFtype[0]->click(); }
};

TEST_F(TransformerWindow, KpShowsWindingOneAndKeepsTheOthers)
{
    frmSDI& w = filesOnly();
    ASSERT_TRUE(w.mnuAdv[3]->isVisible());
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(w.frmTransformerActive);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Transformer Parameters"));
    for (QGroupBox* frame : {f->frFluid, f->frWtype, f->frWeight, f->frFcap, f->frWinding, f->frIla})
        EXPECT_TRUE(frame->isVisibleTo(f)) << qPrintable(frame->title());
    EXPECT_EQ(f->frWeight->title(), QStringLiteral("CORE AND COIL WEIGHT"));
    EXPECT_TRUE(f->lblWind[0]->isVisibleTo(f));
    for (int wd = 1; wd < 3; ++wd) {
        EXPECT_FALSE(f->lblWind[size_t(wd)]->isVisibleTo(f));
        EXPECT_FALSE(f->vcImax[size_t(wd)]->isVisibleTo(f));
        EXPECT_FALSE(f->vcRatng[size_t(6 * wd + 5)]->isVisibleTo(f));
    }
    // Winding 1's required values still to be given; the stages no relay drives do not apply.
    EXPECT_EQ(shown(f->vcImax[0]), QStringLiteral("change"));
    EXPECT_EQ(shown(f->vcGrad[0]), QStringLiteral("change"));
    EXPECT_EQ(shown(f->vcRatng[1]), QStringLiteral("NA"));
    EXPECT_EQ(shown(f->vcCtSecondary[0]), QStringLiteral("5.0"));
    EXPECT_EQ(shown(f->vcFcap), QStringLiteral("5365"));
    EXPECT_EQ(shown(f->vcCrwgt), QStringLiteral("33.30"));
    EXPECT_EQ(f->vcGrad[0]->Unit(), QString(QChar(0xBA)) + QLatin1Char('C'));
    EXPECT_TRUE(f->optFtype[1]->isChecked());
    EXPECT_FALSE(f->butILA->isEnabled());
    EXPECT_FALSE(f->lblILA->isEnabled());
    EXPECT_EQ(f->butILA->property("iconNumber").toInt(), 204);
    EXPECT_EQ(f->butCancel->text(), QStringLiteral("Exit"));

    touch(f);
    const QString winding2 = windingGroup(w.context().globalCfg, 2);
    const QString winding3 = windingGroup(w.context().globalCfg, 3);
    f->butApply->click();
    const CfgRecord& r = w.context().globalCfg;
    // The hidden windings keep what they hold: no one saw or changed them.
    EXPECT_EQ(windingGroup(r, 2), winding2);
    EXPECT_EQ(windingGroup(r, 3), winding3);
    EXPECT_EQ(windingGroup(r, 1), QStringLiteral("1,-2,1000,50,-2,-2,-3,-3,-3,-3,-3,-3,-3,-3,-3,-3,"));
    EXPECT_EQ(r.fluidType, 0);
    EXPECT_EQ(r.date, cfgDateText(fixedNow));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Winding 1 maximum current MUST be defined.\r\n"
                                                  "Winding 1 ONAN Gradient  MUST be defined.\r\n"
                                                  "Winding 1 ONAN Power Rating MUST be defined.\r\n")});
    EXPECT_EQ(reportLine(w, QStringLiteral("| Fluid Type")).contains(QStringLiteral("Silicon")), true);
}

// A window the user has made smaller keeps its size at Apply, which lays its page out again.
TEST_F(TransformerWindow, ASmallerWindowKeepsItsSizeAtApply)
{
    frmSDI& w = filesOnly();
    winding1Given(w.context().globalCfg);
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    const QSize smaller = f->minimumSize();
    ASSERT_LT(smaller.width(), f->maximumWidth());
    f->resize(smaller);
    ASSERT_EQ(f->size(), smaller);
    touch(f);
    f->butApply->click();
    EXPECT_EQ(f->size(), smaller);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    f->butCancel->click();
}

TEST_F(TransformerWindow, WeightAndCapacityInTheirUnits)
{
    struct Case { const char* name; bool weight; int unit; const char* typed; const char* unitText; qint32 stored; const char* report; };
    const Case cases[] = {
        {"UK tons", true, 1, "100.00", "UK Tons", 11200, "112.00 Tons"},
        {"tonnes", true, 2, "100", "Tonnes", 11023, "110.23 Tons"},
        {"litres", false, 2, "2000", "Litres", 528, "528 gallons"},
        {"UK gallons at their maximum", false, 1, "41635", "UK Gallons", 50000, "50000 gallons"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmSDI& w = filesOnly();
        winding1Given(w.context().globalCfg);
        frmTransformer* f = open(w);
        ASSERT_NE(f, nullptr);
        ctrVar* vc = c.weight ? f->vcCrwgt : f->vcFcap;
        (c.weight ? f->optWeightUnit : f->optFcapUnit)[size_t(c.unit)]->click();
        EXPECT_EQ(vc->Unit(), QLatin1String(c.unitText));
        enter(vc, QLatin1String(c.typed));
        f->butApply->click();
        const CfgRecord& r = w.context().globalCfg;
        EXPECT_EQ(c.weight ? r.coreCoilWeight : r.fluidCapacity, c.stored);
        const QString line = reportLine(w, c.weight ? QStringLiteral("| Core and Coil Weight") : QStringLiteral("| Fluid Capacity"));
        EXPECT_TRUE(line.contains(QLatin1String(c.report))) << qPrintable(line);
        // The window shows US units again.
        EXPECT_TRUE(f->optWeightUnit[0]->isChecked());
        EXPECT_TRUE(f->optFcapUnit[0]->isChecked());
        EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
        f->butCancel->click();
    }
}

TEST_F(TransformerWindow, UnitSwitchesAndRefusedEntries)
{
    frmSDI& w = filesOnly();
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    // Each way through a Single and the entry's rounding: 5365 US gallons, 4467 UK, 5364 US.
    f->optFcapUnit[1]->click();
    EXPECT_EQ(shown(f->vcFcap), QStringLiteral("4467"));
    f->optFcapUnit[0]->click();
    EXPECT_EQ(shown(f->vcFcap), QStringLiteral("5364"));
    f->optWeightUnit[2]->click();
    EXPECT_EQ(shown(f->vcCrwgt), QStringLiteral("30.21"));
    EXPECT_EQ(f->vcCrwgt->Max(), 907.19f);

    f->optFcapUnit[1]->click();
    enter(f->vcFcap, QStringLiteral("41636"));
    enter(f->vcImax[0], QStringLiteral("0"));
    enter(f->vcCtSecondary[0], QStringLiteral("20.1"));
    EXPECT_EQ(boxes(), (QStringList{
        QStringLiteral("Fluid Capacity (41636 UK Gallons) out of range. Use a value between 416 and 41635 UK Gallons"),
        QStringLiteral("Winding 1 maximum current (0 A) out of range. Use a value between 1 and 99999 A"),
        QStringLiteral("Winding 1 CT secondary current (20.1 A) out of range. Use a value between 1.0 and 20.0 A")}));
    EXPECT_EQ(shown(f->vcFcap), QStringLiteral("4467"));
    EXPECT_EQ(shown(f->vcImax[0]), QStringLiteral("change"));
    EXPECT_EQ(shown(f->vcCtSecondary[0]), QStringLiteral("5.0"));
}

TEST_F(TransformerWindow, MissingRatingIsNamedStoredAsChangeAndOkStaysOpen)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    r.relays[0].cneqp = RelayONAF;
    updateRequiredParameters(r);
    ASSERT_EQ(r.windings[0].rating[StageONAF], cfg::kChange);
    winding1Given(r);
    r.windings[0].gradient[StageONAF] = 300;
    QStringList fonts;
    MsgBoxScript::setHandler([&fonts](const MsgBoxRequest& request) {
        fonts << request.fontName;
        return request.defaultAnswer;
    });
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(shown(f->vcRatng[1]), QStringLiteral("change"));

    MsgBoxScript::clearRecords();
    fonts.clear();
    touch(f);
    f->butOk->click();
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Winding 1 ONAF Power Rating MUST be defined.\r\n")});
    EXPECT_EQ(sdi::lastBox().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    EXPECT_EQ(fonts.value(0), QStringLiteral("Arial"));
    EXPECT_EQ(r.windings[0].rating[StageONAF], cfg::kChange);
    EXPECT_EQ(r.windings[0].gradient[StageONAF], 300);
    EXPECT_EQ(r.windings[0].rating[StageOFAN], cfg::kNotApplicable);
    EXPECT_EQ(r.fluidType, 0);
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(w.frmTransformerActive);
    EXPECT_TRUE(f->missingValues);

    // Given, the window closes on OK.
    enter(f->vcRatng[1], QStringLiteral("30"));
    f->butOk->click();
    EXPECT_EQ(r.windings[0].rating[StageONAF], 3000);
    EXPECT_FALSE(w.frmTransformerActive);
    EXPECT_EQ(w.transformerWindow(), nullptr);
}

TEST_F(TransformerWindow, SentinelsAreWrittenBackUnlessEdited)
{
    frmSDI& w = filesOnly();
    CfgRecord& r = w.context().globalCfg;
    winding1Given(r);
    r.windings[0].gradient[StageONAF] = 300;     // so the ONAN gradient may be left to the unit
    r.windings[0].gradient[StageONAN] = cfg::kDefault;
    r.windings[0].rating[StageODAF] = cfg::kDefault;
    r.windings[0].rating[StageOFAF] = cfg::kChange;
    const QString stored = windingGroup(r, 1);
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(shown(f->vcGrad[0]), QStringLiteral("default"));
    EXPECT_EQ(shown(f->vcRatng[5]), QStringLiteral("default"));
    EXPECT_EQ(shown(f->vcRatng[3]), QStringLiteral("change"));
    EXPECT_EQ(shown(f->vcRatng[4]), QStringLiteral("NA"));
    EXPECT_FALSE(f->vcRatng[4]->Txt_Ctr()->isEnabled());
    touch(f);
    f->butApply->click();
    EXPECT_EQ(windingGroup(r, 1), stored);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("Winding 1 OFAF Power Rating MUST be defined.\r\n")});

    // A value outside its entry's limits (named when the record was read) is shown as it came,
    // marked as kept, with no box.
    f->butCancel->click();
    r.windings[0].ctSecondary = 300;
    MsgBoxScript::clearRecords();
    f = open(w);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(shown(f->vcCtSecondary[0]), QStringLiteral("30.0"));
    EXPECT_TRUE(f->vcCtSecondary[0]->Kept());
}

// Codes no option stands for and a capacity and weight below their entries' limits are shown
// as kept: the frames say which code they keep, as the item editors' frames do, the entries
// show the values themselves, marked; a unit switched keeps them as they came; an option
// chosen takes the frame's mark off.
TEST_F(TransformerWindow, KeptCodesAndValuesAreShownAsKept)
{
    frmSDI& w = filesOnly(true);
    CfgRecord& r = w.context().globalCfg;
    winding1Given(r);
    r.fluidType = 3;
    r.windingType = 5;
    r.fluidCapacity = 499;
    r.coreCoilWeight = 0;
    const CfgRecord before = r;
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_EQ(f->frFluid->title(), QStringLiteral("COOLING FLUID (kept: 3)"));
    EXPECT_EQ(f->frWtype->title(), QStringLiteral("WINDING TYPE (kept: 5)"));
    EXPECT_EQ(shown(f->vcFcap), QStringLiteral("499"));
    EXPECT_TRUE(f->vcFcap->Kept());
    EXPECT_EQ(shown(f->vcCrwgt), QStringLiteral("0.00"));
    EXPECT_TRUE(f->vcCrwgt->Kept());

    clickOption(f->optFcapUnit[2]);
    clickOption(f->optWeightUnit[1]);
    EXPECT_EQ(f->capacityUnitShown(), 2);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));
    EXPECT_TRUE(f->vcFcap->Kept());
    enter(f->vcImax[0], QStringLiteral("700"));
    f->butOk->click();
    EXPECT_EQ(r.windings[0].maxCurrent, 700);
    CfgRecord expected = before;
    expected.windings[0].maxCurrent = 700;
    expected.date = r.date;
    EXPECT_TRUE(r == expected);

    f = open(w);
    clickOption(f->optFtype[1]);
    EXPECT_EQ(f->frFluid->title(), QStringLiteral("COOLING FLUID"));
    EXPECT_EQ(f->frWtype->title(), QStringLiteral("WINDING TYPE (kept: 5)"));
    f->butOk->click();
    EXPECT_EQ(r.fluidType, 1);
    EXPECT_EQ(r.windingType, 5);
}

TEST_F(TransformerWindow, OnanRatingPullsTheOtherRatingsUp)
{
    frmSDI& w = filesOnly(true);
    CfgRecord& r = w.context().globalCfg;
    winding2Fitted(r);
    winding1Given(r);
    WindingCfg& w2 = r.windings[1];
    w2.maxCurrent = 800;
    w2.gradient[StageONAN] = 200;
    w2.rating[StageONAN] = 2000;
    w2.gradient[StageONAF] = 250;
    w2.rating[StageONAF] = 2500;
    w2.rating[StageOFAN] = cfg::kChange;
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->vcImax[1]->isVisibleTo(f));
    EXPECT_TRUE(f->lblWind[1]->isVisibleTo(f));
    EXPECT_FALSE(f->vcImax[2]->isVisibleTo(f));
    EXPECT_EQ(shown(f->vcRatng[7]), QStringLiteral("25.00"));

    enter(f->vcRatng[6], QStringLiteral("30"));
    EXPECT_EQ(shown(f->vcRatng[7]), QStringLiteral("30.00"));
    EXPECT_EQ(f->vcRatng[7]->color(), 0x8000);
    EXPECT_EQ(f->vcRatng[7]->Min(), 30.0f);
    // A rating still to be given stays so; one that does not apply is left alone.
    EXPECT_EQ(shown(f->vcRatng[8]), QStringLiteral("change"));
    EXPECT_EQ(shown(f->vcRatng[9]), QStringLiteral("NA"));
    enter(f->vcRatng[7], QStringLiteral("29"));
    EXPECT_EQ(boxes(), QStringList{QStringLiteral(
        "Winding 2 ONAF Power Rating (29.00 MVA) out of range. Use a value between 30.00 and 999.99 MVA")});
    f->butApply->click();
    EXPECT_EQ(windingGroup(r, 2), QStringLiteral("2,800,1000,50,3000,200,3000,250,-2,-3,-3,-3,-3,-3,-3,-3,"));
}

TEST_F(TransformerWindow, OneInstanceAndItsInsulationLifeFrame)
{
    frmSDI& w = filesOnly();
    frmTransformer* f = open(w);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(open(w), f);
    EXPECT_TRUE(f->frIla->isVisibleTo(f));
    f->butCancel->click();
    EXPECT_FALSE(w.frmTransformerActive);
    EXPECT_EQ(w.transformerWindow(), nullptr);

    // Closing the main window unloads it.
    f = open(w);
    touch(f);
    EXPECT_TRUE(w.unloadWindow());
    EXPECT_FALSE(w.frmTransformerActive);
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join(QLatin1Char('|')));

    // Edition 2.01's units have no insulation-life calculation: the window has no controls for it.
    frmSDI& older = filesOnly();
    older.setEditorEdition(ItemEditorEdition::edition201());
    f = open(older);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->frIla, nullptr);
    EXPECT_EQ(f->vcEOL, nullptr);
    EXPECT_EQ(f->butILA, nullptr);
    EXPECT_TRUE(f->findChildren<QGroupBox*>(QStringLiteral("frIla")).isEmpty());
    const int without = f->height();
    f->butCancel->click();
    older.setEditorEdition(ItemEditorEdition::edition202());
    EXPECT_GT(open(older)->height(), without);
}

} // namespace
