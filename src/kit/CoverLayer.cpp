#include "kit/CoverLayer.h"

#include "kit/ViewEnvironment.h"

#include <QQuickWindow>

namespace dunmar {

CoverLayer::CoverLayer(QQuickItem *parent) : QQuickItem(parent)
{
    setCounted(window() != nullptr && isVisible());
}

CoverLayer::~CoverLayer()
{
    setCounted(false);
}

int CoverLayer::depthOf(const QQuickItem *item)
{
    int depth = 0;
    for (const QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem())
        if (qobject_cast<const CoverLayer *>(p))
            ++depth;
    return depth;
}

int CoverLayer::depth() const
{
    return depthOf(this);
}

void CoverLayer::setCounted(bool on)
{
    if (on == m_counted)
        return;
    m_counted = on;
    if (on)
        ViewEnvironment::shared()->coverOpened();
    else
        ViewEnvironment::shared()->coverClosed();
}

void CoverLayer::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemParentHasChanged)
        Q_EMIT depthChanged();
    if (change == ItemSceneChange || change == ItemVisibleHasChanged || change == ItemParentHasChanged)
        setCounted(window() != nullptr && isVisible());
}

} // namespace dunmar
