// The typed operations of the back-end client: its text model and training,
// shared tasks, team and support, chat and nicknames, and profile cards.
#include "cloud/DunmarCloud.h"

#include "kit/UiText.h"
#include "platform/JsonNumber.h"
#include "platform/SettingsSuite.h"

#include <QSet>

#include <cmath>

namespace dunmar {

namespace {

QJsonObject op(const char *name, std::initializer_list<std::pair<QString, QJsonValue>> fields = {})
{
    QJsonObject body{{QStringLiteral("op"), QLatin1String(name)}};
    for (const auto &[key, value] : fields)
        body.insert(key, value);
    return body;
}

// A name in a question is cut to this many characters: a hostile one is not a page.
constexpr qsizetype maxOfferText = 200;

std::optional<QString> textOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? std::optional(v.toString()) : std::nullopt;
}

std::optional<qint64> integerOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    constexpr qint64 limit = 9200000000000000000; // as the records take them
    return v.isDouble() ? json::toInteger(v.toDouble(), -limit, limit) : std::nullopt;
}

// An object of text values; entries of other types are left out.
QMap<QString, QString> textMap(const QJsonValue &v)
{
    QMap<QString, QString> out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isString())
            out.insert(it.key(), it.value().toString());
    return out;
}

QJsonArray textArray(const QStringList &list)
{
    QJsonArray out;
    for (const QString &s : list)
        out.append(s);
    return out;
}

} // namespace

// Bodies are built in a statement of their own before they are awaited on:
// g++ 12 rejects braced lists inside a co_await expression.

// --- Back-end model and training ---

QCoro::Task<std::optional<QString>> DunmarCloud::complete(QString system, QString user, qint64 maxTokens,
                                                          float temperature)
{
    if (!m_account)
        co_return std::nullopt;
    if (mayAnswer && !mayAnswer()) {
        setLastError(uiText("Облачный ИИ выключен — Настройки → Конфиденциальность"));
        co_return std::nullopt;
    }
    const auto body = op("complete", {{QStringLiteral("system"), system},
                                                        {QStringLiteral("user"), user},
                                                        {QStringLiteral("maxTokens"), maxTokens},
                                                        {QStringLiteral("temperature"), double(temperature)}});
    const auto reply = co_await request(body);
    if (!reply)
        co_return std::nullopt;
    applyAccountState(*reply);
    const auto text = textOf(*reply, "text");
    if (text && onAnswer)
        onAnswer(system, user, *text);
    co_return text;
}

QCoro::Task<std::optional<DunmarCloud::Contribution>> DunmarCloud::contribute(QString contributor, QString consent,
                                                                               QJsonArray items)
{
    if (!m_account)
        co_return std::nullopt;
    const auto body = op("contribute", {{QStringLiteral("contributor"), contributor},
                                                          {QStringLiteral("consent"), consent},
                                                          {QStringLiteral("items"), items}});
    const auto reply = co_await request(body);
    if (reply)
        co_return Contribution{integerOf(*reply, "accepted").value_or(0), std::nullopt};
    if (m_lastStatus == 409)
        co_return Contribution{0, QStringLiteral("new")};
    co_return std::nullopt;
}

QCoro::Task<bool> DunmarCloud::forgetContributions(QString contributor)
{
    const auto body = op("forget", {{QStringLiteral("contributor"), contributor}});
    const auto reply = co_await request(body, false, false);
    co_return reply.has_value();
}

QCoro::Task<std::optional<DunmarCloud::TrainStats>> DunmarCloud::trainStats()
{
    const auto reply = co_await request(op("trainStats"), false, false);
    if (!reply)
        co_return std::nullopt;
    co_return TrainStats{integerOf(*reply, "total").value_or(0), integerOf(*reply, "goal").value_or(3000)};
}

// --- Shared tasks, team and support ---

QCoro::Task<> DunmarCloud::setTaskState(QString code, QString state)
{
    const auto body = op("taskState", {{QStringLiteral("code"), code}, {QStringLiteral("state"), state}});
    co_await request(body);
}

QCoro::Task<std::optional<DunmarCloud::SharedTask>> DunmarCloud::sharedTask(QString code)
{
    const auto body = op("task", {{QStringLiteral("code"), code}});
    const auto reply = co_await request(body, false, false);
    if (!reply)
        co_return std::nullopt;
    co_return SharedTask::fromJson(*reply, code);
}

