#pragma once
// The configuration rules that several windows apply to the one configuration record.
// Every call takes the record it works on.
#include "common/codec/CfgFieldRanges.h"
#include "common/record/CfgRecord.h"
#include "common/record/EditionProfile.h"

#include <QString>
#include <QStringList>

// One fixed-width table row each (without the table's "|" borders); the report's
// parameter tables and the item editors' list views show the same rows. n is 1-based.
// The edition gives the alarm count, the source names and the trigger cell: edition 2.02's
// "D W M C" letters, or the name of edition 2.01's one trigger value.
// A value kept outside its range (kept, as the report gives) is shown as "kept: <value>" in
// its cell, or in the short form of fitKeptText where that does not fit the column: the
// cells after it stay in their columns.
QString assyAlarmList(int n, const CfgRecord& record,
                      const EditionProfile& edition = EditionProfile::edition202(),
                      const CfgKeptValues& kept = {}); // 98 characters
QString assyPyrxList(int n, const CfgRecord& record,
                     const EditionProfile& edition = EditionProfile::edition202(),
                     const CfgKeptValues& kept = {}); // 98 characters, n = 1..8
QString assyRelayList(int n, const CfgRecord& record, const CfgKeptValues& kept = {}); // 82 characters, n = 1..12
QString assyRtxList(int n, const CfgRecord& record,
                    const EditionProfile& edition = EditionProfile::edition202(),
                    const CfgKeptValues& kept = {}); // 82 characters, n = 1..3

// The two lines of column titles above those rows, as wide as the rows.
QStringList alarmListHeader();
QStringList pyrxListHeader();
QStringList relayListHeader();
QStringList rtxListHeader();

// True when an alarm whose operate relay is relay n has its sensor-failure flag set,
// whether the alarm is enabled or not.
bool checkRelaySfail(int n, const CfgRecord& record);

// The source names the report and the lists show: the unit's names with the three RTD
// channels named after their inputs' functions.
QStringList cfgSourceNames(const CfgRecord& record);
QStringList cfgSourceNames(const CfgRecord& record, const EditionProfile& edition);

// A text followed by blanks up to width characters; a longer text is kept whole.
QString padText(const QString& text, int width);

// A cell's text in at most room characters. Text that fits, and any text but a kept one
// ("kept: <value>"), is returned as it is. A kept text too long for its room is shortened to
// "*<value>", then "*" and the value's first word (its number without the unit), and at last
// cut, ending in "~" to show that it was cut: "kept: -3 Sec" in 7 characters is "*-3 Sec".
QString fitKeptText(const QString& text, int room);
// The line under a table that holds a kept value in its short form.
QString keptShortFormLegend();
// Whether a row built above holds a kept value in its short form.
bool hasKeptShortForm(const QString& row);
