#include "platform/JsonFileWriter.h"

#include "platform/JsonFile.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace dunmar {

struct JsonFileWriter::State {
    QString path;
    std::mutex mutex;
    std::condition_variable idle;
    Encoder pending;      // the newest snapshot not yet taken
    bool writing = false; // a snapshot is being encoded or written
    bool queued = false;  // a worker task is on its way
    bool lastOk = true;
    std::function<void(bool)> onWritten;

    // Takes the newest snapshot and writes it; called with the lock held,
    // returns with it held.
    void writeNext(std::unique_lock<std::mutex> &lock)
    {
        Encoder encode = std::move(pending);
        pending = nullptr;
        writing = true;
        lock.unlock();
        const bool ok = JsonFile::writeBytes(path, encode());
        if (!ok)
            platform::log(QStringLiteral("файлы: не записан %1").arg(QFileInfo(path).fileName()));
        encode = nullptr; // the snapshot's records are let go on this thread
        lock.lock();
        if (onWritten)
            onWritten(ok);
        writing = false;
        lastOk = ok;
        idle.notify_all();
    }

    void drain()
    {
        std::unique_lock lock(mutex);
        queued = false;
        while (pending && !writing)
            writeNext(lock);
    }

    bool flush()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            idle.wait(lock, [this] { return !writing; });
            if (!pending)
                return lastOk;
            writeNext(lock);
        }
    }
};

namespace {

QThreadPool &pool()
{
    static QThreadPool p;
    static const bool configured = [] {
        p.setMaxThreadCount(2);
        p.setExpiryTimeout(-1);
        return true;
    }();
    Q_UNUSED(configured);
    return p;
}

struct Registry {
    std::mutex mutex;
    std::vector<std::weak_ptr<JsonFileWriter::State>> states;

    std::vector<std::shared_ptr<JsonFileWriter::State>> live(const QString &path = {})
    {
        std::lock_guard lock(mutex);
        std::vector<std::shared_ptr<JsonFileWriter::State>> out;
        std::erase_if(states, [](const auto &w) { return w.expired(); });
        for (const auto &w : states) {
            if (auto s = w.lock(); s && (path.isEmpty() || s->path == path))
                out.push_back(std::move(s));
        }
        return out;
    }
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString normalized(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void flushAtQuit()
{
    static std::once_flag once;
    if (!QCoreApplication::instance())
        return;
    std::call_once(once, [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(),
                         &JsonFileWriter::flushAll);
        qAddPostRoutine(&JsonFileWriter::flushAll);
    });
}

} // namespace

JsonFileWriter::JsonFileWriter(QString path) : m_state(std::make_shared<State>())
{
    m_state->path = normalized(path);
    auto &r = registry();
    {
        std::lock_guard lock(r.mutex);
        r.states.push_back(m_state);
    }
    flushAtQuit();
}

JsonFileWriter::~JsonFileWriter()
{
    flush();
}

QString JsonFileWriter::path() const
{
    return m_state->path;
}

void JsonFileWriter::save(Encoder encode)
{
    std::unique_lock lock(m_state->mutex);
    m_state->pending = std::move(encode);
    if (m_state->queued)
        return;
    m_state->queued = true;
    lock.unlock();
    pool().start([state = m_state] { state->drain(); });
}

void JsonFileWriter::save(const QJsonDocument &document)
{
    save([document] { return document.toJson(QJsonDocument::Compact); });
}

bool JsonFileWriter::flush()
{
    return m_state->flush();
}

QFuture<bool> JsonFileWriter::whenWritten()
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    // Not on the writers' own pool: a wait there could hold back their writes.
    QThreadPool::globalInstance()->start([state = m_state, promise] {
        promise->addResult(state->flush());
        promise->finish();
    });
    return future;
}

void JsonFileWriter::setOnWritten(std::function<void(bool ok)> hook)
{
    std::lock_guard lock(m_state->mutex);
    m_state->onWritten = std::move(hook);
}

void JsonFileWriter::waitFor(const QString &path)
{
    for (const auto &s : registry().live(normalized(path)))
        s->flush();
}

void JsonFileWriter::flushAll()
{
    for (const auto &s : registry().live())
        s->flush();
}

} // namespace dunmar
