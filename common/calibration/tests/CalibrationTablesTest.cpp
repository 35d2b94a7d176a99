/*
 * Tests the calibration-table layer against one KP/NVB record: which tabs a record yields, how
 * each tab's grid of cells is laid out and formatted, how typed text is parsed back into the
 * record, copying one table onto another, merging a working copy into the global record, and
 * preparing a record for a load from file. The helpers build a record, the channel-name list that
 * headings draw on, and a grid for a tag. Each test starts from its own unitRecord() and changes
 * only what it checks. Names are refreshed from the record before each tab or grid call, because
 * headings are taken from the updated list.
 */
#include "common/calibration/CalibrationTables.h"
#include "common/record/NameLists.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <gtest/gtest.h>

namespace {

// A KP/NVB unit (three RTD inputs) with the module fitted.
CfgRecord unitRecord()
{
    CfgRecord r;
    r.firmwareCode = 20202;
    r.revision = 3;
    r.protocolVersion = 1.1f;
    r.pyrxOption = cfg::kTrue;
    // The model is set after the option fields, with a fixed timestamp, so every call builds the
    // same record.
    setModel(ModelKPNVB, r, QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3)));
    return r;
}

QStringList namesFor(const CfgRecord& r)
{
    // The default list is adjusted to this record, so grid headings carry the names this record
    // gives its channels.
    QStringList names = loadSourceNames();
    updateChannelNames(names, r);
    return names;
}

CalibrationGrid gridOf(const CfgRecord& r, int tag)
{
    // The caption passed here starts the heading, which is why headings built through this helper
    // begin with "tab".
    return calibrationGrid(r, CalibrationTab{QStringLiteral("tab"), tag}, namesFor(r));
}

} // namespace

TEST(CalibrationTables, TabsFollowWhatTheRecordHolds)
{
    CfgRecord r = unitRecord();
    for (PyrxChannelCfg& p : r.pyrx)
        p.installed = cfg::kFalse;
    for (RtxCfg& x : r.rtx)
        x.calibrated = cfg::kFalse;
    // Nothing installed and nothing calibrated gives no tabs at all, and the window shows the
    // fixed text below instead.
    EXPECT_TRUE(calibrationTabs(r, namesFor(r)).isEmpty());
    EXPECT_EQ(noCalibrationDataText(), "No Calibration data available...");

    for (RtdTable& t : r.rtdTables)
        t.present = cfg::kTrue;
    r.pyrx[1].installed = cfg::kTrue;
    r.pyrxTables[1].present = cfg::kTrue;
    r.pyrxTables[2].present = cfg::kTrue;  // channel 3 not installed: no tab
    r.rtx[0].enabled = cfg::kTrue;
    r.rtx[0].calibrated = cfg::kTrue;
    const QList<CalibrationTab> tabs = calibrationTabs(r, namesFor(r));
    // Tags follow the table: RTD table j gets tag j, Pyrx table j gets kPyrxTableTag + j (4 here
    // for the second one), and the one retransmit tab gets 255.
    const QList<CalibrationTab> expected{{"RTD  1", 0}, {"RTD  2", 1}, {"RTD  3", 2}, {"PYRX Aux 2", 4},
                                         {"RTX Channels", 255}};
    EXPECT_EQ(tabs, expected);

    // An output that is calibrated but not enabled shows no retransmit tab.
    r.rtx[0].enabled = cfg::kFalse;
    // Three RTD tabs and one Pyrx tab remain once the only calibrated output is disabled.
    EXPECT_EQ(calibrationTabs(r, namesFor(r)).size(), 4);

    // Tables beyond the model's RTD inputs are not shown.
    r.rtdCount = 1;
    EXPECT_EQ(calibrationTabs(r, namesFor(r)).first().caption, "RTD  1");
    // With one RTD input only "RTD  1" and the Pyrx tab are left, and the RTD tab stays first.
    EXPECT_EQ(calibrationTabs(r, namesFor(r)).size(), 2);
}

