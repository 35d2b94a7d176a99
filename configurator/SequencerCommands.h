#pragma once
// The commands the configurator's sequencer runs, and the command texts it sends for them.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What a window posts to the main window (serialCommand); 0 = nothing posted.
enum SequencerCommand : qint16 {
    scNone = 0,
    scConfigTransfer = 1,   // serialPar1 = TransferAction
    scSetModel = 2,         // serialPar1 = model type 3..9
    scRelayMap = 3,         // serialPar1 0 legacy, 1 consolidated
    scDnp3 = 4,             // serialPar1 0 off, 1 on
    scResetRequired = 5,
    scRtdCalPoint = 9,      // the RTD calibration window's point
    scPyrxCalPoint = 10,    // the Pyrx calibration window's point
    scRtxCalibration = 11,  // the retransmit calibration window's command
    scModbus = 12,          // serialPar1 0 off, 1 on
    scQuovOptions = 13,     // serialPar1 module off/on, serialPar2 single/multiple protocols
    scIlaOptions = 14,      // serialPar1 algorithm off/on, serialPar2 also reset the expended life
    // After a table calibration, when the record holds changes not sent: only the calibrated
    // tables are read (serialPar1 = scRtdCalPoint or scPyrxCalPoint), so the changes stay.
    scReadCalTables = 15,
};

// serialPar1 of scConfigTransfer.
enum TransferAction : qint16 {
    taRetrieve = 0,
    taSend = 1,
    taSetTime = 2,
    taClearRelayTime = 3,
};

// Codes of the unit's service record "T,".
enum ServiceCode : qint16 {
    svRelayTest = 0,
    svRelayTestStop = 1,
    svClearRelayTime = 2,
    svSetModel = 5,
    svRelayMap = 6,
    svDnp3 = 7,
    svResetRequired = 8,
    svWtaSpeed = 9,
    svModbus = 10,
    svSaveFactoryTables = 12,
    svRestoreRtdTable = 13,
    svRestorePyrxTable = 14,
    svQuovOptions = 15,
    svIlaOptions = 16,
};

// One posted command with its parameters.
struct PostedCommand
{
    qint16 command = scNone;
    qint16 par1 = 0;
    qint16 par2 = 0;
    bool operator==(const PostedCommand&) const = default;
};

// "T," + code + "," + p1 + "," + p2 + ",", plain decimal numbers ("T,5,4,0,").
QString serviceCommandText(int code, int p1, int p2);

// "S," + year, month, day, hour (0-23), minute, second, each without leading zeros and
// followed by "," ("S,2014,3,7,9,5,3,").
QString setTimeCommandText(const QDateTime& when);

// An engineering user's own clock text: "S," and six whole numbers, each followed by ",",
// that give a day of the calendar (a four-digit year, the month's own days) and a time of day
// (hour 0 to 23, minute and second 0 to 59). Blanks around the whole text are allowed;
// nothing else is.
bool isValidSetTimeText(const QString& text);
// Why such a text cannot be sent (the refusal's message); "" when it can.
QString setTimeTextFault(const QString& text);

// The service or clock text of a command ("" for the transfers that send no such text and
// for calibration commands, whose texts come from their windows). chained is set for the
// commands after which the unit reboots or resets and the configuration is read again.
QString sequencerCommandText(const PostedCommand& command, bool* chained = nullptr);

// The commands after which a retrieve waits 2 seconds rather than 9 (the unit resets
// without a reboot).
bool isShortHoldCommand(qint16 command);

// The unit's result text in a command reply ":" + ID + "ACK=" + result + CR: from the eighth
// character on, without the last one; "" for an empty or shorter reply.
QString commandReplyText(const QString& reply);

// Whether a command reply reads "ACK=OK" (from its fourth character).
bool isAckOk(const QString& reply);
// Whether it reads "ACK=WAIT".
bool isAckWait(const QString& reply);

// Messages of the sequencer.
namespace seqtext {
inline QString commandSent() { return QStringLiteral("Command Sent. Please wait for execution..."); }
inline QString commandTimeout() { return QStringLiteral("Unit not responding... Send command again"); }
// A reply whose head is not the unit's command reply.
inline QString commandGarbled() { return QStringLiteral("Unit reply not recognised... Send command again"); }
inline QString retrieveFollows()
{
    return QStringLiteral("\r\nNew Configuration Data will be retrieved from connected unit.\r\n Wait for Configuration Data ...");
}
// The same in edition 2.01.
inline QString retrieveFollowsShort()
{
    return QStringLiteral("\r\nConfiguration Data will be retrieved.\r\n Wait for Configuration Data ...");
}
inline QString rebootFollows()
{
    return QStringLiteral("\r\nConnected Unit will reboot and the Configuration Data will be retrieved.\r\n Wait for Configuration Data ...");
}
inline QString calPointReceived() { return QStringLiteral("  Calibration data received. Please wait for command execution..."); }
inline QString calPointTimeout() { return QStringLiteral("  Unit not responding... Send calibration point again"); }
inline QString calPointGarbled() { return QStringLiteral("  Unit reply not recognised... Send calibration point again"); }
inline QString calPointPortUnavailable() { return QStringLiteral("  Comm Port not available... Send calibration point again"); }
inline QString rtxTimeout() { return QStringLiteral(" Unit not responding... Send calibration again."); }
inline QString rtxGarbled() { return QStringLiteral(" Unit reply not recognised... Send calibration again."); }
inline QString rtxPortUnavailable() { return QStringLiteral("  Comm Port not available... Send calibration again"); }
inline QString setTimePrompt() { return QStringLiteral("Modify Date and Time to send: year,month,day,hour,min,seg,"); }
inline QString setTimeRefused()
{
    return QStringLiteral("The date and time were not sent.\r\n"
                          "Enter S, followed by year,month,day,hour,min,sec, each a whole number followed by a comma.");
}
// A text of the right form whose numbers are no date and time (numbers as typed).
inline QString setTimeImpossible(const QString& numbers)
{
    return QStringLiteral("The date and time were not sent.\r\n") + numbers
        + QStringLiteral(" is no date and time: enter a four-digit year, a month 1 to 12, a day of that month, "
                         "an hour 0 to 23 and a minute and second 0 to 59.");
}
} // namespace seqtext

// Hold of the progress window before a chained retrieve, in 100 ms ticks.
constexpr int kShortRetrieveHold = 20;
constexpr int kRebootRetrieveHold = 90;
