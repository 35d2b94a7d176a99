// The configuration note's accessors and the entry range check, on the J5W line's level-6 default.
#include "gen1/common/ConfigNote.h"
#include "gen1/common/RecordLayouts.h"
#include "gen1/common/RecordLineFraming.h"
#include "tests/FieldTexts.h"
#include "tests/J5wDefaults.h"

#include <gtest/gtest.h>

namespace {
struct Level6Note : testing::Test
{
    void SetUp() override
    {
        note.dataString.setText(kJ5wLevel6);
        note.noteModified = false;
    }
    ConfigNote note;
};
} // namespace

TEST_F(Level6Note, FieldsOfRecordsByKey)
{
    const struct { const char* key; int n; qint32 value; } cases[] = {
        {"G,", 1, 2}, {"G,", 2, -40}, {"G", 2, -40}, {"F,", 2, 5000}, {"E,", 3, 20000}, {"J,", 23, 0},
        {"H,", 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getSys(note.dataString, QString::fromLatin1(c.key), c.n), c.value) << c.key << " " << c.n;
    EXPECT_FALSE(note.noteModified);
}

TEST_F(Level6Note, SetSysReplacesOneFieldAndMarksTheNote)
{
    setSys(note.dataString, 6, QStringLiteral("W,"), QStringLiteral("-3"), 1);
    EXPECT_TRUE(note.dataString.text().startsWith(QStringLiteral("W,-3,\r\nG,2,-40,")));
    EXPECT_TRUE(note.noteModified);
    setSys(note.dataString, 6, QStringLiteral("G,"), QStringLiteral("-45"), 2);
    EXPECT_EQ(getTxtCfg(note.dataString, QStringLiteral("G"), QString()), QStringLiteral(",2,-45,0,1,1,0,0,0,0,"));
    // An absent record: nothing changes.
    const QString before = note.dataString.text();
    note.noteModified = false;
    setSys(note.dataString, 6, QStringLiteral("H,"), QStringLiteral("1"), 1);
    EXPECT_EQ(note.dataString.text(), before);
    EXPECT_FALSE(note.noteModified);
}

// A short record: its missing fields read as a missing record does, and writing them changes
// nothing, never the next line.
TEST(ConfigNote, AFieldIsFoundOnlyInsideItsLine)
{
    const QString note = QStringLiteral("W,-1,\r\nI,5,\r\nJ,1,2,\r\nG,7,8\r\n");
    const struct { const char* key; int n; qint32 value; const char* after; } cases[] = {
        {"I,", 1, 5, "W,-1,\r\nI,9,\r\nJ,1,2,\r\nG,7,8\r\n"},
        {"I,", 2, 0, nullptr},
        {"I,", 3, 0, nullptr},
        {"W,", 2, 0, nullptr},
        {"J,", 2, 2, "W,-1,\r\nI,5,\r\nJ,1,9,\r\nG,7,8\r\n"},
        // The last field of a line without its final ",": up to the line's end.
        {"G,", 2, 8, "W,-1,\r\nI,5,\r\nJ,1,2,\r\nG,7,9\r\n"},
        {"G,", 3, 0, nullptr},
    };
    for (const auto& c : cases) {
        ConfigNote n;
        n.dataString.setText(note);
        n.noteModified = false;
        EXPECT_EQ(getSys(n.dataString, QString::fromLatin1(c.key), c.n), c.value) << c.key << c.n;
        setSys(n.dataString, 6, QString::fromLatin1(c.key), QStringLiteral("9"), c.n);
        EXPECT_EQ(n.dataString.text(), c.after ? QString::fromLatin1(c.after) : note) << c.key << c.n;
        EXPECT_EQ(n.noteModified, c.after != nullptr) << c.key << c.n;
    }
}

TEST(ConfigNote, FieldsOfATextAndOfALine)
{
    const struct { const char* text; int n; const char* field; } csv[] = {
        {"V,12,3", 3, "3"}, {"V,12,3,", 4, ""}, {"V", 2, ""}, {"V,12,3,", 1, "V"}, {"V,12,3", 0, ""},
    };
    for (const auto& c : csv)
        EXPECT_EQ(getTextFromCsv(QString::fromLatin1(c.text), c.n), QString::fromLatin1(c.field)) << c.text;
    const struct { const char* line; int n; qint32 value; } data[] = {
        {"G,2,-40,", 2, -40}, {"G,2", 1, 0}, {"G,2,-40,", 0, 0}, {"G,2,-40,", 3, 0}, {"G,2.5,3.5,", 1, 2},
        {"G,2.5,3.5,", 2, 4},
    };
    for (const auto& c : data)
        EXPECT_EQ(getData(QString::fromLatin1(c.line), c.n), c.value) << c.line << " " << c.n;
}

TEST(ConfigNote, SettingListLines)
{
    NoteBox list;
    list.setText(QStringLiteral("RTD 1 OFFSET: 0 \xb0" "C\r\nPOWER RATING: 20 MVA\r\nEND"));
    setText(list, QStringLiteral("POWER RATING: "), QStringLiteral(" 65.5 MVA"));
    EXPECT_EQ(list.text(), QStringLiteral("RTD 1 OFFSET: 0 \xb0" "C\r\nPOWER RATING:  65.5 MVA\r\nEND"));
    // The last line without its CR LF, and an absent label: nothing changes.
    setText(list, QStringLiteral("END"), QStringLiteral("X"));
    setText(list, QStringLiteral("ALARM 1: "), QStringLiteral("X"));
    EXPECT_EQ(list.text(), QStringLiteral("RTD 1 OFFSET: 0 \xb0" "C\r\nPOWER RATING:  65.5 MVA\r\nEND"));
}

TEST(ConfigNote, RecordAnswersReplaceTheirLineOrAreAppended)
{
    ConfigNote note;
    note.dataString.setText(QStringLiteral("W,-1,\r\nG,2,-40,0,1,1,0,0,0,0,\r\n"));
    setTxtCfg(note.dataString, QStringLiteral("G"), QString(), QStringLiteral("G,1,-40,0,1,1,0,0,0,0,"), false);
    setTxtCfg(note.dataString, QStringLiteral("I"), QString(), QStringLiteral("I,1,0,"), false);
    EXPECT_EQ(note.dataString.text(), QStringLiteral("W,-1,\r\nG,1,-40,0,1,1,0,0,0,0,\r\nI,1,0,\r\n"));
    // A text that lacks its last CR LF keeps its last line.
    note.dataString.setText(QStringLiteral("W,-1,"));
    setTxtCfg(note.dataString, QStringLiteral("G"), QString(), QStringLiteral("G,2,"), false);
    EXPECT_EQ(note.dataString.text(), QStringLiteral("W,-1,\r\nG,2,\r\n"));
}

TEST(ConfigNote, KeyLinesAreMarkedWhenChangedAndCleanAfterARetrieve)
{
    ConfigNote note;
    NoteBox& data = note.dataString;
    data.setText(QStringLiteral("*MN105\r\nRZ10100\r\n*RTX00030FA04E2000000640\r\n"));
    EXPECT_EQ(getSysHex(data, QStringLiteral("RZ1")), QStringLiteral("0100"));
    EXPECT_EQ(getSysHex(data, QStringLiteral("CHR00")), QStringLiteral("00"));
    // A retrieve (tag "S") stores the unit's values unmarked.
    data.tag = QStringLiteral("S");
    for (const auto& [key, index, value] : {std::tuple{"MN1", "", "05"}, std::tuple{"RZ1", "", "0101"},
                                            std::tuple{"RTX", "00", "030FA04E2000000640"}})
        setTxtCfg(data, QString::fromLatin1(key), QString::fromLatin1(index), QString::fromLatin1(value), false);
    EXPECT_EQ(data.text(), QStringLiteral("MN105\r\nRZ10101\r\nRTX00030FA04E2000000640\r\n"));
    data.tag.clear();
    // A changed store marks its line; an unchanged one does not, unless forced.
    setTxtCfg(data, QStringLiteral("RZ1"), QString(), QStringLiteral("0102"), false);
    setTxtCfg(data, QStringLiteral("MN1"), QString(), QStringLiteral("05"), false);
    EXPECT_EQ(data.text(), QStringLiteral("MN105\r\n*RZ10102\r\nRTX00030FA04E2000000640\r\n"));
    setTxtCfg(data, QStringLiteral("MN1"), QString(), QStringLiteral("05"), true);
    setTxtCfg(data, QStringLiteral("RZ1"), QString(), QStringLiteral("0102"), false);   // stays marked
    setTxtCfg(data, QStringLiteral("ALM"), QStringLiteral("01"), QStringLiteral("00"), false);   // appended unmarked
    EXPECT_EQ(data.text(), QStringLiteral("*MN105\r\n*RZ10102\r\nRTX00030FA04E2000000640\r\nALM0100\r\n"));
    // Key format: setSys replaces the rest of the key's line.
    setSys(data, 3, QStringLiteral("RTX00"), QStringLiteral("01"), 7);
    EXPECT_EQ(getSysHex(data, QStringLiteral("RTX00")), QStringLiteral("01"));
}

TEST(ConfigNote, RangeCheckOfAnEntry)
{
    const struct {
        const char* text; float low, high; const char* format; bool ok; const char* after;
    } cases[] = {
        {"12.345", 0, 999.99f, "0.00", true, "12.35"},
        {"1000", 0, 999.99f, "0.00", false, "1000"},
        {"1.25", -25, 25, "0.0", true, "1.3"},
        {"-25", -25, 25, "0.0", true, "-25.0"},
        {"175.85", 0, 250, "0.0", true, "175.9"},
        {"-0.4", -20, -0.4f, "0.00", true, "-0.40"},   // compared in single precision
        // Text that is not a number is neither read as 0 nor by its leading number.
        {" 7x", 0, 10, "0", false, " 7x"},
        {"abc", 0, 999.99f, "0.00", false, "abc"},
        {"", -5, 5, "0", false, ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        QString message = QStringLiteral("first\r\n");
        EXPECT_EQ(checkTxtLim(text, c.low, c.high, QString::fromLatin1(c.format), QStringLiteral("Power rate"),
                              QStringLiteral(" MVA"), message),
                  c.ok)
            << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.text;
        if (c.ok)
            EXPECT_EQ(message, QStringLiteral("first\r\n")) << c.text;
        else
            EXPECT_TRUE(message.startsWith(QStringLiteral("first\r\nPower rate value ")) && message.endsWith(QStringLiteral(" MVA.\r\n")))
                << c.text;
    }
    for (const auto& [typed, line] : {
             std::pair{"1000", "Power rate value out of range. Use a value between 0.00 to 999.99 MVA.\r\n"},
             std::pair{"abc", "Power rate value (abc) is not a number. Use a value between 0.00 to 999.99 MVA.\r\n"},
             std::pair{" 1e3 ", "Power rate value (1e3) is not a number. Use a value between 0.00 to 999.99 MVA.\r\n"},
             std::pair{"", "Power rate value () is not a number. Use a value between 0.00 to 999.99 MVA.\r\n"},
         }) {
        QString text = QString::fromLatin1(typed);
        QString message;
        EXPECT_FALSE(checkTxtLim(text, 0, 999.99f, QStringLiteral("0.00"), QStringLiteral("Power rate"), QStringLiteral(" MVA"), message));
        EXPECT_EQ(message, QString::fromLatin1(line));
        EXPECT_EQ(text, QString::fromLatin1(typed)) << "a refused entry keeps what was typed";
    }
}

TEST(ConfigNote, LinesThatCannotBeSent)
{
    const RecordLayouts j5w = recordLayoutsOf(kJ5wLevel6, QStringLiteral("WCDEFGIJ"));
    const struct { const char* note; int level; bool ok; const char* refused; } cases[] = {
        {"W,-1,\r\nG,2,-40,0,1,1,0,0,0,0,\r\n", 6, true, ""},
        {"W,-1,\r\nC,1,2,:00CT,5,4,0,\r\n", 6, false, "\"C,1,2,:00CT,5,4,0,\""},
        {"W,-1\r\n", 6, false, "\"W,-1\""},
        {"W,-1,\r\n\r\n", 6, false, "\"\""},
        {"W,-1,\rX,\r\n", 5, false, "\"W,-1,<13>X,\""},   // the control character written out
        {"w,-1,\r\n", 5, false, "\"w,-1,\""},
        {"W,-1,", 6, true, ""},   // no whole line: nothing to send
        // Letters the retrieve does not read: the calibration point and the clock.
        {"W,-1,\r\nZ,0,1,-900,\r\n", 6, false, "The Z record \"Z,0,1,-900,\" is not one this program reads."},
        {"S,2013,7,10,8,50,5,\r\n", 6, false, "The S record"},
        // A record of another layout: the short I would take J's place.
        {"W,-1,\r\nI,0,\r\nJ,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n", 6, false,
         "The I record \"I,0,\" has 1 field where this program reads 2."},
        {"W,-1,\r\nW,-1,\r\n", 6, false, "The W record is there twice."},
        {"MN10A\r\n*RZ10100\r\nRTX01030FA0\r\n", 3, true, ""},
        {"MN10a\r\n", 3, false, "\"MN10a\""},
        {"MN1,0A\r\n", 2, false, "\"MN1,0A\""},
    };
    for (const auto& c : cases) {
        QString refusal = QStringLiteral("-");
        EXPECT_EQ(noteSendable(QString::fromLatin1(c.note), c.level, j5w, &refusal), c.ok) << c.note;
        if (c.ok)
            EXPECT_TRUE(refusal.isEmpty()) << c.note;
        else
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.refused))) << c.note << ": " << refusal.toStdString();
    }
}

