// The main value grid without its widget: layout, lists, live cells, session extremes, the
// peak/valley popup and the graph column.
#include "monitor/MainGridModel.h"

#include "common/record/EditionProfile.h"
#include "common/record/NameLists.h"
#include "common/testsupport/RecordedErrors.h"

#include <gtest/gtest.h>

namespace {

// This fixed clock is passed to every rebuild and update, so session extremes and their popups
// take their date and time from it.
const QDateTime kNow(QDate(2024, 3, 7), QTime(9, 5, 3));

QStringList monitorNames()
{
    // Entries 5 and 23 are overwritten with upper-case names. The rows still show them with a
    // leading space.
    QStringList names = loadSourceNames();
    names[5] = QStringLiteral("CURRENT 1");
    names[23] = QStringLiteral("WINDING 1 LOL");
    return names;
}

// Only the listed sources are enabled; everything else keeps the CfgRecord defaults. endOfLife is
// set to 150000 here, and one test raises it.
CfgRecord recordWith(std::initializer_list<int> sources)
{
    CfgRecord r;
    r.protocolVersion = 1.1f;
    r.modelKP = cfg::kTrue;
    r.endOfLife = 150000;
    for (int s : sources)
        r.sourceEnabled[s] = cfg::kTrue;
    return r;
}

void addAlarm(CfgRecord& r, int number, int source, qint32 setpoint, int relay)
{
    // Alarm numbers start at 1 and are stored at number - 1. oprat holds the relay, and relay 0
    // shows as " N/A" in the relay list.
    AlarmCfg& a = r.alarms[number - 1];
    a.enabled = cfg::kTrue;
    a.Source = qint16(source);
    a.Setpoint = setpoint;
    a.oprat = qint16(relay);
}

struct Grid
{
    MainGridModel model;
    CfgRecord record;
    QStringList names = monitorNames();

    // The grid is built as soon as the object exists. The predicate marks only source 0 as
    // graphed, which is why its graph cell reads "Y".
    explicit Grid(CfgRecord r, bool engineering = false) : record(std::move(r))
    {
        model.rebuild(record, names, engineering, true, kNow, [](int s) { return s == 0; });
    }
    // Because sourceRow gives 0 for a source without a row, at() on such a source reads a cell of
    // the heading row.
    QString at(int source, int column) const { return model.cell(model.sourceRow(source), column); }
    int height(int source) const { return model.rows().at(model.sourceRow(source)).heightTwips; }
};

} // namespace

