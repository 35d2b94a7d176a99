/*
 * Checks how fileFilterFromPattern turns the program's bar-separated pattern form into a dialog
 * filter and a default suffix. Each name and pattern pair gives its name, and several names are
 * joined with ";;". The suffix is the given extension in lower case without a leading dot, and
 * empty input gives empty output. The fixed filter and suffix for configuration files are also
 * checked.
 */
#include "common/report/FileDialogs.h"

#include <gtest/gtest.h>

TEST(FileDialogs, FiltersFromTheProgramsPatternForm)
{
    struct Case {
        const char* pattern;
        const char* extension;
        const char* filter;
        const char* suffix;
    };
    const Case cases[] = {
        {"Configuration Files (*.txt)|*.txt|", "TXT", "Configuration Files (*.txt)", "txt"},
        {"Calibration Profiles (*.cal)|*.cal|", ".CAL", "Calibration Profiles (*.cal)", "cal"},
        {"Logged Data Files (*.log)|*.log|CSV Files (*.csv)|*.csv|", "LOG",
         "Logged Data Files (*.log);;CSV Files (*.csv)", "log"},
        // No trailing bar, no pattern part: the name still reaches the dialog.
        {"Script Files (*.sim)", "sim", "Script Files (*.sim)", "sim"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        // Every pattern here is ASCII, so Latin-1 conversion keeps it intact. Each failure message
        // names the pattern, so a failing case can be told apart.
        const FileFilter f = fileFilterFromPattern(QString::fromLatin1(c.pattern), QString::fromLatin1(c.extension));
        EXPECT_EQ(f.filter, QString::fromLatin1(c.filter)) << c.pattern;
        EXPECT_EQ(f.defaultSuffix, QString::fromLatin1(c.suffix)) << c.pattern;
    }
    EXPECT_EQ(configFileFilter(), QStringLiteral("Configuration Files (*.txt)"));
    EXPECT_EQ(configFileSuffix(), QStringLiteral("txt"));
}
