// Communication > Retrieve Configuration Data when the unit stops answering part-way, and a
// retrieve whose configuration must be the one its saved file gives back.
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/report/tests/ReportTestSupport.h"
#include "common/unitio/ReadCfg.h"
#include "configurator/tests/SdiTestSupport.h"
#include "common/testsupport/TestFiles.h"

#include <QAction>
#include <QFile>
#include <functional>

using namespace sdi;

namespace {

const QString kNoResponse = QStringLiteral("No response from remote unit. Check connection and try again.");

class RetrieveTest : public SdiTest
{
protected:
    // A window that has read the unit at start-up.
    frmSDI& connected(const SimIdentity& identity = SimIdentity(), const QString& modelName = QStringLiteral("KP"))
    {
        startSim(identity);
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), QStringLiteral("U"), identity.model, modelName)));
        EXPECT_TRUE(waitIdle(w));
        return w;
    }

    // The unit now holds other alarms and relays than the window has read, so a read that
    // kept any of them would show.
    void changeUnitsCAndD()
    {
        ASSERT_TRUE(sim.unit().setRecord(withItems(sim.unit().record(QLatin1Char('C')), QStringLiteral("C,1,1,3,955,20,5,5,0,"))));
        ASSERT_TRUE(sim.unit().setRecord(withItems(sim.unit().record(QLatin1Char('D')), QStringLiteral("D,1,4,145,0,"))));
    }

    // F6 with every question answered Yes, the unit's faults gone and its log cleared first.
    bool sendToAHealedUnit(frmSDI& w)
    {
        sim.unit().clearFaults();
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        MsgBoxScript::setHandler(yesToEverything);
        w.mnuComm[1]->trigger();
        return waitIdle(w);
    }

    // Every query from letter on is left unanswered.
    void silentFrom(const QString& letters)
    {
        programTimeouts();
        for (const QChar c : letters)
            sim.unit().addFault(fault(QStringLiteral("QDD") + c, SimFaultKind::NoReply, -1));
    }

    // F5; afterwards the window must be as before: record, report, file name, caption and the
    // unsaved-changes flag, with only the failure message shown.
    void retrieveFailsLeavingTheWindowAsItWas(frmSDI& w)
    {
        const CfgRecord before = w.context().globalCfg;
        const QString report = w.reportText();
        const QString fileName = w.txtFileName();
        const QString caption = w.windowTitle();
        const bool changed = w.reportChanged;
        MsgBoxScript::clearRecords();
        sim.unit().clearLog();

        w.mnuComm[0]->trigger();
        ASSERT_TRUE(waitIdle(w));

        EXPECT_TRUE(heads().contains(QStringLiteral("QDDC"))) << qPrintable(heads().join(QLatin1Char(' ')));
        EXPECT_EQ(boxMessages(), QStringList{kNoResponse});
        EXPECT_EQ(reminderCount(), 0);
        EXPECT_TRUE(w.context().globalCfg == before);
        EXPECT_EQ(w.reportText().toStdString(), report.toStdString());
        EXPECT_EQ(w.txtFileName(), fileName);
        EXPECT_EQ(w.windowTitle(), caption);
        EXPECT_EQ(w.reportChanged, changed);
        EXPECT_TRUE(w.context().commLink.connected);
        EXPECT_TRUE(w.mnuComm[0]->isEnabled());
    }
};

