#pragma once
// The About window of an older-generation program: the suite's frmAbout with this
// generation's version text.
#include <QString>

struct AboutTexts;
struct Gen1Context;
struct UnitInfo;
class QWidget;

// Title, CR LF, "Version " + the program's file name in capitals (cut before "_FACTORY"),
// then at once the level letter ("E" engineering, "F" factory, "U" firmware 8211, else
// none), two blanks and the build comment.
QString getVersionText(const QString& programTitle, const QString& programName, const UnitInfo& unit,
                       const QString& comments);

// The texts of the running program: the version, the given description, the company name,
// the suite's company line and the product line.
AboutTexts gen1AboutTexts(const Gen1Context& ctx, const QString& description);
void showGen1About(const Gen1Context& ctx, const QString& description, QWidget* parent);
