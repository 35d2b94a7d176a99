/*
 * Rewrites lines of the setting list held in a NoteBox and routes out-of-range messages either
 * straight to a critical box or into the outermost live RangeBoxGathering. switchListLine and
 * replaceListBlock find their target by searching the whole list text and then replace that range
 * in place. rangeBox reads two file-scope statics that the gathering's constructor, destructor and
 * show() maintain, so gatherings must nest like scopes.
 */
#include "gen1/configurators/krvsys0111/Krv111ListLines.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"

void switchListLine(NoteBox& list, const QString& label, const QString& from, const QString& to)
{
    const QString text = list.text();
    qsizetype at = text.indexOf(label + from);
    qsizetype length = from.size();
    if (at < 0) {
        // The fallback pattern includes the line break, so it matches only a line whose whole
        // value is Error. Only the five letters are replaced, which keeps the break.
        at = text.indexOf(label + QStringLiteral("Error\r\n"));
        length = 5;
    }
    if (at >= 0)
        list.replaceRange(at + label.size(), length, to);
}

void replaceListBlock(NoteBox& list, const QString& fromLabel, const QString& toLabel, const QString& line)
{
    const QString text = list.text();
    const qsizetype from = text.indexOf(fromLabel);
    if (from < 0)
        return;
    // The end label is searched from the start label onward, so a toLabel that appears only
    // earlier in the list counts as missing.
    const qsizetype to = text.indexOf(toLabel, from);
    if (to < 0)
        return;
    // Everything from fromLabel up to but not including toLabel becomes the single given line and
    // its CR LF, however many lines the block held.
    list.replaceRange(from, to - from, line + QStringLiteral("\r\n"));
}

const QString kFileOutOfRange = QStringLiteral(
    "The file holds values outside the ranges this program accepts. They are kept so that you can see and mend "
    "them; the configuration cannot be sent until then.");
const QString kUnitOutOfRange = QStringLiteral(
    "The unit's configuration holds values outside the ranges this program accepts. They are kept so that you can "
    "see and mend them; the configuration cannot be sent until then.");
const QString kDocumentOutOfRange = QStringLiteral(
    "The configuration holds values outside the ranges this program accepts. They are kept so that you can see and "
    "mend them; the configuration cannot be sent until then.");

namespace {
// The gathering that collects messages; null while none lives.
RangeBoxGathering* outermostGathering = nullptr;
// The number of live quiet gatherings. While it is above zero every message is dropped, even one
// that a non-quiet outer gathering would collect.
int quietGatherings = 0;
} // namespace

void rangeBox(const QString& message)
{
    if (quietGatherings > 0)
        return;
    if (outermostGathering)
        outermostGathering->m_messages << message;
    else
        myMsgBox(message, MsgBoxFlags::OkOnly + MsgBoxFlags::Critical, programBoxTitle());
}

RangeBoxGathering::RangeBoxGathering(const QString& intro, bool quiet)
    : m_intro(intro), m_quiet(quiet), m_outermost(outermostGathering == nullptr)
{
    if (m_outermost)
        outermostGathering = this;
    if (m_quiet)
        ++quietGatherings;
}

RangeBoxGathering::~RangeBoxGathering()
{
    if (m_quiet)
        --quietGatherings;
    if (m_outermost)
        outermostGathering = nullptr;
}

void RangeBoxGathering::show()
{
    // Inner gatherings and empty collections show nothing.
    if (!m_outermost || m_messages.isEmpty())
        return;
    const QString text = m_intro + QStringLiteral("\r\n") + m_messages.join(QStringLiteral("\r\n"));
    m_messages.clear();
    // Out of the way first: the box's own events may run another operation.
    outermostGathering = nullptr;
    // Once shown, this gathering is no longer the outermost, so its destructor leaves alone any
    // registration a later gathering has made.
    m_outermost = false;
    myMsgBox(text, MsgBoxFlags::OkOnly + MsgBoxFlags::Critical, programBoxTitle());
}

QString blankSigned(double value) { return printNumberText(value); }

QString plainNumber(double value)
{
    QString text = printNumberText(value);
    if (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}
