// The retransmit calibration window end to end: from the configurator's menu through the
// login to the "M" record the simulated unit takes, and every way a send can end.
#include "common/calibration/RtxCalibration.h"
#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/entry/ctrVar.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"
#include "configurator/frmRtxCalib.h"
#include "configurator/editors/clsRtx.h"
#include "configurator/editors/frmRtx.h"
#include <QListWidget>
#include <QCoreApplication>
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace sdi;

namespace {

const QString kMaster = QStringLiteral("5190467");
// Output 1 on channel 1 with 20000 uA at full scale; outputs 2 and 3 on channels 2 and 3.
const QString kOutputs = QStringLiteral("E,3,1,1,4000,20000,0,1600,2,19,4000,20000,0,1600,3,21,4000,20000,0,1600,");
const QString kCoefficients = QStringLiteral("M,3,1,1.000000,1.000000,2,1.000000,1.050000,3,1.000000,0.950000,");
const QString kSentFrame =
    QStringLiteral(":00CM,3,1,1.010101,1.000000,2,1.000000,1.050000,3,1.000000,0.950000,3302,\r");

QString unitSettings(quint16 port, const QString& level)
{
    return QStringLiteral("%1STD, 8,0,KP/NVB, 20202, 3,1.1,00, 0,115200,N,8,1,127.0.0.1,%2,").arg(level).arg(port);
}

class RtxCalibrationWindowTest : public SdiTest
{
protected:
    // The calibration's exchanges end on the unit's silence: they keep the program's own
    // time-outs.
    RtxCalibrationWindowTest() { patientReplies = false; }
    void TearDown() override
    {
        logins.stop();
        SdiTest::TearDown();
    }

    // The configurator connected to a KP/NVB unit (firmware 20202 revision 3, ID 00) that has
    // read the unit's configuration at start-up.
    frmSDI& connected(const QString& outputs = kOutputs, const QString& password = QStringLiteral("P,1234,"))
    {
        SimIdentity identity;
        identity.model = ModelKPNVB;
        identity.firmware = 20202;
        identity.revision = 3;
        identity.unitId = QStringLiteral("00");
        startSim(identity);
        EXPECT_TRUE(sim.unit().setRecord(outputs));
        EXPECT_TRUE(sim.unit().setRecord(kCoefficients));
        EXPECT_TRUE(sim.unit().setRecord(password));
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(unitSettings(sim.tcpPort(), QStringLiteral("F"))));
        EXPECT_TRUE(waitIdle(w));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        return w;
    }

    // Logs in with each answer in turn whenever the login shows ("" cancels), then opens the
    // window from the menu; the window, or null when none opened.
    frmRtxCalib* open(frmSDI& w, const QStringList& answers)
    {
        logins.start(answers);
        w.mnuCalTables[2]->trigger();
        logins.stop();
        return w.rtxCalibrationWindow();
    }

    // Chooses a method and checks output n (1..3).
    static void choose(frmRtxCalib& c, int method, int output)
    {
        c.optMethod[method]->click();
        ASSERT_TRUE(c.cbChannel[output - 1]->isEnabled());
        c.cbChannel[output - 1]->click();
    }

    // The unit's coefficients become rec, read back by a retrieve; the log and boxes start empty.
    void unitHolds(frmSDI& w, const QString& rec)
    {
        ASSERT_TRUE(sim.unit().setRecord(rec));
        w.mnuComm[0]->trigger();
        ASSERT_TRUE(waitIdle(w));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
    }

