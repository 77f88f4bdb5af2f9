#pragma once

#include "team/Delegation.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>
#include <optional>

namespace dunmar {

class JsonFileWriter;

// The open assignments of one heading of the assignments tab.
struct TeamSection {
    QString heading;
    bool pinned = false;
    QList<Delegation> items;
};

// The same with each assignment as its index into the store's items (no copies).
struct TeamSectionRows {
    QString heading;
    bool pinned = false;
    QList<qsizetype> rows;
};

// Every assignment the user handed out, newest first, saved whole to
// "team.json" after every change. Queries scan the list afresh.
class TeamStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
public:
    explicit TeamStore(const QString &path, QObject *parent = nullptr);
    explicit TeamStore(QObject *parent = nullptr); // "team.json" in the data folder
    ~TeamStore() override;

    const QList<Delegation> &items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    QString path() const { return m_path; }
    // Records of the file that did not decode at start (kept aside, logged).
    int rejectedRecords() const { return m_rejected; }
    // The last save reached the disk.
    bool saved() const { return m_saved; }
    // Whether its file could not be written: true from a failed write until
    // one lands (the writer keeps the change and retries on the clock).
    bool saveFailing() const;

    // Each change saves the whole list.
    void insertFront(const Delegation &d);
    // Replaces the stored record with the same id; false when there is none.
    bool update(const Delegation &d);
    // Removes every record with the id, then saves (also when none matched).
    void remove(QUuid id);
    // The profile wipe: no records, saved, then the file removed.
    Q_INVOKABLE void clear();
    void save();
    // Waits for the last write: true when it landed (tests, shutdown).
    bool flush();
    // Returns at once; the future ends when the last save is on disk.
    QFuture<bool> whenSaved();
    // A batch from elsewhere: each changed record replaces the one with its
    // id in place, new ones go to the front in batch order, removed ids go;
    // one change signal, one save.
    void applyBatch(const QList<Delegation> &updated, const QList<QUuid> &removed);

    // Changes with every change of the record at i and differs between
    // records, so a view may keep what it worked out of a record until then.
    quint64 revisionAt(qsizetype i) const { return m_revisions[i]; }

    std::optional<int> indexOf(const QUuid &id) const;
    std::optional<Delegation> find(const QUuid &id) const;
    QList<Delegation> openItems() const;
    // Most recently finished first; without a finishing time last.
    QList<Delegation> doneItems() const;
    QList<qsizetype> doneRows() const; // doneItems as indices into items
    // Distinct names, most assignments first, then by code point.
    QStringList frequentNames() const;
    std::optional<QString> phoneFor(const QString &name) const;
    std::optional<Delegation> delegationForPlanTask(const QUuid &planTaskID) const;
    bool isPlanTaskDelegated(const QUuid &planTaskID) const;
    // The plan tasks handed out, for checking many at once.
    QSet<QUuid> delegatedPlanTasks() const;
    // Pinned first ("Закреплено"), then one section per person.
    QList<TeamSection> sections() const;
    QList<TeamSectionRows> sectionRows() const;

Q_SIGNALS:
    void itemsChanged();
    void savedChanged();
    void saveFailingChanged();

private:
    void load();
    void changed();
    void written(bool ok, quint64 generation);
    void setSaved(bool saved);

    QString m_path;
    QList<Delegation> m_items;
    QList<quint64> m_revisions; // in step with m_items
    quint64 m_lastRevision = 0;
    int m_rejected = 0;
    bool m_saved = true;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<quint64>> m_encoded = std::make_shared<std::atomic<quint64>>(0);
    std::unique_ptr<JsonFileWriter> m_writer; // last: its final snapshot is written first
};

} // namespace dunmar
