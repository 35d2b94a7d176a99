/*
 * Builds the fixed-width text rows of the configuration report for alarms, Pyrx channels, relays
 * and retransmit outputs, plus their two-line column headers. Each row pads a number cell and then
 * appends cells of set widths with padText. A cell asks CfgKeptValues for the text to show under
 * an item name such as "ALARM 3 setpoint". When that text differs from the normal one, keptCell
 * fits it into the column with fitKeptText, which may shorten it to a form starting with '*'.
 * hasKeptShortForm finds such short forms in a finished row, and keptShortFormLegend gives the
 * line that explains them.
 */
#include "common/report/CfgFunctions.h"

#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/text/NumberText.h"

#include <algorithm>

namespace {
const QChar kDegree(0xBA); // the files' degree mark, byte 0xBA

// Takes tenths of a degree: 655 becomes "65.5", then a blank, the degree mark and "C".
QString degreesText(qint64 tenths) { return fixedText(double(tenths) / 10.0, 1) + QLatin1Char(' ') + kDegree + QLatin1Char('C'); }

// A setpoint or reference: amperes for a current source, tenths of a degree otherwise.
QString sourceValueText(int source, qint64 value)
{
    // Current sources (codes 5 to 8) are stored in whole amperes, so they are printed without
    // scaling.
    if (isCurrentSource(source))
        return QString::number(value) + QStringLiteral(" A");
    return degreesText(value);
}

QString relayNumberText(qint16 relay, const QString& lead)
{
    // Relay 0 means no relay. The lead sets how far the number is indented in its column.
    return relay == 0 ? QStringLiteral("None") : lead + QString::number(relay);
}

// A Pyrx value divided by the channel's multiplier in the multiplier's format.
QString pyrxValueText(qint64 value, int mult)
{
    // Multiplier 10 gives one decimal (1234 becomes "123.4") and 100 gives two. Any other
    // multiplier rounds half to even to an integer, and 0 prints the raw value to avoid dividing
    // by zero.
    switch (mult) {
    case 10:
        return fixedText(double(value) / 10.0, 1);
    case 100:
        return fixedText(double(value) / 100.0, 2);
    default:
        return QString::number(mult != 0 ? roundHalfEven(double(value) / mult) : value);
    }
}

const QString kKeptLead = QStringLiteral("kept: ");
const QChar kShortMark = QLatin1Char('*');

// A cell of a row in its column of width characters: its value's normal text, or the kept
// text fitted to the column with a blank after it, so that the next cell starts in its own
// column.
QString keptCell(const QString& shown, const QString& normal, int width)
{
    // The kept text gets width - 1 characters so at least one blank follows it. For width 10 it is
    // fitted into 9 and padded to 10. Normal text is padded but never cut.
    return padText(shown == normal ? normal : fitKeptText(shown, width - 1), width);
}

constexpr int kDryContact = 4;
constexpr int kVoltsDc = 1;
} // namespace

QString padText(const QString& text, int width)
{
    // Text already at or over the width comes back whole, so an overlong cell pushes the rest of
    // the row to the right.
    return text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '));
}

QString fitKeptText(const QString& text, int room)
{
    // Only text that starts with "kept: " and does not fit is shortened; anything else is returned
    // whole even when it is too long.
    if (text.size() <= room || !text.startsWith(kKeptLead))
        return text;
    const QString value = text.mid(kKeptLead.size());
    // Tries the mark with the whole value first, then the mark with its first word. For "kept:
    // 12345 A" and room 6, "*12345 A" is 8 characters, so "*12345" is returned.
    for (const QString& shortForm : {kShortMark + value, kShortMark + value.section(QLatin1Char(' '), 0, 0)}) {
        if (shortForm.size() <= room)
            return shortForm;
    }
    if (room <= 1)
        return QString(kShortMark);
    // The first-word form is cut to room - 1 and ends in '~', so the result fills the room
    // exactly. For room 4, "*12345" becomes "*12~".
    return (kShortMark + value.section(QLatin1Char(' '), 0, 0)).left(room - 1) + QLatin1Char('~');
}

QString keptShortFormLegend()
{
    return QStringLiteral("* kept: a value kept as it came, outside what its window accepts");
}

