#pragma once
#include <QString>

// Who the running program is: its name (the executable's name without extension, e.g.
// "KRVCFG0202"), its own folder, and the company name of its version information.
// Tests may override the name and folder.
QString programName();
QString programFolder();
QString companyName();

void overrideProgramName(const QString& name);     // empty: back to the executable's name
void overrideProgramFolder(const QString& folder); // empty: back to the executable's folder
