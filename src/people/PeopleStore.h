#pragma once

#include "people/Person.h"

#include <QFuture>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>
#include <optional>

namespace dunmar {

class JsonFileWriter;

// All dossiers, newest first, saved whole to "people.json" after every change.
// The list is never re-sorted in place.
class PeopleStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    Q_PROPERTY(int count READ count NOTIFY peopleChanged)
    Q_PROPERTY(QStringList names READ names NOTIFY peopleChanged)
    Q_PROPERTY(LoadState loadState READ loadState CONSTANT)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
public:
    // How the file was found at start. Only a complete load may be read as
    // the whole truth (the sync engine must not take a partial one for deletions).
    enum class LoadState {
        Complete, // every record read, or no file yet
        Partial,  // some records did not decode: the rest kept, the file set aside
        SetAside, // nothing could be read: the file set aside, the list empty
    };
    Q_ENUM(LoadState)

    explicit PeopleStore(const QString &path, QObject *parent = nullptr);
    explicit PeopleStore(QObject *parent = nullptr); // "people.json" in the data folder
    ~PeopleStore() override;

    const QList<Person> &people() const { return m_people; }
    int count() const { return int(m_people.size()); }
    QString path() const { return m_path; }
    LoadState loadState() const { return m_loadState; }
    int rejectedRecords() const { return m_rejected; }
    // The last save reached the disk (a failed one is retried on the clock).
    bool saved() const { return m_saved; }
    // Whether its file could not be written: true from a failed write until
    // one lands (the writer keeps the change and retries on the clock).
    bool saveFailing() const;

    // Writes the whole list off the main thread; a failed write is logged,
    // leaves `saved` false and is retried on the clock.
    void save();
    // Waits for the last write: true when it landed (for tests and shutdown).
    bool flush();
    // The sync engine's merged list replaces the whole list, then saves.
    void replaceAll(QList<Person> people);
    // A batch from elsewhere: each changed person replaces the one with its
    // id in place, new ones go to the front in batch order, removed ids go;
    // one change signal, one save.
    void applyBatch(const QList<Person> &changed, const QList<QUuid> &removed);
    // Returns at once; the future ends when the last save is on disk.
    QFuture<bool> whenSaved();

    std::optional<Person> findByID(const QUuid &id) const;
    std::optional<Person> findByName(const QString &name) const;
    std::optional<Person> findByAccount(const QString &account) const;
    Person findOrAdd(const QString &name, const std::optional<QString> &phone = std::nullopt);
    // A new dossier at the front of the list.
    void insertFront(const Person &person);
    void update(const Person &person);
    // By value: a caller's id may live in the list the removal changes.
    void remove(QUuid id);
    void linkAccount(const QUuid &id, const std::optional<QString> &account, const std::optional<QString> &nick = std::nullopt);
    QList<Person> dueFollowUps() const;

    // The names in list order, for dictation hints.
    QStringList names() const;

Q_SIGNALS:
    void peopleChanged();
    void savedChanged();
    void saveFailingChanged();

private:
    void load();
    // The comparison forms of the names, kept beside the list for lookups.
    struct NameKeys {
        QString lower;
        QString normalized;
    };
    static NameKeys keysOf(const Person &person);
    void rebuildKeys();
    void written(bool ok, quint64 generation);
    void setSaved(bool saved);
    int indexOf(const QUuid &id) const;

    QString m_path;
    QList<Person> m_people;
    QList<NameKeys> m_keys; // one per person, in list order
    LoadState m_loadState = LoadState::Complete;
    int m_rejected = 0;
    bool m_saved = true;
    quint64 m_generation = 0; // of the newest save asked for
    std::shared_ptr<std::atomic<quint64>> m_encoded = std::make_shared<std::atomic<quint64>>(0);
    std::unique_ptr<JsonFileWriter> m_writer; // last: its final snapshot is written first
};

} // namespace dunmar