bool hasKeptShortForm(const QString& row)
{
    // Normal cells never start with the mark; a short form always follows a blank or a border.
    for (qsizetype i = row.indexOf(kShortMark); i >= 0; i = row.indexOf(kShortMark, i + 1)) {
        if (i == 0 || row.at(i - 1) == QLatin1Char(' ') || row.at(i - 1) == QLatin1Char('|'))
            return true;
    }
    return false;
}

QStringList cfgSourceNames(const CfgRecord& record)
{
    // Loads the base source names and then lets updateChannelNames rename the channel entries for
    // this record. The row builders use the edition overload below instead.
    QStringList names = loadSourceNames();
    updateChannelNames(names, record);
    return names;
}

QStringList cfgSourceNames(const CfgRecord& record, const EditionProfile& edition)
{
    return channelSourceNames(record, edition);
}

namespace {
QString triggerCell(const TriggerFlags& triggers, const EditionProfile& edition, const CfgKeptValues& kept,
                    const QString& item, int width)
{
    // Editions with trigger flags show the four flags as a name or initials via getTriggerMsg and
    // skip the kept lookup. Other editions show one list entry, which can be kept.
    if (edition.triggerFlags)
        return padText(getTriggerMsg(triggers), width);
    const QString normal = listName(triggerNames(edition), triggerValue(triggers));
    return keptCell(kept.shown(item + QStringLiteral(" alarm time trigger"), normal), normal, width);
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

QString assyAlarmList(int n, const CfgRecord& record, const EditionProfile& edition, const CfgKeptValues& kept)
{
    // The row number is checked against the smaller of the edition's alarm count and the record's
    // array size, so an edition never indexes past either.
    if (n < 1 || n > std::min(edition.alarmCount, int(cfg::kAlarmCount)))
        return QString();
    const AlarmCfg& a = record.alarms[n - 1];
    const QStringList names = cfgSourceNames(record, edition);
    const int source = a.Source;
    const QString item = cfgItemName("ALARM", n);
    const auto cell = [&](const char* what, const QString& normal, int width) {
        return keptCell(kept.shown(item + QLatin1String(what), normal), normal, width);
    };

    QString row = padText(QStringLiteral("  ") + QString::number(n), 6);
    row += cell(" source", listName(names, source), 18);
    row += cell(" setpoint", sourceValueText(source, a.Setpoint), 10);
    row += cell(" hysteresis", sourceValueText(source, a.hyst), 10);
    row += cell(" pickup", QString::number(a.Pickup), 8);
    row += cell(" dropout", QString::number(a.Dropoff), 8);
    row += cell(" operate relay", relayNumberText(a.oprat, QStringLiteral("  ")), 9);
    // A sensor-failure alarm has no trigger, so its trigger cell is a fixed "NA".
    row += source == SrcSensorFailure ? padText(QStringLiteral(" NA"), 9) : triggerCell(a.trigger, edition, kept, item, 9);
    row += cell(" seasonal setback", enabledText(a.setback), 11);
    // The explicit SrcNone check keeps a row without a source at NA whatever isTemperatureSource
    // answers for that code.
    const bool noSensor = !isTemperatureSource(source) || source == SrcNone;
    row += noSensor ? padText(QStringLiteral(" NA"), 9) : cell(" sensor failure", enabledText(a.sFail), 9);
    return row;
}

QString assyPyrxList(int n, const CfgRecord& record, const EditionProfile& edition, const CfgKeptValues& kept)
{
    if (n < 1 || n > cfg::kPyrxCount)
        return QString();
    const PyrxChannelCfg& p = record.pyrx[n - 1];
    const QStringList units = pyrxInputTypeNames();
    // The multiplier comes from the type and full scale only. Type 1 with full scale 7500 gives
    // 100, so the scale cell reads "75.00" followed by the unit.
    const int mult = getPyrxMult(p.InputType, p.ScaleVal);
    const bool dry = p.InputType == kDryContact;
    const QString unit = listName(units, p.InputType);
    // A dry contact's thresholds are voltages.
    const QString thresholdUnit = dry ? listName(units, kVoltsDc) : unit;

    const QString item = cfgItemName("PYRX", n);
    const auto cell = [&](const char* what, const QString& normal, int width) {
        return keptCell(kept.shown(item + QLatin1String(what), normal), normal, width);
    };

    QString row = padText(QStringLiteral("  ") + QString::number(n), 7);
    const QString scale = dry ? unit : pyrxValueText(p.ScaleVal, mult) + unit;
    // Input type and full scale share one cell, so their kept values are looked up together under
    // both item names.
    row += keptCell(kept.shownTogether({item + QStringLiteral(" input type"), item + QStringLiteral(" full scale")}, scale),
                    scale, 12);
    row += cell(" Low Threshold", pyrxValueText(p.lothr, mult) + thresholdUnit, 12);
    row += cell(" High Threshold", pyrxValueText(p.hithr, mult) + thresholdUnit, 12);
    row += cell(" Hysteresis", pyrxValueText(p.hyst, mult) + thresholdUnit, 11);
    row += cell(" associated relay", relayNumberText(p.Assoc, QStringLiteral(" ")), 9);
    row += cell(" pickup delay", QString::number(p.Pickup), 8);
    row += cell(" drop out delay", QString::number(p.Dropoff), 9);
    row += cell(" operate relay", relayNumberText(p.oprat, QStringLiteral(" ")), 9);
    row += triggerCell(p.trigger, edition, kept, item, 9);
    return row;
}

QString assyRelayList(int n, const CfgRecord& record, const CfgKeptValues& kept)
{
    if (n < 1 || n > cfg::kRelayCount)
        return QString();
    const RelayCfg& r = record.relays[n - 1];
    // The function names depend on the record's protocol version, so the same cneqp value can
    // print differently.
    const QStringList functions = relayFunctionNames(record.protocolVersion);
    const auto energized = [](qint16 flag) {
        return flag != 0 ? QStringLiteral("Energized") : QStringLiteral("De-Energized");
    };

    QString row = padText(QStringLiteral("  ") + QString::number(n), 9);
    const QString equipment = listName(functions, r.cneqp);
    row += keptCell(kept.shown(cfgItemName("RELAY", n) + QStringLiteral(" connected equipment"), equipment), equipment, 18);
    row += padText(energized(r.coil), 15);
    row += padText(enabledText(r.check), 12);
    row += padText(enabledText(r.seqnc), 13);
    // The sensor failure effect only applies when some alarm that operates this relay has sensor
    // failure on; otherwise the cell shows NA.
    row += padText(checkRelaySfail(n, record) ? energized(r.sneff) : QStringLiteral("    NA"), 15);
    return row;
}

QString assyRtxList(int n, const CfgRecord& record, const EditionProfile& edition, const CfgKeptValues& kept)
{
    if (n < 1 || n > cfg::kRtxCount)
        return QString();
    const RtxCfg& x = record.rtx[n - 1];
    const QStringList names = cfgSourceNames(record, edition);
    const bool none = x.Source == SrcNone;
    const QString na = QStringLiteral("NA");

    const QString item = cfgItemName("RETRANSMIT", n);
    // Without a source the scale does not apply; a value kept as it came is shown all the same.
    const auto cell = [&](const char* what, const QString& normal, int width) {
        const QString shown = kept.shown(item + QLatin1String(what), normal);
        // Without a source the scale cells show NA, but a kept value that differs from the normal
        // text is still shown.
        return none && shown == normal ? padText(na, width) : keptCell(shown, normal, width);
    };

    QString row = padText(QStringLiteral("  ") + QString::number(n), 8);
    const QString source = listName(names, x.Source);
    row += keptCell(kept.shown(item + QStringLiteral(" source"), source), source, 20);
    row += cell(" Zero Scale", QString::number(x.Zero_uA), 13);
    row += cell(" Full Scale", QString::number(x.Full_uA), 14);
    row += cell(" Zero Reference", sourceValueText(x.Source, x.Zero_Read), 16);
    row += cell(" Full Reference", sourceValueText(x.Source, x.Full_Read), 11);
    return row;
}

bool checkRelaySfail(int n, const CfgRecord& record)
{
    bool sFail = false;
    // Scans every alarm in the record without stopping early, including alarms beyond the
    // edition's alarm count.
    for (const AlarmCfg& a : record.alarms) {
        if (a.oprat == n && a.sFail != 0)
            sFail = true;
    }
    return sFail;
}
