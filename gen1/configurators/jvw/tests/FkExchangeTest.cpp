// JVWCFG0202 against the simulated JVW unit (firmware 10201, unit 00): Retrieve Data at
// start-up with the line's six records and its failure, Set Time, and the third table's
// calibration wizard.
#include "tests/FkSimHost.h"

#include <QLabel>
#include <QPushButton>

using namespace j5wtest;

namespace {
// CR, then the queries of V and of the line's records with their checksum bytes.
const QList<QByteArray> kRetrieveFrames{
    "\r",
    wireFrame(":00QDDV,", 1, 245),
    wireFrame(":00QDDW,", 1, 246),
    wireFrame(":00QDDC,", 1, 226),
    wireFrame(":00QDDD,", 1, 227),
    wireFrame(":00QDDE,", 1, 228),
    wireFrame(":00QDDG,", 1, 230),
    wireFrame(":00QDDI,", 1, 232),
};

// Reports whether any progress step carried the controls-update message, the sign that the pass
// over the option and system windows ran. A completed retrieve shows it; the failure test expects
// it absent.
bool passRan(const QList<frmLabel::Step>& steps)
{
    for (const frmLabel::Step& s : steps)
        if (s.message == QStringLiteral("Updating controls. Please wait..."))
            return true;
    return false;
}
} // namespace

// Each exchange test runs once per link kind, TCP and pty, as the instantiation below lists.
class FkExchange : public fktest::FkSimHost
{
};

TEST_P(FkExchange, RetrieveAsksTheSixRecordsAndBringsThemInNormalForm)
{
    ASSERT_TRUE(startFk(GetParam(), 9, [](SimUnit& unit) {
        unit.setRecord(QStringLiteral("W,-8193,"));
        unit.setRecord(QStringLiteral("G,2,6,0,1,0,15,0,-5,1,"));
        unit.setRecord(QStringLiteral("I,1,0,0,-25,3,15,6,30,10,1,2,0,0,0,0,0,1,1,0,0,1,1,0,0,"));
    }));
    // Every frame sent must match the list exactly: CR, V, then the six records in the order W, C,
    // D, E, G, I.
    EXPECT_EQ(received(), kRetrieveFrames);
    const QList<frmLabel::Step> steps = ctx.progress.steps();
    // The progress maximum is six, one per record, and a step reaches 6 of 6 before Done! closes
    // the run.
    EXPECT_EQ(retrieveMaximum(steps), 6);
    EXPECT_TRUE(steps.contains(frmLabel::Step{QStringLiteral("Retrieving configuration. Please wait...\r\n"), 6, 6}));
    EXPECT_TRUE(passRan(steps));
    EXPECT_EQ(steps.last().message, QStringLiteral("Done!"));
    EXPECT_FALSE(ctx.progress.progressShown());
    EXPECT_TRUE(ctx.note.dataString.tag.isEmpty());
    EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Stelmarin FK Configuration (QY model) - Untitled"));

    // The unit's records, and the list and menus the option and system windows derive from them.
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-8193,\r\nG,2,6,0,1,0,15,0,-5,1,\r\n")));
    for (const char* line : {"RTX 1: DISABLED", "RTX 2: ENABLED", "CHANNEL 1 TITLE: WINDING TEMPERATURE",
                              "CHANNEL 2 TITLE: BOTTOM OIL TEMPERATURE", "CHANNEL 3 TITLE: OFF", "RTD 1 OFFSET: 1.5 °C",
                              "RTD 3 OFFSET: -0.5 °C", "DISPLAY CONSERVER: ENABLED", "DISPLAY FLASH: DISABLED",
                              "PEAK/VALLEY EVENT: HOURLY", "SCALE RANGE: 200 °C", "DAY LIGHT SAVING: DISABLED",
                              "SEASONAL SETBACK: -2.5 °C", "SETBACK START DATE: 03/15", "SETBACK START TIME: 06:30",
                              "SETBACK STOP DATE: 10/01", "SETBACK STOP TIME: 02:00"})
        EXPECT_TRUE(listHas(ctx.note, QString::fromUtf8(line))) << line;
    EXPECT_FALSE(window->mnurtx(1)->isVisible());
    for (const char* name : {"mnurd", "mnuwd", "mnust", "mnutbl", "mnutb_0", "mnutb_1", "mnutb_2"})
        EXPECT_TRUE(window->action(QString::fromLatin1(name))->isEnabled()) << name;
    // The retrieved document differs from the compare copy, so it counts as changed.
    EXPECT_TRUE(window->document().changed());
}

