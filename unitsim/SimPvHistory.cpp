/*
 * Keeps the unit's P&V history as record lines "CCC,YYYY,MM,DD,hh,nn,ss,value" together with
 * pacing, the delete delay, fault settings and optional protocol 0.9 bare lines, each accessor
 * taking m_mutex. streamReply sends the announcement and count at once. The record lines come
 * later, a batch at a time, through reply.more from a PvLineStream holding its own copy of the
 * records and settings. With the split fault it instead sends the whole stream at once in
 * fixed-size pieces. deleteReply answers and empties the records according to the delete fault.
 * control parses the text commands that fill and configure all of this, and SimPvHandler routes
 * the download and delete requests.
 */
#include "unitsim/SimPvHistory.h"

#include "unitsim/SimChecksum.h"
#include "unitsim/SimOlderFirmware.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Without pacing the lines leave in writes of about this size.
constexpr qsizetype kUnpacedWrite = 32 * 1024;
// The gap before every piece after the first when the split fault cuts the stream.
constexpr int kSplitGapMs = 5;
// generate draws extremes only for sources 0 to 20.
constexpr int kGeneratedSources = 21;   // 0..20 are measured; 21 none, 22 sensor failure, 23..25 expended life
constexpr int kDeviationSource = 11;    // its valleys are the 139 records

bool isRecord(const QString& text)
{
    // Exactly eight fields, each an integer. A trailing comma adds a ninth field and an empty
    // field fails to parse, so both are refused.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 8)
        return false;
    for (const QString& f : fields) {
        bool ok = false;
        f.toLongLong(&ok);
        if (!ok)
            return false;
    }
    return true;
}

QString recordText(int code, const QDateTime& when, qint64 value)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // Every field but the value is zero-padded. Code 5 at 2013-01-01 00:17:03 with value 412 gives
    // "005,2013,01,01,00,17,03,412".
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
        .arg(code, 3, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(value);
}

// The record with its date spoilt as the fault names it.
QString outOfRange(const QString& record, const QString& how)
{
    QStringList fields = record.split(QLatin1Char(','));
    // A record too short to have a day field is returned unchanged.
    if (fields.size() < 4)
        return record;
    // "day32" sets field 3, the day. Any other choice sets field 1, the year, to 2256 for "2256"
    // and otherwise to 1999.
    if (how == QLatin1String("day32"))
        fields[3] = QStringLiteral("32");
    else
        fields[1] = how == QLatin1String("2256") ? QStringLiteral("2256") : QStringLiteral("1999");
    return fields.join(QLatin1Char(','));
}

// The sources 0..22 the W record enables (its flags follow "W,26,26,").
QList<int> enabledSources(const QString& wRecord)
{
    const QStringList fields = wRecord.split(QLatin1Char(','));
    QList<int> sources;
    for (int s = 0; s < kGeneratedSources; ++s)
        if (fields.size() > 3 + s && fields.at(3 + s).toInt() != 0 && s != kDeviationSource)
            sources << s;
    // With nothing enabled, source 0 is used so that every hour still yields records.
    if (sources.isEmpty())
        sources << 0;
    return sources;
}

bool isCurrent(int source)
{
    // Sources 5 to 8 get the wider value range 0 to 1999 in generate. All others get 300 to 799.
    return source >= 5 && source <= 8;
}

} // namespace

QStringList SimPvHistory::records() const
{
    QMutexLocker lock(&m_mutex);
    return m_records;
}

void SimPvHistory::setRecords(const QStringList& records)
{
    QMutexLocker lock(&m_mutex);
    m_records = records;
}

bool SimPvHistory::loadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read the history %1").arg(path);
        return false;
    }
    QStringList records;
    // Every line is counted, blank and comment lines too, so the error names the line as it stands
    // in the file.
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!isRecord(line)) {
            if (error)
                *error = QStringLiteral("%1 line %2: a record is CCC,YYYY,MM,DD,hh,nn,ss,value").arg(path).arg(number);
            return false;
        }
        records << line;
    }
    // The records are replaced only after the whole file has parsed. A bad line leaves the old
    // history in place.
    setRecords(records);
    return true;
}

void SimPvHistory::setPacing(int lineMs, int paceBaud)
{
    QMutexLocker lock(&m_mutex);
    // Negative values are clamped to 0, which means no pacing.
    m_lineMs = qMax(0, lineMs);
    m_paceBaud = qMax(0, paceBaud);
}

