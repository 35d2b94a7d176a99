// The retransmit editor and the transformer window against the simulated unit over TCP: a
// retransmit edit holds back the outputs' calibration until the next retrieve, and the
// expended-life reset reaches the unit after its question, followed by a retrieve.
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmRtx.h"
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/EditorTestSupport.h"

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

} // namespace
