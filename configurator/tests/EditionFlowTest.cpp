// The main window's flow around the unit in both editions, KRVCFG0202 and KRVCFG0201, against
// the simulated unit of each edition's firmware: a start-up retrieve that a record of the
// unit spoils, the reminder of the values still to be set after a retrieve, and leaving a
// table calibration while the record holds changes not yet sent.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"
#include "common/testsupport/ScopedEnv.h"
#include "common/unitio/ReadCfg.h"
#include "configurator/frmCalib.h"
#include "configurator/sections/frmTransformer.h"
#include "configurator/tests/CalibrationTestSupport.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>

using namespace sdi;

namespace {

const QString kFlowMaster = QStringLiteral("5190467");
const QString kOverwriteFirstLine = QStringLiteral(
    "The configuration data being sent will overwrite ALL data currently stored in the Stelmarin.\r\n");

struct FlowEdition
{
    const char* name;
    bool older;          // KRVCFG0201
    int firmware;
    int revision;
    const char* protocol;
    const char* letters; // the whole retrieve's letters
};

void PrintTo(const FlowEdition& c, std::ostream* os)
{
    *os << c.name;
}

class EditionFlow : public SdiTest, public testing::WithParamInterface<FlowEdition>
{
protected:
    EditionFlow()
    {
        if (GetParam().older)
            edition = ConfiguratorEdition::edition201();
    }
    void TearDown() override
    {
        logins.stop();
        SdiTest::TearDown();
    }

    SimIdentity identity(int model = ModelKP) const
    {
        SimIdentity id;
        id.firmware = GetParam().firmware;
        id.revision = GetParam().revision;
        id.model = model;
        return id;
    }
    QString settings(int model = ModelKP, const QString& name = QStringLiteral("KP"))
    {
        const FlowEdition& c = GetParam();
        return tcpSettings(sim.tcpPort(), QStringLiteral("U"), model, name, c.firmware, c.revision, false,
                           QString::fromLatin1(c.protocol));
    }
    // The settings of a unit on COM3.
    QString comSettings() const
    {
        const FlowEdition& c = GetParam();
        return QStringLiteral("USTD, 4,0,KP, %1, %2,%3,01, 3,115200,N,8,1,,0,")
            .arg(c.firmware)
            .arg(c.revision)
            .arg(QString::fromLatin1(c.protocol));
    }
    frmSDI& filesOnlyWindow(int model = ModelKP, const QString& name = QStringLiteral("KP"))
    {
        const FlowEdition& c = GetParam();
        frmSDI& f = makeWindow();
        EXPECT_TRUE(f.Form_Load(filesOnlySettings(QStringLiteral("U"), model, name, c.firmware, false,
                                                  QString::fromLatin1(c.protocol), c.revision)));
        return f;
    }

    LoginAnswers logins;
};

// A unit whose J record does not read: the read stops there, the records read before J stay
// and the model's defaults stand for the rest; both the failure and a later send say so, and
// the send leaves out the records that were not read.
TEST_P(EditionFlow, StartupRetrieveSpoiltAtJKeepsWhatItReadAndTheSendSaysWhatIsLeftOut)
{
    startSim(identity());
    sim.unit().addFault(simFault(QStringLiteral("QDDJ"), SimFaultKind::ShortRecord, -1));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(settings()));
    ASSERT_TRUE(waitIdle(w));
    ASSERT_EQ(boxMessages().size(), 1);
    EXPECT_TRUE(boxMessages().value(0).startsWith(
        QStringLiteral("Communication error on <QDDJ> command. Check connection and try again.\r\n"
                       "Records read and kept: C D E F G H. Not read: J T W P ")))
        << qPrintable(boxMessages().value(0));
    EXPECT_TRUE(w.context().commLink.connected);
    EXPECT_TRUE(w.context().unreadLetters.startsWith(QStringLiteral("JTWP")));

    // F6 as it is usually answered, but No at the overwrite: the question names the records
    // left out, and nothing is written.
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    QStringList asked;
    MsgBoxScript::setHandler([&](const MsgBoxRequest& r) {
        if (isRequiredReminder(r))
            return r.defaultAnswer;
        asked << r.message;
        return r.message.startsWith(kOverwriteFirstLine) ? int(MsgBoxResult::No) : int(MsgBoxResult::Yes);
    });
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), kOverwriteFirstLine
                                + QStringLiteral("These records were not read from the unit and are not sent: J W U.\r\n"
                                                 "Proceed sending the data?"));
    EXPECT_TRUE(commandsSent(sim.unit()).isEmpty());

    // Once the unit has been read, the question is the usual one.
    sim.unit().clearFaults();
    w.mnuComm[0]->trigger();
    ASSERT_TRUE(waitIdle(w));
    asked.clear();
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.last(), kOverwriteFirstLine + QStringLiteral("Proceed sending the data?"));
}

