#include "mascot/ProjectProps.h"

#include "mascot/ProjectPropShapes.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace dunmar::projectprops {

namespace shapes = projectshapes;

namespace {

constexpr double pi = std::numbers::pi;

using shapes::frac;
using shapes::hex;

// Draws a composed prop with its centre at `at`, turned and scaled about
// `pivot` (in the prop's own frame).
void drawProp(QPainter &p, const shapes::Composed &c, QPointF at, double degrees = 0, QPointF pivot = {},
              QSizeF scale = {1, 1}, double opacity = 1)
{
    if (opacity <= 0)
        return;
    p.save();
    p.translate(at);
    p.translate(pivot);
    p.rotate(degrees);
    p.scale(scale.width(), scale.height());
    p.translate(-pivot);
    p.setOpacity(p.opacity() * std::min(opacity, 1.0));
    shapes::paint(p, c);
    p.restore();
}

void fill(QPainter &p, const QPainterPath &path, const QBrush &brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(path);
}

// Lays the scene out in its 140u × 80u frame, enlarged 1.3 times about (46u, 44u).
void sharedScale(QPainter &p, double u)
{
    p.translate(46 * u, 44 * u);
    p.scale(1.3, 1.3);
    p.translate(-46 * u, -44 * u);
}

QBrush topDown(const QRectF &r, const QColor &from, const QColor &to)
{
    QLinearGradient g(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    g.setColorAt(0, from);
    g.setColorAt(1, to);
    return QBrush(g);
}

// Strokes a rounded rectangle wholly inside its outline.
void innerStroke(QPainter &p, const QRectF &r, double radius, const QColor &color, double width)
{
    p.setBrush(Qt::NoBrush);
    QPen pen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(pen);
    p.drawPath(shapes::roundedRect(r.adjusted(width / 2, width / 2, -width / 2, -width / 2), radius - width / 2));
    p.setPen(Qt::NoPen);
}

// A soft halo or shadow behind a rounded rectangle: the outline spread by the
// blur radius at a low opacity, then the outline itself.
void softShadow(QPainter &p, const QRectF &r, double radius, QColor color, double blur, QPointF offset)
{
    const double alpha = color.alphaF();
    const QRectF at = r.translated(offset);
    color.setAlphaF(float(alpha * 0.35));
    fill(p, shapes::roundedRect(at.adjusted(-blur / 2, -blur / 2, blur / 2, blur / 2), radius + blur / 2), color);
    color.setAlphaF(float(alpha * 0.6));
    fill(p, shapes::roundedRect(at, radius), color);
}

struct CodeLine {
    double indent, width;
    quint32 color;
};
constexpr std::array<CodeLine, 9> codeTable{{{0, 16, 0xB5ABFC}, {4, 20, 0x5FD4A4}, {4, 12, 0x6FB4F5},
                                             {8, 18, 0xF2B544}, {4, 9, 0x9397AB}, {0, 22, 0xB5ABFC},
                                             {4, 14, 0xF28FB0}, {8, 17, 0x5FD4A4}, {4, 11, 0x6FB4F5}}};

struct Dab {
    double x, y;
    quint32 color;
    double phase, angle;
};
constexpr std::array<Dab, 3> dabs{{{12, 24, 0xF28FB0, 0, -20}, {25, 13, 0xF2B544, 0.33, 25}, {8, 42, 0x6FB4F5, 0.66, -40}}};

constexpr std::array<double, 5> noteWidths{19, 16, 20, 12, 17};

void paintDesign(QPainter &p, const Frame &f)
{
    const double u = f.u;
    p.save();
    sharedScale(p, u);
    for (int i = 0; i < 3; ++i) {
        const DabState s = designDab(i, f.t);
        if (s.opacity <= 0)
            continue;
        p.save();
        p.translate(dabs[size_t(i)].x * u, dabs[size_t(i)].y * u);
        p.rotate(dabs[size_t(i)].angle);
        p.scale(s.scale, s.scale);
        p.setOpacity(s.opacity);
        fill(p, shapes::paintDab(shapes::centred({0, 0}, QSizeF(11 * u, 7.5 * u))), designDabColor(i));
        p.restore();
    }
    p.restore();
    const double bu = 1.3 * u;
    drawProp(p, shapes::brush(bu, designDabColor(designBrushDab(f.t))), brushPlace(f.figure) * u,
             11 * std::sin(2.4 * f.t) - 48, QPointF(0, 17 * bu));
    if (!f.asleep)
        drawProp(p, shapes::beret(1.1 * u), beretPlace(f.figure) * u, 2 * std::sin(1.3 * f.t) - 14);
}

void paintDevelopment(QPainter &p, const Frame &f)
{
    const double u = f.u;
    p.save();
    sharedScale(p, u);
    const QColor device = deviceColor(f.plain);
    fill(p, shapes::capsule(shapes::centred(QPointF(24, 66) * u, QSizeF(14 * u, 2.2 * u))), device);
    QPainterPath neck;
    neck.addRect(shapes::centred(QPointF(24, 62.5) * u, QSizeF(2.4 * u, 6 * u)));
    fill(p, neck, device);

    const QRectF monitor = shapes::centred(QPointF(24, 43) * u, QSizeF(42 * u, 32 * u));
    QColor halo = f.glow;
    halo.setAlphaF(0.35f);
    softShadow(p, monitor, 5 * u, halo, 4 * u, {});
    fill(p, shapes::roundedRect(monitor, 5 * u), hex(0x0B0B12));
    const std::array<quint32, 3> dots{0xD97A6C, 0xF2B544, 0x8FD1A4};
    for (int i = 0; i < 3; ++i)
        fill(p, shapes::ellipse(shapes::centred(monitor.topLeft() + QPointF(9 + 4 * (i - 1), 4) * u, QSizeF(2.4 * u, 2.4 * u))),
             hex(dots[size_t(i)]));

    const QRectF code(monitor.topLeft() + QPointF(0, 7 * u), QSizeF(42 * u, 24 * u));
    p.save();
    p.setClipRect(code, Qt::IntersectClip);
    const CodeScroll scroll = codeScroll(f.t);
    for (int i = 0; i < 6; ++i) {
        const CodeLine &line = codeTable[size_t((scroll.first + i) % 9)];
        const double y = 5 * (i + 1 - scroll.progress) + 2;
        const QPointF centre = code.topLeft() + QPointF(line.indent + 4 + line.width / 2, y) * u;
        fill(p, shapes::capsule(shapes::centred(centre, QSizeF(line.width * u, 2.4 * u))), hex(line.color, 0.9));
        if (i == 4 && frac(1.6 * f.t) < 0.5) {
            QPainterPath cursor;
            cursor.addRect(shapes::centred(code.topLeft() + QPointF(line.indent + 4 + line.width + 2.5, y) * u,
                                           QSizeF(2 * u, 3.4 * u)));
            fill(p, cursor, hex(f.plain ? 0xB9CCF4 : 0xD2CEFD, 0.9));
        }
    }
    p.restore();
    QColor bezel = f.glow;
    bezel.setAlphaF(0.6f);
    innerStroke(p, monitor, 5 * u, bezel, monitorBezelWidth(u));
    p.restore();
}

void paintMarketing(QPainter &p, const Frame &f)
{
    const double u = f.u;
    const double a = frac(f.t / 1.4);
    p.save();
    sharedScale(p, u);
    for (int k = 0; k < 2; ++k) {
        const double q = frac(a + k / 2.0);
        const double d = (14 * q + 10) * u;
        p.save();
        p.translate(QPointF(14, 21) * u);
        p.rotate(22);
        p.setPen(QPen(hex(0xF2B544, (1 - q) * 0.9), soundArcWidth(u), Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The stretch from 0.4 to 0.6 of the circle's length: its left side.
        p.drawArc(shapes::centred({0, 0}, QSizeF(d, d)), 144 * 16, 72 * 16);
        p.restore();
    }
    const double kick = a < 0.15 ? 1 + 0.05 * std::sin(pi * a / 0.15) : 1;
    drawProp(p, shapes::megaphone(u), QPointF(30, 28) * u, 22, {}, QSizeF(kick, kick));
    const double fade = chartOpacity(f.t);
    p.save();
    p.setOpacity(fade);
    for (int j = 0; j < 3; ++j) {
        const double h = barHeight(j, f.t);
        const QRectF bar = shapes::centred(QPointF(8 + 8 * j, 64 - h / 2) * u, QSizeF(5.5 * u, h * u));
        fill(p, shapes::roundedRect(bar, 1.2 * u), topDown(bar, hex(0x5FD4A4), hex(0x3E9E78)));
    }
    p.restore();
    fill(p, shapes::capsule(shapes::centred(QPointF(16, 64.5) * u, QSizeF(27 * u, 1.2 * u))), deviceColor(f.plain));
    p.restore();
}

void paintSales(QPainter &p, const Frame &f)
{
    const double u = f.u;
    const double c = frac(f.t / 2.4);
    const double spin = c < 0.42 ? std::abs(std::cos(5 * pi * c)) : 1;
    const double sparkle = c > 0.42 && c < 0.7 ? std::sin(pi * (c - 0.42) / 0.28) : 0;
    const double fall = 42 * std::pow(std::min(c / 0.42, 1.0), 2) + 4;
    p.save();
    sharedScale(p, u);
    const shapes::Composed side = shapes::coinSide(u);
    for (int k = 0; k < 3; ++k)
        drawProp(p, side, QPointF(22, 62 - 5 * k) * u);
    if (c >= 0.42)
        drawProp(p, side, QPointF(22, 47) * u, 0, {}, {1, 1}, landedCoinOpacity(f.t));
    else
        drawProp(p, shapes::coinFace(u), QPointF(22, fall) * u, 0, {}, QSizeF(std::max(spin, 0.12), 1));
    if (sparkle > 0) {
        p.save();
        p.translate(QPointF(34, 40) * u);
        const double s = 0.4 + 0.6 * sparkle;
        p.scale(s, s);
        p.setOpacity(sparkle);
        fill(p, shapes::sparkle(shapes::centred({0, 0}, QSizeF(8 * u, 8 * u))), hex(0xFFE7A8));
        p.restore();
    }
    p.restore();
}

void paintHiring(QPainter &p, const Frame &f)
{
    const double u = f.u;
    p.save();
    sharedScale(p, u);
    for (int k = 0; k < 2; ++k) {
        const double q = frac(f.t / 2.8 + k / 2.0);
        const double alpha = q < 0.15 ? q / 0.15 : std::max(0.0, 1 - (q - 0.15) / 0.85);
        if (alpha <= 0)
            continue;
        const QPointF at(24 - 8 * k + 4 * std::sin(6 * q + k), 60 - 46 * q);
        p.save();
        p.setOpacity(alpha);
        fill(p, shapes::heart(shapes::centred(at * u, QSizeF((5 * q + 6) * u, (4.5 * q + 5.5) * u))),
             hex(k == 0 ? 0xF28FB0 : 0xEBA497));
        p.restore();
    }
    p.restore();
    const double bu = 1.3 * u;
    drawProp(p, shapes::badge(bu, f.glow), badgePlace(f.figure) * u, 5 * std::sin(1.7 * f.t) - 8,
             QPointF(0, -8.5 * bu));
}

void paintFinance(QPainter &p, const Frame &f)
{
    const double u = f.u;
    const int key = calculatorKey(f.t);
    const int digits = calculatorDigits(f.t);
    p.save();
    sharedScale(p, u);
    p.save();
    p.translate(QPointF(26, 40) * u);
    p.rotate(-6);
    p.translate(QPointF(-14, -18) * u); // the calculator's top-left corner
    const QRectF body(0, 0, 28 * u, 36 * u);
    fill(p, shapes::roundedRect(body, 4.5 * u), topDown(body, hex(0x2E2A40), hex(0x1C1A27)));
    QColor bezel = f.glow;
    bezel.setAlphaF(0.5f);
    innerStroke(p, body, 4.5 * u, bezel, std::max(1.1 * u, 0.8));
    const QRectF display(3 * u, 3.5 * u, 22 * u, 7 * u);
    fill(p, shapes::roundedRect(display, 1.6 * u), hex(0x8FD1A4, 0.85));
    for (int i = 0; i < digits; ++i) {
        const double right = display.right() - 2 * u - i * 3.1 * u;
        fill(p, shapes::roundedRect(QRectF(right - 2 * u, display.center().y() - 1.8 * u, 2 * u, 3.6 * u), 0.5 * u),
             hex(0x1C3A2A));
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const QRectF k(4.1 * u + c * 7.2 * u, 12.5 * u + r * 6.4 * u, 5.4 * u, 4.6 * u);
            const QColor color = 3 * r + c == key ? hex(f.plain ? 0x88A8EC : 0xB5ABFC)
                                 : c == 2         ? hex(0xF2B544, 0.75)
                                                  : hex(0x4A4660);
            fill(p, shapes::roundedRect(k, u), color);
        }
    p.restore();
    const shapes::Composed coin = shapes::coinSide(0.75 * u);
    drawProp(p, coin, QPointF(9, 63) * u);
    drawProp(p, coin, QPointF(9, 59.5) * u);
    p.restore();
}

void paintContent(QPainter &p, const Frame &f)
{
    const double u = f.u;
    const double c = frac(f.t / 6);
    const double lines = linesWritten(f.t);
    const double fade = c > 0.88 ? (1 - c) / 0.12 : 1;
    const int current = std::min(int(std::floor(lines)), 4);
    p.save();
    sharedScale(p, u);
    p.translate(QPointF(24, 42) * u);
    p.rotate(-6);
    p.translate(QPointF(-15, -19) * u); // the sheet's top-left corner
    const QRectF paper(0, 0, 30 * u, 38 * u);
    softShadow(p, paper, 2.2 * u, hex(0x000000, 0.35), 2 * u, QPointF(0, u));
    fill(p, shapes::roundedRect(paper, 2.2 * u), hex(0xEDE9FF));
    p.save();
    p.setOpacity(fade);
    for (int k = 0; k < 5; ++k) {
        const double w = noteLineWidth(k, f.t);
        fill(p, shapes::capsule(shapes::centred(QPointF(5 + w / 2, 6 * k + 8) * u, QSizeF(w * u, 1.8 * u))),
             hex(f.plain ? 0x30508F : 0x5D5294, 0.85));
    }
    p.restore();
    const QPointF tip(5 + std::min(lines - current, 1.0) * noteWidths[size_t(current)], 6 * current - 4 + 0.4 * std::sin(22 * f.t));
    drawProp(p, shapes::pencil(u), tip * u, 32, QPointF(0, 12 * u));
    p.restore();
}

} // namespace

FigureSize figureSize(PetConfig::Form form)
{
    using F = PetConfig::Form;
    switch (form) {
    case F::Capsule: return {86, 44};
    case F::Round: return {64, 64};
    case F::Square: return {58, 58};
    case F::Pill: return {46, 66};
    case F::Screen: return {78, 56};
    case F::Chip: return {58, 58};
    case F::Star: return {64, 64};
    case F::Triangle: return {74, 64};
    case F::Hexagon: return {66, 60};
    case F::Diamond: return {66, 66};
    case F::Shield: return {66, 66};
    case F::Cloud: return {84, 56};
    case F::Flower: return {66, 66};
    }
    return {86, 44};
}

QColor designDabColor(int dab)
{
    return colorFromHex(dabs[size_t(std::clamp(dab, 0, 2))].color);
}

int designBrushDab(double t)
{
    return std::clamp(int(std::floor(3 * frac(t / 3.6))), 0, 2);
}

DabState designDab(int dab, double t)
{
    const double o = frac(t / 3.6 - dabs[size_t(std::clamp(dab, 0, 2))].phase + 1);
    const double s = 0.3 + 0.7 * std::min(o / 0.12, 1.0);
    const double a = o < 0.78 ? s : s * std::max(0.0, 1 - (o - 0.78) / 0.22);
    return {s, a};
}

CodeScroll codeScroll(double t)
{
    const double steps = t / 0.6;
    const double n = std::floor(steps);
    // Kept in range for any time base, far past or ahead.
    const int first = int(std::fmod(std::fmod(n, 9) + 9, 9));
    return {first, std::min(4 * (steps - n), 1.0)};
}

double barHeight(int j, double t)
{
    constexpr std::array<double, 3> full{7, 11, 16};
    const double c = frac(t / 3.4);
    const double g = std::clamp((c - 0.14 * j) / 0.3, 0.0, 1.0);
    return std::max((1 - (1 - g) * (1 - g)) * full[size_t(std::clamp(j, 0, 2))], 0.5);
}

double chartOpacity(double t)
{
    const double c = frac(t / 3.4);
    return c > 0.88 ? (1 - c) / 0.12 : 1;
}

int calculatorKey(double t)
{
    return int(std::fmod(std::fmod(std::floor(2.4 * t), 9) + 9, 9));
}

int calculatorDigits(double t)
{
    return std::clamp(int(std::floor(5 * frac(t / 3.2))) + 1, 1, 5);
}

double landedCoinOpacity(double t)
{
    const double c = frac(t / 2.4);
    if (c < 0.42)
        return 0;
    return c > 0.82 ? (1 - c) / 0.18 : 1;
}

double linesWritten(double t)
{
    return std::min(5 * frac(t / 6) / 0.8, 5.0);
}

double noteLineWidth(int k, double t)
{
    const double lines = linesWritten(t);
    const double q = lines >= k ? std::min(lines - k, 1.0) : 0;
    return std::max(q * noteWidths[size_t(std::clamp(k, 0, 4))], 0.1);
}

double soundArcWidth(double u)
{
    return std::max(1.8 * u, 1.0);
}

double monitorBezelWidth(double u)
{
    return std::max(1.3 * u, 0.8);
}

QPointF brushPlace(FigureSize figure)
{
    return {95 - figure.w / 2, 38};
}

QPointF beretPlace(FigureSize figure)
{
    return {90 + 0.12 * figure.w, 43 - figure.h / 2};
}

QPointF badgePlace(FigureSize figure)
{
    return {102 - figure.w / 2, std::min(38 + figure.h / 2, 62.0)};
}

QColor deviceColor(bool plain)
{
    return colorFromHex(plain ? 0x34405A : 0x3F424D);
}

void paint(QPainter &p, const Frame &f)
{
    if (!(f.u > 0))
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (f.kind) {
    case ProjectKind::Design: paintDesign(p, f); break;
    case ProjectKind::Development: paintDevelopment(p, f); break;
    case ProjectKind::Marketing: paintMarketing(p, f); break;
    case ProjectKind::Sales: paintSales(p, f); break;
    case ProjectKind::Hiring: paintHiring(p, f); break;
    case ProjectKind::Finance: paintFinance(p, f); break;
    case ProjectKind::Content: paintContent(p, f); break;
    case ProjectKind::General: break;
    }
    p.restore();
}

} // namespace dunmar::projectprops
