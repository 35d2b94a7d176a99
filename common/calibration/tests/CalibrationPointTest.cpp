/*
 * Tests for the calibration helpers: proposed temperatures and resistor labels for RTD points, the
 * range of usable point counts, and the command and status texts sent for each method. The channel
 * boxes are checked for which channels are shown, which may be enabled and which are compatible
 * with a checked one. The tests also cover ChannelRun, which steps through the checked boxes one
 * reply at a time, and the texts that recognise WAIT and OK replies. Each case builds a CfgRecord
 * by hand and calls a free function on it.
 */
#include "common/calibration/CalibrationPoint.h"

#include "common/record/CfgRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Firmware 20202, protocol 1.1 and three RTD channels with the given point counts (12 each by
// default).
CfgRecord rtdRecord(std::array<qint16, 3> points = {12, 12, 12})
{
    CfgRecord r;
    r.firmwareCode = 20202;
    r.protocolVersion = 1.1f;
    r.rtdCount = 3;
    for (int i = 0; i < 3; ++i)
        r.rtdInputs[i].calPoints = points[i];
    return r;
}

// Scaled value as the entry sends it: tenths of a degree, halves to even.
qint32 tenths(double celsius) { return qint32(std::nearbyint(celsius * 10)); }

} // namespace

TEST(CalibrationPoint, TwelvePointChannelProposalsAndResistorLabels)
{
    // The twelve proposals are not evenly spaced. There is 50 degrees from -90 to -40, then steps
    // of 30 up to 230, then 20 up to 250.
    const std::vector<double> temps{-90, -40, -10, 20, 50, 80, 110, 140, 170, 200, 230, 250};
    // The label gives the resistor value for the point's temperature to one decimal; 0 °C gives
    // 100.0.
    const QStringList ohms{"64.3", "84.3", "96.1", "107.8", "119.4", "130.9",
                           "142.3", "153.6", "164.8", "175.9", "186.8", "194.1"};
    for (int k = 1; k <= 12; ++k) {
        const double t = rtdProposedTemperature(k, 12);
        EXPECT_DOUBLE_EQ(t, temps[k - 1]) << k;
        EXPECT_EQ(rtdPointLabel(k, t), QStringLiteral("Point %1: Set resistor to %2").arg(k).arg(ohms[k - 1]));
    }
    // The finished position proposes 0.
    EXPECT_EQ(rtdProposedTemperature(13, 12), 0.0);
    EXPECT_EQ(rtdPointLabel(1, 0.0), QStringLiteral("Point 1: Set resistor to 100.0"));
}

