#pragma once

#include "chat/ChatDustBoard.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace dunmar {

// A crumbling bubble drawn by the scene graph: each frame, computed from the
// clock alone, the picture's whole strips and then the flying squares are
// painted into one canvas that a single image node shows.
// It has the picture's size and draws up to 96 points beyond it; it takes
// no input. Frames come while `running` (the row drives them).
class ChatDustView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(dunmar::ChatDustBoard *board READ board WRITE setBoard NOTIFY sourceChanged)
    Q_PROPERTY(QString messageId READ messageId WRITE setMessageId NOTIFY sourceChanged)
    // The picture's size in points; 0 × 0 without a snapshot.
    Q_PROPERTY(QSizeF pictureSize READ pictureSize NOTIFY sourceChanged)
public:
    explicit ChatDustView(QQuickItem *parent = nullptr);

    ChatDustBoard *board() const { return m_board; }
    void setBoard(ChatDustBoard *board);
    QString messageId() const { return m_id; }
    void setMessageId(const QString &id);
    QSizeF pictureSize() const;

Q_SIGNALS:
    void sourceChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    const ChatDustSnap *current() const;
    // The frame at t seconds into the canvas: the bubble with its margins, at the picture's scale.
    void paintFrame(const ChatDustSnap &snap, double t);
    QPointer<ChatDustBoard> m_board;
    QString m_id;
    ChatDustFrame m_frame;
    QImage m_canvas;
};

} // namespace dunmar
