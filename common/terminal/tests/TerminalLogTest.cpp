/*
 * Tests the terminal's text pipeline with a fixed clock. formatTerminalData turns each raw link
 * piece into display text. It carries a held-CR flag from one call to the next and reports how
 * many characters a piece's backspaces erase from the log. TerminalLog keeps pieces under a dated
 * first line, records edits that rebuild a view of its text, and trims itself to its length limit
 * with a notice. PasswordReplyMask hides the password and checksum of AP replies however the reply
 * is split. The randomized tests check that piece-by-piece results equal whole-stream results.
 */
#include "common/terminal/PasswordReplyMask.h"
#include "common/terminal/TerminalColours.h"
#include "common/terminal/TerminalFormat.h"
#include "common/terminal/TerminalLog.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Every log in this file reads this clock, so the first line and the trim notice below can be
// compared as exact strings.
const QDateTime kNow(QDate(2013, 7, 4), QTime(12, 41, 18));
const QString kHeader = QStringLiteral("LOG DATE: 07-04-2013 12:41:18\n");
const QString kNotice = QStringLiteral("Maximum Log length reached. Initial data removed on 07-04-2013 12:41:18...\n");

// One row of the formatting table: the input piece and options, the held-CR flag going in, and the
// expected text, the count of earlier log characters erased, and the flag coming out.
struct FormatCase
{
    const char* name;
    QString data;
    // In the table only the hex rows show its effect: sent data in hex starts and ends on a line
    // of its own, while received hex runs on.
    bool sent;
    bool controls;
    bool hex;
    bool pendingIn;
    QString expected;
    // Characters already in the log that the piece's backspaces erase, after first eating the
    // piece's own text; "A\b\bB" erases its "A" and then one log character.
    int removeFromLog;
    bool pendingOut;
};

TEST(TerminalFormat, Table)
{
    const QString c7(QChar(7));
    const QString e9(QChar(0xe9));
    // Traced: "AB\r" with controls gives "AB<CR>" and leaves pending set, because an LF in the
    // next piece must join the same break. Then "\nC" with pending gives "<LF>\nC", a single
    // newline. When the next piece starts with text instead, the held break is written first
    // ("\nZ"). Without controls the markers vanish but breaks stay.
    const FormatCase cases[] = {
        {"plain text", "AB 12~", false, true, false, false, "AB 12~", 0, false},
        {"code 127 counts as printable", QString(QChar(127)), false, true, false, false, QString(QChar(127)), 0, false},
        {"CR shown and held", "AB\r", false, true, false, false, "AB<CR>", 0, true},
        {"CR held without controls", "AB\r", false, false, false, false, "AB", 0, true},
        {"held CR then LF: one break", "\nC", false, true, false, true, "<LF>\nC", 0, false},
        {"lone CR ends the line", "X\rY", false, true, false, false, "X<CR>\nY", 0, false},
        {"lone CR without controls", "X\rY", false, false, false, false, "X\nY", 0, false},
        {"held CR before text", "Z", false, true, false, true, "\nZ", 0, false},
        {"CR LF", "OK\r\n", false, true, false, false, "OK<CR><LF>\n", 0, false},
        {"LF without controls", "a\nb", false, false, false, false, "a\nb", 0, false},
        {"bell with controls", c7, false, true, false, false, "<7>", 0, false},
        {"bell without controls", c7, false, false, false, false, c7, 0, false},
        {"Latin-1 with controls", e9, false, true, false, false, "<233>", 0, false},
        {"Latin-1 without controls", e9, false, false, false, false, e9, 0, false},
        {"backspace in the piece", "AB\bC", false, true, false, false, "AC", 0, false},
        {"backspace reaching the log", "\b\bX", false, true, false, false, "X", 2, false},
        {"backspaces past the piece", "A\b\bB", false, true, false, false, "B", 1, false},
        {"hex sent on its own line", ":0", true, true, true, false, "\n3A 30 \n", 0, false},
        {"hex received", ":0\r", false, true, true, false, "3A 30 0D ", 0, false},
        {"hex keeps a held CR", QString(QChar(0xff)), false, true, true, true, "FF ", 0, true},
    };
    for (const FormatCase& c : cases) {
        // The flag is passed by reference and updated, just as a caller carries it from one piece
        // to the next.
        bool pending = c.pendingIn;
        // The brace pair builds the display options, display-controls first and hex second.
        const FormattedData out = formatTerminalData(c.data, c.sent, {c.controls, c.hex}, pending);
        EXPECT_EQ(out.text, c.expected) << c.name;
        EXPECT_EQ(out.removeFromLog, c.removeFromLog) << c.name;
        EXPECT_EQ(pending, c.pendingOut) << c.name;
    }
}

