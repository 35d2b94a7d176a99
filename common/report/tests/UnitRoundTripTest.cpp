// A configuration retrieved from the simulated unit over TCP loopback, saved as the report
// file and opened in a fresh program gives the same record and the same report.
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommLink.h"
#include "common/record/OemOptions.h"
#include "common/report/ConfigDocument.h"
#include "common/report/ConfigReport.h"
#include "common/report/RecentFiles.h"
#include "common/report/tests/ReportTestSupport.h"
#include "common/testsupport/TestFolders.h"
#include "common/unitio/ReadCfg.h"
#include "unitsim/SimUnitThread.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using namespace reporttest;

// The retrieve reads its time from this fixed clock, so whatever it stamps into the record is the
// same on every run.
const QDateTime kNow(QDate(2014, 3, 7), QTime(9, 5, 3));

// Each test gets a simulated unit listening on loopback, a program whose link settings point at
// that unit, and an empty record to retrieve into. Message boxes go through MsgBoxScript, so a
// test can count and read them.
class UnitRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SimOptions options;
        // Port 0 leaves the choice of port to the simulator. The port it took is read back with
        // sim.tcpPort() and put into the settings line, so the link connects to this test's
        // simulator and to no other.
        options.tcpPort = 0;
        QString error;
        ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
        const QString settings =
            QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort());
        // decodeSettings fills program (whose link settings are copied to the link below) and
        // record from the settings line. It returns the model name.
        record.modelName = decodeSettings(settings, program, record);
        program.oem = oemTextsFor(QStringLiteral("KRVCFG0202"));
        link.commTimer().setInterval(10);
        link.setCommSettings(program.link.settings);
        link.connected = program.link.connected;
        // Reset before activating, so the assertions only ever count boxes raised during this
        // test.
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }

    void TearDown() override
    {
        // The link is closed before the simulator stops, which ends the connection from the
        // program's side first.
        link.closeComm();
        sim.stop();
        MsgBoxScript::reset();
    }

    // The retrieve as the configurator runs it.
    void retrieve()
    {
        // The link must open to the simulator. If it does not, the test stops here instead of
        // reading from a closed link.
        ASSERT_EQ(link.connectComm(nullptr, false), CommOpen);
        UnitIo io{link, program, &progress, [] { return kNow; }};
        // readCfg fills record from the unit with the record letters that retrieveLetters picks
        // for this record. The progress form and the fixed clock come through io.
        ASSERT_TRUE(readCfg(io, retrieveLetters(record), record, 1.0f, false));
        // Closing the link here means the save and reopen run with no connection.
        link.closeComm();
    }

    // Save in this program, open in a fresh files-only program of the same model.
    CfgRecord saveAndReopen(const ReportOptions& options)
    {
        const QString path = dir.filePath(QStringLiteral("unit.txt"));
        RecentFiles recent;
        QString fileName = QStringLiteral("Untitled");
        bool changed = true;
        ConfigDocument::Hooks hooks;
        // The file dialog hook always answers this path, so the save writes there without asking.
        hooks.fileDialog = [&](const QString&, bool) { return path; };
        // The saved text is the report built with the given options. The options therefore decide
        // what the file carries, such as the calibration tables.
        hooks.reportText = [&] { return buildConfigReport(record, options).text; };
        ConfigDocument doc({record, fileName, changed, recent}, ConfigFileContext{}, hooks);
        EXPECT_TRUE(doc.save(false));
        // The document had changed set to true, and a successful save must clear it through the
        // reference the document holds.
        EXPECT_FALSE(changed);

        // The type 4 and "KP" given here match the settings line used in SetUp, so the two
        // programs are of the same model.
        CfgRecord fresh = filesOnlyRecord(4, false, QStringLiteral("KP"));
        QString freshName = QStringLiteral("Untitled");
        bool freshChanged = false;
        RecentFiles freshRecent;
        ConfigDocument other({fresh, freshName, freshChanged, freshRecent}, ConfigFileContext{}, {});
        EXPECT_TRUE(other.openFile(path));
        // The open renames the document through freshName, so the name must now be the saved path.
        EXPECT_EQ(freshName, path);
        return fresh;
    }

    TestFolders folders;
    QTemporaryDir dir;
    SimUnitThread sim;
    CommLink link;
    ProgramSettings program;
    CfgRecord record;
    frmBgraph progress{nullptr, frmBgraph::Ticks::Manual};
};

// A unit with configured C, D, U and M records is retrieved and saved with calibration tables. It
// is then reopened, and the result must give the same report and missing parameters, with exactly
// one box.
TEST_F(UnitRoundTrip, RetrieveSaveOpenGivesTheSameRecordAndReport)
{
    // A configured unit rather than a fresh one.
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("C,2,3,4099,855,15,20,30,0,9,135169,42,5,0,0,0,")));
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("D,2,2,145,0,4,83,0,")));
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("U,Yard 5 transformer,")));
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("M,1,2,1.012500,0.999750,")));
    retrieve();
    // These spot checks prove the retrieve read the records set above, before the round trip
    // itself is judged.
    ASSERT_EQ(record.notes, QStringLiteral("Yard 5 transformer"));
    ASSERT_EQ(record.alarms[2].Setpoint, 855);
    ASSERT_EQ(record.alarms[8].trigger[TriggerWeekly], cfg::kTrue);
    ASSERT_TRUE(record.rtx[1].calibrated != 0);

    ReportOptions options;
    options.saveCalibrationTables = true;
    const CfgRecord reopened = saveAndReopen(options);
    // The two records of fewer items than their tables are named at the open, and nothing else.
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    const QString named = MsgBoxScript::lastRecord().message;
    EXPECT_TRUE(named.contains(QStringLiteral("Record C: 2 alarms of 24\r\nRecord D: 2 relays of 12\r\n")))
        << qPrintable(named);
    EXPECT_FALSE(named.contains(QStringLiteral("outside"))) << qPrintable(named);
    // Both reports are built with the same options, so any difference comes from the reopened
    // record alone.
    EXPECT_EQ(buildConfigReport(reopened, options).text, buildConfigReport(record, options).text);
    EXPECT_EQ(buildConfigReport(reopened, options).missingParameters, buildConfigReport(record, options).missingParameters);

    // The reopened record is compared with record as asCarriedByItsFile presents it for reopened,
    // not with record itself.
    EXPECT_TRUE(reopened == asCarriedByItsFile(record, reopened));
}

// Without saveCalibrationTables the file carries no calibration, so RTX 2 reopens uncalibrated
// while the alarms and relays still match.
TEST_F(UnitRoundTrip, CalibrationTablesStayOutUnlessChosen)
{
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("M,1,2,1.012500,0.999750,")));
    retrieve();
    const CfgRecord reopened = saveAndReopen(ReportOptions{});
    EXPECT_EQ(reopened.rtx[1].calibrated, 0);
    EXPECT_EQ(reopened.alarms, record.alarms);
    EXPECT_EQ(reopened.relays, record.relays);
}

} // namespace
