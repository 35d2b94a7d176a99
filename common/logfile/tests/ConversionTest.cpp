// The record conversion and the two exports, on records of a KP whose input functions are
// 1, 0, 0, and on lines that cannot be read.
#include "common/controls/dialogs/GraphColors.h"
#include "common/graph/GraphScale.h"
#include "common/logfile/LogExports.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/logfile/RecordConversion.h"
#include "common/logfile/tests/LogTestSupport.h"
#include "common/testsupport/RecordedErrors.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace logtest;

// Texts in failures read as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const QDateTime kNow(QDate(2014, 3, 7), QTime(9, 5, 3));
const QString kHeader = QStringLiteral("DATE: 04/25/2013   TIME: 09:12:45");

class Conversion : public testing::Test
{
protected:
    // A download of these lines (P&V, sorted as the list sorts them) or a monitor file.
    LoggedData received(const QStringList& lines, bool pvMode = true)
    {
        LoggedData data;
        data.pvMode = pvMode;
        data.sourceNames = sourceNamesFor({1, 0, 0});
        data.headerLine = kHeader;
        data.rawList.setSorted(pvMode);
        for (const QString& line : lines)
            data.rawList.AddItem(line);
        return data;
    }

    QStringList legends(const LoggedData& data) const
    {
        QStringList out;
        for (const auto& s : data.series)
            out << s->legend;
        return out;
    }

    const GraphColors palette = loadGraphColors();
};

TEST_F(Conversion, ThreeKpRecordsGraphSaveAndExports)
{
    LoggedData data = received(threeKpRecords());
    const ConversionResult result = convertRecs(data, palette, QString(), QStringLiteral("Closing text"));

    EXPECT_EQ(legends(data), (QStringList{"Top Oil Temp <Peak>", "Top Oil Temp <Valley>", "Power Failures"}));
    const QString degrees = QStringLiteral("Temperature ") + QChar(186) + QLatin1Char('C');
    EXPECT_EQ(data.series[0]->yTitle, degrees);
    EXPECT_EQ(data.series[1]->yTitle, degrees);
    EXPECT_EQ(data.series[2]->yTitle, QStringLiteral("Amps"));
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(data.series[size_t(s)]->color, colorToRgbNumber(palette[size_t(s)])) << s;
        EXPECT_FALSE(data.series[size_t(s)]->visible) << s;
        EXPECT_FALSE(data.series[size_t(s)]->onY2) << s;
    }
    EXPECT_EQ(data.seriesOfCode[0], 0);
    EXPECT_EQ(data.seriesOfCode[128], 1);
    EXPECT_EQ(data.seriesOfCode[470], 2);
    EXPECT_EQ(data.seriesOfCode[1], -1);
    EXPECT_EQ(result.unreadableLines, 0);
    EXPECT_EQ(result.tabText.toString(), QStringLiteral("\r\n000,2013,04,24,15,35,07,723\r\n128,2013,04,24,05,00,00,412\r\n"
                                             "470,2013,04,25,02,10,00,0\r\nClosing text"));

    // The power-on point before the first record, the steps at the power failure.
    EXPECT_EQ(data.pointList.texts(),
              (QStringList{"2013/04/24 04:59:59,000,0.00", "2013/04/24 04:59:59,128,0.00", "2013/04/24 04:59:59,470,100.00",
                           "2013/04/24 05:00:00,128,41.20", "2013/04/24 15:35:07,000,72.30",
                           "2013/04/25 02:09:59,000,72.30", "2013/04/25 02:09:59,128,41.20",
                           "2013/04/25 02:09:59,470,100.00", "2013/04/25 02:10:00,000,0.00",
                           "2013/04/25 02:10:00,128,0.00", "2013/04/25 02:10:00,470,0.00"}));
    EXPECT_EQ(data.pointList.ItemData(4).toBool(), true);
    EXPECT_EQ(data.pointList.ItemData(2).toBool(), false);
    EXPECT_EQ(data.stepList.ListCount(), 7);
    const CLS_Series& power = *data.series[2];
    ASSERT_EQ(power.dataCount(), 3);
    EXPECT_FLOAT_EQ(power.data(0), 100.0f);
    EXPECT_FLOAT_EQ(power.data(1), 100.0f);
    EXPECT_FLOAT_EQ(power.data(2), 0.0f);
    EXPECT_EQ(serialToDate(power.timeStamp(1)), QDateTime(QDate(2013, 4, 25), QTime(2, 9, 59)));
    const CLS_Series& peak = *data.series[0];
    ASSERT_EQ(peak.dataCount(), 4);
    EXPECT_FLOAT_EQ(peak.data(1), 72.3f);

    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("kp.log"));
    ASSERT_TRUE(saveLog(log, data, kNow));
    EXPECT_EQ(fileLines(readFile(log)),
              (QStringList{kHeader, "RECORDS: 3", "TYPE: P&V", "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off",
                           "000,2013,04,24,15,35,07,723", "128,2013,04,24,05,00,00,412", "470,2013,04,25,02,10,00,0"}));

    const QString csvLog = dir.filePath(QStringLiteral("kp-log.csv"));
    ASSERT_TRUE(saveCsvLog(csvLog, data, kNow));
    EXPECT_EQ(readFile(csvLog), crlfLines({kHeader, "TYPE: Peak && Valley", "Field ID, Date/Time, Value",
                                           "000,04/24/2013 15:35:07,72.30", "Field ID, Date/Time, Value",
                                           "128,04/24/2013 05:00:00,41.20", "Field ID, Date/Time, Value",
                                           "470,04/25/2013 02:10:00,0.00"}));

    const QString csvData = dir.filePath(QStringLiteral("kp-data.csv"));
    ASSERT_TRUE(saveCsv(csvData, data, kNow));
    EXPECT_EQ(readFile(csvData),
              crlfLines({kHeader, "TYPE: Peak && Valley", "Date/Time,Top Oil Temp <Peak>,Top Oil Temp <Valley>,Power Failures",
                         "04/24/2013 04:59:59,0.00,0.00,100.00", "04/24/2013 05:00:00,0.00,41.20,100.00",
                         "04/24/2013 15:35:07,72.30,41.20,100.00", "04/25/2013 02:09:59,72.30,41.20,100.00",
                         "04/25/2013 02:10:00,0.00,0.00,0.00"}));
}