// A log whose clock always returns kNow.
TerminalLog makeLog()
{
    return TerminalLog([] { return kNow; });
}

// The text a view shows when it applies the log's edits in order.
QString replay(const std::vector<TerminalLog::Edit>& edits, QString view = {})
{
    // Each edit replaces `removed` characters at `position` with the plain text of its inserted
    // runs. Applied in order to the text the view last had, they must give log.text().
    for (const auto& edit : edits)
        view.replace(edit.position, edit.removed, plainTextOf(edit.inserted));
    return view;
}

TEST(TerminalLog, FirstLineAndPiecesAcrossCalls)
{
    TerminalLog log = makeLog();
    // No first line is written for an empty piece, so the log stays empty.
    log.addData(QString(), receivedTextColour());
    EXPECT_TRUE(log.isEmpty()) << "an empty piece adds nothing";

    // The CR ends one call and the LF begins the next; the held flag inside the log makes them one
    // break.
    log.addData(QStringLiteral("AB\r"), receivedTextColour());
    log.addData(QStringLiteral("\nC"), receivedTextColour());
    EXPECT_EQ(log.text(), kHeader + QStringLiteral("AB<CR><LF>\nC"));
    // The first line has its own colour, and the data after it has the colour it was added with.
    EXPECT_EQ(log.colourAt(0), headerTextColour());
    EXPECT_EQ(log.colourAt(kHeader.size()), receivedTextColour());

    // Control text goes in as given, without <CR>/<LF> markers, and forms a third run after the
    // header and the received text.
    log.addControl(QStringLiteral("\n12:00:00, Port Closed.\n"), connectionTextColour());
    const RichRuns runs = log.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2].colour, connectionTextColour());
    EXPECT_EQ(runs[2].text, QStringLiteral("\n12:00:00, Port Closed.\n"));

    // Edits taken since the log began rebuild the whole text from an empty view.
    EXPECT_EQ(replay(log.takeEdits()), log.text());
    log.clear();
    EXPECT_TRUE(log.isEmpty());
    // After clear, the next addition writes a fresh first line before its text.
    log.addControl(QStringLiteral("x"), connectionTextColour());
    EXPECT_EQ(log.text(), kHeader + QStringLiteral("x"));
}

TEST(TerminalLog, BackspaceRemovesEarlierTextButNotTheFirstLine)
{
    TerminalLog log = makeLog();
    log.addData(QStringLiteral("12345"), receivedTextColour());
    // A piece holding only a backspace reaches back and removes the last logged character.
    log.addData(QStringLiteral("\b"), receivedTextColour());
    EXPECT_EQ(log.text(), kHeader + QStringLiteral("1234"));
    // Ten backspaces against four characters of data: removal stops at the first line, which is
    // kept whole.
    log.addData(QString(10, QChar(8)), receivedTextColour());
    EXPECT_EQ(log.text(), kHeader);
    const auto edits = log.takeEdits();
    EXPECT_EQ(replay(edits), log.text());
}

TEST(TerminalLog, LimitBelowMinimumBecomesMinimum)
{
    TerminalLog log = makeLog();
    // The return value is the limit now in force; anything under 1000 is raised to 1000.
    EXPECT_EQ(log.setMaxLength(500), 1000);
    EXPECT_EQ(log.setMaxLength(2500), 2500);
}

TEST(TerminalLog, TrimReplacesLineTwoToTheLineOfTheTenth)
{
    TerminalLog log = makeLog();
    // A large limit first, so the log can be built to exactly 1200 characters without trimming.
    log.setMaxLength(100000);
    log.addControl(QStringLiteral("start\n"), connectionTextColour());
    // 12-character lines up to 1200 characters in all.
    while (log.length() + 12 <= 1200)
        log.addControl(QStringLiteral("0123456789A\n"), receivedTextColour());
    // Padding with 'z' to exactly 1200; this last stretch has no line break.
    log.addControl(QString(1200 - log.length(), QLatin1Char('z')), receivedTextColour());
    ASSERT_EQ(log.length(), 1200);
    // Lowering the limit trims nothing by itself; the next addition does.
    log.setMaxLength(1000);
    const QString before = log.text();

    // Expected trim: the first line stays, everything from line two through the end of the line
    // holding character 100 becomes the notice, and the rest is kept.
    log.addControl(QStringLiteral("next"), sentTextColour());
    // Character 100 (index 99) lies in a line that ends at the first break at or after it.
    const int secondLine = kHeader.size();
    // indexOf from index 99 finds the break that ends that line; +1 is where the kept text begins.
    const int lineEnd = int(before.indexOf(QLatin1Char('\n'), 99)) + 1;
    EXPECT_EQ(log.text(), kHeader + kNotice + before.mid(lineEnd) + QStringLiteral("next"));
    // The notice takes the header colour.
    EXPECT_EQ(log.colourAt(secondLine), headerTextColour());
    EXPECT_EQ(replay(log.takeEdits()), log.text());
}

