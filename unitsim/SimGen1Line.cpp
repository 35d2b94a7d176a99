/*
 * Answers requests for units whose firmware simGen1Kind recognises, in two formats.
 * SimGen1Handler::handle serves record queries and commands from the unit's stored records.
 * handleLine serves key-format lines from the key map in SimGen1Line, which starts from
 * kKeyFixture. SimGen1Line also holds disturbances that control builds from words: drifts that
 * alter a reply, trailing bytes added to one, silent keys and silent sets. Each is counted down
 * per use, and a negative count is never used up. Every accessor of this shared state locks
 * m_mutex.
 */
#include "unitsim/SimGen1Line.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimGen1Status.h"
#include "unitsim/SimUnit.h"

#include <QMutexLocker>

namespace {

// Keys whose frames carry a two-digit index after the key.
bool indexedKey(const QByteArray& key)
{
    return key == "ALM" || key == "CHR" || key == "RTX" || key == "RTD";
}

bool isHex(const QByteArray& text)
{
    // Only digits and upper-case A–F pass. Empty text passes too, which lets a read line with no
    // value through handleLine's check.
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

QByteArray hexByte(int value)
{
    // Keeps the low byte and pads it to two upper-case digits: 300 gives "2C", 5 gives "05", -1
    // gives "FF".
    return QByteArray::number(value & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// The unit's address as the key framing writes it: the ID's value in two hexadecimal digits.
QByteArray keyAddress(const SimIdentity& identity)
{
    return hexByte(identity.unitId.toInt());
}

const QMap<QString, QString> kKeyFixture = {
    {QStringLiteral("MN1"), QStringLiteral("05")},
    {QStringLiteral("RZ1"), QStringLiteral("0100")},
    {QStringLiteral("RTX00"), QStringLiteral("030FA04E2000000640")},
    {QStringLiteral("RTX01"), QStringLiteral("030FA04E2000000640")},
    {QStringLiteral("ALM00"), QStringLiteral("0002BC000A")},
    {QStringLiteral("ALM01"), QStringLiteral("0002EE000A")},
};

// A record line with one field changed: "+n" adds to its number, any other text replaces it.
QString changeField(const QString& line, int field, const QString& text)
{
    // Field 0 is never changed, and an index past the end returns the line as it was. With
    // "G,57,-40,", field 1 and "+3" give "G,60,-40,". The text "-5" has no plus, so it replaces
    // the field.
    QStringList fields = line.split(QLatin1Char(','));
    if (field < 1 || field >= fields.size())
        return line;
    if (text.startsWith(QLatin1Char('+')))
        fields[field] = QString::number(fields.at(field).trimmed().toLongLong() + text.mid(1).toLongLong());
    else
        fields[field] = text;
    return fields.join(QLatin1Char(','));
}

} // namespace

bool simGen1Firmware(int firmware)
{
    return simGen1Kind(firmware) != SimGen1Kind::None;
}

// Picks the file by kind and, within a kind, by specific firmware numbers. Firmware of no known
// kind gives an empty path.
QString simGen1FixturePath(int firmware)
{
    switch (simGen1Kind(firmware)) {
    case SimGen1Kind::J5W:
        return firmware == 5205 ? QStringLiteral(":/unitsim/fixtures/j5w-level6.txt")
                                : QStringLiteral(":/unitsim/fixtures/j5w-level5.txt");
    case SimGen1Kind::J8W:
        return firmware == 8201 || firmware == 8204 ? QStringLiteral(":/unitsim/fixtures/j8w-level5.txt")
                                                    : QStringLiteral(":/unitsim/fixtures/j8w-level6.txt");
    case SimGen1Kind::J4W:
        return firmware == 4201 ? QStringLiteral(":/unitsim/fixtures/j4w-level5.txt")
                                : QStringLiteral(":/unitsim/fixtures/j4w-level6.txt");
    case SimGen1Kind::JVW:
        return QStringLiteral(":/unitsim/fixtures/jvw.txt");
    case SimGen1Kind::None:
        break;
    }
    return QString();
}

QString simGen1IdentityLine(const SimIdentity& identity)
{
    // The J4W line speaks protocol 0.7, whose V record ends with a 0.
    const int last = simGen1Kind(identity.firmware) == SimGen1Kind::J4W ? 0 : 10;
    // For a non-J4W firmware F and revision R, this gives "V,F,R,10,".
    return QStringLiteral("V,%1,%2,%3,").arg(identity.firmware).arg(identity.revision).arg(last);
}

// Adds the address and each pair of hex digits as a byte, then returns the low byte of the
// complement; an odd trailing digit is ignored. Address 1 with "0A": 1 + 10 = 11, and ~11 has low
// byte 0xF4, giving "F4".
QByteArray simKeyChecksum(int address, const QByteArray& hexBytes)
{
    int sum = address;
    for (qsizetype i = 0; i + 1 < hexBytes.size(); i += 2)
        sum += hexBytes.mid(i, 2).toInt(nullptr, 16);
    return hexByte(~sum);
}

// Keys answer with the fixture values until a set from the line or a control "key" command changes
// them.
SimGen1Line::SimGen1Line() : m_keys(kKeyFixture)
{
}

void SimGen1Line::addDrift(const SimGen1Drift& drift)
{
    QMutexLocker lock(&m_mutex);
    m_drifts.append(drift);
}

void SimGen1Line::addTrailing(const QString& target, const QByteArray& bytes, int times)
{
    QMutexLocker lock(&m_mutex);
    m_trailing.append({target, bytes, times});
}

void SimGen1Line::setSilentSets(bool silent)
{
    QMutexLocker lock(&m_mutex);
    m_silentSets = silent;
}

void SimGen1Line::addSilentKey(const QString& keyAndIndex, int times)
{
    QMutexLocker lock(&m_mutex);
    m_silentKeys.insert(keyAndIndex, times);
}

void SimGen1Line::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_drifts.clear();
    m_trailing.clear();
    m_silentKeys.clear();
    m_silentSets = false;
}

QMap<QString, QString> SimGen1Line::keys() const
{
    QMutexLocker lock(&m_mutex);
    return m_keys;
}

QString SimGen1Line::key(const QString& keyAndIndex) const
{
    QMutexLocker lock(&m_mutex);
    return m_keys.value(keyAndIndex);
}

void SimGen1Line::setKey(const QString& keyAndIndex, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    m_keys.insert(keyAndIndex, value);
}

QStringList SimGen1Line::keySets() const
{
    QMutexLocker lock(&m_mutex);
    return m_keySets;
}

void SimGen1Line::storeKey(const QString& keyAndIndex, const QString& value)
{
    QMutexLocker lock(&m_mutex);
    m_keys.insert(keyAndIndex, value);
    // Unlike setKey, a value heard from the line is also logged as key plus value, e.g. "MN10A",
    // for keySets.
    m_keySets.append(keyAndIndex + value);
}

bool SimGen1Line::silentSets() const
{
    QMutexLocker lock(&m_mutex);
    return m_silentSets;
}

bool SimGen1Line::takeSilentKey(const QString& keyAndIndex)
{
    QMutexLocker lock(&m_mutex);
    auto it = m_silentKeys.find(keyAndIndex);
    if (it == m_silentKeys.end() || it.value() == 0)
        return false;
    // A count of 0 means not silent. A positive count drops by one, and the entry goes at zero. A
    // negative count keeps the key silent for good.
    if (it.value() > 0 && --it.value() == 0)
        m_silentKeys.erase(it);
    return true;
}

QString SimGen1Line::applyDrift(const QString& target, const QString& line, bool keyValue)
{
    QMutexLocker lock(&m_mutex);
    // Per reply, only the first entry for the target with uses left applies; later entries for the
    // same target wait until it is used up. For a key, the planted text replaces the whole value
    // and the field is ignored.
    for (qsizetype i = 0; i < m_drifts.size(); ++i) {
        SimGen1Drift& d = m_drifts[i];
        if (d.target != target || d.times == 0)
            continue;
        const QString changed = keyValue ? d.text : changeField(line, d.field, d.text);
        if (d.times > 0 && --d.times == 0)
            m_drifts.removeAt(i);
        return changed;
    }
    return line;
}

QByteArray SimGen1Line::takeTrailing(const QString& target)
{
    QMutexLocker lock(&m_mutex);
    // Uses the same counting as applyDrift: the first live entry for the target, removed at zero,
    // kept for good when negative.
    for (qsizetype i = 0; i < m_trailing.size(); ++i) {
        Trailing& t = m_trailing[i];
        if (t.target != target || t.times == 0)
            continue;
        const QByteArray bytes = t.bytes;
        if (t.times > 0 && --t.times == 0)
            m_trailing.removeAt(i);
        return bytes;
    }
    return {};
}

QString SimGen1Line::control(const QStringList& words, SimUnit& unit, QStringList* answer)
{
    const QString what = words.value(0).toLower();
    // A missing word means once, and "always" means -1 (never used up); otherwise the word must be
    // a number from 1.
    auto timesOf = [](const QString& word, bool* ok) {
        if (word.isEmpty() || word.compare(QLatin1String("always"), Qt::CaseInsensitive) == 0) {
            *ok = true;
            return word.isEmpty() ? 1 : -1;
        }
        const int n = word.toInt(ok);
        *ok = *ok && n >= 1;
        return n;
    };
    bool ok = false;
    if (what == QLatin1String("drift") && (words.size() == 4 || words.size() == 5)) {
        // drift <letter> <field> <text|+n> [times|always]   or   drift <key> - <value> [times]
        SimGen1Drift d;
        d.target = words.at(1);
        // "-" stores field 0 as a placeholder for a key drift, whose field applyDrift ignores.
        d.field = words.at(2) == QLatin1String("-") ? 0 : words.at(2).toInt(&ok);
        if (words.at(2) != QLatin1String("-") && (!ok || d.field < 1))
            return QStringLiteral("the field is a number from 1 (\"-\" for a key)");
        d.text = words.at(3);
        d.times = timesOf(words.value(4), &ok);
        if (!ok)
            return QStringLiteral("times must be a number from 1 or \"always\"");
        addDrift(d);
    } else if (what == QLatin1String("trailing") && (words.size() == 3 || words.size() == 4)) {
        const int times = timesOf(words.value(3), &ok);
        if (!ok)
            return QStringLiteral("times must be a number from 1 or \"always\"");
        addTrailing(words.at(1), words.at(2).toLatin1(), times);
    } else if (what == QLatin1String("silentsets") && words.size() == 2) {
        setSilentSets(words.at(1).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0);
    } else if (what == QLatin1String("key") && words.size() == 3) {
        if (!isHex(words.at(2).toLatin1()))
            return QStringLiteral("a key's value is upper-case hexadecimal digits");
        setKey(words.at(1), words.at(2));
    } else if (what == QLatin1String("keys") && words.size() == 1) {
        const QMap<QString, QString> all = keys();
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            *answer << it.key() + QLatin1Char(' ') + it.value();
    } else if (what == QLatin1String("firmware") && (words.size() == 2 || words.size() == 3)) {
        SimIdentity identity = unit.identity();
        identity.firmware = words.at(1).toInt(&ok);
        if (!ok)
            return QStringLiteral("the firmware is a number");
        if (words.size() == 3) {
            identity.revision = words.at(2).toInt(&ok);
            if (!ok)
                return QStringLiteral("the revision is a number");
        }
        unit.setIdentity(identity);
    } else {
        return QStringLiteral("unknown command (try help)");
    }
    // An empty string means success. Only "keys" fills answer, with one "name value" line per key
    // in map order.
    return {};
}

bool SimGen1Handler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    // Returning true with nothing added to reply leaves the unit silent. In key format,
    // record-style requests always end this way.
    if (!simGen1Firmware(unit.identity.firmware))
        return false;
    // An older unit answers what it knows and nothing else; in key format no record frame.
    if (unit.identity.keyFormat)
        return true;
    const QString& body = request.body;
    // Only the exact form "QDD" + letter + "," is a query, and an unknown letter gets no reply.
    // The reply is the record after any drift, followed by any trailing bytes planted for that
    // letter.
    if (body.startsWith(QLatin1String("QDD")) && body.size() == 5 && body.at(4) == QLatin1Char(',')) {
        const QChar letter = body.at(3);
        if (!unit.records.contains(letter))
            return true;
        const QString line = m_line->applyDrift(QString(letter), unit.records.record(letter), false);
        reply.add(unit.recordReply(line) + m_line->takeTrailing(QString(letter)));
        return true;
    }
    // "CS," also sets clockText. "CS," and "CZ," go to the service log instead of the records. Any
    // other letter stores its line, so "CG,57,-40," stores "G,57,-40," as record G.
    if (body.size() >= 3 && body.at(0) == QLatin1Char('C') && body.at(1).isLetter() && body.at(2) == QLatin1Char(',')) {
        const QString line = body.mid(1);
        if (line.startsWith(QLatin1String("S,")))
            unit.clockText = line.mid(2);
        if (line.startsWith(QLatin1String("S,")) || line.startsWith(QLatin1String("Z,")))
            unit.serviceLog.append(line);
        else
            unit.records.set(line);
        // With silent sets, the write still takes effect but no acknowledge is added.
        if (!m_line->silentSets())
            reply.add(unit.ackReply(QStringLiteral("ACK=OK")), kSimGen1SetReplyMs);
        return true;
    }
    return true;
}

bool SimGen1Handler::handleLine(const QByteArray& line, const QString&, SimUnitState& unit, SimReply& reply)
{
    if (!unit.identity.keyFormat || !simGen1Firmware(unit.identity.firmware))
        return false;
    const QByteArray address = keyAddress(unit.identity);
    // ":" AA "R"|"S" key [index] [value CS] CR
    if (line.size() < 8 || line.at(0) != ':' || !line.endsWith('\r') || line.mid(1, 2) != address)
        return line != "\r";
    const char kind = line.at(3);
    const QByteArray key = line.mid(4, 3);
    QByteArray rest = line.mid(7, line.size() - 8);
    if (!isHex(rest))
        return true;
    QByteArray index;
    // For ALM, CHR, RTX and RTD, the first two hex digits after the key are the index, so
    // ":01RALM01\r" reads key ALM01.
    if (indexedKey(key)) {
        index = rest.left(2);
        rest = rest.mid(2);
    }
    const QString name = QString::fromLatin1(key + index);
    const int addressValue = address.toInt(nullptr, 16);
    if (kind == 'R' && rest.isEmpty()) {
        // A planted silent read is used up before the key is looked up, even when the map lacks
        // the key. Unknown keys get no reply.
        if (m_line->takeSilentKey(name) || !m_line->keys().contains(name))
            return true;
        const QByteArray value = m_line->applyDrift(name, m_line->key(name), true).toLatin1();
        reply.add(":" + address + "*" + key + index + value + simKeyChecksum(addressValue, index + value) + "\r"
                  + m_line->takeTrailing(name));
        return true;
    }
    // The last two hex digits are the checksum and the rest is the value. With address 01,
    // ":01SMN10AF4\r" stores MN1 = "0A" (1 + 0x0A = 11, complemented to F4) and is answered
    // ":01*MN10AF4\r" unless sets are silent.
    if (kind == 'S' && rest.size() >= 2) {
        const QByteArray value = rest.left(rest.size() - 2);
        if (rest.right(2) != simKeyChecksum(addressValue, index + value))
            return true;   // a set with a wrong checksum is not heard
        m_line->storeKey(name, QString::fromLatin1(value));
        if (!m_line->silentSets())
            reply.add(":" + address + "*" + key + index + value + simKeyChecksum(addressValue, index + value) + "\r",
                      kSimGen1SetReplyMs);
        return true;
    }
    // Any other kind letter, or a read that carries a value, gets no reply.
    return true;
}
