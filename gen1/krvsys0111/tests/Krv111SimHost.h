#pragma once
// KRVCFG0111's main window in the test process talking to the simulated KRVSYS0111 unit
// (firmware 8211, protocol 0.9, unit 00) over TCP loopback or a pseudo-terminal mapped as COM5.
#include "common/testsupport/TestFolders.h"
#include "gen1/krvsys0111/frmSDI.h"
#include "tests/Gen1SimSupport.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace krv111test {

// The settings string's model fields of a KP unit without the module.
inline const QString kKpUnit = QStringLiteral(" 4,0,KP");

class Krv111SimHost : public testing::Test
{
protected:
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

    static SimIdentity identity(int model = 4, bool module = false)
    {
        SimIdentity id;
        id.firmware = 8211;
        id.revision = 2;
        id.model = model;
        id.aux = module;
        id.unitId = QStringLiteral("00");
        return id;
    }

    // Starts the unit (prepared by prepare) and the program with the settings string's model
    // fields (" 4,0,KP"); false when either failed.
    bool start(Gen1Via via, const SimIdentity& unit = identity(), const QString& modelFields = kKpUnit,
               const std::function<void(SimUnit&)>& prepare = {}, const QString& level = QStringLiteral("USTD"))
    {
        SimOptions options;
        options.identity = unit;
        if (via == Gen1Via::Tcp) {
            options.tcpPort = 0;
        } else {
            ptyPath = dir.path() + QStringLiteral("/com5");
            options.ptyPath = ptyPath;
            options.baud = 57600;
        }
        QString error;
        if (!sim.start(options, &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        if (prepare)
            prepare(sim.unit());
        if (via == Gen1Via::Pty)
            comMap = std::make_unique<ComMap>(QStringLiteral("COM5=") + ptyPath);
        settings = level + QLatin1Char(',') + modelFields + QStringLiteral(", 8211, 2,0.9,00,")
            + (via == Gen1Via::Tcp ? QStringLiteral(" 0,115200,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort())
                                   : QStringLiteral(" 5,57600,N,8,1,,0,"));
        window = std::make_unique<krv111::frmSDI>(ctx);
        window->program().wait = [](int) {};
        window->resize(900, 650);
        return window->Form_Load({QStringLiteral("KRVCFG0111"), settings});
    }

    QList<QByteArray> received() { return gen1ReceivedLines(sim.unit()); }
    // The unit's log and the boxes forgotten: what follows is one command's.
    void forget()
    {
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
    }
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
