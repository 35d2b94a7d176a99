/*
 * Keeps the unit's RTD and Pyrx calibration tables, each as a copy in use and a factory copy, and
 * applies the calibration commands to them. handle() always calls sync() first, which re-reads the
 * K and L records only when they differ from what the handler last saw. Each accepted change then
 * runs publish(), which writes the tables back into K and L, and only after that queues the
 * acknowledgement. Tables whose numbers lie outside the unit's range are carried as plain number
 * text, so they survive a rewrite of the record.
 */
#include "unitsim/SimCalibrationTables.h"

#include "unitsim/SimOlderFirmware.h"

#include <QStringList>

#include <cmath>

namespace {

// The numbers of "X,n1,n2,...,"; ok false unless each is a whole number and the text ends ",".
QList<int> numbersOf(const QString& text, bool* ok)
{
    // Example: "K,2,1,2," splits into "K", "2", "1", "2", "". The letter and the empty field after
    // the last "," are dropped, which gives 2, 1, 2. Without the final ",", the last number would
    // be dropped as well.
    QList<int> numbers;
    *ok = text.endsWith(QLatin1Char(','));
    QStringList fields = text.split(QLatin1Char(','));
    // split always yields at least one field, so there is always a first field (the letter) to
    // drop.
    fields.removeFirst();
    if (!fields.isEmpty())
        fields.removeLast();
    for (const QString& f : fields) {
        bool fieldOk = false;
        // A field that is not a number still adds 0 and clears ok. The loop goes on to the end.
        numbers << f.toInt(&fieldOk);
        *ok = *ok && fieldOk;
    }
    return numbers;
}

// The installed flags of the V record ("V,fw,rev,options,model,n,flags...").
std::array<bool, SimCalibrationTablesHandler::kPyrxTables> installedInputs(const QString& v)
{
    std::array<bool, SimCalibrationTablesHandler::kPyrxTables> installed{};
    const QStringList f = v.split(QLatin1Char(','));
    // Field 5 is the count of flags, and the flags start at field 6. A flag the record lacks reads
    // as 0, so that input counts as not installed. Flags beyond the eighth are ignored.
    const int n = f.value(5).toInt();
    for (int i = 0; i < n && i < SimCalibrationTablesHandler::kPyrxTables; ++i)
        installed[i] = f.value(6 + i).toInt() != 0;
    return installed;
}

// Reads "count, count x (number, points, values...)" into tables of width values a point;
// values(table) gives the table's value array. A table numbered outside the tables is kept in
// outside as its numbers, so that the record keeps holding it.
template <typename Table, std::size_t N, typename Values>
void readTables(const QString& record, std::array<Table, N>& tables, int width, Values values, QStringList& outside)
{
    bool ok = false;
    const QList<int> n = numbersOf(record, &ok);
    // Every table is reset first, so a table the new record no longer lists is no longer present.
    tables.fill(Table{});
    outside.clear();
    if (n.isEmpty())
        return;
    qsizetype at = 1;
    // Reading stops after the declared count of tables, or earlier once a table number and its
    // point count no longer both fit in the record.
    for (int k = 0; k < n.at(0) && at + 1 < n.size(); ++k) {
        const int number = n.at(at);
        // A count no table holds reads nothing more than the record has.
        const int points = qBound(0, n.at(at + 1), 1 << 20);
        at += 2;
        if (number >= 1 && number <= int(N)) {
            Table& t = tables[number - 1];
            t.present = true;
            auto& v = values(t);
            // At most the table's own values are copied. at still moves past all points x width
            // values (below), so the next table starts where the record puts it.
            for (int j = 0; j < points * width && j < int(v.size()) && at + j < n.size(); ++j)
                v[j] = n.at(at + j);
        } else {
            // Each outside table is kept as its number, its point count and its values, which is
            // the layout outsideCount() in publish() walks.
            outside << QString::number(number) << QString::number(points);
            for (qsizetype j = 0; j < qsizetype(points) * width && at + j < n.size(); ++j)
                outside << QString::number(n.at(at + j));
        }
        at += qsizetype(points) * width;
    }
}

// "X,count," + the numbers, each followed by ",".
QString recordText(QChar letter, int count, const QStringList& numbers)
{
    // Example: letter K, count 1 and the numbers "2", "14", ... give "K,1,2,14,...,".
    QString text = QString(letter) + QLatin1Char(',') + QString::number(count) + QLatin1Char(',');
    for (const QString& n : numbers)
        text += n + QLatin1Char(',');
    return text;
}

} // namespace

