// The operations of the test back end, one handler each, over in-memory state.
#include "backend/TestBackend.h"

#include "cloud/CloudRecords.h"
#include "platform/Clock.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace dunmar::test {

namespace {

// The id both sides of a direct room know it by: "dm:" and the two accounts in order.
QString directRoomId(const QString &a, const QString &b)
{
    return QStringLiteral("dm:") + std::min(a, b) + u':' + std::max(a, b);
}

QJsonObject obj(std::initializer_list<std::pair<QString, QJsonValue>> fields)
{
    QJsonObject o;
    for (const auto &[k, v] : fields)
        o.insert(k, v);
    return o;
}

QString text(const BackendCall &call, const char *key)
{
    return call.body.value(QLatin1String(key)).toString();
}

BackendReply missing(const char *what)
{
    return BackendReply::error(400, QStringLiteral("missing"), QStringLiteral("Нет поля ") + QLatin1String(what));
}

QString now()
{
    return cloud::formatTime(Clock::instance().now());
}

} // namespace

QJsonObject TestBackend::accountState(const QString &id)
{
    Account &a = accounts[id];
    QJsonObject profile = a.profile;
    profile.insert(QStringLiteral("nick"), a.nick);
    QJsonValue team = QJsonValue::Null;
    if (!a.team.isEmpty() && teams.contains(a.team)) {
        const int members = membersOf(a.team);
        QJsonObject t = teams.value(a.team);
        team = obj({{"name", t.value(QLatin1String("name"))},
                    {"seats", t.value(QLatin1String("seats"))},
                    {"owner", t.value(QLatin1String("owner")).toString() == id},
                    {"code", a.team},
                    {"members", members}});
    }
    return obj({{"profile", profile},
                {"team", team},
                {"features", features},
                {"unlimited", !supportOwner.isEmpty() && id == supportOwner},
                {"accountToken", QUuid::createUuidV5(QUuid(), id).toString(QUuid::WithoutBraces)}});
}

int TestBackend::membersOf(const QString &team) const
{
    int members = 0;
    for (const auto &[id, acc] : accounts)
        members += acc.team == team ? 1 : 0;
    return members;
}

void TestBackend::installOperations()
{
    installAccountOperations();
    installTrainingOperations();
    installTaskOperations();
    installTeamOperations();
    installSupportOperations();
    installChatOperations();
    installNickOperations();
    installFileOperations();
    installProfileOperations();
    installVaultOperations();
}

// Device and account
void TestBackend::installAccountOperations()
{
    using A = Access;
    handle(QStringLiteral("register"), A::Device, [this](const BackendCall &c) {
        const QByteArray key = QByteArray::fromBase64(text(c, "publicKey").toLatin1());
        if (key != c.deviceKey)
            return BackendReply::error(400, QStringLiteral("key"), QStringLiteral("Ключ не совпадает с подписью"));
        QString id = accountForKey(key);
        if (id.isEmpty()) {
            id = QStringLiteral("acc-%1").arg(++accountsMade);
            accounts[id].publicKey = key;
            accounts[id].profile.insert(QStringLiteral("signedIn"), signInAccounts);
        }
        QJsonObject reply = accountState(id);
        reply.insert(QStringLiteral("account"), id);
        return BackendReply::ok(reply);
    });
    handle(QStringLiteral("pushToken"), A::Account, [this](const BackendCall &c) {
        pushTokens.insert(c.account, text(c, "token"));
        return BackendReply::ok();
    });
    handle(QStringLiteral("balance"), A::Account, [this](const BackendCall &c) { return BackendReply::ok(accountState(c.account)); });
    handle(QStringLiteral("deleteAccount"), A::Account, [this](const BackendCall &c) {
        accounts.erase(c.account);
        return BackendReply::ok();
    });
}

