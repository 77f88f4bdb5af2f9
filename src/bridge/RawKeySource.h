#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;
struct _XDisplay;

namespace dunmar::bridge {

// Global key presses and releases from XInput2 raw events on a display
// connection of its own, whatever window has the focus. Under Wayland there
// are none to be had, and open() says so.
class RawKeySource : public QObject
{
    Q_OBJECT
public:
    // evdev key code, press or release, auto-repeat, event time in seconds
    using Sink = std::function<void(int evdev, bool press, bool repeat, double at)>;

    explicit RawKeySource(Sink sink, QObject *parent = nullptr);
    ~RawKeySource() override;

    // Whether global keys can be had in this session (X11 with XInput 2.2).
    static bool available();
    bool open();
    bool isOpen() const { return m_display != nullptr; }

    // Reads what is queued (also called by the socket notifier).
    void drain();

private:
    Sink m_sink;
    _XDisplay *m_display = nullptr;
    int m_opcode = 0;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace dunmar::bridge
