/*
 * Reads and writes the comma-separated settings string that starts a program, and turns it into
 * program state. parseLaunchSettings pulls each numbered field out with getTextFromCsv and
 * converts it leniently, and formatLaunchSettings writes the fields back in the same order.
 * decodeSettings applies a parsed string in a fixed order: access level, model defaults through
 * setModel, then firmware, revision and protocol, then the link. Because of that order,
 * updateAckFlag sees the string's firmware rather than the model defaults.
 */
#include "common/record/ProgramSettings.h"

#include "common/platform/AppIdentity.h"
#include "common/record/FirmwareTable.h"
#include "common/text/NumberText.h"

#include <algorithm>
#include <cmath>

namespace {
// These are the field numbers getTextFromCsv takes, starting at 1; the serial port settings occupy
// the four consecutive fields 10 to 13.
enum Field {
    FieldLevel = 1,
    FieldModelType,
    FieldPyrx,
    FieldModelName,
    FieldFirmware,
    FieldRevision,
    FieldProtocol,
    FieldUnitId,
    FieldComPort,
    FieldBaud,
    FieldParity,
    FieldDataBits,
    FieldStopBits,
    FieldTcpHost,
    FieldTcpPort,
};

// The value is clamped into [lowest, highest] before roundHalfEven, so the callers' narrowing
// casts cannot overflow: "99999" for a 16-bit field gives 32767. A non-finite value gives 0.
qint64 wholeValue(const QString& text, qint64 lowest, qint64 highest)
{
    const double value = leadingNumberValue(text);
    if (!std::isfinite(value))
        return 0;
    const double limited = std::clamp(value, double(lowest), double(highest));
    return roundHalfEven(limited);
}

qint16 integerValue(const QString& text)
{
    return static_cast<qint16>(wholeValue(text, -32768, 32767));
}

qint32 longValue(const QString& text)
{
    return static_cast<qint32>(wholeValue(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

// "1"/"0" as the launch pad writes it; "True"/"False" and any non-zero number read too.
bool truthValue(const QString& text)
{
    // Trimmed and compared ignoring case, so " TRUE " reads true. Other text counts only if
    // parseDecimal accepts it and it is non-zero, so empty text or "yes" gives false.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double value = parseDecimal(t, &ok);
    return ok && value != 0.0;
}

// The serial port's settings text into the link's indexes; parts that do not read are
// left as they were.
void applySerialSettings(const QString& baud, const QString& parity, const QString& dataBits,
                         const QString& stopBits, CommSettings& settings)
{
    // The index is the position in this list, fastest first, so "9600" gives index 4; a rate not
    // listed leaves baudIndex unchanged.
    static const char* const baudRates[] = {"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"};
    for (int i = 0; i < 8; ++i) {
        if (baud.trimmed() == QLatin1String(baudRates[i]))
            settings.baudIndex = static_cast<qint16>(i);
    }
    // Only the first letter counts, so "None" and "n" both give 0; any other letter, or empty
    // text, leaves parityIndex unchanged.
    const QString p = parity.trimmed().left(1).toUpper();
    if (p == QLatin1String("N"))
        settings.parityIndex = 0;
    else if (p == QLatin1String("E"))
        settings.parityIndex = 1;
    else if (p == QLatin1String("O"))
        settings.parityIndex = 2;
    // Zero, negative or unreadable text leaves the stored bit count as it was.
    if (const qint16 bits = integerValue(dataBits); bits > 0)
        settings.dataBits = bits;
    if (const qint16 bits = integerValue(stopBits); bits > 0)
        settings.stopBits = bits;
}
} // namespace

LaunchSettings parseLaunchSettings(const QString& text)
{
    // Every call looks up its field by number in the whole text again.
    const auto field = [&](int n) { return getTextFromCsv(text, n); };
    LaunchSettings s;
    const QString level = field(FieldLevel);
    // The first character is the level and the rest the edition: "USTD" gives "U" and "STD", and
    // an empty field gives two empty strings.
    s.userLevel = level.left(1);
    s.editionText = level.mid(1);
    s.modelType = integerValue(field(FieldModelType));
    s.pyrxOption = truthValue(field(FieldPyrx));
    s.modelName = field(FieldModelName);
    s.firmwareCode = integerValue(field(FieldFirmware));
    s.revision = integerValue(field(FieldRevision));
    s.protocolVersion = static_cast<float>(leadingNumberValue(field(FieldProtocol)));
    s.unitId = field(FieldUnitId);
    s.commPort = integerValue(field(FieldComPort));
    // The four serial fields are kept as one comma-joined text so formatLaunchSettings can write
    // them back as four fields: "115200", "N", "8", "1" gives "115200,N,8,1".
    s.serialSettings = QStringList{field(FieldBaud), field(FieldParity), field(FieldDataBits), field(FieldStopBits)}
                           .join(QLatin1Char(','));
    s.tcpHost = field(FieldTcpHost);
    s.tcpPort = longValue(field(FieldTcpPort));
    return s;
}

QString formatLaunchSettings(const LaunchSettings& s)
{
    // A COM port of 0 is written as plain "0" rather than through signedText, which the header's
    // example shows writing other numbers with a leading space.
    const QStringList fields{
        s.userLevel + s.editionText,
        signedText(s.modelType),
        s.pyrxOption ? QStringLiteral("1") : QStringLiteral("0"),
        s.modelName,
        signedText(s.firmwareCode),
        signedText(s.revision),
        fixedText(s.protocolVersion, 1),
        s.unitId,
        s.commPort != 0 ? signedText(s.commPort) : QStringLiteral("0"),
        s.serialSettings, // supplies four fields
        s.tcpHost,
        QString::number(s.tcpPort),
    };
    // A comma also follows the last field; with serialSettings expanding to four fields, the
    // string holds fifteen fields in the order parseLaunchSettings reads them.
    return fields.join(QLatin1Char(',')) + QLatin1Char(',');
}

void updateAckFlag(const CfgRecord& record, ProgramSettings& program)
{
    // Both conditions must hold, so an edition without acknowledges keeps the flag clear whatever
    // the record's firmware is.
    program.unitAckFlag = program.edition.acknowledges && wantsUnitAck(record);
}

QString decodeSettings(const QString& text, ProgramSettings& program, CfgRecord& record)
{
    const LaunchSettings s = parseLaunchSettings(text);

    // 1. access level
    program.userLevel = s.userLevel;
    program.editionText = s.editionText;
    // Engineering access implies factory access, so "E" sets both flags; any letter other than E
    // or F leaves both clear.
    program.engineeringAccess = s.userLevel == QLatin1String("E");
    program.factoryAccess = program.engineeringAccess || s.userLevel == QLatin1String("F");

    // 2. model defaults
    record.pyrxOption = cfgFlag(s.pyrxOption);
    // pyrxOption is stored before setModel, so the model defaults are built with this string's
    // module option.
    setModel(s.modelType, record, program.edition);

    // 4, 5. firmware and protocol
    record.firmwareCode = s.firmwareCode;
    record.revision = s.revision;
    // Called after firmwareCode and revision are stored, so the flag follows this string's
    // firmware rather than the model defaults.
    updateAckFlag(record, program);
    record.protocolVersion = s.protocolVersion;
    // Protocol 0.9 sets the flag and 1.0 clears it.
    program.binaryCsFlag = record.protocolVersion < 1.0f;

    // 6 to 10. the link
    LinkChoice& link = program.link;
    link.settings.unitId = s.unitId;
    // A COM port of 0 means no serial unit, and the stored commPort then keeps its earlier value.
    if (s.commPort != 0) {
        link.settings.commPort = s.commPort;
        link.connected = true;
    } else {
        link.connected = false;
    }
    link.serialSettings = s.serialSettings;
    // The serial parts are applied from the raw fields, so a part that does not read leaves the
    // earlier index in place rather than resetting it.
    applySerialSettings(getTextFromCsv(text, FieldBaud), getTextFromCsv(text, FieldParity),
                        getTextFromCsv(text, FieldDataBits), getTextFromCsv(text, FieldStopBits), link.settings);
    link.settings.ipAddress = s.tcpHost;
    // Any non-empty host selects TCP and marks the link connected even when no COM port is given.
    link.tcpMode = !s.tcpHost.isEmpty();
    if (link.tcpMode)
        link.connected = true;
    link.settings.tcpPort = s.tcpPort;

    // 3. the model name goes back to the caller
    return s.modelName;
}

QString settingsFromArguments(const QStringList& arguments)
{
    return commandLineText(arguments);
}

QString getVersionCaption(const ProgramSettings& program)
{
    // The caption uses the running program's name and its factory and engineering flags as decoded
    // above.
    return versionCaptionText(program.oem.programTitle, programName(), programBuildComment(),
                              program.factoryAccess, program.engineeringAccess);
}
