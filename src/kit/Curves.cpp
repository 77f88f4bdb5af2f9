#include "kit/Curves.h"

#include <QHash>
#include <cmath>

namespace dunmar {

Motion Curves::spring(double response, double dampingFraction) const
{
    static QHash<QPair<int, int>, Motion> cache;
    const QPair<int, int> key(int(std::lround(response * 1000)), int(std::lround(dampingFraction * 1000)));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, Motion::spring(response, dampingFraction));
    return *it;
}

Motion Curves::easeInOut(double seconds) const
{
    Motion m;
    m.duration = int(std::lround(seconds * 1000));
    m.bezierCurve = {0.42, 0.0, 0.58, 1.0, 1.0, 1.0};
    return m;
}

} // namespace dunmar