TEST_F(Conversion, OnlyTwoLinesOrMoreAreConverted)
{
    LoggedData one = received({QStringLiteral("000,2013,04,24,15,35,07,723")});
    EXPECT_FALSE(conversionWanted(one));
    LoggedData two = received(threeKpRecords().mid(0, 2));
    EXPECT_TRUE(conversionWanted(two));
}

TEST_F(Conversion, DataExportWithoutPowerFailuresAndHiddenSeries)
{
    // Two series, neither shown: both are exported; a column holds 1000000 until its first
    // value, interpolates in time after it and keeps its last value.
    LoggedData data = received({"000,2013,04,24,10,00,00,500", "000,2013,04,24,10,00,10,600", "009,2013,04,24,10,00,05,200",
                                "009,2013,04,24,10,00,04,100", "005,2013,04,24,10,00,02,77"});
    convertRecs(data, palette, QString(), QString());
    ASSERT_EQ(data.series.size(), 3u);
    EXPECT_EQ(legends(data), (QStringList{"Top Oil Temp <Peak>", "Winding 1 Current <Peak>", "Off <Peak>"}));
    const QStringList rows = fileLines(csvDataBytes(data, kNow));
    EXPECT_EQ(rows.mid(2), (QStringList{"Date/Time,Top Oil Temp <Peak>,Winding 1 Current <Peak>,Off <Peak>",
                                        "04/24/2013 10:00:00,50.00,1000000.00,1000000.00",
                                        "04/24/2013 10:00:02,52.00,77.00,1000000.00",
                                        "04/24/2013 10:00:04,54.00,77.00,10.00",
                                        "04/24/2013 10:00:05,55.00,77.00,20.00",
                                        "04/24/2013 10:00:10,60.00,77.00,20.00"}));
}

