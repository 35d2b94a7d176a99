#pragma once
// The enable/disable set-up of a whole unit: which alarms, relays, retransmit outputs and
// module channels are in use, what the RTD channels measure (their titles), whether the LTC
// function is on and which values the display shows. The set-up window edits copies of the
// record's lists and writes them all at once; these functions are that window without its
// widgets.
#include "common/record/CfgRecord.h"
#include "common/record/CfgSources.h"
#include "common/record/EditionProfile.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// Sources 0..31 a set-up can show on the unit's display.
constexpr int kDisplayableSources = 32;

// What the window edits before Apply.
struct SetupCopies
{
    SourceFlags sourceEnabled{};
    SourceFlags sourcePossible{};
    SourceFlags sourceDisplayed{};
    // The displayed flags' numbers as they came (cfgFlagField); 0 once the user has chosen.
    std::array<qint32, cfg::kSourceListSize> sourceDisplayedKept{};
    PyrxControl pyrxFlags{};
    InputFunctions channelFunctions{};
    // Names of sources 0..31; an RTD channel's entry follows the title chosen for it.
    QStringList displayNames;
};

SetupCopies setupCopies(const CfgRecord& record, const QStringList& sourceNames);

// Recomputes the copied source lists from the record's model and options, the copied
// channel flags and functions and ltcOn, on a scratch record: the record itself is not
// touched. The channel functions may change (LTC models).
void recomputeSources(const CfgRecord& record, SetupCopies& copies, bool ltcOn,
                      const EditionProfile& edition = EditionProfile::edition202());

// The LTC box: ticked gives the record's channel functions of channels 2 and 3 back and makes
// channel 2 the LTC tank; cleared takes the LTC tank off channel 2 and the main tank off
// channel 3.
void applyLtcRule(const CfgRecord& record, InputFunctions& functions, bool ltcOn);

// The input functions channel (0..2) may be given, in ascending order, without the
// functions the other two channels hold. olderFirmwareRules: units below firmware 20201 offer
// the older, narrower choices (edition 2.01 reads such units; edition 2.02 never applies them).
QList<int> titleChoices(const CfgRecord& record, int channel, bool ltcOn, const InputFunctions& functions,
                        bool olderFirmwareRules = false);

// The list's row that a channel's function selects: the row of that function, else row 0.
int titleRow(const QList<int>& choices, int function);

// One row of the display list: the source's name followed by two blanks.
struct DisplayRow
{
    int source = 0;
    QString text;
    bool ticked = false;
    bool operator==(const DisplayRow&) const = default;
};

// Every enabled source 0..31 but Deviation Temp, None and Sensor Failure, which the display
// never shows.
QList<DisplayRow> displayRows(const SetupCopies& copies);

// The caption of module channel row (0..7): "Winding 2 Current", "PYRX Aux 2/Winding 2
// Current" or "PYRX Aux 2", from the copied flags.
QString pyrxRowLabel(int channel, const PyrxControl& flags, bool modelKP);

// The window's boxes and lists at Apply.
struct SetupChoices
{
    std::array<bool, cfg::kAlarmCount> alarms{};
    std::array<bool, cfg::kRtxCount> rtx{};
    std::array<bool, cfg::kRelayCount> relays{};
    // The function chosen in each RTD channel's title list.
    std::array<qint16, cfg::kRtdInputCount> titles{};
    // The sources of the ticked display rows.
    QList<int> displayed;
    bool ltcOn = false;
    // Alarms the edition has; boxes past it are neither read nor written.
    int alarmCount = cfg::kAlarmCount;
};

// Writes the copies and the choices into the record in the window's order (source lists,
// retransmit outputs, alarms, RTD titles, module channels, relays, displayed flags, LTC),
// stamps the record's date and refreshes the required parameters. Returns the change lines.
// sourceNamesBefore names the sources as they were before the Apply, so that a channel just
// switched off is named as the user knew it.
QString applySetup(CfgRecord& record, const SetupCopies& copies, const SetupChoices& choices,
                   const QStringList& sourceNamesBefore, bool& rtxChangesPending, bool& pyrxChangesPending,
                   const QDateTime& now);
