// Edition 2.01 over the real link against the simulated unit (TCP loopback): the plain
// frame, identifying a unit and reading its configuration.
#include "common/codec/CfgEncoder.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommFrame.h"
#include "common/link/CommLink.h"
#include "common/record/EditionProfile.h"
#include "common/record/OemOptions.h"
#include "common/record/ProgramSettings.h"
#include "common/text/Latin1.h"
#include "common/unitio/ReadCfg.h"
#include "unitsim/SimUnitThread.h"

#include "UnitIoTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {
using namespace unitiotest;


// Only firmware and revision are set; the rest of the simulated unit keeps SimIdentity's defaults.
SimIdentity unitOf(int firmware, int revision)
{
    SimIdentity id;
    id.firmware = firmware;
    id.revision = revision;
    return id;
}

// What getCommCfgPlain gives for a record the unit holds: the record and its checksum field.
QString recordWithChecksum(const QString& record, bool binary = false)
{
    // The ":01A" reply head counts toward the checksum but is not part of the returned text.
    // binary selects the binary checksum form, which the last test exercises.
    return record + commChecksum(QStringLiteral(":01A") + record, binary) + QLatin1Char(',');
}

// Runs edition 2.01 against the simulated unit. Each test must call start or startUnit before
// anything else.
class Edition201ReadCfg : public UnitOverTcp
{
protected:
    void start(const SimIdentity& identity, const QString& settingsHead)
    {
        // The edition is set before startOverTcp, so whatever that start-up does with the program
        // already sees the 2.01 profile.
        program.edition = EditionProfile::edition201();
        startOverTcp(identity, settingsHead, QStringLiteral("KRVCFG0201"),
                     [](CommLink& l) { prepareProgramLink(l, 10); });
    }
    void startUnit(int firmware, int revision)
    {
        // The settings head carries the same firmware and revision as the unit, so no model or
        // version question comes up. For example, startUnit(20201, 5) puts "20201, 5" into the
        // head.
        start(unitOf(firmware, revision),
              QStringLiteral("USTD, 4,0,KP, %1, %2,1.0,01, 0,115200,N,8,1,").arg(firmware).arg(revision));
    }
};

TEST_F(Edition201ReadCfg, ReadsEveryLetterOfA20201UnitWithoutAcknowledges)
{
    startUnit(20201, 5);
    // For a 20201 unit at revision 5, the edition's letter list includes P and ends with M.
    const QString letters = retrieveLetters(record, program.edition);
    ASSERT_EQ(letters, QStringLiteral("CDEFGHJTWPIUKLM"));

    UnitIo unit = io();
    // The failing assertion prints every message box joined by '|', so an unexpected box shows up
    // in the test output.
    ASSERT_TRUE(readCfg(unit, letters, record, 1.0f, false)) << qPrintable(messages().join(QLatin1Char('|')));
    // heads() lists every frame the unit received. Equality with the plain queries, V first,
    // proves that no K acknowledge was sent between them.
    EXPECT_EQ(heads(), queries(QStringLiteral("V") + letters));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_FALSE(program.unitAckFlag);

    EXPECT_EQ(record.firmwareCode, 20201);
    EXPECT_EQ(record.revision, 5);
    EXPECT_EQ(triggerValue(record.alarms[2].trigger), 3);
    EXPECT_EQ(triggerValue(record.alarms[1].trigger), 0);
    EXPECT_EQ(dailyWindow(record), (DailyWindow{23, 0, 2, 0}));
    EXPECT_EQ(record.alarms[11].Setpoint, 1250);
    EXPECT_EQ(record.alarms[12], AlarmCfg{});
    EXPECT_EQ(record.ilaOption, 0);
    // A fixed date string, which holds only because the fixture supplies a fixed moment rather
    // than the wall clock.
    EXPECT_EQ(record.date, QStringLiteral("3/7/2014 9:05:03 AM"));
    EXPECT_EQ(progress.message(), QStringLiteral("Retrieve Configuration Data procedures successfully completed."));

    // What the programs would send back is what the unit served, letter for letter.
    for (const QChar letter : QStringLiteral("VCDEFGHJTWIUKLM"))
        EXPECT_EQ(encodeCfgString(letter, record, false, 0, program.edition), sim.unit().record(letter))
            << char(letter.unicode());
}

