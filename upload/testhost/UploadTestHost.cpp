/*
 * Gives tests a fixed set of launch settings, a terminal that keeps what it is shown, and a host
 * that runs a LoaderDialogue over an UploadContext link. The host answers the dialogue's calls:
 * boxes go to the `box` hook when one is set, else to myMsgBox; turnaround delays are counted;
 * "Send Firmware" presses take the next queued file. Change notices are passed on to optional
 * callbacks. The constructor prepares the link from the settings string, and open() must then
 * succeed before sendFirmware has a unit to talk to.
 */
#include "upload/testhost/UploadTestHost.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/PumpWait.h"

LaunchSettings uploadTestSettings(qint16 firmware)
{
    LaunchSettings s;
    s.userLevel = QStringLiteral("U");
    s.editionText = QStringLiteral("STD");
    s.modelType = 4;
    s.modelName = QStringLiteral("KP");
    s.firmwareCode = firmware;
    // A unit that holds only its loader (firmware 0) has revision 0; any other firmware has
    // revision 2.
    s.revision = firmware == 0 ? 0 : 2;
    s.protocolVersion = 1.1f;
    s.unitId = QStringLiteral("01");
    s.serialSettings = QStringLiteral("115200,N,8,1");
    return s;
}

void RecordingTerminal::addTerminalData(const QString& text, CommColour colour)
{
    data += text;
    // Only blue text counts as sent, so sentData holds the sent side of the log apart from
    // replies.
    if (colour == kCommColourBlue)
        sentData += text;
}

void RecordingTerminal::addTerminalImediate(const QString&, CommColour)
{
    ++immediateCount;
}

void RecordingTerminal::addTerminalControl(const QString& text, CommColour)
{
    control << text;
}

UploadTestHost::UploadTestHost(const QString& settingsString)
    : dialogue(context.link, context.record, context.program, *this)
{
    context.prepareLink();
    context.applySettings(settingsString);
    context.link.setTerminal(&terminal);
    context.link.setProgramTitle(title);
    // Boxes from the link go through showMessage as well, so a test's `box` hook answers them too.
    context.link.setMsgBox([this](const QString& text, int flags, const QString&, int) { return showMessage(text, flags); });
    context.link.logRx = true;
    context.link.logTx = true;
}

UploadTestHost::~UploadTestHost()
{
    context.link.closeComm();
}

bool UploadTestHost::open()
{
    // Any outcome other than CommOpen counts as failure, and in that case receiving is never
    // started.
    if (context.link.connectComm(nullptr, true) != CommOpen)
        return false;
    context.startReceiving();
    return true;
}

bool UploadTestHost::sendFirmware(const QString& path)
{
    dialogue.beginSend();
    // beginSend runs first in every case. start runs only when checkFile accepted the file, so a
    // refused file sends nothing.
    return dialogue.checkFile(path) && dialogue.start();
}

bool UploadTestHost::waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked once more after pumpWait returns false, so one that became true
    // right at the deadline still counts.
    return pumpWait(timeoutMs, condition) || condition();
}

int UploadTestHost::showMessage(const QString& text, int flags)
{
    if (box)
        return box(text, flags);
    return myMsgBox(text, flags, title);
}

void UploadTestHost::turnaroundDelay()
{
    // Delays are counted only while the RS 422/485 box is ticked, which lets tests see whether the
    // dialogue asked for them.
    if (rs485)
        ++turnarounds;
}

void UploadTestHost::pressSendFirmware()
{
    ++sendPresses;
    // With an empty queue the press is still counted but nothing is sent.
    if (!queuedFiles.isEmpty())
        sendFirmware(queuedFiles.takeFirst());
}

void UploadTestHost::receivedDataChanged()
{
    if (onReceivedChanged)
        onReceivedChanged();
}

void UploadTestHost::sentDataChanged()
{
    if (onSentChanged)
        onSentChanged();
}
