/*
 * Holds the simulated unit's state behind one mutex, passes each incoming frame through an ordered
 * list of request handlers, and lets planted faults rewrite the reply plan. receiveFrame
 * classifies and logs a frame, offers it to every handler's handleLine, and otherwise, for a
 * request addressed to this unit, tries handle() in order until one takes it, then applies the
 * first matching fault. Log entries made under the lock wait in m_unnotified and reach the
 * observer through notify() only after the lock is released. Handlers inserted at the front are
 * tried before those already there, so the last one inserted is tried first.
 */
#include "unitsim/SimUnit.h"

#include "unitsim/SimProtocol09Status.h"
#include "unitsim/SimOlderPvStream.h"
#include "unitsim/SimProtocol09Config.h"
#include "unitsim/SimRelayTestHandlers.h"

#include "unitsim/SimBootLoader.h"
#include "unitsim/SimChecksum.h"
#include "unitsim/SimStandardHandlers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace {

// For a two-character id, the last digit goes up by one modulo 10, so "01" becomes "02" and "09"
// becomes "00". A non-digit last character becomes '0', and an id of any other length comes back
// unchanged.
QByteArray otherUnitId(const QByteArray& id)
{
    QByteArray other = id;
    if (other.size() == 2) {
        const char last = other.at(1);
        other[1] = (last >= '0' && last <= '9') ? static_cast<char>('0' + (last - '0' + 1) % 10) : '0';
    }
    return other;
}

bool isRecordReply(const QByteArray& bytes)
{
    // The shape is ':' at index 0, 'A' at index 3 and ',' at index 5. The unit id fills indexes 1
    // and 2, and index 4 holds the record letter that the OtherLetter fault changes.
    return bytes.size() > 5 && bytes.at(0) == ':' && bytes.at(3) == 'A' && bytes.at(5) == ',';
}

// A record reply with its field count changed: fields taken off its end (a negative change)
// or fields "0" added after its last, and its checksum made right for the new record. The
// letter and its "," stay.
QByteArray withFieldsChanged(const QByteArray& reply, bool binary, int change)
{
    const SimFrameParts parts = simSplitFrame(reply, binary);
    // If the frame cannot be split, the reply goes back untouched, with no field change.
    if (!parts.ok)
        return reply;
    QByteArray head = parts.head;   // ":01AF,...," up to the checksum
    constexpr qsizetype kLetterEnd = 5;   // the "," after the letter
    for (int k = 0; k < -change; ++k) {
        // The search starts at size - 2, so it skips the trailing ','. For ":01AF,1,2," the comma
        // at index 7 is found and the head becomes ":01AF,1,". A second pass gives ":01AF,", and a
        // third finds no comma past the letter, so it stops.
        const qsizetype comma = head.lastIndexOf(',', head.size() - 2);
        if (comma < kLetterEnd)
            break;
        head.truncate(comma + 1);
    }
    for (int k = 0; k < change; ++k)
        head += "0,";
    // The checksum is computed again over the changed head, so only the field count differs from a
    // valid record.
    return head + simChecksumField(simByteSum(head), binary) + ",\r";
}

} // namespace

// The list is built by inserting at the front, so the final order is the protocol-09 configuration
// handler, the Gen1 status handler, the Gen1 handler, the P&V handler, the configuration handlers,
// and the boot loader last.
SimUnit::SimUnit(const SimIdentity& identity)
{
    // The clock starts first, so log times and reboot deadlines count from construction.
    m_clock.start();
    m_state.identity = identity;
    m_state.records.loadDefaults(identity);
    // This runs after the defaults, so the records that follow the identity match it rather than
    // the loaded defaults.
    m_state.records.applyIdentity(identity);
    m_handlers = simConfigurationHandlers();
    // Ahead of the record command handler, which would store "CR,11111," as an R record.
    m_handlers.insert(m_handlers.begin(), std::make_unique<SimPvHandler>(m_pv));
    m_handlers.insert(m_handlers.begin(), std::make_unique<SimGen1Handler>(m_gen1));
    m_handlers.insert(m_handlers.begin(), std::make_unique<SimGen1StatusHandler>(m_gen1Status));
    // The service forms of firmware 8211 go ahead of the current generation's service,
    // calibration and P&V handlers, which would refuse or misread them.
    auto protocol09 = std::make_unique<SimProtocol09ConfigHandler>(m_pv);
    // A raw pointer is kept before ownership moves into m_handlers. enableLiveStatus later passes
    // the live status through it.
    m_protocol09Config = protocol09.get();
    m_handlers.insert(m_handlers.begin(), std::move(protocol09));
    // Every unit has its boot loader; it hears only raw lines, so its place among the
    // handlers does not matter.
    m_handlers.push_back(std::make_unique<SimBootLoaderHandler>());
}

