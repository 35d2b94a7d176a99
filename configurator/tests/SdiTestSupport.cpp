/*
 * Supports the configurator tests: it builds settings strings for a window's start-up, reduces the
 * frames the simulated unit received to record bodies, and filters the scripted message boxes. It
 * also answers login windows from a timer and provides the SdiTest fixture. SetUp clears recent
 * files and the box script, then starts a 2 ms timer that drives every window's progress
 * countdown. makeWindow wires each window's clock, input box and file dialog to the fixture's
 * lists and may raise its reply time-outs. programTimeouts later restores the program's own
 * time-outs.
 */
#include "configurator/tests/SdiTestSupport.h"

#include "common/controls/dialogs/frmLogin.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/platform/AppIdentity.h"
#include "common/report/RecentFiles.h"
#include "common/services/PumpWait.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace sdi {

QString tcpSettings(quint16 port, const QString& level, int model, const QString& modelName, int firmware, int revision,
                    bool module, const QString& protocol)
{
    return QStringLiteral("%1STD, %2,%3,%4, %5, %6,%7,01, 0,115200,N,8,1,127.0.0.1,%8,")
        .arg(level)
        .arg(model)
        .arg(module ? 1 : 0)
        .arg(modelName)
        .arg(firmware)
        .arg(revision)
        .arg(protocol)
        .arg(port);
}

QString comSettings(int com, const QString& level)
{
    // The port number goes in the field after "01,", and the host is empty with port 0.
    return QStringLiteral("%1STD, 4,0,KP, 20202, 2,1.1,01, %2,115200,N,8,1,,0,").arg(level).arg(com);
}

QString filesOnlySettings(const QString& level, int model, const QString& modelName, int firmware, bool module,
                          const QString& protocol, int revision)
{
    // Same fields as tcpSettings, but with no host and port 0, so no network link is named.
    return QStringLiteral("%1STD, %2,%3,%4, %5, %6,%7,01, 0,115200,N,8,1,,0,")
        .arg(level)
        .arg(model)
        .arg(module ? 1 : 0)
        .arg(modelName)
        .arg(firmware)
        .arg(revision)
        .arg(protocol);
}

QStringList frameBodies(const QList<QByteArray>& frames)
{
    QStringList bodies;
    for (const QByteArray& f : frames) {
        const QString text = QString::fromLatin1(f);
        // Skips anything too short to hold ":" plus two characters plus CR.
        if (text.size() < 4 || text.at(0) != QLatin1Char(':'))
            continue;
        // Drops the three-character head (":01") and the trailing CR.
        QString body = text.mid(3);
        body.chop(1);   // CR
        // Queries and K frames keep only their part before the first comma.
        if (body.startsWith(QLatin1String("QDD")) || body.startsWith(QLatin1Char('K'))) {
            body = body.section(QLatin1Char(','), 0, 0);
        } else if (body.startsWith(QLatin1Char('C'))) {
            // "C" + command + checksum + ","
            body = body.mid(1);
            body.chop(1);
            // Example: ":01CT,16,1,1,683,\r" becomes "T,16,1,1,683," and then "T,16,1,1,": the
            // checksum field is cut.
            body = body.left(body.lastIndexOf(QLatin1Char(',')) + 1);
        }
        bodies << body;
    }
    return bodies;
}

QStringList retrieveQueries(const QString& letters)
{
    // The identity query appears twice before the letters.
    QStringList out{QStringLiteral("QDDV"), QStringLiteral("QDDV")};
    for (const QChar c : letters)
        out << QStringLiteral("QDD") + c;
    return out;
}

SimFault fault(const QString& target, SimFaultKind kind, int times)
{
    SimFault f;
    f.target = target;
    f.kind = kind;
    f.times = times;
    return f;
}

int yesToEverything(const MsgBoxRequest& r)
{
    // Only the buttons bits are compared, so icon and default-button flags do not matter.
    return (r.flags & MsgBoxFlags::ButtonsMask) == MsgBoxFlags::YesNo ? MsgBoxResult::Yes : r.defaultAnswer;
}

QStringList commandsSent(const SimUnit& unit)
{
    QStringList out;
    for (const QByteArray& f : unit.receivedFrames())
        if (f.size() > 4 && f.at(3) == 'C')
            out << frameBodies({f}).value(0);
    return out;
}

QString lettersSent(const SimUnit& unit)
{
    QString out;
    for (const QString& c : commandsSent(unit))
        out += c.left(1);
    return out;
}

bool isRequiredReminder(const MsgBoxRecord& box)
{
    // The reminder is known only by this prefix, CRLF included.
    return box.message.startsWith(QLatin1String("Required parameters: \r\n"));
}

bool isRequiredReminder(const MsgBoxRequest& request)
{
    // Wraps the request so both overloads share one test.
    MsgBoxRecord box;
    box.message = request.message;
    return isRequiredReminder(box);
}

void clickAtCentre(QWidget* widget)
{
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, widget->rect().center());
    // childAt returns the topmost widget at that point, which may cover the given widget.
    QWidget* target = window->childAt(at);
    if (!target)
        target = window;
    // Maps the point back into the target's own coordinates.
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, at));
}

