// The simulated unit's calibration tables: points, single tables and the factory copies,
// as the K and L records report them.
#include "unitsim/SimCalibrationTables.h"
#include "unitsim/SimChecksum.h"
#include "unitsim/SimControlServer.h"
#include "unitsim/SimUnit.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

const QString kId = QStringLiteral("00");

SimIdentity identity(int model, bool aux = false, int firmware = 20202, int revision = 2)
{
    SimIdentity id;
    id.model = model;
    id.aux = aux;
    id.unitId = kId;
    id.firmware = firmware;
    id.revision = revision;
    return id;
}

// The replies as text, one entry a part: ":00ACK=WAIT" ...
QStringList ask(SimUnit& unit, const QString& body, QList<int>* delays = nullptr)
{
    const SimReply reply = unit.receiveFrame(simFrame(kId, body, false), QStringLiteral("test"));
    QStringList texts;
    for (const SimReplyPart& p : reply.parts) {
        texts << QString::fromLatin1(p.bytes).trimmed();
        if (delays)
            *delays << p.delayMs;
    }
    return texts;
}

QStringList fieldsOf(const QString& record)
{
    QStringList f = record.split(QLatin1Char(','));
    f.removeFirst();
    f.removeLast();
    return f;
}

// The fields of table n (1-based) in a K or L record: its points' values, or empty when
// the record does not list it.
QList<int> tableOf(const QString& record, int n, int width)
{
    const QStringList f = fieldsOf(record);
    int at = 1;
    for (int k = 0; k < f.value(0).toInt(); ++k) {
        const int number = f.value(at).toInt();
        const int points = f.value(at + 1).toInt();
        at += 2;
        if (number == n) {
            QList<int> values;
            for (int v = 0; v < points * width; ++v)
                values << f.value(at + v).toInt();
            return values;
        }
        at += points * width;
    }
    return {};
}

// The K record's table n as it is answered to a query.
QList<int> rtdTable(SimUnit& unit, int n)
{
    const QStringList reply = ask(unit, QStringLiteral("QDDK,"));
    EXPECT_EQ(reply.size(), 1);
    const QString record = reply.value(0).mid(4).section(QLatin1Char(','), 0, -3) + QLatin1Char(',');
    return tableOf(record, n, 2);
}

QList<int> pyrxTable(SimUnit& unit, int n)
{
    const QStringList reply = ask(unit, QStringLiteral("QDDL,"));
    EXPECT_EQ(reply.size(), 1);
    const QString record = reply.value(0).mid(4).section(QLatin1Char(','), 0, -3) + QLatin1Char(',');
    return tableOf(record, n, 4);
}

QString ackOk() { return QStringLiteral(":00ACK=OK"); }
QString ackErr() { return QStringLiteral(":00ACK=ERR"); }

} // namespace

TEST(SimCalibrationTables, PointsGoIntoTheTablesAndTheRecordsReportThem)
{
    SimUnit unit(identity(8));
    unit.setCalibrationDelay(700);
    const QList<int> table1 = rtdTable(unit, 1);
    const QList<int> table3 = rtdTable(unit, 3);
    ASSERT_EQ(table1.size(), 28);

    QList<int> delays;
    EXPECT_EQ(ask(unit, QStringLiteral("CZ,0,1,-900,"), &delays), (QStringList{":00ACK=WAIT", ackOk()}));
    EXPECT_EQ(delays, (QList<int>{0, 700}));
    EXPECT_EQ(ask(unit, QStringLiteral("CZ,1,3,-100,")).value(1), ackOk());

    QList<int> expected1 = table1;
    expected1[2] = SimCalibrationTablesHandler::adCountAt(-900);
    expected1[3] = -9000;
    EXPECT_EQ(rtdTable(unit, 1), expected1);
    EXPECT_EQ(rtdTable(unit, 2).mid(6, 2), (QList<int>{SimCalibrationTablesHandler::adCountAt(-100), -1000}));
    EXPECT_EQ(rtdTable(unit, 3), table3);
    // A platinum sensor: 64.30 ohm at -90 ºC, 100 ohm at 0.
    EXPECT_NEAR(SimCalibrationTablesHandler::adCountAt(-900), 6430, 3);
    EXPECT_EQ(SimCalibrationTablesHandler::adCountAt(0), 10000);

    // Outside the tables: refused, nothing changed.
    const QString before = unit.record(QLatin1Char('K'));
    for (const char* body : {"CZ,19,1,5,", "CZ,0,14,5,", "CZ,3,8,5,", "CZ,-1,1,5,", "CZ,0,1,2000000000,"})
        EXPECT_EQ(ask(unit, QString::fromLatin1(body)), QStringList{ackErr()}) << body;
    EXPECT_EQ(unit.record(QLatin1Char('K')), before);
}

