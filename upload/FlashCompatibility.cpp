/*
 * Decides whether a firmware file's type fits the connected unit's flash family, and builds the
 * texts for the reset warning and the refused-file box. checkFileCompatibility returns a
 * CompatibilityResult whose code picks one refusal message. Each message is assembled from the
 * shared CR LF, the "too old" sentence and selectFileLine, so every line ends with CR LF.
 * refusedFileMessage then wraps such a message for the error box.
 */
#include "upload/FlashCompatibility.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTooOld = QStringLiteral("The selected file is too old for the connected unit.");

// Suffix "NewFlash" gives "For the connected unit, you must select a file ending with
// <*_NewFlash.txt>." followed by CR LF.
QString selectFileLine(const QString& suffix)
{
    return QStringLiteral("For the connected unit, you must select a file ending with <*_") + suffix
        + QStringLiteral(".txt>.") + kCrLf;
}

} // namespace

QString flashSuffix(qint32 family)
{
    // Family 0 and negative families also get "OldFlash", since only the comparison with 3
    // decides.
    return family < 3 ? QStringLiteral("OldFlash") : QStringLiteral("NewFlash");
}

CompatibilityResult checkFileCompatibility(qint32 family, qint32 fileType, const std::function<bool()>& acceptWarning)
{
    CompatibilityResult result;
    const QString suffix = flashSuffix(family);
    const bool olderType = fileType == 1 || fileType == 2;
    // Only refusals that send the user to another file set suffixToOffer.
    auto refuse = [&](int code, const QString& message, bool offerSuffix) {
        result.code = code;
        result.message = message;
        if (offerSuffix)
            result.suffixToOffer = suffix;
    };
    if (family == 1) {
        if (fileType == 1)
            return result;
        if (fileType == 2) {
            // An empty acceptWarning counts as a refusal, which gives WarningDeclined with no
            // message.
            if (acceptWarning && acceptWarning())
                result.defaultResetAccepted = true;
            else
                result.code = Compatibility::WarningDeclined;
            return result;
        }
    } else if (family == 2) {
        if (fileType == 2)
            return result;
        if (fileType == 1) {
            refuse(Compatibility::TooOld, kTooOld + kCrLf, false);
            return result;
        }
    } else {
        if (olderType) {
            refuse(Compatibility::TooOldOtherFamily, kTooOld + kCrLf + selectFileLine(suffix), true);
            return result;
        }
        // The type bits the family lacks, compared as unsigned so that negative values are plain
        // bit patterns: family 7 with type 5 gives 5 & ~7 = 0 (compatible), and family 3 with type
        // 4 gives 4.
        const quint32 missing = quint32(fileType) & ~quint32(family);
        if (missing == 0)
            return result;
        // Opposite signs mean another flash: type -2 on family 3 gives OtherFlash. Family 3 with
        // type 4, both positive, gives UpgradeNotAllowed.
        if ((fileType < 0 && family > 2) || (fileType > 2 && family < 0))
            refuse(Compatibility::OtherFlash,
                   QStringLiteral("The selected file was created for another type of flash memory.") + kCrLf
                       + selectFileLine(suffix),
                   true);
        else
            refuse(Compatibility::UpgradeNotAllowed,
                   QStringLiteral("The connected unit does not allow upgrade of firmware for selected file.") + kCrLf
                       + QStringLiteral("Check upgrade allowance for your version of Bootloader.") + kCrLf,
                   false);
        return result;
    }
    // Family 1 or 2 and a file of the newer kind.
    refuse(Compatibility::LoaderUpgradeRequired,
           QStringLiteral("The selected file is not compatible with the connected unit.") + kCrLf
               + QStringLiteral("To upload this file, an upgrade of the connected unit Bootloader is required.") + kCrLf
               + selectFileLine(suffix),
           true);
    return result;
}

QString defaultResetWarningText()
{
    return QStringLiteral("WARNING!!!") + kCrLf + kCrLf
        + QStringLiteral("Uploading this file may cause the connected unit to reset to DEFAULT parameter values.") + kCrLf
        + QStringLiteral("Make sure you have a copy of the current parameters to reload after the firmware update.") + kCrLf
        + kCrLf + QStringLiteral("Click <OK> to proceed with firmware upload or <Cancel> to interrupt the process.");
}

// The compatibility message already ends in CR LF, so this adds a blank line before the last
// sentence.
QString refusedFileMessage(const QString& compatibilityMessage)
{
    return QStringLiteral("ERROR!") + kCrLf + kCrLf + compatibilityMessage + kCrLf + QStringLiteral("Upload will be cancelled.");
}