TEST(TerminalLog, TrimWithoutLineBreakAfterTheCutKeepsOnlyTheFirstLine)
{
    TerminalLog log = makeLog();
    log.setMaxLength(1000);
    // A short line and then 1100 characters with no break: past the cut there is no line end to
    // stop at.
    log.addData(QStringLiteral("short\n") + QString(1100, QLatin1Char('x')), receivedTextColour());
    log.addData(QStringLiteral("y"), receivedTextColour());
    // So everything after the first line is replaced by the notice, and only the new "y" follows
    // it.
    EXPECT_EQ(log.text(), kHeader + kNotice + QStringLiteral("y"));
}

TEST(TerminalLog, SmallLimitHoldsTheLogNearTheLimit)
{
    TerminalLog log = makeLog();
    log.setMaxLength(1000);
    int longest = 0;
    // 500 pieces of 13 characters, about 6500 in all, force many trims at a limit of 1000.
    for (int i = 0; i < 500; ++i) {
        log.addData(QStringLiteral(":01QDDV,502,\r"), sentTextColour());
        longest = std::max(longest, log.length());
    }
    // The log may exceed the limit by some slack between trims, but never by more than this bound.
    EXPECT_LT(longest, 1000 + 100 + 2 * 40) << "trimming must shrink the log, not just renew its notice";
    EXPECT_TRUE(log.text().startsWith(kHeader + kNotice));
    // Each trim puts its notice in place of the last one instead of stacking another.
    EXPECT_EQ(log.text().count(QStringLiteral("Maximum Log length reached.")), 1);
}

TEST(PasswordReplyMask, HidesPasswordAndChecksumInAnyPieces)
{
    // The AP reply's two fields after the command each become four asterisks, whatever their
    // length.
    const QString reply = QStringLiteral(":01AP,1234,612,\r");
    const QString masked = QStringLiteral(":01AP,****,****,\r");
    {
        PasswordReplyMask mask;
        EXPECT_EQ(mask.apply(reply), masked);
    }
    // The unit's reply may come in pieces of any size.
    for (int cut = 1; cut < reply.size(); ++cut) {
        PasswordReplyMask mask;
        QString shown = mask.apply(reply.left(cut));
        shown += mask.apply(reply.mid(cut));
        EXPECT_EQ(shown, masked) << cut;
    }
    PasswordReplyMask mask;
    const QString other = QStringLiteral(":01AV,20202,2,2052,4,8,0,0,0,0,0,0,0,0,1234,\r");
    // Other replies pass unchanged, even when they hold the same digits.
    EXPECT_EQ(mask.apply(other), other);
    // The first call masks the password field "7"; the mask then waits in the checksum field for
    // the next call.
    EXPECT_EQ(mask.apply(QStringLiteral("\r:00AP,7,")), QStringLiteral("\r:00AP,****,"));
    // "99," ends that checksum and is masked; the CR ends the reply, so the ACK line after it
    // shows as is.
    EXPECT_EQ(mask.apply(QStringLiteral("99,\r:00ACK=OK\r")), QStringLiteral("****,\r:00ACK=OK\r"));
    // An empty password field stays empty; the checksum is still masked.
    EXPECT_EQ(mask.apply(QStringLiteral(":01AP,,0,\r")), QStringLiteral(":01AP,,****,\r"));
}