TEST_P(FkExchange, ARecordThatDoesNotAnswerEndsTheRetrieveAndKeepsTheDocument)
{
    programTimeouts();
    ASSERT_TRUE(startFk(GetParam(), 9));
    ASSERT_TRUE(MsgBoxScript::records().isEmpty());
    // The user's document before the retrieve.
    setSys(ctx.note.dataString, 6, QStringLiteral("G,"), QStringLiteral("7"), 1);
    const QString before = data();
    // The unit's W now differs from the document, so keeping any record that did answer would make
    // the data differ from before.
    sim.unit().setRecord(QStringLiteral("W,-2,"));
    sim.unit().addFault(simFault(QStringLiteral("QDDE"), SimFaultKind::NoReply, -1));
    // Log and progress steps are cleared, so the frames and steps below come only from this
    // retrieve.
    sim.unit().clearLog();
    ctx.progress.clearSteps();
    window->mnurd_Click();
    ASSERT_EQ(gen1BoxTexts(), QStringList{QStringLiteral("No response from remote unit. Try again.")});
    EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
    EXPECT_EQ(data(), before);
    EXPECT_FALSE(passRan(ctx.progress.steps()));
    EXPECT_FALSE(ctx.progress.progressShown());
    EXPECT_TRUE(ctx.note.dataString.tag.isEmpty());
    const QList<QByteArray> frames = received();
    // The first six frames, up to the query for E, went out; the query for G never did.
    EXPECT_EQ(frames.mid(0, 6), kRetrieveFrames.mid(0, 6));
    EXPECT_FALSE(frames.contains(kRetrieveFrames.at(6))) << "nothing after E";
}

TEST_P(FkExchange, SetTimeSendsTheClockOnce)
{
    // Set Time is checked on an HW unit (model 7).
    ASSERT_TRUE(startFk(GetParam(), 7));
    expectSetTimeSendsTheClockOnce();
}

INSTANTIATE_TEST_SUITE_P(Via, FkExchange, testing::Values(Gen1Via::Tcp, Gen1Via::Pty), gen1ViaName);

// Runs on TCP only, through TEST_F with the link given to startFk.
class FkWizard : public FkExchange
{
};

TEST_F(FkWizard, TableTwoOfAQyWalksTheUnitsTenPoints)
{
    ASSERT_TRUE(startFk(Gen1Via::Tcp, 9));
    // startWizard(1) opens the second table, and its only traffic is CR and the query for Y.
    ASSERT_TRUE(startWizard(1));
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00QDDY,", 1, 248)}));
    j5w::frmTable* wizard = WizardHost::wizard();
    EXPECT_EQ(wizard->lblTitle->text(), QStringLiteral("RTD 2 Table Calibration"));
    EXPECT_EQ(wizard->lblPoint->text(), QString::fromUtf8("Point 1: -90.0 °C, Set resistor value to 64.3 ohm"));

    sim.unit().clearLog();
    wizard->butSend->click();
    // Send puts out point 1 as a CZ frame carrying -900, the label's -90.0 °C in tenths.
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00CZ, 1, 1,-900,", 3, 79)}));
    // Nine Next clicks go from point 1 to point 10, and one more ends the walk.
    for (int p = 2; p <= 10; ++p)
        wizard->butNext->click();
    EXPECT_TRUE(wizard->lblPoint->text().startsWith(QString::fromUtf8("Point 10: 200.0 °C,"))) << wizard->lblPoint->text().toStdString();
    wizard->butNext->click();
    EXPECT_EQ(wizard->lblPoint->text(), QStringLiteral("RTD table calibration finished"));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty());
}

TEST_F(FkWizard, APointPressedDuringARetrieveIsRefused)
{
    ASSERT_TRUE(startFk(Gen1Via::Tcp, 9));
    ASSERT_TRUE(startWizard(1));
    expectPointRefusedDuringRetrieve(wireFrame(":00CZ, 1, 1,-900,", 3, 79));
}

TEST_F(FkWizard, AnRmCalibratesItsOneTable)
{
    // Retrieved from an RM unit, W and G keep the unit's values, unlike the files-only RM start,
    // which rewrites them; only Table 1 is enabled and Retransmit 2 is hidden.
    ASSERT_TRUE(startFk(Gen1Via::Tcp, 3));
    // The unit's mask and titles as it gave them; the outputs it lacks have no item.
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-1,\r\nG,1,1,1,")));
    EXPECT_TRUE(window->action(QStringLiteral("mnutb_0"))->isEnabled());
    EXPECT_FALSE(window->action(QStringLiteral("mnutb_1"))->isEnabled());
    EXPECT_FALSE(window->action(QStringLiteral("mnutb_2"))->isEnabled());
    EXPECT_FALSE(window->mnurtx(2)->isVisible());
}
