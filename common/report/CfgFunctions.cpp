#include "common/report/CfgFunctions.h"

#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/text/NumberText.h"

#include <algorithm>

namespace {
const QChar kDegree(0xBA); // the files' degree mark, byte 0xBA

QString degreesText(qint64 tenths) { return fixedText(double(tenths) / 10.0, 1) + QLatin1Char(' ') + kDegree + QLatin1Char('C'); }

// A setpoint or reference: amperes for a current source, tenths of a degree otherwise.
QString sourceValueText(int source, qint64 value)
{
    if (isCurrentSource(source))
        return QString::number(value) + QStringLiteral(" A");
    return degreesText(value);
}

QString relayNumberText(qint16 relay, const QString& lead)
{
    return relay == 0 ? QStringLiteral("None") : lead + QString::number(relay);
}

// A Pyrx value divided by the channel's multiplier in the multiplier's format.
QString pyrxValueText(qint64 value, int mult)
{
    switch (mult) {
    case 10:
        return fixedText(double(value) / 10.0, 1);
    case 100:
        return fixedText(double(value) / 100.0, 2);
    default:
        return QString::number(mult != 0 ? roundHalfEven(double(value) / mult) : value);
    }
}

constexpr int kDryContact = 4;
constexpr int kVoltsDc = 1;
} // namespace