TEST_F(Conversion, NeitherTheGraphNorTheExportsReadInfinity)
{
    // Files opened as the window opens them: a value beyond single precision (the graph's)
    // is unreadable as any other bad value, and a code that comes back at a time it already
    // had shares that instant's row with its first value there (the later value stands).
    const QString head = QStringLiteral("DATE: 04/24/2013   TIME: 10:00:09\r\nRECORDS: 3\r\n");
    const QString titles = QStringLiteral("TITLE 01: Top Oil Temp\r\nTITLE 02: Off\r\nTITLE 03: Off\r\n");
    const QString huge = QStringLiteral("1") + QString(39, QLatin1Char('0'));
    struct Case
    {
        const char* name;
        QString body;
        int unreadable;
        QStringList dataExport;   // from the column titles on
    };
    const Case cases[] = {
        {"a value beyond single precision, monitor",
         QStringLiteral("TYPE: MON\r\n") + titles + QStringLiteral("000,2013,04,24,10,00,00,500\r\n000,2013,04,24,10,00,05,")
             + huge + QStringLiteral("\r\n000,2013,04,24,10,00,09,-") + huge + QStringLiteral("\r\n"),
         2,
         {"Date/Time,Top Oil Temp", "04/24/2013 10:00:00,50.00"}},
        {"a value beyond single precision, peaks and valleys",
         QStringLiteral("TYPE: P&V\r\n") + titles + QStringLiteral("005,2013,04,24,10,00,00,") + huge
             + QStringLiteral("\r\n005,2013,04,24,10,00,05,250\r\n"),
         1,
         {"Date/Time,Winding 1 Current <Peak>", "04/24/2013 10:00:05,250.00"}},
        {"the largest value single precision holds",
         QStringLiteral("TYPE: MON\r\n") + titles
             + QStringLiteral("005,2013,04,24,10,00,00,340282346638528859811704183484516925440\r\n"
                              "005,2013,04,24,10,00,05,0\r\n"),
         0,
         {"Date/Time,Winding 1 Current", "04/24/2013 10:00:00,340282346638528859811704183484516925440.00",
          "04/24/2013 10:00:05,0.00"}},
        {"a code back at a time it had",
         QStringLiteral("TYPE: MON\r\n") + titles
             + QStringLiteral("000,2013,04,24,10,00,00,500\r\n001,2013,04,24,10,00,05,300\r\n"
                              "000,2013,04,24,10,00,00,700\r\n000,2013,04,24,10,00,09,900\r\n"),
         0,
         {"Date/Time,Top Oil Temp,Winding 1 Temp,Top Oil Temp", "04/24/2013 10:00:00,1000000.00,1000000.00,70.00",
          "04/24/2013 10:00:05,1000000.00,30.00,81.11", "04/24/2013 10:00:09,1000000.00,30.00,90.00"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("case.log"));
        ASSERT_TRUE(writeFile(file, (head + c.body).toLatin1()));
        LoggedData data;
        data.sourceNames = loadSourceNames();
        data.rawList.setSorted(false);   // as the window opens a file: lines in file order
        CfgRecord record;
        RecordedErrors errors;
        const LogOpen opened = openLoggedDataFile(file, data, record);
        ASSERT_EQ(opened.result, LogOpenResult::Loaded);
        const ConversionResult result = convertRecs(data, palette, opened.headerText, QString());
        EXPECT_EQ(result.unreadableLines, c.unreadable);
        for (const auto& series : data.series)
            for (int i = 0; i < series->dataCount(); ++i)
                EXPECT_TRUE(std::isfinite(series->data(i))) << qPrintable(series->legend) << " point " << i;
        EXPECT_EQ(fileLines(csvDataBytes(data, kNow)).mid(2), c.dataExport);
        for (const QString& row : fileLines(csvLogBytes(data, kNow)))
            EXPECT_FALSE(row.contains(QLatin1String("inf")) || row.contains(QLatin1String("nan"))) << qPrintable(row);
    }
}

TEST_F(Conversion, DataExportAcrossTheAutumnClockChangeKeepsTheRecordedOrder)
{
    // A monitor log over the night the clock goes back from 03:00 to 02:00: each series runs
    // through 02:00 to 02:30 twice, as it was recorded; a series that begins after the change
    // and one whose value sorts before the first pass's. The data export holds a row per
    // instant in the order they came, the second pass after the first, each under the clock's
    // time, and the graph the clock's times in the same order.
    const QStringList lines{
        "000,2024,10,27,01,30,00,400", "000,2024,10,27,02,00,00,500", "000,2024,10,27,02,30,00,900",
        "000,2024,10,27,02,00,00,100", "000,2024,10,27,02,30,00,200", "000,2024,10,27,03,00,00,300",
        "005,2024,10,27,01,30,00,4",   "005,2024,10,27,02,00,00,5",   "005,2024,10,27,02,30,00,9",
        "005,2024,10,27,02,00,00,1",   "005,2024,10,27,02,30,00,2",   "005,2024,10,27,03,00,00,3",
        "006,2024,10,27,03,00,00,70",  "006,2024,10,27,03,30,00,80"};
    LoggedData data = received(lines, false);
    convertRecs(data, palette, QString(), QString());
    EXPECT_EQ(fileLines(csvDataBytes(data, kNow)).mid(2),
              (QStringList{"Date/Time,Top Oil Temp,Winding 1 Current,Winding 2 Current",
                           "10/27/2024 01:30:00,40.00,4.00,1000000.00",
                           "10/27/2024 02:00:00,50.00,5.00,1000000.00",
                           "10/27/2024 02:30:00,90.00,9.00,1000000.00",
                           "10/27/2024 02:00:00,10.00,1.00,1000000.00",
                           "10/27/2024 02:30:00,20.00,2.00,1000000.00",
                           "10/27/2024 03:00:00,30.00,3.00,70.00",
                           "10/27/2024 03:30:00,30.00,3.00,80.00"}));
    ASSERT_EQ(data.series.size(), 3u);
    const CLS_Series& top = *data.series[0];
    ASSERT_EQ(top.dataCount(), 6);
    const int hours[] = {1, 2, 2, 2, 2, 3};
    const int minutes[] = {30, 0, 30, 0, 30, 0};
    const float values[] = {40, 50, 90, 10, 20, 30};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(secondsFromSerial(top.timeStamp(i)), *secondsFromFields(2024, 10, 27, hours[i], minutes[i], 0)) << i;
        EXPECT_FLOAT_EQ(top.data(i), values[i]) << i;
    }

    // Without a change of the clock two values at one instant share its cell: the later
    // line's stands, whichever sorts first as text.
    LoggedData twice = received({"000,2024,10,27,01,30,00,900", "000,2024,10,27,01,30,00,100"}, false);
    convertRecs(twice, palette, QString(), QString());
    EXPECT_EQ(fileLines(csvDataBytes(twice, kNow)).mid(3), QStringList{"10/27/2024 01:30:00,10.00"});
}

