/*
 * A line-based text control port, reached over TCP on the local host, through which a simulated
 * unit is steered and inspected. acceptConnections() reads whole lines from each client and passes
 * each one to execute(). execute() splits the line into words and dispatches on the first word. It
 * answers either with its result lines followed by "OK", or with a single "ERROR ..." line. The
 * "live" subcommands are handled in executeLive(), and the pv, gen1 and gen1status families are
 * passed to their own control functions.
 */
#include "unitsim/SimControlServer.h"

#include "unitsim/SimServer.h"
#include "unitsim/SimUnit.h"

#include <QDateTime>

#include <QRegularExpression>
#include <QTcpSocket>

#include <optional>

namespace {

// The help text. "%1" is replaced by the names of the fault kinds when help is shown.
const char* const kHelp[] = {
    "fault <target> <kind> [times|always] [ms]",
    "  targets: a record letter (its query), Q any query, C<letter> a record command,",
    "  CT any service command, CT<code>, CS clock, CZ calibration point, C any command, * anything",
    "  kinds: %1",
    "  late: the reply <ms> late; close, reset: the TCP connection dropped instead of a reply;",
    "  stream: 100 bytes without a CR every <ms> (default 5) until the PC sends again",
    "fault clear | faults | get <letter> | set <letter> <record> | remove <letter>",
    "log | log clear | identity | reboot <ms> | caldelay <ms> | help",
    "password <digits>: the upload password the P record holds (0: none); service: the service commands taken",
    "factory on|off: whether the unit holds factory calibration tables (off: T,12..T,14 answer ACK=ERR)",
    "live: the live status | live freeze | live drift | live seed <n> | live value <source> <value>",
    "  live text <source> [<text>]: the present value's field sent as that text (none: empty);",
    "  live number <source>: the number again",
    "  live peak|valley <slot> <value> <MM/DD/YYYY> <HH:MM:SS> | live peak|valley <slot> clear",
    "  live relay <relay> <energized 0|1> <alarmed 0|1> | live changed (a front-panel change)",
    "  live winding <n> <PGRADx100> <DEVGRADx100> <TC> <telapsed> <old IM>",
    "holdback <ms> | holdback off: hold small TCP packets back as a stack with Nagle's algorithm,",
    "  the PC's delayed acknowledgement <ms> after a segment (0: only with its next request);",
    "  off (the default): every reply at once",
    "pace <baud> | pace off: every byte in and out takes ten bit times at <baud>, as on a serial",
    "  line; off (the default): bytes pass at once",
    "gen1 drift <letter> <field> <text|+n> [times|always] | gen1 drift <key+index> - <value> [times|always]:",
    "  the next read-backs answer the changed field or value; gen1 trailing <letter|key> <bytes> [times]",
    "gen1 silentsets on|off | gen1 key <key+index> <hex> | gen1 keys | gen1 firmware <n> [revision]",
    "gen1status freeze on|off | gen1status seed <n> | gen1status set <field> <value> | gen1status clear:",
    "  the older lines' status record B (a set field freezes the drift; clear drops the set fields)",
    "gen1status text <field> <text>: the field sent as that text, whatever it holds",
    "gen1status present <channel> <value> | gen1status lease <s> | gen1status test: a channel's present",
    "  value (0 the deviation), the relay test's lease (default 90 s), the relay test's state",
};

// execute() returns this single line as it is, with no "OK" after it.
QStringList error(const QString& text)
{
    return {QStringLiteral("ERROR ") + text};
}

bool isLetterWord(const QString& word)
{
    // Only one character, and it must be a letter, for example "K". QChar::isLetter also accepts
    // letters outside ASCII.
    return word.size() == 1 && word.at(0).isLetter();
}

// A setting's word: "off" (any case) gives offValue, a whole number from least gives itself;
// anything else nothing.
std::optional<int> numberOrOff(const QString& word, int least, int offValue)
{
    // Example: holdback passes least 0 and off -1, so "off" gives -1 and "0" gives 0. pace passes
    // least 1 and off 0, so "0" is refused and "off" gives 0.
    if (word.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return offValue;
    bool ok = false;
    const int value = word.toInt(&ok);
    if (!ok || value < least)
        return std::nullopt;
    return value;
}

// The whole numbers of words; false when one is not a number.
bool numbersOf(const QStringList& words, QList<qint64>* numbers)
{
    for (const QString& w : words) {
        bool ok = false;
        // A word that is not a number still appends 0 before the false return. Callers go by the
        // returned flag only.
        numbers->append(w.toLongLong(&ok));
        if (!ok)
            return false;
    }
    return true;
}

// "live ..." commands; "" when done, else the reason it was refused.
QString executeLive(SimUnit& unit, const QStringList& args, QStringList* answer)
{
    const std::shared_ptr<SimLiveStatus> live = unit.liveStatus();
    // A unit without a live status gives a null pointer, and every live command is then refused.
    if (!live)
        return QStringLiteral("the live status is off");
    if (args.isEmpty()) {
        *answer << live->describe();
        return {};
    }
    const QString what = args.at(0).toLower();
    QList<qint64> n;
    // Every word after the subcommand is tested. Subcommands that take text (text, peak, valley)
    // ignore this flag and read their own words.
    const bool numeric = numbersOf(args.mid(1), &n);
    if (what == QLatin1String("freeze") && args.size() == 1) {
        live->setFrozen(true);
    } else if (what == QLatin1String("drift") && args.size() == 1) {
        live->setFrozen(false);
    } else if (what == QLatin1String("changed") && args.size() == 1) {
        live->raiseStatusFlag();
    } else if (what == QLatin1String("seed") && args.size() == 2 && numeric && n.at(0) >= 0) {
        live->setSeed(quint32(n.at(0)));
    } else if ((what == QLatin1String("text") && (args.size() == 2 || args.size() == 3))
               || (what == QLatin1String("number") && args.size() == 2)) {
        bool ok = false;
        const int source = args.at(1).toInt(&ok);
        if (!ok || source < 0 || source >= SimLiveStatus::kSources)
            return QStringLiteral("a source is 0 to %1").arg(SimLiveStatus::kSources - 1);
        live->setPresentText(source, what == QLatin1String("number") ? std::nullopt
                                                                      : std::optional<QString>(args.value(2)));
    } else if (what == QLatin1String("value") && args.size() == 3 && numeric) {
        if (n.at(0) < 0 || n.at(0) >= SimLiveStatus::kSources)
            return QStringLiteral("a source is 0 to %1").arg(SimLiveStatus::kSources - 1);
        live->setPresent(int(n.at(0)), qint32(n.at(1)));
    } else if ((what == QLatin1String("peak") || what == QLatin1String("valley")) && args.size() >= 3) {
        bool ok = false;
        const int slot = args.at(1).toInt(&ok);
        if (!ok || slot < 0 || slot >= SimLiveStatus::kSlots)
            return QStringLiteral("a slot is 0 to %1").arg(SimLiveStatus::kSlots - 1);
        SimExtreme extreme;
        // "clear" leaves the extreme at its default. Anything else must be exactly the value, a
        // date and a time.
        if (!(args.size() == 3 && args.at(2) == QLatin1String("clear"))) {
            const int value = args.at(2).toInt(&ok);
            extreme.when = QDateTime::fromString(args.value(3) + QLatin1Char(' ') + args.value(4),
                                                 QStringLiteral("MM/dd/yyyy HH:mm:ss"));
            if (!ok || args.size() != 5 || !extreme.when.isValid())
                return QStringLiteral("give <value> <MM/DD/YYYY> <HH:MM:SS>, or clear");
            extreme.value = value;
        }
        if (what == QLatin1String("peak"))
            live->setPeak(slot, extreme);
        else
            live->setValley(slot, extreme);
    } else if (what == QLatin1String("relay") && args.size() == 4 && numeric) {
        // Relays are numbered from 1, while sources and slots are numbered from 0.
        if (n.at(0) < 1 || n.at(0) > SimLiveStatus::kRelays)
            return QStringLiteral("a relay is 1 to %1").arg(SimLiveStatus::kRelays);
        live->setRelay(int(n.at(0)), n.at(1) != 0, n.at(2) != 0);
    } else if (what == QLatin1String("lease") && args.size() == 2 && numeric) {
        if (n.at(0) < 0)
            return QStringLiteral("a lease is a number of milliseconds from 0");
        live->setRelayTestLeaseMs(int(n.at(0)));
    } else if (what == QLatin1String("winding") && args.size() == 7 && numeric) {
        if (n.at(0) < 1 || n.at(0) > SimLiveStatus::kWindings)
            return QStringLiteral("a winding is 1 to %1").arg(SimLiveStatus::kWindings);
        live->setWinding(int(n.at(0)), {qint32(n.at(1)), qint32(n.at(2)), qint32(n.at(3)), qint32(n.at(4)), qint32(n.at(5))});
    } else {
        return QStringLiteral("unknown live command (try help)");
    }
    return {};
}

} // namespace

SimControlServer::SimControlServer(SimUnit& unit, QObject* parent) : QObject(parent), m_unit(unit)
{
    connect(&m_server, &QTcpServer::newConnection, this, &SimControlServer::acceptConnections);
}

bool SimControlServer::listen(quint16 port, QString* errorText)
{
    // Only the loopback address is bound, so the control port is reachable only from the same
    // machine.
    if (!m_server.listen(QHostAddress::LocalHost, port)) {
        if (errorText)
            *errorText = QStringLiteral("cannot listen for control on 127.0.0.1:%1: %2").arg(port).arg(m_server.errorString());
        return false;
    }
    return true;
}

void SimControlServer::acceptConnections()
{
    // One newConnection signal can stand for several pending clients, so the queue is drained in a
    // loop.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The socket is owned by the server, and deleteLater frees it when its client disconnects.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() {
            // Only complete lines are executed. A partial line stays in the socket's buffer until
            // its newline arrives.
            while (socket->canReadLine()) {
                // trimmed() also removes the CR of a CRLF line end.
                const QString line = QString::fromLatin1(socket->readLine()).trimmed();
                if (line.isEmpty())
                    continue;
                if (line == QLatin1String("quit")) {
                    // The return means any later lines already received are not executed.
                    socket->disconnectFromHost();
                    return;
                }
                for (const QString& answer : execute(m_unit, line))
                    socket->write(answer.toLatin1() + '\n');
            }
        });
    }
}

