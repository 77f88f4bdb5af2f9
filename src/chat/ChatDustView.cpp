#include "chat/ChatDustView.h"

#include "platform/Clock.h"

#include <QQuickWindow>
#include <QPainter>
#include <QSGImageNode>
#include <QSGTexture>

#include <cmath>
#include <memory>

namespace dunmar {

namespace {
// The spill of the drawing beyond the bubble on every side: the particles'
// upward travel stays below it.
constexpr double margin = 96;

// One image node showing the frame, drawn into a canvas the size of the
// bubble and its margins; it draws on every scene-graph back end.
struct DustNode : QSGNode {
    QSGImageNode *image = nullptr;
    std::unique_ptr<QSGTexture> texture;

    ~DustNode() override
    {
        removeAllChildNodes();
        delete image;
    }
};
} // namespace

ChatDustView::ChatDustView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void ChatDustView::setBoard(ChatDustBoard *board)
{
    if (board == m_board)
        return;
    if (m_board)
        disconnect(m_board, nullptr, this, nullptr);
    m_board = board;
    if (m_board)
        connect(m_board, &ChatDustBoard::changed, this, [this] {
            Q_EMIT sourceChanged();
            update();
        });
    Q_EMIT sourceChanged();
    update();
}

void ChatDustView::setMessageId(const QString &id)
{
    if (id == m_id)
        return;
    m_id = id;
    Q_EMIT sourceChanged();
    update();
}

const ChatDustSnap *ChatDustView::current() const
{
    return m_board ? m_board->snap(m_id) : nullptr;
}

QSizeF ChatDustView::pictureSize() const
{
    const ChatDustSnap *s = current();
    return s ? s->image.deviceIndependentSize() : QSizeF();
}

void ChatDustView::paintFrame(const ChatDustSnap &snap, double t)
{
    const QSizeF size = snap.image.deviceIndependentSize();
    const double scale = snap.image.devicePixelRatio();
    const QSize pixels(int(std::ceil((size.width() + 2 * margin) * scale)),
                       int(std::ceil((size.height() + 2 * margin) * scale)));
    if (m_canvas.size() != pixels)
        m_canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_canvas.fill(Qt::transparent);
    chatDustFrame(snap.grid, t, size.width(), size.height(), m_frame);
    if (m_frame.drawsNothing())
        return;
    QPainter p(&m_canvas);
    p.scale(scale, scale);
    p.translate(margin, margin);
    for (const QRectF &strip : m_frame.intact)
        p.drawImage(strip, snap.image, QRectF(strip.topLeft() * scale, strip.size() * scale));
    for (const auto &sq : m_frame.squares)
        p.fillRect(sq.rect, QColor::fromRgbF(sq.color[0], sq.color[1], sq.color[2], sq.color[3]));
}

QSGNode *ChatDustView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const ChatDustSnap *s = current();
    QQuickWindow *w = window();
    if (!s || s->grid.cols < 1 || !w) {
        delete old;
        return nullptr;
    }
    auto *node = static_cast<DustNode *>(old);
    if (!node) {
        node = new DustNode;
        node->image = w->createImageNode();
        node->image->setFlag(QSGNode::OwnedByParent, false);
        node->image->setFiltering(QSGTexture::Linear);
        node->appendChildNode(node->image);
    }
    paintFrame(*s, double(Clock::instance().monotonicMs() - s->startMs) / 1000.0);
    node->texture.reset(w->createTextureFromImage(m_canvas));
    node->image->setTexture(node->texture.get());
    const QSizeF size = s->image.deviceIndependentSize();
    node->image->setRect(QRectF(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin));
    node->image->setSourceRect(QRectF(QPointF(0, 0), m_canvas.size()));
    node->image->markDirty(QSGNode::DirtyMaterial);
    return node;
}

} // namespace dunmar
