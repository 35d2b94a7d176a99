#include "common/report/ConfigFileOpen.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgSettle.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/record/CfgSources.h"
#include "common/record/FirmwareTable.h"
#include "common/services/TextFiles.h"
#include "common/text/NumberText.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// A version number in hundredths; a number too large for any version (a damaged line) is
// kept far above every real one instead of overflowing.
constexpr double kVersionLimit = 1.0e6;
double versionValue(const QString& text)
{
    const double v = leadingNumberValue(text);
    if (v == 0.0) {
        // A number too long to read comes back as 0: take it as the huge number it is.
        const QString t = text.trimmed();
        qsizetype i = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
        for (; i < t.size() && (t[i].isDigit() || t[i] == QLatin1Char('.')); ++i) {
            if (t[i] >= QLatin1Char('1') && t[i] <= QLatin1Char('9'))
                return t.startsWith(QLatin1Char('-')) ? -kVersionLimit : kVersionLimit;
        }
    }
    if (!std::isfinite(v) || v > kVersionLimit)
        return kVersionLimit;
    return v < -kVersionLimit ? -kVersionLimit : v;
}
int hundredths(double value) { return int(roundHalfEven(value * 100.0)); }

QString firmwareText(const CfgRecord& record, const EditionProfile& edition)
{
    CfgRecord copy = record; // the table also sets model fields, which are not wanted here
    QString product;
    QString firmware;
    checkValidFirmware(copy, product, firmware, true, edition);
    return firmware;
}
} // namespace

QString firmwareQuestionText(const QString& fileFirmware, const QString& currentFirmware)
{
    return QStringLiteral("The configuration file you are about to open was created for ") + fileFirmware
           + QStringLiteral(" firmware, but the") + kCrLf
           + QStringLiteral("firmware that is declared or has been detected on a connected unit, is ") + currentFirmware
           + QStringLiteral(" firmware.") + kCrLf + kCrLf
           + QStringLiteral("Please select an option to proceed:") + kCrLf + kCrLf
           + QStringLiteral("<Change>") + kCrLf
           + QStringLiteral("Will modify the structure of the configuration file being opened to become compatible with ")
           + currentFirmware + kCrLf
           + QStringLiteral("firmware. The new configuration file may no longer be compatible with ") + fileFirmware
           + QStringLiteral(" firmware.") + kCrLf + kCrLf
           + QStringLiteral("<Keep>") + kCrLf
           + QStringLiteral("Will retain the configuration file's structure, but the configuration file may not be compatible with")
           + kCrLf + QStringLiteral("the ") + currentFirmware + QStringLiteral(" firmware.") + kCrLf + kCrLf
           + QStringLiteral("<Cancel>") + kCrLf + QStringLiteral("Aborts opening the new configuration file.");
}