TEST(CalibrationTables, RtdGrid)
{
    CfgRecord r = unitRecord();
    // Point 0 holds the full positive count and point 13 minus a quarter of it, so the volts
    // column can be checked at both signs.
    r.rtdTables[0].x[0] = 4194304;
    r.rtdTables[0].y[0] = 2500;
    r.rtdTables[0].x[13] = -1048576;
    r.rtdTables[0].y[13] = -900;
    const CalibrationGrid g = calibrationGrid(r, CalibrationTab{"RTD  1", 0}, namesFor(r));
    // The heading joins the tab caption and the name of the channel the table belongs to.
    EXPECT_EQ(g.heading, QStringLiteral("RTD  1 - ") + namesFor(r).at(SrcChannel1));
    // One heading row plus the 14 points, numbered 0 to 13.
    EXPECT_EQ(g.rows(), 15);
    EXPECT_EQ(g.columns(), 4);
    EXPECT_EQ(g.fixedRows, 1);
    EXPECT_EQ(g.columnWidthsTwips, (QList<int>{950, 1200, 1200, 1200}));
    EXPECT_EQ(g.cell(0, 1).text, "AD Value");
    EXPECT_EQ(g.cell(0, 2).text, " AD Volt.");
    EXPECT_EQ(g.cell(0, 3).text, QStringLiteral("Temp. ") + QChar(0xBA) + QLatin1Char('C'));
    EXPECT_TRUE(g.cell(0, 3).centred);
    EXPECT_EQ(g.cell(1, 0).text, "Point  0");
    EXPECT_EQ(g.cell(14, 0).text, "Point  13");
    EXPECT_EQ(g.cell(1, 1).text, "4194304");
    // The count shows as volts with five decimals: 4194304 gives 2.50000, and -1048576, a quarter
    // of it negated, gives -0.62500.
    EXPECT_EQ(g.cell(1, 2).text, "2.50000");
    // Temperatures are held in hundredths of a degree: 2500 shows as 25.00 and -900 as -9.00.
    EXPECT_EQ(g.cell(1, 3).text, "25.00");
    EXPECT_EQ(g.cell(14, 2).text, "-0.62500");
    EXPECT_EQ(g.cell(14, 3).text, "-9.00");
    // Only held values can be edited: the AD count and the temperature, never the volts worked out
    // from the count or the row label.
    EXPECT_TRUE(g.cell(1, 1).editable);
    EXPECT_FALSE(g.cell(1, 2).editable);
    EXPECT_TRUE(g.cell(1, 3).editable);
    EXPECT_FALSE(g.cell(1, 0).editable);
}

TEST(CalibrationTables, PyrxGridShowsTheEngineeringColumnOfItsKind)
{
    CfgRecord r = unitRecord();
    r.pyrx[0].InputType = 0;   // Volts AC, full scale 1500: divisor 10
    r.pyrx[0].ScaleVal = 1500;
    r.pyrx[0].currentInput = cfg::kFalse;
    // With a at this count the engineering column shows ScaleVal over the divisor: 1500 / 10 =
    // 150.000.
    r.pyrxTables[0].a[0] = 1677721;
    r.pyrxTables[0].b[0] = 0;
    r.pyrxTables[0].c[0] = 12;
    CalibrationGrid g = gridOf(r, kPyrxTableTag);
    // Two heading rows and eight points, so point 1 sits on row 2.
    EXPECT_EQ(g.rows(), 10);
    EXPECT_EQ(g.columns(), 7);
    EXPECT_EQ(g.fixedRows, 2);
    EXPECT_EQ(g.cell(0, 1).text, "AC Table");
    EXPECT_EQ(g.cell(0, 4).text, "DC Table");
    EXPECT_EQ(g.cell(1, 3).text, "Volts AC");
    // The engineering column of the kind that is not in use reads "N/A" in the heading and "  N/A"
    // in each body cell.
    EXPECT_EQ(g.cell(1, 6).text, "N/A");
    EXPECT_EQ(g.cell(2, 0).text, "Point  1");
    EXPECT_EQ(g.cell(2, 1).text, "1677721");
    EXPECT_EQ(g.cell(2, 3).text, "150.000");
    EXPECT_EQ(g.cell(2, 6).text, "  N/A");
    EXPECT_EQ(g.cell(2, 4).text, "12");
    EXPECT_EQ(g.spans.size(), 3);
    // The AC and DC count columns can be edited, while the label and both engineering columns are
    // worked out and read-only.
    for (int c : {1, 2, 4, 5})
        EXPECT_TRUE(g.cell(2, c).editable) << c;
    for (int c : {0, 3, 6})
        EXPECT_FALSE(g.cell(2, c).editable) << c;

    // A current input divides by 100 and names its winding.
    r.pyrx[0].InputType = 2;   // Amps AC
    r.pyrx[0].ScaleVal = 500;
    r.pyrx[0].currentInput = cfg::kTrue;
    g = gridOf(r, kPyrxTableTag);
    // The heading is the caption followed by the winding's name.
    EXPECT_EQ(g.heading, "tab - Winding 1 Current");
    EXPECT_EQ(g.cell(1, 3).text, "Amps AC");
    // The same count now gives 500 / 100 = 5.000.
    EXPECT_EQ(g.cell(2, 3).text, "5.000");

    // A DC kind uses the DC column.
    r.pyrx[0].InputType = 3;   // mA DC, divisor 100
    r.pyrx[0].ScaleVal = 2000;
    r.pyrx[0].currentInput = cfg::kFalse;
    r.pyrxTables[0].c[0] = 838860;
    r.pyrxTables[0].d[0] = 838861;
    g = gridOf(r, kPyrxTableTag);
    // A voltage input adds no name to the heading.
    EXPECT_EQ(g.heading, "tab");
    EXPECT_EQ(g.cell(1, 3).text, "N/A");
    EXPECT_EQ(g.cell(2, 3).text, "  N/A");
    EXPECT_EQ(g.cell(1, 6).text, "mA DC");
    // The DC column shows 2000 / 100 = 20.000 for this d value.
    EXPECT_EQ(g.cell(2, 6).text, "20.000");
}

