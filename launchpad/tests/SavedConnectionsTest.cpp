// The saved-connections file: reading a line, writing an editor row, and the round trip.
#include "launchpad/SavedConnections.h"

#include "common/services/ConfigKeys.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Fields in order: name, model, unit id, port or "Search", baud, parity, data bits, stop bits, IP
// address, TCP port.
TEST(SavedConnections, LinesIntoConnections)
{
    // "Search" sets searchAllPorts with port 1. A baud of 9600 becomes baudIndex 4, and an empty
    // TCP port reads as 0.
    const CommSettings search = parseSavedConnection(QStringLiteral("Substation 4,KP,05,Search,9600,N,8,1,,,"));
    EXPECT_EQ(search.name, QStringLiteral("Substation 4"));
    EXPECT_EQ(search.model, QStringLiteral("KP"));
    EXPECT_EQ(search.unitId, QStringLiteral("05"));
    EXPECT_EQ(search.commPort, 1);
    EXPECT_TRUE(search.searchAllPorts);
    EXPECT_EQ(search.baudIndex, 4);
    EXPECT_EQ(search.tcpPort, 0);

    // A numeric port turns searching off. 57600 becomes baudIndex 1, "E" becomes parityIndex 1,
    // and the data and stop bits are kept as numbers.
    const CommSettings fixed = parseSavedConnection(QStringLiteral("Bench,KP with PYRX,01,3,57600,E,7,2,,0,"));
    EXPECT_FALSE(fixed.searchAllPorts);
    EXPECT_EQ(fixed.commPort, 3);
    EXPECT_EQ(fixed.baudIndex, 1);
    EXPECT_EQ(fixed.parityIndex, 1);
    EXPECT_EQ(fixed.dataBits, 7);
    EXPECT_EQ(fixed.stopBits, 2);

    // Port 0 together with an IP address makes the connection an Ethernet one, not a search.
    const CommSettings ethernet = parseSavedConnection(QStringLiteral("Yard,NVB,02,0,19200,N,8,1,10.0.0.7,502,"));
    EXPECT_FALSE(ethernet.searchAllPorts);
    EXPECT_TRUE(isEthernet(ethernet));
    EXPECT_EQ(ethernet.ipAddress, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(ethernet.tcpPort, 502);

    // A baud that is not in the list, such as 14400, falls back to index 3 (19200), and "O"
    // becomes parity index 2.
    const CommSettings odd = parseSavedConnection(QStringLiteral("Odd,KP,00,2,14400,O,8,1,,"));
    EXPECT_EQ(odd.baudIndex, 3);   // not in the list: 19200
    EXPECT_EQ(odd.parityIndex, 2);

    // Missing fields take defaults: an empty unit id, baud index 3, parity index 0, data bits 0,
    // and searching on.
    const CommSettings shortLine = parseSavedConnection(QStringLiteral("Short,KP"));
    EXPECT_EQ(shortLine.unitId, QString());
    EXPECT_EQ(shortLine.baudIndex, 3);
    EXPECT_EQ(shortLine.parityIndex, 0);
    EXPECT_EQ(shortLine.dataBits, 0);
    EXPECT_TRUE(shortLine.searchAllPorts);

    // The empty line between the two CRLF-ended lines yields no connection.
    EXPECT_EQ(parseSavedConnections(QStringLiteral("A,KP,00,1,9600,N,8,1,,,\r\n\r\nB,KP,00,2,9600,N,8,1,,,\r\n")).size(), 2);
}

TEST(SavedConnections, RowsIntoLinesAndBack)
{
    CommSettings serial;
    serial.name = QStringLiteral("Bench");
    serial.model = QStringLiteral("KP");
    serial.unitId = QStringLiteral("3");
    serial.commPort = 1;
    serial.searchAllPorts = true;
    serial.baudIndex = 4;
    serial.parityIndex = 1;
    // savedRowFor pads the unit id to two digits ("3" becomes "03"), shows a searching port as
    // "Search", and names parity index 1 "Even".
    const SavedRow row = savedRowFor(serial);
    EXPECT_EQ(row[ColUnitId], QStringLiteral("03"));
    EXPECT_EQ(row[ColPort], QStringLiteral("Search"));
    EXPECT_EQ(row[ColParity], QStringLiteral("Even"));
    // A false second argument writes a serial line: the baud cell comes out as 9600 from index 4
    // and the parity as its letter "E". The two trailing fields stay empty.
    const QString line = getTextToSave(row, false);
    EXPECT_EQ(line, QStringLiteral("Bench,KP,03,Search,9600,E,8,1,,,"));
    const CommSettings back = parseSavedConnection(line);
    EXPECT_TRUE(back.searchAllPorts);
    // Parsing the line and rebuilding the row gives back the same cells.
    EXPECT_EQ(savedRowFor(back), row);

    // An Ethernet row keeps its hidden serial cells but writes port "0".
    SavedRow ethernet = row;
    ethernet[ColName] = QStringLiteral("Yard, east");   // a "," would shift the fields
    ethernet[ColPort] = QStringLiteral("7");
    ethernet[ColIp] = QStringLiteral("10.0.0.7");
    ethernet[ColTcpPort] = QStringLiteral("502");
    // The comma in the name is dropped, and a true second argument writes port "0" whatever the
    // port cell holds.
    const QString ethernetLine = getTextToSave(ethernet, true);
    EXPECT_EQ(ethernetLine, QStringLiteral("Yard east,KP,03,0,9600,E,8,1,10.0.0.7,502,"));
    const CommSettings tcp = parseSavedConnection(ethernetLine);
    EXPECT_FALSE(tcp.searchAllPorts);
    EXPECT_EQ(tcp.tcpPort, 502);
}

// An empty file setting and a setting naming a missing file both give an empty list. Only an
// existing file is parsed.
TEST(SavedConnections, ListComesFromTheFileTheSettingNames)
{
    QTemporaryDir dir;
    setConfigKey(kSavedConfigurationsKey, QString());
    EXPECT_TRUE(loadSavedList().isEmpty());
    const QString path = dir.path() + QStringLiteral("/units.cfg");
    setConfigKey(kSavedConfigurationsKey, path);
    EXPECT_TRUE(loadSavedList().isEmpty());   // named but missing
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("A,KP,00,Search,9600,N,8,1,,,\r\nB,NVB,01,0,19200,N,8,1,127.0.0.1,5001,\r\n");
    file.close();
    const QList<CommSettings> list = loadSavedList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).name, QStringLiteral("B"));
    // The setting is cleared again so that later tests do not read this temporary file.
    setConfigKey(kSavedConfigurationsKey, QString());
}