SimUnit::~SimUnit() = default;

SimIdentity SimUnit::identity() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.identity;
}

void SimUnit::setIdentity(const SimIdentity& identity)
{
    QMutexLocker lock(&m_mutex);
    m_state.identity = identity;
    m_state.records.applyIdentity(identity);
}

bool SimUnit::binaryChecksum() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.binaryChecksum();
}

QString SimUnit::record(QChar letter) const
{
    QMutexLocker lock(&m_mutex);
    return m_state.records.record(letter);
}

QMap<QChar, QString> SimUnit::records() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.records.all();
}

bool SimUnit::setFirmwareDate(const QString& monthDayYear, const QString& hoursMinutes)
{
    QMutexLocker lock(&m_mutex);
    return m_state.records.setFirmwareDate(monthDayYear, hoursMinutes);
}

bool SimUnit::setRecord(const QString& record)
{
    QMutexLocker lock(&m_mutex);
    return m_state.records.set(record);
}

void SimUnit::removeRecord(QChar letter)
{
    QMutexLocker lock(&m_mutex);
    m_state.records.remove(letter);
}

bool SimUnit::loadFixture(const QString& path, QString* error)
{
    QMutexLocker lock(&m_mutex);
    if (!m_state.records.loadFile(path, error))
        return false;
    m_state.records.applyIdentity(m_state.identity);
    return true;
}

bool SimUnit::loadDefaultRecords(QString* error)
{
    QMutexLocker lock(&m_mutex);
    const QString gen1Fixture = simGen1FixturePath(m_state.identity.firmware);
    // A firmware with an older-generation fixture path loads that file; an empty path falls back
    // to the identity's defaults. Either failure returns false without applying the identity.
    if (!gen1Fixture.isEmpty() ? !m_state.records.loadFile(gen1Fixture, error)
                               : !m_state.records.loadDefaults(m_state.identity, error))
        return false;
    m_state.records.applyIdentity(m_state.identity);
    return true;
}

QString SimUnit::clockText() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.clockText;
}

QStringList SimUnit::serviceCommands() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.serviceLog;
}

void SimUnit::setRebootDuration(int ms)
{
    QMutexLocker lock(&m_mutex);
    // Negative durations become 0, so a later reboot ends at once.
    m_rebootMs = qMax(0, ms);
}

int SimUnit::rebootDuration() const
{
    QMutexLocker lock(&m_mutex);
    return m_rebootMs;
}

void SimUnit::setCalibrationDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_state.calibrationDelayMs = qMax(0, ms);
}

void SimUnit::setFactoryTables(bool present)
{
    QMutexLocker lock(&m_mutex);
    m_state.factoryTables = present;
}

bool SimUnit::factoryTables() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.factoryTables;
}

int SimUnit::calibrationDelay() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.calibrationDelayMs;
}

void SimUnit::setHoldBack(int ackDelayMs)
{
    QMutexLocker lock(&m_mutex);
    // Anything below -1 becomes -1, the send-at-once setting.
    m_holdBackMs = qMax(-1, ackDelayMs);
}

int SimUnit::holdBack() const
{
    QMutexLocker lock(&m_mutex);
    return m_holdBackMs;
}

