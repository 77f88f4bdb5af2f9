#include "platform/HomeLock.h"

#include "platform/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dunmar {

HomeLock::HomeLock(const QString &path)
{
    if (!Paths::ensureDir(QFileInfo(path).absolutePath()))
        return;
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return;
    int taken = 0;
    do
        taken = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    if (taken == 0) {
        m_state = State::Held;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::Taken : State::Failed;
    ::close(m_fd);
    m_fd = -1;
}

HomeLock::~HomeLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the last descriptor releases the lock
}

} // namespace dunmar
