/*
 * Simulates a unit's boot loader on its serial line. handleLine takes each received line and, by
 * the loader's phase (Application, Countdown, Waiting or Receiving), adds answers with their
 * delays to the reply, moves the phase on and changes the unit's firmware identity. The state kept
 * between lines lies in unit.loader (phase, record count, readyAtMs, countdownEndsMs, the upgrade
 * flag and saved baud), and unit.identity.bootLoader stands for "no firmware". Times are
 * milliseconds on a clock started in the constructor, and a line that arrives before readyAtMs is
 * dropped. A fault from the options can be set off at a chosen record, and the parse helpers turn
 * option text into faults and end modes.
 */
#include "unitsim/SimBootLoader.h"

#include "unitsim/SimSRecord.h"

namespace {

using Phase = SimLoaderState::Phase;

const QByteArray kNotSRecord = QByteArrayLiteral("Received line is not a S-record.\r\n");
const QByteArray kFirmwareNok = QByteArrayLiteral("Firmware NOK\r\n");
const QByteArray kNextLine = QByteArrayLiteral("Waiting for S-records...\r\n");
const QByteArray kStartLoading = QByteArrayLiteral("Start loading...\r\n");
const QByteArray kTaken = QByteArrayLiteral("*");
const QByteArray kDownloadDone = QByteArrayLiteral("S-file download finished successfully.\r\n");
constexpr int kUpgradedBaud = 115200;

// The order of kFaultNames is the order simLoaderFaultNames lists them in; None has no entry, so
// no text selects it.
struct FaultName
{
    SimLoaderFaultKind kind;
    const char* name;
};
const FaultName kFaultNames[] = {
    {SimLoaderFaultKind::NotSRecord, "not-srecord"},
    {SimLoaderFaultKind::ReloadAgain, "reload"},
    {SimLoaderFaultKind::ContactFactory, "contact-factory"},
    {SimLoaderFaultKind::ContinueCurrent, "continue-current"},
    {SimLoaderFaultKind::Silence, "silence"},
    {SimLoaderFaultKind::EarlyEnd, "early-end"},
};

// Faults that answer with a message return it here; None, Silence and EarlyEnd return empty, and
// takeRecord treats that emptiness as "no mark to send".
QByteArray faultMark(SimLoaderFaultKind kind)
{
    switch (kind) {
    case SimLoaderFaultKind::NotSRecord: return kNotSRecord;
    case SimLoaderFaultKind::ReloadAgain: return QByteArrayLiteral("Flash verify error. Please reload again.\r\n");
    case SimLoaderFaultKind::ContactFactory:
        return QByteArrayLiteral("Flash erase error, contact factory for more help!\r\n");
    case SimLoaderFaultKind::ContinueCurrent:
        return QByteArrayLiteral("Download aborted. System will continue with current firmware.\r\n");
    case SimLoaderFaultKind::None:
    case SimLoaderFaultKind::Silence:
    case SimLoaderFaultKind::EarlyEnd: break;
    }
    return QByteArray();
}

// Rounds the countdown up to whole seconds: 2500 ms gives (2500 + 999) / 1000 = 3, 2000 ms gives
// 2, and 0 ms gives 0.
QByteArray countdownLine(const SimLoaderOptions& options)
{
    return QByteArrayLiteral("Press U to load new firmware. Application starting in ")
        + QByteArray::number((options.countdownMs + 999) / 1000) + QByteArrayLiteral(" s...\r\n");
}

bool noFirmware(const SimUnitState& unit)
{
    return unit.identity.bootLoader;
}

// Clearing the firmware sets bootLoader; setting it clears bootLoader and, when newFirmware is
// above 0, takes that version, and then the unit's records are given the changed identity.
void setFirmware(SimUnitState& unit, bool present)
{
    unit.identity.bootLoader = !present;
    if (present && unit.loader.options.newFirmware > 0)
        unit.identity.firmware = unit.loader.options.newFirmware;
    unit.records.applyIdentity(unit.identity);
}

} // namespace

QString simLoaderEndName(SimLoaderEnd end)
{
    switch (end) {
    case SimLoaderEnd::Reboot: return QStringLiteral("reboot");
    case SimLoaderEnd::SystemReboot: return QStringLiteral("system-reboot");
    case SimLoaderEnd::LoaderUpgrade: return QStringLiteral("loader-upgrade");
    }
    // A value outside the three named ends gives an empty name.
    return QString();
}

// The match is exact and case-sensitive; *end is left as it was when nothing matches.
bool simParseLoaderEnd(const QString& text, SimLoaderEnd* end)
{
    for (SimLoaderEnd e : {SimLoaderEnd::Reboot, SimLoaderEnd::SystemReboot, SimLoaderEnd::LoaderUpgrade}) {
        if (text == simLoaderEndName(e)) {
            *end = e;
            return true;
        }
    }
    return false;
}