void SimUnit::setPaceBaud(int baud)
{
    QMutexLocker lock(&m_mutex);
    m_paceBaud = qMax(0, baud);
}

int SimUnit::paceBaud() const
{
    QMutexLocker lock(&m_mutex);
    return m_paceBaud;
}

void SimUnit::startReboot()
{
    QMutexLocker lock(&m_mutex);
    // The deadline is kept as a time on m_clock. A second call starts the full duration again from
    // now.
    m_rebootUntilMs = m_clock.elapsed() + m_rebootMs;
}

bool SimUnit::isRebooting() const
{
    // This takes no lock of its own, because rebootRemainingMs takes the non-recursive mutex.
    return rebootRemainingMs() > 0;
}

qint64 SimUnit::rebootRemainingMs() const
{
    QMutexLocker lock(&m_mutex);
    // The result is clamped at 0, so a past deadline and the initial -1 both read as not
    // rebooting. For example, a deadline of 5000 at an elapsed time of 4200 gives 800.
    return qMax<qint64>(0, m_rebootUntilMs - m_clock.elapsed());
}

void SimUnit::addFault(const SimFault& fault)
{
    QMutexLocker lock(&m_mutex);
    m_faults.append(fault);
}

void SimUnit::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

QList<SimFault> SimUnit::faults() const
{
    QMutexLocker lock(&m_mutex);
    return m_faults;
}

QList<SimLogEntry> SimUnit::log() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

void SimUnit::clearLog()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

QList<SimLogEntry> SimUnit::receivedLines() const
{
    QMutexLocker lock(&m_mutex);
    QList<SimLogEntry> lines;
    for (const SimLogEntry& e : m_log)
        if (e.received && e.kind != SimLogEntry::Kind::Ignored)
            lines << e;
    return lines;
}

SimLoaderState SimUnit::loader() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.loader;
}

void SimUnit::setLoaderOptions(const SimLoaderOptions& options)
{
    QMutexLocker lock(&m_mutex);
    m_state.loader.options = options;
}

int SimUnit::lineBaud() const
{
    QMutexLocker lock(&m_mutex);
    return m_state.lineBaud;
}

void SimUnit::setLineBaud(int baud)
{
    QMutexLocker lock(&m_mutex);
    m_state.lineBaud = qMax(0, baud);
}

QList<QByteArray> SimUnit::receivedFrames() const
{
    QMutexLocker lock(&m_mutex);
    QList<QByteArray> frames;
    for (const SimLogEntry& e : m_log)
        if (e.received && (e.kind == SimLogEntry::Kind::Request || e.kind == SimLogEntry::Kind::Acknowledge))
            frames << e.bytes;
    return frames;
}

qint64 SimUnit::elapsedMs() const
{
    // There is no lock here: it reads only m_clock, which only the constructor starts.
    return m_clock.elapsed();
}

void SimUnit::setLogObserver(std::function<void(const SimLogEntry&)> observer)
{
    QMutexLocker lock(&m_mutex);
    m_observer = std::move(observer);
}

bool SimUnit::waitForLog(const std::function<bool(const QList<SimLogEntry>&)>& condition,
                         int timeoutMs) const
{
    // The condition is tested before the deadline check, so a timeout of 0 still tests it once.
    // Each round gets a fresh copy of the log through log().
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition(log()))
            return true;
        if (deadline.hasExpired())
            return false;
        // Events are processed only on a thread with an event dispatcher; without one the loop
        // just sleeps 2 ms between tests.
        if (QThread::currentThread()->eventDispatcher())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

void SimUnit::addHandler(std::unique_ptr<SimRequestHandler> handler, bool first)
{
    // The list changes under the same lock that receiveFrame holds while it iterates, so no
    // handler is added in the middle of a dispatch.
    QMutexLocker lock(&m_mutex);
    if (first)
        m_handlers.insert(m_handlers.begin(), std::move(handler));
    else
        m_handlers.push_back(std::move(handler));
}

