// Identifying a unit and reading its configuration, end to end over TCP loopback against
// the simulated unit.
#include "common/codec/CfgDecoder.h"
#include "common/codec/CfgEncoder.h"
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/controls/progress/frmBgraph.h"
#include "common/link/CommLink.h"
#include "common/record/OemOptions.h"
#include "common/record/ProgramSettings.h"
#include "common/unitio/ReadCfg.h"
#include "unitsim/SimFault.h"
#include "unitsim/SimUnitThread.h"

#include "UnitIoTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
using namespace unitiotest;


SimFault fault(const QString& target, SimFaultKind kind, int times)
{
    SimFault f;
    f.target = target;
    f.kind = kind;
    f.times = times;
    return f;
}


class ReadCfgTest : public UnitOverTcp
{
protected:
    // Starts a unit of this identity and a program whose settings name it (firmware and model
    // as the settings give them).
    void start(const SimIdentity& identity, const QString& settingsHead = QStringLiteral("USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,"))
    {
        startOverTcp(identity, settingsHead, QStringLiteral("KRVCFG0202"),
                     [](CommLink& l) { l.commTimer().setInterval(10); });
    }

    // The record as the unit holds it: the settings' record with every stored letter decoded.
    CfgRecord recordOfUnit(const CfgRecord& from, const QString& letters)
    {
        CfgRecord expected = from;
        for (const QChar c : QStringLiteral("V") + letters) {
            const QString text = sim.unit().record(c);
            if (!text.isEmpty())
                decodeCfgString(text, expected, false);
        }
        return expected;
    }
};

TEST_F(ReadCfgTest, RevisionTwoReadsEveryLetterInOrderWithoutAcknowledges)
{
    start(SimIdentity());
    const CfgRecord before = record;
    const QString letters = retrieveLetters(record);
    ASSERT_EQ(letters, QStringLiteral("CDEFGHJTWPIUKLMN"));

    UnitIo unit = io();
    ASSERT_TRUE(readCfg(unit, letters, record, 1.0f, false));

    EXPECT_EQ(heads(), queries(QStringLiteral("V") + letters));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
    CfgRecord expected = recordOfUnit(before, letters);
    expected.date = cfgDateText(kNow);
    EXPECT_TRUE(record == expected);
    EXPECT_EQ(record.alarms[0].Setpoint, 700);
    EXPECT_EQ(record.alarms[1].Setpoint, 750);
    EXPECT_EQ(record.date, QStringLiteral("3/7/2014 9:05:03 AM"));

    EXPECT_EQ(progress.message(), QStringLiteral("Retrieve Configuration Data procedures successfully completed."));
    EXPECT_EQ(progress.currentPic(), frmBgraph::kDonePicture);
    EXPECT_EQ(progress.caption(), QStringLiteral("Stelmarin Configuration  "));
    EXPECT_TRUE(progress.countdownRunning());
    EXPECT_EQ(progress.barValue(), 100);
    EXPECT_FALSE(program.unitAckFlag);
}

TEST_F(ReadCfgTest, RevisionThreeAcknowledgesEveryReplyAndKeepsNWhenRefused)
{
    SimIdentity identity;
    identity.revision = 3;
    start(identity, QStringLiteral("USTD, 4,0,KP, 20202, 3,1.1,01, 0,115200,N,8,1,"));
    ASSERT_TRUE(program.unitAckFlag);
    sim.unit().removeRecord(QLatin1Char('N'));
    record.nRecord.number1 = 77;
    record.nRecord.text1 = QStringLiteral("kept");
    const NRecordData nBefore = record.nRecord;

    UnitIo unit = io();
    ASSERT_TRUE(readCfg(unit, retrieveLetters(record), record, 1.0f, false));

    QStringList expected;
    for (const QChar c : QStringLiteral("VCDEFGHJTWPIUKLM"))
        expected << QStringLiteral("QDD") + c << QStringLiteral("K") + c;
    expected << QStringLiteral("QDDN") << QStringLiteral("KA");
    EXPECT_EQ(heads(), expected);
    EXPECT_TRUE(record.nRecord == nBefore);
    // The acknowledge frame itself, byte for byte.
    const QList<QByteArray> frames = sim.unit().receivedFrames();
    ASSERT_FALSE(frames.isEmpty());
    EXPECT_EQ(frames.last(), QByteArray(":01KA,\r"));
}

