#include "projects/ProjectStore.h"

#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/JsonFile.h"
#include "platform/JsonFileWriter.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/RecordBatch.h"
#include "projects/BoardFormat.h"
#include "projects/BoardMerge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

namespace dunmar {

using namespace Qt::StringLiterals;

namespace {

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == "."_L1 || name == ".."_L1 || name.contains(u'/') || name.contains(u'\\'))
        return false;
    for (QChar c : name)
        if (isControl(c))
            return false;
    return name.toUtf8().size() <= 255;
}

QString attachmentFileName(const QUuid &id, const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (QChar c : name)
        clean += (c == u'/' || c == u'\\' || isControl(c)) ? u'_' : c;
    QString base = json::fromUuid(id);
    if (clean.isEmpty() || clean == "."_L1 || clean == ".."_L1)
        return base;
    QString stem = clean, ext;
    const qsizetype dot = clean.lastIndexOf(u'.');
    if (dot > 0 && clean.size() - dot <= 16) {
        stem = clean.left(dot);
        ext = clean.mid(dot);
    }
    base += u'-';
    while (!stem.isEmpty() && (base + stem + ext).toUtf8().size() > 255) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate())
            stem.chop(1);
    }
    return base + stem + ext;
}

ProjectStore::ProjectStore(const QString &path, QObject *parent)
    : QObject(parent), m_path(path)
{
    m_writer = std::make_unique<JsonFileWriter>(m_path);
    m_writer->reportTo(this, m_encoded, &ProjectStore::written);
    connect(m_writer.get(), &JsonFileWriter::failingChanged, this, &ProjectStore::saveFailingChanged);
    load();
}

ProjectStore::ProjectStore(QObject *parent)
    : ProjectStore(QDir(Paths::supportDir()).filePath(u"projects.json"_s), parent)
{
}

ProjectStore::~ProjectStore()
{
    m_writer->setOnWritten({});
}

// Keeps every board, card and attachment that decodes. When something was
// left out, each piece gets a log line, the original is copied aside and the
// good list is written back.
void ProjectStore::load()
{
    const JsonFile::Read read = JsonFile::read(m_path);
    if (read.status == JsonFile::Status::Missing)
        return;
    if (read.status == JsonFile::Status::SetAside) {
        m_loadState = LoadState::SetAside;
        return;
    }
    if (!read.document.isArray()) {
        JsonFile::setAside(m_path, u"не список досок"_s);
        m_loadState = LoadState::SetAside;
        return;
    }
    const QJsonArray array = read.document.array();
    ProjectDecodeNotes notes;
    m_projects.reserve(array.size());
    for (int i = 0; i < array.size(); ++i) {
        const QString where = u"доска %1, "_s.arg(i);
        QString why;
        std::optional<Project> p;
        if (array[i].isObject())
            p = projectsFile::decodeProject(array[i].toObject(), &why, &notes, where);
        else
            why = u"не объект"_s;
        if (p)
            m_projects << std::move(*p);
        else
            notes.dropped << u"доска %1 — %2"_s.arg(i).arg(why);
    }
    projectsFile::renumberDuplicates(m_projects, &notes);
    if (!notes.any())
        return;
    m_loadState = LoadState::Partial;
    const QStringList lines = notes.dropped + notes.renumbered;
    for (int i = 0; i < lines.size() && i < 20; ++i)
        platform::log(u"проекты: projects.json, %1"_s.arg(lines[i]));
    if (lines.size() > 20)
        platform::log(u"проекты: projects.json, ещё %1 замечаний"_s.arg(lines.size() - 20));
    const QString aside = JsonFile::copyAside(
        m_path, u"пропущено записей: %1, новых идентификаторов: %2"_s.arg(notes.dropped.size()).arg(notes.renumbered.size()));
    if (aside.isEmpty())
        return; // without a copy the original stays until the next change
    save();
}

QList<Project> ProjectStore::activeProjects() const
{
    QList<Project> out;
    for (const Project &p : m_projects)
        if (!p.isArchived())
            out << p;
    return out;
}

QList<Project> ProjectStore::sharedProjects() const
{
    QList<Project> out;
    for (const Project &p : m_projects)
        if (p.isShared())
            out << p;
    return out;
}

int ProjectStore::indexOf(const QUuid &id) const
{
    for (int i = 0; i < m_projects.size(); ++i)
        if (m_projects[i].id == id)
            return i;
    return -1;
}

std::optional<Project> ProjectStore::project(const QUuid &id) const
{
    const int i = indexOf(id);
    return i < 0 ? std::nullopt : std::optional<Project>(m_projects[i]);
}

const Project *ProjectStore::find(const QUuid &id) const
{
    const int i = indexOf(id);
    return i < 0 ? nullptr : &m_projects[i];
}

