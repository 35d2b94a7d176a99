// J8WCFG0204 and J4WCFG0204 as programs: the launch pad finds the simulated unit of the line on
// COM5 and its "Configuration and Calibration" starts the line's configurator, which retrieves.
#include "tests/LaunchPadStart.h"

#ifdef Q_OS_UNIX
TEST(LinePrograms, TheLaunchPadStartsTheLinesConfiguratorAndItRetrieves)
{
    const j5wtest::LaunchPadStart cases[] = {
        {8205, 8, QStringLiteral(KRV_J8W_PROGRAM), QStringLiteral("USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 5,57600,N,8,1,,0,"),
         'J'},
        {4202, 4, QStringLiteral(KRV_J4W_PROGRAM), QStringLiteral("USTD, 4,0,KP, 4202, 1,0.7,00, 5,57600,N,8,1,,0,"), 'J'},
    };
    for (const j5wtest::LaunchPadStart& c : cases) {
        SCOPED_TRACE(c.firmware);
        j5wtest::expectLaunchPadStartsConfigurator(c);
    }
}
#endif
