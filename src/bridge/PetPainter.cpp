#include "PetPainter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace dunmar::bridge {
namespace {

QColor rgb(quint32 v) { return QColor::fromRgb((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff); }
const QColor kStrictBlue(185, 204, 244);
const QColor kPink(242, 143, 176);
const QColor kRed(255, 77, 79);
const QColor kGreen(63, 191, 127);

// 0 → 1 → 0 over `period` seconds, smooth.
double swing(double t, double period) { return 0.5 - 0.5 * std::cos(2 * M_PI * t / period); }

} // namespace

void PetPainter::setState(const PetLook &look, const QString &mood, bool strict)
{
    m_look = look;
    m_mood = mood;
    m_strict = strict;
}

PetPainter::Box PetPainter::box(QSizeF size) const
{
    const double W = size.width(), H = size.height();
    const bool custom = m_look.path && !strictLook();
    const QString &f = m_look.form;
    const bool wide = m_strict || f == QLatin1String("capsule") || f == QLatin1String("pill")
        || f == QLatin1String("screen") || f == QLatin1String("strict");
    const double a = custom ? m_look.aspect.value_or(1) : (wide ? 2 : 1);
    const double bw = std::min(0.52 * H * a, 0.6 * W);
    const double bh = bw / a;
    Box b;
    b.body = QRectF((W - bw) / 2, H - 0.4 * H - bh / 2, bw, bh);
    if (custom)
        b.eyeDrop = m_look.eyeY.value_or(0) * bh;
    else if (f == QLatin1String("triangle"))
        b.eyeDrop = 0.12 * bh;
    return b;
}

QPainterPath PetPainter::outline(const Box &b) const
{
    const QRectF &r = b.body;
    QPainterPath path;
    if (m_look.path && !strictLook()) {
        auto pt = [&r](const QVector<double> &c, int i) {
            return QPointF(r.x() + r.width() * c[i], r.y() + r.height() * c[i + 1]);
        };
        for (const auto &c : *m_look.path) {
            if (c.isEmpty())
                continue;
            switch (int(c[0])) {
            case 0: if (c.size() >= 3) path.moveTo(pt(c, 1)); break;
            case 1: if (c.size() >= 3) path.lineTo(pt(c, 1)); break;
            case 2: if (c.size() >= 5) path.quadTo(pt(c, 3), pt(c, 1)); break;
            case 3: if (c.size() >= 7) path.cubicTo(pt(c, 3), pt(c, 5), pt(c, 1)); break;
            case 4: path.closeSubpath(); break;
            default: break;
            }
        }
        return path;
    }
    const QString &f = m_look.form;
    if (f == QLatin1String("round") || f == QLatin1String("flower") || f == QLatin1String("cloud")) {
        path.addEllipse(r);
    } else if (f == QLatin1String("triangle")) {
        path.moveTo(r.center().x(), r.top());
        path.lineTo(r.bottomRight());
        path.lineTo(r.bottomLeft());
        path.closeSubpath();
    } else {
        const bool wide = r.width() >= 2 * r.height() - 1e-9;
        const double radius = wide ? r.height() / 2 : 0.24 * r.height();
        path.addRoundedRect(r, radius, radius);
    }
    return path;
}

void PetPainter::paint(QPainter &p, QSizeF size, double t)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Float: ±2.5 px over 2.2 s each way; breathe while listening or recording.
    p.translate(0, 2.5 - 5 * swing(t, 4.4));
    if (m_mood == QLatin1String("listening") || m_mood == QLatin1String("recording")) {
        const double s = 0.97 + 0.08 * swing(t, 1.8);
        p.translate(size.width() / 2, size.height() / 2);
        p.scale(s, s);
        p.translate(-size.width() / 2, -size.height() / 2);
    }
    const Box b = box(size);
    const QPainterPath body = outline(b);
    const QColor glow = rgb(m_look.glow);
    QColor halo = glow;
    const bool listening = m_mood == QLatin1String("listening");
    halo.setAlphaF(listening ? 0.45 : 0.25);
    p.setPen(QPen(halo, listening ? 9 : 7));
    p.drawPath(body);
    p.setPen(QPen(glow, 3));
    p.setBrush(Qt::black);
    p.drawPath(body);
    if (strictLook())
        paintBars(p, b, t);
    else
        paintEyes(p, b, t);
    paintExtras(p, b, body, t);
    paintDecor(p, b);
    p.restore();
}

