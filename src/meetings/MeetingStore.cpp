#include "meetings/MeetingStore.h"

#include "kit/UiText.h"
#include "platform/Clock.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/JsonCoding.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

namespace dunmar {

namespace {

QString defaultFolder()
{
    return Paths::supportDir() + QStringLiteral("/meetings");
}

} // namespace

MeetingStore::MeetingStore(QObject *parent) : MeetingStore(defaultFolder(), parent) {}

MeetingStore::MeetingStore(const QString &folder, QObject *parent) : QObject(parent), m_folder(folder)
{
    Paths::ensureDir(m_folder, true);
    const QDateTime startedAt = Clock::instance().now();
    QPointer<MeetingStore> self(this);
    QThread *thread = QThread::create([self, folder, startedAt] {
        Loaded loaded = readAll(folder, startedAt);
        // The store may be gone by now; the result is then dropped.
        QMetaObject::invokeMethod(
            qApp, [self, loaded = std::move(loaded)]() mutable {
                if (self)
                    self->applyLoaded(std::move(loaded));
            },
            Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

MeetingStore::~MeetingStore() = default; // the writers finish their last snapshots

MeetingStore::Loaded MeetingStore::readAll(const QString &folder, const QDateTime &startedAt)
{
    Loaded out;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    // Record files decode on a few threads; the results keep the listing order.
    QList<QFileInfo> records;
    for (const QFileInfo &info : entries)
        if (info.suffix() == QLatin1String("json") && parseMeetingId(info.completeBaseName()))
            records << info;
    std::vector<std::optional<Meeting>> decoded(size_t(records.size()));
    auto decodeRange = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            QFile file(records[i].filePath());
            if (file.open(QIODevice::ReadOnly))
                decoded[size_t(i)] = Meeting::fromFileBytes(file.readAll());
        }
    };
    const qsizetype cores = std::max(1u, std::thread::hardware_concurrency());
    const qsizetype threads = std::clamp<qsizetype>(records.size() / 32, 1, std::min<qsizetype>(cores, 8));
    std::vector<std::thread> workers;
    for (qsizetype t = 1; t < threads; ++t)
        workers.emplace_back(decodeRange, records.size() * t / threads, records.size() * (t + 1) / threads);
    decodeRange(0, records.size() / threads);
    for (std::thread &w : workers)
        w.join();
    QSet<QUuid> seen;
    for (qsizetype i = 0; i < records.size(); ++i) {
        auto &meeting = decoded[size_t(i)];
        const auto nameId = parseMeetingId(records[i].completeBaseName());
        if (!meeting || meeting->id != *nameId || seen.contains(meeting->id)) {
            out.damaged << records[i].filePath();
            continue;
        }
        if (meeting->status == Meeting::Status::Processing)
            meeting->status = Meeting::Status::Recorded;
        seen.insert(meeting->id);
        out.meetings << std::move(*meeting);
    }
    for (const QFileInfo &info : entries) {
        if (info.suffix() != QLatin1String("wav"))
            continue;
        const auto id = parseMeetingId(info.completeBaseName());
        if (!id || seen.contains(*id))
            continue;
        QDateTime created = info.birthTime();
        if (!created.isValid())
            created = info.lastModified();
        if (!created.isValid())
            created = Clock::instance().now();
        if (created >= startedAt)
            continue;
        Meeting standBy;
        standBy.id = *id;
        standBy.title = uiText("Совещание без разбора");
        standBy.createdAt = created.toUTC();
        standBy.duration = double(info.size()) / 32000.0;
        standBy.status = Meeting::Status::Recorded;
        seen.insert(*id);
        out.meetings << std::move(standBy);
    }
    return out;
}

void MeetingStore::applyLoaded(Loaded loaded)
{
    // A damaged record is kept aside, never read again as if it were ours.
    m_damaged = int(loaded.damaged.size());
    for (const QString &path : std::as_const(loaded.damaged))
        JsonFile::setAside(path, QStringLiteral("не читается как запись совещания"));
    QSet<QUuid> present;
    for (const Meeting &m : std::as_const(m_meetings))
        present.insert(m.id);
    QList<Meeting> list = m_meetings;
    for (Meeting &m : loaded.meetings)
        if (!present.contains(m.id)) {
            changed(m.id);
            list << std::move(m);
        }
    std::stable_sort(list.begin(), list.end(),
                     [](const Meeting &a, const Meeting &b) { return a.createdAt > b.createdAt; });
    m_meetings = std::move(list);
    Q_EMIT meetingsChanged();
    m_loaded = true;
    Q_EMIT loadedChanged();
}

void MeetingStore::setSelected(std::optional<QUuid> id)
{
    if (m_selected == id)
        return;
    m_selected = id;
    Q_EMIT selectedChanged();
}

QString MeetingStore::fileURL(const QUuid &id, const QString &suffix) const
{
    return m_folder + u'/' + json::fromUuid(id) + suffix;
}

std::optional<Meeting> MeetingStore::meeting(const std::optional<QUuid> &id) const
{
    if (!id)
        return std::nullopt;
    const Meeting *m = find(*id);
    return m ? std::optional(*m) : std::nullopt;
}

const Meeting *MeetingStore::find(const QUuid &id) const
{
    for (const Meeting &m : m_meetings)
        if (m.id == id)
            return &m;
    return nullptr;
}

std::shared_ptr<const TurnKeywordIndex> MeetingStore::turnIndex(const Meeting &meeting) const
{
    KeptIndex &kept = m_turnIndexes[meeting.id];
    // A change that left the turns alone shares their data with the kept
    // ones, and the comparison ends there.
    if (!kept.index || kept.turns != meeting.turns)
        kept.index = std::make_shared<const TurnKeywordIndex>(meeting.turns);
    kept.turns = meeting.turns;
    return kept.index;
}

void MeetingStore::put(const Meeting &meeting)
{
    auto it = std::find_if(m_meetings.begin(), m_meetings.end(), [&](const Meeting &m) { return m.id == meeting.id; });
    if (it != m_meetings.end())
        *it = meeting;
    else
        m_meetings.prepend(meeting);
    changed(meeting.id);
    Q_EMIT meetingsChanged();
    write(meeting);
}

void MeetingStore::update(const QUuid &id, const std::function<void(Meeting &)> &change)
{
    auto it = std::find_if(m_meetings.begin(), m_meetings.end(), [&](const Meeting &m) { return m.id == id; });
    if (it == m_meetings.end())
        return;
    change(*it);
    it->id = id; // the id names the files and is not the change's to make
    const Meeting changedMeeting = *it;
    changed(id);
    Q_EMIT meetingsChanged();
    write(changedMeeting);
}

void MeetingStore::write(const Meeting &meeting) const
{
    const QString path = jsonURL(meeting.id);
    auto &writer = m_writers[path];
    if (!writer) {
        writer = std::make_unique<JsonFileWriter>(path);
        connect(writer.get(), &JsonFileWriter::failingChanged, this, &MeetingStore::writerFailingChanged);
    }
    writer->save([meeting] { return meeting.toFileBytes(); });
}

void MeetingStore::flush()
{
    for (auto &[path, writer] : m_writers)
        writer->flush();
}

void MeetingStore::writerFailingChanged()
{
    const bool failing = std::any_of(m_writers.begin(), m_writers.end(),
                                     [](const auto &entry) { return entry.second->failing(); });
    if (failing == m_saveFailing)
        return;
    m_saveFailing = failing;
    Q_EMIT saveFailingChanged();
}

void MeetingStore::updateTask(bool done, const QUuid &taskId, const QUuid &meetingId)
{
    if (const Meeting *m = find(meetingId)) {
        for (const PlanTask &t : m->allTasks())
            if (t.id == taskId) {
                if (t.done == done)
                    return;
                break;
            }
    }
    toggleTaskDone(taskId, meetingId);
}

void MeetingStore::toggleTaskDone(const QUuid &taskId, const QUuid &meetingId)
{
    update(meetingId, [&](Meeting &m) {
        for (PlanStage &s : m.stages)
            for (PlanTask &t : s.tasks)
                if (t.id == taskId) {
                    t.done = !t.done;
                    break;
                }
    });
}

void MeetingStore::removeTask(const QUuid &taskId, const QUuid &meetingId)
{
    update(meetingId, [&](Meeting &m) {
        for (PlanStage &s : m.stages)
            s.tasks.removeIf([&](const PlanTask &t) { return t.id == taskId; });
        m.stages.removeIf([](const PlanStage &s) { return s.tasks.isEmpty(); });
    });
}

void MeetingStore::setReminderIDs(const QHash<QUuid, std::optional<QString>> &ids, const QUuid &meetingId)
{
    update(meetingId, [&](Meeting &m) {
        for (PlanStage &s : m.stages)
            for (PlanTask &t : s.tasks) {
                const auto it = ids.constFind(t.id);
                if (it == ids.constEnd())
                    continue;
                t.reminderID = *it;
                t.sent = it->has_value();
            }
    });
}

void MeetingStore::renameSpeaker(qint64 speaker, const QUuid &meetingId, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    update(meetingId, [&](Meeting &m) {
        for (Speaker &s : m.speakers)
            if (s.id == speaker)
                s.name = trimmed;
    });
}

void MeetingStore::togglePinned(const QUuid &meetingId)
{
    update(meetingId, [](Meeting &m) {
        if (m.pinned.value_or(false))
            m.pinned.reset();
        else
            m.pinned = true;
    });
}

void MeetingStore::remove(QUuid meetingId)
{
    const auto before = m_meetings.size();
    m_meetings.removeIf([&](const Meeting &m) { return m.id == meetingId; });
    m_revisions.remove(meetingId);
    m_turnIndexes.remove(meetingId);
    if (m_meetings.size() != before)
        Q_EMIT meetingsChanged();
    if (m_selected == meetingId)
        setSelected(std::nullopt);
    // A pending write goes first, so it cannot bring the file back.
    m_writers.erase(jsonURL(meetingId));
    QFile::remove(jsonURL(meetingId));
    QFile::remove(audioURL(meetingId));
    writerFailingChanged(); // its file is no longer to be written
}

} // namespace dunmar