// While the reminder of the values still to be set waits for its answer after a retrieve,
// another program can open the serial port, and nothing of the configurator ticks.
TEST_P(EditionFlow, ReminderAfterARetrieveWaitsWithThePortFreeAndNoTimerRunning)
{
    progressTicks = frmBgraph::Ticks::Timers;
    startSim(identity(), true);
    ComMap map(QStringLiteral("COM3=") + ptyPath);
    frmSDI& w = makeWindow();
    int reminders = 0;
    QStringList ticking;
    QList<qint16> linkStates;
    QStringList otherProgram;
    MsgBoxScript::setHandler([&](const MsgBoxRequest& r) {
        if (!isRequiredReminder(r))
            return r.defaultAnswer;
        ++reminders;
        linkStates << w.context().commLink.state;
        for (const QTimer* t : w.findChildren<QTimer*>())
            if (t->isActive())
                ticking << QString::fromLatin1(t->parent()->metaObject()->className()) + QLatin1Char('/')
                        + t->objectName();
        if (w.sequencer().tmrCommand().isActive())
            ticking << QStringLiteral("tmrCommand");
        if (w.context().commLink.commTimer().isActive())
            ticking << QStringLiteral("tmrOn");
        QSerialPort other(ptyPath);
        otherProgram << (other.open(QIODevice::ReadWrite) ? QStringLiteral("opened") : other.errorString());
        return r.defaultAnswer;
    });
    ASSERT_TRUE(w.Form_Load(comSettings()));
    ASSERT_TRUE(waitIdle(w));
    ASSERT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    ASSERT_GE(reminders, 1);
    EXPECT_EQ(linkStates, QList<qint16>(reminders, qint16(CommClosed)));
    EXPECT_TRUE(ticking.isEmpty()) << qPrintable(ticking.join(QStringLiteral(", ")));
    EXPECT_EQ(otherProgram, QStringList(reminders, QStringLiteral("opened")));
    // The reminder came after the read had completed.
    EXPECT_EQ(heads(), retrieveQueries(QString::fromLatin1(GetParam().letters)));
    EXPECT_TRUE(w.mnuComm[0]->isEnabled());
}

// Transformer values applied and not sent, then an RTD table calibration: leaving it reads
// the new table back without replacing the values.
TEST_P(EditionFlow, LeavingATableCalibrationKeepsChangesNotYetSent)
{
    startSim(identity(ModelKPNVB));
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(settings(ModelKPNVB, QStringLiteral("KP/NVB"))));
    ASSERT_TRUE(waitIdle(w));
    const CfgRecord read = w.context().globalCfg;

    w.mnuAdv[3]->trigger();
    frmTransformer* t = w.transformerWindow();
    ASSERT_NE(t, nullptr);
    const int fluid = t->optFtype[0]->isChecked() ? 1 : 0;
    t->optFtype[size_t(fluid)]->click();
    t->butApply->click();
    t->butCancel->click();
    const qint16 applied = w.context().globalCfg.fluidType;
    ASSERT_NE(applied, read.fluidType);

    QStringList statuses;
    frmCalib* c = openTableCalibration(w, 1, logins, kFlowMaster, statuses);
    ASSERT_NE(c, nullptr);
    c->optMethod[0]->click();
    c->cbChannel[0]->click();
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_TRUE(c->butDone->isEnabled());
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));

    // Only the identity and the calibrated table were read; the applied value stays.
    EXPECT_EQ(heads(), (QStringList{"QDDV", "QDDV", "QDDK"}));
    const CfgRecord& r = w.context().globalCfg;
    EXPECT_EQ(r.fluidType, applied);
    EXPECT_EQ(r.rtdTables[0].y[1], -9000);

    // Without changes pending, leaving reads the whole configuration, as before.
    MsgBoxScript::setHandler(yesToEverything);
    w.mnuComm[1]->trigger();
    ASSERT_TRUE(waitIdle(w));
    ASSERT_FALSE(w.context().unsentChanges());
    c = openTableCalibration(w, 1, logins, kFlowMaster, statuses);
    ASSERT_NE(c, nullptr);
    c->optMethod[0]->click();
    c->cbChannel[0]->click();
    c->butSend->click();
    ASSERT_TRUE(waitIdle(w));
    sim.unit().clearLog();
    c->butDone->click();
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads(), retrieveQueries(QString::fromLatin1(GetParam().letters)));
    EXPECT_EQ(w.context().globalCfg.fluidType, applied);
}

const FlowEdition kFlowEditions[] = {
    {"Edition202", false, 20202, 2, "1.1", "CDEFGHJTWPIUKLMN"},
    {"Edition201", true, 20201, 5, "1.0", "CDEFGHJTWPIUKLM"},
};

INSTANTIATE_TEST_SUITE_P(Editions, EditionFlow, testing::ValuesIn(kFlowEditions),
                         [](const testing::TestParamInfo<FlowEdition>& info) { return std::string(info.param.name); });

} // namespace
