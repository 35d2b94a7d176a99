// JVWCFG0202 as a program: started by the launch pad's "Configuration and Calibration" for
// the simulated QY unit it found on COM5, with the model the unit's M record names, it
// retrieves the line's six records.
#include "tests/J5wLaunchRun.h"

#ifdef Q_OS_UNIX

TEST(FkProgram, TheLaunchPadStartsTheConfiguratorForTheModelTheUnitNames)
{
    SimIdentity qy;
    qy.firmware = 10201;
    qy.revision = 3;
    qy.model = 9;
    qy.unitId = QStringLiteral("00");
    j5wtest::expectLaunchPadStartsAndRetrieves(qy, QStringLiteral(KRV_JVW_PROGRAM), j5wtest::wireFrame(":00QDDI,", 1, 232),
                                               "USTD, 9,0,QY, 10201, 3,0.0,00, 5,57600,N,8,1,,0,");
}
#endif
