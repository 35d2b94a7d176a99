#pragma once
#include <QString>
#include <QStringList>

// Who the running program is: its name (the executable's name without extension, e.g.
// "KRVCFG0202"), its own folder, and the company name of its version information.
// Tests may override the name and folder.
QString programName();
QString programFolder();
QString companyName();

// The program's command line as one text: every argument after the program name joined
// with one blank. The programs take their whole command line as one value (a settings
// string, a file path) written unquoted, so a value the system split at its blanks reads
// the same as one passed whole.
QString commandLineText(const QStringList& arguments);

void overrideProgramName(const QString& name);     // empty: back to the executable's name
void overrideProgramFolder(const QString& folder); // empty: back to the executable's folder
