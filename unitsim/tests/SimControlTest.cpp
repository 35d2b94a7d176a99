/*
 * Exercises the simulator's control commands two ways: in process, by handing lines to
 * SimControlServer::execute for a SimUnit, and out of process, by starting the simulator program,
 * reading its TCP and control ports from its standard output and talking to both over sockets.
 * Every command answers with zero or more data lines and ends with an "OK" line or a line starting
 * "ERROR". The last test checks that the pseudo-terminal symlink is made and removed, that the
 * help text names each option, and that the program exits with code 2 when given no arguments.
 */
#include "SimTestHelpers.h"

#include "unitsim/SimControlServer.h"
#include "unitsim/SimUnitThread.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Needs no connection; the returned list keeps the status line as its last entry, so expected
// lists end with "OK".
QStringList run(SimUnit& unit, const char* line)
{
    return SimControlServer::execute(unit, QString::fromLatin1(line));
}

// Sends a command on a control connection and reads up to its status line.
QStringList control(QTcpSocket& socket, const QByteArray& line)
{
    // The newline ends the command. Reading stops at the first OK or ERROR line, so data lines
    // such as "G,1,2," come first; after 5 s whatever has arrived is returned, and the caller's
    // comparison fails instead of hanging.
    socket.write(line + "\n");
    QStringList lines;
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        while (socket.canReadLine()) {
            const QString l = QString::fromLatin1(socket.readLine()).trimmed();
            lines << l;
            if (l == QLatin1String("OK") || l.startsWith(QLatin1String("ERROR")))
                return lines;
        }
        // Short waits keep the deadline checked even when nothing arrives.
        socket.waitForReadyRead(100);
    }
    return lines;
}

} // namespace

