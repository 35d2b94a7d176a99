/*
 * Keeps the unit's configuration as a map from record letter to record text, fills it from fixture
 * text or the compiled-in resource files, and rewrites the V and N records in place. Every fixture
 * load goes through loadText, which checks every line before it replaces the whole map, so a
 * failed load leaves the store as it was. applyIdentity picks one of three V record layouts by
 * firmware line and protocol and carries fields over from the existing V record where the layout
 * allows. simModelBits gives the model flags both for the option word and for the older protocol's
 * separate flag fields.
 */
#include "unitsim/SimRecordStore.h"

#include "unitsim/SimGen1Line.h"
#include "unitsim/SimGen1Status.h"
#include "unitsim/SimIdentity.h"
#include "unitsim/SimOlderFirmware.h"
#include "unitsim/SimProtocol09Status.h"

#include <QFile>
#include <QStringList>

// The default fixtures are compiled into this static library; its users need not know.
static void initFixtureResources()
{
    // A function-local static runs Q_INIT_RESOURCE only on the first path lookup; later calls just
    // read the flag.
    static const bool done = [] {
        Q_INIT_RESOURCE(unitsim);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Option word bits: 32 marks the module as fitted, and 2048 (insulation life) is cleared for the
// older firmware.
const int kModuleBit = 32;
const int kInsulationLifeBit = 2048;

// Every field is followed by a comma, so {"N","1"} becomes "N,1,", which is the trailing-comma
// form that loadText demands.
QString joinFields(const QStringList& fields)
{
    QString text;
    for (const QString& f : fields)
        text += f + QLatin1Char(',');
    return text;
}

} // namespace

// For example, model 5 gives 4|8 = 12 and model 8 gives 4|16 = 20. Model 3 gives 0, which is a
// valid model, while -1 means no model; callers clamp -1 to 0 with qMax.
int simModelBits(int model)
{
    switch (model) {
    case 3: return 0;
    case 4: return 4;
    case 5: return 4 | 8;
    case 6: return 16;
    case 7: return 1;
    case 8: return 4 | 16;
    case 9: return 2;
    default: return -1;
    }
}

QString SimRecordStore::letters() const
{
    QString text;
    // QMap iterates in key order, so the letters come out sorted, e.g. "MNV".
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it)
        text += it.key();
    return text;
}

bool SimRecordStore::set(const QString& record)
{
    // Only the letter and the comma are checked; unlike loadText, no trailing comma is required. A
    // record for an existing letter replaces the old one.
    if (record.size() < 2 || record.at(1) != QLatin1Char(','))
        return false;
    m_records.insert(record.at(0), record);
    return true;
}

bool SimRecordStore::loadText(const QString& text, QString* error)
{
    QMap<QChar, QString> loaded;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // CRs are stripped so that CRLF fixtures still pass the trailing-comma test below.
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.size() < 2 || line.at(1) != QLatin1Char(',') || !line.endsWith(QLatin1Char(','))) {
            if (error)
                *error = QStringLiteral("line %1 is not a record string (letter, \",\", fields each ended by \",\")").arg(i + 1);
            return false;
        }
        // When a letter appears twice, the later line wins.
        loaded.insert(line.at(0), line);
    }
    // The store is replaced only after every line has passed.
    m_records = loaded;
    return true;
}

bool SimRecordStore::loadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString lineError;
    if (!loadText(QString::fromLatin1(file.readAll()), &lineError)) {
        if (error)
            *error = path + QStringLiteral(": ") + lineError;
        return false;
    }
    return true;
}

QString SimRecordStore::defaultFixturePath(int model, bool aux)
{
    initFixtureResources();
    // Only models 6 and 8 have fixtures of their own. Every other number, unknown ones included,
    // gets model 4's fixture, or its aux variant when the module is fitted.
    if (model == 6 || model == 8)
        return QStringLiteral(":/unitsim/fixtures/model%1.txt").arg(model);
    return aux ? QStringLiteral(":/unitsim/fixtures/model4-aux.txt")
               : QStringLiteral(":/unitsim/fixtures/model4.txt");
}

bool SimRecordStore::setFirmwareDate(const QString& monthDayYear, const QString& hoursMinutes)
{
    // A comma would split into extra fields and shift the record.
    if (monthDayYear.contains(QLatin1Char(',')) || hoursMinutes.contains(QLatin1Char(',')))
        return false;
    // A missing record yields [""], which is emptied, given "N" and padded with "0" to nine
    // fields, so fields 3 and 4 always exist.
    QStringList fields = record(QLatin1Char('N')).split(QLatin1Char(','));
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    if (fields.isEmpty())
        fields << QStringLiteral("N");
    while (fields.size() < 9)
        fields << QStringLiteral("0");
    fields[3] = monthDayYear;
    fields[4] = hoursMinutes;
    m_records.insert(QLatin1Char('N'), joinFields(fields));
    return true;
}

bool SimRecordStore::loadDefaults(int model, bool aux, QString* error)
{
    return loadFile(defaultFixturePath(model, aux), error);
}

QString SimRecordStore::defaultFixturePath(const SimIdentity& identity)
{
    // Older firmware is checked before protocol 0.9, so it takes precedence.
    if (simIsOlderFirmware(identity)) {
        initFixtureResources();
        return simOlderFixturePath();
    }
    if (simIsProtocol09(identity)) {
        initFixtureResources();
        return simProtocol09FixturePath();
    }
    return defaultFixturePath(identity.model, identity.aux);
}