QStringList SimControlServer::execute(SimUnit& unit, const QString& line)
{
    // Runs of blanks count as one separator, and leading blanks give no empty word.
    const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return error(QStringLiteral("empty command"));
    // Only the command word is compared without regard to case. Words such as "clear" must be
    // lower case.
    const QString command = words.at(0).toLower();
    QStringList answer;

    if (command == QLatin1String("fault")) {
        if (words.size() == 2 && words.at(1) == QLatin1String("clear")) {
            unit.clearFaults();
        } else {
            SimFault fault;
            QString reason;
            if (!simParseFault(words.mid(1), &fault, &reason))
                return error(reason);
            unit.addFault(fault);
        }
    } else if (command == QLatin1String("faults") && words.size() == 1) {
        for (const SimFault& f : unit.faults())
            answer << simFaultText(f);
    } else if (command == QLatin1String("get") && words.size() == 2 && isLetterWord(words.at(1))) {
        const QString record = unit.record(words.at(1).at(0));
        if (!record.isEmpty())
            answer << record;
    } else if (command == QLatin1String("set") && words.size() >= 3 && isLetterWord(words.at(1))) {
        // The record is the rest of the line as typed: texts in I and U records may hold blanks.
        static const QRegularExpression rest(QStringLiteral("^\\s*\\S+\\s+\\S\\s+(.*)$"));
        const QString record = rest.match(line).captured(1).trimmed();
        // The record's own letter must match the letter word, followed by a ",".
        if (!record.startsWith(words.at(1) + QLatin1Char(',')))
            return error(QStringLiteral("the record must begin with \"%1,\"").arg(words.at(1)));
        unit.setRecord(record);
    } else if (command == QLatin1String("password") && words.size() == 2) {
        if (!simSetPassword(unit, words.at(1)))
            return error(QStringLiteral("the password is 1 to 9 decimal digits"));
    } else if (command == QLatin1String("service") && words.size() == 1) {
        answer << unit.serviceCommands();
    } else if (command == QLatin1String("remove") && words.size() == 2 && isLetterWord(words.at(1))) {
        unit.removeRecord(words.at(1).at(0));
    } else if (command == QLatin1String("log") && words.size() == 1) {
        for (const SimLogEntry& e : unit.log())
            answer << e.text();
    } else if (command == QLatin1String("log") && words.size() == 2 && words.at(1) == QLatin1String("clear")) {
        unit.clearLog();
    } else if (command == QLatin1String("identity") && words.size() == 1) {
        const SimIdentity id = unit.identity();
        answer << QStringLiteral("firmware %1 revision %2 model %3 aux %4 id %5 echo %6 checksum %7")
                      .arg(id.firmware)
                      .arg(id.revision)
                      .arg(id.model)
                      .arg(id.aux ? 1 : 0)
                      .arg(id.unitId)
                      .arg(id.echo ? 1 : 0)
                      .arg(id.binaryChecksum() ? QStringLiteral("binary") : QStringLiteral("decimal"));
    } else if ((command == QLatin1String("reboot") || command == QLatin1String("caldelay")) && words.size() == 2) {
        bool ok = false;
        // Both settings take whole milliseconds from 0.
        const int ms = words.at(1).toInt(&ok);
        if (!ok || ms < 0)
            return error(QStringLiteral("milliseconds must be a number from 0"));
        if (command == QLatin1String("reboot"))
            unit.setRebootDuration(ms);
        else
            unit.setCalibrationDelay(ms);
    } else if (command == QLatin1String("factory") && words.size() == 2) {
        const QString word = words.at(1).toLower();
        if (word != QLatin1String("on") && word != QLatin1String("off"))
            return error(QStringLiteral("factory takes \"on\" or \"off\""));
        unit.setFactoryTables(word == QLatin1String("on"));
    } else if (command == QLatin1String("holdback") && words.size() == 2) {
        // "off" is passed to the unit as -1 and 0 as itself, keeping the two apart.
        const std::optional<int> ms = numberOrOff(words.at(1), 0, -1);
        if (!ms)
            return error(QStringLiteral("holdback takes milliseconds from 0 or \"off\""));
        unit.setHoldBack(*ms);
    } else if (command == QLatin1String("pace") && words.size() == 2) {
        // "off" is passed to the unit as 0.
        const std::optional<int> baud = numberOrOff(words.at(1), 1, 0);
        if (!baud)
            return error(QStringLiteral("pace takes a baud rate from 1 or \"off\""));
        unit.setPaceBaud(*baud);
    } else if (command == QLatin1String("pv")) {
        // The pv commands are given the current W record along with their words.
        const QString refused = unit.pvHistory()->control(words.mid(1), unit.record(QLatin1Char('W')), &answer);
        if (!refused.isEmpty())
            return error(refused);
    } else if (command == QLatin1String("live")) {
        const QString refused = executeLive(unit, words.mid(1), &answer);
        if (!refused.isEmpty())
            return error(refused);
    } else if (command == QLatin1String("gen1status") && words.size() >= 2) {
        const QString refused = simGen1StatusControl(*unit.gen1Status(), words.mid(1), &answer);
        if (!refused.isEmpty())
            return error(refused);
    } else if (command == QLatin1String("gen1") && words.size() >= 2) {
        const QString refused = unit.gen1Line()->control(words.mid(1), unit, &answer);
        if (!refused.isEmpty())
            return error(refused);
    } else if (command == QLatin1String("help")) {
        for (const char* text : kHelp)
            answer << QString::fromLatin1(text).replace(QStringLiteral("%1"), simFaultKindNames());
        answer << SimPvHistory::controlHelp().split(QLatin1Char('\n'));
    } else {
        // The whole line, as received, is quoted back in the error.
        return error(QStringLiteral("unknown command \"%1\" (try help)").arg(line));
    }
    // "OK" ends the answer of every accepted command, including commands that also return lines.
    answer << QStringLiteral("OK");
    return answer;
}
