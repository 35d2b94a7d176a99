/*
 * Resolves the three known folders, either from Qt's standard locations or, when KRV_FOLDER_ROOT
 * is set, below that root. Each call reads the variable again, strips trailing slashes and creates
 * the folder. A test switch makes every lookup return empty. A startup function points Qt's
 * user-scope settings at the redirected local folder.
 */
#include "common/platform/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
// This is set only by setKnownFoldersUnavailable. It is checked before the root variable, so even
// a redirected root then yields "".
bool g_unavailable = false;

QString platformFolder(KnownFolder kind)
{
    switch (kind) {
    case KnownFolder::Documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case KnownFolder::LocalAppData:
#ifdef Q_OS_WIN
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
        // On Linux the local application data is the generic configuration folder.
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    case KnownFolder::CommonAppData:
#ifdef Q_OS_WIN
        // When ProgramData is unset this is "", and knownFolderPath then returns "".
        return QDir::fromNativeSeparators(qEnvironmentVariable("ProgramData"));
#else
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#endif
    }
    return {};
}

QString redirectedFolder(const QString& root, KnownFolder kind)
{
    switch (kind) {
    case KnownFolder::Documents: return root + QStringLiteral("/Documents");
    case KnownFolder::LocalAppData: return root + QStringLiteral("/LocalAppData");
    case KnownFolder::CommonAppData: return root + QStringLiteral("/CommonAppData");
    }
    return {};
}

// With the folders redirected, Qt's own settings (the file dialogs' history in the QtProject
// file) go to the redirected local application data too, beside the suite's settings, instead
// of the user's configuration folder. Runs as the application object is made.
void redirectQtSettings()
{
    const QString root = qEnvironmentVariable("KRV_FOLDER_ROOT");
    if (root.isEmpty())
        return;
    const QString folder = redirectedFolder(QDir::fromNativeSeparators(root), KnownFolder::LocalAppData);
    // Both formats are redirected, so a user-scope QSettings of either kind lands in the same
    // folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(redirectQtSettings)

QString knownFolderPath(KnownFolder kind)
{
    if (g_unavailable)
        return {};
    const QString root = qEnvironmentVariable("KRV_FOLDER_ROOT");
    // The root is converted to '/' separators before the subfolder name is added.
    QString path = root.isEmpty() ? platformFolder(kind) : redirectedFolder(QDir::fromNativeSeparators(root), kind);
    if (path.isEmpty())
        return {};
    // At least one character is kept, so "/" stays "/", while "C:/x//" becomes "C:/x".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // mkpath also succeeds when the folder already exists; a failure to create it returns "", as
    // an unavailable folder does.
    if (!QDir().mkpath(path))
        return {};
    return path;
}

void setKnownFoldersUnavailable(bool unavailable)
{
    g_unavailable = unavailable;
}
