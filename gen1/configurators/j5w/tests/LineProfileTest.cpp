// The three lines' profiles: levels, defaults and tables as data.
#include "gen1/common/RecordLineFraming.h"
#include "gen1/common/tests/FieldTexts.h"
#include "gen1/configurators/j5w/LineProfile.h"
#include "tests/J5wHost.h"

#include <gtest/gtest.h>

namespace {
// Every setting-list check below reads the list through this one helper, so an index such as
// five.at(6) counts from the list's first line.
QStringList linesOf(const QString& text)
{
    return j5wtest::crlfLines(text);
}
} // namespace

TEST(LineProfile, FirmwareGivesLevelAndPeakValleyCaption)
{
    // Each row pairs a profile and a firmware number with the level and peak/valley hourly flag
    // expected. Level does not rise with the last digits: J5W 5204 gives level 5, but 5202 and
    // 5205 give 6. J4W 4201 already gives pvHourly 1, where J5W 5201 gives 0.
    struct Case
    {
        LineProfile profile;
        int firmware, level, pvHourly;
    } cases[] = {
        {LineProfile::j5w(), 5201, 5, 0}, {LineProfile::j5w(), 5204, 5, 1}, {LineProfile::j5w(), 5205, 6, 1},
        {LineProfile::j5w(), 5202, 6, 1}, {LineProfile::j8w(), 8201, 5, 0}, {LineProfile::j8w(), 8204, 5, 1},
        {LineProfile::j8w(), 8205, 6, 1}, {LineProfile::j4w(), 4201, 5, 1}, {LineProfile::j4w(), 4204, 6, 1},
    };
    for (const Case& c : cases) {
        // The firmware is streamed so a failing row can be told from the others in the table.
        EXPECT_EQ(c.profile.levelFor(c.firmware), c.level) << c.firmware;
        EXPECT_EQ(c.profile.pvHourlyFor(c.firmware), c.pvHourly) << c.firmware;
    }
}

