/*
 * Builds the About window's texts for an older-generation program from its context and shows the
 * suite's frmAbout modally with them. showGen1About calls gen1AboutTexts, which takes the version
 * caption from getVersionText and the company line from the OEM texts.
 */
#include "gen1/common/Gen1About.h"

#include "common/controls/dialogs/frmAbout.h"
#include "common/platform/AppIdentity.h"
#include "common/record/OemOptions.h"
#include "gen1/common/Gen1Context.h"

QString getVersionText(const QString& programTitle, const QString& programName, const UnitInfo& unit,
                       const QString& comments)
{
    // Engineering mode outranks factory mode, which outranks the firmware test: a unit with both
    // modes set gets "E", firmware 8211 with neither mode gets "U", and anything else gets no
    // letter.
    const QString level = unit.engMode ? QStringLiteral("E")
                          : unit.factoryMode ? QStringLiteral("F")
                          : unit.firmware == 8211 ? QStringLiteral("U")
                                                  : QString();
    // The letter follows the upper-cased file name with no blank between them.
    return programTitle + QStringLiteral("\r\nVersion ") + fileNameUpper(programName) + level + QStringLiteral("  ")
           + comments;
}

AboutTexts gen1AboutTexts(const Gen1Context& ctx, const QString& description)
{
    AboutTexts texts;
    texts.programTitle = ctx.programTitle;
    texts.versionCaption = getVersionText(ctx.programTitle, programName(), ctx.unit, programBuildComment().trimmed());
    texts.descriptionText = description;
    texts.companyText = oemTextsFor(programName()).companyText;
    return texts;
}

void showGen1About(const Gen1Context& ctx, const QString& description, QWidget* parent)
{
    frmAbout about(gen1AboutTexts(ctx, description), parent);
    about.exec();
}
