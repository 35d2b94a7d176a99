#pragma once
// The calibration point window's logic without the window: the point proposals and the
// resistance the engineer sets, the instruction and status texts, the command text of each
// method, which channel boxes may be checked and the order of a several-channel run.
//
// Channels are named by their box index i (0-based): RTD channels 0..2, Pyrx inputs 0..7.
#include "common/record/CfgRecord.h"

#include <QString>

#include <array>

constexpr int kCalibrationBoxes = 8;
constexpr int kLastCalibrationBox = kCalibrationBoxes - 1;
using ChannelBoxFlags = std::array<bool, kCalibrationBoxes>;

enum class CalibrationMethod { Manual = 0, FromFile = 1, RestoreFactory = 2, SaveFactory = 3, None = -1 };

// The kind of table a window calibrates: data, not a second window.
struct CalibrationKind
{
    bool isPyrx = false;
    QString txtType;        // starts captions and status texts
    int firstPoint = 1;     // number of the first point
    QString caption;        // the window's caption as the wrapper sets it

    static CalibrationKind rtd();
    static CalibrationKind pyrx();
};

// ---- Points ----

constexpr double kRtdLowestPoint = -90.0;    // ºC
constexpr double kRtdHighestPoint = 250.0;
constexpr int kPyrxLastPoint = 7;            // points 0..7

// Whether an RTD channel of this many points can be calibrated: points 1..n and the
// finished position must fit the 14 point values (1 to 13 points).
bool rtdPointCountUsable(int pointCount);
// Why an RTD channel (1-based) is not offered for calibration.
QString rtdPointCountRefusal(int channel, int pointCount);

// The temperature (ºC) proposed for RTD point k (1..n) of an n-point channel: with 12 points
// -90, -40, -10, 20 ... 230, 250; otherwise evenly from -90 to 250 (one point: -90). The
// finished position (k = n + 1) proposes 0.
double rtdProposedTemperature(int k, int pointCount);

// The resistance (ohm) of a 100 ohm platinum sensor at t ºC, with the coefficients the
// unit's tables are built with.
double rtdResistance(double celsius);

// "Point k: Set resistor to R" with R in ohm to one decimal.
QString rtdPointLabel(int k, double celsius);
QString pyrxPointLabel(int k);
QString rtdFinishedLabel();
QString pyrxFinishedLabel();

// The value proposed for Pyrx point k (0..7): k / 7 of the full scale.
double pyrxProposedValue(int k, double fullScale);

// The entry of a Pyrx input: its multiplier (100 for a current input), the full scale in
// engineering units, the unit name and whether it is a DC kind.
struct PyrxPointEntry
{
    int mult = 1;
    double maximum = 0;
    QString unit;
    bool isDc = false;
};
PyrxPointEntry pyrxPointEntry(const PyrxChannelCfg& channel);

// ---- Channel boxes ----

struct ChannelBox
{
    bool shown = false;
    bool mayEnable = false;   // the box's Tag
    QString caption;
};
using ChannelBoxes = std::array<ChannelBox, kCalibrationBoxes>;

// The boxes of a several-channel window: RTD channels 1..rtdCount, the installed Pyrx inputs
// (a current input captioned "Winding n Current"; only enabled inputs may be checked).
ChannelBoxes channelBoxes(const CfgRecord& record, bool isPyrx);

// Which boxes may be checked while none is: those whose Tag allows it; with method 1 exactly
// the present tables, with method 2 on Pyrx exactly the installed inputs; a Manual run does
// not offer an RTD channel whose point count it cannot handle.
ChannelBoxFlags boxesWithNoneChecked(const CfgRecord& record, bool isPyrx, CalibrationMethod method,
                                     const ChannelBoxes& boxes);

// In a Manual run with box p the one checked: the boxes that stay selectable (the same input
// kind, full scale and current-input flag on Pyrx; the same point count on RTD).
ChannelBoxFlags compatibleBoxes(const CfgRecord& record, bool isPyrx, int p, const ChannelBoxes& boxes);

// Whether method 1 has any table to send: an RTD table 1..3 or a Pyrx table 1..8 present.
bool anyTablePresent(const CfgRecord& record, bool isPyrx);

// ---- Commands ----

// The table number of a calibration point: the RTD channel index, or 3 + 2 x input + DC.
int calibrationTableNumber(bool isPyrx, int index, bool isDc);
// "Z," table "," point "," value ","
QString calibrationPointCommand(int table, int point, qint32 value);

struct CalibrationCommand
{
    QString text;     // what the window asks the main window to send
    QString status;   // what the window shows meanwhile
};

// The command of a method for box index (ignored by Save Factory Calibration); value is the
// entry's scaled value of a Manual point. Restore on Pyrx takes the DC flag from the input.
CalibrationCommand assembleCalibrationCommand(const CfgRecord& record, const CalibrationKind& kind,
                                              CalibrationMethod method, int index, int point, qint32 value,
                                              bool isDc);

// ---- Texts ----

QString calibrationMethodCaption(CalibrationMethod method);
// The method's part of the instructions (several channels or one).
QString calibrationMethodText(const CalibrationKind& kind, CalibrationMethod method, bool severalChannels);
// The Manual part of the instructions, once a channel is chosen.
QString manualCalibrationText(const CalibrationKind& kind);
QString sendCommandText();
QString chooseMethodText();

// ---- Replies ----

// A status that only reports the unit is working: shown, nothing else.
bool isWaitStatus(const QString& status);
// The unit took the command.
bool isOkStatus(const QString& status);

// A several-channel run: one command per reply, in box order, the same point or operation
// for each checked box.
struct ChannelRun
{
    int nextChannel = -1;   // the box whose command went out last; kLastCalibrationBox: none to follow

    // The next checked box after the last one sent (and it becomes the last sent); -1 when
    // none is left.
    int advance(const ChannelBoxFlags& checked);
    // One command for the whole kind (or one channel): nothing follows it.
    void sendOnce() { nextChannel = kLastCalibrationBox; }
    // Whether a reply lets the run go on to the next checked box.
    bool goesOn(bool ok) const { return ok && nextChannel != kLastCalibrationBox; }
};
