#pragma once
// How the editors read a typed entry: by its leading number. An entry that does not begin
// with a number is refused rather than read as 0, so "abc" never reaches the unit.
#include "common/text/NumberText.h"

#include <QString>
#include <limits>

namespace j5w {

inline bool entryInRange(const QString& entry, double low, double high)
{
    if (!beginsWithNumber(entry))
        return false;
    const double value = leadingNumberValue(entry);
    return value >= low && value <= high;
}

// What is wrong with an entry checked against its range, as its message says it after the
// quantity's name: nothing, " out of range", or " (abc) is not a number" for text that does
// not begin with one. The message goes on with the range (". Use a value between ...").
inline QString entryFault(const QString& entry, double low, double high)
{
    if (!beginsWithNumber(entry))
        return QStringLiteral(" (") + entry.trimmed() + QStringLiteral(") is not a number");
    return entryInRange(entry, low, high) ? QString() : QStringLiteral(" out of range");
}

// A scaled entry as a record field holds it: rounded half to even into 16 signed bits.
inline qint32 roundedField16(double value)
{
    constexpr qint64 low = std::numeric_limits<qint16>::min();
    constexpr qint64 high = std::numeric_limits<qint16>::max();
    return qint32(qBound(low, roundHalfEven(value), high));
}

} // namespace j5w