QCoro::Task<QMap<QString, QString>> DunmarCloud::shareStatus(QStringList codes)
{
    if (!m_account || codes.isEmpty())
        co_return {};
    const auto body = op("shareStatus", {{QStringLiteral("codes"), textArray(codes)}});
    const auto reply = co_await request(body);
    co_return reply ? textMap(reply->value(QLatin1String("states"))) : QMap<QString, QString>();
}

QCoro::Task<> DunmarCloud::unshare(QString code)
{
    const auto body = op("unshare", {{QStringLiteral("code"), code}});
    co_await accountRequest(body);
}

QCoro::Task<QList<DunmarCloud::SharedTask>> DunmarCloud::inbox()
{
    const auto reply = co_await accountRequest(op("inbox"));
    if (!reply)
        co_return {};
    co_return cloud::readList<SharedTask>(reply->value(QLatin1String("tasks")),
                                          [](const QJsonObject &o) { return SharedTask::fromJson(o); });
}

QCoro::Task<QList<DunmarCloud::Member>> DunmarCloud::teamMembers()
{
    const auto reply = co_await accountRequest(op("teamMembers"));
    if (!reply)
        co_return {};
    co_return cloud::readList<Member>(reply->value(QLatin1String("members")), Member::fromJson);
}

QCoro::Task<std::optional<DunmarCloud::Offer>> DunmarCloud::peekTeam(QString code)
{
    co_return co_await peek("teamPeek", std::move(code));
}

QCoro::Task<std::optional<DunmarCloud::Offer>> DunmarCloud::peekBoard(QString code)
{
    co_return co_await peek("boardPeek", std::move(code));
}

QCoro::Task<std::optional<DunmarCloud::Offer>> DunmarCloud::peek(const char *operation, QString code)
{
    if (!m_account)
        co_return std::nullopt;
    const auto body = op(operation, {{QStringLiteral("code"), code}});
    const auto reply = co_await request(body);
    if (!reply)
        co_return std::nullopt;
    const auto name = textOf(*reply, "name");
    if (!name)
        co_return std::nullopt;
    Offer offer;
    offer.name = name->left(maxOfferText);
    offer.from = textOf(*reply, "from").value_or(QString()).left(maxOfferText);
    co_return offer;
}

QCoro::Task<std::optional<QString>> DunmarCloud::joinTeam(QString code)
{
    if (!m_account)
        co_return uiText("Облако не подключено");
    const auto body = op("joinTeam", {{QStringLiteral("code"), code}});
    const auto reply = co_await request(body);
    if (reply) {
        applyAccountState(*reply);
        co_return std::nullopt;
    }
    co_return m_lastError.value_or(uiText("Код не подошёл"));
}

QCoro::Task<> DunmarCloud::setProfileName(QString name)
{
    const auto body = op("profile", {{QStringLiteral("name"), name}});
    const auto reply = co_await accountRequest(body);
    if (reply)
        applyAccountState(*reply);
}

QCoro::Task<> DunmarCloud::removeMember(QString memberAccount)
{
    const auto body = op("removeMember", {{QStringLiteral("account"), memberAccount}});
    co_await request(body);
}

QCoro::Task<> DunmarCloud::renameTeam(QString name)
{
    const auto body = op("renameTeam", {{QStringLiteral("name"), name}});
    const auto reply = co_await request(body);
    if (reply)
        applyAccountState(*reply);
}

QCoro::Task<DunmarCloud::TeamBoard> DunmarCloud::teamBoard()
{
    const auto reply = co_await accountRequest(op("teamBoard"));
    if (!reply || !reply->value(QLatin1String("tasks")).isArray())
        co_return {};
    TeamBoard board;
    board.owner = reply->value(QLatin1String("owner")).toBool(false);
    board.tasks = cloud::readList<BoardTask>(reply->value(QLatin1String("tasks")), BoardTask::fromJson);
    co_return board;
}

QCoro::Task<> DunmarCloud::leaveTeam()
{
    const auto reply = co_await accountRequest(op("leaveTeam"));
    if (reply)
        applyAccountState(*reply);
}

QCoro::Task<std::optional<QList<DunmarCloud::SupportThread>>> DunmarCloud::supportInbox()
{
    const auto reply = co_await accountRequest(op("supportInbox"));
    if (!reply)
        co_return std::nullopt;
    co_return cloud::readList<SupportThread>(reply->value(QLatin1String("threads")), SupportThread::fromJson);
}

