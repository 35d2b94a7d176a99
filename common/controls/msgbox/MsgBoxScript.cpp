/*
 * Answers message boxes from a script instead of showing them, keeps a record of every box, and
 * writes each box as a tab-separated line to an optional log file. All state lives in one
 * function-local ScriptState. Every public entry except reset() and loadFromEnvironment() goes
 * through ready(), which reads the environment once, on first use. answers() picks a reply from
 * the handler first, then the queue, then the default. record() stores the outcome and, for a
 * shown box, patches the line that logShown() wrote before the box waited.
 */
#include "common/controls/msgbox/MsgBoxScript.h"

#include "common/text/Latin1.h"

#include <QFile>
#include <QRegularExpression>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Queue entry and default value meaning "the request's own default answer". Answers read from the
// environment are never negative, so they cannot clash with it.
constexpr int kDefaultButtonToken = -1;
// Past this many records, the oldest is dropped for each new one.
constexpr int kMaxRecords = 10000;

// The hook is process-wide, like the box it stands in for (one box at a time per program).
struct ScriptState
{
    // Set before the variables are read, so reset() can set it too and stop them from ever being
    // read.
    bool environmentRead = false;
    bool active = false;
    QList<int> queue;
    MsgBoxHandler handler;
    int defaultAnswer = kDefaultButtonToken;
    QList<MsgBoxRecord> records;
};

ScriptState& state()
{
    static ScriptState s;
    return s;
}

void readEnvironment(ScriptState& s)
{
    s.environmentRead = true;
    // A set but empty variable still turns answering on with an empty queue, so every box gets its
    // default. Tokens split on commas, semicolons or whitespace: "6,7 d" gives the queue 6, 7, -1.
    if (qEnvironmentVariableIsSet("KRV_MSGBOX_SCRIPT")) {
        s.active = true;
        s.queue.clear();
        const QString script = qEnvironmentVariable("KRV_MSGBOX_SCRIPT");
        const QStringList tokens =
            script.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
        for (const QString& t : tokens) {
            bool ok = false;
            const int answer = t.toInt(&ok);
            // Any token that is not a non-negative integer, "-3" included, becomes the
            // default-button token; only "d" and "default" do so without a warning.
            if (ok && answer >= 0) {
                s.queue << answer;
            } else {
                if (t.compare(QLatin1String("d"), Qt::CaseInsensitive) != 0
                    && t.compare(QLatin1String("default"), Qt::CaseInsensitive) != 0)
                    std::fprintf(stderr, "KRV_MSGBOX_SCRIPT: \"%s\" taken as the default button\n",
                                 t.toLocal8Bit().constData());
                s.queue << kDefaultButtonToken;
            }
        }
    }
    // An unparsable or negative value leaves the default as it was.
    if (qEnvironmentVariableIsSet("KRV_MSGBOX_DEFAULT")) {
        bool ok = false;
        const int answer = qEnvironmentVariable("KRV_MSGBOX_DEFAULT").trimmed().toInt(&ok);
        if (ok && answer >= 0)
            s.defaultAnswer = answer;
    }
}

ScriptState& ready()
{
    ScriptState& s = state();
    // The environment is read on the first call to any public function, so setters called before
    // the first box still override it.
    if (!s.environmentRead)
        readEnvironment(s);
    return s;
}

// Backslash is doubled so that a literal backslash before 't' stays distinct from an escaped tab:
// "a<TAB>b" becomes the four characters a, \, t, b.
QByteArray escaped(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        default: out += c; break;
        }
    }
    return latin1Bytes(out);
}

// "\t", "\r" and "\n" become control characters, any other escaped character stands for itself
// ("\\" gives one backslash), and a lone trailing backslash is kept.
QString unescaped(const QByteArray& field)
{
    const QString text = latin1Text(field);
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else
            out += n;
    }
    return out;
}

} // namespace

// Any push turns answering on, even after setActive(false).
void MsgBoxScript::push(int answer)
{
    ScriptState& s = ready();
    s.active = true;
    s.queue << answer;
}

void MsgBoxScript::push(std::initializer_list<int> answers)
{
    for (int a : answers)
        push(a);
}

void MsgBoxScript::pushDefault()
{
    push(kDefaultButtonToken);
}

void MsgBoxScript::setHandler(MsgBoxHandler handler)
{
    ready().handler = std::move(handler);
}

void MsgBoxScript::setActive(bool active)
{
    ready().active = active;
}

void MsgBoxScript::setDefaultAnswer(int answer)
{
    // Every negative value is stored as the default-button token.
    ready().defaultAnswer = answer < 0 ? kDefaultButtonToken : answer;
}

bool MsgBoxScript::active()
{
    const ScriptState& s = ready();
    return s.active || bool(s.handler);
}

int MsgBoxScript::pending()
{
    return int(ready().queue.size());
}

QList<MsgBoxRecord> MsgBoxScript::records()
{
    return ready().records;
}

MsgBoxRecord MsgBoxScript::lastRecord()
{
    const ScriptState& s = ready();
    return s.records.isEmpty() ? MsgBoxRecord() : s.records.last();
}

void MsgBoxScript::clearRecords()
{
    ready().records.clear();
}

// Skips ready() and marks the environment as read, so the variables cannot bring the script back
// later.
void MsgBoxScript::reset()
{
    ScriptState& s = state();
    s = ScriptState();
    s.environmentRead = true;
}

