/*
 * Reads and writes the relay words of record D and the setting-list lines that show them.
 * relayValuesOfWord and relayWord convert between a word and its parts: the sensor failure effect
 * in bits 0-1, coil status in bit 2, check in bit 3, sequencing in bit 4 and connected equipment
 * in bits 5-7. readRelay gathers what the relay editor opens with: its word, the fan and pump
 * stage counts, the alarms and module inputs that operate the relay, and the channel title codes.
 * applyRelay rewrites the list lines and the word and spreads sequencing over the stages of the
 * same kind. It then lets KeptValues put back every value the user did not edit.
 */
#include "gen1/configurators/krvsys0111/Krv111Relay.h"

#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"

namespace {
const QString kD = QStringLiteral("D,");
constexpr int kRelays = 12;

QString label(int n, const char* word)
{
    return QStringLiteral("RELAY ") + QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(word);
}

QString enabledText(bool on) { return on ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"); }

// Relay n's word is D field 2n-1, so relay 3's word is field 5; percent cooling sits in the even
// field after it.
qint32 wordOf(const NoteBox& data, int n) { return getSys(data, kD, 2 * n - 1); }

void writeWord(Gen1Context& ctx, int n, qint32 word)
{
    setSys(ctx.note.dataString, ctx.cfgLevel, kD, QString::number(word), 2 * n - 1);
}

int equipmentOf(qint32 word)
{
    const int conn = (word >> 5) & 7;
    // An equipment code above kEquipChange reads as kEquipAlarm, so callers only ever see the
    // codes up to kEquipChange.
    return conn <= kEquipChange ? conn : kEquipAlarm;
}

void sequencingLine(Gen1Context& ctx, int n, bool on)
{
    const QString from = label(n, "SEQUENCING");
    replaceListBlock(ctx.note.settingList, from, label(n, "CHECK"), from + QStringLiteral(": ") + enabledText(on));
}
} // namespace

// Relays 1 to 11 are enabled by bits 20 to 30 of W field 1 (relay 1 → 20, relay 11 → 30); relay 12
// uses bit 31.
int relayEnableBit(int relay) { return relay == 12 ? 31 : relay + 19; }

bool relayPresent(qint32 w1, int relay) { return relay >= 1 && relay <= kRelays && maskBit(w1, relayEnableBit(relay)); }

RelayValues relayValuesOfWord(qint32 word)
{
    RelayValues v;
    // The effect counts as energized only when bits 0-1 hold exactly 1; a 2 or a 3 there reads as
    // false.
    v.seff = (word & 3) == 1;
    v.coil = maskBit(word, 2);
    v.conn = equipmentOf(word);
    v.chk = maskBit(word, 3);
    v.seq = maskBit(word, 4);
    return v;
}

qint32 relayWord(const RelayValues& v)
{
    // This packs only bits 0 and 2-7, so bit 1 and anything above bit 7 of the stored word are not
    // carried through.
    return 8 * int(v.chk) + 16 * int(v.seq) + int(v.seff) + 4 * int(v.coil) + 32 * v.conn;
}

RelayOpening readRelay(const Gen1Context& ctx, int n)
{
    const NoteBox& data = ctx.note.dataString;
    RelayOpening o;
    // Stage counts cover all twelve relays, this one included.
    for (int i = 1; i <= kRelays; ++i) {
        const int conn = equipmentOf(wordOf(data, i));
        o.fanStages += conn == kEquipFan;
        o.pumpStages += conn == kEquipPump;
    }
    // Alarm i's word is C field 5(i-1)+1, with its operate relay in bits 0-3. For each alarm that
    // operates relay n, bit 7 turns on the sensor failure flag. Its source (bits 8-13) sets that
    // bit of sourceBits, for example source 5 → bit 5, but only for sources 0-12, 21 and 22.
    for (int i = 1; i <= 12; ++i) {
        const qint32 word = getSys(data, QStringLiteral("C,"), 5 * (i - 1) + 1);
        if ((word & 15) != n)
            continue;
        o.sensorFailureOn = o.sensorFailureOn || maskBit(word, 7);
        const int s = (word >> 8) & 63;
        if (s <= 12 || s == 21 || s == 22)
            o.sourceBits |= qint32(1) << s;
    }
    // Module input i operating relay n sets bit 12+i, so input 1 → bit 13 and input 8 → bit 20.
    for (int i = 1; i <= 8; ++i)
        if ((getSys(data, QStringLiteral("H,"), 8 * (i - 1) + 1) & 15) == n)
            o.sourceBits |= qint32(1) << (12 + i);
    o.values = relayValuesOfWord(wordOf(data, n));
    // The order is G14, G15, G1, which is the order relaySources indexes them: index 0 for source
    // 0, index 1 for source 10, index 2 for source 9.
    o.titleCodes = {getSys(data, QStringLiteral("G,"), 14), getSys(data, QStringLiteral("G,"), 15),
                    getSys(data, QStringLiteral("G,"), 1)};
    o.naturalCirculation = getSys(data, QStringLiteral("F,"), 3) == 1;
    return o;
}

RelaySources relaySources(qint32 sourceBits, const ChannelTitles& titles, const std::array<int, 3>& titleCodes)
{
    RelaySources r;
    const auto title = [&](int channel) {
        return channelTitleOf(titles, channel, titleCodes[channel]) + QStringLiteral(" Temp");
    };
    // Each set bit gives one name, in bit order; bits 13-20 become PYRX Aux 1-8. Bit 22 marks
    // sensorFailure and every other bit marks measured.
    for (int s = 0; s <= 22; ++s) {
        if (!maskBit(sourceBits, s))
            continue;
        QString name;
        if (s == 0)
            name = title(0);
        else if (s <= 3)
            name = QStringLiteral("Winding %1 Temp").arg(s);
        else if (s == 4)
            name = QStringLiteral("Hottest Winding Temp");
        else if (s <= 7)
            name = QStringLiteral("Winding%1 Current ").arg(s - 4);
        else if (s == 8)
            name = QStringLiteral("Highest Winding Current");
        else if (s == 9)
            name = title(2);
        else if (s == 10)
            name = title(1);
        else if (s == 11)
            name = QStringLiteral("Differential Temp");
        else if (s == 12)
            name = QStringLiteral("Deviation Temp");
        else if (s <= 20)
            name = QStringLiteral("PYRX Aux %1").arg(s - 12);
        else if (s == 21)
            name = QStringLiteral("Remote");
        else
            name = QStringLiteral("Sensor Failure");
        r.names << name;
        (s == 22 ? r.sensorFailure : r.measured) = true;
    }
    if (r.names.isEmpty())
        r.names << QStringLiteral("None");
    return r;
}

bool RelayStages::click(int equipment)
{
    // Any other equipment takes this relay's stage back out of the fan and pump counts.
    if (equipment != kEquipFan && equipment != kEquipPump) {
        fans -= fanStage;
        pumps -= pumpStage;
        fanStage = pumpStage = false;
        return false;
    }
    const bool fan = equipment == kEquipFan;
    int& count = fan ? fans : pumps;
    bool& counted = fan ? fanStage : pumpStage;
    // Trace: with no fans yet, the relay becomes the single stage (false). As the one counted
    // stage it is still single (false). With 2 fans and this relay uncounted, the count goes to 3
    // (true, several stages).
    if (count == 0) {
        count = 1;
        counted = true;
        return false;
    }
    if (counted && count == 1)
        return false;
    if (!counted) {
        counted = true;
        ++count;
    }
    return true;
}

void applyRelay(Gen1Context& ctx, int n, const RelayValues& v, const EditedFields& edited)
{
    // Sequencing set or equipment changed takes the other stages' sequencing along.
    EditedFields released = edited;
    // When the sequencing or equipment bits (4-7) are edited, bit 4 of every relay word is marked
    // edited, so restore() does not undo the sequencing that spread() changes on other relays.
    if ((edited.bits({QLatin1Char('D'), 2 * n - 1}) & 0xF0) != 0)
        for (int i = 1; i <= kRelays; ++i)
            released.insert({QLatin1Char('D'), 2 * i - 1}, 0x10);
    KeptValues kept(ctx, released);
    NoteBox& list = ctx.note.settingList;
    const qint32 word = relayWord(v);
    // -1 means sequencing is off. Otherwise the request is the relay's fan or pump kind, and
    // kEquipAlarm for any other kind.
    const int request = !v.seq ? -1 : v.conn == kEquipFan || v.conn == kEquipPump ? v.conn : kEquipAlarm;

    const auto line = [&](const char* word, const char* next, const QString& value) {
        replaceListBlock(list, label(n, word), label(n, next), label(n, word) + QStringLiteral(": ") + value);
    };
    sequencingLine(ctx, n, v.seq);
    line("CHECK", "PERCENT COOLING", enabledText(v.chk));
    line("COIL STATUS", "SENSOR FAILURE EFFECT",
         v.coil ? QStringLiteral("NORMALLY ENERGIZED") : QStringLiteral("NORMALLY DE-ENERGIZED"));
    line("SENSOR FAILURE EFFECT", "CONNECTED EQUIPMENT",
         v.seff ? QStringLiteral("ENERGIZED") : QStringLiteral("DE-ENERGIZED"));
    static const char* const kEquipment[] = {"ALARM", "FAN(S)", "PUMP(S)", "SPRAY", "NONE", "CHANGE"};
    const QString equipment = label(n, "CONNECTED EQUIPMENT");
    // The last relay's block ends at the first retransmit line.
    const QString next = n < kRelays ? label(n + 1, "SEQUENCING") : QStringLiteral("RTX 1 SOURCE");
    replaceListBlock(list, equipment, next,
                     equipment + QStringLiteral(": ") + QString::fromLatin1(kEquipment[v.conn >= 0 && v.conn <= 5 ? v.conn : 0]));
    writeWord(ctx, n, word);

    // Sequencing belongs to all stages of a kind: the first one on (or the last but one
    // off) takes the others along.
    int stages[3] = {}, sequencing[3] = {};
    // Counting runs after writeWord, so relay n's new equipment and sequencing are included; the
    // arrays are indexed by equipment code.
    for (int i = 1; i <= kRelays; ++i) {
        const qint32 w = wordOf(ctx.note.dataString, i);
        const int conn = equipmentOf(w);
        if (conn == kEquipFan || conn == kEquipPump) {
            ++stages[conn];
            sequencing[conn] += maskBit(w, 4);
        }
    }
    const auto spread = [&](int kind, bool on) {
        for (int i = 1; i <= kRelays; ++i) {
            const qint32 w = wordOf(ctx.note.dataString, i);
            if (equipmentOf(w) != kind || maskBit(w, 4) == on)
                continue;
            writeWord(ctx, i, on ? (w | 16) : (w & ~16));
            sequencingLine(ctx, i, on);
        }
    };
    // Example: 3 fan stages with only this relay sequencing turns on the other two. Turning
    // sequencing off with one fan stage still on turns that one off too.
    for (int kind : {int(kEquipFan), int(kEquipPump)}) {
        if (request == kind && stages[kind] > 1 && sequencing[kind] == 1)
            spread(kind, true);
        else if (request == -1 && sequencing[kind] == 1)
            spread(kind, false);
    }
    // This runs last so the edited bits stand and every other field goes back as it stood.
    kept.restore();
}

void disableRelay(Gen1Context& ctx, int n)
{
    switchListLine(ctx.note.settingList, QStringLiteral("RELAY ") + QString::number(n) + QStringLiteral(": "),
                   QStringLiteral("ENABLED"), QStringLiteral("DISABLED"));
    // The mask is handled unsigned so relay 12's bit 31 can be cleared. It is written back with a
    // leading space when the signed value is not negative.
    quint32 w1 = static_cast<quint32>(getSys(ctx.note.dataString, QStringLiteral("W,"), 1));
    setMaskBit(w1, relayEnableBit(n), false);
    const qint32 value = static_cast<qint32>(w1);
    setSys(ctx.note.dataString, ctx.cfgLevel, QStringLiteral("W,"),
           (value >= 0 ? QStringLiteral(" ") : QString()) + QString::number(value), 1);
}

QString relayChangeQuestion()
{
    // Character 34 is the double quote that wraps the field name and option.
    const QChar q(34);
    return QString(q) + QStringLiteral("Connected Equipment ") + q + QStringLiteral(" is Currently Set to ") + q
           + QStringLiteral("CHANGE") + q + QStringLiteral(". ") + QStringLiteral("Please Select an Option other than ")
           + q + QStringLiteral("CHANGE") + q + QStringLiteral(" or Choose to Disable this Relay.")
           + QStringLiteral("\r") + QStringLiteral("Do You Want to Disable this Relay? (The Relay Will Be Disabled when You "
                                                   "Close the Relay Setup Form.)");
}
