#include "mascot/PetPainter.h"

#include "kit/Motion.h"
#include "mascot/LayerCache.h"
#include "mascot/MascotShapes.h"
#include "mascot/PetBody.h"
#include "mascot/PetMotion.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dunmar {

namespace {

using Form = PetConfig::Form;
using Eyes = PetConfig::Eyes;
using Emotion = PetConfig::Emotion;
using Accessory = PetConfig::Accessory;

QColor faded(QColor c, double opacity)
{
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * c.alphaF()));
    return c;
}

QRectF centred(double w, double h, QPointF at = {})
{
    return {at.x() - w / 2, at.y() - h / 2, w, h};
}

void fillCapsule(QPainter &p, const QRectF &r, const QColor &c)
{
    const double radius = std::min(r.width(), r.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    p.fillPath(path, c);
}

// The symbols the figure uses, drawn in a box of about f × f around the origin.
QPainterPath heartPath(double f)
{
    const double w = f * 1.0, h = f * 0.9;
    QPainterPath p;
    p.moveTo(0, h * 0.5);
    p.cubicTo(-w * 0.1, h * 0.38, -w * 0.5, h * 0.12, -w * 0.5, -h * 0.18);
    p.cubicTo(-w * 0.5, -h * 0.42, -w * 0.32, -h * 0.5, -w * 0.24, -h * 0.5);
    p.cubicTo(-w * 0.12, -h * 0.5, -w * 0.04, -h * 0.42, 0, -h * 0.3);
    p.cubicTo(w * 0.04, -h * 0.42, w * 0.12, -h * 0.5, w * 0.24, -h * 0.5);
    p.cubicTo(w * 0.32, -h * 0.5, w * 0.5, -h * 0.42, w * 0.5, -h * 0.18);
    p.cubicTo(w * 0.5, h * 0.12, w * 0.1, h * 0.38, 0, h * 0.5);
    p.closeSubpath();
    return p;
}

QPainterPath sparklePath(double f, bool bold)
{
    const double r = f * 0.5, k = bold ? 0.12 * f : 0.08 * f;
    QPainterPath p;
    p.moveTo(0, -r);
    p.quadTo(k, -k, r, 0);
    p.quadTo(k, k, 0, r);
    p.quadTo(-k, k, -r, 0);
    p.quadTo(-k, -k, 0, -r);
    p.closeSubpath();
    return p;
}

void drawHurricane(QPainter &p, double f, const QColor &c)
{
    QPen pen(c, 0.15 * f, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 0.17 * f, 0.17 * f);
    for (int arm = 0; arm < 2; ++arm) {
        p.save();
        p.rotate(180 * arm);
        QPainterPath a;
        a.moveTo(0.17 * f, 0);
        a.cubicTo(0.2 * f, -0.3 * f, 0.05 * f, -0.45 * f, -0.25 * f, -0.45 * f);
        p.drawPath(a);
        p.restore();
    }
    p.setPen(Qt::NoPen);
}

void drawCheckmark(QPainter &p, double f, const QColor &c)
{
    QPainterPath path;
    path.moveTo(-0.36 * f, 0.02 * f);
    path.lineTo(-0.1 * f, 0.3 * f);
    path.lineTo(0.4 * f, -0.32 * f);
    p.setPen(QPen(c, 0.14 * f, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
}

// Draws `draw` with a soft glow of `color` around it (a shadow without offset).
// Only the coverage needs blurring, the glow having one colour. On a painter
// that only scales and moves, the coverage is taken at the device's pixels
// and the glow copied onto them; otherwise it is blurred from a coarse copy
// (a blur needs no more than a few pixels per blur radius) drawn stretched.
// The content itself is drawn sharp on top.
template <typename Fn>
void withGlow(QPainter &p, const QRectF &bounds, const QColor &color, double radius, Fn draw)
{
    if (radius > 0 && color.alpha() > 0) {
        const double margin = 2 * radius;
        const QRectF area = bounds.adjusted(-margin, -margin, margin, margin);
        auto coverageOf = [&](QSize px, const QTransform &t) {
            QImage coverage(px, QImage::Format_Alpha8);
            coverage.fill(0);
            QPainter q(&coverage);
            q.setRenderHint(QPainter::Antialiasing);
            q.setTransform(t);
            draw(q);
            return coverage;
        };
        if (const auto place = layers::placeOnPixels(p, area)) {
            const double k = p.deviceTransform().m11(); // device pixels per unit
            const QImage coverage = coverageOf(place->pixels.size(), place->local);
            layers::copyToPixels(p, place->pixels.topLeft(), body::maskGlow(coverage, radius * k, color.rgba()));
        } else {
            const double f = std::max(1.0, std::sqrt(std::abs(p.deviceTransform().determinant())));
            const double g = std::min(f, 6.0 / radius); // pixels per unit of the coarse copy
            const QSize px(int(std::ceil(area.width() * g)), int(std::ceil(area.height() * g)));
            if (!px.isEmpty() && px.width() <= 2048 && px.height() <= 2048) {
                const QImage coverage = coverageOf(px, QTransform::fromTranslate(-area.left(), -area.top()) * QTransform::fromScale(g, g));
                p.save();
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(area, body::maskGlow(coverage, radius * g, color.rgba()));
                p.restore();
            }
        }
    }
    draw(p);
}

// Face geometry per form: the factor k and the visor band width.
struct FaceInfo {
    double k, band;
};
constexpr FaceInfo faces[] = {{1, 62},   {1, 46},    {1, 40},  {0.9, 30},  {1, 60}, {1, 40}, {0.72, 30},
                              {0.86, 34}, {0.92, 48}, {0.82, 30}, {1, 40}, {1, 62}, {0.92, 48}};

struct Pet {
    const PetFrame &f;
    QColor G, E;
    double W, H, s;
    double L; // outline width in units

    PetPath outline(double w, double h) const { return body::shape(f.config.form, centred(w, h), 1); }
    QPainterPath outlinePath(double w, double h) const { return outline(w, h).toPainterPath(); }

    // ---- eyes ----
    void baseEye(QPainter &p, double a, double b) const
    {
        p.setPen(Qt::NoPen);
        switch (f.config.eyes) {
        case Eyes::Light:
        case Eyes::Visor: {
            QPainterPath path;
            path.addRoundedRect(centred(7, 13 * a * b), 3, 3);
            p.fillPath(path, E);
            break;
        }
        case Eyes::Rings:
            ring(p, 13 * a, 13 * a * b, 2.6, 4);
            break;
        case Eyes::Dots:
            p.setBrush(E);
            p.drawEllipse(centred(8 * a, 8 * a * b));
            break;
        case Eyes::Square:
            p.fillRect(centred(8 * a, 8 * a * b), E);
            break;
        case Eyes::Line:
            fillCapsule(p, centred(11 * a, std::max(3.4 * b, 2.6)), E);
            break;
        }
    }
    // A circle stroked inside its frame with a filled dot in the middle.
    void ring(QPainter &p, double w, double h, double lw, double dot) const
    {
        p.setPen(QPen(E, lw));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centred(std::max(0.0, w - lw), std::max(0.0, h - lw)));
        p.setPen(Qt::NoPen);
        p.setBrush(E);
        p.drawEllipse(centred(dot, dot));
    }
    void happyArc(QPainter &p) const
    {
        p.setPen(QPen(E, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shapes::arc(centred(10, 5)).toPainterPath());
        p.setPen(Qt::NoPen);
    }
    void lid(QPainter &p, double opacity) const { fillCapsule(p, centred(9, 2.4), faded(E, opacity)); }
    void symbol(QPainter &p, const QPainterPath &path) const
    {
        p.setPen(Qt::NoPen);
        p.fillPath(path, E);
    }
    void levelBars(QPainter &p, int side) const
    {
        const double width = 3 * 2.4 + 2 * 1.6;
        for (int i = 0; i < 3; ++i) {
            const double h = 4 + 9 * std::abs(std::sin(7 * f.t + 1.3 * i + 0.7 * side));
            fillCapsule(p, centred(2.4, h, {-width / 2 + 1.2 + i * (2.4 + 1.6), 0}), E);
        }
    }
    void emotionEye(QPainter &p, int side) const
    {
        const double t = f.t;
        switch (f.config.emotion) {
        case Emotion::Calm:
        case Emotion::Pensive: baseEye(p, 1, 1); break;
        case Emotion::Curious: baseEye(p, 1.22, 1); break;
        case Emotion::Focused: baseEye(p, 1, 0.5); break;
        case Emotion::Pleased: happyArc(p); break;
        case Emotion::Wink:
            side > 0 ? happyArc(p) : baseEye(p, 1, 1);
            break;
        case Emotion::Sleepy: baseEye(p, 1, 0.32); break;
        case Emotion::Surprised: ring(p, 15, 15, 2.6, 5); break;
        case Emotion::Skeptical:
            if (side > 0) {
                p.translate(0, -1.5);
                baseEye(p, 1, 0.45);
            } else {
                baseEye(p, 1, 1);
            }
            break;
        case Emotion::Strict:
            p.rotate(side * -18);
            baseEye(p, 1, 0.55);
            break;
        case Emotion::Sad:
            p.rotate(side * 18);
            baseEye(p, 1, 0.8);
            break;
        case Emotion::Love:
            p.scale(1 + 0.08 * std::sin(4 * t), 1 + 0.08 * std::sin(4 * t));
            symbol(p, heartPath(12));
            break;
        case Emotion::Starry:
            p.rotate(12 * std::sin(2 * t));
            symbol(p, sparklePath(14, true));
            break;
        case Emotion::Dizzy:
            p.rotate(side * 140 * t);
            drawHurricane(p, 12, E);
            break;
        case Emotion::Robot:
            p.fillRect(centred(9, 9), faded(E, std::fmod(2 * t, 1.0) < 0.5 ? 1 : 0.75));
            break;
        }
    }
    void eyeView(QPainter &p, int side, bool closed) const
    {
        const double t = f.t;
        switch (f.mood) {
        case MascotMood::Idle:
            closed ? lid(p, 1) : emotionEye(p, side);
            break;
        case MascotMood::Listening:
            if (f.still) {
                levelBars(p, side);
                break;
            }
            switch (motion::listeningPhase(t)) {
            case 4: ring(p, 13, 13, 2.6, 4.5); break;
            case 3: baseEye(p, 1, 0.3); break;
            case 1: baseEye(p, 1, 1); break;
            default: levelBars(p, side); break;
            }
            break;
        case MascotMood::Thinking: {
            p.rotate(std::fmod(300 * t, 360));
            p.setPen(QPen(E, 2.6, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            // Trimmed 0 … 0.72 from the rightmost point, clockwise.
            p.drawArc(centred(11, 11), 0, int(-0.72 * 360 * 16));
            p.setPen(Qt::NoPen);
            break;
        }
        case MascotMood::Happy: happyArc(p); break;
        case MascotMood::Sleepy: lid(p, 0.6); break;
        case MascotMood::Wink:
            side > 0 ? happyArc(p) : baseEye(p, 1, 1);
            break;
        case MascotMood::Love: {
            const double k = 1 + 0.12 * std::abs(std::sin(5 * t));
            p.scale(k, k);
            symbol(p, heartPath(12));
            break;
        }
        case MascotMood::Surprised: ring(p, 15, 15, 2.6, 5); break;
        case MascotMood::Proud:
            p.rotate(side * 90 * t);
            symbol(p, sparklePath(13, true));
            break;
        }
    }
    void face(QPainter &p) const
    {
        const FaceInfo info = faces[size_t(f.config.form)];
        const double k = info.k;
        const double halfGap = k * std::min(0.17 * W, 14.0);
        const double travelX = k * std::min(0.12 * W, 8.4), travelY = k * 0.1 * H;
        const bool closed = motion::eyesClosed(f.mood, f.t);
        const Emotion em = f.config.emotion;
        const bool band = f.config.eyes == Eyes::Visor
                          && (f.mood == MascotMood::Sleepy
                              || (f.mood == MascotMood::Idle
                                  && (em == Emotion::Calm || em == Emotion::Focused || em == Emotion::Curious
                                      || em == Emotion::Pensive)));
        auto draw = [&](QPainter &q) {
            q.save();
            q.scale(k, k);
            if (band) {
                const double bw = info.band;
                fillCapsule(q, centred(bw, closed ? 2.4 : 10), faded(G, 0.22));
                if (!closed) {
                    const double travel = bw / 2 - 9;
                    for (int i = 3; i >= 1; --i)
                        fillCapsule(q, centred(14, 6, {std::sin(1.1 * f.t - 0.12 * i) * travel, 0}),
                                    faded(E, 0.3 - 0.08 * i));
                    fillCapsule(q, centred(16, 7, {std::sin(1.1 * f.t) * travel, 0}), E);
                }
            } else {
                const QPointF look = motion::faceLook(f.mood, em, f.still, f.t);
                for (int side : {-1, 1}) {
                    q.save();
                    q.translate(side * halfGap + look.x() * travelX, look.y() * travelY);
                    eyeView(q, side, closed);
                    q.restore();
                }
            }
            q.restore();
        };
        p.save();
        p.translate(0.1 * W * f.gaze.x(), body::faceDrop(f.config.form) + 0.12 * H * f.gaze.y());
        if (f.size >= 70)
            withGlow(p, centred(W, H), faded(G, 0.9), 4, draw);
        else
            draw(p);
        p.restore();
    }

    // ---- body ----
    void pins(QPainter &p, bool animated) const
    {
        const int lit = animated ? motion::litPin(f.mood, f.t) : -1;
        for (int side : {-1, 1}) {
            for (int r = 0; r < 3; ++r) {
                const int n = side < 0 ? r : r + 3;
                const QRectF rect = centred(7, 3.4, {side * 32.5, (r - 1) * 13.0});
                QPainterPath path;
                path.addRoundedRect(rect, 1, 1);
                if (n == lit)
                    withGlow(p, rect, G, 3, [&](QPainter &q) { q.fillPath(path, lightened(G, 0.6)); });
                else
                    p.fillPath(path, faded(G, 0.6));
            }
        }
    }
    // The glow, the fill, the gloss and the outline change with nothing but the
    // glow's opacity: they are drawn from kept pictures where the painter allows.
    void bodyLayers(QPainter &p) const
    {
        const bool sleepy = f.mood == MascotMood::Sleepy;
        const auto form = int(f.config.form);
        if (f.size >= 70) {
            const QImage glow = body::glowImage(f.config.form, G, f.size);
            if (!glow.isNull()) {
                const QRectF frame = centred(W + 60, H + 60);
                auto draw = [&](QPainter &q) { q.drawImage(frame, glow); };
                p.setOpacity(std::clamp(motion::glowIntensity(f.mood, f.config.glowLevel, f.t, f.e), 0.0, 1.0));
                if (!layers::drawKept(p, QStringLiteral("glow %1 %2 %3").arg(form).arg(G.rgba()).arg(f.size), frame, draw))
                    draw(p);
                p.setOpacity(1);
            }
        }
        auto draw = [&](QPainter &q) {
            QLinearGradient fill(0, -H / 2, 0, H / 2);
            fill.setColorAt(0, QColor(21, 20, 29));
            fill.setColorAt(1, QColor(7, 7, 11));
            q.fillPath(outlinePath(W, H), fill);

            const double gw = 0.9 * W, gh = 0.84 * H;
            QPainterPath gloss = outlinePath(gw, gh).translated(0, -0.05 * H);
            QLinearGradient shine(0, -0.05 * H - gh / 2, 0, -0.05 * H);
            shine.setColorAt(0, QColor(255, 255, 255, 15));
            shine.setColorAt(1, QColor(255, 255, 255, 0));
            q.fillPath(gloss, shine);

            QPen pen(faded(G, sleepy ? 0.5 : 1), L, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
            pen.setMiterLimit(10);
            q.strokePath(outlinePath(W - L, H - L), pen);
        };
        if (!layers::drawKept(p, QStringLiteral("body %1 %2 %3 %4").arg(form).arg(G.rgba()).arg(sleepy).arg(L), centred(W, H),
                              draw))
            draw(p);
    }

    // ---- mood overlays ----
    void strokeScaled(QPainter &p, const QColor &c, double widthPoints, double minPoints, double scale) const
    {
        const double width = std::max(widthPoints * s, minPoints) / s;
        // The ring grows with its line: one opaque picture of it serves every
        // size, drawn grown at the colour's opacity.
        QColor solid = c;
        solid.setAlphaF(1);
        const QString ring = QStringLiteral("ring %1 %2 %3").arg(int(f.config.form)).arg(solid.rgba()).arg(width);
        if (layers::drawKeptGrown(p, ring, centred(W + width, H + width), scale, c.alphaF(),
                                  [&](QPainter &q) { q.strokePath(outlinePath(W, H), QPen(solid, width)); }))
            return;
        p.save();
        p.scale(scale, scale);
        p.strokePath(outlinePath(W, H), QPen(c, width));
        p.restore();
    }
    void overlay(QPainter &p) const
    {
        const double t = f.t, e = f.e;
        switch (f.mood) {
        case MascotMood::Idle:
        case MascotMood::Sleepy:
        case MascotMood::Wink:
            return;
        case MascotMood::Listening:
            for (int i = 0; i < 2; ++i) {
                const double h = std::fmod(0.85 * t + 0.5 * i, 1.0);
                strokeScaled(p, faded(G, 0.55 * (1 - h)), 1.6, 1, 1 + 0.28 * h);
            }
            return;
        case MascotMood::Thinking: {
            const double ph = std::fmod(0.55 * t, 1.0);
            const PetPath path = outline(W - L, H - L);
            QPainterPath light = path.trimmed(ph, std::min(ph + 0.18, 1.0));
            if (ph + 0.18 > 1)
                light.addPath(path.trimmed(0, ph + 0.18 - 1));
            auto draw = [&](QPainter &q) {
                q.strokePath(light, QPen(lightened(G, 0.7), 1.3 * L, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            };
            if (f.size >= 70)
                withGlow(p, centred(W, H), G, 4, draw);
            else
                draw(p);
            return;
        }
        case MascotMood::Happy: {
            const double q = e / 0.9;
            if (q < 1)
                strokeScaled(p, faded(lightened(G, 0.4), 1 - q), 2.4, 1.5, 1 + 0.45 * q);
            return;
        }
        case MascotMood::Love: {
            static constexpr double X[3] = {-26, 24, 4};
            const QColor pink = mixPerceptual(G, QColor(242, 143, 176), 0.5);
            for (int i = 0; i < 3; ++i) {
                const double l = std::fmod(0.6 * t + i / 3.0, 1.0);
                p.fillPath(heartPath(7 + 2 * i).translated(X[i], -0.5 * H - 22 * l), faded(pink, 1 - l));
            }
            return;
        }
        case MascotMood::Surprised: {
            const double q = e / 0.6;
            if (q < 1)
                strokeScaled(p, faded(G, 1 - q), 2, 1.2, 1 + 0.25 * q);
            return;
        }
        case MascotMood::Proud: {
            const double pr = std::min(e / 1.1, 1.25);
            for (int i = 0; i < 2; ++i) {
                const double l = pr - 0.25 * i;
                if (l > 0 && l < 1)
                    strokeScaled(p, faded(lightened(G, 0.5), 1 - l), 2, 1.2, 1 + 0.5 * l);
            }
            for (int i = 0; i < 6; ++i) {
                const double m = 2 * M_PI * i / 6 + 0.8 * t;
                const QPointF at(std::cos(m) * (0.5 * W + 10), std::sin(m) * (0.5 * H + 8));
                p.fillPath(sparklePath(6, true).translated(at),
                           faded(lightened(G, 0.5), 0.4 + 0.6 * std::abs(std::sin(i + 3 * t))));
            }
            return;
        }
        }
    }
    void listeningDot(QPainter &p) const
    {
        static constexpr double offsets[13][2] = {{38, 28}, {36, 38}, {33, 35}, {27, 39}, {38, 34},
                                                  {33, 35}, {36, 38}, {38, 38}, {37, 36}, {37, 39},
                                                  {33, 39}, {38, 34}, {37, 39}};
        const auto &o = offsets[size_t(f.config.form)];
        const double in = std::clamp(Motion::springPosition(0.35, 0.8, f.e), 0.0, 1.0);
        p.save();
        p.translate(o[0], -o[1]);
        p.scale(std::max(in, 1e-5), std::max(in, 1e-5));
        p.setOpacity(in);
        p.save();
        const double halo = 1 + 0.35 * std::abs(std::sin(2.5 * f.t));
        p.scale(halo, halo);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(f.record, 0.25));
        p.drawEllipse(centred(15, 15));
        p.restore();
        auto dot = [&](QPainter &q) {
            withGlow(q, centred(8, 8), faded(f.record, 0.7), 4, [&](QPainter &r) {
                r.setPen(Qt::NoPen);
                r.setBrush(f.record);
                r.drawEllipse(centred(8, 8));
            });
        };
        // The dot and its glow (reaching twice its radius) stay as they are: one kept picture.
        if (!layers::drawKept(p, QStringLiteral("record %1").arg(f.record.rgba()), centred(24, 24), dot))
            dot(p);
        p.restore();
    }

    // ---- accessories ----
    void glint(QPainter &p) const
    {
        const double ph = std::fmod(f.t, 3.2) / 1.1;
        if (ph >= 1 || ph < 0)
            return;
        p.save();
        p.setClipPath(outlinePath(W, H), Qt::IntersectClip);
        p.translate(-0.5 * W - 10 + ph * (W + 20), 0);
        p.rotate(18);
        QLinearGradient g(-9, 0, 9, 0);
        g.setColorAt(0, QColor(255, 255, 255, 0));
        g.setColorAt(1.0 / 3, QColor(255, 255, 255, 41));
        g.setColorAt(2.0 / 3, faded(G, 0.25));
        g.setColorAt(1, faded(G, 0));
        p.fillRect(centred(18, 1.4 * H), g);
        p.restore();
    }
    void accessories(QPainter &p, double t) const
    {
        const double top = -H / 2, side = W / 2;
        p.setPen(Qt::NoPen);
        switch (f.config.accessory) {
        case Accessory::None:
            return;
        case Accessory::Antenna: {
            const Form fm = f.config.form;
            const bool central = fm == Form::Star || fm == Form::Triangle || fm == Form::Diamond;
            const double x = central ? 0 : 0.42 * side;
            const double mastLen = central ? 20 : 12, mastY = central ? top - 1 : top - 5;
            const QPointF tip(x, central ? top - 10 : top - 12);
            for (int i = 0; i < 2; ++i) {
                const double h = std::fmod(0.7 * t + 0.5 * i, 1.0), d = 6 + 22 * h;
                p.setPen(QPen(faded(G, 0.7 * (1 - h)), 1.2));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(centred(d, d, tip));
            }
            p.setPen(Qt::NoPen);
            fillCapsule(p, centred(2.2, mastLen, {x, mastY}), faded(G, 0.55));
            withGlow(p, centred(5.5, 5.5, tip), faded(G, 0.4 + 0.5 * std::abs(std::sin(2.2 * t))), 5,
                     [&](QPainter &q) {
                         q.setPen(Qt::NoPen);
                         q.setBrush(G);
                         q.drawEllipse(centred(5.5, 5.5, tip));
                     });
            return;
        }
        case Accessory::Orbit: {
            const double v = 5 * std::sin(0.5 * t) - 14;
            const double outer = W + 30, inner = W + 16;
            p.save();
            p.translate(0, top + 2);
            p.setBrush(Qt::NoBrush);
            p.save();
            p.rotate(v + 22);
            p.setPen(QPen(faded(G, 0.22), 1));
            p.drawEllipse(centred(outer, 26));
            p.restore();
            p.save();
            p.rotate(v);
            p.setPen(QPen(faded(G, 0.55), 1.4));
            p.drawEllipse(centred(inner, 18));
            p.setPen(Qt::NoPen);
            for (int i = 5; i >= 0; --i) {
                const double th = 1.1 * t - 0.11 * i;
                const QPointF at(std::cos(th) * inner / 2, std::sin(th) * 9);
                if (i == 0) {
                    withGlow(p, centred(5, 5, at), G, 4, [&](QPainter &q) {
                        q.setPen(Qt::NoPen);
                        q.setBrush(lightened(G, 0.5));
                        q.drawEllipse(centred(5, 5, at));
                    });
                } else {
                    const double d = 5 - 0.6 * i;
                    p.setBrush(faded(lightened(G, 0.1), 0.55 - 0.08 * i));
                    p.drawEllipse(centred(d, d, at));
                }
            }
            p.restore();
            static constexpr double twinkles[3][2] = {{-44, -26}, {40, -20}, {-30, 24}};
            for (int i = 0; i < 3; ++i) {
                const double o = 0.8 * std::max(0.0, std::sin(M_PI * std::fmod(0.35 * t + 0.37 * i, 1.0)));
                p.fillPath(sparklePath(6, true).translated(twinkles[i][0], twinkles[i][1]),
                           faded(lightened(G, 0.5), o));
            }
            p.restore();
            return;
        }
        case Accessory::Leds: {
            const QColor colors[3] = {G, f.record, QColor(95, 212, 164)};
            for (int i = 0; i < 3; ++i) {
                p.setBrush(faded(colors[i], 0.35 + 0.65 * std::max(0.0, std::sin(3 * t - 1.2 * i))));
                p.drawEllipse(centred(4.5, 4.5, {(i - 1) * 8.5, top - 6}));
            }
            return;
        }
        case Accessory::Sensors:
            for (int sg : {-1, 1}) {
                p.save();
                p.translate(sg * std::min(side / 2, 16.0), top - 4);
                p.rotate(sg * 22);
                fillCapsule(p, centred(2.2, 10), QColor(58, 56, 80));
                p.setBrush(faded(G, 0.5 + 0.5 * std::sin(sg + 3 * t)));
                p.drawEllipse(centred(4.5, 4.5, {0, -5}));
                p.restore();
            }
            return;
        case Accessory::Halo: {
            const double hw = std::min(0.7 * W, 46.0);
            const QRectF r = centred(hw, 9, {0, top - 8 + 1.5 * std::sin(1.5 * t)});
            withGlow(p, r, G, 4, [&](QPainter &q) {
                q.setPen(QPen(faded(G, 0.8), 2));
                q.setBrush(Qt::NoBrush);
                q.drawEllipse(r);
            });
            return;
        }
        }
    }
};

} // namespace

void paintPet(QPainter &p, const PetFrame &f)
{
    const QSizeF b = body::bodySize(f.config.form);
    const double s = f.size / 100;
    if (s <= 0)
        return;
    Pet pet{f, f.config.glowColor(), f.config.eyeColor(), b.width(), b.height(), s, std::max(3 * s, 2.0) / s};

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.translate(f.size / 2, 0.4 * f.size);
    if (f.decorOnly) {
        p.scale(s, s);
        if (f.config.form == Form::Chip)
            pet.pins(p, false);
        pet.accessories(p, 0.35);
        p.restore();
        return;
    }
    p.rotate(motion::tilt(f.mood, f.e));
    const double k = motion::pop(f.mood, f.e);
    p.scale(k, k);
    p.translate(0, s * motion::bob(f.mood, f.still, f.t));
    p.scale(s, s);

    if (f.config.form == Form::Chip)
        pet.pins(p, true);
    pet.bodyLayers(p);
    pet.overlay(p);
    if (f.config.accessory == Accessory::Antenna)
        pet.glint(p);
    if (f.mood == MascotMood::Listening)
        pet.listeningDot(p);
    pet.face(p);
    pet.accessories(p, f.t);
    p.restore();
}

void paintStrict(QPainter &p, const StrictFrame &f)
{
    const double W = 0.86 * f.size, H = 0.5 * f.size;
    const QColor outlineColor(92, 134, 216), barColor(185, 204, 244), barGlow(136, 168, 236, 179);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.translate(f.size / 2, 0.31 * f.size);
    const QRectF body = centred(W, H);
    QPainterPath capsule;
    capsule.addRoundedRect(body, H / 2, H / 2);
    p.fillPath(capsule, Qt::black);

    const double breath = motion::strictBreath(f.t);
    withGlow(p, body, faded(outlineColor, 0.35 + 0.35 * breath), f.size * (0.04 + 0.04 * breath),
             [&](QPainter &q) { q.strokePath(capsule, QPen(outlineColor, std::max(0.035 * f.size, 1.2))); });

    auto isCheck = [](MascotMood m) { return m == MascotMood::Happy || m == MascotMood::Proud; };
    const double in = std::clamp(Motion::springPosition(0.35, 0.7, f.e), 0.0, 1.0);
    auto drawCheck = [&](double k) {
        if (k <= 0)
            return;
        p.save();
        p.setOpacity(std::min(1.0, k));
        p.scale(std::max(k, 1e-5), std::max(k, 1e-5));
        drawCheckmark(p, 0.42 * H * 1.2, barColor);
        p.restore();
    };
    auto drawBars = [&](double opacity) {
        if (opacity <= 0 || f.bars <= 0)
            return;
        const double bw = std::max(0.055 * W, 1.5), gap = 0.05 * W;
        const int n = f.bars;
        const double total = n * bw + (n - 1) * gap;
        p.save();
        p.setOpacity(opacity);
        QRectF bounds = centred(total, H);
        withGlow(p, bounds, barGlow, 0.02 * W, [&](QPainter &q) {
            for (int i = 0; i < n; ++i) {
                const double h = H * motion::strictBarLevel(f.mood, i, f.t);
                fillCapsule(q, centred(bw, h, {-total / 2 + bw / 2 + i * (bw + gap), 0}), barColor);
            }
        });
        p.restore();
    };
    const bool changed = isCheck(f.mood) != isCheck(f.previousMood);
    if (isCheck(f.mood)) {
        drawCheck(changed ? in : 1);
        if (changed)
            drawBars(1 - in);
    } else {
        drawBars(changed ? in : 1);
        if (changed)
            drawCheck(1 - in);
    }
    p.restore();
}

} // namespace dunmar
