#include "PanelMascot.h"

#include "PanelModel.h"

#include <QPainter>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

namespace dunmar::bridge {

PanelMascot::PanelMascot(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    m_clock.start();
    m_frames.setInterval(33);
    connect(&m_frames, &QTimer::timeout, this, [this] { update(); });
    connect(this, &QQuickItem::visibleChanged, this, &PanelMascot::updateFrames);
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kHoldMs);
    connect(&m_holdTimer, &QTimer::timeout, this, [this] {
        if (!m_dragged) {
            m_holding = true;
            Q_EMIT hold(true);
        }
    });
}

QObject *PanelMascot::model() const { return m_model; }

void PanelMascot::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemSceneChange && data.window)
        connect(data.window, &QWindow::visibleChanged, this, &PanelMascot::updateFrames, Qt::UniqueConnection);
    if (change == ItemSceneChange)
        updateFrames();
}

void PanelMascot::updateFrames()
{
    if (isVisible() && window() && window()->isVisible())
        m_frames.start();
    else
        m_frames.stop();
}

void PanelMascot::setModel(QObject *model)
{
    auto *m = qobject_cast<PanelModel *>(model);
    if (m == m_model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = m;
    if (m_model) {
        connect(m_model, &PanelModel::lookChanged, this, &PanelMascot::takeState);
        connect(m_model, &PanelModel::speak, this, &PanelMascot::speak);
        takeState();
    }
    Q_EMIT modelChanged();
}

void PanelMascot::takeState()
{
    m_painter.setState(m_model->look(), m_model->mood(), m_model->strict());
    ++m_redraws;
    update();
}

void PanelMascot::speak()
{
    m_speakAt = m_clock.elapsed() / 1000.0;
}

double PanelMascot::bounceScale() const
{
    if (m_speakAt < 0)
        return 1;
    return bounceScaleAt(m_clock.elapsed() / 1000.0 - m_speakAt);
}

double PanelMascot::bounceScaleAt(double seconds)
{
    const double k = seconds / 0.7;
    // Outside the bounce, or a clock that stepped back: no scale.
    if (!(k >= 0 && k < 1))
        return 1;
    // Key values 1, 1.07, 0.98, 1.04, 1 at even steps.
    static const double keys[5] = {1, 1.07, 0.98, 1.04, 1};
    const double at = k * 4;
    const int i = std::min(3, int(at));
    return keys[i] + (keys[i + 1] - keys[i]) * (at - i);
}

void PanelMascot::paint(QPainter *painter)
{
    const double s = bounceScale();
    const QSizeF size(width(), height());
    painter->translate(size.width() / 2, size.height() / 2);
    painter->scale(s, s);
    painter->translate(-size.width() / 2, -size.height() / 2);
    m_painter.paint(*painter, size, m_clock.elapsed() / 1000.0);
}

void PanelMascot::mousePressEvent(QMouseEvent *event)
{
    m_dragStart = event->globalPosition();
    m_originAtStart.reset();
    if (window())
        m_originAtStart = window()->position();
    m_dragged = false;
    m_holding = false;
    m_holdTimer.start();
    event->accept();
}

void PanelMascot::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragStart || !m_originAtStart || !window())
        return;
    const QPointF d = event->globalPosition() - *m_dragStart;
    if (std::abs(d.x()) + std::abs(d.y()) > kDragSlop && !m_holding)
        m_dragged = true;
    if (m_holding || !m_dragged)
        return;
    QPoint origin = *m_originAtStart + d.toPoint();
    // Keep the mascot itself on the screen.
    if (QScreen *screen = window()->screen()) {
        const QRect g = screen->geometry();
        const QRectF mine = mapRectToScene(QRectF(0, 0, width(), height()));
        origin.setX(std::max(origin.x(), int(g.left() - mine.left())));
        origin.setX(std::min(origin.x(), int(g.right() + 1 - mine.right())));
        origin.setY(std::max(origin.y(), int(g.top() - mine.top())));
        origin.setY(std::min(origin.y(), int(g.bottom() + 1 - mine.bottom())));
    }
    window()->setPosition(origin);
}

void PanelMascot::mouseReleaseEvent(QMouseEvent *)
{
    m_holdTimer.stop();
    if (m_holding)
        Q_EMIT hold(false);
    else if (m_dragged)
        Q_EMIT moved();
    else
        Q_EMIT clicked();
    m_holding = false;
    m_dragStart.reset();
    m_originAtStart.reset();
}

} // namespace dunmar::bridge