TEST(SimControl, Commands)
{
    SimUnit unit;
    // A unit built without an identity answers as firmware 20202, revision 2, model 4.
    EXPECT_EQ(run(unit, "get V"), QStringList({"V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,", "OK"}));
    EXPECT_EQ(run(unit, "set U U,two words,"), QStringList({"OK"}));
    EXPECT_EQ(unit.record(QLatin1Char('U')), QStringLiteral("U,two words,"));
    // The record must start with the letter it is set under, so a G record cannot be stored as U.
    EXPECT_TRUE(run(unit, "set U G,1,").constFirst().startsWith(QLatin1String("ERROR")));
    EXPECT_EQ(run(unit, "remove U"), QStringList({"OK"}));
    // With the record gone, get prints only the status line.
    EXPECT_EQ(run(unit, "get U"), QStringList({"OK"}));

    EXPECT_EQ(run(unit, "fault G noreply 3"), QStringList({"OK"}));
    EXPECT_EQ(run(unit, "fault CZ late always 2500"), QStringList({"OK"}));
    // Faults are listed in the order they were planted, in the words they were given.
    EXPECT_EQ(run(unit, "faults"), QStringList({"G noreply 3", "CZ late always 2500", "OK"}));
    EXPECT_TRUE(run(unit, "fault G explode").constFirst().startsWith(QLatin1String("ERROR")));
    EXPECT_EQ(run(unit, "fault clear"), QStringList({"OK"}));
    EXPECT_EQ(run(unit, "faults"), QStringList({"OK"}));

    unit.receiveFrame(":01QDDV,502,\r", QStringLiteral("tcp:1"));
    const QStringList log = run(unit, "log");
    ASSERT_EQ(log.size(), 2);
    // A log line is a leading number, the direction and kind, the source label passed to
    // receiveFrame, and the frame with its CR shown as <CR>.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+ in request tcp:1 :01QDDV,502,<CR>$")).match(log.at(0)).hasMatch())
        << log.at(0).toStdString();
    EXPECT_EQ(run(unit, "log clear"), QStringList({"OK"}));
    EXPECT_EQ(run(unit, "log"), QStringList({"OK"}));

    // The default unit ID is 01, the ID the TCP test addresses in ":01QDDV".
    EXPECT_EQ(run(unit, "identity"), QStringList({"firmware 20202 revision 2 model 4 aux 0 id 01 echo 0 checksum decimal", "OK"}));
    EXPECT_EQ(run(unit, "reboot 250"), QStringList({"OK"}));
    EXPECT_EQ(unit.rebootDuration(), 250);

    // Small packets are sent at once unless the unit is told to hold them back.
    EXPECT_EQ(unit.holdBack(), -1);
    // -1 means no hold-back; 0 is accepted and kept apart from off, while negative values are
    // refused.
    EXPECT_EQ(run(unit, "holdback 200"), QStringList({"OK"}));
    EXPECT_EQ(unit.holdBack(), 200);
    EXPECT_EQ(run(unit, "holdback 0"), QStringList({"OK"}));
    EXPECT_EQ(unit.holdBack(), 0);
    EXPECT_TRUE(run(unit, "holdback -5").constFirst().startsWith(QLatin1String("ERROR")));
    EXPECT_EQ(run(unit, "holdback off"), QStringList({"OK"}));
    EXPECT_EQ(unit.holdBack(), -1);
    // The help lines are joined so each word is searched in the whole text.
    const QString help = run(unit, "help").join(QLatin1Char('\n'));
    for (const char* word : {"holdback", "close", "reset", "stream"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
    EXPECT_TRUE(run(unit, "frobnicate").constFirst().startsWith(QLatin1String("ERROR")));
}

TEST(SimControl, ProgramOnTcpWithControlConnection)
{
    QProcess program;
    // Port 0 lets the program choose free ports; it prints them, and the loop below reads them
    // back.
    program.start(QStringLiteral(KRV_UNITSIM_PROGRAM),
                  {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--control"), QStringLiteral("0"),
                   QStringLiteral("--model"), QStringLiteral("8")});
    ASSERT_TRUE(program.waitForStarted(10000));
    quint16 port = 0, controlPort = 0;
    QString output;
    QDeadlineTimer deadline(10000);
    // Output is collected across reads because a line may arrive in pieces; the loop ends when
    // both ports are known or after 10 s.
    while ((port == 0 || controlPort == 0) && !deadline.hasExpired()) {
        program.waitForReadyRead(100);
        output += QString::fromLatin1(program.readAllStandardOutput());
        const auto tcp = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)")).match(output);
        const auto ctl = QRegularExpression(QStringLiteral("control on 127\\.0\\.0\\.1:(\\d+)")).match(output);
        if (tcp.hasMatch())
            port = tcp.captured(1).toUShort();
        if (ctl.hasMatch())
            controlPort = ctl.captured(1).toUShort();
    }
    ASSERT_NE(port, 0) << output.toStdString();
    ASSERT_NE(controlPort, 0) << output.toStdString();

    QTcpSocket ctl;
    ASSERT_TRUE(connectTo(ctl, controlPort));
    EXPECT_EQ(control(ctl, "fault V noreply 1"), QStringList({"OK"}));

    // The planted fault eats the first query; the next is answered with the model's V.
    QTcpSocket socket;
    ASSERT_TRUE(connectTo(socket, port));
    socket.write(":01QDDV,502,\r");
    socket.write(":01QDDV,502,\r");
    const QByteArray reply = readReplies(socket);
    EXPECT_TRUE(reply.startsWith(":01AV,20202,2,2068,8,")) << reply.toStdString();
    // Two queries went out but exactly one CR came back: one answer for the second query.
    EXPECT_EQ(reply.count('\r'), 1);

    EXPECT_EQ(control(ctl, "set G G,1,2,"), QStringList({"OK"}));
    EXPECT_EQ(control(ctl, "get G"), QStringList({"G,1,2,", "OK"}));
    const QStringList log = control(ctl, "log");
    // The swallowed query is still logged as a request, so there are two requests and one reply.
    EXPECT_EQ(log.filter(QStringLiteral(" in request ")).size(), 2);
    EXPECT_EQ(log.filter(QStringLiteral(" out reply ")).size(), 1);

    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    // A terminated program still exits with code 0.
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(SimControl, ProgramOnAPseudoTerminalAndHelp)
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    // The pseudo-terminal is reached through a symlink at the given path; the program reports
    // "linked at" once it exists.
    const QString link = dir.filePath(QStringLiteral("ttyCOM3"));
    QProcess program;
    program.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {QStringLiteral("--pty"), link});
    ASSERT_TRUE(program.waitForStarted(10000));
    QString output;
    QDeadlineTimer deadline(10000);
    while (!output.contains(QStringLiteral("linked at")) && !deadline.hasExpired()) {
        program.waitForReadyRead(100);
        output += QString::fromLatin1(program.readAllStandardOutput());
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << output.toStdString();
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "link left behind";
#endif

    QProcess help;
    help.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(10000));
    const QString text = QString::fromLatin1(help.readAllStandardOutput());
    // The help must name each command-line option, the control commands and the loader fault
    // names.
    for (const char* option : {"--tcp", "--pty", "--model", "--aux", "--firmware", "--revision", "--id",
                               "--echo", "--fixture", "--baud", "--control", "--hold-back", "Nagle",
                               "close reset stream", "holdback", "listening on 127.0.0.1:", "--boot-loader",
                               "--loader-family", "--loader-wants-date", "--loader-end", "--loader-fault",
                               "--loader-halbrick", "--loader-echo", "not-srecord", "UPL"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;

    QProcess nothing;
    nothing.start(QStringLiteral(KRV_UNITSIM_PROGRAM), {});
    ASSERT_TRUE(nothing.waitForFinished(10000));
    // With no arguments the program exits with code 2, the same code the loader test expects for
    // an unknown --loader-end value.
    EXPECT_EQ(nothing.exitCode(), 2);
}
