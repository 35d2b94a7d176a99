#pragma once
#include <QByteArray>
#include <QString>

// The master password that every login of the suite accepts. It is a setting shared by all
// programs: the line "MasterPassword = <hash>" of the suite settings file
//   <local application data>/<company>/suite.ini
// holding only a salted hash, "sha256$<salt, hex>$<SHA-256 of salt + password, hex>".
// Without the line (or without the file) the factory default applies; a file that exists
// but cannot be read, or a malformed line, lets no master password in. The password itself
// is never stored, logged or kept beyond the check.

// The suite settings file; "" when the platform gives no local application data folder.
QString suiteSettingsFilePath();

// A new salted hash of a password (random salt unless one is given).
QString makePasswordHash(const QString& password, const QByteArray& salt = {});

// True when the typed text is the password the stored hash was made from. A hash text
// that is malformed matches nothing.
bool passwordMatchesHash(const QString& typed, const QString& storedHash);

// True for a hash text of the form above.
bool isPasswordHash(const QString& text);

// The master password's hash in force: the suite setting, else the factory default.
QString masterPasswordHash();

// Replaces the master password in the suite settings file, keeping every other line.
// The password must be 1 to 7 characters (the login box takes no more). Returns false
// (with a reason) when refused or when the file cannot be written.
bool setMasterPassword(const QString& password, QString* errorText = nullptr);

// Back to the factory default: removes the setting.
bool resetMasterPassword(QString* errorText = nullptr);
