// Every program of the suite run as a process from the installed layout, talking to the
// simulated unit on COM5, and ended by the system (SIGTERM, as a process manager or a logout
// sends it; SIGHUP as the session goes; SIGINT from Ctrl+C): it ends as through its close box,
// without a question, and the run's terminal record reaches the month's log through LogSplice.
// The configurators are ended with an item editor, a section window or a question open, used
// through their windows as a person would (KRV_UI_SCRIPT).
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/window/UiScript.h"
#include "common/platform/AppIdentity.h"
#include "common/services/ProgramEvents.h"
#include "common/testsupport/ProgramRun.h"
#include "unitsim/SimUnitThread.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kGenerousMs = 180000;

QString installed(const QString& program)
{
    // The launch pad stands above the programs it starts.
    return qEnvironmentVariable("KRV_SUITE_DIR")
        + (program == QLatin1String("KRVRZL0202") ? QStringLiteral("/") : QStringLiteral("/Applications/")) + program;
}

// Whether the process holds the device open (the link is in use even while nothing is sent).
bool holdsOpen(qint64 pid, const QString& device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return false;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds + QLatin1Char('/') + fd).canonicalFilePath() == target)
            return true;
    return false;
}

// The files of this year's log folder under a folder root (the folder's own path is the
// suite's business; its name ends in "LogData/<year>").
QStringList yearFolderFiles(const QString& root)
{
    const QString year = QStringLiteral("/LogData/") + QString::number(QDate::currentDate().year()) + QLatin1Char('/');
    QStringList files;
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (path.contains(year))
            files << path;
    }
    return files;
}

QStringList withSuffix(const QStringList& files, const QString& suffix)
{
    QStringList found;
    for (const QString& f : files)
        if (f.endsWith(suffix))
            found << f;
    return found;
}

QByteArray fileBytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A field of the unit's record (1: the first after the letter) set before a program starts.
struct UnitField
{
    char letter;
    int field;
    int value;
};

struct Program
{
    const char* name;
    const char* settings;   // the launch pad's settings string; empty: the launch pad itself
    int firmware;
    int revision;
    int model;
    const char* unitId;
    // Its terminal saves a capture: not the monitors' (they clear "Save Log File" at load),
    // nor the logged data utility's, whose link stays closed until the user asks the unit for
    // something (an empty terminal saves nothing).
    bool capture;
};

SimIdentity identityOf(const Program& p)
{
    SimIdentity identity;
    identity.firmware = p.firmware;
    identity.revision = p.revision;
    identity.model = p.model;
    identity.unitId = QString::fromLatin1(p.unitId);
    return identity;
}

// One program run against a simulated unit of its own on COM5, in a folder root that
// several runs may share.
class ProgramUnderSignal
{
public:
    // group: the process group to join (0: a group of its own, led by this process). unit:
    // fields of the unit's records set before the program starts.
    void start(const Program& p, const QTemporaryDir& dir, int index, qint64 group = 0,
               const QList<UnitField>& unit = {})
    {
        m_program = p;
        SimOptions options;
        options.identity = identityOf(p);
        options.ptyPath = dir.filePath(QStringLiteral("com5-%1").arg(index));
        QString error;
        ASSERT_TRUE(m_sim.start(options, &error)) << qPrintable(error);
        for (const UnitField& f : unit) {
            QStringList fields = m_sim.unit().record(QLatin1Char(f.letter)).split(QLatin1Char(','));
            ASSERT_LT(f.field, fields.size()) << f.letter;
            fields[f.field] = QString::number(f.value);
            ASSERT_TRUE(m_sim.unit().setRecord(fields.join(QLatin1Char(','))));
        }

        m_events = dir.filePath(QStringLiteral("events-%1.log").arg(index));
        m_script = dir.filePath(QStringLiteral("ui-%1.txt").arg(index));
        QProcessEnvironment env = programEnvironment(dir);
        env.insert(QString::fromLatin1(kProgramEventsVariable), m_events);
        env.insert(QString::fromLatin1(kUiScriptVariable), m_script);
        QStringList ports;
        for (int n = 1; n <= 16; ++n)
            ports << QStringLiteral("COM%1=%2").arg(n).arg(n == 5 ? m_sim.ptyLinkPath()
                                                                  : dir.filePath(QStringLiteral("none%1").arg(n)));
        env.insert(QStringLiteral("KRV_COM_MAP"), ports.join(QLatin1Char(';')));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The unit's side of the line is open in this process: the program must not inherit
        // it, so that a line it holds open is one it opened. Its process group is the one a
        // single signal reaches.
        const QByteArray line = QFile::encodeName(QFileInfo(m_sim.ptyLinkPath()).canonicalFilePath());
        m_process.setChildProcessModifier([line, group, setup = m_childSetup] {
            ::setpgid(0, pid_t(group));
            if (setup)
                setup();
            char target[256];
            char fdPath[64];
            for (int fd = 3; fd < 1024; ++fd) {
                std::snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", fd);
                const ssize_t n = ::readlink(fdPath, target, sizeof target - 1);
                if (n > 0 && size_t(n) == size_t(line.size()) && std::memcmp(target, line.constData(), size_t(n)) == 0)
                    ::close(fd);
            }
        });
        const QStringList arguments = *p.settings
            ? QStringList{QString::fromLatin1(p.settings)}
            : QStringList{QStringLiteral("--find-id"), QString::fromLatin1(p.unitId)};
        if (m_launcher.isEmpty()) {
            m_process.start(installed(QString::fromLatin1(p.name)), arguments);
        } else {
            ::chmod(line.constData(), 0666);
            m_process.start(m_launcher.first(),
                            m_launcher.mid(1) + QStringList{installed(QString::fromLatin1(p.name))} + arguments);
        }
        ASSERT_TRUE(m_process.waitForStarted(30000)) << index << " " << qPrintable(m_process.errorString()) << " " << qPrintable(m_process.program());
    }

