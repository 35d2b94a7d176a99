/*
 * Derives how a unit frames replies from its identity: the protocol version its firmware speaks,
 * whether replies carry two-byte checksums, and whether a "K" acknowledge is expected. It also
 * builds the banner sent when only the boot loader runs.
 */
#include "unitsim/SimIdentity.h"

#include "unitsim/SimLoaderState.h"

QByteArray simBootBanner()
{
    return simLoaderBanner(SimLoaderOptions()) + QByteArrayLiteral("Firmware NOK\r\n");
}

int SimIdentity::protocolTenths() const
{
    switch (firmware) {
    case 20202: return 11;
    case 20200:
    case 20201:
    case 10200: return 10;
    case 8211: return 9;
    case 4201:
    case 4202: return 7;
    // Any other firmware up to 20202, 8201 for example, gives 0 and so two-byte checksums under
    // Auto.
    default: return firmware > 20202 ? 11 : 0;
    }
}

bool SimIdentity::binaryChecksum() const
{
    switch (checksum) {
    case Checksum::Decimal: return false;
    case Checksum::Binary: return true;
    case Checksum::Auto: break;
    }
    return protocolTenths() < 10;
}

bool SimIdentity::expectsAcknowledge() const
{
    return firmware > 20202 || (firmware == 20202 && revision > 2);
}
