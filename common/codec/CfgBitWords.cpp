/*
 * Packs record fields into 32-bit configuration words and unpacks them again. Each kind of word
 * has a fields function that packs only the bits the record explains, a word function that adds
 * the kept bits lying outside that range, and an apply function that reads the fields back. The
 * apply function returns, or stores in asCame, the word XOR the repacked fields, so packing
 * straight after unpacking gives back the same word, bits the record does not model included.
 * Weekly and monthly triggers, and the insulation-life option, widen a word's field range only
 * when the caller's flag is set.
 */
#include "common/codec/CfgBitWords.h"

namespace {
constexpr quint32 bit(int n) { return quint32(1) << n; }

// Any nonzero flag sets the bit, not just one value of it.
quint32 flagBit(qint16 flag, int n) { return flag != 0 ? bit(n) : 0; }

// The value is cut to its low width bits before shifting, so a Source of 70 in a 6-bit field packs
// as 70 & 63 = 6.
quint32 fieldBits(qint32 value, int first, int width)
{
    const quint32 mask = (quint32(1) << width) - 1;
    return (quint32(value) & mask) << first;
}

qint16 readFlag(quint32 word, int n) { return cfgFlag((word & bit(n)) != 0); }

// Gives the field as unsigned, so a 6-bit field reads as 0 to 63.
qint16 readField(quint32 word, int first, int width)
{
    return qint16((word >> first) & ((quint32(1) << width) - 1));
}

// The bits 0..last.
constexpr quint32 bitsTo(int last) { return (quint32(2) << last) - 1; }

// A word's fields with the bits kept from the word as it came that lie outside them.
quint32 withKept(quint32 fields, quint32 kept, quint32 fieldBits) { return fields | (kept & ~fieldBits); }

// The sensor-failure effect may arrive on bit 1, on bit 2, or on both.
constexpr quint32 kSneffBits = bit(1) | bit(2);

// Without weekly and monthly triggers the field range ends at bit 16; with them, at bit 18.
quint32 alarmFieldBits(bool weeklyMonthly) { return bitsTo(weeklyMonthly ? 18 : 16); }
quint32 pyrxFieldBits(bool weeklyMonthly) { return bitsTo(weeklyMonthly ? 20 : 18); }
quint32 optionFieldBits(bool insulationLife) { return bitsTo(insulationLife ? 11 : 10); }

quint32 alarmFields(const AlarmCfg& a, bool weeklyMonthly)
{
    // Layout: enabled on bit 0, oprat on bits 1 to 6, daily and calendar triggers on bits 7 and 8,
    // setback on 9, sFail on 10, and Source on bits 11 to 16.
    const quint32 word = flagBit(a.enabled, 0) | fieldBits(a.oprat, 1, 6) | flagBit(a.trigger[TriggerDaily], 7)
        | flagBit(a.trigger[TriggerCalendar], 8) | flagBit(a.setback, 9) | flagBit(a.sFail, 10)
        | fieldBits(a.Source, 11, 6);
    if (!weeklyMonthly)
        return word;
    return word | flagBit(a.trigger[TriggerWeekly], 17) | flagBit(a.trigger[TriggerMonthly], 18);
}

quint32 relayFields(const RelayCfg& r)
{
    // The effect is always packed on bit 1; bit 2 is left to relayWord.
    return flagBit(r.enabled, 0) | flagBit(r.sneff, 1) | flagBit(r.coil, 3) | flagBit(r.check, 4)
        | flagBit(r.seqnc, 5) | fieldBits(r.cneqp, 6, 6);
}

quint32 rtxFields(const RtxCfg& x) { return flagBit(x.enabled, 0) | fieldBits(x.Source, 1, 6); }

quint32 transformerFields(const CfgRecord& r)
{
    return fieldBits(r.fluidType, 0, 3) | fieldBits(r.windingType, 3, 3) | flagBit(r.wtaIeee, 6);
}

quint32 systemFields(const CfgRecord& r)
{
    return flagBit(r.pvHourly, 0) | flagBit(r.ltcFunction, 1) | flagBit(r.scale250, 2)
        | flagBit(r.daylightSaving, 3) | flagBit(r.operatorSetup, 4) | flagBit(r.displayFlash, 5)
        | flagBit(r.autoDelay, 6) | flagBit(r.displayConserver, 7);
}

quint32 pyrxFields(const PyrxChannelCfg& p, bool weeklyMonthly)
{
    // Same first nine bits as an alarm, then Assoc on bits 9 to 14 and InputType on bits 15 to 18.
    const quint32 word = flagBit(p.enabled, 0) | fieldBits(p.oprat, 1, 6) | flagBit(p.trigger[TriggerDaily], 7)
        | flagBit(p.trigger[TriggerCalendar], 8) | fieldBits(p.Assoc, 9, 6) | fieldBits(p.InputType, 15, 4);
    if (!weeklyMonthly)
        return word;
    return word | flagBit(p.trigger[TriggerWeekly], 19) | flagBit(p.trigger[TriggerMonthly], 20);
}

quint32 optionFields(const CfgRecord& r, bool insulationLife)
{
    return flagBit(r.modelHW, 0) | flagBit(r.modelQY, 1) | flagBit(r.modelKP, 2)
        | flagBit(r.modelKPZ, 3) | flagBit(r.modelNVB, 4) | flagBit(r.pyrxOption, 5)
        | flagBit(r.dnp3Option, 6) | flagBit(r.relayMapOption, 7) | flagBit(r.modbusOption, 8)
        | flagBit(r.quovOption, 9) | flagBit(r.quovMultiOption, 10) | (insulationLife ? flagBit(r.ilaOption, 11) : 0);
}
} // namespace