    // The program is up and its link in use (the unit has answered, or the program holds the
    // line open), so its terminal holds the run; a program whose link stays idle is up once
    // its window is shown.
    bool waitUp()
    {
        return waitUntil(
            [&] {
                int replies = 0;
                for (const SimLogEntry& e : m_sim.unit().log())
                    replies += e.received ? 0 : 1;
                if (replies >= 2)
                    return true;
                // A window of the suite's own frame says when it is shown; the monitor and the
                // launch pad talk to the unit from their start.
                return readProgramEvents(m_events).contains(ProgramEvent::WindowShown)
                    && (!m_program.capture || holdsOpen(m_process.processId(), m_sim.ptyLinkPath()));
            },
            kGenerousMs);
    }

    QProcess& process() { return m_process; }

    // Before start: what the program's process does before it runs the program (a limit).
    void setChildSetup(std::function<void()> setup) { m_childSetup = std::move(setup); }
    // Before start: the program runs through this command (its arguments first), and the
    // unit's line may be opened by any user.
    void setLauncher(const QStringList& launcher) { m_launcher = launcher; }

    // The program's window has been shown.
    bool shown() const { return readProgramEvents(m_events).contains(ProgramEvent::WindowShown); }

    // The program has done with the unit for now (its start-up retrieve is over): nothing
    // went over the line for two seconds.
    bool waitQuiet()
    {
        qsizetype seen = -1;
        QDeadlineTimer quietFor(2000);
        // The quiet counts once the program has spoken: on a loaded machine its start-up
        // retrieve may begin seconds after its window.
        return waitUntil(
            [&] {
                const qsizetype now = m_sim.unit().log().size();
                if (now != seen) {
                    seen = now;
                    quietFor.setRemainingTime(2000);
                }
                return now > 0 && quietFor.hasExpired();
            },
            kGenerousMs);
    }

    // Uses the program's windows as the script says (see UiScript) and waits until every step
    // has been carried out; the result of each step.
    QStringList use(const QStringList& steps)
    {
        const QString path = m_script + QStringLiteral(".new");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(steps.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.close();
        QFile::remove(m_script + QStringLiteral(".done"));
        EXPECT_TRUE(QFile::rename(path, m_script));
        const QString done = m_script + QStringLiteral(".done");
        EXPECT_TRUE(waitUntil([&] { return QFile::exists(done) || m_process.state() != QProcess::Running; }, kGenerousMs));
        // The file is written whole before anything looks for it again.
        QThread::msleep(100);
        return QString::fromUtf8(fileBytesOf(done)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Waits for the program's end after the signal: a normal end, as through its close box.
    void expectNormalEnd(int withinMs = kGenerousMs)
    {
        const bool ended = m_process.waitForFinished(withinMs);
        if (!ended) {
            m_process.kill();
            m_process.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the program did not end";
        EXPECT_EQ(m_process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_process.exitCode(), 0);
    }

private:
    Program m_program{};
    std::function<void()> m_childSetup;
    QStringList m_launcher;
    SimUnitThread m_sim;
    QString m_events;
    QString m_script;
    QProcess m_process;
};

// Runs the program until it is up, ends it with the signal and waits for its end. The
// folder's root holds what it wrote.
// whenUp (when given) is done to the program's process once it is up, before the signal.
void runAndEnd(const Program& p, const QTemporaryDir& dir, int signal, std::function<void()> childSetup = {},
               const std::function<void(qint64 pid)>& whenUp = {})
{
    ProgramUnderSignal run;
    run.setChildSetup(std::move(childSetup));
    run.start(p, dir, 0);
    EXPECT_TRUE(run.waitUp());
    ASSERT_EQ(run.process().state(), QProcess::Running) << "the program ended by itself";
    if (whenUp)
        whenUp(run.process().processId());
    ASSERT_EQ(::kill(pid_t(run.process().processId()), signal), 0);
    run.expectNormalEnd();
}

// The terminal logs of this year's log folder once every splicer is done with them.
QStringList splicedLogs(const QString& root)
{
    // LogSplice, started detached as each terminal unloaded, takes the captures into the log.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QStringList files = yearFolderFiles(root);
            return withSuffix(files, QStringLiteral(".trm")).isEmpty() && withSuffix(files, QStringLiteral(".use")).isEmpty();
        },
        kGenerousMs));
    QStringList logs;
    for (const QString& f : withSuffix(yearFolderFiles(root), QStringLiteral(".log")))
        if (!f.endsWith(QLatin1String("/appErr.log")))
            logs << f;
    return logs;
}

// What a program ended by the system leaves: its run's record in the month's log (when its
// terminal saves one), an error log that holds nothing but where unsaved changes were kept,
// and no question about saving or waiting.
void expectEndedAsByItsCloseBox(const Program& p, const QTemporaryDir& dir)
{
    const QString root = dir.filePath(QStringLiteral("root"));
    const QStringList logs = splicedLogs(root);
    const QStringList files = yearFolderFiles(root);
    if (p.capture) {
        ASSERT_EQ(logs.size(), 1) << qPrintable(files.join(QLatin1Char('\n')));
        QFile log(logs.first());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        EXPECT_EQ(text.count("LOG DATE: "), 1) << "one run, one record";
    } else {
        EXPECT_TRUE(logs.isEmpty()) << qPrintable(logs.join(QLatin1Char('\n')));
    }
    // The error log holds nothing but where changes no one saved were kept (a configurator's
    // retrieved configuration), each kept whole in a file of its own.
    for (const QString& errors : withSuffix(files, QStringLiteral("/appErr.log"))) {
        QFile f(errors);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        static const QRegularExpression kept(QStringLiteral("Description: The program was ended by the system with "
                                                            "changes to [^\r]* not saved; they are kept in ([^\r]*)[.]\r\n"));
        const QString text = QString::fromLatin1(f.readAll());
        EXPECT_EQ(text.count(QStringLiteral("Description: ")), text.count(kept)) << qPrintable(text);
        for (auto it = kept.globalMatch(text); it.hasNext();)
            EXPECT_FALSE(fileBytesOf(it.next().captured(1)).isEmpty());
    }
    // No question held the end up.
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log")))) {
        EXPECT_FALSE(box.message.contains(QLatin1String("save"), Qt::CaseInsensitive)) << qPrintable(box.message);
        EXPECT_FALSE(box.message.contains(QLatin1String("still running"), Qt::CaseInsensitive)) << qPrintable(box.message);
    }
}