TEST(PasswordReplyMask, HidesATwoByteChecksumWhateverItsBytes)
{
    // The older protocols' checksum is two raw bytes, the sum div 256 and mod 256; either may
    // be the code of "," or CR, which must neither end the mask early nor show.
    auto reply = [](const QString& password) {
        // Builds the head of an older-protocol AP reply and sums the codes of all its characters
        // for the checksum.
        const QString head = QStringLiteral(":00AP,") + password + QLatin1Char(',');
        int sum = 0;
        for (const QChar ch : head)
            sum += ch.unicode();
        // The two checksum bytes are raw characters, so they may equal ',' or CR and look like
        // field or reply ends.
        return head + QChar(sum / 256) + QChar(sum % 256) + QStringLiteral(",\r");
    };
    // Puts the given raw bytes in the checksum place to force each troublesome pair.
    auto synthetic = [](char first, char second) {
        return QStringLiteral(":00AP,1234,") + QLatin1Char(first) + QLatin1Char(second) + QStringLiteral(",\r");
    };
    const QString masked = QStringLiteral(":00AP,****,****,\r");
    const QString next = QStringLiteral(":00ACK=OK\r");
    const QString cases[] = {
        reply(QStringLiteral("1234")),       // bytes 2 and "M"
        reply(QStringLiteral("9999994")),    // second byte CR
        reply(QStringLiteral("99995000")),   // second byte ","
        synthetic(',', '\r'), synthetic('\r', ','), synthetic(',', ','), synthetic('\r', '\r'), synthetic('\n', 'x'),
    };
    for (const QString& c : cases) {
        // Appending an ACK line shows that the mask ended exactly at the reply's real CR, neither
        // early nor late.
        const QString stream = c + next;
        // Test label with CR made visible.
        const std::string name = QString(c).replace(QLatin1Char('\r'), QStringLiteral("<CR>")).toStdString();
        {
            PasswordReplyMask mask;
            EXPECT_EQ(mask.apply(stream), masked + next) << name;
        }
        for (int cut = 1; cut < stream.size(); ++cut) {
            PasswordReplyMask mask;
            QString shown = mask.apply(stream.left(cut));
            shown += mask.apply(stream.mid(cut));
            EXPECT_EQ(shown, masked + next) << name << " cut " << cut;
        }
        PasswordReplyMask mask;
        QString shown;
        // One character per call, the hardest split.
        for (const QChar ch : stream)
            shown += mask.apply(QString(ch));
        EXPECT_EQ(shown, masked + next) << name << " byte by byte";
    }
    // A reply cut short hides at most the line after it, never the lines after that.
    PasswordReplyMask mask;
    // An AP reply that breaks off after its password, then a whole AV reply, then the ACK line.
    const QString cutShort = mask.apply(QStringLiteral(":00AP,1234,") + QStringLiteral(":00AV,8211,2,0,0,0,1,0,0,0,0,0,0,xy,\r")
                                        + next);
    EXPECT_FALSE(cutShort.contains(QLatin1String("1234")));
    EXPECT_TRUE(cutShort.endsWith(next)) << cutShort.toStdString();
}

// Link traffic arrives in pieces of any size: formatting and masking a stream piece by
// piece gives what formatting and masking it whole gives, whatever bytes it holds.
TEST(TerminalFormat, AStreamReadsTheSameInAnyPieces)
{
    // Holds every character kind the formatter or the mask treats specially: ':', ',', CR, LF,
    // backspace, a control code, a character above 127, and code 127.
    const QString alphabet = QStringLiteral(":0AP,,12\r\r\n\bxK=") + QChar(7) + QChar(0xe9) + QChar(0x7f);
    // A fixed seed, so every run draws the same streams and cuts.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 300; ++round) {
        QString stream;
        const int length = random.bounded(1, 60);
        for (int i = 0; i < length; ++i)
            stream += alphabet.at(random.bounded(int(alphabet.size())));
        // Every third stream starts as an AP reply, so the mask's field handling is exercised.
        if (round % 3 == 0)
            stream = QStringLiteral(":01AP,") + stream;
        // Ascending cut offsets from 0 to the stream's end, in steps of 1 to 7.
        QList<int> cuts = {0};
        while (cuts.last() < stream.size())
            cuts << std::min(int(stream.size()), cuts.last() + random.bounded(1, 8));
        const std::string name = QString(stream).replace(QLatin1Char('\r'), QStringLiteral("<CR>")).toStdString();

        PasswordReplyMask wholeMask;
        PasswordReplyMask pieceMask;
        QString maskedInPieces;
        for (int i = 0; i + 1 < cuts.size(); ++i)
            maskedInPieces += pieceMask.apply(stream.mid(cuts[i], cuts[i + 1] - cuts[i]));
        EXPECT_EQ(maskedInPieces, wholeMask.apply(stream)) << name;

        for (const bool controls : {true, false}) {
            bool wholePending = false;
            const FormattedData whole = formatTerminalData(stream, false, {controls, false}, wholePending);
            bool pending = false;
            QString log = QStringLiteral("LOG\n");
            const int logStart = int(log.size());
            for (int i = 0; i + 1 < cuts.size(); ++i) {
                const FormattedData piece =
                    formatTerminalData(stream.mid(cuts[i], cuts[i + 1] - cuts[i]), false, {controls, false}, pending);
                // Applies each piece to a running log as a view would: chop the erased characters,
                // then append the text.
                log.chop(piece.removeFromLog);
                log += piece.text;
            }
            QString expected = QStringLiteral("LOG\n");
            expected.chop(whole.removeFromLog);
            expected += whole.text;
            EXPECT_EQ(log, expected) << name << (controls ? " with controls" : " without");
            EXPECT_EQ(pending, wholePending) << name;
            // However the pieces fall, backspaces never cut further into the earlier text than the
            // whole stream does.
            EXPECT_GE(log.size(), logStart - whole.removeFromLog);
        }
    }
}