// Started for a KP/NVB, the KP it finds is taken on the user's word; the read then fails at
// E. What the unit gave before it (V, C and D) stays; the message names the letter that
// failed and what was kept, and a Send leaves out the records that were not read.
TEST_F(RetrieveTest, StartupRetrieveWithoutEKeepsWhatItReadAndHoldsTheRest)
{
    startSim();
    changeUnitsCAndD();
    silentFrom(QStringLiteral("E"));
    frmSDI& w = makeWindow();
    MsgBoxScript::push(MsgBoxResult::Yes);
    ASSERT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), QStringLiteral("U"), ModelKPNVB, QStringLiteral("KP/NVB"))));
    ASSERT_TRUE(waitIdle(w));
    ASSERT_EQ(boxMessages().size(), 2);
    EXPECT_TRUE(boxMessages().first().startsWith(QStringLiteral("The model that is currently connected (KP)")));
    EXPECT_EQ(boxMessages().last(),
              kNoResponse + QStringLiteral("\r\nRecords read and kept: C D. Not read: E F G H J T W P I U K L M N "
                                           "(the model's defaults stand in their place and are not sent)."));
    EXPECT_TRUE(w.context().commLink.connected);
    const CfgRecord& r = w.context().globalCfg;
    EXPECT_EQ(r.modelName, QStringLiteral("KP"));
    EXPECT_EQ(r.alarms[0].Setpoint, 955);
    EXPECT_EQ(w.context().unreadLetters, QStringLiteral("EFGHJTWPIUKLMN"));

    // The Send says what it leaves out, and only C and D reach the unit.
    ASSERT_TRUE(sendToAHealedUnit(w));
    EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CD"));
    EXPECT_TRUE(boxMessages().join(QLatin1Char('|'))
                    .contains(QStringLiteral("These records were not read from the unit and are not sent: E F G H J W U.")))
        << qPrintable(boxMessages().join(QLatin1Char('|')));
}

// KRVCFG0202 reads N last; a unit whose N reply is spoilt every time keeps everything read
// before it, the box names N, and a Send sends every record it read, as the unit gave them.
TEST_F(RetrieveTest, StartupRetrieveWithASpoiltNKeepsCToM)
{
    startSim();
    // Alarm 1's set point other than the model's default, so that defaults in its place show.
    QStringList c = sim.unit().record(QLatin1Char('C')).split(QLatin1Char(','));
    ASSERT_GT(c.size(), 4);
    c[4] = QStringLiteral("955");
    ASSERT_TRUE(sim.unit().setRecord(c.join(QLatin1Char(','))));
    sim.unit().addFault(fault(QStringLiteral("QDDN"), SimFaultKind::ShortRecord, -1));
    const QMap<QChar, QString> served = sim.unit().records();
    frmSDI& w = makeWindow();
    ASSERT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort())));
    ASSERT_TRUE(waitIdle(w));
    EXPECT_EQ(heads().count(QStringLiteral("QDDN")), 5);
    EXPECT_EQ(boxMessages(),
              QStringList{QStringLiteral("Communication error on <QDDN> command. Check connection and try again.\r\n"
                                         "Records read and kept: C D E F G H J T W P I U K L M. Not read: N "
                                         "(the model's defaults stand in their place and are not sent).")});
    const CfgRecord& r = w.context().globalCfg;
    EXPECT_EQ(r.alarms[0].Setpoint, 955);
    EXPECT_EQ(w.context().unreadLetters, QStringLiteral("N"));

    ASSERT_TRUE(sendToAHealedUnit(w));
    EXPECT_EQ(lettersSent(sim.unit()), QStringLiteral("CDEFGHJWU"));
    const QMap<QChar, QString> unit = sim.unit().records();
    for (const QChar c : lettersSent(sim.unit()))
        EXPECT_EQ(unit.value(c), served.value(c)) << qPrintable(QString(c));
    for (const QString& box : boxMessages())
        EXPECT_FALSE(box.contains(QStringLiteral("not read"))) << qPrintable(box);
}

TEST_F(RetrieveTest, RetrieveWithoutEKeepsTheConfigurationItReplacesAndItsSave)
{
    frmSDI& w = connected();
    const QString path = dir.filePath(QStringLiteral("before.txt"));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(w.fileSave(true));
    const QByteArray saved = fileBytes(path);
    ASSERT_FALSE(saved.isEmpty());

    changeUnitsCAndD();
    silentFrom(QStringLiteral("E"));
    retrieveFailsLeavingTheWindowAsItWas(w);
    EXPECT_EQ(heads().count(QStringLiteral("QDDE")), 5);

    ASSERT_TRUE(w.fileSave(false));
    EXPECT_EQ(fileBytes(path), saved);
}