class ProgramEndedBySignal : public testing::TestWithParam<Program>
{
};

TEST_P(ProgramEndedBySignal, EndsAsByItsCloseBoxAndItsRecordIsSpliced)
{
    const Program& p = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    runAndEnd(p, dir, SIGTERM);
    expectEndedAsByItsCloseBox(p, dir);
}

// The settings strings the launch pad gives each program for the simulated unit on COM5.
const Program kPrograms[] = {
    {"KRVCFG0202", "USTD, 4,0,KP, 20202, 2,1.1,01, 5,57600,N,8,1,,0,", 20202, 2, 4, "01", true},
    {"KRVCFG0201", "USTD, 4,0,KP, 20201, 5,1.0,01, 5,57600,N,8,1,,0,", 20201, 5, 4, "01", true},
    {"KRVMON0202", "USTD, 4,0,KP, 20202, 2,1.1,01, 5,57600,N,8,1,,0,", 20202, 2, 4, "01", false},
    {"KRVMON0201", "USTD, 4,0,KP, 20201, 5,1.0,01, 5,57600,N,8,1,,0,", 20201, 5, 4, "01", false},
    {"KRVLOG0202", "USTD, 4,0,KP, 20202, 2,1.1,01, 5,57600,N,8,1,,0,", 20202, 2, 4, "01", false},
    {"KRVLOG0201", "USTD, 4,0,KP, 20201, 5,1.0,01, 5,57600,N,8,1,,0,", 20201, 5, 4, "01", false},
    {"KRVUPL0202", "USTD, 4,0,KP, 20202, 2,1.1,01, 5,57600,N,8,1,,0,", 20202, 2, 4, "01", true},
    {"KRVRZL0202", "", 20202, 2, 4, "01", true},
    {"KRVCFG0111", "USTD, 4,0,KP, 8211, 2,0.9,00, 5,57600,N,8,1,,0,", 8211, 2, 4, "00", true},
    {"J5WCFG0204", "USTD, 5,0,KPZ, 5205, 1,0.0,00, 5,57600,N,8,1,,0,", 5205, 1, 5, "00", true},
    {"J8WCFG0204", "USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 5,57600,N,8,1,,0,", 8205, 1, 8, "00", true},
    {"J4WCFG0204", "USTD, 4,0,KP, 4202, 1,0.7,00, 5,57600,N,8,1,,0,", 4202, 1, 4, "00", true},
    {"JVWCFG0202", "USTD, 9,0,QY, 10201, 3,0.0,00, 5,57600,N,8,1,,0,", 10201, 3, 9, "00", true},
    {"J5WMON0204", "USTD, 5,0,KPZ, 5205, 1,0.0,00, 5,57600,N,8,1,,0,", 5205, 1, 5, "00", false},
    {"J8WMON0204", "USTD, 8,0,KP/NVB, 8205, 1,0.0,00, 5,57600,N,8,1,,0,", 8205, 1, 8, "00", false},
    {"J4WMON0204", "USTD, 4,0,KP, 4202, 1,0.7,00, 5,57600,N,8,1,,0,", 4202, 1, 4, "00", false},
    {"JVWMON0202", "USTD, 9,0,QY, 10201, 3,0.0,00, 5,57600,N,8,1,,0,", 10201, 3, 9, "00", false},
};

INSTANTIATE_TEST_SUITE_P(Programs, ProgramEndedBySignal, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });

const Program& programNamed(const char* name)
{
    for (const Program& p : kPrograms)
        if (std::strcmp(p.name, name) == 0)
            return p;
    ADD_FAILURE() << name;
    return kPrograms[0];
}

// A program with a window, an editor or a question open as the user left it.
struct OpenWindow
{
    const char* name;
    const char* program;
    int signal;
    QList<UnitField> unit;   // the unit's records as the program finds them
    QStringList steps;       // what the user did (UiScript)
    // A box open as the end came: the words the boxes' log must show of it (every box shown
    // is logged, whatever closes it).
    const char* openBox = nullptr;
};

// A J8W unit whose channel 3 is titled Ambient while alarm 1 stands on Main Tank; a JVW QY unit
// whose channel 2 is off while alarm 2 stands on channel 2: the alarm editors' own checks
// refuse these sources.
const QList<UnitField> kJ8wTitleMismatch{{'G', 1, 2}, {'C', 1, 87}};
const QList<UnitField> kJvwChannelOff{{'G', 2, 0}, {'C', 5, 8}};

