#pragma once

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar::chatmedia {

class ChatAttachModel;

// A photo bubble's thumbnail, filling the item (aspect kept, the overflow
// cut) inside a rounded frame of `radius`. Painted once per new picture or size.
class ChatAttachPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::chatmedia::ChatAttachModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
public:
    explicit ChatAttachPicture(QQuickItem *parent = nullptr);

    ChatAttachModel *model() const { return m_model; }
    void setModel(ChatAttachModel *model);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    void paint(QPainter *painter) override;

Q_SIGNALS:
    void modelChanged();
    void radiusChanged();

private:
    QPointer<ChatAttachModel> m_model;
    QMetaObject::Connection m_changes;
    qreal m_radius = 14;
};

} // namespace dunmar::chatmedia
