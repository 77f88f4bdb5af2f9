#include "ChatRoomTestSupport.h"

#include "cloud/SecondClient.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace dunmar;
using namespace dunmar::test;

namespace {
const QString heart = QStringLiteral("\u2764\uFE0F");
const QString notSent = QStringLiteral("Реакция не ушла — проверьте интернет");

// Diagnostics lines while it lives.
struct LogLines {
    QStringList lines;
    LogLines()
    {
        platform::setLogSink([this](const QString &line) { lines.append(line); });
    }
    ~LogLines() { platform::setLogSink({}); }
    int about(const QString &word) const { return int(lines.filter(word).size()); }
};
} // namespace

class ChatRoomReactionsTest : public ChatRoomFixture
{
protected:
    std::unique_ptr<ChatRoomModel> openWith(QJsonObject first)
    {
        room = makeRoom();
        backend.roomMessages[roomId] = QJsonArray{first, message("b", 2, me, "два")};
        auto model = makeModel(room);
        settle(model->openRoom());
        return model;
    }
    QMap<QString, QString> reactionsOf(const ChatRoomModel &model, const QString &id) const
    {
        for (const auto &m : model.messages())
            if (m.id == id)
                return m.reactions;
        return {};
    }
    QMap<QString, QString> storedReactions(const QString &id) const
    {
        QMap<QString, QString> out;
        for (const QJsonValue &v : backend.roomMessages.value(roomId))
            if (v.toObject().value("id").toString() == id) {
                const QJsonObject r = v.toObject().value("reactions").toObject();
                for (auto it = r.begin(); it != r.end(); ++it)
                    out.insert(it.key(), it.value().toString());
            }
        return out;
    }
    QJsonObject withReactions(QJsonObject m, const QJsonObject &reactions)
    {
        m.insert("reactions", reactions);
        return m;
    }
    cloud::ChatRoom room;
};

TEST_F(ChatRoomReactionsTest, AChoiceShowsAtOnceAndTheAnswerIsKept)
{
    auto model = openWith(withReactions(message("a", 1, "bob", "раз"), {{"bob", heart}}));
    model->reactToMessage("a", "👍");
    // Shown before the back end answered.
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{"bob", heart}, {me, "👍"}}));
    EXPECT_EQ(model->reactSeq("a"), 1);
    ASSERT_TRUE(until([&] { return backend.count("chatReact") == 1 && storedReactions("a").contains(me); }));
    EXPECT_EQ(backend.last("chatReact")->op, "chatReact");
    EXPECT_EQ(storedReactions("a"), (QMap<QString, QString>{{"bob", heart}, {me, "👍"}}));
    // The same emoji again takes it off, sent as null.
    model->reactToMessage("a", "👍");
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{"bob", heart}}));
    ASSERT_TRUE(until([&] { return backend.count("chatReact") == 2 && !storedReactions("a").contains(me); }));
    const QJsonObject body = QJsonDocument::fromJson(backend.last("chatReact")->body).object();
    EXPECT_TRUE(body.value("emoji").isNull());
    EXPECT_EQ(body.value("id").toString(), "a");
    EXPECT_EQ(body.value("room").toString(), roomId);
    EXPECT_EQ(model->reactSeq("a"), 2);
    EXPECT_TRUE(nav.notice().text.isEmpty());
}

TEST_F(ChatRoomReactionsTest, AnAnswerEqualToTheShownMapChangesNothing)
{
    auto model = openWith(message("a", 1, "bob", "раз"));
    QSignalSpy changes(model.get(), &ChatRoomModel::messagesChanged);
    model->reactToMessage("a", "😂");
    EXPECT_EQ(changes.count(), 1);
    ASSERT_TRUE(until([&] { return storedReactions("a").contains(me); }));
    for (int i = 0; i < 5; ++i)
        clock->advance(100), QCoreApplication::processEvents();
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ChatRoomReactionsTest, OnlyTheAnswerToTheLatestChangeCounts)
{
    auto model = openWith(message("a", 1, "bob", "раз"));
    // The first change waits at the back end; the second goes through.
    backend.holdNext(1);
    model->reactToMessage("a", "👍");
    ASSERT_TRUE(until([&] { return backend.heldCount() == 1; }));
    model->reactToMessage("a", "😂");
    EXPECT_EQ(model->reactSeq("a"), 2);
    ASSERT_TRUE(until([&] { return backend.count("chatReact") == 2 && storedReactions("a").value(me) == "😂"; }));
    // The first answer comes last and holds no map: dropped, nothing rolled back.
    backend.releaseHeld();
    for (int i = 0; i < 10; ++i)
        clock->advance(100), QCoreApplication::processEvents();
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{me, "😂"}}));
    EXPECT_TRUE(nav.notice().text.isEmpty());
}

