// KRVCFG0201's calibration windows and winding-temperature simulation, driven as a user drives
// them, against the simulated unit of firmware 20201 over the real link: a calibration point
// and the replies the older frame leaves to the window, the retransmit calibration's longer
// wait, the calibration files of the edition, and the simulation on a record of twelve alarms
// drawn with the older graph control.
#include "common/calibration/CalibrationFile.h"
#include "common/calibration/CalibrationPoint.h"
#include "common/codec/CfgEncoder.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/graph/HbkGraphic.h"
#include "common/platform/SystemSound.h"
#include "common/report/tests/ReportTestSupport.h"
#include "common/services/PumpWait.h"
#include "common/simulation/tests/WtaTestTransformer.h"
#include "common/testsupport/TestFiles.h"
#include "configurator/clsTableCal.h"
#include "configurator/frmCalib.h"
#include "configurator/frmRtxCalib.h"
#include "configurator/frmTables.h"
#include "configurator/frmWtaSimulation.h"
#include "configurator/tests/CalibrationTestSupport.h"
#include "configurator/tests/SdiTestSupport.h"
#include "unitsim/SimCalibrationTables.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

using namespace sdi;

namespace {

const QString kMaster = QStringLiteral("5190467");
const QString kWaitReceived = QStringLiteral("  Calibration data received. Please wait for command execution...");
const QString kPointTimeout = QStringLiteral("  Unit not responding... Send calibration point again");
const QString kPointGarbled = QStringLiteral("  Unit reply not recognised... Send calibration point again");
const QString kVersionRefused =
    QStringLiteral("Version of Configuration File is not compatible. Operation cannot be completed.");
// Output 1 on channel 1 with 20000 uA at full scale; outputs 2 and 3 on channels 2 and 3.
const QString kOutputs = QStringLiteral("E,3,1,1,4000,20000,0,1600,2,19,4000,20000,0,1600,3,21,4000,20000,0,1600,");
const QString kCoefficients = QStringLiteral("M,3,1,1.000000,1.002500,2,1.000000,1.010000,3,1.000000,0.990000,");

QString modelName(int model, bool module)
{
    const QString base = model == ModelKPNVB ? QStringLiteral("KP/NVB") : QStringLiteral("KP");
    return module ? base + QStringLiteral(" with PYRX") : base;
}

class OlderCalibration : public SdiTest
{
protected:
    OlderCalibration() { edition = ConfiguratorEdition::edition201(); }

    void SetUp() override
    {
        SdiTest::SetUp();
        setSystemSoundRecorder([this](const QString& alias) { sounds << alias; });
    }
    void TearDown() override
    {
        logins.stop();
        tables.reset();
        setSystemSoundRecorder({});
        SdiTest::TearDown();
    }

    // KRVCFG0201 on a unit of firmware 20201 revision 5 (ID 01) after its start-up retrieve;
    // the unit answers calibration commands calDelayMs after they arrive.
    frmSDI& connected(const QString& level = QStringLiteral("U"), int model = ModelKPNVB, bool module = false,
                      int calDelayMs = 200, const std::function<void(SimUnit&)>& prepare = {})
    {
        SimIdentity identity;
        identity.firmware = 20201;
        identity.revision = 5;
        identity.model = model;
        identity.aux = module;
        startSim(identity);
        sim.unit().setCalibrationDelay(calDelayMs);
        if (prepare)
            prepare(sim.unit());
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), level, model, modelName(model, module), 20201, 5, module,
                                            QStringLiteral("1.0"))));
        EXPECT_TRUE(waitIdle(w));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        return w;
    }

    // A KRVCFG0201 started for files only.
    frmSDI& filesOnly(const QString& level, int model, bool module)
    {
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(filesOnlySettings(level, model, modelName(model, module), 20201, module,
                                                  QStringLiteral("1.0"), 5)));
        MsgBoxScript::clearRecords();
        return w;
    }

    // The RTD (menu 1) or Pyrx (menu 0) table calibration, after the login.
    frmCalib* openTableCalibration(frmSDI& w, int menu)
    {
        return sdi::openTableCalibration(w, menu, logins, kMaster, statuses);
    }

    // Manual calibration of channel 1 at its first point.
    static void manualFirstPoint(frmCalib& c)
    {
        c.optMethod[0]->click();
        c.cbChannel[0]->click();
    }

    QStringList frames()
    {
        QStringList out;
        for (const QByteArray& f : sim.unit().receivedFrames())
            out << QString::fromLatin1(f);
        return out;
    }

    frmTables& tablesOf(frmSDI& w)
    {
        tables = std::make_unique<frmTables>(w);
        tables->show();
        return *tables;
    }

    ProgramUnderTest olderProgram{QStringLiteral("KRVCFG0201")};
    LoginAnswers logins;
    QStringList sounds;
    QStringList statuses;
    std::unique_ptr<frmTables> tables;
};