TEST(RecordLayouts, EntryOfRecordsAndDataStrings)
{
    // The layouts of a line with an older count allowed for G.
    const RecordLayouts layouts = recordLayoutsOf(kJ5wLevel6).allowing(QLatin1Char('G'), 8);
    EXPECT_EQ(layouts.letters(), QStringLiteral("WGFCDEIJ"));
    const QString g9 = QStringLiteral("G,2,-40,0,1,1,0,0,0,0,");
    const struct { QString data; const char* refusal; } cases[] = {
        {kJ5wLevel6, ""},
        {QString(kJ5wLevel6).replace(g9, QStringLiteral("G,2,-40,0,1,1,0,0,0,")), ""},
        {QString(kJ5wLevel6).replace(g9, QStringLiteral("G,2,")), "The G record \"G,2,\" has 1 field where this program reads 9 or 8."},
        {QString(kJ5wLevel6).replace(g9 + QStringLiteral("\r\n"), QString()), "The G record is missing."},
        {kJ5wLevel6 + QStringLiteral("S,1,\r\n"), "The S record \"S,1,\" is not one this program reads."},
        {kJ5wLevel6.left(kJ5wLevel6.size() - 2), "has no line end."},
        {kJ5wLevel6 + QStringLiteral("END"), "The line \"END\" has no line end."},
        {QStringLiteral("hello") + kJ5wLevel6, "The line \"helloW,-1,\" is not a record."},
    };
    for (const auto& c : cases) {
        const QString refusal = dataStringRefusal(c.data, layouts);
        if (*c.refusal)
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.refusal))) << refusal.toStdString();
        else
            EXPECT_EQ(refusal, QString()) << c.data.toStdString();
    }
    // A unit's answer: one record, no line end.
    EXPECT_EQ(recordRefusal(QStringLiteral("J,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,"), layouts), QString());
    EXPECT_FALSE(recordRefusal(QStringLiteral("C,0,20,700,10,"), layouts).isEmpty());
    EXPECT_FALSE(recordRefusal(QString(), layouts).isEmpty());
    EXPECT_FALSE(recordRefusal(QStringLiteral("W,-1,"), RecordLayouts{}).isEmpty());
}

