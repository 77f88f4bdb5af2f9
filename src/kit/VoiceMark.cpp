#include "kit/VoiceMark.h"

#include "kit/Theme.h"
#include "kit/ViewEnvironment.h"
#include "platform/Clock.h"
#include "platform/Timer.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace dunmar {

namespace {

constexpr std::array<QRgb, 5> paletteDefault{0xB5ABFC, 0x9184D9, 0x8EC5FF, 0xF28FB0, 0x7FD1B9};
constexpr std::array<QRgb, 5> palettePlain{0x88A8EC, 0x5C86D8, 0x8EC5FF, 0xB9CCF4, 0x7FD1B9};
const QColor night(18, 15, 36);
const QColor pillTop(26, 25, 40);
const QColor pillBottom(9, 9, 15);
const QColor eyes(237, 235, 250);

struct Ribbon {
    double freq, speed, shift, amp, curve, width;
    std::array<int, 4> colors;
};
constexpr std::array<Ribbon, 3> ribbons{{
    {1.3, 2.6, 0.0, 1.0, 0.8, 2.2, {3, 0, 2, 3}},
    {1.9, -1.9, 2.1, 0.72, 1.5, 1.7, {2, 4, 0, 2}},
    {0.85, 3.4, 4.0, 0.55, 0.5, 1.4, {1, 3, 4, 1}},
}};

QColor mix(const QColor &a, const QColor &b, double f)
{
    f = std::clamp(f, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f), float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
}

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

double fmodPositive(double a, double m)
{
    const double r = std::fmod(a, m);
    return r < 0 ? r + m : r;
}

} // namespace

double markPresence(double from, double changedAt, double now, double target, bool reduceMotion)
{
    if (reduceMotion)
        return target;
    const double t = (now - changedAt) / 0.45;
    double q;
    if (std::isnan(t) || t < 0)
        q = 0;
    else if (t >= 1)
        q = 1;
    else if (t < 0.5)
        q = 2 * t * t;
    else
        q = 1 - 0.5 * (2 - 2 * t) * (2 - 2 * t);
    return from + q * (target - from);
}

std::pair<double, double> MarkFlow::step(double t, double target)
{
    const double dt = (last == 0 || t - last < 0) ? 0 : std::min(t - last, 0.1);
    last = t;
    const double rate = level < target ? 14 : 5;
    level += (target - level) * (1 - std::exp(-dt * rate));
    phase += dt * (1.8 * level + 0.7);
    return {level, phase};
}

std::array<QPointF, 9> markMeshPoints(double p, double l)
{
    const double k = 0.55 + 0.45 * l;
    return {QPointF(0, 0), QPointF(0.5 + 0.28 * k * std::sin(0.7 * p), 0), QPointF(1, 0),
            QPointF(0, 0.5 + 0.3 * k * std::sin(0.9 * p + 1)),
            QPointF(0.5 + 0.3 * k * std::sin(1.1 * p), 0.5 + 0.32 * k * std::cos(0.8 * p)),
            QPointF(1, 0.5 + 0.3 * k * std::cos(p + 2)), QPointF(0, 1),
            QPointF(0.5 + 0.28 * k * std::cos(0.6 * p + 1), 1), QPointF(1, 1)};
}

QColor markPalette(int i, bool plain)
{
    return QColor::fromRgb((plain ? palettePlain : paletteDefault)[size_t(((i % 5) + 5) % 5)]);
}

QColor markMeshColor(int i, double phase, double level, bool plain)
{
    const QColor a = markPalette(i % 5, plain);
    const QColor b = markPalette((i + 2) % 5, plain);
    const QColor c = mix(a, b, 0.5 + 0.5 * std::sin(0.8 * phase + 1.3 * i));
    double f = i == 4 ? 0.32 : (i % 2 == 0 ? 0.82 : 0.6);
    f = std::min(f - 0.3 * level, 0.85);
    return mix(c, night, f);
}

double markRibbonY(int r, double u, double amplitude, double phase)
{
    const Ribbon &rb = ribbons[size_t(r)];
    const double envelope = std::pow(std::sin(std::numbers::pi * u), 1.4);
    const double w = rb.freq * 2 * std::numbers::pi * u;
    const double p = phase * rb.speed;
    return amplitude * envelope * (0.75 * std::sin(rb.shift + p + w) + 0.25 * std::sin(rb.shift + 2.1 * w - 0.6 * p));
}

double waveLevel(bool active, double meterLevel)
{
    return active ? double(std::max(float(meterLevel), 0.12f)) : 0.1;
}

