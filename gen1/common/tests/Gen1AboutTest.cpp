// The older programs' About window: its version text by level and the window's texts.
#include "common/controls/dialogs/frmAbout.h"
#include "common/link/CommLink.h"
#include "common/platform/AppIdentity.h"
#include "gen1/common/Gen1About.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"

#include <QLabel>
#include <gtest/gtest.h>

TEST(Gen1About, VersionTextByLevel)
{
    // The settings' first letter picks the suffix: F and E add theirs. U adds "U" with firmware
    // 8211 but nothing with 5205. The program name is upper-cased, and its "_FACTORY" tail is
    // dropped.
    const struct { const char* settings; qint16 firmware; const char* program; const char* version; } cases[] = {
        {"FSTD", 5205, "J5WCFG0204_FACTORY", "Version J5WCFG0204F  Build 7"},
        {"ESTD", 5205, "j5wcfg0204", "Version J5WCFG0204E  Build 7"},
        {"USTD", 8211, "J5WCFG0204", "Version J5WCFG0204U  Build 7"},
        {"USTD", 5205, "J5WCFG0204", "Version J5WCFG0204  Build 7"},
    };
    for (const auto& c : cases) {
        UnitInfo unit;
        CommLink link;
        // decodeSettings fills the unit from the settings text. The firmware is set afterwards, so
        // the case's own value decides the suffix.
        decodeSettings(QString::fromLatin1(c.settings) + QStringLiteral(", 1, 5205, KPZ, 5"), unit, link);
        unit.firmware = c.firmware;
        // Title, CRLF, "Version ", program name with suffix, two spaces, then the build text.
        EXPECT_EQ(getVersionText(QStringLiteral("J5W Configuration"), QString::fromLatin1(c.program), unit,
                                 QStringLiteral("Build 7")),
                  QStringLiteral("J5W Configuration\r\n") + QString::fromLatin1(c.version))
            << c.settings << " " << c.program;
    }
}

TEST(Gen1About, WindowShowsTitleVersionAndCompanyLines)
{
    // The name override lasts only while the window's texts are built. It is cleared right after,
    // so other tests see no override.
    overrideProgramName(QStringLiteral("J5WCFG0204_FACTORY"));
    Gen1Context ctx;
    ctx.programTitle = QStringLiteral("J5W Configuration");
    ctx.unit.factoryMode = true;
    frmAbout about(gen1AboutTexts(ctx, QStringLiteral("Configures J5W units.")));
    overrideProgramName(QString());
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About J5W Configuration"));
    // The label shows the version's CRLF as a plain "\n".
    EXPECT_TRUE(about.lblVersion()->text().startsWith(QStringLiteral("J5W Configuration\nVersion J5WCFG0204F  ")));
    EXPECT_EQ(about.lblDescription()->text(), QStringLiteral("Configures J5W units."));
    const QStringList company = about.lblCompany()->text().split(QLatin1Char('\n'));
    ASSERT_GE(company.size(), 2);
    EXPECT_EQ(company.last(), QStringLiteral("Transformer Stelmarin"));
}
