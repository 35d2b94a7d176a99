// The monitor's list and text helpers.
#include "monitor/MonitorTexts.h"

#include <gtest/gtest.h>

// addText puts each value after a "/", with a single leading space before the first. Whole doubles
// lose their fraction, negatives keep their sign, and strings go in unchanged.
TEST(MonitorTexts, ListsAndGeneralNumbers)
{
    QString list;
    addText(list, 85.0);
    addText(list, 85.5);
    addText(list, QStringLiteral("500"));
    addText(list, -4.0);
    EXPECT_EQ(list, QStringLiteral(" 85/85.5/500/-4"));
    EXPECT_EQ(generalNumberText(95.1), QStringLiteral("95.1"));
    // Negative zero prints as "0", not "-0".
    EXPECT_EQ(generalNumberText(-0.0), QStringLiteral("0"));
    // Large values print in full digits, with no exponent.
    EXPECT_EQ(generalNumberText(1e20), QStringLiteral("100000000000000000000"));
}

// formatText breaks the text in place and returns the number of line breaks it inserted. Each
// continued line starts with a space, and empty text becomes the given placeholder with 0 breaks.
TEST(MonitorTexts, FormatTextWrapsAtSlashes)
{
    struct Case
    {
        const char* text;
        int width;
        const char* expected;
        int lines;
    };
    const Case cases[] = {
        {"", 17, " N/A", 0},
        {" 1/2", 17, " 1/2", 0},
        // 26 characters at width 24: the last "/" within the width breaks the line.
        {" 70/75/80/85/90/95/100/105", 24, " 70/75/80/85/90/95/100\r\n 105", 1},
        {" 1/2/3/4/5/6/7/8/9/10/11/12", 17, " 1/2/3/4/5/6/7/8\r\n 9/10/11/12", 1},
        {" 1/2/3/4/5/6/7/8/9/10/11/12/13/14/15/16/17/18/19/20/21/22/23/24", 17,
         " 1/2/3/4/5/6/7/8\r\n 9/10/11/12/13/14\r\n 15/16/17/18/19/20\r\n 21/22/23/24", 3},
        // An item wider than the line has no "/" of its own to break at: it stays whole.
        {" 123456789012345678901234", 17, " 123456789012345678901234", 0},
        {" 1/123456789012345678901234", 17, " 1\r\n 123456789012345678901234", 1},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(formatText(text, c.width, QStringLiteral(" N/A")), c.lines) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(MonitorTexts, TemperatureRange)
{
    // The limits are -90 to 200 inclusive, with the upper limit widened to 250 when the second
    // argument is true.
    EXPECT_TRUE(isTempInRange(-90, false));
    EXPECT_FALSE(isTempInRange(-90.1, false));
    EXPECT_TRUE(isTempInRange(200, false));
    EXPECT_FALSE(isTempInRange(210, false));
    EXPECT_TRUE(isTempInRange(210, true));
    EXPECT_TRUE(isTempInRange(250, true));
    EXPECT_FALSE(isTempInRange(250.1, true));
}

// Below one day only hh:mm:ss is shown. One day reads "1 day, " and more days read " N days, "
// with a leading space. Negative seconds show as zero.
TEST(MonitorTexts, ElapsedTime)
{
    struct Case
    {
        qint64 seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"},
        {5, "00:00:05"},
        {86399, "23:59:59"},
        {86400 + 2 * 3600, "1 day, 02:00:00"},
        {2 * 86400, " 2 days, 00:00:00"},
        {3 * 86400 + 10 * 3600 + 11 * 60 + 12, " 3 days, 10:11:12"},
        {-30, "00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(elapsedText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}
