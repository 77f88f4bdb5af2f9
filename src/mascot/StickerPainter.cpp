#include "mascot/StickerPainter.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace dunmar {

namespace {

namespace pal = stickerPalette;
constexpr double pi = 3.14159265358979323846;

double frac(double x)
{
    return x - std::floor(x);
}

QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

QColor toBlack(const QColor &c, double k)
{
    return mixPerceptual(c, Qt::black, k);
}

QPainterPath rrect(double x, double y, double w, double h, double r)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), r, r);
    return path;
}

QPainterPath ellipse(double x, double y, double w, double h)
{
    QPainterPath path;
    path.addEllipse(QRectF(x, y, w, h));
    return path;
}

QPainterPath circle(QPointF c, double r)
{
    return ellipse(c.x() - r, c.y() - r, 2 * r, 2 * r);
}

QPen pen(const QColor &c, double width, Qt::PenCapStyle cap = Qt::FlatCap, Qt::PenJoinStyle join = Qt::MiterJoin)
{
    QPen out(c, width, Qt::SolidLine, cap, join);
    out.setMiterLimit(10);
    return out;
}

void strokeLine(QPainter &g, QPointF a, QPointF b, const QPen &pen)
{
    QPainterPath path(a);
    path.lineTo(b);
    g.strokePath(path, pen);
}

// A one-character text as an outline centred on the origin, at 100 pixels.
const QPainterPath &glyph(const QString &text, bool heavy)
{
    static QHash<QString, QPainterPath> glyphs;
    const QString key = text + (heavy ? QLatin1Char('h') : QLatin1Char('r'));
    auto it = glyphs.find(key);
    if (it == glyphs.end()) {
        QFont font;
        font.setPixelSize(100);
        font.setWeight(heavy ? QFont::Black : QFont::Normal);
        QPainterPath path;
        path.addText(QPointF(0, 0), font, text);
        path.translate(-path.boundingRect().center());
        it = glyphs.insert(key, path);
    }
    return *it;
}

void drawGlyph(QPainter &g, const QString &text, QPointF at, double size, const QColor &color, bool heavy = true)
{
    g.save();
    g.translate(at);
    g.scale(size / 100, size / 100);
    g.fillPath(glyph(text, heavy), color);
    g.restore();
}

// The waving hand: a palm with four fingers and a thumb, about `size` tall,
// centred on the origin.
QPainterPath handPath(double size)
{
    const double u = size / 30;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(-7.5 * u, -3 * u, 15 * u, 15 * u), 6 * u, 6 * u);
    const double fingers[4][3] = {{-7.5, -11, 13}, {-3.6, -14, 16}, {0.3, -13, 15}, {4.2, -9.5, 12}};
    for (const auto &f : fingers)
        path.addRoundedRect(QRectF(f[0] * u, f[1] * u, 3.4 * u, f[2] * u), 1.7 * u, 1.7 * u);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-2 * u, -2 * u, 4 * u, 11 * u), 2 * u, 2 * u);
    path.addPath(QTransform().translate(-7 * u, 6 * u).rotate(-50).map(thumb));
    return path;
}

// The heart outline around (cx, cy) of half size H.
QPainterPath heartPath(double cx, double cy, double H)
{
    QPainterPath path(QPointF(cx, cy + H));
    path.cubicTo(QPointF(cx - 0.2 * H, cy + 0.7 * H), QPointF(cx - H, cy + 0.35 * H), QPointF(cx - H, cy - 0.2 * H));
    path.cubicTo(QPointF(cx - H, cy - 0.85 * H), QPointF(cx - 0.15 * H, cy - 0.95 * H), QPointF(cx, cy - 0.55 * H));
    path.cubicTo(QPointF(cx + 0.15 * H, cy - 0.95 * H), QPointF(cx + H, cy - 0.85 * H), QPointF(cx + H, cy - 0.2 * H));
    path.cubicTo(QPointF(cx + H, cy + 0.35 * H), QPointF(cx + 0.2 * H, cy + 0.7 * H), QPointF(cx, cy + H));
    path.closeSubpath();
    return path;
}

// The painter state of one group of elements, restored at its end.
struct Copy {
    explicit Copy(QPainter &g) : g(g) { g.save(); }
    ~Copy() { g.restore(); }
    QPainter &g;
};

} // namespace

QPainterPath StickerPainter::lenses(double u, double s, double y)
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(QRectF(-s - 8.5 * u, y - 5.5 * u, 17 * u, 12 * u), 4 * u, 4 * u);
    path.addRoundedRect(QRectF(s - 8.5 * u, y - 5.5 * u, 17 * u, 12 * u), 4 * u, 4 * u);
    return path;
}

