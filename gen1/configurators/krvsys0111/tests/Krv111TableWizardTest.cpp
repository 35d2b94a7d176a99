// KRVCFG0111's table calibration against the simulated unit over TCP: the master password, the
// RTD tables' point counts from "Y", the module tables' ranges from the input's settings, the
// "Z" points on the wire, the refused module tables, and the wizards' life beside the main
// window (both at once, the close box, activation, closing the main window).
#include "common/controls/dialogs/MasterPassword.h"
#include "gen1/common/TableWizard.h"
#include "gen1/configurators/krvsys0111/TableCalibration.h"
#include "gen1/configurators/krvsys0111/tests/Krv111ProgramFixture.h"
#include "gen1/configurators/krvsys0111/tests/Krv111SimHost.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace krv111test;

namespace {

const QString kMaster = QStringLiteral("KRV2013");
const QString kDeg = QString(QChar(0xBA)) + QLatin1Char('C');
// The settings string's model fields of the units with the module.
const QString kKpModule = QStringLiteral(" 4,1,KP with PYRX");
const QString kNvbModule = QStringLiteral(" 6,1,NVB with PYRX");

class Tables : public Krv111SimHost
{
protected:
    void SetUp() override
    {
        Krv111SimHost::SetUp();
        ASSERT_TRUE(setMasterPassword(kMaster));
    }

    // The unit of the model type, with or without the module, named so by the settings string;
    // the load retrieves its records.
    bool startUnit(int model, bool module, const QString& fields)
    {
        unit = identity(model, module);
        modelFields = fields;
        return start();
    }
    // Table item k after the password windows are answered with typed; the unit's log and the
    // boxes start empty.
    void runItem(int k, const QStringList& typed = {kMaster})
    {
        answerGen1Logins(window.get(), typed);
        forget();
        window->mnutb(k)->trigger();
    }
    frmTable* rtd() const { return window->rt ? window->rt->window() : nullptr; }
    frmTable* pyrx() const { return window->lt ? window->lt->window() : nullptr; }
    // The point labels from the one shown to the finished text, walking Next.
    static QStringList walk(frmTable* w)
    {
        QStringList labels{w->lblPoint->text()};
        while (w->butNext->isEnabled()) {
            w->butNext->click();
            labels << w->lblPoint->text();
        }
        return labels;
    }
    // Send on the point shown, and the 2-second lock's tick.
    void sendPoint(TableWizard* wizard)
    {
        wizard->window()->butSend->click();
        EXPECT_FALSE(wizard->window()->butDone->isEnabled());
        EXPECT_TRUE(wizard->window()->tmrDelay->isActive());
        wizard->tmrDelay_Timer();
        EXPECT_TRUE(wizard->window()->butDone->isEnabled());
    }
    // The window that activating the main window passes the focus to.
    QWidget* activated()
    {
        QApplication::setActiveWindow(nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QCoreApplication::processEvents();
        return QApplication::activeWindow();
    }
    void setInput(int input, int kind, qint32 scale)
    {
        setSys(ctx.note.dataString, ctx.cfgLevel, QStringLiteral("H,"), QString::number(kind * 2048), 8 * (input - 1) + 1);
        setSys(ctx.note.dataString, ctx.cfgLevel, QStringLiteral("H,"), QString::number(scale), 8 * (input - 1) + 2);
    }
};

TEST_F(Tables, RtdTableOneTakesTheUnitsCountAfterTheMasterPassword)
{
    fixture = QStringLiteral(":/unitsim/fixtures/krvsys0111-cooling.txt");
    password = QStringLiteral("1234");
    ASSERT_TRUE(start());
    // A send takes the unit's number (its overwrite question cancelled: nothing is written)...
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
        return r.message.startsWith(QStringLiteral("The Data Being Sent")) ? MsgBoxResult::Cancel : MsgBoxResult::Ok;
    });
    answerGen1Logins(window.get(), {QStringLiteral("1234")});
    item("mnuCommSend")->trigger();
    MsgBoxScript::setHandler({});
    ASSERT_TRUE(state().uploadPasswordAllowed);
    // ... which the tables still refuse.
    runItem(0, {QStringLiteral("1234")});
    EXPECT_FALSE(state().uploadPasswordAllowed);
    EXPECT_EQ(window->rt, nullptr);
    EXPECT_EQ(gen1BoxTexts(), QStringList{QStringLiteral("Invalid Password, try again!")});
    EXPECT_TRUE(received().isEmpty());