TEST(LineProfile, J5wDefaults)
{
    const LineProfile p = LineProfile::j5w();
    EXPECT_EQ(p.programTitle, QStringLiteral("Stelmarin KP-Z Configuration"));
    EXPECT_EQ(p.dataString5,
              QStringLiteral("W,-1,\r\nG,2,-40,0,1,1,0,0,0,0,\r\nF,1,5000,0,0,1,500,1000,2000,200,200,200,10,100,\r\n"
                             "C,0,20,700,10,0,20,750,10,0,20,800,10,0,20,850,10,0,20,900,10,0,20,950,10,\r\n"
                             "D,0,0,20,1000,10,0,20,1050,10,0,20,1100,10,0,20,1150,10,0,20,1200,10,\r\n"
                             "E,3,4000,20000,0,1600,3,4000,20000,0,1600,3,4000,20000,0,1600,\r\nI,0,\r\n"));
    EXPECT_EQ(p.dataString6, QString(p.dataString5).replace(QStringLiteral("I,0,\r\n"),
                                                            QStringLiteral("I,0,0,\r\nJ,1,0,0,1,1,0,0,1,1,0,0,0,0,0,0,1,1,0,0,1,1,0,0,\r\n")));

    const QStringList five = linesOf(p.settingList5);
    const QStringList six = linesOf(p.settingList6);
    // The list opens with 15 enable lines: alarms at indexes 0 to 11, then RTX 1 to 3 at 12 to 14.
    // That is why the block after them starts at index 15.
    EXPECT_EQ(five.mid(0, 3), (QStringList{QStringLiteral("ALARM 1: ENABLED"), QStringLiteral("ALARM 2: ENABLED"),
                                           QStringLiteral("ALARM 3: ENABLED")}));
    EXPECT_EQ(five.at(6), QStringLiteral("ALARM 7 (AUX): ENABLED"));
    EXPECT_EQ(five.at(7), QStringLiteral("ALARM 8 (SFR): ENABLED"));
    EXPECT_EQ(five.at(14), QStringLiteral("RTX 3: ENABLED"));
    EXPECT_EQ(five.mid(15, 9),
              (QStringList{QStringLiteral("DISPLAY CONSERVER: DISABLED"), QStringLiteral("DISPLAY FLASH: ENABLED"),
                           QStringLiteral("OPERATOR SETUP: ENABLED"), QStringLiteral("ALARM 8 (SFR) COIL STATUS: NORMALLY DE-ENERGIZED"),
                           QStringLiteral("RTD 1 OFFSET: 0 °C"), QStringLiteral("RTD 2 OFFSET: 0 °C"),
                           QStringLiteral("CHANNEL 2 TITLE: AMBIENT TEMPERATURE"), QStringLiteral("PEAK/VALLEY EVENT: CONTINUE"),
                           QStringLiteral("FLUID TYPE: MINERAL")}));
    EXPECT_EQ(six.at(17), QStringLiteral("SCALE RANGE: 200 °C"));
    EXPECT_EQ(six.at(24), QStringLiteral("DAY LIGHT SAVING: ENABLE"));
    EXPECT_EQ(five.last(), QStringLiteral("END"));
    EXPECT_EQ(six.last(), QStringLiteral("END"));
    // 15 enable lines, 8 or 10 system lines, 13 transformer lines, 12 setback and alarm time
    // lines at level 6, 11 alarms of 9 or 11 lines, 3 outputs of 5 lines, END.
    EXPECT_EQ(five.size(), 15 + 8 + 13 + 11 * 9 + 15 + 1);
    EXPECT_EQ(six.size(), 15 + 10 + 13 + 12 + 11 * 11 + 15 + 1);
    EXPECT_TRUE(six.contains(QStringLiteral("ALARM 7 (AUX) SET POINT: 100 °C")));
    EXPECT_TRUE(six.contains(QStringLiteral("ALARM 9 SET POINT: 105 °C")));
    EXPECT_TRUE(six.contains(QStringLiteral("ALARM 12 HYSTERESIS: 1 °C")));
    EXPECT_TRUE(six.contains(QStringLiteral("ALARM 1 TRIGGER: NONE")));
    EXPECT_FALSE(five.contains(QStringLiteral("ALARM 1 TRIGGER: NONE")));
    EXPECT_TRUE(six.contains(QStringLiteral("RTX 2 ZERO SCALE: 4000 µA")));
    EXPECT_TRUE(six.contains(QStringLiteral("SETBACK START DATE: 1/1")));

    // The retrieve order follows the records the level reads, so level 6 only adds J at the end.
    EXPECT_EQ(p.retrieveOrder(5), QStringLiteral("WCDEFGI"));
    EXPECT_EQ(p.retrieveOrder(6), QStringLiteral("WCDEFGIJ"));
}

