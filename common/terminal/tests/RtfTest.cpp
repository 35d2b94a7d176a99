/*
 * Tests the RTF layer that terminal captures and logs pass through. writeRtf turns coloured text
 * runs into a 7-bit document with a colour table. readRtf parses that, or a word processor's
 * output, back into runs and a colour list, and refuses anything that is not one whole document,
 * with an error. appendRtf adds a capture to an existing log, keeps the log's bytes up to its
 * closing brace and reports which input it refused. Expected runs go through normalizedRuns before
 * they are compared with what is read back.
 */
#include "common/terminal/Rtf.h"
#include "common/terminal/TerminalColours.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Covers the escapes the writer must produce: a backslash and braces in the text, bytes above 127,
// control bytes such as tab and bell, leading blanks after a colour change, blank lines, a
// character outside Latin-1, and a colour that is not one of the terminal's own.
RichRuns sampleRuns()
{
    // The green run is the one colour that is not among the terminal's fixed colours, so it shows
    // up as the last entry of the written colour table.
    return {
        {QStringLiteral("LOG DATE: 07-04-2013 12:41:18\n"), headerTextColour()},
        {QStringLiteral("12:41:19, Opening COM3 -> 9600,N,8,1... OPEN!\n"), connectionTextColour()},
        {QStringLiteral(":01QDDV,502,"), sentTextColour()},
        {QStringLiteral(" back\\slash {braces} <CR>\n"), receivedTextColour()},
        {QString::fromLatin1("Latin-1: \xe9\xb0\xff \x80\x9f tab\there\x07\n"), receivedTextColour()},
        {QStringLiteral("  leading blanks after a colour change"), QColor(0, 128, 0)},
        {QStringLiteral("\n\nwide \u20ac"), sentTextColour()},
    };
}

TEST(Rtf, WrittenDocumentReadsBackWithTextAndColours)
{
    const RichRuns runs = sampleRuns();
    const QByteArray rtf = writeRtf(runs);

    // Every byte must be below 128: anything else has to reach the file as an escape.
    for (const char c : rtf)
        ASSERT_LT(uchar(c), 128u) << "the file is 7-bit text";
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // The table starts with the empty auto entry (the lone ";"). The fixed colours follow in a
    // fixed order, and the extra green comes last.
    EXPECT_TRUE(rtf.contains("{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green0\\blue0;\\red255\\green0\\blue0;"
                             "\\red128\\green128\\blue128;\\red0\\green128\\blue0;}"));
    // A literal backslash is doubled, braces get a backslash, and a newline is written as \par.
    EXPECT_TRUE(rtf.contains(" back\\\\slash \\{braces\\} <CR>\\par"));
    // Bytes from 128 up and control bytes, tab and bell among them, are written as \'hh hex
    // escapes, so tab becomes \'09.
    EXPECT_TRUE(rtf.contains("\\'e9\\'b0\\'ff \\'80\\'9f tab\\'09here\\'07"));

    QString error;
    const auto doc = readRtf(rtf, &error);
    ASSERT_TRUE(doc) << error.toStdString();
    EXPECT_EQ(doc->runs, normalizedRuns(runs));
    // The reader records where the document's final brace sits. That offset is where appendRtf
    // splices a capture in.
    EXPECT_EQ(doc->closingBrace, rtf.lastIndexOf('}'));
}

TEST(Rtf, EmptyLogMakesAnEmptyDocument)
{
    // An empty run list still yields a readable document with no text.
    const auto doc = readRtf(writeRtf({}));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->runs.empty());
    // The table is written even with no runs: five entries, counting the empty auto entry.
    EXPECT_EQ(doc->colours.size(), 5u);
}