QString padText(const QString& text, int width)
{
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

QStringList cfgSourceNames(const CfgRecord& record)
{
    QStringList names = loadSourceNames();
    updateChannelNames(names, record);
    return names;
}

QStringList cfgSourceNames(const CfgRecord& record, const EditionProfile& edition)
{
    QStringList names = loadSourceNames(edition);
    updateChannelNames(names, record);
    return names;
}

namespace {
QString triggerCell(const TriggerFlags& triggers, const EditionProfile& edition)
{
    if (edition.triggerFlags)
        return getTriggerMsg(triggers);
    return listName(triggerNames(edition), triggerValue(triggers));
}
} // namespace

QStringList alarmListHeader()
{
    return {QStringLiteral("ALARM SOURCE            SETPOINT   HYST.   PICKUP  DROPOUT  OPERATE  ALARM    SEASONAL   SENSOR   "),
            QStringLiteral("  #                                        (secs)  (secs)   RELAY #  TRIGGER  SETBACK    FAILURE  ")};
}

QStringList pyrxListHeader()
{
    return {QStringLiteral("ALARM  INPUT       THRESHOLD   THRESHOLD   HYST.     ASSOC.   PICKUP  DROPOUT  OPERATE   ALARM    "),
            QStringLiteral("  #    SCALE       LOW         HIGH                  RELAY #  (secs)  (secs)   RELAY #   TRIGGER  ")};
}

QStringList relayListHeader()
{
    return {QStringLiteral("RELAY    CONNECTED         NORMAL COIL    RELAY       RELAY        SENSOR FAILURE "),
            QStringLiteral("  #      EQUIPMENT         STATUS         CHECK       SEQUENCING   EFFECT         ")};
}

QStringList rtxListHeader()
{
    return {QStringLiteral(" RTX   SOURCE            ZERO SCALE   FULL SCALE  ZERO REFERENCE  FULL REFERENCE  "),
            QStringLiteral("  #                         (uA)         (uA)                                     ")};
}

QString assyAlarmList(int n, const CfgRecord& record, const EditionProfile& edition)
{
    if (n < 1 || n > std::min(edition.alarmCount, int(cfg::kAlarmCount)))
        return QString();
    const AlarmCfg& a = record.alarms[n - 1];
    const QStringList names = cfgSourceNames(record, edition);
    const int source = a.Source;

    QString row = padText(QStringLiteral("  ") + QString::number(n), 6);
    row += padText(listName(names, source), 18);
    row += padText(sourceValueText(source, a.Setpoint), 10);
    row += padText(sourceValueText(source, a.hyst), 10);
    row += padText(QString::number(a.Pickup), 8);
    row += padText(QString::number(a.Dropoff), 8);
    row += padText(relayNumberText(a.oprat, QStringLiteral("  ")), 9);
    row += padText(source == SrcSensorFailure ? QStringLiteral(" NA") : triggerCell(a.trigger, edition), 9);
    row += padText(enabledText(a.setback), 11);
    const bool noSensor = !isTemperatureSource(source) || source == SrcNone;
    row += padText(noSensor ? QStringLiteral(" NA") : enabledText(a.sFail), 9);
    return row;
}

QString assyPyrxList(int n, const CfgRecord& record, const EditionProfile& edition)
{
    if (n < 1 || n > cfg::kPyrxCount)
        return QString();
    const PyrxChannelCfg& p = record.pyrx[n - 1];
    const QStringList units = pyrxInputTypeNames();
    const int mult = getPyrxMult(p.InputType, p.ScaleVal);
    const bool dry = p.InputType == kDryContact;
    const QString unit = listName(units, p.InputType);
    // A dry contact's thresholds are voltages.
    const QString thresholdUnit = dry ? listName(units, kVoltsDc) : unit;

    QString row = padText(QStringLiteral("  ") + QString::number(n), 7);
    row += padText(dry ? unit : pyrxValueText(p.ScaleVal, mult) + unit, 12);
    row += padText(pyrxValueText(p.lothr, mult) + thresholdUnit, 12);
    row += padText(pyrxValueText(p.hithr, mult) + thresholdUnit, 12);
    row += padText(pyrxValueText(p.hyst, mult) + thresholdUnit, 11);
    row += padText(relayNumberText(p.Assoc, QStringLiteral(" ")), 9);
    row += padText(QString::number(p.Pickup), 8);
    row += padText(QString::number(p.Dropoff), 9);
    row += padText(relayNumberText(p.oprat, QStringLiteral(" ")), 9);
    row += padText(triggerCell(p.trigger, edition), 9);
    return row;
}

QString assyRelayList(int n, const CfgRecord& record)
{
    if (n < 1 || n > cfg::kRelayCount)
        return QString();
    const RelayCfg& r = record.relays[n - 1];
    const QStringList functions = relayFunctionNames(record.protocolVersion);
    const auto energized = [](qint16 flag) {
        return flag != 0 ? QStringLiteral("Energized") : QStringLiteral("De-Energized");
    };

    QString row = padText(QStringLiteral("  ") + QString::number(n), 9);
    row += padText(listName(functions, r.cneqp), 18);
    row += padText(energized(r.coil), 15);
    row += padText(enabledText(r.check), 12);
    row += padText(enabledText(r.seqnc), 13);
    row += padText(checkRelaySfail(n, record) ? energized(r.sneff) : QStringLiteral("    NA"), 15);
    return row;
}

QString assyRtxList(int n, const CfgRecord& record, const EditionProfile& edition)
{
    if (n < 1 || n > cfg::kRtxCount)
        return QString();
    const RtxCfg& x = record.rtx[n - 1];
    const QStringList names = cfgSourceNames(record, edition);
    const bool none = x.Source == SrcNone;
    const QString na = QStringLiteral("NA");

    QString row = padText(QStringLiteral("  ") + QString::number(n), 8);
    row += padText(listName(names, x.Source), 20);
    row += padText(none ? na : QString::number(x.Zero_uA), 13);
    row += padText(none ? na : QString::number(x.Full_uA), 14);
    row += padText(none ? na : sourceValueText(x.Source, x.Zero_Read), 16);
    row += padText(none ? na : sourceValueText(x.Source, x.Full_Read), 11);
    return row;
}

bool checkRelaySfail(int n, const CfgRecord& record)
{
    bool sFail = false;
    for (const AlarmCfg& a : record.alarms) {
        if (a.oprat == n && a.sFail != 0)
            sFail = true;
    }
    return sFail;
}
