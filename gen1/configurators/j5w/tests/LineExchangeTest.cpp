// The J8W and J4W configurators against their simulated units: the retrieve order, the send
// checks of each line, the send order with its read-backs, and the RTD table wizard of the
// line's tables.
#include "gen1/configurators/j5w/frmAlarm.h"
#include "gen1/configurators/j5w/frmOption.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "gen1/configurators/j5w/frmTable.h"
#include "tests/J5wSimHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace j5wtest;

namespace {
QByteArray query(char letter)
{
    return summedFrame(QByteArray(":00QDD") + letter + ',');
}

// The bare CR of the opening, V, then the letters' queries.
QList<QByteArray> retrieveFrames(const char* letters)
{
    QList<QByteArray> frames{"\r", query('V')};
    for (const char* l = letters; *l; ++l)
        frames << query(*l);
    return frames;
}

// The opening, V, the CR before the sets, then each line's set and read-back.
QList<QByteArray> sendFrames(const QStringList& lines)
{
    QList<QByteArray> frames{"\r", query('V'), "\r"};
    for (const QString& line : lines)
        frames << summedFrame(":00C" + line.toLatin1()) << query(line.at(0).toLatin1());
    return frames;
}

QString letters(const QStringList& lines)
{
    QString l;
    for (const QString& line : lines)
        l += line.at(0);
    return l;
}
} // namespace

class LineExchange : public SimHost
{
protected:
    // The program with the line's profile and a unit of the line holding its defaults.
    bool startJ8w(Gen1Via via, int firmware) { return startOf(via, LineProfile::j8w(), QStringLiteral("KP/NVB"), firmware); }
    bool startJ4w(Gen1Via via, int firmware) { return startOf(via, LineProfile::j4w(), QStringLiteral("KP"), firmware); }
    bool startOf(Gen1Via via, const LineProfile& profile, const QString& model, int firmware)
    {
        SimIdentity identity = Gen1SimTest::defaultIdentity();
        identity.firmware = firmware;
        identity.model = profile.modelType;
        return startLine(via, identity, profile,
                         QStringLiteral(" %1,0,%2, %3, 1").arg(profile.modelType).arg(model).arg(firmware));
    }
    j5w::frmAlarm* alarmEditor() const { return window->ctlAlarm() ? window->ctlAlarm()->window() : nullptr; }

    // Retrieve Data from a unit answering each record (of another layout) in place of its own:
    // the answer is a bad reply, asked three times, then the box of a bad reply; the document,
    // a saved one of the user's, is as it was and the unit's own record is put back.
    void expectRecordsRefused(const QStringList& records)
    {
        setSys(ctx.note.dataString, 6, QStringLiteral("C,"), QStringLiteral("800"), 3);
        ctx.note.savedCopy = data();
        ctx.note.noteModified = false;
        const QString before = data();
        const QString listBefore = ctx.note.settingList.text();
        for (const QString& record : records) {
            const QChar letter = record.at(0);
            const QString own = sim.unit().record(letter);
            sim.unit().setRecord(record);
            sim.unit().clearLog();
            MsgBoxScript::clearRecords();
            window->mnurd_Click();
            ASSERT_EQ(MsgBoxScript::records().size(), 1) << record.toStdString();
            EXPECT_EQ(MsgBoxScript::lastRecord().message, QStringLiteral("Communication Error. Check connection and try again."));
            const QList<QByteArray> wire = received();
            EXPECT_EQ(wire.count(query(letter.toLatin1())), 3) << record.toStdString();
            EXPECT_EQ(wire.last(), query(letter.toLatin1())) << record.toStdString();
            EXPECT_EQ(data(), before) << record.toStdString();
            EXPECT_EQ(ctx.note.settingList.text(), listBefore) << record.toStdString();
            EXPECT_FALSE(window->document().changed()) << record.toStdString();
            sim.unit().setRecord(own);
        }
    }

    // Alarm item 1 set to a source with Fan(s) in its editor, closed with Done.
    void coolingAlarmOne(int source)
    {
        window->mnualm(1)->trigger();
        ASSERT_TRUE(alarmEditor());
        alarmEditor()->ch->button(source)->click();
        alarmEditor()->cr->button(j5w::EqFans)->click();
        alarmEditor()->butExit()->click();
        EXPECT_EQ(window->ctlAlarm(), nullptr);
    }
    // The system window's channel title set and the window closed with Done.
    void titleChannel(int option)
    {
        j5w::frmSys8 sys(*window);
        sys.show();
        sys.optTTL[option]->setChecked(true);
        sys.butExit()->click();
    }
};

