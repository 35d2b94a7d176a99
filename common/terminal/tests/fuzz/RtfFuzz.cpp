// Fuzz target: the RTF reader and the monthly log's append. Whatever a document holds, the
// reader either refuses it or gives text and colours that the suite's own writer writes back
// unchanged; a capture appended to a log keeps the log's bytes and reads as the log followed
// by the capture, and a log the suite wrote, or one that took a capture before, always takes
// the next one; a month's log begun by any readable capture takes the suite's captures.
//
// The input is one document, or a log and a capture separated by the first NUL byte. A lone
// document is tried as a log (with a capture of the suite's) and as a capture.
#include "common/terminal/RichRun.h"
#include "common/terminal/Rtf.h"
#include "common/terminal/TerminalColours.h"
#include "common/testsupport/FuzzSupport.h"

namespace {

QString describe(const RichRuns& runs)
{
    QString out;
    for (const RichRun& run : runs)
        out += QStringLiteral("[%1] %2\n").arg(run.colour.name(), fuzzVisible(run.text));
    return out;
}

// The reader's places point at the bytes they name.
void checkPlaces(const QByteArray& bytes, const RtfDocument& doc)
{
    const QString detail = fuzzVisible(bytes);
    FUZZ_CHECK(doc.closingBrace >= 0 && doc.closingBrace < bytes.size() && bytes.at(doc.closingBrace) == '}', detail);
    FUZZ_CHECK(doc.headerEnd >= 0 && doc.headerEnd <= doc.closingBrace, detail);
    if (doc.colourTableBegin >= 0) {
        FUZZ_CHECK(bytes.at(doc.colourTableBegin) == '{', detail);
        FUZZ_CHECK(doc.colourTableEnd > doc.colourTableBegin && doc.colourTableEnd < doc.closingBrace, detail);
        FUZZ_CHECK(bytes.at(doc.colourTableEnd) == '}', detail);
    }
    if (doc.fontTableEnd >= 0)
        FUZZ_CHECK(doc.fontTableEnd < doc.closingBrace && bytes.at(doc.fontTableEnd) == '}', detail);
}

// What the reader found, the writer writes so that it reads back the same.
void checkWriterKeeps(const RtfDocument& doc, const QByteArray& bytes)
{
    const QByteArray written = writeRtf(doc.runs);
    const auto back = readRtf(written);
    FUZZ_CHECK(back.has_value(), fuzzVisible(bytes));
    FUZZ_CHECK(back->runs == normalizedRuns(doc.runs),
               fuzzVisible(bytes) + QStringLiteral("\nread:\n") + describe(doc.runs) + QStringLiteral("written back:\n")
                   + describe(back->runs));
}

// Appends; when the log takes the capture, checks what was written.
std::optional<QByteArray> checkedAppend(const QByteArray& log, const QByteArray& capture)
{
    const auto out = appendRtf(log, capture);
    if (!out)
        return out;
    const QString detail = QStringLiteral("log: %1\ncapture: %2\nappended: %3")
                               .arg(fuzzVisible(log), fuzzVisible(capture), fuzzVisible(*out));
    const auto captured = readRtf(capture);
    FUZZ_CHECK(captured.has_value(), detail);
    if (log.trimmed().isEmpty()) {
        // The capture itself, or its text and colours as the suite writes them.
        const auto started = readRtf(*out);
        FUZZ_CHECK(started.has_value() && started->runs == captured->runs, detail);
        FUZZ_CHECK(*out == capture || *out == writeRtf(captured->runs), detail);
        return out;
    }
    const auto logged = readRtf(log);
    FUZZ_CHECK(logged.has_value(), detail);
    const auto result = readRtf(*out);
    FUZZ_CHECK(result.has_value(), detail);

    RichRuns expected = logged->runs;
    const QString logText = plainTextOf(logged->runs);
    if (!captured->runs.empty() && !logText.isEmpty() && !logText.endsWith(QLatin1Char('\n')))
        expected.push_back({QStringLiteral("\n"), QColor(0, 0, 0)});
    expected.insert(expected.end(), captured->runs.begin(), captured->runs.end());
    // A line break's colour is not seen, so it is not compared.
    auto withoutBreakColours = [](RichRuns runs) {
        RichRuns out;
        for (const RichRun& run : runs) {
            qsizetype from = 0;
            for (qsizetype i = 0; i <= run.text.size(); ++i) {
                if (i == run.text.size() || run.text.at(i) == QLatin1Char('\n')) {
                    appendRun(out, run.text.mid(from, i - from), run.colour);
                    if (i < run.text.size())
                        appendRun(out, QStringLiteral("\n"), QColor());
                    from = i + 1;
                }
            }
        }
        return normalizedRuns(out);
    };
    FUZZ_CHECK(withoutBreakColours(result->runs) == withoutBreakColours(expected),
               detail + QStringLiteral("\nread:\n") + describe(result->runs) + QStringLiteral("expected:\n")
                   + describe(expected));

    // The log's own bytes stay: everything up to where the new colours go, and its end.
    const qsizetype kept = logged->colourTableEnd >= 0 ? logged->colourTableEnd
                           : logged->fontTableEnd >= 0 ? logged->fontTableEnd + 1
                                                       : logged->headerEnd;
    FUZZ_CHECK(out->left(kept) == log.left(kept), detail);
    FUZZ_CHECK(out->endsWith(log.mid(logged->closingBrace)), detail);
    return out;
}

void tryAppend(const QByteArray& log, const QByteArray& capture)
{
    const auto out = checkedAppend(log, capture);
    if (!out || !readRtf(capture) || readRtf(capture)->runs.empty())
        return;
    // A log that took one capture takes the next.
    const QString detail = QStringLiteral("log: %1\ncapture: %2").arg(fuzzVisible(log), fuzzVisible(capture));
    FUZZ_CHECK(checkedAppend(*out, capture).has_value(), detail + QStringLiteral("\nthe second append was refused"));
}

QByteArray suiteCapture()
{
    return writeRtf({{QStringLiteral("LOG DATE: 07-05-2013 08:00:00\n"), headerTextColour()},
                     {QString::fromUtf8(":01QDDV,502, \u20ac \xc3\xa9\n"), sentTextColour()},
                     {QStringLiteral(":01AV,20202,2,{x}\\\n"), receivedTextColour()},
                     {QStringLiteral("Port Closed.\n"), connectionTextColour()}});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QByteArray first = split < 0 ? bytes : bytes.left(split);
    const QByteArray second = split < 0 ? QByteArray() : bytes.mid(split + 1);

    const QByteArray documents[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        const QByteArray& document = documents[k];
        if (const auto doc = readRtf(document)) {
            checkPlaces(document, *doc);
            checkWriterKeeps(*doc, document);
            // A month's log begun by this capture takes the suite's next capture.
            const auto begun = checkedAppend(QByteArray(), document);
            FUZZ_CHECK(begun.has_value(), QStringLiteral("an empty log refused: ") + fuzzVisible(document));
            FUZZ_CHECK(checkedAppend(*begun, suiteCapture()).has_value(),
                       QStringLiteral("a log begun by: %1\nrefused the suite's capture").arg(fuzzVisible(document)));
            // The suite's own log of the same text takes any capture.
            if (split >= 0 && k == 0) {
                const QByteArray ownLog = writeRtf(doc->runs);
                if (readRtf(second))
                    FUZZ_CHECK(checkedAppend(ownLog, second).has_value(),
                               QStringLiteral("own log of: %1\ncapture: %2").arg(fuzzVisible(first), fuzzVisible(second)));
            }
        }
    }
    if (split >= 0) {
        tryAppend(first, second);
    } else {
        tryAppend(first, suiteCapture());
        tryAppend(writeRtf({{QStringLiteral("earlier line\n"), receivedTextColour()}}), first);
    }
    return 0;
}
