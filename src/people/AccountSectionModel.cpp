#include "people/AccountSectionModel.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "meetings/MeetingStore.h"
#include "people/ProfileCache.h"
#include "platform/Paths.h"
#include "platform/Retarget.h"
#include "platform/SettingsSuite.h"
#include "tasks/TaskStore.h"

#include <QClipboard>
#include <QGuiApplication>

namespace dunmar {

AccountSectionModel::AccountSectionModel(QObject *parent)
    : QObject(parent)
{
}

DunmarCloud *AccountSectionModel::cloud() const
{
    return m_cloud;
}

void AccountSectionModel::setCloud(DunmarCloud *cloud)
{
    if (!retarget(this, m_cloud, cloud))
        return;
    if (m_cloud) {
        connect(m_cloud, &DunmarCloud::accountChanged, this, &AccountSectionModel::changed);
        connect(m_cloud, &DunmarCloud::accountStateChanged, this, &AccountSectionModel::changed);
    }
    Q_EMIT changed();
}

Navigation *AccountSectionModel::nav() const
{
    return m_nav;
}

void AccountSectionModel::setNav(Navigation *nav)
{
    m_nav = nav;
    Q_EMIT changed();
}

TaskStore *AccountSectionModel::tasks() const
{
    return m_tasks;
}

void AccountSectionModel::setTasks(TaskStore *tasks)
{
    m_tasks = tasks;
    Q_EMIT changed();
}

MeetingStore *AccountSectionModel::meetings() const
{
    return m_meetings;
}

void AccountSectionModel::setMeetings(MeetingStore *meetings)
{
    m_meetings = meetings;
    Q_EMIT changed();
}

void AccountSectionModel::setTeam(QObject *team)
{
    m_team = team;
    Q_EMIT changed();
}

bool AccountSectionModel::hasAccount() const
{
    return m_cloud && m_cloud->account();
}

bool AccountSectionModel::signedIn() const
{
    return m_cloud && m_cloud->signedIn();
}

QString AccountSectionModel::signInLine() const
{
    return signedIn() ? uiText("Один счёт на всех устройствах") : uiText("Войдите, чтобы ничего не потерять");
}

QString AccountSectionModel::teamName() const
{
    return m_cloud && m_cloud->team() ? m_cloud->team()->name : QString();
}

QString AccountSectionModel::accountShort() const
{
    return hasAccount() ? m_cloud->accountText().left(8) + QStringLiteral("…") : QString();
}

void AccountSectionModel::setWipeLocal(bool v)
{
    if (m_wipeLocal == v)
        return;
    m_wipeLocal = v;
    Q_EMIT changed();
}

QString AccountSectionModel::deleteMessage() const
{
    return m_wipeLocal ? uiText("Это нельзя отменить. Задачи, заметки и совещания на этом устройстве тоже удалятся.")
                       : uiText("Это нельзя отменить. Записи, задачи и планы на этом устройстве останутся.");
}

void AccountSectionModel::copyAccount()
{
    if (!hasAccount())
        return;
    if (auto *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_cloud->accountText());
    notice(QStringLiteral("doc.on.doc.fill"), uiText("Номер счёта скопирован"));
}

void AccountSectionModel::removeAccount(bool wipeDeviceData)
{
    [](QPointer<AccountSectionModel> self, bool wipe) -> QCoro::Task<> {
        if (self)
            co_await self->removeNow(wipe);
    }(this, wipeDeviceData);
}

AccountWipe AccountSectionModel::wipeSetup() const
{
    AccountWipe w = m_wipe;
    if (!m_wipeSet) {
        w.vault = DataVault::shared();
        w.settings = SettingsSuite::standard();
        w.cacheDir = Paths::cacheDir();
        w.supportDir = Paths::supportDir();
    }
    w.tasks = m_tasks;
    w.meetings = m_meetings;
    if (m_team)
        w.clearTeam = [team = m_team] {
            if (team)
                QMetaObject::invokeMethod(team, "clear", Qt::DirectConnection);
        };
    return w;
}

QCoro::Task<> AccountSectionModel::removeNow(bool wipeDeviceData)
{
    QPointer<AccountSectionModel> self = this;
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud || m_deleting)
        co_return;
    const bool deleting = cloud->signedIn(); // fixes the kind of the run
    const std::optional<QString> account = cloud->account();
    m_deleting = true;
    Q_EMIT changed();
    const bool ok = co_await cloud->deleteAccount();
    if (!self)
        co_return;
    m_deleting = false;
    if (!ok) {
        notice(QStringLiteral("exclamationmark.triangle"),
               cloud && cloud->lastError() ? *cloud->lastError() : uiText("Не удалось — нет связи с облаком"));
        Q_EMIT changed();
        co_return;
    }
    ProfileCache::shared()->reset();
    const AccountWipe wipe = wipeSetup();
    const QStringList left = wipe.run(account, wipeDeviceData);
    if (deleting && wipe.settings)
        wipe.settings->setValue(QStringLiteral("myName"), QString());
    if (const auto stayed = AccountWipe::leftNotice(left))
        notice(QStringLiteral("exclamationmark.triangle"), *stayed);
    else
        notice(QStringLiteral("checkmark.circle.fill"), deleting ? uiText("Аккаунт удалён") : uiText("Данные в облаке стёрты"));
    Q_EMIT changed();
    Q_EMIT removed(deleting);
}

void AccountSectionModel::notice(const QString &icon, const QString &text)
{
    if (m_nav)
        m_nav->showNotice(icon, text);
}

} // namespace dunmar
