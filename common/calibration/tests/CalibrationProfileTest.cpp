#include "common/calibration/CalibrationProfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

TEST(CalibrationProfile, ReaderTakesOneNumberALine)
{
    struct Case {
        const char* name;
        QString text;
        int count, read;
        std::vector<float> first;   // the values expected at points 0..
    };
    QString twenty = QStringLiteral(" 20\r\n");
    for (int i = 0; i < 20; ++i)
        twenty += QString::number(i) + QStringLiteral(" \r\n");
    const Case cases[] = {
        {"20 values: 14 taken", twenty, 20, 14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"short file", " 8\r\n 1\r\n 2\r\n", 8, 2, {1, 2, kProfileNoValue}},
        {"lines beyond the count", " 2\r\n 1\r\n 2\r\n 3\r\n", 2, 2, {1, 2, kProfileNoValue}},
        {"count rounded to even", " 2.5\r\n 1\r\n 2\r\n 3\r\n", 2, 2, {1, 2, kProfileNoValue}},
        {"blanks and tabs around, signs, bare points", "3\n   -4.5 \n\t+7\t\n.5\n", 3, 3, {-4.5f, 7, 0.5f}},
        {"bare CR line ends", " 2\r 5\r 6", 2, 2, {5, 6}},
        {"negative count", "-3\r\n 1\r\n", -3, 0, {kProfileNoValue}},
        {"huge count", " 99999999999999\r\n 4\r\n", 1000000000, 1, {4, kProfileNoValue}},
        // The largest magnitude a point holds; a value beyond it past the count is not read.
        {"a float's largest", " 2\r\n 340282300000000000000000000000000000000\r\n-340282300000000000000000000000000000000\r\n 1"
             + QString(39, QLatin1Char('0')) + "\r\n",
         2, 2, {3.402823e38f, -3.402823e38f}},
    };
    for (const Case& c : cases) {
        const CalibrationProfile p = parseCalibrationProfile(c.text);
        EXPECT_EQ(p.refusedLine, 0) << c.name << ": " << p.refusedWhy.toStdString();
        EXPECT_EQ(p.count, c.count) << c.name;
        EXPECT_EQ(p.valuesRead, c.read) << c.name;
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_FLOAT_EQ(p.values[i], c.first[i]) << c.name << " point " << i;
    }
}

// A line edited by hand into anything but one plain number refuses the whole profile, naming
// the line, and the points keep what they held: 1.5e2 is not 1.5, 12,5 not 12, an empty line
// not 0.
TEST(CalibrationProfile, ALineThatIsNotOnePlainNumberRefusesTheProfile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray huge = " 1" + QByteArray(39, '0');   // 1E+39 in full, beyond a float
    struct Case {
        QByteArray line;
        QString why;
    };
    const Case cases[] = {
        {" 1.5e2", R"(Line 3 holds "1.5e2")"},
        {"1e999", R"(Line 3 holds "1e999")"},
        {"1e-50", R"(Line 3 holds "1e-50")"},
        {" inf", R"(Line 3 holds "inf")"},
        {"nan ", R"(Line 3 holds "nan")"},
        {"abc", R"(Line 3 holds "abc")"},
        {" 12,5", R"(Line 3 holds "12,5")"},
        {" 12.5 C", R"(Line 3 holds "12.5 C")"},
        {" 1 2", R"(Line 3 holds "1 2")"},
        {"--4", R"(Line 3 holds "--4")"},
        {"", "Line 3 is empty: each line holds one number."},
        {"  ", "Line 3 is empty: each line holds one number."},
        {huge, R"(Line 3 holds "1)" + QString(39, QLatin1Char('0')) + "\""},
        {"-" + QByteArray(400, '9'), R"(Line 3 holds "-)" + QString(400, QLatin1Char('9')) + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QString path = dir.filePath(QStringLiteral("edited.cal"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(" 3\r\n 20\r\n" + c.line + "\r\n 50\r\n");
        file.close();
        CalibrationProfile profile;
        profile.values.fill(7.0f);   // what the window held
        QString why;
        EXPECT_FALSE(readCalibrationProfile(path, profile, &why));
        EXPECT_TRUE(why.startsWith(c.why)) << why.toStdString();
        for (float v : profile.values)
            EXPECT_EQ(v, 7.0f);
    }

    // The count line too, and a file with no line at all.
    for (const QByteArray& text : {QByteArray("1.5e1\r\n 1\r\n"), QByteArray("GIF89a\r\n\x01\x02"), QByteArray()}) {
        const CalibrationProfile p = parseCalibrationProfile(QString::fromLatin1(text));
        EXPECT_EQ(p.refusedLine, 1) << text.toStdString();
        EXPECT_EQ(p.valuesRead, 0) << text.toStdString();
    }
}

#ifdef Q_OS_UNIX
// A FIFO is refused at once: opened for reading it would hold the window until something
// wrote into it.
TEST(CalibrationProfile, AFifoIsRefusedWithoutBeingRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("points.cal")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // A writer that comes as soon as a reader opens the FIFO, so that a read cannot hang the
    // test: it would read a good profile.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                const char profile[] = " 2\r\n 1\r\n 2\r\n";
                [[maybe_unused]] const auto n = ::write(fd, profile, sizeof profile - 1);
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    CalibrationProfile profile;
    QString why;
    const bool read = readCalibrationProfile(QFile::decodeName(fifo), profile, &why);
    stop = true;
    writer.join();
    EXPECT_FALSE(read);
    EXPECT_EQ(why, QStringLiteral("It is not a regular file."));
    EXPECT_EQ(profile.valuesRead, 0);
}
#endif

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
