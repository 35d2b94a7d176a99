// The check of a download's received text, line by line: checksums, dates, the lines that are
// counted as ignored, and the message that reports them.
#include "common/logfile/clsList.h"
#include "logdata/PvDownload.h"

#include <gtest/gtest.h>

namespace {

// The line as the unit sends it, with its checksum written here from the wire's rule.
QString withSum(const QString& record, int delta = 0)
{
    const QByteArray head = record.toLatin1() + ',';
    int sum = 0;
    for (char c : head)
        sum += static_cast<unsigned char>(c);
    return QString::fromLatin1(head) + QString::number(sum + delta) + QLatin1Char(',');
}

TEST(PvLines, WhichLinesAreKept)
{
    struct Case
    {
        QString line;
        bool accepted;
    };
    const Case cases[] = {
        {withSum("000,2013,04,24,15,35,07,723"), true},
        {withSum("000,2013,04,24,15,35,07,723", 1), false},
        {withSum("000,2013,04,24,15,35,07,723", -1), false},
        {withSum("000,2000,01,01,00,00,00,1"), true},
        {withSum("000,2255,12,31,23,59,59,1"), true},
        {withSum("000,1999,12,31,23,59,59,1"), false},
        {withSum("000,2256,01,01,00,00,00,1"), false},
        {withSum("000,2013,04,32,15,35,07,723"), false},
        {withSum("000,2013,13,01,15,35,07,723"), false},
        {withSum("000,2013,00,01,15,35,07,723"), false},
        {withSum("000,2013,02,29,15,35,07,723"), false},
        {withSum("000,2012,02,29,15,35,07,723"), true},
        {withSum("000,2013,04,24,24,00,00,723"), false},
        {withSum("000,2013,04,24,23,60,00,723"), false},
        {withSum("000,2013,04,24,23,00,60,723"), false},
        {withSum("000,2013,04,-1,23,00,00,723"), false},
        // The same characters, the checksum still right, but the date and time not at the
        // positions the conversion reads.
        {withSum("470,2013,04,25,02,1,00,00"), false},
        {withSum("470,2013,4,025,02,10,00,0"), false},
        {withSum(QString::fromLatin1("128,2013\0,04,24,05,00,00,412", 28)), false},
        // The checksum right up to its comma + CR, but a lone CR or more text after it on the
        // line: the conversion could neither cut the checksum off nor read the value.
        {withSum("470,2013,04,25,02,10,00,0") + "\r1", false},
        {withSum("470,2013,04,25,02,10,00,0") + "\r", false},
        {withSum("128,2013,04,24,05,00,00,412") + "\r5 Records", false},
        // A field more, or a CR inside the line, the checksum right over all of it: cut of its
        // checksum field, the line would hold a value the conversion cannot read.
        {withSum("000,2013,04,24,15,35,07,723,5"), false},
        {withSum("000,2013,04,24,15,35,07,723,\r5"), false},
        {withSum("000,2013,04,24,15,35,07,723\r"), false},
        // No test on the code or the value.
        {withSum("999,2013,04,24,15,35,07,-5"), true},
        {withSum("000,2013"), false},
        {QStringLiteral("000,2013,04,24,15,35,07,723"), false},
        {QString(), false},
        {QStringLiteral(":01ACK=OK, Command Executed "), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pvLineAccepted(c.line, false), c.accepted) << qPrintable(c.line);

    // The two-byte form: sum div 256 and sum mod 256 just before the final comma.
    const QString head = QStringLiteral("000,2013,04,24,15,35,07,723,");
    int sum = 0;
    for (QChar c : head)
        sum += c.unicode();
    const QString binary = head + QChar(sum / 256) + QChar(sum % 256) + QLatin1Char(',');
    EXPECT_TRUE(pvLineAccepted(binary, true));
    EXPECT_FALSE(pvLineAccepted(binary, false));
    EXPECT_FALSE(pvLineAccepted(binary + QStringLiteral("\r,11,0,0"), true));
    EXPECT_FALSE(pvLineAccepted(binary + QStringLiteral("\r"), true));
}

TEST(PvLines, ReceivedTextIntoTheSortedList)
{
    const QString text = withSum("470,2013,04,25,02,10,00,0") + "\r\n" + withSum("000,2013,04,24,15,35,07,723", 3)
        + "\r\n" + withSum("000,1999,04,24,15,35,07,723") + "\r\n" + withSum("000,2013,04,24,15,35,07,723") + "\r\n"
        + "\r\n" + withSum("470,2013,04,25,02,10,00,0") + "\r1\n005,2012247,utem\r\n"
        + ":01ACK=OK, Command Executed \r\n" + withSum("128,2013,04,24,05,00,00,412");
    clsList raw;
    raw.AddItem(QStringLiteral("005,2013,04,24,16,00,00,310"));
    const PvCheckResult r = checkPvLines(text, false, raw);
    EXPECT_EQ(r.accepted, 2);
    // A bad checksum, a bad year, an empty line and one with text after its checksum; not the
    // closing line, and not the piece after the last line end.
    EXPECT_EQ(r.ignored, 4);
    EXPECT_EQ(raw.texts(), (QStringList{withSum("000,2013,04,24,15,35,07,723"), "005,2013,04,24,16,00,00,310",
                                        withSum("470,2013,04,25,02,10,00,0")}));

    clsList none;
    EXPECT_EQ(checkPvLines(QString(), false, none).ignored, 0);
    EXPECT_EQ(none.ListCount(), 0);
}

TEST(PvLines, Texts)
{
    EXPECT_EQ(pvtext::ignoredMessage(2), QStringLiteral("Peaks & Valleys received and processed.\r\n"
                                                        "Although,  2 records were ignored due to invalid or corrupted data."));
    EXPECT_EQ(pvtext::deleteQuestion(QStringLiteral("Stelmarin")),
              QStringLiteral("CAUTION!!!\r\n\r\nThis action will delete all peak and valley data that is stored in "
                             "Stelmarin memory. Do you want to continue?"));
}

// Only the unit's first answer, whole, refuses the download.
TEST(PvLines, Refusal)
{
    const struct
    {
        const char* received;
        std::optional<QString> refusal;
    } cases[] = {
        {":01ACK=ERR, Command Unknown\r\n", QStringLiteral("ERR, Command Unknown")},
        {":01ACK=ERR\r\n", QStringLiteral("ERR")},
        {":01ACK=ERR, Command Unk", std::nullopt},   // the line has not ended yet
        {":01ACK=WAIT...\r\n", std::nullopt},
        {":01ACK=WAIT...\r\n:01ACK=ERR\r\n", std::nullopt},
        {"000,2013,04,24,15,35,07,723,1361,\r\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvRefusal(QString::fromLatin1(c.received)), c.refusal) << c.received;
}

} // namespace

namespace {

TEST(OlderPvLines, BareLinesAreReadRebuiltOrRefused)
{
    struct Case
    {
        const char* line;
        const char* record;   // nullptr: refused
    };
    const Case cases[] = {
        {"0,723,4,24,2013,15,35,7", "000,2013,04,24,15,35,07,723"},
        // Channels 2 and 3 are the other way round on the wire.
        {"9,652,7,15,2013,12,34,56", "010,2013,07,15,12,34,56,652"},
        {"10,652,7,15,2013,12,34,56", "009,2013,07,15,12,34,56,652"},
        {"137,-40,7,15,2013,12,34,56", "138,2013,07,15,12,34,56,-40"},
        {"138,-40,7,15,2013,12,34,56", "137,2013,07,15,12,34,56,-40"},
        {"139,-7,7,15,2013,12,34,56", "139,2013,07,15,12,34,56,-7"},
        // Temperatures within -8888..8888; winding currents (codes 5 to 8) up to 400000.
        {"0,8888,7,15,2013,12,35,0", "000,2013,07,15,12,35,00,8888"},
        {"0,8889,7,15,2013,12,35,0", nullptr},
        {"128,-8888,7,15,2013,12,35,0", "128,2013,07,15,12,35,00,-8888"},
        {"128,-8889,7,15,2013,12,35,0", nullptr},
        {"0,9000,7,15,2013,12,35,0", nullptr},
        {"5,9000,7,15,2013,12,36,0", "005,2013,07,15,12,36,00,9000"},
        {"8,400000,7,15,2013,12,36,0", "008,2013,07,15,12,36,00,400000"},
        {"8,400001,7,15,2013,12,36,0", nullptr},
        {"133,9000,7,15,2013,12,36,0", nullptr},
        // Dates as the newer lines: 2000 to 2255, a real day and time.
        {"0,1,1,1,2000,0,0,0", "000,2000,01,01,00,00,00,1"},
        {"0,1,12,31,1999,23,59,59", nullptr},
        {"0,1,1,1,2256,0,0,0", nullptr},
        {"0,1,2,29,2013,0,0,0", nullptr},
        {"0,1,13,1,2013,0,0,0", nullptr},
        {"0,1,1,1,2013,24,0,0", nullptr},
        {"0,0,0,0,0,0,0,0", nullptr},   // an empty slot
        {":01ACK=OK, Command Executed ", nullptr},
        // Every number as written: one a Long cannot hold is no value the unit sent (a 32-bit
        // reading would make 4294967396 a 100, and 4294967296 the code 0).
        {"4,4294967396,7,15,2013,12,35,0", nullptr},
        {"5,-4294967296,7,15,2013,12,35,0", nullptr},
        {"5,-2147483648,7,15,2013,12,35,0", "005,2013,07,15,12,35,00,-2147483648"},
        {"4294967296,100,7,15,2013,12,35,0", nullptr},
        {"0,100,4294967303,15,2013,12,35,0", nullptr},
        {"0,100,7,15,4294969309,12,35,0", nullptr},
        {"0,100,7,15,2013,12,35,4294967296", nullptr},
        // The record codes are 0 to 511: the log holds three digits.
        {"511,100,7,15,2013,12,35,0", "511,2013,07,15,12,35,00,100"},
        {"512,100,7,15,2013,12,35,0", nullptr},
        {"-1,100,7,15,2013,12,35,0", nullptr},
        {"12345678901234567890,100,7,15,2013,12,35,0", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> record = olderPvRecord(QString::fromLatin1(c.line));
        if (c.record)
            EXPECT_EQ(record.value_or(QStringLiteral("refused")).toStdString(), std::string(c.record)) << c.line;
        else
            EXPECT_FALSE(record.has_value()) << c.line;
    }
}

TEST(OlderPvLines, CheckCountsIgnoredLinesButNotTheClosingLine)
{
    clsList raw;
    const QString text = QStringLiteral("9,652,7,15,2013,12,34,56\r\n0,9000,7,15,2013,12,35,00\r\n"
                                        "5,9000,7,15,2013,12,36,00\r\n512,100,7,15,2013,12,37,00\r\n"
                                        "4,4294967396,7,15,2013,12,38,00\r\n:01ACK=OK, Command Executed \r\n0,1,1,1");
    const PvCheckResult result = checkOlderPvLines(text, raw);
    EXPECT_EQ(result.accepted, 2);
    EXPECT_EQ(result.ignored, 3);
    EXPECT_EQ(raw.texts(), (QStringList{"005,2013,07,15,12,36,00,9000", "010,2013,07,15,12,34,56,652"}));
}

} // namespace