quint32 alarmWord(const AlarmCfg& a, bool weeklyMonthly, quint32 kept)
{
    // kept is the value the matching apply call returned; only bits outside the field range are
    // taken from it.
    return withKept(alarmFields(a, weeklyMonthly), kept, alarmFieldBits(weeklyMonthly));
}

quint32 applyAlarmWord(AlarmCfg& a, quint32 word, bool weeklyMonthly)
{
    a.enabled = readFlag(word, 0);
    a.oprat = readField(word, 1, 6);
    a.trigger[TriggerDaily] = readFlag(word, 7);
    a.trigger[TriggerCalendar] = readFlag(word, 8);
    a.setback = readFlag(word, 9);
    a.sFail = readFlag(word, 10);
    a.Source = readField(word, 11, 6);
    // Without weekly and monthly triggers these are cleared, and bits 17 and 18, if they came set,
    // are returned among the leftover bits.
    a.trigger[TriggerWeekly] = weeklyMonthly ? readFlag(word, 17) : cfg::kFalse;
    a.trigger[TriggerMonthly] = weeklyMonthly ? readFlag(word, 18) : cfg::kFalse;
    // XOR leaves set exactly the bits the repacked fields did not reproduce.
    return word ^ alarmFields(a, weeklyMonthly);
}

quint32 relayWord(const RelayCfg& r, quint32 kept)
{
    // A sensor-failure effect that came on bit 2 (or on both) goes back so while it is set.
    const quint32 sneff = r.sneff != 0 ? (kept & kSneffBits) : 0;
    // Bits 0 to 11 come from the fields, and bits above 11 from kept. When a word came with bit 2
    // only, kept holds bits 1 and 2, so the XOR with 0b110 clears bit 1 and sets bit 2, giving
    // back the word as it came.
    return withKept(relayFields(r), kept, bitsTo(11)) ^ sneff;
}

quint32 applyRelayWord(RelayCfg& r, quint32 word)
{
    r.enabled = readFlag(word, 0);
    // Either bit sets the effect; which bits were used is kept for relayWord in the returned
    // leftover.
    r.sneff = cfgFlag((word & kSneffBits) != 0);
    r.coil = readFlag(word, 3);
    r.check = readFlag(word, 4);
    r.seqnc = readFlag(word, 5);
    r.cneqp = readField(word, 6, 6);
    return word ^ relayFields(r);
}

quint32 rtxWord(const RtxCfg& x, quint32 kept)
{
    return withKept(rtxFields(x), kept, bitsTo(6));
}

