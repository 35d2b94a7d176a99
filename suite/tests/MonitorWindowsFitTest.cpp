// The monitors of both generations show their whole text (see WindowTextFitTest.cpp), each
// polling the simulated unit of its line so that its grids hold values and its relay test
// controls show.
#include "suite/tests/WindowSweep.h"

#include "common/services/PumpWait.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "gen1/monitors/frmMonitor.h"
#include "monitor/frmMon.h"
#include "unitsim/SimUnitThread.h"

#include <QAbstractItemView>
#include <QAction>
#include <QMap>
#include <QScreen>
#include <QTabWidget>

#include <algorithm>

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

// The W record's enabled flags with these sources set as well.
QString withSourcesEnabled(const QString& w, const QList<int>& sources)
{
    QStringList fields = w.split(QLatin1Char(','));
    for (int s : sources) {
        if (3 + s < fields.size())
            fields[3 + s] = QStringLiteral("1");
    }
    return fields.join(QLatin1Char(','));
}

// The titles of the rows of every grid of the window.
QStringList gridTitles(QWidget* window)
{
    QStringList titles;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        for (int r = 0; model && r < model->rowCount(); ++r)
            titles << model->index(r, 0).data().toString().trimmed();
    }
    return titles;
}

} // namespace

// Each edition against the units whose grids hold the most and the longest rows: a KP with
// the module, its winding currents on the module's inputs (hottest winding, highest
// current), a KP/NVB (channels 2 and 3, differential and deviation) and, for the older
// edition, a unit of firmware 8211, whose status has every row.
TEST_F(WindowSweep, Monitors)
{
    struct Unit
    {
        bool older;
        int firmware;
        int revision;
        int model;
        bool module;
        QString modelText;
        QList<int> sourcesOn;   // sources the unit enables beyond its defaults
    };
    const Unit units[] = {
        {false, 20202, 2, 4, true, QStringLiteral("KP with PYRX"), {}},
        {false, 20202, 2, 4, true, QStringLiteral("KP with PYRX"), {2, 3, 4, 6, 7, 8}},
        {false, 20202, 2, 8, false, QStringLiteral("KP/NVB"), {}},
        {true, 20201, 5, 4, true, QStringLiteral("KP with PYRX"), {}},
        {true, 8211, 2, 4, false, QStringLiteral("KP"), {}},
    };
    QMap<QString, QStringList> titles;
    for (const Unit& unit : units) {
        const QString program = unit.older ? QStringLiteral("KRVMON0201") : QStringLiteral("KRVMON0202");
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 on %2 model %3").arg(program).arg(unit.firmware).arg(unit.model)));
        ProgramUnderTest identity(program);
        SimUnitThread sim;
        QString error;
        ASSERT_TRUE(sim.start(unitOptions(unit.firmware, unit.revision, unit.model, unit.module), &error)) << qPrintable(error);
        if (!unit.sourcesOn.isEmpty())
            ASSERT_TRUE(sim.unit().setRecord(withSourcesEnabled(sim.unit().record(QLatin1Char('W')), unit.sourcesOn)));
        MonOptions options;
        options.progressTicks = frmBgraph::Ticks::Manual;
        options.profile = unit.older ? MonitorProfile::edition201() : MonitorProfile::standard();
        options.inputBox = [](const QString&, const QString&, const QString& defaultText) { return defaultText; };
        options.fileDialog = [](const QString&, bool, const FileFilter&) { return QString(); };
        frmMon w(options);
        const QString protocol = unit.firmware == 8211 ? QStringLiteral("0.9")
                                 : unit.older           ? QStringLiteral("1.0")
                                                        : QStringLiteral("1.1");
        const QString settings = QStringLiteral("ESTD, %1,%2,%3, %4, %5,%6,00, 0,115200,N,8,1,127.0.0.1,%7,")
                                     .arg(unit.model)
                                     .arg(unit.module ? 1 : 0)
                                     .arg(unit.modelText)
                                     .arg(unit.firmware)
                                     .arg(unit.revision)
                                     .arg(protocol)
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
        titles[program] << gridTitles(&w);
        check(&w, program);
        problems << keyboardProblems(&w, program);
        checkAndClose(program, [&] { w.mnuAbout_Click(); });
        checkTerminal(&w, program);
        w.butExit_Click();
        pumpWait(kGenerousMs, [&] { return w.isUnloaded(); });
    }
    // The longest rows were there to be checked.
    for (const QString& program : {QStringLiteral("KRVMON0202"), QStringLiteral("KRVMON0201")}) {
        for (const char* title : {"HOTTEST", "HIGHEST", "DIFFERENTIAL"}) {
            const QString start = QString::fromLatin1(title);
            EXPECT_TRUE(std::any_of(titles[program].begin(), titles[program].end(),
                                    [&start](const QString& t) { return t.startsWith(start); }))
                << qPrintable(program) << " never showed a row " << title;
        }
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
        // It opened on the screen; moved down to the screen's edge, it stays on the screen as it
        // grows with the configuration it reads (the relay grids' trigger and setback rows).
        problems << openingProblems(&w, program);
        const QRect area = w.screen()->availableGeometry();
        w.move(w.x(), area.bottom() + 1 - w.frameGeometry().height());
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return w.core().pollTimer().isActive() || w.isUnloaded(); })) << qPrintable(program);
        ASSERT_FALSE(w.isUnloaded()) << qPrintable(program);
        const int reads = statusReads(sim.unit());
        ASSERT_TRUE(pumpWait(kGenerousMs, [&] { return statusReads(sim.unit()) >= reads + 2; })) << qPrintable(program);
        check(&w, program);
        problems << keyboardProblems(&w, program);
        checkTerminal(&w, program);
        w.mnuExit_Click();
        pumpWait(kGenerousMs, [&] { return w.isUnloaded(); });
    }
}