StickerPainter::EyeUnit StickerPainter::eyeUnit(const StickerLook &l, double s) const
{
    EyeUnit u;
    u.e0 = l.fit * l.eyeFit;
    u.k = u.e0 > 0 ? 1.1 * px / (s * 7 * u.e0) : 0;
    u.e = u.k < 1 ? u.e0 : u.e0 * std::min(u.k, 1.7);
    u.X = u.e0 * std::min(0.17 * l.boxWidth, 14.0);
    return u;
}

void StickerPainter::figure(QPainter &g, const StickerLook &l, QPointF at, double turn, QPointF scale,
                            double strokeScale) const
{
    g.save();
    g.translate(at);
    if (turn != 0)
        g.rotate(turn);
    g.scale(scale.x(), scale.y());
    if (!lite) {
        const double R = 0.85 * std::max(l.w, l.h);
        QRadialGradient halo(QPointF(0, 0), R);
        halo.setColorAt(0, alpha(l.glow, 0.3));
        halo.setColorAt(1, alpha(l.glow, 0));
        g.fillPath(ellipse(-R, -0.8 * R, 2 * R, 1.6 * R), halo);
    }
    QLinearGradient fill(QPointF(0, -l.h / 2), QPointF(0, l.h / 2));
    fill.setColorAt(0, QColor(0x24, 0x22, 0x2F));
    fill.setColorAt(1, QColor(0x0B, 0x0B, 0x11));
    g.fillPath(l.body, fill);
    g.strokePath(l.body, pen(l.glow, std::max(3 * l.fit, 0.95 * px / strokeScale), Qt::FlatCap, Qt::RoundJoin));
}

void StickerPainter::eyes(QPainter &g, const StickerLook &l, const StickerEyes &mode, bool blink, QPointF gaze,
                          double s) const
{
    using M = StickerEyes::Mode;
    const EyeUnit u = eyeUnit(l, s);
    const double e = u.e, X = u.X;
    const double dx = l.fit * gaze.x() * std::min(l.boxWidth, 70.0) * 0.12;
    const double dy = gaze.y() * l.h * 0.1;
    const double y = l.eyeY + dy;

    if (mode.mode == M::Open && l.eyes == PetConfig::Eyes::Visor && !blink) {
        const double H = 10 * e + 2 * X;
        g.fillPath(rrect(-H / 2, l.eyeY - 4.5 * e, H, 9 * e, 4.5 * e), alpha(l.glow, 0.25));
        const double b = gaze.x() != 0 ? gaze.x() : std::sin(2 * pi * p);
        g.fillPath(rrect((H / 2 - 6 * e) * b - 6 * e, l.eyeY - 3 * e, 12 * e, 6 * e, 3 * e), l.eye);
        return;
    }
    if (mode.mode == M::Shades) {
        const QPainterPath lens = lenses(e, X, l.eyeY);
        QLinearGradient shade(QPointF(0, l.eyeY - 5 * e), QPointF(0, l.eyeY + 5 * e));
        shade.setColorAt(0, mode.top);
        shade.setColorAt(1, mode.bottom);
        g.fillPath(lens, shade);
        g.strokePath(lens, pen(alpha(l.eye, 0.75), std::max(1.2 * e, 0.6 * px / s)));
        QPainterPath bridge(QPointF(8 * e - X, l.eyeY - 2.5 * e));
        bridge.quadTo(QPointF(0, l.eyeY - 5 * e), QPointF(X - 8 * e, l.eyeY - 2.5 * e));
        g.strokePath(bridge, pen(alpha(l.eye, 0.75), std::max(1.4 * e, 0.6 * px / s)));
        return;
    }
    for (int side = -1; side <= 1; side += 2) {
        const double Nx = dx + side * X;
        const double sigma = side;
        M m = mode.mode;
        if (blink && (m == M::Open || m == M::Narrow))
            m = M::Closed;
        switch (m) {
        case M::Open:
            switch (l.eyes) {
            case PetConfig::Eyes::Light:
            case PetConfig::Eyes::Visor:
                g.fillPath(rrect(Nx - 3.5 * e, y - 6.5 * e, 7 * e, 13 * e, 3 * e), l.eye);
                break;
            case PetConfig::Eyes::Rings:
                g.strokePath(circle({Nx, y}, 5.2 * e), pen(l.eye, 2.6 * e));
                g.fillPath(circle({Nx, y}, 2 * e), l.eye);
                break;
            case PetConfig::Eyes::Dots: g.fillPath(circle({Nx, y}, 4 * e), l.eye); break;
            case PetConfig::Eyes::Square: g.fillRect(QRectF(Nx - 4 * e, y - 4 * e, 8 * e, 8 * e), l.eye); break;
            case PetConfig::Eyes::Line:
                g.fillPath(rrect(Nx - 5.5 * e, y - 1.7 * e, 11 * e, 3.4 * e, 1.7 * e), l.eye);
                break;
            }
            break;
        case M::Happy: {
            QPainterPath arc(QPointF(Nx - 5 * e, y + 2 * e));
            arc.quadTo(QPointF(Nx, y - 5 * e), QPointF(Nx + 5 * e, y + 2 * e));
            g.strokePath(arc, pen(l.eye, 3 * e, Qt::RoundCap));
            break;
        }
        case M::Closed: g.fillPath(rrect(Nx - 4.5 * e, y - 1.2 * e, 9 * e, 2.4 * e, 1.2 * e), alpha(l.eye, 0.85)); break;
        case M::Tilted: {
            Copy c(g);
            g.translate(Nx, y + 1.5 * e);
            g.rotate(sigma * 16);
            g.fillPath(rrect(-4.5 * e, -2.2 * e, 9 * e, 4.4 * e, 2.2 * e), alpha(l.eye, 0.9));
            break;
        }
        case M::Narrow: g.fillPath(rrect(Nx - 4.5 * e, y - 2.3 * e, 9 * e, 4.6 * e, 2 * e), l.eye); break;
        case M::Squint: {
            QPainterPath chevron(QPointF(Nx - 3.5 * sigma * e, y - 4 * e));
            chevron.lineTo(Nx + 3 * sigma * e, y);
            chevron.lineTo(Nx - 3.5 * sigma * e, y + 4 * e);
            g.strokePath(chevron, pen(l.eye, 2.6 * e, Qt::RoundCap, Qt::RoundJoin));
            break;
        }
        case M::Hearts: g.fillPath(heartPath(Nx, y, (1 + 0.16 * mode.beat) * 6 * e), pal::blush()); break;
        case M::Shades: break;
        }
    }
}

