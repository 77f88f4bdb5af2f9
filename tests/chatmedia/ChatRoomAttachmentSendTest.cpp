#include "chat/ChatRoomTestSupport.h"

#include "support/TestSupport.h"

namespace dunmar::test {
namespace {

// The room's own question before a file goes plain.
class ChatRoomAttachmentSendTest : public ChatRoomFixture
{
protected:
    void SetUp() override
    {
        ChatRoomFixture::SetUp();
        core.keys.kind = ChatRoomKeys::Kind::Missing; // bob runs a version without keys
        bytes = QByteArray(30'000, 'x');
        source = home.path() + "/Смета.pdf";
        writeFile(source, bytes);
    }

    std::optional<cloud::ChatMessage> sendFile(ChatRoomModel &model, int &again)
    {
        return settle(model.sendAttachment({source, "file", "Смета.pdf", 0, 0, 0}, std::nullopt, [&again] { ++again; }));
    }

    QByteArray bytes;
    QString source;
};

TEST_F(ChatRoomAttachmentSendTest, ARoomNeverSealedAsksFirstAndSendsPlainOnceAgreed)
{
    auto model = makeModel(makeRoom());
    int again = 0;
    EXPECT_FALSE(sendFile(*model, again));
    EXPECT_TRUE(model->plainAsk());
    EXPECT_EQ(again, 0);
    EXPECT_TRUE(backend.storageRequests.isEmpty()) << "nothing leaves while the question stands";

    model->plainSendConfirm();
    EXPECT_EQ(again, 1) << "the queue sends the file anew";
    EXPECT_FALSE(model->plainAsk());
    EXPECT_TRUE(core.plainRooms.contains(roomId));

    const auto sent = sendFile(*model, again);
    ASSERT_TRUE(sent && sent->attach);
    EXPECT_FALSE(model->plainAsk());
    EXPECT_EQ(sent->attach->name, "Смета.pdf");
    EXPECT_EQ(backend.files.value(sent->attach->key), bytes);
    ASSERT_FALSE(model->messages().isEmpty());
    EXPECT_EQ(model->messages().last().id, sent->id) << "the sent file joins the list";

    // "Отмена" leaves the question without sending.
    core.plainRooms.clear();
    EXPECT_FALSE(sendFile(*model, again));
    EXPECT_TRUE(model->plainAsk());
    model->plainSendCancel();
    EXPECT_FALSE(model->plainAsk());
    EXPECT_EQ(again, 1);
}

TEST_F(ChatRoomAttachmentSendTest, ASealedRoomRefusesAKeylessPeerWithoutAsking)
{
    auto model = makeModel(makeRoom());
    core.sealedRooms.insert(roomId);
    core.plainRooms.insert(roomId);
    int again = 0;
    EXPECT_FALSE(sendFile(*model, again));
    EXPECT_FALSE(model->plainAsk());
    EXPECT_EQ(nav.notice().text, "Не получилось зашифровать — сообщение не ушло. Повторите");
    EXPECT_EQ(nav.notice().icon, "lock.trianglebadge.exclamationmark");
    EXPECT_TRUE(backend.storageRequests.isEmpty());
    EXPECT_TRUE(model->messages().isEmpty());
}

} // namespace
} // namespace dunmar::test
