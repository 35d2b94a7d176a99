#pragma once
// Running the monitor (its engine alone, or its window) in the test process against the
// simulated unit, with message boxes scripted, the input box answered from a list, system
// sounds recorded and the progress window's countdown driven fast.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/RecordedErrors.h"
#include "monitor/MonitorContext.h"
#include "monitor/MonitorPoll.h"
#include "monitor/frmMon.h"
#include "unitsim/SimUnitThread.h"
#include "unitsim/tests/SimTestHelpers.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace mon {

constexpr int kGenerousMs = 90000;

// "USTD, 4,0,KP, 20202, 2,1.1,00, 0,115200,N,8,1,127.0.0.1,<port>," and its kin (unit ID 00).
QString tcpSettings(quint16 port, const QString& level = QStringLiteral("U"), int revision = 2);
QString comSettings(int com, const QString& level = QStringLiteral("U"));
// The same for a unit of edition 2.01: firmware 20201 revision 5 (protocol 1.0), or 8211
// revision 2 (protocol 0.9).
QString tcpSettings201(quint16 port, const QString& level = QStringLiteral("U"), int firmware = 20201);
QString comSettings201(int com, const QString& level = QStringLiteral("U"), int firmware = 20201);

// The lines the unit received, as sent, without their CR (":00QDDB,481,", ":00TMR").
QStringList receivedLines(const SimUnit& unit);
// Their bodies: "QDDV", "KB", "CT,9,60,10800," (frames without ID and checksum), "TMR".
QStringList receivedBodies(const SimUnit& unit);
// The configuration read's queries: V twice, then the letters.
QStringList configurationQueries();
int countOf(const QStringList& list, const QString& item);

// A C record of count alarms: the given ones enabled, the others off.
struct SimAlarm
{
    int number;
    int source;
    int setpoint;
    int relay;
    int trigger = 0;   // the Daily and Calendar bits (0 None, 1 Daily, 2 Calendar, 3 Both)
};
QString alarmRecord(int count, std::initializer_list<SimAlarm> alarms);
// A unit that answers "B" with its status record holding one field that is no number (relay
// 1's state "x", field 8 of "B,0,1,0,700,0,1,1,x,0,") while spoiled is set; otherwise the
// request goes on to the unit's live status.
class BadFieldStatusHandler : public SimRequestHandler
{
public:
    explicit BadFieldStatusHandler(std::shared_ptr<std::atomic<bool>> spoiled) : m_spoiled(std::move(spoiled)) {}
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<std::atomic<bool>> m_spoiled;
};

// A file's lines split at CR LF (its last CR LF dropped); "<unreadable>" when it cannot be read.
QStringList fileLinesOf(const QString& path);
// The text of a PDF file as pdftotext reads it; nullopt when pdftotext cannot run.
std::optional<QString> pdfText(const QString& path);
// Paints the shown window's main grid and checks that the title of each row given (row,
// title) shows whole, on two lines, inside its cell.
void expectTitlesWholeOnTwoLines(frmMon& w, const QList<std::pair<int, QString>>& rowTitles);


class MonTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit with ID 00 on TCP (and a pseudo-terminal when asked), its live status frozen.
    void startSim(SimIdentity identity = SimIdentity(), bool pty = false);
    SimLiveStatus& live() { return *sim.unit().liveStatus(); }

    frmMon& makeWindow();
    // Loads a window with the settings and waits for the first configuration read to end.
    frmMon& startWindow(const QString& settings);
    // Waits until the unit has been asked for the status n more times than it had been.
    bool waitForPolls(int n, int timeoutMs = kGenerousMs);
    // A window on the unit over TCP at the user level, polling, between two polls.
    frmMon& startMonitor(const QString& level = QStringLiteral("U"));
    // Waits until no exchange runs.
    static bool idle(frmMon& w);
    bool waitUnloaded(frmMon& w, int timeoutMs = kGenerousMs);
    QStringList boxMessages() const;
    // Prints tab 0 to a PDF file of that name and checks the page's header: the caption,
    // the print date and the elapsed time (skips when pdftotext cannot run).
    void checkPrintedMainTab(frmMon& w, const QString& fileName);

    SimUnitThread sim;
    QTemporaryDir dir;
    QString ptyPath;
    std::vector<std::unique_ptr<frmMon>> windows;
    QTimer fastTicks;
    QDateTime clockNow = QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3));
    bool clockRuns = true;               // the test clock follows the real one from clockNow
    QStringList inputAnswers;            // answers of the input box, in order ("" = cancel)
    QStringList inputTitles;
    QString nextFilePath;                // the file and printer dialogs' answer ("" = cancel)
    QStringList fileDialogs;             // "open|save <filter> <suffix>" of each dialog
    QString printToPdf;                  // the printer dialog prints to this PDF ("" = cancel)
    QStringList sounds;
    std::unique_ptr<RecordedErrors> errors;
    // The edition the windows are made for (the program name follows it).
    MonitorProfile profile = MonitorProfile::standard();
    void useProfile(const MonitorProfile& p);

private:
    QDateTime m_started = QDateTime::currentDateTime();
};

} // namespace mon
