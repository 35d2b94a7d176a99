#pragma once
// KRVCFG0111's main window in the test process talking to the simulated KRVSYS0111 unit
// (firmware 8211, protocol 0.9, unit 00) over TCP loopback or a pseudo-terminal mapped as COM5.
#include "common/testsupport/TestFolders.h"
#include "gen1/configurators/krvsys0111/frmSDI.h"
#include "tests/Gen1SimSupport.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace krv111test {

// The settings string's model fields of a KP unit without the module.
inline const QString kKpUnit = QStringLiteral(" 4,0,KP");

// A unit of firmware 8211, unit ID 00, of the model type, with or without the module.
inline SimIdentity krv111Unit(int model = 4, bool module = false)
{
    SimIdentity id;
    id.firmware = 8211;
    id.revision = 2;
    id.model = model;
    id.aux = module;
    id.unitId = QStringLiteral("00");
    return id;
}

class Krv111SimHost : public testing::Test
{
protected:
    Krv111SimHost() { ctx.minReplyMs = kGen1PatientReplyMs; }
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }
    void TearDown() override
    {
        window.reset();
        ctx.commLink.closeComm();
        ctx.progress.unload();
        sim.stop();
        MsgBoxScript::reset();
    }

    static SimIdentity identity(int model = 4, bool module = false) { return krv111Unit(model, module); }

    // Starts the unit as the members below describe it and the program with a settings string
    // that names it; the load retrieves. False when either failed.
    bool start(Gen1Via via = Gen1Via::Tcp)
    {
        SimOptions options;
        options.identity = unit;
        options.fixturePath = fixture;
        options.password = password;
        options.rebootMs = rebootMs;
        ptyPath = dir.path() + QStringLiteral("/com5");
        QString link;
        if (!startGen1SimUnit(sim, options, via, ptyPath, comMap, prepare, &link))
            return false;
        settings = level + QLatin1Char(',') + modelFields + QStringLiteral(", 8211, 2,0.9,00,") + link;
        window = std::make_unique<krv111::frmSDI>(ctx);
        // The pauses between silent editor runs only pace the window's events.
        window->program().wait = [](int) {};
        // The load shows the window before its retrieve.
        return window->Form_Load({QStringLiteral("KRVCFG0111"), settings});
    }

    // The same for a unit of another model (the settings string's model fields " 6,1,NVB with PYRX").
    bool start(Gen1Via via, const SimIdentity& model, const QString& fields)
    {
        unit = model;
        modelFields = fields;
        return start(via);
    }

    // The unit and the settings string's model fields (" 4,0,KP"), level and the unit's records.
    SimIdentity unit = identity();
    QString modelFields = kKpUnit;
    QString level = QStringLiteral("USTD");
    QString fixture;             // "" the firmware's defaults
    QString password;            // the unit's upload password ("" none)
    int rebootMs = 3000;
    std::function<void(SimUnit&)> prepare;

    QList<QByteArray> received() { return gen1ReceivedLines(sim.unit()); }
    // The link times out as the program's own does, now and at the next start: for a test
    // whose unit stays silent or goes away.
    void programTimeouts()
    {
        gen1ProgramTimeouts(ctx);
    }
    // The unit's log and the boxes forgotten: what follows is one command's.
    void forget()
    {
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
    }
    Krv111State& state() { return window->state(); }
    QString data() const { return ctx.note.dataString.text(); }
    QAction* item(const char* name) const { return window->action(QString::fromLatin1(name)); }

    TestFolders folders;
    QTemporaryDir dir;
    QString ptyPath;
    QString settings;
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    Gen1Context ctx;
    std::unique_ptr<krv111::frmSDI> window;
};

} // namespace krv111test
