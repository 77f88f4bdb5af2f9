#pragma once

#include "RawKeySource.h"

#include <QObject>

namespace dunmar::bridge {

// Key presses and releases that reach the program's own windows, for a
// session without global keys (Wayland): the helper then answers its keys
// while one of the program's windows has the focus. Events pass on untouched.
class WindowKeySource : public QObject
{
    Q_OBJECT
public:
    explicit WindowKeySource(RawKeySource::Sink sink, QObject *parent = nullptr);
    ~WindowKeySource() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RawKeySource::Sink m_sink;
};

} // namespace dunmar::bridge
