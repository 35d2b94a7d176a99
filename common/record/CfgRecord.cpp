/*
 * Resets a configuration record to the defaults of a model type and of an edition, reads the model
 * type back from the model flags, and moves one letter's calibration tables from a newly read
 * record into a kept one. Defaults are filled in numbered steps that must keep their order: later
 * steps read fields that earlier ones set. Fields that no step touches, such as the module
 * options, table points and status block, stay as they were.
 */
#include "common/record/CfgRecord.h"

#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"

#include <QLocale>

#include <algorithm>

namespace {
// Codes written into inputFunction for what an RTD input measures.
constexpr qint16 kTopOilTemp = 1;
constexpr qint16 kAmbientTemp = 7;
constexpr qint16 kMainTankTemp = 9;
constexpr qint16 kLtcTankTemp = 10;

void clearTriggers(TriggerFlags& triggers) { triggers.fill(cfg::kFalse); }

// A disabled period whose start and stop are both January 1 at 00:00.
void setDefaultPeriod(AlarmTimeCfg& schedule)
{
    schedule.enabled = cfg::kFalse;
    schedule.startDay = 1;
    schedule.startMonth = 1;
    schedule.startHour = 0;
    schedule.startMinute = 0;
    schedule.stopDay = 1;
    schedule.stopMonth = 1;
    schedule.stopHour = 0;
    schedule.stopMinute = 0;
}
} // namespace

