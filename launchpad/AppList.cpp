/*
 * Reads the launch pad's application list text into an AppList and answers lookups on it.
 * parseAppList splits the text into lines and resets the list at each edition line. It turns every
 * other entry line of comma fields into an AppListEntry, noting one message per problem and
 * reading on. loadAppNames feeds it a file's text and passes each message to the error handler.
 * Callers then work with the 1-based indexes of AppList::entry: selectApplications picks one entry
 * by firmware code, versionListEntries filters entries by model, and the path helpers build where
 * the list and the programs live.
 */
#include "launchpad/AppList.h"

#include "common/record/CfgRecord.h"
#include "common/record/FirmwareTable.h"
#include "common/services/ErrorHandler.h"
#include "common/services/TextFiles.h"
#include "common/text/NumberText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

// Firmware code, revision, model code, protocol version, version caption, then one program name
// for each of the kActionCount actions.
constexpr int kFieldCount = 9;

// The whole number a field begins with, and whether it fits the type's range.
template <typename T>
T wholeField(const QString& text, bool* fits)
{
    // A non-finite value counts as 0, so it always fits.
    const double value = leadingNumberValue(text);
    const double rounded = std::isfinite(value) ? double(roundHalfEven(value)) : 0.0;
    // The range is checked on the double before the cast, because casting an out-of-range double
    // to an integer type is undefined; for example "40000" read as qint16 clears fits and gives 0.
    // fits is only ever cleared, never set, so one flag can gather several fields.
    if (rounded < double(std::numeric_limits<T>::min()) || rounded > double(std::numeric_limits<T>::max())) {
        *fits = false;
        return 0;
    }
    return static_cast<T>(rounded);
}

QString productTextFor(qint32 firmwareCode, qint16 revision)
{
    // Entries keep a qint32 code but the record takes a qint16, so a code outside that range gets
    // an empty product text instead of a truncated lookup.
    if (firmwareCode < std::numeric_limits<qint16>::min() || firmwareCode > std::numeric_limits<qint16>::max())
        return {};
    CfgRecord record;
    record.firmwareCode = static_cast<qint16>(firmwareCode);
    record.revision = revision;
    QString productText, firmwareText;
    // Only the product text is used; the firmware text is dropped.
    checkValidFirmware(record, productText, firmwareText, false);
    return productText;
}

} // namespace

QStringList actionCaptions()
{
    return {QStringLiteral("Configuration and Calibration"), QStringLiteral("Monitor and Relay Test"),
            QStringLiteral("Logged Data Utility"), QStringLiteral("Firmware Update")};
}

bool AppListEntry::hasProgram(int action) const
{
    // The range test keeps an out-of-range action from indexing past the array; it gives false
    // instead.
    return action >= 0 && action < kActionCount && appNames[action] != kNoProgram;
}

const AppListEntry* AppList::entry(int index) const
{
    // Indexes are 1-based, so 0, negatives and anything past the count give null.
    if (index < 1 || index > entries.size())
        return nullptr;
    return &entries.at(index - 1);
}

bool isPlainProgramName(const QString& name)
{
    // ".." anywhere in the name is refused, not only as a whole segment.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        // Codes below 32 are control characters.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32)
            return false;
    }
    return true;
}

