#pragma once
// Running the configurator's main window in the test process against the simulated unit,
// with its message boxes scripted, its input box and file dialogs answered from lists and
// its progress window's countdown driven fast (the holds it is given are checked, not the
// seconds).
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/testsupport/ProgramUnderTest.h"
#include "configurator/frmSDI.h"
#include "unitsim/SimUnitThread.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

class QWidget;
#include <gtest/gtest.h>
#include <memory>

namespace sdi {

constexpr int kGenerousMs = 60000;

// "USTD, 4,0,KP, 20202, 2,1.1,01, 0,115200,N,8,1,127.0.0.1,<port>," and its kin; module sets
// the auxiliary-module flag ("USTD, 4,1,KP with PYRX, ..."); protocol is the protocol
// version's text ("1.0" for the firmware of edition 2.01).
QString tcpSettings(quint16 port, const QString& level = QStringLiteral("U"), int model = 4,
                    const QString& modelName = QStringLiteral("KP"), int firmware = 20202, int revision = 2,
                    bool module = false, const QString& protocol = QStringLiteral("1.1"));
QString comSettings(int com, const QString& level = QStringLiteral("U"));
QString filesOnlySettings(const QString& level, int model, const QString& modelName, int firmware = 20202,
                          bool module = false, const QString& protocol = QStringLiteral("1.1"), int revision = 2);

// "QDDV", "CT,5,4,0,", "S,2014,3,7,9,5,3,", "KV" ... of every frame the unit received.
QStringList frameBodies(const QList<QByteArray>& frames);
// The retrieve's queries: V twice, then the letters.
QStringList retrieveQueries(const QString& letters = QStringLiteral("CDEFGHJTWPIUKLMN"));

// On a loaded machine a reply can come after the link's usual reply time-out, and the link
// then asks again (a record sent is sent again). The test windows' links wait this long for a
// reply, so a late reply from a unit that always answers is not taken for a lost one; a test
// about silence or a late reply goes back to the program's own time-outs (programTimeouts).
constexpr int kPatientReplyMs = 8000;

SimFault fault(const QString& target, SimFaultKind kind, int times);

// Every Yes/No box answered Yes, every other box with its default button.
int yesToEverything(const MsgBoxRequest& request);
// The record strings of the command frames the unit received, in order ("G,57,..."), and
// their letters ("CDEFG...").
QStringList commandsSent(const SimUnit& unit);
QString lettersSent(const SimUnit& unit);

// A whole table record the unit serves (C, D, E or H, its items in order 1, 2, ...) with the
// items of `items` ("C,2,3,...,9,...": a count, then items of one width) in the places of
// their numbers: a unit configured so, whose record holds every item of its table.
QString withItems(const QString& served, const QString& items);

// A left click at the centre of a widget as the mouse gives it: to whatever widget of its
// window lies there, which is the widget itself (or a part of it) only when nothing covers it.
void clickAtCentre(QWidget* widget);

// Scripted message boxes, recorded, but for the reminder of the values still to be set
// ("Required parameters: ..."), which every rebuild of the report may show; the reminder's
// default answer keeps it coming.
QStringList boxMessages();
MsgBoxRecord lastBox();
bool isRequiredReminder(const MsgBoxRecord& box);
bool isRequiredReminder(const MsgBoxRequest& request);
int reminderCount();

// A calibration window as the sequencer sees it.
struct FakeCalibrationPoint : CalibrationPointClient
{
    QString point;
    QStringList statuses;
    QString out() const override { return point; }
    void setStatus(const QString& status) override { statuses << status; }
};

// The retransmit calibration window as the sequencer sees it.
struct FakeRtxCalibration : RtxCalibrationClient
{
    QString command;
    QStringList received;
    QString rtxCommand() const override { return command; }
    void statusReceived(const QString& text) override { received << text; }
};

// Answers the login window each time it shows while started: the next answer is typed and
// OK pressed; an empty answer, or none left, presses Cancel. Every login seen is noted as its
// caption and the password it tests ("Login 1234").
class LoginAnswers
{
public:
    LoginAnswers();
    void start(const QStringList& answers);
    void stop();
    QStringList seen;

private:
    QTimer m_timer;
    QStringList m_answers;
};

class SdiTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit on TCP (and on a pseudo-terminal when asked), its reboot short.
    void startSim(const SimIdentity& identity = SimIdentity(), bool pty = false);
    // A main window of the test's edition with the test's clock, input box and fast countdown.
    frmSDI& makeWindow();
    frmSDI& makeWindow(const ConfiguratorEdition& edition);
    // Pumps until the sequencer is idle, no progress window is up and start-up is over.
    bool waitIdle(frmSDI& w, int timeoutMs = kGenerousMs);
    // The links of every window, and of those made later, time out as the program's own do:
    // for a test whose unit stays silent, answers late or goes away.
    void programTimeouts();
    QStringList heads() { return frameBodies(sim.unit().receivedFrames()); }

    ProgramUnderTest program{QStringLiteral("KRVCFG0202")};
    // How the windows' progress windows count down: driven fast by the test (Manual), or by
    // their own timers as in the program.
    frmBgraph::Ticks progressTicks = frmBgraph::Ticks::Manual;
    ConfiguratorEdition edition = ConfiguratorEdition::edition202();
    SimUnitThread sim;
    QTemporaryDir dir;
    QString ptyPath;
    std::vector<std::unique_ptr<frmSDI>> windows;
    QTimer fastTicks;
    QDateTime fixedNow = QDateTime(QDate(2014, 3, 7), QTime(9, 5, 3));
    QStringList inputAnswers;        // answers of the input box, in order ("" = cancel)
    QStringList inputPrompts;
    QStringList inputDefaults;
    QStringList dialogPaths;         // answers of the file dialogs, in order ("" = cancel)
    int dialogsShown = 0;
    bool patientReplies = true;
    // The reply-time floor of patient replies (a test whose exchanges end on silence may take less).
    int patientReplyMs = kPatientReplyMs;
    qint32 programMinTimeoutMs = 300;   // the program's own, as its link came
};

} // namespace sdi
