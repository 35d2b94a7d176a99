#pragma once
// J5WCFG0204's main window in the test process talking to the simulated J5W unit (firmware
// 5205, unit 00) over TCP loopback or a pseudo-terminal mapped as COM5 at 57600 baud. The
// unit holds the level-6 defaults with alarm 1 set up as a cooling stage (Winding, Fan(s),
// effect Energized, 65.5 °C, 1.5 °C).
#include "common/controls/dialogs/MasterPassword.h"
#include "common/controls/dialogs/frmLogin.h"
#include "tests/Gen1SimSupport.h"
#include "tests/J5wHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace j5wtest {

// The unit's fixture and its C record.
inline const QString kCoolingFixture = QStringLiteral(":/unitsim/fixtures/j5w-cooling.txt");
inline const QString kUnitAlarmsC =
    QStringLiteral("C,12,5,655,15,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,");

// A frame as the wire carries it: text and the two checksum bytes the test names.
inline QByteArray wireFrame(const char* head, int s1, int s2)
{
    return gen1Frame(head, s1, s2);
}

// A frame of the record-line framing: head + the sum of its bytes in two bytes + "," + CR.
inline QByteArray summedFrame(const QByteArray& head)
{
    quint32 sum = 0;
    for (char c : head)
        sum += quint8(c);
    return head + char(sum >> 8) + char(sum & 255) + ",\r";
}

// The note's record lines without their CR LF ends.
inline QStringList noteLines(const QString& note)
{
    QStringList list = note.split(QStringLiteral("\r\n"));
    list.removeLast();
    return list;
}

// The progress bar's maximum of the first retrieving step (-1 none).
inline int retrieveMaximum(const QList<frmLabel::Step>& steps)
{
    for (const frmLabel::Step& s : steps)
        if (s.message.startsWith(QStringLiteral("Retrieving configuration")))
            return s.maximum;
    return -1;
}

class SimHost : public testing::TestWithParam<Gen1Via>
{
protected:
    void SetUp() override
    {
        MsgBoxScript::reset();
        MsgBoxScript::setActive(true);
    }
    void TearDown() override
    {
        window.reset();
        ctx.commLink.closeComm();
        sim.stop();
        MsgBoxScript::reset();
    }

    // Starts the unit (its records prepared by prepare) and the program, which retrieves at
    // its load; false when either failed.
    bool start(Gen1Via via, int firmware = 5205, const std::function<void(SimUnit&)>& prepare = {})
    {
        SimOptions options;
        options.identity = Gen1SimTest::defaultIdentity();
        options.identity.firmware = firmware;
        options.identity.model = profile.modelType;
        if (!fixture.isEmpty())
            options.fixturePath = fixture;
        else if (firmware == 5205)
            options.fixturePath = kCoolingFixture;
        if (via == Gen1Via::Tcp) {
            options.tcpPort = 0;
        } else {
            ptyPath = dir.path() + QStringLiteral("/com5");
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
        const QString head = QStringLiteral("USTD, %1,0,%2, %3, 1,%4,00, ").arg(profile.modelType).arg(model).arg(firmware)
                                 .arg(protocol);
        const QString settings = via == Gen1Via::Tcp
            ? head + QStringLiteral("0,115200,N,8,1,127.0.0.1,%1,").arg(sim.tcpPort())
            : head + QStringLiteral("5,57600,N,8,1,,0,");
        window = std::make_unique<j5w::frmSDI>(ctx, profile);
        window->resize(900, 600);
        window->show();
        return window->Form_Load({profile.programName, settings});
    }

    QList<QByteArray> received() { return gen1ReceivedLines(sim.unit()); }
    QString data() const { return ctx.note.dataString.text(); }

    // Answers the next password windows: each text typed and OK pressed, "" Cancel.
    void answerLogins(QStringList typed)
    {
        auto* timer = new QTimer(window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, typed]() mutable {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* login = qobject_cast<frmLogin*>(top);
                if (!login || !login->isVisible())
                    continue;
                const QString text = typed.isEmpty() ? QString() : typed.takeFirst();
                if (text.isEmpty()) {
                    login->butCancel()->click();
                } else {
                    login->txtPassword()->setText(text);
                    login->butOk_Click();
                    if (login->isVisible())
                        login->butCancel()->click();
                }
                if (typed.isEmpty())
                    timer->stop();
                return;
            }
        });
        timer->start();
    }

    // The line: its profile, the settings string's model and protocol, the unit's fixture
    // ("" the line's defaults; the J5W unit at 5205 the cooling fixture).
    LineProfile profile = LineProfile::j5w();
    QString model = QStringLiteral("KPZ");
    QString protocol = QStringLiteral("0.0");
    QString fixture;

    TestFolders folders;
    QTemporaryDir dir;
    QString ptyPath;
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    Gen1Context ctx;
    std::unique_ptr<j5w::frmSDI> window;
};

} // namespace j5wtest
