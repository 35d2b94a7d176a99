#pragma once
// How the editors store a typed entry that passed its check (gen1/common/EntryCheck.h).
#include "common/text/NumberText.h"
#include "gen1/common/EntryCheck.h"

#include <limits>

namespace j5w {

// A scaled entry as a record field holds it: rounded half to even into 16 signed bits.
inline qint32 roundedField16(double value)
{
    constexpr qint64 low = std::numeric_limits<qint16>::min();
    constexpr qint64 high = std::numeric_limits<qint16>::max();
    return qint32(qBound(low, roundHalfEven(value), high));
}

} // namespace j5w