TEST(LineProfile, OtherLinesDifferOnlyWhereTheirPartsSay)
{
    const LineProfile j5 = LineProfile::j5w();
    const LineProfile j8 = LineProfile::j8w();
    const LineProfile j4 = LineProfile::j4w();
    // J8W's level-6 defaults differ from J5W's in G's first field (2 becomes 1) and in an H,0
    // record placed before I. The retrieve order gains H in the same place.
    EXPECT_EQ(j8.dataString6, QString(j5.dataString6)
                                  .replace(QStringLiteral("G,2,"), QStringLiteral("G,1,"))
                                  .replace(QStringLiteral("I,0,0,"), QStringLiteral("H,0,\r\nI,0,0,")));
    EXPECT_EQ(j8.retrieveOrder(6), QStringLiteral("WCDEFGHIJ"));
    const QStringList j8List = linesOf(j8.settingList6);
    // The channel 3 block sits between RTD 3 OFFSET and DELAY TIME. It accounts for the four extra
    // lines J8W has over J5W at level 6.
    const int title = j8List.indexOf(QStringLiteral("CHANNEL 3 TITLE: MAIN TANK TEMPERATURE"));
    // ASSERT stops the test here, so the title - 1 and title + 3 lookups below never run with an
    // index of -1.
    ASSERT_GT(title, 0);
    EXPECT_EQ(j8List.at(title - 1), QStringLiteral("RTD 3 OFFSET: 0 °C"));
    EXPECT_EQ(j8List.at(title + 3), QStringLiteral("DELAY TIME: 0 SEC"));
    EXPECT_EQ(j8List.size(), linesOf(j5.settingList6).size() + 4);
    // J4W's level-5 defaults differ from J5W's only in W's value and in G's first two fields.
    EXPECT_EQ(j4.dataString5, QString(j5.dataString5)
                                  .replace(QStringLiteral("W,-1,"), QStringLiteral("W,-54542337,"))
                                  .replace(QStringLiteral("G,2,-40,"), QStringLiteral("G,1,0,")));
    const QStringList j4five = linesOf(j4.settingList5);
    const QStringList j4six = linesOf(j4.settingList6);
    // J4W has one unnumbered RTD OFFSET line. It follows PEAK/VALLEY EVENT at level 5 and DAY
    // LIGHT SAVING at level 6, in place of the numbered RTD lines.
    EXPECT_EQ(j4five.at(j4five.indexOf(QStringLiteral("PEAK/VALLEY EVENT: CONTINUE")) + 1), QStringLiteral("RTD OFFSET: 0 °C"));
    EXPECT_EQ(j4six.at(j4six.indexOf(QStringLiteral("DAY LIGHT SAVING: ENABLE")) + 1), QStringLiteral("RTD OFFSET: 0 °C"));
    EXPECT_FALSE(j4six.contains(QStringLiteral("RTD 1 OFFSET: 0 °C")));
    EXPECT_EQ(j4.fileNewOrder.first(), ParameterWindow::System);
    EXPECT_FALSE(j4.tableSubmenu);
    EXPECT_TRUE(j4.titleRules.isEmpty());
    // Only the last entries of the source tables are pinned. J8W's last alarm source code (9)
    // differs from J5W's (5).
    EXPECT_EQ(j5.alarmSources.last().word, QStringLiteral("BOTTOM"));
    EXPECT_EQ(j5.alarmSources.last().code, 5);
    EXPECT_EQ(j8.alarmSources.last().code, 9);
    EXPECT_EQ(j8.rtxSources.last().option, 8);
}

// The records each line reads at each level, with their field counts: the layouts a unit's
// answer, an opened file and a sent line are held to.
TEST(LineProfile, RecordLayoutsOfEveryLine)
{
    // Renders each record as its letter followed by its field counts joined by '/', with records
    // separated by spaces. A record with one count reads like "C24".
    const auto layoutText = [](const RecordLayouts& layouts) {
        QStringList parts;
        for (const RecordLayout& r : layouts.records) {
            QStringList counts;
            for (int n : r.fieldCounts)
                counts << QString::number(n);
            parts << r.letter + counts.join(QLatin1Char('/'));
        }
        return parts.join(QLatin1Char(' '));
    };
    const struct { const char* name; LineProfile profile; int level; const char* layouts; } cases[] = {
        {"J5W 5", LineProfile::j5w(), 5, "W1 C24 D21 E15 F13 G9 I1"},
        {"J5W 6", LineProfile::j5w(), 6, "W1 C24 D21 E15 F13 G9 I2 J23"},
        {"J8W 5", LineProfile::j8w(), 5, "W1 C24 D21 E15 F13 G9 H1 I1"},
        {"J8W 6", LineProfile::j8w(), 6, "W1 C24 D21 E15 F13 G9 H1 I2 J23"},
        {"J4W 6", LineProfile::j4w(), 6, "W1 C24 D21 E15 F13 G9 I2 J23"},
        {"JVW", LineProfile::jvw(), 6, "W1 C24 D21 E15 G9 I24"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layoutText(c.profile.recordLayouts(c.level)), QString::fromLatin1(c.layouts)) << c.name;
}

// Every field of every record each line reads, from a file or a unit, is a whole number a Long
// holds: each text of the table in each field of the line's defaults is taken or refused by
// its record and field.
TEST(LineProfile, EveryFieldOfEveryRecordIsAWholeNumber)
{
    const struct { const char* name; LineProfile profile; int level; } lines[] = {
        {"J5W 5", LineProfile::j5w(), 5}, {"J5W 6", LineProfile::j5w(), 6}, {"J8W 5", LineProfile::j8w(), 5},
        {"J8W 6", LineProfile::j8w(), 6}, {"J4W 5", LineProfile::j4w(), 5}, {"J4W 6", LineProfile::j4w(), 6},
        {"JVW", LineProfile::jvw(), 6},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.name);
        const RecordLayouts layouts = l.profile.recordLayouts(l.level);
        const QString data = l.profile.defaultDataString(l.level);
        // The defaults must be refused by nothing before any field is changed. An ASSERT failure
        // leaves the whole test, skipping the lines that follow in the table.
        ASSERT_EQ(dataStringRefusal(data, layouts), QString());
        // The callback receives each altered data string and returns its refusal, so the helper
        // can check whether that text was taken or refused. The callback also checks that
        // noteSendable is true exactly when the refusal is empty.
        gen1test::expectEveryFieldOfEveryRecord(data, layouts, [&](const QString& changed) {
            // Send refuses what the open refuses, before anything goes out.
            const QString refusal = dataStringRefusal(changed, layouts);
            EXPECT_EQ(noteSendable(changed, l.level, layouts), refusal.isEmpty());
            return refusal;
        });
    }
}

