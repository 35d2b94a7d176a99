// Fuzz target: opening a logged data file, as the logged data utility does (with its
// progress), converting what it holds, saving it and opening the saved file again. The saved
// file opens, holds the record lines the utility held (adjacent repeats once, in the order
// the open sorts them) and keeps the header line and the mode.
//
// The input is the file's bytes, e.g. "DATE: 04/25/2013   TIME: 09:12:45\r\nRECORDS: 1\r\n
// TYPE: P&V\r\n000,2013,04,24,15,35,07,723\r\n".
#include "common/logfile/LoggedDataFile.h"
#include "common/logfile/RecordConversion.h"
#include "common/logfile/tests/LogTestSupport.h"
#include "common/record/NameLists.h"
#include "common/testsupport/FuzzSupport.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>

namespace {

const QDateTime kNow(QDate(2014, 3, 7), QTime(9, 5, 3));
const std::array<QColor, 3> kPalette{QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)};

QString filePath()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("fuzz.log"));
}

bool writeBytes(const QByteArray& bytes)
{
    QFile f(filePath());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

LoggedData freshData()
{
    static const QStringList names = loadSourceNames();
    LoggedData data;
    data.sourceNames = names;
    return data;
}

QStringList withoutAdjacentRepeats(const QStringList& lines)
{
    QStringList out;
    for (const QString& line : lines)
        if (out.isEmpty() || out.last() != line)
            out << line;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!writeBytes(input))
        return 0;
    logtest::SilentProgress progress;
    LoggedData held = freshData();
    CfgRecord record;
    if (openLoggedDataFile(filePath(), held, record, &progress).result != LogOpenResult::Loaded)
        return 0;
    convertRecs(held, kPalette, QString(), QString(), &progress);
    const QByteArray saved = loggedDataFileBytes(held, kNow, &progress);
    const QString detail = fuzzVisible(input) + QStringLiteral("\nsaved: ") + fuzzVisible(saved);
    FUZZ_CHECK(writeBytes(saved), detail);

    LoggedData back = freshData();
    CfgRecord backRecord;
    FUZZ_CHECK(openLoggedDataFile(filePath(), back, backRecord, &progress).result == LogOpenResult::Loaded, detail);
    FUZZ_CHECK(back.headerLine == held.headerLine && back.pvMode == held.pvMode, detail);
    // The open sorts what it reads: the same lines, in the list's order.
    QStringList written = withoutAdjacentRepeats(held.rawList.texts());
    QStringList reopened = back.rawList.texts();
    std::sort(written.begin(), written.end());
    std::sort(reopened.begin(), reopened.end());
    FUZZ_CHECK(reopened == written, detail + QStringLiteral("\nread again: ") + fuzzVisible(reopened.join(QLatin1Char('|'))));
    return 0;
}