AppList parseAppList(const QString& text, QStringList* problems)
{
    AppList list;
    // "\r\n" comes first in the alternation so a Windows line ending counts as one break; matching
    // "\r" alone would add an empty line and put every later line number one too high.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    int lineNumber = 0;
    for (const QString& raw : lines) {
        // Counted before any line is skipped, so messages carry the line's number in the file.
        ++lineNumber;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        // An edition line drops every entry read so far: with "*A", an entry, "*B", an entry, the
        // result is edition B with one entry.
        if (line.startsWith(QLatin1Char('*'))) {
            list.editionText = line.mid(1).trimmed();
            list.entries.clear();
            continue;
        }
        auto problem = [&](const QString& what) {
            if (problems)
                problems->append(QStringLiteral("Line %1: %2: %3").arg(lineNumber).arg(what, line));
        };
        QStringList fields = line.split(QLatin1Char(','));
        // A trailing "," adds an empty last field, so "a,b,c,d,e,f,g,h,i," splits into 10 and is
        // cut back to 9; a line of nine fields without the trailing "," is left as is.
        if (fields.size() > kFieldCount && fields.last().trimmed().isEmpty())
            fields.removeLast();
        // A short line still becomes an entry, because fields.value gives an empty text for a
        // missing field.
        if (fields.size() < kFieldCount)
            problem(QStringLiteral("fewer than nine fields"));

        AppListEntry e;
        // One flag covers the three whole-number fields, so any overflow gives a single message,
        // and each overflowing field reads as 0.
        bool fits = true;
        e.firmwareCode = wholeField<qint32>(fields.value(0), &fits);
        e.revision = wholeField<qint16>(fields.value(1), &fits);
        e.modelCode = wholeField<qint16>(fields.value(2), &fits);
        if (!fits)
            problem(QStringLiteral("a number out of range"));
        e.protocolVersion = static_cast<float>(leadingNumberValue(fields.value(3)));
        // A missing caption reads as "None", which keeps the entry out of the system information
        // table.
        e.versionCaption = fields.size() > 4 ? fields.at(4).trimmed() : kNoProgram;
        for (int k = 0; k < kActionCount; ++k) {
            // Action k reads field 5 + k, so the four programs are fields 5 to 8.
            const QString name = fields.size() > 5 + k ? fields.at(5 + k).trimmed() : kNoProgram;
            if (name == kNoProgram) {
                e.appNames[k] = kNoProgram;
            } else if (!isPlainProgramName(name)) {
                problem(QStringLiteral("program name \"%1\" is not a file of the Applications folder (skipped)").arg(name));
                e.appNames[k] = kNoProgram;
            } else {
                e.appNames[k] = name;
            }
        }
        e.productText = productTextFor(e.firmwareCode, e.revision);
        list.entries.append(e);
    }
    return list;
}

bool loadAppNames(const QString& path, AppList& list)
{
    // A missing or unreadable file leaves list untouched. A file that reads replaces list wholly
    // and returns true, even when problems were found.
    if (!QFileInfo(path).isFile())
        return false;
    bool ok = false;
    const QString text = readTextFile(path, &ok);
    if (!ok)
        return false;
    QStringList problems;
    list = parseAppList(text, &problems);
    for (const QString& p : problems)
        handleError(QStringLiteral("loadAppNames"), ErrorInfo{13, p, QStringLiteral("appLst.cfg")});
    return true;
}

int selectApplications(const AppList& list, qint32 firmwareCode)
{
    int selected = 0;
    // No break: the last matching entry wins, so matches at 2 and 5 give 5.
    for (int i = 1; i <= list.count(); ++i)
        if (list.entry(i)->firmwareCode == firmwareCode)
            selected = i;
    return selected;
}

QList<int> versionListEntries(const AppList& list, int modelType, bool module)
{
    QList<int> indexes;
    for (int i = 1; i <= list.count(); ++i) {
        const AppListEntry& e = *list.entry(i);
        // An entry without a configuration program is never offered.
        if (!e.hasProgram(ActionConfiguration))
            continue;
        bool fits;
        // For example, model type 7 without the module accepts codes 7, 10 and 11, while type 4
        // accepts only 4 and 11.
        if (module)
            fits = e.modelCode == 11;
        else
            fits = e.modelCode == modelType || e.modelCode == 11
                || (e.modelCode == 10 && (modelType == 3 || modelType == 7 || modelType == 9));
        if (fits)
            indexes.append(i);
    }
    return indexes;
}

QString applicationsFolder(const QString& launchPadFolder)
{
    return launchPadFolder + QStringLiteral("/Applications");
}

QString appListPath(const QString& launchPadFolder)
{
    return applicationsFolder(launchPadFolder) + QStringLiteral("/appLst.cfg");
}

QString programFilePath(const QString& launchPadFolder, const QString& programName)
{
#ifdef Q_OS_WIN
    // Only on Windows do program files carry ".exe".
    return applicationsFolder(launchPadFolder) + QLatin1Char('/') + programName + QStringLiteral(".exe");
#else
    return applicationsFolder(launchPadFolder) + QLatin1Char('/') + programName;
#endif
}