int SimPvHistory::lineMs() const
{
    QMutexLocker lock(&m_mutex);
    return m_lineMs;
}

int SimPvHistory::paceBaud() const
{
    QMutexLocker lock(&m_mutex);
    return m_paceBaud;
}

void SimPvHistory::setDeleteDelay(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_deleteDelayMs = qMax(0, ms);
}

int SimPvHistory::deleteDelay() const
{
    QMutexLocker lock(&m_mutex);
    return m_deleteDelayMs;
}

SimPvFaults SimPvHistory::faults() const
{
    QMutexLocker lock(&m_mutex);
    return m_faults;
}

void SimPvHistory::setFaults(const SimPvFaults& faults)
{
    QMutexLocker lock(&m_mutex);
    m_faults = faults;
}

QByteArray SimPvHistory::recordLine(const QString& record, bool binary, int checksumDelta)
{
    const QByteArray head = record.toLatin1() + ',';
    // The checksum covers the record and its comma. checksumDelta is added to the sum, so a delta
    // of 1 gives a checksum that no longer matches.
    return head + simChecksumField(quint32(qint64(simByteSum(head)) + checksumDelta), binary) + ",\r";
}

namespace {

// The record lines of a download, made a batch at a time as the stream goes out.
class PvLineStream
{
public:
    PvLineStream(QStringList records, const SimPvFaults& faults, bool binary, int lineMs, int paceBaud,
                 QByteArray closing)
        : m_records(std::move(records)), m_faults(faults), m_binary(binary), m_lineMs(lineMs), m_paceBaud(paceBaud),
          m_closing(std::move(closing))
    {
        // With the silence fault at n, only the first min(n, size) lines are sent. For example,
        // silence 10 over 100 records sends 10 lines.
        m_lines = m_faults.silenceAfter >= 0 ? qMin<qsizetype>(m_faults.silenceAfter, m_records.size())
                                             : m_records.size();
    }

    // The next batch of parts; empty once the closing line (if any) has gone.
    QList<SimReplyPart> next()
    {
        QList<SimReplyPart> parts;
        // Pacing by baud takes the place of the fixed line time when both are set.
        const bool paced = m_lineMs > 0 || m_paceBaud > 0;
        QByteArray batch;
        // At most kBatchLines lines are made per call, so a large history is never built in one
        // go.
        const qsizetype until = qMin(m_lines, m_next + kBatchLines);
        for (; m_next < until; ++m_next) {
            const int number = int(m_next) + 1;
            if (m_faults.lostCount > 0 && number >= m_faults.lostFrom && number < m_faults.lostFrom + m_faults.lostCount)
                continue;
            QString record = m_records.at(m_next);
            if (number == m_faults.badDateLine)
                record = outOfRange(record, m_faults.badDate);
            const QByteArray line =
                SimPvHistory::recordLine(record, m_binary, number == m_faults.badChecksumLine ? 1 : 0);
            // Unpaced lines are joined and sent with no delay, a part whenever the join reaches
            // kUnpacedWrite bytes.
            if (!paced) {
                batch += line;
                if (batch.size() >= kUnpacedWrite) {
                    parts.append({0, batch});
                    batch.clear();
                }
                continue;
            }
            // A paced line's time kept exact, so short lines do not round to nothing.
            m_dueMs += m_paceBaud > 0 ? line.size() * 10.0 * 1000.0 / m_paceBaud : m_lineMs;
            const int delay = int(std::floor(m_dueMs - m_sentMs));
            m_sentMs += delay;
            parts.append({delay, line});
        }
        if (!batch.isEmpty())
            parts.append({0, batch});
        // The closing line is added once, after the last line, and only without the silence fault.
        // After that next() returns nothing, which ends the stream.
        if (m_next >= m_lines && !m_closed) {
            m_closed = true;
            if (m_faults.silenceAfter < 0)
                parts.append({0, m_closing});
        }
        return parts;
    }

private:
    static constexpr qsizetype kBatchLines = 4096;

    QStringList m_records;
    SimPvFaults m_faults;
    bool m_binary = false;
    int m_lineMs = 0;
    int m_paceBaud = 0;
    QByteArray m_closing;
    qsizetype m_lines = 0;
    qsizetype m_next = 0;
    double m_dueMs = 0;
    double m_sentMs = 0;
    bool m_closed = false;
};

} // namespace