void StickerPainter::nightcap(QPainter &g, const StickerLook &l) const
{
    const double w = l.w, h = l.h;
    QPainterPath cap(QPointF(-0.38 * w, -0.36 * h));
    cap.quadTo(QPointF(-0.12 * w, -0.62 * h), QPointF(0.12 * w, -0.5 * h));
    cap.quadTo(QPointF(-0.1 * w, -1.05 * h), QPointF(-0.56 * w, -1.15 * h));
    cap.closeSubpath();
    g.fillPath(cap, toBlack(l.glow, 0.3));
    QPainterPath brim(QPointF(-0.4 * w, -0.36 * h));
    brim.quadTo(QPointF(-0.12 * w, -0.6 * h), QPointF(0.14 * w, -0.5 * h));
    g.strokePath(brim, pen(pal::snow(), 3.2, Qt::RoundCap));
    g.fillPath(circle({-0.56 * w, -1.15 * h}, 3.4), pal::snow());
}

void StickerPainter::headphones(QPainter &g, const StickerLook &l) const
{
    const double a = l.w / 2 + 1;
    QPainterPath band(QPointF(-a, -0.05 * l.h));
    band.quadTo(QPointF(0, -1.25 * l.h), QPointF(a, -0.05 * l.h));
    g.strokePath(band, pen(pal::ink(), std::max(1.2 * px, 5.0), Qt::RoundCap));
    g.strokePath(band, pen(alpha(l.glow, 0.7), std::max(0.5 * px, 1.6), Qt::RoundCap));
    for (double x : {-a, a}) {
        g.fillPath(rrect(x - 5.5, -9, 11, 18, 4.5), pal::ink());
        g.fillPath(rrect(x - 3.5, -6.5, 7, 13, 3), l.glow);
    }
}

void StickerPainter::partyHat(QPainter &g, const StickerLook &l) const
{
    Copy c(g);
    g.translate(0.08 * l.w, -0.5 * l.h + 2);
    g.rotate(14);
    QPainterPath hat(QPointF(-8.5, 0));
    hat.lineTo(8.5, 0);
    hat.lineTo(0, -19);
    hat.closeSubpath();
    g.fillPath(hat, pal::pink());
    if (!lite) {
        strokeLine(g, {-5.6, -6}, {5.6, -6}, pen(pal::gold(), 1.8));
        strokeLine(g, {-3, -12}, {3, -12}, pen(pal::gold(), 1.8));
    }
    g.fillPath(ellipse(-3.2, -22.2, 6.4, 6.4), pal::gold());
}

void StickerPainter::shine(QPainter &g, const StickerLook &l, double s) const
{
    if (p >= 0.45)
        return;
    const double t = p / 0.45;
    const EyeUnit u = eyeUnit(l, s);
    const double e = u.e, X = u.X;
    Copy c(g);
    g.setClipPath(lenses(e, X, l.eyeY), Qt::IntersectClip);
    const double xs = -9 * e - X + t * (2 * X + 18 * e);
    strokeLine(g, {xs - 3 * e, l.eyeY + 7 * e}, {xs + 3 * e, l.eyeY - 7 * e}, pen(alpha(Qt::white, 0.75), 2.6 * e));
}

