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
}

TEST(PvLines, ReceivedTextIntoTheSortedList)
{
    const QString text = withSum("470,2013,04,25,02,10,00,0") + "\r\n" + withSum("000,2013,04,24,15,35,07,723", 3)
        + "\r\n" + withSum("000,1999,04,24,15,35,07,723") + "\r\n" + withSum("000,2013,04,24,15,35,07,723") + "\r\n"
        + "\r\n" + ":01ACK=OK, Command Executed \r\n" + withSum("128,2013,04,24,05,00,00,412");
    clsList raw;
    raw.AddItem(QStringLiteral("005,2013,04,24,16,00,00,310"));
    const PvCheckResult r = checkPvLines(text, false, raw);
    EXPECT_EQ(r.accepted, 2);
    // A bad checksum, a bad year and an empty line; not the closing line, and not the piece
    // after the last line end.
    EXPECT_EQ(r.ignored, 3);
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

} // namespace
