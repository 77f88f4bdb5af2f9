#include "chat/ChatDustView.h"

#include "platform/Clock.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <QSGTextureMaterial>
#include <QSGVertexColorMaterial>

#include <algorithm>
#include <memory>

namespace dunmar {

namespace {
// The root keeps the picture's node first and the particles' second.
struct DustNode : QSGNode {
    QSGGeometryNode picture, particles;
    QSGTextureMaterial pictureMaterial;
    QSGVertexColorMaterial particleMaterial;
    std::unique_ptr<QSGTexture> texture;
    QSGGeometry pictureGeometry{QSGGeometry::defaultAttributes_TexturedPoint2D(), 0};
    QSGGeometry particleGeometry{QSGGeometry::defaultAttributes_ColoredPoint2D(), 0};

    DustNode()
    {
        pictureGeometry.setDrawingMode(QSGGeometry::DrawTriangles);
        particleGeometry.setDrawingMode(QSGGeometry::DrawTriangles);
        picture.setFlag(QSGNode::OwnedByParent, false);
        particles.setFlag(QSGNode::OwnedByParent, false);
        picture.setGeometry(&pictureGeometry);
        picture.setMaterial(&pictureMaterial);
        pictureMaterial.setFlag(QSGMaterial::Blending);
        particles.setGeometry(&particleGeometry);
        particles.setMaterial(&particleMaterial);
        appendChildNode(&picture);
        appendChildNode(&particles);
    }
    ~DustNode() override
    {
        removeAllChildNodes();
    }
};

void setQuad(QSGGeometry::TexturedPoint2D *v, const QRectF &r, double w, double h)
{
    const float x0 = float(r.left()), y0 = float(r.top()), x1 = float(r.right()), y1 = float(r.bottom());
    const float u0 = float(r.left() / w), v0 = float(r.top() / h), u1 = float(r.right() / w),
                v1 = float(r.bottom() / h);
    v[0].set(x0, y0, u0, v0);
    v[1].set(x1, y0, u1, v0);
    v[2].set(x0, y1, u0, v1);
    v[3].set(x1, y0, u1, v0);
    v[4].set(x1, y1, u1, v1);
    v[5].set(x0, y1, u0, v1);
}

void setSquare(QSGGeometry::ColoredPoint2D *v, const ChatDustFrame::Square &s)
{
    // Premultiplied, as the material wants it.
    const float a = s.color[3];
    const auto byte = [](float c) { return uchar(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const uchar r = byte(s.color[0] * a), g = byte(s.color[1] * a), b = byte(s.color[2] * a), al = byte(a);
    const float x0 = float(s.rect.left()), y0 = float(s.rect.top()), x1 = float(s.rect.right()),
                y1 = float(s.rect.bottom());
    v[0].set(x0, y0, r, g, b, al);
    v[1].set(x1, y0, r, g, b, al);
    v[2].set(x0, y1, r, g, b, al);
    v[3].set(x1, y0, r, g, b, al);
    v[4].set(x1, y1, r, g, b, al);
    v[5].set(x0, y1, r, g, b, al);
}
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

QSGNode *ChatDustView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const ChatDustSnap *s = current();
    if (!s || s->grid.cols < 1 || !window()) {
        delete old;
        m_textureKey = 0;
        return nullptr;
    }
    auto *node = static_cast<DustNode *>(old);
    if (!node)
        node = new DustNode;
    if (!node->texture || m_textureKey != s->image.cacheKey()) {
        node->texture.reset(window()->createTextureFromImage(s->image));
        node->pictureMaterial.setTexture(node->texture.get());
        m_textureKey = s->image.cacheKey();
    }
    const QSizeF size = s->image.deviceIndependentSize();
    const double t = double(Clock::instance().monotonicMs() - s->startMs) / 1000.0;
    chatDustFrame(s->grid, t, size.width(), size.height(), m_frame);

    node->pictureGeometry.allocate(int(m_frame.intact.size() * 6));
    auto *pv = node->pictureGeometry.vertexDataAsTexturedPoint2D();
    for (size_t i = 0; i < m_frame.intact.size(); ++i)
        setQuad(pv + 6 * i, m_frame.intact[i], size.width(), size.height());
    node->picture.markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);

    node->particleGeometry.allocate(int(m_frame.squares.size() * 6));
    auto *cv = node->particleGeometry.vertexDataAsColoredPoint2D();
    for (size_t i = 0; i < m_frame.squares.size(); ++i)
        setSquare(cv + 6 * i, m_frame.squares[i]);
    node->particles.markDirty(QSGNode::DirtyGeometry);
    return node;
}

} // namespace dunmar