const OpenWindow kOpenWindows[] = {
    // J5W: alarm 2's equipment is CHANGE, so its close asks whether to disable the alarm.
    {"J5wAlarmEditor", "J5WCFG0204", SIGHUP, {}, {"trigger mnualm_2"}},
    {"J5wAlarmEditorWithAnEdit", "J5WCFG0204", SIGTERM, {}, {"trigger mnualm_2", "type setpoint 79"}},
    {"J5wChangeQuestionOpen", "J5WCFG0204", SIGINT, {},
     {"trigger mnualm_2", "type setpoint 79", "show boxes", "click butExit", "box open"}},
    {"J5wSystemWindow", "J5WCFG0204", SIGTERM, {}, {"trigger mnusys"}},
    {"J8wAlarmEditorOverATitleMismatch", "J8WCFG0204", SIGTERM, kJ8wTitleMismatch, {"trigger mnualm_1"}},
    {"J8wAlarmEditorOverATitleMismatchWithAnEdit", "J8WCFG0204", SIGINT, kJ8wTitleMismatch,
     {"trigger mnualm_1", "type setpoint 999"}},
    {"J8wOptionWindow", "J8WCFG0204", SIGHUP, kJ8wTitleMismatch, {"trigger mnuopt"}},
    {"J4wAlarmEditorWithTextNoNumber", "J4WCFG0204", SIGINT, {}, {"trigger mnualm_1", "type setpoint abc"}},
    {"J4wRetransmitEditor", "J4WCFG0204", SIGHUP, {}, {"trigger mnurtx_1"}},
    {"J4wSystemWindow", "J4WCFG0204", SIGTERM, {}, {"trigger mnusys"}},
    {"JvwAlarmEditorOverAChannelOff", "JVWCFG0202", SIGHUP, kJvwChannelOff, {"trigger mnualm_2"}},
    {"JvwAlarmEditorWithAnOutOfRangeEntry", "JVWCFG0202", SIGTERM, kJvwChannelOff, {"trigger mnualm_1", "type setpoint 999"}},
    {"JvwRangeQuestionOpen", "JVWCFG0202", SIGINT, kJvwChannelOff,
     {"trigger mnualm_1", "type setpoint 999", "show boxes", "click butExit", "box open"}},
    {"Krv202AlarmEditorWithASourceClicked", "KRVCFG0202", SIGINT, {}, {"trigger Alarms", "click Top Oil Temp"}},
    {"Krv202LossNoteOpen", "KRVCFG0202", SIGTERM, {},
     {"trigger Alarms", "click Top Oil Temp", "show boxes", "close frmAlmPyrx", "box open"}},
    {"Krv202SystemWindow", "KRVCFG0202", SIGHUP, {}, {"trigger System"}},
    // Boxes shown as to a person: the end asks the editor to close, and its note of the
    // changes lost would wait for a click.
    {"Krv202AlarmEditorWithASourceClickedBoxesShown", "KRVCFG0202", SIGINT, {},
     {"trigger Alarms", "click Top Oil Temp", "show boxes"}},
    {"J5wAlarmEditorWithAnEditBoxesShown", "J5WCFG0204", SIGTERM, {}, {"trigger mnualm_2", "type setpoint 79", "show boxes"}},
    {"Krv201AlarmEditorWithASourceClicked", "KRVCFG0201", SIGTERM, {}, {"trigger Alarms", "click Top Oil Temp"}},
    {"Krv201RelayEditor", "KRVCFG0201", SIGINT, {}, {"trigger Relays"}},
    {"Krv201TransformerWindow", "KRVCFG0201", SIGHUP, {}, {"trigger Transformer"}},
    {"Krv111AlarmEditorWithAnEdit", "KRVCFG0111", SIGHUP, {}, {"trigger mnuAlarm1", "type ALM_Var_0 9999"}},
    {"Krv111RelayEditor", "KRVCFG0111", SIGINT, {}, {"trigger mnuRelay1"}},
    {"Krv111SystemWindow", "KRVCFG0111", SIGTERM, {}, {"trigger mnuSystem"}},
    // A range box open as the end comes: the end closes it, and the log holds it.
    {"Krv111RangeBoxOpen", "KRVCFG0111", SIGTERM, {},
     {"trigger mnuAlarm1", "show boxes", "type ALM_Var_0 9999", "click Apply", "box open"}, "out of range"},
    {"Krv111RangeBoxOfALeftEntryOpen", "KRVCFG0111", SIGINT, {},
     {"trigger mnuAlarm1", "show boxes", "type ALM_Var_0 9999", "type ALM_Var_1 5", "box open"}, "out of range"},
    {"J8wRangeBoxOverATitleMismatchOpen", "J8WCFG0204", SIGTERM, kJ8wTitleMismatch,
     {"trigger mnualm_1", "type setpoint 999", "show boxes", "click butExit", "box open"}, "range"},
    {"J8wRangeBoxOpen", "J8WCFG0204", SIGHUP, {},
     {"trigger mnualm_1", "type setpoint 999", "show boxes", "click butExit", "box open"}, "range"},
    {"JvwRangeBoxOpen", "JVWCFG0202", SIGTERM, kJvwChannelOff,
     {"trigger mnualm_1", "type setpoint 999", "show boxes", "click butExit", "box open"}, "range"},
};

class ProgramEndedWithAWindowOpen : public testing::TestWithParam<OpenWindow>
{
};