    // By mouse and keys: "User Coefficient - Direct Entry", the outputs ticked, text typed into
    // one output's User entry, Apply; returns once the send has ended.
    void typeUserAndApply(frmSDI& w, frmRtxCalib& c, std::initializer_list<int> ticked, int typedOutput,
                          const QString& text)
    {
        c.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&c, kGenerousMs));
        QTest::mouseClick(c.optMethod[rtxUserDirect], Qt::LeftButton);
        ASSERT_TRUE(c.optMethod[rtxUserDirect]->isChecked());
        for (int n : ticked) {
            QTest::mouseClick(c.cbChannel[n], Qt::LeftButton);
            ASSERT_TRUE(c.cbChannel[n]->isChecked()) << n;
        }
        QLineEdit* box = c.vcUser[typedOutput]->Txt_Ctr();
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::mouseClick(c.butApply, Qt::LeftButton);
        ASSERT_TRUE(waitIdle(w));
    }

    bool waitForStatus(frmSDI& w)
    {
        return waitIdle(w);
    }

    QStringList commandFrames()
    {
        QStringList out;
        for (const QByteArray& f : sim.unit().receivedFrames())
            if (f.size() > 4 && f.at(3) == 'C')
                out << QString::fromLatin1(f);
        return out;
    }

    static bool editState(const frmRtxCalib& c)
    {
        return c.butApply->isEnabled() && c.butOk->isEnabled() && c.butCancel->isEnabled()
            && c.butCancel->text() == QStringLiteral("Cancel");
    }

    LoginAnswers logins;
};

TEST_F(RtxCalibrationWindowTest, FactoryMethodWithTheMilliammeter)
{
    frmSDI& w = connected();
    frmRtxCalib* c = open(w, {kMaster});
    ASSERT_TRUE(c);
    EXPECT_EQ(logins.seen, QStringList{"Login 1234"});
    EXPECT_TRUE(w.frmRtxCalibActive);
    EXPECT_FALSE(c->userPass);
    EXPECT_EQ(c->statusText(), "Choose calibration method...");
    for (int m = 0; m < 4; ++m)
        EXPECT_TRUE(c->optMethod[m]->isEnabled()) << m;
    EXPECT_FALSE(c->optMethod[4]->isVisible());
    EXPECT_FALSE(c->cbChannel[0]->isEnabled());
    // The stored user coefficients 1.05 and 0.95 are the ends of the entries' range.
    EXPECT_EQ(boxMessages(), QStringList());
    EXPECT_EQ(c->vcUser[1]->Value(), 5000);
    EXPECT_EQ(c->vcUser[2]->Value(), -5000);

    choose(*c, rtxFactoryMeter, 1);
    EXPECT_EQ(c->vcReading[0]->Value(), 20000);
    EXPECT_TRUE(c->vcReading[0]->isEnabled());
    EXPECT_TRUE(c->vcFactory[0]->isEnabled());
    EXPECT_TRUE(c->vcFactory[0]->Locked());
    EXPECT_FALSE(c->vcUser[0]->isEnabled());
    EXPECT_TRUE(c->statusText().startsWith(" 1) Select the RTX channels you wish to calibrate...\r\n 2) Set the source"));

    c->vcReading[0]->setValue(19800);
    EXPECT_EQ(c->vcFactory[0]->Value(), 1010101);
    EXPECT_EQ(c->vcFactory[0]->Txt_Ctr()->text(), "1.010101");
    EXPECT_EQ(c->vcFactory[0]->color(), 0x008000);
    EXPECT_TRUE(editState(*c));

    c->butApply->click();
    EXPECT_FALSE(c->butApply->isEnabled());
    EXPECT_FALSE(c->butCancel->isEnabled());
    EXPECT_EQ(c->statusText(), "  Sending calibration data.\r\n Wait for unit command execution...");
    ASSERT_TRUE(waitIdle(w));
    // Outputs 2 and 3 go out exactly as the unit holds them.
    EXPECT_EQ(commandFrames(), QStringList{kSentFrame});
    EXPECT_EQ(c->statusText(), " OK\r\n");
    EXPECT_EQ(c->butCancel->text(), "Exit");
    EXPECT_TRUE(c->butCancel->isEnabled());
    EXPECT_FALSE(c->butApply->isEnabled());
    EXPECT_EQ(w.context().globalCfg.rtx[0].calFactorA, 1.010101f);
    EXPECT_EQ(w.context().globalCfg.rtx[1].calFactorB, 1.05f);
    EXPECT_EQ(sim.unit().record(QLatin1Char('M')), kSentFrame.mid(4, kSentFrame.size() - 10));

    // A retrieve reads the new factor back from the unit.
    c->butCancel->click();
    EXPECT_FALSE(w.frmRtxCalibActive);
    w.context().globalCfg.rtx[0].calFactorA = 1.0f;
    w.mnuComm[0]->trigger();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(w.context().globalCfg.rtx[0].calFactorA, 1.010101f);
}