// Accepts "name" or "name@n", where n must be a whole number of at least 1 (1 when it is missing):
// "silence@3" gives Silence at record 3, while "reload@0", "reload@x" and an unknown name give
// false and leave *fault as it was.
bool simParseLoaderFault(const QString& text, SimLoaderFault* fault)
{
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    const QString name = at < 0 ? text : text.left(at);
    int record = 1;
    if (at >= 0) {
        bool ok = false;
        record = text.mid(at + 1).toInt(&ok);
        if (!ok || record < 1)
            return false;
    }
    for (const FaultName& f : kFaultNames) {
        if (name == QLatin1String(f.name)) {
            fault->kind = f.kind;
            fault->atRecord = record;
            return true;
        }
    }
    return false;
}

QString simLoaderFaultNames()
{
    QStringList names;
    for (const FaultName& f : kFaultNames)
        names << QLatin1String(f.name);
    return names.join(QLatin1Char(' '));
}

// The family is written in decimal; halbrickBanner picks the other form of the first field.
QByteArray simLoaderBanner(const SimLoaderOptions& options)
{
    // The date field asks for the PC's date and time when it reads "22555555-555555".
    const QByteArray date = options.wantsDate ? QByteArrayLiteral("22555555-555555") : QByteArrayLiteral("20110905-101500");
    const QByteArray family = QByteArray::number(options.family);
    if (options.halbrickBanner)
        return "\r\nLOADER=Halbrick," + date + "," + family + ",KRV,\r\n";
    return "\r\nBOOTLOADER,2.02," + date + "," + family + ",KRV,\r\n";
}

SimBootLoaderHandler::SimBootLoaderHandler()
{
    m_clock.start();
}

qint64 SimBootLoaderHandler::nowMs() const
{
    return m_clock.elapsed();
}

// The banner goes out after delayMs and the countdown line right after it. Example: at now 1000
// with a delay of 500 and a countdownMs of 3000, readyAtMs becomes 1500 and countdownEndsMs 4500.
void SimBootLoaderHandler::enterCountdown(SimUnitState& unit, SimReply& reply, int delayMs, qint64 now)
{
    SimLoaderState& loader = unit.loader;
    reply.add(simLoaderBanner(loader.options), delayMs);
    reply.add(countdownLine(loader.options));
    loader.phase = Phase::Countdown;
    loader.readyAtMs = now + delayMs;
    loader.countdownEndsMs = loader.readyAtMs + loader.options.countdownMs;
}

// Sends the banner with "Firmware NOK" and the prompt after nextLineMs, then takes records with
// the count at zero.
void SimBootLoaderHandler::waitingBanner(SimUnitState& unit, SimReply& reply)
{
    SimLoaderState& loader = unit.loader;
    reply.add(simLoaderBanner(loader.options) + kFirmwareNok);
    reply.add(kNextLine, loader.options.nextLineMs);
    loader.phase = Phase::Receiving;
    loader.records = 0;
}

// Only the continue-current mark on a unit that still has firmware goes back to Application; any
// other mark, or that one without firmware, leaves the unit without firmware and waiting.
void SimBootLoaderHandler::fail(const QByteArray& mark, SimUnitState& unit, SimReply& reply)
{
    SimLoaderState& loader = unit.loader;
    reply.add(mark);
    loader.records = 0;
    if (mark.contains("continue with current firmware") && !noFirmware(unit)) {
        loader.phase = Phase::Application;
        return;
    }
    // Whatever had been written is no firmware to start.
    setFirmware(unit, false);
    loader.phase = Phase::Waiting;
}

void SimBootLoaderHandler::endDownload(SimUnitState& unit, SimReply& reply, qint64 now)
{
    SimLoaderState& loader = unit.loader;
    const SimLoaderOptions& o = loader.options;
    reply.add(kDownloadDone);
    ++loader.downloads;
    loader.records = 0;
    // After a loader upgrade the next finished download restores the saved baud and starts the
    // countdown again, instead of taking the configured end.
    if (loader.upgraded) {
        // The new loader starts the firmware it was just given, after its countdown, at the
        // line speed the unit had before.
        loader.upgraded = false;
        unit.lineBaud = loader.baudBeforeUpgrade;
        setFirmware(unit, true);
        enterCountdown(unit, reply, o.endMarkMs, now);
        return;
    }
    switch (o.end) {
    case SimLoaderEnd::Reboot:
    case SimLoaderEnd::SystemReboot:
        reply.add(o.end == SimLoaderEnd::Reboot ? QByteArrayLiteral("Firmware updated. REBOOT\r\n")
                                                : QByteArrayLiteral("System reboot.\r\n"),
                  o.endMarkMs);
        // The line drops only for Reboot with rebootDropsLine; SystemReboot never sets
        // reply.reboot.
        reply.reboot = o.end == SimLoaderEnd::Reboot && o.rebootDropsLine;
        setFirmware(unit, true);
        loader.phase = Phase::Application;
        // Lines are ignored until the end mark and the restart delay have both passed.
        loader.readyAtMs = now + o.endMarkMs + o.restartMs;
        break;
    case SimLoaderEnd::LoaderUpgrade:
        reply.add(QByteArrayLiteral("Bootloader upgrade completed successfully.\r\n"), o.endMarkMs);
        loader.upgraded = true;
        loader.baudBeforeUpgrade = unit.lineBaud;
        // The upgraded loader listens at 115200 until its next download ends.
        unit.lineBaud = kUpgradedBaud;
        setFirmware(unit, false);
        loader.phase = Phase::Waiting;
        loader.readyAtMs = now + o.endMarkMs;
        break;
    }
}

