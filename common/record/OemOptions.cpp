/*
 * Builds the program's branding texts from its program name and loads its logo. oemTextsFor reads
 * the name's first six letters to pick a title suffix, a description lead and a firmware list, and
 * uses fileNameUpper's cut name to choose between the older and newest lists. loadOemOptions takes
 * the running program's name, builds the texts, then reads the logo from the path logoPathFor
 * gives. A failed read is reported but the texts are still returned. versionCaptionText and
 * programBuildComment supply the About window's version line.
 */
#include "common/record/OemOptions.h"

#include "common/platform/AppIdentity.h"
#include "common/services/ErrorHandler.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

bool isLaunchPad(const QString& programName)
{
    // Only the first six characters are compared, ignoring case, so "krvrzl0202" and
    // "KRVRZL_FACTORY" both count as the launch pad; a name shorter than six characters never
    // matches.
    return programName.left(6).compare(QLatin1String("KRVRZL"), Qt::CaseInsensitive) == 0;
}
} // namespace

QString fileNameUpper(const QString& programName)
{
    QString name = programName.toUpper();
    // Only the first "_FACTORY" counts and everything after it is dropped, so
    // "krvcfg0202_factory_x" gives "KRVCFG0202"; a name without it comes back whole in capitals.
    const int cut = name.indexOf(QLatin1String("_FACTORY"));
    return cut >= 0 ? name.left(cut) : name;
}

OemTexts oemTextsFor(const QString& programName)
{
    // The prefix is upper-cased so the comparisons below accept names in any case.
    const QString prefix = programName.left(6).toUpper();
    const QString file = fileNameUpper(programName);
    const QString older = QStringLiteral("KRVSYS0111, KRVSYS0200 or KRVSYS0201.");
    const QString newest = QStringLiteral("KRVSYS0202.");

    QString suffix;
    QString lead;
    QString firmwareList;
    bool perUnit = false;
    if (prefix == QLatin1String("KRVRZL")) {
        suffix = QStringLiteral(" Launch Pad");
    } else if (prefix == QLatin1String("KRVCFG")) {
        suffix = QStringLiteral(" Configuration");
        lead = QStringLiteral("This program is used to configure and calibrate ");
        // A configuration program whose cut name starts with KRVCFG0201 lists the two firmware
        // before the newest; every other KRVCFG name lists only the newest.
        firmwareList = file.startsWith(QLatin1String("KRVCFG0201")) ? QStringLiteral("KRVSYS0200 or KRVSYS0201.") : newest;
    } else if (prefix == QLatin1String("KRVLOG")) {
        suffix = QStringLiteral(" Logged Data Utility");
        lead = QStringLiteral("This program is used to receive and visualize logged data from ");
        firmwareList = file.startsWith(QLatin1String("KRVLOG0201")) ? older : newest;
    } else if (prefix == QLatin1String("KRVMON")) {
        suffix = QStringLiteral(" Monitor");
        lead = QStringLiteral("This program is used to monitor ");
        firmwareList = file.startsWith(QLatin1String("KRVMON0201")) ? older : newest;
    } else {
        // Any other prefix, including an empty or unknown name, is treated as the firmware upload
        // utility, whose description ends in " units." and names no firmware.
        suffix = QStringLiteral(" Firmware Upload Utility");
        lead = QStringLiteral("This program is used to manage firmware updates on ");
        perUnit = true;
    }

    OemTexts t;
    // productTitle already holds its member-initializer value here, so the title is the product
    // title followed by the suffix.
    t.programTitle = t.productTitle + suffix;
    t.companyText = companyName() + kCrLf + QStringLiteral(KRV_PARENT_COMPANY_LINE) + kCrLf + t.productTextTransformer;
    // The launch pad has no lead, so its descriptionText stays empty; the other three named kinds
    // end with the firmware list chosen above.
    if (perUnit)
        t.descriptionText = lead + t.productTextFull + QStringLiteral(" units.");
    else if (!lead.isEmpty())
        t.descriptionText = lead + t.productTextFull + QStringLiteral(", with firmware ") + firmwareList;
    return t;
}

QString logoPathFor(const QString& programName, const QString& programFolder)
{
    QString folder = programFolder;
    // The launch pad keeps its logo one folder down, so "/opt/app" becomes
    // "/opt/app/Applications/Logo.jpg".
    if (isLaunchPad(programName))
        folder += QStringLiteral("/Applications");
    return folder + QStringLiteral("/Logo.jpg");
}

OemTexts loadOemOptions(QImage* logo)
{
    const QString name = programName();
    // The texts are built before the logo is touched and returned whatever the read does, so a bad
    // logo never blanks the captions.
    OemTexts texts = oemTextsFor(name);
    if (logo) {
        const QString path = logoPathFor(name, programFolder());
        QImageReader reader(path);
        QImage image = reader.read();
        // A null image means the read failed. The file's existence then picks the not-found code
        // or the invalid-picture code, and *logo keeps its previous contents.
        if (image.isNull()) {
            const bool missing = !QFileInfo::exists(path);
            handleError(QStringLiteral("loadOemOptions"),
                        ErrorInfo{missing ? 53 : 481,
                                  (missing ? QStringLiteral("File not found: ") : QStringLiteral("Invalid picture: ")) + path,
                                  name});
        } else {
            *logo = std::move(image);
        }
    }
    return texts;
}

QString versionCaptionText(const QString& programTitle, const QString& programName,
                           const QString& buildComment, bool factoryAccess, bool engineeringAccess)
{
    // Engineering access wins over factory access; with neither, the letter is U, the same letters
    // the settings string uses for the user level.
    const QString level = engineeringAccess ? QStringLiteral("E") : factoryAccess ? QStringLiteral("F") : QStringLiteral("U");
    // The build comment and level letter follow the cut file name with no separator: with an empty
    // build comment, "KRVCFG0202" at factory level gives "Version KRVCFG0202F".
    return programTitle + kCrLf + QStringLiteral("Version ") + fileNameUpper(programName) + buildComment + level;
}

QString programBuildComment()
{
    return QStringLiteral(KRV_BUILD_COMMENT);
}