QString withItems(const QString& served, const QString& items)
{
    QStringList fields = served.split(QLatin1Char(','));
    const QStringList given = items.split(QLatin1Char(','));
    const int count = given.value(1).toInt();
    // A count below 1, or a served record with no item fields, leaves the record unchanged.
    if (count < 1 || fields.size() < 3)
        return served;
    // Example: "C,2,3,a,9,b," splits into 7 fields with count 2, so width = (7-3)/2 = 2. Item 3
    // fills fields 6 and 7, and item 9 fills fields 18 and 19. The served record must already have
    // a slot for every number given.
    const int width = int(given.size() - 3) / count;   // the letter, the count, the empty field after the last ","
    for (int i = 0; i < count; ++i) {
        const int number = given.value(2 + i * width).toInt();
        for (int k = 0; k < width; ++k)
            fields[2 + (number - 1) * width + k] = given.value(2 + i * width + k);
    }
    return fields.join(QLatin1Char(','));
}

QStringList boxMessages()
{
    QStringList out;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        if (!isRequiredReminder(r))
            out << r.message;
    return out;
}

MsgBoxRecord lastBox()
{
    const QList<MsgBoxRecord> records = MsgBoxScript::records();
    // Searches from the newest record.
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (!isRequiredReminder(*r))
            return *r;
    // If there are only reminders or no boxes, a default record is returned.
    return MsgBoxRecord();
}

int reminderCount()
{
    int n = 0;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        n += isRequiredReminder(r) ? 1 : 0;
    return n;
}

LoginAnswers::LoginAnswers()
{
    // Polls every 5 ms. Each visible login window takes one answer per tick, from the front of the
    // list.
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // A refusal's box comes first; the login is answered again once it has gone.
        if (msgBoxOpen())
            return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* login = qobject_cast<frmLogin*>(top);
            if (!login || !login->isVisible())
                continue;
            // The login is noted before it is answered, so cancelled logins are also listed.
            seen << login->windowTitle() + QStringLiteral(" ") + QString::number(login->testPassword);
            const QString typed = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
            if (typed.isEmpty()) {
                login->butCancel()->click();
            } else {
                login->txtPassword()->setText(typed);
                login->butOk_Click();
            }
        }
    });
}

void LoginAnswers::start(const QStringList& answers)
{
    // Replaces any answers left over rather than adding to them.
    m_answers = answers;
    m_timer.start();
}

void LoginAnswers::stop()
{
    m_timer.stop();
}

void SdiTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // The program's settings outlive a test: each starts with no recently used file.
    RecentFiles().write();
    MsgBoxScript::reset();
    MsgBoxScript::setActive(true);
    fastTicks.setInterval(2);
    // The slot walks the windows list on every tick, so windows made after SetUp are driven too.
    QObject::connect(&fastTicks, &QTimer::timeout, [this] {
        for (const auto& w : windows) {
            w->progress().tickUnload();
            w->progress().tickPicture();
        }
    });
    fastTicks.start();
}

void SdiTest::TearDown()
{
    // The timer stops first because its slot touches windows that are about to be destroyed.
    fastTicks.stop();
    windows.clear();
    sim.stop();
    MsgBoxScript::reset();
}

void SdiTest::startSim(const SimIdentity& identity, bool pty)
{
    SimOptions options;
    options.identity = identity;
    // Port 0 leaves the port to the simulator; tests read it back with sim.tcpPort().
    options.tcpPort = 0;
    options.rebootMs = 20;
    options.calibrationDelayMs = 200;
    if (pty) {
        ptyPath = dir.path() + QStringLiteral("/com3");
        options.ptyPath = ptyPath;
    }
    QString error;
    ASSERT_TRUE(sim.start(options, &error)) << qPrintable(error);
}

frmSDI& SdiTest::makeWindow()
{
    return makeWindow(edition);
}

frmSDI& SdiTest::makeWindow(const ConfiguratorEdition& windowEdition)
{
    SdiOptions options;
    options.edition = windowEdition;
    options.progressTicks = progressTicks;
    // fixedNow is read on each call, so a test may change it after the window exists.
    options.clock = [this] { return fixedNow; };
    options.inputBox = [this](const QString& prompt, const QString&, const QString& defaultText) {
        inputPrompts << prompt;
        inputDefaults << defaultText;
        // When no answers are left, the prompt's default text is accepted.
        return inputAnswers.isEmpty() ? defaultText : inputAnswers.takeFirst();
    };
    options.fileDialog = [this](const QString&, bool) {
        ++dialogsShown;
        return dialogPaths.isEmpty() ? QString() : dialogPaths.takeFirst();
    };
    windows.push_back(std::make_unique<frmSDI>(options));
    ConfiguratorContext& ctx = windows.back()->context();
    // Saved before the patient override so that programTimeouts can restore it.
    programMinTimeoutMs = ctx.commLink.minTimeoutMs;
    if (patientReplies) {
        ctx.minReplyMs = patientReplyMs;
        ctx.commLink.minTimeoutMs = patientReplyMs;
    }
    return *windows.back();
}

void SdiTest::programTimeouts()
{
    // Cleared so that windows made later keep the program's time-outs as well.
    patientReplies = false;
    for (const auto& w : windows) {
        w->context().minReplyMs = 0;
        w->context().commLink.minTimeoutMs = programMinTimeoutMs;
    }
}

bool SdiTest::waitIdle(frmSDI& w, int timeoutMs)
{
    // The window counts as idle only when all three hold at once; the result is whatever pumpWait
    // returns.
    return pumpWait(timeoutMs, [&w] {
        return w.sequencer().idle() && !w.progress().progressShown() && !w.context().startupRetrievePending;
    });
}

} // namespace sdi