// Model and training
void TestBackend::installTrainingOperations()
{
    using A = Access;
    handle(QStringLiteral("complete"), A::Account, [this](const BackendCall &c) {
        if (!c.body.value(QLatin1String("maxTokens")).isDouble())
            return missing("maxTokens");
        QJsonObject reply = accountState(c.account);
        reply.insert(QStringLiteral("text"), QStringLiteral("Ответ: ") + text(c, "user"));
        return BackendReply::ok(reply);
    });
    handle(QStringLiteral("contribute"), A::Account, [this](const BackendCall &c) {
        if (text(c, "consent") != consentVersion)
            return BackendReply::error(409, QStringLiteral("consent"), QStringLiteral("Новое согласие"));
        const qint64 n = c.body.value(QLatin1String("items")).toArray().size();
        trainTotal += n;
        return BackendReply::ok(obj({{"accepted", n}}));
    });
    handle(QStringLiteral("forget"), A::Open, [](const BackendCall &) { return BackendReply::ok(); });
    handle(QStringLiteral("trainStats"), A::Open,
           [this](const BackendCall &) { return BackendReply::ok(obj({{"total", trainTotal}, {"goal", 3000}})); });
}

// Shared tasks
void TestBackend::installTaskOperations()
{
    using A = Access;
    handle(QStringLiteral("taskState"), A::Open, [this](const BackendCall &c) {
        const QString code = text(c, "code");
        if (!sharedTasks.contains(code))
            return BackendReply::error(404, QStringLiteral("no_task"), QStringLiteral("Поручение не найдено"));
        sharedTasks[code].insert(QStringLiteral("state"), text(c, "state"));
        return BackendReply::ok();
    });
    handle(QStringLiteral("task"), A::Open, [this](const BackendCall &c) {
        const QString code = text(c, "code");
        if (!sharedTasks.contains(code))
            return BackendReply::error(404, QStringLiteral("no_task"), QStringLiteral("Поручение не найдено"));
        return BackendReply::ok(sharedTasks.value(code));
    });
    handle(QStringLiteral("shareStatus"), A::Account, [this](const BackendCall &c) {
        QJsonObject states;
        for (const QJsonValue &code : c.body.value(QLatin1String("codes")).toArray())
            if (sharedTasks.contains(code.toString()))
                states.insert(code.toString(), sharedTasks.value(code.toString()).value(QLatin1String("state")));
        return BackendReply::ok(obj({{"states", states}}));
    });
    handle(QStringLiteral("unshare"), A::Account, [this](const BackendCall &c) {
        sharedTasks.remove(text(c, "code"));
        return BackendReply::ok();
    });
    handle(QStringLiteral("inbox"), A::Account, [this](const BackendCall &c) {
        QJsonArray tasks;
        for (auto it = sharedTasks.begin(); it != sharedTasks.end(); ++it)
            if (it.value().value(QLatin1String("to")).toString() == c.account) {
                QJsonObject t = it.value();
                t.insert(QStringLiteral("code"), it.key());
                tasks.append(t);
            }
        return BackendReply::ok(obj({{"tasks", tasks}}));
    });
}