    // The unit's "Y,12,12,12," comes back with a CR as its checksum's second byte.
    runItem(0);
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00QDDY,", 0x01, 0xF8)}));
    ASSERT_TRUE(rtd());
    EXPECT_TRUE(window->rtdTableActive);
    EXPECT_EQ(window->rt->points, 12);
    EXPECT_EQ(rtd()->windowTitle(), QStringLiteral("RTD Calibration"));
    EXPECT_EQ(rtd()->lblTitle->text(), QStringLiteral("RTD  1 Table Calibration"));
    EXPECT_EQ(rtd()->lblPoint->text(), QStringLiteral("Point  1: Set resistor to 64.30 ohms for -90.0") + kDeg);
    EXPECT_FALSE(rtd()->butBack->isEnabled());

    sim.unit().clearLog();
    sendPoint(window->rt);
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00CZ,0,1,-900,,", 0x03, 0x3A)}));
    EXPECT_TRUE(sim.unit().serviceCommands().contains(QStringLiteral("Z,0,1,-900,,")));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());

    QStringList temperatures;
    for (const QString& label : walk(rtd()))
        temperatures << label.section(QStringLiteral(" for "), 1).remove(kDeg);
    EXPECT_EQ(temperatures, (QStringList{"-90.0", "-40.0", "-10.0", "20.0", "50.0", "80.0", "110.0", "140.0", "170.0",
                                         "200.0", "230.0", "250.0", ""}));
    EXPECT_EQ(rtd()->lblPoint->text(), QStringLiteral("RTD  1 Table Calibration finished"));
    EXPECT_FALSE(rtd()->butSend->isEnabled());
    // The last point again, sent: its number and tenths.
    rtd()->butBack->click();
    EXPECT_TRUE(rtd()->butNext->isEnabled());
    sim.unit().clearLog();
    sendPoint(window->rt);
    EXPECT_EQ(sim.unit().serviceCommands().last(), QStringLiteral("Z,0,12,2500,,"));

    rtd()->butDone->click();
    EXPECT_EQ(window->rt, nullptr);
    EXPECT_FALSE(window->rtdTableActive);
}

