// Each family of typed operations against the test back end.
#include "CloudTestSupport.h"

#include <QJsonDocument>

using namespace dunmar;
using namespace dunmar::test;

namespace {
QJsonObject sentBody(const TestBackend &backend, const char *op)
{
    const ReceivedRequest *r = backend.last(QLatin1String(op));
    return r ? QJsonDocument::fromJson(r->body).object() : QJsonObject();
}
} // namespace

class Operations : public CloudFixture
{
};

TEST_F(Operations, ModelAnswersThroughTheTextModelInterfaceAndHooks)
{
    TextModel &model = *cloud;
    EXPECT_FALSE(settle(model.complete(QStringLiteral("s"), QStringLiteral("u"), 10))); // no account: silent
    EXPECT_TRUE(backend.received.isEmpty());
    registered();
    QStringList answered;
    cloud->onAnswer = [&](const QString &, const QString &user, const QString &answer) { answered << user << answer; };
    const auto text = settle(model.complete(QStringLiteral("s"), QStringLiteral("привет"), 10));
    EXPECT_EQ(text, QStringLiteral("Ответ: привет"));
    EXPECT_EQ(answered, (QStringList{"привет", "Ответ: привет"}));
    const QJsonObject body = sentBody(backend, "complete");
    EXPECT_DOUBLE_EQ(body.value("temperature").toDouble(), double(0.2f));
    EXPECT_EQ(body.value("maxTokens").toInt(), 10);
    EXPECT_TRUE(backend.last(QStringLiteral("complete"))->headers.contains("x-dunmar-account"));

    cloud->mayAnswer = [] { return false; };
    const int before = int(backend.received.size());
    EXPECT_FALSE(settle(model.complete(QStringLiteral("s"), QStringLiteral("u"), 10, 0.5f)));
    EXPECT_EQ(cloud->lastError(), QStringLiteral("Облачный ИИ выключен — Настройки → Конфиденциальность"));
    EXPECT_EQ(backend.received.size(), before);
}

TEST_F(Operations, TrainingContributionsAndStatistics)
{
    registered();
    const auto accepted = settle(cloud->contribute(QStringLiteral("c1"), backend.consentVersion, QJsonArray{QJsonObject{{"q", "a"}}}));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->accepted, 1);
    const auto stale = settle(cloud->contribute(QStringLiteral("c1"), QStringLiteral("2020-01-01"), {}));
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->error, QStringLiteral("new"));
    backend.failNext(500, 3);
    EXPECT_FALSE(settle(cloud->contribute(QStringLiteral("c1"), backend.consentVersion, {})));
    const auto stats = settle(cloud->trainStats());
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->total, 1);
    EXPECT_EQ(stats->goal, 3000);
    EXPECT_FALSE(backend.last(QStringLiteral("trainStats"))->headers.contains("x-dunmar-sig"));
}

