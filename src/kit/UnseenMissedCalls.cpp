#include "kit/UnseenMissedCalls.h"

#include <algorithm>

namespace dunmar {

UnseenMissedCalls *UnseenMissedCalls::shared()
{
    static UnseenMissedCalls calls;
    return &calls;
}

void UnseenMissedCalls::setCount(int count)
{
    count = std::max(count, 0);
    if (m_count == count)
        return;
    m_count = count;
    Q_EMIT countChanged();
}

} // namespace dunmar