// Every field of every record each line reads has its range, the one the window that edits it
// keeps to (a range that holds on a condition has its counterpart for the other case): a value
// past it is named where it enters and refused by the Send. The enable mask keeps every bit.
TEST(LineProfile, EveryFieldOfEveryLayoutHasARange)
{
    const LineProfile profiles[] = {LineProfile::j5w(), LineProfile::j8w(), LineProfile::j4w(), LineProfile::jvw()};
    for (const LineProfile& profile : profiles) {
        // Every format level of each profile is checked, including JVW's, whose levels come from
        // formatLevels rather than a fixed list.
        for (int level : profile.formatLevels()) {
            SCOPED_TRACE(profile.programName.toStdString() + " level " + std::to_string(level));
            const RecordLayouts layouts = profile.recordLayouts(level);
            const QString data = profile.defaultDataString(level);
            // The defaults must sit inside every range before one field is pushed past its range.
            EXPECT_EQ(outOfRangeValues(data, layouts), QStringList());
            QStringList lines = data.split(QStringLiteral("\r\n"));
            for (const RecordLayout& record : layouts.records) {
                // Only the first field count of a record is walked, fields 1 to
                // fieldCounts.first().
                for (int field = 1; field <= record.fieldCounts.first(); ++field) {
                    const std::string where = QStringLiteral("%1%2").arg(record.letter).arg(field).toStdString();
                    QList<FieldRange> own;
                    for (const FieldRange& r : layouts.ranges)
                        if (r.letter == record.letter && r.field == field)
                            own << r;
                    ASSERT_FALSE(own.isEmpty()) << where << " has no range";
                    // A field counts as covered in any of three cases: a range is unconditional
                    // (whenField 0); a range applies when the condition field holds none of an
                    // empty set, which always holds; or two ranges share a condition but differ in
                    // whenNot, so together they cover every value of the condition field.
                    const bool covered = std::any_of(own.cbegin(), own.cend(), [&](const FieldRange& a) {
                        // "None of no values" holds always.
                        return a.whenField == 0 || (a.whenNot && a.whenValues.isEmpty()) || std::any_of(own.cbegin(), own.cend(), [&](const FieldRange& b) {
                                   return a.whenField == b.whenField && a.whenMask == b.whenMask
                                       && a.whenValues == b.whenValues && a.whenNot != b.whenNot;
                               });
                    });
                    EXPECT_TRUE(covered) << where << " has a range only on a condition";
                    // Worked: ranges with highs 100 and 250 give high 250, so 251 lies past every
                    // range the field has.
                    qint64 high = own.first().high;
                    for (const FieldRange& r : own)
                        high = std::max(high, r.high);
                    // When high is already at the qint32 maximum, no larger value fits, so the
                    // field is skipped. The enable mask, which keeps every bit, is one such field.
                    if (high >= std::numeric_limits<qint32>::max())
                        continue;
                    QStringList changed = lines;
                    // Every line of the record's letter gets the changed field, leaving all other
                    // records at their defaults.
                    for (QString& line : changed)
                        if (line.startsWith(record.letter + QLatin1Char(',')))
                            line = gen1test::withFieldText(line, field, QString::number(high + 1));
                    // The message must name this record and field; the open parenthesis marks
                    // where the rest of the message begins.
                    const QString named = QStringLiteral("The %1 record, field %2 (").arg(record.letter).arg(field);
                    const QStringList outside = outOfRangeValues(changed.join(QStringLiteral("\r\n")), layouts);
                    // The check asks for any match rather than exactly one, because raising one
                    // field can also put a field that depends on it out of range.
                    EXPECT_TRUE(std::any_of(outside.cbegin(), outside.cend(),
                                            [&](const QString& line) { return line.startsWith(named); }))
                        << where << " past " << high << ": " << outside.join(QLatin1Char('|')).toStdString();
                }
            }
        }
    }
}

