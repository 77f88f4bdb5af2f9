#include "mascot/ProjectNap.h"

#include "kit/Theme.h"
#include "mascot/Nightcap.h"
#include "mascot/PetPainter.h"
#include "mascot/ProjectPropShapes.h"
#include "mascot/SleepZs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dunmar::projectnap {

namespace shapes = projectshapes;

namespace {

constexpr double pi = std::numbers::pi;

using shapes::frac;
using shapes::hex;

void fill(QPainter &p, const QPainterPath &path, const QBrush &brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawPath(path);
}

void drawProp(QPainter &p, const shapes::Composed &c, QPointF at, double degrees = 0, QPointF pivot = {},
              double opacity = 1)
{
    if (opacity <= 0)
        return;
    p.save();
    p.translate(at + pivot);
    p.rotate(degrees);
    p.translate(-pivot);
    p.setOpacity(p.opacity() * std::min(opacity, 1.0));
    shapes::paint(p, c);
    p.restore();
}

// A letter "z" centred on a point.
void letterZ(QPainter &p, const QString &text, QPointF centre, QFont font, const QColor &color)
{
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF m(font);
    const QRectF box(0, 0, m.horizontalAdvance(text), m.height());
    p.drawText(shapes::centred(centre, box.size()), Qt::AlignCenter, text);
}

QFont systemFont(double pixels, QFont::Weight weight, bool mono)
{
    QFont f = appFont(10, weight);
    if (mono) {
        f.setFamily(QStringLiteral("monospace"));
        f.setStyleHint(QFont::Monospace);
    }
    f.setPixelSize(std::max(1, int(std::lround(pixels))));
    return f;
}

void backProps(QPainter &p, const Frame &f, const KindNap &k)
{
    const double u = f.u, t = f.t + k.offset;
    switch (f.kind) {
    case ProjectKind::Design: {
        const double c = frac(t / 6);
        const double opacity = c >= 0.85 ? 0.85 * std::max(0.0, 1 - (c - 0.85) / 0.15) : 0.85;
        const double drawn = std::min(c / 0.6, 1.0);
        if (opacity <= 0 || drawn <= 0)
            break;
        const QPainterPath wave = shapes::squiggle(shapes::centred(QPointF(24, 70) * u, QSizeF(22 * u, 7 * u)));
        QPolygonF trimmed;
        constexpr int steps = 36;
        for (int i = 0; i <= steps; ++i)
            trimmed << wave.pointAtPercent(drawn * i / steps);
        p.save();
        p.setOpacity(opacity);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(hex(0xF28FB0), std::max(1.8 * u, 1.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(trimmed);
        p.restore();
        break;
    }
    case ProjectKind::Development: {
        const QColor device = projectprops::deviceColor(f.plain);
        fill(p, shapes::capsule(shapes::centred(QPointF(26, 70) * u, QSizeF(18 * u, 2.6 * u))), device);
        QPainterPath neck;
        neck.addRect(shapes::centred(QPointF(26, 65.5) * u, QSizeF(3 * u, 8 * u)));
        fill(p, neck, device);
        const QRectF monitor = shapes::centred(QPointF(26, 45) * u, QSizeF(44 * u, 32 * u));
        fill(p, shapes::roundedRect(monitor, 6 * u), hex(0x0B0B12));
        const int n = monitorLetters(f.t);
        const QFont font = systemFont(13 * u, QFont::DemiBold, true);
        const QFontMetricsF m(font);
        const QString letters(n, QChar(u'z'));
        const double textWidth = n > 0 ? m.horizontalAdvance(letters) : 0;
        const double rowHeight = std::max(m.height(), 11 * u);
        const QPointF row = monitor.topLeft() + QPointF(6 * u, 9 * u);
        if (n > 0) {
            p.setFont(font);
            p.setPen(hex(0x5FD4A4));
            p.drawText(QRectF(row, QSizeF(textWidth, rowHeight)), Qt::AlignLeft | Qt::AlignVCenter, letters);
        }
        if (monitorCursor(f.t)) {
            QPainterPath cursor;
            cursor.addRect(QRectF(row.x() + textWidth, row.y() + (rowHeight - 11 * u) / 2, 2.4 * u, 11 * u));
            fill(p, cursor, hex(f.plain ? 0xB9CCF4 : 0xD2CEFD, 0.9));
        }
        QColor bezel = f.glow;
        bezel.setAlphaF(0.45f);
        const double w = std::max(1.4 * u, 0.8);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(bezel, w, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.drawPath(shapes::roundedRect(monitor.adjusted(w / 2, w / 2, -w / 2, -w / 2), 6 * u - w / 2));
        break;
    }
    case ProjectKind::Marketing: {
        drawProp(p, shapes::megaphone(1.15 * u), QPointF(30, 60) * u, -14);
        for (int i = 0; i < 3; ++i) {
            const double q = frac(i / 3.0 + t / 3.4);
            const double alpha = q < 0.15 ? q / 0.15 : std::max(0.0, 1 - (q - 0.15) / 0.85);
            if (alpha <= 0)
                continue;
            p.save();
            p.setOpacity(alpha);
            letterZ(p, QStringLiteral("z"), QPointF(16 - 8 * q + 2 * std::sin(6 * q), 52 - 40 * q) * u,
                    systemFont((9 * q + 12) * u, QFont::Bold, false), hex(0xF2B544));
            p.restore();
        }
        break;
    }
    case ProjectKind::Sales: {
        const double c = frac(t / 7);
        const double x = std::clamp((c - 0.2) / 0.45, 0.0, 1.0);
        const double e = x < 0.5 ? 2 * x * x : 1 - (2 - 2 * x) * (2 - 2 * x) / 2;
        const double g = std::max(0.0, (c - 0.62) / 0.3);
        const double fade = c > 0.86 ? std::max(0.0, 1 - (c - 0.86) / 0.14) : 1;
        const shapes::Composed coin = shapes::coinSide(1.3 * u);
        for (int i = 0; i < 5; ++i)
            drawProp(p, coin, QPointF(40, 70 - 6.4 * i) * u);
        drawProp(p, coin, QPointF(40 - 11 * e - 6 * g, 38 + 4 * e + 30 * g * g) * u, -14 * e - 40 * g, {}, fade);
        break;
    }
    case ProjectKind::Finance:
    case ProjectKind::Content: {
        projectprops::Frame still{f.kind, projectprops::stillPose, u, true, f.figure, f.glow, f.plain};
        p.save();
        p.setOpacity(0.45);
        projectprops::paint(p, still);
        p.restore();
        break;
    }
    case ProjectKind::Hiring:
    case ProjectKind::General: break;
    }
}

void frontProps(QPainter &p, const Frame &f, const KindNap &k)
{
    const double u = f.u, t = f.t + k.offset;
    const FigureSize fig = f.figure;
    if (f.kind == ProjectKind::Design) {
        const double c = frac(t / 4.5);
        const double d = std::clamp((c - 0.35) / 0.4, 0.0, 1.0);
        const double bu = 1.3 * u;
        drawProp(p, shapes::brush(bu, hex(0xF28FB0)), QPointF(101 - fig.w / 2, 40) * u,
                 4 * std::sin(0.9 * t) - 50, QPointF(0, 17 * bu));
        if (c > 0.35 && c < 0.78)
            fill(p, shapes::ellipse(shapes::centred(QPointF(69 - fig.w / 2, 34 + 34 * d * d) * u,
                                                    QSizeF(3.2 * u, (1.6 * d + 3.6) * u))),
                 hex(0xF28FB0));
    } else if (f.kind == ProjectKind::Hiring) {
        for (int i = 0; i < 2; ++i) {
            const double q = frac(i / 2.0 + t / 4.6);
            const double alpha = 0.9 * (q < 0.2 ? q / 0.2 : std::max(0.0, 1 - (q - 0.2) / 0.8));
            if (alpha <= 0)
                continue;
            const QPointF at(70 - 10 * q + 3 * std::sin(5 * q + i) - 6 * i, 48 - 40 * q);
            p.save();
            p.setOpacity(alpha);
            fill(p, shapes::heart(shapes::centred(at * u, QSizeF((4 * q + 6) * u, (3.5 * q + 5.5) * u))),
                 hex(i == 0 ? 0xF28FB0 : 0xEBA497));
            p.restore();
        }
        drawProp(p, shapes::envelope(u), QPointF(108 - fig.w / 2, std::min(34 + fig.h / 2, 62.0)) * u, -10);
    }
}

void sleepingFigure(QPainter &p, const Frame &f, const KindNap &k)
{
    const double u = f.u, size = f.size;
    const double a = breath(f.kind, f.t, f.still);
    const QSizeF frame(size, 0.8 * size);
    p.save();
    // The frame's centre at (figure x, 40); tilt and breath about its bottom centre.
    p.translate(k.figureX * u, 40 * u + frame.height() / 2);
    p.rotate(k.tilt);
    p.scale(1 - 0.012 * a, 1 + 0.03 * a);
    p.translate(-frame.width() / 2, -frame.height());
    PetFrame pet;
    pet.config = f.pet;
    pet.mood = MascotMood::Sleepy;
    pet.size = size;
    pet.still = f.still;
    pet.t = f.still ? 1.0 : f.t;
    pet.record = f.plain ? QColor(217, 112, 95) : QColor(217, 122, 108);
    paintPet(p, pet);
    if (k.head == HeadPiece::Nightcap) {
        const QRectF cap = Nightcap::capRect(size);
        // Over the frame's top-trailing corner, moved up and in.
        const QPointF origin(frame.width() - cap.width() - 0.12 * size, -0.12 * size);
        const QPointF pivot = origin + QPointF(0, cap.height());
        p.save();
        p.translate(pivot);
        p.rotate(k.capAngle);
        p.translate(-pivot + origin);
        Nightcap::paintCap(p, size, f.glow);
        p.restore();
    } else if (k.head == HeadPiece::Beret) {
        const shapes::Composed beret = shapes::beret(1.1 * u);
        const QPointF centre(frame.width() - beret.box.width() / 2 - 0.38 * f.figure.w * u,
                             beret.box.height() / 2 + (38 - f.figure.h / 2) * u);
        drawProp(p, beret, centre, 1.5 * a - 26);
    }
    p.restore();
    if (k.lettersX) {
        const QSizeF box(0.3 * size, 0.45 * size);
        p.save();
        p.translate(QPointF(*k.lettersX, 2) * u - QPointF(box.width() / 2, box.height() / 2));
        SleepZs::paintLetters(p, f.t, size, k.offset, k.lettersPeriod(), SleepZs::letterColor(f.plain));
        p.restore();
    }
}

} // namespace

KindNap kindNap(ProjectKind kind)
{
    switch (kind) {
    case ProjectKind::Design: return {3.9, 1.7, 4, HeadPiece::Beret, 0, 90, 124};
    case ProjectKind::Development: return {4.8, 2.1, -8, HeadPiece::Nightcap, -22, 87, std::nullopt};
    case ProjectKind::Marketing: return {3.2, 0.7, -4, HeadPiece::Nightcap, 16, 90, std::nullopt};
    case ProjectKind::Sales: return {3.6, 0, -15, HeadPiece::Nightcap, -8, 88, 122};
    case ProjectKind::Hiring: return {4.2, 1.3, 0, HeadPiece::None, 0, 90, 124};
    case ProjectKind::Finance: return {4.4, 0.4, 0, HeadPiece::Nightcap, 8, 90, 124};
    case ProjectKind::Content: return {4.0, 2.6, 0, HeadPiece::Nightcap, -4, 90, 124};
    case ProjectKind::General: break;
    }
    return {3.8, 0.9, 0, HeadPiece::Nightcap, 4, 90, 124};
}

double breath(ProjectKind kind, double t, bool still)
{
    if (still)
        return 0;
    const KindNap k = kindNap(kind);
    return std::sin(2 * pi * (t + k.offset) / k.breathPeriod);
}

int monitorLetters(double t)
{
    const double c = frac((t + kindNap(ProjectKind::Development).offset) / 5);
    return std::min(int(std::floor(c / 0.16)), 3);
}

bool monitorCursor(double t)
{
    return frac(1.2 * (t + kindNap(ProjectKind::Development).offset)) < 0.5;
}

void paint(QPainter &p, const Frame &f)
{
    if (!(f.u > 0) || !(f.size > 0))
        return;
    const KindNap k = kindNap(f.kind);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    backProps(p, f, k);
    sleepingFigure(p, f, k);
    frontProps(p, f, k);
    p.restore();
}

} // namespace dunmar::projectnap
