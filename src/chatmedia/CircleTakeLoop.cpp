#include "chatmedia/CircleTakeLoop.h"

namespace dunmar::chatmedia {

CircleTakeLoop::CircleTakeLoop(QObject *parent) : QObject(parent) {}

QUrl CircleTakeLoop::source() const
{
    if (m_files.isEmpty())
        return {};
    return QUrl::fromLocalFile(m_files.at(m_index));
}

void CircleTakeLoop::refresh(bool paused, const QStringList &files)
{
    if (!paused) {
        stop();
        return;
    }
    if (files.isEmpty())
        return;
    const QUrl before = source();
    m_files = files;
    m_index = 0;
    m_waiting = true;
    if (source() != before)
        Q_EMIT sourceChanged();
}

bool CircleTakeLoop::ready(bool paused)
{
    if (m_showing)
        return true;
    if (!m_waiting)
        return false;
    m_waiting = false;
    if (!paused)
        return false;
    setShowing(true);
    return true;
}

bool CircleTakeLoop::ended()
{
    if (m_files.isEmpty())
        return false;
    const int next = (m_index + 1) % int(m_files.size());
    if (next == m_index)
        return true;
    m_index = next;
    Q_EMIT sourceChanged();
    return false;
}

void CircleTakeLoop::stop()
{
    const bool had = !m_files.isEmpty();
    m_files.clear();
    m_index = 0;
    m_waiting = false;
    setShowing(false);
    if (had)
        Q_EMIT sourceChanged();
}

void CircleTakeLoop::setShowing(bool showing)
{
    if (showing == m_showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

} // namespace dunmar::chatmedia
