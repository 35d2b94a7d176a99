/*
 * Holds the calibration point window's decisions as plain functions over a CfgRecord: point
 * proposals and their labels, which channel boxes are shown and may be checked, the command and
 * status text of each method, and the instruction texts. channelBoxes supplies captions and
 * visibility that boxesWithNoneChecked and compatibleBoxes then narrow. assembleCalibrationCommand
 * builds the command for one box, and ChannelRun walks the checked boxes in index order so that
 * each accepted reply can lead to the next command.
 */
#include "common/calibration/CalibrationPoint.h"

#include "common/codec/CfgEncoder.h"
#include "common/record/CfgSources.h"
#include "common/record/NameLists.h"
#include "common/text/NumberText.h"

#include <cmath>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
constexpr int kRtdTwelvePoints = 12;
constexpr int kCurrentInputMult = 100;

// The platinum sensor's coefficients as the unit's tables use them (A rounded to 0.003908).
constexpr double kA = 0.003908;
constexpr double kB = -5.775e-7;
constexpr double kC = -4.183e-12;
constexpr double kR0 = 100.0;

// The record keeps its flags as 16-bit integers; any nonzero value counts as set.
bool flag(qint16 value) { return value != 0; }
} // namespace

CalibrationKind CalibrationKind::rtd()
{
    return {false, QStringLiteral("RTD "), 1, QStringLiteral("RTD Table Calibration")};
}

CalibrationKind CalibrationKind::pyrx()
{
    return {true, QStringLiteral("PYRX Aux "), 0, QStringLiteral("PYRX Table Calibration")};
}

bool rtdPointCountUsable(int pointCount)
{
    // The extra point is the finished position, which also needs a slot among the point values.
    return pointCount >= 1 && pointCount + 1 <= cfg::kRtdPoints;
}

QString rtdPointCountRefusal(int channel, int pointCount)
{
    return QStringLiteral("RTD Channel %1 has %2 calibration points; only 1 to %3 points can be calibrated.")
        .arg(channel)
        .arg(pointCount)
        .arg(cfg::kRtdPoints - 1);
}

double rtdProposedTemperature(int k, int pointCount)
{
    if (k > pointCount)
        return 0.0;
    // Twelve points use a fixed series: k = 1 gives -90, k = 2 gives 30 x 2 - 100 = -40, k = 11
    // gives 230, and k = 12 gives 250.
    if (pointCount == kRtdTwelvePoints) {
        if (k <= 1)
            return kRtdLowestPoint;
        if (k >= kRtdTwelvePoints)
            return kRtdHighestPoint;
        return 30.0 * k - 100.0;
    }
    if (pointCount <= 1)
        return kRtdLowestPoint;
    // Example with 5 points: steps of (250 + 90) / 4 = 85 give -90, -5, 80, 165 and 250.
    return kRtdLowestPoint + (k - 1) * (kRtdHighestPoint - kRtdLowestPoint) / (pointCount - 1);
}

double rtdResistance(double t)
{
    // Callendar-Van Dusen form: at 0 ºC the ratio is 1, so 100 ohm; the C term applies only at or
    // below 0 ºC.
    double ratio = 1.0 + kA * t + kB * t * t;
    if (t <= 0)
        ratio += kC * (t - 100.0) * t * t * t;
    return kR0 * ratio;
}

QString rtdPointLabel(int k, double celsius)
{
    // The label rounds a half up, as the resistance tables engineers work from print it
    // (175.85 ohm at 200 ºC reads 175.9); the binary noise below the tie goes first.
    const double tenths = std::round(rtdResistance(celsius) * 10.0 * 1e6) / 1e6;
    return QStringLiteral("Point %1: Set resistor to %2").arg(k).arg(fixedText(std::round(tenths) / 10.0, 1));
}

// Pyrx points are numbered from 0 internally but labelled from 1.
QString pyrxPointLabel(int k) { return QStringLiteral("Point %1: ").arg(k + 1); }

