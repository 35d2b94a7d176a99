// J8WCFG0204 and J4WCFG0204 as programs: the launch pad finds the simulated unit of the line on
// COM5 and its "Configuration and Calibration" starts the line's configurator, which retrieves.
#include "tests/J5wLaunchRun.h"

#ifdef Q_OS_UNIX
TEST(LinePrograms, TheLaunchPadStartsTheLinesConfiguratorAndItRetrieves)
{
    const struct
    {
        int firmware, model;
        const char* program;
        const char* settings;
    } cases[] = {
        {8205, 8, KRV_J8W_PROGRAM, "USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 5,57600,N,8,1,,0,"},
        {4202, 4, KRV_J4W_PROGRAM, "USTD, 4,0,KP, 4202, 1,0.7,00, 5,57600,N,8,1,,0,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        SimIdentity identity = Gen1SimTest::defaultIdentity();
        identity.firmware = c.firmware;
        identity.model = c.model;
        // The last record of a level-6 retrieve.
        j5wtest::expectLaunchPadStartsAndRetrieves(identity, QString::fromLocal8Bit(c.program),
                                                   j5wtest::summedFrame(":00QDDJ,"), c.settings);
    }
}
#endif
