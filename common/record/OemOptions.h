#pragma once
// The program's branding: title, product texts, description and company texts, logo.
#include "common/record/ProductTexts.h"

#include <QString>

class QImage;

struct OemTexts
{
    QString programTitle;           // "Stelmarin" + the program's title suffix
    QString productTitle = product::title();
    QString productTextOld = product::textOld();
    QString productTextTransformer = product::textTransformer();
    QString productTextEnhanced = product::textEnhanced();
    QString productTextFull = product::textFull();
    QString companyText;            // three lines joined by CR LF
    QString descriptionText;        // the About window's description
};

// The branding of the program named programName (e.g. "KRVCFG0202"). Pure: no files.
OemTexts oemTextsFor(const QString& programName);

// Where the program's logo is: programFolder + "/Logo.jpg"; the launch pad's logo sits in
// its "Applications" subfolder.
QString logoPathFor(const QString& programName, const QString& programFolder);

// The texts of the running program, and its logo into logo (when given). A missing or
// unreadable logo is reported under "loadOemOptions" and the texts are still set.
OemTexts loadOemOptions(QImage* logo);

// The About window's version text: the title, CR LF, "Version ", the program's file name in
// capitals cut before "_FACTORY", the build comment and the user level letter.
QString versionCaptionText(const QString& programTitle, const QString& programName,
                           const QString& buildComment, bool factoryAccess, bool engineeringAccess);

// The program's file name in capitals, cut before "_FACTORY".
QString fileNameUpper(const QString& programName);

// The build comment of this build's version information.
QString programBuildComment();
