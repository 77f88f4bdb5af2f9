#include "platform/JsonFileWriter.h"

#include "platform/JsonFile.h"
#include "platform/Log.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace dunmar {

struct JsonFileWriter::State {
    QString path;
    mutable std::mutex mutex;
    std::condition_variable idle;
    Encoder pending;      // the newest snapshot not yet written
    bool held = false;    // pending is a failed write's bytes, waiting for the retry
    bool writing = false; // a snapshot is being encoded or written
    bool queued = false;  // a worker task is on its way
    bool lastOk = true;
    QString lastError;
    std::function<void(bool)> onWritten;
    std::function<void()> toOwner; // tells the writer object; unset once it goes

    // Takes the newest snapshot and writes it; called with the lock held,
    // returns with it held. A failed write's bytes stay pending, held for the
    // retry, unless a newer snapshot came meanwhile.
    void writeNext(std::unique_lock<std::mutex> &lock)
    {
        Encoder encode = std::move(pending);
        pending = nullptr;
        held = false;
        writing = true;
        lock.unlock();
        QByteArray bytes = encode();
        encode = nullptr; // the snapshot's records are let go on this thread
        QString error;
        const bool ok = JsonFile::writeBytes(path, bytes, &error);
        if (!ok)
            platform::log(QStringLiteral("файлы: не записан %1 — %2").arg(QFileInfo(path).fileName(), error));
        lock.lock();
        if (!ok && !pending) {
            pending = [bytes = std::move(bytes)] { return bytes; };
            held = true;
        }
        if (onWritten)
            onWritten(ok);
        writing = false;
        lastOk = ok;
        lastError = ok ? QString() : error;
        if (toOwner)
            toOwner();
        idle.notify_all();
    }

    bool hasNew() const { return pending && !held; }

    void drain()
    {
        std::unique_lock lock(mutex);
        queued = false;
        while (hasNew() && !writing)
            writeNext(lock);
    }

    // Writes what is pending, a held snapshot once more too.
    bool flush()
    {
        std::unique_lock lock(mutex);
        for (bool wrote = false;;) {
            idle.wait(lock, [this] { return !writing; });
            if (!pending || (held && wrote))
                return lastOk;
            writeNext(lock);
            wrote = true;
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

JsonFileWriter::JsonFileWriter(QString path, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>()), m_retry(new Timer(this))
{
    m_state->path = normalized(path);
    m_state->toOwner = [this] { QMetaObject::invokeMethod(this, &JsonFileWriter::written, Qt::QueuedConnection); };
    m_retry->setSingleShot(true);
    connect(m_retry, &Timer::timeout, this, &JsonFileWriter::retry);
    auto &r = registry();
    {
        std::lock_guard lock(r.mutex);
        r.states.push_back(m_state);
    }
    flushAtQuit();
}

JsonFileWriter::~JsonFileWriter()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->toOwner = nullptr;
    }
    m_state->flush();
}

QString JsonFileWriter::path() const
{
    return m_state->path;
}

void JsonFileWriter::save(Encoder encode)
{
    std::unique_lock lock(m_state->mutex);
    m_state->pending = std::move(encode);
    m_state->held = false;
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
    const bool ok = m_state->flush();
    if (QThread::currentThread() == thread())
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall); // failing and the retry, at once
    return ok;
}

bool JsonFileWriter::failing() const
{
    std::lock_guard lock(m_state->mutex);
    return !m_state->lastOk;
}

QString JsonFileWriter::lastError() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->lastError;
}

// On the writer's thread after each write.
void JsonFileWriter::written()
{
    const bool now = failing();
    if (now) {
        if (!m_retry->isActive()) {
            m_retry->start(m_retryMs);
            m_retryMs = std::min(m_retryMs * 2, maxRetryMs);
        }
    } else {
        m_retry->stop();
        m_retryMs = firstRetryMs;
    }
    if (now != m_failing) {
        m_failing = now;
        Q_EMIT failingChanged();
    }
}

// The held snapshot goes to the workers again.
void JsonFileWriter::retry()
{
    std::unique_lock lock(m_state->mutex);
    if (!m_state->held)
        return;
    m_state->held = false;
    if (m_state->queued || m_state->writing)
        return;
    m_state->queued = true;
    lock.unlock();
    pool().start([state = m_state] { state->drain(); });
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
