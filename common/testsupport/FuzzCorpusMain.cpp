// Runs a fuzz target's one-input function over every file of its seed corpus, as libFuzzer
// runs a corpus, without libFuzzer: the normal test build turns each target into a test. One
// driver program holds every target's function (each under a name of its own, listed in the
// table the build generates, FuzzCorpusTargets.h).
//
//   <driver> <target> <corpus folder or file>...
//
// A file that breaks a check aborts the run; the file's name was written just before.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "FuzzCorpusTargets.h"

namespace {
QStringList corpusFiles(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return {info.filePath()};
    QStringList files;
    const QFileInfoList entries = QDir(path).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries)
        files << entry.filePath();
    return files;
}

using OneInput = int (*)(const uint8_t* data, size_t size);

OneInput targetNamed(const char* name)
{
    for (const FuzzCorpusTarget& target : kFuzzCorpusTargets)
        if (std::strcmp(target.name, name) == 0)
            return target.oneInput;
    return nullptr;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder or file>...\n", argv[0]);
        return 2;
    }
    const OneInput oneInput = targetNamed(argv[1]);
    if (!oneInput) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    int run = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QFile::decodeName(argv[i]);
        const QStringList files = corpusFiles(path);
        if (files.isEmpty()) {
            // A corpus that moved or emptied must not pass as a clean run.
            std::fprintf(stderr, "no corpus files in %s\n", argv[i]);
            return 1;
        }
        for (const QString& name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(QFileInfo(name).fileName()));
            std::fflush(stderr);
            oneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++run;
        }
    }
    std::printf("%d corpus inputs passed\n", run);
    return 0;
}