TEST_P(LineExchange, J8wSendChecksTheChannelThreeTitleThenWritesEveryLine)
{
    ASSERT_TRUE(startJ8w(GetParam(), 8205));
    const QList<QByteArray> retrieve = retrieveFrames("WCDEFGHIJ");
    EXPECT_EQ(retrieve.at(1), wireFrame(":00QDDV,", 0x01, 0xF5));
    EXPECT_EQ(retrieve.at(8), wireFrame(":00QDDH,", 0x01, 0xE7));
    EXPECT_EQ(received(), retrieve);
    EXPECT_EQ(retrieveMaximum(ctx.progress.steps()), 9);
    EXPECT_TRUE(gen1BoxTexts().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();

    coolingAlarmOne(j5w::SrcMainTank);
    titleChannel(2);
    EXPECT_TRUE(listHas(ctx.note, QStringLiteral("CHANNEL 3 TITLE: AMBNT (AMBIENT TEMPERATURE)")));
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    window->mnuwd_Click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("Alarm 1 Source doesn't Match Channel 3 Title.\r\n"
                             "Please Change Alarm Source Setting before Attempting to Resend Data."));
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING"));
    window->parametersMenu()->hide();
    EXPECT_TRUE(received().isEmpty());

    titleChannel(1);
    const QStringList lines = crlfLines(data());
    EXPECT_EQ(letters(lines), QStringLiteral("WGFCDEHIJ"));
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);
    window->mnuwd_Click();
    const QList<QByteArray> expected = sendFrames(lines);
    EXPECT_EQ(expected.at(3), wireFrame(":00CW,-1,", 0x01, 0xEA));
    EXPECT_EQ(expected.at(4), wireFrame(":00QDDW,", 0x01, 0xF6));
    EXPECT_EQ(received(), expected);
    EXPECT_EQ(MsgBoxScript::records().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sim.unit().record(QLatin1Char('C')),
              QStringLiteral("C,20,4,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,"));
    for (const QString& line : lines)
        EXPECT_EQ(sim.unit().record(line.at(0)), line);
}

TEST_P(LineExchange, J8wLevelFiveRetrieveAsksHButNoJ)
{
    ASSERT_TRUE(startJ8w(GetParam(), 8201));
    EXPECT_EQ(received(), retrieveFrames("WCDEFGHI"));
    EXPECT_EQ(retrieveMaximum(ctx.progress.steps()), 8);
    EXPECT_EQ(data(), LineProfile::j8w().dataString5);
}

TEST_P(LineExchange, J4wRetrieveAsksNoHAndSendChecksOnlyTheCoolingStage)
{
    ASSERT_TRUE(startJ4w(GetParam(), 4202));
    EXPECT_EQ(received(), retrieveFrames("WCDEFGIJ"));
    EXPECT_EQ(retrieveMaximum(ctx.progress.steps()), 8);
    EXPECT_TRUE(gen1BoxTexts().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();

    // Every alarm disabled in the option window.
    {
        j5w::frmOption option(*window);
        option.show();
        for (int bit = 1; bit <= 11; ++bit)
            option.disableOption(bit)->setChecked(true);
        option.butExit()->click();
    }
    for (int item = 1; item <= 11; ++item)
        EXPECT_FALSE(window->mnualm(item)->isVisible()) << item;
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    window->mnuwd_Click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1);
    EXPECT_EQ(MsgBoxScript::lastRecord().message,
              QStringLiteral("No Cooling Stages Have Been Defined.\r\nPlease Set Up at least One Alarm Set Point for a "
                             "Cooling Function before Attempting to Resend Data."));
    EXPECT_TRUE(window->parametersMenu()->isVisible());
    window->parametersMenu()->hide();
    EXPECT_TRUE(received().isEmpty());
}