QString rtdFinishedLabel() { return QStringLiteral("Calibration finished"); }

QString pyrxFinishedLabel() { return QStringLiteral("Calibration finished."); }

// k = 0 proposes 0 and k = 7 the full scale; k = 3 of a 500 scale proposes about 214.29.
double pyrxProposedValue(int k, double fullScale) { return fullScale * k / kPyrxLastPoint; }

PyrxPointEntry pyrxPointEntry(const PyrxChannelCfg& channel)
{
    PyrxPointEntry entry;
    // A current input takes the fixed multiplier; any other input takes the multiplier of its
    // input type and scale.
    entry.mult = flag(channel.currentInput) ? kCurrentInputMult : getPyrxMult(channel.InputType, channel.ScaleVal);
    // A zero or negative multiplier is replaced by 1 so the division below cannot fail; a scale of
    // 500 with multiplier 100 gives a maximum of 5.0.
    if (entry.mult <= 0)
        entry.mult = 1;
    entry.maximum = double(channel.ScaleVal) / entry.mult;
    entry.unit = getPyrxInputName(channel.InputType, &entry.isDc);
    return entry;
}

ChannelBoxes channelBoxes(const CfgRecord& record, bool isPyrx)
{
    ChannelBoxes boxes;
    // All eight boxes are filled; for RTD only those below both rtdCount and the RTD input count
    // are shown, and each shown RTD box may be enabled.
    for (int i = 0; i < kCalibrationBoxes; ++i) {
        ChannelBox& b = boxes[i];
        if (isPyrx) {
            const PyrxChannelCfg& c = record.pyrx[i];
            b.shown = flag(c.installed);
            b.mayEnable = b.shown && flag(c.enabled);
            b.caption = flag(c.currentInput) ? QStringLiteral("Winding %1 Current").arg(i + 1)
                                             : QStringLiteral("PYRX Aux %1").arg(i + 1);
        } else {
            b.shown = i < record.rtdCount && i < cfg::kRtdInputCount;
            b.mayEnable = b.shown;
            b.caption = QStringLiteral("RTD Channel %1").arg(i + 1);
        }
    }
    return boxes;
}

ChannelBoxFlags boxesWithNoneChecked(const CfgRecord& record, bool isPyrx, CalibrationMethod method,
                                     const ChannelBoxes& boxes)
{
    ChannelBoxFlags enabled{};
    for (int i = 0; i < kCalibrationBoxes; ++i) {
        bool on = boxes[i].mayEnable;
        // From File ignores the Tag: a box is on exactly when it is shown and its table is
        // present; the RTD index is checked against the input count before the table is read.
        if (method == CalibrationMethod::FromFile)
            on = boxes[i].shown
                && flag(isPyrx ? record.pyrxTables[i].present : i < cfg::kRtdInputCount && record.rtdTables[i].present);
        else if (method == CalibrationMethod::RestoreFactory && isPyrx)
            on = flag(record.pyrx[i].installed);
        else if (method == CalibrationMethod::Manual && !isPyrx && i < cfg::kRtdInputCount)
            on = on && rtdPointCountUsable(record.rtdInputs[i].calPoints);
        enabled[i] = on;
    }
    return enabled;
}

ChannelBoxFlags compatibleBoxes(const CfgRecord& record, bool isPyrx, int p, const ChannelBoxes& boxes)
{
    ChannelBoxFlags enabled{};
    // An index outside the boxes leaves every box unchecked.
    if (p < 0 || p >= kCalibrationBoxes)
        return enabled;
    for (int i = 0; i < kCalibrationBoxes; ++i) {
        // Hidden boxes stay off; box p itself always matches its own settings.
        if (!boxes[i].shown)
            continue;
        if (isPyrx) {
            const PyrxChannelCfg& a = record.pyrx[p];
            const PyrxChannelCfg& b = record.pyrx[i];
            enabled[i] = boxes[i].mayEnable && a.InputType == b.InputType && a.ScaleVal == b.ScaleVal
                && flag(a.currentInput) == flag(b.currentInput);
        } else if (i < cfg::kRtdInputCount && p < cfg::kRtdInputCount) {
            enabled[i] = record.rtdInputs[i].calPoints == record.rtdInputs[p].calPoints;
        }
    }
    return enabled;
}