int ProjectStore::boardCount() const
{
    return int(std::count_if(m_projects.begin(), m_projects.end(), [](const Project &p) { return !p.isArchived(); }));
}

int ProjectStore::openCardTotal() const
{
    int n = 0;
    for (const Project &p : m_projects)
        if (!p.isArchived())
            n += p.openCardCount();
    return n;
}

Project ProjectStore::create(const QString &name, const ProjectTemplate &from)
{
    const QDateTime now = Clock::instance().now();
    Project p;
    p.id = QUuid::createUuid();
    p.name = name.isEmpty() ? from.title : name;
    p.color = from.color;
    p.icon = from.icon;
    p.columns = from.columns;
    for (const QString &title : from.starter) {
        Project::Card c;
        c.id = QUuid::createUuid();
        c.title = title;
        c.column = 0;
        c.createdAt = now;
        p.cards << c;
    }
    p.createdAt = now;
    m_projects.prepend(p);
    Q_EMIT projectsChanged();
    save();
    return p;
}

void ProjectStore::updateBoard(const QUuid &projectId, const Change &change)
{
    const int i = indexOf(projectId);
    if (i < 0)
        return;
    const Project before = m_projects[i];
    Project &after = m_projects[i];
    change(after);
    stampChanges(before, after, editStamp(before, Clock::instance().now()));
    Q_EMIT projectsChanged();
    save();
    const int j = indexOf(projectId); // a hook or observer may not have run yet; the list is unchanged here
    if (j >= 0 && m_projects[j].isShared() && !(m_projects[j] == before) && onChange)
        onChange(projectId);
}

void ProjectStore::stampChanges(const Project &before, Project &after, const QDateTime &now)
{
    if (after.name != before.name || after.color != before.color || after.icon != before.icon
        || after.columns != before.columns)
        after.metaAt = now;
    QHash<QUuid, int> old;
    old.reserve(before.cards.size());
    for (int k = 0; k < before.cards.size(); ++k)
        old.insert(before.cards[k].id, k); // a repeated id: the last one counts
    QSet<QUuid> present;
    present.reserve(after.cards.size());
    for (int k = 0; k < after.cards.size(); ++k) {
        const Project::Card &card = after.cards.at(k);
        present.insert(card.id);
        const auto it = old.constFind(card.id);
        if (it == old.cend() || !card.sameContent(before.cards.at(it.value())))
            after.cards[k].updatedAt = now;
    }
    for (const Project::Card &card : before.cards) {
        if (present.contains(card.id))
            continue;
        if (!after.deleted)
            after.deleted = QMap<QString, QDateTime>();
        after.deleted->insert(json::fromUuid(card.id), now);
    }
}

void ProjectStore::addCard(const QUuid &projectId, const QString &title, qint64 column)
{
    updateBoard(projectId, [&](Project &p) {
        Project::Card c;
        c.id = QUuid::createUuid();
        c.title = title;
        c.column = column;
        c.createdAt = Clock::instance().now();
        p.cards.prepend(c);
    });
}

void ProjectStore::archive(const QUuid &projectId)
{
    updateBoard(projectId, [](Project &p) { p.archived = true; });
}

void ProjectStore::remove(QUuid projectId)
{
    m_projects.removeIf([&](const Project &p) { return p.id == projectId; });
    Q_EMIT projectsChanged();
    save();
}

void ProjectStore::replaceAll(QList<Project> projects)
{
    m_projects = std::move(projects);
    Q_EMIT projectsChanged();
    save();
}

void ProjectStore::applyBatch(const QList<Project> &changed, const QList<QUuid> &removed)
{
    const records::BatchPlan plan = records::planBatch(m_projects, changed, removed);
    if (plan.isEmpty())
        return;
    records::applyPlan(m_projects, plan, [&](qsizetype b) { return changed[b]; });
    Q_EMIT projectsChanged();
    save();
}

std::optional<QJsonObject> ProjectStore::boardPayload(const QUuid &projectId) const
{
    const Project *p = find(projectId);
    if (!p)
        return std::nullopt;
    return boardObject(*p);
}

bool ProjectStore::applyBoard(const QJsonObject &reply, const QUuid &projectId)
{
    const int i = indexOf(projectId);
    if (i < 0)
        return false;
    return applyBoardMerge(reply, projectId, mergeBoard(m_projects[i], reply, Clock::instance().now()), m_generation);
}

bool ProjectStore::applyBoardMerge(const QJsonObject &reply, const QUuid &projectId, BoardMerge merged, quint64 revision)
{
    const int i = indexOf(projectId);
    if (i < 0)
        return false;
    if (revision != m_generation)
        merged = mergeBoard(m_projects[i], reply, Clock::instance().now());
    m_projects[i] = std::move(merged.project);
    Q_EMIT projectsChanged();
    save();
    return merged.localNewer;
}