// A record's field is a whole number a Long holds, wherever the record enters: the table of
// field texts in the first, a middle and the last field; the refusal names the record and
// the field, the line cut and its control characters written out.
TEST(RecordLayouts, EveryFieldIsAWholeNumberALongHolds)
{
    const RecordLayouts layouts = recordLayoutsOf(kJ5wLevel6);
    const QString g = QStringLiteral("G,2,-40,0,1,1,0,0,0,0,");
    for (const gen1test::FieldText& t : gen1test::kFieldTexts) {
        for (int n : {1, 5, 9}) {
            if (!gen1test::keepsFieldCount(g, n, t.text))
                continue;
            const QString line = gen1test::withFieldText(g, n, t.text);
            const QString refusal = recordRefusal(line, layouts);
            if (t.taken) {
                EXPECT_EQ(refusal, QString()) << line.toStdString();
                continue;
            }
            EXPECT_EQ(refusal, QStringLiteral("The G record \"") + line.left(40) + (line.size() > 40 ? "..." : "")
                                   + gen1test::fieldRefusalEnd(n, t.text))
                << line.toStdString();
        }
    }
    EXPECT_TRUE(isWholeNumberField(u"007"));
    EXPECT_TRUE(isWholeNumberField(u"-0"));
    EXPECT_TRUE(isWholeNumberField(u"00000000000000000002147483647"));
    EXPECT_FALSE(isWholeNumberField(u"+-1"));
    // The number a field begins with, as the reader takes it.
    EXPECT_TRUE(isWholeNumberField(u"1e3"));
    EXPECT_TRUE(isWholeNumberField(u"0x10"));
    EXPECT_TRUE(isWholeNumberField(u" 700"));
    EXPECT_TRUE(isWholeNumberField(u"700.5"));
    EXPECT_TRUE(isWholeNumberField(u"4294967295"));
    EXPECT_FALSE(isWholeNumberField(u"4294967296"));
    EXPECT_FALSE(isWholeNumberField(u"x10"));
    EXPECT_FALSE(isWholeNumberField(u"0x1F"));   // "F" could be taken for a record's key
    EXPECT_FALSE(isWholeNumberField(u"\u0661"));   // a digit of another script
    EXPECT_EQ(recordRefusal(QStringLiteral("W,\x01\x7f\x85,"), layouts),
              QStringLiteral("The line \"W,<1><127><133>,\" is not a record."));
    EXPECT_EQ(recordRefusal(QStringLiteral("W,\x85\xa0,"), layouts),
              QStringLiteral("The W record \"W,<133>\u00a0,\" has field 1 \"<133>\u00a0\", which is not a number this "
                             "program reads (one from -2147483648 to 4294967295 at its start, and no capital letter)."));
}

