/*
 * Checks the code-to-text lists: loadNameLists for a record, the separate list helpers, and
 * lookups out of range. It also checks channel names rewritten from a record's input functions and
 * the long module input names with their DC flag. At the end it checks the case-sensitive record
 * letter conversion of CfgLetter.
 */
#include "common/record/CfgRecord.h"
#include "common/record/NameLists.h"

#include <gtest/gtest.h>

namespace {

// Builds a QStringList from Latin-1 literals so the expected lists stay on a few lines.
QStringList latin1List(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names)
        list << QString::fromLatin1(n);
    return list;
}

TEST(NameLists, ExactTexts)
{
    CfgRecord r;
    // Protocol 1.1 selects the newer relay function names; OldProtocolNamesFanAndPump shows the
    // older ones.
    r.protocolVersion = 1.1f;
    const NameLists lists = loadNameLists(r);

    // 26 source names; the samples pin channel, aggregate, module auxiliary and winding entries at
    // fixed indexes.
    EXPECT_EQ(lists.sourceNames.size(), 26);
    EXPECT_EQ(lists.sourceNames.at(0), QStringLiteral("Channel 1"));
    EXPECT_EQ(lists.sourceNames.at(8), QStringLiteral("Highest Current"));
    EXPECT_EQ(lists.sourceNames.at(12), QStringLiteral("Deviation Temp"));
    EXPECT_EQ(lists.sourceNames.at(13), QStringLiteral("PYRX Aux 1"));
    EXPECT_EQ(lists.sourceNames.at(20), QStringLiteral("PYRX Aux 8"));
    EXPECT_EQ(lists.sourceNames.at(22), QStringLiteral("Sensor Failure"));
    EXPECT_EQ(lists.sourceNames.at(25), QStringLiteral("Winding 3 LOL"));

    EXPECT_EQ(lists.inputFunctionNames.size(), 17);
    EXPECT_EQ(lists.inputFunctionNames.at(3), QStringLiteral("X-Winding Temp"));
    EXPECT_EQ(lists.inputFunctionNames.at(16), QStringLiteral("Top Oil 3 Temp"));

    EXPECT_EQ(lists.relayFunctionNames,
              latin1List({"None", "Alarm", "ONAF", "OFAN", "OFAF", "ODAN", "ODAF", "Spray", "Supervisor",
                          "Redundant 1", "Redundant 2", "Redundant 3", "Redundant 4", "Redundant 5",
                          "Redundant 6", "Change"}));
    EXPECT_EQ(lists.triggerNames, latin1List({"Daily", "Weekly", "Monthly", "Calendar"}));
    EXPECT_EQ(lists.pyrxInputTypeNames, latin1List({"V AC", "V DC", "A AC", "mA DC", "Dry Contact"}));
    EXPECT_EQ(lists.pyrxRangeNames.size(), 11);
    EXPECT_EQ(lists.pyrxRangeNames.at(3), QStringLiteral("75 V DC"));
    EXPECT_EQ(lists.pyrxRangeNames.at(10), QStringLiteral("Amps AC"));
    EXPECT_EQ(lists.fluidTypeNames, latin1List({"Silicon", "Mineral", "Organic"}));
    EXPECT_EQ(lists.windingTypeNames, latin1List({"Cylindrical", "Rectangular", "Shell"}));
    // Comparisons are exact, so the trailing space in "Enabled " and "Energized " and the leading
    // spaces of the no-response texts must stay.
    EXPECT_EQ(lists.enabledTexts, latin1List({"Disabled", "Enabled "}));
    EXPECT_EQ(lists.energizedTexts, latin1List({"De-energized", "Energized "}));
    EXPECT_EQ(lists.noResponseTexts,
              latin1List({" No response from connected unit.", " Check communication link and try again."}));
}

TEST(NameLists, OldProtocolNamesFanAndPump)
{
    // Below protocol 1.0, entries 2 and 3 read FAN and PUMP; entry 4 is shared, and 1.0 already
    // gets the newer names.
    const QStringList old = relayFunctionNames(0.9f);
    EXPECT_EQ(old.at(2), QStringLiteral("FAN"));
    EXPECT_EQ(old.at(3), QStringLiteral("PUMP"));
    EXPECT_EQ(old.at(4), QStringLiteral("OFAF"));
    EXPECT_EQ(relayFunctionNames(1.0f).at(2), QStringLiteral("ONAF"));
}

