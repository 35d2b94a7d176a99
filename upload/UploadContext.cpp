#include "upload/UploadContext.h"

#include "common/record/FirmwareTable.h"

namespace {
constexpr int kReceiveTickMs = 100;
}

UploadContext::UploadContext() = default;

void UploadContext::prepareLink()
{
    prepareProgramLink(link, kReceiveTickMs);
}

QString UploadContext::applySettings(const QString& settingsString)
{
    modelName = decodeSettings(settingsString, program, record);
    const LinkChoice& choice = program.link;
    link.setCommSettings(choice.settings);
    link.connected = choice.connected;
    QString product;
    QString firmware;
    checkValidFirmware(record, product, firmware, false);
    return modelName;
}

void UploadContext::startReceiving()
{
    link.keepTimer = true;
    link.commTimer().start();
}
