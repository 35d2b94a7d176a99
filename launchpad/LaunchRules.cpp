/*
 * Holds the launch pad's rules that need no window: the model list and lookups in it, the access
 * level from the launch pad's own command line, the settings string handed to a started program,
 * and the firmware date check. firmwareDateFromN turns an N record's two texts into a date,
 * falling back to defaultFirmwareDate when they do not read. firmwareNeedsReboot then compares
 * that date with a fixed cutoff.
 */
#include "launchpad/LaunchRules.h"

#include "common/link/CommLink.h"
#include "common/record/ProgramSettings.h"

namespace {
const QDateTime kRebootBefore(QDate(2011, 11, 7), QTime(16, 30));
} // namespace

QList<ModelListItem> modelListItems(const QString& editionText)
{
    // The order sets the indexes callers get back. The second half repeats the first with module
    // set, so item i + 7 is the module form of item i.
    static const struct { qint16 type; const char* text; } models[] = {
        {3, "RM"}, {7, "HW"}, {9, "QY"}, {6, "NVB"}, {4, "KP"}, {5, "KPZ"}, {8, "KP/NVB"},
    };
    QList<ModelListItem> items;
    for (const auto& m : models)
        items.append({QString::fromLatin1(m.text), m.type, false});
    // The suffix is added only for the edition text exactly "STD".
    const QString suffix = editionText == QLatin1String("STD") ? QStringLiteral(" with PYRX") : QString();
    for (const auto& m : models)
        items.append({QString::fromLatin1(m.text) + suffix, m.type, true});
    return items;
}

int getLstModelIndex(const QList<ModelListItem>& items, int modelType, bool module)
{
    // Relies on modelListItems' two equal halves: with 14 items, a module search covers 7 to 13.
    const int half = int(items.size()) / 2;
    const int first = module ? half : 0;
    const int last = module ? int(items.size()) : half;
    int found = -1;
    // No break: the last match in the half wins.
    for (int i = first; i < last; ++i)
        if (items.at(i).modelType == modelType)
            found = i;
    return found;
}

QString LaunchLevel::letter() const
{
    // Engineering is tested first because ENG sets factory access too.
    if (engineeringAccess)
        return QStringLiteral("E");
    if (factoryAccess)
        return QStringLiteral("F");
    return QStringLiteral("U");
}

LaunchLevel launchLevelFromCommandLine(const QString& commandLine, const std::function<bool()>& askMasterPassword)
{
    LaunchLevel level;
    const bool factory = commandLine == QLatin1String("FACTORY");
    const bool engineering = commandLine == QLatin1String("ENG");
    if (!factory && !engineering)
        return level;
    // A null callback counts as a refusal, and the password is asked only for the two known
    // command lines.
    if (!askMasterPassword || !askMasterPassword())
        return level;
    level.factoryAccess = true;
    level.engineeringAccess = engineering;
    return level;
}

QString encodeSettings(const QString& modelName, const LaunchLevel& level, const QString& editionText,
                       const CfgRecord& record, const CommLink& link)
{
    LaunchSettings s;
    s.userLevel = level.letter();
    s.editionText = editionText;
    s.modelType = record.modelType;
    s.pyrxOption = record.pyrxOption != 0;
    s.modelName = modelName;
    s.firmwareCode = record.firmwareCode;
    s.revision = record.revision;
    s.protocolVersion = record.protocolVersion;
    s.unitId = link.unitId;
    // The serial port number is written only while connected on a serial link, otherwise 0. The
    // serial settings and the TCP host and port are written in every case.
    s.commPort = (link.connected && !link.tcpMode) ? static_cast<qint16>(link.serialPort().portNumber()) : 0;
    s.serialSettings = link.serialPort().settingsText();
    s.tcpHost = link.socket().host();
    s.tcpPort = link.socket().port();
    return formatLaunchSettings(s);
}

QDateTime defaultFirmwareDate()
{
    return QDateTime(QDate(2000, 1, 1), QTime(12, 0));
}

QDateTime firmwareDateFromN(const NRecordData& n)
{
    const QStringList dateParts = n.text1.trimmed().split(QLatin1Char('/'));
    const QStringList timeParts = n.text2.trimmed().split(QLatin1Char(':'));
    if (dateParts.size() != 3 || timeParts.size() != 2)
        return defaultFirmwareDate();
    // Every one of the five parts must read as a whole number, or the default date comes back.
    bool ok[5] = {};
    const int month = dateParts.at(0).toInt(&ok[0]);
    const int day = dateParts.at(1).toInt(&ok[1]);
    const int year = dateParts.at(2).toInt(&ok[2]);
    const int hour = timeParts.at(0).toInt(&ok[3]);
    const int minute = timeParts.at(1).toInt(&ok[4]);
    for (bool b : ok)
        if (!b)
            return defaultFirmwareDate();
    const QDate date(year, month, day);
    const QTime time(hour, minute);
    // An impossible date such as month 13, or a short year such as "11", gives the default date.
    if (!date.isValid() || !time.isValid() || year < 1000)
        return defaultFirmwareDate();
    return QDateTime(date, time);
}

bool firmwareNeedsReboot(qint32 firmwareCode, const QDateTime& firmwareDate)
{
    // Both must hold. A unit whose N record did not read has the default date, which lies before
    // the cutoff, so it needs the utility whenever its code is 20200 or more.
    return firmwareCode >= 20200 && firmwareDate < kRebootBefore;
}