TEST_F(RtxCalibrationWindowTest, OkClosesTheWindowASecondAfterTheUnitTookIt)
{
    frmSDI& w = connected();
    QPointer<frmRtxCalib> c = open(w, {kMaster});
    ASSERT_TRUE(c);
    choose(*c, rtxFactoryDirect, 2);
    EXPECT_FALSE(c->vcFactory[1]->Locked());
    c->vcFactory[1]->setRealValue(1.1f);
    c->butOk->click();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->closeOnOk);
    EXPECT_TRUE(c->tmrUnload->isActive());
    EXPECT_EQ(c->tmrUnload->interval(), 1000);
    EXPECT_TRUE(pumpWait(kGenerousMs, [&c] { return c.isNull() || !c->isVisible(); }));
    EXPECT_FALSE(w.frmRtxCalibActive);
    EXPECT_EQ(w.rtxCalibrationWindow() == nullptr || !w.rtxCalibrationWindow()->isVisible(), true);
    EXPECT_EQ(w.context().globalCfg.rtx[1].calFactorA, 1.1f);
    EXPECT_EQ(sim.unit().record(QLatin1Char('M')),
              "M,3,1,1.000000,1.000000,2,1.100000,1.050000,3,1.000000,0.950000,");
}

// A coefficient typed and sent by a mouse click on OK or Apply, without Enter or Tab: the
// click sends what was typed, or nothing at all when the entry refuses it.
TEST_F(RtxCalibrationWindowTest, TypedCoefficientIsSentByAClickOrNotAtAll)
{
    frmSDI& w = connected();
    frmRtxCalib* c = open(w, {kMaster});
    ASSERT_TRUE(c);
    choose(*c, rtxFactoryDirect, 2);
    c->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c, kGenerousMs));
    QLineEdit* box = c->vcFactory[1]->Txt_Ctr();
    const auto typeInto = [box](const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    };
    for (const QString& typed : {QStringLiteral("abc"), QStringLiteral("1,1"), QStringLiteral("9")}) {
        MsgBoxScript::clearRecords();
        typeInto(typed);
        QTest::mouseClick(c->butOk, Qt::LeftButton);
        EXPECT_EQ(boxMessages().size(), 1) << qPrintable(typed);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_TRUE(c->butApply->isEnabled());
        EXPECT_FALSE(c->closeOnOk);
    }
    EXPECT_TRUE(commandFrames().isEmpty());

    typeInto(QStringLiteral("1.1"));
    QTest::mouseClick(c->butApply, Qt::LeftButton);
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(sim.unit().record(QLatin1Char('M')),
              "M,3,1,1.000000,1.000000,2,1.100000,1.050000,3,1.000000,0.950000,");

    // Cancel throws a refused text away: the window closes and nothing more is sent.
    sim.unit().clearLog();
    QPointer<frmRtxCalib> open = c;
    typeInto(QStringLiteral("abc"));
    QTest::mouseClick(c->butCancel, Qt::LeftButton);
    EXPECT_TRUE(pumpWait(kGenerousMs, [&open] { return !open || !open->isVisible(); }));
    EXPECT_TRUE(commandFrames().isEmpty());
}

