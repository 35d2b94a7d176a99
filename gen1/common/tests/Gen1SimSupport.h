#pragma once
// An older-generation program's context talking to the simulated J5W unit (firmware 5205,
// unit 00) over TCP loopback or a pseudo-terminal mapped as COM5.
#include "common/controls/msgbox/MsgBoxScript.h"
#include "common/controls/msgbox/MyMsgBox.h"
#include "common/testsupport/RecordedErrors.h"
#include "common/testsupport/ScopedEnv.h"
#include "gen1/common/Gen1ConfigWindow.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/TableWizard.h"
#include "tests/J5wDefaults.h"
#include "unitsim/SimUnitThread.h"

#include "common/controls/dialogs/frmLogin.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

enum class Gen1Via { Tcp, Pty };

// On a loaded machine a reply can come after the link's usual reply time-out, and the link
// then asks again: the tests' links wait this long for a reply from a unit that always
// answers (Gen1Context::minReplyMs), so the exchanges they compare are the program's, not the
// machine's. A test whose unit stays silent or goes away uses the program's own.
constexpr int kGen1PatientReplyMs = 8000;
constexpr int kGen1ProgramMinReplyMs = 300;

// The link of ctx times out as the program's own does, now and at the next load.
inline void gen1ProgramTimeouts(Gen1Context& ctx)
{
    ctx.minReplyMs = 0;
    ctx.commLink.minTimeoutMs = kGen1ProgramMinReplyMs;
}

inline std::string gen1ViaName(const testing::TestParamInfo<Gen1Via>& info)
{
    return info.param == Gen1Via::Tcp ? "Tcp" : "Pty";
}

// Frame bytes as a test writes them: text with two raw checksum bytes.
inline QByteArray gen1Frame(const char* head, int s1, int s2)
{
    return QByteArray(head) + char(s1) + char(s2) + ",\r";
}

// A frame of the record-line framing: head + the sum of its bytes in two bytes + "," + CR.
inline QByteArray gen1SummedFrame(const QByteArray& head)
{
    quint32 sum = 0;
    for (char c : head)
        sum += quint8(c);
    return head + char(sum >> 8) + char(sum & 255) + ",\r";
}

// Every line the unit received (frames and bare CRs), in order.
inline QList<QByteArray> gen1ReceivedLines(const SimUnit& unit)
{
    QList<QByteArray> lines;
    for (const SimLogEntry& e : unit.log())
        if (e.received && e.kind != SimLogEntry::Kind::Ignored)
            lines << e.bytes;
    return lines;
}

// Answers the next windows of type T (a modal dialog run by the code under test): each time
// one is shown, answer gets it; the watch ends after count answers.
template<typename T>
void gen1AnswerDialogs(QObject* owner, int count, std::function<void(T*, int)> answer)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, count, answer, done = 0]() mutable {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<T*>(top);
            if (!dialog || !dialog->isVisible())
                continue;
            if (++done >= count)
                timer->stop();
            answer(dialog, done - 1);
            return;
        }
    });
    timer->start();
}

// Answers the next password windows: each text typed and OK pressed (a refused one is then
// cancelled), "" Cancel.
inline void answerGen1Logins(QObject* owner, const QStringList& typed)
{
    gen1AnswerDialogs<frmLogin>(owner, int(qMax<qsizetype>(typed.size(), 1)), [typed](frmLogin* login, int k) {
        const QString text = k < typed.size() ? typed.at(k) : QString();
        if (text.isEmpty()) {
            login->butCancel()->click();
            return;
        }
        login->txtPassword()->setText(text);
        login->butOk_Click();
        if (login->isVisible())
            login->butCancel()->click();
    });
}

// The texts of the message boxes so far.
inline QStringList gen1BoxTexts()
{
    QStringList texts;
    for (const MsgBoxRecord& r : MsgBoxScript::records())
        texts << r.message;
    return texts;
}

// Send pressed on a wizard's point at the first wait of the exchange a command runs (the
// menus stay usable beside the wizard), and what the wizard showed right after.
struct SendPressedDuringExchange
{
    bool exchangeRunning = false;
    bool sendEnabled = false;
    bool doneEnabled = false;
    bool locked = true;
};

inline SendPressedDuringExchange pressSendDuringExchange(Gen1ConfigWindow& window, frmTable& wizard, QAction& command)
{
    SendPressedDuringExchange seen;
    QTimer::singleShot(0, &window, [&] {
        seen.exchangeRunning = window.exchangeRunning();
        wizard.butSend->click();
        seen.sendEnabled = wizard.butSend->isEnabled();
        seen.doneEnabled = wizard.butDone->isEnabled();
        seen.locked = wizard.tmrDelay->isActive();
    });
    command.trigger();
    return seen;
}

