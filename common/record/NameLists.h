#pragma once
// The shared name lists that every window shows, indexed by the stored code. A lookup
// with a code outside its list gives "".
#include "common/record/CfgRecord.h"

#include <QString>
#include <QStringList>

struct EditionProfile;

struct NameLists
{
    QStringList sourceNames;        // SourceCode 0..25
    QStringList inputFunctionNames; // InputFunction 0..16
    QStringList relayFunctionNames; // RelayFunction 0..15
    QStringList triggerNames;       // AlarmTrigger 0..3
    QStringList pyrxInputTypeNames; // PyrxInputType 0..4
    QStringList pyrxRangeNames;     // range codes of getPyrxMult 0..10
    QStringList fluidTypeNames;     // FluidType 0..2
    QStringList windingTypeNames;   // WindingType 0..2
    QStringList enabledTexts;       // 0 "Disabled", 1 "Enabled "
    QStringList energizedTexts;     // 0 "De-energized", 1 "Energized "
    QStringList noResponseTexts;    // the two lines of the no-response message
};

// Every list; the relay function names follow the record's protocol version. The source
// names are the unit's own until updateChannelNames renames the RTD channels.
NameLists loadNameLists(const CfgRecord& record);
// The lists of an edition: its source names (23 in edition 2.01, whose codes 5..7 are
// "Current 1".."Current 3") and its trigger names.
NameLists loadNameLists(const CfgRecord& record, const EditionProfile& edition);

// The source names as the unit numbers them, before updateChannelNames.
QStringList loadSourceNames();
QStringList loadSourceNames(const EditionProfile& edition);

// Names the three RTD channel sources (codes 0, 9, 10) after their inputs' functions.
void updateChannelNames(QStringList& sourceNames, const CfgRecord& record);
// An edition's source names with the channels named after their inputs' functions, as the
// windows show them.
QStringList channelSourceNames(const CfgRecord& record, const EditionProfile& edition);

QStringList inputFunctionNames();
QStringList relayFunctionNames(float protocolVersion);
QStringList triggerNames();
// Edition 2.01 names its one trigger value: "None", "Daily", "Calendar", "Both".
QStringList triggerNames(const EditionProfile& edition);
QStringList pyrxInputTypeNames();
QStringList pyrxRangeNames();
QStringList fluidTypeNames();
QStringList windingTypeNames();
QStringList enabledTexts();
QStringList energizedTexts();
QStringList noResponseTexts();

// The entry at code, "" when the code is outside the list.
QString listName(const QStringList& list, int code);

// A flag shown by the entry of its absolute value (-1 -> entry 1).
QString flagText(const QStringList& texts, int flag);
QString enabledText(int flag);
QString energizedText(int flag);

// Long name of a Pyrx input type ("Volts AC" ...); isDc (when given) tells whether the
// input is a DC kind (types 1, 3 and 4). "" and false for an unknown type.
QString getPyrxInputName(int inputType, bool* isDc = nullptr);