TEST(CalibrationPoint, PointCountsOfTheUnitOrAFile)
{
    struct Row
    {
        int count;
        bool usable;
        std::vector<double> proposals;   // points 1..count when usable
    };
    // Eight points spread evenly from -90 to 250: 340 / 7 is about 48.571 degrees a step.
    const double step = 340.0 / 7;
    const std::vector<Row> rows{
        {8, true, {-90, -90 + step, -90 + 2 * step, -90 + 3 * step, -90 + 4 * step, -90 + 5 * step, -90 + 6 * step, 250}},
        {1, true, {-90}},                // no division by zero
        {2, true, {-90, 250}},
        {13, true, {}},
        {0, false, {}},
        {14, false, {}},                 // points 1..14 and the finished position do not fit
        {15, false, {}},
        {-2, false, {}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(rtdPointCountUsable(row.count), row.usable) << row.count;
        for (int k = 1; k <= int(row.proposals.size()); ++k)
            EXPECT_NEAR(rtdProposedTemperature(k, row.count), row.proposals[k - 1], 1e-9) << row.count << " " << k;
        if (row.usable)
            EXPECT_TRUE(std::isfinite(rtdProposedTemperature(row.count, row.count)));
    }
    // Point 2 of an 8-point channel goes out as -41.4 ºC.
    EXPECT_EQ(tenths(rtdProposedTemperature(2, 8)), -414);
    EXPECT_EQ(rtdPointCountRefusal(2, 15),
              QStringLiteral("RTD Channel 2 has 15 calibration points; only 1 to 13 points can be calibrated."));

    // A channel the window cannot handle is not offered in a Manual run.
    const CfgRecord r = rtdRecord({12, 0, 15});
    const ChannelBoxFlags manual = boxesWithNoneChecked(r, false, CalibrationMethod::Manual, channelBoxes(r, false));
    EXPECT_TRUE(manual[0]);
    EXPECT_FALSE(manual[1]);
    EXPECT_FALSE(manual[2]);
    const ChannelBoxFlags restore =
        boxesWithNoneChecked(r, false, CalibrationMethod::RestoreFactory, channelBoxes(r, false));
    EXPECT_TRUE(restore[1] && restore[2]);
}

TEST(CalibrationPoint, CommandTexts)
{
    CfgRecord r = rtdRecord();
    r.pyrxOption = 1;
    // Input 2 is reset before it is set up as an installed, enabled mA DC input. Input 1 is an
    // installed V AC input.
    r.pyrx[1] = {};
    r.pyrx[1].installed = 1;
    r.pyrx[1].enabled = 1;
    r.pyrx[1].InputType = 3;   // mA DC
    r.pyrx[0].installed = 1;
    r.pyrx[0].InputType = 0;   // V AC
    r.rtdTables[1].present = 1;
    // The first point of RTD table 2 is what the FromFile command carries after its header.
    r.rtdTables[1].x[0] = 6430;
    r.rtdTables[1].y[0] = -9000;
    const CalibrationKind rtd = CalibrationKind::rtd();
    const CalibrationKind pyrx = CalibrationKind::pyrx();

    struct Row
    {
        CalibrationKind kind;
        CalibrationMethod method;
        int index, point;
        qint32 value;
        bool isDc;
        QString text, status;
    };
    // Manual sends "Z,channel,point,value," with the zero-based index, while the status counts
    // from 1. The same PYRX input 2 point is sent as channel 6 when isDc is set and as 5
    // otherwise. In the factory-restore rows the last field does not follow isDc: it is 1 for
    // input 2 and 0 for input 1. SaveFactory takes index -1 and names only the kind (0 for RTD, 1
    // for PYRX).
    const std::vector<Row> rows{
        {rtd, CalibrationMethod::Manual, 0, 1, -900, false, "Z,0,1,-900,", "  Sending RTD 1 calibration data..."},
        {rtd, CalibrationMethod::Manual, 2, 1, -900, false, "Z,2,1,-900,", "  Sending RTD 3 calibration data..."},
        {pyrx, CalibrationMethod::Manual, 1, 3, 1200, true, "Z,6,3,1200,", "  Sending PYRX Aux 2 calibration data..."},
        {pyrx, CalibrationMethod::Manual, 1, 3, 1200, false, "Z,5,3,1200,", "  Sending PYRX Aux 2 calibration data..."},
        {pyrx, CalibrationMethod::RestoreFactory, 1, 0, 0, false, "T,14,2,1,",
         "  Recovering PYRX Aux  table from Factory Defaults..."},
        {pyrx, CalibrationMethod::RestoreFactory, 0, 0, 0, true, "T,14,1,0,",
         "  Recovering PYRX Aux  table from Factory Defaults..."},
        {rtd, CalibrationMethod::RestoreFactory, 2, 0, 0, false, "T,13,3,0,",
         "  Recovering RTD  table from Factory Defaults..."},
        {rtd, CalibrationMethod::SaveFactory, -1, 0, 0, false, "T,12,0,0,", "  Sending RTD  tables to Factory Defaults..."},
        {pyrx, CalibrationMethod::SaveFactory, -1, 0, 0, false, "T,12,1,0,",
         "  Sending PYRX Aux  tables to Factory Defaults..."},
    };
    for (const Row& row : rows) {
        const CalibrationCommand c =
            assembleCalibrationCommand(r, row.kind, row.method, row.index, row.point, row.value, row.isDc);
        EXPECT_EQ(c.text, row.text);
        EXPECT_EQ(c.status, row.status);
    }
    const CalibrationCommand file = assembleCalibrationCommand(r, rtd, CalibrationMethod::FromFile, 1, 0, 0, false);
    // FromFile sends the K record of table index 1 as table 2, with 14 and then the table's first
    // point, 6430 and -9000.
    EXPECT_TRUE(file.text.startsWith(QStringLiteral("K,1,2,14,6430,-9000,"))) << file.text.toStdString();
    EXPECT_EQ(file.status, QStringLiteral("  Sending RTD  calibration table from Configuration File..."));
    EXPECT_TRUE(assembleCalibrationCommand(r, pyrx, CalibrationMethod::FromFile, 1, 0, 0, false)
                    .text.startsWith(QStringLiteral("L,1,2,8,")));
}

TEST(CalibrationPoint, ChannelBoxesAndTheirCompatibility)
{
    // The point counts are 12, 8 and 12. Only the three configured RTD channels are shown, so box
    // 4 is hidden.
    CfgRecord r = rtdRecord({12, 8, 12});
    ChannelBoxes rtd = channelBoxes(r, false);
    EXPECT_TRUE(rtd[2].shown && rtd[2].mayEnable);
    EXPECT_FALSE(rtd[3].shown);
    EXPECT_EQ(rtd[0].caption, QStringLiteral("RTD Channel 1"));
    // The same point count as the checked channel.
    EXPECT_EQ(compatibleBoxes(r, false, 0, rtd), (ChannelBoxFlags{true, false, true, false, false, false, false, false}));
    EXPECT_EQ(compatibleBoxes(r, false, 1, rtd), (ChannelBoxFlags{false, true, false, false, false, false, false, false}));
    // Method 1 offers exactly the present tables.
    r.rtdTables[1].present = 1;
    // With a table present only for channel 2, FromFile offers that box alone. anyTablePresent
    // with true looks at the PYRX tables, none of which is present.
    EXPECT_EQ(boxesWithNoneChecked(r, false, CalibrationMethod::FromFile, rtd),
              (ChannelBoxFlags{false, true, false, false, false, false, false, false}));
    EXPECT_FALSE(anyTablePresent(r, true));
    EXPECT_TRUE(anyTablePresent(r, false));

    // Pyrx: inputs 1, 2, 4 are V DC 100.0 (2 disabled), 3 a current input, 5 V DC 150.0.
    CfgRecord p;
    p.pyrxOption = 1;
    for (int i : {0, 1, 2, 3, 4}) {
        p.pyrx[i].installed = 1;
        p.pyrx[i].enabled = i != 1;
        p.pyrx[i].InputType = 1;
        p.pyrx[i].ScaleVal = 1000;
    }
    // The current input is captioned "Winding 3 Current" instead of as a PYRX input.
    p.pyrx[2].currentInput = 1;
    p.pyrx[4].ScaleVal = 1500;
    const ChannelBoxes boxes = channelBoxes(p, true);
    EXPECT_EQ(boxes[2].caption, QStringLiteral("Winding 3 Current"));
    EXPECT_EQ(boxes[3].caption, QStringLiteral("PYRX Aux 4"));
    EXPECT_TRUE(boxes[1].shown);
    // Input 2 is shown but may not be enabled because it is disabled; box 6 has no installed input
    // and is hidden.
    EXPECT_FALSE(boxes[1].mayEnable);
    EXPECT_FALSE(boxes[5].shown);
    // Of the other inputs, only input 4 matches input 1. Input 3 is a current input, input 5 has
    // another scale and input 2 is disabled.
    EXPECT_EQ(compatibleBoxes(p, true, 0, boxes), (ChannelBoxFlags{true, false, false, true, false, false, false, false}));
    EXPECT_EQ(boxesWithNoneChecked(p, true, CalibrationMethod::Manual, boxes),
              (ChannelBoxFlags{true, false, true, true, true, false, false, false}));
    // Restore offers every installed input, enabled or not.
    EXPECT_EQ(boxesWithNoneChecked(p, true, CalibrationMethod::RestoreFactory, boxes),
              (ChannelBoxFlags{true, true, true, true, true, false, false, false}));

    // The entry for the current input scales by 100 and counts as DC.
    const PyrxPointEntry current = pyrxPointEntry(p.pyrx[2]);
    EXPECT_EQ(current.mult, 100);
    EXPECT_TRUE(current.isDc);
    EXPECT_DOUBLE_EQ(pyrxProposedValue(7, 150.0), 150.0);
    EXPECT_DOUBLE_EQ(pyrxProposedValue(0, 150.0), 0.0);
}

TEST(CalibrationPoint, SeveralChannelRunSendsOneCommandPerReplyInBoxOrder)
{
    // advance returns the next checked box in order, or -1 when none is left. goesOn(false) always
    // stops the run. After box 3, goesOn(true) is still true, and the following advance returns
    // -1.
    const ChannelBoxFlags checked{true, false, true, false, false, false, false, false};
    ChannelRun run;
    EXPECT_EQ(run.advance(checked), 0);
    EXPECT_TRUE(run.goesOn(true));
    EXPECT_FALSE(run.goesOn(false));   // a failure stops the run
    EXPECT_EQ(run.advance(checked), 2);
    EXPECT_TRUE(run.goesOn(true));
    EXPECT_EQ(run.advance(checked), -1);
    EXPECT_FALSE(run.goesOn(true));

    // The last box checked: nothing follows it.
    ChannelRun last;
    ChannelBoxFlags eighth{};
    eighth[7] = true;
    // When box 8 is reached, goesOn(true) is false at once, because no box follows it.
    EXPECT_EQ(last.advance(eighth), 7);
    EXPECT_FALSE(last.goesOn(true));

    ChannelRun once;
    // A single-command run does not go on after its reply.
    once.sendOnce();
    EXPECT_FALSE(once.goesOn(true));

    EXPECT_TRUE(isWaitStatus(QStringLiteral("  Calibration data received. Please wait for command execution...")));
    // The wait text is matched as written, so an upper-case WAIT does not count.
    EXPECT_FALSE(isWaitStatus(QStringLiteral("  WAIT")));   // the test is case-sensitive
    EXPECT_TRUE(isOkStatus(QStringLiteral("  OK")));
    // OK is recognised only with exactly two leading blanks.
    EXPECT_FALSE(isOkStatus(QStringLiteral(" OK")));
    EXPECT_FALSE(isOkStatus(QStringLiteral("  ERR")));
}

TEST(CalibrationPoint, InstructionTexts)
{
    const CalibrationKind rtd = CalibrationKind::rtd();
    EXPECT_EQ(calibrationMethodText(rtd, CalibrationMethod::Manual, true),
              QStringLiteral("Choose one or more RTD channels for Manual Calibration..."));
    // With the flag false, the Manual method has no instruction text.
    EXPECT_EQ(calibrationMethodText(rtd, CalibrationMethod::Manual, false), QString());
    EXPECT_TRUE(calibrationMethodText(rtd, CalibrationMethod::RestoreFactory, true)
                    .startsWith(QStringLiteral("Choose one or more RTD channels to restore the Original")));
    EXPECT_TRUE(calibrationMethodText(rtd, CalibrationMethod::SaveFactory, true)
                    .startsWith(QStringLiteral("Click the <Apply> button to save all RTD calibration tables")));
    EXPECT_TRUE(manualCalibrationText(CalibrationKind::pyrx()).contains(QStringLiteral("source to match the <Point Value>, then")));
}
