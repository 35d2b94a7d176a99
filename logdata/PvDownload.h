#pragma once
// The peak/valley download's texts and the check of what arrived, without a window or a unit.
#include <QString>

#include <optional>

class clsList;
class LogProgress;

namespace pvtext {
inline QString mergeQuestion()
{
    return QStringLiteral("Logged Data Utility already contain Peak & Valley values. Data will be merged. Proceed anyway?");
}
// Asked instead when the window holds a monitor log.
inline QString clearMonitorLogQuestion()
{
    return QStringLiteral("The window holds monitor records, which cannot be merged with the unit's Peak & Valley "
                          "values. Clear the window and proceed?");
}
inline QString noResponse()
{
    return QStringLiteral(" No response from connected unit.") + QStringLiteral(" Check communication link and try again.")
        + QStringLiteral("\r\n");
}
inline QString sending() { return QStringLiteral("Sending Peaks && Valleys Request..."); }
inline QString commandOk() { return QStringLiteral("Command OK. Please wait for execution..."); }
inline QString receiving() { return QStringLiteral("Receiving logged data..."); }
inline QString processing() { return QStringLiteral("Processing received data..."); }
inline QString processed() { return QStringLiteral("Peaks && Valleys received and processed."); }
inline QString timedOut() { return QStringLiteral("Records receiving ended by timeout in communication."); }
inline QString overflow()
{
    return QStringLiteral("There was a buffer overflow during communication.\r\n")
        + QStringLiteral("Data may have been lost. Repeat request using a slower baud rate!\r\n");
}
// The unit answered the request with a refusal ("ERR, Command Unknown": a unit without the
// download): said as such, not as a silence.
QString refused(const QString& answer);
// "Peaks & Valleys received and processed." and the count of ignored lines.
QString ignoredMessage(int ignored);
// The memory ran out during the download (the program's own limit counts): how many lines had
// arrived, and that none of them was kept.
QString outOfMemory(qint64 arrived);
// Fewer lines arrived than the count line announced: the two counts, and that the rest was lost.
QString shortDownload(qint64 announced, qint64 arrived);

inline QString deleteSent() { return QStringLiteral("Command Sent. Please wait for execution..."); }
inline QString deleteReceived() { return QStringLiteral("Command Received. Please wait for execution..."); }
inline QString notResponding() { return QStringLiteral("Unit not responding... Send command again"); }
inline QString notRecognised() { return QStringLiteral("Unit reply not recognised... Send command again"); }
// The delete question with the product's name.
QString deleteQuestion(const QString& productName);
} // namespace pvtext

// The stream's markers, as they stand in the received text (each CR there followed by LF).
inline const QString kPvAnnouncement = QStringLiteral("ACK=WAIT...\r\n");
inline const QString kPvCountMark = QStringLiteral(" Records\r\n");
inline const QString kPvClosing = QStringLiteral("ACK=OK, Command Executed \r\n");

// The unit's refusal of the request: when the first line received is its "ACK=ERR" answer
// (":" + ID + "ACK=ERR, Command Unknown"), that answer from "ERR" on; else nothing.
std::optional<QString> pvRefusal(const QString& received);

// Whether one received line (without its line end) is a record to keep: the line followed
// by CR passes the frame checksum (decimal, or the two-byte form), and its fields 1 to 6 make
// a valid date and time with a year from 2000 to 2255, at the positions the conversion reads
// them (four digits of year, two of each other field).
bool pvLineAccepted(const QString& line, bool binaryCs);

struct PvCheckResult
{
    int accepted = 0;
    int ignored = 0;    // rejected lines that are not the unit's "ACK" lines

    // The record lines that arrived, kept or not.
    qint64 arrived() const { return qint64(accepted) + ignored; }
};

// Splits the received text at each CR LF (what follows the last one is not looked at) and adds
// every accepted line to rawList as received. progress (when given) moves one step a line.
PvCheckResult checkPvLines(const QString& rxText, bool binaryCs, clsList& rawList, LogProgress* progress = nullptr);

// ---- Units below protocol 1.0 ----
// Such a unit answers "P&V," with one bare line per peak and valley slot,
// "code,value,month,day,year,hour,minute,second", and nothing else: the program puts this
// count line in front of them (12 peaks and 12 valleys).
inline const QString kOlderPvRequest = QStringLiteral("P&V,");
inline const QString kOlderPvCountLine = QStringLiteral("000000024  Records\r\n");

// The record code as such a unit numbers it (the leading number of the line), put right:
// the unit has channels 2 and 3 (codes 9 and 10, valleys 137 and 138) the other way round.
int olderPvCode(const QString& line);

// One bare line read: the record line "FFF,YYYY,MM,DD,hh,nn,ss,value" when its code is a
// record code (0 to 511), its date is valid (years 2000 to 2255) and its value is in range (a
// winding current, codes 5 to 8, up to 400000; any other value from -8888 to 8888), each
// number as written (one a Long cannot hold refuses the line), else nothing.
std::optional<QString> olderPvRecord(const QString& line);

// checkPvLines for such a unit: valid lines are added rebuilt; progress moves one step each
// time the record code changes.
PvCheckResult checkOlderPvLines(const QString& rxText, clsList& rawList, LogProgress* progress = nullptr);
