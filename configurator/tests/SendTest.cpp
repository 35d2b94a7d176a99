// Communication > Send Configuration Data with the simulated unit: the upload password, the
// questions, every letter written back with its repeats, and the messages when the unit
// refuses or stays silent.
#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/entry/Latin1Input.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "configurator/tests/SdiTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace sdi;

namespace {

const QString kSendLetters = QStringLiteral("CDEFGHJWU");
const QString kMissingQuestion = QStringLiteral("Some Required Parameters have not been configured yet.");
const QString kCoolingQuestion = QStringLiteral(
    "The Configuration Program Options are set to require a cooling device and no cooling stages have been defined.\r\n"
    "If you wish to disable this verification, uncheck the <Require Cooling Equipment> item under the <Options> "
    "menu.\r\nProceed sending the data?");
const QString kOverwriteQuestion = QStringLiteral(
    "The configuration data being sent will overwrite ALL data currently stored in the Stelmarin.\r\n"
    "Proceed sending the data?");
const QString kNoResponse = QStringLiteral("No response from remote unit. Check connection and try again.");
const QString kSent = QStringLiteral("Send Configuration Data procedures successfully completed.");

class SendTest : public SdiTest
{
protected:
    // A window that has read the unit at start-up; the unit's log and the boxes start afresh.
    frmSDI& connected(const std::function<void(SimUnit&)>& prepare = {}, const SimIdentity& identity = SimIdentity(),
                      const QString& modelName = QStringLiteral("KP"))
    {
        startSim(identity);
        if (prepare)
            prepare(sim.unit());
        frmSDI& w = makeWindow();
        EXPECT_TRUE(w.Form_Load(tcpSettings(sim.tcpPort(), QStringLiteral("U"), identity.model, modelName)));
        EXPECT_TRUE(waitIdle(w));
        // The tests of a silent unit put the real time-out back (realSendTimeout).
        m_sendTimeoutMs = w.context().program.edition.timeouts.recordSendMs;
        w.context().program.edition.timeouts.recordSendMs = kPatientReplyMs;
        served = sim.unit().records();
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        QObject::connect(w.progress().bgComm(), &QProgressBar::valueChanged, [this](int v) {
            if (v > 0 && (barSteps.isEmpty() || barSteps.last() != v))
                barSteps << v;
        });
        // What the window shows when its countdown starts (it closes on its own afterwards).
        QObject::connect(&w.progress(), &frmBgraph::countdownStarted, [this, &w](int) {
            countdownPictures << w.progress().currentPic();
            countdownMessages << w.progress().message();
        });
        return w;
    }

    // The upload login, whenever it shows: typed is entered and OK pressed; "" cancels.
    void answerLogin(const QString& typed) { logins.start({typed}); }

    void send(frmSDI& w)
    {
        w.mnuComm[1]->trigger();
        ASSERT_TRUE(waitIdle(w));
    }

    void realSendTimeout(frmSDI& w) { w.context().program.edition.timeouts.recordSendMs = m_sendTimeoutMs; }

    QStringList commandsSent() { return sdi::commandsSent(sim.unit()); }
    QString lettersSent() { return sdi::lettersSent(sim.unit()); }

    QMap<QChar, QString> served;
    QList<int> barSteps;
    QList<int> countdownPictures;
    QStringList countdownMessages;
    LoginAnswers logins;

private:
    int m_sendTimeoutMs = 0;
};

TEST_F(SendTest, RetrieveThenSendWritesBackWhatTheUnitServed)
{
    frmSDI& w = connected();
    w.context().pyrxChangesPending = true;
    w.context().rtxChangesPending = true;
    const QString missing = w.missingParameters();
    ASSERT_FALSE(missing.isEmpty());
    MsgBoxScript::setHandler(yesToEverything);
    send(w);

    // The identity and the password are read first, then every letter goes out once.
    const QStringList h = heads();
    ASSERT_GE(h.size(), 2);
    EXPECT_EQ(h.mid(0, 2), (QStringList{"QDDV", "QDDP"}));
    QStringList expected;
    for (const QChar letter : kSendLetters)
        expected << served.value(letter);
    EXPECT_EQ(commandsSent(), expected);
    EXPECT_EQ(h.size(), 2 + expected.size());
    for (const QByteArray& f : sim.unit().receivedFrames())
        EXPECT_TRUE(verifyCommCs(QString::fromLatin1(f), false)) << f.constData();
    EXPECT_EQ(sim.unit().records(), served);

    const QStringList boxes = boxMessages();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes.at(0), kMissingQuestion + QStringLiteral("\r\n") + missing
                               + QStringLiteral("\r\n\r\nSend data without configuring them?\r\n"));
    EXPECT_EQ(MsgBoxScript::records().at(0).flags, 292);
    EXPECT_EQ(boxes.at(1), kCoolingQuestion);
    EXPECT_EQ(boxes.at(2), kOverwriteQuestion);
    EXPECT_EQ(MsgBoxScript::records().at(2).flags,
              MsgBoxFlags::YesNo | MsgBoxFlags::Exclamation | MsgBoxFlags::DefaultButton2);

