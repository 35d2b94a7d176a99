#pragma once
// One output relay of the KRVSYS0111 unit (record D, two fields per relay) without its
// editor window: what the editor opens on (its word, the stage counts and the sources that
// operate it), the stage counting of the equipment options, and the update that writes the
// word, the relay's lines and the sequencing of all stages of a kind.
//
// The relay word: bit 0 sensor failure effect energized, bit 2 normal coil energized, bit 3
// relay check, bit 4 sequencing, bits 5-7 connected equipment (0 Alarm, 1 Fan(s), 2 Pump(s),
// 3 Spray, 4 None, 5 Change). Bits 1 and 8 up are written as 0.
#include "gen1/configurators/krvsys0111/Krv111Model.h"
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct Gen1Context;

enum RelayEquipment { kEquipAlarm = 0, kEquipFan = 1, kEquipPump = 2, kEquipSpray = 3, kEquipNone = 4, kEquipChange = 5 };

// Relay k (1 to 12) present in W1: bits 20 to 30, the sign bit for relay 12.
int relayEnableBit(int relay);
bool relayPresent(qint32 w1, int relay);

struct RelayValues
{
    int conn = kEquipChange;
    bool seq = false, chk = false, coil = false, seff = false;
};
RelayValues relayValuesOfWord(qint32 word);
qint32 relayWord(const RelayValues& values);

struct RelayOpening
{
    RelayValues values;
    int fanStages = 0, pumpStages = 0;   // relays driving Fan(s), Pump(s)
    qint32 sourceBits = 0;               // bit s: source code s operates the relay
    bool sensorFailureOn = false;        // an alarm operating it has sensor failure on
    std::array<int, 3> titleCodes{};     // channels 1, 2, 3 (G14, G15, G1)
    bool naturalCirculation = false;     // F3 = 1
    // Fan(s) or Pump(s) with some source: the unit has a cooling stage.
    bool coolingStage() const
    {
        return (values.conn == kEquipFan || values.conn == kEquipPump) && sourceBits != 0;
    }
};
RelayOpening readRelay(const Gen1Context& ctx, int n);

// The read-only sources list: "None" without a source.
struct RelaySources
{
    QStringList names;
    bool measured = false;        // a source other than Sensor Failure
    bool sensorFailure = false;   // Sensor Failure (source 22)
    bool sensorFailureOnly() const { return sensorFailure && !measured; }
};
RelaySources relaySources(qint32 sourceBits, const ChannelTitles& titles, const std::array<int, 3>& titleCodes);

// The equipment options' stage counting: whether this relay is counted as a fan or pump
// stage and how many stages of each kind there are.
struct RelayStages
{
    bool fanStage = false, pumpStage = false;
    int fans = 0, pumps = 0;
    // An equipment option clicked; true when sequencing may be enabled (false: unchecked
    // and disabled).
    bool click(int equipment);
};

// The update of relay n: the word, the five lines, and sequencing spread over all stages
// of the relay's kind; a word outside its range stays as it was unless edited.
void applyRelay(Gen1Context& ctx, int n, const RelayValues& values, const EditedFields& edited = {});
// The relay disabled from the Change question: its enable line and its bit of W1 as the
// data string holds it now.
void disableRelay(Gen1Context& ctx, int n);
// The question OK or Cancel asks while "Change" is selected.
QString relayChangeQuestion();
