#pragma once

#include "mascot/MascotLife.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace dunmar {

class Timer;

// The coffee visit across the window: where the walking mascot (and, at the
// hand-over, its colleague with a cup) stands, how it hops and sways, which
// moods and how many cups show. The walk's progress and the leaving follow
// the life's changes along the scene's curves (3 s ease-in-out for the walk,
// 3.2 s ease-in for the leaving); the hop comes from a 30 frames a second
// beat that runs while someone walks.
//   CoffeeWalkerModel { area: layer }
class CoffeeWalkerModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MascotLife *life READ life WRITE setLife NOTIFY lifeChanged)
    // The layer the walker is drawn in; its global origin and width count.
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY lifeChanged)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(qreal centerX READ centerX NOTIFY frameChanged)
    Q_PROPERTY(qreal centerY READ centerY NOTIFY frameChanged)
    Q_PROPERTY(qreal tilt READ tilt NOTIFY frameChanged)
    Q_PROPERTY(bool walking READ walking NOTIFY frameChanged)
    Q_PROPERTY(QString walkerMood READ walkerMood NOTIFY changed)
    Q_PROPERTY(bool partnerShown READ partnerShown NOTIFY changed)
    Q_PROPERTY(bool secondCup READ secondCup NOTIFY changed)
public:
    static constexpr qint64 frameMs = 33;        // 1/30 s
    static constexpr qint64 walkMs = 3000;
    static constexpr qint64 leaveMs = 3200;
    static constexpr QPointF endOffset{-86, 6};  // from the messages mascot's centre

    // One frame's inputs, in global coordinates where they are points.
    struct Frame {
        double walk = 0;        // shown progress, 0 … 1
        bool leaving = false;   // the life's leavingTogether
        double leave = 0;       // shown share of the leaving, 0 … 1
        QPointF sidebar, messages, origin;
        double width = 0;
        double t = 0;           // seconds since 2001-01-01 00:00 UTC
    };
    struct Place {
        QPointF center;         // the group's, in the area's coordinates
        double tilt = 0;        // degrees
        double bob = 0;         // points, up is negative
        bool walking = false;
    };
    static Place place(const Frame &f);
    // Seconds since 2001-01-01 00:00 UTC.
    static double referenceSeconds(const QDateTime &date);

    explicit CoffeeWalkerModel(QObject *parent = nullptr);

    MascotLife *life() const { return m_life; }
    void setLife(MascotLife *life);
    QQuickItem *area() const { return m_area; }
    void setArea(QQuickItem *area);

    // Someone walks, and mascots are shown.
    bool shown() const { return m_walk.has_value() && m_life && m_life->isShown(); }
    qreal centerX() const { return m_place.center.x(); }
    qreal centerY() const { return m_place.center.y(); }
    qreal tilt() const { return m_place.tilt; }
    bool walking() const { return m_place.walking; }
    QString walkerMood() const;
    bool partnerShown() const;
    bool secondCup() const;

    // The frame as it stands now (the bench and the beat).
    Frame frame() const;
    Place current() const { return m_place; }
    Q_INVOKABLE void redraw();

Q_SIGNALS:
    void lifeChanged();
    void changed();
    void frameChanged();

private:
    void follow();
    void sceneChanged();
    double shownWalk(qint64 nowMs) const;
    double shownLeave(qint64 nowMs) const;

    QPointer<MascotLife> m_life;
    QPointer<QQuickItem> m_area;
    QMetaObject::Connection m_link;
    std::optional<double> m_walk;   // the life's walk as last seen
    bool m_leaving = false;
    double m_walkFrom = 0;
    qint64 m_walkSince = 0;         // ms of the process clock
    qint64 m_leaveSince = 0;
    Place m_place;
    Timer *m_beat;
};

} // namespace dunmar
