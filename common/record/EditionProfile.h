#pragma once
// The edition of the current generation's programs as data.
//
// Edition 2.02 serves firmware KRVSYS0202; edition 2.01 serves the older current-generation
// firmware (20200 and 20201, protocol 1.0). Both editions share one configuration record, one
// record-string decoder and encoder, one firmware-table lookup, one settings decoder, one
// configuration read and one file reader: each of these takes an EditionProfile and reads its
// switches instead of being copied per edition. A program picks its profile once, keeps it in
// its ProgramSettings (so every exchange through UnitIo sees it) and in its ConfigFileContext.
//
// How a 2.01 configuration lives in CfgRecord (the 2.01 view of the one record type):
// - alarms 1..12 only (alarmCount); alarms 13..24 stay unused and are never written;
// - one trigger value per alarm and Pyrx channel (0 None, 1 Daily, 2 Calendar, 3 Both) held as
//   the Daily and Calendar trigger flags: value = Daily + 2 x Calendar, which is exactly what
//   bits 7 and 8 of the alarm and channel words carry; Weekly and Monthly stay cleared
//   (triggerValue, setTriggerValue);
// - the Daily alarm-time window (start and length) as schedule 0 and the Calendar window as
//   schedule 3, in the form a unit's 16-field J record gives them (dailyWindow,
//   setDailyWindow); schedules 1 and 2 stay at their reset values;
// - source lists of 23 enabled and possible flags and 21 displayed flags, status.present of
//   21 values; the spare entries beyond them stay cleared;
// - no insulation-life values (ilaOption, endOfLife, initialExpendedLife unused) and no N record.
#include "common/record/CfgLetter.h"
#include "common/record/CfgRecord.h"

#include <QString>

// Which firmware table checkValidFirmware consults.
enum class FirmwareTableId {
    Current,   // named rows of the firmware the 2.02 programs know, ", Rev " + revision
    ByRanges,  // edition 2.01: every code by ranges, " Rev " + revision
};

// Reply time-outs of the exchanges, in milliseconds.
struct ExchangeTimeouts
{
    int recordQueryMs = 0;       // 0: the link's minimum
    int recordSendMs = 1500;     // configuration records sent one by one
    int rtdPointMs = 8000;       // an RTD calibration point
    int pyrxPointMs = 5000;      // a Pyrx calibration point
    int rtxCalibrationMs = 1000; // the retransmit calibration
    int serviceMs = 1000;        // service commands
    bool operator==(const ExchangeTimeouts&) const = default;
};

struct EditionProfile
{
    // Record shape.
    int alarmCount = cfg::kAlarmCount;
    int sourceEnabledCount = cfg::kSourceCodeCount;   // entries of sourceEnabled and sourcePossible
    int sourceDisplayedCount = cfg::kSourceCodeCount; // entries of sourceDisplayed
    int presentCount = cfg::kSourceListSize;          // present-value indexes the B record may fill
    // A W record may carry flags beyond the source codes into the lists' spare entries, which
    // the record keeps and writes back; without, flags beyond the lists are skipped.
    bool spareSourceFlags = true;
    // Four trigger flags per alarm and channel; false: one trigger value (Daily + 2 x Calendar).
    bool triggerFlags = true;
    // Four alarm-time schedules; false: a Daily window (start, length) and a Calendar window.
    bool fourSchedules = true;
    bool insulationLife = true;  // ilaOption, endOfLife, initialExpendedLife and the LOL sources
    bool nRecord = true;         // the N record exists (read, encoded, asked for)
    // Source codes 5..7 are "Winding 1 Current".."Winding 3 Current"; else "Current 1".."Current 3".
    bool windingCurrentNames = true;

    // The setup window's "DISPLAY VIEWING" as one fixed row per displayable source (with the
    // RTD titles in the RTD rows) in a wider window, instead of the titles over a list.
    bool displayRowsPerSource = false;

    // Record strings.
    QString decodeLetters = cfgDecodeLetters();
    QString encodeLetters = cfgEncodeLetters();
    int passwordFromTenths = 7;              // P is read from this protocol version on
    bool possibleListOnlyInFiles = false;    // W rebuilds the possible list only in file mode

    // Firmware and link.
    FirmwareTableId firmwareTable = FirmwareTableId::Current;
    // Units of newer firmware get "K" acknowledges (updateAckFlag); off: never.
    bool acknowledges = true;
    // Replies are classified: "ACK=" replies, the ERR_TIMEOUT and ERR_CS tokens, decoder result
    // 3. Off: the plain frame (CommFrame.h), where a query gives the record text or "" and the
    // caller reads the link's timedOut flag.
    bool replyClassification = true;
    ExchangeTimeouts timeouts;

    // Fresh records (setModel) and upgraded older files get this firmware.
    qint16 newestFirmware = 20202;
    qint16 newestRevision = 2;
    float newestProtocol = 1.1f;

    // Files: the "TXT = " value this edition writes (in tenths); a file below it is older and
    // is upgraded. The program's version, "VER = " major.minor.
    int layoutTenths = 11;
    int versionMajor = 2;
    int versionMinor = 2;

    static EditionProfile edition202() { return {}; }
    static EditionProfile edition201();

    // "1.1" or "1.0".
    QString layoutText() const;
    bool operator==(const EditionProfile&) const = default;
};

// The one trigger value of edition 2.01 (0 None, 1 Daily, 2 Calendar, 3 Both).
int triggerValue(const TriggerFlags& triggers);
// Sets Daily and Calendar from the value's two bits and clears Weekly and Monthly.
void setTriggerValue(TriggerFlags& triggers, int value);

// The Daily alarm-time window of edition 2.01.
struct DailyWindow
{
    qint16 startHour = 0;
    qint16 startMinute = 0;
    qint16 lengthHours = 0;
    qint16 lengthMinutes = 0;
    bool operator==(const DailyWindow&) const = default;
};

// Schedule 0 as a unit's J record gives it from a start minute of day and a length in
// minutes: enabled when the length is not 0, the stop time start + length within the day,
// the dates 1/1 to 12/31 (1/1 to 1/1 when not enabled).
void setDailyWindowMinutes(AlarmTimeCfg& daily, qint64 startMinuteOfDay, qint64 lengthMinutes);
// The start minute of day and the length in minutes back from schedule 0. A whole day
// (enabled, stop equal to start) is 1440.
qint64 dailyStartMinuteOfDay(const AlarmTimeCfg& daily);
qint64 dailyLengthMinutes(const AlarmTimeCfg& daily);

DailyWindow dailyWindow(const CfgRecord& record);
void setDailyWindow(CfgRecord& record, const DailyWindow& window);

// A minute of day as the record keeps it: the hour (rounded down, so a negative minute gives a
// negative hour) and the minute; each keeps the low 16 bits of what it gets.
void splitMinuteOfDay(qint64 minutes, qint16& hour, qint16& minute);

// The Calendar window (schedule 3) is enabled exactly when its start and stop differ.
void settleCalendarWindow(AlarmTimeCfg& calendar);