std::shared_ptr<SimLiveStatus> SimUnit::enableLiveStatus(const SimLiveOptions& options)
{
    std::shared_ptr<SimLiveStatus> live = liveStatus();
    // A second call only updates seed, frozen flag and lease on the existing object; no handlers
    // are added twice.
    if (live) {
        live->setSeed(options.seed);
        live->setFrozen(options.frozen);
        live->setRelayTestLeaseMs(options.relayTestLeaseMs);
        return live;
    }
    live = std::make_shared<SimLiveStatus>(options);
    // Each insert goes to the front, so the order ends as protocol-09 P&V, protocol-09, P&V reset,
    // relay test, live status, then the earlier handlers.
    addHandler(std::make_unique<SimLiveStatusHandler>(live), true);
    // Relay tests and peak/valley resets go ahead of the generic service and record handlers.
    addHandler(std::make_unique<SimRelayTestHandler>(live), true);
    addHandler(std::make_unique<SimPvResetHandler>(live), true);
    addHandler(std::make_unique<SimProtocol09Handler>(live), true);
    addHandler(std::make_unique<SimProtocol09PvHandler>(live, m_pv), true);
    QMutexLocker lock(&m_mutex);
    // m_live is published only after its handlers are in place.
    m_live = live;
    m_protocol09Config->setLiveStatus(live);
    return live;
}

std::shared_ptr<SimLiveStatus> SimUnit::liveStatus() const
{
    QMutexLocker lock(&m_mutex);
    return m_live;
}

void SimUnit::appendLog(SimLogEntry entry)
{
    // The caller must hold m_mutex. The time stamp replaces whatever elapsedMs the entry carried.
    entry.elapsedMs = m_clock.elapsed();
    m_log.append(entry);
    // Entries are queued only while an observer is set. The callers swap the queue out before
    // unlocking.
    if (m_observer)
        m_unnotified.append(entry);
}

void SimUnit::notify(const QList<SimLogEntry>& entries)
{
    // The observer is copied under the lock and called outside it, so it may call back into the
    // unit without deadlocking on the non-recursive mutex.
    std::function<void(const SimLogEntry&)> observer;
    {
        QMutexLocker lock(&m_mutex);
        observer = m_observer;
    }
    if (observer)
        for (const SimLogEntry& e : entries)
            observer(e);
}

void SimUnit::logBytes(bool received, SimLogEntry::Kind kind, const QByteArray& bytes,
                       const QString& channel)
{
    QList<SimLogEntry> pending;
    {
        QMutexLocker lock(&m_mutex);
        // The leading 0 is the elapsedMs slot, which appendLog overwrites.
        appendLog({0, received, kind, bytes, channel});
        pending.swap(m_unnotified);
    }
    notify(pending);
}