void StickerPainter::draw(QPainter &g) const
{
    using S = StatusSticker;
    switch (sticker) {
    case S::Hello: drawHello(g); break;
    case S::Work: drawWork(g); break;
    case S::Coffee: drawCoffee(g); break;
    case S::Lunch: drawLunch(g); break;
    case S::Meeting: drawMeeting(g); break;
    case S::Vacation: drawVacation(g); break;
    case S::Sick: drawSick(g); break;
    case S::Sleep: drawSleep(g); break;
    case S::Busy: drawBusy(g); break;
    case S::Focus: drawFocus(g); break;
    case S::Think: drawThink(g); break;
    case S::Party: drawParty(g); break;
    case S::Drive: drawDrive(g); break;
    case S::Gym: drawGym(g); break;
    case S::Love: drawLove(g); break;
    case S::Cool: drawCool(g); break;
    }
}

// Scenes

void StickerPainter::drawHello(QPainter &g) const
{
    figure(g, look, {42, 64}, 3 * std::sin(2 * pi * p), {1, 1}, 1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Happy), false, {}, 1);
    g.restore();
    {
        Copy c(g);
        g.translate(70, 52);
        g.rotate(24 * std::sin(4 * pi * p) - 8);
        g.translate(10, -14);
        g.fillPath(handPath(lite ? 36 : 30), pal::gold());
    }
    if (!lite) {
        const double swing = std::max(0.0, std::sin(4 * pi * p));
        if (swing > 0)
            for (const auto &[r, a] : {std::pair{10.0, 0.6}, std::pair{15.0, 0.4}}) {
                QPainterPath arc;
                const QRectF box(80 - r, 40 - r, 2 * r, 2 * r);
                arc.arcMoveTo(box, 70);
                arc.arcTo(box, 70, -50);
                g.strokePath(arc, pen(alpha(pal::snow(), a * swing), std::max(0.8 * px, 1.6), Qt::RoundCap));
            }
    }
}

void StickerPainter::drawWork(QPainter &g) const
{
    figure(g, look, {50, 40 - 1.4 * std::abs(std::sin(8 * pi * p))}, 0, {0.95, 0.95}, 0.95);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Open), p > 0.9 && p < 0.95, {0.8 * std::sin(2 * pi * p), 0.7},
         0.95);
    g.restore();
    QLinearGradient lid(QPointF(50, 49), QPointF(50, 82));
    lid.setColorAt(0, QColor(0xDC, 0xDF, 0xE8));
    lid.setColorAt(1, QColor(0x9F, 0xA3, 0xB4));
    g.fillPath(rrect(21, 49, 58, 33, 4), lid);
    g.fillPath(ellipse(45.5, 61, 9, 9), alpha(look.glow, 0.5 + 0.5 * std::abs(std::sin(2 * pi * p))));
    g.fillPath(rrect(12, 81, 76, 6.5, 3.2), QColor(0x7D, 0x81, 0x93));
    if (!lite)
        for (int k = 0; k < 3; ++k) {
            const double q = frac(4 * p + k / 3.0);
            g.fillPath(circle({32.0 + 18 * k, 45 - 9 * q}, 1.8), alpha(look.eye, 0.9 * std::sin(pi * q)));
        }
}

StickerPainter::Sip StickerPainter::coffeeSip(double p)
{
    Sip out;
    const double s = (p - 0.3) / 0.45;
    if (s > 0 && s < 1) {
        out.k = std::sin(pi * s);
        out.happy = out.k > 0.45;
    }
    out.lean = -5 * out.k;
    out.cup = QPointF(76 - 9 * out.k, 72 - 9 * out.k);
    out.cupTurn = -24 * out.k;
    return out;
}

void StickerPainter::drawCoffee(QPainter &g) const
{
    const Sip sip = coffeeSip(p);
    figure(g, look, {40, 58}, sip.lean, {1, 1}, 1);
    eyes(g, look, StickerEyes::of(sip.happy ? StickerEyes::Mode::Happy : StickerEyes::Mode::Open),
         p > 0.08 && p < 0.13, {0.7, 0.2}, 1);
    g.restore();
    Copy c(g);
    g.translate(sip.cup);
    g.rotate(sip.cupTurn);
    g.strokePath(ellipse(6, -6, 11, 11), pen(pal::porcelain(), 3.6));
    g.fillPath(rrect(-11, -11, 22, 22, 5.5), pal::porcelain());
    g.fillPath(ellipse(-9.5, -12.5, 19, 5.5), pal::coffee());
    const int n = lite ? 2 : 3;
    const double base = lite ? 3.6 : 2.6;
    for (int i = 0; i < n; ++i) {
        const double q = frac(2 * p + double(i) / n);
        const QPointF at(4 * i - 4 + 2.5 * std::sin(2 * pi * (0.3 * i + q)), -18 - 18 * q);
        g.fillPath(circle(at, base + 2 * q), alpha(Qt::white, 0.6 * std::sin(pi * q)));
    }
}

