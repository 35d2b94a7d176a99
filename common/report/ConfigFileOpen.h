#pragma once
// Reading a configuration file (the report file's machine part) into a scratch record.
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"

#include <QString>

// What opening a file needs to know about the running program.
struct ConfigFileContext
{
    QString programTitle = QStringLiteral("Stelmarin Configuration"); // boxes' title, caption
    QString editionText = QStringLiteral("STD");  // for the model name
    int versionMajor = 2;                         // the program's own version: 2.02
    int versionMinor = 2;
    QString productTitle = QStringLiteral("Stelmarin");  // the product word of the messages
    // The edition's layouts, firmware table, older-file threshold ("TXT = " below its own
    // value) and upgrade firmware. Its version should match versionMajor.versionMinor.
    EditionProfile edition;

    // The context of a program of that edition, its version included.
    static ConfigFileContext forEdition(const EditionProfile& edition)
    {
        ConfigFileContext c;
        c.versionMajor = edition.versionMajor;
        c.versionMinor = edition.versionMinor;
        c.edition = edition;
        return c;
    }
};

// Reads the file at path into loaded (a scratch record) and checks it against the
// program's version and the open configuration current (never changed), by the edition's
// layouts. Asks the user where the two differ. The result is empty when loaded may replace current; any other
// text means nothing is to be loaded (the user has been told, or cancelled). path becomes
// "Untitled" when an older file (a "TXT = " value below the edition's own) was upgraded to the
// edition's newest firmware. A file with neither a "TXT = " nor a "VER = "
// line is refused as not being a configuration file; one whose versions do not fit, as a
// configuration file of another version.
QString openCfgFile(QString& path, const CfgRecord& current, CfgRecord& loaded, const ConfigFileContext& context);

// The firmware question's text for a file of fileFirmware opened over currentFirmware.
QString firmwareQuestionText(const QString& fileFirmware, const QString& currentFirmware);
