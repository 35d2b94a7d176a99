// How fast a firmware file goes to the simulated boot loader over TCP loopback, compared
// with the floor the upload's pacing allows: every record waits its own time on a
// 115200-baud line plus 2 ms, round((length + 1) x 10000 / 115200 + 2) ms, before the next
// one can go.
//
//   krv_bench_upload [--records N] [--length L] [--runs R]
#include "common/platform/SystemSound.h"
#include "common/record/ProgramSettings.h"
#include "unitsim/SimUnitThread.h"
#include "upload/LoaderCommands.h"
#include "upload/testhost/FirmwareFileMaker.h"
#include "upload/testhost/UploadTestHost.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Firmware upload to the simulated boot loader, timed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Data records in the file."), QStringLiteral("n"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("length"), QStringLiteral("Characters of a data record."), QStringLiteral("n"), QStringLiteral("44")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Number of uploads."), QStringLiteral("n"), QStringLiteral("1")});
    parser.process(app);
    const int records = std::max(1, parser.value(QStringLiteral("records")).toInt());
    const int length = std::max(10, parser.value(QStringLiteral("length")).toInt());
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    setSystemSoundRecorder([](const QString&) {});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_NewFlash.txt"));
    const QStringList lines = firmwareLines(7, records, length);
    if (!writeFirmwareFile(path, lines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    double floorMs = 0;
    for (const QString& line : lines)
        floorMs += recordPacingMs(line.size(), kTcpPacingBaud);

    QTextStream out(stdout);
    out << "Firmware upload of " << lines.size() << " lines (" << records << " data records of " << length
        << " characters) to the simulated boot loader over TCP loopback\n";
    for (int run = 1; run <= runs; ++run) {
        SimOptions options;
        options.tcpPort = 0;
        options.loader.family = 7;
        SimUnitThread sim;
        QString error;
        if (!sim.start(options, &error)) {
            std::fprintf(stderr, "cannot start the simulated unit: %s\n", qPrintable(error));
            return 1;
        }
        LaunchSettings settings = uploadTestSettings();
        settings.tcpHost = QStringLiteral("127.0.0.1");
        settings.tcpPort = sim.tcpPort();
        UploadTestHost host(formatLaunchSettings(settings));
        QStringList boxes;
        host.box = [&boxes](const QString& text, int) {
            boxes << text;
            return 1;
        };
        if (!host.open()) {
            std::fprintf(stderr, "cannot connect\n");
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        if (!host.sendFirmware(path)) {
            std::fprintf(stderr, "the file was refused\n");
            return 1;
        }
        const bool ended = UploadTestHost::waitFor([&] { return host.uploadsEnded > 0; }, int(floorMs * 10 + 120000));
        const double totalMs = double(clock.nsecsElapsed()) / 1e6;
        if (!ended || host.dialogue.sentData() != QStringLiteral("Done.\r\n") || !boxes.isEmpty()) {
            std::fprintf(stderr, "the upload did not finish: %s %s\n", qPrintable(host.dialogue.sentData()),
                         qPrintable(boxes.join(QLatin1Char('|'))));
            return 1;
        }
        out << "run " << run << ": total " << QString::number(totalMs / 1000, 'f', 2) << " s, pacing floor "
            << QString::number(floorMs / 1000, 'f', 2) << " s, ratio " << QString::number(totalMs / floorMs, 'f', 3)
            << ", per record " << QString::number(totalMs / lines.size(), 'f', 2) << " ms (floor "
            << QString::number(floorMs / lines.size(), 'f', 2) << " ms)\n";
        out.flush();
        // Where the time goes: the unit's answer after a record, and the next record after it.
        double answerMs = 0, nextMs = 0;
        int answers = 0, nexts = 0;
        const QList<SimLogEntry> log = sim.unit().log();
        for (qsizetype i = 0; i + 1 < log.size(); ++i) {
            const SimLogEntry& e = log.at(i);
            if (!e.received || !e.bytes.startsWith('S'))
                continue;
            for (qsizetype j = i + 1; j < log.size(); ++j) {
                const SimLogEntry& f = log.at(j);
                if (!f.received && f.kind == SimLogEntry::Kind::Reply) {
                    answerMs += double(f.elapsedMs - e.elapsedMs);
                    ++answers;
                    if (j + 1 < log.size() && log.at(j + 1).received) {
                        nextMs += double(log.at(j + 1).elapsedMs - f.elapsedMs);
                        ++nexts;
                    }
                    break;
                }
            }
        }
        out << "       the unit answered a record after " << QString::number(answers ? answerMs / answers : 0, 'f', 2)
            << " ms on average; the next record came " << QString::number(nexts ? nextMs / nexts : 0, 'f', 2)
            << " ms after the answer\n";
        out.flush();
        host.context.link.closeComm();
        sim.stop();
    }
    return 0;
}
