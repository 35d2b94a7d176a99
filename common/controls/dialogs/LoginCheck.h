#pragma once
#include <QString>
#include <QtGlobal>

// What a typed password opens.
enum class LoginResult {
    Refused,   // empty, wrong, or the unit's password where it is not allowed
    Master,    // the suite's master password
    User       // the unit's own user password
};

// The login decision, without a window. The master password is compared with its salted
// hash (see MasterPassword.h). The unit's user password counts only when allowed and only
// when the text begins with a digit: its leading digits are read as a number, so leading
// zeros and anything after the digits do not count ("0042x" is 42), while a text without
// digits never matches, not even a unit whose password is 0.
LoginResult checkLogin(const QString& typed, bool allowUserPassword, qint64 testPassword,
                       const QString& masterHash);