void StickerPainter::drawLunch(QPainter &g) const
{
    const double c = 1 + 0.05 * std::sin(8 * pi * p);
    figure(g, look, {44, 44}, 0, {2 - c, c}, 1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Happy), false, {}, 1);
    g.restore();
    g.fillPath(ellipse(25, 60, 50, 10), pal::butter());
    QPainterPath bowl(QPointF(21, 66));
    bowl.quadTo(QPointF(50, 104), QPointF(79, 66));
    bowl.closeSubpath();
    QLinearGradient fill(QPointF(50, 66), QPointF(50, 88));
    fill.setColorAt(0, pal::coral());
    fill.setColorAt(1, QColor(0xC4, 0x55, 0x3D));
    g.fillPath(bowl, fill);
    g.fillPath(rrect(19, 63.5, 62, 5, 2.5), QColor(0xFF, 0xD9, 0xC8));
    Copy lift(g);
    g.translate(0, -9 * std::max(0.0, std::sin(2 * pi * p)));
    if (!lite) {
        QPainterPath noodles(QPointF(78, 46));
        noodles.quadTo(QPointF(72, 52), QPointF(76, 60));
        noodles.moveTo(81, 47);
        noodles.quadTo(QPointF(85, 54), QPointF(80, 60));
        g.strokePath(noodles, pen(pal::butter(), std::max(0.8 * px, 1.6), Qt::RoundCap));
    }
    const QPen sticks = pen(pal::caramel(), std::max(px, 2.8), Qt::RoundCap);
    strokeLine(g, {64, 70}, {86, 38}, sticks);
    strokeLine(g, {69, 71}, {92, 42}, sticks);
}

StickerPainter::Turn StickerPainter::meetingTurn(double p)
{
    Turn t;
    t.userTalks = p < 0.5;
    t.q = t.userTalks ? 2 * p : 2 * p - 1;
    t.bob = 70 - 2.5 * std::abs(std::sin(6 * pi * t.q));
    double a = std::min(7 * t.q, 1.0);
    if (7 * (1 - t.q) < 1)
        a *= 7 * (1 - t.q);
    t.bubble = a;
    t.bubbleAt = t.userTalks ? QPointF(36, 34) : QPointF(64, 34);
    return t;
}

void StickerPainter::drawMeeting(QPainter &g) const
{
    using M = StickerEyes::Mode;
    const Turn t = meetingTurn(p);
    figure(g, look, {28, t.userTalks ? t.bob : 70}, 0, {0.64, 0.64}, 0.64);
    eyes(g, look, StickerEyes::of(t.userTalks ? M::Open : M::Happy), false, {0.9, 0}, 0.64);
    g.restore();
    figure(g, partner, {72, t.userTalks ? 70 : t.bob}, 0, {0.64, 0.64}, 0.64);
    eyes(g, partner, StickerEyes::of(t.userTalks ? M::Happy : M::Open), false, {-0.9, 0}, 0.64);
    g.restore();
    if (t.bubble <= 0.02)
        return;
    Copy c(g);
    g.translate(t.bubbleAt);
    g.scale(t.bubble, t.bubble);
    const double d = t.userTalks ? -1 : 1;
    const QColor colour = t.userTalks ? pal::snow() : lightened(partner.glow, 0.55);
    g.fillPath(rrect(-19, -13, 38, 25, 11), colour);
    QPainterPath tail(QPointF(4 * d, 10));
    tail.lineTo(14 * d, 19);
    tail.lineTo(11 * d, 7);
    tail.closeSubpath();
    g.fillPath(tail, colour);
    const double r = lite ? 3.6 : 3.0;
    for (int k = 0; k < 3; ++k) {
        const double v = std::sin(2 * pi * (2 * t.q - 0.15 * k));
        g.fillPath(circle({-10.0 + 10 * k, -0.5}, r), alpha(pal::ink(), v >= 0 ? 0.35 + 0.65 * v : 0.35));
    }
}

