/*
 * Tests the retransmit calibration helpers: the setup of each output's row under the four methods,
 * the value headings, the instruction texts, which controls each method enables and locks, and how
 * applying the entries changes the coefficients and the command text. Every test starts from
 * record(), which sets up three outputs: one on a temperature channel, one on a winding current
 * with a raised user coefficient, and one with no source and a lowered one. The row setup is read
 * with rtxRowSetup for each output number, from 1 to 3; applyRtxCalibration then writes back only
 * what the method and the checked entries allow.
 */
#include "common/calibration/RtxCalibration.h"
#include "common/record/NameLists.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

// The temperature unit, built the same way as the RTD grid's column heading.
const QString kDegreeC = QString(QChar(0xBA)) + QLatin1Char('C');

// Output 1 on channel 1 (full scale 20000 uA, both coefficients 1.0), output 2 on winding 1
// current, output 3 enabled without a source.
CfgRecord record()
{
    CfgRecord r;
    r.firmwareCode = 20202;
    r.protocolVersion = 1.1f;
    setModel(ModelKPNVB, r, QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3)));
    // Each output starts from a default RtxCfg, so only the fields set here differ from it.
    r.rtx[0] = RtxCfg{};
    r.rtx[0].enabled = cfg::kTrue;
    r.rtx[0].Source = SrcChannel1;
    r.rtx[0].Full_uA = 20000;
    r.rtx[0].Full_Read = 1600;
    r.rtx[0].calFactorA = 1.0f;
    r.rtx[0].calFactorB = 1.0f;
    // Output 2 copies output 1 and then changes its source, its full reading and its user
    // coefficient.
    r.rtx[1] = r.rtx[0];
    r.rtx[1].Source = SrcWinding1Current;
    r.rtx[1].Full_Read = 800;
    r.rtx[1].calFactorB = 1.05f;
    r.windings[0].maxCurrent = 2000;
    r.windings[0].ctPrimary = 2000;
    r.windings[0].ctSecondary = 50;
    r.sourceEnabled[SrcWinding1Current] = cfg::kTrue;   // twice the maximum current: 4000 A
    // Output 3 copies output 1 as well, but has no source.
    r.rtx[2] = r.rtx[0];
    r.rtx[2].Source = SrcNone;
    r.rtx[2].calFactorB = 0.95f;
    return r;
}

} // namespace

TEST(RtxCalibration, RowsForTheFactoryMethods)
{
    const CfgRecord r = record();
    const QStringList names = loadSourceNames();
    const RtxRowSetup one = rtxRowSetup(r, 1, rtxFactoryMeter, "Stelmarin", names);
    EXPECT_TRUE(one.shown);
    EXPECT_TRUE(one.checkable);
    EXPECT_EQ(one.sourceName, "Channel 1");
    // The meter should read the output's full-scale current Full_uA as it is.
    EXPECT_EQ(one.reading.value, 20000);   // what the meter should read: 20000 uA
    EXPECT_EQ(one.reading.mult, 1);
    EXPECT_EQ(one.reading.min, 1.0f);
    EXPECT_EQ(one.reading.max, 28800.0f);
    EXPECT_EQ(one.reading.unit, "uA");
    EXPECT_EQ(one.reading.maxLength, 7);
    EXPECT_EQ(one.reading.message, "Instrument reading RTX  1");
    EXPECT_EQ(one.full.mult, 10);
    // Full_Read is shown with a multiplier of 10 in the source's unit.
    EXPECT_EQ(one.full.value, 1600);
    EXPECT_EQ(one.full.unit, kDegreeC);
    EXPECT_EQ(one.factory, 1.0f);
    // A user coefficient of 1.0 gives 0 user units.
    EXPECT_EQ(one.userUnits, 0);

    const RtxRowSetup two = rtxRowSetup(r, 2, rtxFactoryDirect, "Stelmarin", names);
    EXPECT_EQ(two.full.unit, "A");
    EXPECT_EQ(two.full.max, 4000.0f);
    EXPECT_EQ(two.full.value, 800);
    // 1.05 gives (1.05 - 1) × 100000 = 5000.
    EXPECT_EQ(two.userUnits, 5000);
    EXPECT_EQ(two.reading.value, 19048);   // 20000 / 1.05

    const RtxRowSetup three = rtxRowSetup(r, 3, rtxFactoryMeter, "Stelmarin", names);
    EXPECT_TRUE(three.shown);
    EXPECT_FALSE(three.checkable);         // no source
    EXPECT_EQ(three.userUnits, -5000);

    // Before a method is chosen no output can be checked.
    EXPECT_FALSE(rtxRowSetup(r, 1, rtxNoMethod, "Stelmarin", names).checkable);
    CfgRecord off = r;
    off.rtx[0].enabled = cfg::kFalse;
    // A disabled output is not shown at all.
    EXPECT_FALSE(rtxRowSetup(off, 1, rtxFactoryMeter, "Stelmarin", names).shown);
}

