#include "app/DiagLog.h"

#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(diagCategory, "ru.talvek.dunmar.diag", QtWarningMsg)

namespace dunmar {

namespace {

// One serial worker: lines reach the file in the order they were queued.
class DiagQueue
{
public:
    DiagQueue() : m_worker([this] { run(); }) {}

    ~DiagQueue()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }

    void push(QString text, QDateTime date)
    {
        {
            std::lock_guard lock(m_mutex);
            m_lines.emplace_back(std::move(text), std::move(date));
        }
        m_wake.notify_all();
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_lines.empty() && !m_busy; });
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_lines.empty(); });
            if (m_lines.empty() && m_stopping)
                return;
            auto [text, date] = std::move(m_lines.front());
            m_lines.pop_front();
            m_busy = true;
            lock.unlock();
            appendDiagLine(diagLogURL(), text, date);
            lock.lock();
            m_busy = false;
            if (m_lines.empty())
                m_idle.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::pair<QString, QDateTime>> m_lines;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_worker;
};

DiagQueue &queue()
{
    static DiagQueue q;
    return q;
}

void trim(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray all = file.readAll();
    file.close();
    QByteArray kept = all.size() > diagKeptTail ? all.right(diagKeptTail) : all;
    const qsizetype lf = kept.indexOf('\n');
    if (lf >= 0)
        kept = kept.mid(lf + 1);
    replaceFile(path, kept, privateFile); // when it fails the whole log stays
}

} // namespace

QString diagLogURL()
{
    static const QString path = QDir(Paths::supportDir()).filePath(QStringLiteral("diag.log"));
    return path;
}

void appendDiagLine(const QString &path, const QString &text, const QDateTime &date)
{
    const QByteArray line = (date.toUTC().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0)
            return;
        [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
        ::close(fd);
        return;
    }
    off_t oldSize = ::lseek(fd, 0, SEEK_END);
    if (oldSize < 0)
        oldSize = 0;
    [[maybe_unused]] const ssize_t written = ::write(fd, line.constData(), size_t(line.size()));
    ::close(fd);
    if (qint64(oldSize) + line.size() > diagTrimThreshold)
        trim(path);
}

void diagLog(const QString &text)
{
    qCInfo(diagCategory).noquote() << text;
    queue().push(text, Clock::instance().now());
}

void diagLogFlush()
{
    queue().flush();
}

} // namespace dunmar