// Whatever window, editor or question is open, with or without an edit and over values the
// editor's own checks refuse, the system's end (SIGTERM, SIGHUP, SIGINT) ends the program as
// its close box would, with no question, and its record reaches the month's log.
TEST_P(ProgramEndedWithAWindowOpen, EndsAsByItsCloseBox)
{
    const OpenWindow& w = GetParam();
    const Program& p = programNamed(w.program);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramUnderSignal run;
    run.start(p, dir, 0, 0, w.unit);
    ASSERT_TRUE(run.waitUp());
    ASSERT_TRUE(run.waitQuiet());
    // The program's progress window gone, the user opens what the steps say.
    const QStringList steps = QStringList{QStringLiteral("gone frmBgraph")} + w.steps;
    const QStringList results = run.use(steps);
    EXPECT_EQ(results, QStringList(steps.size(), QStringLiteral("ok"))) << qPrintable(steps.join(QLatin1String("; ")));
    ASSERT_EQ(run.process().state(), QProcess::Running) << "the program ended by itself";
    ASSERT_EQ(::kill(pid_t(run.process().processId()), w.signal), 0);
    // Before the end was mended it never came: a box came back after each answer.
    run.expectNormalEnd(60000);
    expectEndedAsByItsCloseBox(p, dir);
    if (w.openBox) {
        QStringList logged;
        for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
            logged << box.message;
        EXPECT_TRUE(logged.filter(QString::fromLatin1(w.openBox), Qt::CaseInsensitive).size() == 1)
            << qPrintable(logged.join(QLatin1String("\n--\n")));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ProgramEndedWithAWindowOpen, testing::ValuesIn(kOpenWindows),
                         [](const testing::TestParamInfo<OpenWindow>& info) { return std::string(info.param.name); });

// A box is in the boxes' log from the moment it is shown: a process that never returns from it
// (killed, as a session that will not wait kills it) leaves it logged all the same.
TEST(ProgramKilledWithABoxOpen, LeavesTheBoxLogged)
{
    for (const char* name : {"Krv111RangeBoxOpen", "J8wRangeBoxOpen"}) {
        SCOPED_TRACE(name);
        const OpenWindow* w = nullptr;
        for (const OpenWindow& o : kOpenWindows)
            if (std::strcmp(o.name, name) == 0)
                w = &o;
        ASSERT_NE(w, nullptr);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ProgramUnderSignal run;
        run.start(programNamed(w->program), dir, 0, 0, w->unit);
        ASSERT_TRUE(run.waitUp());
        ASSERT_TRUE(run.waitQuiet());
        const QStringList steps = QStringList{QStringLiteral("gone frmBgraph")} + w->steps;
        EXPECT_EQ(run.use(steps), QStringList(steps.size(), QStringLiteral("ok")));
        ASSERT_EQ(::kill(pid_t(run.process().processId()), SIGKILL), 0);
        ASSERT_TRUE(run.process().waitForFinished(kGenerousMs));
        QList<MsgBoxRecord> logged;
        for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
            if (box.message.contains(QString::fromLatin1(w->openBox), Qt::CaseInsensitive))
                logged << box;
        // Before, a box was logged only once it had closed.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_EQ(logged.first().answer, 2) << "the close box's answer";
    }
}

} // namespace
#endif

#ifdef Q_OS_UNIX
namespace {
// Several upload utilities, one per unit, ended by one signal to their process group as at a
// logout: each closes in the same instant and each run's record reaches the month's log.
TEST(ProgramsOfOneTag, EndedTogetherEachRunIsFoundInTheMonthsLog)
{
    constexpr int kRuns = 8;
    const Program upload = kPrograms[6];
    ASSERT_STREQ(upload.name, "KRVUPL0202");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::unique_ptr<ProgramUnderSignal>> runs;
    qint64 group = 0;
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(std::make_unique<ProgramUnderSignal>());
        runs.back()->start(upload, dir, i, group);
        if (i == 0)
            group = runs.back()->process().processId();
    }
    for (auto& run : runs)
        ASSERT_TRUE(run->waitUp());
    ASSERT_EQ(::kill(-pid_t(group), SIGTERM), 0);
    for (auto& run : runs)
        run->expectNormalEnd();

    const QStringList logs = splicedLogs(dir.filePath(QStringLiteral("root")));
    ASSERT_EQ(logs.size(), 1) << qPrintable(logs.join(QLatin1Char('\n')));
    EXPECT_TRUE(logs.first().endsWith(QStringLiteral(" - Upload Utility.log"))) << qPrintable(logs.first());
    QFile log(logs.first());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("LOG DATE: "), kRuns) << "every run's record";
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        ADD_FAILURE() << "box: " << qPrintable(box.message);
}
} // namespace
#endif