TEST(SimCalibrationTables, PyrxPointsSetTheAcOrDcPairOfTheInput)
{
    SimUnit unit(identity(4, true));
    const QList<int> before = pyrxTable(unit, 2);
    ASSERT_EQ(before.size(), 32);
    // Input 2: table 5 is its AC table, 6 its DC table.
    EXPECT_EQ(ask(unit, QStringLiteral("CZ,6,3,1200,")).value(1), ackOk());
    EXPECT_EQ(ask(unit, QStringLiteral("CZ,5,0,50,")).value(1), ackOk());
    QList<int> expected = before;
    expected[4 * 3 + 2] = 120;
    expected[4 * 3 + 3] = 512 + 12000;
    expected[0] = 5;
    expected[1] = 512 + 500;
    EXPECT_EQ(pyrxTable(unit, 2), expected);
    EXPECT_EQ(fieldsOf(unit.record(QLatin1Char('L'))).value(0).toInt(), 8);   // every installed input
}

TEST(SimCalibrationTables, SingleTableRecordsReplaceOnlyTheirTable)
{
    SimUnit unit(identity(8));
    const QList<int> table1 = rtdTable(unit, 1), table3 = rtdTable(unit, 3);
    QStringList values;
    for (int v = 0; v < 28; ++v)
        values << QString::number(v * 11);
    QList<int> delays;
    EXPECT_EQ(ask(unit, QStringLiteral("CK,1,2,14,") + values.join(QLatin1Char(',')) + QLatin1Char(','), &delays),
              (QStringList{":00ACK=WAIT", ackOk()}));
    QList<int> expected;
    for (int v = 0; v < 28; ++v)
        expected << v * 11;
    EXPECT_EQ(rtdTable(unit, 2), expected);
    EXPECT_EQ(rtdTable(unit, 1), table1);
    EXPECT_EQ(rtdTable(unit, 3), table3);

    // A table number or a length that does not fit: refused.
    EXPECT_EQ(ask(unit, QStringLiteral("CK,1,4,14,") + values.join(QLatin1Char(',')) + QLatin1Char(',')),
              QStringList{ackErr()});
    EXPECT_EQ(ask(unit, QStringLiteral("CK,1,2,14,1,2,")), QStringList{ackErr()});
    EXPECT_EQ(rtdTable(unit, 2), expected);

    // The whole record is stored as it comes and read back from there.
    EXPECT_EQ(ask(unit, QStringLiteral("CK,0,")), QStringList{ackOk()});
    EXPECT_EQ(unit.record(QLatin1Char('K')), QStringLiteral("K,0,"));
    EXPECT_TRUE(rtdTable(unit, 1).isEmpty());

    SimUnit aux(identity(4, true));
    QStringList pyrx;
    for (int v = 0; v < 32; ++v)
        pyrx << QString::number(1000 + v);
    const QList<int> input1 = pyrxTable(aux, 1);
    EXPECT_EQ(ask(aux, QStringLiteral("CL,1,3,8,") + pyrx.join(QLatin1Char(',')) + QLatin1Char(',')).value(1), ackOk());
    EXPECT_EQ(pyrxTable(aux, 3).value(31), 1031);
    EXPECT_EQ(pyrxTable(aux, 1), input1);
}