TEST_F(Operations, SharedTasksTeamAndSupport)
{
    const QString me = registered();
    backend.sharedTasks.insert(QStringLiteral("CODE"),
                               QJsonObject{{"title", "Отчёт"}, {"due", "2026-12-20"}, {"to", me}, {"owner", me}});
    backend.sharedTasks.insert(QStringLiteral("BAD"), QJsonObject{{"to", me}});
    const auto task = settle(cloud->sharedTask(QStringLiteral("CODE")));
    ASSERT_TRUE(task);
    EXPECT_EQ(task->code, "CODE");
    EXPECT_TRUE(task->due);
    EXPECT_FALSE(backend.last(QStringLiteral("task"))->headers.contains("x-dunmar-sig"));
    settle(cloud->setTaskState(QStringLiteral("CODE"), QStringLiteral("accepted")));
    EXPECT_EQ(settle(cloud->shareStatus({QStringLiteral("CODE")})).value(QStringLiteral("CODE")), "accepted");
    EXPECT_TRUE(settle(cloud->shareStatus({})).isEmpty());
    const auto inbox = settle(cloud->inbox());
    ASSERT_EQ(inbox.size(), 1); // the task without a title is left out
    EXPECT_EQ(inbox.first().title, QStringLiteral("Отчёт"));

    EXPECT_EQ(settle(cloud->joinTeam(QStringLiteral("NOPE"))), QStringLiteral("Команда не найдена"));
    backend.teams.insert(QStringLiteral("TEAM1"), QJsonObject{{"name", "Ромашка"}, {"owner", me}});
    EXPECT_EQ(settle(cloud->joinTeam(QStringLiteral("TEAM1"))), std::nullopt);
    ASSERT_TRUE(cloud->team());
    EXPECT_EQ(cloud->team()->name, QStringLiteral("Ромашка"));
    EXPECT_TRUE(cloud->team()->owner);
    settle(cloud->renameTeam(QStringLiteral("Лютик")));
    EXPECT_EQ(cloud->teamName(), QStringLiteral("Лютик"));
    settle(cloud->setProfileName(QStringLiteral("Анна")));
    EXPECT_EQ(cloud->profileName(), QStringLiteral("Анна"));
    const auto members = settle(cloud->teamMembers());
    ASSERT_EQ(members.size(), 1);
    EXPECT_TRUE(members.first().me);
    const auto board = settle(cloud->teamBoard());
    EXPECT_TRUE(board.owner);
    EXPECT_EQ(board.tasks.size(), 1);
    settle(cloud->leaveTeam());
    EXPECT_FALSE(cloud->team());

    const auto sent = settle(cloud->supportSend(QStringLiteral("Помогите"), QStringLiteral("Linux")));
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->size(), 1);
    EXPECT_FALSE(sent->first().fromOwner);
    EXPECT_FALSE(settle(cloud->supportInbox())); // not the support owner: none, not empty
    backend.supportOwner = me;
    const auto threads = settle(cloud->supportInbox());
    ASSERT_TRUE(threads);
    EXPECT_EQ(threads->size(), 1);
    const auto replied = settle(cloud->supportOwnerThread(me, QStringLiteral("Ответ"), true));
    ASSERT_TRUE(replied);
    EXPECT_EQ(replied->size(), 2);
    EXPECT_TRUE(replied->last().fromOwner);
    EXPECT_EQ(backend.count(QStringLiteral("supportReply")), 1);
    settle(cloud->supportOwnerThread(me, std::nullopt, false));
    EXPECT_EQ(backend.count(QStringLiteral("supportOwnerThread")), 1);
}

