#include "common/graph/CLS_Axis.h"

#include <algorithm>

void CLS_Axis::setTicksCount(int count)
{
    // A negative count would make every tick loop run backwards; none is drawn instead.
    m_ticksCount = std::clamp(count, 0, kMaxTicks);
}

int CLS_Axis::tickIndex(int i)
{
    return std::clamp(i, 0, kMaxTicks);
}