quint32 applyRtxWord(RtxCfg& x, quint32 word)
{
    x.enabled = readFlag(word, 0);
    x.Source = readField(word, 1, 6);
    return word ^ rtxFields(x);
}

quint32 transformerWord(const CfgRecord& r)
{
    // Transformer, system and option words keep their leftover bits in the record's asCame, not in
    // a value the caller holds.
    return withKept(transformerFields(r), r.asCame.transformerBits, bitsTo(6));
}

void applyTransformerWord(CfgRecord& r, quint32 word)
{
    r.fluidType = readField(word, 0, 3);
    r.windingType = readField(word, 3, 3);
    r.wtaIeee = readFlag(word, 6);
    r.asCame.transformerBits = word ^ transformerFields(r);
}

quint32 systemWord(const CfgRecord& r)
{
    return withKept(systemFields(r), r.asCame.systemBits, bitsTo(7));
}

void applySystemWord(CfgRecord& r, quint32 word)
{
    r.pvHourly = readFlag(word, 0);
    r.ltcFunction = readFlag(word, 1);
    r.scale250 = readFlag(word, 2);
    r.daylightSaving = readFlag(word, 3);
    r.operatorSetup = readFlag(word, 4);
    r.displayFlash = readFlag(word, 5);
    r.autoDelay = readFlag(word, 6);
    r.displayConserver = readFlag(word, 7);
    r.asCame.systemBits = word ^ systemFields(r);
}

quint32 pyrxWord(const PyrxChannelCfg& p, bool weeklyMonthly, quint32 kept)
{
    return withKept(pyrxFields(p, weeklyMonthly), kept, pyrxFieldBits(weeklyMonthly));
}

quint32 pyrxWord(const CfgRecord& r, std::size_t k, bool weeklyMonthly)
{
    // The channel is copied, so the record keeps it enabled while the word goes out with bit 0
    // clear when asCame.pyrxEnabledByRule marks it.
    PyrxChannelCfg p = r.pyrx[k];
    if (r.asCame.pyrxEnabledByRule[k] && p.enabled != 0)
        p.enabled = cfg::kFalse;
    return pyrxWord(p, weeklyMonthly, r.asCame.pyrxBits[k]);
}

quint32 applyPyrxWord(PyrxChannelCfg& p, quint32 word, bool weeklyMonthly)
{
    p.enabled = readFlag(word, 0);
    p.oprat = readField(word, 1, 6);
    p.trigger[TriggerDaily] = readFlag(word, 7);
    p.trigger[TriggerCalendar] = readFlag(word, 8);
    p.Assoc = readField(word, 9, 6);
    p.InputType = readField(word, 15, 4);
    // Cleared when the word has no weekly or monthly bits, as for alarms.
    p.trigger[TriggerWeekly] = weeklyMonthly ? readFlag(word, 19) : cfg::kFalse;
    p.trigger[TriggerMonthly] = weeklyMonthly ? readFlag(word, 20) : cfg::kFalse;
    return word ^ pyrxFields(p, weeklyMonthly);
}

quint32 optionWord(const CfgRecord& r, bool insulationLife)
{
    // Bit 11 lies in the field range only with insulation life; otherwise it passes through from
    // the bits as they came.
    return withKept(optionFields(r, insulationLife), r.asCame.optionBits, optionFieldBits(insulationLife));
}

void applyOptionWord(CfgRecord& r, quint32 word, bool insulationLife)
{
    r.modelHW = readFlag(word, 0);
    r.modelQY = readFlag(word, 1);
    r.modelKP = readFlag(word, 2);
    r.modelKPZ = readFlag(word, 3);
    r.modelNVB = readFlag(word, 4);
    r.pyrxOption = readFlag(word, 5);
    r.dnp3Option = readFlag(word, 6);
    r.relayMapOption = readFlag(word, 7);
    r.modbusOption = readFlag(word, 8);
    r.quovOption = readFlag(word, 9);
    r.quovMultiOption = readFlag(word, 10);
    // Without insulation life ilaOption keeps its value, and bit 11 is left in the leftover bits.
    if (insulationLife)
        r.ilaOption = readFlag(word, 11);
    r.asCame.optionBits = word ^ optionFields(r, insulationLife);
}