TEST_F(RtxCalibrationWindowTest, UserMethodWithTheRemoteReading)
{
    frmSDI& w = connected();
    frmRtxCalib* c = open(w, {kMaster});
    ASSERT_TRUE(c);
    choose(*c, rtxUserRemote, 1);
    EXPECT_EQ(c->lblValues[0]->text(), "Local");
    EXPECT_EQ(c->lblValues[1]->text(), "Remote");
    EXPECT_TRUE(c->vcReading[0]->Locked());
    EXPECT_EQ(c->vcFull[0]->CtrMsg(), "Local Stelmarin reading of RTX  1 source");
    c->vcFull[0]->setRealValue(100.0f);
    c->vcUser[0]->setValue(1000);
    EXPECT_EQ(c->vcReading[0]->Value(), 9901);
    EXPECT_EQ(c->vcReading[0]->Txt_Ctr()->text(), "99.01");
    EXPECT_EQ(c->vcReading[0]->color(), 0x008000);

    c->butApply->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(commandFrames().value(0).startsWith(
        ":00CM,3,1,1.000000,1.010000,2,1.000000,1.050000,3,1.000000,0.950000,"))
        << qPrintable(commandFrames().value(0));
    EXPECT_EQ(w.context().globalCfg.rtx[0].calFactorB, 1.01f);
}

TEST_F(RtxCalibrationWindowTest, FailedSendsBringTheButtonsBackAndChangeNothing)
{
    programTimeouts();
    frmSDI& w = connected();
    frmRtxCalib* c = open(w, {kMaster});
    ASSERT_TRUE(c);
    const CfgRecord before = w.context().globalCfg;
    choose(*c, rtxUserDirect, 1);
    c->vcUser[0]->setValue(-250);

    struct Case {
        const char* name;
        std::function<void()> plant;
        QString status;
    };
    const QString again = QStringLiteral("Send coefficients again or cancel calibration...\r\n");
    const Case cases[] = {
        {"silence", [this] { sim.unit().addFault(fault(QStringLiteral("CM"), SimFaultKind::NoReply, 1)); },
         QStringLiteral(" Unit not responding... Send calibration again.\r\n") + again},
        {"garbled head", [this] { sim.unit().addFault(fault(QStringLiteral("CM"), SimFaultKind::OtherUnit, 1)); },
         QStringLiteral(" Unit reply not recognised... Send calibration again.\r\n") + again},
        {"refused", [this] { sim.unit().addFault(fault(QStringLiteral("CM"), SimFaultKind::AckErr, 1)); },
         QStringLiteral(" ERR\r\n") + again},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.plant();
        c->closeOnOk = true;
        c->butApply->click();
        ASSERT_TRUE(waitIdle(w));
        EXPECT_EQ(c->statusText(), k.status);
        EXPECT_TRUE(editState(*c));
        EXPECT_FALSE(c->closeOnOk);
        // Whatever the unit did with it, the configuration keeps what it knew the unit held.
        EXPECT_EQ(w.context().globalCfg, before);
    }

    // A coefficient the unit cannot take: its range check answers ACK=ERR and keeps its own.
    ASSERT_TRUE(sim.unit().setRecord(kCoefficients));
    w.context().globalCfg.rtx[1].calFactorA = 1.3f;
    c->butApply->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_TRUE(commandFrames().last().startsWith(":00CM,3,1,1.000000,0.997500,2,1.300000,1.050000,"))
        << qPrintable(commandFrames().last());
    EXPECT_EQ(c->statusText(), QStringLiteral(" ERR\r\n") + again);
    EXPECT_TRUE(editState(*c));
    EXPECT_EQ(w.context().globalCfg.rtx[0].calFactorB, 1.0f);
    EXPECT_EQ(sim.unit().record(QLatin1Char('M')), kCoefficients);
}