TEST_F(RetrieveTest, RetrieveAfterOpenWithTheUnitSilentFromDKeepsTheOpenedFile)
{
    frmSDI& w = connected();
    w.mnuOpt[3]->trigger();   // "Save Calibration Tables on file": the file gives back all it holds
    // A file that differs from the unit.
    w.context().globalCfg.notes = QStringLiteral("From the file");
    w.context().globalCfg.alarms[1].Setpoint = 812;
    w.updateText(false);
    const QString path = dir.filePath(QStringLiteral("opened.txt"));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(w.fileSave(true));
    const QByteArray saved = fileBytes(path);
    MsgBoxScript::push(MsgBoxResult::Yes);
    w.mnuFile[0]->trigger();   // Reset Defaults
    ASSERT_NE(w.context().globalCfg.notes, QStringLiteral("From the file"));
    MsgBoxScript::push(MsgBoxResult::No);   // not saving the defaults first
    dialogPaths = QStringList{path};
    ASSERT_TRUE(w.fileOpen());
    ASSERT_EQ(w.context().globalCfg.notes, QStringLiteral("From the file"));
    ASSERT_FALSE(w.reportChanged);

    changeUnitsCAndD();
    silentFrom(QStringLiteral("DEFGHJTWPIUKLMN"));
    retrieveFailsLeavingTheWindowAsItWas(w);
    EXPECT_EQ(w.context().globalCfg.alarms[1].Setpoint, 812);

    ASSERT_TRUE(w.fileSave(false));
    EXPECT_EQ(fileBytes(path), saved);
}

// What the unit's W would have settled is settled after the retrieve as opening the saved file
// settles it; flags the file cannot carry are not shown.
struct SettledCase
{
    const char* name;
    std::function<void(SimUnit&)> prepare;
};

void PrintTo(const SettledCase& c, std::ostream* os)
{
    *os << c.name;
}

class Settled : public RetrieveTest, public testing::WithParamInterface<SettledCase>
{
};

TEST_P(Settled, RetrieveSaveAsAndOpenGiveTheSameReport)
{
    SimIdentity identity;
    identity.aux = true;
    startSim(identity);
    GetParam().prepare(sim.unit());
    frmSDI& a = makeWindow();
    const QString settings = QStringLiteral("USTD, 4,1,KP with PYRX, 20202, 2,1.1,01, 0,115200,N,8,1,127.0.0.1,%1,")
                                 .arg(sim.tcpPort());
    ASSERT_TRUE(a.Form_Load(settings));
    ASSERT_TRUE(waitIdle(a));
    ASSERT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
    ASSERT_TRUE(a.context().globalCfg.pyrxOption != 0);

    const QString path = dir.filePath(QStringLiteral("settled.txt"));
    dialogPaths = QStringList{path};
    a.mnuOpt[3]->trigger();    // "Save Calibration Tables on file", so the Pyrx tables travel too
    a.mnuFile[3]->trigger();   // Save As
    ASSERT_EQ(a.txtFileName(), path);

    frmSDI& b = makeWindow();
    ASSERT_TRUE(b.Form_Load(QStringLiteral("USTD, 4,1,KP with PYRX, 20202, 2,1.1,01, 0,115200,N,8,1,,0,")));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(b.fileOpen());
    b.mnuOpt[3]->trigger();
    EXPECT_EQ(b.reportText().toStdString(), a.reportText().toStdString());
    EXPECT_EQ(b.missingParameters(), a.missingParameters());
    const CfgRecord& opened = b.context().globalCfg;
    EXPECT_TRUE(opened == reporttest::asCarriedByItsFile(a.context().globalCfg, opened));
}

const SettledCase kSettled[] = {
    // Pyrx channel 1 disabled in the unit: W would have given it back as the winding current input.
    {"WRefused",
     [](SimUnit& unit) {
         unit.setRecord(withItems(unit.record(QLatin1Char('H')), QStringLiteral("H,1,1,65536,1000,150,1800,900,0,0,0,")));
         unit.addFault(fault(QStringLiteral("QDDW"), SimFaultKind::AckErr, -1));
     }},
    {"SpareWFlags",
     [](SimUnit& unit) {
         QString w = QStringLiteral("W,33,33,");
         for (int list = 0; list < 2; ++list)
             for (int i = 0; i < 33; ++i)
                 w += QLatin1String(i == 0 || (list == 0 && (i == 21 || i == 22)) || i >= 27 ? "1," : "0,");
         unit.setRecord(w);
     }},
};

INSTANTIATE_TEST_SUITE_P(W, Settled, testing::ValuesIn(kSettled),
                         [](const testing::TestParamInfo<SettledCase>& info) { return std::string(info.param.name); });

} // namespace