TEST_F(Conversion, PowerFailureStepsAndCodesThatComeBack)
{
    // A monitor-style file order: a code that changes back starts a second series, which takes
    // all the points of its code; the first stays empty.
    LoggedData mon = received({"000,2014,01,02,09,00,00,450", "005,2014,01,02,09,00,00,100", "000,2014,01,02,09,01,00,460"},
                              false);
    convertRecs(mon, palette, QString(), QString());
    ASSERT_EQ(mon.series.size(), 3u);
    EXPECT_EQ(mon.seriesOfCode[0], 2);
    EXPECT_EQ(mon.series[0]->dataCount(), 0);
    EXPECT_EQ(mon.series[2]->dataCount(), 2);

    // P&V: a failure valued 0 at T after a peak: the power series steps from 100, the other
    // series repeat their last value at T - 1 s and drop to 0 at T; expended life keeps going.
    LoggedData pv = received({"470,2013,05,01,12,00,00,1", "470,2013,05,02,12,00,00,0", "004,2013,05,01,13,00,00,900",
                              "471,2013,05,01,14,00,00,12"});
    convertRecs(pv, palette, QString(), QString());
    const CLS_Series& hottest = *pv.series[size_t(pv.seriesOfCode[4])];
    const CLS_Series& power = *pv.series[size_t(pv.seriesOfCode[470])];
    const CLS_Series& life = *pv.series[size_t(pv.seriesOfCode[471])];
    ASSERT_EQ(hottest.dataCount(), 4);   // 0 at the first failure, 90, 90 at T - 1 s, 0 at T
    EXPECT_FLOAT_EQ(hottest.data(0), 0.0f);
    EXPECT_FLOAT_EQ(hottest.data(1), 90.0f);
    EXPECT_FLOAT_EQ(hottest.data(2), 90.0f);
    EXPECT_FLOAT_EQ(hottest.data(3), 0.0f);
    EXPECT_EQ(serialToDate(hottest.timeStamp(2)), QDateTime(QDate(2013, 5, 2), QTime(11, 59, 59)));
    ASSERT_EQ(power.dataCount(), 3);     // the first record is first: no power-on point
    EXPECT_FLOAT_EQ(power.data(0), 1.0f);
    EXPECT_FLOAT_EQ(power.data(1), 100.0f);
    EXPECT_FLOAT_EQ(power.data(2), 0.0f);
    EXPECT_EQ(life.dataCount(), 1);
    EXPECT_EQ(life.legend, QStringLiteral("Winding 1 LOL"));
    EXPECT_EQ(life.yTitle, QStringLiteral("Hours"));

    // A code whose source has no name is named by its number, never left a bare " <Valley>".
    LoggedData unnamed = received({"154,2013,05,01,12,00,00,300", "030,2013,05,01,13,00,00,5"});
    convertRecs(unnamed, palette, QString(), QString());
    EXPECT_EQ(legends(unnamed), (QStringList{"Code 030 <Peak>", "Code 154 <Valley>"}));
    LoggedData unnamedMon = received({"030,2013,05,01,13,00,00,5"}, false);
    convertRecs(unnamedMon, palette, QString(), QString());
    EXPECT_EQ(legends(unnamedMon), QStringList{"Code 030"});
}

