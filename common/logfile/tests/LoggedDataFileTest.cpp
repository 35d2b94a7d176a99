// The logged data file: saving what the utility holds, opening files of both writers, the
// header rules, and the monitor's writer.
#include "common/controls/dialogs/GraphColors.h"
#include "common/logfile/LogExports.h"
#include "common/logfile/LogProgress.h"
#include "common/logfile/LoggedDataFile.h"
#include "common/logfile/RecordConversion.h"
#include "common/logfile/tests/LogTestSupport.h"
#include "common/testsupport/RecordedErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace logtest;

namespace {

// The fixed time handed to every save and export, so the header a writer puts on the file is
// known: the monitor writer below turns it into "DATE: 03/07/2014   TIME: 09:05:03".
const QDateTime kNow(QDate(2014, 3, 7), QTime(9, 5, 3));

// Keeps what an open reports to its bar: the messages, the latest maximum, the last position and
// how many times it finished. RecordsCountOnlySizesTheBar reads these instead of a window.
struct BarProgress : LogProgress
{
    QStringList messages;
    int maximum = -1;
    int last = -1;
    int finished = 0;
    void start(const QString& message, int max) override
    {
        messages << message;
        maximum = max;
    }
    // An empty message adds nothing here, so a restart that only moves the maximum leaves the
    // message list as start left it; the maximum is always replaced.
    void restart(const QString& message, int, int max) override
    {
        if (!message.isEmpty())
            messages << message;
        maximum = max;
    }
    void position(int value) override { last = value; }
    void finish(const QString&) override { ++finished; }
};

// Each test gets its own temporary directory, removed with the fixture, so file names such as
// "count.log" can be reused from case to case.
class LogFile : public testing::Test
{
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // A fresh window's data: the unit's own source names.
    LoggedData freshData() const
    {
        LoggedData data;
        data.sourceNames = loadSourceNames();
        return data;
    }

    // The record is a local copy with input functions 1, 6, 7, so whatever the open does to it is
    // lost after the call. The test that checks the record afterwards calls openLoggedDataFile
    // itself.
    LogOpen open(const QString& file, LoggedData& data)
    {
        CfgRecord record;
        record.inputFunction = {1, 6, 7};
        return openLoggedDataFile(file, data, record);
    }