TEST(Rtf, ReaderTakesWordProcessorOutput)
{
    // The kind of file a word processor writes after a user saved a log: other header
    // groups, ignorable destinations, fields, unicode escapes, \plain and nested groups.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
        "{\\f1\\fmodern Courier New;}}\r\n"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\stylesheet{\\s0 Normal;}}{\\*\\generator Writer 7;}{\\info{\\author someone}}\r\n"
        "\\pard\\plain \\f1\\fs20\\cf1 red \\cf2 blue{\\b bold blue}\\plain  auto\\par\r\n"
        "{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}\\tab\\u8364?\\uc2\\u233\\'65\\'65 end\\line "
        "x\\~y\\_z\\-w\\\r\nnext{\\*\\unknown skipped}{\\pict\\pngblip 89504e47}\\bin3 abc\\par}";
    QString error;
    const auto doc = readRtf(rtf, &error);
    ASSERT_TRUE(doc) << error.toStdString();
    const RichRuns expected = normalizedRuns({
        {QStringLiteral("red "), QColor(255, 0, 0)},
        {QStringLiteral("bluebold blue"), QColor(0, 0, 255)},
        {QStringLiteral(" auto\nshown\t\u20ac\u00e9 end\nx\u00a0y-zw\nnext\n"), QColor(0, 0, 0)},
    });
    EXPECT_EQ(doc->runs, expected);
    // Three entries, with the first left empty because the table opens with ";" (the auto entry).
    ASSERT_EQ(doc->colours.size(), 3u);
    EXPECT_FALSE(doc->colours[0]);
    EXPECT_EQ(*doc->colours[2], QColor(0, 0, 255));
}

TEST(Rtf, ReaderTable)
{
    const QColor red(255, 0, 0);
    const QColor black(0, 0, 0);
    const struct
    {
        const char* name;
        QByteArray rtf;
        // For refused cases the test also requires a non-empty error.
        std::optional<RichRuns> expected;   // nullopt: refused
    } cases[] = {
        {"\\uc0: no stand-in after \\u", "{\\rtf1\\uc0 a\\u8364 b}", RichRuns{{"a\u20acb", black}}},
        {"\\uc2: hex escapes stand in", "{\\rtf1\\uc2 a\\u8364\\'80\\'81b}", RichRuns{{"a\u20acb", black}}},
        {"a control word counts as a stand-in", "{\\rtf1 a\\u8364\\par b}", RichRuns{{"a\u20acb", black}}},
        {"a group ends the stand-ins", "{\\rtf1\\uc2 a\\u8364{x}y}", RichRuns{{"a\u20acxy", black}}},
        {"\\uc holds for its group only", "{\\rtf1{\\uc0 \\u8364}\\u8364?}", RichRuns{{"\u20ac\u20ac", black}}},
        {"\\* group of an unknown destination", "{\\rtf1 a{\\*\\foo b{c}\\par}d}", RichRuns{{"ad", black}}},
        {"\\* before a symbol", "{\\rtf1 a{\\*\\~b}c}", RichRuns{{"ac", black}}},
        {"\\* colour table is read", "{\\rtf1{\\*\\colortbl;\\red255\\green0\\blue0;}\\cf1 r}", RichRuns{{"r", red}}},
        {"unknown words ignored", "{\\rtf1\\nouicompat\\averyveryveryveryveryveryveryveryverylongword42 x\\foo-3 y}",
         RichRuns{{"xy", black}}},
        {"colour table without its last \";\"", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0}\\cf1 r\\cf2 x}",
         RichRuns{{"r", red}, {"x", black}}},
        {"colour table without the auto entry", "{\\rtf1{\\colortbl\\red255\\green0\\blue0;}\\cf0 r}",
         RichRuns{{"r", red}}},
        {"\\* that does not begin its group", "{\\rtf1 {\\b\\*\\foo x}}", std::nullopt},
        {"\\* at the top level", "{\\rtf1\\ansi\\*\\foo x}", std::nullopt},
        {"no version after \\rtf", "{\\rtf\\ansi x}", std::nullopt},
        {"another first word", "{\\rtfd\\ansi x}", std::nullopt},
        {"two colour tables", "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}{\\colortbl;}x}", std::nullopt},
        {"colour table inside a group", "{\\rtf1{\\b\\colortbl;\\red1\\green2\\blue3;}x}", std::nullopt},
    };
    // Accepted cases must give exactly the expected runs. Refused ones must give no document and
    // an error text. The refused cases are \* anywhere but first in a group, a missing or wrong
    // version word, a second colour table, and a colour table that is not the first word of its
    // group.
    for (const auto& c : cases) {
        QString error;
        const auto doc = readRtf(c.rtf, &error);
        if (!c.expected) {
            EXPECT_FALSE(doc) << c.name;
            EXPECT_FALSE(error.isEmpty()) << c.name;
            continue;
        }
        ASSERT_TRUE(doc) << c.name << ": " << error.toStdString();
        EXPECT_EQ(doc->runs, *c.expected) << c.name << ": " << plainTextOf(doc->runs).toStdString();
    }
    // When the table's last entry has no closing ";", the entry still counts, and
    // colourTableOpenEntry flags it. Here that gives two entries, auto and red.
    const auto open = readRtf("{\\rtf1{\\colortbl;\\red255\\green0\\blue0}x}");
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->colourTableOpenEntry);
    EXPECT_EQ(open->colours.size(), 2u);
}

