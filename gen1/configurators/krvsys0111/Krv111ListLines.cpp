#include "gen1/configurators/krvsys0111/Krv111ListLines.h"

#include "common/controls/msgbox/MyMsgBox.h"
#include "common/services/ErrorHandler.h"
#include "common/text/NumberText.h"
#include "gen1/common/ConfigNote.h"

void switchListLine(NoteBox& list, const QString& label, const QString& from, const QString& to)
{
    const QString text = list.text();
    const qsizetype at = text.indexOf(label + from);
    if (at >= 0)
        list.replaceRange(at + label.size(), from.size(), to);
}

void replaceListBlock(NoteBox& list, const QString& fromLabel, const QString& toLabel, const QString& line)
{
    const QString text = list.text();
    const qsizetype from = text.indexOf(fromLabel);
    if (from < 0)
        return;
    const qsizetype to = text.indexOf(toLabel, from);
    if (to < 0)
        return;
    list.replaceRange(from, to - from, line + QStringLiteral("\r\n"));
}

namespace {
bool rangeBoxesQuiet = false;
} // namespace

void rangeBox(const QString& message)
{
    if (!rangeBoxesQuiet)
        myMsgBox(message, MsgBoxFlags::OkOnly + MsgBoxFlags::Critical, programBoxTitle());
}

QuietRangeBoxes::QuietRangeBoxes(bool quiet) : m_before(rangeBoxesQuiet) { rangeBoxesQuiet = m_before || quiet; }

QuietRangeBoxes::~QuietRangeBoxes() { rangeBoxesQuiet = m_before; }

QString blankSigned(double value) { return printNumberText(value); }

QString plainNumber(double value)
{
    QString text = printNumberText(value);
    if (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    return text;
}