TEST(MainGridModel, LayoutRowsAndHeadings)
{
    // 13..20 Pyrx, 21 None and 27 (a code without a name) get no row.
    Grid g(recordWith({0, 1, 5, 13, 14, 21, 22, 23, 24, 27}), true);
    const QList<MainGridRow>& rows = g.model.rows();
    QList<int> marks;
    for (const MainGridRow& r : rows)
        marks << r.mark;
    EXPECT_EQ(marks, (QList<int>{-1, 0, 1, 5, 22, -1, 23, 24, -1, -1, -1, -1}));
    EXPECT_EQ(g.model.sourceRow(13), 0);
    EXPECT_EQ(g.model.sourceRow(27), 0);
    EXPECT_EQ(g.model.lolHeaderRow(), 5);
    EXPECT_EQ(g.model.wtaHeaderRow(), 8);

    const MainGridRow& head = rows.at(0);
    // The heading row is 600 twips high and the loss-of-life heading 500, while every other row
    // here is 255.
    EXPECT_EQ(head.heightTwips, 600);
    EXPECT_EQ(head.cells[ColTitle], QStringLiteral("Title"));
    EXPECT_EQ(head.cells[ColAlarmedRelays], QStringLiteral("Alarmed Relay(s)"));
    EXPECT_EQ(head.cells[ColUnitPeak], QStringLiteral("Connected Unit\r\n(Mouse over to reset)\r\nPeak          Valley"));
    // The unit peak and valley columns share one heading text, and so do the two session columns.
    EXPECT_EQ(head.cells[ColUnitValley], head.cells[ColUnitPeak]);
    EXPECT_EQ(head.cells[ColSessionPeak], QStringLiteral("Monitor Session\r\n(Mouse over to reset)\r\nPeak          Valley"));
    EXPECT_EQ(head.cells[ColGraph], QStringLiteral("G"));
    EXPECT_EQ(rows.at(5).cells[ColAlarms], QStringLiteral("Aging Rate\r\n(hours / hour)"));
    EXPECT_EQ(rows.at(5).heightTwips, 500);
    EXPECT_EQ(rows.at(8).cells[2], QStringLiteral(" DEVGRAD"));
    EXPECT_EQ(rows.at(11).cells[0], QStringLiteral(" Winding 3"));
    EXPECT_TRUE(rows.at(8).header);

    EXPECT_EQ(g.at(0, ColTitle), QStringLiteral(" CHANNEL 1"));
    EXPECT_EQ(g.at(5, ColTitle), QStringLiteral(" CURRENT 1"));
    EXPECT_EQ(g.at(0, ColGraph), QStringLiteral("Y"));
    EXPECT_EQ(g.at(1, ColGraph), QString());
    // Sensor failure (source 22) has no live values, and its graph cell reads "X", which cannot be
    // toggled.
    for (int c : {ColPresent, ColUnitPeak, ColUnitValley, ColSessionPeak, ColSessionValley})
        EXPECT_EQ(g.at(22, c), QStringLiteral(" N/A")) << c;
    EXPECT_EQ(g.at(22, ColGraph), QStringLiteral("X"));
    for (int c = ColRelays; c <= ColSessionValley; ++c)
        EXPECT_EQ(g.at(23, c), QStringLiteral(" N/A")) << c;
    EXPECT_EQ(g.at(23, ColGraph), QStringLiteral("X"));
    EXPECT_EQ(g.at(0, ColSetPoints), QStringLiteral(" N/A"));
    EXPECT_EQ(g.model.widthTwips(), 11200 + 90);
    // The height is 600 for the heading, plus four source rows at 255, plus 500, plus two
    // loss-of-life rows, plus the WTA heading and three winding rows at 255 each, plus 90.
    EXPECT_EQ(g.model.heightTwips(), 600 + 4 * 255 + 500 + 2 * 255 + 4 * 255 + 90);

    // A model without currents has no current rows (and no row of a source it lacks at all).
    Grid noCurrents(recordWith({0, 9, 10, 11}));
    for (int s = 5; s <= 8; ++s)
        EXPECT_EQ(noCurrents.model.sourceRow(s), 0);
    EXPECT_EQ(noCurrents.at(11, ColUnitValley), QStringLiteral(" N/A"));
    EXPECT_EQ(noCurrents.at(11, ColSessionValley), QStringLiteral(" N/A"));
    EXPECT_EQ(noCurrents.model.wtaHeaderRow(), 0);
}

TEST(MainGridModel, SetPointAlarmAndRelayLists)
{
    struct Case
    {
        const char* name;
        // Each case edits its own fresh record through this function, so alarms never leak from
        // one case into the next.
        std::function<void(CfgRecord&)> alarms;
        int source;
        const char* setPoints;
        const char* alarmList;
        const char* relays;
        int heightTwips;
    };
    // Temperatures are stored in tenths: 850 shows as 85 and 855 as 85.5. Currents show unscaled,
    // so 500 stays 500. Sensor failure shows a fixed range whatever its set-points are, and it is
    // 200 or 250 depending on scale250.
    const Case cases[] = {
        {"two alarms on one relay", [](CfgRecord& r) { addAlarm(r, 1, 0, 850, 3); addAlarm(r, 2, 0, 950, 3); },
         0, " 85/95", " 1/2", " 3", 255},
        {"a tenth of a degree", [](CfgRecord& r) { addAlarm(r, 4, 1, 855, 0); }, 1, " 85.5", " 4", " N/A", 255},
        {"currents in amperes", [](CfgRecord& r) { addAlarm(r, 5, 5, 500, 2); addAlarm(r, 6, 5, 600, 7); },
         5, " 500/600", " 5/6", " 2/7", 255},
        {"sensor failure", [](CfgRecord& r) { addAlarm(r, 1, 22, 700, 1); addAlarm(r, 2, 22, 800, 1); },
         22, " -80/200", " 1/2", " 1", 255},
        {"sensor failure, 250-degree scale",
         [](CfgRecord& r) { r.scale250 = cfg::kTrue; addAlarm(r, 9, 22, 700, 0); }, 22, " -80/250", " 9", " N/A", 255},
        {"a disabled alarm is left out", [](CfgRecord& r) { addAlarm(r, 1, 0, 850, 3); r.alarms[0].enabled = 0; },
         0, " N/A", " N/A", " N/A", 255},
        {"a long set-point list wraps",
         [](CfgRecord& r) {
             // Seven values fit on the first line and the eighth wraps onto a second one, which
             // adds 250 twips to the row.
             const qint32 points[] = {700, 750, 800, 850, 900, 950, 1000, 1050};
             for (int i = 0; i < 8; ++i)
                 addAlarm(r, i + 1, 0, points[i], 0);
         },
         0, " 70/75/80/85/90/95/100\r\n 105", " 1/2/3/4/5/6/7/8", " N/A", 255 + 250},
    };
    for (const Case& c : cases) {
        CfgRecord r = recordWith({0, 1, 5, 22});
        c.alarms(r);
        Grid g(r);
        EXPECT_EQ(g.at(c.source, ColSetPoints), QString::fromLatin1(c.setPoints)) << c.name;
        EXPECT_EQ(g.at(c.source, ColAlarms), QString::fromLatin1(c.alarmList)) << c.name;
        EXPECT_EQ(g.at(c.source, ColRelays), QString::fromLatin1(c.relays)) << c.name;
        EXPECT_EQ(g.height(c.source), c.heightTwips) << c.name;
    }
}

