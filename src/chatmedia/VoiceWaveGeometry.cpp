#include "chatmedia/VoiceWaveGeometry.h"

#include <algorithm>

namespace dunmar::chatmedia {

QList<QRectF> waveBarRects(const QList<qreal> &bars, qreal width, qreal height)
{
    QList<QRectF> rects;
    const qsizetype n = bars.size();
    if (n == 0)
        return rects;
    const qreal step = width / qreal(n);
    const qreal bar = std::max(std::min(step * 0.62, 3.0), 1.5);
    rects.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const qreal h = std::max(height * bars[i], 3.0);
        rects.append(QRectF((step - bar) / 2 + qreal(i) * step, (height - h) / 2, bar, h));
    }
    return rects;
}

bool waveBarPlayed(int index, int count, double progress)
{
    return count > 0 && progress >= (index + 0.5) / count;
}

double waveSeekFraction(qreal x, qreal width)
{
    return std::clamp(double(x) / double(std::max<qreal>(width, 1)), 0.0, 1.0);
}

void VoiceWaveGeometry::setBars(const QList<qreal> &bars)
{
    if (bars == m_bars)
        return;
    m_bars = bars;
    Q_EMIT changed();
}

void VoiceWaveGeometry::setProgress(double progress)
{
    if (progress == m_progress)
        return;
    // Only a bar crossing its centre changes the picture.
    const int n = int(m_bars.size());
    bool moved = false;
    for (int i = 0; i < n && !moved; ++i)
        moved = waveBarPlayed(i, n, progress) != waveBarPlayed(i, n, m_progress);
    m_progress = progress;
    if (moved)
        Q_EMIT changed();
}

void VoiceWaveGeometry::setWidth(qreal width)
{
    width = std::max<qreal>(width, 1);
    if (width == m_width)
        return;
    m_width = width;
    Q_EMIT changed();
}

void VoiceWaveGeometry::setHeight(qreal height)
{
    if (height == m_height)
        return;
    m_height = height;
    Q_EMIT changed();
}

QString VoiceWaveGeometry::path(bool played) const
{
    const QList<QRectF> rects = waveBarRects(m_bars, m_width, m_height);
    QString out;
    out.reserve(rects.size() * 64);
    const int n = int(rects.size());
    for (int i = 0; i < n; ++i) {
        if (waveBarPlayed(i, n, m_progress) != played)
            continue;
        const QRectF &r = rects[i];
        const qreal rad = r.width() / 2;
        const QString x0 = QString::number(r.left(), 'f', 2), x1 = QString::number(r.right(), 'f', 2);
        const QString rs = QString::number(rad, 'f', 2);
        // A capsule: down the left side, the bottom round, up the right, the top round.
        out += QStringLiteral("M%1 %2 V%3 A%4 %4 0 0 0 %5 %3 V%2 A%4 %4 0 0 0 %1 %2 Z ")
                   .arg(x0, QString::number(r.top() + rad, 'f', 2), QString::number(r.bottom() - rad, 'f', 2), rs, x1);
    }
    return out;
}

} // namespace dunmar::chatmedia
