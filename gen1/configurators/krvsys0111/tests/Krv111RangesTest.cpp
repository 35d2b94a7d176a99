// The range table of this program's records: every field of every layout has a range, the
// default document fits it and every line it names is a line of the setting list; values
// outside it, days past their month and set points past the scale range among them, are
// named; and what an apply keeps of them.
#include "gen1/common/ConfigNote.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/tests/FieldTexts.h"
#include "gen1/configurators/krvsys0111/Krv111Defaults.h"
#include "gen1/configurators/krvsys0111/Krv111File.h"
#include "gen1/configurators/krvsys0111/Krv111Ranges.h"

#include <gtest/gtest.h>

namespace {
// The default data string with fields of a record replaced (field number, text).
QString withFields(QChar letter, const QList<std::pair<int, QString>>& fields)
{
    const QString data = krv111DefaultDataString();
    QString line = gen1test::recordLineOf(data, letter);
    for (const auto& [field, text] : fields)
        line = gen1test::withFieldText(line, field, text);
    return gen1test::withRecordLine(data, letter, line);
}
} // namespace

TEST(Krv111Ranges, EveryFieldOfEveryLayoutHasARange)
{
    const RecordLayouts layouts = krv111FileLayouts();
    ASSERT_EQ(layouts.letters(), QStringLiteral("CDEFGHWJ"));
    for (const RecordLayout& record : layouts.records)
        for (int count : record.fieldCounts)
            for (int field = 1; field <= count; ++field) {
                const bool ranged = std::any_of(layouts.ranges.cbegin(), layouts.ranges.cend(), [&](const FieldRange& r) {
                    return r.letter == record.letter && r.field == field;
                });
                EXPECT_TRUE(ranged) << QString(record.letter).toStdString() << " field " << field;
            }
    // The present layout's ranges are the ones the open, the retrieve and the Send judge by;
    // a model without windings neither shows nor edits record F, and holds it to none.
    EXPECT_EQ(krv111RecordLayouts().ranges.size(), krv111Ranges().size());
    const QList<FieldRange> withoutWindings = krv111FieldRanges(false);
    EXPECT_TRUE(std::none_of(withoutWindings.cbegin(), withoutWindings.cend(),
                             [](const FieldRange& r) { return r.letter == QLatin1Char('F'); }));
    EXPECT_EQ(withoutWindings.size(), krv111Ranges().size() - 25);
}

TEST(Krv111Ranges, TheDefaultsFitAndEveryNamedLineIsInTheList)
{
    EXPECT_TRUE(outOfRangeValues(krv111DefaultDataString(), krv111RecordLayouts()).isEmpty());
    for (bool mainTank : {false, true}) {
        const QString list = krv111DefaultSettingList(mainTank);
        for (const Krv111Range& r : krv111Ranges())
            if (!r.listLabel.isEmpty())
                EXPECT_TRUE(list.contains(QStringLiteral("\r\n") + r.listLabel)) << r.listLabel.toStdString();
    }
}