TEST(MainGridModel, LiveCellsAndSessionExtremes)
{
    CfgRecord r = recordWith({0, 1, 5, 11, 12, 22});
    addAlarm(r, 1, 0, 600, 3);
    addAlarm(r, 2, 0, 650, 4);
    Grid g(r);
    UnitStatus& st = g.record.status;
    st.present[0] = 655;
    st.present[1] = 2100;
    st.present[5] = 412;
    st.present[11] = 55;
    st.present[12] = -35;
    // The peak fields are year, month, day, hour, minute, second and value, as the popup texts
    // below read them back.
    st.peaks[0] = {2012, 5, 14, 10, 20, 30, 702};
    st.valleys[0] = {2012, 5, 14, 3, 0, 0, 610};
    st.peaks[5] = {2012, 5, 14, 3, 0, 0, 480};
    st.valleys[11] = {2012, 5, 14, 3, 0, 0, -50};
    // relayAlarmed is indexed from 0, so index 2 and index 4 mean relays 3 and 5.
    st.relayAlarmed[2] = cfg::kTrue;
    st.relayAlarmed[4] = cfg::kTrue;
    // The first update after the rebuild starts both session extremes at the present value, which
    // is why the session columns below read 65.5.
    const QList<QPair<int, float>> points = g.model.update(g.record, kNow);

    EXPECT_EQ(g.at(0, ColPresent), QStringLiteral(" 65.5"));
    EXPECT_EQ(g.at(0, ColUnitPeak), QStringLiteral(" 70.2"));
    EXPECT_EQ(g.at(0, ColUnitValley), QStringLiteral(" 61.0"));
    EXPECT_EQ(g.at(0, ColSessionPeak), QStringLiteral(" 65.5"));
    EXPECT_EQ(g.at(0, ColSessionValley), QStringLiteral(" 65.5"));
    // Alarmed relays lists only the relays of the source's own alarms that are alarmed. Relay 4
    // belongs to source 0 but is not alarmed, and relay 5 is alarmed but belongs to no alarm of
    // source 0.
    EXPECT_EQ(g.at(0, ColAlarmedRelays), QStringLiteral(" 3")) << "relay 5 is alarmed, but not by source 0";
    // 2100 tenths is beyond the normal scale, so the cell reads " OV" while the graph point below
    // still gets 210.0.
    EXPECT_EQ(g.at(1, ColPresent), QStringLiteral(" OV"));
    EXPECT_EQ(g.at(1, ColSessionPeak), QStringLiteral(" OV"));
    EXPECT_EQ(g.at(1, ColAlarmedRelays), QStringLiteral(" N/A"));
    EXPECT_EQ(g.at(5, ColPresent), QStringLiteral(" 412"));
    EXPECT_EQ(g.at(5, ColUnitPeak), QStringLiteral(" 480"));
    // Source 12 takes its unit extreme from valley slot 11, so -50 shows as -5.0. Source 11 has no
    // unit valley, and source 12 has no session valley.
    EXPECT_EQ(g.at(12, ColUnitPeak), QStringLiteral(" -5.0")) << "the deviation temperature's extreme is valley slot 11";
    EXPECT_EQ(g.at(11, ColSessionPeak), QStringLiteral(" 5.5"));
    EXPECT_EQ(g.at(11, ColUnitValley), QStringLiteral(" N/A"));
    EXPECT_EQ(g.at(12, ColSessionValley), QStringLiteral(" N/A"));
    EXPECT_EQ(g.at(22, ColPresent), QStringLiteral(" N/A"));
    // There is one point for each enabled source that has a reading, scaled to degrees or amperes.
    // Source 22 has no value and is left out.
    EXPECT_EQ(points, (QList<QPair<int, float>>{{0, 65.5f}, {1, 210.0f}, {5, 412.0f}, {11, 5.5f}, {12, -3.5f}}));
    // The session peak keeps the raw value and the clock's hour.
    EXPECT_EQ(g.model.sessionPeak(0).value, 655);
    EXPECT_EQ(g.model.sessionPeak(0).hour, 9);

    // Later values: the session peak and valley move apart; 11 and 12 keep their lowest.
    st.present[0] = 700;
    st.present[11] = 60;
    st.present[12] = -40;
    g.model.update(g.record, kNow.addSecs(1));
    // For source 0 the peak moves to 700 and the valley to 600. Sources 11 and 12 keep their
    // lowest value, 40 and -40, in the peak column.
    st.present[0] = 600;
    st.present[11] = 40;
    g.model.update(g.record, kNow.addSecs(2));
    EXPECT_EQ(g.at(0, ColSessionPeak), QStringLiteral(" 70.0"));
    EXPECT_EQ(g.at(0, ColSessionValley), QStringLiteral(" 60.0"));
    EXPECT_EQ(g.at(11, ColSessionPeak), QStringLiteral(" 4.0"));
    EXPECT_EQ(g.at(12, ColSessionPeak), QStringLiteral(" -4.0"));
    // The seconds come from the clock plus 1, the update that brought 700.
    EXPECT_EQ(g.model.sessionPeak(0).second, 4);

    // The extended scale shows 210.0; a rebuild without clearing keeps the session.
    g.record.scale250 = cfg::kTrue;
    // Rebuilding without clearing keeps the session extremes. The empty predicate leaves every
    // graph cell blank.
    g.model.rebuild(g.record, g.names, false, false, kNow, {});
    g.model.update(g.record, kNow.addSecs(3));
    EXPECT_EQ(g.at(1, ColPresent), QStringLiteral(" 210.0"));
    EXPECT_EQ(g.at(0, ColSessionPeak), QStringLiteral(" 70.0"));
    EXPECT_EQ(g.at(0, ColGraph), QString()) << "no series shown";
}