// A day is checked against its month, February taking the 29th as the pickers do: 02/30 and
// 04/31 are named, 02/29 and 04/30 are not, in record J of the J lines and record I of the FK line.
TEST(LineProfile, ADayIsCheckedAgainstItsMonth)
{
    // Each row gives the record holding the date and the field number of its month; the day is
    // read from the field after it.
    const struct { LineProfile profile; QChar letter; int month; } lines[] = {
        {LineProfile::j5w(), QLatin1Char('J'), 4}, {LineProfile::j8w(), QLatin1Char('J'), 4},
        {LineProfile::j4w(), QLatin1Char('J'), 16}, {LineProfile::jvw(), QLatin1Char('I'), 17},
    };
    // The named flag says whether the date must be reported. February takes the 29th and April the
    // 30th, so 02/30 and 04/31 are named, while 02/29, 04/30 and 12/31 are not.
    const struct { int month, day; bool named; } dates[] = {{2, 30, true}, {4, 31, true}, {2, 29, false}, {4, 30, false},
                                                            {12, 31, false}};
    for (const auto& l : lines) {
        const RecordLayouts layouts = l.profile.recordLayouts(6);
        for (const auto& d : dates) {
            // Each date starts again from the level-6 defaults, so only this month and day differ
            // from them.
            QStringList data = l.profile.dataString6.split(QStringLiteral("\r\n"));
            for (QString& line : data)
                if (line.startsWith(l.letter + QLatin1Char(','))) {
                    line = gen1test::withFieldText(line, l.month, QString::number(d.month));
                    line = gen1test::withFieldText(line, l.month + 1, QString::number(d.day));
                }
            const QStringList outside = outOfRangeValues(data.join(QStringLiteral("\r\n")), layouts);
            const std::string name = l.profile.programName.toStdString() + " " + std::to_string(d.month) + "/" +
                std::to_string(d.day);
            if (!d.named) {
                EXPECT_EQ(outside, QStringList()) << name;
                continue;
            }
            // Exactly one value must be named, and it is the day in field month + 1, not the
            // month.
            ASSERT_EQ(outside.size(), 1) << name;
            EXPECT_TRUE(outside.at(0).startsWith(QStringLiteral("The %1 record, field %2 (").arg(l.letter).arg(l.month + 1)))
                << name;
            // Only months 2 and 4 are named, so the allowed top is 29 for February and 30
            // otherwise.
            EXPECT_TRUE(outside.at(0).endsWith(QStringLiteral(" holds %1, where 1 to %2 (month %3 in field %4) is allowed.")
                                                   .arg(d.day)
                                                   .arg(d.month == 2 ? 29 : 30)
                                                   .arg(d.month)
                                                   .arg(l.month)))
                << name << ": " << outside.at(0).toStdString();
        }
    }
}
