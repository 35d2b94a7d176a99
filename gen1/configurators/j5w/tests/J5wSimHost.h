#pragma once
// J5WCFG0204's main window in the test process talking to the simulated J5W unit (firmware
// 5205, unit 00) over TCP loopback or a pseudo-terminal mapped as COM5 at 57600 baud. The
// unit holds the level-6 defaults with alarm 1 set up as a cooling stage (Winding, Fan(s),
// effect Energized, 65.5 °C, 1.5 °C).
#include "common/controls/dialogs/MasterPassword.h"
#include "common/controls/dialogs/frmLogin.h"
#include "gen1/configurators/j5w/frmOption.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "gen1/configurators/j5w/frmSys9.h"
#include "gen1/configurators/j5w/frmTable.h"
#include "gen1/configurators/j5w/frmTrans.h"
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
inline QByteArray summedFrame(const QByteArray& head) { return gen1SummedFrame(head); }

// The record letters of the set frames among the lines the unit received, in order.
inline QStringList setLetters(const QList<QByteArray>& wire)
{
    QStringList letters;
    for (const QByteArray& line : wire)
        if (line.startsWith(":00C"))
            letters << QString::fromLatin1(line.mid(4, 1));
    return letters;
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
    SimHost() { ctx.minReplyMs = kGen1PatientReplyMs; }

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
        SimIdentity identity = Gen1SimTest::defaultIdentity();
        identity.firmware = firmware;
        return startLine(via, identity, LineProfile::j5w(), QStringLiteral(" 5,0,KPZ, %1, 1").arg(firmware), prepare,
                         firmware == 5205 ? kCoolingFixture : QString());
    }

    // The same for a unit of any line; unitText: the settings string's model and firmware
    // fields (" 5,0,KPZ, 5205, 1"); fixturePath: the unit's records ("" its line's defaults).
    bool startLine(Gen1Via via, const SimIdentity& identity, LineProfile profile, const QString& unitText,
                   const std::function<void(SimUnit&)>& prepare = {}, const QString& fixturePath = QString())
    {
        SimOptions options;
        options.identity = identity;
        options.fixturePath = fixturePath;
        ptyPath = dir.path() + QStringLiteral("/com5");
        QString link;
        if (!startGen1SimUnit(sim, options, via, ptyPath, comMap, prepare, &link))
            return false;
        const QString settings = QStringLiteral("USTD,") + unitText + QStringLiteral(",0.0,00,") + link;
        const QString program = profile.programName;
        window = std::make_unique<j5w::frmSDI>(ctx, std::move(profile));
        window->resize(900, 600);
        // The load shows the window before its retrieve.
        return window->Form_Load({program, settings});
    }

    // The program started afresh, after any program and unit before it have ended, on a unit of
    // a line (modelType 0: the line's own) holding the records (the line's own others).
    bool restartOn(Gen1Via via, const LineProfile& profile, const QString& model, int firmware, const QStringList& records,
                   int modelType = 0)
    {
        window.reset();
        ctx.commLink.closeComm();
        sim.stop();
        // The unit of another line is no longer the one connected.
        ctx.unit = UnitInfo();
        MsgBoxScript::clearRecords();
        SimIdentity identity = Gen1SimTest::defaultIdentity();
        identity.firmware = firmware;
        identity.model = modelType ? modelType : profile.modelType;
        return startLine(via, identity, profile, QStringLiteral(" %1,0,%2, %3, 1").arg(identity.model).arg(model).arg(firmware),
                         [records](SimUnit& unit) {
                             for (const QString& r : records)
                                 unit.setRecord(r);
                         });
    }

    // The line's parameter windows (option, system, transformer where it has one), not shown.
    std::vector<std::unique_ptr<j5w::ParameterDialog>> parameterWindows()
    {
        std::vector<std::unique_ptr<j5w::ParameterDialog>> windows;
        windows.push_back(std::make_unique<j5w::frmOption>(*window));
        if (window->profile().systemWindow == SystemWindowKind::Sys9)
            windows.push_back(std::make_unique<j5w::frmSys9>(*window));
        else
            windows.push_back(std::make_unique<j5w::frmSys8>(*window));
        if (window->profile().transformerWindow)
            windows.push_back(std::make_unique<j5w::frmTrans>(*window));
        return windows;
    }

    QList<QByteArray> received() { return gen1ReceivedLines(sim.unit()); }

    // The link times out as the program's own does, now and at the next start: for a test
    // whose unit stays silent or goes away.
    void programTimeouts()
    {
        gen1ProgramTimeouts(ctx);
    }

    // Set Time with the clock at 2013-07-10 08:50:05 sends the one clock frame and shows nothing.
    void expectSetTimeSendsTheClockOnce()
    {
        ctx.clock = [] { return QDateTime(QDate(2013, 7, 10), QTime(8, 50, 5)); };
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->action(QStringLiteral("mnust"))->trigger();
        EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00CS,2013,7,10,8,50,5,", 4, 148)}));
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    }
    QString data() const { return ctx.note.dataString.text(); }

    // Send Data confirmed with OK on a unit that fails a set: after the send's error box, which
    // names what the unit now holds (sendState, its lines after the first), the letters of the
    // set frames the unit received.
    QStringList sendEndingInCommunicationError(const QString& sendState)
    {
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        MsgBoxScript::push(MsgBoxResult::Ok);
        window->mnuwd_Click();
        EXPECT_EQ(MsgBoxScript::records().size(), 2);
        EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Communication error. Please re-send.") + sendState);
        EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
        EXPECT_FALSE(ctx.progress.progressShown());
        return setLetters(received());
    }

    // Answers the next password windows: each text typed and OK pressed, "" Cancel.
    void answerLogins(const QStringList& typed) { answerGen1Logins(window.get(), typed); }

    // Send pressed on the open wizard's point during Retrieve Data: refused with a box under the
    // program's title, no point on the wire; sent once the retrieve has ended.
    void expectPointRefusedDuringRetrieve(const QByteArray& pointFrame)
    {
        j5w::frmTable& wizard = *window->ctlCal()->window();
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        expectPointRefused(pressSendDuringExchange(*window, wizard, *window->action(QStringLiteral("mnurd"))),
                           ctx.programTitle);
        EXPECT_FALSE(received().contains(pointFrame));
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        wizard.butSend->click();
        EXPECT_EQ(received(), (QList<QByteArray>{"\r", pointFrame}));
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        window->ctlCal()->tmrDelay_Timer();
    }

    TestFolders folders;
    QTemporaryDir dir;
    QString ptyPath;
    SimUnitThread sim;
    std::unique_ptr<ComMap> comMap;
    Gen1Context ctx;
    std::unique_ptr<j5w::frmSDI> window;
};

// The RTD table wizard, its password the suite's master password.
class WizardHost : public SimHost
{
protected:
    void SetUp() override
    {
        SimHost::SetUp();
        ASSERT_TRUE(setMasterPassword(QStringLiteral("KRV2013")));
    }

    // Table index n (0-based) after the password typed; true when the wizard started.
    bool startWizard(int index, const QStringList& typed = {QStringLiteral("KRV2013")})
    {
        answerLogins(typed);
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->mnutb_Click(index);
        return window->ctlCal() != nullptr;
    }
    j5w::frmTable* wizard() const { return window->ctlCal()->window(); }
    QString point() const { return wizard()->lblPoint->text(); }
};

} // namespace j5wtest