TEST(MainGridModel, LossOfLifeAndWtaRows)
{
    RecordedErrors errors;
    CfgRecord r = recordWith({1, 23, 24});
    r.endOfLife = 180000;
    r.status.present[1] = 1100;
    r.status.present[23] = 1000;
    r.status.present[24] = 250;
    r.status.windingValues[0] = {25.5f, -0.75f, 420, 3600, 120};
    Grid g(r, true);
    g.model.update(g.record, kNow);
    g.model.updateWta(g.record);
    // The present cell shows the end of life less the used hours, 180000 - 1000 = 179000.
    EXPECT_EQ(g.at(23, ColPresent), QStringLiteral(" 179000"));
    EXPECT_EQ(g.at(23, ColSetPoints), QStringLiteral(" 1000"));
    // The rate follows winding 1's temperature, 1100 tenths, which is 110.0 degC and gives an
    // aging factor of 1.
    EXPECT_EQ(g.at(23, ColAlarms), QStringLiteral(" 1.0000")) << "winding 1 at 110.0 degC";
    EXPECT_EQ(g.at(24, ColAlarms), QStringLiteral(" 0.0000")) << "winding 2 at 0.0 degC";
    const MainGridRow& w1 = g.model.rows().at(g.model.wtaHeaderRow() + 1);
    // Winding values show two decimals for the first two fields and whole numbers for the rest.
    EXPECT_EQ(QStringList(w1.cells.begin() + 1, w1.cells.begin() + 6),
              (QStringList{"25.50", "-0.75", "420", "3600", "120"}));

    // Without the current-transformer option the RTD channel of the input gives the temperature.
    g.record.modelKP = 0;
    g.record.status.present[0] = 1100;
    g.model.update(g.record, kNow);
    EXPECT_EQ(g.at(23, ColAlarms), QStringLiteral(" 1.0000"));
    // A temperature out of range (-273.0 degC has no aging factor at all) gives none: the rate
    // shows as out of range, as its temperature does, and nothing is reported.
    g.record.status.present[0] = -2730;
    g.model.update(g.record, kNow);
    EXPECT_EQ(g.at(23, ColAlarms), QStringLiteral(" OV"));
    EXPECT_TRUE(errors.boxes.isEmpty());
}