TEST_F(RtxCalibrationWindowTest, TheUnitsPasswordLeavesTheUserMethods)
{
    frmSDI& w = connected();
    frmRtxCalib* c = open(w, {QStringLiteral("01234")});
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->userPass);
    EXPECT_FALSE(c->optMethod[rtxFactoryMeter]->isEnabled());
    EXPECT_FALSE(c->optMethod[rtxFactoryDirect]->isEnabled());
    EXPECT_TRUE(c->optMethod[rtxUserRemote]->isEnabled());
    EXPECT_TRUE(c->optMethod[rtxUserDirect]->isEnabled());
    c->butRestore_Click();
    EXPECT_FALSE(c->optMethod[rtxFactoryMeter]->isEnabled());

    // The menu brings the open window forward without another login.
    logins.seen.clear();
    EXPECT_EQ(open(w, {}), c);
    EXPECT_TRUE(logins.seen.isEmpty());

    // Closing the configurator closes the window before it asks about the report; a
    // cancelled close keeps the configurator.
    QPointer<frmRtxCalib> open = c;
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Cancel);
    EXPECT_FALSE(w.unloadWindow());
    ASSERT_EQ(boxMessages().size(), 1);
    EXPECT_TRUE(boxMessages().first().startsWith("The text in [")) << qPrintable(boxMessages().first());
    EXPECT_TRUE(open.isNull() || !open->isVisible());
    EXPECT_FALSE(w.frmRtxCalibActive);
    EXPECT_FALSE(w.isUnloaded());
}

TEST_F(RtxCalibrationWindowTest, AFileOpenedLeavesTheLoginToTheUnitsOwnPassword)
{
    frmSDI& w = connected();
    // A configuration file carries no password: opened, the record's password reads 0.
    const QString path = dir.filePath(QStringLiteral("unit.txt"));
    dialogPaths = QStringList{path};
    w.mnuFile[3]->trigger();
    dialogPaths = QStringList{path};
    w.mnuFile[1]->trigger();
    ASSERT_EQ(w.txtFileName(), path);
    ASSERT_EQ(w.context().globalCfg.userPassword, 0);

    MsgBoxScript::clearRecords();
    EXPECT_EQ(open(w, {QStringLiteral("0"), QString()}), nullptr);
    EXPECT_EQ(logins.seen, (QStringList{"Login 1234", "Login 1234"}));
    EXPECT_EQ(boxMessages(), QStringList{"Invalid password, try again!"});
    EXPECT_FALSE(w.frmRtxCalibActive);

    EXPECT_TRUE(open(w, {QStringLiteral("1234")}));
}

// A unit holding 0.95 on output 1: the User column reads the unit's -5000, and a checked output
// whose entry no one typed in goes back exactly as it came.
TEST_F(RtxCalibrationWindowTest, UserCoefficientsGoBackAsTheyCameUnlessTyped)
{
    frmSDI& w = connected();
    ASSERT_NO_FATAL_FAILURE(unitHolds(w, QStringLiteral("M,3,1,1.000000,0.950000,2,1.000000,1.000000,3,1.000000,1.000000,")));
    frmRtxCalib* c = open(w, {kMaster});
    ASSERT_TRUE(c);
    EXPECT_EQ(boxMessages(), QStringList());
    EXPECT_EQ(c->vcUser[0]->Txt_Ctr()->text(), "-5000");
    EXPECT_FALSE(c->vcUser[0]->Kept());
    ASSERT_NO_FATAL_FAILURE(typeUserAndApply(w, *c, {0, 1}, 1, QStringLiteral("100")));
    EXPECT_EQ(sim.unit().record(QLatin1Char('M')), "M,3,1,1.000000,0.950000,2,1.000000,1.001000,3,1.000000,1.000000,");
    EXPECT_EQ(c->statusText(), " OK\r\n");

    // A value the entry cannot take (1.07 is 7000) is shown kept, with no message, and goes
    // back as it came from a checked output no one typed in.
    c->close();
    ASSERT_NO_FATAL_FAILURE(unitHolds(w, QStringLiteral("M,3,1,1.300000,1.070000,2,1.000000,1.000000,3,1.000000,1.000000,")));
    c = open(w, {kMaster});
    ASSERT_TRUE(c);
    EXPECT_EQ(boxMessages(), QStringList());
    EXPECT_TRUE(c->vcUser[0]->Kept());
    EXPECT_EQ(c->vcUser[0]->Value(), 7000);
    EXPECT_TRUE(c->vcFactory[0]->Kept());
    EXPECT_EQ(c->vcFactory[0]->Txt_Ctr()->text(), "1.300000");
    ASSERT_NO_FATAL_FAILURE(typeUserAndApply(w, *c, {0, 1}, 1, QStringLiteral("-20")));
    EXPECT_EQ(boxMessages(), QStringList());
    ASSERT_EQ(commandFrames().size(), 1);
    EXPECT_TRUE(commandFrames().value(0).startsWith(":00CM,3,1,1.300000,1.070000,2,1.000000,0.999800,3,"))
        << qPrintable(commandFrames().value(0));
}

