#pragma once
// One editable alarm of the J5W-line units without the window: where its four fields sit
// (records C and D), how words A and B decode into the editor's choices through the line's
// source table, what the editor's reactions do to the choices, what an update checks, and
// what it writes back (the fields and the setting-list lines).
#include "gen1/configurators/j5w/EnableMask.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class ConfigNote;
class NoteBox;
struct LineProfile;

namespace j5w {

// The Parameters menu's alarm items 1 to 11: items 8 to 11 are alarms 9 to 12 (alarm 8, the
// sensor-failure relay, has no editor).
constexpr int kAlarmItems = 11;
int alarmNumber(int item);
QString alarmTitle(int item);        // "Alarm 7 (AUX)", "Alarm 9"
QString alarmListPrefix(int item);   // "ALARM 7 (AUX) ", "ALARM 9 "
// The record key ("C," or "D,") and the first of the alarm's four fields.
QString alarmRecord(int item);
int alarmFirstField(int item);

// The editor's source choices.
enum AlarmSourceOption { SrcRemote, SrcAmbient, SrcFluid, SrcWinding, SrcILoad, SrcMainTank, SrcLtcTank,
                         SrcDifferential, SrcDeviation, SrcBottomOil };
// Connected equipment codes.
enum AlarmEquipment { EqAlarm, EqFans, EqPumps, EqSpray, EqNone, EqChange };

// The editor's choices as its properties give them. A choice of -1 stands for a stored value no
// option shows (a source code the line lacks, an effect of 3, a word outside its range): the
// window shows no option for it, and it is written back as it came until the user chooses one.
struct AlarmValues
{
    int source = SrcRemote;   // 0 to 9
    int seq = 0, chk = 0, sbk = 0, sfail = 0, coil = 0;
    int seff = 0;             // 0 de-energized, 1 energized, 2 toggle
    int conn = EqChange;      // 0 to 5
    int altim = 3;            // 3 None, 2 Daily, 1 Calendar, 0 Both
    QString setpoint = QStringLiteral("0");
    QString ahys = QStringLiteral("0");
    bool operator==(const AlarmValues&) const = default;
};

// What the line and the rest of the note give an alarm: the source table, the channel
// titles, the load-current limit and the format level.
struct AlarmEnv
{
    const LineProfile* profile = nullptr;
    int cfgLevel = 6;
    int modelType = 5;
    qint32 g1 = 0, g2 = 0, g3 = 0;   // record G fields 1 to 3
    qint32 maxCurrent = 0;           // record F field 7
};
AlarmEnv alarmEnv(const LineProfile& profile, const NoteBox& data, int cfgLevel, int modelType);
// Whether a whole record field falls outside its range in the line's table.
bool fieldOutOfRange(const NoteBox& data, const AlarmEnv& env, QChar letter, int field);

// The reactions of the window: a coil selects the opposite effect; equipment None forces
// source Remote, coil De-energized (the coil's own reaction included) and sensor failure Off.
void selectCoil(AlarmValues& v, int coil);
void selectEquipment(AlarmValues& v, int conn);

// What loading an alarm found for Send Data.
struct AlarmFindings
{
    bool cooling = false;         // a temperature or load source drives fans or pumps
    bool titleMismatch = false;   // the source needs a channel title the note does not have
    int channelOff = 0;           // the source's channel (2 or 3) is turned off
};

// The decode of mnualm_Click: each choice as its bits hold it (the coil before the effect),
// -1 where no option shows the stored value. Equipment None shows the stored source, coil and
// failure, greyed, as they are.
AlarmValues loadAlarm(const NoteBox& data, const AlarmEnv& env, int item, AlarmFindings* findings = nullptr);

// True when the source option needs a channel title that record G field 1 does not hold.
bool alarmTitleMismatch(const AlarmEnv& env, int sourceOption);
// The channel (2 or 3) the source option needs while record G turns it off; 0 when none.
int alarmChannelOff(const AlarmEnv& env, int sourceOption);
bool isLoadCurrent(int sourceOption);
// The load-current limit: F7, but no more than a 16-bit field holds.
qint32 loadCurrentLimit(const AlarmEnv& env);
// The highest temperature a set point or reference may take: 250 °C at level 6, else 200 °C.
int temperatureLimit(const AlarmEnv& env);

// The checks of the update handler: every failing check's message and CR LF ("" when all pass).
// With the values as loaded, only the entries the user changed are checked, and the source's
// channel only when the user chose the source (a value kept as it came was named where it
// entered).
QString checkAlarm(const AlarmValues& v, const AlarmEnv& env, int item, const AlarmValues* loaded = nullptr);
// The source's channel checks alone: its title, and whether it is turned off.
QString alarmSourceFaults(const AlarmValues& v, const AlarmEnv& env, int item);
// The message of a source on a channel that is turned off, after the "Alarm 1" or "RTX 1" label.
QString channelOffText(int channel);

// The four fields the choices encode to.
struct AlarmFields
{
    qint32 wordA = 0, wordB = 0, setPoint = 0, hysteresis = 0;
    bool operator==(const AlarmFields&) const = default;
};
// The fields as stored with what the user changed since the load put in: a word keeps the bits
// of every choice the user left alone; a word the user changed loses the bits no option of the
// window stands for. Without the loaded values every choice counts as changed.
AlarmFields encodeAlarm(const AlarmFields& stored, const AlarmValues* loaded, const AlarmValues& v, const AlarmEnv& env);
AlarmFields storedAlarm(const NoteBox& data, int item);

// Writes the list lines of the choices that show a value (those the list has) and the fields
// of a checked alarm by difference from the loaded values (none: every choice).
void writeAlarm(ConfigNote& note, const AlarmEnv& env, int item, const AlarmValues& v, const AlarmValues* loaded = nullptr);

// Disables an alarm whose equipment stays Change: its enable line reads "DISABLED", mn1 is
// read from W field 1 and loses the item's bit, W field 1 gets mn1 with bit 31. Returns the
// menus the new mask shows.
EnableMenus disableAlarm(ConfigNote& note, int cfgLevel, qint32& mn1, int item);

// The layout of the window for a model type and a format level.
struct SourceOffer
{
    int option;
    QString caption;
    bool enabled = true;
};
struct AlarmLayout
{
    QList<SourceOffer> sources;        // the offered options in index order
    bool connectedEquipment = true;
    bool hysteresis = true;
    bool timeTriggerAndSetback = true; // level 6
    bool coilInEquipmentPlace = false; // the channel models
};
AlarmLayout alarmLayout(const AlarmEnv& env);
// The captions of the ten source options as the window is designed.
QString alarmSourceCaption(int option);

} // namespace j5w