void PetPainter::paintEyes(QPainter &p, const Box &b, double t) const
{
    const QRectF &r = b.body;
    const double bw = r.width(), bh = r.height();
    const QString &s = m_look.eyes;
    const bool visor = s == QLatin1String("visor");
    const double ew = visor ? bw * 0.48 : bw * 0.13;
    const double g = visor ? 0 : bw * 0.16;
    double eh = bh * (visor ? 0.14 : 0.34);
    const QString &m = m_mood;
    if (m == QLatin1String("listening") || m == QLatin1String("recording"))
        eh *= 1.1;
    const bool thinking = m == QLatin1String("thinking");
    const double dx = thinking ? 0.07 * bw : 0, dy = thinking ? -0.08 * bh : 0;
    const QColor colour = rgb(m_look.eye.value_or(m_look.glow));
    double blink = 1;
    if (m == QLatin1String("idle") || m == QLatin1String("listening") || m == QLatin1String("recording")) {
        const double phase = std::fmod(t, 4.2) / 4.2;
        if (phase > 0.92 && phase <= 0.96)
            blink = 1 - 0.9 * (phase - 0.92) / 0.04;
        else if (phase > 0.96)
            blink = 0.1 + 0.9 * (phase - 0.96) / 0.04;
    }
    const double cy = r.center().y() + b.eyeDrop + dy;
    QList<double> centres;
    if (visor)
        centres << r.center().x() + dx;
    else
        centres << r.center().x() - g / 2 - ew / 2 + dx << r.center().x() + g / 2 + ew / 2 + dx;
    const double u = 0.07 * bw;
    for (int i = 0; i < centres.size(); ++i) {
        const double cx = centres[i];
        p.save();
        p.translate(cx, cy);
        p.scale(1, blink);
        QPen line(colour, 3, Qt::SolidLine, Qt::RoundCap);
        if (m == QLatin1String("done") || m == QLatin1String("happy")) {
            QPainterPath arc;
            arc.moveTo(-0.08 * bw, 0.04 * bh);
            arc.quadTo(0, -0.2 * bh, 0.08 * bw, 0.04 * bh);
            p.setPen(line);
            p.setBrush(Qt::NoBrush);
            p.drawPath(arc);
        } else if (m == QLatin1String("sleepy") || (m == QLatin1String("wink") && i == 1)) {
            p.setPen(line);
            p.drawLine(QPointF(-u, 0), QPointF(u, 0));
        } else if (m == QLatin1String("love")) {
            QPainterPath heart;
            heart.moveTo(0, 1.1 * u);
            heart.cubicTo(-0.3 * u, 0.5 * u, -1.3 * u, 0.4 * u, -1.2 * u, -0.4 * u);
            heart.cubicTo(-1.1 * u, -1.3 * u, -0.1 * u, -1.1 * u, 0, -0.3 * u);
            heart.cubicTo(0.1 * u, -1.1 * u, 1.1 * u, -1.3 * u, 1.2 * u, -0.4 * u);
            heart.cubicTo(1.3 * u, 0.4 * u, 0.3 * u, 0.5 * u, 0, 1.1 * u);
            p.setPen(Qt::NoPen);
            p.setBrush(kPink);
            p.drawPath(heart);
        } else if (m == QLatin1String("surprised")) {
            const double d = 1.35 * ew;
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QRectF(-d / 2, -d / 2, d, d));
        } else if (s == QLatin1String("rings")) {
            const double d = std::min(0.9 * eh, 1.6 * ew);
            p.setPen(QPen(colour, 2.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(-d / 2, -d / 2, d, d));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            if (s == QLatin1String("dots")) {
                const double d = 0.8 * std::min(eh, ew);
                p.drawEllipse(QRectF(-d / 2, -d / 2, d, d));
            } else if (s == QLatin1String("square")) {
                const double d = std::min(0.7 * eh, 1.1 * ew);
                p.drawRoundedRect(QRectF(-d / 2, -d / 2, d, d), 1.5, 1.5);
            } else if (s == QLatin1String("line")) {
                p.drawRoundedRect(QRectF(-0.85 * ew, -1.6, 1.7 * ew, 3.2), 1.6, 1.6);
            } else {
                const double radius = std::min(eh, ew) / 2;
                p.drawRoundedRect(QRectF(-ew / 2, -eh / 2, ew, eh), radius, radius);
            }
        }
        p.restore();
    }
}