    QTemporaryDir dir;
    const GraphColors palette = loadGraphColors();
};

TEST_F(LogFile, PvFileSavedAndOpenedAgainGivesTheSameRecordLines)
{
    // As a download leaves it: sorted, repeated records side by side.
    LoggedData data;
    data.pvMode = true;
    // Input functions 1, 6 and 0 give the three TITLE lines checked below: Top Oil Temp, Bottom
    // Oil Temp and Off.
    data.sourceNames = sourceNamesFor({1, 6, 0});
    data.headerLine = QStringLiteral("DATE: 04/25/2013   TIME: 09:12:45");
    // Set so the test can see a successful saveLog clear it.
    data.unsavedData = true;
    // Six lines with two of them repeated and in no order; the file gets the four distinct lines
    // in text order, and "RECORDS: 4" counts those four, not the six added.
    const QStringList received{QStringLiteral("470,2013,04,25,02,10,00,0"), QStringLiteral("000,2013,04,24,15,35,07,723"),
                               QStringLiteral("128,2013,04,24,05,00,00,412"), QStringLiteral("000,2013,04,24,15,35,07,723"),
                               QStringLiteral("009,2013,04,23,11,00,00,301"), QStringLiteral("128,2013,04,24,05,00,00,412")};
    for (const QString& line : received)
        data.rawList.AddItem(line);
    const QStringList expected{QStringLiteral("000,2013,04,24,15,35,07,723"), QStringLiteral("009,2013,04,23,11,00,00,301"),
                               QStringLiteral("128,2013,04,24,05,00,00,412"), QStringLiteral("470,2013,04,25,02,10,00,0")};

    const QString file = path(QStringLiteral("pv.log"));
    ASSERT_TRUE(saveLog(file, data, kNow));
    EXPECT_FALSE(data.unsavedData);
    const QStringList written = fileLines(readFile(file));
    EXPECT_EQ(written.mid(0, 6),
              (QStringList{"DATE: 04/25/2013   TIME: 09:12:45", "RECORDS: 4", "TYPE: P&V", "TITLE 01: Top Oil Temp",
                           "TITLE 02: Bottom Oil Temp", "TITLE 03: Off"}));
    EXPECT_EQ(written.mid(6), expected);
    // The last record also ends with CR LF, which is why fileLines drops the empty text after it.
    EXPECT_TRUE(readFile(file).endsWith("\r\n"));

    // Fresh data holds the unit's own names, so the names checked below can only have come from
    // the file's TITLE lines, stored at indices 0, 9 and 10.
    LoggedData back = freshData();
    const LogOpen opened = open(file, back);
    ASSERT_EQ(opened.result, LogOpenResult::Loaded);
    EXPECT_EQ(back.rawList.texts(), expected);
    EXPECT_TRUE(back.rawList.Sorted());
    EXPECT_TRUE(back.pvMode);
    EXPECT_EQ(back.headerLine, data.headerLine);
    EXPECT_EQ(back.sourceNames.at(0), QStringLiteral("Top Oil Temp"));
    EXPECT_EQ(back.sourceNames.at(9), QStringLiteral("Bottom Oil Temp"));
    EXPECT_EQ(back.sourceNames.at(10), QStringLiteral("Off"));
    // The header text begins with the file's path and then each header line ended by CR LF; no
    // record line is in it.
    EXPECT_EQ(opened.headerText, file + QStringLiteral("\r\nDATE: 04/25/2013   TIME: 09:12:45\r\nRECORDS: 4\r\nTYPE: P&V\r\n"
                                                       "TITLE 01: Top Oil Temp\r\nTITLE 02: Bottom Oil Temp\r\nTITLE 03: Off\r\n"));
}

// Each case writes its head lines and two record lines, then opens the file. A mis-cased
// "Records:" or "date:", or a missing TYPE line, is a format error.
TEST_F(LogFile, HeaderRules)
{
    struct Case
    {
        QStringList head;
        LogOpenResult result;
        bool pvMode;
    };
    const QString records = QStringLiteral("000,2013,04,24,15,35,07,723");
    // Characters 7 to 9 of "TYPE: P&V" are "P&V". Without the space, "TYPE:P&V" has "&V" at 7 to 8
    // and nothing at 9, so it opens as a monitor file and is not refused.
    const Case cases[] = {
        {{"DATE: 01/02/2014   TIME: 10:00:00", "Records: 2", "TYPE: MON"}, LogOpenResult::FormatError, false},
        {{"date: 01/02/2014   TIME: 10:00:00", "RECORDS: 2", "TYPE: MON"}, LogOpenResult::FormatError, false},
        {{"DATE: 01/02/2014   TIME: 10:00:00", "RECORDS: 2"}, LogOpenResult::FormatError, false},
        {{"DATE: 01/02/2014   TIME: 10:00:00", "RECORDS: 2", "TYPE: MON"}, LogOpenResult::Loaded, false},
        // Only characters 7 to 9 of line 3 decide, whatever the records are.
        {{"DATE: 01/02/2014   TIME: 10:00:00", "RECORDS: 2", "TYPE: P&V"}, LogOpenResult::Loaded, true},
        {{"DATE: 01/02/2014   TIME: 10:00:00", "RECORDS: 2", "TYPE: P&Valley"}, LogOpenResult::Loaded, true},
        {{"DATE: 01/02/2014   TIME: 10:00:00", "RECORDS: 2", "TYPE:P&V"}, LogOpenResult::Loaded, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.join(QLatin1Char('|')).toStdString());
        const QString file = path(QStringLiteral("h%1.log").arg(n++));
        ASSERT_TRUE(writeFile(file, crlfLines(c.head + QStringList{records, QStringLiteral("013,2013,04,24,15,35,08,1.500")})));
        LoggedData data = freshData();
        const QStringList namesBefore = data.sourceNames;
        const LogOpen opened = open(file, data);
        EXPECT_EQ(opened.result, c.result);
        // A loaded file always gives both records, though every head says "RECORDS: 2" whatever
        // follows.
        if (c.result == LogOpenResult::Loaded) {
            EXPECT_EQ(data.pvMode, c.pvMode);
            EXPECT_EQ(data.rawList.ListCount(), 2);
        } else {
            // Nothing loaded, nothing renamed.
            EXPECT_EQ(data.rawList.ListCount(), 0);
            EXPECT_TRUE(data.headerLine.isEmpty());
            EXPECT_EQ(data.sourceNames, namesBefore);
        }
    }

    // An unreadable file is reported and loads nothing.
    RecordedErrors errors;
    LoggedData data = freshData();
    EXPECT_EQ(open(path(QStringLiteral("missing.log")), data).result, LogOpenResult::ReadError);
    EXPECT_EQ(errors.boxes.size(), 1);
    EXPECT_EQ(data.rawList.ListCount(), 0);
}

// The file is read in 1 MiB pieces. The head ends on its CR, and each case body starts with the LF
// that completes it.
TEST_F(LogFile, LinesEndAtCrLfALoneCrOrALoneLfWhereverTheReadsCut)
{
    // The file is read a piece at a time: a CR LF cut between two pieces is one line end. The
    // records are long enough that the header's CR LF falls on the first piece's last byte.
    const QByteArray head = "DATE: 01/02/2014   TIME: 10:00:00\r\nRECORDS: 4\r\nTYPE: P&V\r";
    const qsizetype piece = qsizetype(1) << 20;
    QByteArray padded = head;
    // The spaces go at the end of the DATE line, so the padded head is exactly one piece long. Its
    // closing CR is then byte 1048575 and the body's LF is byte 1048576, the first byte of the
    // next piece.
    padded.insert(padded.indexOf("\r\nRECORDS"), QByteArray(piece - head.size(), ' '));
    ASSERT_EQ(padded.size(), piece);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    // Three cases: a CR LF pair split across two pieces is one line end; a lone CR or a lone LF
    // ends a line too, and the last line needs no end; an empty line is kept as an empty entry.
    const Case cases[] = {
        {"CR LF across the pieces", padded + "\n000,2013,04,24,15,35,07,723\r\n",
         {"000,2013,04,24,15,35,07,723"}},
        {"lone CR and LF, no end on the last line",
         QByteArray(head) + "\n000,2013,04,24,15,35,07,723\r005,2013,04,24,16,00,00,310\n128,2013,04,24,05,00,00,412",
         {"000,2013,04,24,15,35,07,723", "005,2013,04,24,16,00,00,310", "128,2013,04,24,05,00,00,412"}},
        {"an empty line between two", QByteArray(head) + "\n000,2013,04,24,15,35,07,723\r\n\r\n470,2013,04,25,02,10,00,0\r\n",
         {"000,2013,04,24,15,35,07,723", "", "470,2013,04,25,02,10,00,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("ends.log"));
        ASSERT_TRUE(writeFile(file, c.bytes));
        LoggedData data = freshData();
        // This open only keeps file order; pvMode comes from the head's "TYPE: P&V".
        data.rawList.setSorted(false);   // as the window opens a file: lines in file order
        ASSERT_EQ(open(file, data).result, LogOpenResult::Loaded);
        EXPECT_EQ(data.rawList.texts(), c.lines);
        EXPECT_TRUE(data.pvMode);
    }
}

// The file says "RECORDS: 2" but holds 1000 records. The size check uses the file's bytes, not
// that count.
TEST_F(LogFile, ALogTooLargeToHoldIsRefusedBeforeItsRecordsAreRead)
{
    QStringList lines{"DATE: 01/02/2014   TIME: 10:00:00", "RECORDS: 2", "TYPE: MON", "TITLE 01: Top Oil Temp"};
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("000,2013,04,24,15,35,07,%1").arg(i);
    const QString file = path(QStringLiteral("large.log"));
    ASSERT_TRUE(writeFile(file, crlfLines(lines)));
    const qint64 bytes = QFileInfo(file).size();
    // What a log takes grows with its size, and more than the file's bytes.
    EXPECT_GT(logOpenMemoryBytes(bytes), 4 * bytes);
    EXPECT_GT(logOpenMemoryBytes(10 * bytes) - logOpenMemoryBytes(bytes), 9 * 4 * bytes);

    CfgRecord record;
    record.inputFunction = {1, 6, 7};
    LoggedData data = freshData();
    const QStringList namesBefore = data.sourceNames;
    // Room one byte short of the estimate refuses the file. The refusal reports the file's size,
    // the estimate and the room it was given.
    const LogOpen refused = openLoggedDataFile(file, data, record, nullptr, logOpenMemoryBytes(bytes) - 1);
    EXPECT_EQ(refused.result, LogOpenResult::TooLarge);
    EXPECT_EQ(refused.fileBytes, bytes);
    EXPECT_EQ(refused.neededBytes, logOpenMemoryBytes(bytes));
    EXPECT_EQ(refused.roomBytes, logOpenMemoryBytes(bytes) - 1);
    // Nothing of it taken: no lines, no header, no names, the record as it was.
    EXPECT_EQ(data.rawList.ListCount(), 0);
    EXPECT_TRUE(data.headerLine.isEmpty());
    EXPECT_EQ(data.sourceNames, namesBefore);
    EXPECT_EQ(record.inputFunction[0], 1);
    // The brace list sets the file, needed and room sizes to 300, 2100 and 1500 MB (n << 20
    // bytes). The message shows them in whole MB and names the file without its directory.
    EXPECT_EQ(logTooLargeMessage(file, LogOpen{LogOpenResult::TooLarge, {}, 0, 0, qint64(300) << 20, qint64(2100) << 20,
                                                   qint64(1500) << 20}),
              QStringLiteral("The file is too large to open: large.log (300 MB) would take about 2100 MB of memory, "
                             "and about 1500 MB are free for this program."));

    // A file that is not a log says so however large it is; with room, the log opens.
    const QString other = path(QStringLiteral("other.log"));
    ASSERT_TRUE(writeFile(other, "RECORDS: 2\r\nDATE: 01/02/2014\r\nTYPE: MON\r\n"));
    // Even with no room at all, a file whose first line is not the DATE line is a format error:
    // the header is judged before the size.
    EXPECT_EQ(openLoggedDataFile(other, data, record, nullptr, 0).result, LogOpenResult::FormatError);
    // Room equal to the estimate is enough, and all 1000 records load despite "RECORDS: 2".
    EXPECT_EQ(openLoggedDataFile(file, data, record, nullptr, logOpenMemoryBytes(bytes)).result, LogOpenResult::Loaded);
    EXPECT_EQ(data.rawList.ListCount(), 1000);
}

// The RECORDS count only sizes the bar: the maximum is the count plus one. A count that cannot be
// read or is negative counts as 0, giving a bar of 1.
TEST_F(LogFile, RecordsCountOnlySizesTheBar)
{
    struct Case
    {
        const char* count;
        int barMaximum;
        int recordsCount;
    };
    const Case cases[] = {
        {"RECORDS: 2", 3, 2},
        {"RECORDS: 99", 100, 99},
        {"RECORDS: x", 1, 0},
        {"RECORDS: -5", 1, 0},
        // Beyond what any file holds, beyond an int, at the int's end: the bar stops at its
        // largest and the file loads as any other.
        {"RECORDS: 99999999999999999999", 1000000001, 1000000000},
        {"RECORDS: 2147483647", 1000000001, 1000000000},
    };
    const QStringList records{"000,2013,04,24,15,35,07,723", "128,2013,04,24,05,00,00,412"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const QString file = path(QStringLiteral("count.log"));
        ASSERT_TRUE(writeFile(file, crlfLines(QStringList{"DATE: 01/02/2014   TIME: 10:00:00", QString::fromLatin1(c.count),
                                                          "TYPE: P&V"}
                                              + records)));
        LoggedData data = freshData();
        CfgRecord record;
        BarProgress bar;
        const LogOpen opened = openLoggedDataFile(file, data, record, &bar);
        ASSERT_EQ(opened.result, LogOpenResult::Loaded);
        EXPECT_EQ(opened.recordsCount, c.recordsCount);
        EXPECT_EQ(bar.messages, QStringList{"Loading Log File records..."});
        EXPECT_EQ(bar.maximum, c.barMaximum);
        EXPECT_EQ(bar.last, 2);
        EXPECT_EQ(data.rawList.texts(), records);
    }
}

// TITLE and RECCODE lines are read wherever they stand, even after a record. TITLE 02 renames
// index 9, TITLE 03 index 10, and any other TITLE number index 0.
TEST_F(LogFile, TitleAndRecCodeLinesRenameSources)
{
    const QString file = path(QStringLiteral("titles.log"));
    ASSERT_TRUE(writeFile(file, crlfLines({"DATE: 01/02/2014   TIME: 10:00:00", "RECORDS: 1", "TYPE: MON",
                                            "TITLE 02: Main Tank", "000,2013,04,24,15,35,07,723",
                                            "TITLE 04: X",                  // any number but 02 and 03: channel 1
                                            "RECCODE 005: Load Current A", "RECCODE 026: Beyond",
                                            "RECCODE 300: Far beyond", "TITLE 03: Ambient"})));
    RecordedErrors errors;
    LoggedData data = freshData();
    const LogOpen opened = open(file, data);
    ASSERT_EQ(opened.result, LogOpenResult::Loaded);
    EXPECT_EQ(data.sourceNames.at(0), QStringLiteral("X"));
    EXPECT_EQ(data.sourceNames.at(9), QStringLiteral("Main Tank"));
    EXPECT_EQ(data.sourceNames.at(10), QStringLiteral("Ambient"));
    EXPECT_EQ(data.sourceNames.at(5), QStringLiteral("Load Current A"));
    // RECCODE 005 renames index 5. Codes 026 and 300 fall outside the 26 names, so both are
    // counted as skipped and reported in one box naming mnuFile_Click.
    EXPECT_EQ(data.sourceNames.size(), 26);
    EXPECT_EQ(data.rawList.texts(), QStringList{"000,2013,04,24,15,35,07,723"});
    // The two lines beyond the names: one report, both skipped.
    EXPECT_EQ(opened.skippedRecCodes, 2);
    ASSERT_EQ(errors.boxes.size(), 1);
    EXPECT_TRUE(errors.boxes.first().contains(QStringLiteral("mnuFile_Click"))) << qPrintable(errors.boxes.first());
    // The header text gathers these lines in file order, without the record line that stands among
    // them.
    EXPECT_TRUE(opened.headerText.endsWith(QStringLiteral("TITLE 02: Main Tank\r\nTITLE 04: X\r\nRECCODE 005: Load Current A\r\n"
                                                          "RECCODE 026: Beyond\r\nRECCODE 300: Far beyond\r\nTITLE 03: Ambient\r\n")));
}

// Code 014 is an auxiliary input. Its "YTITLE: kV" line stays in the raw list as read and becomes
// that series' y title.
TEST_F(LogFile, HandWrittenMonitorFileWithAnAuxiliaryInput)
{
    const QStringList body{"000,2014,01,02,09,00,00,451", "000,2014,01,02,09,01,00,455", "005,2014,01,02,09,00,00,120",
                           "014, YTITLE: kV", "014,2014,01,02,09,00,00,13.250", "014,2014,01,02,09,01,00,13.500"};
    const QString file = path(QStringLiteral("mon.log"));
    ASSERT_TRUE(writeFile(file, crlfLines(QStringList{"DATE: 01/02/2014   TIME: 09:02:00", "RECORDS: 5", "TYPE: MON",
                                                      "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off"}
                                          + body)));
    LoggedData data = freshData();
    ASSERT_EQ(open(file, data).result, LogOpenResult::Loaded);
    EXPECT_FALSE(data.pvMode);
    EXPECT_EQ(data.rawList.texts(), body);

    const ConversionResult converted = convertRecs(data, palette, QString(), QString());
    EXPECT_EQ(converted.unreadableLines, 0);
    ASSERT_EQ(data.series.size(), 3u);
    EXPECT_EQ(data.series[0]->legend, QStringLiteral("Top Oil Temp"));
    EXPECT_EQ(data.series[1]->legend, QStringLiteral("Winding 1 Current"));
    EXPECT_EQ(data.series[1]->yTitle, QStringLiteral("Amps"));
    EXPECT_EQ(data.series[2]->legend, QStringLiteral("PYRX Aux 2"));
    EXPECT_EQ(data.series[2]->yTitle, QStringLiteral("kV"));
    ASSERT_EQ(data.series[2]->dataCount(), 2);
    // The temperature code's 451 is read in tenths (45.1), while current 120 and the auxiliary
    // 13.500 keep their values.
    EXPECT_FLOAT_EQ(data.series[2]->data(1), 13.5f);
    EXPECT_FLOAT_EQ(data.series[0]->data(0), 45.1f);
    EXPECT_FLOAT_EQ(data.series[1]->data(0), 120.0f);

    // Save writes the unit-title line back, and counts it.
    const QString again = path(QStringLiteral("mon-again.log"));
    ASSERT_TRUE(saveLog(again, data, kNow));
    const QStringList written = fileLines(readFile(again));
    // The file said "RECORDS: 5", but saveLog counts all six lines it writes, the YTITLE line
    // among them.
    EXPECT_EQ(written.at(1), QStringLiteral("RECORDS: 6"));
    EXPECT_EQ(written.at(2), QStringLiteral("TYPE: MON"));
    EXPECT_EQ(written.mid(6), body);
}

// A series of the monitor's graphs: one point a minute from 09:00:30.
std::shared_ptr<CLS_Series> monitorSeries(std::initializer_list<std::pair<int, float>> points)
{
    auto s = std::make_shared<CLS_Series>();
    s->DataClear();
    for (const auto& [minute, value] : points) {
        const int n = s->dataCount();
        s->setDataCount(n + 1);
        s->setData(n, value);
        s->setTimeStamp(n, QDateTime(QDate(2014, 1, 2), QTime(9, minute, 30)));
    }
    return s;
}

// Raw pointers into the shared series, valid only while the vector that owns them lives.
std::vector<const CLS_Series*> view(const std::vector<std::shared_ptr<CLS_Series>>& series)
{
    std::vector<const CLS_Series*> out;
    for (const auto& s : series)
        out.push_back(s.get());
    return out;
}

TEST_F(LogFile, MonitorWriterReadsBackToTheSamePointsAndExportsARowPerInstant)
{
    // Thirteen main series, empty but for index 0 (written as code 000) and index 6 (written as
    // code 006).
    std::vector<std::shared_ptr<CLS_Series>> main(13);
    for (auto& s : main)
        s = monitorSeries({});
    main[0] = monitorSeries({{0, 45.1f}, {1, 45.5f}, {2, -3.2f}});
    main[6] = monitorSeries({{0, 121.0f}, {1, 119.0f}, {2, 118.0f}});
    const auto aux1 = monitorSeries({{0, 4.25f}, {1, 4.5f}, {2, 19.75f}});
    const auto aux2 = monitorSeries({{0, 1.0f}});   // recorded as a winding current: left out
    // Only aux[0], marked true, is written, as code 013 with a YTITLE line of its unit. aux[1],
    // marked false, is left out.
    std::array<MonAuxInput, 8> aux{};
    aux[0] = {aux1.get(), true, QStringLiteral(" mA")};
    aux[1] = {aux2.get(), false, QStringLiteral(" A")};

    // Series by series, as the monitor keeps them.
    QStringList names = sourceNamesFor({1, 0, 0});
    const QString file = path(QStringLiteral("monitor.log"));
    ErrorInfo error;
    ASSERT_TRUE(saveMonitorLog(file, kNow, names, view(main), aux, &error)) << qPrintable(error.description);
    const QStringList lines = fileLines(readFile(file));
    // RECORDS counts the nine value lines but not the YTITLE line. Temperatures are written in
    // tenths (-3.2 as -32), auxiliary values with three decimals.
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"DATE: 03/07/2014   TIME: 09:05:03", "RECORDS: 9", "TYPE: MON",
                                            "TITLE 01: Top Oil Temp", "TITLE 02: Off", "TITLE 03: Off"}));
    EXPECT_EQ(lines.mid(6), (QStringList{"000,2014,01,02,09,00,30,451", "000,2014,01,02,09,01,30,455",
                                         "000,2014,01,02,09,02,30,-32", "006,2014,01,02,09,00,30,121",
                                         "006,2014,01,02,09,01,30,119", "006,2014,01,02,09,02,30,118", "013, YTITLE: mA",
                                         "013,2014,01,02,09,00,30,4.250", "013,2014,01,02,09,01,30,4.500",
                                         "013,2014,01,02,09,02,30,19.750"}));
    // The bytes built in memory are exactly the bytes saved.
    EXPECT_EQ(readFile(file), monitorLogFileBytes(kNow, names, view(main), aux));
    // Saved in the second after its last point, or in the same second when that point was
    // taken in the second's later half (its time is kept to the nearest second): the header
    // is never before the last point.
    main[0] = monitorSeries({{0, 45.1f}});
    main[0]->setTimeStamp(0, QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3, 700)));
    // The point is at 09:05:03.700. Saving at 09:05:03.800, or even at 09:05:03.400 before it,
    // writes 09:05:04. Saving at 09:05:05.499 writes 09:05:05.
    for (const auto& [when, header] : {std::pair{QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3, 800)), "09:05:04"},
                                       std::pair{QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3, 400)), "09:05:04"},
                                       std::pair{QDateTime(QDate(2014, 3, 7), QTime(9, 5, 5, 499)), "09:05:05"}}) {
        const QStringList head = fileLines(monitorLogFileBytes(when, names, view(main), aux));
        EXPECT_EQ(head.at(0), QStringLiteral("DATE: 03/07/2014   TIME: ") + QLatin1String(header));
    }
    // Restored so the series compared below are the ones the file was written from.
    main[0] = monitorSeries({{0, 45.1f}, {1, 45.5f}, {2, -3.2f}});

    LoggedData data = freshData();
    ASSERT_EQ(open(file, data).result, LogOpenResult::Loaded);
    convertRecs(data, palette, QString(), QString());
    ASSERT_EQ(data.series.size(), 3u);
    // Reading back must give the written values to float precision (451 back to 45.1) and their
    // times to the second.
    const CLS_Series* expected[] = {main[0].get(), main[6].get(), aux1.get()};
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const CLS_Series& got = *data.series[size_t(s)];
        ASSERT_EQ(got.dataCount(), expected[s]->dataCount());
        for (int i = 0; i < got.dataCount(); ++i) {
            EXPECT_FLOAT_EQ(got.data(i), expected[s]->data(i));
            EXPECT_EQ(secondsFromSerial(got.timeStamp(i)), secondsFromSerial(expected[s]->timeStamp(i)));
        }
    }
    EXPECT_EQ(data.series[2]->yTitle, QStringLiteral("mA"));

    // One row per instant, each cell the value measured then; not a row per series per instant.
    EXPECT_EQ(fileLines(csvDataBytes(data, kNow)).mid(1),
              (QStringList{"TYPE: Monitor", "Date/Time,Top Oil Temp,Winding 2 Current,PYRX Aux 1",
                           "01/02/2014 09:00:30,45.10,121.00,4.25", "01/02/2014 09:01:30,45.50,119.00,4.50",
                           "01/02/2014 09:02:30,-3.20,118.00,19.75"}));
}