// Handler, records and the active flag are kept, so answering stays on if it was on, even when
// KRV_MSGBOX_SCRIPT is unset.
void MsgBoxScript::loadFromEnvironment()
{
    ScriptState& s = state();
    s.queue.clear();
    s.defaultAnswer = kDefaultButtonToken;
    readEnvironment(s);
}

// Returns false only when there is no handler and answering is off; the caller then shows the box.
// With queue [6] and default -1, the first call answers 6 and the second answers
// request.defaultAnswer.
bool MsgBoxScript::answers(const MsgBoxRequest& request, int* answer)
{
    ScriptState& s = ready();
    if (s.handler) {
        // Copy: the handler may replace itself.
        const MsgBoxHandler handler = s.handler;
        *answer = handler(request);
        return true;
    }
    if (!s.active)
        return false;
    int next = s.defaultAnswer;
    if (!s.queue.isEmpty())
        next = s.queue.takeFirst();
    *answer = next == kDefaultButtonToken ? request.defaultAnswer : next;
    return true;
}

// loggedAt is the offset that logShown() returned. -1 means no line was written for this box, so a
// whole line is appended now.
void MsgBoxScript::record(const MsgBoxRecord& record, qint64 loggedAt)
{
    ScriptState& s = ready();
    s.records << record;
    if (s.records.size() > kMaxRecords)
        s.records.removeFirst();
    const QString logPath = qEnvironmentVariable("KRV_MSGBOX_LOG");
    if (logPath.isEmpty())
        return;
    if (loggedAt < 0) {
        appendMsgBoxLog(logPath, record);
        return;
    }
    // The line written as the box was shown gets the answer in its first field.
    const QByteArray answer = QByteArray::number(record.answer);
    QFile f(logPath);
    // Only the first byte of the line is overwritten, so the patch is made only for a one-digit
    // answer. Reading one byte first checks that the file still reaches that offset.
    if (answer.size() != 1 || !f.open(QIODevice::ReadWrite) || !f.seek(loggedAt) || f.read(1).size() != 1
        || !f.seek(loggedAt) || f.write(answer) != 1)
        std::fprintf(stderr, "KRV_MSGBOX_LOG: cannot give the answer of a box in %s\n", logPath.toLocal8Bit().constData());
}

namespace {
// The line goes in whole or not at all: a write cut short (a file-size limit, a full disk)
// is taken back, so the next line another program appends does not run on from a cut one.
bool appendWholeLine(QFile& f, const QByteArray& line)
{
    // A partial write is cut back only if the size is exactly before plus n; otherwise another
    // writer has appended meanwhile and nothing is cut.
    const qint64 before = f.size();
    const qint64 n = f.write(line);
    if (n == line.size())
        return true;
    if (n > 0 && f.size() == before + n)
        f.resize(before);
    return false;
}
} // namespace

qint64 MsgBoxScript::logShown(const MsgBoxRecord& shown)
{
    // Returns -1 when no log is set or the line could not be written whole; otherwise it returns
    // the offset of the line's first byte.
    const QString logPath = qEnvironmentVariable("KRV_MSGBOX_LOG");
    if (logPath.isEmpty())
        return -1;
    // Appended in one write: where the line begins is where the file ended before it, though
    // other programs append to the same log.
    const QByteArray line = msgBoxLogLine(shown);
    QFile f(logPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) || !appendWholeLine(f, line)) {
        std::fprintf(stderr, "KRV_MSGBOX_LOG: cannot append to %s\n", logPath.toLocal8Bit().constData());
        return -1;
    }
#ifdef Q_OS_WIN
    const qint64 end = _lseeki64(f.handle(), 0, SEEK_CUR);
#else
    const qint64 end = ::lseek(f.handle(), 0, SEEK_CUR);
#endif
    // The descriptor sits just past this line; for example, a 40-byte line ending at 140 began at
    // 100.
    return end < line.size() ? -1 : end - line.size();
}

QByteArray msgBoxLogLine(const MsgBoxRecord& record)
{
    // Exactly three button fields always follow, empty when there are fewer buttons; buttons past
    // the third are not written.
    QByteArray line = QByteArray::number(record.answer) + '\t' + QByteArray::number(record.flags) + '\t'
        + QByteArray::number(record.timeOutSeconds) + '\t' + escaped(record.title) + '\t'
        + escaped(record.message);
    for (int i = 0; i < 3; ++i)
        line += '\t' + escaped(i < record.buttons.size() ? record.buttons[i] : QString());
    return line + '\n';
}

void appendMsgBoxLog(const QString& path, const MsgBoxRecord& record)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) || !appendWholeLine(f, msgBoxLogLine(record)))
        std::fprintf(stderr, "KRV_MSGBOX_LOG: cannot append to %s\n", path.toLocal8Bit().constData());
}

// A missing file gives an empty list. Lines with fewer than five fields are skipped, CRLF endings
// are accepted, and numbers that fail to parse become 0.
QList<MsgBoxRecord> readMsgBoxLog(const QString& path)
{
    QList<MsgBoxRecord> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 5)
            continue;
        MsgBoxRecord r;
        r.answer = fields[0].toInt();
        r.flags = fields[1].toInt();
        r.timeOutSeconds = fields[2].toInt();
        r.title = unescaped(fields[3]);
        r.message = unescaped(fields[4]);
        // Empty button fields are dropped, and scripted stays false on every record read back.
        for (int i = 5; i < fields.size(); ++i) {
            if (!fields[i].isEmpty())
                r.buttons << unescaped(fields[i]);
        }
        out << r;
    }
    return out;
}