TEST(MainGridModel, PeakValleyPopup)
{
    Grid g(recordWith({0, 5, 11, 12}));
    UnitStatus& st = g.record.status;
    st.present[0] = 655;
    st.present[5] = 412;
    st.peaks[0] = {2012, 5, 14, 10, 20, 30, 702};
    // The peak of source 5 is in amperes and its popup says Amps.
    st.peaks[5] = {2012, 5, 14, 3, 0, 0, 480};
    st.valleys[11] = {2013, 1, 2, 3, 4, 5, -50};
    g.model.update(g.record, kNow);
    const int row0 = g.model.sourceRow(0);

    PvPopup p = g.model.popupAt(row0, ColUnitPeak, g.record, g.names, false);
    ASSERT_TRUE(p.shown);
    EXPECT_EQ(p.text, QStringLiteral("Channel 1\r\nPeak Value:  70.2 \u00BAC\r\nDate: 05/14/2012 \r\nTime: 10:20:30 "));
    EXPECT_TRUE(p.isPeak);
    EXPECT_FALSE(p.isSession);
    EXPECT_EQ(p.source, 0);

    // A session popup uses the date and time stamped by the clock at the update.
    p = g.model.popupAt(row0, ColSessionValley, g.record, g.names, false);
    ASSERT_TRUE(p.shown);
    EXPECT_TRUE(p.isSession);
    EXPECT_FALSE(p.isPeak);
    EXPECT_EQ(p.text, QStringLiteral("Channel 1\r\nValley Value:  65.5 \u00BAC\r\nDate: 03/07/2024 \r\nTime: 09:05:03 "));

    p = g.model.popupAt(g.model.sourceRow(5), ColUnitPeak, g.record, g.names, false);
    EXPECT_TRUE(p.text.contains(QStringLiteral("Peak Value:  480 Amps\r\n")));
    p = g.model.popupAt(g.model.sourceRow(12), ColUnitPeak, g.record, g.names, false);
    EXPECT_TRUE(p.text.contains(QStringLiteral("Date: 01/02/2013 "))) << "valley slot 11";

    // No popup: an empty unit record (day 0), a " N/A" cell, a queued reset, other columns.
    EXPECT_FALSE(g.model.popupAt(row0, ColUnitValley, g.record, g.names, false).shown);
    EXPECT_FALSE(g.model.popupAt(g.model.sourceRow(11), ColUnitValley, g.record, g.names, false).shown);
    EXPECT_FALSE(g.model.popupAt(row0, ColUnitPeak, g.record, g.names, true).shown);
    EXPECT_FALSE(g.model.popupAt(row0, ColPresent, g.record, g.names, false).shown);
    // Row 0 is the heading, so it never gives a popup.
    EXPECT_FALSE(g.model.popupAt(0, ColUnitPeak, g.record, g.names, false).shown);
}

TEST(MainGridModel, GraphColumn)
{
    Grid g(recordWith({0, 1, 22, 23}));
    const int row0 = g.model.sourceRow(0);
    // A toggle returns the source and its new graph state: source 0 starts on "Y", goes off, and
    // then comes back on.
    auto t = g.model.toggleGraph(row0, ColGraph);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, qMakePair(0, false));
    EXPECT_EQ(g.at(0, ColGraph), QString());
    t = g.model.toggleGraph(row0, ColGraph);
    EXPECT_EQ(*t, qMakePair(0, true));
    EXPECT_EQ(g.at(0, ColGraph), QStringLiteral("Y"));
    // "X" cells, the loss-of-life row, other columns and the heading all return no value and keep
    // their text.
    EXPECT_FALSE(g.model.toggleGraph(g.model.sourceRow(22), ColGraph).has_value()) << "X";
    EXPECT_EQ(g.at(22, ColGraph), QStringLiteral("X"));
    EXPECT_FALSE(g.model.toggleGraph(g.model.sourceRow(23), ColGraph).has_value());
    EXPECT_FALSE(g.model.toggleGraph(row0, ColPresent).has_value());
    EXPECT_FALSE(g.model.toggleGraph(0, ColGraph).has_value());
    // Setting the graph cell of sensor failure leaves its "X" in place.
    g.model.setGraphCell(22, true);
    EXPECT_EQ(g.at(22, ColGraph), QStringLiteral("X"));
}

