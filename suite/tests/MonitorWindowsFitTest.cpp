// The monitors of both generations show their whole text (see WindowTextFitTest.cpp), each
// polling the simulated unit of its line so that its grids hold values and its relay test
// controls show.
#include "suite/tests/WindowSweep.h"

#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "gen1/monitors/frmMonitor.h"
#include "monitor/frmMon.h"
#include "unitsim/SimUnitThread.h"

#include <QAction>
#include <QTabWidget>

namespace {

constexpr int kGenerousMs = 60000;

// The status queries the unit has answered.
int statusReads(SimUnit& unit)
{
    int n = 0;
    for (const QByteArray& frame : unit.receivedFrames())
        n += frame.contains("QDDB") || frame.contains("QDDb") ? 1 : 0;
    return n;
}

SimOptions unitOptions(int firmware, int revision, int model, bool module)
{
    SimOptions options;
    options.identity.firmware = firmware;
    options.identity.revision = revision;
    options.identity.model = model;
    options.identity.aux = module;
    options.identity.unitId = QStringLiteral("00");
    options.tcpPort = 0;
    return options;
}

} // namespace

TEST_F(WindowSweep, Monitors)
{
    for (const bool older : {false, true}) {
        const QString program = older ? QStringLiteral("KRVMON0201") : QStringLiteral("KRVMON0202");
        ProgramUnderTest identity(program);
        SimUnitThread sim;
        QString error;
        ASSERT_TRUE(sim.start(unitOptions(older ? 20201 : 20202, older ? 5 : 2, 4, true), &error)) << qPrintable(error);
        MonOptions options;
        options.progressTicks = frmBgraph::Ticks::Manual;
        options.profile = older ? MonitorProfile::edition201() : MonitorProfile::standard();
        options.inputBox = [](const QString&, const QString&, const QString& defaultText) { return defaultText; };
        options.fileDialog = [](const QString&, bool, const FileFilter&) { return QString(); };
        frmMon w(options);
        const QString settings = QStringLiteral("ESTD, 4,1,KP with PYRX, %1, %2,%3,00, 0,115200,N,8,1,127.0.0.1,%4,")
                                     .arg(older ? 20201 : 20202)
                                     .arg(older ? 5 : 2)
                                     .arg(older ? QStringLiteral("1.0") : QStringLiteral("1.1"))
                                     .arg(sim.tcpPort());
        ASSERT_TRUE(w.Form_Load(settings));
        w.show();
        // The graphs shown under their grids, and the values of two polls in the grids.
        if (!w.mnuOpt[0]->isChecked())
            w.mnuOpt[0]->trigger();
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return !w.poll().firstUpdate || w.isUnloaded(); }));
        ASSERT_FALSE(w.isUnloaded());
        const int reads = statusReads(sim.unit());
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return statusReads(sim.unit()) >= reads + 2 && !w.poll().exchangeRunning(); }));
        check(&w, program);
        checkAndClose(program, [&] { w.mnuAbout_Click(); });
        checkTerminal(&w, program);
        w.butExit_Click();
        pumpWait(kGenerousMs, [&] { return w.isUnloaded(); });
    }
}

TEST_F(WindowSweep, OlderLineMonitors)
{
    struct Line
    {
        MonitorLineProfile profile;
        int firmware;
        int model;
        QString modelText;
    };
    const Line lines[] = {
        {MonitorLineProfile::j8w(), 8205, 8, QStringLiteral("KP/NVB")},
        {MonitorLineProfile::j4w(), 4201, 4, QStringLiteral("KP")},
        {MonitorLineProfile::j5w(), 5205, 5, QStringLiteral("KPZ")},
        {MonitorLineProfile::jvw(), 10201, 9, QStringLiteral("QY")},
    };
    for (const Line& line : lines) {
        const QString program = line.profile.programName;
        ProgramUnderTest identity(program);
        SimUnitThread sim;
        QString error;
        ASSERT_TRUE(sim.start(unitOptions(line.firmware, 1, line.model, false), &error)) << qPrintable(error);
        frmMonitor w(line.profile);
        const QString settings = QStringLiteral("ESTD, %1,0,%2, %3, 1,0.0,00, 0,9600,N,8,1,127.0.0.1,%4,")
                                     .arg(line.model)
                                     .arg(line.modelText)
                                     .arg(line.firmware)
                                     .arg(sim.tcpPort());
        ASSERT_TRUE(w.Form_Load({program, settings}));
        w.show();
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.core().pollTimer().isActive() || w.isUnloaded(); })) << qPrintable(program);
        ASSERT_FALSE(w.isUnloaded()) << qPrintable(program);
        const int reads = statusReads(sim.unit());
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return statusReads(sim.unit()) >= reads + 2; })) << qPrintable(program);
        check(&w, program);
        checkTerminal(&w, program);
        w.mnuExit_Click();
        pumpWait(kGenerousMs, [&] { return w.isUnloaded(); });
    }
}