TEST(Krv111Ranges, ValuesOutsideTheirRangesAreNamed)
{
    const QChar c('C'), d('D'), e('E'), f('F'), g('G'), h('H'), j('J');
    const QString current = QString::number(5 * 256);
    struct Case
    {
        const char* what;
        QString data;
        QStringList named;
    };
    const Case cases[] = {
        {"scale range 2", withFields(g, {{12, "2"}}),
         {"The G record, field 12 (scale range), holds 2, where 0 to 1 is allowed."}},
        {"channel 1 title 0", withFields(g, {{14, "0"}}),
         {"The G record, field 14 (channel 1 title), holds 0, where 1 to 8 is allowed."}},
        {"250.0 °C on the 200 °C scale", withFields(c, {{2, "2100"}}),
         {"The C record, field 2 (alarm 1 set point), holds 2100, where -400 to 2000 (G field 12 holding 0) is allowed."}},
        {"250.0 °C on the 250 °C scale", withFields(g, {{12, "1"}}).replace(QStringLiteral("C,0,700,"), QStringLiteral("C,0,2500,")),
         {}},
        {"a current set point below 0", withFields(c, {{1, current}, {2, "-5"}}),
         {"The C record, field 2 (alarm 1 set point), holds -5, where 0 to 199998 is allowed."}},
        {"a current set point of the largest Long", withFields(c, {{1, current}, {2, "2147483647"}}),
         {"The C record, field 2 (alarm 1 set point), holds 2147483647, where 0 to 199998 is allowed."}},
        {"a current set point of 3000 A", withFields(c, {{1, current}, {2, "3000"}}), {}},
        {"a module input's code as an alarm's source", withFields(c, {{6, QString::number(16 * 256)}}),
         {"The C record, field 6 (alarm 2 source, bits 8 to 13), holds 16, where 0 to 14, 20, 21 or 22 is allowed."}},
        {"operate relay 13", withFields(c, {{1, "13"}}),
         {"The C record, field 1 (alarm 1 operate relay, bits 0 to 3), holds 13, where 0 to 12 is allowed."}},
        {"an older file's none", withFields(c, {{1, QString::number(20 * 256)}}), {}},
        {"equipment 7", withFields(d, {{1, "224"}}),
         {"The D record, field 1 (relay 1 connected equipment, bits 5 to 7), holds 7, where 0 to 5 is allowed."}},
        // A field is named once, however many of its ranges (the word's and its parts') it
        // falls outside.
        {"a relay word of bits no part holds", withFields(d, {{5, "4095"}}),
         {"The D record, field 5 (relay 3 word), holds 4095, where 0 to 255 is allowed."}},
        {"a percent cooling as it comes", withFields(d, {{2, "-12345"}}), {}},
        {"a retransmit reference past the scale", withFields(e, {{5, "2010"}}),
         {"The E record, field 5 (RTX 1 full reference), holds 2010, where -400 to 2000 (G field 12 holding 0) is allowed."}},
        {"a power rating of 1000 MVA", withFields(f, {{10, "100000"}}),
         {"The F record, field 10 (power rating), holds 100000, where 0 to 99999 is allowed."}},
        {"a threshold above the input's full scale", withFields(h, {{5, "1501"}}),
         {"The H record, field 5 (PYRX 1 threshold high), holds 1501, where 0 to 1500 (field 2) is allowed."}},
        // A full scale no input range of its kind offers; amps AC and a dry contact take any.
        {"volts DC of full scale 10000", withFields(h, {{1, "2048"}, {2, "10000"}, {5, "900"}}),
         {"The H record, field 2 (PYRX 1 full scale of kind 1, V DC), holds 10000, where 500, 1500, 3000 or 7500 is "
          "allowed."}},
        {"milliamperes DC of full scale 2000", withFields(h, {{1, QString::number(3 * 2048)}, {2, "2000"}}), {}},
        {"volts AC of full scale 7500", withFields(h, {{1, "0"}, {2, "7500"}, {5, "900"}}),
         {"The H record, field 2 (PYRX 1 full scale of kind 0, V AC), holds 7500, where 500, 1500 or 3000 is allowed."}},
        {"amps AC of full scale 1234", withFields(h, {{1, QString::number(2 * 2048)}, {2, "1234"}, {5, "900"}}), {}},
        {"a dry contact of full scale 0", withFields(h, {{1, QString::number(4 * 2048)}, {2, "0"}, {4, "0"}, {5, "0"}, {6, "0"}}), {}},
        {"02/29", withFields(j, {{16, "2"}, {17, "29"}}), {}},
        {"02/30", withFields(j, {{16, "2"}, {17, "30"}}),
         {"The J record, field 17 (alarm time calendar start day), holds 30, where 1 to 29 (month 2 in field 16) is allowed."}},
        {"04/30", withFields(j, {{8, "4"}, {9, "30"}}), {}},
        {"04/31", withFields(j, {{8, "4"}, {9, "31"}}),
         {"The J record, field 9 (setback stop day), holds 31, where 1 to 30 (month 4 in field 8) is allowed."}},
        {"the hour 24", withFields(j, {{12, "24"}}),
         {"The J record, field 12 (alarm time daily start hour), holds 24, where 0 to 23 is allowed."}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(outOfRangeValues(k.data, krv111RecordLayouts()), k.named) << k.what;
}

// A module input's full scale that no range offers holds the Send while the option window
// shows the input's PYRX item, whose window can choose a range; while it hides the item no
// window can, and the value is named and goes back as it came.
TEST(Krv111Ranges, AModuleInputNoWindowShowsHoldsNoSend)
{
    struct Case
    {
        const char* what;
        int model;
        bool module;
        int input;
        QString w;
        bool holds;
        qint32 installed = kAllPyrxInputs;
    };
    const QString w = QStringLiteral("W,-1,8159231,8331263,");
    const Case cases[] = {
        {"NVB with the module", 6, true, 1, w, true},
        {"NVB without the module", 6, false, 1, w, false},
        {"KP/NVB, input 2 giving winding 2's current", 8, true, 2, w, false},
        {"KP/NVB, input 2 a general input", 8, true, 2, QStringLiteral("W,-1,8159231,8347647,"), true},
        {"KP/NVB, input 1, always winding 1's current", 8, true, 1, QStringLiteral("W,-1,8159231,8339455,"), false},
        {"NVB, input 2 disabled", 6, true, 2, QStringLiteral("W,-1,8159229,8331263,"), false},
        {"NVB, input 7 disabled", 6, true, 7, QStringLiteral("W,-32769,8159231,8331263,"), false},
        {"NVB, input 7 not installed", 6, true, 7, w, false, kAllPyrxInputs & ~(1 << 15)},
    };
    for (const Case& k : cases) {
        ModelFlags flags = modelFlagsOf(k.model, k.module);
        if (k.module)
            flags.pyrxMask = k.installed;
        RecordLayouts layouts = krv111RecordLayouts();
        layouts.ranges = krv111ModelRanges(flags);
        const int first = 8 * (k.input - 1) + 1;
        const QString data = gen1test::withRecordLine(withFields(QLatin1Char('H'), {{first, "2048"}, {first + 1, "10000"}}),
                                                      QLatin1Char('W'), k.w);
        const QStringList named{QStringLiteral("The H record, field %1 (PYRX %2 full scale of kind 1, V DC), holds 10000, "
                                               "where 500, 1500, 3000 or 7500 is allowed.")
                                    .arg(first + 1)
                                    .arg(k.input)};
        EXPECT_EQ(outOfRangeValues(data, layouts, OutOfRangeKind::HoldingSend), k.holds ? named : QStringList()) << k.what;
        EXPECT_EQ(outOfRangeValues(data, layouts, OutOfRangeKind::KeptAsTheyCame), k.holds ? QStringList() : named)
            << k.what;
    }
}

// An apply that writes another value over one the user did not edit: the value comes back as
// it came ("+10" too), in range or not, and the line of one outside its range reads "Error"; an
// edited value is the apply's.
TEST(Krv111Ranges, AnApplyKeepsWhatItDidNotEdit)
{
    Gen1Context ctx;
    ctx.records = krv111RecordLayouts();
    ctx.note.settingList.setText(krv111DefaultSettingList(false));
    const QString c = QStringLiteral("C,");
    const auto start = [&] {
        ctx.note.dataString.setText(withFields(QLatin1Char('C'), {{2, "99999"}, {3, "+10"}}));
    };
    const auto apply = [&] {
        setSys(ctx.note.dataString, ctx.cfgLevel, c, QStringLiteral("99990"), 2);
        setSys(ctx.note.dataString, ctx.cfgLevel, c, QStringLiteral("20"), 3);
    };
    start();
    KeptValues kept(ctx, {});
    apply();
    kept.restore();
    EXPECT_EQ(recordFieldText(ctx.note.dataString.text(), QLatin1Char('C'), 2), QStringLiteral("99999"));
    EXPECT_EQ(recordFieldText(ctx.note.dataString.text(), QLatin1Char('C'), 3), QStringLiteral("+10"));
    EXPECT_TRUE(ctx.note.settingList.text().contains(QStringLiteral("\r\nALARM 1 SET POINT: Error\r\n")));

    start();
    KeptValues edited(ctx, {{QLatin1Char('C'), 2}});
    apply();
    edited.restore();
    EXPECT_EQ(recordFieldText(ctx.note.dataString.text(), QLatin1Char('C'), 2), QStringLiteral("99990"));
    EXPECT_EQ(recordFieldText(ctx.note.dataString.text(), QLatin1Char('C'), 3), QStringLiteral("+10"));

    // Of a packed word only the edited bits are the apply's.
    start();
    EditedFields trigger;
    trigger.insert({QLatin1Char('C'), 1}, 0x30);
    KeptValues part(ctx, trigger);
    setSys(ctx.note.dataString, ctx.cfgLevel, c, QStringLiteral("16"), 1);
    part.restore();
    EXPECT_EQ(recordFieldText(ctx.note.dataString.text(), QLatin1Char('C'), 1), QStringLiteral("16"));
    ctx.note.dataString.setText(withFields(QLatin1Char('C'), {{1, "4353"}}));
    KeptValues source(ctx, trigger);
    setSys(ctx.note.dataString, ctx.cfgLevel, c, QStringLiteral("33"), 1);
    source.restore();
    EXPECT_EQ(recordFieldText(ctx.note.dataString.text(), QLatin1Char('C'), 1), QStringLiteral("4385"));   // source 17 and relay 1 kept, trigger Calendar

    // A value the window reports it cannot show is kept alike, as it came.
    start();
    KeptValues unshown(ctx, {}, {{{QLatin1Char('C'), 3}, QStringLiteral("ALARM 1 HYSTERESIS: ")}});
    apply();
    unshown.restore();
    EXPECT_EQ(recordFieldText(ctx.note.dataString.text(), QLatin1Char('C'), 3), QStringLiteral("+10"));
    EXPECT_TRUE(ctx.note.settingList.text().contains(QStringLiteral("\r\nALARM 1 HYSTERESIS: Error\r\n")));
}
