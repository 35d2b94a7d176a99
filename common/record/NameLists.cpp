/*
 * Builds the fixed name lists the windows show, each indexed by the stored code, and adapts them
 * to the edition and the record. loadSourceNames cuts the source list to the edition's enabled
 * count and can rename the current sources. relayFunctionNames swaps two names for protocol 0.9.
 * updateChannelNames renames the three channel sources after the record's input functions.
 * loadNameLists gathers everything into one NameLists. Lookups by code go through listName.
 */
#include "common/record/NameLists.h"

#include "common/record/EditionProfile.h"

#include <cmath>
#include <cstdlib>

namespace {
// Turns Latin-1 literals into a QStringList in the given order, reserving room first.
QStringList fromLatin1(std::initializer_list<const char*> names)
{
    QStringList list;
    list.reserve(int(names.size()));
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}
} // namespace

QStringList loadSourceNames()
{
    // Twenty-six names whose positions are the source codes 0..25: the channels sit at 0, 9 and
    // 10, and the three LOL sources at 23..25.
    return fromLatin1({"Channel 1", "Winding 1 Temp", "Winding 2 Temp", "Winding 3 Temp",
                       "Hottest Winding", "Winding 1 Current", "Winding 2 Current",
                       "Winding 3 Current", "Highest Current", "Channel 2", "Channel 3",
                       "Differential Temp", "Deviation Temp", "PYRX Aux 1", "PYRX Aux 2",
                       "PYRX Aux 3", "PYRX Aux 4", "PYRX Aux 5", "PYRX Aux 6", "PYRX Aux 7",
                       "PYRX Aux 8", "None", "Sensor Failure", "Winding 1 LOL",
                       "Winding 2 LOL", "Winding 3 LOL"});
}

QStringList loadSourceNames(const EditionProfile& edition)
{
    // With 23 enabled entries (edition 2.01) this drops the three LOL names. mid returns the whole
    // list when the count reaches past its end.
    QStringList names = loadSourceNames().mid(0, edition.sourceEnabledCount);
    if (!edition.windingCurrentNames) {
        for (int k = 0; k < cfg::kWindingCount; ++k)
            names[SrcWinding1Current + k] = QStringLiteral("Current %1").arg(k + 1);
    }
    return names;
}

QStringList inputFunctionNames()
{
    // Seventeen names for input functions 0..16.
    return fromLatin1({"Off", "Top Oil Temp", "Winding Temp", "X-Winding Temp",
                       "Y-Winding Temp", "H-Winding Temp", "Bottom Oil Temp", "Ambient Temp",
                       "Fluid Temp", "Main Tank Temp", "LTC Tank Temp", "Winding 1 Temp",
                       "Winding 2 Temp", "Winding 3 Temp", "Top Oil 1 Temp", "Top Oil 2 Temp",
                       "Top Oil 3 Temp"});
}

QStringList relayFunctionNames(float protocolVersion)
{
    // Sixteen names for relay functions 0..15.
    QStringList names = fromLatin1({"None", "Alarm", "ONAF", "OFAN", "OFAF", "ODAN", "ODAF",
                                    "Spray", "Supervisor", "Redundant 1", "Redundant 2",
                                    "Redundant 3", "Redundant 4", "Redundant 5",
                                    "Redundant 6", "Change"});
    // Units of protocol 0.9 name their first two cooling stages after the equipment.
    if (std::fabs(protocolVersion - 0.9f) < 1e-4f) {
        // Entries 2 and 3 are ONAF and OFAN in the default list.
        names[2] = QStringLiteral("FAN");
        names[3] = QStringLiteral("PUMP");
    }
    return names;
}

QStringList triggerNames() { return fromLatin1({"Daily", "Weekly", "Monthly", "Calendar"}); }