// Team
void TestBackend::installTeamOperations()
{
    using A = Access;
    handle(QStringLiteral("joinTeam"), A::Account, [this](const BackendCall &c) {
        const QString code = text(c, "code");
        if (!teams.contains(code))
            return BackendReply::error(404, QStringLiteral("no_team"), QStringLiteral("Команда не найдена"));
        QJsonObject &t = teams[code];
        const qint64 seats = t.value(QLatin1String("seats")).toInteger(0);
        if (seats > 0 && accounts[c.account].team != code && membersOf(code) >= seats)
            return BackendReply::error(409, QStringLiteral("team_full"), QStringLiteral("В команде нет свободных мест"));
        // A team made without an owner goes to the first account that joins it.
        if (t.value(QLatin1String("owner")).toString().isEmpty())
            t.insert(QStringLiteral("owner"), c.account);
        accounts[c.account].team = code;
        joinTeamRoom(code, c.account);
        return BackendReply::ok(accountState(c.account));
    });
    // What an invitation leads to, asked before joining: the team's name and
    // its owner's, if it has one yet.
    handle(QStringLiteral("teamPeek"), A::Account, [this](const BackendCall &c) {
        const QString code = text(c, "code");
        if (!teams.contains(code))
            return BackendReply::error(404, QStringLiteral("no_team"), QStringLiteral("Команда не найдена"));
        const QJsonObject &t = teams[code];
        QJsonObject out{{QStringLiteral("name"), t.value(QLatin1String("name"))}};
        if (const Account *owner = accountOf(t.value(QLatin1String("owner")).toString()))
            out.insert(QStringLiteral("from"), owner->profile.value(QLatin1String("name")));
        return BackendReply::ok(out);
    });
    handle(QStringLiteral("teamMembers"), A::Account, [this](const BackendCall &c) {
        QJsonArray members;
        const QString team = accounts[c.account].team;
        for (const auto &[id, a] : accounts)
            if (!team.isEmpty() && a.team == team)
                members.append(obj({{"account", id},
                                    {"name", a.profile.value(QLatin1String("name"))},
                                    {"owner", teams.value(team).value(QLatin1String("owner")).toString() == id},
                                    {"me", id == c.account}}));
        return BackendReply::ok(obj({{"members", members}}));
    });
    handle(QStringLiteral("profile"), A::Account, [this](const BackendCall &c) {
        accounts[c.account].profile.insert(QStringLiteral("name"), text(c, "name"));
        return BackendReply::ok(accountState(c.account));
    });
    // Only the owner removes and renames, and only within the owner's own team.
    const auto owns = [this](const QString &account) {
        const QString team = accounts[account].team;
        return !team.isEmpty() && teams.contains(team)
               && teams.value(team).value(QLatin1String("owner")).toString() == account;
    };
    handle(QStringLiteral("removeMember"), A::Account, [this, owns](const BackendCall &c) {
        if (!owns(c.account))
            return BackendReply::error(403, QStringLiteral("not_owner"), QStringLiteral("Только руководитель команды"));
        Account *member = accountOf(text(c, "account"));
        if (!member || member->team != accounts[c.account].team || text(c, "account") == c.account)
            return BackendReply::error(404, QStringLiteral("no_member"), QStringLiteral("Нет такого участника"));
        member->team.clear();
        return BackendReply::ok();
    });
    handle(QStringLiteral("renameTeam"), A::Account, [this, owns](const BackendCall &c) {
        if (!owns(c.account))
            return BackendReply::error(403, QStringLiteral("not_owner"), QStringLiteral("Только руководитель команды"));
        teams[accounts[c.account].team].insert(QStringLiteral("name"), text(c, "name"));
        return BackendReply::ok(accountState(c.account));
    });
    // The owner sees every task between members; a member those to or from them.
    // Accounts are named as the board shows them.
    handle(QStringLiteral("teamBoard"), A::Account, [this](const BackendCall &c) {
        const QString team = accounts[c.account].team;
        const bool owner = !team.isEmpty() && teams.value(team).value(QLatin1String("owner")).toString() == c.account;
        const auto nameOf = [this](const QString &id) {
            const Account *a = accountOf(id);
            return a ? a->profile.value(QLatin1String("name")).toString() : id;
        };
        QJsonArray tasks;
        for (auto it = sharedTasks.begin(); it != sharedTasks.end(); ++it) {
            QJsonObject t = it.value();
            const QString from = t.value(QLatin1String("owner")).toString();
            const QString to = t.value(QLatin1String("to")).toString();
            const Account *sender = accountOf(from);
            const Account *assignee = accountOf(to);
            const bool inTeam = !team.isEmpty() && sender && assignee && sender->team == team && assignee->team == team;
            if (!inTeam || (!owner && from != c.account && to != c.account))
                continue;
            t.insert(QStringLiteral("code"), it.key());
            t.insert(QStringLiteral("from"), nameOf(from));
            t.insert(QStringLiteral("to"), nameOf(to));
            tasks.append(t);
        }
        return BackendReply::ok(obj({{"tasks", tasks}, {"owner", owner}}));
    });
    handle(QStringLiteral("leaveTeam"), A::Account, [this](const BackendCall &c) {
        accounts[c.account].team.clear();
        return BackendReply::ok(accountState(c.account));
    });
}