TEST(RtxCalibration, RowsForTheUserMethods)
{
    const CfgRecord r = record();
    const QStringList names = loadSourceNames();
    const RtxRowSetup one = rtxRowSetup(r, 1, rtxUserRemote, "Stelmarin", names);
    EXPECT_EQ(one.full.mult, 10);
    EXPECT_EQ(one.full.min, -40.0f);
    EXPECT_EQ(one.full.max, 250.0f);
    EXPECT_EQ(one.full.value, 50);
    // The unit name passed in is put into the prompt texts.
    EXPECT_EQ(one.full.message, "Local Stelmarin reading of RTX  1 source");
    EXPECT_EQ(one.reading.mult, 100);
    EXPECT_EQ(one.reading.min, -36.0f);
    EXPECT_EQ(one.reading.max, 275.0f);
    EXPECT_EQ(one.reading.maxLength, 8);
    EXPECT_EQ(one.reading.message, "Remote Instrument reading connected to RTX  1");

    const RtxRowSetup two = rtxRowSetup(r, 2, rtxUserDirect, "Stelmarin", names);
    EXPECT_EQ(two.reading.unit, "A");
    EXPECT_EQ(two.reading.mult, 10);
    // Compared with a tolerance, since this maximum is a float result that may not be exact.
    EXPECT_FLOAT_EQ(two.reading.max, 4400.0f);
    EXPECT_EQ(two.reading.value, 100);
    EXPECT_EQ(two.full.mult, 1);
    EXPECT_EQ(two.full.max, 4000.0f);

    // Column headings follow the method: user-remote compares local and remote values, and the
    // factory methods compare full scale and reading.
    EXPECT_EQ(rtxValueHeadings(rtxUserRemote), (QStringList{"Local", "Remote"}));
    EXPECT_EQ(rtxValueHeadings(rtxFactoryMeter), (QStringList{"Full Scale", "Reading"}));
}

TEST(RtxCalibration, InstructionsAndControlsPerMethod)
{
    EXPECT_EQ(rtxSelectText(true), " 1) Select the RTX channels you wish to calibrate...");
    EXPECT_EQ(rtxSelectText(false), " At least one channel has to be enabled and with a valid source.");
    // Instructions are one text with CRLF between the numbered steps; the meter method has five
    // steps.
    const QStringList meter = rtxInstructions(rtxFactoryMeter, "Stelmarin").split("\r\n");
    ASSERT_EQ(meter.size(), 5);
    EXPECT_TRUE(meter.at(1).endsWith("See the menu <Stelmarin Parameters / Analog Retransmit>."));
    EXPECT_EQ(meter.at(4), " 5) Click the <Apply> button to send new values to the connected Stelmarin Unit.");
    EXPECT_EQ(rtxInstructions(rtxUserDirect, "Stelmarin").split("\r\n").at(1),
              " 2) Enter each User RTX Coefficient directly (-5000 to 5000 representing a correction of -5.000% to 5.000%);");
    EXPECT_EQ(rtxInstructions(rtxUserRemote, "Stelmarin").split("\r\n").size(), 4);

    // Meter: the reading is entered and the factory coefficient is shown but locked.
    const RtxRowControls m0 = rtxRowControls(rtxFactoryMeter);
    EXPECT_TRUE(m0.reading && !m0.readingLocked && m0.factory && m0.factoryLocked && !m0.user && !m0.full);
    const RtxRowControls m1 = rtxRowControls(rtxFactoryDirect);
    EXPECT_TRUE(m1.factory && !m1.factoryLocked && !m1.reading && !m1.user);
    // User-remote: full scale and user coefficient are shown, and the reading is shown but locked.
    const RtxRowControls m2 = rtxRowControls(rtxUserRemote);
    EXPECT_TRUE(m2.full && m2.reading && m2.readingLocked && m2.user && !m2.factory);
    const RtxRowControls m3 = rtxRowControls(rtxUserDirect);
    EXPECT_TRUE(m3.user && !m3.full && !m3.reading && !m3.factory);
}

TEST(RtxCalibration, ApplyChangesOnlyTheCoefficientTheMethodSets)
{
    const CfgRecord stored = record();
    std::array<RtxCalibrationEntry, cfg::kRtxCount> entries{};
    // What the entries show for every output: the rounded display of the stored values.
    for (int n = 0; n < 3; ++n)
        entries[n] = {false, 1000000, int(rtxRowSetup(stored, n + 1, rtxFactoryMeter, "", {}).userUnits)};

    CfgRecord r = stored;
    // Output 1 is checked with a factory coefficient of 1.010101, given in millionths.
    entries[0] = {true, 1010101, 0, true, false};
    applyRtxCalibration(r, rtxFactoryMeter, entries);
    // The command names the count of outputs and then, for each one, its number and its two
    // coefficients to six decimals; only output 1's factory coefficient changed.
    EXPECT_EQ(rtxCalibrationCommand(r), "M,3,1,1.010101,1.000000,2,1.000000,1.050000,3,1.000000,0.950000,");

    // A user method on output 2 sets its user coefficient only.
    r = stored;
    entries[0].checked = false;
    entries[1] = {true, 1200000, -250, false, true};
    applyRtxCalibration(r, rtxUserDirect, entries);
    // -250 user units gives 1 - 0.0025 = 0.9975; the factory entry of 1200000 is ignored under a
    // user method.
    EXPECT_EQ(r.rtx[1].calFactorB, 0.9975f);
    EXPECT_EQ(r.rtx[1].calFactorA, 1.0f);
    EXPECT_EQ(r.rtx[0], stored.rtx[0]);
    EXPECT_EQ(r.rtx[2], stored.rtx[2]);

    // Nothing checked: the record as it was.
    r = stored;
    entries[1].checked = false;
    applyRtxCalibration(r, rtxUserRemote, entries);
    EXPECT_EQ(r, stored);

    // Checked, but its entry left as it was filled: the coefficient as the record holds it,
    // not the entry's rounded -5000 or a value the entry would not take.
    r = stored;
    r.rtx[2].calFactorB = 0.9500049f;
    entries[2] = {true, 1000000, -5000, false, false};
    applyRtxCalibration(r, rtxUserDirect, entries);
    EXPECT_EQ(r.rtx[2].calFactorB, 0.9500049f);
    // Once marked as edited, the entry's -5000 is stored as 0.95.
    entries[2].userEdited = true;
    applyRtxCalibration(r, rtxUserDirect, entries);
    EXPECT_EQ(r.rtx[2].calFactorB, 0.95f);
}
