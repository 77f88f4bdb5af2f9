#include "kit/SecretFile.h"

#include "kit/UiText.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dunmar {

namespace {

QString openFailure(int code)
{
    switch (code) {
    case EEXIST:
        return uiText("Такой файл уже есть — выберите другое имя");
    case ENOENT:
    case ENOTDIR:
        return uiText("Такой папки нет");
    case EACCES:
    case EPERM:
    case EROFS:
        return uiText("В эту папку нельзя записать");
    default:
        return uiText("Не удалось сохранить файл");
    }
}

bool writeWhole(int fd, const QByteArray &content)
{
    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return ::fsync(fd) == 0;
}

} // namespace

bool writeSecretFile(const QString &path, const QByteArray &content, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = name.isEmpty() ? -1 : ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = openFailure(name.isEmpty() ? ENOENT : errno);
        return false;
    }
    // The umask can only have narrowed 0600; this makes it exactly that.
    bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeWhole(fd, content);
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(name.constData());
        if (error)
            *error = uiText("Не удалось сохранить файл");
    }
    return written;
}

} // namespace dunmar
