// The J5W, J8W, J4W and JVW configurators fed the table of field texts in one record: from
// the program's own saved file opened again, and from the simulated unit's answer to Retrieve
// Data, and in the unit's identity answer. A field that begins with no number the reader takes
// is refused at the open with a box naming the record and the field, and is a bad reply from
// the unit; either way the document stays as it was. A field that does is read as that number
// (rounded half to even, 2^31 and above the negative Long); one not in its plain form (" 700",
// "700.0", "1x0") is named once and kept: its line goes back as it came. So is a record longer
// than its layout, whatever the fields after the layout hold (empty, or no number at all) but
// a capital letter or a separator byte, which a search of the data string would misread.
#include "gen1/common/RecordLineFraming.h"
#include "gen1/common/tests/FieldTexts.h"
#include "tests/J5wSimHost.h"

using namespace j5wtest;
using gen1test::FieldText;
using gen1test::kFieldTexts;

namespace {
const QString kCommError = QStringLiteral("Communication Error. Check connection and try again.");
const QString kCannot = QStringLiteral("This configuration file cannot be opened.\r\n");

QByteArray recordQuery(QChar letter)
{
    return summedFrame(QByteArray(":00QDD") + char(letter.unicode()) + ',');
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
} // namespace

class FieldTextsExchange : public SimHost
{
protected:
    bool startOf(const LineProfile& profile, const QString& model, int firmware, int revision = 1)
    {
        SimIdentity identity = Gen1SimTest::defaultIdentity();
        identity.firmware = firmware;
        identity.revision = revision;
        identity.model = profile.modelType;
        return startLine(GetParam(), identity, profile,
                         QStringLiteral(" %1,0,%2, %3, %4").arg(profile.modelType).arg(model).arg(firmware).arg(revision));
    }

    struct Document
    {
        QString data, list, caption;
        bool changed = false;
    };
    Document document() const
    {
        return {data(), ctx.note.settingList.text(), window->windowTitle(), window->document().changed()};
    }
    void expectDocument(const Document& before) const
    {
        EXPECT_EQ(data(), before.data);
        EXPECT_EQ(ctx.note.settingList.text(), before.list);
        EXPECT_EQ(window->windowTitle(), before.caption);
        EXPECT_EQ(window->document().changed(), before.changed);
    }

    // Each text of the table in field n of the letter's record: in the program's own saved
    // file, opened with File > Open, and in the unit's answer to Retrieve Data.
    void expectFieldTexts(QChar letter, int n)
    {
        const QString own = dir.filePath(QStringLiteral("own.txt"));
        ASSERT_TRUE(window->document().SaveFileAs(own));
        const QString ownText = QString::fromLatin1(fileBytes(own));
        const QString unitRecord = sim.unit().record(letter);
        ASSERT_FALSE(unitRecord.isEmpty());
        for (const FieldText& t : kFieldTexts) {
            if (!gen1test::keepsFieldCount(unitRecord, n, t.text))
                continue;
            SCOPED_TRACE(t.name);
            // The file.
            const QString fileLine = gen1test::withFieldText(gen1test::recordLineOf(ownText, letter), n, t.text);
            const QString path = dir.filePath(QStringLiteral("field.txt"));
            ASSERT_TRUE(writeBytes(path, gen1test::withRecordLine(ownText, letter, fileLine).toLatin1()));
            Document before = document();
            MsgBoxScript::clearRecords();
            EXPECT_EQ(window->document().openNoteFile(path), t.taken);
            if (t.taken) {
                EXPECT_EQ(gen1test::recordLineOf(ctx.note.savedCopy, letter), fileLine);
                expectNamedAsItCame(letter, n, t);
            } else {
                ASSERT_EQ(gen1BoxTexts().size(), 1);
                const QString box = gen1BoxTexts().first();
                EXPECT_TRUE(box.startsWith(kCannot + QStringLiteral("The ") + letter + QStringLiteral(" record \"")))
                    << box.toStdString();
                EXPECT_TRUE(box.endsWith(gen1test::fieldRefusalEnd(n, t.text))) << box.toStdString();
                expectDocument(before);
            }

            // The unit.
            sim.unit().setRecord(gen1test::withFieldText(unitRecord, n, t.text));
            sim.unit().clearLog();
            MsgBoxScript::clearRecords();
            ctx.progress.clearSteps();
            before = document();
            window->mnurd_Click();
            const QList<QByteArray> wire = received();
            if (t.taken) {
                EXPECT_FALSE(gen1BoxTexts().contains(kCommError)) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(wire.count(recordQuery(letter)), 1);
                ASSERT_FALSE(ctx.progress.steps().isEmpty());
                EXPECT_EQ(ctx.progress.steps().last().message, QStringLiteral("Done!"));
                EXPECT_EQ(gen1test::recordLineOf(data(), letter), gen1test::withFieldText(unitRecord, n, t.text));
                expectNamedAsItCame(letter, n, t);
                // What goes out is the line as it came (unless a value outside its range holds
                // the Send).
                const SendPlan plan = planSend(ctx, data());
                if (plan.refusal.isEmpty())
                    EXPECT_TRUE(plan.lines.contains(gen1test::withFieldText(unitRecord, n, t.text)));
                else
                    EXPECT_TRUE(plan.refusal.contains(QStringLiteral("outside the ranges"))) << plan.refusal.toStdString();
            } else {
                // A bad reply: asked three times, then the box of a bad reply.
                EXPECT_EQ(gen1BoxTexts(), QStringList{kCommError});
                EXPECT_EQ(wire.count(recordQuery(letter)), 3);
                EXPECT_EQ(wire.last(), recordQuery(letter));
                expectDocument(before);
            }
            sim.unit().setRecord(unitRecord);
        }
    }

