// The unit's calibration tables without the window: the RTD and module points (what each asks
// for and what it sends), the range of a module table from the input's settings, the titles.
#include "common/calibration/CalibrationPoint.h"
#include "gen1/common/ConfigNote.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111Tables.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"

#include <gtest/gtest.h>

using namespace krv111test;

namespace {
// The two characters every RTD label ends with after its temperature; the tests append or strip
// them to compare the temperatures alone.
const QString kDeg = QString(QChar(0xBA)) + QLatin1Char('C');

// Reads each point's label from firstPoint through lastPoint inclusive, so an RTD table is read
// from point 1 and a module table from point 0; a table with no points gives an empty list, as the
// zero-count case checks.
QStringList labels(const TablePoints& points)
{
    QStringList l;
    for (int p = points.firstPoint(); p <= points.lastPoint(); ++p)
        l << points.label(p);
    return l;
}

// The same walk as labels, but it collects what each point sends to the unit, which for RTD points
// is tenths of a degree.
QStringList values(const TablePoints& points)
{
    QStringList v;
    for (int p = points.firstPoint(); p <= points.lastPoint(); ++p)
        v << points.value(p);
    return v;
}
} // namespace

TEST(Krv111Tables, RtdPointsByCount)
{
    const QString title = krv111TableTitle(0);
    EXPECT_EQ(title, QStringLiteral("RTD  1 Table Calibration"));
    // Twelve points use a fixed list rather than even steps: 30-degree steps from -90 to 230, then
    // 250. Values are tenths, so -90.0 is sent as -900.
    const Krv111RtdPoints twelve(12, title);
    EXPECT_EQ(twelve.firstPoint(), 1);
    EXPECT_EQ(values(twelve), (QStringList{"-900", "-400", "-100", "200", "500", "800", "1100", "1400", "1700", "2000",
                                           "2300", "2500"}));
    EXPECT_EQ(twelve.label(1), QStringLiteral("Point  1: Set resistor to 64.30 ohms for -90.0") + kDeg);
    EXPECT_EQ(twelve.label(4), QStringLiteral("Point  4: Set resistor to 107.79 ohms for 20.0") + kDeg);
    EXPECT_EQ(twelve.label(12), QStringLiteral("Point  12: Set resistor to 194.09 ohms for 250.0") + kDeg);
    EXPECT_EQ(twelve.finishedLabel(), QStringLiteral("RTD  1 Table Calibration finished"));

    // Any other count: evenly from -90 to 250.
    const Krv111RtdPoints seven(7, krv111TableTitle(2));
    QStringList temperatures;
    for (const QString& l : labels(seven))
        temperatures << l.section(QStringLiteral(" for "), 1);
    // chop(2) drops the two-character kDeg suffix that is left after " for ".
    for (QString& t : temperatures)
        t.chop(2);
    EXPECT_EQ(temperatures, (QStringList{"-90.0", "-33.3", "23.3", "80.0", "136.7", "193.3", "250.0"}));
    EXPECT_EQ(values(seven), (QStringList{"-900", "-333", "233", "800", "1367", "1933", "2500"}));

    // A table of one point, or of none (a "Y" answer without the table's count).
    EXPECT_EQ(values(Krv111RtdPoints(1, title)), QStringList{"-900"});
    EXPECT_TRUE(values(Krv111RtdPoints(0, title)).isEmpty());
    // The count is the field after Y that the zero-based table index picks: index 2 of
    // "Y,12,10,8," is 8, and a missing field reads as 0.
    EXPECT_EQ(rtdPointCount(QStringLiteral("Y,12,10,8,"), 2), 8);
    EXPECT_EQ(rtdPointCount(QStringLiteral("Y,12,"), 1), 0);
}

TEST(Krv111Tables, ModulePointsSendTenthsFromOneHundredTwentyUp)
{
    struct Case
    {
        const char* unit;
        qint32 fullscale;
        const char* first;
        const char* second;
        const char* last;
        QStringList sent;
    } cases[] = {
        {" V", 150, "Point  1: 0.00 V", "Point  2: 21.43 V", "Point  8: 150.00 V",
         {"0", "214", "429", "643", "857", "1071", "1286", "1500"}},
        {" V", 300, "Point  1: 0.00 V", "Point  2: 42.86 V", "Point  8: 300.00 V",
         {"0", "429", "857", "1286", "1714", "2143", "2571", "3000"}},
        {" V", 5, "Point  1: 0.00 V", "Point  2: 0.71 V", "Point  8: 5.00 V",
         {"0", "71", "143", "214", "286", "357", "429", "500"}},
        {" A", 10, "Point  1: 0.00 A", "Point  2: 1.43 A", "Point  8: 10.00 A",
         {"0", "143", "286", "429", "571", "714", "857", "1000"}},
        {" mA", 20, "Point  1: 0.00 mA", "Point  2: 2.86 mA", "Point  8: 20.00 mA",
         {"0", "286", "571", "857", "1143", "1429", "1714", "2000"}},
    };
    for (const Case& c : cases) {
        // Eight labels run from point 0 to the last, each step being fullscale/7, so 150 V gives
        // 21.43 V at point 1. As the test's name says, fullscales of 120 and up send tenths (21.43
        // V as 214) and smaller ones send hundredths (0.71 V as 71), so the last point sends 1500
        // for 150 V but 500 for 5 V.
        const PyrxTablePoints points(kPyrxLastPoint, {QString::fromLatin1(c.unit), c.fullscale}, krv111TableTitle(3));
        EXPECT_EQ(points.firstPoint(), 0);
        const QStringList l = labels(points);
        ASSERT_EQ(l.size(), 8) << c.fullscale;
        EXPECT_EQ(l.first(), QString::fromLatin1(c.first));
        EXPECT_EQ(l.at(1), QString::fromLatin1(c.second));
        EXPECT_EQ(l.last(), QString::fromLatin1(c.last));
        EXPECT_EQ(values(points), c.sent) << c.fullscale;
        // The finished text comes from the title passed in, whatever the range is.
        EXPECT_EQ(points.finishedLabel(), QStringLiteral("PYRX AUX  1 AC Table Calibration finished"));
    }
}

