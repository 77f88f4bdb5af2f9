#include "kit/WaveBars.h"

#include "kit/FrameBeat.h"
#include "kit/KitClock.h"
#include "kit/VoiceMark.h"

#include <QPainter>

namespace dunmar {

WaveBars::WaveBars(QQuickItem *parent) : QQuickPaintedItem(parent), m_t(KitClock().referenceSeconds()), m_beat(new FrameBeat(this))
{
    setAntialiasing(true);
    // The level is taken once a frame, however often the meter tells it.
    connect(m_beat, &FrameBeat::beat, this, &WaveBars::step);
    reshape();
}

void WaveBars::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
}

void WaveBars::setBars(int bars)
{
    if (bars == m_bars)
        return;
    m_bars = bars;
    reshape();
}

void WaveBars::setBarHeight(double h)
{
    if (h == m_barHeight)
        return;
    m_barHeight = h;
    reshape();
}

void WaveBars::setBarWidth(double w)
{
    if (w == m_barWidth)
        return;
    m_barWidth = w;
    reshape();
}

void WaveBars::setSpacing(double s)
{
    if (s == m_spacing)
        return;
    m_spacing = s;
    reshape();
}

void WaveBars::setColor(const QColor &c)
{
    if (c == m_color)
        return;
    m_color = c;
    Q_EMIT colorChanged();
    update();
}

void WaveBars::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    m_shownLevel = m_level;
    m_beat->setRunning(m_active && isVisible());
    Q_EMIT activeChanged();
    update();
}

void WaveBars::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged)
        m_beat->setRunning(m_active && isVisible());
}

void WaveBars::reshape()
{
    const int n = std::max(0, m_bars);
    setImplicitWidth(n * m_barWidth + std::max(0, n - 1) * m_spacing);
    setImplicitHeight(m_barHeight);
    Q_EMIT shapeChanged();
    update();
}

void WaveBars::step()
{
    m_t = KitClock().referenceSeconds();
    m_shownLevel = m_level;
    update();
}

void WaveBars::paint(QPainter *painter)
{
    const int n = std::max(0, m_bars);
    const double level = waveLevel(m_active, m_shownLevel);
    QColor c = m_color;
    c.setAlphaF(float(c.alphaF() * (0.4 + 0.6 * level)));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(c);
    const double r = m_barWidth / 2;
    for (int i = 0; i < n; ++i) {
        const double h = waveBarFraction(i, n, level, m_t) * m_barHeight;
        painter->drawRoundedRect(QRectF(i * (m_barWidth + m_spacing), (height() - h) / 2, m_barWidth, h), r, r);
    }
}

} // namespace dunmar