TEST(MainGridModel, FixedLayoutRowsAndHeights)
{
    // Sources 0, 5 and 12 enabled; 22 not, yet its row shows.
    CfgRecord r = recordWith({0, 5, 12});
    addAlarm(r, 1, 0, 850, 3);
    addAlarm(r, 2, 0, 950, 3);
    addAlarm(r, 3, 1, 700, 4);   // a source without a shown row still marks its relay
    addAlarm(r, 4, 22, 700, 0);
    addAlarm(r, 5, 22, 800, 0);
    const QStringList names = loadSourceNames(EditionProfile::edition201());
    struct Case
    {
        const char* name;
        bool engineering;
        int wtaHeight;
    };
    // The same record is laid out at user level and at engineering level; only the height of the
    // WTA rows differs.
    for (const Case c : {Case{"user level", false, 0}, Case{"engineering level", true, 240}}) {
        SCOPED_TRACE(c.name);
        MainGridModel model(MainGridLayout::fixed());
        model.rebuild(r, names, c.engineering, true, kNow, [](int s) { return s == 0; });
        const QList<MainGridRow>& rows = model.rows();
        // The fixed layout always has 19 rows: the heading, sources 0 to 12 in rows 1 to 13,
        // sensor failure in row 14, the WTA heading in row 15 and three winding rows. There is no
        // loss-of-life heading.
        ASSERT_EQ(rows.size(), 19);
        for (int s = 0; s <= 12; ++s)
            EXPECT_EQ(model.sourceRow(s), s + 1) << s;
        EXPECT_EQ(model.sourceRow(22), 14);
        EXPECT_EQ(model.wtaHeaderRow(), 15);
        EXPECT_EQ(model.lolHeaderRow(), 0);
        QList<int> heights;
        for (const MainGridRow& row : rows)
            heights << row.heightTwips;
        const int w = c.wtaHeight;
        // Rows of sources that are not enabled stay in the layout with height 0. Rows 1, 6 and 13
        // show at 240 because sources 0, 5 and 12 are enabled, and row 14 shows even though source
        // 22 is off.
        EXPECT_EQ(heights, (QList<int>{600, 240, 0, 0, 0, 0, 240, 0, 0, 0, 0, 0, 0, 240, 240, w, w, w, w}));
        // Four visible rows at 240 and four WTA rows at w give, at engineering level, 600 + 960 +
        // 960 + 90.
        EXPECT_EQ(model.heightTwips(), 600 + 4 * 240 + 4 * w + 90);
        EXPECT_EQ(model.widthTwips(), 1650 + 700 + 1900 + 3 * 1250 + 4 * 750 + 200 + 90);
        EXPECT_EQ(rows.at(1).cells[ColTitle], QLatin1Char(' ') + names.at(0).toUpper());
        // Hidden rows still get their upper-cased title.
        EXPECT_EQ(rows.at(2).cells[ColTitle], QLatin1Char(' ') + names.at(1).toUpper()) << "hidden, still titled";
        EXPECT_EQ(rows.at(14).cells[ColTitle], QStringLiteral(" SENSOR FAILURE"));
        EXPECT_EQ(rows.at(14).cells[ColSetPoints], QStringLiteral(" -80/200")) << "one text for any number of alarms";
        for (int col : {ColPresent, ColUnitPeak, ColUnitValley, ColSessionPeak, ColSessionValley})
            EXPECT_EQ(rows.at(14).cells[size_t(col)], QStringLiteral(" N/A")) << col;
        EXPECT_EQ(rows.at(14).cells[ColGraph], QStringLiteral("X"));
        for (int row : {12, 13})
            for (int col : {ColUnitValley, ColSessionValley})
                EXPECT_EQ(rows.at(row).cells[size_t(col)], QStringLiteral(" N/A")) << row << ' ' << col;
        EXPECT_EQ(rows.at(1).cells[ColSetPoints], QStringLiteral(" 85/95"));
        EXPECT_EQ(rows.at(1).cells[ColAlarms], QStringLiteral(" 1/2"));
        EXPECT_EQ(rows.at(1).cells[ColRelays], QStringLiteral(" 3"));
        EXPECT_EQ(rows.at(1).cells[ColGraph], QStringLiteral("Y"));
        // The alarm on source 1, whose row is hidden, still counts for relay 4.
        EXPECT_TRUE(model.alarmOperates(4, 1));
        const QStringList wtaTitles(rows.at(15).cells.begin(), rows.at(15).cells.begin() + 6);
        EXPECT_EQ(wtaTitles, (QStringList{" WTA", " PGRAD", " DEVGRAD", " TC", " telapsed", " old IM"}));
        EXPECT_EQ(rows.at(18).cells[ColTitle], QStringLiteral(" Winding 3"));
    }

    // A wrapped list grows its row by 250 twips a line; the extended range in row 14.
    CfgRecord wide = r;
    wide.scale250 = cfg::kTrue;
    const qint32 points[] = {700, 750, 800, 850, 900, 950, 1000, 1050};
    // Alarms 5 to 12 add eight set-points to source 0, which now has ten, so its list wraps once.
    for (int i = 0; i < 8; ++i)
        addAlarm(wide, 5 + i, 0, points[i], 0);
    MainGridModel model(MainGridLayout::fixed());
    model.rebuild(wide, names, false, true, kNow, {});
    // A single wrap adds 250 to the 240 twips of a fixed-layout row.
    EXPECT_EQ(model.rows().at(1).heightTwips, 240 + 250);
    EXPECT_EQ(model.cell(14, ColSetPoints), QStringLiteral(" -80/250"));
}