void PetPainter::paintBars(QPainter &p, const Box &b, double t) const
{
    const QRectF &r = b.body;
    const double mx = r.center().x(), my = r.center().y(), bh = r.height();
    if (m_mood == QLatin1String("done")) {
        QPainterPath check;
        check.moveTo(mx - 0.22 * bh, my);
        check.lineTo(mx - 0.05 * bh, my + 0.17 * bh);
        check.lineTo(mx + 0.25 * bh, my - 0.18 * bh);
        p.setPen(QPen(kStrictBlue, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
        return;
    }
    static const double heights[5] = {0.3, 0.5, 0.7, 0.5, 0.3};
    const bool listening = m_mood == QLatin1String("listening");
    const bool thinking = m_mood == QLatin1String("thinking");
    p.setPen(Qt::NoPen);
    p.setBrush(kStrictBlue);
    for (int j = 0; j < 5; ++j) {
        double scale = 1;
        if (listening || thinking) {
            const double period = listening ? 0.28 + 0.09 * (j % 3) : 0.6;
            const double to = listening ? 1.35 : 1.0;
            scale = 0.35 + (to - 0.35) * swing(t + 0.12 * j, 2 * period);
        }
        const double h = 0.7 * bh * heights[j] * scale;
        p.drawRoundedRect(QRectF(mx - 22.5 + 10 * j, my - h / 2, 5, h), 2.5, 2.5);
    }
}

void PetPainter::paintExtras(QPainter &p, const Box &b, const QPainterPath &body, double t) const
{
    const QRectF &r = b.body;
    const QString &m = m_mood;
    if (m == QLatin1String("thinking")) {
        const double perimeter = 2 * (r.width() + r.height());
        QPen pen(QColor(255, 255, 255, 242), 3.4, Qt::CustomDashLine, Qt::RoundCap);
        pen.setDashPattern({perimeter * 0.16 / 3.4, perimeter / 3.4});
        pen.setDashOffset(-1.16 * perimeter / 3.4 * std::fmod(t, 1.1) / 1.1);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(body);
    } else if (m == QLatin1String("listening")) {
        const double k = std::fmod(t, 1.3) / 1.3;
        QColor glow = rgb(m_look.glow);
        glow.setAlphaF(0.8 * (1 - k));
        p.save();
        const QPointF c = r.center();
        p.translate(c);
        p.scale(1 + 0.35 * k, 1 + 0.35 * k);
        p.translate(-c);
        p.setPen(QPen(glow, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(body);
        p.restore();
    } else if (m == QLatin1String("recording")) {
        QColor red = kRed;
        red.setAlphaF(1 - 0.75 * swing(t, 1.4));
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(red);
        p.drawRoundedRect(QRectF(r.right() - 9.9, r.top() - 4.4, 11, 11), 5.5, 5.5);
    } else if (m == QLatin1String("done")) {
        const QRectF disc(r.right() - 13.5, r.top() - 5.4, 18, 18);
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(kGreen);
        p.drawEllipse(disc);
        QPainterPath check;
        check.moveTo(disc.left() + 4.86, disc.center().y());
        check.lineTo(disc.left() + 7.92, disc.bottom() - 5.4);
        check.lineTo(disc.right() - 4.5, disc.top() + 5.4);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
    }
}

void PetPainter::paintDecor(QPainter &p, const Box &b)
{
    if (strictLook() || !m_look.decor || !m_look.shapeW || *m_look.shapeW <= 0)
        return;
    if (*m_look.decor != m_decorSource) {
        const QByteArray bytes = QByteArray::fromBase64(m_look.decor->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        QImage image;
        if (!bytes.isEmpty() && image.loadFromData(bytes) && image.width() <= 4096 && image.height() <= 4096) {
            m_decorSource = *m_look.decor;
            m_decor = image;
        }
    }
    if (m_decor.isNull())
        return;
    const double f = b.body.width() / *m_look.shapeW;
    const QPointF c = b.body.center();
    p.drawImage(QRectF(c.x() - 50 * f, c.y() - 40 * f, 100 * f, 80 * f), m_decor);
}

} // namespace dunmar::bridge