TEST_F(Operations, ChatInvitationsBlockingAndNicknames)
{
    const QString me = registered();
    const auto invite = settle(cloud->createInvite());
    ASSERT_TRUE(invite);
    EXPECT_EQ(DunmarCloud::parseChatLink(QUrl(invite->url)), invite->code);
    // A second person accepts and the two chat.
    MemoryKeychain otherKeys;
    SettingsSuite otherSettings(QStringLiteral("other"), home.path() + QStringLiteral("/other.json"));
    otherSettings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
    DunmarCloud other(&otherSettings, &otherKeys);
    other.setSslConfiguration(backend.clientConfiguration());
    EXPECT_EQ(settle(other.chatAccept(invite->code)), me); // registers on the way
    ASSERT_TRUE(other.account());
    EXPECT_EQ(settle(cloud->chatInviteStatus({invite->code}))->value(invite->code), *other.account());

    const auto rooms = settle(cloud->chatRooms());
    ASSERT_TRUE(rooms);
    ASSERT_EQ(rooms->rooms.size(), 1);
    EXPECT_EQ(rooms->me, me);
    const QString room = rooms->rooms.first().id;
    const auto sent = settle(cloud->chatSend(room, QStringLiteral("привет")));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sentBody(backend, "chatSend").keys(), (QStringList{"lang", "op", "room", "text"}));
    const auto history = settle(other.chatHistory(room));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->size(), 1);
    EXPECT_FALSE(sentBody(backend, "chatHistory").contains("after"));
    settle(other.chatHistory(room, sent->at));
    EXPECT_EQ(sentBody(backend, "chatHistory").value("after").toString(), cloud::formatTime(sent->at));
    const auto reactions = settle(other.chatReact(room, sent->id, QStringLiteral("👍")));
    ASSERT_TRUE(reactions);
    EXPECT_EQ(reactions->value(*other.account()), QStringLiteral("👍"));
    settle(other.chatReact(room, sent->id, std::nullopt));
    EXPECT_TRUE(sentBody(backend, "chatReact").value("emoji").isNull());
    EXPECT_TRUE(settle(cloud->chatDelete(room, sent->id)));
    EXPECT_FALSE(settle(cloud->chatSend(QStringLiteral("not-mine"), QStringLiteral("x"))));

    const auto group = settle(cloud->chatGroupCreate(QStringLiteral("Группа"), {*other.account()}));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->kind, "group");
    ASSERT_TRUE(group->group);
    EXPECT_TRUE(settle(other.chatGroupLeave(*group->group)));

    const auto blocked = settle(cloud->block(*other.account(), true));
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->size(), 1);
    EXPECT_EQ(settle(cloud->blockList())->size(), 1);
    EXPECT_TRUE(settle(cloud->block(*other.account(), false))->isEmpty());

    const auto check = settle(cloud->checkNick(QStringLiteral("ab")));
    ASSERT_TRUE(check);
    EXPECT_FALSE(check->free);
    EXPECT_EQ(check->error, QStringLiteral("Слишком короткий"));
    const auto [kept, setError] = settle(cloud->setNick(QStringLiteral("Anna")));
    EXPECT_EQ(kept, QStringLiteral("anna"));
    EXPECT_EQ(cloud->nick(), QStringLiteral("anna"));
    EXPECT_EQ(settings()->mapValue(DunmarCloud::stateKey)->value("profile").toMap().value("nick"), "anna");
    const auto [taken, takenError] = settle(other.setNick(QStringLiteral("anna")));
    EXPECT_FALSE(taken);
    EXPECT_EQ(takenError, QStringLiteral("Ник занят"));
    const auto [found, findError] = settle(other.findNick(QStringLiteral("anna")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->account, me);
    const auto [direct, chatError] = settle(other.nickChat(QStringLiteral("anna")));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->kind, "direct");
    EXPECT_EQ(direct->account, me);
    // The pair's one room, named as the user card names it: "dm:", then "acc-1" (me) before "acc-2".
    EXPECT_EQ(direct->id, QStringLiteral("dm:%1:%2").arg(me, *other.account()));
    ASSERT_TRUE(settle(other.chatSend(direct->id, QStringLiteral("e2c1:x"))));
    const auto again = settle(other.nickChat(QStringLiteral("anna"))).first;
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, direct->id);
    // The earlier message deleted for everyone stays as its marker.
    const auto roomHistory = settle(other.chatHistory(direct->id));
    ASSERT_TRUE(roomHistory);
    ASSERT_EQ(roomHistory->size(), 2) << "the same room, with its message";
    EXPECT_EQ(roomHistory->at(0).ref, QStringLiteral("deleted"));
    EXPECT_EQ(roomHistory->at(1).text, QStringLiteral("e2c1:x"));
    const auto [nobody, nobodyError] = settle(other.findNick(QStringLiteral("nobody")));
    EXPECT_FALSE(nobody);
    EXPECT_EQ(nobodyError, QStringLiteral("Никого с таким ником"));
}

TEST_F(Operations, ChatOperationsWithoutAccountSendNothing)
{
    EXPECT_FALSE(settle(cloud->chatRooms()));
    EXPECT_FALSE(settle(cloud->chatSend(QStringLiteral("r"), QStringLiteral("x"))));
    EXPECT_FALSE(settle(cloud->chatDelete(QStringLiteral("r"), QStringLiteral("x"))));
    EXPECT_FALSE(settle(cloud->chatInviteStatus({QStringLiteral("A")})));
    EXPECT_EQ(settle(cloud->joinTeam(QStringLiteral("T"))), QStringLiteral("Облако не подключено"));
    EXPECT_TRUE(settle(cloud->profiles({QStringLiteral("a")})).isEmpty());
    EXPECT_TRUE(backend.received.isEmpty());
    // Never-skipped operations go out unsigned.
    settle(cloud->removeMember(QStringLiteral("x")));
    EXPECT_FALSE(backend.last(QStringLiteral("removeMember"))->headers.contains("x-dunmar-sig"));
}

