#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>

// The unit an older-generation program was started for, as the settings string names it,
// and the identity the unit reported at the first successful connect of the run.
struct UnitInfo
{
    qint16 firmware = 0;        // e.g. 5201, 5205, 8211
    qint16 revision = 0;
    qint16 modelType = 0;       // 3 RM, 4 KP, 5 KPZ, 6 NVB, 7 HW, 8 KP/NVB, 9 QY
    QString modelText;          // the model name the launch pad wrote; shown in messages
    bool pyrxOption = false;    // auxiliary module fitted
    bool engMode = false;       // engineering level
    bool factoryMode = false;   // factory level (also at engineering level)
    float protocolVersion = 0.0f;
    QString unitIdentity;       // "" until the first "V" answer; a program may preset it
};

// The firmware numbers and model types one older-generation program serves.
struct Gen1ServedUnits
{
    struct FirmwareRange
    {
        int first, last;
    };
    QList<FirmwareRange> firmware;
    QList<int> modelTypes;
};

// Each instrument line's units: its configurator and its monitor serve the same.
inline const Gen1ServedUnits kJ4wServedUnits{{{4201, 4299}}, {4}};
inline const Gen1ServedUnits kJ5wServedUnits{{{5201, 5299}}, {5}};
inline const Gen1ServedUnits kJ8wServedUnits{{{8201, 8205}}, {8}};
inline const Gen1ServedUnits kJvwServedUnits{{{10201, 10299}}, {3, 7, 9}};
