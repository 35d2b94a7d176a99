/*
 * Reads and writes a unit's configuration one record or key line at a time, over the CommLink held
 * in a Gen1Context. A retrieve fills the data-string note letter by letter in the layouts' order,
 * and finishRetrieve then refreshes the controls and reports values outside their ranges. A send
 * is first planned as a whole by planSend. Only then does sendPars open the link and write each
 * line through setCfgQ or setCfgR. Each write is confirmed by reading the record back with
 * getCfgQ.
 */
#include "gen1/common/RecordLineFraming.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/link/CommFrame.h"
#include "common/text/Latin1.h"
#include "common/text/NumberText.h"
#include "common/text/SendStateText.h"
#include "gen1/common/Gen1Context.h"
#include "gen1/common/FrameExchange.h"
#include "gen1/common/Gen1Startup.h"
#include "gen1/common/KeyFraming.h"
#include "gen1/common/RecordLayouts.h"

#include <QStringList>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kSending = QStringLiteral("Sending configuration. Please wait...\r\n");
constexpr int kFirmwareWithFreeW = 8211;

// The E record's three retransmit blocks (source, zero and full scale in microamperes, zero
// and full reference): the unit may store either scale one microampere off.
bool retransmitReadBackAccepted(const QString& sent, const QString& readBack)
{
    // Each block takes five fields, so the blocks start at fields 2, 7 and 12. In the first block,
    // fields 2, 5 and 6 must match as text, while fields 3 and 4 may differ by up to 1.
    for (int block = 0; block < 3; ++block) {
        const int first = 2 + 5 * block;   // field numbers of getTextFromCsv: the letter is 1
        for (int f : {first, first + 3, first + 4})
            if (getTextFromCsv(sent, f) != getTextFromCsv(readBack, f))
                return false;
        for (int f : {first + 1, first + 2}) {
            bool okSent = false, okBack = false;
            const double a = parseDecimal(getTextFromCsv(sent, f), &okSent);
            const double b = parseDecimal(getTextFromCsv(readBack, f), &okBack);
            // A sent 4000 read back as 4001 passes, and 4002 fails; text that parses as no number
            // on either side fails the whole read-back.
            if (!okSent || !okBack || qAbs(a - b) > 1)
                return false;
        }
    }
    return true;
}

// A fallback for a read-back that differs from the sent line as text: only the E record and, on
// the one firmware, the W record may pass; every other letter has to match exactly.
bool readBackAccepted(const Gen1Context& ctx, const QString& letter, const QString& line, const QString& readBack)
{
    if (letter == QLatin1String("E"))
        return retransmitReadBackAccepted(line, readBack);
    // This firmware rewrites its W record as it takes it; a record answer is enough (a
    // token is no answer at all).
    if (letter == QLatin1String("W") && ctx.unit.firmware == kFirmwareWithFreeW)
        return readBack.startsWith(QStringLiteral("W,"));
    return false;
}

} // namespace

// Asks for one record with a QDD frame and returns the part of the reply from the record letter up
// to its checksum; fits, when given, can turn a well-framed answer into a checksum failure, like a
// corrupted reply.
QString getCfgQ(Gen1Context& ctx, const QString& letter, int timeoutMs, int tries,
                const std::function<bool(const QString& answer)>& fits)
{
    CommLink& link = ctx.commLink;
    const QString frame = addCommIdCs(link.unitId, QStringLiteral("QDD") + letter + QLatin1Char(','), true);
    const QString head = QLatin1Char(':') + link.unitId + QLatin1Char('A') + letter + QLatin1Char(',');
    // With unitId "01" the head is ":01AG," and answerStart is 4, the index of "G".
    const qsizetype answerStart = 1 + link.unitId.size() + 1;   // at X
    return askUnit(link, frame, timeoutMs, tries, [&](QString reply, bool& done) {
        // A reply with another head yields an empty text and leaves done unset.
        if (!reply.startsWith(head))
            return QString();
        // verifyCsQ also trims the reply in place, so the answer below is cut from the trimmed
        // text.
        if (!verifyCsQ(reply))
            return kReplyBadChecksum;
        // From X up to the checksum bytes and the final ",".
        const QString answer = reply.mid(answerStart, reply.size() - 3 - answerStart);
        if (fits && !fits(answer))
            return kReplyBadChecksum;
        done = true;
        return answer;
    }, binaryCsFrameWhole);
}

