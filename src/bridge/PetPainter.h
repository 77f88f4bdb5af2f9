#pragma once

#include "PanelUpdate.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

namespace dunmar::bridge {

// Draws the panel's mascot for one moment of its animations: the body in its
// form or custom outline, eyes or strict bars by mood, the mood's extras and
// the decoration. Y grows downwards here; the body's centre sits at 40 % of
// the height from the bottom.
class PetPainter
{
public:
    struct Box
    {
        QRectF body;
        double eyeDrop = 0;   // downwards, in pixels
    };

    void setState(const PetLook &look, const QString &mood, bool strict);
    // The body box for a view of `size`.
    Box box(QSizeF size) const;
    // The body outline in that box.
    QPainterPath outline(const Box &box) const;
    // One frame at `t` seconds of the animation clock.
    void paint(QPainter &p, QSizeF size, double t);

    bool strictLook() const { return m_strict || m_look.form == QLatin1String("strict"); }

private:
    void paintEyes(QPainter &p, const Box &b, double t) const;
    void paintBars(QPainter &p, const Box &b, double t) const;
    void paintExtras(QPainter &p, const Box &b, const QPainterPath &body, double t) const;
    void paintDecor(QPainter &p, const Box &b);

    PetLook m_look;
    QString m_mood = QStringLiteral("idle");
    bool m_strict = false;
    QString m_decorSource;
    QImage m_decor;
};

} // namespace dunmar::bridge