void StickerPainter::drawVacation(QPainter &g) const
{
    if (!lite) {
        QRadialGradient halo(QPointF(84, 16), 14);
        halo.setColorAt(0, alpha(pal::gold(), 0.45));
        halo.setColorAt(1, alpha(pal::gold(), 0));
        g.fillPath(ellipse(70, 2, 28, 28), halo);
        g.fillPath(ellipse(77, 9, 14, 14), pal::gold());
        QPainterPath sea(QPointF(0, 100));
        for (int i = 0; i <= 20; ++i)
            sea.lineTo(5 * i, 89 + 2 * std::sin(2 * pi * (p + i / 10.0)));
        sea.lineTo(100, 100);
        sea.closeSubpath();
        Copy c(g);
        g.setClipPath(rrect(4, 80, 92, 17, 8.5), Qt::IntersectClip);
        g.fillPath(sea, alpha(pal::sky(), 0.45));
    }
    QPainterPath trunk(QPointF(22, 98));
    trunk.quadTo(QPointF(10, 70), QPointF(28, 40));
    g.strokePath(trunk, pen(pal::caramel(), std::max(1.2 * px, 5.5), Qt::RoundCap));
    {
        Copy crown(g);
        g.translate(28, 40);
        g.rotate(7 * std::sin(2 * pi * p));
        const double angles[5] = {-165, -125, -90, -55, -15};
        const double lengths[5] = {24, 22, 17, 22, 24};
        for (int i = 0; i < 5; ++i) {
            Copy leaf(g);
            g.rotate(angles[i] + 4 * std::sin(2 * pi * (p + 0.2 * i)));
            g.fillPath(ellipse(0, -4.5, lengths[i], 9), i % 2 == 0 ? pal::green() : pal::mint());
        }
    }
    figure(g, look, {64, 68 + 1.2 * std::sin(2 * pi * p)}, 4 * std::sin(2 * pi * p), {1, 1}, 1);
    eyes(g, look, StickerEyes::shades(QColor(0xF5, 0xA3, 0x5C), QColor(0xD9, 0x53, 0x6F)), false, {}, 1);
    g.restore();
}

void StickerPainter::drawSick(QPainter &g) const
{
    figure(g, look, {42 + 0.9 * std::sin(28 * pi * p), 58}, 0, {1, 1}, 1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Tilted), false, {}, 1);
    g.restore();
    {
        Copy c(g);
        g.translate(80, 72);
        g.rotate(28);
        g.fillPath(rrect(-15, -3.4, 29, 6.8, 3.4), pal::porcelain());
        const double L = 9 + 9 * (0.5 + 0.5 * std::sin(2 * pi * p));
        g.fillPath(rrect(14 - L, -1.5, L, 3, 1.5), pal::red());
        g.fillPath(ellipse(9.5, -5, 10, 10), pal::red());
    }
    if (!lite) {
        Copy c(g);
        g.setOpacity(g.opacity() * std::sin(pi * p));
        const double y = 38 + 14 * p;
        QPainterPath drop;
        drop.addEllipse(QRectF(18, y, 6, 6));
        QPainterPath tip(QPointF(18.4, y + 2.4));
        tip.lineTo(21, y - 4);
        tip.lineTo(23.6, y + 2.4);
        tip.closeSubpath();
        g.fillPath(drop, pal::sky());
        g.fillPath(tip, pal::sky());
    }
}

void StickerPainter::drawSleep(QPainter &g) const
{
    const double b1 = 1 + 0.03 * std::sin(2 * pi * p);
    const double b2 = 1 - 0.035 * std::sin(2 * pi * p);
    figure(g, look, {40, 66}, 0, {b1 * (2 - b2), b1 * b2}, b1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Closed), false, {}, b1);
    if (!lite)
        nightcap(g, look);
    g.restore();
    const int n = lite ? 2 : 3;
    for (int i = 0; i < n; ++i) {
        const double q = frac(p + double(i) / n);
        const double o = std::sin(pi * q);
        if (o <= 0.01)
            continue;
        Copy c(g);
        g.setOpacity(g.opacity() * o);
        drawGlyph(g, QStringLiteral("z"), {66 + 20 * q, 52 - 34 * q}, lite ? 26 : 12 + 12 * q, look.eye);
    }
}

void StickerPainter::drawBusy(QPainter &g) const
{
    figure(g, look, {50, 64 - 3 * std::abs(std::sin(4 * pi * p))}, 5 * std::sin(2 * pi * p), {1, 1}, 1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Happy), false, {}, 1);
    headphones(g, look);
    g.restore();
    const QColor colour = lightened(look.glow, 0.35);
    for (int i = 0; i < 2; ++i) {
        const double q = frac(p + 0.5 * i);
        const double o = std::sin(pi * q);
        if (o <= 0.01)
            continue;
        Copy c(g);
        g.setOpacity(g.opacity() * o);
        const double x = i == 0 ? 13 : 87;
        drawGlyph(g, i == 0 ? QStringLiteral("\u266A") : QStringLiteral("\u266B"), {x + 3 * std::sin(2 * pi * q), 48 - 32 * q},
                  lite ? 28 : 20, colour);
    }
}

void StickerPainter::drawFocus(QPainter &g) const
{
    if (!lite)
        for (double offset : {0.0, 0.5}) {
            const double q = frac(p + offset);
            Copy c(g);
            g.translate(42, 64);
            g.scale(1 + 0.32 * q, 1 + 0.32 * q);
            g.strokePath(look.body, pen(alpha(look.glow, 0.45 * (1 - q)), std::max(0.8 * px, 1.6)));
        }
    figure(g, look, {42, 64}, 0, {1, 1}, 1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Narrow), false, {0.6 * std::sin(2 * pi * p), 0}, 1);
    g.restore();
    Copy c(g);
    g.translate(80, 4);
    g.rotate(9 * std::sin(2 * pi * p));
    QPainterPath string(QPointF(-7, 17));
    string.lineTo(0, 0);
    string.lineTo(7, 17);
    g.strokePath(string, pen(alpha(pal::steel(), 0.8), std::max(0.8 * px, 1.3), Qt::RoundCap, Qt::RoundJoin));
    g.fillPath(ellipse(-13, 15, 26, 26), pal::red());
    g.fillPath(rrect(-8, 25.5, 16, 5, 2.5), Qt::white);
}

