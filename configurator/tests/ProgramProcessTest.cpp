// KRVCFG0202 and KRVCFG0201 run as programs.
#include "common/testsupport/ProgramRun.h"

TEST(ConfiguratorProgram, RefusesToRunWithoutTheSettingsString)
{
    // Each of the two configurator programs is started in turn and must refuse to run, under the
    // given title, without a settings string.
    for (const char* program : {KRV_CONFIGURATOR_PROGRAM, KRV_CONFIGURATOR201_PROGRAM})
        expectRefusalWithoutSettings(QString::fromLocal8Bit(program), QStringLiteral("Stelmarin Configuration"));
}