// Trims anything after the last ",\r", then the "\r" itself, leaving the two checksum characters
// before a final ",". Those two characters are read as the high and low bytes of the byte sum of
// everything before them.
bool verifyCsQ(QString& reply)
{
    // Stops with a refusal once fewer than 7 characters are left without a ",\r" ending.
    while (!reply.endsWith(QStringLiteral(",\r"))) {
        if (reply.size() < 7)
            return false;
        reply.chop(1);
    }
    reply.chop(1);
    if (reply.size() < 3)
        return false;
    const qsizetype n = reply.size();
    const ushort hi = reply.at(n - 3).unicode();
    const ushort lo = reply.at(n - 2).unicode();
    if (hi > 255 || lo > 255)
        return false;
    // For a byte sum of 291, the characters must be code 1 and code 35 (1*256 + 35).
    return latin1ByteSum(reply.left(n - 3)) == quint32(hi) * 256 + lo;
}

QString setCfgQ(Gen1Context& ctx, const QString& letter, const QString& fields, int timeoutMs, int tries)
{
    CommLink& link = ctx.commLink;
    // Fields "2,-40" with letter "G" give the line "G,2,-40,", which is what the read-back is
    // compared to.
    const QString line = letter + QLatin1Char(',') + fields + QLatin1Char(',');
    // The oldest units take their address as a number in two hexadecimal digits.
    const QString address = ctx.cfgLevel >= 4 ? link.unitId : unitAddressHex(link.unitId);
    // The read-back uses getCfgQ with 3 tries and no fits check, so a record is confirmed by its
    // own text and not by its layout.
    return confirmedSet(
        link, addCommIdCs(address, QLatin1Char('C') + line, true), timeoutMs, tries,
        [&] { return getCfgQ(ctx, letter, timeoutMs, 3); },
        [&](const QString& readBack) { return readBack == line || readBackAccepted(ctx, letter, line, readBack); });
}

// Returns "" for any answer that is neither a marker nor empty, so callers take an empty result as
// success.
QString replyFailureText(const QString& answer)
{
    if (answer == kReplyTimeout)
        return kNoResponseText;
    if (answer == kReplyBadChecksum || answer.isEmpty())
        return kCommErrorText;
    return QString();
}

QString retrieveCfg(Gen1Context& ctx, const QString& key, const QString& index, NoteBox& note,
                    const RecordLayouts* layouts)
{
    // With no layouts, the answer is not judged against any record layout.
    std::function<bool(const QString&)> fits;
    if (layouts)
        fits = [layouts](const QString& answer) { return recordRefusal(answer, *layouts).isEmpty(); };
    // A key's value is hexadecimal digits, as its line in the note holds them.
    const QString answer = key.size() == 1
        ? getCfgQ(ctx, key + index, 500, 3, fits)
        : getCfgR(ctx.commLink, key, index, 500, 3,
                  [&](const QString& value) { return isKeyLine(QString(key + index + value)); });
    // An empty answer (every reply had another head) would blank the record's line.
    const QString failure = replyFailureText(answer);
    // The note is changed only on success, so a failed letter leaves the line it already held.
    if (failure.isEmpty())
        setTxtCfg(note, key, index, answer, false);
    return failure;
}

QString retrieveRecords(Gen1Context& ctx)
{
    const QString letters = ctx.records.letters();
    ConfigNote& note = ctx.note;
    NoteBox& data = note.dataString;
    // The text, saved copy and modified flag are kept, so that a failure partway undoes every
    // record already written into the note.
    const QString dataBefore = data.text();
    const QString savedBefore = note.savedCopy;
    const bool modifiedBefore = note.noteModified;

    data.tag = QStringLiteral("S");
    const int maximum = int(letters.size());
    const QString retrieving = QStringLiteral("Retrieving configuration. Please wait...\r\n");
    for (int k = 0; k < maximum; ++k) {
        ctx.progress.updateBG(retrieving, k, maximum);
        const QString failure = retrieveCfg(ctx, QString(letters.at(k)), QString(), data, &ctx.records);
        // The link is closed and the progress unloaded here, whereas on success finishRetrieve
        // does both.
        if (!failure.isEmpty()) {
            ctx.progress.unload();
            data.tag.clear();
            ctx.commLink.closeComm();
            data.setText(dataBefore);
            note.savedCopy = savedBefore;
            note.noteModified = modifiedBefore;
            return failure;
        }
    }
    ctx.progress.updateBG(retrieving, maximum, maximum);
    return QString();
}

