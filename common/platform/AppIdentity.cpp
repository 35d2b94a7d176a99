/*
 * Gives the program's name and folder from the running executable, unless a test has set a
 * non-empty override, which then wins for every later call.
 */
#include "common/platform/AppIdentity.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString g_nameOverride;
QString g_folderOverride;
}

QString programName()
{
    if (!g_nameOverride.isEmpty())
        return g_nameOverride;
    const QString path = QCoreApplication::applicationFilePath();
    // With no application file path the name falls back to "Program"; completeBaseName drops only
    // the last extension.
    return path.isEmpty() ? QStringLiteral("Program") : QFileInfo(path).completeBaseName();
}

QString programFolder()
{
    if (!g_folderOverride.isEmpty())
        return g_folderOverride;
    return QCoreApplication::applicationDirPath();
}

QString companyName()
{
    return QStringLiteral(KRV_COMPANY_NAME);
}

QString commandLineText(const QStringList& arguments)
{
    // mid(1) skips the program name, so a list with only that entry gives an empty text.
    return arguments.mid(1).join(QLatin1Char(' '));
}

void overrideProgramName(const QString& name) { g_nameOverride = name; }
void overrideProgramFolder(const QString& folder) { g_folderOverride = folder; }