// The heading of a current input names its winding current in each edition's form: the
// edition 2.01 names read "Current 1", so the heading puts "Winding" before them.
TEST(CalibrationTables, CurrentInputHeadingInEachEditionsForm)
{
    CfgRecord r = unitRecord();
    for (int j = 0; j < 3; ++j) {
        r.pyrx[j].InputType = 2;   // Amps AC
        r.pyrx[j].ScaleVal = 500;
        r.pyrx[j].currentInput = cfg::kTrue;
        r.pyrxTables[j].present = cfg::kTrue;
        r.pyrx[j].installed = cfg::kTrue;
    }
    struct Case
    {
        EditionProfile edition;
        const char* headings[3];
    };
    const Case cases[] = {
        {EditionProfile::edition202(),
         {"PYRX Aux 1 - Winding 1 Current", "PYRX Aux 2 - Winding 2 Current", "PYRX Aux 3 - Winding 3 Current"}},
        {EditionProfile::edition201(),
         {"PYRX Aux 1 - Winding Current 1", "PYRX Aux 2 - Winding Current 2", "PYRX Aux 3 - Winding Current 3"}},
    };
    for (const Case& c : cases) {
        // Each edition loads its own name list, and the grid is told the edition as well, so the
        // heading can adjust the name's form.
        QStringList names = loadSourceNames(c.edition);
        updateChannelNames(names, r);
        const QList<CalibrationTab> tabs = calibrationTabs(r, names);
        for (int j = 0; j < 3; ++j) {
            const auto tab = std::find_if(tabs.begin(), tabs.end(),
                                          [j](const CalibrationTab& t) { return t.tag == kPyrxTableTag + j; });
            // Each of the three installed current inputs must have a tab before its heading is
            // checked.
            ASSERT_NE(tab, tabs.end());
            EXPECT_EQ(calibrationGrid(r, *tab, names, c.edition).heading, QString::fromLatin1(c.headings[j]));
        }
    }
}

