#include "ChatRoomTestSupport.h"

#include "support/RandomInput.h"

using namespace dunmar;
using namespace dunmar::test;

namespace {

// The list keeps one row per message, nothing twice; a deletion marker
// carries nothing of what was deleted.
void expectSound(const ChatRoomModel &model)
{
    QSet<QString> ids;
    for (const auto &m : model.messages()) {
        if (m.ref == QStringLiteral("deleted"))
            EXPECT_TRUE(m.text.isEmpty() && m.reactions.isEmpty() && !m.attach);
        EXPECT_FALSE(ids.contains(m.id)) << m.id.toStdString();
        ids.insert(m.id);
    }
    EXPECT_EQ(model.rows()->count(), model.messages().size());
}

} // namespace

class ChatRoomRandomTest : public ChatRoomFixture
{};

// Damaged realtime frames reach the handler; the list stays sound.
TEST_F(ChatRoomRandomTest, DamagedFramesLeaveTheListSound)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, "bob", "два"),
                                              message("c", 3, me, "три")};
    auto model = makeModel(room);
    settle(model->openRoom());
    const QList<QJsonObject> valid{
        QJsonObject{{"type", "chatDelete"}, {"room", roomId}, {"id", "b"}},
        QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "a"}, {"reactions", QJsonObject{{"bob", "👍"}}}},
        QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "c"}, {"reactions", QJsonObject{}}},
        QJsonObject{{"type", "typing"}, {"room", roomId}, {"from", "bob"}},
    };
    Mutator mutator(4301);
    int reached = 0;
    for (int i = 0; i < 400; ++i) {
        const QJsonValue damaged = mutator.mutate(valid[i % valid.size()], 1 + mutator.below(3));
        if (!damaged.isObject())
            continue;
        const QJsonObject frame = damaged.toObject();
        if (frame.value("type").toString() == QLatin1String("chat"))
            continue; // a reload: covered with the back end elsewhere
        model->handleRealtimeEvent(frame);
        if (frame.value("room").toString() == roomId)
            ++reached;
        expectSound(*model);
    }
    EXPECT_GE(reached, 150);
}

// Damaged history replies: whatever decodes is merged, the rest dropped.
TEST_F(ChatRoomRandomTest, DamagedHistoryRepliesLeaveTheListSound)
{
    const auto room = makeRoom();
    auto model = makeModel(room);
    settle(model->openRoom());
    const QJsonArray valid{message("h1", 1, "bob", "раз"), message("h2", 2, me, "два"),
                           message("h3", 3, "bob", "", "deleted"), message("h4", 4, "bob", "e2c1:четыре")};
    Mutator mutator(977);
    int reached = 0;
    for (int i = 0; i < 120; ++i) {
        const QJsonValue damaged = mutator.mutate(valid, 1 + mutator.below(3));
        if (!damaged.isArray())
            continue;
        backend.roomMessages[roomId] = damaged.toArray();
        int decodes = 0;
        for (const QJsonValue &v : damaged.toArray())
            decodes += cloud::ChatMessage::fromJson(v).has_value();
        if (i % 2)
            settle(model->loadHistory());
        else
            settle(model->openRoom());
        if (decodes > 0)
            ++reached;
        expectSound(*model);
    }
    EXPECT_GE(reached, 60);
}