QString openCfgFile(QString& path, const CfgRecord& current, CfgRecord& loaded, const ConfigFileContext& context)
{
    const QString& title = context.programTitle;
    const EditionProfile& edition = context.edition;
    const int ownVersion = context.versionMajor * 100 + context.versionMinor;

    bool readable = false;
    const QString content = readTextFile(path, &readable);
    if (!readable) {
        const QString message = QStringLiteral("Can't open file: ") + path;
        myMsgBox(message, MsgBoxFlags::Critical, title);
        return message;
    }

    // Without a version line of either kind the file is no configuration file at all (a
    // picture, an empty or cut-off file, one whose head is gone): telling its user to pick
    // another firmware, or that an intact record line is damaged, would send them the wrong way.
    const QStringList lines = content.split(kCrLf);
    const bool versionLine = std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.startsWith(QLatin1String("TXT = ")) || line.startsWith(QLatin1String("VER = "));
    });
    if (!versionLine) {
        const QString message = QStringLiteral("The file is not a ") + context.productTitle
                                + QStringLiteral(" Configuration File: ") + path + kCrLf
                                + QStringLiteral("Operation cannot be completed.");
        myMsgBox(message, MsgBoxFlags::Critical, title);
        return message;
    }

    loaded.protocolVersion = 0.0f;
    bool older = false;
    int fileVersion = 0;
    // Where an "IFG = " line stands: after which "CFG = " line, by its letter and its number
    // among the lines of that letter.
    QChar lastLetter;
    QHash<QChar, int> linesOfLetter;
    for (const QString& line : lines) {
        const QString head = line.left(6);
        const QString rest = line.mid(6);
        if (head == QLatin1String("IFG = ")) {
            // Not read (the tables it holds never become the record's), but the file's own: its
            // document writes it back as it came, in its place.
            loaded.asCame.keptLines << CfgKeptLine{line, lastLetter, std::max(linesOfLetter.value(lastLetter) - 1, 0)};
            continue;
        }
        if (head == QLatin1String("CFG = ")) {
            lastLetter = rest.isEmpty() ? QChar() : rest.at(0);
            ++linesOfLetter[lastLetter];
        }
        if (head == QLatin1String("NOTES:")) {
            loaded.notes = rest.startsWith(QLatin1Char(' ')) ? rest.mid(1) : rest;
        } else if (head == QLatin1String("TXT = ")) {
            const double layout = versionValue(rest);
            loaded.protocolVersion = float(layout);
            if (hundredths(layout) < edition.layoutTenths * 10)
                older = true;
        } else if (head == QLatin1String("VER = ")) {
            fileVersion = hundredths(versionValue(rest));
            if (fileVersion > ownVersion)
                break;
        } else if (head == QLatin1String("DATE: ")) {
            loaded.date = rest;
        } else if (head == QLatin1String("CFG = ")) {
            CfgFieldFault fault;
            CfgDecodeHooks hooks;
            hooks.fieldFault = &fault;
            const int result = decodeCfgString(rest, loaded, true, edition, hooks);
            if (fault.field > 0) {
                // A line whose sum is right but whose fields are not its layout's is no
                // damage to the data: it is told as the wrong field count it is.
                const bool count = fault.fieldCount >= 0;
                const QString message = (count ? QStringLiteral("A line of the Configuration File has the wrong number "
                                                                "of fields: ")
                                         : fault.missing
                                             ? QStringLiteral("A line of the Configuration File ends early: ")
                                             : QStringLiteral("A line of the Configuration File holds a value that is not "
                                                              "a number in its range: "))
                                        + cfgFieldFaultText(fault)
                                        + QStringLiteral(". Operation cannot be completed.") + kCrLf
                                        + QStringLiteral("CFG = ") + rest;
                myMsgBox(message, MsgBoxFlags::Critical, title);
                return message;
            }
            if (result == CfgRejected) {
                const QString message = QStringLiteral("There is a data integrity error on one line of the Configuration File. "
                                                       "Operation cannot be completed.")
                                        + kCrLf + QStringLiteral("CFG = ") + rest;
                myMsgBox(message, MsgBoxFlags::Critical, title);
                return message;
            }
            if (result == CfgNotSupported) {
                myMsgBox(QStringLiteral("There is a non supported line on the Configuration File. It will be ignored.")
                             + kCrLf + QStringLiteral("CFG = ") + rest,
                         MsgBoxFlags::Exclamation, title);
            }
        }
    }

    if (loaded.protocolVersion == 0.0f || fileVersion > ownVersion) {
        const QString message = QStringLiteral("Version of Configuration File is not compatible. Operation cannot be completed.")
                                + kCrLf + QStringLiteral("Select correct firmware version from Launch Pad!");
        myMsgBox(message, MsgBoxFlags::Critical, title);
        return message;
    }

    if (older) {
        myMsgBox(QStringLiteral("This Configuration File was created with an older version of the KRVCFG software.") + kCrLf
                     + QStringLiteral("Configuration parameters will be upgraded and an <Untitled> file will be created."),
                 MsgBoxFlags::Exclamation, title);
        loaded.protocolVersion = edition.newestProtocol;
        loaded.firmwareCode = edition.newestFirmware;
        loaded.revision = edition.newestRevision;
        path = QStringLiteral("Untitled");
    }

    // Whatever order the file's lines came in, and with or without a W line: the record it
    // gives is the one its saved file gives back.
    settleAsSaved(loaded, edition);
    loaded.modelName = getModelName(loaded, context.editionText);

    if (loaded.modelName != current.modelName) {
        const QString message = QStringLiteral("The file you are about to open was created for a ") + loaded.modelName
                                + QStringLiteral(" model, which is not the same as the ") + current.modelName
                                + QStringLiteral(" model that is currently opened. This is not recommended, and should be "
                                                 "avoided. Click <Cancel> to abort or <OK> to open the file anyway.");
        const int answer = myMsgBox(message, MsgBoxFlags::Exclamation + MsgBoxFlags::OkCancel + MsgBoxFlags::DefaultButton2,
                                    title);
        // Only a real OK opens a file of another model; no answer (another box open) is a Cancel.
        if (answer != MsgBoxResult::Ok)
            return QStringLiteral("New Model Loaded.");
    }

    if (loaded.firmwareCode == current.firmwareCode)
        return QString();

    const int answer = myMsgBox(firmwareQuestionText(firmwareText(loaded, edition), firmwareText(current, edition)),
                                MsgBoxFlags::Question + MsgBoxFlags::YesNoCancel + MsgBoxFlags::DefaultButton2, title, 0,
                                QStringLiteral("Arial"), QStringLiteral("Change"), QStringLiteral("Keep"),
                                QStringLiteral("Cancel"));
    if (answer == MsgBoxResult::Yes) {
        loaded.firmwareCode = current.firmwareCode;
        loaded.revision = current.revision;
        loaded.identification = current.identification;
        return QString();
    }
    if (answer == MsgBoxResult::Cancel)
        return QStringLiteral("New Version/Revision Loaded.");
    return QString(); // Keep, or no answer because another box is open
}
