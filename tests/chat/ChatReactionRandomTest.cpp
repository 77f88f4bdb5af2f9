#include "ChatRoomTestSupport.h"

#include "chat/ChatReactionRules.h"
#include "support/RandomInput.h"

using namespace dunmar;
using namespace dunmar::test;

namespace {

// Every reaction the room holds is a room account's one short emoji.
void expectClean(const ChatRoomModel &model, const QSet<QString> &accounts)
{
    for (const auto &m : model.messages())
        for (auto it = m.reactions.begin(); it != m.reactions.end(); ++it) {
            EXPECT_TRUE(accounts.contains(it.key())) << it.key().toStdString();
            EXPECT_TRUE(chatreact::isShortEmoji(it.value())) << it.value().toStdString();
        }
}

bool isTextMap(const QJsonValue &v)
{
    if (!v.isObject())
        return false;
    const QJsonObject o = v.toObject();
    return std::all_of(o.begin(), o.end(), [](const QJsonValueConstRef &e) { return e.isString(); });
}

const QJsonObject validMap{{"bob", "👍"}, {"eve", "😂"}, {"bob2", "\u2764\uFE0F"}};

} // namespace

class ChatReactionRandomTest : public ChatRoomFixture
{};

TEST_F(ChatReactionRandomTest, DamagedReactFramesKeepOnlyWhatIsSound)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, me, "два")};
    auto model = makeModel(room);
    settle(model->openRoom());
    const QSet<QString> accounts{me, "bob"};
    const QJsonObject valid{{"type", "chatReact"}, {"room", roomId}, {"id", "a"},
                            {"reactions", QJsonObject{{"bob", "👍"}, {me, "😮"}}}};
    Mutator mutator(2611);
    int reached = 0;
    for (int i = 0; i < 500; ++i) {
        QJsonObject frame = valid;
        if (i % 2) {
            frame.insert("reactions", mutator.mutate(validMap, 1 + mutator.below(3)));
        } else {
            const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(3));
            if (!damaged.isObject())
                continue;
            frame = damaged.toObject();
        }
        const auto before = model->messages();
        model->handleRealtimeEvent(frame);
        const bool checked = frame.value("type") == QJsonValue("chatReact") && frame.value("room") == QJsonValue(roomId)
                          && (frame.value("id") == QJsonValue("a") || frame.value("id") == QJsonValue("b"))
                          && isTextMap(frame.value("reactions"));
        if (checked)
            ++reached;
        else if (frame.value("type") == QJsonValue("chatReact"))
            EXPECT_EQ(model->messages(), before); // nothing lost, nothing changed
        ASSERT_EQ(model->messages().size(), 2);
        expectClean(*model, accounts);
    }
    EXPECT_GE(reached, 150);
}

TEST_F(ChatReactionRandomTest, DamagedMapsInRepliesKeepOnlyWhatIsSound)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз")};
    auto model = makeModel(room);
    settle(model->openRoom());
    const QSet<QString> accounts{me, "bob"};
    Mutator mutator(7043);
    int replies = 0;
    for (int i = 0; i < 60; ++i) {
        const QJsonValue damaged = mutator.mutate(validMap, 1 + mutator.below(4));
        QJsonObject stored = backend.roomMessages[roomId][0].toObject();
        stored.insert("reactions", damaged.isObject() ? damaged : QJsonValue(QJsonObject()));
        backend.roomMessages[roomId][0] = stored;
        const int asked = backend.count("chatReact");
        model->reactToMessage("a", chatreact::choices().at(i % 6));
        ASSERT_TRUE(until([&] { return backend.count("chatReact") == asked + 1; }));
        for (int k = 0; k < 3; ++k)
            clock->advance(100), QCoreApplication::processEvents();
        if (backend.last("chatReact")->status == 200)
            ++replies;
        ASSERT_EQ(model->messages().size(), 1);
        expectClean(*model, accounts);
    }
    EXPECT_EQ(replies, 60);
}