QCoro::Task<std::optional<QList<DunmarCloud::SupportMessage>>> DunmarCloud::supportThread()
{
    const auto reply = co_await accountRequest(op("supportThread"));
    if (!reply)
        co_return std::nullopt;
    co_return cloud::supportMessageList(*reply);
}

QCoro::Task<std::optional<QList<DunmarCloud::SupportMessage>>> DunmarCloud::supportSend(QString text, QString device)
{
    if (!m_account)
        co_await registerDevice();
    const auto body = op("supportSend", {{QStringLiteral("text"), text}, {QStringLiteral("device"), device}});
    const auto reply = co_await accountRequest(body);
    if (!reply)
        co_return std::nullopt;
    co_return cloud::supportMessageList(*reply);
}

QCoro::Task<std::optional<QList<DunmarCloud::SupportMessage>>>
DunmarCloud::supportOwnerThread(QString userAccount, std::optional<QString> text, bool close)
{
    QJsonObject body = text ? op("supportReply", {{QStringLiteral("text"), *text}})
                            : op(close ? "supportClose" : "supportOwnerThread");
    body.insert(QStringLiteral("account"), userAccount);
    const auto reply = co_await accountRequest(body);
    if (!reply)
        co_return std::nullopt;
    co_return cloud::supportMessageList(*reply);
}

// --- Chat, invitations, blocking and nicknames ---

QCoro::Task<std::optional<DunmarCloud::RoomList>> DunmarCloud::chatRooms()
{
    const auto reply = co_await accountRequest(op("chatRooms"));
    if (!reply)
        co_return std::nullopt;
    RoomList list;
    list.rooms = cloud::readList<ChatRoom>(reply->value(QLatin1String("rooms")), ChatRoom::fromListEntry);
    list.names = textMap(reply->value(QLatin1String("names")));
    list.me = textOf(*reply, "me").value_or(QString());
    co_return list;
}

QCoro::Task<std::optional<DunmarCloud::ChatAccepted>> DunmarCloud::chatAcceptRoom(QString code)
{
    if (!m_account)
        co_await registerDevice();
    const auto body = op("chatAccept", {{QStringLiteral("code"), code}});
    const auto reply = co_await accountRequest(body);
    if (!reply)
        co_return std::nullopt;
    const auto title = textOf(*reply, "title");
    if (!title)
        co_return std::nullopt;
    ChatAccepted out;
    out.title = *title;
    out.room = textOf(*reply, "room");
    co_return out;
}

QCoro::Task<std::optional<QString>> DunmarCloud::chatAccept(QString code)
{
    const auto accepted = co_await chatAcceptRoom(std::move(code));
    co_return accepted ? std::optional<QString>(accepted->title) : std::nullopt;
}

QCoro::Task<std::optional<DunmarCloud::ChatMessage>> DunmarCloud::chatSend(QString room, QString text,
                                                                           std::optional<QString> ref,
                                                                           std::optional<Attach> attach)
{
    QJsonObject body = op("chatSend", {{QStringLiteral("room"), room}, {QStringLiteral("text"), text}});
    if (ref)
        body.insert(QStringLiteral("ref"), *ref);
    if (attach)
        body.insert(QStringLiteral("attach"), attach->toJson());
    const auto reply = co_await accountRequest(body);
    if (!reply)
        co_return std::nullopt;
    co_return ChatMessage::fromJson(reply->value(QLatin1String("message")));
}

QCoro::Task<std::optional<QList<DunmarCloud::ChatMessage>>> DunmarCloud::chatHistory(QString room,
                                                                                     std::optional<QDateTime> after)
{
    QJsonObject body = op("chatHistory", {{QStringLiteral("room"), room}});
    if (after)
        body.insert(QStringLiteral("after"), cloud::formatTime(*after));
    const auto reply = co_await accountRequest(body);
    if (!reply)
        co_return std::nullopt;
    co_return cloud::chatMessageList(reply->value(QLatin1String("messages")));
}

QCoro::Task<std::optional<QMap<QString, QString>>> DunmarCloud::chatReact(QString room, QString id,
                                                                          std::optional<QString> emoji)
{
    const auto body = op("chatReact", {{QStringLiteral("room"), room},
                                                                {QStringLiteral("id"), id},
                                                                {QStringLiteral("emoji"),
                                                                 emoji ? QJsonValue(*emoji) : QJsonValue()}});
    const auto reply = co_await accountRequest(body);
    // A reply without its map says nothing of the message's reactions.
    if (!reply || !reply->value(QLatin1String("reactions")).isObject())
        co_return std::nullopt;
    co_return textMap(reply->value(QLatin1String("reactions")));
}

