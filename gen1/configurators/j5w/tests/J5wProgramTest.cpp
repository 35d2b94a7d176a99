// J5WCFG0204 as a program: started by the launch pad's "Configuration and Calibration" for
// the simulated J5W unit it found on COM5, it retrieves the unit's configuration.
#include "tests/J5wLaunchRun.h"

#ifdef Q_OS_UNIX

TEST(J5wProgram, TheLaunchPadStartsTheConfiguratorAndItRetrieves)
{
    // The last record of a level-6 retrieve.
    j5wtest::expectLaunchPadStartsAndRetrieves(Gen1SimTest::defaultIdentity(), QStringLiteral(KRV_J5W_PROGRAM),
                                               j5wtest::wireFrame(":00QDDJ,", 1, 233),
                                               "USTD, 5,0,KPZ, 5205, 1,0.0,00, 5,57600,N,8,1,,0,");
}
#endif