// ---- Calibration point ----

// The point goes out as one exchange and the unit's one late "ACK=OK" is the result: a wait
// of 6 seconds, beyond the 5 seconds of a Pyrx point, is still inside the RTD point's 8.
// Leaving the window then reads the configuration again, with the new point in it.
TEST_F(OlderCalibration, RtdPointIsOneExchangeAnsweredOnce)
{
    frmSDI& w = connected(QStringLiteral("U"), ModelKPNVB, false, 6000);
    frmCalib* c = openTableCalibration(w, 1);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->waitStatusShownOnly);
    manualFirstPoint(*c);
    EXPECT_EQ(c->vcPoint->Value(), -900);
    c->butSend->click();
    EXPECT_FALSE(c->butSend->isEnabled());
    EXPECT_FALSE(c->butDone->isEnabled());
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(frames(), QStringList{QStringLiteral(":01CZ,0,1,-900,783,\r")});
    EXPECT_EQ(c->txtStatus->toPlainText(), QStringLiteral("  OK"));
    EXPECT_FALSE(statuses.contains(kWaitReceived)) << qPrintable(statuses.join("|"));
    EXPECT_TRUE(c->butDone->isEnabled());
    EXPECT_TRUE(c->butNext->isEnabled()) << c->calPt << " of " << c->nrCalPts;
    EXPECT_FALSE(sounds.contains(QStringLiteral("SystemHand"))) << qPrintable(sounds.join("|"));

    // Exit posts a retrieve, which reads the new point back.
    sim.unit().clearLog();
    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(pumpWait(kGenerousMs, [&w] { return w.tblRtdCal() == nullptr; }));
    EXPECT_TRUE(w.isEnabled());
    const QStringList bodies = frameBodies(sim.unit().receivedFrames());
    EXPECT_EQ(bodies, retrieveQueries(QStringLiteral("CDEFGHJTWPIUKLM")));
    EXPECT_EQ(w.context().globalCfg.rtdTables[0].y[1], -9000);
    EXPECT_EQ(w.context().globalCfg.rtdTables[0].x[1], SimCalibrationTablesHandler::adCountAt(-900));
}

// A unit that answers a point once with a text asking to wait.
class WaitWords : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override
    {
        if (m_used || !request.body.startsWith(QLatin1String("CZ,")))
            return false;
        m_used = true;
        reply.add(unit.ackReply(QStringLiteral("ACK=BUSY, please wait")));
        return true;
    }

private:
    bool m_used = false;
};

