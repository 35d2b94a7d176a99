// KRVCFG0202 run as a program.
#include "common/testsupport/ProgramRun.h"

TEST(ConfiguratorProgram, RefusesToRunWithoutTheSettingsString)
{
    expectRefusalWithoutSettings(QStringLiteral(KRV_CONFIGURATOR_PROGRAM), QStringLiteral("Stelmarin Configuration"));
}