TEST_P(LineExchange, J4wSendsTheRetransmitOutputsAsTheFileHoldsThem)
{
    ASSERT_TRUE(startJ4w(GetParam(), 4202));
    // A file whose first output has its zero above its full scale.
    const QString eLine = QStringLiteral("E,3,21000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,");
    QString fileData = LineProfile::j4w().dataString6;
    fileData.replace(QStringLiteral("E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,"), eLine);
    const QString path = dir.filePath(QStringLiteral("kp.txt"));
    ASSERT_TRUE(writeNoteFile(path, 4202, 4, fileData, LineProfile::j4w().settingList6));
    ASSERT_TRUE(window->document().openNoteFile(path));
    ASSERT_TRUE(crlfLines(data()).contains(eLine));

    coolingAlarmOne(j5w::SrcFluid);
    EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("C,"), 1), 8);
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);
    window->mnuwd_Click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(MsgBoxScript::lastRecord().message.startsWith(QStringLiteral("The Data Being Sent Will Overwrite")));
    const QStringList lines = crlfLines(data());
    EXPECT_EQ(letters(lines), QStringLiteral("WGFCDEIJ"));
    EXPECT_EQ(received(), sendFrames(lines));
    EXPECT_EQ(sim.unit().record(QLatin1Char('E')), eLine);
    EXPECT_TRUE(sim.unit().record(QLatin1Char('C')).startsWith(QStringLiteral("C,8,4,700,10,")));
}

// A short record would swallow the next one (a level-6 I of one field takes J's fields, a G of
// two fields F's), a long one would push its fields into the next.
TEST_P(LineExchange, J5wRecordsOfAnotherLayoutAreBadReplies)
{
    ASSERT_TRUE(startOf(GetParam(), LineProfile::j5w(), QStringLiteral("KPZ"), 5205));
    expectRecordsRefused({QStringLiteral("I,0,"), QStringLiteral("G,2,-40,"),
                          QStringLiteral("W,-1,0,"), QStringLiteral("J,1,")});
}

TEST_P(LineExchange, JvwTwentyFieldCIsABadReply)
{
    ASSERT_TRUE(startOf(GetParam(), LineProfile::jvw(), QStringLiteral("QY"), 10201));
    EXPECT_TRUE(gen1BoxTexts().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    expectRecordsRefused({QStringLiteral("C,0,0,700,10,0,0,750,10,0,0,800,10,0,0,850,10,0,0,900,10,")});
}

TEST_P(LineExchange, J8wShortHAndLevelFiveIAreBadReplies)
{
    ASSERT_TRUE(startJ8w(GetParam(), 8205));
    expectRecordsRefused({QStringLiteral("H,"), QStringLiteral("H,0,0,"), QStringLiteral("I,0,")});
}

INSTANTIATE_TEST_SUITE_P(Via, LineExchange, testing::Values(Gen1Via::Tcp, Gen1Via::Pty), gen1ViaName);

class LineWizard : public LineExchange
{
protected:
    void SetUp() override
    {
        LineExchange::SetUp();
        ASSERT_TRUE(setMasterPassword(QStringLiteral("KRV2013")));
    }
    bool startWizard(int index)
    {
        answerLogins({QStringLiteral("KRV2013")});
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->mnutb_Click(index);
        return window->ctlCal() != nullptr;
    }
    j5w::frmTable* wizard() const { return window->ctlCal()->window(); }
};

TEST_F(LineWizard, J8wTableThreeTakesItsCountAndNumber)
{
    ASSERT_TRUE(startJ8w(Gen1Via::Tcp, 8205));
    ASSERT_TRUE(window->action(QStringLiteral("mnutb_2"))->isEnabled());
    ASSERT_TRUE(startWizard(2));
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", query('Y')}));
    EXPECT_EQ(window->ctlCal()->nrPoints, 8);
    EXPECT_EQ(wizard()->lblTitle->text(), QStringLiteral("RTD 3 Table Calibration"));
    sim.unit().clearLog();
    wizard()->butSend->click();
    EXPECT_EQ(received(), (QList<QByteArray>{"\r", wireFrame(":00CZ, 2, 1,-900,", 0x03, 0x50)}));
    window->ctlCal()->tmrDelay_Timer();
    wizard()->butDone->click();
}

TEST_F(LineWizard, J4wSingleCommandCalibratesTableOne)
{
    ASSERT_TRUE(startJ4w(Gen1Via::Tcp, 4202));
    QAction* command = window->action(QStringLiteral("mnutbl"));
    ASSERT_TRUE(command->isEnabled());
    answerLogins({QStringLiteral("KRV2013")});
    command->trigger();
    ASSERT_TRUE(window->ctlCal());
    EXPECT_EQ(window->ctlCal()->nrPoints, 10);
    EXPECT_EQ(wizard()->lblTitle->text(), QStringLiteral("RTD 1 Table Calibration"));
    sim.unit().clearLog();
    wizard()->butSend->click();
    const QList<QByteArray> sent = received();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent.at(1), summedFrame(":00CZ, 0, 1,-900,"));
    window->ctlCal()->tmrDelay_Timer();
    wizard()->butDone->click();
}
