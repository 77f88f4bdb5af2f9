#include "kit/MarkStage.h"

#include <QQmlEngine>

namespace dunmar {

const Motion &markSpringSlow()
{
    static const Motion m = Motion::spring(0.52, 1);
    return m;
}

const Motion &markSpringQuick()
{
    static const Motion m = Motion::spring(0.42, 1);
    return m;
}

MarkStage *MarkStage::shared()
{
    static MarkStage *stage = new MarkStage; // lives for the process
    return stage;
}

MarkStage *MarkStage::create(QQmlEngine *, QJSEngine *)
{
    QQmlEngine::setObjectOwnership(shared(), QQmlEngine::CppOwnership);
    return shared();
}

void MarkStage::setLevel(double v)
{
    if (v == m_level)
        return;
    m_level = v;
    Q_EMIT levelChanged();
}

} // namespace dunmar