// Logs that other writers made: the capture is appended so that the log reads as before
// followed by the capture, or the log is refused and nothing is to be written.
TEST(Rtf, AppendToLogsOfOtherWriters)
{
    const QColor red(255, 0, 0);
    const QColor black(0, 0, 0);
    const RichRuns capture = {{QStringLiteral("LOG DATE: 07-05-2013 08:00:00\n"), headerTextColour()},
                              {QString::fromUtf8(":01QDDV,502, \u20ac \xc3\xa9\n"), sentTextColour()},
                              {QStringLiteral("reply\n"), receivedTextColour()}};
    const struct
    {
        const char* name;
        QByteArray log;
        std::optional<QColor> oldColour;   // of the log's line; nullopt: the log is refused
    } cases[] = {
        {"colour table without its last \";\"",
         "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0}\\pard\\cf1 red line\\par}", red},
        {"written with \\uc0",
         "{\\rtf1\\ansi\\uc0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\pard\\cf1 red \\u8364 line\\par}",
         red},
        {"unknown header words",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033\\zzunknown7{\\fonttbl{\\f0 Arial;}}"
         "{\\colortbl ;\\red255\\green0\\blue0;}\\viewkind4\\uc1\\pard\\cf1 red line\\par}",
         red},
        {"unknown header word and no tables", "{\\rtf1\\ansi\\deff0\\nouicompat black line\\par}", black},
        {"top-level \\* groups",
         "{\\rtf1\\ansi{\\*\\generator Writer 7;}{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
         "{\\*\\zzunknown {\\colortbl;\\red0\\green0\\blue255;}}\\pard\\cf1 red line\\par{\\*\\bkmkend x}}",
         red},
        {"colour table in a \\* group",
         "{\\rtf1\\ansi{\\*\\colortbl;\\red255\\green0\\blue0;}\\pard\\cf1 red line\\par}", red},
        // Colour tables ending on a \u whose stand-ins are still owed: the colours added must
        // not be taken for them, also where a control word ends the table without a blank.
        {"colour table ending on a \\u",
         "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\u5}\\pard\\cf1 red line\\par}", red},
        {"colour table ending on a \\u and a blank",
         "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\u5 }\\pard\\cf1 red line\\par}", red},
        {"colour table ending on a \\u owing two stand-ins",
         "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;\\uc2\\u300}\\pard\\cf1 red line\\par}", red},
        {"colour table ending on a \\u within its last entry",
         "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0\\u5}\\pard\\cf1 red line\\par}", red},
        {"colour table holding a group and ending on a \\u",
         "{\\rtf1\\ansi{\\*\\colortbl;{\\rtf1\xff\\red255\\blue0;}\xff\\pard\\cf1 r\xff\\p\\u5}\\cf1 red line\\par}",
         red},
        {"a \\* outside any group", "{\\rtf1\\ansi\\*\\zzunknown{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\par}",
         std::nullopt},
        {"an unknown first word", "{\\rtfx\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\par}", std::nullopt},
    };
    for (const auto& c : cases) {
        QString error;
        // Each log gets the same capture, written fresh by writeRtf.
        const auto spliced = appendRtf(c.log, writeRtf(capture), &error);
        if (!c.oldColour) {
            EXPECT_FALSE(spliced) << c.name;
            // A refused log is reported with an error that starts with "log", so the caller can
            // tell it from a refused capture.
            EXPECT_TRUE(error.startsWith(QStringLiteral("log"))) << c.name << ": " << error.toStdString();
            continue;
        }
        ASSERT_TRUE(spliced) << c.name << ": " << error.toStdString();
        const auto before = readRtf(c.log);
        const auto after = readRtf(*spliced);
        ASSERT_TRUE(before && after) << c.name;
        // Each accepted log holds a single line in one colour. After splicing, that line must
        // still read in the same colour, even though the table has grown.
        ASSERT_EQ(before->runs.size(), 1u) << c.name;
        EXPECT_EQ(before->runs.front().colour, *c.oldColour) << c.name;
        RichRuns expected = before->runs;
        expected.insert(expected.end(), capture.begin(), capture.end());
        EXPECT_EQ(after->runs, normalizedRuns(expected)) << c.name << ": " << spliced->toStdString();
    }
}