// A letter's tries: what the unit does wrong, whether the read still completes, how often the
// letter was asked, and the box the user sees ("" for none).
struct LetterCase
{
    const char* name;
    const char* target;
    SimFaultKind kind;
    int times;
    bool succeeds;
    int asked;
    const char* message;
};

void PrintTo(const LetterCase& c, std::ostream* os)
{
    *os << c.name;
}

class LetterTries : public ReadCfgTest, public testing::WithParamInterface<LetterCase>
{
};

TEST_P(LetterTries, FiveTriesThenTheMessage)
{
    const LetterCase& c = GetParam();
    start(SimIdentity());
    sim.unit().addFault(fault(QString::fromLatin1(c.target), c.kind, c.times));
    const QString letter = QString::fromLatin1(c.target).right(1);
    const QString letters = retrieveLetters(record);

    UnitIo unit = io();
    EXPECT_EQ(readCfg(unit, letters, record, 1.0f, false), c.succeeds);

    const QStringList got = heads();
    EXPECT_EQ(got.count(QStringLiteral("QDD") + letter), c.asked);
    const QStringList boxes = messages();
    if (QString::fromLatin1(c.message).isEmpty()) {
        EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('|')));
    } else {
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.first(), QString::fromLatin1(c.message));
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Critical);
        EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("Stelmarin Configuration"));
    }
    if (c.succeeds) {
        EXPECT_EQ(progress.currentPic(), frmBgraph::kDonePicture);
        return;
    }
    // Nothing after the failed letter is asked; the window goes at the next tick.
    EXPECT_EQ(got.last(), QStringLiteral("QDD") + letter);
    EXPECT_EQ(progress.countdownHold(), 1);
    EXPECT_EQ(progress.currentPic(), QString::fromLatin1(c.message).isEmpty() ? frmBgraph::kIdlePicture
                                                                              : frmBgraph::kFailurePicture);
}

const LetterCase kLetterCases[] = {
    {"FifthAnswerCompletes", "QDDK", SimFaultKind::NoReply, 4, true, 5, ""},
    {"SilentLetterFails", "QDDD", SimFaultKind::NoReply, -1, false, 5,
     "No response from remote unit. Check connection and try again."},
    {"BadChecksumIsTriedAgain", "QDDG", SimFaultKind::BadChecksum, 1, true, 2, ""},
    {"BadChecksumsFailNamingTheLetter", "QDDG", SimFaultKind::BadChecksum, -1, false, 5,
     "Communication error on <QDDG> command. Check connection and try again."},
    {"ForeignHeadsFailNamingTheLetter", "QDDE", SimFaultKind::OtherLetter, -1, false, 5,
     "Communication error on <QDDE> command. Check connection and try again."},
    {"ForeignHeadsOnNFailQuietly", "QDDN", SimFaultKind::OtherUnit, -1, false, 5, ""},
    {"BadChecksumsOnNAreReported", "QDDN", SimFaultKind::BadChecksum, -1, false, 5,
     "Communication error on <QDDN> command. Check connection and try again."},
};

INSTANTIATE_TEST_SUITE_P(Letters, LetterTries, testing::ValuesIn(kLetterCases),
                         [](const testing::TestParamInfo<LetterCase>& info) { return std::string(info.param.name); });

