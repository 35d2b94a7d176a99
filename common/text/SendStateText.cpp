/*
 * Builds the report of a Send that stopped part-way from the record names and the count written:
 * the written records, the one at index written as unconfirmed, then any after it, each on a line
 * starting CR LF.
 */
#include "common/text/SendStateText.h"

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

QString sendStateText(const QStringList& records, qsizetype written, const QString& unit)
{
    const auto list = [&records](qsizetype from, qsizetype count) { return records.mid(from, count).join(QStringLiteral(", ")); };
    QString text;
    if (written > 0)
        text += kCrLf + QStringLiteral("Records already written to the ") + unit + QStringLiteral(": ") + list(0, written)
            + QStringLiteral(".");
    text += kCrLf + QStringLiteral("Record not confirmed by the ") + unit + QStringLiteral(" (it may hold it new or old): ")
        + list(written, 1) + QStringLiteral(".");
    // With 2 of 3 written, the last record is the unconfirmed one and no not-sent line follows.
    if (written + 1 < records.size())
        text += kCrLf + QStringLiteral("Records not sent (the ") + unit + QStringLiteral(" holds them as before): ")
            + list(written + 1, -1) + QStringLiteral(".");
    return text;
}