TEST(MainGridModel, FixedLayoutLiveCells)
{
    CfgRecord r = recordWith({0, 5, 12, 22});
    addAlarm(r, 1, 22, 700, 2);
    MainGridModel model(MainGridLayout::fixed());
    const QStringList names = loadSourceNames(EditionProfile::edition201());
    model.rebuild(r, names, true, true, kNow, {});
    UnitStatus& st = r.status;
    st.present[0] = 655;
    // Source 1 is not enabled, so its cell stays empty and it gives no graph point.
    st.present[1] = 300;   // not enabled: no cells, no point
    st.present[5] = 412;
    st.present[12] = -35;
    st.valleys[11] = {2012, 5, 14, 3, 0, 0, -50};
    st.relayAlarmed[1] = cfg::kTrue;
    st.windingValues[0] = {25.5f, -0.75f, 420, 3600, 120};
    const QList<QPair<int, float>> points = model.update(r, kNow);
    model.updateWta(r);
    // Row 14 shows " N/A" as its value and gives no point.
    EXPECT_EQ(points, (QList<QPair<int, float>>{{0, 65.5f}, {5, 412.0f}, {12, -3.5f}})) << "no point for row 14";
    EXPECT_EQ(model.cell(1, ColPresent), QStringLiteral(" 65.5"));
    EXPECT_EQ(model.cell(2, ColPresent), QString());
    EXPECT_EQ(model.cell(6, ColPresent), QStringLiteral(" 412"));
    EXPECT_EQ(model.cell(13, ColUnitPeak), QStringLiteral(" -5.0"));
    EXPECT_EQ(model.cell(13, ColSessionPeak), QStringLiteral(" -3.5"));
    // Sensor failure's alarm uses relay 2, and relayAlarmed[1] marks that relay as alarmed.
    EXPECT_EQ(model.cell(14, ColAlarmedRelays), QStringLiteral(" 2"));
    EXPECT_EQ(model.cell(14, ColPresent), QStringLiteral(" N/A"));
    // Row 16 is the first winding row after the WTA heading in row 15.
    const auto& w1 = model.rows().at(16).cells;
    EXPECT_EQ(QStringList(w1.begin() + 1, w1.begin() + 6), (QStringList{"25.50", "-0.75", "420", "3600", "120"}));
}