TEST_F(Operations, InviteStatusSendsTheFirstFiftyCodes)
{
    registered();
    QStringList codes;
    for (int i = 0; i < 51; ++i)
        codes << QStringLiteral("C%1").arg(i);
    settle(cloud->chatInviteStatus(codes));
    EXPECT_EQ(sentBody(backend, "chatInviteStatus").value("codes").toArray().size(), 50);
}

TEST_F(Operations, ProfileCards)
{
    const QString me = registered();
    DunmarCloud::ProfileEdit edit;
    edit.schedule = DunmarCloud::Hours{{6, 2, 4}, 540, 1080, QStringLiteral("Europe/Moscow")};
    const auto card = settle(cloud->setProfile(edit));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->account, me);
    ASSERT_TRUE(card->schedule);
    EXPECT_EQ(card->schedule->days, (QList<int>{2, 4, 6}));
    EXPECT_EQ(sentBody(backend, "profileSet").keys(), (QStringList{"lang", "op", "schedule"}));
    EXPECT_EQ(sentBody(backend, "profileSet").value("schedule").toObject().keys(), (QStringList{"d", "e", "s", "tz"}));

    DunmarCloud::ProfileEdit named;
    named.name = QString();
    named.status = QStringLiteral("в отпуске");
    settle(cloud->setProfile(named));
    EXPECT_TRUE(sentBody(backend, "profileSet").value("name").isString());
    EXPECT_EQ(cloud->profileName(), QString());

    const auto cards = settle(cloud->profiles({me, me, QStringLiteral("stranger")}));
    EXPECT_EQ(sentBody(backend, "profiles").value("accounts").toArray().size(), 2);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.value(me).status, QStringLiteral("в отпуске"));
    QStringList many;
    for (int i = 0; i < 150; ++i)
        many << QStringLiteral("a%1").arg(i);
    settle(cloud->profiles(many));
    EXPECT_EQ(sentBody(backend, "profiles").value("accounts").toArray().size(), 100);

    backend.handle(QStringLiteral("profiles"), TestBackend::Access::Account, [](const BackendCall &) {
        return BackendReply::ok(QJsonObject{{"profiles", QJsonObject{{"a", QJsonObject{}}, {"b", "string"}}}});
    });
    EXPECT_TRUE(settle(cloud->profiles({QStringLiteral("a")})).isEmpty());
}

TEST_F(Operations, BreakStatusReachesTheCardAndEnds)
{
    EXPECT_FALSE(settle(cloud->setStatus(QStringLiteral("coffee"), clock->now().addSecs(900))));
    EXPECT_EQ(backend.count(QStringLiteral("statusSet")), 0); // no account: nothing sent
    const QString me = registered();
    const QDateTime until = QDateTime::fromMSecsSinceEpoch(clock->now().toMSecsSinceEpoch() + 15 * 60'000, QTimeZone::utc());
    ASSERT_TRUE(settle(cloud->setStatus(QStringLiteral("coffee"), until)));
    EXPECT_EQ(sentBody(backend, "statusSet").value("reason"), QStringLiteral("coffee"));
    EXPECT_EQ(qint64(sentBody(backend, "statusSet").value("until").toDouble()), until.toMSecsSinceEpoch());
    auto cards = settle(cloud->profiles({me}));
    EXPECT_EQ(cards.value(me).awayUntil, until);
    EXPECT_EQ(cards.value(me).online, true); // its own request a moment ago

    ASSERT_TRUE(settle(cloud->setStatus(std::nullopt, std::nullopt)));
    const QJsonObject back = sentBody(backend, "statusSet");
    EXPECT_TRUE(back.value("reason").isNull());
    EXPECT_FALSE(back.contains("until"));
    cards = settle(cloud->profiles({me}));
    EXPECT_FALSE(cards.value(me).awayUntil);

    // A break that has run out is no longer shown; a refused request is false.
    settle(cloud->setStatus(QStringLiteral("coffee"), until));
    clock->advance(16 * 60'000);
    cards = settle(cloud->profiles({me}));
    EXPECT_FALSE(cards.value(me).awayUntil);
    backend.failNext(500, 3);
    EXPECT_FALSE(settle(cloud->setStatus(QStringLiteral("coffee"), until)));
}