void SimBootLoaderHandler::takeRecord(const QByteArray& line, SimUnitState& unit, SimReply& reply, qint64 now)
{
    SimLoaderState& loader = unit.loader;
    const SimLoaderRecord record = simReadLoaderRecord(line);
    // A well-formed X type 5 record of 8 bytes is kept without its last byte and answered with
    // "*"; it does not count as a record.
    if (record.letter == 'X' && record.type == 5) {
        if (!record.wellFormed || record.bytes.size() != 8) {
            fail(kNotSRecord, unit, reply);
            return;
        }
        QByteArray text = line;
        text.chop(1);
        loader.dateRecord = text;
        reply.add(kTaken);
        return;
    }
    if (record.letter != 'S') {
        fail(kNotSRecord, unit, reply);
        return;
    }
    // The count rises before any fault test, so atRecord counts S lines from 1, including the line
    // a fault hits.
    const int n = ++loader.records;
    const SimLoaderFault& fault = loader.options.fault;
    // From the Silence record on, no record gets an answer.
    if (fault.kind == SimLoaderFaultKind::Silence && n >= fault.atRecord)
        return;
    if (!faultMark(fault.kind).isEmpty() && n == fault.atRecord) {
        fail(faultMark(fault.kind), unit, reply);
        return;
    }
    if (!record.wellFormed) {
        fail(kNotSRecord, unit, reply);
        return;
    }
    // EarlyEnd ends the download at its record even without a termination record; otherwise the
    // first record is answered "Start loading..." and later ones "*".
    if (simIsTermination(record) || (fault.kind == SimLoaderFaultKind::EarlyEnd && n == fault.atRecord))
        endDownload(unit, reply, now);
    else
        reply.add(n == 1 ? kStartLoading : kTaken);
}

// Returns false only in Application for a line that is not the upload command; every other line is
// taken as handled.
bool SimBootLoaderHandler::handleLine(const QByteArray& line, const QString& channel, SimUnitState& unit, SimReply& reply)
{
    SimLoaderState& loader = unit.loader;
    const qint64 now = nowMs();
    // The countdown runs out only when the next line arrives: with no "U" by then, the unit starts
    // its firmware, or waits when it has none.
    if (loader.phase == Phase::Countdown && now >= loader.countdownEndsMs)
        loader.phase = noFirmware(unit) ? Phase::Waiting : Phase::Application;   // nobody said "U"
    if (loader.phase == Phase::Application && noFirmware(unit))
        loader.phase = Phase::Waiting;
    if (now < loader.readyAtMs) {
        // Restarting: the line is lost, as it is on a real unit.
        return true;
    }

    if (loader.phase == Phase::Application) {
        // The upload command is ":" followed by the unit id, "UPL" and a CR.
        const QByteArray upload = ":" + unit.identity.unitId.toLatin1() + "UPL\r";
        if (line != upload)
            return false;
        // No comma before the banner: whoever reads the family by its comma position in the
        // whole answer must find the banner's.
        reply.add("REBOOT KRVSYS v" + QByteArray::number(unit.identity.firmware) + " rev"
                  + QByteArray::number(unit.identity.revision) + "\r");
        enterCountdown(unit, reply, loader.options.restartMs, now);
        return true;
    }

    // The echo comes before any answer to the line.
    if (loader.options.echo)
        reply.add(line);
    const bool bareReturn = line == "\r";
    switch (loader.phase) {
    case Phase::Application:
        break;
    case Phase::Countdown:
        // Only "U" followed by a CR, exactly, stops the countdown.
        if (line == "U\r") {
            reply.add(QByteArrayLiteral("Command OK.\r\n"));
            loader.phase = Phase::Receiving;
            loader.records = 0;
        }
        break;
    case Phase::Waiting:
        // A record line while waiting starts receiving at once and is taken as the first record.
        if (line.startsWith('S') || line.startsWith('X')) {
            loader.phase = Phase::Receiving;
            loader.records = 0;
            takeRecord(line, unit, reply, now);
        } else {
            waitingBanner(unit, reply);
        }
        break;
    case Phase::Receiving:
        // With no firmware and nothing taken yet, a line that is no record gets the greeting again
        // instead of a "not a S-record" failure.
        if (loader.records == 0 && noFirmware(unit) && !(line.startsWith('S') || line.startsWith('X'))) {
            // Nothing taken yet: the loader still greets whoever calls.
            waitingBanner(unit, reply);
        } else if (bareReturn) {
            // A CR between records is no record; the loader waits on.
        } else {
            takeRecord(line, unit, reply, now);
        }
        break;
    }
    return true;
}
