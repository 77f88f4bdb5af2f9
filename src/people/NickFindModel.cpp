#include "people/NickFindModel.h"

#include "kit/Navigation.h"
#include "kit/ShownNames.h"
#include "kit/UiText.h"
#include "kit/ViewRegistry.h"
#include "cloud/DunmarCloud.h"
#include "people/NickRules.h"
#include "people/PeopleStore.h"
#include "people/PersonInvites.h"
#include "people/ProfileLook.h"
#include "platform/Clock.h"
#include "platform/Retarget.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"

namespace dunmar {

NickFindModel::NickFindModel(QObject *parent)
    : QObject(parent)
{
}

DunmarCloud *NickFindModel::cloud() const
{
    return m_cloud;
}

void NickFindModel::setCloud(DunmarCloud *cloud)
{
    if (m_cloud == cloud)
        return;
    m_cloud = cloud;
    Q_EMIT changed();
}

PeopleStore *NickFindModel::store() const
{
    return m_store;
}

void NickFindModel::setStore(PeopleStore *store)
{
    if (!retarget(this, m_store, store))
        return;
    if (m_store)
        connect(m_store, &PeopleStore::peopleChanged, this, &NickFindModel::changed);
    Q_EMIT changed();
}

Navigation *NickFindModel::nav() const
{
    return m_nav;
}

void NickFindModel::setNav(Navigation *nav)
{
    m_nav = nav;
    Q_EMIT changed();
}

QString NickFindModel::personIdText() const
{
    return m_person ? m_person->toString(QUuid::WithoutBraces) : QString();
}

void NickFindModel::setPersonIdText(const QString &id)
{
    const QUuid uuid(id);
    m_person = uuid.isNull() ? std::nullopt : std::optional<QUuid>(uuid);
    Q_EMIT changed();
}

std::optional<Person> NickFindModel::linkedPerson() const
{
    if (!m_person || !m_store)
        return std::nullopt;
    return m_store->findByID(*m_person);
}

void NickFindModel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_error.reset();
    if (m_found && m_found->nick != normalizeNick(m_text)) {
        m_found.reset();
        m_useSameName = false;
    }
    Q_EMIT changed();
}

bool NickFindModel::canSearch() const
{
    return !m_searching && !validateNick(m_text);
}

QString NickFindModel::message() const
{
    if (m_error)
        return *m_error;
    if (!m_text.isEmpty())
        if (auto problem = validateNick(m_text))
            return *problem;
    return {};
}

QColor NickFindModel::foundColor() const
{
    return m_found ? profile::avatarColor(m_found->color, m_found->account) : QColor();
}

QString NickFindModel::foundLetter() const
{
    return m_found ? profile::avatarLetter(m_found->name) : QString();
}

QString NickFindModel::foundName() const
{
    return m_found ? isolatedName(m_found->name) : QString();
}

QString NickFindModel::linkTitle() const
{
    return linkedPerson() ? uiText("Привязать к досье") : uiText("В знакомства");
}

QString NickFindModel::conflictNote() const
{
    const auto person = linkedPerson();
    if (!m_found || !person || !person->account || *person->account == m_found->account)
        return {};
    return uiText("Досье «") + person->name + uiText("» уже связано с другим человеком — привязка заменит его.");
}

std::optional<Person> NickFindModel::sameNamePerson() const
{
    if (!m_found || !m_store || linkedPerson() || m_store->findByAccount(m_found->account))
        return std::nullopt;
    auto person = m_store->findByName(m_found->name);
    if (!person || person->account)
        return std::nullopt;
    return person;
}

QString NickFindModel::sameNameQuestion() const
{
    const auto person = sameNamePerson();
    return person ? uiText("Это «") + person->name + uiText("» из досье?") : QString();
}

void NickFindModel::setUseSameName(bool v)
{
    if (m_useSameName == v)
        return;
    m_useSameName = v;
    Q_EMIT changed();
}

QString NickFindModel::mood() const
{
    if (m_found)
        return QStringLiteral("happy");
    return m_searching ? QStringLiteral("thinking") : QStringLiteral("idle");
}

bool NickFindModel::appear(const QString &prefill)
{
    m_text = prefill;
    Q_EMIT changed();
    if (validateNick(prefill))
        return true;
    search();
    return false;
}

void NickFindModel::search()
{
    if (validateNick(m_text) || m_searching || !m_cloud)
        return;
    m_searching = true;
    m_error.reset();
    Q_EMIT changed();
    [](QPointer<NickFindModel> self, QPointer<DunmarCloud> cloud, QString nick) -> QCoro::Task<> {
        const auto result = co_await cloud->findNick(nick);
        if (!self)
            co_return;
        self->m_found = result.first;
        self->m_useSameName = false;
        if (result.first)
            self->m_error.reset();
        else
            self->m_error = result.second.value_or(uiText("Нет связи с облаком"));
        self->m_searching = false;
        Q_EMIT self->changed();
    }(this, m_cloud, normalizeNick(m_text));
}

std::optional<Person> NickFindModel::linkFound(const cloud::NickUser &user)
{
    if (!m_store || !isAccountId(user.account))
        return std::nullopt;
    std::optional<Person> chosen = linkedPerson();
    if (!chosen)
        chosen = m_store->findByAccount(user.account);
    if (!chosen && m_useSameName)
        chosen = sameNamePerson();
    if (!chosen) {
        Person p;
        p.id = QUuid::createUuid();
        p.name = user.name;
        p.createdAt = Clock::instance().now();
        m_store->insertFront(p);
        chosen = p;
    }
    m_store->linkAccount(chosen->id, user.account, user.nick);
    PersonInvites(m_settings).forget(chosen->id);
    return m_store->findByID(chosen->id).value_or(*chosen);
}

void NickFindModel::link()
{
    if (!m_found)
        return;
    const std::optional<Person> before = linkedPerson();
    const auto linked = linkFound(*m_found);
    if (!linked)
        return;
    const QString name = before ? before->name : linked->name;
    if (m_nav)
        m_nav->showNotice(QStringLiteral("person.crop.circle.badge.checkmark"), name + uiText(" — в Дунмаре, досье связано"));
    Q_EMIT dismiss();
}

bool NickFindModel::offersChat() const
{
    return ViewRegistry::shared()->has(QStringLiteral("desk.messages"));
}

void NickFindModel::startChat()
{
    if (!m_found || m_working || !m_cloud)
        return;
    m_working = true;
    Q_EMIT changed();
    [](QPointer<NickFindModel> self, QPointer<DunmarCloud> cloud, cloud::NickUser user) -> QCoro::Task<> {
        const auto result = co_await cloud->nickChat(user.nick);
        if (!self)
            co_return;
        self->m_working = false;
        if (!result.first) {
            self->m_error = result.second.value_or(uiText("Нет связи с облаком"));
            Q_EMIT self->changed();
            co_return;
        }
        Q_EMIT self->changed();
        self->linkFound(user);
        QPointer<Navigation> nav = self->m_nav;
        if (nav)
            nav->chatRoomToOpen = result.first->id;
        // The closing signal may delete the sheet and its model: the rest runs on the navigation.
        Q_EMIT self->dismiss();
        if (!nav)
            co_return;
        nav->setOpenPerson({});
        nav->setScreen(AppScreen::of(AppScreen::Kind::App));
        Timer::singleShot(chatOpenDelayMs, nav, [nav] {
            if (nav)
                nav->setChatOpen(true);
        });
    }(this, m_cloud, *m_found);
}

} // namespace dunmar
