#pragma once

#include "projects/BoardMerge.h"
#include "projects/Project.h"
#include "projects/ProjectTemplate.h"

#include <QFuture>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace dunmar {

class JsonFileWriter;

// Every board of this device, in stored order, saved whole to "projects.json"
// after every change (off the main thread). Changes go through `updateBoard`,
// which stamps them for the shared-board merge and reports a change of a
// shared board through `onChange`.
class ProjectStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the app model")
    Q_PROPERTY(int boardCount READ boardCount NOTIFY projectsChanged)
    Q_PROPERTY(int openCardTotal READ openCardTotal NOTIFY projectsChanged)
    Q_PROPERTY(bool saved READ saved NOTIFY savedChanged)
public:
    using Change = std::function<void(Project &)>;
    enum class LoadState {
        Complete, // every record read, or no file yet
        Partial,  // some boards, cards or attachments left out; the original set aside
        SetAside, // the file could not be read at all; set aside, the list empty
    };

    explicit ProjectStore(const QString &path, QObject *parent = nullptr);
    explicit ProjectStore(QObject *parent = nullptr); // "projects.json" in the data folder
    ~ProjectStore() override;

    const QList<Project> &projects() const { return m_projects; }
    QList<Project> activeProjects() const;
    QList<Project> sharedProjects() const;
    std::optional<Project> project(const QUuid &id) const;
    // The board itself, or null; valid until the next change.
    const Project *find(const QUuid &id) const;
    QString path() const { return m_path; }
    LoadState loadState() const { return m_loadState; }
    int boardCount() const; // active boards
    int openCardTotal() const; // open cards of the active boards

    Project create(const QString &name, const ProjectTemplate &from);
    // The one general change: applied, stamped, saved, reported.
    void updateBoard(const QUuid &projectId, const Change &change);
    void addCard(const QUuid &projectId, const QString &title, qint64 column);
    void archive(const QUuid &projectId);
    // By value: a caller's id may live in the list the removal changes.
    void remove(QUuid projectId);
    // The sync engine's list replaces the whole list (no stamps, no report).
    void replaceAll(QList<Project> projects);
    // The sync engine's batch (no stamps, no report): each changed board
    // replaces the one with its id in place, new ones go to the front in
    // batch order, removed ids go; one change signal, one save.
    void applyBatch(const QList<Project> &changed, const QList<QUuid> &removed);

    // The shared board: its board object (none for an unknown id), the merge
    // of a back-end reply (true: local changes remain to push), a joined
    // board (new, or the one with the reply's code), and the end of a share.
    // None of them stamps or reports a change.
    std::optional<QJsonObject> boardPayload(const QUuid &projectId) const;
    bool applyBoard(const QJsonObject &reply, const QUuid &projectId);
    // applyBoard with the merge made elsewhere over the board as it was at
    // `revision`: taken as it is when nothing changed since, else the reply
    // is merged again here.
    bool applyBoardMerge(const QJsonObject &reply, const QUuid &projectId, BoardMerge merged, quint64 revision);
    // Counts every change of the list (and every save asked for).
    quint64 revision() const { return m_generation; }
    std::optional<QUuid> addJoinedBoard(const QJsonObject &reply);
    void unshare(const QUuid &projectId);

    static Change moveCard(const QUuid &cardId, qint64 column);
    static Change setRemoteKey(const QUuid &cardId, const QUuid &attachmentId, const QString &key);

    void addAttachment(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &projectId);
    // Deletes the attachment's local file (when it has one) and takes it off the card.
    void removeAttachment(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &projectId);
    // "attachments" beside the projects file, created on first use.
    QString attachmentsFolder();
    // The attachment's file in the attachments folder; empty when its name is
    // not one plain file name (a name from outside never becomes a path).
    QString localFile(const Project::Attachment &attachment);

    // Stamps `after` against `before` with one time (see updateBoard). A
    // change is stamped no earlier than 1 ms after the board's latest stamp,
    // so an edit made after seeing another member's wins even on a clock
    // that runs behind, and no later than the clock plus a minute (editStamp).
    static void stampChanges(const Project &before, Project &after, const QDateTime &now);

    std::function<void(const QUuid &projectId)> onChange;
    std::function<void(const Project::Attachment &, const QUuid &cardId, const QUuid &projectId)> onAttach;

    // Writes the whole list off the main thread; a failed write is logged,
    // kept in memory and retried on the clock.
    void save();
    bool flush(); // waits for the last write: true when it landed
    // Returns at once; the future ends when the last write is on disk.
    QFuture<bool> whenSaved();
    bool saved() const { return m_saved; }
    // Whether its file could not be written: true from a failed write until
    // one lands (the writer keeps the change and retries on the clock).
    bool saveFailing() const;

Q_SIGNALS:
    void projectsChanged();
    void savedChanged();
    void saveFailingChanged();
    // The first failed save of a run (the app shows it once).
    void saveFailed();

private:
    void load();
    int indexOf(const QUuid &id) const;
    void written(bool ok, quint64 generation);
    void setSaved(bool saved);

    QString m_path;
    QString m_attachments;
    QList<Project> m_projects;
    LoadState m_loadState = LoadState::Complete;
    bool m_saved = true;
    bool m_failureShown = false;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic<quint64>> m_encoded = std::make_shared<std::atomic<quint64>>(0);
    std::unique_ptr<JsonFileWriter> m_writer; // last: its final snapshot is written first
};

// A safe file name for a new attachment: "<id>-<name>" with separators and
// control characters replaced, cut to 255 bytes keeping the extension.
QString attachmentFileName(const QUuid &id, const QString &name);
// Whether a name from the file is one plain file name (not a path).
bool isPlainFileName(const QString &name);

} // namespace dunmar