QCoro::Task<bool> DunmarCloud::chatDelete(QString room, QString id)
{
    const auto body = op("chatDelete", {{QStringLiteral("room"), room}, {QStringLiteral("id"), id}});
    const auto reply = co_await accountRequest(body);
    co_return reply.has_value();
}

QCoro::Task<std::optional<DunmarCloud::ChatRoom>> DunmarCloud::chatGroupCreate(QString title, QStringList members)
{
    const auto body = op("chatGroupCreate", {{QStringLiteral("title"), title}, {QStringLiteral("members"), textArray(members)}});
    const auto reply = co_await accountRequest(body);
    if (!reply)
        co_return std::nullopt;
    const auto room = textOf(*reply, "room");
    if (!room)
        co_return std::nullopt;
    co_return ChatRoom::fromJson(*reply, *room, std::nullopt);
}

QCoro::Task<bool> DunmarCloud::chatGroupLeave(QString group)
{
    const auto body = op("chatGroupLeave", {{QStringLiteral("group"), group}});
    const auto reply = co_await accountRequest(body);
    co_return reply.has_value();
}

QCoro::Task<std::optional<QString>> DunmarCloud::chatInvite()
{
    const auto reply = co_await accountRequest(op("chatInvite"));
    co_return reply ? textOf(*reply, "url") : std::nullopt;
}

QCoro::Task<bool> DunmarCloud::report(QJsonObject body)
{
    const auto reply = co_await accountRequest(std::move(body));
    co_return reply.has_value();
}

QCoro::Task<std::optional<DunmarCloud::Invite>> DunmarCloud::createInvite()
{
    const auto reply = co_await accountRequest(op("chatInvite"));
    if (!reply)
        co_return std::nullopt;
    const auto code = textOf(*reply, "code");
    const auto url = textOf(*reply, "url");
    if (!code || !url)
        co_return std::nullopt;
    co_return Invite{*code, *url};
}

QCoro::Task<std::optional<QMap<QString, QString>>> DunmarCloud::chatInviteStatus(QStringList codes)
{
    if (!m_account || codes.isEmpty())
        co_return std::nullopt;
    const auto body = op("chatInviteStatus", {{QStringLiteral("codes"), textArray(codes.mid(0, 50))}});
    const auto reply = co_await request(body);
    if (!reply)
        co_return std::nullopt;
    co_return textMap(reply->value(QLatin1String("accepted")));
}

QCoro::Task<std::optional<QList<DunmarCloud::BlockedPerson>>> DunmarCloud::blockList()
{
    const auto reply = co_await accountRequest(op("blockList"));
    if (!reply)
        co_return std::nullopt;
    co_return cloud::blockedList(*reply);
}

QCoro::Task<std::optional<QList<DunmarCloud::BlockedPerson>>> DunmarCloud::block(QString person, bool on)
{
    const auto body = op("block", {{QStringLiteral("account"), person}, {QStringLiteral("on"), on}});
    const auto reply = co_await accountRequest(body);
    if (!reply)
        co_return std::nullopt;
    co_return cloud::blockedList(*reply);
}

QCoro::Task<DunmarCloud::WithError<DunmarCloud::ChatRoom>> DunmarCloud::nickChat(QString nick)
{
    const auto body = QJsonObject{{QStringLiteral("nick"), nick}};
    const auto result = co_await call(QStringLiteral("nickChat"), body);
    const auto room = result.reply ? textOf(*result.reply, "room") : std::nullopt;
    if (!room)
        co_return WithError<ChatRoom>{std::nullopt, m_lastError};
    ChatRoom r;
    r.id = *room;
    r.title = textOf(*result.reply, "title").value_or(QString());
    r.kind = QStringLiteral("direct");
    r.account = textOf(*result.reply, "account");
    co_return WithError<ChatRoom>{r, std::nullopt};
}

QCoro::Task<DunmarCloud::WithError<DunmarCloud::NickUser>> DunmarCloud::findNick(QString nick)
{
    const auto body = QJsonObject{{QStringLiteral("nick"), nick}};
    const auto result = co_await call(QStringLiteral("nickFind"), body);
    const auto user = result.reply ? NickUser::fromReply(*result.reply, nick) : std::nullopt;
    if (!user)
        co_return WithError<NickUser>{std::nullopt, m_lastError};
    co_return WithError<NickUser>{user, std::nullopt};
}