// One revision of firmware 20200, and the letter list the edition should give it.
struct RevisionCase
{
    int revision;
    const char* letters;
};

class Edition201Revisions : public Edition201ReadCfg, public testing::WithParamInterface<RevisionCase> {};

TEST_P(Edition201Revisions, OlderRevisionsEndTheirLettersEarlier)
{
    const RevisionCase& c = GetParam();
    startUnit(20200, c.revision);
    const QString letters = retrieveLetters(record, program.edition);
    EXPECT_EQ(letters, QLatin1String(c.letters));
    UnitIo unit = io();
    EXPECT_TRUE(readCfg(unit, letters, record, 1.0f, false)) << qPrintable(messages().join(QLatin1Char('|')));
    EXPECT_EQ(heads(), queries(QStringLiteral("V") + letters));
    EXPECT_EQ(record.revision, c.revision);
}

// The name lambda turns each case into a test name such as Revision5 or Revision4.
INSTANTIATE_TEST_SUITE_P(Firmware20200, Edition201Revisions,
                         testing::Values(RevisionCase{5, "CDEFGHJTWPI"}, RevisionCase{4, "CDEFGHJTWP"}),
                         [](const auto& info) { return "Revision" + std::to_string(info.param.revision); });

// A revision-3 unit on firmware 20202 still gets no acknowledges under edition 2.01.
TEST_F(Edition201ReadCfg, ANewerUnitGetsNoAcknowledge)
{
    startUnit(20202, 3);
    UnitIo unit = io();
    ASSERT_TRUE(readCfg(unit, QStringLiteral("DEGT"), record, 1.0f, false));
    EXPECT_EQ(heads(), queries(QStringLiteral("VDEGT")));
    EXPECT_FALSE(program.unitAckFlag);
    EXPECT_EQ(record.firmwareCode, 20202);
    EXPECT_FLOAT_EQ(record.protocolVersion, 1.0f);
}

// A fault that never clears on one query, and the only message box the read must end with.
struct FailCase
{
    const char* name;
    const char* target;
    SimFaultKind kind;
    const char* message;
};

// Targets are whole query heads, "QDD" plus a letter. The failure test reads target[3] as the
// failing letter.
const FailCase kFailures[] = {
    {"SilenceTimesOut", "QDDE", SimFaultKind::NoReply, "No response from remote unit. Check connection and try again."},
    {"BadChecksumsNameTheCommand", "QDDK", SimFaultKind::BadChecksum,
     "Communication error on <QDDK> command. Check connection and try again."},
    {"RefusalsNameTheCommand", "QDDE", SimFaultKind::AckErr,
     "Communication error on <QDDE> command. Check connection and try again."},
    {"OtherLettersNameTheCommand", "QDDW", SimFaultKind::OtherLetter,
     "Communication error on <QDDW> command. Check connection and try again."},
};

class Edition201Failures : public Edition201ReadCfg, public testing::WithParamInterface<FailCase> {};

// Every fault kind ends the same way: readCfg returns false, exactly one box is shown, the failure
// picture is displayed, and the record still equals its copy from before the read.
TEST_P(Edition201Failures, FiveFailedTriesEndTheRead)
{
    const FailCase& c = GetParam();
    startUnit(20201, 5);
    const CfgRecord before = record;
    // A times value of -1 keeps the fault active on every try.
    sim.unit().addFault(simFault(QString::fromLatin1(c.target), c.kind, -1));

    const QString letters = retrieveLetters(record, program.edition);
    UnitIo unit = io();
    EXPECT_FALSE(readCfg(unit, letters, record, 1.0f, false));
    EXPECT_EQ(messages(), QStringList{QString::fromLatin1(c.message)});
    EXPECT_EQ(progress.currentPic(), frmBgraph::kFailurePicture);
    EXPECT_TRUE(record == before);

    // Each bad reply is one try: the letter is asked five times and nothing else is sent.
    const QChar failing = QLatin1Char(c.target[3]);
    // The letters before the failing one are read once each. For example, for QDDE with "CDEFG…",
    // indexOf gives 2, so V, C and D are sent, followed by QDDE five times.
    const QString read = QStringLiteral("V") + letters.left(letters.indexOf(failing));
    EXPECT_EQ(heads(), queries(read) + QStringList(5, QStringLiteral("QDD") + failing));
}

