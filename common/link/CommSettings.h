#pragma once
#include <QString>
#include <QtGlobal>

// The settings of one link to a unit. The launch pad keeps its saved connections in the
// same form (searchAllPorts, name and model are used only there).
struct CommSettings
{
    bool searchAllPorts = false;
    QString name;
    QString model;
    QString protocol = QStringLiteral("ASCII"); // "ASCII" or "RTU"
    QString unitId = QStringLiteral("00");
    qint16 commPort = 0;
    qint16 dataBits = 8;
    qint16 stopBits = 1;
    qint16 parityIndex = 0;   // 0 none, 1 even, 2 odd
    qint16 baudIndex = 0;     // index into the baud rate texts; above 7: the launch pad's stop codes
    qint32 tcpPort = 0;       // non-zero selects TCP
    QString ipAddress;
};