TEST(CalibrationTables, RetransmitGrid)
{
    CfgRecord r = unitRecord();
    // The user coefficient B is shown as (B - 1) times 100000: 1.0125 gives 1250.
    const float factors[] = {1.0125f, 1.05f, 0.95f};
    for (int n = 0; n < 3; ++n) {
        r.rtx[n].calibrated = cfg::kTrue;
        r.rtx[n].calFactorA = 1.010101f;
        r.rtx[n].calFactorB = factors[n];
    }
    CalibrationGrid g = gridOf(r, kRtxTableTag);
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.columnWidthsTwips, (QList<int>{1100, 2000, 2000}));
    EXPECT_EQ(g.cell(0, 1).text, " Factory Coefficient");
    EXPECT_EQ(g.cell(0, 2).text, " User Coefficient");
    // One row per output below a single heading row, with the factory coefficient shown to six
    // decimals.
    EXPECT_EQ(g.cell(1, 0).text, "Channel  1");
    EXPECT_EQ(g.cell(1, 1).text, "1.010101");
    EXPECT_EQ(g.cell(1, 2).text, "1250");
    // The unit's 1.050000 and 0.950000: the ends of the correction's range.
    EXPECT_EQ(g.cell(2, 2).text, "5000");
    EXPECT_EQ(g.cell(3, 2).text, "-5000");
    EXPECT_TRUE(g.cell(3, 2).centred);

    r.rtx[2].calibrated = cfg::kFalse;
    g = gridOf(r, kRtxTableTag);
    // An output that is not calibrated shows text in both columns instead of numbers.
    EXPECT_EQ(g.cell(3, 1).text, " Not Available");
    EXPECT_EQ(g.cell(3, 2).text, " Not Available");
}

TEST(CalibrationTables, CellEdits)
{
    const CfgRecord base = unitRecord();
    struct Case {
        int tag, row, column;
        const char* typed;
        CellEditResult result;
        // Checks the one field the edit should have set; null when nothing may be stored.
        std::function<bool(const CfgRecord&)> stored;
    };
    const Case cases[] = {
        {0, 4, 3, "25.5", CellEditResult::Stored, [](const CfgRecord& r) { return r.rtdTables[0].y[3] == 2550; }},
        {1, 1, 1, "6430.5", CellEditResult::Stored, [](const CfgRecord& r) { return r.rtdTables[1].x[0] == 6430; }},
        {1, 1, 1, "6431.5", CellEditResult::Stored, [](const CfgRecord& r) { return r.rtdTables[1].x[0] == 6432; }},
        {2, 14, 3, "25.125", CellEditResult::Stored, [](const CfgRecord& r) { return r.rtdTables[2].y[13] == 2512; }},
        {2, 14, 3, "-25.375", CellEditResult::Stored, [](const CfgRecord& r) { return r.rtdTables[2].y[13] == -2538; }},
        {kPyrxTableTag + 7, 9, 5, " 77x", CellEditResult::Stored, [](const CfgRecord& r) { return r.pyrxTables[7].d[7] == 77; }},
        {kPyrxTableTag, 2, 2, "-3", CellEditResult::Stored, [](const CfgRecord& r) { return r.pyrxTables[0].b[0] == -3; }},
        {kRtxTableTag, 2, 2, "-250", CellEditResult::Stored,
         [](const CfgRecord& r) { return r.rtx[1].calFactorB == 0.9975f; }},
        {kRtxTableTag, 3, 1, "1.2", CellEditResult::Stored, [](const CfgRecord& r) { return r.rtx[2].calFactorA == 1.2f; }},
        // Not numbers, or not numbers the field can hold: nothing stored.
        {0, 4, 3, "abc", CellEditResult::Refused, nullptr},
        {0, 4, 3, "", CellEditResult::Refused, nullptr},
        {kRtxTableTag, 1, 2, "-", CellEditResult::Refused, nullptr},
        {0, 2, 1, "99999999999", CellEditResult::Refused, nullptr},
        // A column that holds no value of its own.
        {0, 2, 2, "1.5", CellEditResult::Refused, nullptr},
        {kPyrxTableTag, 2, 3, "1.5", CellEditResult::Refused, nullptr},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so a refused edit can be checked by comparing the whole
        // record with the base.
        CfgRecord r = base;
        // The last argument is the text the cell showed before the edit; it is compared with the
        // typed text to detect an unchanged cell.
        EXPECT_EQ(applyCellEdit(r, c.tag, c.row, c.column, QString::fromLatin1(c.typed), QStringLiteral("shown")), c.result)
            << c.typed;
        if (c.stored)
            EXPECT_TRUE(c.stored(r)) << c.typed;
        else
            EXPECT_EQ(r, base) << c.typed;
    }

    // Leaving a cell as it was stores nothing, even where the text would round differently.
    CfgRecord r = base;
    // 4999 is the text as shown, so no user coefficient is worked out from it again.
    EXPECT_EQ(applyCellEdit(r, kRtxTableTag, 2, 2, "4999", "4999"), CellEditResult::Unchanged);
    EXPECT_EQ(r, base);
}

