// A record goes back exactly as it came, in each of the four J-line programs (one test, run per
// line from a table): records holding values in range and hidden entries, and records holding
// values no control shows, from the simulated unit and from a file; every window and editor
// opened and closed with Done and no change; then Send and Save As write every record byte for
// byte, or the Send is held with the values named. One edit in one window changes only its own
// field.
#include "gen1/common/RecordLineFraming.h"
#include "gen1/configurators/j5w/frmAlarm.h"
#include "gen1/configurators/j5w/frmRtx.h"
#include "tests/FieldTexts.h"
#include "tests/J5wSimHost.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace j5wtest;

namespace {

struct Planted
{
    QChar letter;
    int field;
    qint64 value;
};

struct RoundTripLine
{
    const char* name;
    LineProfile (*profile)();
    const char* model;
    int firmware;
    // The unit's records (the line's own others): every value in range, hidden entries and
    // values away from the defaults among them, a cooling stage and no source against a title.
    QStringList inRange;
    // Values no control shows, planted into those records, and lines of the setting list that
    // then show them.
    QList<Planted> kept;
    QStringList keptLines;
    int modelType = 0;   // the unit's; 0 the line's own
};

const QString kJ = QStringLiteral("J,0,-123,45,2,29,13,30,11,30,23,59,7,15,12,59,3,31,6,5,12,31,23,59,");
const QString kF = QStringLiteral("F,0,12345,2,1,0,12345,1234,5678,123,456,321,1999,4999,");

// The FK line's records, for each of its models.
const QStringList kFkInRange{
    QStringLiteral("G,2,3,4,0,0,-15,25,37,1,"),
    QStringLiteral("C,71,226,2500,0,12,33,-400,200,0,0,800,10,0,0,850,10,0,0,900,10,0,0,950,10,"),
    QStringLiteral("D,1,0,0,1000,10,0,0,1050,10,0,0,1100,10,0,0,1150,10,0,0,1200,10,"),
    QStringLiteral("E,3,0,24000,-400,2500,2,100,200,0,1234,1,4000,20000,0,1600,"),
    QStringLiteral("I,1,1,0,-123,2,29,13,30,11,30,23,59,7,15,12,59,3,31,6,5,12,31,23,59,")};
const QList<Planted> kFkKept{{QLatin1Char('C'), 10, 5}, {QLatin1Char('C'), 13, 16}, {QLatin1Char('G'), 2, 9},
                             {QLatin1Char('E'), 1, 7}};
// Equipment bits (word B 5) have no line: the effect shows as it is.
const QStringList kFkKeptLines{QStringLiteral("ALARM 3 SENSOR FAILURE EFFECT: ENERGIZED"), QStringLiteral("ALARM 4 SOURCE: kept: 4"),
                               QStringLiteral("CHANNEL 2 TITLE: kept: 9"), QStringLiteral("RTX 1 SOURCE: kept: 7")};

const RoundTripLine kLines[] = {
    {"J5W", &LineProfile::j5w, "KPZ", 5205,
     {QStringLiteral("G,3,-1234,4321,0,0,-15,25,37,1,"), kF,
      QStringLiteral("C,13,5,655,15,208,42,1234,200,8,205,-400,200,0,20,850,10,0,20,900,10,0,20,950,10,"),
      QStringLiteral("D,1,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,"),
      QStringLiteral("E,2,0,24000,-400,2500,4,100,200,0,1234,2,4000,20000,0,1600,"), QStringLiteral("I,1,1,"), kJ},
     {{QLatin1Char('C'), 13, 24}, {QLatin1Char('C'), 18, 7}, {QLatin1Char('D'), 3, 28}, {QLatin1Char('G'), 1, 4},
      {QLatin1Char('F'), 3, 5}, {QLatin1Char('I'), 1, 2}},
     {QStringLiteral("ALARM 4 SOURCE: kept: 6"), QStringLiteral("ALARM 5 SENSOR FAILURE EFFECT: kept: 3"),
      QStringLiteral("ALARM 7 (AUX) CONNECTED EQUIPMENT: kept: 7"), QStringLiteral("CHANNEL 2 TITLE: kept: 4"),
      QStringLiteral("FLUID CIRCULATION: kept: 5"), QStringLiteral("PEAK/VALLEY EVENT: kept: 2")}},
    {"J8W", &LineProfile::j8w, "KP/NVB", 8205,
     {QStringLiteral("G,2,-1234,4321,0,0,-15,25,37,1,"), kF,
      QStringLiteral("C,5,5,655,15,80,42,1234,200,24,8,-400,200,32,12,850,10,0,20,900,10,0,20,950,10,"),
      QStringLiteral("D,1,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,"),
      QStringLiteral("E,1,0,24000,-400,2500,4,100,200,0,1234,8,4000,20000,0,1600,"), QStringLiteral("H,1,"),
      QStringLiteral("I,1,1,"), kJ},
     {{QLatin1Char('C'), 17, 40}, {QLatin1Char('C'), 21, 60}, {QLatin1Char('H'), 1, 2}, {QLatin1Char('F'), 5, 7}},
     {QStringLiteral("ALARM 5 SOURCE: kept: 10"), QStringLiteral("ALARM 6 SOURCE: kept: 15"),
      QStringLiteral("AUTO DELAY: kept: 2"), QStringLiteral("WINDING TYPE: kept: 7")}},
    {"J4W", &LineProfile::j4w, "KP", 4202,
     {QStringLiteral("G,1,-1234,4321,0,0,-15,25,37,1,"), kF,
      QStringLiteral("C,13,5,655,15,208,42,1234,200,20,205,-400,200,0,20,850,10,0,20,900,10,0,20,950,10,"),
      QStringLiteral("E,5,0,24000,-400,2500,4,100,200,0,1234,8,4000,20000,0,1600,"), QStringLiteral("I,1,1,"), kJ},
     {{QLatin1Char('C'), 13, 36}, {QLatin1Char('G'), 9, 5}},
     {QStringLiteral("ALARM 4 SOURCE: kept: 9"), QStringLiteral("DISPLAY CONSERVER: kept: 5")}},
    {"JVW", &LineProfile::jvw, "QY", 10201, kFkInRange, kFkKept, kFkKeptLines},
    // An RM measures channel 1 only: the titles of channels 2 and 3 and its outputs 2 and 3 are
    // entries no window shows.
    {"JVW RM", &LineProfile::jvw, "RM", 10201, kFkInRange, kFkKept, kFkKeptLines, 3},
};

QString planted(const QString& record, const QList<Planted>& values)
{
    QString line = record;
    for (const Planted& p : values)
        if (p.letter == line.at(0))
            line = gen1test::withFieldText(line, p.field, QString::number(p.value));
    return line;
}

} // namespace