TEST_F(ChatRoomReactionsTest, AFailedSecondChangeRestoresTheMapBeforeIt)
{
    auto model = openWith(withReactions(message("a", 1, "bob", "раз"), {{"bob", heart}}));
    backend.holdNext(1);
    model->reactToMessage("a", "👍");
    ASSERT_TRUE(until([&] { return backend.heldCount() == 1; }));
    backend.failNext(403);
    model->reactToMessage("a", "😮");
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{"bob", heart}, {me, "😮"}}));
    ASSERT_TRUE(until([&] { return !nav.notice().text.isEmpty(); }));
    // The map before the second change, the client's own error as the text.
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{"bob", heart}, {me, "👍"}}));
    EXPECT_EQ(nav.notice().icon, "exclamationmark.triangle");
    EXPECT_EQ(nav.notice().text, QStringLiteral("Облако ответило ошибкой 403"));
    backend.releaseHeld();
    for (int i = 0; i < 10; ++i)
        clock->advance(100), QCoreApplication::processEvents();
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{"bob", heart}, {me, "👍"}}));
}

TEST_F(ChatRoomReactionsTest, AnAnswerWithoutAMapRollsBackWithTheRoomsText)
{
    auto model = openWith(withReactions(message("a", 1, "bob", "раз"), {{"bob", heart}, {me, "😢"}}));
    backend.chatReactFault = 200;
    model->reactToMessage("a", "🙏");
    EXPECT_EQ(reactionsOf(*model, "a").value(me), QStringLiteral("🙏"));
    ASSERT_TRUE(until([&] { return !nav.notice().text.isEmpty(); }));
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{"bob", heart}, {me, "😢"}}));
    EXPECT_EQ(nav.notice().text, notSent);
}

TEST_F(ChatRoomReactionsTest, WithoutAClientTheChangeRollsBack)
{
    auto model = openWith(message("a", 1, "bob", "раз"));
    model->setCloud(nullptr);
    model->reactToMessage("a", heart);
    ASSERT_TRUE(until([&] { return !nav.notice().text.isEmpty(); }));
    EXPECT_TRUE(reactionsOf(*model, "a").isEmpty());
    EXPECT_EQ(nav.notice().text, notSent);
}

TEST_F(ChatRoomReactionsTest, TheQuickReactionFollowsTheSetting)
{
    struct Case {
        const char *what;
        std::optional<QString> stored;
        QString put;
    };
    const QList<Case> cases{
        {"the heart without a setting", std::nullopt, heart},
        {"one of the six", QStringLiteral("👍"), QStringLiteral("👍")},
        {"another emoji gives the heart", QStringLiteral("🐱"), heart},
    };
    auto model = openWith(message("a", 1, "bob", "раз"));
    int sent = 0;
    for (const Case &c : cases) {
        if (c.stored)
            settings()->setValue("chatQuickReaction", *c.stored);
        else
            settings()->remove("chatQuickReaction");
        model->quickReact("a");
        EXPECT_EQ(reactionsOf(*model, "a").value(me), c.put) << c.what;
        ++sent;
        ASSERT_TRUE(until([&] { return backend.count("chatReact") == sent && storedReactions("a").value(me) == c.put; }))
            << c.what;
        // Again: the same reaction comes off.
        model->quickReact("a");
        EXPECT_FALSE(reactionsOf(*model, "a").contains(me)) << c.what;
        ++sent;
        ASSERT_TRUE(until([&] { return backend.count("chatReact") == sent && !storedReactions("a").contains(me); }))
            << c.what;
    }
    // A message the room does not hold: nothing is sent.
    model->quickReact("nope");
    model->reactToMessage("nope", heart);
    EXPECT_EQ(backend.count("chatReact"), sent);
}