void finishRetrieve(Gen1Context& ctx, const std::function<void()>& updateControls)
{
    ctx.commLink.closeComm();
    ctx.commLink.waitDelayMs(500);
    const QString outside = outOfRangeMessage(
        ctx, ctx.note.dataString.text(), QStringLiteral("The unit's configuration holds values outside the ranges this program accepts. They are "
                            "kept so that you can see and mend them; the configuration cannot be sent until then."));
    ctx.progress.updateBG(QStringLiteral("Updating controls. Please wait..."), 0, 0);
    // While out-of-range values will be reported in one message, quietRangeBoxes is set during the
    // control update; it is reset before the message shows.
    ctx.quietRangeBoxes = !outside.isEmpty();
    updateControls();
    ctx.quietRangeBoxes = false;
    ctx.commLink.waitDelayMs(500);
    ctx.progress.updateBG(QStringLiteral("Done!"), 0, 0);
    ctx.commLink.waitDelayMs(500);
    ctx.progress.unload();
    ctx.note.dataString.tag.clear();
    if (!outside.isEmpty())
        myMsgBox(outside, MsgBoxFlags::Exclamation, ctx.programTitle);
}

bool noteSendable(const QString& note, int cfgLevel, const RecordLayouts& layouts, QString* refusal)
{
    const QStringList lines = crLfLines(note);
    QString why;
    // Level 4 and above uses record lines judged by the layouts; lower levels use key lines, and
    // the first line that is not one is named.
    if (cfgLevel >= 4) {
        why = recordLinesRefusal(lines, layouts);
    } else {
        for (const QString& line : lines) {
            if (!isKeyLine(line)) {
                why = QStringLiteral("The line ") + quotedForMessage(line) + QStringLiteral(" is not a key line.");
                break;
            }
        }
    }
    if (refusal)
        *refusal = why;
    return why.isEmpty();
}

SendPlan planSend(const Gen1Context& ctx, const QString& note)
{
    SendPlan plan;
    if (!noteSendable(note, ctx.cfgLevel, ctx.records, &plan.refusal))
        return plan;
    if (ctx.cfgLevel < 4) {
        plan.lines = crLfLines(note);
        return plan;
    }
    // Only values that hold the Send refuse it; values a window cannot change go back as they
    // came.
    const QStringList outside = outOfRangeValues(note, ctx.records, OutOfRangeKind::HoldingSend);
    if (!outside.isEmpty()) {
        plan.refusal = QStringLiteral("It holds values outside the ranges this program accepts:\r\n") + outside.join(kCrLf);
        return plan;
    }
    const QString& address = ctx.commLink.unitId;
    // Each line as the note holds it: what no one changed goes back as it came.
    for (const QString& line : crLfLines(note)) {
        const QString& plain = line;
        // The frame's checksum is two bytes: a larger byte sum cannot be carried.
        const quint32 sum = latin1ByteSum(QLatin1Char(':') + address + QLatin1Char('C') + plain);
        // The sum covers ':', the address, 'C' and the line, which are the bytes the send frame's
        // checksum adds up.
        if (sum > 0xFFFF) {
            plan.refusal = QStringLiteral("The ") + line.at(0) + QStringLiteral(" record ") + quotedForMessage(plain)
                + QStringLiteral(" is too long for one frame of the unit (its byte sum %1 is above 65535).").arg(sum);
            // Lines already planned are dropped, so a refused plan never holds a partial list.
            plan.lines.clear();
            return plan;
        }
        plan.lines << plain;
    }
    return plan;
}

QString sendRefusalText(const QString& refusal)
{
    return QStringLiteral("The configuration cannot be sent.\r\n") + refusal + QStringLiteral("\r\nNothing was sent.");
}