// A kept user coefficient (1.07) mended by typing and applied by a click: once the unit has
// taken it, the window is back in its view state and the open retransmit editor shows the new
// coefficient and answers the first click on its list.
TEST_F(RtxCalibrationWindowTest, AppliedMendLeavesBothWindowsFree)
{
    frmSDI& w = connected();
    ASSERT_NO_FATAL_FAILURE(unitHolds(w, QStringLiteral("M,3,1,1.000000,1.070000,2,1.000000,1.000000,3,1.000000,1.000000,")));
    w.mnuAdv[7]->trigger();
    frmRtx* e = w.ctlRtx() ? w.ctlRtx()->window() : nullptr;
    ASSERT_TRUE(e);
    frmRtxCalib* c = open(w, {kMaster});
    ASSERT_TRUE(c);
    // The window shows the unit's coefficients once its read is over, however late a loaded
    // machine lets it end.
    ASSERT_TRUE(waitIdle(w));
    QTRY_VERIFY_WITH_TIMEOUT(c->vcUser[0]->Kept(), 10000);
    ASSERT_NO_FATAL_FAILURE(typeUserAndApply(w, *c, {0}, 0, QStringLiteral("100")));
    EXPECT_EQ(sim.unit().record(QLatin1Char('M')), "M,3,1,1.000000,1.001000,2,1.000000,1.000000,3,1.000000,1.000000,");
    EXPECT_FALSE(c->vcUser[0]->Kept());
    EXPECT_FALSE(c->butApply->isEnabled());
    EXPECT_EQ(c->butCancel->text(), "Exit");
    QTest::mouseClick(c->cbChannel[1], Qt::LeftButton);
    EXPECT_FALSE(c->butApply->isEnabled());
    EXPECT_EQ(c->butCancel->text(), "Exit");

    e->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(e, kGenerousMs));
    EXPECT_FALSE(e->butApply->isEnabled());
    const QRect second = e->lstItems->visualItemRect(e->lstItems->item(1));
    QTest::mouseClick(e->lstItems->viewport(), Qt::LeftButton, {}, second.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(e->itemNr, 2);
    const QRect first = e->lstItems->visualItemRect(e->lstItems->item(0));
    QTest::mouseClick(e->lstItems->viewport(), Qt::LeftButton, {}, first.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(e->itemNr, 1);
    EXPECT_EQ(e->lblCalib[1]->text(), "100");
}

TEST_F(RtxCalibrationWindowTest, WithoutAnEnabledOutputNothingCanBeChecked)
{
    frmSDI& w = connected(QStringLiteral("E,3,1,0,4000,20000,0,1600,2,0,4000,20000,0,1600,3,42,4000,20000,0,1600,"));
    frmRtxCalib* c = open(w, {kMaster});
    ASSERT_TRUE(c);
    c->optMethod[rtxUserDirect]->click();
    EXPECT_EQ(c->statusText(), " At least one channel has to be enabled and with a valid source.");
    for (int n = 0; n < 3; ++n) {
        EXPECT_FALSE(c->cbChannel[n]->isEnabled()) << n;
        EXPECT_FALSE(c->cbChannel[n]->isVisible()) << n;
    }

    // An enabled output without a source shows its row, its box disabled.
    c->close();
    w.context().globalCfg.rtx[2].enabled = cfg::kTrue;   // source None (21)
    c = open(w, {kMaster});
    ASSERT_TRUE(c);
    c->optMethod[rtxUserDirect]->click();
    EXPECT_EQ(c->statusText(), " 1) Select the RTX channels you wish to calibrate...");
    EXPECT_TRUE(c->cbChannel[2]->isVisible());
    EXPECT_FALSE(c->cbChannel[2]->isEnabled());
}

} // namespace
