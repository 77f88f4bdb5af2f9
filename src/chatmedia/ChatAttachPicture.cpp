#include "chatmedia/ChatAttachPicture.h"

#include "chatmedia/ChatAttachModel.h"

#include <QPainter>
#include <QPainterPath>

namespace dunmar::chatmedia {

ChatAttachPicture::ChatAttachPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ChatAttachPicture::setModel(ChatAttachModel *model)
{
    if (m_model == model)
        return;
    disconnect(m_changes);
    m_model = model;
    if (model)
        m_changes = connect(model, &ChatAttachModel::pictureChanged, this, [this] { update(); });
    update();
    Q_EMIT modelChanged();
}

void ChatAttachPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    update();
    Q_EMIT radiusChanged();
}

void ChatAttachPicture::paint(QPainter *painter)
{
    if (!m_model || !m_model->picture() || width() <= 0 || height() <= 0)
        return;
    const QImage &image = *m_model->picture();
    const QRectF frame(0, 0, width(), height());
    // Scaled to fill: the picture's middle, cut to the frame's shape.
    const double scale = std::max(frame.width() / image.width(), frame.height() / image.height());
    const QSizeF shown(frame.width() / scale, frame.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    QPainterPath clip;
    clip.addRoundedRect(frame, m_radius, m_radius);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(clip);
    painter->drawImage(frame, image, source);
}

} // namespace dunmar::chatmedia