// Callendar–Van Dusen ratio R/R0 for platinum; the cubic term applies only below 0 °C. Example:
// 1000 tenths gives t = 100 and r = 1.385055, so the count is lround(13850.55) = 13851. 0 tenths
// gives 10000.
int SimCalibrationTablesHandler::adCountAt(int tenths)
{
    const double t = tenths / 10.0;
    double r = 1.0 + 3.9083e-3 * t - 5.775e-7 * t * t;
    if (t < 0)
        r += -4.183e-12 * (t - 100.0) * t * t * t;
    return int(std::lround(100.0 * 100.0 * r));
}

void SimCalibrationTablesHandler::sync(SimUnitState& unit)
{
    const QString k = unit.records.record(QLatin1Char('K'));
    const QString l = unit.records.record(QLatin1Char('L'));
    // Nothing is re-read when both records are as last seen. This keeps the handler's own changes
    // and its factory copies across commands.
    if (m_seeded && k == m_lastK && l == m_lastL)
        return;
    // A record that changed (or the first one seen) is parsed again, and its factory copies reset
    // to the tables just read.
    if (!m_seeded || k != m_lastK) {
        readTables(k, m_rtd, 2, [](RtdTable& t) -> auto& { return t.xy; }, m_rtdOutside);
        m_rtdFactory = m_rtd;
    }
    if (!m_seeded || l != m_lastL) {
        readTables(l, m_pyrx, 4, [](PyrxTable& t) -> auto& { return t.abcd; }, m_pyrxOutside);
        m_pyrxFactory = m_pyrx;
    }
    m_seeded = true;
    m_lastK = k;
    m_lastL = l;
}

void SimCalibrationTablesHandler::publish(SimUnitState& unit)
{
    // K lists the present tables.
    QStringList k;
    int rtdCount = 0;
    for (int i = 0; i < kRtdTables; ++i) {
        if (!m_rtd[i].present)
            continue;
        ++rtdCount;
        k << QString::number(i + 1) << QString::number(kRtdPoints);
        for (int v : m_rtd[i].xy)
            k << QString::number(v);
    }
    // L lists every installed input; the older firmware's L always holds all eight tables.
    auto installed = installedInputs(unit.records.record(QLatin1Char('V')));
    if (simIsOlderFirmware(unit.identity))
        installed.fill(true);
    QStringList l;
    int pyrxCount = 0;
    for (int i = 0; i < kPyrxTables; ++i) {
        if (!installed[i])
            continue;
        ++pyrxCount;
        l << QString::number(i + 1) << QString::number(kPyrxPoints);
        for (int v : m_pyrx[i].abcd)
            l << QString::number(v);
    }
    // Tables numbered outside the unit's go after its own, as they came.
    const auto outsideCount = [](const QStringList& outside, int width) {
        int count = 0;
        for (qsizetype at = 0; at + 1 < outside.size(); at += 2 + qsizetype(outside.at(at + 1).toInt()) * width)
            ++count;
        return count;
    };
    k << m_rtdOutside;
    l << m_pyrxOutside;
    rtdCount += outsideCount(m_rtdOutside, 2);
    pyrxCount += outsideCount(m_pyrxOutside, 4);
    // A record the unit does not hold is created only when it would list something. A record it
    // already holds is rewritten even when empty, as "K,0," or "L,0,".
    if (unit.records.contains(QLatin1Char('K')) || rtdCount > 0)
        unit.records.set(recordText(QLatin1Char('K'), rtdCount, k));
    if (unit.records.contains(QLatin1Char('L')) || pyrxCount > 0)
        unit.records.set(recordText(QLatin1Char('L'), pyrxCount, l));
    // The records are remembered as written, so the next sync() sees no change and does not reset
    // the factory copies from the handler's own output.
    m_lastK = unit.records.record(QLatin1Char('K'));
    m_lastL = unit.records.record(QLatin1Char('L'));
}