#ifdef Q_OS_UNIX
namespace {
// This year's log folder cannot be made: a file holds its name, or a level above it is a file
// (which stops root as a LogData the user may not write to stops a user). The program, ended
// by the system, says so once and ends; its record is kept in the temporary folder.
TEST(ProgramsWithoutALogFolder, EndOnceWithOneReportAndKeepTheirRecord)
{
    const QString year = QString::number(QDate::currentDate().year());
    // (The known folder itself is not blocked: without it the program's own folder stands in.)
    const QString company = QStringLiteral("/CommonAppData/") + companyName();
    const QString logData = company + QLatin1Char('/') + QFileInfo(qEnvironmentVariable("KRV_SUITE_DIR")).fileName()
        + QStringLiteral("/LogData");
    for (const Program& p : {kPrograms[0], kPrograms[6]}) {
        for (const QString& inTheWay : {logData + QLatin1Char('/') + year, company}) {
            SCOPED_TRACE(std::string(p.name) + " " + inTheWay.toStdString());
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString root = dir.filePath(QStringLiteral("root"));
            ASSERT_TRUE(QDir().mkpath(QFileInfo(root + inTheWay).absolutePath()));
            QFile blocker(root + inTheWay);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();

            runAndEnd(p, dir, SIGTERM);
            // Boxes of the program's own work (the configurator's required parameters) aside,
            // one box tells of the folder.
            QList<MsgBoxRecord> boxes;
            for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
                if (box.message.contains(QStringLiteral("folder")))
                    boxes << box;
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.first().message.contains(QStringLiteral("The log folder cannot be made (")))
                << qPrintable(boxes.first().message);
            EXPECT_TRUE(boxes.first().message.contains(QStringLiteral("This message could not be added to the error log")))
                << qPrintable(boxes.first().message);
            QStringList kept;
            for (QDirIterator it(root, {QStringLiteral("*.trm")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                kept << it.next();
            ASSERT_EQ(kept.size(), 1);
            EXPECT_TRUE(kept.first().contains(QStringLiteral("/Tmp/"))) << qPrintable(kept.first());
            EXPECT_TRUE(boxes.first().message.contains(kept.first())) << qPrintable(boxes.first().message);
            QFile capture(kept.first());
            ASSERT_TRUE(capture.open(QIODevice::ReadOnly));
            EXPECT_TRUE(capture.readAll().contains("LOG DATE: "));
        }
    }
}
} // namespace
#endif

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
QString allText(const QString& path)
{
    return QString::fromLatin1(fileBytesOf(path));
}

// The error logs under a folder root.
QStringList errorLogs(const QString& root)
{
    QStringList logs;
    for (QDirIterator it(root, {QStringLiteral("appErr.log")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        logs << it.next();
    return logs;
}

// A program run under a file-size limit (ulimit -f) and ended by the system: the limit is a
// write error like a full disk. The program ends as by its close box (no death by SIGXFSZ),
// leaves no temporary or empty file behind, writes the error log entry by entry or not at all
// (an error log that could not take an entry is not left empty), and says what could not be
// kept wherever it still can.
struct FileSizeLimitRun
{
    int program;     // in kPrograms
    rlim_t limit;
    bool fromStart;  // set as the process starts, else once the program is up
    bool saysWhy;    // the limit leaves room for the error log and the boxes' log
};

class ProgramsUnderAFileSizeLimit : public testing::TestWithParam<FileSizeLimitRun>
{
};

TEST_P(ProgramsUnderAFileSizeLimit, EndWithATrueMessageAndLeaveNothingHalfWritten)
{
    // The configurator with a retrieved configuration: its capture and its unsaved report are
    // each larger than a limit of 2048 bytes, an entry of the error log is not. The upload
    // utility under a limit of 0 (set once it is up) can write nothing at its end; under a
    // limit of 100 bytes from its start, its first writes (before its application object) fail
    // as on a full disk rather than end it.
    const FileSizeLimitRun& run = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const rlimit fileSize{run.limit, run.limit};
    if (run.fromStart)
        runAndEnd(kPrograms[run.program], dir, SIGTERM, [fileSize] { ::setrlimit(RLIMIT_FSIZE, &fileSize); });
    else
        runAndEnd(kPrograms[run.program], dir, SIGTERM, {},
                  [fileSize](qint64 pid) { ASSERT_EQ(::prlimit(pid_t(pid), RLIMIT_FSIZE, &fileSize, nullptr), 0); });
    const QString root = dir.filePath(QStringLiteral("root"));
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        EXPECT_FALSE(name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1String(".tmp"))) << qPrintable(path);
        if (name.contains(QLatin1String("(unsaved")))
            EXPECT_GT(QFileInfo(path).size(), 0) << qPrintable(path);
    }
    QString said;
    for (const QString& log : errorLogs(root)) {
        // Before the error log was made whole or not at all, a limit of 0 left it empty.
        const QString text = allText(log);
        EXPECT_EQ(text.count(QStringLiteral("Module: ")), text.count(QStringLiteral("Source: "))) << qPrintable(text);
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n"))) << qPrintable(log) << ": " << qPrintable(text);
        said += text;
    }
    if (!run.saysWhy)
        return;
    for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
        said += box.message;
    EXPECT_TRUE(said.contains(QStringLiteral("File too large"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("lost"))) << qPrintable(said);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramsUnderAFileSizeLimit,
                         testing::Values(FileSizeLimitRun{0, 2048, true, true}, FileSizeLimitRun{6, 0, false, false},
                                         FileSizeLimitRun{6, 100, true, false}),
                         [](const testing::TestParamInfo<FileSizeLimitRun>& info) {
                             return std::string(kPrograms[info.param.program].name) + "Limit"
                                 + std::to_string(info.param.limit);
                         });

// A configurator's Save As under a file-size limit set while it runs (ulimit -f): the box
// says the program's own words, then the system's reason ("File too large"); the file saved
// over is untouched and no temporary file is left beside it. The program lives on.
struct SaveUnderALimit
{
    const char* program;
    const char* message;   // the program's own words, up to the reason
};

const SaveUnderALimit kSavesUnderALimit[] = {
    {"KRVCFG0202", "There was an error while saving file %1 (File too large)"},
    {"KRVCFG0201", "There was an error while saving file %1 (File too large)"},
    {"KRVCFG0111", "File write error! (File too large)"},
    {"J5WCFG0204", "File write error! (File too large)"},
    {"J8WCFG0204", "File write error! (File too large)"},
    {"J4WCFG0204", "File write error! (File too large)"},
    {"JVWCFG0202", "File write error! (File too large)"},
};

class ConfiguratorSavedUnderAFileSizeLimit : public testing::TestWithParam<SaveUnderALimit>
{
};

TEST_P(ConfiguratorSavedUnderAFileSizeLimit, SaysWhyAndLeavesTheFileAsItWas)
{
    const SaveUnderALimit& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ProgramUnderSignal run;
    run.start(programNamed(c.program), dir, 0);
    ASSERT_TRUE(run.waitUp());
    ASSERT_TRUE(run.waitQuiet());
    const QString boxes = dir.filePath(QStringLiteral("boxes.log"));
    const auto saveAs = [&](const QString& path) {
        return run.use({QStringLiteral("gone frmBgraph"), QStringLiteral("trigger Save As"),
                        QStringLiteral("type fileNameEdit ") + path, QStringLiteral("click Save")});
    };
    // Saved once without a limit: the file's size sets the limit (half of it). The test then
    // puts other bytes in its place, and the program saves over it again under the limit.
    const QString target = dir.filePath(QStringLiteral("kept.txt"));
    const QStringList done(4, QStringLiteral("ok"));
    EXPECT_EQ(saveAs(target), done);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); }, kGenerousMs)) << "the first save";
    const qint64 size = QFileInfo(target).size();
    ASSERT_GT(size, 400);
    const QByteArray earlier = "the file saved earlier\r\n";
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(earlier);
    }
    // The boxes' log starts afresh, so the limit leaves room for the save's box.
    ASSERT_TRUE(QFile::rename(boxes, dir.filePath(QStringLiteral("boxes-before.log"))) || !QFile::exists(boxes));
    const pid_t pid = pid_t(run.process().processId());
    rlimit unlimited{};
    ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, nullptr, &unlimited), 0);
    const rlimit limited{rlim_t(size / 2), unlimited.rlim_max};
    ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, &limited, nullptr), 0);
    EXPECT_EQ(saveAs(target), done);
    const QString expected = QString::fromLatin1(c.message).arg(target);
    MsgBoxRecord said;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const MsgBoxRecord& box : readMsgBoxLog(boxes))
                if (box.message.startsWith(expected.section(QLatin1Char(' '), 0, 2)))
                    said = box;
            return !said.message.isEmpty();
        },
        kGenerousMs));
    ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, &unlimited, nullptr), 0);
    ASSERT_EQ(run.process().state(), QProcess::Running) << "the program ended under the limit";

    // Before, the box did not say why ("File write error!").
    QStringList shown;
    for (const MsgBoxRecord& box : readMsgBoxLog(boxes))
        shown << box.message;
    EXPECT_TRUE(said.message.startsWith(expected)) << qPrintable(shown.join(QLatin1String("\n--\n")));
    EXPECT_EQ(fileBytesOf(target), earlier);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*kept*")}, QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("kept.txt")})
        << "no temporary file left";

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    run.expectNormalEnd();
}

