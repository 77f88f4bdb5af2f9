#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace dunmar {

// Values the root view hands to every view below it.
class ViewEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // Mascots may sleep at night (false during onboarding).
    Q_PROPERTY(bool nightNap READ nightNap WRITE setNightNap NOTIFY nightNapChanged)
    // Views that move fade or stay still instead: the desktop's animation
    // setting is off, or "DUNMAR_REDUCE_MOTION=1".
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    // Full-screen covers on screen; mascots under the top cover pause.
    Q_PROPERTY(int openCovers READ openCovers NOTIFY openCoversChanged)
public:
    static ViewEnvironment *shared();
    static ViewEnvironment *create(QQmlEngine *, QJSEngine *);

    bool nightNap() const { return m_nightNap; }
    void setNightNap(bool v);
    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool v);
    int openCovers() const { return m_openCovers; }
    Q_INVOKABLE void coverOpened();
    Q_INVOKABLE void coverClosed(); // never below zero

Q_SIGNALS:
    void nightNapChanged();
    void reduceMotionChanged();
    void openCoversChanged();

private:
    explicit ViewEnvironment(QObject *parent = nullptr);
    bool m_nightNap = true;
    bool m_reduceMotion = false;
    int m_openCovers = 0;
};

} // namespace dunmar
