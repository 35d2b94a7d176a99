#pragma once
// The boot-loader personality of a current-generation unit. Every simulated unit has one:
// its application hands over to the loader on ":" + ID + "UPL", and a unit that holds no
// valid firmware runs only the loader. The loader reads raw lines (never frames): "U" to stay
// in the loader, the date and time record "X5", and S-records, which it checks itself.
#include "unitsim/SimRequestHandler.h"

#include <QElapsedTimer>

class SimBootLoaderHandler : public SimRequestHandler
{
public:
    SimBootLoaderHandler();

    bool handle(const SimRequest&, SimUnitState&, SimReply&) override { return false; }
    bool handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit, SimReply& reply) override;

private:
    qint64 nowMs() const;
    void enterCountdown(SimUnitState& unit, SimReply& reply, int delayMs, qint64 now);
    void waitingBanner(SimUnitState& unit, SimReply& reply);
    void takeRecord(const QByteArray& line, SimUnitState& unit, SimReply& reply, qint64 now);
    void endDownload(SimUnitState& unit, SimReply& reply, qint64 now);
    void fail(const QByteArray& mark, SimUnitState& unit, SimReply& reply);

    QElapsedTimer m_clock;
};