// Whatever is not a good "ACK=" reply fails the point at once: the unit's "ACK=WAIT" (no
// second wait follows) or a text asking to wait, a reply under another unit's head, and
// silence. Apply and Exit come
// back and the window plays its error sound; leaving then reads nothing.
TEST_F(OlderCalibration, WaitGarbledOrSilenceFailsThePoint)
{
    programTimeouts();
    frmSDI& w = connected();
    frmCalib* c = openTableCalibration(w, 1);
    ASSERT_TRUE(c);
    manualFirstPoint(*c);
    struct Case
    {
        const char* name;
        std::function<void()> plant;
        QString status;
    };
    const auto planted = [this](SimFaultKind kind) {
        return [this, kind] { sim.unit().addFault(fault(QStringLiteral("CZ"), kind, 1)); };
    };
    const Case cases[] = {
        {"wait", planted(SimFaultKind::WaitOnly), QStringLiteral("  WAIT")},
        {"a text saying wait", [this] { sim.unit().addHandler(std::make_unique<WaitWords>(), true); },
         QStringLiteral("  BUSY, please wait")},
        {"another unit's head", planted(SimFaultKind::OtherUnit), kPointGarbled},
        {"silence", planted(SimFaultKind::NoReply), kPointTimeout},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        sounds.clear();
        sim.unit().clearLog();
        k.plant();
        c->butSend->click();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(c->txtStatus->toPlainText(), k.status);
        EXPECT_EQ(frames(), QStringList{QStringLiteral(":01CZ,0,1,-900,783,\r")});
        EXPECT_TRUE(c->butSend->isEnabled());
        EXPECT_TRUE(c->butDone->isEnabled());
        EXPECT_EQ(sounds.count(QStringLiteral("SystemHand")), 1) << qPrintable(sounds.join("|"));
    }
    EXPECT_FALSE(c->newCal);
    sim.unit().clearLog();
    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(frames().isEmpty()) << qPrintable(frames().join("|"));
    EXPECT_TRUE(w.isEnabled());
}

// A point count the window cannot use is refused on its channel before any command.
TEST_F(OlderCalibration, RtdPointCountIsCheckedBeforeUse)
{
    frmSDI& w = connected();
    w.context().globalCfg.rtdInputs[1].calPoints = 0;
    w.context().globalCfg.rtdInputs[2].calPoints = 15;
    frmCalib* c = openTableCalibration(w, 1);
    ASSERT_TRUE(c);
    c->optMethod[0]->click();
    EXPECT_TRUE(c->cbChannel[0]->isEnabled());
    EXPECT_FALSE(c->cbChannel[1]->isEnabled());
    EXPECT_FALSE(c->cbChannel[2]->isEnabled());
    const QString inst = c->txtInst->toPlainText();
    EXPECT_TRUE(inst.contains(rtdPointCountRefusal(2, 0))) << qPrintable(inst);
    EXPECT_TRUE(inst.contains(rtdPointCountRefusal(3, 15))) << qPrintable(inst);
    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(frames().isEmpty()) << qPrintable(frames().join("|"));
}

// ---- Retransmit calibration ----

// A unit that takes 3 seconds over the coefficients: KRVCFG0201 waits for it, KRVCFG0202
// gives up after one second.
TEST_F(OlderCalibration, RetransmitCalibrationAnsweredAfterThreeSeconds)
{
    programTimeouts();
    frmSDI& w = connected(QStringLiteral("F"), ModelKPNVB, false, 3000, [](SimUnit& unit) {
        EXPECT_TRUE(unit.setRecord(kOutputs));
        EXPECT_TRUE(unit.setRecord(kCoefficients));
        EXPECT_TRUE(unit.setRecord(QStringLiteral("P,1234,")));
    });
    logins.start({kMaster});
    w.mnuCalTables[2]->trigger();
    logins.stop();
    frmRtxCalib* c = w.rtxCalibrationWindow();
    ASSERT_TRUE(c);
    c->optMethod[0]->click();
    ASSERT_TRUE(c->cbChannel[0]->isEnabled());
    c->cbChannel[0]->click();
    c->vcReading[0]->setValue(19800);
    c->butApply->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(c->statusText(), QStringLiteral(" OK\r\n"));
    EXPECT_EQ(c->butCancel->text(), QStringLiteral("Exit"));
    // Only output 1's factory coefficient was calibrated: every other coefficient goes back to
    // the unit exactly as the unit reported it.
    const QStringList m = sim.unit().record(QLatin1Char('M')).split(QLatin1Char(','));
    ASSERT_EQ(m.size(), 12) << qPrintable(m.join(","));
    EXPECT_EQ(m.mid(0, 3), (QStringList{"M", "3", "1"}));
    EXPECT_NE(m.at(3), QStringLiteral("1.000000"));
    EXPECT_EQ(m.mid(4), (QStringList{"1.002500", "2", "1.000000", "1.010000", "3", "1.000000", "0.990000", ""}));
    EXPECT_EQ(w.context().globalCfg.rtx[0].calFactorB, 1.0025f);
    c->butCancel->click();

    // The same unit with the 2.02 edition's one second.
    frmSDI& newer = makeWindow(ConfiguratorEdition::edition202());
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) { return r.defaultAnswer; });
    ASSERT_TRUE(newer.Form_Load(tcpSettings(sim.tcpPort(), QStringLiteral("F"), ModelKPNVB, QStringLiteral("KP/NVB"),
                                            20201, 5, false, QStringLiteral("1.0"))));
    ASSERT_TRUE(waitIdle(newer));
    FakeRtxCalibration rtx;
    rtx.command = QStringLiteral("M,1,1,1.012500,1.000000,");
    newer.setRtxCalibrationClient(&rtx);
    newer.post(scRtxCalibration);
    ASSERT_TRUE(waitIdle(newer));
    EXPECT_EQ(rtx.received, QStringList{QStringLiteral(" Unit not responding... Send calibration again.")});
    newer.setRtxCalibrationClient(nullptr);
}