// A path that is a directory, and a path beneath a plain file, both fail to save. Each failure
// gives a box and leaves the flag set.
TEST_F(LogFile, FailedSaveKeepsTheEarlierFileAndTheUnsavedFlag)
{
    LoggedData data;
    data.pvMode = true;
    data.sourceNames = sourceNamesFor({1, 0, 0});
    data.unsavedData = true;
    data.rawList.AddItem(QStringLiteral("000,2013,04,24,15,35,07,723"));
    const QString plain = path(QStringLiteral("plain.log"));
    ASSERT_TRUE(writeFile(plain, "earlier"));
    const QString folder = path(QStringLiteral("folder.log"));
    ASSERT_TRUE(QDir().mkpath(folder));
    RecordedErrors errors;
    for (const QString& target : {folder, plain + QStringLiteral("/inside.log")}) {
        EXPECT_FALSE(saveLog(target, data, kNow)) << qPrintable(target);
        EXPECT_TRUE(data.unsavedData);
    }
    EXPECT_EQ(errors.boxes.size(), 2);
    EXPECT_TRUE(errors.boxes.first().contains(QStringLiteral("saveLog")));
    EXPECT_EQ(readFile(plain), QByteArray("earlier"));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // The plain file keeps its bytes and no other file is left. The folder is not listed, since
    // only files are asked for.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plain.log"});
}

