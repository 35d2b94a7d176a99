#pragma once
// A monitor of one instrument line (its core, or its window) talking to the simulated unit of
// that line over TCP loopback, unit 00.
#include "common/services/PumpWait.h"
#include "gen1/common/tests/Gen1SimSupport.h"
#include "gen1/monitors/MonitorCore.h"

#include <functional>
#include <memory>

struct MonitorLine
{
    MonitorLineProfile profile;
    int firmware;
    int modelType;
    QString modelText;
};

inline MonitorLine j8wLine(int firmware = 8205) { return {MonitorLineProfile::j8w(), firmware, 8, QStringLiteral("KP/NVB")}; }
inline MonitorLine j4wLine(int firmware = 4201) { return {MonitorLineProfile::j4w(), firmware, 4, QStringLiteral("KP")}; }
inline MonitorLine j5wLine(int firmware = 5205) { return {MonitorLineProfile::j5w(), firmware, 5, QStringLiteral("KPZ")}; }
inline MonitorLine jvwLine(int modelType = 9, const QString& model = QStringLiteral("QY"))
{
    return {MonitorLineProfile::jvw(), 10201, modelType, model};
}

inline const QString kDegC = QStringLiteral(" \u00B0C");

class MonitorSim
{
public:
    ~MonitorSim() { stop(); }

    // Starts the unit of the line; prepare runs on it before the monitor loads (records, faults).
    bool startUnit(const MonitorLine& line, QString* error = nullptr)
    {
        m_line = line;
        SimOptions options;
        options.identity.firmware = line.firmware;
        options.identity.revision = 1;
        options.identity.model = line.modelType;
        options.identity.unitId = QStringLiteral("00");
        options.tcpPort = 0;
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        return sim.start(options, error);
    }

    QString settings() const
    {
        return QStringLiteral("USTD, %1,0,%2, %3, 1,0.0,00, 0,9600,N,8,1,127.0.0.1,%4,")
            .arg(m_line.modelType)
            .arg(m_line.modelText)
            .arg(m_line.firmware)
            .arg(sim.tcpPort());
    }

    // Loads the monitor's core; the start-up read follows from its timer.
    bool load()
    {
        core = std::make_unique<MonitorCore>(m_line.profile);
        QObject::connect(core.get(), &MonitorCore::unloadRequested, [this] {
            ended = true;
            core->unload();
        });
        return core->load({m_line.profile.programName, settings()});
    }

    // Until the start-up read has ended: polling has started (true) or the program ended.
    bool startUp()
    {
        const bool settled = pumpWait(60000, [this] { return ended || core->pollTimer().isActive(); });
        return settled && !ended;
    }

    // Polls counted by the unit's "B" queries; waits until that many more have been answered
    // and the monitor has finished the poll.
    bool waitPolls(int more)
    {
        const int target = statusQueries() + more;
        return pumpWait(60000, [&] { return statusQueries() >= target && core->pollTimer().isActive(); });
    }

    // One poll run now, with the poll timer kept stopped around it.
    void pollOnce()
    {
        core->pollTimer().stop();
        core->Timer1_Timer();
        core->pollTimer().stop();
    }

    int statusQueries()
    {
        int n = 0;
        for (const QByteArray& line : received())
            if (line.startsWith(":00QDDB,"))
                ++n;
        return n;
    }

    QList<QByteArray> received() { return gen1ReceivedLines(sim.unit()); }

    // The letters of the queries the unit received, in order ("V", "W", ...).
    QString queriedLetters()
    {
        QString letters;
        for (const QByteArray& line : received())
            if (line.startsWith(":00QDD") && line.size() > 6)
                letters += QLatin1Char(line.at(6));
        return letters;
    }

    QStringList boxTexts() const { return gen1BoxTexts(); }

    void freezeStatus(const QList<QPair<int, qint32>>& fields)
    {
        auto status = sim.unit().gen1Status();
        status->setFrozen(true);
        for (const auto& [field, value] : fields)
            status->setField(field, value);
    }

    void stop()
    {
        if (core) {
            core->unload();
            core->ctx().commLink.closeComm();
            core->ctx().progress.unload();
            core.reset();
        }
        sim.stop();
        MsgBoxScript::reset();
    }

    RecordedErrors errors;
    SimUnitThread sim;
    std::unique_ptr<MonitorCore> core;
    bool ended = false;

private:
    MonitorLine m_line;
};
