/*
 * Names the reboot-repair patch file, either from the settings' firmware code and revision or by
 * parsing the unit's upload reply for a firmware number after "REBOOT", a revision and the
 * banner's flash family. expectedPatchNames lists the candidate names to look for in the folder,
 * and the two message functions build the texts shown when the detection fails or no candidate is
 * there.
 */
#include "upload/PatchFile.h"

#include "upload/LoaderMarks.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// "KRVSYS" + the firmware number's last four digits + "_rev" + revision + the flash family's
// file of the firmware's date.
QString patchName(const QString& firmware, const QString& revision, bool oldFlash)
{
    // Firmware 20200 takes a different dated suffix from every other firmware.
    const QString dated = firmware == QLatin1String("20200") ? QStringLiteral("_20111205_1500_")
                                                              : QStringLiteral("_20111107_1630_");
    const QString tail = oldFlash ? QStringLiteral("A") + dated + QStringLiteral("OldFlash.txt")
                                  : QStringLiteral("B") + dated + QStringLiteral("NewFlash.txt");
    // right(4) drops the first digit: firmware 20201, revision 3, old flash gives
    // "KRVSYS0201_rev3A_20111107_1630_OldFlash.txt".
    return QStringLiteral("KRVSYS") + firmware.right(4) + QStringLiteral("_rev") + revision + tail;
}

} // namespace

bool patchNamedBySettings(qint16 firmwareCode, qint16 revision)
{
    return firmwareCode == 20200 && revision < 5;
}

QString settingsPatchName(qint16 revision)
{
    return QStringLiteral("KRVSYS0200_rev") + QString::number(revision) + QStringLiteral("_20111107_1630.txt");
}

std::optional<QString> replyPatchName(const QString& reply)
{
    const qsizetype reboot = reply.indexOf(LoaderMark::Reboot);
    const std::optional<qint32> family = loaderFamily(reply);
    if (reboot < 0 || !family)
        return std::nullopt;

    QString firmware;
    QString revision;
    const qsizetype v2 = reply.indexOf(QLatin1String("v2"), reboot);
    if (v2 >= 0) {
        // The +1 skips the "v", so "v20201" yields 20201; the revision is the character after the
        // first "rev" anywhere in the reply, not only after "REBOOT".
        firmware = reply.mid(v2 + 1, 5);
        const qsizetype rev = reply.indexOf(QLatin1String("rev"));
        revision = rev >= 0 ? reply.mid(rev + 3, 1) : QString();
    } else {
        // Without "v2", the five characters from the first "2020" after "REBOOT" are the firmware,
        // and the character after the next comma is the revision.
        const qsizetype at = reply.indexOf(QLatin1String("2020"), reboot);
        if (at < 0)
            return std::nullopt;
        firmware = reply.mid(at, 5);
        const qsizetype comma = reply.indexOf(QLatin1Char(','), at);
        revision = comma >= 0 ? reply.mid(comma + 1, 1) : QString();
    }
    if (firmware == QLatin1String("20202"))
        revision = QStringLiteral("2");
    // The name becomes a path in the program's folder: only digits and one plain character.
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    static const QRegularExpression oneCharacter(QStringLiteral("^[0-9A-Za-z]$"));
    if (!fiveDigits.match(firmware).hasMatch() || !oneCharacter.match(revision).hasMatch())
        return std::nullopt;

    // A negative family selects the old-flash name.
    return patchName(firmware, revision, *family < 0);
}

QStringList expectedPatchNames(qint16 firmwareCode, qint16 revision)
{
    if (patchNamedBySettings(firmwareCode, revision))
        return {settingsPatchName(revision)};
    const QString firmware = QString::number(firmwareCode);
    // The reply gives one character of revision; firmware 20202 always takes "2".
    const QString rev = firmware == QLatin1String("20202") ? QStringLiteral("2") : QString::number(revision).left(1);
    return {patchName(firmware, rev, true), patchName(firmware, rev, false)};
}

QString patchDetectionErrorMessage()
{
    return QStringLiteral("Error detecting the unit's configuration.") + QStringLiteral("\r\n")
        + QStringLiteral("Please exit and try again, OR select the correct patch file manually.");
}

QString patchMissingMessage(const QString& folder, const QStringList& names)
{
    const QString crLf = QStringLiteral("\r\n");
    // The folder is shown with the platform's separators, then each expected name on its own line.
    return QStringLiteral("The patch file for the connected unit was not found in the folder ")
        + QDir::toNativeSeparators(folder) + QStringLiteral(":") + crLf + names.join(crLf) + crLf
        + QStringLiteral("Nothing was sent to the unit. Place the patch file in this folder and try again, OR select "
                         "the correct patch file manually.");
}