TEST_F(ChatRoomReactionsTest, ForeignAccountsAndLongValuesAreLeftOutWithOneLine)
{
    auto model = openWith(withReactions(message("a", 1, "bob", "раз"),
                                        {{"mallory", "😂"}, {"bob", "<b>длинный текст</b>"}}));
    LogLines log;
    model->reactToMessage("a", heart);
    ASSERT_TRUE(until([&] { return backend.count("chatReact") == 1 && log.about("реакции") == 1; }));
    for (int i = 0; i < 5; ++i)
        clock->advance(100), QCoreApplication::processEvents();
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{me, heart}}));
    EXPECT_EQ(log.about("реакции"), 1);
    EXPECT_TRUE(log.lines.first().contains("2")) << log.lines.first().toStdString();
    // A frame too: the foreign entry goes, the rest replaces the map; one line.
    model->handleRealtimeEvent(QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "a"},
                                           {"reactions", QJsonObject{{"bob", "👍"}, {"eve", "👍"}}}});
    EXPECT_EQ(reactionsOf(*model, "a"), (QMap<QString, QString>{{"bob", "👍"}}));
    EXPECT_EQ(log.about("реакции"), 2);
    // The row's chips show what was kept.
    const QVariantList chips = model->rows()->rows().first().value("reactions").toList();
    ASSERT_EQ(chips.size(), 1);
    EXPECT_EQ(chips.first().toMap().value("emoji").toString(), QStringLiteral("👍"));
    EXPECT_EQ(chips.first().toMap().value("count").toInt(), 1);
    EXPECT_FALSE(chips.first().toMap().value("mine").toBool());
}

TEST_F(ChatRoomReactionsTest, AFrameForAMessageNotHeldChangesNothing)
{
    auto model = openWith(withReactions(message("a", 1, "bob", "раз"), {{"bob", heart}}));
    QSignalSpy changes(model.get(), &ChatRoomModel::messagesChanged);
    const auto before = model->messages();
    model->handleRealtimeEvent(QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "elsewhere"},
                                           {"reactions", QJsonObject{{"bob", "👍"}}}});
    // Equal to what is shown: no change either.
    model->handleRealtimeEvent(QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "a"},
                                           {"reactions", QJsonObject{{"bob", heart}}}});
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(model->messages(), before);
    // An empty map clears them.
    model->handleRealtimeEvent(QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "a"},
                                           {"reactions", QJsonObject{}}});
    EXPECT_TRUE(reactionsOf(*model, "a").isEmpty());
}

TEST_F(ChatRoomReactionsTest, TheBackEndTellsTheRoomAndRefusesOthers)
{
    auto model = openWith(message("a", 1, "bob", "раз"));
    QList<std::pair<QString, QJsonObject>> events;
    backend.onRoomEvent = [&](const QString &, const QString &from, const QJsonObject &frame) {
        events.append({from, frame});
    };
    model->reactToMessage("a", "👍");
    ASSERT_TRUE(until([&] { return !events.isEmpty(); }));
    EXPECT_EQ(events.first().first, me);
    EXPECT_EQ(events.first().second,
              (QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "a"}, {"reactions", QJsonObject{{me, "👍"}}}}));
    // An account outside the room changes nothing and tells no one.
    SecondClient stranger(backend, home.path(), QStringLiteral("stranger"));
    settle(stranger.cloud->registerDevice());
    ASSERT_TRUE(stranger.cloud->account());
    EXPECT_FALSE(settle(stranger.cloud->chatReact(roomId, "a", QStringLiteral("😂"))));
    EXPECT_EQ(backend.last("chatReact")->status, 403);
    EXPECT_EQ(storedReactions("a"), (QMap<QString, QString>{{me, "👍"}}));
    EXPECT_EQ(events.size(), 1);
}

TEST_F(ChatRoomReactionsTest, ATeamRoomsChipsFollowItsMembers)
{
    room = makeRoom(QStringLiteral("team"));
    backend.roomMessages[roomId] = QJsonArray{withReactions(message("a", 1, "bob", "раз"), {{"bob", "👍"}, {"carol", "😂"}})};
    auto model = makeModel(room);
    model->setTeamMembers({me, "bob"});
    settle(model->openRoom());
    auto chips = [&] {
        QStringList out;
        for (const QVariant &c : model->rows()->rows().first().value("reactions").toList())
            out.append(c.toMap().value("emoji").toString());
        return out;
    };
    EXPECT_EQ(chips(), QStringList{"👍"});
    model->setTeamMembers({me, "bob", "carol"});
    EXPECT_EQ(chips(), (QStringList{"👍", "😂"}));
}