TEST(CalibrationTables, CopyTable)
{
    CfgRecord base = unitRecord();
    base.rtdTables[0].x[5] = 123;
    base.rtdTables[0].userTable = cfg::kTrue;
    base.rtdTables[0].present = cfg::kTrue;
    base.pyrxTables[1].a[2] = 11;
    base.pyrxTables[1].c[2] = 22;
    base.pyrxTables[1].present = cfg::kTrue;

    EXPECT_EQ(copyTablePrompt(), "Enter origin and destination tables in <From,To> format:");

    // Refused are table numbers outside 1 to 3, a missing second number, non-numbers and
    // negatives; the message quotes the text as typed.
    for (const char* wrong : {"1,4", "0,2", "2", "a,b", "4,1", "-1,2"}) {
        CfgRecord r = base;
        bool copied = true;
        EXPECT_EQ(copyCalibrationTable(r, CopyTableKind::Rtd, QString::fromLatin1(wrong), &copied),
                  QStringLiteral("Incorrect Channel number for origin or destination table: <") + wrong + ">.");
        EXPECT_FALSE(copied);
        EXPECT_EQ(r, base) << wrong;
    }
    CfgRecord r = base;
    bool copied = true;
    // Empty text copies nothing and returns no message, the same as a cancelled prompt.
    EXPECT_TRUE(copyCalibrationTable(r, CopyTableKind::Rtd, QString(), &copied).isEmpty());
    EXPECT_FALSE(copied);
    EXPECT_EQ(r, base);

    EXPECT_TRUE(copyCalibrationTable(r, CopyTableKind::Rtd, "1,3", &copied).isEmpty());
    EXPECT_TRUE(copied);
    // An RTD copy replaces the whole destination table, flags included.
    EXPECT_EQ(r.rtdTables[2], base.rtdTables[0]);

    // Pyrx tables reach 8; their flags stay where they were.
    r = base;
    // An AC copy takes only the AC values: the DC value c and the presence flag of table 8 are
    // left as they were.
    EXPECT_TRUE(copyCalibrationTable(r, CopyTableKind::PyrxAc, "2,8", &copied).isEmpty());
    EXPECT_EQ(r.pyrxTables[7].a[2], 11);
    EXPECT_EQ(r.pyrxTables[7].c[2], 0);
    EXPECT_EQ(r.pyrxTables[7].present, cfg::kFalse);
    // Spaces around the numbers are accepted, and a DC copy leaves the AC values of the
    // destination alone.
    EXPECT_TRUE(copyCalibrationTable(r, CopyTableKind::PyrxDc, " 2 , 1", &copied).isEmpty());
    EXPECT_EQ(r.pyrxTables[0].c[2], 22);
    EXPECT_EQ(r.pyrxTables[0].a[2], base.pyrxTables[0].a[2]);
    // Nine is past the last Pyrx table, so the copy is refused with a message.
    EXPECT_FALSE(copyCalibrationTable(r, CopyTableKind::PyrxDc, "2,9", &copied).isEmpty());
}