// A letter the unit refuses is passed over without a box and the read completes, its fields as
// they were; the caller learns which letters the unit refused, so that it never takes such a
// read for one that holds every record, whichever of the two reads it made.
TEST_F(ReadCfgTest, RefusedLettersArePassedOverAndNamed)
{
    const struct
    {
        const char* name;
        QList<SimFault> faults;
        const char* refused;
    } cases[] = {
        {"every letter answers", {}, ""},
        {"G refused", {fault(QStringLiteral("QDDG"), SimFaultKind::AckErr, -1)}, "G"},
        {"G lost once, then answered", {fault(QStringLiteral("QDDG"), SimFaultKind::Lost, 1)}, ""},
        {"W refused, N unknown",
         {fault(QStringLiteral("QDDW"), SimFaultKind::AckErr, -1), fault(QStringLiteral("QDDN"), SimFaultKind::Unknown, -1)},
         "WN"},
    };
    start(SimIdentity());
    const CfgRecord before = record;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool keeping : {false, true}) {
            SCOPED_TRACE(keeping ? "keeping what it read" : "all or nothing");
            sim.unit().clearFaults();
            for (const SimFault& f : c.faults)
                sim.unit().addFault(f);
            MsgBoxScript::clearRecords();
            record = before;
            // What the caller held before is no refusal of this read.
            QString refused = QStringLiteral("X");
            CfgPartialRead partial;
            partial.refused = refused;
            UnitIo unit = io();
            const QString letters = retrieveLetters(record);
            EXPECT_TRUE(keeping ? readCfgKeepingRead(unit, letters, record, 1.0f, true, partial)
                                : readCfg(unit, letters, record, 1.0f, true, &refused));
            EXPECT_EQ(keeping ? partial.refused : refused, QString::fromLatin1(c.refused));
            EXPECT_TRUE(partial.notRead.isEmpty());
            EXPECT_TRUE(messages().isEmpty()) << qPrintable(messages().join(QLatin1Char('|')));
        }
    }
}

// A caller going on with the model's defaults (the configurator's start-up) has every failed
// read say so, also that of an N record, which otherwise fails without a word.
TEST_F(ReadCfgTest, AReadGoingOnWithTheDefaultsSaysSo)
{
    const struct
    {
        const char* target;
        SimFaultKind kind;
        const char* message;
    } cases[] = {
        {"QDDD", SimFaultKind::NoReply, "No response from remote unit. Check connection and try again.\r\n"},
        {"QDDJ", SimFaultKind::ShortRecord, "Communication error on <QDDJ> command. Check connection and try again.\r\n"},
        {"QDDN", SimFaultKind::OtherUnit, ""},
    };
    start(SimIdentity());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        sim.unit().clearFaults();
        sim.unit().addFault(fault(QString::fromLatin1(c.target), c.kind, -1));
        MsgBoxScript::clearRecords();
        UnitIo unit = io();
        EXPECT_FALSE(readCfg(unit, retrieveLetters(record), record, 1.0f, true));
        EXPECT_EQ(messages(), QStringList{QString::fromLatin1(c.message) + defaultsInUseText()});
        EXPECT_EQ(progress.currentPic(), frmBgraph::kFailurePicture);
        EXPECT_TRUE(link.connected);
    }
}

// The unit's V (with the model it names), T and C answer, D does not: nothing of them may
// stay, or the record would look complete with half of it the unit's.
TEST_F(ReadCfgTest, AReadThatDoesNotCompleteLeavesTheRecordAsItWas)
{
    start(SimIdentity(), QStringLiteral("USTD, 8,0,KP/NVB, 20202, 2,1.1,01, 0,115200,N,8,1,"));
    sim.unit().setRecord(QStringLiteral("T,5,6,"));
    sim.unit().setRecord(QStringLiteral("C,1,2,3,777,11,0,0,0,"));
    sim.unit().addFault(fault(QStringLiteral("QDDD"), SimFaultKind::NoReply, -1));
    record.alarms[1].Setpoint = 650;
    const CfgRecord before = record;
    UnitIo unit = io();

    MsgBoxScript::push(MsgBoxResult::Yes);   // go on with the KP it found
    EXPECT_FALSE(readCfg(unit, QStringLiteral("TCD"), record, 1.0f, false));
    EXPECT_TRUE(record == before);
    EXPECT_EQ(record.modelName, QStringLiteral("KP/NVB"));
    EXPECT_EQ(record.alarms[1].Setpoint, 650);
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages().last(), QStringLiteral("No response from remote unit. Check connection and try again."));
    EXPECT_EQ(heads(), queries(QStringLiteral("VTCDDDDD")));

    // Once every letter answers, the whole read is taken.
    sim.unit().clearFaults();
    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_TRUE(readCfg(unit, QStringLiteral("TCD"), record, 1.0f, false));
    EXPECT_EQ(record.modelName, QStringLiteral("KP"));
    EXPECT_EQ(record.moduleReserved, 5);
    EXPECT_EQ(record.moduleWord, 6);
    EXPECT_EQ(record.alarms[1].Setpoint, 777);
    EXPECT_EQ(record.date, cfgDateText(kNow));
}

