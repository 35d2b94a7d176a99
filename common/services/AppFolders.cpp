#include "common/services/AppFolders.h"

#include "common/platform/AppIdentity.h"
#include "common/services/ErrorHandler.h"

#include <QDate>
#include <QDir>

namespace {
int g_yearOverride = 0;

QString normalized(QString path)
{
    path = QDir::fromNativeSeparators(path);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Creates a folder when missing; reports a failure under the caller's name and goes on.
void ensureFolder(const QString& path, const char* procedure)
{
    if (QDir(path).exists() || QDir().mkpath(path))
        return;
    handleError(QString::fromLatin1(procedure),
                {75, QStringLiteral("Path/File access error: ") + path, QStringLiteral("AppFolders")});
}

// The company folder with the product level added when there is one.
QString productFolder(KnownFolder kind, const char* procedure)
{
    QString folder = getCompanyFolder(kind);
    const QString product = getProductName(folder);
    if (!product.isEmpty()) {
        ensureFolder(folder, procedure);
        folder += QLatin1Char('/') + product;
        ensureFolder(folder, procedure);
    }
    return folder;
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
    return productFolder(KnownFolder::Documents, "getPathUser") + QLatin1Char('/');
}

QString getPathTmp()
{
    const QString folder = productFolder(KnownFolder::Documents, "getPathTmp") + QStringLiteral("/Tmp");
    ensureFolder(folder, "getPathTmp");
    return folder + QLatin1Char('/');
}

QString getPathLog()
{
    const int year = g_yearOverride ? g_yearOverride : QDate::currentDate().year();
    QString folder = productFolder(KnownFolder::CommonAppData, "getPathLog") + QStringLiteral("/LogData");
    ensureFolder(folder, "getPathLog");
    folder += QLatin1Char('/') + QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    ensureFolder(folder, "getPathLog");
    return folder + QLatin1Char('/');
}

QString getPathSettings()
{
    return productFolder(KnownFolder::LocalAppData, "getPathSettings") + QLatin1Char('/');
}

void setLogYearOverride(int year)
{
    g_yearOverride = year;
}