QString cfgDateText(const QDateTime& when)
{
    // The C locale keeps the text the same whatever the user's locale is; "h" with "AP" gives a
    // 12-hour clock.
    return QLocale::c().toString(when, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

void dropKeptLines(CfgRecord& record, QChar letter)
{
    // A kept line of six characters or fewer yields a null letter, so it is never dropped for K or
    // L.
    record.asCame.keptLines.removeIf([letter](const CfgKeptLine& line) { return line.letter() == letter; });
}

void takeTablesOf(CfgRecord& record, const CfgRecord& read, QChar letter)
{
    // Any letter but K or L returns here and leaves the record wholly unchanged, its date
    // included.
    if (letter == QLatin1Char('K'))
        record.rtdTables = read.rtdTables;
    else if (letter == QLatin1Char('L'))
        record.pyrxTables = read.pyrxTables;
    else
        return;
    dropKeptLines(record, letter);
    // Each list names an entry's letter differently, so the letter is read through letterOf. The
    // record's entries of this letter are removed and read's entries of it are appended, so other
    // letters' entries keep their order.
    const auto replace = [letter](auto& into, const auto& from, auto letterOf) {
        into.removeIf([&](const auto& e) { return letterOf(e) == letter; });
        for (const auto& e : from)
            if (letterOf(e) == letter)
                into.append(e);
    };
    CfgAsCame& kept = record.asCame;
    const CfgAsCame& came = read.asCame;
    replace(kept.unplacedItems, came.unplacedItems, [](const CfgUnplacedItem& e) { return e.letter; });
    replace(kept.itemOrders, came.itemOrders, [](const std::pair<QChar, QList<qint64>>& e) { return e.first; });
    replace(kept.numbers, came.numbers, [](const CfgKeptNumber& e) { return e.letter; });
    replace(kept.extraFields, came.extraFields, [](const CfgExtraFields& e) { return e.letter; });
    record.date = read.date;
}

qint16 getRtdCount(int modelType)
{
    // Any type outside these cases, 10 among them, has no RTD inputs.
    switch (modelType) {
    case ModelRM:
    case ModelKP:
        return 1;
    case ModelKPZ:
    case ModelNVB:
    case ModelHW:
        return 2;
    case ModelKPNVB:
    case ModelQY:
        return 3;
    default:
        return 0;
    }
}

qint16 getModelType(const CfgRecord& r)
{
    // NVB is tested first, so KP with NVB gives 8 whatever KPZ holds. KP with KPZ gives 5, and no
    // flag at all gives RM (3).
    const bool kp = r.modelKP != 0;
    const bool nvb = r.modelNVB != 0;
    if (nvb)
        return kp ? ModelKPNVB : ModelNVB;
    if (kp)
        return r.modelKPZ != 0 ? ModelKPZ : ModelKP;
    if (r.modelKPZ != 0)
        return ModelNone; // KPZ without KP names no model
    const bool hw = r.modelHW != 0;
    const bool qy = r.modelQY != 0;
    if (hw && qy)
        return ModelNone;
    if (hw)
        return ModelHW;
    if (qy)
        return ModelQY;
    return ModelRM;
}

void setModel(int type, CfgRecord& r, const QDateTime& now)
{
    // The default edition profile is used when none is given.
    setModel(type, r, EditionProfile::edition202(), now);
}

void setModel(int type, CfgRecord& r, const EditionProfile& edition, const QDateTime& now)
{
    // 1. identity texts
    r.date = cfgDateText(now);
    r.notes.clear();
    r.identification = QStringLiteral("NOT APPLICABLE");
    // A new configuration: nothing of the one it replaces is kept as it came.
    r.asCame = CfgAsCame{};

    // 2. a fresh record gets the newest firmware
    if (r.firmwareCode == 0) {
        // Only a fresh record (firmware code 0) takes the edition's newest firmware, revision and
        // protocol; a record with firmware keeps all three.
        r.firmwareCode = edition.newestFirmware;
        r.revision = edition.newestRevision;
        r.protocolVersion = edition.newestProtocol;
    }

    // 3. model flags
    r.modelKP = r.modelKPZ = r.modelNVB = r.modelHW = r.modelQY = cfg::kFalse;
    r.relayMapOption = cfg::kFalse;
    // The type is stored as given, even outside 3 to 9; step 14 then sets no model flag for it.
    r.modelType = static_cast<qint16>(type);
    r.rtdCount = 1;

    // 4. alarms
    for (int i = 0; i < cfg::kAlarmCount; ++i) {
        AlarmCfg& a = r.alarms[i];
        // Alarms past the edition's count become all-zero, so they are disabled.
        if (i >= edition.alarmCount) {
            a = AlarmCfg{};
            continue;
        }
        a.enabled = cfg::kTrue;
        a.setback = cfg::kFalse;
        a.sFail = cfg::kFalse;
        a.Source = SrcNone;
        clearTriggers(a.trigger);
        // Setpoints rise by 50 per alarm: alarm 0 gets 700, alarm 1 gets 750, and alarm 11 gets
        // 1250.
        a.Setpoint = 700 + 50 * i;
        a.hyst = 10;
        a.oprat = 0;
        a.Pickup = 0;
        a.Dropoff = 0;
        a.reserved = 0;
    }

    // 5. Pyrx channels
    for (int k = 0; k < cfg::kPyrxCount; ++k) {
        PyrxChannelCfg& p = r.pyrx[k];
        // pyrxOption is never reset here, so the record's existing module option decides whether
        // channels start enabled.
        p.enabled = r.pyrxOption != 0 ? cfg::kTrue : cfg::kFalse;
        p.currentInput = cfg::kFalse;
        p.Assoc = 0;
        p.hyst = 150;
        p.lothr = 900;
        p.hithr = 1800;
        p.InputType = 0;
        p.ScaleVal = 3000;
        p.oprat = 0;
        p.Pickup = 0;
        p.Dropoff = 0;
        p.reserved = 0;
        clearTriggers(p.trigger);
        // Only the present flag is cleared; the table's points stay in the record.
        r.pyrxTables[k].present = cfg::kFalse;
    }

    // 6. schedules
    for (AlarmTimeCfg& s : r.schedules)
        setDefaultPeriod(s);

    // 7. system options
    r.daylightSaving = cfg::kTrue;
    r.autoDelay = cfg::kFalse;
    r.delayTime = 0;
    r.initialDifferential = 10;
    r.stepSize = -40;
    r.displayConserver = cfg::kFalse;
    r.displayFlash = cfg::kTrue;
    r.scale250 = cfg::kFalse;
    r.operatorSetup = cfg::kTrue;
    r.pvHourly = cfg::kTrue;

    // 8. relays
    for (RelayCfg& rl : r.relays) {
        rl.enabled = cfg::kTrue;
        rl.check = cfg::kTrue;
        rl.cneqp = RelayChange;
        rl.coil = cfg::kFalse;
        rl.value = 0;
        rl.seqnc = cfg::kFalse;
        rl.sneff = cfg::kFalse;
    }

    // 9. RTD inputs
    for (int i = 0; i < cfg::kRtdInputCount; ++i) {
        r.rtdInputs[i].offset = 0;
        r.rtdInputs[i].calPoints = 12;
        r.rtdTables[i].present = cfg::kFalse;
    }

    // 10. retransmit outputs
    for (RtxCfg& x : r.rtx) {
        x.enabled = cfg::kTrue;
        x.Source = SrcNone;
        x.Zero_uA = 4000;
        x.Full_uA = 20000;
        x.Zero_Read = 0;
        x.Full_Read = 1600;
        x.calFactorA = 1.0f;
        x.calFactorB = 1.0f;
        x.calibrated = cfg::kFalse;
    }

    // 11. seasonal setback
    r.setbackTemperature = 0;
    r.setbackCurrent = 0;
    r.setbackStartDay = 1;
    r.setbackStartMonth = 1;
    r.setbackStartHour = 0;
    r.setbackStartMinute = 0;
    r.setbackStopDay = 1;
    r.setbackStopMonth = 1;
    r.setbackStopHour = 0;
    r.setbackStopMinute = 0;

    // 12. display list; flags beyond the edition's lists (a unit's spares) are none of its.
    for (int i = 0; i < cfg::kSourceListSize; ++i)
        r.sourceDisplayed[i] = cfg::kFalse;
    // A negative edition count is taken as 0 and clears every enabled flag. With a count of 26,
    // only flags 26 to 32 are cleared, and 0 to 25 are left for step 18.
    for (int i = std::max(edition.sourceEnabledCount, 0); i < cfg::kSourceListSize; ++i)
        r.sourceEnabled[i] = cfg::kFalse;
    r.sourceDisplayed[SrcChannel1] = cfg::kTrue;

    // 13. inputs
    r.inputFunction[0] = kTopOilTemp;
    r.inputFunction[1] = 0;
    r.inputFunction[2] = 0;
    r.ltcFunction = cfg::kFalse;
    // This overrides the rtdCount of 1 set in step 3; a type outside 3 to 9 gets 0.
    r.rtdCount = getRtdCount(type);

    // 14. per model type
    switch (type) {
    case ModelKP:
        r.modelKP = cfg::kTrue;
        break;
    case ModelKPZ:
        r.modelKP = cfg::kTrue;
        r.modelKPZ = cfg::kTrue;
        r.inputFunction[1] = kAmbientTemp;
        break;
    case ModelNVB:
        r.modelNVB = cfg::kTrue;
        r.inputFunction[0] = kMainTankTemp;
        r.inputFunction[1] = kLtcTankTemp;
        r.ltcFunction = cfg::kTrue;
        break;
    case ModelHW:
        r.modelHW = cfg::kTrue;
        break;
    case ModelKPNVB:
        r.modelKP = cfg::kTrue;
        r.modelNVB = cfg::kTrue;
        r.inputFunction[1] = kLtcTankTemp;
        r.inputFunction[2] = kMainTankTemp;
        r.ltcFunction = cfg::kTrue;
        break;
    case ModelQY:
        r.modelQY = cfg::kTrue;
        break;
    default: // RM and anything else: no model flag
        break;
    }

    // 15. transformer
    r.wtaIeee = cfg::kTrue;
    r.fluidType = 1;
    r.windingType = 0;
    r.coreCoilWeight = 3330;
    r.fluidCapacity = 5365;

    // 16. windings: the values a KP model needs are marked as still to be set
    const qint32 required = r.modelKP != 0 ? cfg::kChange : cfg::kNotApplicable;
    for (WindingCfg& w : r.windings) {
        w.maxCurrent = required;
        w.ctPrimary = 1000;
        w.ctSecondary = 50;
        w.rating.fill(cfg::kNotApplicable);
        w.gradient.fill(cfg::kNotApplicable);
        w.rating[StageONAN] = required;
        w.gradient[StageONAN] = required;
    }

    // 17. insulation life
    if (edition.insulationLife) {
        r.ilaOption = cfg::kTrue;
        r.endOfLife = 150000;
        r.initialExpendedLife = 0;
    }

    // 18. source lists
    PyrxControl control;
    // Step 18 reads the input functions and LTC flag that steps 13 and 14 set, so it must come
    // after them.
    getPyrxControl(r, control);
    setSourceEnable(r, control, r.inputFunction, r.ltcFunction != 0, edition);
    setPyrxControl(control, r);

    // 19. channels measuring a winding current
    for (int k = 0; k < 3; ++k) {
        // Step 5 cleared currentInput on every channel, so a channel here is a current input only
        // if step 18 set it. Only channels 1 to 3 are checked.
        if (r.pyrx[k].currentInput != 0) {
            r.pyrx[k].InputType = 2; // A AC
            r.pyrx[k].ScaleVal = 1000;
        }
    }
}
