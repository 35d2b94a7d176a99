#pragma once
// Which firmware files a unit's flash family takes. The family is the number the boot
// loader states in its banner; until it has spoken, the firmware table's 1 or 2 stands.
#include <QString>
#include <functional>

// "OldFlash" below family 3, "NewFlash" from 3 on.
QString flashSuffix(qint32 family);

// Codes of checkFileCompatibility.
namespace Compatibility {
constexpr int Compatible = 0;
constexpr int WarningDeclined = 1;     // the user declined the reset-to-defaults warning
constexpr int TooOld = 2;
constexpr int TooOldOtherFamily = 3;
constexpr int OtherFlash = 4;
constexpr int UpgradeNotAllowed = 5;
constexpr int LoaderUpgradeRequired = 6;
}

struct CompatibilityResult
{
    int code = Compatibility::Compatible;
    QString message;          // lines each followed by CR LF; "" for codes 0 and 1
    QString suffixToOffer;    // codes 3, 4 and 6: the suffix the next file dialog offers first
    bool defaultResetAccepted = false;   // family 1, type 2, and the user said OK
};

// Family 1 and 2 take their own type; family 1 takes type 2 only after the warning that the
// unit may reset to its defaults (acceptWarning shows it and says whether the user went on).
// Any other family takes a file whose type bits it all has.
CompatibilityResult checkFileCompatibility(qint32 family, qint32 fileType, const std::function<bool()>& acceptWarning);

// The reset-to-defaults warning (OK and Cancel, Cancel the default).
QString defaultResetWarningText();

// The box that stops an upload for a refused file.
QString refusedFileMessage(const QString& compatibilityMessage);
