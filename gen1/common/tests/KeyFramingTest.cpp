// The key framing's texts, without a unit.
#include "gen1/common/KeyFraming.h"

#include <gtest/gtest.h>

TEST(KeyFraming, HexTextInBytes)
{
    const struct { qint64 number; int bytes; const char* text; } cases[] = {
        {10, 1, "0A"}, {-1, 2, "FFFF"}, {300, 1, "2C"}, {256, 1, "00"}, {0, 2, "0000"}, {-1, 4, "FFFFFFFF"},
        {-2, 1, "FE"}, {0x1234, 2, "1234"}, {0x1234, 3, "001234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyHexText(c.number, c.bytes), QString::fromLatin1(c.text)) << c.number << " " << c.bytes;
}

TEST(KeyFraming, UnitAddress)
{
    EXPECT_EQ(unitAddressHex(QStringLiteral("00")), QStringLiteral("00"));
    EXPECT_EQ(unitAddressHex(QStringLiteral("01")), QStringLiteral("01"));
    EXPECT_EQ(unitAddressHex(QStringLiteral("12")), QStringLiteral("0C"));
    EXPECT_EQ(unitAddressHex(QStringLiteral("255")), QStringLiteral("FF"));
}

TEST(KeyFraming, ReplyChecksum)
{
    // Address 1 and the byte 0A sum to 11; the low byte of its complement is F4. Key letters
    // are not summed; the index is.
    const struct { const char* reply; const char* header; bool ok; } cases[] = {
        {":01*MN10AF4", ":01*MN1", true},
        {":01*MN10AF5", ":01*MN1", false},
        {":01*RTX0105F8", ":01*RTX", true},
        {":01*MN10AG4", ":01*MN1", false},
        {":01*MN1", ":01*MN1", false},
        {":00*RZ10100FE", ":00*RZ1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(verifyCsR(QString::fromLatin1(c.reply), QString::fromLatin1(c.header)), c.ok) << c.reply;
}
