#pragma once
// The unit's calibration tables: RTD tables 1..3 and Pyrx tables 1..8, each as the table in
// use and its factory copy. They are seeded from the K and L records (again whenever a
// record command or a test replaces one of those records) and written back to them after
// every change, so that "QDDK" and "QDDL" report what a calibration changed.
//
// Commands taken here, ahead of the generic handlers:
//   "Z,T,p,v,"   calibration point: ACK=WAIT, then ACK=OK after the calibration delay. RTD
//                table T (0..2) gets y = 10 x v and an AD count for the temperature at point
//                p; Pyrx T = 3 + 2 x input + dc gets the a, b (AC) or c, d (DC) pair of point p.
//   "K,1,n,..." / "L,1,n,..."  one table: replaces only that table, answered as a point.
//   "T,12,k,0,"  every present RTD (k 0) or Pyrx (k 1) table becomes its factory copy.
//   "T,13,ch,0," RTD table ch, "T,14,in,dc," the AC (0) or DC (1) half of Pyrx table in: back
//                to the factory copy.
// The T commands answer ACK=ERR on a unit without factory data.
//
// A unit of the older firmware (20200, 20201) has no "ACK=WAIT": it answers a point, a single
// table and the service codes 12, 13 and 14 with one "ACK=OK" after the calibration delay,
// and the "M" record of retransmit coefficients likewise (SimRtxCalibrationHandler).
#include "unitsim/SimRequestHandler.h"

#include <QStringList>

#include <array>

class SimCalibrationTablesHandler : public SimRequestHandler
{
public:
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;

    static constexpr int kRtdTables = 3;
    static constexpr int kRtdPoints = 14;
    static constexpr int kPyrxTables = 8;
    static constexpr int kPyrxPoints = 8;

    struct RtdTable
    {
        bool present = false;
        std::array<int, 2 * kRtdPoints> xy{};   // x, y of points 0..13
    };
    struct PyrxTable
    {
        bool present = false;
        std::array<int, 4 * kPyrxPoints> abcd{};   // a, b, c, d of points 0..7
    };

    // The AD count the unit reads at a temperature in tenths of a degree (100 x ohms of a
    // platinum sensor).
    static int adCountAt(int tenths);

private:
    void sync(SimUnitState& unit);
    void publish(SimUnitState& unit);
    bool point(const QList<int>& n, SimUnitState& unit, SimReply& reply);
    bool singleTable(QChar letter, const QList<int>& n, SimUnitState& unit, SimReply& reply);
    bool service(const QString& command, const QList<int>& n, SimUnitState& unit, SimReply& reply);
    static void answerAsPoint(SimUnitState& unit, SimReply& reply);
    static void answerAsService(SimUnitState& unit, SimReply& reply);

    std::array<RtdTable, kRtdTables> m_rtd{};
    std::array<RtdTable, kRtdTables> m_rtdFactory{};
    std::array<PyrxTable, kPyrxTables> m_pyrx{};
    std::array<PyrxTable, kPyrxTables> m_pyrxFactory{};
    QStringList m_rtdOutside;    // tables numbered outside the unit's, as their numbers
    QStringList m_pyrxOutside;
    QString m_lastK;   // the records as this handler last wrote or read them
    QString m_lastL;
    bool m_seeded = false;
};
