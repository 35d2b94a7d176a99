#pragma once
// A small stand-in for the upload window: it owns the context and the dialogue, answers the
// dialogue's host calls as the window will (boxes through myMsgBox, so its test hook answers
// them), records the terminal's lines, and presses "Send Firmware" with the next file of a
// queue. Tests and the benchmark drive uploads with it.
#include "common/link/CommTerminal.h"
#include "common/record/ProgramSettings.h"
#include "upload/LoaderDialogue.h"
#include "upload/UploadContext.h"

#include <QStringList>
#include <functional>

// The settings string's fields of the simulated unit's default: a KP, unit 01, the given
// firmware (revision 2; 0 for a unit that holds only its loader), protocol 1.1, no port yet
// (set commPort and serialSettings, or tcpHost and tcpPort).
LaunchSettings uploadTestSettings(qint16 firmware = 20202);

// The terminal's three calls, recorded.
class RecordingTerminal : public CommTerminal
{
public:
    void addTerminalData(const QString& text, CommColour colour) override;
    void addTerminalImediate(const QString& text, CommColour colour) override;
    void addTerminalControl(const QString& text, CommColour colour) override;

    QStringList control;      // the red lines
    QString data;             // logged traffic
    QString sentData;         // logged traffic in the colour of sent text
    qsizetype immediateCount = 0;
};

class UploadTestHost : public LoaderHost
{
public:
    explicit UploadTestHost(const QString& settingsString);
    ~UploadTestHost() override;

    UploadContext context;
    RecordingTerminal terminal;
    LoaderDialogue dialogue;

    // The box the dialogue asks for; by default the suite's message box (answered by its
    // test hook in tests).
    std::function<int(const QString& text, int flags)> box;
    QString title = QStringLiteral("Firmware Upload");
    bool rs485 = false;          // "RS 422/485 Connection" ticked
    int turnarounds = 0;
    QList<bool> focusRequests;   // true: the delay entry, false: the box
    QStringList queuedFiles;     // taken in turn when the program presses "Send Firmware"
    int sendPresses = 0;
    int uploadsEnded = 0;
    // Called when the dialogue changes "Received Data" or "Sent Data".
    std::function<void()> onReceivedChanged;
    std::function<void()> onSentChanged;

    // Opens the link as the window does after its load; true when it is open.
    bool open();
    // "Send Firmware" with a file: the check, then the upload; false when the check refused it
    // or the unit could not be reached.
    bool sendFirmware(const QString& path);
    // Pumps events until the condition holds; false when the time ran out.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs);

    int showMessage(const QString& text, int flags) override;
    bool turnaroundEnabled() const override { return rs485; }
    void turnaroundDelay() override;
    void focusTurnaround(bool delayEntry) override { focusRequests << delayEntry; }
    void pressSendFirmware() override;
    void uploadEnded() override { ++uploadsEnded; }
    void receivedDataChanged() override;
    void sentDataChanged() override;
};
