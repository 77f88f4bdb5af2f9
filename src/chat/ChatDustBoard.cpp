#include "chat/ChatDustBoard.h"

#include "platform/Timer.h"

#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>

#include <cmath>
#include <memory>

namespace dunmar {

const ChatDustSnap *ChatDustBoard::snap(const QString &id) const
{
    const auto it = m_snaps.constFind(id);
    return it == m_snaps.constEnd() ? nullptr : &*it;
}

void ChatDustBoard::insert(const QString &id, ChatDustSnap snap)
{
    m_snaps.insert(id, std::move(snap));
    bump();
}

void ChatDustBoard::remove(const QString &id)
{
    if (m_snaps.remove(id))
        bump();
}

void ChatDustBoard::bump()
{
    ++m_revision;
    Q_EMIT changed();
}

void ChatDustBoard::showBubble(const QString &id, QQuickItem *bubble)
{
    if (!bubble)
        return;
    dropBubble(bubble);
    m_bubbles.insert(id, bubble);
    m_shows.insert(bubble, id);
}

void ChatDustBoard::dropBubble(QQuickItem *bubble)
{
    const auto shown = m_shows.constFind(bubble);
    if (shown == m_shows.constEnd())
        return;
    if (m_bubbles.value(*shown) == bubble)
        m_bubbles.remove(*shown);
    m_shows.erase(shown);
}

void ChatDustBoard::takePicture(const QString &id, Picture done)
{
    QPointer<ChatDustBoard> self(this);
    // Once: the grab, or a window that draws no frame meanwhile.
    auto given = std::make_shared<bool>(false);
    auto give = [self, id, given, done = std::move(done)](QImage picture) {
        if (!self || *given)
            return;
        *given = true;
        self->m_waiting.remove(id);
        done(std::move(picture));
    };
    QQuickItem *bubble = m_bubbles.value(id);
    const bool onScreen = bubble && bubble->window() && bubble->isVisible() && bubble->width() > 1
                          && bubble->height() > 1;
    if (!onScreen) {
        give(QImage());
        return;
    }
    const qreal scale = bubble->window()->effectiveDevicePixelRatio();
    const QSize target(int(std::ceil(bubble->width() * scale)), int(std::ceil(bubble->height() * scale)));
    const QSharedPointer<QQuickItemGrabResult> grab = bubble->grabToImage(target);
    if (!grab) {
        give(QImage());
        return;
    }
    m_waiting.insert(id);
    Timer::singleShot(pictureWaitMs, this, [give] { give(QImage()); });
    const QSizeF points(bubble->width(), bubble->height());
    connect(grab.data(), &QQuickItemGrabResult::ready, this, [grab, give, points]() mutable {
        QImage picture = grab->image();
        if (!picture.isNull())
            picture.setDevicePixelRatio(picture.width() / points.width());
        give(std::move(picture));
    });
}

} // namespace dunmar
