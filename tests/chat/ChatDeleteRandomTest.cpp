#include "ChatRoomTestSupport.h"

#include "chat/ChatRoomRules.h"
#include "support/RandomInput.h"

using namespace dunmar;
using namespace dunmar::test;

class ChatDeleteRandomTest : public ChatRoomFixture
{};

// Delete frames, well formed or damaged, for this room and others, naming
// listed, unlisted and odd ids: a frame of this room with a text id turns
// exactly that message into its mark and marks it gone; anything else
// changes nothing.
TEST_F(ChatDeleteRandomTest, DeleteFramesMarkExactlyTheNamedMessage)
{
    const auto room = makeRoom();
    QJsonArray history;
    for (int i = 0; i < 40; ++i)
        history.append(message(QStringLiteral("m%1").arg(i), i, i % 2 ? me : "bob", QStringLiteral("№%1").arg(i)));
    backend.roomMessages[roomId] = history;
    auto model = makeModel(room);
    settle(model->openRoom());
    ASSERT_EQ(model->messages().size(), 40);

    Mutator mutator(6113);
    int reachedListed = 0, reachedUnlisted = 0, ignored = 0;
    for (int i = 0; i < 600; ++i) {
        const QString id = mutator.chance(50) ? QStringLiteral("m%1").arg(mutator.below(40))
                                              : mutator.randomString(12);
        QJsonValue frame = QJsonObject{{"type", "chatDelete"}, {"room", mutator.chance(80) ? roomId : "r2"}, {"id", id}};
        if (mutator.chance(40))
            frame = mutator.mutate(frame, 1 + mutator.below(2));
        if (!frame.isObject())
            continue;
        const QJsonObject f = frame.toObject();
        const QList<cloud::ChatMessage> before = model->messages();
        const QSet<QString> goneBefore = model->gone();
        model->handleRealtimeEvent(f);

        const bool ours = f.value("type") == QJsonValue("chatDelete") && f.value("room") == QJsonValue(roomId)
                          && f.value("id").isString();
        if (!ours) {
            ++ignored;
            EXPECT_EQ(model->messages(), before);
            EXPECT_EQ(model->gone(), goneBefore);
            continue;
        }
        const QString named = f.value("id").toString();
        QList<cloud::ChatMessage> expected = before;
        bool listed = false;
        for (auto &m : expected)
            if (m.id == named) {
                m = chatroom::deletionMarker(m);
                listed = true;
            }
        listed ? ++reachedListed : ++reachedUnlisted;
        EXPECT_EQ(model->messages(), expected) << named.toStdString();
        EXPECT_TRUE(model->gone().contains(named));
        EXPECT_EQ(model->rows()->count(), model->messages().size());
    }
    // Every listed message is named at some point; well-formed frames dominate.
    EXPECT_GE(reachedListed, 40);
    EXPECT_GE(reachedUnlisted, 150);
    EXPECT_GE(ignored, 60);
    EXPECT_EQ(model->messages().size(), 40);
    EXPECT_GT(markedIds(*model).size(), 35);
}
