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

struct RtxValues
{
    // The chosen option 0 to 8, or -1 while the stored code has no option on the line: the
    // code is then written back as it was, and its list line is left alone.
    int source = RtxAmbient;
    qint32 storedCode = 0;
    QString zeroI = QStringLiteral("0"), fullI = QStringLiteral("0");
    QString zeroT = QStringLiteral("0"), fullT = QStringLiteral("0");
    bool operator==(const RtxValues&) const = default;
};

// "0" for load current, else "0.0": the format of the two reference boxes.
QString rtxReferenceFormat(int sourceOption);

// The decode of mnurtx_Click; titleMismatch tells Send Data the source needs a channel title
// the note does not have.
RtxValues loadRtx(const NoteBox& data, const AlarmEnv& env, int output, bool* titleMismatch = nullptr);
bool rtxTitleMismatch(const AlarmEnv& env, int sourceOption);

// The checks of the update handler: every failing check's message and CR LF ("" when all pass).
QString checkRtx(const RtxValues& v, const AlarmEnv& env, int output);

struct RtxFields
{
    qint32 code = 0, zeroI = 0, fullI = 0, zeroT = 0, fullT = 0;
    bool operator==(const RtxFields&) const = default;
};
RtxFields encodeRtx(const RtxValues& v, const AlarmEnv& env);

// Writes the list lines (those the list has) and the five fields of a checked output.
void writeRtx(ConfigNote& note, const AlarmEnv& env, int output, const RtxValues& v);

// The source options the window offers for a model type (the others hidden).
QList<int> offeredRtxSources(const AlarmEnv& env);

} // namespace j5w
