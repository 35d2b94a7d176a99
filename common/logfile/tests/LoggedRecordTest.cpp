// Record lines read at their positions, record codes and their names, time texts.
#include "common/logfile/LoggedRecord.h"
#include "common/record/NameLists.h"

#include <gtest/gtest.h>

TEST(LoggedRecord, LinesReadAtTheirPositions)
{
    // One expected outcome per line; code and value are compared only when readable is true, so
    // unreadable rows carry zeros.
    struct Case
    {
        const char* line;
        bool readable;
        int code;
        double value;
    };
    // Each rejected row breaks one rule: a missing or non-numeric value, a short line, a non-digit
    // or out-of-range code, an impossible month, day or hour, a wrong separator, or a unit-title
    // line.
    const Case cases[] = {
        {"000,2013,04,24,15,35,07,723", true, 0, 723},
        {"470,2013,04,25,02,10,00,0", true, 470, 0},
        {"013,2014,03,07,09,05,03,-12.345", true, 13, -12.345},
        {"511,2000,02,29,23,59,59,1", true, 511, 1},            // leap day, last code
        {"000,2013,04,24,15,35,07,", false, 0, 0},              // no value
        {"000,2013,04,24,15,35", false, 0, 0},                  // 20 characters
        {"ABC,2013,04,24,15,35,07,723", false, 0, 0},
        {"600,2013,04,24,15,35,07,723", false, 0, 0},           // above 511
        {"512,2013,04,24,15,35,07,723", false, 0, 0},
        {"000,2013,13,24,15,35,07,723", false, 0, 0},           // month 13
        {"000,2013,02,29,15,35,07,723", false, 0, 0},           // no such day
        {"000,2013,04,24,24,00,00,723", false, 0, 0},           // hour 24
        {"000,2013,04,24,15,35,07,x", false, 0, 0},
        {"000,2013,04,24,15,35,07,7.2.3", false, 0, 0},
        {"000;2013,04,24,15,35,07,723", false, 0, 0},           // separator
        {"013, YTITLE: mA", false, 0, 0},                       // a unit title is no record
        // The graph's single precision holds the value or the line is unreadable.
        {"005,2013,04,24,15,35,07,340282346638528859811704183484516925440", true, 5, 3.4028234663852886e38},
        {"005,2013,04,24,15,35,07,-340282346638528859811704183484516925440", true, 5, -3.4028234663852886e38},
        {"005,2013,04,24,15,35,07,1000000000000000000000000000000000000000", false, 0, 0},
        {"005,2013,04,24,15,35,07,-1000000000000000000000000000000000000000", false, 0, 0},
    };
    for (const Case& c : cases) {
        const std::optional<LoggedRecord> r = readLoggedRecord(QString::fromLatin1(c.line));
        EXPECT_EQ(r.has_value(), c.readable) << c.line;
        // Testing r as well as c.readable keeps a line that was wrongly rejected from being
        // dereferenced after the has_value check has already reported it.
        if (r && c.readable) {
            EXPECT_EQ(r->code, c.code) << c.line;
            EXPECT_DOUBLE_EQ(r->value, c.value) << c.line;
        }
    }
    // The first valid row is read again for its seconds, which drive the time-text, writer, serial
    // and point-text checks below.
    const std::optional<LoggedRecord> r = readLoggedRecord(QStringLiteral("000,2013,04,24,15,35,07,723"));
    ASSERT_TRUE(r);
    EXPECT_EQ(pointTimeText(r->seconds), QStringLiteral("2013/04/24 15:35:07"));
    // Taking one second off shows the export text uses month/day/year order and that the seconds
    // field follows the count, 07 becoming 06.
    EXPECT_EQ(exportTimeText(r->seconds - 1), QStringLiteral("04/24/2013 15:35:06"));
    // The writer pads code 7 to "007" and puts the value text unchanged after the time fields, so
    // the result matches the layout the reader takes.
    EXPECT_EQ(loggedRecordLine(7, r->seconds, QStringLiteral("723")), QStringLiteral("007,2013,04,24,15,35,07,723"));
    // The time axis's day serials and the log's seconds agree.
    EXPECT_EQ(secondsFromSerial(serialFromSeconds(r->seconds)), r->seconds);
    // The point text holds time, code and value with two decimals, 41.2 becoming "41.20";
    // readPointText must recover all three fields.
    EXPECT_EQ(pointText(r->seconds, 128, 41.2), QStringLiteral("2013/04/24 15:35:07,128,41.20"));
    const std::optional<PointFields> p = readPointText(QStringLiteral("2013/04/24 15:35:07,128,41.20"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->seconds, r->seconds);
    EXPECT_EQ(p->code, 128);
    EXPECT_DOUBLE_EQ(p->value, 41.2);
}

TEST(LoggedRecord, ChecksumFieldAndUnitTitles)
{
    // Only the trailing ",4F," field is cut; a line without one comes back as it was.
    EXPECT_EQ(withoutChecksumField(QStringLiteral("000,2013,04,24,15,35,07,723,4F,")),
              QStringLiteral("000,2013,04,24,15,35,07,723"));
    EXPECT_EQ(withoutChecksumField(QStringLiteral("000,2013,04,24,15,35,07,723")),
              QStringLiteral("000,2013,04,24,15,35,07,723"));
    EXPECT_TRUE(isUnitTitleLine(QStringLiteral("013, YTITLE: mA")));
    // unitTitleText returns what follows "YTITLE: ", here "mA"; a dated record line with the same
    // code is not a title.
    EXPECT_EQ(unitTitleText(QStringLiteral("013, YTITLE: mA")), QStringLiteral("mA"));
    EXPECT_FALSE(isUnitTitleLine(QStringLiteral("013,2013,04,24,15,35,07,5")));
}

TEST(LoggedRecord, CodesNameTheirSeries)
{
    QStringList names = loadSourceNames();
    // Replacing the first name shows the legend takes its text from the list passed in.
    names[0] = QStringLiteral("Top Oil Temp");
    const QString degrees = QStringLiteral("Temperature ") + QChar(186) + QLatin1Char('C');
    struct Case
    {
        int code;
        bool pv;
        int source;
        QString legend;
        QString yTitle;
        bool tenths;
    };
    // With pv true, 133 maps to source 5 but 139 maps to 12, so the mapping is not a fixed offset;
    // sources without a name give "Code N", with "<Valley>" still added for 154.
    const Case cases[] = {
        {0, true, 0, "Top Oil Temp <Peak>", degrees, true},
        {128, true, 0, "Top Oil Temp <Valley>", degrees, true},
        {5, true, 5, "Winding 1 Current <Peak>", "Amps", false},
        {133, true, 5, "Winding 1 Current <Valley>", "Amps", false},
        {139, true, 12, "Deviation Temp <Valley>", degrees, true},
        {470, true, 470, "Power Failures", "Amps", false},
        {471, true, 23, "Winding 1 LOL", "Hours", false},
        {473, true, 25, "Winding 3 LOL", "Hours", false},
        {13, false, 13, "PYRX Aux 1", degrees, false},
        {12, false, 12, "Deviation Temp", degrees, true},
        {300, false, 300, "Code 300", degrees, false},
        {154, true, 26, "Code 154 <Valley>", degrees, false},
    };
    for (const Case& c : cases) {
        const int source = mappedSource(c.code, c.pv);
        EXPECT_EQ(source, c.source) << c.code;
        EXPECT_EQ(seriesLegend(c.code, c.pv, names), c.legend) << c.code;
        // The y title and the tenths flag are looked up by the mapped source, not by the raw code.
        EXPECT_EQ(seriesYTitle(source), c.yTitle) << c.code;
        EXPECT_EQ(isTenthsSource(source), c.tenths) << c.code;
    }
    // The ordinal sign, a single Latin-1 byte.
    EXPECT_EQ(degrees.toLatin1().at(12), char(0xBA));

}
