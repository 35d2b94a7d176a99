#include "common/services/AppFolders.h"

#include "common/platform/AppIdentity.h"
#include "common/services/ErrorHandler.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
int g_yearOverride = 0;

QString normalized(QString path)
{
    path = QDir::fromNativeSeparators(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Creates a folder when missing; false and why when it is not there afterwards.
bool makeFolder(const QString& path, QString* why)
{
    if (QDir(path).exists() || QDir().mkpath(path))
        return true;
    // The first level that is not a folder says what is in the way.
    QString level = normalized(path);
    QString missing = level;
    while (!level.isEmpty() && !QFileInfo(level).isDir()) {
        missing = level;
        const int cut = level.lastIndexOf(QLatin1Char('/'));
        level = cut > 0 ? level.left(cut) : QString();
    }
    const QFileInfo blocker(missing);
    if (blocker.exists() || blocker.isSymLink())
        *why = QDir::toNativeSeparators(missing) + QStringLiteral(" is a file, not a folder");
    else
        *why = QStringLiteral("no folder can be made in ") + QDir::toNativeSeparators(level);
    return false;
}

// Makes each level of a folder path while the levels above it could be made: a failure is
// reported under the procedure's name, once in a run for each folder (a program that looks
// the folder up again and again, at each capture or entry of the error log, would otherwise
// say it each time); with why, nothing is reported and why gets the failure.
struct FolderMaker
{
    const char* procedure;
    QString* why = nullptr;
    mutable bool failed = false;

    void operator()(const QString& folder) const
    {
        QString failure;
        if (failed || makeFolder(folder, &failure))
            return;
        failed = true;
        if (why) {
            *why = failure;
            return;
        }
        static QSet<QString> reported;
        if (reported.contains(folder))
            return;
        reported.insert(folder);
        handleError(QString::fromLatin1(procedure),
                    {75, QStringLiteral("Path/File access error: ") + folder + QStringLiteral(" (") + failure
                             + QLatin1Char(')'),
                     QStringLiteral("AppFolders")});
    }
};

// The company folder with the product level added when there is one.
QString productFolder(KnownFolder kind, const FolderMaker& make)
{
    QString folder = getCompanyFolder(kind);
    const QString product = getProductName(folder);
    if (!product.isEmpty()) {
        make(folder);
        folder += QLatin1Char('/') + product;
        make(folder);
    }
    return folder;
}

// The temporary folder, its levels made by make.
QString tmpFolder(const FolderMaker& make)
{
    const QString folder = productFolder(KnownFolder::Documents, make) + QStringLiteral("/Tmp");
    make(folder);
    return folder + QLatin1Char('/');
}

// The log folder, its levels made by make.
QString logFolder(const FolderMaker& make)
{
    QString folder = productFolder(KnownFolder::CommonAppData, make) + QStringLiteral("/LogData");
    make(folder);
    folder += QLatin1Char('/') + QStringLiteral("%1").arg(g_yearOverride ? g_yearOverride : QDate::currentDate().year(),
                                                           4, 10, QLatin1Char('0'));
    make(folder);
    return folder + QLatin1Char('/');
}

// A folder made without a report: "" (and why) when it is not there.
QString lookUp(QString (*folderOf)(const FolderMaker&), QString* why)
{
    QString failure;
    const QString folder = folderOf({"", &failure});
    if (why)
        *why = failure;
    return failure.isEmpty() ? folder : QString();
}
} // namespace

QString getCompanyFolder(KnownFolder kind)
{
    const QString known = knownFolderPath(kind);
    if (known.isEmpty())
        return normalized(programFolder());
    return normalized(known) + QLatin1Char('/') + companyName();
}

QString getProductName(const QString& companyFolder)
{
    const QString own = normalized(programFolder());
    if (normalized(companyFolder) == own)
        return {};
    QString folder = own;
    const int cut = folder.indexOf(QLatin1String("/Applications"), 0, Qt::CaseInsensitive);
    if (cut >= 0)
        folder = folder.left(cut);
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

QString getPathUser()
{
    return productFolder(KnownFolder::Documents, {"getPathUser"}) + QLatin1Char('/');
}

QString getPathTmp()
{
    return tmpFolder({"getPathTmp"});
}

QString lookUpPathTmp(QString* why)
{
    return lookUp(tmpFolder, why);
}

QString getPathLog()
{
    return logFolder({"getPathLog"});
}

QString lookUpPathLog(QString* why)
{
    return lookUp(logFolder, why);
}

QString getPathSettings()
{
    return productFolder(KnownFolder::LocalAppData, {"getPathSettings"}) + QLatin1Char('/');
}

void setLogYearOverride(int year)
{
    g_yearOverride = year;
}
