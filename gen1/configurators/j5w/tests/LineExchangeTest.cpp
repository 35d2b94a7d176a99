// The J8W and J4W configurators against their simulated units: the retrieve order, the send
// checks of each line, the send order with its read-backs, and the RTD table wizard of the
// line's tables.
#include "gen1/common/RecordLineFraming.h"
#include "gen1/configurators/j5w/frmAlarm.h"
#include "gen1/configurators/j5w/frmOption.h"
#include "gen1/configurators/j5w/frmSys8.h"
#include "gen1/configurators/j5w/frmSys9.h"
#include "gen1/configurators/j5w/frmTable.h"
#include "gen1/configurators/j5w/frmTrans.h"
#include "tests/FieldTexts.h"
#include "tests/J5wSimHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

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

    struct FieldValue
    {
        QChar letter;
        int field;
        QString value;
    };
    // A file of the line's level-6 defaults with the values put in, opened: one box names
    // each value outside its range and no other box shows; the document holds the values.
    // Then the Send refuses them.
    // beforeSend runs between the open and the Send.
    void expectNamedAtOpenAndNotSent(const LineProfile& profile, int firmware, const QList<FieldValue>& values,
                                     const QStringList& named, const std::function<void()>& beforeSend = {})
    {
        QStringList lines = crlfLines(profile.dataString6);
        for (const FieldValue& v : values)
            for (QString& line : lines)
                if (line.at(0) == v.letter)
                    line = gen1test::withFieldText(line, v.field, v.value);
        const QString fileData = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        const QString path = dir.filePath(QStringLiteral("ranges.txt"));
        ASSERT_TRUE(writeNoteFile(path, firmware, profile.modelType, fileData, profile.settingList6));
        MsgBoxScript::clearRecords();
        ASSERT_TRUE(window->document().openNoteFile(path));
        ASSERT_EQ(gen1BoxTexts().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(gen1BoxTexts().at(0).toStdString(),
                  (QStringLiteral("The file holds values outside the ranges this program accepts. They are kept so that "
                                  "you can see and mend them; the configuration cannot be sent until then.\r\n")
                   + named.join(QStringLiteral("\r\n")))
                      .toStdString());
        for (const FieldValue& v : values)
            EXPECT_EQ(getSys(ctx.note.dataString, QString(v.letter) + QLatin1Char(','), v.field), v.value.toLongLong());
        if (beforeSend)
            beforeSend();
        expectSendRefused(named);
    }

    // Every parameter window of the line shown and closed by a mouse click on Done, without a
    // box: the document is as it was; then Save As writes it as it is.
    void expectEveryWindowAndSaveAsKeepIt()
    {
        const QString before = data();
        const QString list = ctx.note.settingList.text();
        for (const auto& w : parameterWindows()) {
            MsgBoxScript::clearRecords();
            w->show();
            QTest::mouseClick(w->butExit(), Qt::LeftButton);
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
            EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << w->metaObject()->className();
            EXPECT_EQ(data(), before) << w->metaObject()->className();
            EXPECT_EQ(ctx.note.settingList.text(), list) << w->metaObject()->className();
        }
        const QString path = dir.filePath(QStringLiteral("saved as.txt"));
        ASSERT_TRUE(window->document().SaveFileAs(path));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().startsWith(before.toLatin1() + char(dataStringSeparator(ctx.unit).unicode())));
    }

    // Retrieve Data from the unit holding the records: one box names the values, the document
    // holds them after the unseen pass of every editor and window, and the Send refuses them.
    void expectRetrievedNamedAndNotSent(const QStringList& records, const QStringList& named)
    {
        QStringList own;
        for (const QString& record : records) {
            own << sim.unit().record(record.at(0));
            ASSERT_TRUE(sim.unit().setRecord(record)) << record.toStdString();
        }
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->mnurd_Click();
        ASSERT_EQ(gen1BoxTexts().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(gen1BoxTexts().at(0).toStdString(),
                  (QStringLiteral("The unit's configuration holds values outside the ranges this program accepts. They "
                                  "are kept so that you can see and mend them; the configuration cannot be sent until "
                                  "then.\r\n")
                   + named.join(QStringLiteral("\r\n")))
                      .toStdString());
        for (const QString& record : records)
            EXPECT_TRUE(data().contains(QStringLiteral("\r\n") + record + QStringLiteral("\r\n"))) << record.toStdString();
        expectSendRefused(named);
        for (const QString& record : own)
            sim.unit().setRecord(record);
    }

    // Send Data sends nothing, not even the identity query, and names the values.
    void expectSendRefused(const QStringList& named)
    {
        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        window->mnuwd_Click();
        ASSERT_EQ(gen1BoxTexts().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(gen1BoxTexts().at(0).toStdString(),
                  (QStringLiteral("The configuration cannot be sent.\r\nIt holds values outside the ranges this program "
                                  "accepts:\r\n")
                   + named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nNothing was sent."))
                      .toStdString());
        EXPECT_EQ(MsgBoxScript::lastRecord().flags & MsgBoxFlags::IconMask, MsgBoxFlags::Critical);
        EXPECT_TRUE(received().isEmpty());
    }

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

// A file whose first output has its full scale 5 uA below its zero scale: the open names both
// values in one box and keeps them; the Send sends nothing and names them again.
TEST_P(LineExchange, J4wScalesOutOfOrderAreNamedAndNotSent)
{
    ASSERT_TRUE(startJ4w(GetParam(), 4202));
    expectNamedAtOpenAndNotSent(
        LineProfile::j4w(), 4202, {{QLatin1Char('E'), 3, QStringLiteral("3995")}},
        {QStringLiteral("The E record, field 2 (RTX 1 zero scale), holds 4000, where 0 to 3995 (field 3) is allowed."),
         QStringLiteral("The E record, field 3 (RTX 1 full scale), holds 3995, where 4000 (field 2) to 24000 is allowed.")});
}

// The daily start hour, a month, a zero scale out of their ranges, each named at the open in
// one box (no box of a window besides) and never sent; a value from the unit is named once at
// the retrieve. A record too long for one frame sends nothing either.
TEST_P(LineExchange, J5wValuesOutOfRangeAreNamedAndNotSent)
{
    ASSERT_TRUE(startOf(GetParam(), LineProfile::j5w(), QStringLiteral("KPZ"), 5205));
    const auto hour = [](const char* value) {
        return QStringLiteral("The J record, field 12 (alarm time daily start hour), holds %1, where 0 to 23 is allowed.")
            .arg(QLatin1String(value));
    };
    for (const char* value : {"24", "99", "2147483647"})
        expectNamedAtOpenAndNotSent(LineProfile::j5w(), 5205, {{QLatin1Char('J'), 12, QLatin1String(value)}}, {hour(value)});
    expectNamedAtOpenAndNotSent(
        LineProfile::j5w(), 5205, {{QLatin1Char('J'), 4, QStringLiteral("13")}, {QLatin1Char('E'), 2, QStringLiteral("99999999")}},
        {QStringLiteral("The J record, field 4 (setback start month), holds 13, where 1 to 12 is allowed."),
         QStringLiteral("The E record, field 2 (RTX 1 zero scale), holds 99999999, where 0 to 20000 (field 3) is allowed.")});

    // From the unit: the retrieve names it once, the Send refuses it.
    const QString j = sim.unit().record(QLatin1Char('J'));
    sim.unit().setRecord(gen1test::withFieldText(j, 12, QStringLiteral("24")));
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    window->mnurd_Click();
    ASSERT_EQ(gen1BoxTexts().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(gen1BoxTexts().at(0),
              QStringLiteral("The unit's configuration holds values outside the ranges this program accepts. They are kept "
                             "so that you can see and mend them; the configuration cannot be sent until then.\r\n")
                  + hour("24"));
    expectSendRefused({hour("24")});
    sim.unit().setRecord(j);

    // A W record of 120 fields (were its layout to allow them) sums beyond the frame's two
    // checksum bytes: nothing goes out, the record is named.
    ctx.records = ctx.records.allowing(QLatin1Char('W'), 120);
    ctx.note.dataString.setText(LineProfile::j5w().dataString6.replace(
        QStringLiteral("W,-1,"), QStringLiteral("W,") + QStringLiteral("-2147483648,").repeated(120)));
    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    window->mnuwd_Click();
    ASSERT_EQ(gen1BoxTexts().size(), 1);
    EXPECT_TRUE(gen1BoxTexts().at(0).startsWith(QStringLiteral("The configuration cannot be sent.\r\nThe W record \"W,")));
    EXPECT_TRUE(gen1BoxTexts().at(0).contains(QStringLiteral("is too long for one frame of the unit")));
    EXPECT_TRUE(received().isEmpty());
}

TEST_P(LineExchange, J8wSetPointOutOfRangeIsNamedAndNotSent)
{
    ASSERT_TRUE(startJ8w(GetParam(), 8205));
    expectNamedAtOpenAndNotSent(
        LineProfile::j8w(), 8205, {{QLatin1Char('C'), 3, QStringLiteral("99999")}},
        {QStringLiteral("The C record, field 3 (alarm 1 set point), holds 99999, where -400 to 2500 is allowed.")});
}

// The FK line keeps the daily start hour in I field 13 (its record I holds record J's fields
// one place further on).
TEST_P(LineExchange, JvwDailyStartHourOutOfRangeIsNamedAndNotSent)
{
    ASSERT_TRUE(startOf(GetParam(), LineProfile::jvw(), QStringLiteral("QY"), 10201));
    expectNamedAtOpenAndNotSent(
        LineProfile::jvw(), 10201, {{QLatin1Char('I'), 13, QStringLiteral("24")}},
        {QStringLiteral("The I record, field 13 (alarm time daily start hour), holds 24, where 0 to 23 is allowed.")});
}

// A short record would swallow the next one (a level-6 I of one field takes J's fields, a G of
// two fields F's). A long one keeps the fields after its layout on its own line.
TEST_P(LineExchange, J5wRecordsOfAnotherLayoutAreBadReplies)
{
    ASSERT_TRUE(startOf(GetParam(), LineProfile::j5w(), QStringLiteral("KPZ"), 5205));
    // (A W of two fields is one longer than its layout: read, the field after it kept as it came;
    // FieldTextsExchange.)
    expectRecordsRefused({QStringLiteral("I,0,"), QStringLiteral("G,2,-40,"), QStringLiteral("J,1,")});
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
    // (An H of two fields is one longer than its layout: read, the field after it kept as it came.)
    expectRecordsRefused({QStringLiteral("H,"), QStringLiteral("I,0,")});
}

namespace {
QString flagNamed(QChar letter, int field, const char* name)
{
    return QStringLiteral("The %1 record, field %2 (%3), holds 2, where 0 to 1 is allowed.")
        .arg(letter)
        .arg(field)
        .arg(QLatin1String(name));
}
const QString kCoilNamed = flagNamed(QLatin1Char('D'), 1, "alarm 8 (SFR) coil");
const QString kTitleNamed = QStringLiteral("The G record, field 1 (channel title), holds 9, where 0 to 3 is allowed.");
const QString kPeakValleyNamed = flagNamed(QLatin1Char('I'), 1, "peak/valley event");
} // namespace

// Values no option shows (a 0/1 flag of 2, a channel title of 9, a winding type of 7), from a
// file of each line: named at the open, they stay through every window and Save As, and the
// Send sends nothing; the setting list and the saved file's text say each is kept, never the
// text of another value. From the unit, a peak/valley event of 2 is named, listed as kept and
// never sent back as 0, in each line's program.
class LineKeptValues : public LineExchange
{
protected:
    void expectKept(const LineProfile& profile, const char* model, int firmware, const QList<FieldValue>& values,
                    const QStringList& named, const QString& retrievedI, const QStringList& keptLines)
    {
        ASSERT_TRUE(startOf(GetParam(), profile, QString::fromLatin1(model), firmware));
        expectNamedAtOpenAndNotSent(profile, firmware, values, named, [&] {
            expectListed(keptLines);
            expectEveryWindowAndSaveAsKeepIt();
            QFile saved(dir.filePath(QStringLiteral("saved as.txt")));
            ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
            const QByteArray text = saved.readAll();
            for (const QString& line : keptLines)
                EXPECT_TRUE(text.contains("\r\n" + line.toLatin1() + "\r\n")) << line.toStdString() << ": in the saved file";
        });
        expectRetrievedNamedAndNotSent({retrievedI}, {kPeakValleyNamed});
        expectListed({QStringLiteral("PEAK/VALLEY EVENT: kept: 2")});
    }
    // The setting list shows each line; its label is nowhere else with another value.
    void expectListed(const QStringList& lines)
    {
        const QString list = ctx.note.settingList.text();
        for (const QString& line : lines) {
            EXPECT_TRUE(listHas(ctx.note, line)) << line.toStdString() << "\n" << list.toStdString();
            const QString label = line.left(line.indexOf(QStringLiteral(": ")) + 2);
            EXPECT_EQ(list.count(QStringLiteral("\r\n") + label), 1) << label.toStdString();
        }
    }
};

TEST_P(LineKeptValues, J5w)
{
    expectKept(LineProfile::j5w(), "KPZ", 5205,
               {{QLatin1Char('D'), 1, QStringLiteral("2")}, {QLatin1Char('G'), 1, QStringLiteral("9")},
                {QLatin1Char('F'), 5, QStringLiteral("7")}, {QLatin1Char('I'), 1, QStringLiteral("2")},
                {QLatin1Char('I'), 2, QStringLiteral("2")}},
               {kCoilNamed, QStringLiteral("The G record, field 1 (channel title), holds 9, where 0, 2 or 3 is allowed."),
                QStringLiteral("The F record, field 5 (winding type), holds 7, where 0 to 1 is allowed."),
                kPeakValleyNamed, flagNamed(QLatin1Char('I'), 2, "scale range")},
               QStringLiteral("I,2,0,"),
               {QStringLiteral("ALARM 8 (SFR) COIL STATUS: kept: 2"), QStringLiteral("CHANNEL 2 TITLE: kept: 9"),
                QStringLiteral("WINDING TYPE: kept: 7"), QStringLiteral("PEAK/VALLEY EVENT: kept: 2"),
                QStringLiteral("SCALE RANGE: kept: 2")});
}

TEST_P(LineKeptValues, J8w)
{
    expectKept(LineProfile::j8w(), "KP/NVB", 8205,
               {{QLatin1Char('G'), 1, QStringLiteral("9")}, {QLatin1Char('D'), 1, QStringLiteral("2")},
                {QLatin1Char('H'), 1, QStringLiteral("2")}},
               {kCoilNamed, kTitleNamed, flagNamed(QLatin1Char('H'), 1, "auto delay")}, QStringLiteral("I,2,0,"),
               {QStringLiteral("ALARM 8 (SFR) COIL STATUS: kept: 2"), QStringLiteral("CHANNEL 3 TITLE: kept: 9"),
                QStringLiteral("AUTO DELAY: kept: 2")});
}

TEST_P(LineKeptValues, J4w)
{
    expectKept(LineProfile::j4w(), "KP", 4202,
               {{QLatin1Char('G'), 1, QStringLiteral("9")}, {QLatin1Char('D'), 1, QStringLiteral("2")}},
               {kCoilNamed, kTitleNamed}, QStringLiteral("I,2,0,"), {QStringLiteral("ALARM 8 (SFR) COIL STATUS: kept: 2")});
}

TEST_P(LineKeptValues, Jvw)
{
    expectKept(LineProfile::jvw(), "QY", 10201,
               {{QLatin1Char('I'), 2, QStringLiteral("2")}, {QLatin1Char('G'), 1, QStringLiteral("9")}},
               {QStringLiteral("The G record, field 1 (channel 1 title), holds 9, where 1 to 8 is allowed."),
                flagNamed(QLatin1Char('I'), 2, "scale range")},
               QStringLiteral("I,2,1,1,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,"),
               {QStringLiteral("CHANNEL 1 TITLE: kept: 9"), QStringLiteral("SCALE RANGE: kept: 2")});
}

INSTANTIATE_TEST_SUITE_P(Via, LineKeptValues, testing::Values(Gen1Via::Tcp, Gen1Via::Pty), gen1ViaName);

// Alarm words inside 0 to 255 with a part no option stands for (a source code the line lacks,
// an effect of 3, equipment 7, JVW equipment bits), from the unit: the start-up retrieve names
// the part once and keeps the word; the editor shows no option for it, its frame marked, and
// Done without a change writes nothing; the Send is held. An alarm stored with equipment None
// and a source, all in range, is shown and kept as stored by a Done without a change.
class LineAlarmWords : public LineExchange
{
};

TEST_P(LineAlarmWords, PartsNoOptionShowsAreKeptFromTheUnit)
{
    struct Case
    {
        const char* line;
        LineProfile (*profile)();
        const char* model;
        int firmware;
        int wordA, wordB;    // alarm 1's
        int field;           // the field named
        const char* named;   // "" nothing named
        const char* frame;   // the editor's frame that shows no option
        bool held = true;    // the named part holds the Send (a window can mend it)
    } cases[] = {
        {"J5W", &LineProfile::j5w, "KPZ", 5205, 24, 4, 1, "alarm 1 source, bits 2 to 5), holds 6, where 0 to 5", "A_source"},
        {"J5W", &LineProfile::j5w, "KPZ", 5205, 60 + 1, 4, 1, "alarm 1 source, bits 2 to 5), holds 15, where 0 to 5", "A_source"},
        {"J5W", &LineProfile::j5w, "KPZ", 5205, 12, 7, 2, "alarm 1 sensor failure effect, bits 0 to 1), holds 3, where 0 to 2",
         "A_seff"},
        {"J5W", &LineProfile::j5w, "KPZ", 5205, 12, 28 + 1, 2, "alarm 1 connected equipment, bits 2 to 4), holds 7, where 0 to 5",
         "A_conn"},
        {"J5W", &LineProfile::j5w, "KPZ", 5205, 8 + 1, 16, 0, "", ""},
        {"J8W", &LineProfile::j8w, "KP/NVB", 8205, 40, 4, 1, "alarm 1 source, bits 2 to 5), holds 10, where 0 to 9", "A_source"},
        {"J8W", &LineProfile::j8w, "KP/NVB", 8205, 60, 4, 1, "alarm 1 source, bits 2 to 5), holds 15, where 0 to 9", "A_source"},
        {"J4W", &LineProfile::j4w, "KP", 4202, 36, 4, 1, "alarm 1 source, bits 2 to 5), holds 9, where 0 to 8", "A_source"},
        {"JVW", &LineProfile::jvw, "QY", 10201, 4, 5, 2, "alarm 1 word B, bits 2 to 4), holds 1, where 0 to 0", "", false},
        {"JVW", &LineProfile::jvw, "QY", 10201, 16, 0, 1, "alarm 1 source, bits 2 to 5), holds 4, where 0 to 3", "A_source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " " + std::to_string(c.wordA) + "," + std::to_string(c.wordB));
        const LineProfile profile = c.profile();
        const QString defaultC = crlfLines(profile.dataString6).filter(QRegularExpression(QStringLiteral("^C,"))).value(0);
        const QString record = gen1test::withFieldText(gen1test::withFieldText(defaultC, 1, QString::number(c.wordA)), 2,
                                                       QString::number(c.wordB));
        ASSERT_TRUE(restartOn(GetParam(), profile, QString::fromLatin1(c.model), c.firmware, {record}));
        EXPECT_TRUE(data().contains(QStringLiteral("\r\n") + record + QStringLiteral("\r\n"))) << "as the unit gave it";
        if (*c.named) {
            ASSERT_EQ(gen1BoxTexts().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(gen1BoxTexts().at(0).contains(
                QStringLiteral("The C record, field %1 (%2 is allowed.").arg(c.field).arg(QLatin1String(c.named))))
                << gen1BoxTexts().at(0).toStdString();
        } else {
            EXPECT_TRUE(gen1BoxTexts().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        }

        window->mnualm(1)->trigger();
        ASSERT_TRUE(alarmEditor());
        if (*c.frame) {
            auto* frame = alarmEditor()->findChild<QGroupBox*>(QString::fromLatin1(c.frame));
            ASSERT_TRUE(frame);
            EXPECT_TRUE(frame->property("outOfRange").toBool());
            for (QRadioButton* option : frame->findChildren<QRadioButton*>())
                EXPECT_FALSE(option->isChecked()) << option->text().toStdString() << " shown in the kept value's place";
        }
        MsgBoxScript::clearRecords();
        const QString before = data();
        QTest::mouseClick(alarmEditor()->butExit(), Qt::LeftButton);
        EXPECT_EQ(window->ctlAlarm(), nullptr);
        EXPECT_TRUE(MsgBoxScript::records().isEmpty());
        EXPECT_EQ(data(), before) << "Done without a change writes nothing";
        if (*c.named && c.held)
            expectSendRefused(outOfRangeValues(data(), ctx.records));
        if (!c.held)
            EXPECT_EQ(planSend(ctx, data()).refusal, QString());
    }
}

// Bits of an alarm's word B that no window of the line shows (the JVW line's equipment, level
// 5's trigger and setback) come from the unit named once as kept as they came; they hold no
// Send, and a choice the user makes on another part of the word, by mouse, leaves them as they
// came: JVW word B 38 with De-energized chosen goes back as 36, not 32.
TEST_P(LineAlarmWords, BitsNoWindowShowsGoBackAsTheyCame)
{
    struct Case
    {
        const char* line;
        LineProfile (*profile)();
        const char* model;
        int firmware;
        int wordA, wordB;   // alarm 1's; a cooling alarm, as the Send asks one
        const char* named;
        const char* option;   // the effect chosen
        int sent;
    } cases[] = {
        {"JVW", &LineProfile::jvw, "QY", 10201, 0, 38, "(alarm 1 word B, bits 2 to 4), holds 1, where 0 to 0 is allowed.",
         "De-energized", 36},
        {"J5W level 5", &LineProfile::j5w, "KPZ", 5201, 8, 160 + 4,
         "(alarm 1 word B, bits 5 to 7), holds 5, where 0 to 0 is allowed.", "Energized", 160 + 4 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LineProfile profile = c.profile();
        const QString defaults = c.firmware == 5201 ? profile.defaultDataString(5) : profile.dataString6;
        const QString defaultC = crlfLines(defaults).filter(QRegularExpression(QStringLiteral("^C,"))).value(0);
        const QString record = gen1test::withFieldText(gen1test::withFieldText(defaultC, 1, QString::number(c.wordA)), 2,
                                                       QString::number(c.wordB));
        ASSERT_TRUE(restartOn(GetParam(), profile, QString::fromLatin1(c.model), c.firmware, {record}));
        ASSERT_EQ(gen1BoxTexts().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        const QString box = gen1BoxTexts().at(0);
        EXPECT_TRUE(box.startsWith(QStringLiteral("These values are outside the ranges this program accepts, and no "
                                                  "window of it changes them. They are kept, and a Send writes them as "
                                                  "they came:\r\nThe C record, field 2 ")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QString::fromLatin1(c.named))) << box.toStdString();
        EXPECT_EQ(planSend(ctx, data()).refusal, QString()) << "nothing holds the Send";

        window->mnualm(1)->trigger();
        ASSERT_TRUE(alarmEditor());
        auto* frame = alarmEditor()->findChild<QGroupBox*>(QStringLiteral("A_seff"));
        ASSERT_TRUE(frame);
        QRadioButton* option = nullptr;
        for (QRadioButton* o : frame->findChildren<QRadioButton*>())
            if (o->text() == QString::fromLatin1(c.option))
                option = o;
        ASSERT_TRUE(option);
        QTest::mouseClick(option, Qt::LeftButton);
        MsgBoxScript::clearRecords();
        QTest::mouseClick(alarmEditor()->butApply(), Qt::LeftButton);
        EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        if (alarmEditor())
            QTest::mouseClick(alarmEditor()->butExit(), Qt::LeftButton);
        EXPECT_EQ(getSys(ctx.note.dataString, QStringLiteral("C,"), 2), c.sent);

        sim.unit().clearLog();
        MsgBoxScript::clearRecords();
        MsgBoxScript::push(MsgBoxResult::Ok);
        window->mnuwd_Click();
        EXPECT_EQ(sim.unit().record(QLatin1Char('C')).split(QLatin1Char(',')).value(2), QString::number(c.sent))
            << sim.unit().record(QLatin1Char('C')).toStdString() << " " << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    }
}

// A unit of each line in turn: the loopback alone.
INSTANTIATE_TEST_SUITE_P(Via, LineAlarmWords, testing::Values(Gen1Via::Tcp), gen1ViaName);

// The unseen pass of the editors after a retrieve leaves an alarm or an output holding a value
// out of its range as the unit gave it: an alarm word of 300, a J5W output source of 6.
TEST_P(LineExchange, EditorsUnseenPassKeepsAGroupOutOfRange)
{
    ASSERT_TRUE(startOf(GetParam(), LineProfile::j5w(), QStringLiteral("KPZ"), 5205));
    expectRetrievedNamedAndNotSent(
        {QStringLiteral("C,300,20,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,"),
         QStringLiteral("E,6,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,")},
        {QStringLiteral("The C record, field 1 (alarm 1 word A), holds 300, where 0 to 255 is allowed."),
         QStringLiteral("The E record, field 1 (RTX 1 source), holds 6, where 1 to 5 is allowed.")});
}

// Impossible dates (02/30, 04/31) are named at the open and the retrieve and refused by the
// Send, in record J of the J5W line and record I of the FK line; 02/29 is a date.
class LineDates : public LineExchange
{
protected:
    // setbackMonth, calendarMonth: the fields of the setback start's and the calendar start's months.
    void expectImpossibleDatesRefused(const LineProfile& profile, const char* model, int firmware, QChar letter,
                                      int setbackMonth, int calendarMonth)
    {
        ASSERT_TRUE(startOf(GetParam(), profile, QString::fromLatin1(model), firmware));
        const QString setback =
            QStringLiteral("The %1 record, field %2 (setback start day), holds 30, where 1 to 29 (month 2 in field %3) is "
                           "allowed.")
                .arg(letter)
                .arg(setbackMonth + 1)
                .arg(setbackMonth);
        const QString calendar =
            QStringLiteral("The %1 record, field %2 (alarm time calendar start day), holds 31, where 1 to 30 (month 4 "
                           "in field %3) is allowed.")
                .arg(letter)
                .arg(calendarMonth + 1)
                .arg(calendarMonth);
        const auto text = [](int n) { return QString::number(n); };
        expectNamedAtOpenAndNotSent(profile, firmware,
                                    {{letter, setbackMonth, text(2)},
                                     {letter, setbackMonth + 1, text(30)},
                                     {letter, calendarMonth, text(4)},
                                     {letter, calendarMonth + 1, text(31)}},
                                    {setback, calendar});

        const QString own = sim.unit().record(letter);
        const QString february = gen1test::withFieldText(own, setbackMonth, text(2));
        expectRetrievedNamedAndNotSent({gen1test::withFieldText(february, setbackMonth + 1, text(30))}, {setback});

        // 02/29 is a date the pickers take: the retrieve names nothing, and the Send goes out.
        sim.unit().setRecord(gen1test::withFieldText(february, setbackMonth + 1, text(29)));
        MsgBoxScript::clearRecords();
        window->mnurd_Click();
        EXPECT_TRUE(gen1BoxTexts().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(planSend(ctx, data()).refusal, QString());
        sim.unit().setRecord(own);
    }
};

TEST_P(LineDates, J5wRecordJ)
{
    expectImpossibleDatesRefused(LineProfile::j5w(), "KPZ", 5205, QLatin1Char('J'), 4, 16);
}

TEST_P(LineDates, JvwRecordI)
{
    expectImpossibleDatesRefused(LineProfile::jvw(), "QY", 10201, QLatin1Char('I'), 5, 17);
}

INSTANTIATE_TEST_SUITE_P(Via, LineDates, testing::Values(Gen1Via::Tcp, Gen1Via::Pty), gen1ViaName);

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

// A point pressed during another exchange is refused in every line the window serves.
TEST_F(LineWizard, J8wPointPressedDuringARetrieveIsRefused)
{
    ASSERT_TRUE(startJ8w(Gen1Via::Tcp, 8205));
    ASSERT_TRUE(startWizard(2));
    expectPointRefusedDuringRetrieve(wireFrame(":00CZ, 2, 1,-900,", 0x03, 0x50));
}

TEST_F(LineWizard, J4wPointPressedDuringARetrieveIsRefused)
{
    ASSERT_TRUE(startJ4w(Gen1Via::Tcp, 4202));
    answerLogins({QStringLiteral("KRV2013")});
    window->action(QStringLiteral("mnutbl"))->trigger();
    ASSERT_TRUE(window->ctlCal());
    expectPointRefusedDuringRetrieve(summedFrame(":00CZ, 0, 1,-900,"));
}

// The main window stands before the start-up retrieve, so that a retrieve that fails has it
// behind its box, in every line.
class StartUpWindow : public SimHost
{
protected:
    void expectWindowBehindAFailedRetrieve(const LineProfile& profile, const QString& model, int firmware, int revision)
    {
        SimIdentity identity = Gen1SimTest::defaultIdentity();
        identity.firmware = firmware;
        identity.revision = revision;
        identity.model = profile.modelType;
        QList<bool> windowShown;
        MsgBoxScript::setHandler([this, &windowShown](const MsgBoxRequest&) {
            windowShown << (window && window->isVisible());
            return MsgBoxResult::Ok;
        });
        const bool loaded = startLine(
            Gen1Via::Tcp, identity, profile,
            QStringLiteral(" %1,0,%2, %3, %4").arg(profile.modelType).arg(model).arg(firmware).arg(revision),
            [](SimUnit& unit) { unit.addFault(simFault(QStringLiteral("QDDG"), SimFaultKind::BadChecksum, 3)); });
        MsgBoxScript::setHandler({});
        ASSERT_TRUE(loaded);
        EXPECT_EQ(gen1BoxTexts(), QStringList{QStringLiteral("Communication Error. Check connection and try again.")});
        EXPECT_EQ(windowShown, QList<bool>{true});
        EXPECT_EQ(window->windowTitle(), ctx.programTitle + QStringLiteral(" - Untitled"));
    }
};

TEST_F(StartUpWindow, J5w) { expectWindowBehindAFailedRetrieve(LineProfile::j5w(), QStringLiteral("KPZ"), 5205, 1); }
TEST_F(StartUpWindow, J8w) { expectWindowBehindAFailedRetrieve(LineProfile::j8w(), QStringLiteral("KP/NVB"), 8205, 1); }
TEST_F(StartUpWindow, J4w) { expectWindowBehindAFailedRetrieve(LineProfile::j4w(), QStringLiteral("KP"), 4202, 1); }
TEST_F(StartUpWindow, Jvw) { expectWindowBehindAFailedRetrieve(LineProfile::jvw(), QStringLiteral("QY"), 10201, 3); }
