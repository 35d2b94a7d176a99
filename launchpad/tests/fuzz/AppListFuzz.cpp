// Fuzz target: the application list "appLst.cfg". Whatever the file holds, the launch pad
// reads the lines it can, reports the others, never takes a program name that leaves the
// Applications folder, and its look-ups only give entries that exist.
//
// The input is the file's bytes.
#include "common/services/TextFiles.h"
#include "common/testsupport/FuzzSupport.h"
#include "launchpad/AppList.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// The lines that are entries: after the last "*" line, neither empty nor "//".
int entryLines(const QString& text)
{
    int count = 0;
    for (const QString& raw : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('*')))
            count = 0;
        else if (!line.isEmpty() && !line.startsWith(QLatin1String("//")))
            ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString detail = fuzzVisible(bytes);

    // Through the file, as the launch pad reads it: each problem is one error-log entry.
    const QString path = qEnvironmentVariable("KRV_FOLDER_ROOT") + QStringLiteral("/appLst.cfg");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), path);
        file.write(bytes);
    }
    AppList list;
    const int boxesBefore = fuzzErrorBoxCount();
    FUZZ_CHECK(loadAppNames(path, list), detail);
    QStringList problems;
    const AppList direct = parseAppList(readTextFile(path), &problems);
    FUZZ_CHECK(fuzzErrorBoxCount() - boxesBefore == problems.size(), detail);
    FUZZ_CHECK(direct.count() == list.count() && direct.editionText == list.editionText, detail);

    FUZZ_CHECK(list.count() == entryLines(QString::fromLatin1(bytes)), detail);
    FUZZ_CHECK(list.entry(0) == nullptr && list.entry(list.count() + 1) == nullptr, detail);
    for (int i = 1; i <= list.count(); ++i) {
        const AppListEntry& e = *list.entry(i);
        for (int action = 0; action < kActionCount; ++action) {
            FUZZ_CHECK(e.appNames[action] == kNoProgram || isPlainProgramName(e.appNames[action]),
                       detail + QStringLiteral("\nname: ") + e.appNames[action]);
            FUZZ_CHECK(e.hasProgram(action) == (e.appNames[action] != kNoProgram), detail);
        }
        const int selected = selectApplications(list, e.firmwareCode);
        FUZZ_CHECK(selected >= i && list.entry(selected)->firmwareCode == e.firmwareCode, detail);
    }
    for (int model = 3; model <= 9; ++model) {
        for (const bool module : {false, true}) {
            for (const int index : versionListEntries(list, model, module)) {
                const AppListEntry* e = list.entry(index);
                FUZZ_CHECK(e && e->hasProgram(ActionConfiguration), detail);
            }
        }
    }
    return 0;
}
