#pragma once
// Which transformer values the user must supply follows from the windings the unit
// measures and the cooling stages its relays drive. These rules keep the record in step:
// required values not yet set become "Change" (-2), values that do not apply "NA" (-3);
// sequencing stays all-or-nothing per cooling group; forced-oil and directed-oil pumps
// are never mixed. applyRelayEdit is the relay editor's write-back with its warnings.
#include "common/record/CfgRecord.h"
#include "common/record/OemOptions.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <functional>

constexpr int kCoolingGroupCount = 3;
// The relay number that excludes no relay from the counts.
constexpr int kNoRelayExcluded = 100;

// Sequencing counts of one cooling group.
struct SequencingCount
{
    int stages = 0;    // enabled cooling relays of the group (after the edit)
    int seqBefore = 0; // enabled relays of the group with sequencing, before the edit
    int seqAfter = 0;  // the same after the edit
};
using SequencingCounts = std::array<SequencingCount, kCoolingGroupCount>;

// Number of different sources (None not counted) that operate relay n: alarms and Pyrx
// channels, enabled or not.
int getNrSourcesOnRelay(int n, const CfgRecord& record);

// Marks each winding's values as required ("Change") or not applicable ("NA") from the
// windings present and the cooling relays. Values already set are kept.
void updateRequiredParameters(CfgRecord& record);

// apply false, before an edit: notes seqBefore of each group. apply true, after it: notes
// stages and seqAfter and keeps sequencing all-or-nothing: a group left with one stage or
// less, or switched off on all relays but one, loses sequencing on every relay; a group
// where it was switched on for one relay gets it on every relay.
void updateRelaySequencing(SequencingCounts& counts, CfgRecord& record, bool apply);

// The relays updateCneqp would set to "Change" for a relay newly set to code, 1-based.
QList<int> conflictingPumpRelays(int code, const CfgRecord& record);

// A relay newly set to OFAN/OFAF sets every ODAN/ODAF relay to "Change", and the reverse,
// with a warning box titled programTitle listing them. Other codes change nothing.
// Returns the relays changed.
QList<int> updateCneqp(int code, CfgRecord& record, const QString& programTitle);

// What the relay editor shows for one relay; flags are true when non-zero.
struct RelayEditValues
{
    qint16 cneqp = 0;
    qint16 check = 0;
    qint16 sneff = 0;
    qint16 coil = 0;
    qint16 seqnc = 0;
};

// Writes the relay editor's values into relay relayNr (1..12) and applies the rules:
// sequencing per group, pump exclusivity, required parameters, then rebuildReport (the
// report rebuilt with its warnings), the warning when a relay has just become a cooling
// stage on a model with current inputs and nothing operates it, and, when
// requireCooling, the question when no cooling stage is defined at all. Returns whether
// "Require Cooling Equipment" stays checked (the answer "NO Cooling" unchecks it).
bool applyRelayEdit(int relayNr, const RelayEditValues& values, CfgRecord& record, const OemTexts& texts,
                    bool requireCooling, const std::function<void()>& rebuildReport = {},
                    const QDateTime& now = QDateTime::currentDateTime());

// The write of applyRelayEdit with its rules and no word to the user: false (and nothing
// written) for a relay number outside 1..12.
bool writeRelayEdit(int relayNr, const RelayEditValues& values, CfgRecord& record,
                    const QDateTime& now = QDateTime::currentDateTime());
// The words of applyRelayEdit on what a write changed from `before` to `record`: the relays
// the pump rule set to "Change", the cooling relay nothing operates, the question when no
// cooling stage is left. Returns whether "Require Cooling Equipment" stays checked.
bool relayEditMessages(int relayNr, const CfgRecord& before, const CfgRecord& record, const OemTexts& texts,
                       bool requireCooling);

// The messages of applyRelayEdit, for the windows and the tests.
QString pumpConflictMessage(const QList<int>& relays);
QString noAlarmOnCoolingRelayMessage(int relayNr);
QString noCoolingStagesMessage(const QString& productTitle);
