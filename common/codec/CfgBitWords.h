#pragma once
// The bit words of the record strings, both directions. Bit 0 is the least significant.
// A field of several bits is read as an unsigned number and stored as it came, even when
// no name list knows the value, so that it is written back unchanged. Reading keeps the bits
// of the word that its fields do not give back (CfgAsCame: the bits outside every
// field, and those a layout does not read, as the Weekly and Monthly bits of a one-trigger
// alarm; a relay's sensor-failure effect that came on bit 2); writing puts them back, so that
// a word no one changed goes back as it came and a changed field changes only its own bits.
// On writing, a field is cut to its width so that it can never spill into a neighbouring bit.
// A record that was never read keeps no bits: its words are the sums of its fields.
// The bits kept of an item's word (alarm, relay, output, channel) are the record's
// (CfgAsCame): the item's functions take them and give them back; those of a record's own
// word (F, G, V) live in record.asCame.
#include "common/record/CfgRecord.h"

#include <QtGlobal>

#include <cstddef>

// Alarm (C record): 0 enabled; 1-6 oprat; 7 Daily; 8 Calendar; 9 setback; 10 sFail;
// 11-16 Source; 17 Weekly and 18 Monthly (read only when weeklyMonthly, else cleared).
// Without weeklyMonthly (one trigger value) bits 17 and 18 are no field: they stay as they came.
quint32 alarmWord(const AlarmCfg& alarm, bool weeklyMonthly, quint32 kept);
// Returns the bits kept.
quint32 applyAlarmWord(AlarmCfg& alarm, quint32 word, bool weeklyMonthly);

// Relay (D record): 0 enabled; 1 or 2 sneff (either sets it; set, it is written as it came,
// or on bit 1; cleared, both are); 3 coil; 4 check; 5 seqnc; 6-11 cneqp.
quint32 relayWord(const RelayCfg& relay, quint32 kept);
quint32 applyRelayWord(RelayCfg& relay, quint32 word);

// Retransmit output (E record): 0 enabled; 1-6 Source.
quint32 rtxWord(const RtxCfg& rtx, quint32 kept);
quint32 applyRtxWord(RtxCfg& rtx, quint32 word);

// Transformer (F record): 0-2 fluidType; 3-5 windingType; 6 wtaIeee.
quint32 transformerWord(const CfgRecord& record);
void applyTransformerWord(CfgRecord& record, quint32 word);

// System options (G record): 0 pvHourly; 1 ltcFunction; 2 scale250; 3 daylightSaving;
// 4 operatorSetup; 5 displayFlash; 6 autoDelay; 7 displayConserver.
quint32 systemWord(const CfgRecord& record);
void applySystemWord(CfgRecord& record, quint32 word);

// Pyrx channel (H record): 0 enabled; 1-6 oprat; 7 Daily; 8 Calendar; 9-14 Assoc;
// 15-18 InputType; 19 Weekly and 20 Monthly (read only when weeklyMonthly, else cleared).
// Without weeklyMonthly (one trigger value) bits 19 and 20 are no field: they stay as they came.
quint32 pyrxWord(const PyrxChannelCfg& channel, bool weeklyMonthly, quint32 kept);
quint32 applyPyrxWord(PyrxChannelCfg& channel, quint32 word, bool weeklyMonthly);
// Channel k's word as H writes it: with its kept bits, and its enabled bit clear while the
// read's source lists and current-input rule alone set it (CfgAsCame::pyrxEnabledByRule).
quint32 pyrxWord(const CfgRecord& record, std::size_t k, bool weeklyMonthly);

// Options (V record): 0 modelHW; 1 modelQY; 2 modelKP; 3 modelKPZ; 4 modelNVB;
// 5 pyrxOption; 6 dnp3Option; 7 relayMapOption; 8 modbusOption; 9 quovOption;
// 10 quovMultiOption; 11 ilaOption (neither written nor read without insulationLife).
quint32 optionWord(const CfgRecord& record, bool insulationLife = true);
void applyOptionWord(CfgRecord& record, quint32 word, bool insulationLife = true);