TEST(SimCalibrationTables, FactoryCopiesAreSavedAndRestored)
{
    struct Row
    {
        const char* command;
        bool factoryTables;
        const char* answer;
    };
    const Row rows[] = {
        {"CT,12,0,0,", true, ":00ACK=OK"},  {"CT,13,1,0,", true, ":00ACK=OK"},  {"CT,14,2,1,", true, ":00ACK=OK"},
        {"CT,12,0,0,", false, ":00ACK=ERR"}, {"CT,13,1,0,", false, ":00ACK=ERR"}, {"CT,14,2,1,", false, ":00ACK=ERR"},
        {"CT,13,4,0,", true, ":00ACK=ERR"}, {"CT,14,9,0,", true, ":00ACK=ERR"}, {"CT,12,2,0,", true, ":00ACK=ERR"},
    };
    for (const Row& row : rows) {
        SimUnit unit(identity(4, true));
        unit.setFactoryTables(row.factoryTables);
        EXPECT_EQ(ask(unit, QString::fromLatin1(row.command)), QStringList{QString::fromLatin1(row.answer)}) << row.command;
    }

    // RTD: a point changed, then restored from the factory copy; saved, then it stays.
    SimUnit unit(identity(8));
    const QList<int> factory = rtdTable(unit, 1);
    ask(unit, QStringLiteral("CZ,0,2,-400,"));
    ASSERT_NE(rtdTable(unit, 1), factory);
    EXPECT_EQ(ask(unit, QStringLiteral("CT,13,1,0,")), QStringList{ackOk()});
    EXPECT_EQ(rtdTable(unit, 1), factory);
    ask(unit, QStringLiteral("CZ,0,2,-400,"));
    const QList<int> calibrated = rtdTable(unit, 1);
    EXPECT_EQ(ask(unit, QStringLiteral("CT,12,0,0,")), QStringList{ackOk()});
    ask(unit, QStringLiteral("CZ,0,2,-300,"));
    ask(unit, QStringLiteral("CT,13,1,0,"));
    EXPECT_EQ(rtdTable(unit, 1), calibrated);
    EXPECT_TRUE(unit.serviceCommands().contains(QStringLiteral("T,12,0,0,")));

    // Pyrx: only the half asked for comes back.
    SimUnit aux(identity(4, true));
    const QList<int> original = pyrxTable(aux, 2);
    ask(aux, QStringLiteral("CZ,5,1,70,"));   // AC
    ask(aux, QStringLiteral("CZ,6,1,80,"));   // DC
    const QList<int> changed = pyrxTable(aux, 2);
    EXPECT_EQ(ask(aux, QStringLiteral("CT,14,2,1,")), QStringList{ackOk()});
    QList<int> expected = changed;
    for (int p = 0; p < 8; ++p) {
        expected[4 * p + 2] = original[4 * p + 2];
        expected[4 * p + 3] = original[4 * p + 3];
    }
    EXPECT_EQ(pyrxTable(aux, 2), expected);
}

TEST(SimCalibrationTables, SeededAgainWhenTheRecordIsReplaced)
{
    SimUnit unit(identity(8));
    ask(unit, QStringLiteral("CZ,0,1,100,"));
    ASSERT_TRUE(unit.setRecord(QStringLiteral("K,1,2,14,") + QStringLiteral("7,").repeated(28)));
    EXPECT_TRUE(rtdTable(unit, 1).isEmpty());
    EXPECT_EQ(rtdTable(unit, 2).value(27), 7);
    // The new record is the factory copy too.
    ask(unit, QStringLiteral("CZ,1,0,100,"));
    ask(unit, QStringLiteral("CT,13,2,0,"));
    EXPECT_EQ(rtdTable(unit, 2), QList<int>(28, 7));
}

TEST(SimCalibrationTables, FactoryDataByTheControlConnection)
{
    SimUnit unit(identity(8));
    EXPECT_TRUE(unit.factoryTables());
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("factory off")), QStringList{"OK"});
    EXPECT_FALSE(unit.factoryTables());
    EXPECT_EQ(ask(unit, QStringLiteral("CT,12,0,0,")), QStringList{ackErr()});
    EXPECT_EQ(SimControlServer::execute(unit, QStringLiteral("factory on")), QStringList{"OK"});
    EXPECT_EQ(ask(unit, QStringLiteral("CT,12,0,0,")), QStringList{ackOk()});
    EXPECT_TRUE(SimControlServer::execute(unit, QStringLiteral("factory maybe")).value(0).startsWith("ERROR"));
}