TEST(Rtf, LogResavedByAWordProcessorTakesMoreCaptures)
{
    // A log that already took a capture and was then resaved by a word processor, so its colour
    // table is in the word processor's order.
    QFile file(QStringLiteral(KRV_TERMINAL_FIXTURES "/log-resaved-by-word-processor.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    const auto doc = readRtf(log);
    ASSERT_TRUE(doc);
    const QString firstReply = QString::fromLatin1(":01AV,first,{x}\\ \xb0\xe9<CR><LF>\n");
    const QString text = plainTextOf(doc->runs);
    // The header appears twice because the log already holds two captures.
    EXPECT_EQ(text.count(QStringLiteral("LOG DATE: 07-04-2013 12:41:18\n")), 2);
    ASSERT_TRUE(text.contains(firstReply)) << text.toStdString();
    // Its colours are its own table's, in its own order.
    for (const RichRun& run : doc->runs) {
        if (run.text.startsWith(QLatin1String("LOG DATE"))) {
            EXPECT_EQ(run.colour, headerTextColour());
        } else if (run.text.contains(QLatin1String("Opening COM3"))) {
            EXPECT_EQ(run.colour, connectionTextColour());
        } else if (run.text.startsWith(QLatin1String(":01QDDV"))) {
            EXPECT_EQ(run.colour, sentTextColour());
        }
    }

    const RichRuns capture = sampleRuns();
    const auto spliced = appendRtf(log, writeRtf(capture));
    ASSERT_TRUE(spliced);
    // Splicing keeps everything before the log's last closing brace byte for byte.
    EXPECT_TRUE(spliced->startsWith(log.left(log.lastIndexOf('}'))));
    const auto both = readRtf(*spliced);
    ASSERT_TRUE(both);
    RichRuns expected = doc->runs;
    expected.insert(expected.end(), capture.begin(), capture.end());
    EXPECT_EQ(both->runs, normalizedRuns(expected));
    // Every colour the capture uses is already in the resaved table, so appending adds no entries.
    EXPECT_EQ(both->colours.size(), doc->colours.size()) << "the capture's colours are all in its table already";
}

TEST(Rtf, ReaderRefusesWhatIsNotAWholeDocument)
{
    // 5000 nested groups must be refused as too deep, even though the braces balance.
    const QByteArray deep = "{\\rtf1 " + QByteArray(5000, '{') + QByteArray(5000, '}') + "}";
    const QByteArray cases[] = {
        "",
        "plain text",
        "{\\rtf1\\ansi hello",                     // truncated
        "{\\rtf1\\ansi {\\b hello}",                // a group left open
        "}{\\rtf1 x}",
        deep,
        "{\\rtf1 \\bin999999999 abc}",              // binary run past the end
    };
    // Each of these inputs must give no document and a non-empty error: empty input, plain text, a
    // cut-off document, a group left open, text before the first group, the deep nesting, and a
    // \bin length running past the end.
    for (const QByteArray& bytes : cases) {
        QString error;
        EXPECT_FALSE(readRtf(bytes, &error)) << bytes.left(40).toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Rtf, AppendKeepsTheLogAndAddsTheCapture)
{
    const RichRuns first = {{QStringLiteral("LOG DATE: 07-01-2013 08:00:00\n"), headerTextColour()},
                            {QStringLiteral("first {run}\n"), sentTextColour()}};
    const RichRuns second = {{QStringLiteral("LOG DATE: 07-02-2013 09:00:00\n"), headerTextColour()},
                             {QString::fromLatin1("second \\ \xb0\n"), receivedTextColour()}};
    const QByteArray log = writeRtf(first);
    const auto spliced = appendRtf(log, writeRtf(second));
    ASSERT_TRUE(spliced);

    // The splice point is the log's last "}". Every byte before it must survive unchanged.
    const qsizetype closing = log.lastIndexOf('}');
    EXPECT_TRUE(spliced->startsWith(log.left(closing))) << "the log's bytes are kept as they are";
    const auto doc = readRtf(*spliced);
    ASSERT_TRUE(doc);
    RichRuns both = first;
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(doc->runs, normalizedRuns(both));

    // And a third after that.
    const auto third = appendRtf(*spliced, writeRtf(first));
    ASSERT_TRUE(third);
    both.insert(both.end(), first.begin(), first.end());
    EXPECT_EQ(readRtf(*third)->runs, normalizedRuns(both));
}

TEST(Rtf, AppendStartsTheCaptureOnANewLine)
{
    const RichRuns log = {{QStringLiteral("no line break at the end"), receivedTextColour()}};
    const RichRuns capture = {{QStringLiteral("capture"), sentTextColour()}};
    const auto spliced = appendRtf(writeRtf(log), writeRtf(capture));
    ASSERT_TRUE(spliced);
    // When the log's text does not end with a newline, one is inserted, so the capture starts on
    // its own line.
    EXPECT_EQ(plainTextOf(readRtf(*spliced)->runs), QStringLiteral("no line break at the end\ncapture"));
}

TEST(Rtf, AppendToAForeignLogAddsOnlyMissingColours)
{
    // A log saved by a word processor with its own colour order and without blue.
    const QByteArray log = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red128\\green128\\blue128;"
                           "\\red255\\green0\\blue0;}\\pard\\cf2 red line\\par\\cf1 grey line\\par}";
    const RichRuns capture = {{QStringLiteral("sent\n"), sentTextColour()},
                              {QStringLiteral("connection\n"), connectionTextColour()}};
    const auto spliced = appendRtf(log, writeRtf(capture));
    ASSERT_TRUE(spliced);
    const auto doc = readRtf(*spliced);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->runs, normalizedRuns({{QStringLiteral("red line\n"), QColor(255, 0, 0)},
                                         {QStringLiteral("grey line\n"), QColor(128, 128, 128)},
                                         {QStringLiteral("sent\n"), sentTextColour()},
                                         {QStringLiteral("connection\n"), connectionTextColour()}}));
    // The table grows from three entries (auto, grey, red) to four. The log's existing indices
    // stay valid, so its red and grey lines keep their colours.
    EXPECT_EQ(doc->colours.size(), 4u) << "only blue was missing";

    // A log without any colour table gets one.
    const auto bare = appendRtf("{\\rtf1\\ansi plain\\par}", writeRtf(capture));
    ASSERT_TRUE(bare);
    EXPECT_EQ(readRtf(*bare)->runs, normalizedRuns({{QStringLiteral("plain\n"), QColor(0, 0, 0)},
                                                     {QStringLiteral("sent\n"), sentTextColour()},
                                                     {QStringLiteral("connection\n"), connectionTextColour()}}));
}

// A first capture that, kept byte for byte as the new log, would refuse later captures: one
// whose top level ends inside a destination word (\tc) reads as its text up to that word; one
// whose text names a colour past its table's end reads it in the default colour, which the
// colours a later capture adds to the table would change.
TEST(Rtf, FirstCaptureThatCouldTakeNoOtherIsWrittenAnew)
{
    // The table has three entries and no auto entry, and \cf4 names an index past its end, so A
    // reads in the default colour.
    const QByteArray farColour = "{\\rtf1n{\\colortbl\\blue2;;;} \\cf4A}";
    const struct
    {
        const char* name;
        QByteArray first;
        QByteArray next;
    } cases[] = {
        {"destination left in force",
         "{\\rtf1\\ansi\\deff0{\\colortbl ;\\red0\\green0\\blue255;}\\cf1 kept\\par\\tc1 not read\\par}",
         writeRtf({{QStringLiteral("next\n"), receivedTextColour()}})},
        {"colour past the table, the same capture next", farColour, farColour},
        {"colour past the table, a suite capture next", farColour,
         writeRtf({{QStringLiteral("sent\n"), sentTextColour()},
                   {QStringLiteral("connection\n"), connectionTextColour()},
                   {QStringLiteral("header\n"), headerTextColour()}})},
        {"colour without any table", "{\\rtf1 \\cf2 x}",
         writeRtf({{QStringLiteral("sent\n"), sentTextColour()}, {QStringLiteral("connection\n"), connectionTextColour()}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With an empty log, the first capture becomes the log. Here it must be rewritten rather
        // than copied, because kept as it stands it could not take a later capture.
        const auto log = appendRtf(QByteArray(), c.first);
        ASSERT_TRUE(log);
        EXPECT_NE(log->toStdString(), c.first.toStdString()) << "kept byte for byte";
        // The rewrite must still read back as the same runs.
        EXPECT_EQ(readRtf(*log)->runs, readRtf(c.first)->runs);
        QString error;
        const auto spliced = appendRtf(*log, c.next, &error);
        EXPECT_TRUE(spliced) << "the log took its first capture, so it takes the next: " << error.toStdString();
        if (!spliced)
            continue;
        // The expected text is the first capture's text, then a newline if that text lacks one,
        // then the next capture's text.
        QString expected = plainTextOf(readRtf(c.first)->runs);
        if (!expected.endsWith(QLatin1Char('\n')))
            expected += QLatin1Char('\n');
        EXPECT_EQ(plainTextOf(readRtf(*spliced)->runs), expected + plainTextOf(readRtf(c.next)->runs));
    }
}

TEST(Rtf, AppendRefusesUnreadableInput)
{
    const QByteArray good = writeRtf({{QStringLiteral("x\n"), sentTextColour()}});
    // When the first capture is already a document appendRtf can extend, it becomes the log byte
    // for byte.
    EXPECT_EQ(appendRtf(QByteArray(), good), good) << "the first capture becomes the log unchanged";
    QString error;
    EXPECT_FALSE(appendRtf("{\\rtf1 cut off", good, &error));
    // The error prefix says which input was refused: "log" here, "capture" below.
    EXPECT_TRUE(error.startsWith(QStringLiteral("log")));
    EXPECT_FALSE(appendRtf(good, "not rtf", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("capture")));
}

} // namespace
