#pragma once

#include "assistant/ScreenshotTasks.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// The picture being read, scaled to fit the item's width (its height follows
// the picture, at most `maxHeight`), with rounded corners and a thin border.
class ScreenshotPreview : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::ScreenshotTasks *flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(qreal maxHeight MEMBER m_maxHeight NOTIFY flowChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
public:
    explicit ScreenshotPreview(QQuickItem *parent = nullptr);

    ScreenshotTasks *flow() const { return m_flow; }
    void setFlow(ScreenshotTasks *flow);
    bool hasPicture() const { return !m_scaled.isNull(); }
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void flowChanged();
    void pictureChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void refresh();

    QPointer<ScreenshotTasks> m_flow;
    QMetaObject::Connection m_watch;
    int m_serial = -1;
    QImage m_scaled; // at most a few times the item's size, so painting stays cheap
    qreal m_maxHeight = 180;
};

} // namespace dunmar
