#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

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

    // Called on the writing thread after each write with whether it landed.
    void setOnWritten(std::function<void(bool ok)> hook);

    // Waits for the writes of one file (JsonFile::read calls it), or of all.
    static void waitFor(const QString &path);
    static void flushAll();

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace dunmar
