#include "kit/SecretFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunmar {

namespace {

bool fail(QString *error, int code)
{
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(code));
    return false;
}

} // namespace

bool writeSecretFile(const QString &path, const QByteArray &content, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return fail(error, errno);
    // The umask can only narrow the mode; make sure of it anyway.
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        const int code = errno;
        ::close(fd);
        ::unlink(name.constData());
        return fail(error, code);
    }
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int code = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(name.constData());
            return fail(error, code);
        }
        done += n;
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(name.constData());
        return fail(error, code);
    }
    return true;
}

} // namespace dunmar
