/*
 * Supplies the retransmit calibration window's texts, the setup of each output's row, and the
 * coefficient update made before sending. For a chosen method, rtxRowSetup fills each output's
 * entry limits and starting values from the record, rtxRowControls says which entries take input,
 * and rtxInstructions gives the numbered steps. On Apply, applyRtxCalibration writes the edited
 * coefficients into the record, and rtxCalibrationCommand then encodes it as the 'M' record
 * string. The method integers are shared by all of these, so rtxMethodCaptions' order must match
 * their values 0 to 3.
 */
#include "common/calibration/RtxCalibration.h"

#include "common/codec/CfgEncoder.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/record/RtxCoefficients.h"
#include "common/text/NumberText.h"

#include <cmath>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kDegreeC = QString(QChar(0xBA)) + QLatin1Char('C');

constexpr float kReadingMinUa = 1.0f;
constexpr float kReadingMaxUa = 28800.0f;
constexpr float kTemperatureMin = -40.0f;
constexpr float kTemperatureMax = 250.0f;
constexpr float kRemoteTemperatureMin = -36.0f;
constexpr float kRemoteTemperatureMax = 275.0f;
// In the user methods, the remote current entry accepts up to 1.1 × the source's maximum current.
constexpr float kRemoteCurrentMargin = 1.1f;
constexpr int kUserMethodValue = 50;        // the scaled value the user methods start from
constexpr int kUserMethodCurrentValue = 100;

// Each method's last step number differs (5, 3, 4 or 3), so the number is passed in.
QString applyStep(int step, const QString& productTitle)
{
    return QLatin1Char(' ') + QString::number(step) + QStringLiteral(") Click the <Apply> button to send new values to the connected ")
        + productTitle + QStringLiteral(" Unit.");
}

} // namespace

// rtxNoMethod and any value other than 0 to 3 is neither kind, so applyRtxCalibration changes
// nothing for it.
bool isUserCoefficientMethod(int method) { return method == rtxUserRemote || method == rtxUserDirect; }
bool isFactoryCoefficientMethod(int method) { return method == rtxFactoryMeter || method == rtxFactoryDirect; }

QStringList rtxMethodCaptions()
{
    return {QStringLiteral("Factory Coefficient - Milliammeter"), QStringLiteral("Factory Coefficient - Direct Entry"),
            QStringLiteral("User Coefficient - Remote Reading"), QStringLiteral("User Coefficient - Direct Entry")};
}

QStringList rtxValueHeadings(int method)
{
    if (isUserCoefficientMethod(method))
        return {QStringLiteral("Local"), QStringLiteral("Remote")};
    return {QStringLiteral("Full Scale"), QStringLiteral("Reading")};
}

// An output outside 1 to kRtxCount returns the default row, which is neither shown nor checkable.
RtxRowSetup rtxRowSetup(const CfgRecord& record, int output, int method, const QString& productTitle,
                        const QStringList& sourceNames)
{
    RtxRowSetup row;
    if (output < 1 || output > cfg::kRtxCount)
        return row;
    const RtxCfg& e = record.rtx[output - 1];
    const QString number = signedText(output);
    const bool current = isCurrentSource(e.Source);
    const float maxCurrent = current ? float(getMaxCurrent(e.Source, record)) : 0.0f;
    // rtxNoMethod lies outside this range, so with no method chosen no row can be checked.
    const bool methodChosen = method >= rtxFactoryMeter && method <= rtxUserDirect;

    row.shown = e.enabled != 0;
    row.checkable = methodChosen && e.Source != SrcNone;
    row.sourceName = listName(sourceNames, e.Source);
    row.factory = e.calFactorA;
    row.userUnits = rtxUserUnits(e.calFactorB);

    if (isUserCoefficientMethod(method)) {
        if (current) {
            // Current sources use A with multipliers 10 and 1, and both entries start at 100.
            // Temperature sources use the °C limits with multipliers 100 and 10, and both start at
            // 50. The messages are set after the branch for both.
            row.reading = {10, 0.0f, kRemoteCurrentMargin * maxCurrent, QStringLiteral("A"), kUserMethodCurrentValue, 8, {}};
            row.full = {1, 0.0f, maxCurrent, QStringLiteral("A"), kUserMethodCurrentValue, 0, {}};
        } else {
            row.reading = {100, kRemoteTemperatureMin, kRemoteTemperatureMax, kDegreeC, kUserMethodValue, 8, {}};
            row.full = {10, kTemperatureMin, kTemperatureMax, kDegreeC, kUserMethodValue, 0, {}};
        }
        row.full.message = QStringLiteral("Local ") + productTitle + QStringLiteral(" reading of RTX ") + number
            + QStringLiteral(" source");
        row.reading.message = QStringLiteral("Remote Instrument reading connected to RTX ") + number;
        return row;
    }

    // What the meter reads at full scale with the present coefficients.
    const double divisor = double(e.calFactorA) * double(e.calFactorB);
    // The reading is Full_uA divided by both coefficients: Full_uA 20000 with A 0.8 and B 1.0
    // gives 25000. A zero product falls back to Full_uA unchanged.
    const double reading = divisor != 0.0 ? double(e.Full_uA) / double(e.calFactorA) / double(e.calFactorB)
                                          : double(e.Full_uA);
    // The reading is rounded halves-to-even, limited to 1 to 28800 uA and at most 7 characters.
    row.reading = {1, kReadingMinUa, kReadingMaxUa, QStringLiteral("uA"), int(roundHalfEven(reading)), 7,
                   QStringLiteral("Instrument reading RTX ") + number};
    // The full entry shows Full_Read as stored, with multiplier 1 for amps or 10 for degrees.
    if (current)
        row.full = {1, 0.0f, maxCurrent, QStringLiteral("A"), int(e.Full_Read), 0, {}};
    else
        row.full = {10, kTemperatureMin, kTemperatureMax, kDegreeC, int(e.Full_Read), 0, {}};
    return row;
}