    EXPECT_EQ(barSteps, (QList<int>{11, 22, 33, 44, 55, 66, 77, 88, 100}));
    EXPECT_EQ(countdownMessages, QStringList{kSent});
    EXPECT_EQ(countdownPictures, QList<int>{frmBgraph::kDonePicture});
    EXPECT_FALSE(w.context().pyrxChangesPending);
    EXPECT_FALSE(w.context().rtxChangesPending);
    EXPECT_TRUE(logins.seen.isEmpty());
}

// Notes typed with characters of single-byte text reach the file and the unit byte for
// byte; a character it cannot hold never gets that far.
TEST_F(SendTest, TypedNotesReachTheFileAndTheUnitByteForByte)
{
    frmSDI& w = connected([](SimUnit& unit) { unit.setRecord(QStringLiteral("U,Yard 5,")); });
    const QString latin1 = QStringLiteral("Temp") + QChar(0xE9) + QStringLiteral("rature 25 ") + QChar(0xBA)
                           + QStringLiteral("C");
    const QByteArray bytes("Temp\xE9rature 25 \xBA" "C");
    inputAnswers = QStringList{QStringLiteral("It") + QChar(0x2019) + QStringLiteral("s 5") + QChar(0x20AC), latin1};
    w.mnuEdit[0]->trigger();
    EXPECT_EQ(w.context().globalCfg.notes, QStringLiteral("Yard 5"));
    EXPECT_EQ(boxMessages(), QStringList{nonLatin1Message(0x2019)});
    w.mnuEdit[0]->trigger();
    ASSERT_EQ(w.context().globalCfg.notes, latin1);

    const QString path = dir.filePath(QStringLiteral("notes.txt"));
    dialogPaths = QStringList{path};
    ASSERT_TRUE(w.fileSave(true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    EXPECT_TRUE(saved.contains("\r\nNOTES: " + bytes + "\r\n"));
    EXPECT_TRUE(saved.contains("\r\nCFG = U," + bytes + ",")) << saved.constData();

    MsgBoxScript::setHandler(yesToEverything);
    send(w);
    EXPECT_EQ(countdownMessages, QStringList{kSent});
    EXPECT_EQ(sim.unit().records().value(QLatin1Char('U')), QStringLiteral("U,") + latin1 + QLatin1Char(','));
    bool framed = false;
    for (const QByteArray& f : sim.unit().receivedFrames())
        framed = framed || f.contains("CU," + bytes + ",");
    EXPECT_TRUE(framed);
}

// Each model's defaults, as its unit serves them, are written back byte for byte.
struct ModelCase
{
    const char* name;
    int model;
    bool aux;
    const char* modelName;
};

void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << c.name;
}

class Models : public SendTest, public testing::WithParamInterface<ModelCase>
{
};

TEST_P(Models, DefaultsGoBackAsServed)
{
    const ModelCase& c = GetParam();
    SimIdentity identity;
    identity.model = c.model;
    identity.aux = c.aux;
    frmSDI& w = connected({}, identity, QString::fromLatin1(c.modelName));
    ASSERT_EQ(w.context().globalCfg.modelType, c.model);
    ASSERT_EQ(w.context().globalCfg.pyrxOption != 0, c.aux);
    MsgBoxScript::setHandler(yesToEverything);
    send(w);
    QStringList expected;
    for (const QChar letter : kSendLetters)
        expected << served.value(letter);
    EXPECT_EQ(commandsSent(), expected);
    EXPECT_EQ(sim.unit().records(), served);
}

const ModelCase kModels[] = {
    {"Nvb", ModelNVB, false, "NVB"},
    {"KpNvb", ModelKPNVB, false, "KP/NVB"},
    {"KpWithPyrx", ModelKP, true, "KP with PYRX"},
};

INSTANTIATE_TEST_SUITE_P(Defaults, Models, testing::ValuesIn(kModels),
                         [](const testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

TEST_F(SendTest, RefusedThreeTimesGoesOnWithTheNextLetter)
{
    frmSDI& w = connected();
    sim.unit().addFault(fault(QStringLiteral("CG"), SimFaultKind::AckErr, 3));
    MsgBoxScript::setHandler(yesToEverything);
    send(w);
    EXPECT_EQ(lettersSent(), QStringLiteral("CDEFGGGGHJWU"));
    EXPECT_EQ(countdownMessages, QStringList{kSent});
    for (const QString& b : boxMessages())
        EXPECT_FALSE(b.contains(QStringLiteral("Communication error"))) << qPrintable(b);
}

// A letter that fails all four attempts: the message, which names the records the unit has
// already taken, the one it did not confirm and those it still holds as before, nothing after
// it sent, and the program still marks its changes as not sent.
struct FailedLetterCase
{
    const char* name;
    char letter;
    SimFaultKind kind;
    const char* message;
    const char* written;   // the records the message names as already in the unit
    const char* unsent;    // and as never sent
};

void PrintTo(const FailedLetterCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailedLetter : public SendTest, public testing::WithParamInterface<FailedLetterCase>
{
};

TEST_P(FailedLetter, StopsTheSendAndKeepsTheChangesMarked)
{
    programTimeouts();
    const FailedLetterCase& c = GetParam();
    const QString letter(QLatin1Char(c.letter));
    frmSDI& w = connected();
    // A unit that answers keeps the patient time-out (a busy machine may slow a reply past the
    // real one); silence waits out the real one, each attempt.
    if (c.kind == SimFaultKind::NoReply)
        realSendTimeout(w);
    w.context().pyrxChangesPending = true;
    w.context().rtxChangesPending = true;
    w.reportChanged = false;   // as after a save
    sim.unit().addFault(fault(QStringLiteral("C") + letter, c.kind, 4));
    MsgBoxScript::setHandler(yesToEverything);
    send(w);

    const QString written = kSendLetters.left(kSendLetters.indexOf(letter));
    EXPECT_EQ(lettersSent(), written + letter.repeated(4));
    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    const auto failure = std::find_if(boxes.begin(), boxes.end(), [](const MsgBoxRecord& r) {
        return r.flags == MsgBoxFlags::Critical;
    });
    ASSERT_NE(failure, boxes.end());
    QString message = QString::fromLatin1(c.message);
    if (*c.written)
        message += QStringLiteral("\r\nRecords already written to the Stelmarin: ") + QString::fromLatin1(c.written)
            + QStringLiteral(".");
    message += QStringLiteral("\r\nRecord not confirmed by the Stelmarin (it may hold it new or old): ") + letter
        + QStringLiteral(".\r\nRecords not sent (the Stelmarin holds them as before): ") + QString::fromLatin1(c.unsent)
        + QStringLiteral(".");
    EXPECT_EQ(failure->message.toStdString(), message.toStdString());
    EXPECT_EQ(w.progress().countdownHold(), 1);
    EXPECT_EQ(countdownPictures, QList<int>{frmBgraph::kDonePicture});
    EXPECT_EQ(countdownMessages, QStringList{QStringLiteral("Sending Configuration Data. Please wait...")});
    EXPECT_TRUE(w.context().pyrxChangesPending);
    EXPECT_TRUE(w.context().rtxChangesPending);
    EXPECT_TRUE(w.reportChanged);
    // The letters before the failed one were written.
    for (const QChar l : written)
        EXPECT_EQ(sim.unit().record(l), served.value(l));
}

const FailedLetterCase kFailedLetters[] = {
    {"Silence", 'G', SimFaultKind::NoReply, "No response from remote unit. Check connection and try again.",
     "C, D, E, F", "H, J, W, U"},
    {"Refused", 'G', SimFaultKind::AckErr,
     "Communication error on <CG> command. Check connection and try again.\r\n(ACK=ERR)", "C, D, E, F", "H, J, W, U"},
    {"ForeignHead", 'G', SimFaultKind::OtherUnit,
     "Communication error on <CG> command. Check connection and try again.\r\n()", "C, D, E, F", "H, J, W, U"},
    {"RefusedE", 'E', SimFaultKind::AckErr,
     "Communication error on <CE> command. Check connection and try again.\r\n(ACK=ERR)", "C, D",
     "F, G, H, J, W, U"},
    {"SilenceOnTheFirst", 'C', SimFaultKind::NoReply, "No response from remote unit. Check connection and try again.",
     "", "D, E, F, G, H, J, W, U"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailedLetter, testing::ValuesIn(kFailedLetters),
                         [](const testing::TestParamInfo<FailedLetterCase>& info) { return std::string(info.param.name); });

// A reply that comes just after its time-out must not pass for the answer to a later command,
// also from a unit whose network stack holds small packets back (each later reply would then
// come one command late): C answered late, U refused, and the send fails at U.
class LateReply : public SendTest, public testing::WithParamInterface<int>
{
};

TEST_P(LateReply, NeverPassesForTheAnswerToALaterCommand)
{
    programTimeouts();
    const int holdBack = GetParam();
    frmSDI& w = connected([holdBack](SimUnit& unit) { unit.setHoldBack(holdBack); });
    // The fixture's patient time-out, so that no other reply comes after it on a busy machine;
    // C's first reply comes a second after it.
    sim.unit().addFault({QStringLiteral("CC"), SimFaultKind::Late, 1, kPatientReplyMs + 1000});
    sim.unit().addFault(fault(QStringLiteral("CU"), SimFaultKind::AckErr, -1));
    MsgBoxScript::setHandler(yesToEverything);
    send(w);

    EXPECT_TRUE(countdownMessages.filter(kSent).isEmpty()) << qPrintable(countdownMessages.join(QLatin1Char('|')));
    const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
    const auto failure = std::find_if(boxes.begin(), boxes.end(), [](const MsgBoxRecord& r) {
        return r.flags == MsgBoxFlags::Critical;
    });
    ASSERT_NE(failure, boxes.end());
    EXPECT_TRUE(failure->message.startsWith(QStringLiteral("Communication error on <CU> command.")))
        << qPrintable(failure->message);
    EXPECT_TRUE(failure->message.contains(QStringLiteral("(ACK=ERR)"))) << qPrintable(failure->message);
}

INSTANTIATE_TEST_SUITE_P(Link, LateReply, testing::Values(200, -1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param >= 0 ? "HeldBack" : "SentAtOnce");
                         });

// The questions before anything is written: anything but Yes stops the send.
struct QuestionCase
{
    const char* name;
    int answered;        // how many questions are answered Yes before the refusal
    int refusal;         // the answer that stops the send
};

void PrintTo(const QuestionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Questions : public SendTest, public testing::WithParamInterface<QuestionCase>
{
};

TEST_P(Questions, AnythingButYesSendsNothing)
{
    const QuestionCase& c = GetParam();
    frmSDI& w = connected();
    int asked = 0;
    MsgBoxScript::setHandler([&](const MsgBoxRequest& r) {
        if (r.message.startsWith(QStringLiteral("Required parameters: ")))
            return r.defaultAnswer;
        return asked++ < c.answered ? int(MsgBoxResult::Yes) : c.refusal;
    });
    send(w);
    EXPECT_EQ(asked, c.answered + 1);
    EXPECT_TRUE(commandsSent().isEmpty());
    EXPECT_EQ(heads(), (QStringList{"QDDV", "QDDP"}));
}

const QuestionCase kQuestions[] = {
    {"MissingParametersNo", 0, MsgBoxResult::No},
    {"CoolingClosed", 1, MsgBoxResult::Cancel},
    {"OverwriteAnotherBoxOpen", 2, MsgBoxResult::Refused},
};

INSTANTIATE_TEST_SUITE_P(Answers, Questions, testing::ValuesIn(kQuestions),
                         [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

TEST_F(SendTest, WithoutTheCoolingOptionOnlyTheOverwriteIsAsked)
{
    frmSDI& w = connected();
    w.mnuOpt[0]->trigger();   // no reminders
    w.mnuOpt[1]->trigger();   // "Require Cooling Equipment" off
    ASSERT_FALSE(w.mnuOpt[1]->isChecked());
    // Every required value set and no relay drives cooling equipment.
    MsgBoxScript::setHandler(yesToEverything);
    CfgRecord& r = w.context().globalCfg;
    for (WindingCfg& winding : r.windings) {
        winding.maxCurrent = 1000;
        winding.rating.fill(100);
        winding.gradient.fill(100);
    }
    for (RelayCfg& relay : r.relays)
        relay.cneqp = 0;
    w.updateText(false);
    ASSERT_TRUE(w.missingParameters().isEmpty()) << qPrintable(w.missingParameters());
    send(w);
    EXPECT_EQ(boxMessages(), QStringList{kOverwriteQuestion});
    EXPECT_EQ(lettersSent(), kSendLetters);
}

// A unit that has gone silent is found out before its password is asked for.
TEST_F(SendTest, SilentUnitIsToldBeforeThePasswordIsAsked)
{
    programTimeouts();
    frmSDI& w = connected([](SimUnit& unit) { unit.setRecord(QStringLiteral("P,1234,")); });
    sim.unit().addFault(fault(QStringLiteral("QDDV"), SimFaultKind::NoReply, -1));
    MsgBoxScript::setHandler(yesToEverything);
    answerLogin(QString());
    send(w);
    EXPECT_EQ(boxMessages(),
              QStringList{QStringLiteral(" No response from connected unit. Check communication link and try again.")});
    EXPECT_EQ(lastBox().flags, MsgBoxFlags::Critical);
    EXPECT_EQ(heads(), (QStringList{"QDDV", "QDDV", "QDDV"}));
    EXPECT_TRUE(logins.seen.isEmpty());
    EXPECT_TRUE(w.context().commLink.connected);
}

// The unit's upload password is asked for, whatever the record says.
TEST_F(SendTest, CancelledUploadLoginSendsNothing)
{
    frmSDI& w = connected([](SimUnit& unit) { unit.setRecord(QStringLiteral("P,1234,")); });
    ASSERT_EQ(w.context().globalCfg.userPassword, 1234);
    MsgBoxScript::setHandler(yesToEverything);
    answerLogin(QString());
    send(w);
    EXPECT_EQ(logins.seen, QStringList{QStringLiteral("File Upload Password 1234")});
    EXPECT_EQ(heads(), (QStringList{"QDDV", "QDDP"}));
    EXPECT_TRUE(boxMessages().filter(kOverwriteQuestion).isEmpty());
}

TEST_F(SendTest, TheUnitsOwnPasswordOpensTheSend)
{
    frmSDI& w = connected([](SimUnit& unit) { unit.setRecord(QStringLiteral("P,1234,")); });
    MsgBoxScript::setHandler(yesToEverything);
    answerLogin(QStringLiteral("01234"));
    send(w);
    EXPECT_EQ(logins.seen, QStringList{QStringLiteral("File Upload Password 1234")});
    EXPECT_EQ(lettersSent(), kSendLetters);
}

TEST_F(SendTest, AConfigurationOpenedFromAFileStillAsksForTheUnitsPassword)
{
    frmSDI& w = connected([](SimUnit& unit) { unit.setRecord(QStringLiteral("P,1234,")); });
    const QString path = dir.filePath(QStringLiteral("unit.txt"));
    dialogPaths = QStringList{path, path};
    ASSERT_TRUE(w.fileSave(true));
    ASSERT_TRUE(w.fileOpen());
    ASSERT_EQ(w.txtFileName(), path);
    // The file carries no password.
    ASSERT_EQ(w.context().globalCfg.userPassword, 0);

    MsgBoxScript::setHandler(yesToEverything);
    answerLogin(QString());
    send(w);
    EXPECT_EQ(logins.seen, QStringList{QStringLiteral("File Upload Password 1234")});
    EXPECT_EQ(heads(), (QStringList{"QDDV", "QDDP"}));
}

TEST_F(SendTest, UnreadablePasswordSendsNothingAndSaysWhy)
{
    programTimeouts();
    frmSDI& w = connected();
    sim.unit().addFault(fault(QStringLiteral("QDDP"), SimFaultKind::NoReply, -1));
    MsgBoxScript::setHandler(yesToEverything);
    answerLogin(QString());
    send(w);
    EXPECT_TRUE(logins.seen.isEmpty());
    EXPECT_TRUE(commandsSent().isEmpty());
    EXPECT_EQ(heads(), (QStringList{"QDDV", "QDDP", "QDDP", "QDDP"}));
    ASSERT_FALSE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(MsgBoxScript::records().first().message,
              QStringLiteral("The upload password could not be read from the connected unit. No configuration data "
                             "was sent.\r\n")
                  + kNoResponse);
    EXPECT_EQ(MsgBoxScript::records().first().flags, MsgBoxFlags::Critical);
}

} // namespace