// The answers to the single queries: the identity "V" and the upload password "P".
TEST(RecordLayouts, SingleAnswers)
{
    const struct { const char* answer; int least; const char* refusal; } cases[] = {
        {"V,5205,1,10,", 1, ""},
        {"V,8211,2,0,0,0,1,0,0,0,0,0,0,", 12, ""},
        {"V,8211,2,0,0,0,1,0,0,0,0,0,", 12, "The V answer \"V,8211,2,0,0,0,1,0,0,0,0,0,\" has 11 fields where this program reads 12."},
        {"V,", 1, "has 0 fields where this program reads 1."},
        {"V,5205,1,abc,", 1, "has field 3 \"abc\", which is not a number this program reads"},
        {"V,5205,,10,", 1, "has field 2 \"\""},
        {"V,52050000000,1,10,", 1, "has field 1 \"52050000000\""},
        {"P,abc,", 1, "The V answer \"P,abc,\" is not a record of that letter."},
        {"V,5205", 1, "is not a record of that letter."},
    };
    for (const auto& c : cases) {
        const QString refusal = singleAnswerRefusal(QString::fromLatin1(c.answer), QLatin1Char('V'), c.least);
        if (*c.refusal)
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.refusal))) << c.answer << ": " << refusal.toStdString();
        else
            EXPECT_EQ(refusal, QString()) << c.answer;
    }
    EXPECT_EQ(singleAnswerRefusal(QStringLiteral("P,1234,"), QLatin1Char('P'), 1), QString());
    EXPECT_EQ(singleAnswerRefusal(QStringLiteral("P,12 34,"), QLatin1Char('P'), 1), QString());   // 12
    EXPECT_FALSE(singleAnswerRefusal(QStringLiteral("P,x1234,"), QLatin1Char('P'), 1).isEmpty());
    EXPECT_FALSE(singleAnswerRefusal(QString(), QLatin1Char('P'), 1).isEmpty());
}

