#pragma once

#include <QByteArray>
#include <QFuture>
#include <QJsonDocument>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace dunmar {

class Timer;

// Saves one file off the main thread. `save` takes a snapshot (an encoder over
// implicitly shared copies of the records) and returns at once; a worker
// encodes it and writes it atomically (JsonFile::writeBytes, 0600). Saves that
// come while a write is under way coalesce: only the newest is written next.
// A write that fails (a full disk) keeps its bytes pending, `failing` turns
// true, and the writer tries again on the clock (5 s, doubling to 5 min) until
// a write lands or a newer snapshot takes its place. The last snapshot is
// written before the writer goes, before the program quits (aboutToQuit), and
// on `flush()`. The writer belongs to the thread that made it.
class JsonFileWriter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool failing READ failing NOTIFY failingChanged)
public:
    using Encoder = std::function<QByteArray()>;

    explicit JsonFileWriter(QString path, QObject *parent = nullptr);
    ~JsonFileWriter() override;

    QString path() const;

    void save(Encoder encode);
    void save(const QJsonDocument &document);

    // Returns when the last snapshot is on disk: true unless its write failed.
    // A snapshot kept from a failed write is tried once more first.
    bool flush();
    // The same wait on a worker: the future ends when the last snapshot is
    // on disk, true unless its write failed. The main thread is not held.
    QFuture<bool> whenWritten();

    // Whether the last write failed: true from then until a write lands.
    bool failing() const;
    // Why the last write failed; empty while not failing.
    QString lastError() const;

    static constexpr qint64 firstRetryMs = 5000;
    static constexpr qint64 maxRetryMs = 300000;

    // Called on the writing thread after each write with whether it landed.
    void setOnWritten(std::function<void(bool ok)> hook);

    // The store's form of it: after each write, `written(ok, generation)` runs
    // on the owner's thread (while the owner lives), with the generation the
    // store's encoder last put into `encoded`.
    template<typename Owner>
    void reportTo(Owner *owner, std::shared_ptr<std::atomic<quint64>> encoded,
                  void (Owner::*written)(bool, quint64))
    {
        QPointer<Owner> self(owner);
        setOnWritten([self, encoded, written](bool ok) {
            const quint64 generation = encoded->load();
            QMetaObject::invokeMethod(self.data(), [self, ok, generation, written] {
                if (self)
                    (self.data()->*written)(ok, generation);
            }, Qt::QueuedConnection);
        });
    }

    // Waits for the writes of one file (JsonFile::read calls it), or of all.
    static void waitFor(const QString &path);
    static void flushAll();

    struct State;

Q_SIGNALS:
    void failingChanged();

private:
    void written();
    void retry();

    std::shared_ptr<State> m_state;
    Timer *m_retry; // child
    qint64 m_retryMs = firstRetryMs;
    bool m_failing = false; // as last announced
};

} // namespace dunmar