QCoro::Task<std::optional<DunmarCloud::NickCheck>> DunmarCloud::checkNick(QString nick)
{
    const auto body = QJsonObject{{QStringLiteral("nick"), nick}};
    const auto result = co_await call(QStringLiteral("nickCheck"), body);
    if (!result.reply)
        co_return std::nullopt;
    co_return NickCheck{result.reply->value(QLatin1String("ok")).toBool(false), textOf(*result.reply, "error")};
}

QCoro::Task<DunmarCloud::WithError<QString>> DunmarCloud::setNick(QString nick)
{
    const auto body = QJsonObject{{QStringLiteral("nick"), nick}};
    const auto result = co_await call(QStringLiteral("nickSet"), body);
    if (!result.reply)
        co_return WithError<QString>{std::nullopt, m_lastError};
    const QString kept = textOf(*result.reply, "nick").value_or(QString());
    m_nick = kept;
    if (auto stored = m_settings->mapValue(stateKey)) {
        QVariant profile = stored->value(QStringLiteral("profile"));
        if (profile.typeId() == QMetaType::QVariantMap) {
            QVariantMap p = profile.toMap();
            p.insert(QStringLiteral("nick"), kept);
            stored->insert(QStringLiteral("profile"), p);
            m_settings->setValue(stateKey, *stored);
        }
    }
    Q_EMIT accountStateChanged();
    co_return WithError<QString>{kept, std::nullopt};
}

// --- Profile cards ---

QCoro::Task<std::optional<DunmarCloud::Profile>> DunmarCloud::setProfile(ProfileEdit edit)
{
    if (!m_account)
        co_await registerDevice();
    const std::optional<QString> own = m_account;
    if (!own)
        co_return std::nullopt;
    QJsonObject body = op("profileSet");
    const std::pair<const char *, const std::optional<QString> *> texts[] = {
        {"name", &edit.name},     {"status", &edit.status}, {"emoji", &edit.emoji},
        {"sticker", &edit.sticker}, {"about", &edit.about},   {"color", &edit.color}};
    for (const auto &[key, value] : texts)
        if (*value)
            body.insert(QLatin1String(key), **value);
    if (edit.hidePresence)
        body.insert(QStringLiteral("hidePresence"), *edit.hidePresence);
    if (edit.schedule)
        body.insert(QStringLiteral("schedule"), edit.schedule->toJson());
    const auto reply = co_await request(body);
    if (!reply || !reply->value(QLatin1String("profile")).isObject())
        co_return std::nullopt;
    if (edit.name && !edit.name->isEmpty() && m_profileName != *edit.name) {
        m_profileName = *edit.name;
        Q_EMIT accountStateChanged();
    }
    co_return Profile::fromJson(*own, reply->value(QLatin1String("profile")).toObject());
}

QCoro::Task<QMap<QString, DunmarCloud::Profile>> DunmarCloud::profiles(QStringList accounts)
{
    const QSet<QString> distinct(accounts.begin(), accounts.end());
    if (!m_account || distinct.isEmpty())
        co_return {};
    QJsonArray asked;
    for (const QString &a : distinct) {
        if (asked.size() == 100)
            break;
        asked.append(a);
    }
    const auto body = op("profiles", {{QStringLiteral("accounts"), asked}});
    const auto reply = co_await request(body);
    if (!reply || !reply->value(QLatin1String("profiles")).isObject())
        co_return {};
    const QJsonObject cards = reply->value(QLatin1String("profiles")).toObject();
    QMap<QString, Profile> out;
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        if (!it.value().isObject())
            co_return {};
        out.insert(it.key(), Profile::fromJson(it.key(), it.value().toObject()));
    }
    co_return out;
}

QCoro::Task<bool> DunmarCloud::setStatus(std::optional<QString> reason, std::optional<QDateTime> until)
{
    QJsonObject body = op("statusSet");
    body.insert(QStringLiteral("reason"), reason ? QJsonValue(*reason) : QJsonValue(QJsonValue::Null));
    if (reason && until)
        body.insert(QStringLiteral("until"), until->toMSecsSinceEpoch());
    const auto reply = co_await accountRequest(body);
    co_return reply.has_value();
}

} // namespace dunmar
