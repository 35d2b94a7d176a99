// The launch pad finds a KRVSYS0111 unit on COM5 in its second pass, and "Configuration and
// Calibration" starts KRVCFG0111, which retrieves the unit's records at the end of its load.
#include "gen1/configurators/krvsys0111/tests/Krv111SimHost.h"
#include "tests/Gen1LaunchRun.h"

#ifdef Q_OS_UNIX
TEST(Krv111Launch, TheLaunchPadStartsTheConfiguratorWhichRetrieves)
{
    expectLaunchPadStartsAndRetrieves(krv111test::krv111Unit(), QStringLiteral(KRV_KRV111_PROGRAM),
                                      gen1Frame(":00QDDJ,", 0x01, 0xE9),
                                      "USTD, 4,0,KP, 8211, 2,0.9,00, 5,57600,N,8,1,,0,");
}
#endif