class LineRoundTrip : public SimHost
{
protected:
    bool startWith(const RoundTripLine& l, const QStringList& records)
    {
        return restartOn(GetParam(), l.profile(), QString::fromLatin1(l.model), l.firmware, records, l.modelType);
    }

    // Runs a check for each line of the table.
    void forEachLine(void (LineRoundTrip::*check)(const RoundTripLine&))
    {
        for (const RoundTripLine& l : kLines) {
            SCOPED_TRACE(l.name);
            (this->*check)(l);
        }
    }

    // The unit's record lines in the document's order.
    QString unitRecords()
    {
        QString text;
        for (const QString& line : crlfLines(data()))
            text += sim.unit().record(line.at(0)) + QStringLiteral("\r\n");
        return text;
    }

    // Every window and editor of the line shown and closed by a mouse click on Done: no box,
    // the document and the setting list as they were.
    void closeEveryWindowWithDone()
    {
        const QString before = data();
        const QString list = ctx.note.settingList.text();
        MsgBoxScript::clearRecords();
        for (const auto& w : parameterWindows()) {
            w->show();
            QTest::mouseClick(w->butExit(), Qt::LeftButton);
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
        }
        for (int item = 1; item <= j5w::kAlarmItems; ++item) {
            window->mnualm_Click(item);
            ASSERT_TRUE(window->ctlAlarm()) << item;
            QTest::mouseClick(window->ctlAlarm()->window()->butExit(), Qt::LeftButton);
            EXPECT_EQ(window->ctlAlarm(), nullptr) << "alarm item " << item << ": "
                                                   << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        }
        for (int output = 1; output <= j5w::kRtxItems; ++output) {
            window->mnurtx_Click(output);
            ASSERT_TRUE(window->ctlRtx()) << output;
            QTest::mouseClick(window->ctlRtx()->window()->butExit(), Qt::LeftButton);
            EXPECT_EQ(window->ctlRtx(), nullptr) << "output " << output << ": "
                                                 << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        }
        EXPECT_TRUE(MsgBoxScript::records().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(data(), before);
        EXPECT_EQ(ctx.note.settingList.text(), list);
    }

    // Save As writes the document as it is, and opening the file again names the values held
    // (none: no box) and gives the same document.
    void expectSavedAndReopened(const QStringList& named)
    {
        const QString before = data();
        const QString path = dir.filePath(QStringLiteral("round trip.txt"));
        ASSERT_TRUE(window->document().SaveFileAs(path));
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_TRUE(saved.readAll().startsWith(before.toLatin1() + char(dataStringSeparator(ctx.unit).unicode())));
        ctx.note.dataString.setText(window->profile().defaultDataString(6));
        MsgBoxScript::clearRecords();
        ASSERT_TRUE(window->document().openNoteFile(path));
        EXPECT_EQ(data(), before);
        if (named.isEmpty()) {
            EXPECT_TRUE(gen1BoxTexts().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        } else {
            ASSERT_EQ(gen1BoxTexts().size(), 1);
            expectNamesEach(gen1BoxTexts().at(0), named);
        }
    }

    // The values no control shows, as the open and the retrieve name them: one line each.
    QStringList namedValues(const QList<Planted>& values)
    {
        QStringList named;
        for (const OutOfRangeValue& v : outOfRangeFields(data(), ctx.records)) {
            named << v.text;
            bool plantedThere = false;
            for (const Planted& p : values)
                plantedThere = plantedThere || (p.letter == v.letter && p.field == v.field);
            EXPECT_TRUE(plantedThere) << v.text.toStdString();
        }
        EXPECT_EQ(named.size(), values.size()) << named.join(QLatin1Char('|')).toStdString();
        return named;
    }

    // The box names each value on a line of its own.
    static void expectNamesEach(const QString& box, const QStringList& named)
    {
        for (const QString& line : named)
            EXPECT_TRUE(box.contains(QStringLiteral("\r\n") + line)) << line.toStdString() << "\n" << box.toStdString();
    }

    // Alarm 1's check flipped in its editor and output 1's full scale set to 23999 in its, each
    // closed with Done: the document is expected with each change and no other.
    void editAlarmCheckAndOutputFull(QString& expected)
    {
    const QString c = crlfLines(expected).filter(QRegularExpression(QStringLiteral("^C,"))).value(0);
    const qint64 wordA = c.split(QLatin1Char(',')).value(1).toLongLong();
    expected.replace(c, gen1test::withFieldText(c, 1, QString::number(wordA ^ 64)));
    window->mnualm_Click(1);
    ASSERT_TRUE(window->ctlAlarm());
    j5w::frmAlarm* alarm = window->ctlAlarm()->window();
    clickOption(alarm->chk->button((wordA & 64) ? 0 : 1));
    QTest::mouseClick(alarm->butExit(), Qt::LeftButton);
    EXPECT_EQ(window->ctlAlarm(), nullptr);
    EXPECT_EQ(data(), expected);

    const QString e = crlfLines(expected).filter(QRegularExpression(QStringLiteral("^E,"))).value(0);
    expected.replace(e, gen1test::withFieldText(e, 3, QStringLiteral("23999")));
    window->mnurtx_Click(1);
    ASSERT_TRUE(window->ctlRtx());
    window->ctlRtx()->window()->Full_I->setText(QStringLiteral("23999"));
    QTest::mouseClick(window->ctlRtx()->window()->butExit(), Qt::LeftButton);
    EXPECT_EQ(window->ctlRtx(), nullptr);
    EXPECT_EQ(data(), expected);
    }

public:
    void inRangeRecordsGoBackByteForByte(const RoundTripLine& l);
    void valuesNoControlShowsAreKept(const RoundTripLine& l);
    void oneEditChangesOnlyItsField(const RoundTripLine& l);
    void fieldsAfterTheLayoutsStayThroughEveryWindow(const RoundTripLine& l);
};

TEST_P(LineRoundTrip, InRangeRecordsGoBackByteForByte)
{
    forEachLine(&LineRoundTrip::inRangeRecordsGoBackByteForByte);
}

void LineRoundTrip::inRangeRecordsGoBackByteForByte(const RoundTripLine& l)
{
    ASSERT_TRUE(startWith(l, l.inRange));
    EXPECT_TRUE(gen1BoxTexts().isEmpty()) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    const QString unit = unitRecords();
    EXPECT_EQ(data(), unit) << "the retrieve's pass over the editors and windows changes no record";
    closeEveryWindowWithDone();

    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);
    window->mnuwd_Click();
    ASSERT_EQ(MsgBoxScript::records().size(), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(MsgBoxScript::lastRecord().title, QStringLiteral("WARNING"));
    EXPECT_EQ(unitRecords(), unit) << "the Send writes every record back as the unit gave it";
    EXPECT_EQ(setLetters(received()).size(), crlfLines(data()).size());
    expectSavedAndReopened({});
}

TEST_P(LineRoundTrip, ValuesNoControlShowsAreKeptNamedAndHoldTheSend)
{
    forEachLine(&LineRoundTrip::valuesNoControlShowsAreKept);
}

void LineRoundTrip::valuesNoControlShowsAreKept(const RoundTripLine& l)
{
    QStringList records;
    for (const QString& r : l.inRange)
        records << planted(r, l.kept);
    for (const Planted& p : l.kept)
        if (std::none_of(records.cbegin(), records.cend(), [&](const QString& r) { return r.at(0) == p.letter; }))
            records << planted(l.profile().defaultDataString(6).split(QStringLiteral("\r\n")).filter(QRegularExpression(
                                   QStringLiteral("^") + p.letter + QStringLiteral(","))).value(0),
                               l.kept);
    ASSERT_TRUE(startWith(l, records));
    const QString unit = unitRecords();
    EXPECT_EQ(data(), unit) << "kept as the unit gave them";
    const QStringList named = namedValues(l.kept);
    ASSERT_EQ(gen1BoxTexts().size(), 1) << "named once, at the retrieve";
    expectNamesEach(gen1BoxTexts().at(0), named);
    // Those no window changes (the FK line's equipment bits) go back as they came and hold nothing.
    const QStringList held = outOfRangeValues(data(), ctx.records, OutOfRangeKind::HoldingSend);
    for (const QString& kept : l.keptLines)
        EXPECT_TRUE(listHas(ctx.note, kept)) << kept.toStdString() << "\n" << ctx.note.settingList.text().toStdString();
    closeEveryWindowWithDone();

    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    window->mnuwd_Click();
    ASSERT_EQ(gen1BoxTexts().size(), 1);
    EXPECT_TRUE(gen1BoxTexts().at(0).contains(QStringLiteral("accepts:\r\n") + held.join(QStringLiteral("\r\n"))
                                               + QStringLiteral("\r\nNothing was sent.")))
        << gen1BoxTexts().at(0).toStdString();
    EXPECT_TRUE(received().isEmpty());
    expectSavedAndReopened(named);
    for (const QString& kept : l.keptLines)
        EXPECT_TRUE(listHas(ctx.note, kept)) << kept.toStdString();
    closeEveryWindowWithDone();
    EXPECT_EQ(data(), unit);
}

// One edit in one editor changes its own field and no other: alarm 1's check, output 1's full
// scale.
TEST_P(LineRoundTrip, OneEditChangesOnlyItsField)
{
    forEachLine(&LineRoundTrip::oneEditChangesOnlyItsField);
}

void LineRoundTrip::oneEditChangesOnlyItsField(const RoundTripLine& l)
{
    ASSERT_TRUE(startWith(l, l.inRange));
    QString expected = data();
    editAlarmCheckAndOutputFull(expected);
}

// C, E and G longer than their layouts (a "7" and an empty field after them): every window
// and editor closed with Done leaves them; one edit in C (alarm 1's check) and one in E (output
// 1's full scale) change their own fields, and the fields after the layouts stay; the Send
// gives the unit the lines so.
TEST_P(LineRoundTrip, FieldsAfterTheLayoutsStayThroughEveryWindowAndAnEdit)
{
    forEachLine(&LineRoundTrip::fieldsAfterTheLayoutsStayThroughEveryWindow);
}

void LineRoundTrip::fieldsAfterTheLayoutsStayThroughEveryWindow(const RoundTripLine& l)
{
    QStringList records;
    for (const QString& r : l.inRange)
        records << (QStringLiteral("CEG").contains(r.at(0)) ? r + QStringLiteral("7,,") : r);
    ASSERT_TRUE(startWith(l, records));
    QString expected = data();
    for (const QString& r : records)
        if (r.endsWith(QStringLiteral("7,,")))
            EXPECT_TRUE(crlfLines(expected).contains(r)) << r.toStdString();
    closeEveryWindowWithDone();

    editAlarmCheckAndOutputFull(expected);

    sim.unit().clearLog();
    MsgBoxScript::clearRecords();
    MsgBoxScript::push(MsgBoxResult::Ok);
    window->mnuwd_Click();
    for (const QString& line : crlfLines(expected))
        EXPECT_EQ(sim.unit().record(line.at(0)).toStdString(), line.toStdString())
            << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
}

// The link is not what is tested here: the loopback alone.
INSTANTIATE_TEST_SUITE_P(Via, LineRoundTrip, testing::Values(Gen1Via::Tcp), gen1ViaName);
