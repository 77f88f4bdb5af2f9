#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <optional>

namespace dunmar::bench {

// Nanoseconds of CLOCK_MONOTONIC, the clock of the program's frame marks.
qint64 monotonicNs();

// A virtual display and a session bus of their own, and the built program
// started on them over one home, its frame marks in a file of the world.
class StartWorld
{
public:
    struct Options {
        QString home;
        // The accessibility bus on the session bus, and the program's tree on it.
        bool accessibility = false;
    };
    explicit StartWorld(const Options &options);
    ~StartWorld();

    // Starts the program; returns the moment just before it was started.
    qint64 start();
    // Asks it to quit (SIGTERM) and waits for it.
    void stop();
    bool running() const;

    // The moment of the first mark `name` past `after`, waiting for it up to
    // `limit`; none when it did not come (or the program ended).
    std::optional<qint64> waitMark(const QString &name, qint64 after, std::chrono::milliseconds limit);

    // The push buttons of the program's window with these accessible names,
    // in screen pixels; the leftmost of each name.
    QHash<QString, QRect> buttons(const QStringList &names);
    // Input as a user gives it, through the display's test extension.
    void click(QPoint at);
    void key(const char *keysym);
    // Waits until the pixels of `area` stay the same for a few grabs in a
    // row (transitions over, which take no clicks while they run), up to `limit`.
    bool waitStill(QRect area, std::chrono::milliseconds limit);
    // Gives the program's window the keyboard.
    bool focusWindow();

    QString logPath() const;
    // The end of the program's output, for a failure's report.
    QByteArray logTail() const;

private:
    void startDisplay();
    void startBus();
    QProcessEnvironment programEnvironment() const;

    Options m_options;
    QTemporaryDir m_root;
    QString m_display;
    QString m_busAddress;
    QProcess m_xvfb;
    QProcess m_bus;
    QProcess m_program;
    void *m_x = nullptr; // Display *
    std::optional<QDBusConnection> m_a11y;
    QString m_a11yName;
};

} // namespace dunmar::bench