// Send pressed while another exchange with the unit runs (the menus stay usable beside the
// wizards) sends nothing: a box says so and the point stays unsent, to be sent again afterwards.
TEST_F(Tables, APointSentDuringAnotherExchangeIsRefusedVisibly)
{
    fixture = QStringLiteral(":/unitsim/fixtures/krvsys0111-cooling.txt");
    ASSERT_TRUE(startUnit(4, true, kKpModule));
    runItem(0);
    runItem(3);
    ASSERT_TRUE(rtd() && pyrx());
    const auto zCommands = [this] {
        const QStringList commands = sim.unit().serviceCommands();
        return std::count_if(commands.begin(), commands.end(), [](const QString& c) { return c.startsWith(QStringLiteral("Z,")); });
    };
    // Send Data's overwrite question is cancelled: the exchange up to it is what counts.
    MsgBoxScript::setHandler([](const MsgBoxRequest& r) {
        return r.message.startsWith(QStringLiteral("The Data Being Sent")) ? MsgBoxResult::Cancel : MsgBoxResult::Ok;
    });
    const struct
    {
        const char* item;
        bool pyrxTable;
    } cases[] = {
        {"mnuCommRetrieve", false}, {"mnuCommSend", false}, {"mnuCommSetTime", true}, {"mnuCommClearPV", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        TableWizard* wizard = c.pyrxTable ? static_cast<TableWizard*>(window->lt) : window->rt;
        frmTable* w = wizard->window();
        const qsizetype zBefore = zCommands();
        forget();
        expectPointRefused(pressSendDuringExchange(*window, *w, *item(c.item)), krv111::kProgramTitle);
        EXPECT_EQ(zCommands(), zBefore);
        EXPECT_TRUE(w->butSend->isEnabled());
    }
    MsgBoxScript::setHandler({});

    // Sent again once the exchange has ended, the point goes out.
    forget();
    sendPoint(window->rt);
    EXPECT_EQ(sim.unit().serviceCommands().last(), QStringLiteral("Z,0,1,-900,,"));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

TEST_F(Tables, RtdTableWithoutAUsableCountAnswer)
{
    programTimeouts();
    ASSERT_TRUE(start());
    // Cancel: nothing on the wire.
    runItem(0, {QString()});
    EXPECT_TRUE(received().isEmpty());
    EXPECT_EQ(window->rt, nullptr);

    struct Case
    {
        SimFaultKind fault;
        int times;
        const char* box;
    } cases[] = {
        {SimFaultKind::NoReply, -1, "No response from remote unit. Try again."},
        {SimFaultKind::BadChecksum, 3, "Communication Error. Check connection and try again."},
    };
    for (const Case& c : cases) {
        sim.unit().addFault(simFault(QStringLiteral("QDDY"), c.fault, c.times));
        runItem(1);
        EXPECT_EQ(gen1BoxTexts(), QStringList{QString::fromLatin1(c.box)});
        EXPECT_EQ(window->rt, nullptr);
        EXPECT_FALSE(window->rtdTableActive);
        sim.unit().clearFaults();
    }

    // An answer without table 2's count: a table of no points, finished at once.
    ASSERT_TRUE(sim.unit().setRecord(QStringLiteral("Y,12,")));
    runItem(1);
    ASSERT_TRUE(rtd());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
    EXPECT_EQ(rtd()->lblPoint->text(), QStringLiteral("RTD  2 Table Calibration finished"));
    EXPECT_FALSE(rtd()->butSend->isEnabled());
    EXPECT_FALSE(rtd()->butNext->isEnabled());
    sim.unit().clearLog();
    rtd()->butSend->click();
    EXPECT_TRUE(received().isEmpty());
}

TEST_F(Tables, ModuleTableOfA150VoltInput)
{
    ASSERT_TRUE(startUnit(6, true, kNvbModule));
    QAction* item = window->mnutb(3);
    ASSERT_EQ(item->text(), QStringLiteral("&PYRX Aux 1 AC"));
    EXPECT_TRUE(item->isVisible());
    runItem(3);
    // No count to ask for: only the points go to the unit.
    EXPECT_TRUE(received().isEmpty());
    ASSERT_TRUE(pyrx());
    EXPECT_TRUE(window->pyrxTableActive);
    EXPECT_EQ(window->lt->number, 3);
    EXPECT_EQ(window->lt->unit, QStringLiteral(" V"));
    EXPECT_EQ(window->lt->fullscale, 150);
    EXPECT_EQ(pyrx()->windowTitle(), QStringLiteral("PYRX Module Calibration"));
    EXPECT_EQ(pyrx()->lblTitle->text(), QStringLiteral("PYRX AUX  1 AC Table Calibration"));

    sendPoint(window->lt);
    pyrx()->butNext->click();
    sendPoint(window->lt);
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", gen1Frame(":00CZ,3,0,0,,", 0x02, 0xA6), "\r",
                                             gen1Frame(":00CZ,3,1,214,,", 0x03, 0x0E)}));
    pyrx()->butBack->click();
    const QStringList labels = walk(pyrx());
    ASSERT_EQ(labels.size(), 9);
    EXPECT_EQ(labels.first(), QStringLiteral("Point  1: 0.00 V"));
    EXPECT_EQ(labels.at(7), QStringLiteral("Point  8: 150.00 V"));
    EXPECT_EQ(labels.last(), QStringLiteral("PYRX AUX  1 AC Table Calibration finished"));
    pyrx()->butBack->click();
    sim.unit().clearLog();
    sendPoint(window->lt);
    EXPECT_EQ(sim.unit().serviceCommands().last(), QStringLiteral("Z,3,7,1500,,"));
}

