// KRVLOG0202 run as a program.
#include "common/testsupport/ProgramRun.h"

TEST(LogDataProgram, RefusesToRunWithoutTheSettingsString)
{
    expectRefusalWithoutSettings(QStringLiteral(KRV_LOGDATA_PROGRAM), QStringLiteral("Stelmarin Logged Data Utility"));
}