INSTANTIATE_TEST_SUITE_P(Configurators, ConfiguratorSavedUnderAFileSizeLimit, testing::ValuesIn(kSavesUnderALimit),
                         [](const testing::TestParamInfo<SaveUnderALimit>& info) { return std::string(info.param.program); });

// This year's log folder belongs to another user (mode 755, as the first user of a year leaves
// it on a shared machine), and the upload utility runs as a user who may not write to it: the
// capture cannot be written there, so it is kept in the temporary folder and one box says so.
TEST(ProgramsWithAYearFolderTheyMayNotWrite, KeepTheirRecordInTheTemporaryFolder)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || setpriv.isEmpty())
        GTEST_SKIP() << "runs the program as another user, which needs root and setpriv";
    const Program upload = kPrograms[6];
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString logData = root + QStringLiteral("/CommonAppData/") + companyName() + QLatin1Char('/')
        + QFileInfo(qEnvironmentVariable("KRV_SUITE_DIR")).fileName() + QStringLiteral("/LogData");
    const QString year = logData + QLatin1Char('/') + QString::number(QDate::currentDate().year());
    ASSERT_TRUE(QDir().mkpath(year));
    // Every level open to the program's user but the year folder, which is another's.
    for (QString level = logData; level.size() >= dir.path().size(); level = QFileInfo(level).absolutePath())
        ASSERT_EQ(::chmod(QFile::encodeName(level).constData(), 0777), 0) << qPrintable(level);
    ASSERT_EQ(::chmod(QFile::encodeName(year).constData(), 0755), 0);

    ProgramUnderSignal run;
    run.setLauncher({setpriv, QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups")});
    run.start(upload, dir, 0);
    EXPECT_TRUE(run.waitUp());
    ASSERT_EQ(run.process().state(), QProcess::Running) << "the program ended by itself";
    ASSERT_EQ(::kill(pid_t(run.process().processId()), SIGTERM), 0);
    run.expectNormalEnd();

    QStringList kept;
    for (QDirIterator it(root, {QStringLiteral("*.trm")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        kept << it.next();
    ASSERT_EQ(kept.size(), 1) << qPrintable(kept.join(QLatin1Char('\n')));
    EXPECT_TRUE(kept.first().contains(QStringLiteral("/Tmp/"))) << qPrintable(kept.first());
    EXPECT_TRUE(fileBytesOf(kept.first()).contains("LOG DATE: "));
    const QList<MsgBoxRecord> boxes = readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log")));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().message.contains(QStringLiteral("(Permission denied)"))) << qPrintable(boxes.first().message);
    EXPECT_TRUE(boxes.first().message.contains(QStringLiteral("it is kept in ") + kept.first()))
        << qPrintable(boxes.first().message);
    EXPECT_TRUE(QDir(year).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
}

// Whether the process's signal disposition (the field of /proc/<pid>/status: "SigCgt:" caught,
// "SigIgn:" ignored) holds the signal.
bool signalDisposedAs(qint64 pid, const QByteArray& field, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return (line.mid(field.size()).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Whether the process has ended (a zombie, or gone).
bool processEnded(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("State:"))
            return line.contains("zombie") || line.contains("dead");
    return true;
}

// Watches the process closely (a signal sent at a moment of a start must not come late by the
// watch's own pause) until condition holds or the process has ended.
bool watchUntil(QProcess& process, const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(kGenerousMs);
    while (!condition()) {
        if (deadline.hasExpired() || processEnded(process.processId()))
            return false;
        QThread::usleep(200);
    }
    return true;
}

// A moment of a program's start.
enum class StartMoment
{
    Catching,      // the first moment the process catches the signal at all
    Application,   // its application object made (SIGXFSZ is ignored from then), and some ms later
    Up,            // its window up and its link in use
};

struct StartSignal
{
    const char* name;
    StartMoment moment;
    int laterMs;
};

const StartSignal kStartSignals[] = {
    {"as soon as it catches the signal", StartMoment::Catching, 0},
    {"as its application object is made", StartMoment::Application, 0},
    {"5 ms after its application object is made", StartMoment::Application, 5},
    {"50 ms after its application object is made", StartMoment::Application, 50},
    {"250 ms after its application object is made", StartMoment::Application, 250},
    {"once it is up", StartMoment::Up, 0},
};

class ProgramEndedAtItsStart : public testing::TestWithParam<const char*>
{
};

// A program ended by the system at any moment of its start (the process just made, its settings
// being read, its window being built, its link opening) ends through its own ending, as its close
// box would end it: a normal exit with code 0, never the signal's default action (which left a
// half-made start and the exit status of a process killed by the signal), no question asked and
// nothing half-written left behind. SIGTERM, SIGINT and SIGHUP take turns over the moments.
TEST_P(ProgramEndedAtItsStart, EndsThroughItsOwnEnding)
{
    const Program& p = programNamed(GetParam());
    const int endSignals[] = {SIGTERM, SIGINT, SIGHUP};
    int turn = int(std::strlen(p.name));
    for (const StartSignal& at : kStartSignals) {
        const int signal = endSignals[turn++ % 3];
        SCOPED_TRACE(std::string(at.name) + ", signal " + std::to_string(signal));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ProgramUnderSignal run;
        run.start(p, dir, 0);
        QProcess& process = run.process();
        const qint64 pid = process.processId();
        switch (at.moment) {
        case StartMoment::Catching:
            ASSERT_TRUE(watchUntil(process, [&] { return signalDisposedAs(pid, "SigCgt:", signal); }))
                << "the program ended, or never caught the signal";
            break;
        case StartMoment::Application:
            ASSERT_TRUE(watchUntil(process, [&] { return signalDisposedAs(pid, "SigIgn:", SIGXFSZ); }))
                << "the program ended before its application object was made";
            QThread::msleep(at.laterMs);
            break;
        case StartMoment::Up:
            ASSERT_TRUE(run.waitUp());
            break;
        }
        ASSERT_EQ(process.state(), QProcess::Running) << "the program ended by itself";
        ASSERT_EQ(::kill(pid_t(pid), signal), 0);
        // Before the end was caught from the start, the program was killed by the signal.
        run.expectNormalEnd();

        const QString root = dir.filePath(QStringLiteral("root"));
        splicedLogs(root);
        for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            EXPECT_FALSE(path.endsWith(QLatin1String(".tmp")) || path.endsWith(QLatin1String(".use"))) << qPrintable(path);
        }
        for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log")))) {
            EXPECT_FALSE(box.message.contains(QLatin1String("save"), Qt::CaseInsensitive)) << qPrintable(box.message);
            EXPECT_FALSE(box.message.contains(QLatin1String("still running"), Qt::CaseInsensitive)) << qPrintable(box.message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramEndedAtItsStart,
                         testing::Values("KRVCFG0202", "KRVMON0202", "KRVLOG0202", "KRVUPL0202", "KRVRZL0202",
                                         "KRVCFG0111", "J5WCFG0204", "J4WMON0204"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// An older-line monitor ended by the system in its first moments, while it connects to the
// unit and reads its records: it ends with no box and no error of a link it closed itself.
class OlderMonitorEndedAtItsStart : public testing::TestWithParam<Program>
{
};

TEST_P(OlderMonitorEndedAtItsStart, EndsWithNoBox)
{
    const Program& p = GetParam();
    for (const int afterShownMs : {0, 100, 250, 500, 750, 1000}) {
        SCOPED_TRACE(afterShownMs);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ProgramUnderSignal run;
        run.start(p, dir, 0);
        ASSERT_TRUE(waitUntil([&] { return run.shown(); }, kGenerousMs));
        QThread::msleep(afterShownMs);
        ASSERT_EQ(run.process().state(), QProcess::Running) << "the program ended by itself";
        ASSERT_EQ(::kill(pid_t(run.process().processId()), SIGTERM), 0);
        run.expectNormalEnd();
        for (const MsgBoxRecord& box : readMsgBoxLog(dir.filePath(QStringLiteral("boxes.log"))))
            ADD_FAILURE() << "box: " << qPrintable(box.message);
        for (const QString& log : errorLogs(dir.filePath(QStringLiteral("root"))))
            EXPECT_FALSE(allText(log).contains(QStringLiteral("sendCommData"))) << qPrintable(allText(log));
    }
}

INSTANTIATE_TEST_SUITE_P(Monitors, OlderMonitorEndedAtItsStart,
                         testing::Values(kPrograms[13], kPrograms[14], kPrograms[15], kPrograms[16]),
                         [](const testing::TestParamInfo<Program>& info) { return std::string(info.param.name); });
} // namespace
#endif