void StickerPainter::drawThink(QPainter &g) const
{
    figure(g, look, {38, 66}, 2 * std::sin(2 * pi * p) - 4, {1, 1}, 1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Open), p > 0.62 && p < 0.67, {0.7, -0.9}, 1);
    g.restore();
    const auto light = [&](double shift) { return 0.3 + 0.7 * std::max(0.0, std::sin(2 * pi * (p - shift))); };
    if (!lite) {
        g.fillPath(ellipse(55.7, 44.7, 4.6, 4.6), alpha(look.eye, light(0)));
        g.fillPath(ellipse(61.9, 35.9, 6.2, 6.2), alpha(look.eye, light(0.12)));
    }
    g.fillPath(ellipse(69, 27, 8, 8), alpha(look.eye, light(0.24)));
    Copy c(g);
    g.translate(84, 22 + 2.5 * std::sin(2 * pi * (p + 0.15)));
    g.rotate(12 * std::sin(2 * pi * p));
    drawGlyph(g, QStringLiteral("?"), {0, 0}, lite ? 40 : 32, lightened(look.glow, 0.35));
}

void StickerPainter::drawParty(QPainter &g) const
{
    const double j = std::abs(std::sin(4 * pi * p));
    const double c = 1 + 0.06 * (j - 0.4);
    figure(g, look, {50, 70 - 7 * j}, 0, {2 - c, c}, 1);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Happy), false, {}, 1);
    partyHat(g, look);
    g.restore();
    const QColor confetti[9] = {pal::pink(), pal::gold(), pal::mint(), pal::sky(), look.glow,
                                pal::coral(), pal::gold(), pal::pink(), pal::mint()};
    const int n = lite ? 5 : 9;
    const QPainterPath piece = lite ? rrect(-4.5, -2.4, 9, 4.8, 0.8) : rrect(-3, -1.6, 6, 3.2, 0.8);
    for (int i = 0; i < n; ++i) {
        const double q = frac(p + 0.37 * i);
        Copy k(g);
        g.translate(8 + 84.0 * i / (n - 1) + 3 * std::sin(2 * pi * (0.3 * i + 2 * q)), 4 + 66 * q);
        g.rotate(i % 2 == 0 ? 720 * q : -720 * q);
        g.setOpacity(g.opacity() * std::min({8 * q, 4 * (1 - q), 1.0}));
        g.fillPath(piece, confetti[i % 9]);
    }
}

double StickerPainter::driveDashX(int i, double p)
{
    return std::fmod(30 * i - 30 * p + 120, 120) - 10;
}

double StickerPainter::driveDashFade(double x)
{
    return std::min({1.0, (x - 5) / 12, (81 - x) / 12});
}

void StickerPainter::drawDrive(QPainter &g) const
{
    for (int i = 0; i < 4; ++i) {
        const double x = driveDashX(i, p);
        const double f = driveDashFade(x);
        if (f > 0)
            g.fillPath(rrect(x, 94, 14, 2.8, 1.4), alpha(pal::snow(), 0.45 * f));
    }
    if (!lite)
        for (int i = 0; i < 3; ++i) {
            const double y = 61 + 7 * i;
            strokeLine(g, {1, y}, {6 + 5 * std::abs(std::sin(2 * pi * (2 * p + 0.3 * i))), y},
                       pen(alpha(pal::snow(), 0.4), std::max(0.8 * px, 1.4), Qt::RoundCap));
        }
    const double b = 1.2 * std::sin(6 * pi * p);
    figure(g, look, {52, 51 + b}, 0, {0.8, 0.8}, 0.8);
    eyes(g, look, StickerEyes::of(StickerEyes::Mode::Open), false, {0.9, 0}, 0.8);
    g.restore();
    {
        Copy c(g);
        g.translate(0, b);
        QLinearGradient body(QPointF(50, 57), QPointF(50, 80));
        body.setColorAt(0, pal::coral());
        body.setColorAt(1, QColor(0xC4, 0x55, 0x3D));
        g.fillPath(rrect(11, 57, 80, 23, 9), body);
        g.fillPath(rrect(84, 63, 6, 6, 2.5), pal::gold());
        if (!lite)
            g.fillPath(rrect(18, 66, 62, 2.2, 1.1), alpha(Qt::white, 0.3));
    }
    for (double x : {31.0, 71.0}) {
        const QPainterPath tyre = circle({x, 82.5}, 9.5);
        g.fillPath(tyre, pal::ink());
        g.strokePath(tyre, pen(pal::slate(), std::max(0.8 * px, 1.4)));
        g.fillPath(circle({x, 82.5}, 3.5), pal::steel());
        if (!lite) {
            const double th = 6 * pi * p;
            strokeLine(g, {x + 7 * std::cos(th), 82.5 + 7 * std::sin(th)}, {x - 7 * std::cos(th), 82.5 - 7 * std::sin(th)},
                       pen(pal::steel(), std::max(0.8 * px, 1.5)));
        }
    }
}

