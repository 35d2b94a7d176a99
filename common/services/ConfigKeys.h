#pragma once
#include <QString>

// The program's settings file: <settings folder>/<program name>.ini, one "key = value"
// line per setting, lines ended by CR LF, the last one too.
QString configKeyFilePath();

// The value of a key, "" when the file or the key is missing. A key matches only at the
// start of a line followed by " = ".
QString getConfigKey(const QString& key);

// Stores a value: replaces the key's line in place or appends a new last line. A file
// that exists but cannot be read is left as it is (the error is reported).
void setConfigKey(const QString& key, const QString& value);
