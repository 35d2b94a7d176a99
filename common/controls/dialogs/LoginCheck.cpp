#include "common/controls/dialogs/LoginCheck.h"

#include "common/controls/dialogs/MasterPassword.h"

#include <limits>

namespace {
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The number formed by the leading digits; false when the text does not begin with one.
bool leadingDigits(const QString& text, qint64* value)
{
    if (text.isEmpty() || !isAsciiDigit(text.front()))
        return false;
    qint64 v = 0;
    for (QChar c : text) {
        if (!isAsciiDigit(c))
            break;
        if (v > (std::numeric_limits<qint64>::max() - 9) / 10)
            return false;   // too long to be any unit's password
        v = v * 10 + (c.unicode() - '0');
    }
    *value = v;
    return true;
}
} // namespace

LoginResult checkLogin(const QString& typed, bool allowUserPassword, qint64 testPassword,
                       const QString& masterHash)
{
    if (typed.isEmpty())
        return LoginResult::Refused;
    if (passwordMatchesHash(typed, masterHash))
        return LoginResult::Master;
    qint64 number = 0;
    if (allowUserPassword && leadingDigits(typed, &number) && number == testPassword)
        return LoginResult::User;
    return LoginResult::Refused;
}