StickerPainter::Lift StickerPainter::gymLift(double p)
{
    Lift out;
    out.l = 0.5 - 0.5 * std::cos(2 * pi * p);
    out.bar = 46 - 24 * out.l;
    const double c = 1 - 0.07 * out.l;
    out.scale = QPointF(2 - c, c);
    out.squint = out.l > 0.55;
    out.sweat = out.l > 0.6 ? (out.l - 0.6) / 0.4 : 0;
    return out;
}

void StickerPainter::drawGym(QPainter &g) const
{
    const Lift lift = gymLift(p);
    const double yb = lift.bar;
    const QPen arm = pen(look.glow, std::max(px, 2.8), Qt::RoundCap);
    strokeLine(g, {26, 66}, {23, yb}, arm);
    strokeLine(g, {74, 66}, {77, yb}, arm);
    figure(g, look, {50, 70}, 0, lift.scale, 1);
    eyes(g, look, StickerEyes::of(lift.squint ? StickerEyes::Mode::Squint : StickerEyes::Mode::Open), false, {0, -0.8},
         1);
    g.restore();
    strokeLine(g, {10, yb}, {90, yb}, pen(pal::steel(), std::max(px, 3.2), Qt::RoundCap));
    g.fillPath(rrect(9, yb - 11, 8, 22, 2.5), pal::slate());
    g.fillPath(rrect(83, yb - 11, 8, 22, 2.5), pal::slate());
    g.fillPath(rrect(17.2, yb - 7.5, 5.6, 15, 2), pal::steel());
    g.fillPath(rrect(77.2, yb - 7.5, 5.6, 15, 2), pal::steel());
    if (!lite && lift.l > 0.6) {
        const double t = lift.sweat;
        g.fillPath(ellipse(76, 50 + 4 * (1 - t), 5, 5), alpha(pal::sky(), t));
    }
}

void StickerPainter::drawLove(QPainter &g) const
{
    if (!lite) {
        QRadialGradient aura(QPointF(50, 64), 40);
        aura.setColorAt(0, alpha(pal::pink(), 0.28));
        aura.setColorAt(1, alpha(pal::pink(), 0));
        g.fillPath(ellipse(10, 28, 80, 70), aura);
    }
    figure(g, look, {50, 66 + std::sin(2 * pi * p)}, 0, {1, 1}, 1);
    eyes(g, look, StickerEyes::hearts(std::abs(std::sin(4 * pi * p))), false, {}, 1);
    g.restore();
    const int n = lite ? 2 : 3;
    const double xs[3] = {26, 74, 50};
    for (int i = 0; i < n; ++i) {
        const double q = frac(p + double(i) / n);
        const double H = (lite ? 8 : 5 + i) * (0.7 + 0.3 * q);
        Copy c(g);
        g.setOpacity(g.opacity() * std::sin(pi * q));
        g.fillPath(heartPath(xs[i] + 4 * std::sin(2 * pi * q), 44 - 36 * q, H), i == 1 ? pal::pink() : pal::blush());
    }
}

void StickerPainter::drawCool(QPainter &g) const
{
    const double c = std::sin(4 * pi * p);
    figure(g, look, {46, 62 + 1.5 * c}, 4 * c - 3, {1, 1}, 1);
    eyes(g, look, StickerEyes::shades(QColor(0x2A, 0x28, 0x36), QColor(0x05, 0x05, 0x08)), false, {}, 1);
    shine(g, look, 1);
    g.restore();
    const auto star = [](QPointF o, double r) {
        QPainterPath path(QPointF(o.x(), o.y() - r));
        path.quadTo(o, QPointF(o.x() + r, o.y()));
        path.quadTo(o, QPointF(o.x(), o.y() + r));
        path.quadTo(o, QPointF(o.x() - r, o.y()));
        path.quadTo(o, QPointF(o.x(), o.y() - r));
        path.closeSubpath();
        return path;
    };
    const double a = std::max(0.0, c);
    g.fillPath(star({82, 30}, 2 + 7 * a), alpha(pal::snow(), a));
    if (!lite) {
        const double a2 = std::max(0.0, std::sin(2 * pi * (2 * p + 0.5)));
        g.fillPath(star({16, 40}, 1.5 + 5 * a2), alpha(lightened(look.glow, 0.5), a2));
    }
}

} // namespace dunmar
