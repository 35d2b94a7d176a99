// The launch pad of the installed suite finds a unit of firmware 20201 on a serial port (a
// pseudo-terminal of the simulated unit) and its Configuration and Calibration button starts
// KRVCFG0201 as a program of its own, which reads the unit's configuration.
#include "common/platform/AppIdentity.h"
#include "common/platform/ProcessLauncher.h"
#include "common/services/PumpWait.h"
#include "configurator/tests/SdiTestSupport.h"
#include "launchpad/AppList.h"
#include "launchpad/frmLpd.h"

#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <algorithm>

using namespace sdi;

namespace {

// The system's process start, remembering what it started so that the test ends it.
class StartedPrograms : public ProcessLauncher
{
public:
    ~StartedPrograms() override
    {
        for (qint64 pid : ids)
            QProcess::execute(QStringLiteral("kill"), {QString::number(pid)});
    }
    qint64 start(const QString& program, const QStringList& arguments) override
    {
        const qint64 id = system.start(program, arguments);
        if (id > 0)
            ids << id;
        programs << program;
        return id;
    }
    bool isRunning(qint64 taskId) const override { return system.isRunning(taskId); }

    SystemProcessLauncher system;
    QList<qint64> ids;
    QStringList programs;
};

using LaunchPadStart = SdiTest;

TEST_F(LaunchPadStart, FindsAnOlderUnitAndItsConfiguratorRetrieves)
{
    const QString suite = qEnvironmentVariable("KRV_SUITE_DIR");
    ASSERT_FALSE(suite.isEmpty());
    ASSERT_TRUE(QFile::exists(programFilePath(suite, QStringLiteral("KRVCFG0201"))));

    SimIdentity identity;
    identity.firmware = 20201;
    identity.revision = 5;
    startSim(identity, true);
    QString map;
    for (int com = 1; com <= 4; ++com)
        map += QStringLiteral("COM%1=%2/none%1;").arg(com).arg(dir.path());
    map += QStringLiteral("COM5=") + ptyPath;
    qputenv("KRV_COM_MAP", map.toLocal8Bit());

    StartedPrograms started;
    {
        // The launch pad of the installed suite: its folder holds the Applications folder.
        overrideProgramName(QStringLiteral("KRVRZL0202"));
        overrideProgramFolder(suite);
        LaunchPadOptions options;
        options.folder = suite;
        options.launcher = &started;
        frmLpd pad(options);
        ASSERT_TRUE(pad.loaded());
        const QList<QListWidgetItem*> ids = pad.lstUnitID->findItems(QStringLiteral("01"), Qt::MatchExactly);
        ASSERT_FALSE(ids.isEmpty());
        QSignalSpy ended(&pad, &frmLpd::searchEnded);
        pad.lstUnitID_Click(pad.lstUnitID->row(ids.first()));
        ASSERT_TRUE(pumpWait(kGenerousMs, [&ended] { return !ended.isEmpty(); }));
        ASSERT_EQ(ended.first().first().value<UnitSearch::Outcome>(), UnitSearch::Outcome::Found)
            << qPrintable(pad.statusText());
        EXPECT_TRUE(pad.settingsString().contains(QStringLiteral(" 20201, 5,1.0,01, 5,")))
            << qPrintable(pad.settingsString());
        sim.unit().clearLog();
        pad.butAction_Click(0);
        EXPECT_TRUE(boxMessages().isEmpty()) << qPrintable(boxMessages().join(QLatin1Char('|')));
        overrideProgramName(QStringLiteral("KRVCFG0202"));
        overrideProgramFolder(suite + QStringLiteral("/Applications"));
    }
    qunsetenv("KRV_COM_MAP");
    ASSERT_EQ(started.programs, QStringList{programFilePath(suite, QStringLiteral("KRVCFG0201"))});
    ASSERT_EQ(started.ids.size(), 1);

    // The configurator reads the unit on its own: every letter of the firmware, no acknowledge.
    // It runs with its own reply time-out, so on a loaded machine a late reply is asked again:
    // a request repeated right after itself is one request.
    const auto once = [](QStringList heads) {
        heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
        return heads;
    };
    const QStringList expected = once(retrieveQueries(QStringLiteral("CDEFGHJTWPIUKLM")));
    EXPECT_TRUE(pumpWait(kGenerousMs, [&] { return once(heads()).size() >= expected.size(); }))
        << qPrintable(heads().join(QLatin1Char('|')));
    EXPECT_EQ(once(heads()).mid(0, expected.size()), expected);
}

} // namespace