// ---- Calibration tables and files ----

// The tables the unit reported, saved by the 2.01 window as a calibration file of its layout,
// loaded back and applied: the same tables. A file of edition 2.02 is refused.
TEST_F(OlderCalibration, CalibrationFileOfTheEditionSavedLoadedAndApplied)
{
    frmSDI& w = connected(QStringLiteral("E"));
    CfgRecord& r = w.context().globalCfg;
    ASSERT_TRUE(r.rtdTables[0].present);
    const RtdTable reported = r.rtdTables[0];
    const QString path = dir.filePath(QStringLiteral("unit 201.txt"));
    dialogPaths = QStringList{path};
    tablesOf(w).mnuSave->trigger();
    const QStringList lines = QString::fromLatin1(reporttest::readBytes(path)).split(QStringLiteral("\r\n"));
    ASSERT_GT(lines.size(), 16) << qPrintable(lines.join("|"));
    EXPECT_EQ(lines.at(10), QStringLiteral("MODEL: KP/NVB"));
    EXPECT_EQ(lines.at(11), QStringLiteral("TXT = 1.0"));
    EXPECT_EQ(lines.at(12), QStringLiteral("VER = 02.01"));
    EXPECT_TRUE(lines.contains(QStringLiteral("CFG = ") + encodeCfgString(QLatin1Char('K'), r, true, 1,
                                                                          EditionProfile::edition201())));
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join("|"));
    tables.reset();

    // Other tables in the configuration; the file brings the unit's back.
    r.rtdTables[0].x.fill(4444);
    r.rtdTables[0].y.fill(-100);
    frmTables& t = tablesOf(w);
    dialogPaths = QStringList{path};
    t.mnuLoad->trigger();
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join("|"));
    EXPECT_EQ(t.workCfg().rtdTables[0].x, reported.x);
    MsgBoxScript::push(MsgBoxResult::Yes);
    t.butApply->click();
    EXPECT_EQ(r.rtdTables[0].x, reported.x);
    EXPECT_EQ(r.rtdTables[0].y, reported.y);
    tables.reset();

    // The 2.02 window writes its own layout, which the 2.01 window refuses.
    frmSDI& newer = makeWindow(ConfiguratorEdition::edition202());
    ASSERT_TRUE(newer.Form_Load(filesOnlySettings(QStringLiteral("E"), ModelKPNVB, QStringLiteral("KP/NVB"))));
    CfgRecord& n = newer.context().globalCfg;
    n.rtdTables[0] = reported;
    n.rtdTables[0].x.fill(5555);
    const QString newerPath = dir.filePath(QStringLiteral("unit 202.txt"));
    frmTables newerTables(newer);
    dialogPaths = QStringList{newerPath};
    newerTables.mnuSave->trigger();
    EXPECT_TRUE(reporttest::readBytes(newerPath).contains("\r\nTXT = 1.1\r\nVER = 02.02\r\n"));
    MsgBoxScript::clearRecords();

    frmTables& again = tablesOf(w);
    const CfgRecord work = again.workCfg();
    dialogPaths = QStringList{newerPath};
    again.mnuLoad->trigger();
    ASSERT_EQ(boxMessages().size(), 1);
    EXPECT_TRUE(boxMessages().first().startsWith(kVersionRefused)) << qPrintable(boxMessages().first());
    EXPECT_EQ(again.workCfg(), work);
    EXPECT_EQ(r.rtdTables[0].x, reported.x);
}