INSTANTIATE_TEST_SUITE_P(Letters, Edition201Failures, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Edition201ReadCfg, FourFailuresThenAnAnswerCompleteTheRead)
{
    startUnit(20201, 5);
    // The fault lasts four replies, so only the fifth try gets a good answer. This proves the
    // limit is five tries and not four.
    sim.unit().addFault(simFault(QStringLiteral("QDDK"), SimFaultKind::BadChecksum, 4));
    UnitIo unit = io();
    EXPECT_TRUE(readCfg(unit, retrieveLetters(record, program.edition), record, 1.0f, false));
    EXPECT_EQ(heads().count(QStringLiteral("QDDK")), 5);
}

// ---- the plain frame -------------------------------------------------------------

TEST_F(Edition201ReadCfg, CommandAnsweredLateWithinItsTimeOut)
{
    startUnit(20201, 5);
    // The G reply is held back by 6000, which is inside the 8000 time-out passed below, so it must
    // still be accepted.
    sim.unit().addFault(simFault(QStringLiteral("CG"), SimFaultKind::Late, 1, 6000));
    const QString reply = setCommCfgPlain(link, QStringLiteral("G,57,-40,10,0,3,1,1,0,12,2,0,0,12,3,0,0,12,"), 8000,
                                          program.binaryCsFlag);
    EXPECT_FALSE(link.timedOut);
    EXPECT_TRUE(reply.startsWith(QStringLiteral(":01ACK=OK"))) << qPrintable(reply);
    // mid(7, 2) skips the seven characters of ":01ACK=" and reads the status.
    EXPECT_EQ(reply.mid(7, 2), QStringLiteral("OK"));
}

TEST_F(Edition201ReadCfg, CommandWithoutAnAnswerGivesWhatArrived)
{
    startUnit(20201, 5);
    sim.unit().addFault(simFault(QStringLiteral("CG"), SimFaultKind::NoReply));
    // When no reply comes, the plain call returns "" and signals the time-out only through
    // timedOut.
    EXPECT_EQ(setCommCfgPlain(link, QStringLiteral("G,1,"), 1000, false), QString());
    EXPECT_TRUE(link.timedOut);

    // A reply cut off by silence: its first piece comes back, with the time-out.
    sim.unit().addFault(simFault(QStringLiteral("CT"), SimFaultKind::Chunks, 1, 4000));
    const QString part = setCommCfgPlain(link, QStringLiteral("T,0,0,"), 500, false);
    EXPECT_TRUE(link.timedOut);
    EXPECT_FALSE(part.isEmpty());
    EXPECT_TRUE(QStringLiteral(":01ACK=OK\r").startsWith(part)) << qPrintable(part);

    // The pieces that come after the time-out are no part of the next exchange.
    EXPECT_EQ(getCommCfgPlain(link, QStringLiteral("T"), false), recordWithChecksum(QStringLiteral("T,0,0,")));
    EXPECT_FALSE(link.timedOut);
}

TEST_F(Edition201ReadCfg, EmptyCommandStillSendsItsFrame)
{
    startUnit(20201, 5);
    setCommCfgPlain(link, QString(), 1000, false);
    const QList<SimLogEntry> lines = sim.unit().receivedLines();
    ASSERT_FALSE(lines.isEmpty());
    // Even with no text, a complete frame goes out: ":01C", its checksum field, and the carriage
    // return.
    EXPECT_EQ(lines.last().bytes, QByteArray(":01C222,\r"));
}