// Memory that runs out or a disk that fills up part-way through a save or an export: the
// error is reported (once, by its procedure), the write gives up, and no part of the new file
// is left, whatever stood there before staying as it was.
TEST_F(LogFile, AWriteThatRunsOutOfMemoryOrSpaceLeavesNoPartOfItsFile)
{
    LoggedData data;
    data.pvMode = true;
    data.sourceNames = sourceNamesFor({1, 0, 0});
    data.headerLine = QStringLiteral("DATE: 04/25/2013   TIME: 09:12:45");
    // 3000 records an hour apart, alternating codes 128 and 0. At about 28 bytes a line, every
    // output runs well past the 16 KiB limit used below.
    for (int i = 0; i < 3000; ++i)
        data.rawList.AddItem(loggedRecordLine(i % 2 ? 0 : 128, *secondsFromFields(2013, 4, 24, 0, 0, 0) + 3600 * i,
                                              QString::number(300 + i % 500)));
    convertRecs(data, palette, QString(), QString());
    data.unsavedData = true;

    struct Writer
    {
        const char* procedure;
        std::function<bool(const QString&, LogProgress*)> write;
    };
    const Writer writers[] = {
        {"saveLog", [&](const QString& p, LogProgress* bar) { return saveLog(p, data, kNow, bar); }},
        {"saveCsvLog", [&](const QString& p, LogProgress* bar) { return saveCsvLog(p, data, kNow, bar); }},
        {"saveCsv", [&](const QString& p, LogProgress* bar) { return saveCsv(p, data, kNow, bar); }},
    };
    const QString target = path(QStringLiteral("out.txt"));
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.procedure);
        for (const bool memory : {true, false}) {
            SCOPED_TRACE(memory ? "out of memory" : "out of space");
            // The target is written again before each try, so "earlier" checked afterwards shows
            // the failed write left it alone.
            ASSERT_TRUE(writeFile(target, "earlier"));
            RecordedErrors errors;
            bool written = true;
            if (memory) {
                // The 1500th position report throws std::bad_alloc part-way through the write.
                FailingProgress bar(1500);
                written = w.write(target, &bar);
            } else {
                // The limit is lifted when this block ends, before the target is read back.
                const FileSizeLimit limit(16 * 1024);
                written = w.write(target, nullptr);
            }
            EXPECT_FALSE(written);
            ASSERT_EQ(errors.boxes.size(), 1);
            EXPECT_TRUE(errors.boxes.first().contains(QLatin1String(w.procedure))) << qPrintable(errors.boxes.first());
            EXPECT_TRUE(errors.boxes.first().contains(memory ? QStringLiteral("Out of memory") : QStringLiteral("File too large")))
                << qPrintable(errors.boxes.first());
            EXPECT_EQ(readFile(target), QByteArray("earlier"));
            // Hidden files are listed too, so a leftover hidden file would show here.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
            EXPECT_TRUE(data.unsavedData);
        }
        // With room the same write goes through.
        EXPECT_TRUE(w.write(target, nullptr));
        // A successful saveLog clears the flag, so it is set again for the next writer's failure
        // checks.
        data.unsavedData = true;
    }

    // The monitor's writer says why to its caller.
    std::vector<std::shared_ptr<CLS_Series>> main(13);
    for (auto& s : main)
        s = monitorSeries({});
    main[0] = monitorSeries({});
    // 2000 points one second apart from midnight, more than 16 KiB once written.
    for (int i = 0; i < 2000; ++i) {
        main[0]->setDataCount(i + 1);
        main[0]->setData(i, 45.0f);
        main[0]->setTimeStamp(i, QDateTime(QDate(2014, 1, 2), QTime(0, 0, 0)).addSecs(i));
    }
    const QString monitorLog = path(QStringLiteral("monitor.log"));
    {
        const FileSizeLimit limit(16 * 1024);
        ErrorInfo error;
        EXPECT_FALSE(saveMonitorLog(monitorLog, kNow, data.sourceNames, view(main), {}, &error));
        // Unlike the three writers above, this one shows no box: the number and description come
        // back to the caller through error.
        EXPECT_EQ(error.number, 75);
        EXPECT_TRUE(error.description.startsWith(QStringLiteral("File too large"))) << qPrintable(error.description);
    }
    // No file stood at this path before, and the failed write leaves none.
    EXPECT_FALSE(QFileInfo::exists(monitorLog));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.txt"});
}

} // namespace
