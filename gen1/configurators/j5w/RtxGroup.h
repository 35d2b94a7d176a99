#pragma once
// One analog retransmit output of the J5W-line units without the window: its five fields in
// record E, the decode through the line's retransmit table, the checks of an update and what
// it writes back.
#include "gen1/configurators/j5w/AlarmGroup.h"

#include <QList>
#include <QString>

class ConfigNote;
class NoteBox;

namespace j5w {

constexpr int kRtxItems = 3;
int rtxFirstField(int output);   // record E field of the output's source code

// The editor's source choices (the alarm editor's choices less Remote).
enum RtxSourceOption { RtxAmbient, RtxFluid, RtxWinding, RtxILoad, RtxMainTank, RtxLtcTank, RtxDifferential,
                       RtxDeviation, RtxBottomOil };
QString rtxSourceCaption(int option);
// The editor's source options of a line in index order.
QStringList rtxOptionCaptions(const LineProfile& profile);

struct RtxValues
{
    // The chosen option 0 to 8, or -1 while the stored code has no option on the line: the
    // window shows no option, the code is written back as it was, and its list line is left
    // to the kept-value lines.
    int source = RtxAmbient;
    qint32 storedCode = 0;
    QString zeroI = QStringLiteral("0"), fullI = QStringLiteral("0");
    QString zeroT = QStringLiteral("0"), fullT = QStringLiteral("0");
    bool operator==(const RtxValues&) const = default;
};

// "0" for load current, else "0.0": the format of the two reference boxes.
QString rtxReferenceFormat(int sourceOption);

// What loading an output found for Send Data.
struct RtxFindings
{
    bool titleMismatch = false;   // the source needs a channel title the note does not have
    int channelOff = 0;           // the source's channel (2 or 3) is turned off
};

// The decode of mnurtx_Click.
RtxValues loadRtx(const NoteBox& data, const AlarmEnv& env, int output, RtxFindings* findings = nullptr);
bool rtxTitleMismatch(const AlarmEnv& env, int sourceOption);
int rtxChannelOff(const AlarmEnv& env, int sourceOption);
// The checks of the update handler: every failing check's message and CR LF ("" when all pass).
// With the values as loaded, only the entries the user changed are checked, and the source's
// channel only when the user chose the source.
QString checkRtx(const RtxValues& v, const AlarmEnv& env, int output, const RtxValues* loaded = nullptr);
// The source's channel checks alone: its title, and whether it is turned off.
QString rtxSourceFaults(const RtxValues& v, const AlarmEnv& env, int output);

struct RtxFields
{
    qint32 code = 0, zeroI = 0, fullI = 0, zeroT = 0, fullT = 0;
    bool operator==(const RtxFields&) const = default;
};
RtxFields storedRtx(const NoteBox& data, int output);
// The fields as stored with what the user changed since the load put in (without the loaded
// values: every entry and the chosen source).
RtxFields encodeRtx(const RtxFields& stored, const RtxValues* loaded, const RtxValues& v, const LineProfile& profile);

// Writes the list lines (those the list has) and, by difference from the loaded values (none:
// all), the five fields of a checked output.
void writeRtx(ConfigNote& note, const AlarmEnv& env, int output, const RtxValues& v, const RtxValues* loaded = nullptr);

// The source options the window offers for a model type in index order (the others hidden).
QList<SourceOffer> offeredRtxSources(const AlarmEnv& env);

} // namespace j5w
