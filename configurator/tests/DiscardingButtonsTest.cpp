// A button that throws typed text away (the calibration point window's Exit, the retransmit
// calibration's Cancel and Restore, the simulation's Exit) does it with one click of the
// mouse while the entry that has the focus holds text it refuses: no message, the window
// closes (or shows its restored state), and nothing goes to the unit. Both editions, each
// against the simulated unit of its firmware.
#include "common/calibration/RtxCalibration.h"
#include "common/controls/entry/ctrVar.h"
#include "common/services/PumpWait.h"
#include "configurator/frmCalib.h"
#include "configurator/frmRtxCalib.h"
#include "configurator/frmWtaSimulation.h"
#include "configurator/tests/CalibrationTestSupport.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace sdi;

// Named: the test build compiles these files as one, whose unnamed namespaces are one.
namespace discarding {

const QString kMaster = QStringLiteral("5190467");
// Three retransmit outputs, calibrated.
const QString kOutputs = QStringLiteral("E,3,1,1,4000,20000,0,1600,2,19,4000,20000,0,1600,3,21,4000,20000,0,1600,");
const QString kCoefficients = QStringLiteral("M,3,1,1.000000,1.000000,2,1.000000,1.050000,3,1.000000,1.000000,");
// Text that is no number, and a number beyond every limit of these entries.
const char* const kRefused[] = {"abc", "99999"};

class DiscardingButtons : public SdiTest, public testing::WithParamInterface<bool>
{
protected:
    DiscardingButtons()
    {
        if (older())
            edition = ConfiguratorEdition::edition201();
    }

    void TearDown() override
    {
        logins.stop();
        SdiTest::TearDown();
    }

    static bool older() { return GetParam(); }

    // The edition's configurator at the engineering level on a KP/NVB unit of its firmware,
    // after its start-up retrieve.
    frmSDI& connected()
    {
        SimIdentity identity;
        identity.model = ModelKPNVB;
        identity.firmware = older() ? 20201 : 20202;
        identity.revision = older() ? 5 : 2;
        startSim(identity);
        EXPECT_TRUE(sim.unit().setRecord(kOutputs));
        EXPECT_TRUE(sim.unit().setRecord(kCoefficients));
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), QStringLiteral("E"), ModelKPNVB, QStringLiteral("KP/NVB"),
                                            identity.firmware, identity.revision, false,
                                            older() ? QStringLiteral("1.0") : QStringLiteral("1.1"))));
        EXPECT_TRUE(waitIdle(w));
        return w;
    }

    // The window in front, the unit's log and the boxes afresh, then the text typed into the
    // entry as a user types it, without Enter: it stays in the box, which keeps the focus.
    void typeInto(QWidget* window, ctrVar* entry, const char* text)
    {
        window->activateWindow();
        ASSERT_TRUE(pumpWait(kGenerousMs, [window] { return window->isActiveWindow(); }));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        QLineEdit* box = entry->Txt_Ctr();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(text));
        ASSERT_TRUE(box->hasFocus());
    }

    // After the one click: no message, nothing the unit received.
    void expectNothingShownOrSent()
    {
        EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
        EXPECT_TRUE(sim.unit().receivedFrames().isEmpty()) << qPrintable(heads().join(QLatin1Char(' ')));
    }

    // Closed, and gone when it goes on closing, so that the next one opens anew.
    static bool closed(const QPointer<QWidget>& window)
    {
        const bool hidden = pumpWait(kGenerousMs, [&window] { return !window || !window->isVisible(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return hidden;
    }

    LoginAnswers logins;
};

TEST_P(DiscardingButtons, CalibrationPointExit)
{
    frmSDI& w = connected();
    for (const char* text : kRefused) {
        SCOPED_TRACE(text);
        QStringList statuses;
        frmCalib* c = openTableCalibration(w, 1, logins, kMaster, statuses);
        ASSERT_TRUE(c);
        c->activateWindow();
        ASSERT_TRUE(pumpWait(kGenerousMs, [c] { return c->isActiveWindow(); }));
        c->optMethod[0]->click();
        c->cbChannel[0]->click();
        ASSERT_TRUE(c->vcPoint->isEnabled());
        typeInto(c, c->vcPoint, text);
        const QPointer<QWidget> window = c;
        clickAtCentre(c->butDone);
        EXPECT_TRUE(closed(window));
        EXPECT_EQ(w.tblRtdCal(), nullptr);
        expectNothingShownOrSent();
    }
}

TEST_P(DiscardingButtons, RetransmitCalibrationCancelAndRestore)
{
    frmSDI& w = connected();
    for (const char* text : kRefused) {
        for (const bool restore : {false, true}) {
            SCOPED_TRACE(std::string(text) + (restore ? " Restore" : " Cancel"));
            logins.start({kMaster});
            w.mnuCalTables[2]->trigger();
            logins.stop();
            frmRtxCalib* c = w.rtxCalibrationWindow();
            ASSERT_TRUE(c);
            c->optMethod[rtxFactoryDirect]->click();
            c->cbChannel[1]->click();
            typeInto(c, c->vcFactory[1], text);
            ASSERT_EQ(c->butCancel->text(), QStringLiteral("Cancel"));
            const QPointer<QWidget> window = c;
            clickAtCentre(restore ? c->butRestore : c->butCancel);
            expectNothingShownOrSent();
            if (restore) {
                // Back to the choice of a method, nothing changed; Exit then closes.
                EXPECT_TRUE(c->isVisible());
                EXPECT_TRUE(c->optMethod[rtxNoMethod]->isChecked());
                EXPECT_EQ(c->butCancel->text(), QStringLiteral("Exit"));
                EXPECT_FALSE(c->butApply->isEnabled());
                EXPECT_NE(c->vcFactory[1]->Txt_Ctr()->text(), QString::fromLatin1(text));
                clickAtCentre(c->butCancel);
                expectNothingShownOrSent();
            }
            EXPECT_TRUE(closed(window));
            EXPECT_FALSE(w.frmRtxCalibActive);
        }
    }
}

TEST_P(DiscardingButtons, SimulationExit)
{
    frmSDI& w = connected();
    for (const char* text : kRefused) {
        SCOPED_TRACE(text);
        w.mnuOpt[4]->trigger();
        frmWtaSimulation* s = w.wtaSimulation();
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->vcTTOP->isEnabled());
        typeInto(s, s->vcTTOP, text);
        const QPointer<QWidget> window = s;
        clickAtCentre(s->butExit);
        EXPECT_TRUE(closed(window));
        EXPECT_FALSE(w.frmWtaActive);
        expectNothingShownOrSent();
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, DiscardingButtons, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Edition201") : std::string("Edition202");
                         });

} // namespace discarding
