#include "mascot/SleepZs.h"

#include "kit/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dunmar {

namespace {

// The letter's outline at a pixel size of 100, its baseline at y = 0, and
// the descent below it: every letter is this path scaled.
constexpr double letterPixels = 100;
struct LetterGlyph {
    QPainterPath path;
    double descent = 0;
};

const LetterGlyph &letterGlyph()
{
    static const LetterGlyph g = [] {
        registerAppFonts();
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(int(letterPixels));
        font.setWeight(QFont::DemiBold);
        LetterGlyph out;
        out.path.addText(QPointF(0, 0), font, QStringLiteral("z"));
        out.descent = QFontMetricsF(font).descent();
        return out;
    }();
    return g;
}

} // namespace

SleepZs::SleepZs(QQuickItem *parent) : MovingProp(intervalMs, parent)
{
    relayout();
}

void SleepZs::setSize(qreal size)
{
    if (assignLength(m_size, size))
        Q_EMIT sizeChanged();
}

void SleepZs::setPhase(double phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    repaint();
    Q_EMIT phaseChanged();
}

void SleepZs::setPeriod(double period)
{
    if (period == m_period)
        return;
    m_period = period;
    repaint();
    Q_EMIT periodChanged();
}

SleepZs::Letter SleepZs::letter(int i, double t, double size, double phase, double period)
{
    Letter l;
    l.p = std::fmod((t + phase) / period + i / 3.0, 1.0);
    l.pixelSize = size * (0.12 + 0.08 * l.p);
    l.opacity = l.p < 0.15 ? l.p / 0.15 : 1 - (l.p - 0.15) / 0.85;
    l.shift = QPointF(0.18 * size * l.p + 3 * std::sin(6 * l.p), -0.4 * size * l.p);
    return l;
}

QColor SleepZs::letterColor(bool strict)
{
    return strict ? QColor(185, 204, 244) : QColor(210, 206, 253);
}

QRectF SleepZs::lettersBounds(double size)
{
    // Every letter anywhere on its way: 3 pt left of the corner at most, up
    // to 0.18 × size + 3 pt right of it and 0.4 × size above it, at any of
    // its sizes from 0.12 to 0.2 × size.
    const QRectF g = letterGlyph().path.boundingRect();
    const double d = letterGlyph().descent;
    const double small = 0.12 * size / letterPixels, large = 0.2 * size / letterPixels;
    const double bottom = 0.45 * size + std::max((g.bottom() - d) * small, (g.bottom() - d) * large);
    return QRectF(QPointF(-3 + std::min(0.0, g.left() * large), 0.05 * size + (g.top() - d) * large),
                  QPointF(0.18 * size + 3 + std::max(0.0, g.right() * large), bottom));
}

void SleepZs::paintLetters(QPainter &p, double t, double size, double phase, double period, const QColor &color)
{
    const LetterGlyph &g = letterGlyph();
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        const Letter l = letter(i, t, size, phase, period);
        if (!std::isfinite(l.p) || l.opacity <= 0 || l.pixelSize <= 0)
            continue;
        const double k = l.pixelSize / letterPixels;
        QColor c = color;
        c.setAlphaF(float(std::min(1.0, l.opacity)));
        p.save();
        // The letter's box sits on the frame's bottom: its baseline one descent above.
        p.translate(l.shift.x(), 0.45 * size + l.shift.y() - g.descent * k);
        p.scale(k, k);
        p.fillPath(g.path, c);
        p.restore();
    }
    p.restore();
}

void SleepZs::paintFigure(QPainter &p) const
{
    paintLetters(p, frameTime(), m_size, m_phase, m_period, letterColor(plainLook()));
}

} // namespace dunmar
