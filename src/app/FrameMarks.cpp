#include "app/FrameMarks.h"

#include "model/AppModel.h"

#include <QFile>
#include <QQuickWindow>
#include <QTimer>

#include <ctime>

namespace dunmar {

std::unique_ptr<FrameMarks> FrameMarks::fromEnvironment(QQuickWindow *window, AppModel *model)
{
    const QString path = qEnvironmentVariable("DUNMAR_FRAME_MARKS");
    if (path.isEmpty() || !window)
        return nullptr;
    return std::make_unique<FrameMarks>(path, window, model);
}

FrameMarks::FrameMarks(const QString &path, QQuickWindow *window, AppModel *model)
    : m_path(path)
    , m_window(window)
{
    // Both come from the render thread; the scene's sync runs while the main
    // thread waits.
    connect(window, &QQuickWindow::afterSynchronizing, this, &FrameMarks::synchronized, Qt::DirectConnection);
    connect(window, &QQuickWindow::frameSwapped, this, &FrameMarks::swapped, Qt::DirectConnection);
    for (auto signal : {&AppModel::screenChanged, &AppModel::deskChanged, &AppModel::tabChanged,
                        &AppModel::showRemindersChanged, &AppModel::showProjectsChanged})
        connect(model, signal, this, [this] { markNextFrame(QStringLiteral("page")); });
}

void FrameMarks::markNextFrame(const QString &name)
{
    // Two turns: what the change queued runs first, and what that queued.
    // The changes of one request (screen, desk, tab) give one mark.
    ++m_waiting;
    QTimer::singleShot(0, this, [this, name] {
        QTimer::singleShot(0, this, [this, name] {
            if (--m_waiting == 0)
                arm(name);
        });
    });
}

void FrameMarks::arm(const QString &name)
{
    {
        const std::lock_guard hold(m_lock);
        m_armed = name;
    }
    if (m_window)
        m_window->update();
}

void FrameMarks::synchronized()
{
    const std::lock_guard hold(m_lock);
    if (m_armed.isEmpty())
        return;
    m_synced = m_armed;
    m_armed.clear();
}

void FrameMarks::swapped()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    QString name;
    {
        const std::lock_guard hold(m_lock);
        name.swap(m_synced);
    }
    if (name.isEmpty())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const qint64 ns = qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    file.write(name.toUtf8() + ' ' + QByteArray::number(ns) + '\n');
}

} // namespace dunmar
