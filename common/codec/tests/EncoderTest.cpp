// Encoding records into record strings: the defaults of a model byte for byte, the
// single-table forms, file mode, old protocols and text fields.
#include "CodecTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/codec/IntegritySum.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

class EncoderTest : public ::testing::Test
{
protected:
    // Collects the reports raised during each test; several tests assert its counts.
    ErrorBoxes boxes;
};

// Joins group to itself times times; zero or fewer gives an empty string.
QString repeated(const QString& group, int times)
{
    QString s;
    for (int k = 0; k < times; ++k)
        s += group;
    return s;
}

TEST_F(EncoderTest, DefaultsOfModel4WithoutTheModule)
{
    const CfgRecord r = modelRecord(4);

    QString c = QStringLiteral("C,24,");
    for (int i = 1; i <= 24; ++i)   // enabled 1 + source None 21 x 2048
        c += QStringLiteral("%1,43009,%2,10,0,0,0,").arg(i).arg(700 + 50 * (i - 1));

    QString d = QStringLiteral("D,12,");
    // 977 = 1 + 16 + 15 × 64.
    for (int i = 1; i <= 12; ++i)   // enabled 1 + check 16 + function Change 15 x 64
        d += QStringLiteral("%1,977,0,").arg(i);

    QString f = QStringLiteral("F,65,5365,3330,3,");   // Mineral 1 + IEEE 64
    for (int w = 1; w <= 3; ++w)
        f += QStringLiteral("%1,-2,1000,50,-2,-2,").arg(w) + repeated(QStringLiteral("-3,-3,"), 5);
    // The two life values close the 2.02 F.
    f += QStringLiteral("150000,0,");

    QString w = QStringLiteral("W,26,26,");
    for (int k = 0; k < 26; ++k)   // Channel 1, Winding 1 Temp and Current, None, Sensor Failure, Winding 1 LOL
        w += (k == 0 || k == 1 || k == 5 || k == 21 || k == 22 || k == 23) ? QStringLiteral("1,") : QStringLiteral("0,");
    // Of the displayed flags, only the first is set.
    w += QStringLiteral("1,") + repeated(QStringLiteral("0,"), 25);

    QString h = QStringLiteral("H,8,");
    for (int k = 1; k <= 8; ++k)
        h += QStringLiteral("%1,0,3000,150,1800,900,0,0,0,").arg(k);

    const struct { char letter; QString expected; } cases[] = {
        {'V', QStringLiteral("V,20202,2,2052,4,8,0,0,0,0,0,0,0,0,")},
        {'C', c},
        {'D', d},
        {'E', QStringLiteral("E,3,1,43,4000,20000,0,1600,2,43,4000,20000,0,1600,3,43,4000,20000,0,1600,")},
        {'G', QStringLiteral("G,57,-40,10,0,3,1,1,0,12,2,0,0,12,3,0,0,12,")},   // P/V hourly, DST, operator setup, flash
        {'F', f},
        {'W', w},
        {'H', h},
        {'J', QStringLiteral("J,0,0,1,1,0,1,1,0,") + repeated(QStringLiteral("0,1,1,0,1,1,0,"), 4)},
        {'T', QStringLiteral("T,0,0,")},
        {'I', QStringLiteral("I,NOT APPLICABLE,")},
        {'U', QStringLiteral("U,,")},
        {'M', QStringLiteral("M,3,1,1.000000,1.000000,2,1.000000,1.000000,3,1.000000,1.000000,")},
    };
    for (const auto& x : cases)
        EXPECT_EQ(encodeCfgString(QChar(QLatin1Char(x.letter)), r, false), x.expected) << x.letter;
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(EncoderTest, SingleTableForms)
{
    CfgRecord r = modelRecord(8);
    r.rtx[1].calFactorA = 1.0f;
    r.rtx[1].calFactorB = 0.5f;
    EXPECT_EQ(encodeCfgString(QChar('M'), r, false, 2), QStringLiteral("M,1,2,1.000000,0.500000,"));
    // CfgLetter::M gives the same string as the letter M.
    EXPECT_EQ(encodeCfgString(CfgLetter::M, r, false, 2), QStringLiteral("M,1,2,1.000000,0.500000,"));

    for (int k = 0; k < cfg::kRtdPoints; ++k) {
        r.rtdTables[2].x[k] = k;
        r.rtdTables[2].y[k] = -k;
    }
    r.rtdTables[2].userTable = 0;
    QString k3 = QStringLiteral("K,1,3,14,");
    for (int k = 0; k < cfg::kRtdPoints; ++k)
        k3 += QStringLiteral("%1,%2,").arg(k).arg(-k);
    EXPECT_EQ(encodeCfgString(QChar('K'), r, false, 3), k3);
    // In file mode a marker follows the points, F for userTable 0, and the integrity sum is taken
    // over the text including the marker.
    const QString k3File = k3 + QStringLiteral("F,");
    EXPECT_EQ(encodeCfgString(QChar('K'), r, true, 3), k3File + integrityField(k3File));
    r.rtdTables[2].userTable = -1;
    // userTable -1 gives the marker U instead.
    EXPECT_TRUE(encodeCfgString(QChar('K'), r, true, 3).startsWith(k3 + QStringLiteral("U,")));

    r.pyrxTables[4].a[7] = 99;
    // Table 5 is pyrxTables[4]. Four header commas plus 32 values, the last of them ",99,0,0,0,".
    const QString l5 = encodeCfgString(QChar('L'), r, false, 5);
    EXPECT_TRUE(l5.startsWith(QStringLiteral("L,1,5,8,")));
    EXPECT_TRUE(l5.endsWith(QStringLiteral(",99,0,0,0,")));
    EXPECT_EQ(l5.count(QLatin1Char(',')), 4 + 32);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(EncoderTest, AllTablesForms)
{
    CfgRecord r = modelRecord(8);
    const QString all = encodeCfgString(QChar('L'), r, true, 0);
    EXPECT_TRUE(all.startsWith(QStringLiteral("L,8,1,8,")));
    // The letter, the count, 8 x (number, 8, 32 points, marker), the integrity sum.
    EXPECT_EQ(all.count(QLatin1Char(',')), 1 + 1 + 8 * 35 + 1);
    // Each of the eight tables carries exactly one marker, U or F.
    EXPECT_EQ(all.count(QStringLiteral(",U,")) + all.count(QStringLiteral(",F,")), 8);
    EXPECT_TRUE(all.contains(QStringLiteral(",U,8,8,")) || all.contains(QStringLiteral(",F,8,8,")));

    // K writes the model's RTD inputs, M all three outputs.
    EXPECT_TRUE(encodeCfgString(QChar('K'), r, false, 0).startsWith(QStringLiteral("K,3,1,14,")));
    CfgRecord kp = modelRecord(4);
    const QString k = encodeCfgString(QChar('K'), kp, false, 0);
    // A model 4 writes one RTD table where a model 8 writes three.
    EXPECT_TRUE(k.startsWith(QStringLiteral("K,1,1,14,")));
    EXPECT_EQ(k.count(QLatin1Char(',')), 4 + 28);
    EXPECT_TRUE(encodeCfgString(QChar('M'), r, false, 0).startsWith(QStringLiteral("M,3,1,")));
}

TEST_F(EncoderTest, TableNumberOutsideTheRecordIsReported)
{
    const CfgRecord r = modelRecord(8);
    const struct { char letter; int table; const char* expected; } cases[] = {
        {'K', 4, "K,0,"}, {'K', -2, "K,0,"}, {'L', 9, "L,0,"}, {'M', 4, "M,0,"},
    };
    for (const auto& c : cases) {
        ErrorBoxes local;
        EXPECT_EQ(encodeCfgString(QChar(QLatin1Char(c.letter)), r, false, c.table), QString::fromLatin1(c.expected));
        EXPECT_EQ(local.countFor(QStringLiteral("encodeCfgString")), 1) << c.letter << c.table;
    }
}

TEST_F(EncoderTest, BelowProtocol10OnlyTheLetter)
{
    CfgRecord r = modelRecord(4, 0.9f);
    for (QChar letter : QStringLiteral("CDEFGHIJKLMTUVW")) {
        EXPECT_EQ(encodeCfgString(letter, r, false), QString(letter) + QLatin1Char(','));
        const QString unit = QString(letter) + QLatin1Char(',');
        // Even a string that is only the letter gets its integrity field in file mode, as in
        // "C,2298,".
        EXPECT_EQ(encodeCfgString(letter, r, true), unit + integrityField(unit));
    }
    EXPECT_EQ(encodeCfgString(QChar('C'), r, true), QStringLiteral("C,2298,"));
    r.nRecord.number1 = 5;
    r.nRecord.text1 = QStringLiteral("x");
    // N is still written in full below protocol 1.0.
    EXPECT_EQ(encodeCfgString(QChar('N'), r, false), QStringLiteral("N,5,0,x,,0,0,0,0,"));

    CfgRecord zero = modelRecord(4, 0.0f);
    EXPECT_EQ(encodeCfgString(QChar('V'), zero, false), QStringLiteral("V,"));
    // 1.0 and 1.1 share one layout; Weekly and Monthly are always written.
    CfgRecord one = modelRecord(4, 1.0f);
    one.alarms[0].trigger[TriggerMonthly] = -1;
    // 305153 = 43009 + 262144, so the Monthly flag shows as bit 18 of the word at protocol 1.0.
    EXPECT_TRUE(encodeCfgString(QChar('C'), one, false).startsWith(QStringLiteral("C,24,1,305153,")));
    EXPECT_TRUE(encodeCfgString(QChar('F'), one, false).endsWith(QStringLiteral(",150000,0,")));
}

TEST_F(EncoderTest, TextFieldsNeverCarryCommasOrLineEnds)
{
    CfgRecord r = modelRecord(4);
    r.identification = QStringLiteral("Sub,station\r\n4");
    r.notes = QStringLiteral("a,b\rc");
    r.nRecord.text1 = QStringLiteral("KRV,SYS");
    r.nRecord.text2 = QStringLiteral("\r");
    // Commas, CR and LF are dropped, not replaced: "Sub,station\r\n4" becomes "Substation4".
    EXPECT_EQ(encodeCfgString(QChar('I'), r, false), QStringLiteral("I,Substation4,"));
    EXPECT_EQ(encodeCfgString(QChar('U'), r, false), QStringLiteral("U,abc,"));
    EXPECT_EQ(encodeCfgString(QChar('N'), r, false), QStringLiteral("N,0,0,KRVSYS,,0,0,0,0,"));

    // Read back from a file line, every later field is where it belongs.
    CfgRecord back = modelRecord(4);
    r.nRecord.number6 = 66;
    // With the comma gone from text1, number6 is read from its own field of the file line.
    EXPECT_EQ(decodeCfgString(encodeCfgString(QChar('N'), r, true), back, true), CfgDecoded);
    EXPECT_EQ(back.nRecord.text1, QStringLiteral("KRVSYS"));
    EXPECT_EQ(back.nRecord.number6, 66);
    EXPECT_EQ(decodeCfgString(encodeCfgString(QChar('I'), r, true), back, true), CfgDecoded);
    EXPECT_EQ(back.identification, QStringLiteral("Substation4"));
}

TEST_F(EncoderTest, FactorsWithoutNumberTextKeepTheirPlace)
{
    CfgRecord r = modelRecord(4);
    r.rtx[0].calFactorA = std::numeric_limits<float>::quiet_NaN();
    r.rtx[0].calFactorB = 0.25f;
    // NaN has no number text, so its field is left empty while the 0.25 keeps its place, with one
    // report.
    EXPECT_EQ(encodeCfgString(QChar('M'), r, false, 1), QStringLiteral("M,1,1,,0.250000,"));
    EXPECT_EQ(boxes.countFor(QStringLiteral("encodeCfgString")), 1);
}

TEST_F(EncoderTest, LettersOutsideTheListGiveOnlyTheLetter)
{
    const CfgRecord r = modelRecord(4);
    EXPECT_EQ(encodeCfgString(QChar('B'), r, false), QStringLiteral("B,"));
    // B is outside the list and w is not W; each gives only the letter, with one report apiece.
    EXPECT_EQ(encodeCfgString(QChar('w'), r, false), QStringLiteral("w,"));
    EXPECT_EQ(boxes.countFor(QStringLiteral("encodeCfgString")), 2);
}

} // namespace