bool anyTablePresent(const CfgRecord& record, bool isPyrx)
{
    if (isPyrx) {
        for (const PyrxTable& t : record.pyrxTables)
            if (flag(t.present))
                return true;
        return false;
    }
    for (const RtdTable& t : record.rtdTables)
        if (flag(t.present))
            return true;
    return false;
}

int calibrationTableNumber(bool isPyrx, int index, bool isDc)
{
    // RTD tables are numbered by channel index (0..2); Pyrx tables start at 3, two per input, the
    // second for DC: input 2 with DC gives 3 + 4 + 1 = 8.
    return isPyrx ? 3 + 2 * index + (isDc ? 1 : 0) : index;
}

QString calibrationPointCommand(int table, int point, qint32 value)
{
    // Example: table 8, point 3, value 1250 gives "Z,8,3,1250,".
    return QStringLiteral("Z,%1,%2,%3,").arg(table).arg(point).arg(value);
}

CalibrationCommand assembleCalibrationCommand(const CfgRecord& record, const CalibrationKind& kind,
                                              CalibrationMethod method, int index, int point, qint32 value,
                                              bool isDc)
{
    CalibrationCommand c;
    switch (method) {
    case CalibrationMethod::Manual:
        c.text = calibrationPointCommand(calibrationTableNumber(kind.isPyrx, index, isDc), point, value);
        // Captions count channels from 1, so box 0 is reported as channel 1.
        c.status = QStringLiteral("  Sending ") + kind.txtType + QString::number(index + 1) + QStringLiteral(" calibration data...");
        break;
    case CalibrationMethod::FromFile:
        // The table record's letter follows the kind, and its number is the box index + 1; point
        // and value are not used.
        c.text = encodeCfgString(kind.isPyrx ? QChar('L') : QChar('K'), record, false, index + 1);
        c.status = QStringLiteral("  Sending ") + kind.txtType + QStringLiteral(" calibration table from Configuration File...");
        break;
    case CalibrationMethod::RestoreFactory:
        if (kind.isPyrx) {
            bool dc = false;
            // The DC flag comes from the input's own type, not from isDc; an index outside the
            // Pyrx inputs leaves it false.
            if (index >= 0 && index < cfg::kPyrxCount)
                getPyrxInputName(record.pyrx[index].InputType, &dc);
            c.text = QStringLiteral("T,14,%1,%2,").arg(index + 1).arg(dc ? 1 : 0);
        } else {
            c.text = QStringLiteral("T,13,%1,0,").arg(index + 1);
        }
        c.status = QStringLiteral("  Recovering ") + kind.txtType + QStringLiteral(" table from Factory Defaults...");
        break;
    case CalibrationMethod::SaveFactory:
        // The index is not used here: the command covers every table of the kind.
        c.text = QStringLiteral("T,12,%1,0,").arg(kind.isPyrx ? 1 : 0);
        c.status = QStringLiteral("  Sending ") + kind.txtType + QStringLiteral(" tables to Factory Defaults...");
        break;
    // None leaves both text and status empty.
    case CalibrationMethod::None: break;
    }
    return c;
}

QString calibrationMethodCaption(CalibrationMethod method)
{
    switch (method) {
    case CalibrationMethod::Manual: return QStringLiteral("Manual");
    case CalibrationMethod::FromFile: return QStringLiteral("From Configuration File");
    case CalibrationMethod::RestoreFactory: return QStringLiteral("Restore Factory Calibration");
    case CalibrationMethod::SaveFactory: return QStringLiteral("Save Factory Calibration");
    case CalibrationMethod::None: break;
    }
    return QString();
}

