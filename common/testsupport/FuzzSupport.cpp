/*
 * Gives fuzz targets a one-time process setup, a count of error boxes, an abort that prints the
 * failed check, readable renderings of input bytes, and a split of an input into an option line
 * and a payload. fuzzSetUp does its setup on the first call only, guarded by a static flag; later
 * calls only count and tidy the error log. The presenter it installs feeds the counter that
 * fuzzErrorBoxCount reads.
 */
#include "common/testsupport/FuzzSupport.h"

#include "common/services/AppFolders.h"
#include "common/services/ErrorHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {
int g_errorBoxes = 0;
quint64 g_calls = 0;
// The error log gets an entry for every box; a run of millions of inputs would fill the disk.
constexpr quint64 kLogTidyInterval = 4096;
} // namespace

void fuzzSetUp()
{
    static bool done = false;
    if (done) {
        // g_calls counts only the calls after the first, so the 4096th, 8192nd and so on of those
        // remove the log.
        if (++g_calls % kLogTidyInterval == 0)
            QFile::remove(getPathLog() + QStringLiteral("appErr.log"));
        return;
    }
    done = true;
    // Redirected before any code asks for a folder; the folder lives as long as the process.
    static QTemporaryDir root;
    // Set before the application is built, so every folder lookup by the code under test lands
    // under the temporary root.
    qputenv("KRV_FOLDER_ROOT", root.path().toLocal8Bit());
    if (!QCoreApplication::instance()) {
        // QCoreApplication keeps argc by reference and holds argv, so both are static to outlive
        // it.
        static int argc = 1;
        static char name[] = "krv_fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
    setErrorBoxPresenter([](const QString&, const QString&) { ++g_errorBoxes; });
}

int fuzzErrorBoxCount()
{
    return g_errorBoxes;
}

void fuzzFail(const char* condition, const char* file, int line, const QString& detail)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED at %s:%d: %s\n%s\n", file, line, condition,
                 detail.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

QString fuzzVisible(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        // '<' is escaped too, so a "<nnn>" in the output always stands for one escaped byte:
        // "a<\n" becomes "a<60><10>".
        if (code >= 32 && code < 127 && code != '<')
            out += QLatin1Char(c);
        else
            out += QStringLiteral("<%1>").arg(code);
    }
    return out;
}

QString fuzzVisible(const QString& latin1Text)
{
    QString out;
    for (const QChar c : latin1Text) {
        const ushort code = c.unicode();
        if (code >= 32 && code < 127 && code != '<')
            out += c;
        else
            out += QStringLiteral("<%1>").arg(code);
    }
    return out;
}

FuzzHeadedInput fuzzSplitHead(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = bytes.indexOf('\n');
    if (newline < 0)
        return {{}, bytes};
    // "x y\nabc" gives the words "x" and "y" and the payload "abc"; the newline belongs to
    // neither.
    return {bytes.left(newline).split(' '), bytes.mid(newline + 1)};
}
