#pragma once
// The KRVSYS0111 unit's twelve alarms (record C, five fields per alarm) and its three analog
// retransmit outputs (record E, five fields per output) without their editor windows: the
// load-current limits of the windings, what each editor opens on and which of its source
// options it offers, and the updates that check the values, rewrite the item's list lines
// and write its block.
//
// The packed alarm word: bits 0-3 operate relay, bits 4-5 the alarm-time trigger, bit 6
// seasonal setback, bit 7 sensor failure, bits 8-13 the source. The editor's source codes:
// 0 channel 1, 1-3 winding temperatures, 4 hottest winding, 5-7 winding currents, 8 highest
// current, 9 channel 3, 10 channel 2, 11 differential, 12 deviation, 13-20 module inputs 1-8,
// 21 none (remote), 22 sensor failure.
#include "gen1/configurators/krvsys0111/Krv111Model.h"
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include <QString>
#include <QtGlobal>
#include <array>

struct Gen1Context;
struct Krv111State;
class NoteBox;

// This program's own alarms and outputs; the J5W line has its own of the same names.
namespace krv111 {

// ---- load currents ----
// Sources 5 to 8 are load currents; every other source counts as a temperature.
inline bool isCurrentSource(int source) { return source >= 5 && source <= 8; }
// The highest current an alarm on source 5 to 8 may be set to: for each winding of the
// source (8: all three) the smaller of 2 x its maximum current and 20 x CT primary /
// secondary (0 for a secondary of 0), both rounded; windings 2 and 3 count only while their
// module input is enabled and measures their current. The largest, 0 when none is positive.
qint32 getMaxCurrent(const NoteBox& data, qint32 pyrxEnabledMask, int source);

// ---- alarms ----
inline constexpr int kAlarmSources = 22;   // options ch(0) to ch(21)
inline constexpr int kAlarmNone = 20;      // the option of "Remote/None"
inline constexpr int kAlarmSensorFailure = 21;

struct AlarmOpening
{
    int item = 1;   // the alarm's number
    qint32 word = 0, setpoint = 0, hysteresis = 0, pickup = 0, dropout = 0;
    qint32 relayset = 0, auxset = 0, pyrxset = 0;
    bool mkp = false, mltc = false;
    std::array<int, 3> titles{};   // channels 1, 2, 3 (G14, G15, G1)
    // The source the opening selects; -1 when it leaves the window's first choice (channel 1).
    int source = -1;
    bool sfail = false, sbk = false;
    int altim = 3;   // 3 None, 2 Daily, 1 Calendar, 0 Both
    int oprly = 0;
};
// The source code of a stored word as the editor opens it (-1: nothing selected).
int alarmOpeningSource(qint32 word, bool layoutUpgraded);
// The module inputs count as enabled only where the unit has them (its model's mask).
AlarmOpening readAlarm(const Gen1Context& ctx, int n, bool layoutUpgraded, const ModelFlags& flags);

// The option of a source code (13 to 15 share options 5 to 7); -1 for none.
int alarmOptionOf(int source);
// The source of option k: options 5 to 7 are module inputs 1 to 3 while auxset says so.
int alarmSourceOf(int option, qint32 auxset);
// Whether option k is a module input (15 to 19, or 5 to 7 with its general-purpose bit).
bool alarmOptionIsPyrx(int option, qint32 auxset);

const std::array<const char*, kAlarmSources>& alarmDesignCaptions();

struct AlarmLayout
{
    std::array<bool, kAlarmSources> visible{};
    std::array<QString, kAlarmSources> caption;
    // The option selected at opening is not offered: the editor falls back to None.
    bool fallBack = false;
};
// The options offered and their captions; selected: the option chosen at opening, -1 none.
AlarmLayout alarmLayout(const AlarmOpening& opening, const ChannelTitles& titles, int selected);

// The limits of the set point and hysteresis spins for a source (scaled by the multiplier).
struct AlarmLimits
{
    qint32 multiplier = 10, setpointMin = -400, setpointMax = 2000, hysteresisMax = 200;
};
AlarmLimits alarmLimits(int source, bool scale250, qint32 maxCurrent);

// What the editor holds: texts as typed.
struct AlarmValues
{
    int source = 0;
    int altim = 3;
    bool sbk = false, sfail = false;
    QString setpoint, hysteresis, pickup, dropout;
    int oprly = 0;
    // The stored source when no option shows it (-1: an option is chosen): the set point and
    // hysteresis stay in its units, and no check judges them by another source's.
    int keptSource = -1;
};
struct AlarmApplyResult
{
    bool oor = false;
    // The channel of the source is off: the editor is now on None without sensor failure
    // or setback (values says so).
    bool remote = false;
    // A module input source: no block was written; its input number (1 to 8), else 0.
    int pyrxInput = 0;
};
// The update of alarm n: "Error" lines always, messages and oor only for an enabled alarm.
// A field outside its range, or unshown, stays as it was unless edited (Krv111Ranges.h).
// judgeAll: every field is checked (the silent rebuilds); else only the fields edited (a
// shown editor's checks judge what the user changed), and an update they refuse leaves the
// document as it was.
AlarmApplyResult applyAlarm(Gen1Context& ctx, const Krv111State& state, int n, AlarmValues& values, bool enabled,
                            const EditedFields& edited = {}, const QList<Krv111OutOfRange>& unshown = {},
                            bool judgeAll = true);
// The line that names alarm n's stored source where no option of the unit shows it: as the
// open and the retrieve name it when it lies outside its range, else as no option's.
QString alarmKeptSourceText(const Gen1Context& ctx, int n);

// ---- retransmit outputs ----
inline constexpr int kRtxSources = 15;

struct RtxValues
{
    int source = 0;
    QString zeroI, fullI, zeroT, fullT;
};
struct RtxOpening
{
    RtxValues values;
    qint32 pyrxset = 0;   // module inputs 1 to 3 enabled and measuring winding currents
    bool mkp = false, mltc = false;
    std::array<int, 3> titles{};
};
RtxOpening readRtx(const Gen1Context& ctx, int n, const ModelFlags& flags);
// A stored source the editor cannot show falls back to channel 1 with these values.
RtxValues rtxFallBackValues();

const std::array<const char*, kRtxSources>& rtxDesignCaptions();

struct RtxLayout
{
    std::array<bool, kRtxSources> visible{};
    std::array<QString, kRtxSources> caption;
    bool fallBack = false;
};
RtxLayout rtxLayout(const RtxOpening& opening, const ChannelTitles& titles);

struct RtxApplyResult
{
    bool oor = false;
    bool reset = false;   // the channel is off: values now hold the fallback
};
// The update of output n: the block is written before any check (a field outside its range
// staying as it was unless edited).
// sourceUnshown: the editor shows the stored source by no option of the unit (it fell back).
// judgeAll: every field is checked (the silent rebuilds); else only the fields edited, and an
// update they refuse leaves the document as it was.
RtxApplyResult applyRtx(Gen1Context& ctx, const Krv111State& state, int n, RtxValues& values, bool enabled,
                        const EditedFields& edited = {}, bool sourceUnshown = false, bool judgeAll = true);

} // namespace krv111