SimReply SimPvHistory::streamReply(const SimUnitState& unit) const
{
    // Records, faults and pacing are copied under the lock. A download already running is not
    // affected by later changes.
    QMutexLocker lock(&m_mutex);
    SimReply reply;
    // The announcement and the count line go at once, as the unit sends them; the record
    // lines follow as they are made.
    if (!m_faults.noAnnouncement)
        reply.add(unit.ackReply(QStringLiteral("ACK=WAIT...")));
    // The count covers every record, whatever the silence and lose faults do. For example, 1234
    // records give "000001234  Records" plus CR.
    reply.add(QStringLiteral("%1  Records\r").arg(m_records.size(), 9, 10, QLatin1Char('0')).toLatin1());
    auto stream = std::make_shared<PvLineStream>(m_records, m_faults, unit.binaryChecksum(), m_lineMs, m_paceBaud,
                                                 unit.ackReply(QStringLiteral("ACK=OK, Command Executed ")));

    if (m_faults.splitBytes > 0) {
        // The same bytes in other writes, cut wherever the size falls.
        QByteArray all;
        for (const SimReplyPart& part : reply.parts)
            all += part.bytes;
        for (QList<SimReplyPart> parts = stream->next(); !parts.isEmpty(); parts = stream->next())
            for (const SimReplyPart& part : parts)
                all += part.bytes;
        reply.parts.clear();
        for (qsizetype at = 0; at < all.size(); at += m_faults.splitBytes)
            reply.add(all.mid(at, m_faults.splitBytes), at == 0 ? 0 : kSplitGapMs);
        return reply;
    }
    // The callback holds the stream, so it lives as long as the reply keeps asking for more.
    reply.more = [stream] { return stream->next(); };
    return reply;
}

SimReply SimPvHistory::deleteReply(const SimUnitState& unit)
{
    QMutexLocker lock(&m_mutex);
    SimReply reply;
    const bool older = simIsOlderFirmware(unit.identity);
    const QString done = older ? QStringLiteral("ACK=OK, Command Executed ") : QStringLiteral("ACK=OK");
    switch (m_faults.deleteReply) {
    case SimPvFaults::Delete::WaitThenOk:
        // Older firmware never sends ACK=WAIT. For it, the wait fault falls through to the final
        // answer alone.
        if (!older) {
            reply.add(unit.ackReply(QStringLiteral("ACK=WAIT")));
            reply.add(unit.ackReply(done), m_deleteDelayMs);
            m_records.clear();
            break;
        }
        [[fallthrough]];
    case SimPvFaults::Delete::FinalOnly:
        // The records go at once. Only the answer waits for the delete delay.
        reply.add(unit.ackReply(done), m_deleteDelayMs);
        m_records.clear();
        break;
    case SimPvFaults::Delete::Err:
        // Err, silent and garbled answers all leave the records in place.
        reply.add(unit.ackReply(QStringLiteral("ACK=ERR")));
        break;
    case SimPvFaults::Delete::Silent:
        break;
    case SimPvFaults::Delete::Garbled: {
        // The head lost on the line: what follows cannot be read as the unit's answer.
        QByteArray bytes = unit.ackReply(QStringLiteral("ACK=OK"));
        // The first byte of the reply is overwritten.
        bytes[0] = '?';
        reply.add(bytes);
        break;
    }
    }
    return reply;
}

void SimPvHistory::setBareLines(const std::optional<QStringList>& lines)
{
    QMutexLocker lock(&m_mutex);
    m_bareLines = lines;
}

void SimPvHistory::emptyBareLines()
{
    QMutexLocker lock(&m_mutex);
    // Only bare lines already set are emptied. An unset history stays unset and keeps sending the
    // live slots.
    if (m_bareLines)
        m_bareLines = QStringList();
}

std::optional<QStringList> SimPvHistory::bareLines() const
{
    QMutexLocker lock(&m_mutex);
    return m_bareLines;
}

SimReply SimPvHistory::bareStreamReply(const QStringList& lines) const
{
    const int lineMs = this->lineMs();
    SimReply reply;
    for (const QString& line : lines)
        reply.add(line.toLatin1() + '\r', lineMs);
    return reply;
}

