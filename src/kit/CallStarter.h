#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace dunmar {

// What the screens below the calls area know of the call engine: whether
// its phase is idle, and how to place a call from a room. The program
// fills both; unset, no call starts.
class CallStarter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool idle READ idle NOTIFY idleChanged)
public:
    using QObject::QObject;
    static CallStarter *shared();

    bool idle() const { return m_idle; }
    void setIdle(bool idle);

    // Places a call from the room; `count` includes the user.
    void start(const QString &room, const QString &title, bool video, int count) const;
    std::function<void(const QString &room, const QString &title, bool video, int count)> placeCall;

Q_SIGNALS:
    void idleChanged();

private:
    bool m_idle = true;
};

} // namespace dunmar
