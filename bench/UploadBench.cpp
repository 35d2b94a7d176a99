// How fast a firmware file goes to the simulated boot loader over TCP loopback through the
// upload utility's own window (KRVUPL0202's, in this process, offscreen: "Send Firmware", the
// file's check, the dialogue, "Received Data", "Sent Data" and the terminal as the program
// runs them), compared with the floor the upload's pacing allows: every record waits its own
// time on a 115200-baud line plus 2 ms, round((length + 1) x 10000 / 115200 + 2) ms, before the
// next one can go. Timed from the press of "Send Firmware" until the window is no longer
// sending.
//
// The cost of a record must not grow as the upload goes on: the time per record of the last
// fifth of the records is judged against that of the first fifth (at most 1.2 times), each
// taken from when the unit received the records.
//
// An upload that does not end with "Done.", shows a message box (answered at once with the
// button that stops), hears nothing from the unit for 15 s, or whose last fifth costs more
// than 1.2 times its first prints FAILED and the benchmark exits non-zero.
//
//   krv_bench_upload [--records N] [--length L] [--runs R]
//                    [--unit-fault "<target> <kind> [times|always] [ms]"] [--loader-fault <kind>[@n]]
#include "common/platform/AppIdentity.h"
#include "common/platform/SystemSound.h"
#include "common/record/ProgramSettings.h"
#include "common/services/PumpWait.h"
#include "unitsim/SimUnitThread.h"
#include "upload/LoaderCommands.h"
#include "upload/frmUpload.h"
#include "upload/testhost/FirmwareFileMaker.h"
#include "upload/testhost/UploadTestHost.h"

#include "bench/BenchFailures.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {
// An upload during which the unit answers nothing for this long is given up.
constexpr int kSilentSeconds = 15;
// The most the last fifth of the records may cost per record against the first fifth.
constexpr double kFifthsAim = 1.2;

