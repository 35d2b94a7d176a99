// Fuzz target: the files and names the upload utility takes from outside. The text is read as
// a firmware file (its lines, type and check, through the real file) and as a command file
// (its lines and steps at the serial speeds and on TCP); each line is offered as a preset file
// name and as the unit's reply naming a patch file. The program's S-record check agrees with
// the simulated boot loader's on every line; a file the program passes is one the loader
// takes whole; a refusal names a line the file has; no step waits less than its own wait or less than nothing; a name is taken only
// for a file in the program's own folder, and a patch name is a plain file name.
//
// The input is the file's bytes (Latin-1).
#include "common/testsupport/FuzzSupport.h"
#include "unitsim/SimSRecord.h"
#include "upload/CommandFile.h"
#include "upload/FirmwareFile.h"
#include "upload/LoaderCommands.h"
#include "upload/PatchFile.h"
#include "upload/PresetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        QFile preset(dir.filePath(QStringLiteral("KRVSYS0200.txt")));
        return preset.open(QIODevice::WriteOnly);
    }();
    Q_UNUSED(made);
    return dir;
}

QString writtenFile(const QByteArray& bytes)
{
    const QString path = folder().filePath(QStringLiteral("input.txt"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

void checkFirmwareLines(const QStringList& lines, const QString& detail)
{
    for (const QString& line : lines) {
        const SimLoaderRecord loader = simReadLoaderRecord(line.toLatin1());
        FUZZ_CHECK(isWellFormedSRecord(line) == (loader.letter == 'S' && loader.wellFormed),
                   detail + QStringLiteral("\nline: ") + fuzzVisible(line));
    }
    firmwareFileType(lines.isEmpty() ? QString() : lines.first());
    // A refusal names a line the file has (a file cut short its last one).
    using Kind = FirmwareLinesFault::Kind;
    const FirmwareLinesFault fault = firmwareLinesFault(lines);
    FUZZ_CHECK((fault.kind == Kind::Empty) == lines.isEmpty(), detail);
    if (fault.kind == Kind::BadLine)
        FUZZ_CHECK(fault.line >= 1 && fault.line <= lines.size(), detail);
    else if (fault.kind == Kind::EndMissing)
        FUZZ_CHECK(fault.line == lines.size(), detail);
    else
        FUZZ_CHECK(fault.line == 0, detail);
}

void checkSteps(const QStringList& lines, const QString& detail)
{
    for (const qint64 baud : {qint64(1200), qint64(9600), qint64(57600), kTcpPacingBaud}) {
        const QList<CommandStep> steps = commandFileSteps(lines, baud);
        FUZZ_CHECK(steps.size() == lines.size(), detail);
        for (qsizetype i = 0; i < steps.size(); ++i)
            FUZZ_CHECK(steps.at(i).baseWaitMs >= 0 && steps.at(i).waitMs >= steps.at(i).baseWaitMs,
                       detail + QStringLiteral("\nline: ") + fuzzVisible(lines.at(i)));
    }
}

void checkNames(const QStringList& lines, const QString& detail)
{
    const QString own = QFileInfo(folder().path()).canonicalFilePath();
    for (const QString& line : lines) {
        const PresetFileChoice choice = presetFilePath(folder().path(), line);
        if (choice.accepted)
            FUZZ_CHECK(QFileInfo(choice.path).isFile()
                           && QFileInfo(QFileInfo(choice.path).canonicalFilePath()).path() == own,
                       detail + QStringLiteral("\nname: ") + fuzzVisible(line));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString detail = fuzzVisible(bytes);
    const QString text = QString::fromLatin1(bytes);
    const QStringList lines = firmwareFileLines(text);
    checkFirmwareLines(lines, detail);

    const QString path = writtenFile(bytes);
    if (!path.isEmpty()) {
        const FirmwareFileCheck firmware = readFirmwareFile(path);
        if (firmware.status == FirmwareFileCheck::Status::Ok) {
            FUZZ_CHECK(!firmware.file.lines.isEmpty(), detail);
            for (const QString& line : firmware.file.lines)
                FUZZ_CHECK(simReadLoaderRecord(line.toLatin1()).wellFormed, detail + QStringLiteral("\nline: ") + fuzzVisible(line));
        }
        const CommandFileRead commands = readCommandFile(path);
        if (commands.ok)
            checkSteps(commands.lines, detail);
    }
    checkSteps(lines, detail);
    checkNames(lines, detail);

    if (const std::optional<QString> patch = replyPatchName(text))
        FUZZ_CHECK(isPlainFileName(*patch), detail + QStringLiteral("\npatch: ") + fuzzVisible(*patch));
    return 0;
}
