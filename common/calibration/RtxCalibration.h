#pragma once
// The retransmit calibration window's logic without the window: how each output's row is
// set up for a method, the instructions, and the coefficients that Apply sends in the "M"
// record.
#include "common/record/CfgRecord.h"

#include <QString>
#include <QStringList>
#include <array>

enum RtxCalibrationMethod : int {
    rtxFactoryMeter = 0,   // "Factory Coefficient - Milliammeter"
    rtxFactoryDirect = 1,  // "Factory Coefficient - Direct Entry"
    rtxUserRemote = 2,     // "User Coefficient - Remote Reading"
    rtxUserDirect = 3,     // "User Coefficient - Direct Entry"
    rtxNoMethod = 4,       // the hidden "disable" choice
};

bool isUserCoefficientMethod(int method);      // 2 and 3
bool isFactoryCoefficientMethod(int method);   // 0 and 1

// The captions of the four methods, in their order.
QStringList rtxMethodCaptions();

// The headings of the "Full Scale"/"Local" and "Reading"/"Remote" columns for a method.
QStringList rtxValueHeadings(int method);

// How one entry control is set up: the multiplier first, then the limits (engineering units),
// then the value (scaled). An empty unit or message, or a maxLength of 0, leaves the control's own.
struct RtxEntrySetup
{
    int mult = 1;
    float min = 0.0f;
    float max = 0.0f;
    QString unit;
    int value = 0;
    int maxLength = 0;
    QString message;
};

// The factory coefficient entry: multiplier 1000000, 0.8 to 1.2, "0.000000", 8 characters.
constexpr int kRtxFactoryMult = 1000000;
constexpr float kRtxFactoryMin = 0.8f;
constexpr float kRtxFactoryMax = 1.2f;
// The user coefficient entry: -5000 to 5000 thousandths of a percent.
constexpr float kRtxUserMin = -5000.0f;
constexpr float kRtxUserMax = 5000.0f;

// One output's row for a method.
struct RtxRowSetup
{
    bool shown = false;       // the output is enabled
    bool checkable = false;   // a method is chosen and the output has a source
    QString sourceName;
    RtxEntrySetup full;       // "Full Scale" / "Local"
    RtxEntrySetup reading;    // "Reading" / "Remote"
    float factory = 1.0f;     // the factory coefficient the row shows
    qint64 userUnits = 0;     // the user correction the row shows (rounded)
};

// output: 1..3. sourceNames: the source-name list; productTitle: the product word of the
// entry messages.
RtxRowSetup rtxRowSetup(const CfgRecord& record, int output, int method, const QString& productTitle,
                        const QStringList& sourceNames);

// Which entries of a checked row a method lets the user touch; a locked entry shows its
// value without taking typing.
struct RtxRowControls
{
    bool full = false;
    bool reading = false;
    bool readingLocked = false;
    bool factory = false;
    bool factoryLocked = false;
    bool user = false;
};
RtxRowControls rtxRowControls(int method);

// The status text once a method is chosen: the first step, or that no output can be calibrated.
QString rtxSelectText(bool anyOutputShown);
// The status text while outputs are checked: the method's steps joined by CR LF.
QString rtxInstructions(int method, const QString& productTitle);
// The status texts of a send.
QString rtxSendingText();
QString rtxSendAgainText();
QString rtxChooseMethodText();

// What one output's entries hold when Apply is pressed.
struct RtxCalibrationEntry
{
    bool checked = false;
    int factoryScaled = 0;   // the factory entry's value (x 1000000)
    int userUnits = 0;       // the user entry's value
    bool factoryEdited = false;   // the factory entry was given a value since it was filled
    bool userEdited = false;      // the user entry was given a value since it was filled
};

// The coefficients Apply sends: a checked output takes the coefficient its method sets from
// its entry (methods 0 and 1 the factory coefficient, 2 and 3 the user coefficient) once that
// entry was edited; every other coefficient, and one in an entry the user left as it was
// filled, stays exactly as the record holds it, so that sending never turns the rounded
// display of a stored value into a new coefficient.
void applyRtxCalibration(CfgRecord& record, int method, const std::array<RtxCalibrationEntry, cfg::kRtxCount>& entries);

// The "M" record string of all three outputs, as a command (not in file mode).
QString rtxCalibrationCommand(const CfgRecord& record);