TEST(CalibrationTables, ApplyMergesOnlyWhatTheConfigurationHasEnabled)
{
    CfgRecord global = unitRecord();
    // Only Pyrx channel 3 is enabled, and only the first retransmit output.
    for (int j = 0; j < cfg::kPyrxCount; ++j)
        global.pyrx[j].enabled = cfgFlag(j == 2);
    global.rtx[0].enabled = cfg::kTrue;
    global.rtx[1].enabled = cfg::kFalse;

    CfgRecord work = global;
    work.identification = QStringLiteral("NEW UNIT");
    work.notes = QStringLiteral("not merged");
    for (RtdTable& t : work.rtdTables) {
        t.x.fill(7);
        t.present = cfg::kTrue;
    }
    for (PyrxTable& t : work.pyrxTables) {
        t.a.fill(9);
        t.present = cfg::kTrue;
    }
    for (RtxCfg& x : work.rtx) {
        x.calFactorA = 1.1f;
        x.calFactorB = 0.99f;
        x.calibrated = cfg::kTrue;
    }
    // The working copy has two RTD inputs, which limits the RTD tables that are merged.
    work.rtdCount = 2;

    CfgRecord merged = global;
    mergeCalibrationData(merged, work);
    // Identification is taken from the working copy, while the notes are not.
    EXPECT_EQ(merged.identification, "NEW UNIT");
    EXPECT_EQ(merged.notes, global.notes);
    EXPECT_EQ(merged.rtdTables[0], work.rtdTables[0]);
    EXPECT_EQ(merged.rtdTables[1], work.rtdTables[1]);
    EXPECT_EQ(merged.rtdTables[2], global.rtdTables[2]);   // beyond the copy's RTD inputs
    for (int j = 0; j < cfg::kPyrxCount; ++j)
        EXPECT_EQ(merged.pyrxTables[j], j == 2 ? work.pyrxTables[j] : global.pyrxTables[j]) << j;
    EXPECT_EQ(merged.rtx[0].calFactorA, 1.1f);
    EXPECT_EQ(merged.rtx[0].calFactorB, 0.99f);
    EXPECT_EQ(merged.rtx[0].calibrated, cfg::kTrue);
    // A disabled output keeps its global coefficients and flag, even though the copy calibrated
    // it.
    EXPECT_EQ(merged.rtx[1], global.rtx[1]);

    // Without the module in the copy no Pyrx table is merged.
    work.pyrxOption = cfg::kFalse;
    merged = global;
    mergeCalibrationData(merged, work);
    EXPECT_EQ(merged.pyrxTables, global.pyrxTables);

    EXPECT_TRUE(mergeQuestionText().startsWith("New calibration tables will be merged with current Configuration File.\r\n"));
    EXPECT_TRUE(mergeQuestionText().endsWith("\r\n\r\nDo you really want to proceed with the merging proccess?"));
    // A first line, a closing question after a blank line, and the lines between them: seven
    // pieces when split on CRLF.
    EXPECT_EQ(mergeQuestionText().split("\r\n").size(), 7);
}

// The "IFG = " lines a configuration file came with hold tables the record never took: Apply
// drops those of a letter whose tables it changed, and keeps the others; an Apply that changes
// nothing keeps them all.
TEST(CalibrationTables, ApplyDropsTheFileLinesOfTheTablesItChanged)
{
    CfgRecord global = unitRecord();
    for (const char* line : {"IFG = K,1,1,1,5,5,F,7,", "IFG = L,1,1,1,0,500,0,470,F,8,", "IFG = M,1,1,0.980000,1.010000,9,"})
        global.asCame.keptLines << CfgKeptLine{QString::fromLatin1(line), QLatin1Char('U'), 0};
    const auto keptLetters = [](const CfgRecord& r) {
        QString letters;
        for (const CfgKeptLine& line : r.asCame.keptLines)
            letters += line.letter();
        return letters;
    };

    CfgRecord merged = global;
    // Merging a record into an identical copy changes no table, so all three lines survive.
    mergeCalibrationData(merged, global);
    EXPECT_EQ(keptLetters(merged), QStringLiteral("KLM"));

    CfgRecord work = global;
    work.rtdTables[0].x.fill(3);
    work.rtdTables[0].present = cfg::kTrue;
    // The only difference is RTD table 1, so only the K line is dropped.
    mergeCalibrationData(merged, work);
    EXPECT_EQ(keptLetters(merged), QStringLiteral("LM"));

    // Starting from the merged record leaves one difference, a retransmit coefficient, which drops
    // M and keeps L.
    work = merged;
    work.rtx[0].calFactorB = 0.97f;
    mergeCalibrationData(merged, work);
    EXPECT_EQ(keptLetters(merged), QStringLiteral("L"));
}

