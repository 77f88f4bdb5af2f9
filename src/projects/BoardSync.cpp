#include "projects/BoardSync.h"

#include "kit/Navigation.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Timer.h"
#include "projects/BoardMerge.h"
#include "projects/ProjectStore.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonObject>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>
#include <qcorosignal.h>

namespace dunmar {

using namespace Qt::StringLiterals;

namespace {

const QString removedIcon = u"person.crop.circle.badge.xmark"_s;
const QString failedIcon = u"exclamationmark.triangle"_s;

} // namespace

BoardSync::BoardSync(ProjectStore *store, DunmarCloud *cloud, Navigation *nav, QObject *parent)
    : QObject(parent), m_store(store), m_cloud(cloud), m_nav(nav)
{
}

BoardSync::~BoardSync()
{
    for (const auto &cancelled : std::as_const(m_pushes))
        *cancelled = true;
}

void BoardSync::start(QCoro::Task<> task)
{
    QCoro::connect(std::move(task), this, [] {});
}

void BoardSync::scheduleBoardPush(const QUuid &boardId)
{
    if (const auto old = m_pushes.take(boardId))
        *old = true;
    auto cancelled = std::make_shared<bool>(false);
    m_pushes.insert(boardId, cancelled);
    QPointer<BoardSync> self(this);
    start([](QPointer<BoardSync> self, QUuid id, std::shared_ptr<bool> cancelled) -> QCoro::Task<> {
        co_await sleepFor(pushDelayMs);
        if (*cancelled || !self)
            co_return;
        self->m_pushes.remove(id);
        co_await self->syncBoard(id, true);
    }(self, boardId, cancelled));
}

QCoro::Task<> BoardSync::syncBoard(QUuid boardId, bool push)
{
    QPointer<BoardSync> self(this);
    if (!m_store || !m_cloud)
        co_return;
    const Project *found = m_store->find(boardId);
    if (!found || !found->shareCode)
        co_return;
    const QString name = found->name;
    QJsonObject body{{u"code"_s, *found->shareCode}};
    const auto payload = push ? m_store->boardPayload(boardId) : std::nullopt;
    if (payload)
        body.insert(u"board"_s, *payload);
    else
        body.insert(u"version"_s, double(found->version.value_or(0)));
    const DunmarCloud::CallResult result = co_await m_cloud->call(u"boardSync"_s, body);
    if (!self || !m_store || !m_cloud)
        co_return;
    if (result.reply) {
        if (result.reply->value("unchanged"_L1) != QJsonValue(true)) {
            const bool newer = co_await applyReply(*result.reply, boardId);
            if (!self || !m_store || !m_cloud)
                co_return;
            if (newer)
                scheduleBoardPush(boardId);
        }
        uploadNextMissing(boardId);
        co_return;
    }
    // Only the back end's own error reply ends a share: a bare 403 or 404 (a
    // proxy's page, a wrong root URL) leaves the board as it is.
    if ((result.status != 403 && result.status != 404) || !m_cloud->lastCode())
        co_return;
    m_store->unshare(boardId);
    if (!m_nav)
        co_return;
    if (result.status == 403)
        m_nav->showNotice(removedIcon, uiText("Вас убрали из проекта «%1» — копия осталась у вас").arg(name));
    else
        m_nav->showNotice(removedIcon, uiText("Проект «%1» закрыли — копия осталась у вас").arg(name));
}

QCoro::Task<bool> BoardSync::applyReply(QJsonObject reply, QUuid boardId)
{
    QPointer<BoardSync> self(this);
    const Project *here = m_store ? m_store->find(boardId) : nullptr;
    if (!here)
        co_return false;
    const quint64 revision = m_store->revision();
    QFuture<BoardMerge> merging = QtConcurrent::run(
        [local = *here, reply, now = Clock::instance().now()] { return mergeBoard(local, reply, now); });
    co_await merging;
    if (!self || !m_store)
        co_return false;
    co_return m_store->applyBoardMerge(reply, boardId, merging.result(), revision);
}

void BoardSync::pullSharedBoards()
{
    if (!m_store)
        return;
    for (const Project &p : m_store->sharedProjects())
        start(syncBoard(p.id, false));
}

void BoardSync::boardAttachmentAdded(const Project::Attachment &attachment, const QUuid &cardId, const QUuid &boardId)
{
    if (!m_store)
        return;
    const Project *p = m_store->find(boardId);
    if (!p || !p->shareCode)
        return;
    start(uploadBoardAttachment(m_store->localFile(attachment), *p->shareCode, attachment, cardId, boardId));
}

QCoro::Task<> BoardSync::uploadBoardAttachment(QString localFile, QString code, Project::Attachment attachment,
                                              QUuid cardId, QUuid boardId)
{
    QPointer<BoardSync> self(this);
    const QString failed = u"вложение проекта не загрузилось: "_s + attachment.name;
    if (!m_cloud || localFile.isEmpty() || !QFileInfo(localFile).isFile()) {
        platform::log(failed);
        co_return;
    }
    m_uploading.insert(attachment.id);
    const auto key = co_await m_cloud->uploadFile(localFile, u"board"_s, code, attachment.name,
                                                  u"application/octet-stream"_s);
    if (!self)
        co_return;
    m_uploading.remove(attachment.id);
    if (!key) {
        platform::log(failed);
        co_return;
    }
    if (m_store)
        m_store->updateBoard(boardId, ProjectStore::setRemoteKey(cardId, attachment.id, *key));
}

// An attachment left without a remote key (its upload failed) goes up again
// after a successful exchange, one per board at a time.
void BoardSync::uploadNextMissing(const QUuid &boardId)
{
    const Project *p = m_store ? m_store->find(boardId) : nullptr;
    if (!p || !p->shareCode)
        return;
    for (const Project::Card &c : p->cards) {
        for (const Project::Attachment &a : c.attachments.value_or(QList<Project::Attachment>()))
            if (m_uploading.contains(a.id))
                return;
    }
    for (const Project::Card &c : p->cards) {
        for (const Project::Attachment &a : c.attachments.value_or(QList<Project::Attachment>())) {
            const QString file = m_store->localFile(a);
            if (a.remoteKey || file.isEmpty() || !QFileInfo(file).isFile())
                continue;
            start(uploadBoardAttachment(file, *p->shareCode, a, c.id, boardId));
            return;
        }
    }
}

QCoro::Task<std::optional<QString>> BoardSync::attachmentFile(Project::Attachment attachment)
{
    QPointer<BoardSync> self(this);
    if (!m_store)
        co_return std::nullopt;
    const QString local = m_store->localFile(attachment);
    if (!local.isEmpty() && QFileInfo(local).isFile())
        co_return local;
    if (!attachment.remoteKey || !m_cloud)
        co_return std::nullopt;
    const auto fetched = co_await m_cloud->fetchFile(*attachment.remoteKey);
    if (!fetched)
        co_return std::nullopt;
    if (self && m_store && !local.isEmpty())
        QFile::copy(*fetched, local); // fails harmlessly when the file appeared meanwhile
    if (!local.isEmpty() && QFileInfo(local).isFile())
        co_return local;
    co_return fetched;
}

void BoardSync::failureNotice(const QString &fallback)
{
    if (!m_nav)
        return;
    const QString error = m_cloud ? m_cloud->lastErrorText() : QString();
    m_nav->showNotice(failedIcon, error.isEmpty() ? fallback : error);
}

QCoro::Task<bool> BoardSync::shareBoard(QUuid boardId)
{
    QPointer<BoardSync> self(this);
    if (!m_store || !m_cloud)
        co_return false;
    const auto payload = m_store->boardPayload(boardId);
    if (!payload)
        co_return false;
    const QJsonObject body{{u"board"_s, *payload}};
    const DunmarCloud::CallResult result = co_await m_cloud->call(u"boardShare"_s, body);
    if (!self || !m_store)
        co_return false;
    if (!result.reply) {
        failureNotice(uiText("Нет связи с облаком"));
        co_return false;
    }
    co_await applyReply(*result.reply, boardId);
    if (!self || !m_store)
        co_return false;
    platform::log(u"проект открыт для команды"_s);
    const Project *p = m_store->find(boardId);
    if (!p || !p->shareCode)
        co_return true;
    for (const Project::Card &c : p->cards)
        for (const Project::Attachment &a : c.attachments.value_or(QList<Project::Attachment>()))
            if (!a.remoteKey)
                start(uploadBoardAttachment(m_store->localFile(a), *p->shareCode, a, c.id, boardId));
    co_return true;
}

QCoro::Task<> BoardSync::joinBoard(QString code)
{
    QPointer<BoardSync> self(this);
    if (!m_store || !m_cloud)
        co_return;
    const QJsonObject body{{u"code"_s, code}};
    const DunmarCloud::CallResult result = co_await m_cloud->call(u"boardJoin"_s, body);
    if (!self || !m_store)
        co_return;
    const auto id = result.reply ? m_store->addJoinedBoard(*result.reply) : std::nullopt;
    if (!id) {
        const int status = result.reply ? 200 : result.status;
        if (status == 404 && m_nav)
            m_nav->showNotice(failedIcon, uiText("Проект не найден — возможно, его закрыли"));
        else
            failureNotice(status == 409 ? uiText("В проекте нет мест") : uiText("Нет связи с облаком"));
        co_return;
    }
    Q_EMIT joined(*id);
    if (!m_nav)
        co_return;
    m_nav->setScreen(AppScreen::of(AppScreen::Kind::App));
    m_nav->setTab(AppTab::Value::Tasks);
    m_nav->setShowProjects(true);
    const Project *p = m_store->find(*id);
    m_nav->showNotice(u"rectangle.3.group"_s, uiText("Вы в проекте «%1»").arg(p ? isolatedName(p->name) : QString()));
    QPointer<Navigation> nav = m_nav;
    start([](QPointer<Navigation> nav, QUuid id) -> QCoro::Task<> {
        co_await sleepFor(openJoinedDelayMs);
        if (nav)
            nav->setOpenProject(id);
    }(nav, *id));
}

QCoro::Task<> BoardSync::leaveBoard(QUuid boardId, std::optional<QString> member)
{
    QPointer<BoardSync> self(this);
    if (!m_store || !m_cloud)
        co_return;
    const Project *p = m_store->find(boardId);
    if (!p || !p->shareCode)
        co_return;
    QJsonObject body{{u"code"_s, *p->shareCode}};
    if (member)
        body.insert(u"member"_s, *member);
    const DunmarCloud::CallResult result = co_await m_cloud->call(u"boardLeave"_s, body);
    if (!self || !m_store)
        co_return;
    if (!result.reply) {
        failureNotice(uiText("Нет связи с облаком"));
        co_return;
    }
    if (!member || result.reply->value("deleted"_L1) == QJsonValue(true))
        m_store->unshare(boardId);
    else
        co_await applyReply(*result.reply, boardId);
}

} // namespace dunmar