std::optional<QUuid> ProjectStore::addJoinedBoard(const QJsonObject &reply)
{
    const QJsonValue code = reply.value("code"_L1);
    if (!code.isString())
        return std::nullopt;
    for (const Project &p : std::as_const(m_projects)) {
        if (p.shareCode == code.toString()) {
            const QUuid id = p.id;
            applyBoard(reply, id);
            return id;
        }
    }
    Project p;
    p.id = QUuid::createUuid();
    p.name = u"Проект"_s;
    p.color = 0x9184D9;
    p.icon = u"rectangle.3.group"_s;
    p.columns = QStringList{u"Надо"_s, u"В работе"_s, u"Готово"_s};
    p.createdAt = Clock::instance().now();
    m_projects.prepend(p);
    applyBoard(reply, p.id);
    return p.id;
}

void ProjectStore::unshare(const QUuid &projectId)
{
    const int i = indexOf(projectId);
    if (i < 0)
        return;
    Project &p = m_projects[i];
    p.shareCode.reset();
    p.shareURL.reset();
    p.members.reset();
    p.version.reset();
    Q_EMIT projectsChanged();
    save();
}

ProjectStore::Change ProjectStore::moveCard(const QUuid &cardId, qint64 column)
{
    return [cardId, column](Project &p) {
        const int k = p.indexOfCard(cardId);
        if (k < 0)
            return;
        const qint64 last = p.lastColumn();
        Project::Card &c = p.cards[k];
        c.column = std::min(std::max<qint64>(column, 0), last);
        if (c.column == last)
            c.doneAt = Clock::instance().now();
        else
            c.doneAt.reset();
    };
}

ProjectStore::Change ProjectStore::setRemoteKey(const QUuid &cardId, const QUuid &attachmentId, const QString &key)
{
    return [=](Project &p) {
        const int k = p.indexOfCard(cardId);
        if (k < 0 || !p.cards[k].attachments)
            return;
        for (Project::Attachment &a : *p.cards[k].attachments) {
            if (a.id == attachmentId) {
                a.remoteKey = key;
                return;
            }
        }
    };
}

void ProjectStore::addAttachment(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &projectId)
{
    updateBoard(projectId, [&](Project &p) {
        const int k = p.indexOfCard(cardId);
        if (k < 0)
            return;
        Project::Card &c = p.cards[k];
        if (!c.attachments)
            c.attachments = QList<Project::Attachment>();
        c.attachments->append(attachment);
    });
    const Project *p = find(projectId);
    if (p && p->isShared() && !attachment.remoteKey && onAttach)
        onAttach(attachment, cardId, projectId);
}

void ProjectStore::removeAttachment(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &projectId)
{
    const QString file = localFile(attachment);
    if (!file.isEmpty())
        QFile::remove(file);
    updateBoard(projectId, [&](Project &p) {
        const int k = p.indexOfCard(cardId);
        if (k < 0 || !p.cards[k].attachments)
            return;
        p.cards[k].attachments->removeIf([&](const Project::Attachment &a) { return a.id == attachment.id; });
    });
}

QString ProjectStore::attachmentsFolder()
{
    if (m_attachments.isEmpty()) {
        m_attachments = QFileInfo(m_path).dir().filePath(u"attachments"_s);
        Paths::ensureDir(m_attachments, true);
    }
    return m_attachments;
}

QString ProjectStore::localFile(const Project::Attachment &attachment)
{
    if (!isPlainFileName(attachment.file))
        return {};
    return Paths::safeChild(attachmentsFolder(), attachment.file);
}

void ProjectStore::save()
{
    const quint64 generation = ++m_generation;
    setSaved(false);
    m_writer->save([projects = m_projects, generation, encoded = m_encoded] {
        encoded->store(generation);
        return projectsFile::encodeBytes(projects);
    });
}

bool ProjectStore::flush()
{
    const bool ok = m_writer->flush();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    return ok;
}

QFuture<bool> ProjectStore::whenSaved()
{
    return m_writer->whenWritten();
}

void ProjectStore::written(bool ok, quint64 generation)
{
    if (generation != m_generation)
        return; // a newer snapshot is on its way
    if (ok) {
        setSaved(true);
        return;
    }
    platform::log(u"проекты: projects.json не сохранён"_s);
    setSaved(false);
    if (!m_failureShown) {
        m_failureShown = true;
        Q_EMIT saveFailed();
    }
}

bool ProjectStore::saveFailing() const
{
    return m_writer->failing();
}

void ProjectStore::setSaved(bool saved)
{
    if (m_saved == saved)
        return;
    m_saved = saved;
    Q_EMIT savedChanged();
}

} // namespace dunmar
