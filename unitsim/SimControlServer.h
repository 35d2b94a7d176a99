#pragma once
// A line-based control connection for tests that run the unit as a separate process.
// Each command line is answered by zero or more data lines and then one status line,
// "OK" or "ERROR <reason>". Commands:
//   fault <target> <kind> [times|always] [ms]   plant a fault (see SimFault.h)
//   fault clear                                 remove every fault
//   faults                                      list the faults still planted
//   get <letter>                                the stored record (no data line when none)
//   set <letter> <record>                       store a record, e.g. "set G G,57,-40,..."
//   remove <letter>                             forget a record
//   log                                         the frame log, one entry a line
//   log clear                                   empty the frame log
//   identity                                    firmware, revision, model, aux, id, echo
//   reboot <ms>                                 set the reboot time
//   caldelay <ms>                               set the calibration point delay
//   live                                        the live status: frozen or drifting, values, relays
//   live freeze | live drift | live seed <n>
//   live value <source> <value>                 a present value in the unit's scale
//   live peak|valley <slot> <value> <MM/DD/YYYY> <HH:MM:SS> | live peak|valley <slot> clear
//   live relay <relay> <energized 0|1> <alarmed 0|1>
//   live winding <n> <PGRADx100> <DEVGRADx100> <TC> <telapsed> <old IM>
//   live changed                                a front-panel change: the next "B" reports it
//   pv ...                                      the P&V history and its faults (see SimPvHistory)
//   help
#include <QObject>
#include <QTcpServer>

class SimUnit;

class SimControlServer : public QObject
{
    Q_OBJECT
public:
    explicit SimControlServer(SimUnit& unit, QObject* parent = nullptr);

    bool listen(quint16 port, QString* error = nullptr);
    quint16 port() const { return m_server.serverPort(); }

    // One command line in, the answer lines out (status line last).
    static QStringList execute(SimUnit& unit, const QString& line);

private:
    void acceptConnections();

    SimUnit& m_unit;
    QTcpServer m_server;
};