double waveBarFraction(int i, int bars, double level, double t)
{
    const int n = bars - 1 > 1 ? bars - 1 : 1;
    const double x = double(i) / n - 0.5;
    const double e = std::exp(-5 * x * x);
    const double m = std::abs(0.6 * std::sin(9 * t + 0.9 * i) + 0.4 * std::sin(5.3 * t + 2.1 * i)) + 0.3;
    const double v = level * e * m * 1.5 + 0.06;
    if (std::isnan(v) || v >= 1)
        return 1;
    return std::max(v, 0.12);
}

IslandMarkFace::IslandMarkFace(QQuickItem *parent)
    : QQuickPaintedItem(parent)
    , m_timer(new Timer(this))
{
    setAntialiasing(true);
    m_timer->setSingleShot(true);
    connect(m_timer, &Timer::timeout, this, [this] {
        update();
        Q_EMIT frame();
        schedule();
    });
    connect(ViewEnvironment::shared(), &ViewEnvironment::reduceMotionChanged, this, [this] {
        update();
        schedule();
    });
    schedule();
}

double IslandMarkFace::clockSeconds()
{
    return Clock::instance().monotonicMs() / 1000.0;
}

bool IslandMarkFace::reduceMotion() const
{
    return ViewEnvironment::shared()->reduceMotion();
}

void IslandMarkFace::schedule()
{
    if (m_paused || reduceMotion()) {
        m_timer->stop();
        return;
    }
    if (!m_timer->isActive())
        m_timer->start(m_active ? 16 : 50);
}

double IslandMarkFace::presenceNow() const
{
    return markPresence(m_from, m_changedAt, clockSeconds(), m_active ? 1 : 0, reduceMotion());
}

void IslandMarkFace::setActive(bool active)
{
    if (active == m_active)
        return;
    if (!isComponentComplete()) { // its first value: no transition
        m_active = active;
        Q_EMIT activeChanged();
        return;
    }
    // Continue from the value on screen.
    const double now = clockSeconds();
    m_from = markPresence(m_from, m_changedAt, now, m_active ? 1 : 0, reduceMotion());
    m_changedAt = now;
    m_active = active;
    Q_EMIT activeChanged();
    update();
    schedule();
}

void IslandMarkFace::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    Q_EMIT levelChanged();
    if (reduceMotion())
        update();
}

void IslandMarkFace::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    Q_EMIT pausedChanged();
    schedule();
}

