#pragma once

#include <QObject>

class QSocketNotifier;

namespace dunmar {

// Turns SIGINT, SIGTERM and SIGHUP into a clean quit of the event loop.
class UnixSignals : public QObject
{
    Q_OBJECT
public:
    explicit UnixSignals(QObject *parent = nullptr);
    ~UnixSignals() override;

Q_SIGNALS:
    void received(int signal);

private:
    QSocketNotifier *m_notifier; // child
};

} // namespace dunmar