void SimCalibrationTablesHandler::answerAsPoint(SimUnitState& unit, SimReply& reply)
{
    if (simIsOlderFirmware(unit.identity)) {
        // The second argument to add is the delay before that answer goes out.
        reply.add(unit.ackReply(QStringLiteral("ACK=OK")), unit.calibrationDelayMs);
        return;
    }
    reply.add(unit.ackReply(QStringLiteral("ACK=WAIT")));
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")), unit.calibrationDelayMs);
}

void SimCalibrationTablesHandler::answerAsService(SimUnitState& unit, SimReply& reply)
{
    reply.add(unit.ackReply(QStringLiteral("ACK=OK")), simIsOlderFirmware(unit.identity) ? unit.calibrationDelayMs : 0);
}

bool SimCalibrationTablesHandler::point(const QList<int>& n, SimUnitState& unit, SimReply& reply)
{
    if (n.size() != 3)
        return false;
    const int table = n.at(0), p = n.at(1), v = n.at(2);
    // A value far beyond any input's range is refused, so the counts worked out from it fit.
    constexpr int kValueLimit = 100000000;
    if (v < -kValueLimit || v > kValueLimit) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    // In this command RTD tables are numbered from 0, while K records number them from 1.
    if (table >= 0 && table < kRtdTables && p >= 0 && p < kRtdPoints) {
        RtdTable& t = m_rtd[table];
        t.present = true;
        // Example: v = 1000 (100.0 degrees) stores x = 13851 and y = 10000.
        t.xy[2 * p] = adCountAt(v);
        t.xy[2 * p + 1] = 10 * v;
    } else if (table >= 3 && table < 3 + 2 * kPyrxTables && p >= 0 && p < kPyrxPoints) {
        const int input = (table - 3) / 2;
        const int dc = (table - 3) % 2;
        PyrxTable& t = m_pyrx[input];
        t.present = true;
        // The converter's reading of the signal: a small offset and the value's count.
        t.abcd[4 * p + 2 * dc] = v / 10;
        t.abcd[4 * p + 2 * dc + 1] = 512 + 10 * v;
    } else {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    publish(unit);
    answerAsPoint(unit, reply);
    return true;
}

bool SimCalibrationTablesHandler::singleTable(QChar letter, const QList<int>& n, SimUnitState& unit, SimReply& reply)
{
    if (n.isEmpty() || n.at(0) != 1)
        return false;   // the whole record: stored as it is, and read back from there
    const bool rtd = letter == QLatin1Char('K');
    const int width = rtd ? 2 : 4;
    const int tables = rtd ? kRtdTables : kPyrxTables;
    const int points = rtd ? kRtdPoints : kPyrxPoints;
    // The numbers must be 1, the table number, the full point count and every value: 31 numbers
    // for K and 35 for L.
    if (n.size() != 3 + points * width || n.at(1) < 1 || n.at(1) > tables || n.at(2) != points) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    const int index = n.at(1) - 1;
    if (rtd) {
        m_rtd[index].present = true;
        for (int v = 0; v < points * width; ++v)
            m_rtd[index].xy[v] = n.at(3 + v);
    } else {
        m_pyrx[index].present = true;
        for (int v = 0; v < points * width; ++v)
            m_pyrx[index].abcd[v] = n.at(3 + v);
    }
    publish(unit);
    answerAsPoint(unit, reply);
    return true;
}

bool SimCalibrationTablesHandler::service(const QString& command, const QList<int>& n, SimUnitState& unit,
                                          SimReply& reply)
{
    // Only codes 12 to 14 with exactly two parameters are taken here. Any other service command
    // goes on to the generic handlers.
    if (n.size() != 3 || n.at(0) < 12 || n.at(0) > 14)
        return false;
    const int code = n.at(0), p1 = n.at(1), p2 = n.at(2);
    // On a unit without factory data, every code answers ACK=ERR.
    bool ok = unit.factoryTables;
    if (ok && code == 12) {
        ok = p1 == 0 || p1 == 1;
        // Code 12 copies only the present tables. A factory copy whose table is absent keeps what
        // it held. A kind other than 0 or 1 is refused.
        for (int i = 0; ok && p1 == 0 && i < kRtdTables; ++i)
            if (m_rtd[i].present)
                m_rtdFactory[i] = m_rtd[i];
        for (int i = 0; ok && p1 == 1 && i < kPyrxTables; ++i)
            if (m_pyrx[i].present)
                m_pyrxFactory[i] = m_pyrx[i];
    } else if (ok && code == 13) {
        // Code 13 restores the whole table, present flag included, and only from a factory copy
        // that is present.
        ok = p1 >= 1 && p1 <= kRtdTables && m_rtdFactory[p1 - 1].present;
        if (ok)
            m_rtd[p1 - 1] = m_rtdFactory[p1 - 1];
    } else if (ok && code == 14) {
        ok = p1 >= 1 && p1 <= kPyrxTables && (p2 == 0 || p2 == 1) && m_pyrxFactory[p1 - 1].present;
        if (ok) {
            PyrxTable& t = m_pyrx[p1 - 1];
            const PyrxTable& f = m_pyrxFactory[p1 - 1];
            // Only the AC or the DC pair of each point is restored. For p2 = 1 at point 3, that is
            // values 14 and 15.
            for (int p = 0; p < kPyrxPoints; ++p)
                for (int j = 0; j < 2; ++j)
                    t.abcd[4 * p + 2 * p2 + j] = f.abcd[4 * p + 2 * p2 + j];
            t.present = true;
        }
    }
    if (!ok) {
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        return true;
    }
    publish(unit);
    // The log gets the command without its leading "C", for example "T,12,0,0,", and only when the
    // command succeeded.
    unit.serviceLog.append(command);
    answerAsService(unit, reply);
    return true;
}

bool SimCalibrationTablesHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    const QString& body = request.body;
    // The queries are left to the query handler, which answers from the records. Publishing first
    // makes sure they hold the tables as this handler has them.
    if (body == QLatin1String("QDDK,") || body == QLatin1String("QDDL,")) {
        // The query handler answers from the records, which show the tables' state.
        sync(unit);
        publish(unit);
        return false;
    }
    const bool z = body.startsWith(QLatin1String("CZ,"));
    const bool k = body.startsWith(QLatin1String("CK,"));
    const bool l = body.startsWith(QLatin1String("CL,"));
    const bool t = body.startsWith(QLatin1String("CT,"));
    if (!z && !k && !l && !t)
        return false;
    sync(unit);
    bool ok = false;
    // "CZ,0,3,250," becomes "Z,0,3,250,", and numbersOf() then drops the "Z", leaving 0, 3, 250.
    const QString command = body.mid(1);
    const QList<int> n = numbersOf(command, &ok);
    if (!ok)
        return false;   // the generic handlers answer what is malformed
    if (z)
        return point(n, unit, reply);
    // body.at(1) is the record letter, K or L.
    if (k || l)
        return singleTable(body.at(1), n, unit, reply);
    return service(command, n, unit, reply);
}
