/*
 * Stores and checks the suite master password as a salted SHA-256 line in a settings file shared
 * by all programs. makePasswordHash builds the "sha256$salt$digest" text, parseHash splits and
 * checks it, and passwordMatchesHash recomputes the digest from the stored salt.
 * masterPasswordHash reads the file through settingsLines. setMasterPassword and
 * resetMasterPassword both go through writeSetting, which rewrites the whole file and changes only
 * the MasterPassword line.
 */
#include "common/controls/dialogs/MasterPassword.h"

#include "common/platform/AppIdentity.h"
#include "common/platform/KnownFolders.h"
#include "common/services/TextFiles.h"
#include "common/text/Latin1.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const QString kKey = QStringLiteral("MasterPassword");
const QString kScheme = QStringLiteral("sha256");
constexpr int kSaltBytes = 16;
constexpr int kMaxPasswordLength = 7;   // the login box's limit

// The factory default: the hash of the seven digits every unit's documentation gives.
const QString kDefaultHash = QStringLiteral(
    "sha256$9a33ff1f5f46d1475926313fbc2e422e$a88d6ff5c39792e3b8595086725b44faa4a5f032724365ce196d44135b0d6dfa");

// The salt bytes go first, then the password as UTF-8; makePasswordHash and passwordMatchesHash
// both rely on this order.
QByteArray digest(const QByteArray& salt, const QString& password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(password.toUtf8());
    return h.result();
}

bool parseHash(const QString& stored, QByteArray* salt, QByteArray* hash)
{
    // Whitespace at either end is dropped before splitting, so a padded stored value still parses.
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 3 || parts[0] != kScheme)
        return false;
    const auto isHex = [](const QString& s) {
        if (s.isEmpty() || s.size() % 2)
            return false;
        // Hex digits of either case are accepted, and QByteArray::fromHex reads both.
        for (QChar c : s)
            if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
                return false;
        return true;
    };
    if (!isHex(parts[1]) || !isHex(parts[2]))
        return false;
    *salt = QByteArray::fromHex(parts[1].toLatin1());
    *hash = QByteArray::fromHex(parts[2].toLatin1());
    // The salt may be any even-length hex, but the digest must be exactly the 32 bytes of SHA-256;
    // the comparison in passwordMatchesHash depends on this length.
    return hash->size() == 32;
}

// Lines of the settings file without their line ends; ok false when it exists but cannot be read.
QStringList settingsLines(const QString& path, bool* ok)
{
    *ok = true;
    // A missing file reads as no lines with ok left true, so callers fall back to the default
    // instead of failing.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    const QString text = readTextFile(path, ok);
    if (!*ok)
        return {};
    // Lines are split on CR LF only, and trailing empty lines are dropped so that rewriting does
    // not pile blank lines at the end.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isKeyLine(const QString& line)
{
    return line.startsWith(kKey + QStringLiteral(" = "));
}

bool writeSetting(const QString* value, QString* errorText)
{
    const QString path = suiteSettingsFilePath();
    if (path.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("No folder for the suite settings.");
        return false;
    }
    bool ok = false;
    QStringList lines = settingsLines(path, &ok);
    if (!ok) {
        // Rewriting a file that could not be read would lose the other programs' settings.
        if (errorText)
            *errorText = QStringLiteral("Cannot read ") + path;
        return false;
    }
    bool replaced = false;
    // The first key line takes the new value in place. Every later duplicate is removed, and with
    // a null value every key line is removed.
    for (qsizetype i = 0; i < lines.size();) {
        if (isKeyLine(lines[i])) {
            if (value && !replaced) {
                lines[i] = kKey + QStringLiteral(" = ") + *value;
                replaced = true;
                ++i;
            } else {
                lines.removeAt(i);
            }
        } else {
            ++i;
        }
    }
    // When there is no key line yet, the setting goes at the end.
    if (value && !replaced)
        lines.append(kKey + QStringLiteral(" = ") + *value);
    if (!QDir().mkpath(QFileInfo(path).path())) {
        if (errorText)
            *errorText = QStringLiteral("Cannot create the folder of ") + path;
        return false;
    }
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += latin1Bytes(l + QStringLiteral("\r\n"));
    return saveBytesFile(path, bytes, errorText);
}
} // namespace

QString suiteSettingsFilePath()
{
    const QString folder = knownFolderPath(KnownFolder::LocalAppData);
    if (folder.isEmpty())
        return {};
    return folder + QLatin1Char('/') + companyName() + QStringLiteral("/suite.ini");
}

QString makePasswordHash(const QString& password, const QByteArray& salt)
{
    QByteArray s = salt;
    // An empty salt means a fresh one: 16 bytes from the system random generator, which become 32
    // hex characters in the text.
    if (s.isEmpty()) {
        s.resize(kSaltBytes);
        for (int i = 0; i < kSaltBytes; ++i)
            s[i] = char(QRandomGenerator::system()->bounded(256));
    }
    return kScheme + QLatin1Char('$') + QString::fromLatin1(s.toHex()) + QLatin1Char('$')
        + QString::fromLatin1(digest(s, password).toHex());
}

bool passwordMatchesHash(const QString& typed, const QString& storedHash)
{
    QByteArray salt, expected;
    if (!parseHash(storedHash, &salt, &expected))
        return false;
    const QByteArray got = digest(salt, typed);
    // Same time whatever the position of the first difference.
    unsigned char diff = 0;
    // The loop runs over the 32 expected bytes, and got is a SHA-256 result of the same length.
    for (int i = 0; i < expected.size(); ++i)
        diff |= static_cast<unsigned char>(got[i] ^ expected[i]);
    return diff == 0;
}

bool isPasswordHash(const QString& text)
{
    QByteArray salt, hash;
    return parseHash(text, &salt, &hash);
}

QString masterPasswordHash()
{
    bool ok = false;
    const QStringList lines = settingsLines(suiteSettingsFilePath(), &ok);
    if (!ok)
        return {};   // a changed password that cannot be read must not fall back to the default
    for (const QString& line : lines)
        if (isKeyLine(line))
            return line.mid(kKey.size() + 3).trimmed();
    return kDefaultHash;
}

bool setMasterPassword(const QString& password, QString* errorText)
{
    // An empty or too-long password is refused before the file is touched.
    if (password.isEmpty() || password.size() > kMaxPasswordLength) {
        if (errorText)
            *errorText = QStringLiteral("The master password must have 1 to 7 characters.");
        return false;
    }
    const QString hash = makePasswordHash(password);
    return writeSetting(&hash, errorText);
}

bool resetMasterPassword(QString* errorText)
{
    // A null value makes writeSetting remove every key line, so masterPasswordHash returns the
    // default again.
    return writeSetting(nullptr, errorText);
}
