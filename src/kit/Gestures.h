#pragma once

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// Whether a pan may begin as a horizontal one: clearly faster sideways than
// vertically, and (once it moved) further sideways than vertically. Moves that
// came in at one instant carry no velocity; then it must have gone clearly
// further sideways.
bool horizontalPanBegins(double vx, double vy, double tx, double ty);

// Appear animations are skipped until this moment (right after a back swipe).
class FadeUpQuiet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static FadeUpQuiet *create(QQmlEngine *, QJSEngine *);
    static QDateTime until();
    static void setUntil(const QDateTime &t);
    // True while content should appear at once, without its fade-up.
    Q_INVOKABLE bool quiet() const;
};

// The back swipe of a pushed screen: follows the finger from the left edge,
// commits past a third of the width or on a fast flick.
class EdgeSwipeState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double drag READ drag WRITE setDrag NOTIFY changed)
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(bool leaving READ leaving NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
public:
    static constexpr qint64 settleMs = 300;
    static constexpr qint64 leaveMs = 200;
    static constexpr qint64 quietMs = 600;

    explicit EdgeSwipeState(QObject *parent = nullptr) : QObject(parent) {}

    double width() const { return m_width; }
    void setWidth(double w);
    double drag() const { return m_drag; }
    void setDrag(double d); // the view's animations write it back
    bool active() const { return m_active; }
    bool leaving() const { return m_leaving; }
    double progress() const { return m_drag / std::max(m_width, 1.0); }

    Q_INVOKABLE void panChanged(double dx);
    Q_INVOKABLE void panEnded(double dx, double vx);

Q_SIGNALS:
    void changed();
    void springBack();  // animate drag to 0 (spring 0.3 s, damping 0.85)
    void slideOut();    // animate drag to the width (ease-out 0.2 s)
    void back();        // the swipe committed: go back now

private:
    double m_width = 1;
    double m_drag = 0;
    bool m_active = false;
    bool m_leaving = false;
};

} // namespace dunmar
