#pragma once
// Logs written by hand for the tests, and the logged data as a KP with given input functions
// names its sources.
#include "common/logfile/LogProgress.h"
#include "common/logfile/LoggedData.h"
#include "common/record/CfgRecord.h"
#include "common/record/NameLists.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <array>
#include <csignal>
#include <new>

#include <sys/resource.h>

namespace logtest {

// Takes every progress report and shows nothing.
struct SilentProgress : LogProgress
{
    void start(const QString&, int) override {}
    void restart(const QString&, int, int) override {}
    void position(int) override {}
    void finish(const QString&) override {}
};

// A progress that runs out of memory at its given report: as an allocation failing part-way
// through a long operation.
struct FailingProgress : SilentProgress
{
    explicit FailingProgress(int failAt) : failAt(failAt) {}
    void position(int) override
    {
        if (++reports == failAt)
            throw std::bad_alloc();
    }
    int failAt;
    int reports = 0;
};

// While it lives, the files the process writes stop growing at the given size, as on a disk
// that fills up: a write beyond is refused ("File too large") instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_limit);
        rlimit limit = m_limit;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_limit{};
    void (*m_handler)(int) = nullptr;
};

// The source names of a unit whose RTD inputs have these functions (1 = "Top Oil Temp").
inline QStringList sourceNamesFor(std::array<qint16, 3> functions)
{
    CfgRecord record;
    for (int i = 0; i < 3; ++i)
        record.inputFunction[size_t(i)] = functions[size_t(i)];
    QStringList names = loadSourceNames();
    updateChannelNames(names, record);
    return names;
}

// The lines joined, each ended by CR LF.
inline QByteArray crlfLines(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toLatin1() + "\r\n";
    return out;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The lines of a CR LF file (without the empty text after the last CR LF).
inline QStringList fileLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The three record lines of a KP whose input functions are 1, 0, 0.
inline QStringList threeKpRecords()
{
    return {QStringLiteral("000,2013,04,24,15,35,07,723"), QStringLiteral("128,2013,04,24,05,00,00,412"),
            QStringLiteral("470,2013,04,25,02,10,00,0")};
}

} // namespace logtest
