#pragma once

#include "chat/ChatDustGrid.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQuickItem;

namespace dunmar {

// A crumbling bubble: its picture, when the particles start (the clock's
// monotonic milliseconds) and the grid sampled from it.
struct ChatDustSnap {
    QImage image;
    qint64 startMs = 0;
    ChatDustGrid grid;
};

// The room's crumbling bubbles by message id, and the bubbles on screen
// whose pictures they are taken from.
class ChatDustBoard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the room's")
    Q_PROPERTY(int revision READ revision NOTIFY changed)
public:
    using Picture = std::function<void(QImage)>;
    static constexpr qint64 pictureWaitMs = 500;

    explicit ChatDustBoard(QObject *parent = nullptr) : QObject(parent) {}

    int revision() const { return m_revision; }
    // Crumbling, or waiting for its picture.
    bool busy(const QString &id) const { return m_snaps.contains(id) || m_waiting.contains(id); }
    Q_INVOKABLE bool crumbling(const QString &id) const { return m_snaps.contains(id); }
    const ChatDustSnap *snap(const QString &id) const;
    void insert(const QString &id, ChatDustSnap snap);
    void remove(const QString &id);

    // A row's bubble now shows the message id (rows are reused).
    Q_INVOKABLE void showBubble(const QString &id, QQuickItem *bubble);
    Q_INVOKABLE void dropBubble(QQuickItem *bubble);
    // The bubble's picture at the screen's scale, its size in points as its
    // device-independent size; a null picture when it is not on screen or
    // could not be drawn. Comes later, on the main thread.
    void takePicture(const QString &id, Picture done);

Q_SIGNALS:
    void changed();

private:
    void bump();
    QHash<QString, ChatDustSnap> m_snaps;
    QSet<QString> m_waiting;
    QHash<QString, QPointer<QQuickItem>> m_bubbles;
    QHash<QQuickItem *, QString> m_shows;
    int m_revision = 0;
};

} // namespace dunmar