void IslandMarkFace::paint(QPainter *painter)
{
    const double W = width();
    const double H = height();
    if (W <= 0 || H <= 0)
        return;
    const double s = H / 46;
    const bool plain = plainLook();
    const double T = clockSeconds();
    const double p = presenceNow();
    double L;
    double phi;
    double clock = T;
    if (reduceMotion()) {
        L = 0.4 * p;
        phi = 2;
        clock = 1;
    } else {
        std::tie(L, phi) = m_flow.step(T, std::min(1.5 * m_level, 1.0));
    }

    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(0, 0, W, H), H / 2, H / 2);
    painter->setClipPath(capsule);

    // 1. the pill
    QLinearGradient pill(0, 0, 0, H);
    pill.setColorAt(0, pillTop);
    pill.setColorAt(1, pillBottom);
    painter->fillRect(QRectF(0, 0, W, H), pill);

    // 2. the mesh, drawn as soft colour fields around its nine points
    if (p > 0.01) {
        const double opacity = std::min(1.3 * p, 1.0) * (0.72 + 0.28 * L);
        const auto points = markMeshPoints(phi, L);
        painter->save();
        painter->setOpacity(opacity);
        painter->fillRect(QRectF(0, 0, W, H), markMeshColor(4, phi, L, plain));
        for (int i = 0; i < 9; ++i) {
            const QPointF c(points[size_t(i)].x() * W, points[size_t(i)].y() * H);
            const double r = std::max(W, H) * 0.55;
            QRadialGradient g(c, r);
            const QColor col = markMeshColor(i, phi, L, plain);
            g.setColorAt(0, col);
            g.setColorAt(1, withAlpha(col, 0));
            painter->fillRect(QRectF(0, 0, W, H), g);
        }
        painter->restore();
        QLinearGradient shade(0, 0, 0, H);
        shade.setColorAt(0, QColor(255, 255, 255, int(255 * 0.1 * p)));
        shade.setColorAt(0.5, Qt::transparent);
        shade.setColorAt(1, QColor(0, 0, 0, int(255 * 0.28 * p)));
        painter->fillRect(QRectF(0, 0, W, H), shade);
    }

    // 3. eyes and ribbons
    const double midY = H / 2;
    const QRectF inner(0.2 * H, 0.12 * H, W - 0.4 * H, 0.76 * H);
    const double w = inner.width();
    const double h = inner.height();
    const double eyeAlpha = std::max(1 - 3.2 * p, 0.0);
    if (eyeAlpha > 0) {
        double blink = 1;
        double sway = 0;
        if (p < 0.01) {
            blink = fmodPositive(clock, 4.2) < 0.13 ? 0.12 : 1;
            sway = std::sin(clock / 1.7) * w * 0.035;
        }
        const double ew = 0.14 * w + p * (0.36 * w - 0.14 * w);
        const double eh = std::max(2.4 * s, (1 - p) * 0.44 * h * blink + p * 2.4 * s);
        const double gap = (1 - p) * 0.16 * w;
        const double radius = std::min(eh, ew) / 2;
        const double top = midY - eh / 2;
        painter->setPen(Qt::NoPen);
        painter->setBrush(withAlpha(eyes, eyeAlpha));
        painter->drawRoundedRect(QRectF(W / 2 - gap - ew + sway, top, ew, eh), radius, radius);
        painter->drawRoundedRect(QRectF(W / 2 + gap + sway, top, ew, eh), radius, radius);
    }
    if (p > 0.01) {
        const double o = fmodPositive(0.35 * phi, 1);
        const double a0 = 0.36 * h * p;
        struct Drawn {
            QPainterPath path;
            QLinearGradient shading;
            double width;
        };
        std::vector<Drawn> drawn;
        for (size_t r = 0; r < ribbons.size(); ++r) {
            const Ribbon &rb = ribbons[r];
            const double amp = a0 * rb.amp * (0.3 + 0.7 * std::pow(L, rb.curve));
            QPainterPath path(QPointF(inner.left(), midY));
            for (int j = 0; j <= 36; ++j) {
                const double t = j / 36.0;
                path.lineTo(inner.left() + w * t, midY + markRibbonY(int(r), t, amp, phi));
            }
            const double d = rb.speed > 0 ? -w * o : w * o - w;
            QLinearGradient g(QPointF(inner.left() + d, midY), QPointF(inner.left() + d + 2 * w, midY));
            for (int k = 0; k < 8; ++k)
                g.setColorAt(k / 7.0, markPalette(rb.colors[size_t(k % 4)], plain));
            drawn.push_back({path, g, rb.width});
        }
        painter->setBrush(Qt::NoBrush);
        auto stroke = [&](const QBrush &brush, double width) {
            QPen pen(brush, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            painter->setPen(pen);
        };
        painter->save();
        painter->setOpacity(p * (0.7 + 0.3 * L) * 0.35); // the glow pass, widened instead of blurred
        for (const Drawn &d : drawn) {
            stroke(d.shading, d.width * 2.4 * s);
            painter->drawPath(d.path);
        }
        painter->setOpacity(p);
        for (const Drawn &d : drawn) {
            stroke(d.shading, d.width * s);
            painter->drawPath(d.path);
        }
        painter->setCompositionMode(QPainter::CompositionMode_Plus);
        stroke(QColor(255, 255, 255, int(255 * (0.3 + 0.3 * L))), 0.9 * s);
        painter->drawPath(drawn[0].path);
        // the sheen
        painter->setOpacity(0.55 * p);
        painter->translate(-0.4 * W + 1.8 * W * (fmodPositive(0.22 * phi, 1.4) / 1.4), midY);
        painter->rotate(18);
        QLinearGradient sheen(QPointF(-0.12 * W, 0), QPointF(0.12 * W, 0));
        sheen.setColorAt(0, Qt::transparent);
        sheen.setColorAt(0.5, QColor(255, 255, 255, int(255 * 0.22)));
        sheen.setColorAt(1, Qt::transparent);
        painter->fillRect(QRectF(-0.12 * W, -H, 0.24 * W, 2 * H), sheen);
        painter->restore();
    }

    // 4. the plain rim, 5. the turning rim
    painter->setClipping(false);
    painter->setBrush(Qt::NoBrush);
    const QRectF rimRect = QRectF(0, 0, W, H).adjusted(s, s, -s, -s);
    if (1 - p > 0) {
        painter->setPen(QPen(withAlpha(kitColor(KitColor::Accent, plain), 1 - p), 2 * s));
        painter->drawRoundedRect(rimRect, rimRect.height() / 2, rimRect.height() / 2);
    }
    if (p > 0.01) {
        QConicalGradient rim(QPointF(W / 2, H / 2), -70 * phi);
        const int order[6] = {0, 2, 4, 3, 1, 0};
        for (int k = 0; k < 6; ++k)
            rim.setColorAt(k / 5.0, markPalette(order[k], plain));
        const double lw = (2 + 0.6 * L) * s;
        painter->setOpacity(p);
        painter->setPen(QPen(QBrush(rim), lw));
        const QRectF r2 = QRectF(0, 0, W, H).adjusted(lw / 2, lw / 2, -lw / 2, -lw / 2);
        painter->drawRoundedRect(r2, r2.height() / 2, r2.height() / 2);
    }
}

} // namespace dunmar
