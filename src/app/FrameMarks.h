#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>

class QQuickWindow;

namespace dunmar {

class AppModel;

// For the benchmarks that time the program from outside: with
// DUNMAR_FRAME_MARKS naming a file, the first frame drawn after start-up and
// after each change of the shown page is written there as one line,
// "<name> <CLOCK_MONOTONIC in ns>" ("start", "page"). Without it nothing is
// watched.
class FrameMarks : public QObject
{
    Q_OBJECT
public:
    static std::unique_ptr<FrameMarks> fromEnvironment(QQuickWindow *window, AppModel *model);
    FrameMarks(const QString &path, QQuickWindow *window, AppModel *model);

    // The next frame whose content was made after the work queued so far
    // (bindings, views loaded on a later turn) is written as `name`.
    void markNextFrame(const QString &name);

private:
    void arm(const QString &name);
    void synchronized();
    void swapped();

    QString m_path;
    QPointer<QQuickWindow> m_window;
    int m_waiting = 0; // requests still on their two turns
    std::mutex m_lock;
    QString m_armed;  // waits for the next sync of the scene
    QString m_synced; // in the frame being drawn
};

} // namespace dunmar
