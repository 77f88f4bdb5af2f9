#include "people/PersonInvites.h"

#include "kit/Navigation.h"
#include "kit/UiText.h"
#include "cloud/DunmarCloud.h"
#include "people/NickRules.h"
#include "people/PeopleStore.h"
#include "platform/Clock.h"
#include "platform/JsonCoding.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <cmath>

namespace dunmar {

PersonInvites::PersonInvites(SettingsSuite *settings)
    : m_settings(settings ? settings : SettingsSuite::standard())
{
}

PersonInvites::Map PersonInvites::decode(const QByteArray &data)
{
    Map map;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        platform::log(QStringLiteral("приглашения: сохранённые данные не читаются"));
        return map;
    }
    const QJsonObject o = doc.object();
    int rejected = 0;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QJsonObject e = it.value().toObject();
        const QJsonValue person = e.value(QLatin1String("person"));
        const QJsonValue at = e.value(QLatin1String("at"));
        const QUuid id = person.isString() ? json::toUuid(person.toString()) : QUuid();
        if (!it.value().isObject() || id.isNull() || !at.isDouble() || !std::isfinite(at.toDouble())
            || std::fabs(at.toDouble()) > 1e11) {
            ++rejected;
            continue;
        }
        map.insert(it.key(), Entry{id, json::toDate(at.toDouble())});
    }
    if (rejected > 0)
        platform::log(QStringLiteral("приглашения: %1 записей не читаются").arg(rejected));
    return map;
}

QByteArray PersonInvites::encode(const Map &map)
{
    QJsonObject o;
    for (auto it = map.begin(); it != map.end(); ++it)
        o.insert(it.key(), QJsonObject{{QStringLiteral("person"), json::fromUuid(it->person)},
                                       {QStringLiteral("at"), json::fromDate(it->at)}});
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool PersonInvites::isFresh(const Entry &entry)
{
    return entry.at.msecsTo(Clock::instance().now()) < freshSeconds * 1000;
}

PersonInvites::Map PersonInvites::load() const
{
    const auto data = m_settings->dataValue(key);
    if (!data)
        return {};
    Map map = decode(*data);
    map.removeIf([](const auto &it) { return !isFresh(it.value()); });
    return map;
}

void PersonInvites::save(const Map &map) const
{
    m_settings->setValue(key, encode(map));
}

void PersonInvites::add(const QString &code, const QUuid &person) const
{
    Map map = load();
    map.insert(code, Entry{person, Clock::instance().now()});
    save(map);
}

std::optional<QDateTime> PersonInvites::lastSent(const QUuid &person) const
{
    std::optional<QDateTime> latest;
    for (const Entry &e : load())
        if (e.person == person && (!latest || e.at > *latest))
            latest = e.at;
    return latest;
}

void PersonInvites::forget(const QUuid &person) const
{
    Map map = load();
    map.removeIf([&](const auto &it) { return it.value().person == person; });
    save(map);
}

QCoro::Task<> PersonInvites::linkAccepted(SettingsSuite *settings, DunmarCloud *cloud, PeopleStore *people, Navigation *nav)
{
    const PersonInvites invites(settings);
    const Map snapshot = invites.load();
    if (snapshot.isEmpty() || !cloud->account())
        co_return;
    QPointer<DunmarCloud> client(cloud);
    QPointer<PeopleStore> store(people);
    QPointer<Navigation> navigation(nav);
    const auto accepted = co_await cloud->chatInviteStatus(snapshot.keys());
    if (!accepted || !client || !store)
        co_return;
    const std::optional<QString> own = client->account();
    for (auto it = accepted->begin(); it != accepted->end(); ++it) {
        const auto entry = snapshot.constFind(it.key());
        if (entry == snapshot.constEnd())
            continue;
        Map now = invites.load();
        now.remove(it.key());
        invites.save(now); // spent, whatever follows

        const QString &account = it.value();
        if (!isAccountId(account) || (own && *own == account)) {
            platform::log(QStringLiteral("приглашения: принято неподходящим аккаунтом, досье не связано"));
            continue;
        }
        const auto person = store->findByID(entry->person);
        if (!person || (person->account && !person->account->isEmpty()) || store->findByAccount(account))
            continue;
        store->linkAccount(person->id, account);
        if (navigation)
            navigation->showNotice(QStringLiteral("person.crop.circle.badge.checkmark"),
                                   uiText("%1 теперь в Дунмаре — досье связано").arg(person->name));
    }
}

QString PersonInvites::message(const QString &name, const QString &url)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString first = words.isEmpty() ? name : words.first();
    return first + uiText(", привет! Давай переписываться в Дунмаре — там и звонки, и поручения рядом. Открой ссылку: ") + url;
}

QCoro::Task<std::optional<InviteLink>> requestInvite(DunmarCloud *cloud, Navigation *nav)
{
    QPointer<DunmarCloud> client(cloud);
    QPointer<Navigation> navigation(nav);
    if (!cloud->account())
        co_await cloud->registerDevice();
    if (!client)
        co_return std::nullopt;
    const auto invite = co_await client->createInvite();
    if (invite)
        co_return InviteLink{invite->code, invite->url};
    if (navigation)
        navigation->showNotice(QStringLiteral("exclamationmark.triangle"),
                               client && client->lastError() ? *client->lastError() : uiText("Нет связи с облаком"));
    co_return std::nullopt;
}

} // namespace dunmar