TEST_F(Tables, WindingCurrentInputIsATenAmpTable)
{
    ASSERT_TRUE(startUnit(4, true, kKpModule));
    // Input 2 reads winding 2's current (W3 bit 14 clear), whatever its own range says.
    ASSERT_EQ(getSys(ctx.note.dataString, QStringLiteral("W,"), 3) >> 14 & 1, 0);
    setInput(2, 1, 7500);
    EXPECT_TRUE(window->mnutb(5)->isVisible());
    runItem(5);
    ASSERT_TRUE(pyrx());
    EXPECT_EQ(window->lt->unit, QStringLiteral(" A"));
    EXPECT_EQ(window->lt->fullscale, 10);
    EXPECT_EQ(pyrx()->lblTitle->text(), QStringLiteral("PYRX AUX  2 AC Table Calibration"));
    pyrx()->butNext->click();
    EXPECT_EQ(pyrx()->lblPoint->text(), QStringLiteral("Point  2: 1.43 A"));
    sendPoint(window->lt);
    EXPECT_EQ(sim.unit().serviceCommands().last(), QStringLiteral("Z,5,1,143,,"));

    // A new module table replaces the one open.
    QPointer<frmTable> first = pyrx();
    setInput(4, 1, 7500);
    runItem(10);
    settle();
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(pyrx());
    EXPECT_EQ(pyrx()->lblTitle->text(), QStringLiteral("PYRX AUX  4 DC Table Calibration"));
    pyrx()->butNext->click();
    EXPECT_EQ(pyrx()->lblPoint->text(), QStringLiteral("Point  2: 10.71 V"));
}

TEST_F(Tables, InputWithoutACalibratableRangeIsRefused)
{
    ASSERT_TRUE(startUnit(4, true, kKpModule));
    struct Case
    {
        int input;
        int kind;
        qint32 scale;
        int item;
        const char* box;
    } cases[] = {
        {4, 4, 1170, 9, "PYRX Aux 4 has no input range that can be calibrated."},   // dry contact
        {6, 1, 2000, 14, "PYRX Aux 6 has no input range that can be calibrated."},  // DC of another scale
    };
    for (const Case& c : cases) {
        setInput(c.input, c.kind, c.scale);
        // No password is asked for a table that cannot be calibrated.
        runItem(c.item, {});
        const QList<MsgBoxRecord> boxes = MsgBoxScript::records();
        ASSERT_EQ(boxes.size(), 1) << c.input;
        EXPECT_EQ(boxes.at(0).message, QString::fromLatin1(c.box));
        EXPECT_EQ(boxes.at(0).flags & 0x70, MsgBoxFlags::Exclamation);
        EXPECT_EQ(window->lt, nullptr);
        EXPECT_FALSE(window->pyrxTableActive);
        EXPECT_TRUE(received().isEmpty());
    }
}

TEST_F(Tables, BothWizardsRunAndTheCloseBoxActsAsDone)
{
    ASSERT_TRUE(startUnit(4, true, kKpModule));
    window->show();
    runItem(0);
    runItem(3);
    ASSERT_TRUE(rtd());
    ASSERT_TRUE(pyrx());
    // Activation passes the focus to the module wizard first, then to the RTD wizard.
    EXPECT_EQ(activated(), pyrx());
    pyrx()->close();
    settle();
    EXPECT_EQ(window->lt, nullptr);
    EXPECT_FALSE(window->pyrxTableActive);
    EXPECT_EQ(activated(), rtd());
    // Escape closes as the close box does.
    QTest::keyClick(rtd(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(window->rt, nullptr);
    EXPECT_FALSE(window->rtdTableActive);
    EXPECT_EQ(activated(), window.get());
    MsgBoxScript::push(MsgBoxResult::No);   // a changed document is not saved
    EXPECT_TRUE(window->unloadWindow());
}

TEST_F(Tables, MainWindowClosesWithAWizardOpen)
{
    ASSERT_TRUE(startUnit(4, true, kKpModule));
    runItem(0);
    runItem(3);
    QPointer<frmTable> rtdWindow = rtd();
    QPointer<frmTable> pyrxWindow = pyrx();
    ASSERT_TRUE(rtdWindow && pyrxWindow);
    MsgBoxScript::push(MsgBoxResult::No);
    EXPECT_TRUE(window->unloadWindow());
    settle();
    EXPECT_TRUE(rtdWindow.isNull());
    EXPECT_TRUE(pyrxWindow.isNull());
    EXPECT_FALSE(window->rtdTableActive || window->pyrxTableActive);
}

} // namespace
