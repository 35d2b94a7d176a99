#pragma once
// Enable checks of the configuration rules: which sources operate a relay, and what
// enabling or disabling an alarm or a retransmit output does to the record. Each change
// check appends one line per change to the caller's text (CR LF after each line); the
// caller collects the lines of a whole Apply and shows them once with showConfigChanges.
//
// The row builders and checkRelaySfail live with the report (common/report/CfgFunctions.h).
#include "common/record/CfgRecord.h"

#include <QString>
#include <QStringList>
#include <array>

// One mark per SourceCode 0..25.
using SourceMarks = std::array<bool, cfg::kSourceCodeCount>;

// Marks the sources that operate relay n (1-based): a Pyrx input (13..20) when its channel
// is enabled and operates the relay, any other source when an alarm on it (enabled or not)
// operates the relay. Returns true when one of the alarms that operate the relay has its
// sensor-failure flag set.
bool getRelaySources(int n, SourceMarks& marks, const CfgRecord& record);

// Applies the setup window's enable box of alarm i (0..23). Enabling a disabled alarm
// reports it; an alarm whose source the unit no longer has is disabled and reported, and
// a cooling relay that only this alarm operated loses its equipment (and, when it was
// sequenced, its sequencing, with the group rule applied and a line). A disabled alarm is
// reset to its defaults. sourceNames names the sources in the lines; empty: the record's
// own names (the RTD channels named after their inputs' functions). A window that has just
// switched an RTD input off passes the names from before its change, so that the line
// names the channel as the user knew it rather than "Off".
void checkAlarmChanges(int i, bool enable, QString& text, CfgRecord& record,
                       const QStringList& sourceNames = QStringList());

// The same for retransmit output i (0..2). rtxChangesPending is set when an output is
// enabled or reset (the retransmit calibration must wait for the next send or retrieve).
void checkRtxChanges(int i, bool enable, QString& text, CfgRecord& record, bool& rtxChangesPending,
                     const QStringList& sourceNames = QStringList());

// The summary of the collected change lines, "" when there are none.
QString configChangesMessage(const QString& text);

// Shows the collected change lines in an information box titled programTitle; nothing
// when the text is empty.
void showConfigChanges(const QString& text, const QString& programTitle);

// The defaults a disabled item is reset to.
void resetAlarm(int i, AlarmCfg& alarm);
void resetRtx(RtxCfg& rtx);
