#pragma once
// Which sources a unit has, Pyrx scaling, maximum currents, relay-function predicates and
// counters, and the firmware-dependent record letter lists. Every call takes the record
// it works on.
#include "common/record/CfgRecord.h"

#include <QString>
#include <array>

struct EditionProfile;

// The five flags of the eight Pyrx channels, indexed [channel][PyrxControlFlag].
using PyrxControl = std::array<std::array<qint16, cfg::kPyrxControlFlags>, cfg::kPyrxCount>;
using InputFunctions = std::array<qint16, cfg::kInputFunctionCount>;

// Relay functions (connected equipment, RelayCfg::cneqp).
enum RelayFunction : qint16 {
    RelayNone = 0,
    RelayAlarm = 1,
    RelayONAF = 2,
    RelayOFAN = 3,
    RelayOFAF = 4,
    RelayODAN = 5,
    RelayODAF = 6,
    RelaySpray = 7,
    RelaySupervisor = 8,
    RelayRedundant1 = 9,
    RelayRedundant6 = 14,
    RelayChange = 15,
};

constexpr int kNoCoolingGroup = 255;
constexpr int kAnyCoolingGroup = 254;

bool isPyrxSource(int code);        // 13..20
bool isCurrentSource(int code);     // 5..8
bool isTemperatureSource(int code); // 0..12 except the currents

// Source code of RTD input 0, 1, 2: 0, 9, 10; other inputs 0.
int getChannelSource(int input);
// The inverse: 9 -> 1, 10 -> 2, anything else 0.
int getSourceChannel(int code);

void getPyrxControl(const CfgRecord& record, PyrxControl& control);
void setPyrxControl(const PyrxControl& control, CfgRecord& record);

// Derives sourceEnabled and sourcePossible from the model, the options, the Pyrx control
// array and the input functions, and clears sourceDisplayed where a source is not
// enabled. May set flags of control and change inputFunctions (LTC models, KP models
// with the module).
void setSourceEnable(CfgRecord& record, PyrxControl& control, InputFunctions& inputFunctions, bool ltc);
// The same on an edition's source lists: only their entries are cleared and set, and the
// loss-of-life sources follow their windings only where the edition has insulation life.
void setSourceEnable(CfgRecord& record, PyrxControl& control, InputFunctions& inputFunctions, bool ltc,
                     const EditionProfile& edition);

// The sources whose "displayed" flag the setup window offers the user, for the record as it
// stands: the list holds every enabled source but Deviation Temp, None and Sensor Failure; with
// one row per source (EditionProfile::displayRowsPerSource) an RTD row can be ticked while its
// channel is on the model and measures something, any other row while its source is possible
// and enabled, and the Deviation Temp row is hidden. The others' flags no window changes.
SourceFlags sourcesDisplayedShown(const CfgRecord& record, const EditionProfile& edition);

// Divisor (10 or 100) of a Pyrx channel's full scale. formatText (when given) receives
// the display format; rangeCode (when given) receives the range option index unless the
// caller passed -1 in it.
int getPyrxMult(int inputType, qint32 fullScale, QString* formatText = nullptr, int* rangeCode = nullptr);

// Highest measurable current of a current source (5..8, 8 = all windings) in amperes;
// never below 0. A winding whose CT secondary is 0 or a sentinel has no CT limit.
qint32 getMaxCurrent(int source, const CfgRecord& record);

// "None", the one set trigger's name, or the initials of the set triggers ("DC").
QString getTriggerMsg(const TriggerFlags& triggers);

bool isCoolingRelay(int function);  // 2..6 (ONAF..ODAF)
// 2 -> 0; 3, 5 -> 1; 4, 6 -> 2; anything else kNoCoolingGroup.
int getCoolingGroup(int function);
bool hasDirectedOilRelay(const CfgRecord& record); // an enabled relay with function 5 or 6
bool hasForcedOilRelay(const CfgRecord& record);   // ... 3 or 4
bool hasForcedAirRelay(const CfgRecord& record);   // ... 2, 4 or 6
// Enabled relays with this function, relay relayNr (1-based) not counted.
int getNrCneqp(int function, const CfgRecord& record, int relayNr);
// Enabled relays of the cooling group with sequencing set.
int getNrSeqnc(int group, const CfgRecord& record);
// Enabled cooling relays of the group (any group for kAnyCoolingGroup), relayNr not counted.
int getNrStages(int group, const CfgRecord& record, int relayNr);

// Letters read after the standard ones: "IN" for 20200 from revision 5, "N" below 20201,
// else "IUKLMN".
QString getExtraRetrieveLetters(const CfgRecord& record);
// The same for an edition; one without the N record never asks for it ("I" for 20200 from
// revision 5, "IUKLM" above 20200 in edition 2.01).
QString getExtraRetrieveLetters(const CfgRecord& record, const EditionProfile& edition);
// "U" above firmware 20200, else "".
QString getExtraSendLetters(const CfgRecord& record);
// Highest input function offered: 13 below firmware 20201, else 16.
int getLastInputFunction(const CfgRecord& record);

// "RM" .. "QY" for model types 3..9 (no name for others), followed by " with PYRX" when the
// edition is "STD" and the module is fitted.
QString getModelName(const CfgRecord& record, const QString& editionText);