// The module word of T is a Long: a unit sending it written unsigned with bit 31 set gives the
// Long of the same bits, read at once and written back as it came; the same bits written as a
// Long are taken as they came.
TEST_F(ReadCfgTest, AModuleWordWrittenUnsignedIsTheLongOfItsBits)
{
    start(SimIdentity());
    sim.unit().setRecord(QStringLiteral("T,0,2147483648,"));
    record.moduleWord = 6;
    UnitIo unit = io();
    EXPECT_TRUE(readCfg(unit, QStringLiteral("T"), record, 1.0f, false));
    EXPECT_EQ(record.moduleWord, -2147483647 - 1);
    EXPECT_EQ(heads().count(QStringLiteral("QDDT")), 1);
    EXPECT_EQ(messages().size(), 0);
    EXPECT_EQ(encodeCfgString(QLatin1Char('T'), record, false), QStringLiteral("T,0,2147483648,"));

    sim.unit().setRecord(QStringLiteral("T,0,-2147483648,"));
    EXPECT_TRUE(readCfg(unit, QStringLiteral("T"), record, 1.0f, false));
    EXPECT_EQ(record.moduleWord, -2147483647 - 1);
    EXPECT_EQ(encodeCfgString(QLatin1Char('T'), record, false), QStringLiteral("T,0,-2147483648,"));
}

// An acknowledge that is no refusal is no record of the letter asked, whatever it holds
// after its token: asked again, then the communication message, the record as it was.
class AckReplies : public ReadCfgTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(AckReplies, AnAckReplyThatIsNoRefusalIsABadReply)
{
    const QString letter = QString::fromLatin1(GetParam());
    start(SimIdentity());
    sim.unit().addFault(fault(QStringLiteral("QDD") + letter, SimFaultKind::AckRecord, -1));
    const CfgRecord before = record;
    UnitIo unit = io();
    EXPECT_FALSE(readCfg(unit, QStringLiteral("TC"), record, 1.0f, false));
    EXPECT_TRUE(record == before);
    EXPECT_EQ(record.firmwareCode, 20202);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first(),
              QStringLiteral("Communication error on <QDD") + letter + QStringLiteral("> command. Check connection and try again."));
    EXPECT_EQ(heads().count(QStringLiteral("QDD") + letter), letter == QStringLiteral("V") ? 3 : 5);
}