TEST_F(Edition201ReadCfg, SplitQueryCollectsTheWholeReply)
{
    startUnit(20201, 5);
    // sendCommQuery and waitCommReply split one exchange in two. rxBuffer then holds the whole
    // frame: head, record, checksum and ",\r".
    sendCommQuery(link, QStringLiteral("T"), 1000, false);
    link.waitCommReply();
    EXPECT_FALSE(link.timedOut);
    const QString t = sim.unit().record(QLatin1Char('T'));
    const QString head = QStringLiteral(":01A") + t;
    EXPECT_TRUE(link.rxBuffer.startsWith(head)) << qPrintable(link.rxBuffer);
    EXPECT_EQ(link.rxBuffer, head + commChecksum(head, false) + QStringLiteral(",\r"));
    // waitQueryAnswer returns that raw buffer, terminator included. getCommCfgPlain, by contrast,
    // strips the head and the "\r".
    EXPECT_EQ(waitQueryAnswer(link, QStringLiteral("T"), 1000, false), link.rxBuffer);

    // A late reply times out and is never taken for the next one's.
    sim.unit().addFault(simFault(QStringLiteral("QDDC"), SimFaultKind::Late, 1, 1500));
    EXPECT_EQ(getCommCfgPlain(link, QStringLiteral("C"), false), QString());
    EXPECT_TRUE(link.timedOut);
    EXPECT_EQ(getCommCfgPlain(link, QStringLiteral("D"), false), recordWithChecksum(sim.unit().record(QLatin1Char('D'))));
    // An unknown letter is answered with an ACK=ERR frame. waitQueryAnswer passes it on raw, while
    // getCommCfgPlain returns "" because it is no record.
    EXPECT_EQ(waitQueryAnswer(link, QStringLiteral("X"), 1000, false), QStringLiteral(":01ACK=ERR, Command Unknown\r"));
    EXPECT_EQ(getCommCfgPlain(link, QStringLiteral("X"), false), QString()) << "an ACK= reply is no record";
}

TEST_F(Edition201ReadCfg, SplitExchangeTimesOutOnTheLinksClock)
{
    startUnit(20201, 5);
    sim.unit().addFault(simFault(QStringLiteral("QDDV"), SimFaultKind::NoReply));
    // A clock that runs ten seconds per look: a minute's time-out passes within a few ticks.
    std::atomic<qint64> fake{0};
    // Each look at the clock adds 10000, so the 60000 time-out runs out after about six looks with
    // no real waiting.
    link.setClock([&fake] { return fake += 10000; });
    EXPECT_EQ(waitQueryAnswer(link, QStringLiteral("V"), 60000, false), QString());
    EXPECT_TRUE(link.timedOut);
    // The fake clock is removed before the test ends, because the lambda holds a reference to
    // fake, a local that is about to go out of scope.
    link.setClock({});
}

TEST_F(Edition201ReadCfg, TwoByteChecksumsThatLookLikeCommaOrCr)
{
    SimIdentity id = unitOf(20201, 5);
    id.checksum = SimIdentity::Checksum::Binary;
    start(id, QStringLiteral("USTD, 4,0,KP, 20201, 5,0.9,01, 0,115200,N,8,1,"));
    ASSERT_TRUE(program.binaryCsFlag);
    // The checksum's low byte is made equal to ',' and then to '\r', characters that could
    // otherwise be read as the end of the reply.
    for (const int low : {int(','), int('\r')}) {
        // A notes record whose checksum's low byte is that character.
        QString u;
        // Searches pad lengths 0 to 3 and characters 'A' to 'z' for a U record whose Latin-1 byte
        // sum, head included, has that low byte. For example, with no pad the candidates are
        // "U,A,", "U,B," and so on.
        for (int pad = 0; pad < 4 && u.isEmpty(); ++pad) {
            for (ushort c = 'A'; c <= 'z' && u.isEmpty(); ++c) {
                const QString candidate = QStringLiteral("U,") + QString(pad, QLatin1Char('a')) + QChar(c) + QLatin1Char(',');
                if (latin1ByteSum(QStringLiteral(":01A") + candidate) % 256 == quint32(low))
                    u = candidate;
            }
        }
        ASSERT_FALSE(u.isEmpty());
        ASSERT_TRUE(sim.unit().setRecord(u));
        // An exact match shows that the reader treated the delimiter-like checksum byte as data
        // and kept reading to the real end of the frame.
        EXPECT_EQ(getCommCfgPlain(link, QStringLiteral("U"), true), recordWithChecksum(u, true)) << low;
        EXPECT_FALSE(link.timedOut);
    }
}

} // namespace
