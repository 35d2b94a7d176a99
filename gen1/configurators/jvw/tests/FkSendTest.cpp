// JVWCFG0202 against the simulated JVW unit (firmware 10201, unit 00): the retrieve's editor
// passes, and Send Data with its channel and cooling checks, its confirmation and its sets.
#include "gen1/configurators/j5w/frmOption.h"
#include "tests/FkSimHost.h"

#include <QMenu>
#include <QRegularExpression>
#include <QRadioButton>

using namespace j5wtest;

namespace {
QStringList noteLines(const QString& text)
{
    return crlfLines(text);
}

// The default list as the editors' passes leave it: their number values get the blank of the
// number-to-text form.
QString normalFormOfDefaultList()
{
    QStringList lines = noteLines(LineProfile::jvw().defaultSettingList(6));
    const QRegularExpression value(QStringLiteral(
        "^((ALARM [0-9]+( \\(AUX\\))?|RTX [1-3]) (SET POINT|HYSTERESIS|ZERO SCALE|FULL SCALE|ZERO REFERENCE|FULL REFERENCE): )"));
    for (QString& line : lines)
        line.replace(value, QStringLiteral("\\1 "));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

const QString kAlarmOnChannel2 = QStringLiteral("C,8,0,700,10,0,0,750,10,0,0,800,10,0,0,850,10,0,0,900,10,0,0,950,10,");
} // namespace

class FkSend : public fktest::FkSimHost
{
protected:
    bool startFk(int modelType, const std::function<void(SimUnit&)>& prepare = {})
    {
        return FkSimHost::startFk(GetParam(), modelType, prepare);
    }

    // Send Data refused with one warning: the Parameters menu pops up and the unit gets nothing.
    void expectSendRefused(const QString& warning)
    {
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->mnuwd_Click();
        ASSERT_EQ(MsgBoxScript::records().size(), 1);
        EXPECT_EQ(MsgBoxScript::lastRecord().message, warning);
        EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING"));
        EXPECT_EQ(MsgBoxScript::lastRecord().flags, MsgBoxFlags::Exclamation);
        EXPECT_TRUE(window->parametersMenu()->isVisible());
        window->parametersMenu()->hide();
        EXPECT_TRUE(received().isEmpty());
    }
};

TEST_P(FkSend, AQyOfTheDefaultsIsRetrievedUnchangedAndSentLineByLine)
{
    ASSERT_TRUE(startFk(9));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(data(), LineProfile::jvw().defaultDataString(6));
    // The editors' blocks (the system window writes its own lines in its own form).
    const auto blocks = [](const QString& text) {
        const QStringList lines = noteLines(text);
        return lines.mid(lines.indexOf(QStringLiteral("ALARM 1 SOURCE: REMOTE")));
    };
    const QStringList list = blocks(ctx.note.settingList.text());
    const QStringList normal = blocks(normalFormOfDefaultList());
    ASSERT_EQ(list.size(), 11 * 10 + 3 * 5 + 1);
    EXPECT_EQ(list, normal);

    sim.unit().clearLog();
    MsgBoxScript::push(MsgBoxResult::Ok);
    window->mnuwd_Click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(
        QStringLiteral("The Data Being Sent Will Overwrite ALL Data Currently Stored in the Stelmarin.\r\n")));
    QList<QByteArray> expected{"\r", wireFrame(":00QDDV,", 1, 245), "\r"};
    QStringList letters;
    for (const QString& line : noteLines(data())) {
        expected << summedFrame(":00C" + line.toLatin1()) << summedFrame(":00QDD" + line.left(2).toLatin1());
        letters << line.left(1);
    }
    EXPECT_EQ(letters, (QStringList{"W", "G", "C", "D", "E", "I"}));
    EXPECT_EQ(expected.at(3), wireFrame(":00CW,-1,", 0x01, 0xEA));
    EXPECT_EQ(expected.at(4), wireFrame(":00QDDW,", 0x01, 0xF6));
    EXPECT_EQ(received(), expected);
    for (const QString& line : noteLines(data()))
        EXPECT_EQ(sim.unit().record(line.at(0)), line);
    EXPECT_EQ(ctx.progress.steps().last().message, QStringLiteral("Done!"));
    EXPECT_FALSE(ctx.progress.progressShown());
}