// The milliseconds per record of each fifth of the records, from the times the unit received
// them (an empty list when there are too few to tell).
QList<double> perRecordByFifth(const QList<SimLogEntry>& log)
{
    QList<qint64> at;
    for (const SimLogEntry& e : log)
        if (e.received && e.bytes.startsWith('S'))
            at << e.elapsedMs;
    QList<double> fifths;
    if (at.size() < 50)
        return fifths;
    for (int k = 0; k < 5; ++k) {
        const qsizetype first = at.size() * k / 5;
        const qsizetype last = at.size() * (k + 1) / 5 - 1;
        fifths << double(at.at(last) - at.at(first)) / double(last - first);
    }
    return fifths;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("KRV_FOLDER_ROOT", root.path().toLocal8Bit());
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Firmware upload to the simulated boot loader through the upload window, timed."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("records"), QStringLiteral("Data records in the file."), QStringLiteral("n"), QStringLiteral("30000")});
    parser.addOption({QStringLiteral("length"), QStringLiteral("Characters of a data record."), QStringLiteral("n"), QStringLiteral("44")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Number of uploads."), QStringLiteral("n"), QStringLiteral("1")});
    addUnitFaultOption(parser);
    parser.addOption({QStringLiteral("loader-fault"),
                      QStringLiteral("A fault of the simulated boot loader, <kind>[@n] (n the S-record counted from 1), "
                                     "e.g. \"silence\" for a loader that answers nothing. Kinds: %1.")
                          .arg(simLoaderFaultNames()),
                      QStringLiteral("fault")});
    parser.process(app);
    QList<SimFault> faults;
    if (!unitFaultsOf(parser, &faults))
        return 2;
    SimLoaderFault loaderFault;
    if (parser.isSet(QStringLiteral("loader-fault"))
        && !simParseLoaderFault(parser.value(QStringLiteral("loader-fault")), &loaderFault)) {
        std::fprintf(stderr, "--loader-fault \"%s\": not a loader fault\n", qPrintable(parser.value(QStringLiteral("loader-fault"))));
        return 2;
    }
    const int records = std::max(1, parser.value(QStringLiteral("records")).toInt());
    const int length = std::max(10, parser.value(QStringLiteral("length")).toInt());
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    setSystemSoundRecorder([](const QString&) {});
    answerBoxesToStop();
    overrideProgramName(QStringLiteral("KRVUPL0202"));
    overrideProgramFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/../suite/Applications"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench_NewFlash.txt"));
    const QStringList lines = firmwareLines(7, records, length);
    if (!writeFirmwareFile(path, lines)) {
        printFailed(QStringLiteral("cannot write %1").arg(path));
        return 1;
    }
    double floorMs = 0;
    for (const QString& line : lines)
        floorMs += recordPacingMs(line.size(), kTcpPacingBaud);

    QTextStream out(stdout);
    out << "Firmware upload of " << lines.size() << " lines (" << records << " data records of " << length
        << " characters) to the simulated boot loader over TCP loopback, through the upload window\n";
    out.flush();
    for (int run = 1; run <= runs; ++run) {
        SimOptions options;
        options.tcpPort = 0;
        options.loader.family = 7;
        options.loader.fault = loaderFault;
        SimUnitThread sim;
        QString error;
        if (!sim.start(options, &error)) {
            printFailed(QStringLiteral("the simulated unit did not start: %1").arg(error));
            return 1;
        }
        plantUnitFaults(sim.unit(), faults);
        LaunchSettings settings = uploadTestSettings();
        settings.tcpHost = QStringLiteral("127.0.0.1");
        settings.tcpPort = sim.tcpPort();
        UploadOptions windowOptions;
        windowOptions.fileDialog = [&path](const FileFilter&) { return path; };
        auto window = std::make_unique<frmUpload>(windowOptions);
        const auto fail = [&](const QString& why) {
            printFailed(QStringLiteral("run %1: %2%3")
                            .arg(run)
                            .arg(why)
                            .arg(boxesNote()));
            window.reset();
            sim.stop();
            return 1;
        };
        if (!window->Form_Load(formatLaunchSettings(settings))
            || !pumpWait(30000, [&] { return window->butSend[frmUpload::SendFirmware]->isEnabled() || window->isUnloaded(); })
            || window->isUnloaded())
            return fail(QStringLiteral("the window did not connect"));
        sim.unit().clearLog();
        // An upload the unit stopped answering waits for a person to cancel it: once a second
        // (also while the window waits inside the press), a look at whether the unit has
        // answered anything since; after 15 s of silence the bench presses "Cancel".
        int silentSeconds = 0;
        qsizetype answersSeen = 0;
        bool cancelled = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QList<SimLogEntry> log = sim.unit().log();
            const qsizetype answers = std::count_if(log.begin(), log.end(), [](const SimLogEntry& e) { return !e.received; });
            silentSeconds = answers == answersSeen ? silentSeconds + 1 : 0;
            answersSeen = answers;
            if (silentSeconds >= kSilentSeconds && window->sending() && !cancelled) {
                cancelled = true;
                window->butExit->click();
            }
        });
        watch.start(1000);
        QElapsedTimer clock;
        clock.start();
        window->butSend[frmUpload::SendFirmware]->click();
        const bool ended = pumpWait(int(floorMs * 10 + 120000),
                                    [&] { return !window->sending() || silentSeconds >= kSilentSeconds; });
        watch.stop();
        const double totalMs = double(clock.nsecsElapsed()) / 1e6;
        if (cancelled || silentSeconds >= kSilentSeconds)
            return fail(QStringLiteral("the unit answered nothing for %1 s; the window shows \"%2\"")
                            .arg(kSilentSeconds)
                            .arg(window->txtSend->toPlainText().simplified().right(200)));
        if (!ended)
            return fail(QStringLiteral("the upload did not end within %1 s").arg(qRound((floorMs * 10 + 120000) / 1000)));
        if (window->dialogue().sentData() != QStringLiteral("Done.\r\n") || !MsgBoxScript::records().isEmpty())
            return fail(QStringLiteral("the upload ended after %1 s with \"%2\"")
                            .arg(totalMs / 1000, 0, 'f', 1)
                            .arg(window->txtSend->toPlainText().simplified().right(200)));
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
        const QList<double> fifths = perRecordByFifth(log);
        if (fifths.size() != 5)
            return fail(QStringLiteral("the unit received too few records to judge their cost by fifths"));
        QStringList fifthTexts;
        for (double ms : fifths)
            fifthTexts << QString::number(ms, 'f', 2);
        const double growth = fifths.last() / fifths.first();
        out << "       per record by fifths of the file: " << fifthTexts.join(QStringLiteral(", "))
            << " ms; last fifth against the first " << QString::number(growth, 'f', 3) << " (aim "
            << QString::number(kFifthsAim, 'f', 1) << " or less)\n";
        out.flush();
        if (growth > kFifthsAim)
            return fail(QStringLiteral("a record of the last fifth cost %1 times one of the first").arg(growth, 0, 'f', 3));
        out << "       the unit answered a record after " << QString::number(answers ? answerMs / answers : 0, 'f', 2)
            << " ms on average; the next record came " << QString::number(nexts ? nextMs / nexts : 0, 'f', 2)
            << " ms after the answer\n";
        out.flush();
        window.reset();
        sim.stop();
    }
    return 0;
}