// Such a point was refused: the first box says so, under the program's title, and nothing
// showed the point as sent.
inline void expectPointRefused(const SendPressedDuringExchange& seen, const QString& programTitle)
{
    EXPECT_TRUE(seen.exchangeRunning);
    ASSERT_FALSE(MsgBoxScript::records().isEmpty());
    const MsgBoxRecord refusal = MsgBoxScript::records().first();
    EXPECT_EQ(refusal.message, QStringLiteral("The point was not sent: the unit is busy with another exchange.\r\n"
                                              "Send the point again when that exchange has ended."));
    EXPECT_EQ(refusal.title, programTitle);
    EXPECT_EQ(refusal.flags & MsgBoxFlags::IconMask, MsgBoxFlags::Exclamation);
    EXPECT_TRUE(seen.sendEnabled);
    EXPECT_TRUE(seen.doneEnabled);
    EXPECT_FALSE(seen.locked);
}

// Starts the unit of the options over TCP loopback (a free port) or on the pseudo-terminal
// ptyPath, mapped as COM5, at 57600 baud; prepare (when given) runs before any program talks
// to it. linkFields gets the settings string's link fields after the unit ID: " 0,115200,N,8,1,
// 127.0.0.1," + port + "," or " 5,57600,N,8,1,,0,". False (the failure added) when it did not start.
inline bool startGen1SimUnit(SimUnitThread& sim, SimOptions options, Gen1Via via, const QString& ptyPath,
                             std::unique_ptr<ComMap>& comMap, const std::function<void(SimUnit&)>& prepare,
                             QString* linkFields)
{
    if (via == Gen1Via::Tcp) {
        options.tcpPort = 0;
    } else {
        options.ptyPath = ptyPath;
        options.baud = 57600;
    }
    QString error;
    if (!sim.start(options, &error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    if (prepare)
        prepare(sim.unit());
    if (via == Gen1Via::Pty)
        comMap = std::make_unique<ComMap>(QStringLiteral("COM5=") + ptyPath);
    *linkFields = via == Gen1Via::Tcp ? QStringLiteral(" 0,115200,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort())
                                      : QStringLiteral(" 5,57600,N,8,1,,0,");
    return true;
}

class Gen1SimTest
{
public:
    // Starts the unit and loads the program's context with a settings string that names it.
    bool start(Gen1Via via, const SimIdentity& identity = defaultIdentity(), QString* error = nullptr)
    {
        SimOptions options;
        options.identity = identity;
        if (via == Gen1Via::Tcp) {
            options.tcpPort = 0;
        } else {
            ptyPath = dir.path() + QStringLiteral("/com5");
            options.ptyPath = ptyPath;
        }
        if (!sim.start(options, error))
            return false;
        if (via == Gen1Via::Pty)
            comMap = std::make_unique<ComMap>(QStringLiteral("COM5=") + ptyPath);
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
        ctx.programTitle = QStringLiteral("Stelmarin KP-Z Configuration");
        const QString settings = via == Gen1Via::Tcp
            ? QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,%1, 0,115200,N,8,1,127.0.0.1,%2,").arg(identity.unitId).arg(sim.tcpPort())
            : QStringLiteral("USTD, 5,0,KPZ, 5205, 1,0.0,%1, 5,57600,N,8,1,,0,").arg(identity.unitId);
        if (!mainFormLoad(ctx, {QStringLiteral("J5WCFG0204"), settings}))
            return false;
        ctx.cfgLevel = 6;
        ctx.records = recordLayoutsOf(kJ5wLevel6, QStringLiteral("WCDEFGIJ"));
        return true;
    }

    static SimIdentity defaultIdentity()
    {
        SimIdentity id;
        id.firmware = 5205;
        id.revision = 1;
        id.model = 5;
        id.unitId = QStringLiteral("00");
        return id;
    }

    // Opens the link and waits until the unit has heard the bare CR of the opening.
    bool open()
    {
        if (!openComm(ctx, true))
            return false;
        const bool heard = sim.unit().waitForLog(
            [](const QList<SimLogEntry>& log) {
                for (const SimLogEntry& e : log)
                    if (e.kind == SimLogEntry::Kind::BareReturn)
                        return true;
                return false;
            },
            15000);
        sim.unit().clearLog();
        return heard;
    }

    QStringList boxTexts() const { return gen1BoxTexts(); }
    QList<QByteArray> received() { return gen1ReceivedLines(sim.unit()); }

    void stop()
    {
        ctx.commLink.closeComm();
        ctx.progress.unload();
        sim.stop();
        MsgBoxScript::reset();
    }

    RecordedErrors errors;
    QTemporaryDir dir;
    QString ptyPath;
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    Gen1Context ctx;
};