QString calibrationMethodText(const CalibrationKind& kind, CalibrationMethod method, bool severalChannels)
{
    // The text is put together from up to three parts; txtType ends in a blank, so "RTD " gives
    // "Choose one or more RTD channels ".
    QString p1 = QStringLiteral("Choose one or more ") + kind.txtType + QStringLiteral("channels ");
    QString p2 = QStringLiteral("Click the <Apply> button ");
    QString p3;
    switch (method) {
    case CalibrationMethod::Manual:
        p3 = QStringLiteral("for Manual Calibration...");
        // With several channels a Manual run asks for a choice of channels; with one channel it
        // has nothing to say, so all three parts are cleared.
        if (severalChannels)
            p2.clear();
        else
            p1 = p2 = p3 = QString();
        break;
    case CalibrationMethod::FromFile:
        p3 = QStringLiteral("to calibrate the connected unit using data from Configuration File.") + kCrLf
            + QStringLiteral("Note: Only channels with valid data on the Configuration File will be enabled...");
        break;
    case CalibrationMethod::RestoreFactory:
        p3 = QStringLiteral("to restore the Original Factory Calibration.") + kCrLf
            + QStringLiteral("Note: Depending on the date this unit was built, Original Factory Calibration data may not be available...");
        break;
    case CalibrationMethod::SaveFactory:
        p3 = QStringLiteral("to save all ") + kind.txtType
            + QStringLiteral("calibration tables in the connected unit as Original Factory Calibration...") + kCrLf;
        break;
    case CalibrationMethod::None: return QString();
    }
    // Other methods keep the channel prompt when several channels are offered (except Save
    // Factory, which covers them all) and the <Apply> prompt otherwise: a single RTD channel with
    // From File reads "Click the <Apply> button to calibrate ...".
    if (method != CalibrationMethod::Manual) {
        if (severalChannels && method != CalibrationMethod::SaveFactory)
            p2.clear();
        else
            p1.clear();
    }
    return p1 + p2 + p3;
}

QString manualCalibrationText(const CalibrationKind& kind)
{
    const QString source = kind.isPyrx
        ? QStringLiteral(" to match the <Point Value>, ")
        : QStringLiteral(", an adjustable precision resistance standard or RTD calibrator, to the given resistance value or temperature, ");
    return QStringLiteral("1) Using <Back> and <Next> buttons, select which calibration point will be sent.") + kCrLf
        + QStringLiteral("2) Change the initial value for the <Point Value>, if needed.") + kCrLf
        + QStringLiteral("3) Adjust the calibration source") + source
        + QStringLiteral("then click the <Apply> button to execute the calibration.") + kCrLf
        + QStringLiteral("4) Repeat the steps 1 through 3 to calibrate additional points.") + kCrLf
        + QStringLiteral("Note: The <Calibration Profile> menu option may be used for saving or loading initial values for all <Point Value>.");
}

QString sendCommandText() { return QStringLiteral("Click the <Apply> button to send command."); }

QString chooseMethodText() { return QStringLiteral("Choose calibration method to be used..."); }

// The match is case-sensitive: "Wait" alone does not count.
bool isWaitStatus(const QString& status) { return status.contains(QLatin1String("wait")); }

// The two leading blanks are part of the match, as in the status texts built above.
bool isOkStatus(const QString& status) { return status.startsWith(QLatin1String("  OK")); }

int ChannelRun::advance(const ChannelBoxFlags& checked)
{
    // nextChannel is raised before the test, so a fresh run (-1) starts with box 0; with boxes 1
    // and 4 checked, calls return 1, then 4, then -1.
    while (nextChannel < kLastCalibrationBox) {
        ++nextChannel;
        if (checked[nextChannel])
            return nextChannel;
    }
    // The search leaves nextChannel at the last box, so goesOn stays false from here on.
    return -1;
}