// The older firmware knows no "ACK=WAIT": each calibration command gets one "ACK=OK" after the
// calibration delay, the M record as well. The same commands to a 20202 unit keep their
// answers (a wait first for points and tables; service codes and M at once).
TEST(SimCalibrationTables, OlderFirmwareAnswersOnceAfterTheDelay)
{
    const QString k = QStringLiteral("CK,1,2,14,") + QStringLiteral("5,").repeated(28);
    const QString l = QStringLiteral("CL,1,3,8,") + QStringLiteral("9,").repeated(32);
    const QString m = QStringLiteral("CM,1,1,1.010101,1.000000,");
    struct Row
    {
        QString command;
        QStringList newer;        // the 20202 unit's answers
        QList<int> newerDelays;
    };
    const QList<Row> rows = {
        {QStringLiteral("CZ,0,1,-900,"), {":00ACK=WAIT", ackOk()}, {0, 1200}},
        {QStringLiteral("CZ,5,3,70,"), {":00ACK=WAIT", ackOk()}, {0, 1200}},
        {k, {":00ACK=WAIT", ackOk()}, {0, 1200}},
        {l, {":00ACK=WAIT", ackOk()}, {0, 1200}},
        {QStringLiteral("CT,12,0,0,"), {ackOk()}, {0}},
        {QStringLiteral("CT,13,1,0,"), {ackOk()}, {0}},
        {QStringLiteral("CT,14,2,1,"), {ackOk()}, {0}},
        {m, {ackOk()}, {0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command.toStdString());
        SimUnit older(identity(4, true, 20201, 5));
        older.setCalibrationDelay(1200);
        QList<int> delays;
        EXPECT_EQ(ask(older, row.command, &delays), QStringList{ackOk()});
        EXPECT_EQ(delays, QList<int>{1200});

        SimUnit newer(identity(4, true));
        newer.setCalibrationDelay(1200);
        delays.clear();
        EXPECT_EQ(ask(newer, row.command, &delays), row.newer);
        EXPECT_EQ(delays, row.newerDelays);
    }

    // What the commands do is the same: the tables and the coefficients change.
    SimUnit older(identity(4, true, 20201, 5));
    ask(older, QStringLiteral("CZ,0,1,-900,"));
    EXPECT_EQ(rtdTable(older, 1).mid(2, 2), (QList<int>{SimCalibrationTablesHandler::adCountAt(-900), -9000}));
    ask(older, l);
    EXPECT_EQ(pyrxTable(older, 3), QList<int>(32, 9));
    ask(older, m);
    EXPECT_EQ(older.record(QLatin1Char('M')), m.mid(1));
    // Coefficients out of range are refused at once.
    EXPECT_EQ(ask(older, QStringLiteral("CM,1,1,1.5,1.0,")), QStringList{ackErr()});
    EXPECT_EQ(older.record(QLatin1Char('M')), m.mid(1));
}

// A test makes the older unit answer a point with a wait, a refusal or nothing, or late.
TEST(SimCalibrationTables, OlderFirmwareFaults)
{
    struct Row
    {
        SimFaultKind kind;
        int param;
        QStringList answer;
        QList<int> delays;
    };
    const Row rows[] = {
        {SimFaultKind::WaitOnly, 0, {":00ACK=WAIT"}, {0}},
        {SimFaultKind::AckErr, 0, {ackErr()}, {0}},
        {SimFaultKind::NoReply, 0, {}, {}},
        {SimFaultKind::Late, 2500, {ackOk()}, {2800}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(simFaultKindName(row.kind).toStdString());
        for (const QString& target : {QStringLiteral("CZ"), QStringLiteral("CM")}) {
            SimUnit unit(identity(4, true, 20201, 5));
            unit.setCalibrationDelay(300);
            unit.addFault(simFault(target, row.kind, 1, row.param));
            const QString body = target == QLatin1String("CZ") ? QStringLiteral("CZ,0,1,-900,")
                                                               : QStringLiteral("CM,1,1,1.010101,1.000000,");
            QList<int> delays;
            EXPECT_EQ(ask(unit, body, &delays), row.answer) << target.toStdString();
            EXPECT_EQ(delays, row.delays) << target.toStdString();
            // Spent: the next one is answered as usual.
            EXPECT_EQ(ask(unit, body), QStringList{ackOk()});
        }
    }
}
