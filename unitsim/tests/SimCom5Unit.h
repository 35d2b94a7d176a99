#pragma once
// A simulated unit on a pseudo-terminal named "com5" in a test's folder, ready for the launch
// pad's search: unit ID 00 at the given firmware, revision and baud rate.
#include "unitsim/SimUnitThread.h"

#include <QTemporaryDir>

inline bool startCom5Unit(SimUnitThread& sim, const QTemporaryDir& dir, int firmware, int revision, int baud,
                          QString* error)
{
    SimOptions options;
    options.identity.unitId = QStringLiteral("00");
    options.identity.firmware = firmware;
    options.identity.revision = revision;
    options.ptyPath = dir.filePath(QStringLiteral("com5"));
    options.baud = baud;
    if (!sim.start(options, error))
        return false;
    // A recent firmware date, so the launch pad offers no reboot repair for the older firmware.
    if (firmware == 20201 && !sim.unit().setRecord(QStringLiteral("N,20201,5,06/15/2012,10:30,0,0,0,0,"))) {
        if (error)
            *error = QStringLiteral("the unit refused its N record");
        return false;
    }
    return true;
}