SimReply SimUnit::receiveFrame(const QByteArray& frame, const QString& channel)
{
    SimReply reply;
    QList<SimLogEntry> pending;
    {
        QMutexLocker lock(&m_mutex);
        const SimParsedFrame parsed = simParseFrame(frame, m_state.binaryChecksum());
        // The frame is parsed with the current checksum mode. mine compares the frame's unit id
        // with the identity's.
        const bool mine = parsed.unitId == m_state.identity.unitId.toLatin1();
        SimLogEntry::Kind kind = SimLogEntry::Kind::Malformed;
        // Acknowledges, bad checksums and requests for another id are all logged as OtherUnit.
        // Bare returns and malformed frames keep their kinds whatever the id.
        switch (parsed.kind) {
        case SimFrameKind::BareReturn: kind = SimLogEntry::Kind::BareReturn; break;
        case SimFrameKind::Malformed: kind = SimLogEntry::Kind::Malformed; break;
        case SimFrameKind::Acknowledge:
            kind = mine ? SimLogEntry::Kind::Acknowledge : SimLogEntry::Kind::OtherUnit;
            break;
        case SimFrameKind::BadChecksum:
            kind = mine ? SimLogEntry::Kind::BadChecksum : SimLogEntry::Kind::OtherUnit;
            break;
        case SimFrameKind::Request:
            kind = mine ? SimLogEntry::Kind::Request : SimLogEntry::Kind::OtherUnit;
            break;
        }
        appendLog({0, true, kind, frame, channel});
        // Every frame, whatever its kind, is offered to handleLine. any_of stops at the first
        // handler that returns true, so later handlers never see that line.
        const bool takenAsLine = std::any_of(m_handlers.begin(), m_handlers.end(), [&](auto& handler) {
            return handler->handleLine(frame, channel, m_state, reply);
        });
        if (takenAsLine) {
            // answered (or ignored) by a handler that reads raw lines
        } else if (kind == SimLogEntry::Kind::Request) {
            // Only frames logged as a Request for this unit reach handle(). Other kinds return the
            // reply as default-constructed.
            SimRequest request{frame, QString::fromLatin1(parsed.body), channel};
            // This is set before dispatch, so each handler gets it with the request.
            request.refusedByFault = faultRefuses(request);
            bool taken = false;
            for (auto& handler : m_handlers) {
                if (handler->handle(request, m_state, reply)) {
                    taken = true;
                    break;
                }
            }
            // When no handler takes the request, the unit answers that the command is unknown, and
            // the fault still applies below.
            if (!taken)
                reply.add(m_state.ackReply(QStringLiteral("ACK=ERR, Command Unknown")));
            // Faults act after the handler, on the reply it built or on the fallback.
            applyFault(request, reply);
        }
        // Entries queued during this call go to the observer once the lock is released.
        pending.swap(m_unnotified);
    }
    notify(pending);
    return reply;
}

bool SimUnit::faultRefuses(const SimRequest& request) const
{
    const QStringList keys = simFaultKeys(request.body);
    // This is the same match rule as applyFault: the first fault whose times is not 0 and whose
    // target is among the request's keys.
    auto it = std::find_if(m_faults.begin(), m_faults.end(), [&keys](const SimFault& f) {
        return f.times != 0 && keys.contains(f.target);
    });
    if (it == m_faults.end())
        return false;
    // Only the kinds that throw away the handler's answer count as refusing.
    switch (it->kind) {
    case SimFaultKind::NoReply:
    case SimFaultKind::AckErr:
    case SimFaultKind::Unknown:
    case SimFaultKind::Close:
    case SimFaultKind::Reset:
        return true;
    default:
        return false;
    }
}

