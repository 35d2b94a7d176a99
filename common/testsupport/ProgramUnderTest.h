#pragma once
// Tests that build a program's main window in the test process: the process speaks as that
// program (its name gives the branding) from the suite's Applications folder (where its logo
// is), for the life of the object.
#include "common/platform/AppIdentity.h"

#include <QString>

class ProgramUnderTest
{
public:
    explicit ProgramUnderTest(const QString& name)
    {
        overrideProgramName(name);
        const QString suite = qEnvironmentVariable("KRV_SUITE_DIR");
        if (!suite.isEmpty())
            overrideProgramFolder(suite + QStringLiteral("/Applications"));
    }
    ~ProgramUnderTest()
    {
        overrideProgramName(QString());
        overrideProgramFolder(QString());
    }
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;
};
