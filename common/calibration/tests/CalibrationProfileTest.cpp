#include "common/calibration/CalibrationProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(CalibrationProfile, WrittenInThePrintFormOneNumberALine)
{
    // An RTD channel of 12 points: point 0 unused, then the proposed temperatures.
    const std::vector<float> values{-10000, -90, -40, -10, 20, 50, 80, 110, 140, 170, 200, 230, 250};
    EXPECT_EQ(calibrationProfileText(values),
              " 13\r\n-10000\r\n-90\r\n-40\r\n-10\r\n 20\r\n 50\r\n 80\r\n 110\r\n 140\r\n 170\r\n 200\r\n 230\r\n 250\r\n");
    const std::vector<float> pyrx{0, 21.42857f, 0.5f, -0.25f};
    EXPECT_EQ(calibrationProfileText(pyrx), " 4\r\n 0\r\n 21.42857\r\n .5\r\n-.25\r\n");
}

TEST(CalibrationProfile, ReadBackWhatWasWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("points.cal");
    const std::vector<float> values{-10000, -90, 21.42857f, 250, 0.5f, 1234.567f, -36.25f, 7};
    ASSERT_TRUE(writeCalibrationProfile(path, values));
    CalibrationProfile profile;
    ASSERT_TRUE(readCalibrationProfile(path, profile));
    EXPECT_EQ(profile.count, 8);
    EXPECT_EQ(profile.valuesRead, 8);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_FLOAT_EQ(profile.values[i], values[i]) << i;
    for (size_t i = values.size(); i < kProfileMaxValues; ++i)
        EXPECT_EQ(profile.values[i], kProfileNoValue) << i;

    CalibrationProfile missing;
    QString why;
    EXPECT_FALSE(readCalibrationProfile(dir.filePath("none.cal"), missing, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(missing.valuesRead, 0);
}

TEST(CalibrationProfile, ReaderTakesTheLeadingNumberOfEachLine)
{
    struct Case {
        const char* name;
        QString text;
        int count, read, nonNumeric;
        std::vector<float> first;   // the values expected at points 0..
    };
    QString twenty = QStringLiteral(" 20\r\n");
    for (int i = 0; i < 20; ++i)
        twenty += QString::number(i) + QStringLiteral(" \r\n");
    const Case cases[] = {
        {"20 values: 14 taken", twenty, 20, 14, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"short file", " 8\r\n 1\r\n 2\r\n", 8, 2, 0, {1, 2, kProfileNoValue}},
        {"lines beyond the count", " 2\r\n 1\r\n 2\r\n 3\r\n", 2, 2, 0, {1, 2, kProfileNoValue}},
        {"count rounded to even", " 2.5\r\n 1\r\n 2\r\n 3\r\n", 2, 2, 0, {1, 2, kProfileNoValue}},
        {"blanks and trailing text", "3\n   -4.5 C\n\t7,8\nx\n", 3, 3, 1, {-4.5f, 7, 0}},
        {"bare CR line ends", " 2\r 5\r 6", 2, 2, 0, {5, 6}},
        {"negative count", "-3\r\n 1\r\n", -3, 0, 0, {kProfileNoValue}},
        {"empty", "", 0, 0, 0, {kProfileNoValue}},
        {"not a profile", "GIF89a\r\n\x01\x02", 0, 0, 0, {kProfileNoValue}},
        {"huge count", " 99999999999999\r\n 4\r\n", 1000000000, 1, 0, {4, kProfileNoValue}},
    };
    for (const Case& c : cases) {
        const CalibrationProfile p = parseCalibrationProfile(c.text);
        EXPECT_EQ(p.count, c.count) << c.name;
        EXPECT_EQ(p.valuesRead, c.read) << c.name;
        EXPECT_EQ(p.nonNumericLines, c.nonNumeric) << c.name;
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_FLOAT_EQ(p.values[i], c.first[i]) << c.name << " point " << i;
    }
}

TEST(CalibrationProfile, AValueBeyondAPointsRangeRefusesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        QByteArray text;
        int line;   // the line named, 0: the file loads
    };
    const QByteArray huge = " 1" + QByteArray(39, '0');   // 1E+39 in full
    const Case cases[] = {
        {" 3\r\n 1\r\n" + huge + "\r\n 2\r\n", 3},
        {" 2\r\n-" + QByteArray(400, '9') + "\r\n" + huge + "\r\n", 2},
        // The largest magnitude a point holds, and a value beyond it on a line past the count.
        {" 2\r\n 340282300000000000000000000000000000000\r\n-340282300000000000000000000000000000000\r\n" + huge
             + "\r\n",
         0},
        {" 1\r\n-340282350000000000000000000000000000000\r\n", 2},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("range.cal"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        file.close();
        CalibrationProfile profile;
        QString why;
        EXPECT_EQ(readCalibrationProfile(path, profile, &why), c.line == 0) << c.text.toStdString();
        EXPECT_EQ(profile.beyondRangeLine, c.line) << c.text.toStdString();
        if (c.line > 0)
            EXPECT_TRUE(why.startsWith(QStringLiteral("Line %1 holds ").arg(c.line))) << qPrintable(why);
        for (float v : profile.values)
            EXPECT_TRUE(std::isfinite(v)) << c.text.toStdString();
    }
}

TEST(CalibrationProfile, AFailedWriteKeepsTheEarlierFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No room for the temporary file beside a name this long: the write fails.
    const QString path = dir.filePath(QString(255, QLatin1Char('p')));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write(" 2\r\n 1\r\n 2\r\n");
    earlier.close();
    const std::vector<float> after{3, 4, 5};
    QString why;
    EXPECT_FALSE(writeCalibrationProfile(path, after, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(readAll(path), QByteArray(" 2\r\n 1\r\n 2\r\n"));
}
