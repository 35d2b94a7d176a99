// Random and damaged record strings: the decoder never crashes, never hangs, never writes
// outside the record and reports a bad string at most once; whatever it leaves in the
// record still encodes into lines that read back. Runs under the sanitizers in the test
// build; the seed is fixed so a failure can be repeated.
#include "CodecTestSupport.h"

#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"

#include <array>
#include <gtest/gtest.h>
#include <random>

namespace {

constexpr quint64 kGuardPattern = 0xA5C3F00DDEADBEEFull;

// The record between two guard blocks, so a stray write beside it is seen even where the
// sanitizer would not look (inside one object).
struct GuardedRecord
{
    std::array<quint64, 32> before;
    CfgRecord record;
    std::array<quint64, 32> after;

    GuardedRecord() { before.fill(kGuardPattern), after.fill(kGuardPattern); }
    bool guardsIntact() const
    {
        for (size_t k = 0; k < before.size(); ++k)
            if (before[k] != kGuardPattern || after[k] != kGuardPattern)
                return false;
        return true;
    }
};

class Fuzzer
{
public:
    explicit Fuzzer(quint32 seed) : m_rng(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    QString randomField()
    {
        static const char* const special[] = {
            "", "0", "1", "-1", "12", "14", "15", "24", "25", "33", "-2147483648", "2147483647",
            "2147483648", "4294967295", "99999999999999999999999", "1.5", "2.5", "-0.5", "F", "U",
            "ACK=ERR", " 7", "1e9", "\r", "2255255255-255255255",
            "1000000000000000000000000000000000000000000000000000.5",
        };
        if (below(3) == 0)
            return QString::fromLatin1(special[below(int(std::size(special)))]);
        return QString::number(std::uniform_int_distribution<qint64>(-70000, 70000)(m_rng));
    }

    QString randomString()
    {
        static const QString letters = QStringLiteral("BbCDEFGHIJKLMNPRTUVWwXc");
        QString s(letters[below(int(letters.size()))]);
        s += QLatin1Char(',');
        const int n = below(120);
        for (int k = 0; k < n; ++k)
            s += randomField() + QLatin1Char(',');
        return s;
    }

    QString damaged(QString s)
    {
        static const QString alphabet = QStringLiteral("0123456789,-.+ FUKLCVW\r\xe9");
        const int edits = 1 + below(4);
        for (int e = 0; e < edits && !s.isEmpty(); ++e) {
            const int at = below(int(s.size()));
            switch (below(6)) {
            case 0: s.truncate(at); break;
            case 1: s[at] = alphabet[below(int(alphabet.size()))]; break;
            case 2: s.insert(at, randomField() + QLatin1Char(',')); break;
            case 3: s.remove(at, 1 + below(20)); break;
            case 4: s.insert(at, s.mid(at, below(60))); break;
            default: s.insert(at, alphabet[below(int(alphabet.size()))]); break;
            }
        }
        return s;
    }

    float protocol()
    {
        static const float versions[] = {0.0f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.05f, 2.0f};
        return versions[below(int(std::size(versions)))];
    }

private:
    std::mt19937 m_rng;
};

QStringList seedLines()
{
    CfgRecord r = modelRecord(8, 1.1f, true);
    r.identification = QStringLiteral("Unit 7");
    r.notes = QStringLiteral("seed");
    QStringList lines;
    for (QChar letter : QStringLiteral("CDEFGHIJKLMNTUVW")) {
        lines << encodeCfgString(letter, r, true, 0) << encodeCfgString(letter, r, false, 0);
    }
    lines << encodeCfgString(QChar('K'), r, true, 2) << encodeCfgString(QChar('L'), r, true, 8);
    // Older layouts and the status records, which the encoder never writes.
    lines << QStringLiteral("V,8211,3,15,1,0,1,1,49152,1,1,0,0,")
          << QStringLiteral("G,1,-30,45,1,0,5,6,7,1,1,0,1,1,2,0,")
          << QStringLiteral("W,4294967295,4294967295,4294967295,")
          << QStringLiteral("B,1,2,0,653,22,77,1,3,900,7,4,2024,13,5,9,3,-50,1,2,2023,1,2,3,1,12,1,0,")
          << QStringLiteral("b,2,1,0,1,2,1,1,") << QStringLiteral("R,1,4,129600,")
          << QStringLiteral("w,1,2,6525,-150,1,2,3,") << QStringLiteral(":01ACK=ERR, Command Unknown");
    return lines;
}

TEST(CodecFuzz, RandomAndDamagedStrings)
{
    ErrorBoxes boxes;
    Fuzzer fuzz(20240307u);
    const QStringList seeds = seedLines();
    constexpr int kRounds = 6000;
    int decoded = 0;

    for (int round = 0; round < kRounds; ++round) {
        const QString text = fuzz.below(4) == 0 ? fuzz.randomString()
                                                : fuzz.damaged(seeds[fuzz.below(int(seeds.size()))]);
        auto guarded = std::make_unique<GuardedRecord>();
        guarded->record = modelRecord(3 + fuzz.below(7), fuzz.protocol(), fuzz.below(2) == 0);
        const bool fileMode = fuzz.below(2) == 0;

        const int boxesBefore = boxes.count();
        const int result = decodeCfgString(text, guarded->record, fileMode);
        ASSERT_TRUE(result >= CfgRejected && result <= CfgCommandUnknown) << text.toStdString();
        ASSERT_TRUE(guarded->guardsIntact()) << text.toStdString();
        ASSERT_LE(boxes.count() - boxesBefore, 1) << text.toStdString();
        if (result == CfgDecoded)
            ++decoded;

        // Whatever the string left in the record, its file lines read back.
        CfgRecord written = guarded->record;
        written.protocolVersion = 1.1f;
        for (QChar letter : QStringLiteral("CDEFGHIJKLMNTUVW")) {
            const QString line = encodeCfgString(letter, written, true, 0);
            CfgRecord back = written;
            ASSERT_EQ(decodeCfgString(line, back, true), CfgDecoded)
                << "after " << text.toStdString() << "\n" << line.toStdString();
        }
    }
    // The run must have exercised the decoding paths, not only the rejections.
    EXPECT_GT(decoded, kRounds / 10);
}

TEST(CodecFuzz, HugeCountsEndWithTheString)
{
    ErrorBoxes boxes;
    for (QChar letter : QStringLiteral("BbCDEFGHKLMRVWw")) {
        for (const char* count : {"2147483647", "4294967295", "-2147483648"}) {
            const CfgRecord before = modelRecord(8, 1.1f, true);
            CfgRecord r = before;
            QString s = QString(letter) + QStringLiteral(",") + QString::fromLatin1(count) + QStringLiteral(",");
            for (int k = 0; k < 40; ++k)
                s += QString::fromLatin1(count) + QStringLiteral(",1,");
            const int boxesBefore = boxes.count();
            // No string holds the groups such counts say: each is refused whole, at once and
            // without a box. A count that reads as none (a negative Long) or fewer groups than
            // come leave fields over: a configuration letter keeps them after its layout as they
            // came, any other refuses the string.
            const int result = decodeCfgString(s, r, false);
            if (result == CfgDecoded) {
                EXPECT_TRUE(QStringLiteral("CDEFGHW").contains(letter)) << s.toStdString();
                ASSERT_EQ(r.asCame.extraFields.size(), 1) << s.toStdString();
                EXPECT_TRUE(s.endsWith(r.asCame.extraFields.first().fields)) << s.toStdString();
                EXPECT_TRUE(encodeCfgString(letter, r, false).endsWith(r.asCame.extraFields.first().fields));
            } else {
                EXPECT_EQ(result, CfgRejected) << s.toStdString();
                EXPECT_TRUE(r == before) << s.toStdString();
            }
            EXPECT_EQ(boxes.count() - boxesBefore, 0);
        }
    }
}

} // namespace