// Each value outside its field's range is named with its record, field, name and range. A
// bound may be another field, of the record or of another; a range may hold only for some
// values of a field (an alarm's source bits); a sentinel the layout defines passes and is named
// among what is allowed.
TEST(RecordLayouts, ValuesOutsideTheirRanges)
{
    RecordLayouts layouts = recordLayoutsOf(QStringLiteral("E,4000,20000,\r\nF,300,\r\nC,0,500,\r\nJ,1,\r\n"));
    FieldRange zero{QLatin1Char('E'), 1, QStringLiteral("zero scale"), 0, 24000};
    zero.highField = 2;
    FieldRange full{QLatin1Char('E'), 2, QStringLiteral("full scale"), 0, 24000};
    full.lowField = 1;
    FieldRange degrees{QLatin1Char('C'), 2, QStringLiteral("set point"), -400, 2500};
    degrees.whenField = 1;
    degrees.whenMask = 60;
    degrees.whenValues = {4};
    degrees.whenNot = true;
    FieldRange amperes = degrees;
    amperes.low = 0;
    amperes.high = 32767;
    amperes.whenNot = false;
    amperes.boundLetter = QLatin1Char('F');
    amperes.highField = 1;
    FieldRange month{QLatin1Char('J'), 1, QStringLiteral("month"), 1, 12};
    month.sentinels = {-1};
    layouts.ranges = {zero, full, degrees, amperes, month};

    const auto data = [](const char* e, const char* f, const char* c, const char* j) {
        return QStringLiteral("E,%1,\r\nF,%2,\r\nC,%3,\r\nJ,%4,\r\n")
            .arg(QLatin1String(e), QLatin1String(f), QLatin1String(c), QLatin1String(j));
    };
    const struct { QString data; QStringList named; } cases[] = {
        {data("4000,20000", "300", "0,2500", "12"), {}},
        {data("4000,3995", "300", "0,0", "1"),
         {QStringLiteral("The E record, field 1 (zero scale), holds 4000, where 0 to 3995 (field 2) is allowed."),
          QStringLiteral("The E record, field 2 (full scale), holds 3995, where 4000 (field 1) to 24000 is allowed.")}},
        {data("0,0", "300", "0,99999", "13"),
         {QStringLiteral("The C record, field 2 (set point), holds 99999, where -400 to 2500 is allowed."),
          QStringLiteral("The J record, field 1 (month), holds 13, where 1 to 12 or -1 is allowed.")}},
        // Source 1 (bits 2 to 5 of 5) counts in amperes up to F field 1.
        {data("0,0", "300", "5,301", "-1"),
         {QStringLiteral("The C record, field 2 (set point), holds 301, where 0 to 300 (F field 1) is allowed.")}},
        {data("0,0", "3000", "4,2600", "2147483647"),
         {QStringLiteral("The J record, field 1 (month), holds 2147483647, where 1 to 12 or -1 is allowed.")}},
        // A field that begins with no number is the gate's to refuse, not named here; one that
        // does is the number it begins with, rounded half to even, 2^31 and above the negative Long.
        {data("0,0", "300", "0,abc", "x1"), {}},
        {data("0,0", "300", "0, 2499.5", "12.0"), {}},
        {data("0,0", "300", "0,2500.5x", "0x1"),
         {QStringLiteral("The J record, field 1 (month), holds 0, where 1 to 12 or -1 is allowed.")}},
        {data("0,0", "300", "0,4294967295", "12"), {}},
        {data("0,0", "300", "0,2147483648", "12"),
         {QStringLiteral("The C record, field 2 (set point), holds -2147483648, where -400 to 2500 is allowed.")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outOfRangeValues(c.data, layouts), c.named) << c.data.toStdString();
        EXPECT_EQ(outOfRangeText(c.named, QStringLiteral("Intro")).isEmpty(), c.named.isEmpty());
    }
    EXPECT_EQ(outOfRangeText({QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("Intro")),
              QStringLiteral("Intro\r\na\r\nb"));
}

// A day is judged against the month its record holds (29 February passes, as the pickers
// allow it); a month outside its own range leaves the day to the plain 1 to 31.
TEST(RecordLayouts, DayAgainstItsMonth)
{
    RecordLayouts layouts = recordLayoutsOf(QStringLiteral("J,1,1,\r\n"));
    FieldRange month{QLatin1Char('J'), 1, QStringLiteral("month"), 1, 12};
    FieldRange day{QLatin1Char('J'), 2, QStringLiteral("day"), 1, 31};
    day.monthField = 1;
    layouts.ranges = {month, day};
    const struct { const char* j; QStringList named; } cases[] = {
        {"1,31", {}},
        {"2,29", {}},
        {"12,31", {}},
        {"2,30", {QStringLiteral("The J record, field 2 (day), holds 30, where 1 to 29 (month 2 in field 1) is allowed.")}},
        {"4,31", {QStringLiteral("The J record, field 2 (day), holds 31, where 1 to 30 (month 4 in field 1) is allowed.")}},
        {"6,0", {QStringLiteral("The J record, field 2 (day), holds 0, where 1 to 30 (month 6 in field 1) is allowed.")}},
        {"13,31", {QStringLiteral("The J record, field 1 (month), holds 13, where 1 to 12 is allowed.")}},
        {"0,32", {QStringLiteral("The J record, field 1 (month), holds 0, where 1 to 12 is allowed."),
                  QStringLiteral("The J record, field 2 (day), holds 32, where 1 to 31 is allowed.")}},
    };
    for (const auto& c : cases) {
        const QString data = QStringLiteral("J,%1,\r\n").arg(QLatin1String(c.j));
        EXPECT_EQ(outOfRangeValues(data, layouts), c.named) << c.j;
    }
}

// The fields that go back as they came though the program writes numbers otherwise: a number
// not in its plain form, named with what it reads as, and the fields after the longest layout.
TEST(RecordLayouts, FieldsKeptAsTheyCameAreNamed)
{
    RecordLayouts layouts;
    layouts.records = {{QLatin1Char('C'), {3}}, {QLatin1Char('G'), {1, 2}}};
    EXPECT_EQ(asCameFields(QStringLiteral("C,+5,-0,700,\r\nG,2,\r\n"), layouts),
              (QStringList{QStringLiteral("The C record, field 1, holds \"+5\", read as 5."),
                           QStringLiteral("The C record, field 2, holds \"-0\", read as 0.")}));
    EXPECT_EQ(asCameFields(QStringLiteral("C,1, 2,3.5,7,x,\r\nG,1,2,3,\r\n"), layouts),
              (QStringList{QStringLiteral("The C record, field 2, holds \" 2\", read as 2."),
                           QStringLiteral("The C record, field 3, holds \"3.5\", read as 4."),
                           QStringLiteral("The C record holds 2 fields after its layout of 3: \"7,x\"."),
                           QStringLiteral("The G record holds 1 field after its layout of 2: \"3\".")}));
    EXPECT_TRUE(asCameFields(QStringLiteral("C,1,2,3,\r\nG,1,\r\n"), layouts).isEmpty());
    EXPECT_EQ(recordRefusal(QStringLiteral("C,1,2,3,4,"), layouts), QString());
    EXPECT_EQ(recordRefusal(QStringLiteral("G,1,2,3,"), layouts), QString());
    EXPECT_FALSE(recordRefusal(QStringLiteral("C,1,2,"), layouts).isEmpty());
}

// A field after the longest layout is kept whatever it holds, empty or no number at all, but a
// text a search of the data string would misread: a capital letter (a record's key) or a byte
// that ends a data string in a file. A field of the layout is still a number.
TEST(RecordLayouts, FieldsAfterTheLayoutAreAnyTextASearchCannotMisread)
{
    RecordLayouts layouts;
    layouts.records = {{QLatin1Char('C'), {3}}};
    const struct
    {
        QString line;
        bool taken;
    } cases[] = {
        {QStringLiteral("C,1,2,3,,"), true},
        {QStringLiteral("C,1,2,3,x,"), true},
        {QStringLiteral("C,1,2,3, ,"), true},
        {QStringLiteral("C,1,2,3,1x,"), true},
        {QStringLiteral("C,1,2,3,7,,x y,"), true},
        {QStringLiteral("C,1,2,3,7") + QChar(0xB0) + QLatin1Char(','), true},
        {QStringLiteral("C,1,2,3,xF,"), false},
        {QStringLiteral("C,1,2,3,7") + QChar(0xF9) + QLatin1Char(','), false},
        {QStringLiteral("C,1,2,x,7,"), false},
        {QStringLiteral("C,1,2,7") + QChar(0xFA) + QStringLiteral(",7,"), false},
        {QStringLiteral("C,1,2,,7,"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QString refusal = recordRefusal(c.line, layouts);
        EXPECT_EQ(refusal.isEmpty(), c.taken) << refusal.toStdString();
        EXPECT_EQ(recordLinesRefusal({c.line}, layouts).isEmpty(), c.taken);
    }
    EXPECT_EQ(recordRefusal(QStringLiteral("C,1,2,3,xF,"), layouts),
              QStringLiteral("The C record \"C,1,2,3,xF,\" has field 4 \"xF\" after its layout, which holds a capital "
                             "letter: a search for a record would take it for one."));
    // A number with a separator byte after it would end a saved file's records there.
    EXPECT_EQ(recordRefusal(QStringLiteral("C,1,2,7") + QChar(0xF9) + QStringLiteral(","), layouts),
              QStringLiteral("The C record \"C,1,2,7\xF9,\" has field 3 \"7\xF9\", which holds a separator byte: a "
                             "saved file would end its records there."));
    EXPECT_EQ(asCameFields(QStringLiteral("C,1,2,3,,x,\r\n"), layouts),
              QStringList{QStringLiteral("The C record holds 2 fields after its layout of 3: \",x\".")});
}

TEST(RecordLineFraming, ReplyChecksumAfterTrimming)
{
    const QByteArray g = QByteArray(":00AG,2,-40,0,1,1,-200,-200,0,0,") + char(6) + char(13) + ",\r";
    const QByteArray e = QByteArray(":00AE,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,") + char(12)
        + char(128) + ",\r";
    const struct { QByteArray reply; bool ok; QByteArray trimmed; } cases[] = {
        {g, true, g.left(g.size() - 1)},
        {e, true, e.left(e.size() - 1)},
        {g + "XYZ", true, g.left(g.size() - 1)},              // bytes after "," CR
        {g + ":00AZ,1,\x01\x02,\r", false, {}},                // another frame after it: its sum is checked
        {QByteArray(":00AG,2,") + char(0) + char(1) + ",\r", false, {}},
        {"12345", false, {}},                                  // short and never "," CR
        {QByteArray(":00AW,-1,") + char(1) + char(233) + ",\r", false, {}},
    };
    for (const auto& c : cases) {
        QString reply = QString::fromLatin1(c.reply);
        EXPECT_EQ(verifyCsQ(reply), c.ok) << c.reply.toStdString();
        if (c.ok)
            EXPECT_EQ(reply, QString::fromLatin1(c.trimmed)) << c.reply.toStdString();
    }
}