TEST_F(Conversion, PaletteRepeatsBeyondItsColours)
{
    QStringList lines;
    for (int code = 0; code < 34; ++code)
        lines << QString::number(code).rightJustified(3, QLatin1Char('0')) + QStringLiteral(",2014,01,02,09,00,00,1");
    LoggedData data = received(lines, false);
    convertRecs(data, palette, QString(), QString());
    ASSERT_EQ(data.series.size(), 34u);
    EXPECT_EQ(data.series[31]->color, colorToRgbNumber(palette[0]));
    EXPECT_EQ(data.series[33]->color, colorToRgbNumber(palette[2]));
}

TEST_F(Conversion, UnreadableLinesAreLeftOutReportedOnceAndSavedBack)
{
    const QStringList bad{"000,2013,04,24,15,35",            // 20 characters
                          "ABC,2013,04,24,15,35,07,723",
                          "600,2013,04,24,15,35,07,723",
                          "000,2013,13,24,15,35,07,723,45,", // month 13, as received with its checksum
                          "128,2013,04,24,05,00,01,x"};
    for (bool pvMode : {true, false}) {
        SCOPED_TRACE(pvMode ? "P&V" : "MON");
        QStringList lines = threeKpRecords();
        if (!pvMode)
            lines = lines.mid(0, 2);
        LoggedData data = received(lines + bad, pvMode);
        // The conversion cuts the checksum field off; the rest of the line stays as read.
        QStringList held = data.rawList.texts();
        held.replaceInStrings(QStringLiteral("723,45,"), QStringLiteral("723"));

        RecordedErrors errors;
        const ConversionResult result = convertRecs(data, palette, QString(), QString());
        EXPECT_EQ(result.unreadableLines, 5);
        ASSERT_EQ(errors.boxes.size(), 1);
        EXPECT_TRUE(errors.boxes.first().contains(QStringLiteral("convertRecs")));
        EXPECT_EQ(data.rawList.texts(), held);
        EXPECT_EQ(int(data.series.size()), pvMode ? 3 : 2);
        for (int i = 0; i < data.pointList.ListCount(); ++i) {
            const int code = data.pointList.List(i).mid(20, 3).toInt();
            EXPECT_TRUE(code == 0 || code == 128 || code == 470) << qPrintable(data.pointList.List(i));
        }
        // Neither export has a row of them.
        const QStringList csvLog = fileLines(csvLogBytes(data, kNow));
        EXPECT_EQ(csvLog.size(), pvMode ? 8 : 6) << qPrintable(csvLog.join(QLatin1Char('|')));
        for (const QString& row : csvLog) {
            EXPECT_FALSE(row.startsWith(QLatin1String("ABC")));
            EXPECT_FALSE(row.startsWith(QLatin1String("600")));
            EXPECT_FALSE(row.contains(QLatin1String("13/24")));
            EXPECT_FALSE(row.contains(QLatin1String("05:00:01")));
        }
        const QStringList csvData = fileLines(csvDataBytes(data, kNow));
        EXPECT_EQ(csvData.size(), pvMode ? 8 : 5) << qPrintable(csvData.join(QLatin1Char('|')));

        // Save writes every line back as it was read.
        const QStringList saved = fileLines(loggedDataFileBytes(data, kNow)).mid(6);
        EXPECT_EQ(saved, held);
    }
}

} // namespace
