// The retransmit editor and the transformer window against the simulated unit over TCP: a
// retransmit edit holds back the outputs' calibration until the next retrieve, the
// expended-life reset reaches the unit after its question, followed by a retrieve, and the
// windings the transformer window hides reach the unit again as they came.
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/EditorTestSupport.h"

#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "configurator/SequencerCommands.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace editors;

namespace {

class SectionEndToEnd : public EditorTest
{
protected:
    frmSDI& connected()
    {
        startSim();
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort())));
        EXPECT_TRUE(waitIdle(w));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        w.progress().clearCountdownHolds();
        return w;
    }
};

TEST_F(SectionEndToEnd, RetransmitEditHoldsBackItsCalibrationUntilTheNextRetrieve)
{
    frmSDI& w = connected();
    ASSERT_TRUE(w.mnuCalTables[2]->isEnabled());
    ASSERT_TRUE(w.mnuAdv[7]->isEnabled());
    w.mnuAdv[7]->trigger();
    frmRtx* f = w.ctlRtx()->window();
    f->optSource[SrcWinding1Temp]->click();
    f->butOk->click();
    EXPECT_FALSE(w.rtxEditorOpen);
    EXPECT_EQ(w.context().globalCfg.rtx[0].Source, SrcWinding1Temp);
    EXPECT_TRUE(w.context().rtxChangesPending);
    EXPECT_FALSE(w.mnuCalTables[2]->isEnabled());
    // Nothing went to the unit.
    EXPECT_TRUE(heads().isEmpty()) << qPrintable(heads().join(QLatin1Char('|')));

    w.mnuComm[0]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_FALSE(w.context().rtxChangesPending);
    EXPECT_TRUE(w.mnuCalTables[2]->isEnabled());
}

TEST_F(SectionEndToEnd, ExpendedLifeResetAsksThenResetsAndRetrieves)
{
    frmSDI& w = connected();
    w.context().commLink.minTimeoutMs = sdi::kPatientReplyMs;
    QStringList countdownMessages;
    QObject::connect(&w.progress(), &frmBgraph::countdownStarted,
                     [&](int) { countdownMessages << w.progress().message(); });
    w.mnuAdv[3]->trigger();
    frmTransformer* f = w.transformerWindow();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->frIla->isVisible());
    EXPECT_TRUE(f->butILA->isEnabled());
    EXPECT_TRUE(f->lblILA->isEnabled());

    const QString question = QStringLiteral(
        "CAUTION!!!\r\n\r\nReseting the Expended Insulation Life cannot be undone!\r\n"
        "The record will be set to indicate the Initial Expended Life value.\r\n\r\nProceed with reset?");
    MsgBoxScript::pushDefault();
    f->butILA->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(boxes(), QStringList{question});
    const MsgBoxRecord box = sdi::lastBox();
    EXPECT_EQ(box.flags & MsgBoxFlags::IconMask, MsgBoxFlags::Exclamation);
    EXPECT_EQ(box.buttons, (QStringList{QStringLiteral("Ok"), QStringLiteral("Cancel")}));
    EXPECT_EQ(box.answer, MsgBoxResult::Cancel);
    EXPECT_TRUE(sim.unit().receivedFrames().isEmpty());

    MsgBoxScript::push(MsgBoxResult::Ok);
    f->butILA->click();
    ASSERT_TRUE(waitIdle(w));
    const QList<QByteArray> frames = sim.unit().receivedFrames();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.first(), QByteArray(":01CT,16,1,1,683,\r"));
    EXPECT_EQ(heads(), QStringList{QStringLiteral("T,16,1,1,")} + sdi::retrieveQueries());
    EXPECT_EQ(w.progress().countdownHolds().value(0), kShortRetrieveHold);
    EXPECT_EQ(countdownMessages.value(0),
              QStringLiteral("OK\r\nNew Configuration Data will be retrieved from connected unit.\r\n"
                             " Wait for Configuration Data ..."));
}

// A unit without the auxiliary module whose F record holds a winding 2 of its own (CT 2000 A
// / 5.0 A): the transformer window hides windings 2 and 3, and an edit of another value,
// applied with OK and sent, leaves them as the unit gave them. Both editions.
struct HiddenWindingCase
{
    const char* name;
    bool older;
    // The edit: the entry (by the window) and the text typed, and the field of the F record
    // (1: after the letter) that changes to the value written.
    ctrVar* (*entry)(frmTransformer*);
    const char* typed;
    int field;
    const char* written;
};

class HiddenWindings : public EditorTest, public testing::WithParamInterface<HiddenWindingCase>
{
protected:
    HiddenWindings()
    {
        if (GetParam().older)
            edition = ConfiguratorEdition::edition201();
    }
};

TEST_P(HiddenWindings, AnEditElsewhereSendsThemAsTheyCame)
{
    const HiddenWindingCase& c = GetParam();
    SimIdentity identity;
    identity.aux = false;
    identity.firmware = c.older ? 20201 : 20202;
    identity.revision = c.older ? 5 : 2;
    startSim(identity);
    // Winding 2's group: its number, maximum current, CT primary and secondary, then the
    // stages' gradients and ratings.
    QStringList f = sim.unit().record(QLatin1Char('F')).split(QLatin1Char(','));
    const int winding2 = f.indexOf(QStringLiteral("2"), 5);
    ASSERT_GT(winding2, 5);
    f[winding2 + 1] = QStringLiteral("800");
    f[winding2 + 2] = QStringLiteral("2000");
    f[winding2 + 3] = QStringLiteral("50");
    f[winding2 + 4] = QStringLiteral("230");
    f[winding2 + 5] = QStringLiteral("1500");
    ASSERT_TRUE(sim.unit().setRecord(f.join(QLatin1Char(','))));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(sdi::tcpSettings(sim.tcpPort(), QStringLiteral("U"), 4, QStringLiteral("KP"),
                                             identity.firmware, identity.revision, false,
                                             c.older ? QStringLiteral("1.0") : QStringLiteral("1.1"))));
    ASSERT_TRUE(waitIdle(w));
    const QString served = sim.unit().record(QLatin1Char('F'));
    ASSERT_EQ(w.context().globalCfg.windings[1].ctPrimary, 2000);

    w.mnuAdv[3]->trigger();
    frmTransformer* t = w.transformerWindow();
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->windingShown(1));
    ASSERT_FALSE(t->windingShown(2));
    enter(c.entry(t), QLatin1String(c.typed));
    // OK writes the edit; the window stays open while winding 1's required values are missing.
    t->butOk->click();
    if (w.frmTransformerActive)
        t->butCancel->click();

    MsgBoxScript::setHandler(sdi::yesToEverything);
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    QStringList expected = served.split(QLatin1Char(','));
    expected[c.field] = QLatin1String(c.written);
    EXPECT_EQ(sim.unit().record(QLatin1Char('F')), expected.join(QLatin1Char(',')));
}

const HiddenWindingCase kHiddenWindingCases[] = {
    {"FluidCapacity202", false, [](frmTransformer* t) { return t->vcFcap; }, "6000", 2, "6000"},
    {"FluidCapacity201", true, [](frmTransformer* t) { return t->vcFcap; }, "6000", 2, "6000"},
    {"Winding1Current202", false, [](frmTransformer* t) { return t->vcImax[0]; }, "600", 6, "600"},
    {"Winding1Current201", true, [](frmTransformer* t) { return t->vcImax[0]; }, "600", 6, "600"},
};

INSTANTIATE_TEST_SUITE_P(Editions, HiddenWindings, testing::ValuesIn(kHiddenWindingCases),
                         [](const testing::TestParamInfo<HiddenWindingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