QStringList triggerNames(const EditionProfile& edition)
{
    // Edition 2.01 lists the values 0..3 of its one trigger value rather than the four flag names.
    return edition.triggerFlags ? triggerNames() : fromLatin1({"None", "Daily", "Calendar", "Both"});
}

QStringList pyrxInputTypeNames()
{
    return fromLatin1({"V AC", "V DC", "A AC", "mA DC", "Dry Contact"});
}

QStringList pyrxRangeNames()
{
    return fromLatin1({"1 mA DC", "20 mA DC", "5 V DC", "75 V DC", "150 V DC", "300 V DC",
                       "Dry Contact", "5 V AC", "150 V AC", "300 V AC", "Amps AC"});
}

QStringList fluidTypeNames() { return fromLatin1({"Silicon", "Mineral", "Organic"}); }
QStringList windingTypeNames() { return fromLatin1({"Cylindrical", "Rectangular", "Shell"}); }
QStringList enabledTexts() { return fromLatin1({"Disabled", "Enabled "}); }
QStringList energizedTexts() { return fromLatin1({"De-energized", "Energized "}); }

QStringList noResponseTexts()
{
    return fromLatin1({" No response from connected unit.", " Check communication link and try again."});
}

QString listName(const QStringList& list, int code)
{
    // Negative codes and codes at or past the size both give an empty string.
    return code >= 0 && code < list.size() ? list.at(code) : QString();
}

// The absolute value makes -1 and 1 both select entry 1; any flag beyond 1 in size gives "".
QString flagText(const QStringList& texts, int flag) { return listName(texts, std::abs(flag)); }
QString enabledText(int flag) { return flagText(enabledTexts(), flag); }
QString energizedText(int flag) { return flagText(energizedTexts(), flag); }

QString getPyrxInputName(int inputType, bool* isDc)
{
    static const QStringList longNames = fromLatin1({"Volts AC", "Volts DC", "Amps AC", "mA DC", "Volts DC/DRY"});
    if (isDc)
        *isDc = inputType == 1 || inputType == 3 || inputType == 4;
    return listName(longNames, inputType);
}

void updateChannelNames(QStringList& sourceNames, const CfgRecord& r)
{
    const QStringList functions = inputFunctionNames();
    const int channels[] = {SrcChannel1, SrcChannel2, SrcChannel3};
    for (int input = 0; input < 3; ++input) {
        const int code = channels[input];
        // The size guard skips a channel code beyond a shortened list. An input function outside
        // 0..16 names the channel "".
        if (code < sourceNames.size())
            sourceNames[code] = listName(functions, r.inputFunction[input]);
    }
}

QStringList channelSourceNames(const CfgRecord& record, const EditionProfile& edition)
{
    QStringList names = loadSourceNames(edition);
    // Channel names overwrite the edition's names at codes 0, 9 and 10, so the rename must follow
    // the load.
    updateChannelNames(names, record);
    return names;
}

NameLists loadNameLists(const CfgRecord& r)
{
    // The one-argument form uses the 2.02 defaults, so it gives 26 source names and the four flag
    // trigger names.
    return loadNameLists(r, EditionProfile::edition202());
}

NameLists loadNameLists(const CfgRecord& r, const EditionProfile& edition)
{
    NameLists lists;
    lists.sourceNames = loadSourceNames(edition);
    lists.inputFunctionNames = inputFunctionNames();
    // Only this list depends on the record: a protocolVersion of 0.9 renames two cooling stages.
    lists.relayFunctionNames = relayFunctionNames(r.protocolVersion);
    lists.triggerNames = triggerNames(edition);
    lists.pyrxInputTypeNames = pyrxInputTypeNames();
    lists.pyrxRangeNames = pyrxRangeNames();
    lists.fluidTypeNames = fluidTypeNames();
    lists.windingTypeNames = windingTypeNames();
    lists.enabledTexts = enabledTexts();
    lists.energizedTexts = energizedTexts();
    lists.noResponseTexts = noResponseTexts();
    return lists;
}