void SimUnit::applyFault(const SimRequest& request, SimReply& reply)
{
    const QStringList keys = simFaultKeys(request.body);
    auto it = std::find_if(m_faults.begin(), m_faults.end(), [&keys](const SimFault& f) {
        return f.times != 0 && keys.contains(f.target);
    });
    if (it == m_faults.end())
        return;
    // The fault is copied before the erase, which invalidates it. A positive count goes down by
    // one and the fault is removed at 0; a negative count never changes, so that fault stays until
    // clearFaults.
    const SimFault fault = *it;
    if (it->times > 0 && --it->times == 0)
        m_faults.erase(it);

    const bool binary = m_state.binaryChecksum();
    switch (fault.kind) {
    case SimFaultKind::NoReply:
        reply.parts.clear();
        reply.more = nullptr;
        break;
    case SimFaultKind::BadChecksum:
        // Only record replies are altered; other parts pass through unchanged.
        for (SimReplyPart& part : reply.parts)
            if (isRecordReply(part.bytes))
                part.bytes = simReframe(part.bytes, binary, 1);
        break;
    case SimFaultKind::OtherUnit:
        for (SimReplyPart& part : reply.parts) {
            if (part.bytes.size() < 3)
                continue;
            // Bytes 1 and 2 take the stepped unit id; record replies are then passed to simReframe
            // with the new id in place.
            part.bytes.replace(1, 2, otherUnitId(part.bytes.mid(1, 2)));
            if (isRecordReply(part.bytes))
                part.bytes = simReframe(part.bytes, binary);
        }
        break;
    case SimFaultKind::OtherLetter:
        for (SimReplyPart& part : reply.parts) {
            if (!isRecordReply(part.bytes))
                continue;
            const char letter = part.bytes.at(4);
            // The letter moves one step, with Z wrapping to A and z to a, so a "G" record comes
            // back as "H".
            part.bytes[4] = letter == 'Z' ? 'A' : letter == 'z' ? 'a' : static_cast<char>(letter + 1);
            part.bytes = simReframe(part.bytes, binary);
        }
        break;
    case SimFaultKind::AckErr:
    case SimFaultKind::Unknown:
        // The whole plan becomes one acknowledgement, with continuation and reboot dropped.
        reply.parts = {{0, m_state.ackReply(fault.kind == SimFaultKind::Unknown ? QStringLiteral("ACK=ERR, Command Unknown")
                                                                                  : QStringLiteral("ACK=ERR"))}};
        reply.more = nullptr;
        reply.reboot = false;
        break;
    case SimFaultKind::AckRecord:
        // A fixed ACK=V reply stands in for whatever the handler planned.
        reply.parts = {{0, m_state.ackReply(QStringLiteral("ACK=V,20203,5,0,7,0,"))}};
        reply.more = nullptr;
        reply.reboot = false;
        break;
    case SimFaultKind::ShortRecord:
    case SimFaultKind::LongRecord: {
        // param sets the field count when positive; otherwise ShortRecord drops 2 fields and
        // LongRecord adds 1.
        const int fields = fault.param > 0 ? fault.param : fault.kind == SimFaultKind::ShortRecord ? 2 : 1;
        for (SimReplyPart& part : reply.parts)
            if (isRecordReply(part.bytes))
                part.bytes = withFieldsChanged(part.bytes, binary, fault.kind == SimFaultKind::ShortRecord ? -fields : fields);
        break;
    }
    case SimFaultKind::WaitOnly:
        reply.parts = {{0, m_state.ackReply(QStringLiteral("ACK=WAIT"))}};
        reply.more = nullptr;
        reply.reboot = false;
        break;
    case SimFaultKind::Chunks: {
        if (reply.parts.isEmpty())
            break;
        const int gap = fault.param > 0 ? fault.param : 50;
        const SimReplyPart first = reply.parts.takeFirst();
        const qsizetype n = first.bytes.size();
        // The first part is cut at n/3 and 2n/3, so 10 bytes give pieces of 3, 3 and 4. The first
        // piece keeps the original delay and the other two wait gap ms, 50 by default.
        const qsizetype a = n / 3, b = 2 * n / 3;
        QList<SimReplyPart> pieces;
        pieces.append({first.delayMs, first.bytes.left(a)});
        pieces.append({gap, first.bytes.mid(a, b - a)});
        pieces.append({gap, first.bytes.mid(b)});
        // A part under 3 bytes yields empty pieces, and those are dropped. For 2 bytes that leaves
        // two 1-byte pieces.
        pieces.removeIf([](const SimReplyPart& p) { return p.bytes.isEmpty(); });
        reply.parts = pieces + reply.parts;
        break;
    }
    case SimFaultKind::Echo:
        // The request's raw bytes go out ahead of the handler's reply.
        reply.parts.prepend({0, request.raw});
        break;
    case SimFaultKind::Late:
        if (!reply.parts.isEmpty())
            reply.parts.first().delayMs += fault.param > 0 ? fault.param : 1000;
        break;
    case SimFaultKind::Close:
    case SimFaultKind::Reset:
        reply.parts.clear();
        reply.more = nullptr;
        reply.reboot = false;
        // Nothing is sent; lineEnd records whether the connection is to be closed or reset.
        reply.lineEnd = fault.kind == SimFaultKind::Close ? SimLineEnd::Close : SimLineEnd::Reset;
        break;
    case SimFaultKind::Lost:
        for (SimReplyPart& part : reply.parts)
            part.lost = true;
        break;
    case SimFaultKind::Stream:
        reply.parts.clear();
        reply.more = nullptr;
        reply.reboot = false;
        // The reply plan is emptied and streamMs set from param, or 5 by default.
        reply.streamMs = fault.param > 0 ? fault.param : 5;
        break;
    }
}
