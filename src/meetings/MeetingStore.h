#pragma once

#include "meetings/Meeting.h"
#include "meetings/TurnKeywordIndex.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace dunmar {

class JsonFileWriter;

// The recorded meetings and calls, one "<id>.json" (and its "<id>.wav") each
// in the meeting folder. The folder is read once in the background; every
// change then goes through the store and rewrites that meeting's file.
class MeetingStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    Q_PROPERTY(int count READ count NOTIFY meetingsChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY loadedChanged)
public:
    // What a load of the folder found.
    struct Loaded {
        QList<Meeting> meetings;
        QStringList damaged; // record files that could not be read
    };

    // The folder defaults to "Dunmar/meetings" in the data folder.
    explicit MeetingStore(const QString &folder, QObject *parent = nullptr);
    explicit MeetingStore(QObject *parent = nullptr);
    ~MeetingStore() override;

    QString folder() const { return m_folder; }
    const QList<Meeting> &meetings() const { return m_meetings; }
    int count() const { return int(m_meetings.size()); }
    bool isLoaded() const { return m_loaded; }
    // Loaded, and no record file had to be set aside.
    bool loadedWhole() const { return m_loaded && m_damaged == 0; }
    std::optional<QUuid> selected() const { return m_selected; }
    void setSelected(std::optional<QUuid> id);

    QString fileURL(const QUuid &id, const QString &suffix) const;
    QString audioURL(const QUuid &id) const { return fileURL(id, QStringLiteral(".wav")); }
    QString jsonURL(const QUuid &id) const { return fileURL(id, QStringLiteral(".json")); }

    // Changes with every change of that meeting's record, so a view may keep
    // what it worked out of it until then; 0 for a meeting the store lacks.
    quint64 revision(const QUuid &id) const { return m_revisions.value(id); }

    std::optional<Meeting> meeting(const std::optional<QUuid> &id) const;
    const Meeting *find(const QUuid &id) const;
    // The keyword index of the meeting's turns, kept by the meeting's id and
    // made anew only when asked with other turns (its transcript changed).
    std::shared_ptr<const TurnKeywordIndex> turnIndex(const Meeting &meeting) const;

    void put(const Meeting &meeting);
    void update(const QUuid &id, const std::function<void(Meeting &)> &change);
    void write(const Meeting &meeting) const; // returns at once; the write runs off the main thread
    void updateTask(bool done, const QUuid &taskId, const QUuid &meetingId);
    void toggleTaskDone(const QUuid &taskId, const QUuid &meetingId);
    void removeTask(const QUuid &taskId, const QUuid &meetingId);
    void setReminderIDs(const QHash<QUuid, std::optional<QString>> &ids, const QUuid &meetingId);
    void renameSpeaker(qint64 speaker, const QUuid &meetingId, const QString &name);
    void togglePinned(const QUuid &meetingId);
    // By value: a caller's id may live in the list the removal changes.
    void remove(QUuid meetingId);

    // The meeting as Markdown: title, date, summary, decisions, plan,
    // questions and transcript.
    static QString markdown(const Meeting &meeting);

    // Waits until every meeting file written so far is on disk.
    void flush();
    // Whether a meeting file could not be written: true from a failed write
    // until one lands (each writer keeps the change and retries on the clock).
    bool saveFailing() const { return m_saveFailing; }

    // Reads the folder: every record file that decodes, with analyses cut off
    // turned back into recordings, and a stand-by record for each recording
    // older than `startedAt` that has none. Changes nothing on disk.
    static Loaded readAll(const QString &folder, const QDateTime &startedAt);

Q_SIGNALS:
    void meetingsChanged();
    void loadedChanged();
    void selectedChanged();
    void saveFailingChanged();

private:
    void applyLoaded(Loaded loaded);
    void changed(const QUuid &id) { m_revisions.insert(id, ++m_lastRevision); }
    void writerFailingChanged();

    QString m_folder;
    QList<Meeting> m_meetings;
    std::optional<QUuid> m_selected;
    bool m_loaded = false;
    int m_damaged = 0;
    QHash<QUuid, quint64> m_revisions;
    quint64 m_lastRevision = 0;
    bool m_saveFailing = false;
    // Each index with the turns it was made of (shared with the record's
    // while they stay the same).
    struct KeptIndex {
        QList<Turn> turns;
        std::shared_ptr<const TurnKeywordIndex> index;
    };
    mutable QHash<QUuid, KeptIndex> m_turnIndexes;
    // One writer per meeting file: records are encoded and written off the
    // main thread. Declared last, so pending writes finish first.
    mutable std::unordered_map<QString, std::unique_ptr<JsonFileWriter>> m_writers;
};

} // namespace dunmar