// Chat
void TestBackend::installChatOperations()
{
    using A = Access;
    handle(QStringLiteral("chatInvite"), A::Account, [this](const BackendCall &c) {
        if (chatFault(c.op))
            return chatFaultReply();
        // Codes in the share-code alphabet: "CHAT" and the count in its digits.
        static constexpr char digits[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
        QString code = QStringLiteral("CHAT");
        for (int n = int(inviteCodes.size()) + 1, i = 0; i < 8; ++i, n /= 32)
            code.insert(4, QLatin1Char(digits[n % 32]));
        inviteCodes.insert(code, c.account);
        return BackendReply::ok(obj({{"code", code}, {"url", inviteUrl.value_or(QStringLiteral("https://dunmar.app/m/") + code)}}));
    });
    handle(QStringLiteral("chatAccept"), A::Account, [this](const BackendCall &c) {
        const QString code = text(c, "code");
        if (!inviteCodes.contains(code))
            return BackendReply::error(404, QStringLiteral("no_invite"), QStringLiteral("Приглашение не найдено"));
        if (inviteCodes.value(code) == c.account)
            return BackendReply::error(400, QStringLiteral("own_invite"), QStringLiteral("Это ваше приглашение"));
        if (acceptedInvites.contains(code))
            return BackendReply::error(409, QStringLiteral("invite_used"), QStringLiteral("Приглашение уже принято"));
        acceptedInvites.insert(code, c.account);
        const QString room = directRoomId(inviteCodes.value(code), c.account);
        rooms.insert(room, obj({{"title", inviteCodes.value(code)}, {"kind", "direct"},
                                {"members", QJsonArray{inviteCodes.value(code), c.account}}}));
        return BackendReply::ok(obj({{"title", inviteCodes.value(code)}, {"room", room}}));
    });
    handle(QStringLiteral("chatInviteStatus"), A::Account, [this](const BackendCall &c) {
        QJsonObject accepted;
        for (const QJsonValue &code : c.body.value(QLatin1String("codes")).toArray())
            if (acceptedInvites.contains(code.toString()))
                accepted.insert(code.toString(), acceptedInvites.value(code.toString()));
        return BackendReply::ok(obj({{"accepted", accepted}}));
    });
    auto memberOf = [this](const QString &room, const QString &account) {
        return rooms.contains(room)
            && rooms.value(room).value(QLatin1String("members")).toArray().contains(QJsonValue(account));
    };
    handle(QStringLiteral("chatRooms"), A::Account, [this, memberOf](const BackendCall &c) {
        QJsonArray list;
        for (auto it = rooms.begin(); it != rooms.end(); ++it) {
            if (!memberOf(it.key(), c.account))
                continue;
            QJsonObject entry = roomEntryFor(it.value(), c.account);
            entry.insert(QStringLiteral("room"), it.key());
            // A direct room names the other side for each of its two members.
            if (entry.value(QLatin1String("kind")).toString() == QLatin1String("direct")
                && !entry.contains(QLatin1String("account")))
                for (const QJsonValue &m : entry.value(QLatin1String("members")).toArray())
                    if (m.toString() != c.account)
                        entry.insert(QStringLiteral("account"), m);
            const QJsonArray messages = roomMessages.value(it.key());
            if (!messages.isEmpty())
                entry.insert(QStringLiteral("last"), messages.last());
            list.append(entry);
        }
        QJsonObject names;
        for (const auto &[id, a] : accounts)
            names.insert(id, a.profile.value(QLatin1String("name")));
        return BackendReply::ok(obj({{"rooms", list}, {"names", names}, {"me", c.account}}));
    });
    handle(QStringLiteral("chatSend"), A::Account, [this, memberOf](const BackendCall &c) {
        const QString room = text(c, "room");
        if (!memberOf(room, c.account))
            return BackendReply::error(403, QStringLiteral("room"), QStringLiteral("Нет доступа к комнате"));
        const qint64 age = sendAgeSecs.value(++chatSendCount, 0);
        QJsonObject message = obj({{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                   {"at", cloud::formatTime(Clock::instance().now().addSecs(-age))},
                                   {"sender", c.account},
                                   {"text", text(c, "text")}});
        for (const char *key : {"ref", "attach"})
            if (c.body.contains(QLatin1String(key)))
                message.insert(QLatin1String(key), c.body.value(QLatin1String(key)));
        roomMessages[room].append(message);
        if (onRoomEvent)
            onRoomEvent(room, c.account, obj({{"type", "chat"}, {"room", room}, {"from", c.account}}));
        return BackendReply::ok(obj({{"message", message}}));
    });
    handle(QStringLiteral("chatHistory"), A::Account, [this, memberOf](const BackendCall &c) {
        const QString room = text(c, "room");
        if (!memberOf(room, c.account))
            return BackendReply::error(403, QStringLiteral("room"), QStringLiteral("Нет доступа к комнате"));
        const auto after = c.body.contains(QLatin1String("after")) ? cloud::parseTime(text(c, "after")) : std::nullopt;
        QJsonArray out;
        for (const QJsonValue &m : roomMessages.value(room)) {
            const auto at = cloud::parseTime(m.toObject().value(QLatin1String("at")).toString());
            if (!after || (at && *at > *after))
                out.append(m);
        }
        return BackendReply::ok(obj({{"messages", out}}));
    });
    handle(QStringLiteral("chatReact"), A::Account, [this, memberOf](const BackendCall &c) {
        if (!memberOf(text(c, "room"), c.account))
            return BackendReply::error(403, QStringLiteral("room"), QStringLiteral("Нет доступа к комнате"));
        if (chatReactFault && *chatReactFault == 200)
            return BackendReply::ok();
        if (chatReactFault)
            return BackendReply{*chatReactFault, QJsonObject{{QStringLiteral("code"), QStringLiteral("fault")}}};
        QJsonArray &messages = roomMessages[text(c, "room")];
        for (qsizetype i = 0; i < messages.size(); ++i) {
            QJsonObject m = messages[i].toObject();
            if (m.value(QLatin1String("id")).toString() != text(c, "id"))
                continue;
            QJsonObject reactions = m.value(QLatin1String("reactions")).toObject();
            if (c.body.value(QLatin1String("emoji")).isString())
                reactions.insert(c.account, text(c, "emoji"));
            else
                reactions.remove(c.account);
            m.insert(QStringLiteral("reactions"), reactions);
            messages[i] = m;
            if (onRoomEvent)
                onRoomEvent(text(c, "room"), c.account,
                            obj({{"type", "chatReact"}, {"room", text(c, "room")}, {"id", text(c, "id")},
                                 {"reactions", reactions}}));
            return BackendReply::ok(obj({{"reactions", reactions}}));
        }
        return BackendReply::error(404, QStringLiteral("no_message"), QStringLiteral("Сообщение не найдено"));
    });
    // Only the sender's own messages, within 48 hours; the message becomes
    // its deletion marker, and the room's members hear of it.
    handle(QStringLiteral("chatDelete"), A::Account, [this](const BackendCall &c) {
        if (chatFault(c.op))
            return chatFaultReply();
        QJsonArray &messages = roomMessages[text(c, "room")];
        for (qsizetype i = 0; i < messages.size(); ++i) {
            const QJsonObject m = messages[i].toObject();
            if (m.value(QLatin1String("id")).toString() != text(c, "id"))
                continue;
            if (m.value(QLatin1String("sender")).toString() != c.account)
                return BackendReply::error(403, QStringLiteral("not_yours"),
                                           QStringLiteral("Удалить у всех можно только своё сообщение"));
            const auto at = cloud::parseTime(m.value(QLatin1String("at")).toString());
            if (!at || at->secsTo(Clock::instance().now()) >= 48 * 3600)
                return BackendReply::error(403, QStringLiteral("too_old"),
                                           QStringLiteral("Сообщение старше 48 часов"));
            messages[i] = obj({{"id", text(c, "id")}, {"at", m.value(QLatin1String("at"))},
                               {"sender", c.account}, {"text", ""}, {"ref", "deleted"}});
            if (onRoomEvent)
                onRoomEvent(text(c, "room"), c.account,
                            obj({{"type", "chatDelete"}, {"room", text(c, "room")}, {"id", text(c, "id")}}));
            return BackendReply::ok();
        }
        return BackendReply::error(404, QStringLiteral("no_message"), QStringLiteral("Сообщение не найдено"));
    });
    handle(QStringLiteral("chatGroupCreate"), A::Account, [this](const BackendCall &c) {
        if (chatFault(c.op))
            return chatFaultReply();
        QJsonArray members = c.body.value(QLatin1String("members")).toArray();
        if (!members.contains(QJsonValue(c.account)))
            members.prepend(c.account);
        const QString id = QStringLiteral("group-%1").arg(rooms.size() + 1);
        QJsonObject room = obj({{"title", text(c, "title")}, {"kind", "group"}, {"group", id},
                                {"members", members}, {"owner", c.account}});
        rooms.insert(id, room);
        room.insert(QStringLiteral("room"), id);
        return BackendReply::ok(room);
    });
    handle(QStringLiteral("chatGroupLeave"), A::Account, [this](const BackendCall &c) {
        if (chatFault(c.op))
            return chatFaultReply();
        const QString group = text(c, "group");
        if (rooms.contains(group)) {
            QJsonArray members = rooms[group].value(QLatin1String("members")).toArray();
            for (qsizetype i = members.size() - 1; i >= 0; --i)
                if (members[i].toString() == c.account)
                    members.removeAt(i);
            rooms[group].insert(QStringLiteral("members"), members);
        }
        return BackendReply::ok();
    });
    auto blockReply = [this](const QString &account) {
        QJsonArray list;
        for (const QString &other : blocked.value(account))
            list.append(obj({{"account", other}, {"name", accounts[other].profile.value(QLatin1String("name"))}}));
        return BackendReply::ok(obj({{"blocked", list}}));
    };
    handle(QStringLiteral("blockList"), A::Account, [blockReply](const BackendCall &c) { return blockReply(c.account); });
    handle(QStringLiteral("block"), A::Account, [this, blockReply](const BackendCall &c) {
        if (c.body.value(QLatin1String("on")).toBool())
            blocked[c.account].insert(text(c, "account"));
        else
            blocked[c.account].remove(text(c, "account"));
        return blockReply(c.account);
    });
}

// Nicknames
void TestBackend::installNickOperations()
{
    using A = Access;
    auto ownerOfNick = [this](const QString &nick) -> QString {
        for (const auto &[id, a] : accounts)
            if (!nick.isEmpty() && a.nick == nick)
                return id;
        return {};
    };
    handle(QStringLiteral("nickCheck"), A::Account, [ownerOfNick](const BackendCall &c) {
        const QString nick = text(c, "nick");
        if (nick.size() < 3)
            return BackendReply::ok(obj({{"ok", false}, {"error", QStringLiteral("Слишком короткий")}}));
        const QString owner = ownerOfNick(nick);
        return BackendReply::ok(obj({{"ok", owner.isEmpty() || owner == c.account}}));
    });
    handle(QStringLiteral("nickSet"), A::Account, [this, ownerOfNick](const BackendCall &c) {
        const QString nick = text(c, "nick").toLower();
        const QString owner = ownerOfNick(nick);
        if (!owner.isEmpty() && owner != c.account)
            return BackendReply::error(409, QStringLiteral("taken"), QStringLiteral("Ник занят"));
        accounts[c.account].nick = nick;
        return BackendReply::ok(obj({{"nick", nick}}));
    });
    handle(QStringLiteral("nickFind"), A::Account, [this, ownerOfNick](const BackendCall &c) {
        const QString owner = ownerOfNick(text(c, "nick"));
        if (owner.isEmpty())
            return BackendReply::error(404, QStringLiteral("no_nick"), QStringLiteral("Никого с таким ником"));
        const Account &a = accounts[owner];
        return BackendReply::ok(obj({{"user", obj({{"account", owner}, {"nick", a.nick},
                                                   {"name", a.profile.value(QLatin1String("name"))}})},
                                     {"contact", false}}));
    });
    handle(QStringLiteral("nickChat"), A::Account, [this, ownerOfNick](const BackendCall &c) {
        const QString owner = ownerOfNick(text(c, "nick"));
        if (owner.isEmpty())
            return BackendReply::error(404, QStringLiteral("no_nick"), QStringLiteral("Никого с таким ником"));
        const QString room = directRoomId(c.account, owner);
        if (!rooms.contains(room))
            rooms.insert(room, obj({{"title", accounts[owner].nick}, {"kind", "direct"}, {"members", QJsonArray{c.account, owner}}}));
        return BackendReply::ok(obj({{"room", room}, {"title", accounts[owner].nick}, {"account", owner}}));
    });
}

// Files: storage addresses carry the key, hex-coded
void TestBackend::installFileOperations()
{
    using A = Access;
    handle(QStringLiteral("fileUpload"), A::Account, [this](const BackendCall &c) {
        if (text(c, "scope").isEmpty() || text(c, "name").isEmpty())
            return missing("scope");
        const QString key = QStringLiteral("%1/%2/%3/%4")
                                .arg(text(c, "scope"), text(c, "target"), QUuid::createUuid().toString(QUuid::Id128),
                                     text(c, "name"));
        return BackendReply::ok(
            obj({{"key", key}, {"put", storageUrl(QStringLiteral("put/") + QString::fromLatin1(key.toUtf8().toHex()))}}));
    });
    handle(QStringLiteral("fileGet"), A::Account, [this](const BackendCall &c) {
        const QString key = text(c, "key");
        return BackendReply::ok(obj({{"url", storageUrl(QStringLiteral("get/") + QString::fromLatin1(key.toUtf8().toHex()))}}));
    });
}

// Profile cards
void TestBackend::installProfileOperations()
{
    using A = Access;
    handle(QStringLiteral("profileSet"), A::Account, [this](const BackendCall &c) {
        QJsonObject &card = accounts[c.account].card;
        for (auto it = c.body.begin(); it != c.body.end(); ++it)
            if (it.key() != QLatin1String("op") && it.key() != QLatin1String("lang"))
                card.insert(it.key(), it.value());
        return BackendReply::ok(obj({{"profile", card}}));
    });
    handle(QStringLiteral("profiles"), A::Account, [this](const BackendCall &c) {
        const QJsonArray asked = c.body.value(QLatin1String("accounts")).toArray();
        if (asked.size() > 100)
            return BackendReply::error(413, QStringLiteral("too_many"), QStringLiteral("Не больше 100"));
        QJsonObject cards;
        const qint64 nowMs = Clock::instance().now().toMSecsSinceEpoch();
        for (const QJsonValue &id : asked)
            if (Account *a = accountOf(id.toString())) {
                QJsonObject card = a->card;
                // The account's own name and nickname travel with its card.
                if (!card.contains(QLatin1String("name")))
                    card.insert(QStringLiteral("name"), a->profile.value(QLatin1String("name")));
                if (!a->nick.isEmpty())
                    card.insert(QStringLiteral("nick"), a->nick);
                const QJsonObject away = card.value(QLatin1String("away")).toObject();
                if (away.value(QLatin1String("until")).toDouble() <= double(nowMs))
                    card.remove(QStringLiteral("away"));
                // Presence from the last request, unless a test has set it.
                if (!card.value(QLatin1String("hidePresence")).toBool() && a->lastSeenMs
                    && !card.contains(QLatin1String("online"))) {
                    card.insert(QStringLiteral("online"), nowMs - *a->lastSeenMs < onlineMs);
                    card.insert(QStringLiteral("lastSeen"), *a->lastSeenMs);
                }
                cards.insert(id.toString(), card);
            }
        return BackendReply::ok(obj({{"profiles", cards}}));
    });
    // The away state: a reason with its end, or a null reason when back.
    handle(QStringLiteral("statusSet"), A::Account, [this](const BackendCall &c) {
        QJsonObject &card = accounts[c.account].card;
        const QJsonValue reason = c.body.value(QLatin1String("reason"));
        if (reason.isNull()) {
            card.remove(QStringLiteral("away"));
            return BackendReply::ok();
        }
        const QJsonValue until = c.body.value(QLatin1String("until"));
        if (!reason.isString() || !until.isDouble())
            return missing("until");
        card.insert(QStringLiteral("away"), obj({{"reason", reason}, {"until", until}}));
        return BackendReply::ok();
    });
    // The account's away state as "statusSet" left it; none when back.
    handle(QStringLiteral("statusGet"), A::Account, [this](const BackendCall &c) {
        const QJsonValue away = accounts[c.account].card.value(QLatin1String("away"));
        return away.isObject() ? BackendReply::ok(obj({{"status", away}})) : BackendReply::ok();
    });
}

// Vault key id
void TestBackend::installVaultOperations()
{
    using A = Access;
    handle(QStringLiteral("vaultKey"), A::Account, [this](const BackendCall &c) {
        Account &a = accounts[c.account];
        const QJsonValue set = c.body.value(QLatin1String("set"));
        if (set.isString()) {
            static const QRegularExpression id(QStringLiteral("^[0-9a-f]{16}$"));
            if (!id.match(set.toString()).hasMatch())
                return BackendReply::error(400, QStringLiteral("key_id"), QStringLiteral("Неверный ключ"));
            if (!a.vaultKeyId || c.body.value(QLatin1String("replace")).toBool())
                a.vaultKeyId = set.toString();
        }
        return a.vaultKeyId ? BackendReply::ok(obj({{"keyId", *a.vaultKeyId}})) : BackendReply::ok();
    });
}

} // namespace dunmar::test