QStringList SimPvHistory::generate(quint32 seed, int count, const QString& wRecord)
{
    const QList<int> sources = enabledSources(wRecord);
    // The same seed, count and W record always give the same list, starting at 2013-01-01 00:00.
    QRandomGenerator rng(seed);
    QStringList out;
    QDateTime hour(QDate(2013, 1, 1), QTime(0, 0, 0));
    qint64 lifeHours[3] = {0, 0, 0};
    for (int h = 0; out.size() < count; ++h, hour = hour.addSecs(3600)) {
        const auto within = [&rng, &hour] { return hour.addSecs(qint64(rng.bounded(3600))); };
        for (int s : sources) {
            const qint64 base = isCurrent(s) ? 0 : 300;
            const qint64 span = isCurrent(s) ? 2000 : 500;
            const qint64 a = base + rng.bounded(int(span));
            const qint64 b = base + rng.bounded(int(span));
            // For each enabled source, the larger of two draws becomes the peak (code s) and the
            // smaller the valley (128 + s), each at a random second of the hour.
            out << recordText(s, within(), qMax(a, b)) << recordText(128 + s, within(), qMin(a, b));
        }
        out << recordText(128 + kDeviationSource, within(), rng.bounded(100));
        // Every 50th hour adds two 470 records at +30 and +40 minutes, with values 0 and 1.
        if (h % 50 == 49) {
            out << recordText(470, hour.addSecs(1800), 0) << recordText(470, hour.addSecs(2400), 1);
        }
        // Every 24th hour adds records 471 to 473, each dated at the next hour. Each one's value
        // grows by 20 to 29 a day.
        if (h % 24 == 23) {
            for (int i = 0; i < 3; ++i) {
                lifeHours[i] += 20 + rng.bounded(10);
                out << recordText(471 + i, hour.addSecs(3600), lifeHours[i]);
            }
        }
    }
    // Hours are added until count is reached, so the last hour can overshoot and the list is cut
    // to count. A count of 0 gives an empty list.
    return out.mid(0, count);
}

QString SimPvHistory::controlHelp()
{
    return QStringLiteral(
        "pv: the P&V history, one record a line | pv clear | pv add <CCC,YYYY,MM,DD,hh,nn,ss,value>\n"
        "  pv load <file> | pv generate <seed> <count> | pv pace <ms> | pv pace baud <n> | pv deldelay <ms>\n"
        "  pv fault badcs <k> | baddate <k> [1999|2256|day32] | silence <n> | noannounce | split <bytes>\n"
        "  pv fault lose <k> <n> (record lines k to k + n - 1 never leave; the count still announces them)\n"
        "  pv fault delete wait|final|err|silent|garbled | pv fault clear\n"
        "  protocol 0.9: pv bare (the lines it sends) | pv bare add <code,value,month,day,year,hour,minute,second>\n"
        "  | pv bare none (it sends nothing) | pv bare slots (its slots again)");
}

