#pragma once
// Everything one run of the upload utility works on: the configuration record (firmware,
// model, flash family), the settings it was started with and the link to the unit. The
// upload window owns one context; nothing here is global.
#include "common/link/CommLink.h"
#include "common/record/CfgRecord.h"
#include "common/record/ProgramSettings.h"

#include <QString>

class UploadContext
{
public:
    UploadContext();
    UploadContext(const UploadContext&) = delete;
    UploadContext& operator=(const UploadContext&) = delete;

    CfgRecord record;
    ProgramSettings program;
    CommLink link;
    QString modelName;   // the settings' model-name field (it also selects the window's modes)

    // Link settings the utility starts with: 300 ms minimum time-out, 20 busy retries, a
    // 100 ms receive timer.
    void prepareLink();
    // Reads the settings string into the record, the program settings and the link, and
    // looks the firmware up (which gives the default flash family). Returns the model name.
    QString applySettings(const QString& settingsString);
    // Once the link is open: the receive timer runs on, whatever the replies.
    void startReceiving();
};
