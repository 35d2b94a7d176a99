/*
 * Prepares the context's link, reads the settings string into the record, the program settings and
 * the link, and keeps the receive timer running once the link is open.
 */
#include "upload/UploadContext.h"

#include "common/record/FirmwareTable.h"
#include "common/unitio/UnitIo.h"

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
    applyLinkChoice(link, program.link);
    QString product;
    QString firmware;
    // The product and firmware texts this call fills are not used here.
    checkValidFirmware(record, product, firmware, false);
    return modelName;
}

void UploadContext::startReceiving()
{
    link.keepTimer = true;
    link.commTimer().start();
}