// A Pyrx input that measures a winding current names it in the edition's form.
TEST_F(OlderCalibration, CurrentInputTabNamesItsWinding)
{
    frmSDI& w = filesOnly(QStringLiteral("E"), ModelKP, true);
    CfgRecord& r = w.context().globalCfg;
    r.pyrx[0].installed = cfg::kTrue;
    r.pyrx[0].currentInput = cfg::kTrue;
    r.pyrx[0].InputType = 2;   // Amps AC
    r.pyrxTables[0].present = cfg::kTrue;
    for (RtdTable& t : r.rtdTables)
        t.present = cfg::kFalse;
    frmTables& t = tablesOf(w);
    ASSERT_GE(t.tabTables->count(), 1);
    EXPECT_EQ(t.tabTables->tabText(0), QStringLiteral("PYRX Aux 1"));
    EXPECT_EQ(t.txtChannel->text(), QStringLiteral("PYRX Aux 1 - Winding Current 1"));
}

// ---- Simulation ----

// The simulation of KRVCFG0201 at the engineering level: twelve alarm states, alarm 12 on a
// fan relay operating pick-up + 1 seconds after its value first reaches the setpoint, the
// older graph control (no X title drawn, though the window gives one), and a printout.
TEST_F(OlderCalibration, SimulationOnTwelveAlarmsWithTheOlderGraph)
{
    frmSDI& w = filesOnly(QStringLiteral("E"), ModelKPNVB, false);
    CfgRecord& r = w.context().globalCfg;
    setTestTransformer(r);
    r.windings[0].rating[StageONAF] = 4000;
    r.windings[0].gradient[StageONAF] = 250;
    addTestRelay(r, 4, RelayONAF);
    addTestAlarm(r, 12, SrcWinding1Temp, 300, 4, 5);   // 30.0 ºC, pick-up 5 s
    ASSERT_TRUE(w.mnuOpt[4]->isVisible());
    w.mnuOpt[4]->trigger();
    frmWtaSimulation* s = w.wtaSimulation();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->model().alarmCount(), 12);
    EXPECT_EQ(s->model().alarmStates().size(), 12u);
    EXPECT_EQ(s->graph->features(), GraphFeatures::edition201());
    EXPECT_EQ(s->graph->Axis(0).Title, QStringLiteral("Time (seconds)"));
    EXPECT_FALSE(s->graph->layout().xTitleShown);
    EXPECT_DOUBLE_EQ(s->graph->layout().plot.bottom(),
                     s->graph->layout().frame.bottom() - 200 - s->graph->layout().xLabelBand);

    s->cbCooling->click();
    ASSERT_TRUE(s->model().coolingEnabled);
    s->vcIM->setValue(750);
    s->vcSingle->setValue(1);
    int reached = 0;
    for (int second = 1; second <= 3000 && reached == 0; ++second) {
        s->butSingle->click();
        if (s->vcWT->Value() >= 3000)
            reached = second;
    }
    ASSERT_GT(reached, 0);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FALSE(s->model().relayOn(3)) << i;
        s->butSingle->click();
    }
    EXPECT_TRUE(s->model().alarmState(11).on);
    EXPECT_TRUE(s->model().relayOn(3));
    EXPECT_EQ(s->model().lastRecalculation().second, reached + 7);
    EXPECT_EQ(s->model().lastRecalculation().stage, StageONAF);
    for (int k = 0; k < 3; ++k)
        EXPECT_GE(s->graph->Series(k).dataCount(), 2) << k;

    const QString pdf = dir.filePath(QStringLiteral("wta201.pdf"));
    s->printerSetup = [&pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    s->mnuFile[2]->trigger();
    EXPECT_TRUE(fileBytes(pdf).startsWith("%PDF"));
    EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join("|"));
}

} // namespace
