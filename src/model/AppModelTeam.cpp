#include "model/AppModel.h"

#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "model/UserSettings.h"
#include "projects/BoardSync.h"
#include "team/DelegationFlow.h"
#include "team/IncomingTasks.h"
#include "team/TeamMembers.h"
#include "team/TeamStore.h"

#include <QClipboard>
#include <QGuiApplication>

namespace dunmar {

// The tasks handed to people and the flow that sends them and follows their
// statuses, and the members of the user's team they go to.
void AppModel::wireTeam()
{
    m_team = new TeamStore(this);
    m_delegations = new DelegationFlow(m_team, m_cloud, m_nav, this);
    m_delegations->setPeople(m_people);
    m_delegations->setReminders(m_reminders);
    m_delegations->setMeetings(m_meetings);
    m_members = new TeamMembers(m_cloud, this);
    // A joined, left or renamed team reads its members again.
    connect(m_cloud, &DunmarCloud::accountStateChanged, m_members,
            [cloud = m_cloud, members = m_members, last = std::optional<cloud::Team>()]() mutable {
                if (cloud->team() == last)
                    return;
                last = cloud->team();
                members->refresh();
            });
    DelegationHooks hooks;
    hooks.members = [members = m_members] { return members->members(); };
    hooks.myName = [settings = m_settings] { return settings->myName(); };
    // The check-back reminder at the user's remind hour, 10:00 when it is off.
    hooks.checkBackMinutes = [settings = m_settings]() -> qint64 {
        return UserSettings::remindHourValue(settings->remindHour()).value_or(10) * 60;
    };
    hooks.copyText = [](const QString &text) {
        if (auto *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    m_delegations->setHooks(std::move(hooks));

    m_incoming = new IncomingTasks(m_tasks, m_cloud, m_nav, standardSuite(), this);
    m_incoming->deadlineNudges = [settings = m_settings] { return settings->deadlineNudges(); };
}

QCoro::Task<> AppModel::joinTeam(QString code)
{
    QPointer<AppModel> self(this);
    const auto failure = co_await m_cloud->joinTeam(code);
    if (!self)
        co_return;
    if (failure) {
        m_nav->showNotice(QStringLiteral("exclamationmark.triangle"), *failure);
        co_return;
    }
    const auto team = m_cloud->team();
    m_nav->showNotice(QStringLiteral("person.3.fill"),
                      uiText("Вы в команде «%1»").arg(team ? isolatedName(team->name) : QString()));
    m_members->refresh();
    setScreen(AppScreen::of(AppScreen::Kind::App));
    setTab(AppTab::Value::Team);
}

QCoro::Task<> AppModel::askToJoinTeam(QString code)
{
    QPointer<AppModel> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud->account()) {
        m_nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Облако не подключено"));
        co_return;
    }
    const auto offer = co_await cloud->peekTeam(code);
    if (!self || !cloud)
        co_return;
    if (!offer) {
        const QString error = cloud->lastErrorText();
        m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                          error.isEmpty() ? uiText("Приглашение в команду не открылось") : error);
        co_return;
    }
    const QString name = isolatedName(offer->name);
    const QString from = isolatedName(offer->from);
    QString message = name.isEmpty() ? uiText("Команда без названия.") : uiText("Команда «%1».").arg(name);
    if (!from.isEmpty())
        message += QLatin1Char(' ') + uiText("Приглашает %1.").arg(from);
    message += QLatin1Char(' ')
               + uiText("Если вы уже в команде, то перейдёте в новую. Участники увидят ваше имя и смогут давать вам поручения.");
    askConfirmation(uiText("Вступить в команду?"), message, uiText("Вступить"), [self, code] {
        if (self)
            QCoro::connect(self->joinTeam(code), self.data(), [] {});
    });
}

QCoro::Task<> AppModel::askToJoinBoard(QString code)
{
    QPointer<AppModel> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    if (!cloud->account()) {
        m_nav->showNotice(QStringLiteral("exclamationmark.triangle"), uiText("Облако не подключено"));
        co_return;
    }
    const auto offer = co_await cloud->peekBoard(code);
    if (!self || !cloud)
        co_return;
    if (!offer) {
        const QString error = cloud->lastErrorText();
        m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                          error.isEmpty() ? uiText("Проект не найден — возможно, его закрыли") : error);
        co_return;
    }
    const QString name = isolatedName(offer->name);
    const QString from = isolatedName(offer->from);
    QString message = name.isEmpty() ? uiText("Проект без названия.") : uiText("Проект «%1».").arg(name);
    if (!from.isEmpty())
        message += QLatin1Char(' ') + uiText("Приглашает %1.").arg(from);
    message += QLatin1Char(' ') + uiText("Участники проекта увидят ваше имя и карточки, которые вы добавите.");
    askConfirmation(uiText("Вступить в общий проект?"), message, uiText("Вступить"), [self, code] {
        if (self)
            QCoro::connect(self->m_boards->joinBoard(code), self.data(), [] {});
    });
}

QCoro::Task<> AppModel::askToTakeTask(QString code)
{
    QPointer<AppModel> self(this);
    QPointer<DunmarCloud> cloud = m_cloud;
    const auto shared = co_await cloud->sharedTask(code);
    if (!self || !cloud)
        co_return;
    if (!shared) {
        m_nav->showNotice(QStringLiteral("exclamationmark.triangle"),
                          uiText("Поручение не открылось — нет связи или ссылка устарела"));
        co_return;
    }
    const QString title = isolatedName(shared->title.left(200));
    const QString from = isolatedName(shared->from.left(200));
    QString message = title.isEmpty() ? QString() : uiText("«%1».").arg(title) + QLatin1Char(' ');
    if (!from.isEmpty())
        message += uiText("Отправитель: %1.").arg(from) + QLatin1Char(' ');
    message += uiText("Поручение из ссылки появится в ваших задачах, а отправитель увидит, что вы его приняли.");
    askConfirmation(uiText("Добавить поручение?"), message, uiText("Добавить"), [self, code] {
        if (self)
            QCoro::connect(self->m_incoming->openShared(code), self.data(), [] {});
    });
}

std::optional<QUrl> AppModel::teamInviteURL() const
{
    return TeamMembers::inviteURL(m_cloud->team());
}

} // namespace dunmar