TEST_P(FkSend, AnAlarmOnAChannelThatIsOffIsShownByTheRetrieveAndStopsTheSend)
{
    ASSERT_TRUE(startFk(9, [](SimUnit& unit) {
        unit.setRecord(QStringLiteral("G,1,0,1,1,1,0,0,0,0,"));
        unit.setRecord(kAlarmOnChannel2);
    }));
    // The unit's outputs stay on channel 2 too: each is refused in its own box after the alarm's.
    const QString off = QStringLiteral(" source, channel 2 is turned off. Use another setting.\r\n");
    EXPECT_EQ(gen1BoxTexts(), (QStringList{QStringLiteral("Alarm 1") + off, QStringLiteral("RTX 1") + off,
                                           QStringLiteral("RTX 2") + off, QStringLiteral("RTX 3") + off}));
    EXPECT_TRUE(noteLines(data()).contains(kAlarmOnChannel2)) << "refused: kept as the unit gave it";
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("ALARM 1 SOURCE: REMOTE"))) << "the default line stays";

    expectSendRefused(QStringLiteral("Alarm 1 Source is Set to Channel 2. But Channel 2 is Off.\r\n"
                                     "Please Change Alarm Source Setting before Attempting to Resend Data."));
}

// An RM unit's records are kept as it gave them (its channels 2 and 3 titled); Reset Defaults
// switches the channels it lacks off, while every output keeps source channel 2.
TEST_P(FkSend, AnRmOfTheDefaultsHasItsOutputOnTheChannelItLacks)
{
    ASSERT_TRUE(startFk(3));
    EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(data().startsWith(QStringLiteral("W,-1,\r\nG,1,1,1,")));
    window->FileNew(true);
    EXPECT_TRUE(data().contains(QStringLiteral("\r\nG,1,0,0,")));
    expectSendRefused(QStringLiteral("Retransmit 1 Source is Set to Channel 2. But Channel 2 is Off.\r\n"
                                     "Please Change Retransmit Source Setting before Attempting to Resend Data."));
}

TEST_P(FkSend, EveryAlarmDisabledLeavesNothingToCool)
{
    ASSERT_TRUE(startFk(9));
    {
        j5w::frmOption option(*window);
        option.show();
        for (const EnableRow& row : window->profile().optionRows)
            if (row.alarmItem)
                option.disableOption(row.bit)->click();
        option.butExit()->click();
    }
    for (int item = 1; item <= 11; ++item)
        ASSERT_FALSE(window->mnualm(item)->isVisible()) << item;
    expectSendRefused(QStringLiteral("No Cooling Stages Have Been Defined.\r\nPlease Set Up at least One Alarm Set Point "
                                     "for a Cooling Function before Attempting to Resend Data."));
}

TEST_P(FkSend, AUnitThatStopsAnsweringGetsThreeAttemptsAtTheLine)
{
    programTimeouts();
    ASSERT_TRUE(startFk(9));
    sim.unit().addFault(simFault(QStringLiteral("QDDC"), SimFaultKind::NoReply, -1));
    EXPECT_EQ(sendEndingInCommunicationError(QStringLiteral(
                  "\r\nRecords already written to the unit: W, G."
                  "\r\nRecord not confirmed by the unit (it may hold it new or old): C."
                  "\r\nRecords not sent (the unit holds them as before): D, E, I.")),
              (QStringList{"W", "G", "C", "C", "C"}))
        << "D, E and I are not sent";
}

INSTANTIATE_TEST_SUITE_P(Via, FkSend, testing::Values(Gen1Via::Tcp, Gen1Via::Pty), gen1ViaName);
