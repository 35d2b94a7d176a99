// KRVLOG0202 and KRVLOG0201 run as programs.
#include "common/testsupport/ProgramRun.h"

TEST(LogDataProgram, RefusesToRunWithoutTheSettingsString)
{
    for (const char* path : {KRV_LOGDATA_PROGRAM, KRV_LOGDATA201_PROGRAM}) {
        SCOPED_TRACE(path);
        expectRefusalWithoutSettings(QString::fromLocal8Bit(path), QStringLiteral("Stelmarin Logged Data Utility"));
    }
}