    // A text not in its number's plain form is named once in the read's box, with the number
    // it is read as.
    void expectNamedAsItCame(QChar letter, int n, const FieldText& t) const
    {
        const QString named = QStringLiteral("The %1 record, field %2, holds \"%3\", read as ").arg(letter).arg(n).arg(t.text);
        EXPECT_EQ(gen1BoxTexts().join(QLatin1Char('|')).count(named), t.textKept ? 1 : 0)
            << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
    }

    // The letter's record longer than its layout, from the unit and in a file: read, named once
    // (a field after the layout in another form than its plain one too, or empty, or no number
    // at all), and written back as it came, by Send Data to the unit and in a saved file alike,
    // a byte above 127 too. A field there that a search of the data string would misread (a
    // capital letter, a record's key; a separator byte, a data string's end) is a bad reply,
    // and refuses the file.
    // everyText: the whole table of fields after the layout, each sent to the unit, and the fields
    // refused (a program whose own defaults a Send takes); else three of them, in the Send's plan.
    void expectLongerRecord(QChar letter, bool everyText = false)
    {
        const QString unitRecord = sim.unit().record(letter);
        QString ownText;   // the program's own file, a hand's starting point
        if (everyText) {
            const QString own = dir.filePath(QStringLiteral("own.txt"));
            ASSERT_TRUE(window->document().SaveFileAs(own));
            ownText = QString::fromLatin1(fileBytes(own));
        }
        QStringList extras{QStringLiteral("7,"), QStringLiteral("0,7.5,"), QStringLiteral("7") + QChar(0xB0) + QLatin1Char(',')};
        if (everyText)
            extras << QStringLiteral(",") << QStringLiteral("x,") << QStringLiteral(" ,") << QStringLiteral("1x,")
                   << QStringLiteral("7,,x y,");
        for (const QString& extra : extras) {
            SCOPED_TRACE(extra.toStdString());
            const QString longer = unitRecord + extra;
            sim.unit().setRecord(longer);
            sim.unit().clearLog();
            MsgBoxScript::clearRecords();
            ctx.progress.clearSteps();
            window->mnurd_Click();
            EXPECT_EQ(received().count(recordQuery(letter)), 1);
            EXPECT_FALSE(gen1BoxTexts().contains(kCommError));
            EXPECT_EQ(gen1test::recordLineOf(data(), letter), longer);
            const int count = int(extra.count(QLatin1Char(',')));
            const QString named = QStringLiteral("The %1 record holds %2 after its layout of %3: %4.")
                                      .arg(letter)
                                      .arg(count == 1 ? QStringLiteral("1 field") : QStringLiteral("%1 fields").arg(count))
                                      .arg(recordFieldCount(unitRecord))
                                      .arg(quotedForMessage(extra.chopped(1)));
            EXPECT_EQ(gen1BoxTexts().join(QLatin1Char('|')).count(named), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_FALSE(gen1BoxTexts().join(QLatin1Char('|')).contains(QStringLiteral("holds \"7.5\"")))
                << "named with the fields after the layout, not again on its own";
            const QString saved = dir.filePath(QStringLiteral("longer.txt"));
            ASSERT_TRUE(window->document().SaveFileAs(saved));
            EXPECT_EQ(gen1test::recordLineOf(QString::fromLatin1(fileBytes(saved)), letter), longer);
            MsgBoxScript::clearRecords();
            EXPECT_TRUE(window->document().openNoteFile(saved));
            EXPECT_EQ(gen1BoxTexts().join(QLatin1Char('|')).count(named), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(gen1test::recordLineOf(data(), letter), longer);
            EXPECT_TRUE(planSend(ctx, data()).lines.contains(longer));
            if (!everyText)
                continue;
            // A file made by hand, the program's own with the longer line: the same.
            const QString hand = dir.filePath(QStringLiteral("hand.txt"));
            ASSERT_TRUE(writeBytes(hand, gen1test::withRecordLine(ownText, letter, longer).toLatin1()));
            MsgBoxScript::clearRecords();
            EXPECT_TRUE(window->document().openNoteFile(hand));
            EXPECT_EQ(gen1BoxTexts().join(QLatin1Char('|')).count(named), 1) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(gen1test::recordLineOf(data(), letter), longer);
            // Send Data of the opened file gives the unit the line byte for byte.
            sim.unit().setRecord(unitRecord);
            MsgBoxScript::clearRecords();
            MsgBoxScript::push(MsgBoxResult::Ok);
            window->mnuwd_Click();
            EXPECT_EQ(sim.unit().record(letter), longer) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
        }
        sim.unit().setRecord(unitRecord);
        if (!everyText)
            return;
        window->mnurd_Click();
        for (const QString& extra : {QStringLiteral("xF,"), QStringLiteral("7") + QChar(0xF9) + QLatin1Char(',')}) {
            SCOPED_TRACE(extra.toStdString());
            const QString longer = unitRecord + extra;
            sim.unit().setRecord(longer);
            sim.unit().clearLog();
            MsgBoxScript::clearRecords();
            const Document before = document();
            window->mnurd_Click();
            EXPECT_EQ(gen1BoxTexts(), QStringList{kCommError});
            EXPECT_EQ(received().count(recordQuery(letter)), 3);
            expectDocument(before);
            const QString path = dir.filePath(QStringLiteral("misread.txt"));
            ASSERT_TRUE(writeBytes(path, gen1test::withRecordLine(ownText, letter, longer).toLatin1()));
            MsgBoxScript::clearRecords();
            EXPECT_FALSE(window->document().openNoteFile(path));
            ASSERT_EQ(gen1BoxTexts().size(), 1);
            EXPECT_TRUE(gen1BoxTexts().first().startsWith(kCannot)) << gen1BoxTexts().first().toStdString();
            expectDocument(before);
        }
        sim.unit().setRecord(unitRecord);
    }

    // Each text of the table in field n of the unit's "V" answer: refused as a bad reply by
    // Retrieve Data before any record is asked, or taken.
    void expectIdentityFieldTexts(int n)
    {
        const QString identity = sim.unit().record(QLatin1Char('V'));
        for (const FieldText& t : kFieldTexts) {
            if (!gen1test::keepsFieldCount(identity, n, t.text))
                continue;
            SCOPED_TRACE(t.name);
            sim.unit().setRecord(gen1test::withFieldText(identity, n, t.text));
            sim.unit().clearLog();
            MsgBoxScript::clearRecords();
            const Document before = document();
            window->mnurd_Click();
            const QList<QByteArray> wire = received();
            if (t.taken) {
                EXPECT_FALSE(gen1BoxTexts().contains(kCommError)) << gen1BoxTexts().join(QLatin1Char('|')).toStdString();
                EXPECT_EQ(wire.count(recordQuery(QLatin1Char('V'))), 1);
            } else {
                EXPECT_EQ(gen1BoxTexts(), QStringList{kCommError});
                EXPECT_EQ(wire.count(recordQuery(QLatin1Char('V'))), 3);
                EXPECT_EQ(wire.last(), recordQuery(QLatin1Char('V')));
                expectDocument(before);
            }
        }
        sim.unit().setRecord(identity);
    }
};

// In J5W's C the fifth field (alarm 2's word), as the unit and a file were found to pass it.
TEST_P(FieldTextsExchange, J5wLevelSix)
{
    ASSERT_TRUE(start(GetParam()));
    expectFieldTexts(QLatin1Char('C'), 5);
    expectIdentityFieldTexts(2);
    expectLongerRecord(QLatin1Char('C'));
}

// The table of fields after C's layout, from the unit and a file, each sent to the unit.
TEST_P(FieldTextsExchange, J5wRecordLongerThanItsLayoutGoesBackAsItCame)
{
    ASSERT_TRUE(start(GetParam()));
    expectLongerRecord(QLatin1Char('C'), true);
}

TEST_P(FieldTextsExchange, J5wLevelFive)
{
    ASSERT_TRUE(startOf(LineProfile::j5w(), QStringLiteral("KPZ"), 5201));
    expectFieldTexts(QLatin1Char('W'), 1);
    expectLongerRecord(QLatin1Char('W'));
}

TEST_P(FieldTextsExchange, J8w)
{
    ASSERT_TRUE(startOf(LineProfile::j8w(), QStringLiteral("KP/NVB"), 8205));
    expectFieldTexts(QLatin1Char('F'), 1);
    expectIdentityFieldTexts(3);
    expectLongerRecord(QLatin1Char('F'));
}

TEST_P(FieldTextsExchange, J4w)
{
    ASSERT_TRUE(startOf(LineProfile::j4w(), QStringLiteral("KP"), 4202));
    expectFieldTexts(QLatin1Char('C'), 1);
    expectIdentityFieldTexts(3);
    expectLongerRecord(QLatin1Char('C'));
}

TEST_P(FieldTextsExchange, Jvw)
{
    ASSERT_TRUE(startOf(LineProfile::jvw(), QStringLiteral("QY"), 10201, 3));
    expectFieldTexts(QLatin1Char('G'), 1);
    expectIdentityFieldTexts(2);
    expectLongerRecord(QLatin1Char('G'));
}

INSTANTIATE_TEST_SUITE_P(Via, FieldTextsExchange, testing::Values(Gen1Via::Tcp), gen1ViaName);