// In the milliammeter method, the typed reading drives the factory coefficient, so the factory
// entry is locked. In the remote-reading method, the reading is locked while full and user take
// input. Any other method leaves every control off.
RtxRowControls rtxRowControls(int method)
{
    RtxRowControls c;
    switch (method) {
    case rtxFactoryMeter:
        c.reading = true;
        c.factory = true;
        c.factoryLocked = true;
        break;
    case rtxFactoryDirect:
        c.factory = true;
        break;
    case rtxUserRemote:
        c.full = true;
        c.reading = true;
        c.readingLocked = true;
        c.user = true;
        break;
    case rtxUserDirect:
        c.user = true;
        break;
    default:
        break;
    }
    return c;
}

QString rtxSelectText(bool anyOutputShown)
{
    return anyOutputShown ? QStringLiteral(" 1) Select the RTX channels you wish to calibrate...")
                          : QStringLiteral(" At least one channel has to be enabled and with a valid source.");
}

QString rtxInstructions(int method, const QString& productTitle)
{
    // Every method's steps start with the selection step, always in its "channels can be chosen"
    // form.
    QStringList lines{rtxSelectText(true)};
    switch (method) {
    case rtxFactoryMeter:
        lines << QStringLiteral(" 2) Set the source of each RTX channel to indicate the Full Scale value. You may need to "
                                "adjust the RTX Full Scale value before starting the calibration. See the menu <")
                     + productTitle + QStringLiteral(" Parameters / Analog Retransmit>.")
              << QStringLiteral(" 3) Connect milliammeter to the appropriate terminals.")
              << QStringLiteral(" 4) Enter the milliammeter reading, in microamps, for each channel into the proper box.")
              << applyStep(5, productTitle);
        break;
    case rtxFactoryDirect:
        lines << QStringLiteral(" 2) Enter each Factory RTX Coefficient directly;") << applyStep(3, productTitle);
        break;
    case rtxUserRemote:
        lines << QStringLiteral(" 2) Enter Local value from ") + productTitle + QStringLiteral(" display.")
              << QStringLiteral(" 3) Adjust the User RTX Coefficient so the Remote reading indicates current remote value;")
              << applyStep(4, productTitle);
        break;
    case rtxUserDirect:
        lines << QStringLiteral(" 2) Enter each User RTX Coefficient directly (-5000 to 5000 representing a correction of "
                                "-5.000% to 5.000%);")
              << applyStep(3, productTitle);
        break;
    default:
        break;
    }
    return lines.join(kCrLf);
}

QString rtxSendingText()
{
    return QStringLiteral("  Sending calibration data.") + kCrLf + QStringLiteral(" Wait for unit command execution...");
}

QString rtxSendAgainText() { return QStringLiteral("Send coefficients again or cancel calibration...") + kCrLf; }

QString rtxChooseMethodText() { return QStringLiteral("Choose calibration method..."); }

// Unchecked outputs are skipped, and only the coefficient of the method's kind can change. A
// factory entry of 1002500 stores 1002500 / 1000000 = 1.0025.
void applyRtxCalibration(CfgRecord& record, int method, const std::array<RtxCalibrationEntry, cfg::kRtxCount>& entries)
{
    for (int n = 0; n < cfg::kRtxCount; ++n) {
        const RtxCalibrationEntry& entry = entries[n];
        if (!entry.checked)
            continue;
        RtxCfg& x = record.rtx[n];
        if (isFactoryCoefficientMethod(method) && entry.factoryEdited)
            x.calFactorA = float(double(entry.factoryScaled) / double(kRtxFactoryMult));
        else if (isUserCoefficientMethod(method) && entry.userEdited)
            x.calFactorB = rtxUserCoefficient(double(entry.userUnits));
    }
}

// Encodes the whole record, so it should be called after applyRtxCalibration to carry the edited
// coefficients.
QString rtxCalibrationCommand(const CfgRecord& record)
{
    return encodeCfgString(QLatin1Char('M'), record, false, 0);
}
