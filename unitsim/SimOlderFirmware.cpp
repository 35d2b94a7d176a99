/*
 * Decides from the identity's firmware and revision which record letters the older firmware
 * answers. An empty letter set means no restriction.
 */
#include "unitsim/SimOlderFirmware.h"

#include "unitsim/SimIdentity.h"

bool simIsOlderFirmware(const SimIdentity& identity)
{
    return identity.firmware == 20200 || identity.firmware == 20201;
}

QString simOlderFirmwareLetters(const SimIdentity& identity)
{
    if (identity.firmware == 20201)
        return QStringLiteral("CDEFGHJTWPIUKLMV");
    if (identity.firmware == 20200)
        return identity.revision >= 5 ? QStringLiteral("CDEFGHJTWPIV") : QStringLiteral("CDEFGHJTWPV");
    return QString();
}

bool simAnswersQuery(const SimIdentity& identity, QChar letter)
{
    const QString letters = simOlderFirmwareLetters(identity);
    // Any firmware other than 20200 or 20201 gives an empty set, so every letter passes.
    return letters.isEmpty() || letters.contains(letter);
}

QString simOlderFixturePath()
{
    return QStringLiteral(":/unitsim/fixtures/model4-protocol10.txt");
}
