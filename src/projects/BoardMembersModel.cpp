#include "projects/BoardMembersModel.h"

#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "platform/JsonCoding.h"
#include "platform/Timer.h"
#include "cloud/DunmarCloud.h"
#include "projects/BoardSync.h"
#include "projects/ProjectStore.h"

#include <QGuiApplication>
#include <QUrl>
#include <QVariantMap>

#include <qcorotask.h>

namespace dunmar {

using namespace Qt::StringLiterals;

BoardMembersModel::BoardMembersModel(QObject *parent) : QObject(parent), m_pull(new Timer(this))
{
    isActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    m_pull->setInterval(pullEveryMs);
    connect(m_pull, &Timer::timeout, this, &BoardMembersModel::pull);
}

BoardSync *BoardMembersModel::sync() const
{
    return m_sync;
}

void BoardMembersModel::setSync(BoardSync *sync)
{
    m_sync = sync;
    Q_EMIT appChanged();
}

void BoardMembersModel::setWatching(bool on)
{
    if (m_watching == on)
        return;
    m_watching = on;
    Q_EMIT watchingChanged();
    if (!on) {
        m_pull->stop();
        return;
    }
    pull();
    m_pull->start();
}

void BoardMembersModel::pull()
{
    if (m_sync && shared() && (!isActive || isActive()))
        QCoro::connect(m_sync->syncBoard(m_id, false), this, [] {});
}

void BoardMembersModel::setStore(ProjectStore *store)
{
    if (m_store == store)
        return;
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    if (m_store)
        connect(m_store, &ProjectStore::projectsChanged, this, &BoardMembersModel::boardChanged);
    Q_EMIT appChanged();
    Q_EMIT boardChanged();
}

QString BoardMembersModel::projectId() const
{
    return m_id.isNull() ? QString() : json::fromUuid(m_id);
}

void BoardMembersModel::setProjectId(const QString &id)
{
    m_id = json::toUuid(id);
    Q_EMIT appChanged();
    Q_EMIT boardChanged();
}

const Project *BoardMembersModel::board() const
{
    return m_store ? m_store->find(m_id) : nullptr;
}

QList<Project::Member> BoardMembersModel::memberList() const
{
    const Project *p = board();
    return p ? p->members.value_or(QList<Project::Member>()) : QList<Project::Member>();
}

QString BoardMembersModel::boardName() const
{
    const Project *p = board();
    return p ? isolatedName(p->name) : QString();
}

bool BoardMembersModel::shared() const
{
    const Project *p = board();
    return p && p->isShared();
}

QString BoardMembersModel::shareLabel() const
{
    return m_working ? uiText("Открываю доступ…") : uiText("Пригласить людей");
}

// Only an https link on the maker's hosts is offered.
QString BoardMembersModel::link() const
{
    const Project *p = board();
    if (!p || !p->shareURL)
        return {};
    const QUrl url(*p->shareURL, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "https"_L1 || !DunmarCloud::webHosts().contains(url.host()))
        return {};
    return url.toString();
}

QString BoardMembersModel::linkSubject() const
{
    return uiText("Проект «%1»").arg(boardName());
}

QString BoardMembersModel::linkMessage() const
{
    return uiText("Присоединяйтесь к проекту «%1» в Дунмаре").arg(boardName());
}

bool BoardMembersModel::inviteEnabled() const
{
    return memberList().size() < BoardSync::maxMembers;
}

QString BoardMembersModel::seats() const
{
    return uiText("Участники · %1 из %2").arg(memberList().size()).arg(BoardSync::maxMembers);
}

bool BoardMembersModel::ownerView() const
{
    for (const Project::Member &m : memberList())
        if (m.me)
            return m.owner;
    return false;
}

QVariantList BoardMembersModel::members() const
{
    const bool owner = ownerView();
    QVariantList out;
    for (const Project::Member &m : memberList()) {
        out << QVariantMap{{u"id"_s, m.id},
                           {u"name"_s, m.me ? isolatedName(m.name) + uiText(" (вы)") : isolatedName(m.name)},
                           {u"initial"_s, cleanedName(m.name).left(1).toUpper()},
                           {u"owner"_s, m.owner},
                           {u"removable"_s, owner && !m.me}};
    }
    return out;
}

QString BoardMembersModel::leaveLabel() const
{
    return ownerView() ? uiText("Закрыть доступ всем") : uiText("Выйти из проекта");
}

QString BoardMembersModel::footnote() const
{
    return ownerView() ? uiText("Доска останется у вас, у остальных — их копия без новых правок.")
                       : uiText("Копия доски останется у вас.");
}

QString BoardMembersModel::buttonLabel() const
{
    if (!shared())
        return uiText("Команда");
    return QString::number(memberList().size());
}

QString BoardMembersModel::explanation()
{
    return uiText("Пригласите людей — до 20 человек. Все видят доску и правят её: двигают карточки, добавляют "
                  "задачи, ставят сроки. Изменения приходят всем за пару секунд.");
}

// The cards, voice memos and files of a shared board lie unsealed in the
// back end's storage (no members' key exists), and the note says so.
QString BoardMembersModel::privacyNote()
{
    return uiText("Карточки, голосовые и файлы доски хранятся на сервере Дунмара и видны всем участникам; "
                  "сквозного шифрования у общих досок нет.");
}

void BoardMembersModel::opened()
{
    if (m_sync && shared())
        QCoro::connect(m_sync->syncBoard(m_id, false), this, [] {});
}

void BoardMembersModel::share()
{
    if (m_working || !m_sync)
        return;
    m_working = true;
    Q_EMIT workingChanged();
    QPointer<BoardMembersModel> self(this);
    QCoro::connect(m_sync->shareBoard(m_id), this, [self](bool) {
        if (!self)
            return;
        self->m_working = false;
        Q_EMIT self->workingChanged();
    });
}

void BoardMembersModel::remove(const QString &memberId)
{
    if (m_sync && !memberId.isEmpty())
        QCoro::connect(m_sync->leaveBoard(m_id, memberId), this, [] {});
}

void BoardMembersModel::leave()
{
    std::optional<QString> member;
    if (ownerView())
        for (const Project::Member &m : memberList())
            if (m.me) {
                member = m.id;
                break;
            }
    if (!m_sync) {
        Q_EMIT left();
        return;
    }
    QPointer<BoardMembersModel> self(this);
    QCoro::connect(m_sync->leaveBoard(m_id, member), this, [self] {
        if (self)
            Q_EMIT self->left();
    });
}

} // namespace dunmar
