#pragma once
#include "common/platform/KnownFolders.h"

#include <QString>

// The program's folders. Every path returned ends with "/". Missing levels are created.
//   user folder       <Documents>/<company>/<product>/
//   temporary folder  <Documents>/<company>/<product>/Tmp/
//   log folder        <common application data>/<company>/<product>/LogData/<yyyy>/
//   settings folder   <local application data>/<company>/<product>/
// When the platform cannot give a known folder, the program's own folder takes the place
// of "<known folder>/<company>" and the product level is left out. A folder that cannot be
// made is reported once in a run (the path is returned all the same).

// The known folder + "/" + the company, without a trailing separator, or the program's folder.
QString getCompanyFolder(KnownFolder kind);

// The installation folder's name: the program's folder cut before "/Applications" (any
// case), its last name; "" when companyFolder is the program's own folder.
QString getProductName(const QString& companyFolder);

QString getPathUser();
QString getPathTmp();
QString getPathLog();
QString getPathSettings();

// The log folder as getPathLog gives it, each missing level made, but nothing reported: for
// the error log itself and for whoever says in its own words what a missing folder costs.
// "" (and why names the level in the way) when the folder is not there. The same for the
// temporary folder.
QString lookUpPathLog(QString* why = nullptr);
QString lookUpPathTmp(QString* why = nullptr);

// For tests: the year the log folder is named after (0: the current year).
void setLogYearOverride(int year);
