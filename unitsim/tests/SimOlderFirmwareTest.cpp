// Units of the older current-generation firmware: their letters, their starting
// configuration, and no acknowledge wanted.
#include "unitsim/SimChecksum.h"
#include "unitsim/SimOlderFirmware.h"
#include "unitsim/SimRecordStore.h"
#include "unitsim/SimUnit.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The unit id stays at its default; the queries below address 01 and are answered.
SimIdentity identity(int firmware, int revision, int model = 4, bool aux = false)
{
    SimIdentity id;
    id.firmware = firmware;
    id.revision = revision;
    id.model = model;
    id.aux = aux;
    return id;
}

QByteArray reply(SimUnit& unit, QChar letter)
{
    // The false argument gives the text-checksum form; these firmwares report binaryChecksum()
    // false.
    const QByteArray frame = simFrame(QStringLiteral("01"), QStringLiteral("QDD") + letter + QLatin1Char(','), false);
    QByteArray out;
    for (const SimReplyPart& part : unit.receiveFrame(frame, QStringLiteral("test")).parts)
        out += part.bytes;
    return out;
}

// One field per comma, minus the one after the letter: "W,23,21," has 3 commas and 2 fields.
int fieldCount(const QString& record) { return int(record.count(QLatin1Char(','))) - 1; }

TEST(SimOlderFirmware, LettersFollowTheFirmware)
{
    struct Case { int firmware; int revision; const char* letters; };
    const Case cases[] = {
        {20201, 5, "CDEFGHJTWPIUKLMV"},
        {20200, 5, "CDEFGHJTWPIV"},
        {20200, 4, "CDEFGHJTWPV"},
    };
    // N appears in none of the older firmwares' lists, so every one of them refuses it.
    const QString every = QStringLiteral("BCDEFGHIJKLMNPTUVWXbw");
    for (const Case& c : cases) {
        SimUnit unit(identity(c.firmware, c.revision));
        for (const QChar letter : every) {
            const QByteArray answer = reply(unit, letter);
            if (letter == QLatin1Char('B') || letter == QLatin1Char('b') || letter == QLatin1Char('w'))
                continue; // the live-status personality is not enabled here
            const bool expected = QString::fromLatin1(c.letters).contains(letter);
            if (expected)
                EXPECT_TRUE(answer.startsWith(QByteArray(":01A") + char(letter.unicode()) + ',')) << c.firmware << " " << c.revision << " " << answer.toStdString();
            else
                EXPECT_EQ(answer, QByteArray(":01ACK=ERR, Command Unknown\r")) << c.firmware << " " << c.revision << " " << char(letter.unicode());
        }
    }
    SimUnit current(identity(20202, 3));
    EXPECT_TRUE(reply(current, QLatin1Char('N')).startsWith(":01AN,"));
}

TEST(SimOlderFirmware, StartingConfigurationHasTheOlderLayouts)
{
    for (const int model : {4, 6, 8}) {
        // aux is set only for model 8.
        SimUnit unit(identity(20201, 5, model, model == 8));
        const QString v = unit.record(QLatin1Char('V'));
        const QStringList f = v.split(QLatin1Char(','));
        EXPECT_EQ(f.value(1), QStringLiteral("20201"));
        EXPECT_EQ(f.value(2), QStringLiteral("5"));
        EXPECT_EQ(f.value(4).toInt(), model);
        // Field 3 must not have bit 2048 set.
        EXPECT_EQ(f.value(3).toInt() & 2048, 0) << "no insulation-life bit: " << v.toStdString();
        // The count is 1 plus 12 alarms of 7 fields.
        EXPECT_EQ(fieldCount(unit.record(QLatin1Char('C'))), 1 + 12 * 7);
        EXPECT_EQ(fieldCount(unit.record(QLatin1Char('F'))), 4 + 3 * 16);
        EXPECT_EQ(fieldCount(unit.record(QLatin1Char('J'))), 16);
        EXPECT_EQ(fieldCount(unit.record(QLatin1Char('H'))), 1 + 8 * 9);
        EXPECT_TRUE(unit.record(QLatin1Char('W')).startsWith(QStringLiteral("W,23,21,")));
        // Two counts, 23 and 21, followed by that many fields each.
        EXPECT_EQ(fieldCount(unit.record(QLatin1Char('W'))), 2 + 23 + 21);
        EXPECT_TRUE(unit.record(QLatin1Char('N')).isEmpty());
    }
    SimUnit kp(identity(20201, 5));
    EXPECT_EQ(kp.record(QLatin1Char('V')), QStringLiteral("V,20201,5,4,4,8,0,0,0,0,0,0,0,0,"));
    // Alarm 3: enabled, source None, Daily and Calendar (bits 7 and 8).
    EXPECT_EQ(kp.record(QLatin1Char('C')).split(QLatin1Char(',')).value(2 + 2 * 7 + 1), QStringLiteral("43393"));
    EXPECT_EQ(kp.record(QLatin1Char('J')), QStringLiteral("J,0,0,1,1,0,1,1,0,1380,120,1,1,0,1,1,0,"));

    // 20200 revision 4 loads the older fixture, while 20202 revision 2 uses the ordinary model-4,
    // non-aux defaults.
    EXPECT_EQ(SimRecordStore::defaultFixturePath(identity(20200, 4)), simOlderFixturePath());
    EXPECT_EQ(SimRecordStore::defaultFixturePath(identity(20202, 2)), SimRecordStore::defaultFixturePath(4, false));
}

TEST(SimOlderFirmware, WantsNoAcknowledge)
{
    EXPECT_FALSE(identity(20201, 5).expectsAcknowledge());
    EXPECT_FALSE(identity(20200, 4).expectsAcknowledge());
    // Protocol level 10 tenths, with text checksums and no acknowledge wanted.
    EXPECT_EQ(identity(20201, 5).protocolTenths(), 10);
    EXPECT_FALSE(identity(20201, 5).binaryChecksum());
}

} // namespace
