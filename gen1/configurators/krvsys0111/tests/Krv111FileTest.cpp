// This configurator's file text after the byte 250: the S line's model and the three older
// layouts brought up to the present record set.
#include "gen1/common/tests/FieldTexts.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"
#include "gen1/configurators/krvsys0111/tests/Krv111Records.h"

#include <gtest/gtest.h>

using namespace krv111test;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QChar kSep(250);

} // namespace

TEST(Krv111File, PresentSLineNamesTheModel)
{
    struct Case
    {
        const char* s;
        const char* text;
        int type;
    };
    const Case cases[] = {
        {"S,0,1,1,1,126983,0,0,", "KPZ with PYRX", 5}, {"S,1,1,0,0,0,0,0,", "NVB", 6},
        {"S,0,0,1,1,126983,0,0,", "KP with PYRX", 4},  {"S,1,1,1,0,0,0,0,", "KP/NVB", 8},
        {"S,0,0,0,0,0,0,1,", "QY", 9},                 {"S,0,0,0,0,0,1,0,", "HW", 7},
        {"S,0,0,0,0,0,0,0,", "RM", 3},
    };
    const QString data = krv111DefaultDataString();
    for (const Case& c : cases) {
        const Krv111FileText f = readKrv111FileText(data + kSep + QString::fromLatin1(c.s) + kCrLf);
        EXPECT_EQ(f.layout, Krv111Layout::Present) << c.s;
        EXPECT_TRUE(f.modelKnown) << c.s;
        EXPECT_EQ(f.fileModelText, QString::fromLatin1(c.text)) << c.s;
        EXPECT_EQ(f.modelType, c.type) << c.s;
        EXPECT_EQ(f.dataString, data) << c.s;
        EXPECT_EQ(f.refusal, QString()) << c.s;
        EXPECT_FALSE(f.twoMasks);
        EXPECT_EQ(sLineOf(f.flags), QString::fromLatin1(c.s)) << c.s;
    }
    // A combination no rule names (NVB and KP without the LTC channel) is not a model.
    EXPECT_FALSE(readKrv111FileText(data + kSep + QStringLiteral("S,1,0,1,0,0,0,0,\r\n")).modelKnown);
}

TEST(Krv111File, SLineOfNoModelsNumbersIsRefused)
{
    // Each flag of a model's S line is 0 or 1 and its PYRX mask a whole number: a line of
    // other fields would be taken as some model, and the S line saved for it would name another.
    const char* const lines[] = {
        "S,1!0,)1,,11,,1,1,", "S,0,0,0,11,0,0,0,", "S,0,0,0,0,0,1,-1,", "S,0,1,1,1,126983,0,0,x",
        "S,0,2,1,1,126983,0,0,", "S,0,1,1,1,12x,0,0,", "S,0,1,1,1,,0,0,", "S,0,1,1,1,99999999999,0,0,",
        "S,0,1,1,1,126983,0,", "S,0,1,1,1,126983,0,0,0,", "S,0,1,1,2,126983,", "S, 0,1,1,1,126983,",
        "T,0,1,1,1,126983,0,0,",
    };
    const QString data = krv111DefaultDataString();
    for (const char* s : lines) {
        const Krv111FileText f = readKrv111FileText(data + kSep + QString::fromLatin1(s) + kCrLf);
        EXPECT_FALSE(f.modelKnown) << s;
        EXPECT_FALSE(f.refusal.isEmpty()) << s;
    }
    // A negative mask is a whole number too.
    EXPECT_TRUE(readKrv111FileText(data + kSep + QStringLiteral("S,0,1,1,1,-1,0,0,") + kCrLf).refusal.isEmpty());
}

TEST(Krv111File, WMasksThatAreNotWholeNumbersAreRefused)
{
    // A mask that begins with no number (or one beyond a 32-bit word) is no mask: the file is
    // refused, not upgraded as the two-mask layout. ("83x1263" is the mask 83, kept as it came.)
    const char* const wLines[] = {"W,-1,8159231,x8331263,", "W,-1,,8331263,", "W,-1,8159231,99999999999,"};
    for (const char* w : wLines) {
        const QString data = withLine(krv111DefaultDataString(), QLatin1Char('W'), QString::fromLatin1(w));
        const Krv111FileText f = readKrv111FileText(data + kSep + QStringLiteral("S,1,1,0,1,126983,0,0,") + kCrLf);
        EXPECT_FALSE(f.refusal.isEmpty()) << w;
        EXPECT_FALSE(f.twoMasks) << w;
    }
    EXPECT_TRUE(readKrv111FileText(krv111DefaultDataString() + kSep + QStringLiteral("S,1,1,0,1,126983,0,0,") + kCrLf)
                    .refusal.isEmpty());
}

// Every field of every record of a file is a whole number a Long holds: each text of the
// table in each field of the defaults is taken, or refused naming its record and field.
TEST(Krv111File, EveryFieldOfEveryRecordIsAWholeNumber)
{
    gen1test::expectEveryFieldOfEveryRecord(krv111DefaultDataString(), krv111RecordLayouts(), [](const QString& data) {
        return readKrv111FileText(data + kSep + QStringLiteral("S,0,0,1,0,0,0,0,") + kCrLf).refusal;
    });
}

