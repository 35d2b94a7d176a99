#pragma once
// The logged-data personality of a current-generation unit: the history of peak, valley,
// power-failure and expended-life records it keeps, the stream that downloads it and the
// command that deletes it.
//
// A record is "CCC,YYYY,MM,DD,hh,nn,ss,value" (code, date and time, value in the unit's scale).
// ":" + ID + "REC,P&V," + checksum + "," + CR is answered by
//   ":" + ID + "ACK=WAIT..." + CR                      at once (the announcement)
//   count as 9 digits + "  Records" + CR               the count line
//   record + "," + checksum + "," + CR                 one line per record, paced
//   ":" + ID + "ACK=OK, Command Executed " + CR        the closing line
// where a record line's checksum is the sum of its bytes up to and including the comma
// before it. The command "C" + "R,11111," is answered by ":" + ID + "ACK=WAIT" + CR and,
// after the delete delay, ":" + ID + "ACK=OK" + CR; the history is then empty. Units of the
// older firmware (20200, 20201) send no "ACK=WAIT": after the delay their one reply is
// ":" + ID + "ACK=OK, Command Executed " + CR.
#include "unitsim/SimRequestHandler.h"

#include <QMutex>
#include <QStringList>

#include <memory>
#include <optional>

// How the stream and the delete go wrong when a test asks. Each stays until cleared.
struct SimPvFaults
{
    int badChecksumLine = 0;  // record line k (from 1) carries a checksum one too high
    int badDateLine = 0;      // record line k is dated out of range, with a good checksum
    QString badDate = QStringLiteral("1999");   // "1999", "2256" (years) or "day32"
    int silenceAfter = -1;    // the unit goes silent after this many record lines (-1 never)
    bool noAnnouncement = false;   // no "ACK=WAIT..." line ahead of the count line
    int splitBytes = 0;       // > 0: the stream leaves in writes of this many bytes, cut anywhere
    // Record lines lostFrom (from 1) to lostFrom + lostCount - 1 never leave, as on a link that
    // loses a write; the count line still announces every record and the closing line follows.
    int lostFrom = 0;
    int lostCount = 0;

    enum class Delete { WaitThenOk, FinalOnly, Err, Silent, Garbled };
    Delete deleteReply = Delete::WaitThenOk;
};

class SimPvHistory
{
public:
    SimPvHistory() = default;

    QStringList records() const;
    void setRecords(const QStringList& records);
    // One record a line; blank lines and lines beginning with "#" are skipped. Every record must
    // have the eight fields; on failure the history is as it was.
    bool loadFile(const QString& path, QString* error = nullptr);

    // Pause between record lines: lineMs, or (paceBaud > 0) a line's transmission time at that
    // speed; neither (both 0): the lines leave at once, in writes of many lines.
    void setPacing(int lineMs, int paceBaud = 0);
    int lineMs() const;
    int paceBaud() const;
    void setDeleteDelay(int ms);
    int deleteDelay() const;

    SimPvFaults faults() const;
    void setFaults(const SimPvFaults& faults);

    // The reply to a download, as the unit would play it.
    SimReply streamReply(const SimUnitState& unit) const;
    // The reply to the delete command; empties the history when the unit carries it out.
    SimReply deleteReply(const SimUnitState& unit);

    // Units of protocol 0.9 answer "P&V," with bare lines (see SimOlderPvStream.h); a test may
    // give the lines in place of the unit's slots (nothing: the slots).
    void setBareLines(const std::optional<QStringList>& lines);
    std::optional<QStringList> bareLines() const;
    // Bare lines given by a test are emptied (the unit's log cleared); the slots stay as they are.
    void emptyBareLines();
    // The lines as such a unit plays them: each + CR, paced as the record lines are.
    SimReply bareStreamReply(const QStringList& lines) const;

    // A record line as the unit sends it: record + "," + checksum + "," + CR.
    static QByteArray recordLine(const QString& record, bool binary, int checksumDelta = 0);

    // A history generated from a seed: hour by hour the peaks and valleys of the enabled
    // sources (the measured sources 0 to 20 the W record enables; channel 1 when there is none), a 139
    // record, every 50 hours a 470 power-off/power-on pair, and every day 471 to 473; count
    // records in all, in time order from 01/01/2013.
    static QStringList generate(quint32 seed, int count, const QString& wRecord);

    // Control commands ("pv ..."; wRecord for "generate"): "" when done, else why it was refused.
    QString control(const QStringList& args, const QString& wRecord, QStringList* answer);
    static QString controlHelp();

private:
    mutable QMutex m_mutex;
    QStringList m_records;
    std::optional<QStringList> m_bareLines;
    SimPvFaults m_faults;
    int m_lineMs = 3;
    int m_paceBaud = 0;
    int m_deleteDelayMs = 500;
};

// "REC,P&V," and "CR,11111,", ahead of the configuration handlers.
class SimPvHandler : public SimRequestHandler
{
public:
    explicit SimPvHandler(std::shared_ptr<SimPvHistory> history) : m_history(std::move(history)) {}
    bool handle(const SimRequest& request, SimUnitState& unit, SimReply& reply) override;

private:
    std::shared_ptr<SimPvHistory> m_history;
};