INSTANTIATE_TEST_SUITE_P(Letters, AckReplies, testing::Values("V", "C"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(ReadCfgTest, VWithABadChecksumIsAskedAgain)
{
    start(SimIdentity());
    sim.unit().addFault(fault(QStringLiteral("QDDV"), SimFaultKind::BadChecksum, 2));
    UnitIo unit = io();
    EXPECT_TRUE(checkConnectedUnit(unit, record, 1.0f, false));
    EXPECT_EQ(heads(), queries(QStringLiteral("VVV")));
    EXPECT_EQ(record.firmwareCode, 20202);
}

TEST_F(ReadCfgTest, SilentUnitGetsTheNoResponseMessage)
{
    start(SimIdentity());
    sim.unit().addFault(fault(QStringLiteral("QDDV"), SimFaultKind::BadChecksum, -1));
    UnitIo unit = io();
    EXPECT_FALSE(checkConnectedUnit(unit, record, 1.0f, false));
    EXPECT_EQ(heads(), queries(QStringLiteral("VVV")));
    EXPECT_TRUE(link.connected);

    sim.unit().clearFaults();
    sim.unit().addFault(fault(QStringLiteral("QDDV"), SimFaultKind::NoReply, -1));
    EXPECT_FALSE(readCfg(unit, QStringLiteral("CD"), record, 1.0f, true));
    EXPECT_FALSE(link.connected);
    EXPECT_EQ(messages(), (QStringList{
                              QStringLiteral(" No response from connected unit. Check communication link and try again."),
                              QStringLiteral(" No response from connected unit. Using default configuration for this model."),
                          }));
    EXPECT_EQ(heads().count(QStringLiteral("QDDC")), 0);
}

TEST_F(ReadCfgTest, OtherModelAsksBeforeReading)
{
    start(SimIdentity(), QStringLiteral("USTD, 8,0,KP/NVB, 20202, 2,1.1,01, 0,115200,N,8,1,"));
    ASSERT_EQ(record.modelName, QStringLiteral("KP/NVB"));
    UnitIo unit = io();
    const QString question = QStringLiteral("The model that is currently connected (KP) is different from the one "
                                            "that was initialy connected (KP/NVB). Proceed with communication?");

    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_FALSE(readCfg(unit, QStringLiteral("C"), record, 1.0f, false));
    EXPECT_EQ(messages(), (QStringList{question, QStringLiteral("KP/NVB. File configuration only.")}));
    EXPECT_EQ(MsgBoxScript::records().first().flags, MsgBoxFlags::YesNo | MsgBoxFlags::Question);
    EXPECT_EQ(heads(), queries(QStringLiteral("V")));
    EXPECT_EQ(record.modelName, QStringLiteral("KP/NVB"));

    MsgBoxScript::clearRecords();
    sim.unit().clearLog();
    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_TRUE(readCfg(unit, QStringLiteral("C"), record, 1.0f, false));
    EXPECT_EQ(messages(), QStringList{question});
    EXPECT_EQ(record.modelName, QStringLiteral("KP"));
    EXPECT_EQ(record.modelType, ModelKP);
    EXPECT_EQ(heads(), queries(QStringLiteral("VC")));
}

// The check before a write judges the unit and leaves the record alone: a unit of another
// revision with the module installed is taken, the record keeps its own revision, module
// channels and options, and the acknowledge still follows the unit (revision 3 wants it).
// Another model asks the same question; Yes goes on with the record's model, No stops.
TEST_F(ReadCfgTest, JudgingTheUnitLeavesTheRecordAsItWas)
{
    SimIdentity identity;
    identity.revision = 3;
    identity.aux = true;
    start(identity, QStringLiteral("USTD, 8,0,KP/NVB, 20202, 2,1.1,01, 0,115200,N,8,1,"));
    ASSERT_FALSE(program.unitAckFlag);
    const CfgRecord before = record;
    UnitIo unit = io();
    const QString question = QStringLiteral("The model that is currently connected (KP with PYRX) is different from the "
                                            "one that was initialy connected (KP/NVB). Proceed with communication?");

    MsgBoxScript::push(MsgBoxResult::Yes);
    EXPECT_TRUE(judgeConnectedUnit(unit, record, 1.0f));
    EXPECT_EQ(messages(), QStringList{question});
    EXPECT_TRUE(record == before);
    EXPECT_TRUE(program.unitAckFlag);

    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_FALSE(judgeConnectedUnit(unit, record, 1.0f));
    EXPECT_EQ(messages(), (QStringList{question, QStringLiteral("KP/NVB. File configuration only.")}));
    EXPECT_TRUE(record == before);
    // The second V is acknowledged: the first one set the flag from the unit's revision.
    EXPECT_EQ(heads(), (QStringList{QStringLiteral("QDDV"), QStringLiteral("QDDV"), QStringLiteral("KV")}));

    // The retrieve's check takes what the judge left: the unit's revision and module.
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Yes);
    ASSERT_TRUE(checkConnectedUnit(unit, record, 1.0f, false));
    EXPECT_EQ(record.revision, 3);
    EXPECT_NE(record.pyrxOption, 0);
    EXPECT_NE(record.pyrx[0].installed, 0);
    EXPECT_EQ(record.modelName, QStringLiteral("KP with PYRX"));
}

TEST_F(ReadCfgTest, OldFirmwareIsRefusedAfterV)
{
    SimIdentity identity;
    identity.firmware = 8211;
    identity.checksum = SimIdentity::Checksum::Decimal;
    start(identity);
    UnitIo unit = io();
    EXPECT_FALSE(readCfg(unit, retrieveLetters(record), record, 1.0f, false));
    EXPECT_EQ(heads(), queries(QStringLiteral("V")));
    EXPECT_EQ(messages(), QStringList{QStringLiteral(
                              "The connected Stelmarin is currently running an old version of firmware. A firmware "
                              "upgrade is required to work with this version of Stelmarin Configuration, Monitor or "
                              "Logged Data software.")});
    EXPECT_EQ(record.firmwareCode, 20202);
}

} // namespace