TEST(Krv111File, TwoMasksGetTheThirdMaskAndThreeInputs)
{
    const Krv111FileText f = readKrv111FileText(twoMaskData() + kSep + QStringLiteral("S,1,1,0,1,126983,0,0,") + kCrLf);
    EXPECT_TRUE(f.twoMasks);
    EXPECT_EQ(f.dataString, krv111DefaultDataString());
    EXPECT_EQ(recordLine(f.dataString, QLatin1Char('W')), QStringLiteral("W,-1,8159231,8331263,"));
    EXPECT_EQ(recordLine(f.dataString, QLatin1Char('H')).count(QLatin1Char(',')), 65);
    EXPECT_EQ(f.fileModelText, QStringLiteral("NVB with PYRX"));
}

TEST(Krv111File, FiveFieldSLineRecognisedWithItsLineEnd)
{
    QString data = krv111DefaultDataString();
    QString g = recordLine(data, QLatin1Char('G'));
    g.chop(2);
    data = withLine(data, QLatin1Char('G'), g);
    for (const QString& end : {kCrLf, QString()}) {
        const Krv111FileText f = readKrv111FileText(data + kSep + QStringLiteral("S,0,1,1,1,126983,") + end);
        EXPECT_EQ(f.layout, Krv111Layout::FiveFieldSLine);
        EXPECT_EQ(f.fileModelText, QStringLiteral("KPZ with PYRX"));
        EXPECT_EQ(f.modelType, 5);
        EXPECT_EQ(recordLine(f.dataString, QLatin1Char('G')), g + QStringLiteral("0,"));
        EXPECT_EQ(recordLine(f.dataString, QLatin1Char('G')).count(QLatin1Char(',')), 16);
        EXPECT_FALSE(f.flags.hwFlag || f.flags.qyFlag);
        EXPECT_EQ(f.flags.pyrxMask, kAllPyrxInputs);
    }
}

TEST(Krv111File, OldestLayoutUpgradedWithWLastAndWhole)
{
    const QString list = krv111DefaultSettingList(false);
    const Krv111FileText f = readKrv111FileText(oldestData() + kSep + list + kCrLf);
    EXPECT_EQ(f.layout, Krv111Layout::Oldest);
    EXPECT_FALSE(f.modelKnown);
    QString expected = krv111DefaultDataString();
    // The G field the upgrade adds is 0.
    expected = withLine(expected, QLatin1Char('G'), QStringLiteral("G,1,-40,0,1,1,0,0,0,0,0,0,0,1,1,0,"));
    EXPECT_EQ(f.dataString, expected);
    // Every line ends with CR LF, the moved W line too.
    const QStringList lines = f.dataString.split(kCrLf);
    EXPECT_EQ(lines.at(lines.size() - 2), QStringLiteral("W,-1,8159231,8331263,"));
    EXPECT_TRUE(lines.last().isEmpty());

    // 101 characters after the byte make a file of this layout; 100 do not.
    const QString shortTail = QStringLiteral("S,0,0,1,1,126983,0,0,").leftJustified(98, QLatin1Char(' ')) + kCrLf;
    ASSERT_EQ(shortTail.size(), 100);
    EXPECT_NE(readKrv111FileText(krv111DefaultDataString() + kSep + shortTail).layout, Krv111Layout::Oldest);
    const Krv111FileText longTail = readKrv111FileText(krv111DefaultDataString() + kSep + shortTail + QLatin1Char(' '));
    EXPECT_EQ(longTail.layout, Krv111Layout::Oldest);
    // ... whose records are of the present layout: no upgrade is made to them a second time.
    EXPECT_FALSE(longTail.refusal.isEmpty());
}

TEST(Krv111File, RecordEdits)
{
    const QString d = QStringLiteral("G,1,\r\nH,5,\r\nW,1,2,\r\n");
    EXPECT_EQ(appendToRecord(d, QLatin1Char('G'), QStringLiteral("0,")), QStringLiteral("G,1,0,\r\nH,5,\r\nW,1,2,\r\n"));
    EXPECT_EQ(prependToRecord(d, QLatin1Char('H'), QStringLiteral("7,")), QStringLiteral("G,1,\r\nH,7,5,\r\nW,1,2,\r\n"));
    EXPECT_EQ(appendToRecord(d, QLatin1Char('F'), QStringLiteral("0,")), d);
    EXPECT_EQ(moveWLineLast(QStringLiteral("W,1,2,\r\nG,1,\r\n")), QStringLiteral("G,1,\r\nW,1,2,8331263,\r\n"));
    // A letter inside a line is not a record start.
    EXPECT_EQ(appendToRecord(QStringLiteral("J,G,\r\nG,1,\r\n"), QLatin1Char('G'), QStringLiteral("0,")),
              QStringLiteral("J,G,\r\nG,1,0,\r\n"));
}