bool SimRecordStore::loadDefaults(const SimIdentity& identity, QString* error)
{
    return loadFile(defaultFixturePath(identity), error);
}

void SimRecordStore::applyIdentity(const SimIdentity& identity)
{
    if (simGen1Firmware(identity.firmware)) {
        // The V record is replaced whole, and the early return skips the option word rewrite
        // below.
        m_records.insert(QLatin1Char('V'), simGen1IdentityLine(identity));
        // A JVW-line unit is one of three models and says which in its M record.
        if (simGen1Kind(identity.firmware) == SimGen1Kind::JVW)
            m_records.insert(QLatin1Char('M'), QStringLiteral("M,%1,").arg(identity.model));
        return;
    }
    const int protocol = identity.protocolTenths();
    if (protocol >= 7 && protocol <= 9) {
        // Units of the older protocol carry their model as separate flags (0.8 and 0.9) or
        // not at all (0.7, where the firmware fixes the model).
        QStringList old{QStringLiteral("V"), QString::number(identity.firmware), QString::number(identity.revision),
                        QStringLiteral("0")};
        // Protocol 0.7 keeps four fields. Protocol 0.8 adds the 16, 8 and 4 flags, the aux flag,
        // 65280 or 0, and a 0, making ten fields. Protocol 0.9 adds 0 and the 1 and 2 flags,
        // making thirteen.
        if (protocol >= 8) {
            const int bits = qMax(0, simModelBits(identity.model));
            auto flag = [bits](int bit) { return (bits & bit) ? QStringLiteral("1") : QStringLiteral("0"); };
            old << flag(16) << flag(8) << flag(4) << (identity.aux ? QStringLiteral("1") : QStringLiteral("0"))
                << (identity.aux ? QStringLiteral("65280") : QStringLiteral("0")) << QStringLiteral("0");
            if (protocol == 9)
                old << QStringLiteral("0") << flag(1) << flag(2);
        }
        // A unit that changes its model keeps its options (initial differential, relay map,
        // DNP3) and, with the module still fitted, the channels installed on it.
        const QStringList before = record(QLatin1Char('V')).split(QLatin1Char(','));
        // The stored record ends with ",", so its split has one more (empty) field than old; a
        // matching length and firmware mean the same layout. Field 8 (65280 when aux) keeps a
        // previous nonzero value while aux is fitted.
        if (before.size() == old.size() + 1 && before.value(1) == old.at(1)) {
            for (int field : {3, 9, 10})
                if (field < old.size())
                    old[field] = before.at(field);
            if (protocol >= 8 && identity.aux && before.at(8).toLongLong() != 0)
                old[8] = before.at(8);
        }
        m_records.insert(QLatin1Char('V'), joinFields(old));
        return;
    }
    QStringList fields = record(QLatin1Char('V')).split(QLatin1Char(','));
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    if (fields.isEmpty())
        fields << QStringLiteral("V");
    while (fields.size() < 6)
        fields << QStringLiteral("0");
    int options = fields.at(3).toInt();
    // This clears all five model bits and the module bit before setting them again. For example,
    // options 2052 (2048|4) with model 6 and aux fitted give 2048|16|32 = 2096.
    options &= ~(1 | 2 | 4 | 8 | 16 | kModuleBit);
    options |= qMax(0, simModelBits(identity.model)) | (identity.aux ? kModuleBit : 0);
    if (simIsOlderFirmware(identity))
        options &= ~kInsulationLifeBit; // that firmware has no insulation life
    fields[1] = QString::number(identity.firmware);
    fields[2] = QString::number(identity.revision);
    fields[3] = QString::number(options);
    fields[4] = QString::number(identity.model);
    // The channel count is clamped to 0..8, surplus channel fields are cut, and missing ones are
    // padded with "0".
    const int count = qBound(0, fields.at(5).toInt(), 8);
    fields[5] = QString::number(count);
    fields = fields.mid(0, 6 + count);
    while (fields.size() < 6 + count)
        fields << QStringLiteral("0");
    bool anyInstalled = false;
    for (int k = 0; k < count; ++k)
        anyInstalled = anyInstalled || fields.at(6 + k) != QLatin1String("0");
    // Without aux, every channel is 0. With aux and none installed, every channel is 1. With aux
    // and some installed, they are kept.
    for (int k = 0; k < count; ++k) {
        if (!identity.aux)
            fields[6 + k] = QStringLiteral("0");
        else if (!anyInstalled)
            fields[6 + k] = QStringLiteral("1");
    }
    m_records.insert(QLatin1Char('V'), joinFields(fields));
}

void SimRecordStore::setOptionBit(int bit, bool on)
{
    QStringList fields = record(QLatin1Char('V')).split(QLatin1Char(','));
    // With fewer than five fields the record is left unchanged. Splitting keeps the trailing empty
    // field, so join restores the final comma.
    if (fields.size() < 5)
        return;
    int options = fields.at(3).toInt();
    options = on ? (options | bit) : (options & ~bit);
    fields[3] = QString::number(options);
    m_records.insert(QLatin1Char('V'), fields.join(QLatin1Char(',')));
}