// A log no window follows queues what comes and takes it in when read: it must read as a log
// that took each piece in at once, trims, backspaces, option changes and times included.
TEST(TerminalLog, AQueuedLogReadsAsIfEachPieceWereTakenInAtOnce)
{
    const QString alphabet = QStringLiteral("AB:,12 \r\n\b") + QChar(7);
    QRandomGenerator random(67);
    QDateTime now = kNow;
    // Both logs read the same mutable clock through the captured reference, so they see identical
    // times.
    TerminalLog direct([&now] { return now; });
    TerminalLog queued([&now] { return now; });
    for (TerminalLog* log : {&direct, &queued})
        log->setMaxLength(1000);
    // Feeds the same piece to both logs.
    const auto add = [&](bool data, const QString& text, const QColor& colour) {
        for (TerminalLog* log : {&direct, &queued})
            data ? log->addData(text, colour) : log->addControl(text, colour);
    };
    // Compares text and runs; colours are compared by RGB value.
    const auto expectSame = [&](const char* when) {
        const QString expected = direct.text();
        EXPECT_EQ(queued.text(), expected) << when;
        const RichRuns directRuns = direct.runs();
        const RichRuns queuedRuns = queued.runs();
        ASSERT_EQ(queuedRuns.size(), directRuns.size()) << when;
        for (size_t i = 0; i < directRuns.size(); ++i) {
            EXPECT_EQ(queuedRuns[i].text, directRuns[i].text) << when;
            EXPECT_EQ(queuedRuns[i].colour.rgb(), directRuns[i].colour.rgb()) << when;
        }
    };

    add(true, QStringLiteral("first\r\n"), receivedTextColour());
    // The queued log stops keeping edits, so from here on it queues pieces and takes them in when
    // read. takeEdits drops the edits recorded so far.
    queued.setEditsKept(false);
    queued.takeEdits();
    // Some 200,000 characters: the queue fills and is taken in on its own several times, and
    // the limit trims the log many times, each notice with the time of the piece that caused it.
    for (int piece = 0; piece < 12000; ++piece) {
        // One second per piece, so each notice's time tells which piece caused the trim.
        now = now.addSecs(1);
        QString text;
        const int length = random.bounded(1, 30);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        const int kind = random.bounded(10);
        if (kind == 0)
            add(false, QStringLiteral("Connected\n"), headerTextColour());
        else
            add(true, text, kind % 2 ? sentTextColour() : receivedTextColour());
        // Both logs switch display-controls and turn hex on while the queued log still holds
        // waiting pieces.
        if (piece == 6000) {   // options change while pieces wait
            TerminalDisplayOptions options = direct.options();
            options.displayControls = !options.displayControls;
            options.hex = true;
            for (TerminalLog* log : {&direct, &queued})
                log->setOptions(options);
        }
        if (piece == 9000)
            expectSame("read halfway");
    }
    // Read long after the last piece: the times are those the pieces came at.
    now = now.addDays(3);
    expectSame("read at the end");
    EXPECT_TRUE(queued.text().contains(QStringLiteral("Initial data removed on ")));

    // Following again, the log records edits from there on.
    queued.setEditsKept(true);
    const QString before = queued.text();
    add(true, QStringLiteral("next"), receivedTextColour());
    EXPECT_EQ(replay(queued.takeEdits(), before), queued.text());
    expectSame("after following again");
}

} // namespace