// A flag's text follows its absolute value, so -1 reads like 1; 2 falls outside and gives empty
// text (see below).
TEST(NameLists, FlagsShowTheEntryOfTheirAbsoluteValue)
{
    EXPECT_EQ(enabledText(-1), QStringLiteral("Enabled "));
    EXPECT_EQ(enabledText(1), QStringLiteral("Enabled "));
    EXPECT_EQ(enabledText(0), QStringLiteral("Disabled"));
    EXPECT_EQ(energizedText(-1), QStringLiteral("Energized "));
    EXPECT_EQ(energizedText(0), QStringLiteral("De-energized"));
}

// Any code below 0 or at or past the list size gives an empty QString, even for an empty list. 26
// is one past the last source name, and 16 one past the last relay function.
TEST(NameLists, CodesOutsideTheListGiveEmptyText)
{
    const QStringList sources = loadSourceNames();
    for (int code : {-1, 26, 33, 1000, -32768}) {
        EXPECT_EQ(listName(sources, code), QString()) << code;
        EXPECT_EQ(listName(inputFunctionNames(), code), QString()) << code;
    }
    EXPECT_EQ(listName(relayFunctionNames(1.1f), 16), QString());
    EXPECT_EQ(enabledText(2), QString());
    EXPECT_EQ(energizedText(-32768), QString());
    EXPECT_EQ(listName(QStringList(), 0), QString());
}

// Channel entries 0 and 1 take their text from input codes 9 and 10. Code 99 must leave the list's
// size alone.
TEST(NameLists, ChannelNamesFollowTheInputFunctions)
{
    CfgRecord r;
    r.inputFunction = {9, 10, 99, 0};  // 99: a garbled value from a file
    QStringList names = loadSourceNames();
    updateChannelNames(names, r);
    EXPECT_EQ(names.at(0), QStringLiteral("Main Tank Temp"));
    EXPECT_EQ(names.at(9), QStringLiteral("LTC Tank Temp"));
    EXPECT_EQ(names.at(10), QString());
    EXPECT_EQ(names.at(1), QStringLiteral("Winding 1 Temp"));

    QStringList shortList{QStringLiteral("only")};
    updateChannelNames(shortList, r);   // must not write past the list
    EXPECT_EQ(shortList.size(), 1);
}

// The DC flag is preset to the opposite of the expected value, so every case, out-of-range types
// included, proves the call writes it. Types 1, 3 and 4 are DC.
TEST(NameLists, PyrxInputLongNames)
{
    struct Case { int type; const char* name; bool dc; };
    const Case cases[] = {{0, "Volts AC", false}, {1, "Volts DC", true}, {2, "Amps AC", false},
                          {3, "mA DC", true}, {4, "Volts DC/DRY", true}, {5, "", false}, {-1, "", false}};
    for (const Case& c : cases) {
        bool dc = !c.dc;
        EXPECT_EQ(getPyrxInputName(c.type, &dc), QLatin1String(c.name)) << c.type;
        EXPECT_EQ(dc, c.dc) << c.type;
    }
}

} // namespace

#include "common/record/CfgLetter.h"

namespace {

// Conversion is case sensitive: 'b' and 'B' map to different letters, while 'c', 'A', 'X', 'O',
// punctuation and non-Latin-1 characters are rejected. The out pointer may be left off. Every
// encode letter must also appear among the decode letters.
TEST(RecordLetters, CaseSensitiveLetterList)
{
    CfgLetter letter = CfgLetter::C;
    EXPECT_TRUE(toCfgLetter(QLatin1Char('b'), &letter));
    EXPECT_EQ(letter, CfgLetter::b);
    EXPECT_TRUE(toCfgLetter(QLatin1Char('B'), &letter));
    EXPECT_EQ(cfgLetterChar(letter), 'B');
    for (char c : {'X', 'A', 'c', 'O', ',', ' '})
        EXPECT_FALSE(toCfgLetter(QLatin1Char(c))) << c;
    EXPECT_FALSE(toCfgLetter(QChar(0x0142)));
    for (QChar c : cfgEncodeLetters())
        EXPECT_TRUE(cfgDecodeLetters().contains(c)) << c.toLatin1();
}

} // namespace
