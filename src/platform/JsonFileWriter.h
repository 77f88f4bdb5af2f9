#pragma once

#include <QByteArray>
#include <QFuture>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

namespace dunmar {

// Saves one file off the main thread. `save` takes a snapshot (an encoder over
// implicitly shared copies of the records) and returns at once; a worker
// encodes it and writes it atomically (JsonFile::writeBytes, 0600). Saves that
// come while a write is under way coalesce: only the newest is written next.
// The last snapshot is written before the writer goes, before the program
// quits (aboutToQuit), and on `flush()`.
class JsonFileWriter
{
public:
    using Encoder = std::function<QByteArray()>;

    explicit JsonFileWriter(QString path);
    ~JsonFileWriter();
    JsonFileWriter(const JsonFileWriter &) = delete;
    JsonFileWriter &operator=(const JsonFileWriter &) = delete;

    QString path() const;

    void save(Encoder encode);
    void save(const QJsonDocument &document);

    // Returns when the last snapshot is on disk: true unless its write failed.
    bool flush();
    // The same wait on a worker: the future ends when the last snapshot is
    // on disk, true unless its write failed. The main thread is not held.
    QFuture<bool> whenWritten();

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

private:
    std::shared_ptr<State> m_state;
};

} // namespace dunmar