QString outOfRangeMessage(const Gen1Context& ctx, const QString& dataString, const QString& intro)
{
    if (ctx.cfgLevel < 4)
        return QString();
    const QString holding = outOfRangeText(outOfRangeValues(dataString, ctx.records, OutOfRangeKind::HoldingSend), intro);
    const QString asTheyCame = outOfRangeText(
        outOfRangeValues(dataString, ctx.records, OutOfRangeKind::KeptAsTheyCame),
        QStringLiteral("These values are outside the ranges this program accepts, and no window of it changes them. "
                       "They are kept, and a Send writes them as they came:"));
    const QString texts = outOfRangeText(
        asCameFields(dataString, ctx.records),
        QStringLiteral("These fields are not written as this program writes numbers (they are read as the numbers "
                       "they begin with), or lie after their records' layouts. They are kept, and a Send and a saved "
                       "file write them as they came until they are changed:"));
    QStringList parts;
    for (const QString& part : {holding, asTheyCame, texts})
        if (!part.isEmpty())
            parts << part;
    return parts.join(kCrLf + kCrLf);
}

void sendPars(Gen1Context& ctx, NoteBox& note)
{
    CommLink& link = ctx.commLink;
    // Every frame is planned before the first goes out: a line the retrieve does not read, a
    // value out of range or a frame that cannot be built leaves the unit as it was.
    const SendPlan plan = planSend(ctx, note.text());
    if (!plan.refusal.isEmpty()) {
        ctx.progress.unload();
        myMsgBox(sendRefusalText(plan.refusal), MsgBoxFlags::Critical, ctx.programTitle);
        return;
    }
    // A link that was already open is left open on every path out.
    const bool openedHere = link.state != CommOpen;
    if (openedHere && !openComm(ctx, true))
        return;

    const QStringList& lines = plan.lines;
    // The count is one above the number of lines, so the bar only fills after the last line is
    // confirmed.
    const int maximum = int(lines.size()) + 1;
    int value = 0;
    // The records by the names a message gives them: a record line's letter, a key line's key
    // (with its index where the key has one).
    QStringList names;
    for (const QString& line : lines) {
        if (ctx.cfgLevel >= 4) {
            names << line.left(1);
        } else {
            const QString keyLine = line.startsWith(QLatin1Char('*')) ? line.mid(1) : line;
            names << keyLine.left(keyHasIndex(keyLine.left(3), ctx.unit.modelType) ? 5 : 3);
        }
    }
    for (const QString& line : lines) {
        ++value;
        ctx.progress.updateBG(kSending, value, maximum);
        QString result;
        if (ctx.cfgLevel >= 4) {
            // For the line "G,2,-40,", the letter is "G" and the fields are "2,-40" (from index 2,
            // 8 - 3 = 5 characters); setCfgQ adds the commas back.
            result = setCfgQ(ctx, line.left(1), line.mid(2, line.size() - 3), 500, 3);
        } else {
            // A "*" only marks a changed line: the unit gets the key line itself.
            const QString keyLine = line.startsWith(QLatin1Char('*')) ? line.mid(1) : line;
            const QString key = keyLine.left(3);
            const bool indexed = keyHasIndex(key, ctx.unit.modelType);
            result = setCfgR(link, key, indexed ? keyLine.mid(3, 2) : QString(), keyLine.mid(indexed ? 5 : 3), 500, 3);
        }
        if (result.startsWith(QLatin1String("ERROR"))) {
            ctx.progress.unload();
            // value - 1 lines were confirmed before the failing one, and sendStateText names them
            // from names.
            myMsgBox(QStringLiteral("Communication error. Please re-send.") + sendStateText(names, value - 1, QStringLiteral("unit")),
                     MsgBoxFlags::Critical, ctx.programTitle);
            // Lines already written stay in the unit; the ones after the failing line are not
            // sent.
            if (openedHere)
                link.closeComm();
            return;
        }
    }
    ctx.progress.updateBG(kSending, maximum, maximum);
    link.waitDelayMs(500);
    ctx.progress.updateBG(QStringLiteral("Done!"), maximum, 0);
    link.waitDelayMs(500);
    ctx.progress.unload();
    if (openedHere)
        link.closeComm();
}