TEST(CalibrationTables, LoadTargetAndSettling)
{
    CfgRecord work = unitRecord();
    work.identification = QStringLiteral("OLD");
    for (RtdTable& t : work.rtdTables) {
        t.present = cfg::kTrue;
        t.userTable = cfg::kTrue;
        t.x.fill(5);
    }
    for (PyrxTable& t : work.pyrxTables) {
        t.present = cfg::kTrue;
        t.userTable = cfg::kTrue;
        t.d.fill(5);
    }
    for (RtxCfg& x : work.rtx) {
        x.calibrated = cfg::kTrue;
        x.calFactorA = 1.1f;
    }
    work.pyrx[0].installed = cfg::kTrue;
    work.pyrx[1].installed = cfg::kFalse;

    CfgRecord loaded = calibrationLoadTarget(work);
    // A load target starts with no identification and with every table and output marked as not
    // held, so the file alone decides what is present.
    EXPECT_TRUE(loaded.identification.isEmpty());
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(loaded.rtdTables[j].present, cfg::kFalse);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(loaded.pyrxTables[j].present, cfg::kFalse);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(loaded.rtx[n].calibrated, cfg::kFalse);

    // What the file held: RTD table 2 and output 3.
    loaded.rtdTables[1].present = cfg::kTrue;
    loaded.rtx[2].calibrated = cfg::kTrue;
    // Settling runs after the file has set its flags: tables the file did not hold are cleared,
    // and those it held keep their values.
    settleLoadedCalibration(loaded);
    EXPECT_EQ(loaded.rtdTables[0].x[3], 0);
    EXPECT_EQ(loaded.rtdTables[1].x[3], 5);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(loaded.rtdTables[j].userTable, cfg::kFalse);
    EXPECT_EQ(loaded.pyrxTables[0].d[0], 0);
    EXPECT_EQ(loaded.pyrxTables[0].userTable, cfg::kFalse);
    // A Pyrx table of a channel that is not installed keeps its user flag; the installed channel 1
    // table is cleared.
    EXPECT_EQ(loaded.pyrxTables[1].userTable, cfg::kTrue);   // channel not installed
    // An output the file did not calibrate goes back to coefficients of 1.0, while output 3 keeps
    // the value it had.
    EXPECT_EQ(loaded.rtx[0].calFactorA, 1.0f);
    EXPECT_EQ(loaded.rtx[0].calFactorB, 1.0f);
    EXPECT_EQ(loaded.rtx[2].calFactorA, 1.1f);
}

// Values no window would enter, as a unit may hold them: each cell shows the value as held,
// and an edit of another cell leaves them as they are.
TEST(CalibrationTables, OddValuesAreShownAsHeld)
{
    CfgRecord r = unitRecord();
    r.rtdTables[0].x[0] = std::numeric_limits<qint32>::min();
    r.rtdTables[0].y[0] = std::numeric_limits<qint32>::max();
    r.rtx[0].calibrated = cfg::kTrue;
    r.rtx[0].calFactorA = 1.3f;
    r.rtx[0].calFactorB = 1.07f;
    const CalibrationGrid rtd = gridOf(r, 0);
    EXPECT_EQ(rtd.cell(1, 1).text, "-2147483648");
    // The largest 32-bit value, read as hundredths, shows in full as 21474836.47 rather than being
    // clamped.
    EXPECT_EQ(rtd.cell(1, 3).text, "21474836.47");
    const CalibrationGrid rtx = gridOf(r, kRtxTableTag);
    EXPECT_EQ(rtx.cell(1, 1).text, "1.300000");
    // 1.07 gives 7000, beyond the ±5000 a user may type, and is still shown as held.
    EXPECT_EQ(rtx.cell(1, 2).text, "7000");

    const CfgRecord before = r;
    // Re-entering the text as shown stores nothing, so 1.3 is not passed through the text again.
    EXPECT_EQ(applyCellEdit(r, kRtxTableTag, 1, 1, "1.300000", "1.300000"), CellEditResult::Unchanged);
    // An edit of point 1 stores only that point; point 0's extreme values and the output stay as
    // they were.
    EXPECT_EQ(applyCellEdit(r, 0, 2, 1, "5000", rtd.cell(2, 1).text), CellEditResult::Stored);
    EXPECT_EQ(r.rtx[0], before.rtx[0]);
    EXPECT_EQ(r.rtdTables[0].x[0], before.rtdTables[0].x[0]);
    EXPECT_EQ(r.rtdTables[0].y[0], before.rtdTables[0].y[0]);
}
