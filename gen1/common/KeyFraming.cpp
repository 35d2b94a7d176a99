/*
 * Builds and checks the key frames of the oldest units, and runs a read or a set through the
 * shared exchange helpers. getCfgR sends a read frame and, through askUnit, accepts a reply only
 * when its head, its checksum and the optional fits test all pass. setCfgR sends a set frame with
 * its checksum, then lets confirmedSet read the key back through getCfgR. Hexadecimal texts are
 * read as signed 16-bit or 32-bit numbers, chosen by their length, so read-backs of the scale and
 * retransmit keys may differ from the value by one count.
 */
#include "gen1/common/KeyFraming.h"

#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/text/NumberText.h"
#include "gen1/common/FrameExchange.h"

#include <QStringList>

namespace {
const QChar kCr = QLatin1Char('\r');

// A hexadecimal text as the platform reads a hexadecimal constant: up to four digits a
// signed 16-bit number (8000 to FFFF negative), up to eight a signed 32-bit one.
bool signedHex(const QString& text, qint64* value)
{
    bool ok = false;
    const qint64 raw = text.toLongLong(&ok, 16);
    // Empty text and texts of more than eight digits are refused. Four digits or fewer are cast to
    // 16 bits, so "FFFF" is -1 and "8000" is -32768, while "0FFFF" is 65535.
    if (!ok || text.isEmpty() || text.size() > 8)
        return false;
    *value = text.size() <= 4 ? qint64(qint16(raw)) : qint64(qint32(raw));
    return true;
}

bool withinOne(const QString& a, const QString& b)
{
    qint64 x = 0, y = 0;
    // Example: "FFFF" and "0000" read as -1 and 0, which are within one.
    return signedHex(a, &x) && signedHex(b, &y) && qAbs(x - y) <= 1;
}

// The checksum of an address and a text of hexadecimal byte pairs.
QString keyChecksum(const QString& address, const QString& hexBytes)
{
    // Example: address "01" and bytes "0203" sum to 6, and keyHexText keeps the low byte of ~6,
    // "F9". An odd trailing digit is not added.
    int sum = address.toInt(nullptr, 16);
    for (qsizetype i = 0; i + 1 < hexBytes.size(); i += 2)
        sum += hexBytes.mid(i, 2).toInt(nullptr, 16);
    return keyHexText(~sum, 1);
}

bool readBackAccepted(const QString& key, const QString& value, const QString& readBack)
{
    static const QStringList scaleKeys = {QStringLiteral("RZO"), QStringLiteral("RFL"), QStringLiteral("RZ1"),
                                          QStringLiteral("RF1"), QStringLiteral("RZ2"), QStringLiteral("RF2")};
    if (scaleKeys.contains(key))
        return withinOne(value, readBack);
    // The value's first two digits, the byte, are skipped; the four 16-bit fields start at offsets
    // 2, 6, 10 and 14.
    if (key == QLatin1String("RTX")) {
        // One byte, then four 16-bit fields; the byte is not compared.
        for (int start : {2, 6, 10, 14})
            if (!withinOne(value.mid(start, 4), readBack.mid(start, 4)))
                return false;
        return true;
    }
    // For any other key only an exact match in setCfgR passes.
    return false;
}
} // namespace

QString keyHexText(qint64 number, int bytes)
{
    // A negative number first becomes its 32-bit two's complement: -1 in one byte is "FFFFFFFF"
    // cut to "FF", and 10 in one byte is "A" padded to "0A".
    QString text = QString::number(quint32(number), 16).toUpper();
    const int digits = 2 * bytes;
    if (text.size() < digits)
        text = text.rightJustified(digits, QLatin1Char('0'));
    else if (text.size() > digits)
        text = text.right(digits);
    return text;
}

QString unitAddressHex(const QString& unitId)
{
    // The unit ID's leading number, rounded half to even, in one byte: "12" gives "0C".
    return keyHexText(qint64(roundHalfEven(leadingNumberValue(unitId))), 1);
}

bool keyHasIndex(const QString& key, int modelType)
{
    // RTD carries an index on every model type except 4.
    return key == QLatin1String("ALM") || key == QLatin1String("CHR") || key == QLatin1String("RTX")
        || (key == QLatin1String("RTD") && modelType != 4);
}

bool verifyCsR(const QString& reply, const QString& header)
{
    // The reply must have room for its head and the two checksum digits.
    if (reply.size() < header.size() + 2 || reply.size() < 3)
        return false;
    bool ok = false;
    const int cs = reply.right(2).toInt(&ok, 16);
    if (!ok)
        return false;
    // The sum starts with the address byte at positions 1 and 2, then adds every byte pair from
    // the end of the head up to the checksum. These are the index and value bytes; the key letters
    // are not included.
    int sum = reply.mid(1, 2).toInt(&ok, 16);
    if (!ok)
        return false;
    for (qsizetype i = header.size(); i + 1 < reply.size() - 2; i += 2) {
        const int byte = reply.mid(i, 2).toInt(&ok, 16);
        if (!ok)
            return false;
        sum += byte;
    }
    // This is the same rule keyChecksum uses for set frames: the low byte of the one's complement
    // of the sum.
    return cs == (~sum & 0xFF);
}

QString getCfgR(CommLink& link, const QString& key, const QString& index, int timeoutMs, int tries,
                const std::function<bool(const QString& value)>& fits)
{
    const QString address = unitAddressHex(link.unitId);
    const QString frame = QLatin1Char(':') + address + QLatin1Char('R') + key + index;
    const QString header = QLatin1Char(':') + address + QLatin1Char('*') + key;
    // A reply with another head returns "" without setting done, which leaves the reply to
    // askUnit.
    return askUnit(link, frame + kCr, timeoutMs, tries, [&](QString reply, bool& done) {
        if (!reply.startsWith(header))
            return QString();
        const qsizetype cr = reply.indexOf(kCr);
        // A reply without a CR counts as a bad checksum.
        if (cr < 0)
            return kReplyBadChecksum;
        // Whatever follows the CR is not part of the reply.
        reply.truncate(cr);
        if (!verifyCsR(reply, header))
            return kReplyBadChecksum;
        // The reply's head is as long as the sent frame without its CR. The value therefore starts
        // at frame.size(), after the index, and ends before the two checksum digits.
        const QString value = reply.mid(frame.size(), reply.size() - 2 - frame.size());
        if (fits && !fits(value))
            return kReplyBadChecksum;
        done = true;
        return value;
    });
}

QString setCfgR(CommLink& link, const QString& key, const QString& index, const QString& value, int timeoutMs,
                int tries)
{
    const QString address = unitAddressHex(link.unitId);
    // The checksum covers the address, the index and the value, the same bytes verifyCsR checks in
    // replies.
    const QString frame = QLatin1Char(':') + address + QLatin1Char('S') + key + index + value
        + keyChecksum(address, index + value) + kCr;
    // The read-back always uses three tries, whatever tries the set was given. It passes on an
    // exact match, or within one count for the scale and retransmit keys.
    return confirmedSet(
        link, frame, timeoutMs, tries, [&] { return getCfgR(link, key, index, timeoutMs, 3); },
        [&](const QString& readBack) { return readBack == value || readBackAccepted(key, value, readBack); });
}