// An empty string means success, and any other text is the error to show. Listing commands append
// to answer.
QString SimPvHistory::control(const QStringList& args, const QString& wRecord, QStringList* answer)
{
    const QString what = args.value(0).toLower();
    bool ok = false;
    const int n1 = args.value(1).toInt(&ok);
    // Commands taking a number in args[1] accept only a nonnegative integer.
    const bool n1ok = ok && n1 >= 0;
    if (args.isEmpty()) {
        *answer << records();
    } else if (what == QLatin1String("clear") && args.size() == 1) {
        setRecords({});
    } else if (what == QLatin1String("add") && args.size() == 2) {
        if (!isRecord(args.at(1)))
            return QStringLiteral("a record is CCC,YYYY,MM,DD,hh,nn,ss,value");
        // The record is appended under the lock after the shape check. It is not sorted or
        // deduplicated.
        QMutexLocker lock(&m_mutex);
        m_records << args.at(1);
    } else if (what == QLatin1String("load") && args.size() == 2) {
        QString error;
        if (!loadFile(args.at(1), &error))
            return error;
    } else if (what == QLatin1String("generate") && args.size() == 3 && n1ok) {
        const int count = args.at(2).toInt(&ok);
        if (!ok || count < 0)
            return QStringLiteral("give <seed> <count>");
        setRecords(generate(quint32(n1), count, wRecord));
    } else if (what == QLatin1String("pace") && args.size() == 2 && n1ok) {
        setPacing(n1, 0);
    } else if (what == QLatin1String("pace") && args.size() == 3 && args.at(1) == QLatin1String("baud")) {
        const int baud = args.at(2).toInt(&ok);
        if (!ok || baud < 1)
            return QStringLiteral("pace baud takes a baud rate from 1");
        setPacing(0, baud);
    } else if (what == QLatin1String("bare") && args.size() == 1) {
        *answer << bareLines().value_or(QStringList{QStringLiteral("(the unit's slots)")});
    } else if (what == QLatin1String("bare") && args.size() == 2 && args.at(1) == QLatin1String("none")) {
        setBareLines(QStringList());
    } else if (what == QLatin1String("bare") && args.size() == 2 && args.at(1) == QLatin1String("slots")) {
        setBareLines(std::nullopt);
    } else if (what == QLatin1String("bare") && args.size() == 3 && args.at(1) == QLatin1String("add")) {
        // Any text: a test may want a line the program must refuse.
        setBareLines(bareLines().value_or(QStringList()) << args.at(2));
    } else if (what == QLatin1String("deldelay") && args.size() == 2 && n1ok) {
        setDeleteDelay(n1);
    } else if (what == QLatin1String("fault") && args.size() >= 2) {
        // The current faults are copied and only the named one changed, so faults can be combined
        // until "fault clear" resets them all.
        SimPvFaults f = faults();
        const QString kind = args.at(1).toLower();
        const int k = args.value(2).toInt(&ok);
        const bool kOk = ok && k >= 0;
        if (kind == QLatin1String("clear") && args.size() == 2) {
            f = SimPvFaults();
        } else if (kind == QLatin1String("badcs") && args.size() == 3 && kOk) {
            f.badChecksumLine = k;
        } else if (kind == QLatin1String("baddate") && (args.size() == 3 || args.size() == 4) && kOk) {
            // Without a fourth argument the bad date is the year 1999.
            const QString how = args.value(3, QStringLiteral("1999"));
            if (how != QLatin1String("1999") && how != QLatin1String("2256") && how != QLatin1String("day32"))
                return QStringLiteral("baddate is 1999, 2256 or day32");
            f.badDateLine = k;
            f.badDate = how;
        } else if (kind == QLatin1String("silence") && args.size() == 3 && kOk) {
            f.silenceAfter = k;
        } else if (kind == QLatin1String("noannounce") && args.size() == 2) {
            f.noAnnouncement = true;
        } else if (kind == QLatin1String("split") && args.size() == 3 && kOk) {
            f.splitBytes = k;
        } else if (kind == QLatin1String("lose") && args.size() == 4 && kOk && k >= 1) {
            const int n = args.at(3).toInt(&ok);
            if (!ok || n < 0)
                return QStringLiteral("lose takes the first line lost (from 1) and how many");
            f.lostFrom = k;
            f.lostCount = n;
        } else if (kind == QLatin1String("delete") && args.size() == 3) {
            const QString how = args.at(2).toLower();
            if (how == QLatin1String("wait"))
                f.deleteReply = SimPvFaults::Delete::WaitThenOk;
            else if (how == QLatin1String("final"))
                f.deleteReply = SimPvFaults::Delete::FinalOnly;
            else if (how == QLatin1String("err"))
                f.deleteReply = SimPvFaults::Delete::Err;
            else if (how == QLatin1String("silent"))
                f.deleteReply = SimPvFaults::Delete::Silent;
            else if (how == QLatin1String("garbled"))
                f.deleteReply = SimPvFaults::Delete::Garbled;
            else
                return QStringLiteral("delete is wait, final, err, silent or garbled");
        } else {
            return QStringLiteral("unknown pv fault (try help)");
        }
        setFaults(f);
    } else {
        return QStringLiteral("unknown pv command (try help)");
    }
    return {};
}

bool SimPvHandler::handle(const SimRequest& request, SimUnitState& unit, SimReply& reply)
{
    // Only these two exact bodies are taken, and every other request is declined.
    if (request.body == QLatin1String("REC,P&V,")) {
        reply = m_history->streamReply(unit);
        return true;
    }
    if (request.body == QLatin1String("CR,11111,")) {
        reply = m_history->deleteReply(unit);
        return true;
    }
    return false;
}
