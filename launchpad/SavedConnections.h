#pragma once
// The saved-connections file: one connection a line, ten fields each followed by ",":
// name, model text, unit ID, serial port (or "Search"; "0" for Ethernet), baud rate,
// parity initial, data bits, stop bits, IP address, TCP port. Serial connections come
// first, then the Ethernet ones.
#include "common/link/CommSettings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The key of the launch pad's settings file that names the file.
inline const QString kSavedConfigurationsKey = QStringLiteral("Saved Configurations File");

// The baud rates of the link, index 0 (115200) to 7 (1200).
QStringList savedBaudTexts();
QStringList savedParityNames();

// One line into a connection. Missing fields read as empty texts (numbers 0, baud 19200,
// parity none); port 0 (also "Search") means port 1, and with no IP address a search over
// all ports.
CommSettings parseSavedConnection(const QString& line);

// Every non-empty line of a file's text.
QList<CommSettings> parseSavedConnections(const QString& text);

// The connections of the file the settings key names; an empty list when no file is set
// or it cannot be read.
QList<CommSettings> loadSavedList();

// The ten cells of an editor row.
using SavedRow = std::array<QString, 10>;
enum SavedColumn {
    ColName = 0, ColModel, ColUnitId, ColPort, ColBaud, ColParity, ColDataBits, ColStopBits, ColIp, ColTcpPort
};

// A connection as the editor shows it: unit ID as two digits, "Search" for a port search,
// the baud text and the parity name.
SavedRow savedRowFor(const CommSettings& c);

// An Ethernet row's TCP port cell as the number it stands for: a whole number from 1 to
// 65535, with blanks around it, leading zeros or a "+" allowed; nullopt for anything else,
// which the file would give back as port 0, reaching no unit.
std::optional<int> savedTcpPort(const QString& cell);

// Why an editor row may not be saved; "" when it may (an Ethernet row needs a TCP port of
// savedTcpPort).
QString savedRowRefusal(const SavedRow& row, bool ethernet);

// One file line of an editor row: all cells each followed by ",", the parity as its
// initial and, for an Ethernet row, the serial port as "0" and the TCP port as its number.
QString getTextToSave(const SavedRow& row, bool ethernet);

// A connection is Ethernet when it has an IP address.
inline bool isEthernet(const CommSettings& c) { return !c.ipAddress.isEmpty(); }