TEST(Krv111Tables, ModuleRangeFromTheInputsWordAndScale)
{
    // ORs bits 13 to 15 into the W3 value. The table 5 case sets bit 13 alone and still reads a
    // winding current, so each of inputs 1 to 3 has a bit of its own.
    constexpr qint32 kGeneral = 8331263 | (7 << 13);   // inputs 1 to 3 general-purpose
    struct Case
    {
        int number;
        qint32 w3;
        int kind;
        qint32 scale;
        const char* unit;
        qint32 fullscale;
    } cases[] = {
        // AC tables of inputs 1 to 3 read as winding currents: 10 A whatever the input says.
        {3, 8331263, 0, 1500, " A", 10},
        {5, 8331263 | (1 << 13), 4, 0, " A", 10},
        {7, 8331263, 1, 7500, " A", 10},
        // Their DC tables, and general-purpose inputs, by kind and scale.
        {4, 8331263, 1, 7500, " V", 75},
        {3, kGeneral, 0, 1500, " V", 150},
        {5, kGeneral, 0, 3000, " V", 300},
        {7, kGeneral, 0, 500, " V", 5},
        {9, 8331263, 1, 1500, " V", 150},
        {10, 8331263, 1, 3000, " V", 300},
        {12, 8331263, 1, 500, " V", 5},
        {13, 8331263, 2, 2000, " A", 20},
        {15, 8331263, 2, 550, " A", 6},      // rounded: 5.5 to the even 6
        {17, 8331263, 2, 450, " A", 4},      // 4.5 to the even 4
        {14, 8331263, 3, 100, " mA", 1},
        {16, 8331263, 3, 2000, " mA", 20},
        // Nothing to calibrate: a dry contact, scales without a row, unknown kinds.
        {9, 8331263, 4, 1170, "", 0},
        {10, 8331263, 1, 2000, "", 0},
        {11, 8331263, 0, 7500, "", 0},
        {18, 8331263, 3, 500, " mA", 0},
        {17, 8331263, 5, 1500, "", 0},
        {3, kGeneral, 2, 40, " A", 0},
    };
    ConfigNote note;
    for (const Case& c : cases) {
        // Each case starts from the default data string with its W line replaced, so no earlier
        // case's H fields carry over into the next one.
        QString data = withLine(krv111DefaultDataString(), QLatin1Char('W'),
                                QStringLiteral("W,-1,8159231,%1,").arg(c.w3));
        note.dataString.setText(data);
        // tableChannel gives the zero-based input that a table reads. That input's kind word sits
        // at field 8*input+1 and its scale at 8*input+2; the kind counts from 2048 up, and the 3
        // added below it does not change the kind, as the expected ranges show.
        const int input = tableChannel(c.number);
        setSys(note.dataString, 6, QStringLiteral("H,"), QString::number(c.kind * 2048 + 3), 8 * input + 1);
        setSys(note.dataString, 6, QStringLiteral("H,"), QString::number(c.scale), 8 * input + 2);
        const PyrxTableRange range = pyrxTableRange(note.dataString, c.number);
        EXPECT_EQ(range.unit, QString::fromLatin1(c.unit)) << "table " << c.number;
        EXPECT_EQ(range.fullscale, c.fullscale) << "table " << c.number;
    }
}

TEST(Krv111Tables, TitlesCaptionsAndRefusal)
{
    struct Case
    {
        int number;
        const char* caption;
        const char* title;
    } cases[] = {
        {0, "RTD Calibration", "RTD  1 Table Calibration"},
        {2, "RTD Calibration", "RTD  3 Table Calibration"},
        {3, "PYRX Module Calibration", "PYRX AUX  1 AC Table Calibration"},
        {4, "PYRX Module Calibration", "PYRX AUX  1 DC Table Calibration"},
        {7, "PYRX Module Calibration", "PYRX AUX  3 AC Table Calibration"},
        {18, "PYRX Module Calibration", "PYRX AUX  8 DC Table Calibration"},
    };
    // Tables 0 to 2 are RTD 1 to 3. From 3 on, each input has an AC table and then a DC table, so
    // table n names input (n-3)/2+1; for example, 18 gives AUX 8 DC.
    for (const Case& c : cases) {
        EXPECT_EQ(krv111TableCaption(c.number), QString::fromLatin1(c.caption));
        EXPECT_EQ(krv111TableTitle(c.number), QString::fromLatin1(c.title));
    }
    // The refusal names only the input, with no AC or DC: table 12 is input 5's DC table.
    EXPECT_EQ(pyrxTableRefusal(12), QStringLiteral("PYRX Aux 5 has no input range that can be calibrated."));
}
