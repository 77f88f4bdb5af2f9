#include "ChatAttachmentSendSupport.h"

#include "chat/ChatForward.h"
#include "chat/ChatRoomServices.h"
#include "chat/ChatSearch.h"
#include "support/RandomInput.h"

namespace dunmar::test {
namespace {

const QString sealFailed = QStringLiteral("Не получилось зашифровать — сообщение не ушло. Повторите");

// a forwards what b sent; c runs a version without keys.
class ChatAttachmentForwardTest : public ChatAttachmentSendFixture
{
protected:
    void SetUp() override
    {
        ChatAttachmentSendFixture::SetUp();
        c = person("c", '\x0c');
        room("dm2", "direct", {a->account(), b->account()});
        room("keyless", "direct", {a->account(), c->account()});
        room("plain", "direct", {a->account(), b->account()});
    }

    ChatRoomServices roomServicesOf(ChatPerson &p)
    {
        ChatRoomServices s = ChatRoomServices::core();
        s.roomKeys = [&p](QString room, QStringList readers, DunmarCloud *cloud) {
            return p.directory.roomKeys(std::move(room), std::move(readers), cloud);
        };
        s.roomSealed = [&p](const QString &room) {
            p.speak();
            return isRoomEncrypted(room);
        };
        s.plainAllowed = [&p](const QString &room) { return p.directory.plainAllowed(room); };
        s.attachmentSend = servicesOf(p);
        return s;
    }

    std::optional<cloud::ChatMessage> forward(const cloud::ChatMessage &m, const QString &from, const QString &source,
                                              const QString &dest, const QStringList &readers)
    {
        cloud::ChatRoom room;
        room.id = dest;
        room.kind = QStringLiteral("direct");
        a->speak();
        return settle(forwardChatMessage({m, from, source, room, readers, a->account()}, roomServicesOf(*a),
                                         a->cloud.get(), notice));
    }

    // Both people share this process's cache folder: the receiver's device
    // has none of the sender's copies.
    static void forgetSendersCopies() { QDir(DunmarCloud::filesDir()).removeRecursively(); }

    int storageGets() const
    {
        int n = 0;
        for (const auto &r : backend.storageRequests)
            n += r.op.startsWith("/get/");
        return n;
    }

    std::unique_ptr<ChatPerson> c;
};

TEST_F(ChatAttachmentForwardTest, ASealedPhotoGoesOnSealedAnewUnderAFreshKey)
{
    publish(*a, "dm");
    publish(*b, "dm");
    const QByteArray bytes = pattern(1'500'000);
    const QString source = writeSource("IMG_7.jpg", bytes);
    auto t = target("dm");
    ASSERT_TRUE(send(*b, {source, "photo", "Фото.jpg", 0, 3000, 4000}, t, servicesOf(*b)));
    const QString firstKey = backend.files.firstKey();
    const auto received = readLast(*a, "dm");
    ASSERT_TRUE(received && received->attach && received->attach->secret);
    forgetSendersCopies();

    const auto copy = forward(*received, "Борис", "dm", "dm2", {a->account(), b->account()});
    ASSERT_TRUE(copy);
    EXPECT_TRUE(notices.isEmpty());
    ASSERT_TRUE(copy->attach);
    EXPECT_EQ(copy->attach->name, "Фото.jpg");
    EXPECT_EQ(copy->forwarded, "Борис");
    EXPECT_EQ(storageGets(), 1) << "fetched once";

    ASSERT_EQ(backend.files.size(), 2);
    QString secondKey;
    for (const QString &key : backend.files.keys())
        if (key != firstKey)
            secondKey = key;
    EXPECT_TRUE(secondKey.endsWith("/e2e.bin"));
    EXPECT_NE(backend.files.value(secondKey), backend.files.value(firstKey));
    const QJsonObject record = backend.roomMessages.value("dm2").last().toObject();
    EXPECT_FALSE(record.contains("ref")) << "the forward mark travels sealed";
    EXPECT_EQ(record.value("attach").toObject().value("name").toString(), "🔒");
    EXPECT_EQ(record.value("attach").toObject().value("size").toInteger(), bytes.size());
    EXPECT_EQ(record.value("attach").toObject().value("height").toInteger(), 4000);

    const auto seen = readLast(*b, "dm2");
    ASSERT_TRUE(seen && seen->attach && seen->attach->secret);
    EXPECT_NE(*seen->attach->secret, *received->attach->secret) << "a fresh file key";
    EXPECT_EQ(seen->forwarded, "Борис");
    EXPECT_EQ(openStored(secondKey, *seen->attach->secret, "Фото.jpg"), bytes);
    EXPECT_EQ(openStored(firstKey, *received->attach->secret, "Фото.jpg"), bytes);
}

TEST_F(ChatAttachmentForwardTest, SealedContentNeverGoesPlainEvenWithConsent)
{
    publish(*a, "dm");
    publish(*b, "dm");
    a->directory.allowPlain("keyless");
    const QByteArray bytes = pattern(40'000);
    const QString source = writeSource("Смета.pdf", bytes);

    // A sealed file, and a plain file from a room that has carried sealed messages.
    ASSERT_TRUE(send(*b, {source, "file", "Смета.pdf", 0, 0, 0}, target("dm"), servicesOf(*b)));
    const auto sealedFile = readLast(*a, "dm");
    ASSERT_TRUE(sealedFile && sealedFile->attach && sealedFile->attach->secret);
    cloud::ChatMessage plainFromSealedRoom = *sealedFile;
    plainFromSealedRoom.sealed = false;
    plainFromSealedRoom.attach->secret.reset();
    plainFromSealedRoom.attach->key = backend.files.firstKey();
    // (the stored bytes stand in for a plain file here)
    forgetSendersCopies();

    const struct {
        const char *what;
        cloud::ChatMessage message;
        const char *source;
        int downloads; // the second finds the stored copy the first fetched
    } cases[] = {{"sealed file", *sealedFile, "plain", 1}, {"from a sealed room", plainFromSealedRoom, "dm", 0}};
    const int filesBefore = int(backend.files.size());
    for (const auto &cs : cases) {
        notices.clear();
        const int gets = storageGets();
        EXPECT_FALSE(forward(cs.message, "Борис", cs.source, "keyless", {a->account(), c->account()})) << cs.what;
        ASSERT_EQ(notices.size(), 1) << cs.what;
        EXPECT_EQ(notices[0].second, sealFailed) << cs.what;
        EXPECT_EQ(storageGets() - gets, cs.downloads) << cs.what << ": fetched before the decision";
    }
    EXPECT_EQ(backend.files.size(), filesBefore) << "nothing uploaded";
    EXPECT_TRUE(backend.roomMessages.value("keyless").isEmpty());

    // A plain file from a plain room goes plain, marked with its author.
    a->directory.allowPlain("plain");
    room("plain", "direct", {a->account(), b->account()});
    const QString plainKey = settle(a->cloud->uploadFile(source, "chat", "plain", "Смета.pdf", "application/pdf")).value_or("");
    ASSERT_FALSE(plainKey.isEmpty());
    cloud::ChatMessage plainFile;
    plainFile.id = "p1";
    plainFile.sender = b->account();
    plainFile.attach = cloud::Attach{"file", plainKey, "Смета.pdf", 0, bytes.size(), 0, 0, std::nullopt};
    notices.clear();
    const auto copy = forward(plainFile, "Борис", "plain", "keyless", {a->account(), c->account()});
    ASSERT_TRUE(copy);
    EXPECT_TRUE(notices.isEmpty());
    const QJsonObject record = backend.roomMessages.value("keyless").last().toObject();
    EXPECT_EQ(record.value("ref").toString(), "fw:Борис");
    EXPECT_EQ(record.value("attach").toObject().value("name").toString(), "Смета.pdf");
    const QString newKey = record.value("attach").toObject().value("key").toString();
    EXPECT_NE(newKey, plainKey) << "uploaded anew";
    EXPECT_EQ(backend.files.value(newKey), bytes);
}

TEST_F(ChatAttachmentForwardTest, APlainFileFromASealedRoomGoesOnSealedUnderItsOwnName)
{
    publish(*a, "dm");
    publish(*b, "dm");
    const QByteArray bytes = pattern(20'000);
    const QString source = writeSource("Смета.pdf", bytes);
    // b's sealed hello marks the room; then a plain file arrives there.
    b->speak();
    const auto keys = keysFor(*b, "dm", {a->account(), b->account()});
    ASSERT_EQ(keys.kind, ChatRoomKeys::Kind::Keys);
    const auto hello = ChatCrypto::sealChatMessage("Привет", {}, {}, {}, "dm", b->account(), keys.keys,
                                                   *b->vault.chatIdentity());
    ASSERT_TRUE(hello && settle(b->cloud->chatSend("dm", *hello)));
    ASSERT_TRUE(readLast(*a, "dm"));
    const QString key = settle(b->cloud->uploadFile(source, "chat", "dm", "Смета.pdf", "application/pdf")).value_or("");
    ASSERT_FALSE(key.isEmpty());
    const std::optional<QString> noRef;
    const std::optional<cloud::Attach> record = cloud::Attach{"file", key, "Смета.pdf", 0, bytes.size(), 0, 0, std::nullopt};
    ASSERT_TRUE(settle(b->cloud->chatSend("dm", QString(), noRef, record)));
    const auto shown = readLast(*a, "dm");
    ASSERT_TRUE(shown && shown->attach);
    EXPECT_EQ(shown->attach->name, "⚠︎ Не зашифровано · Смета.pdf") << "the room marks it";

    const auto copy = forward(*shown, "Борис", "dm", "dm2", {a->account(), b->account()});
    ASSERT_TRUE(copy && copy->attach);
    EXPECT_TRUE(notices.isEmpty());
    const auto seen = readLast(*b, "dm2");
    ASSERT_TRUE(seen && seen->attach && seen->attach->secret);
    EXPECT_TRUE(seen->sealed) << "out of a sealed room only sealed";
    EXPECT_EQ(seen->attach->name, "Смета.pdf");
    const QString copyKey = backend.roomMessages.value("dm2").last().toObject().value("attach").toObject().value("key").toString();
    EXPECT_EQ(openStored(copyKey, *seen->attach->secret, "Смета.pdf"), bytes);
}

TEST_F(ChatAttachmentForwardTest, AFileThatCannotBeFetchedOrOpenedIsNotForwarded)
{
    a->directory.allowPlain("plain");
    cloud::ChatMessage missing;
    missing.id = "m1";
    missing.sender = b->account();
    missing.attach = cloud::Attach{"photo", "chat/plain/nothing/Фото.jpg", "Фото.jpg", 0, 10, 5, 5, std::nullopt};
    EXPECT_FALSE(forward(missing, "Борис", "plain", "plain", {a->account(), b->account()}));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], qMakePair(QStringLiteral("exclamationmark.triangle"),
                                    QStringLiteral("Вложение не скачалось — проверьте интернет")));

    // A sealed message whose key did not open: nothing to pass on, nothing asked.
    cloud::ChatMessage locked = missing;
    locked.sealed = true;
    locked.attach->name = "🔒";
    notices.clear();
    const int requests = int(backend.storageRequests.size());
    EXPECT_FALSE(forward(locked, "Борис", "plain", "plain", {a->account(), b->account()}));
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(backend.storageRequests.size(), requests);
    EXPECT_TRUE(backend.roomMessages.value("plain").isEmpty());
}

// Attachment records and envelopes from a peer, damaged at random: the file
// key counts only when it can open a file, the envelope's name is only shown,
// and a forward fetches only what it can open.
TEST_F(ChatAttachmentForwardTest, HostileRecordsAndFileKeysNeverReachAFileTheyCannotOpen)
{
    const QJsonObject valid{{"kind", "photo"}, {"key", "chat/dm/abc/e2e.bin"}, {"name", "🔒"},
                            {"size", 1000}, {"width", 40}, {"height", 30}};
    const QMap<QString, QString> keys{{a->account(), a->pub()}, {b->account(), b->pub()}};
    const int keyLengths[] = {0, 1, 16, 31, 32, 32, 33, 64};
    Mutator mutator(4545);
    ReachCount reach;
    int checked = 0, usableKeys = 0, fetches = 0;
    auto services = roomServicesOf(*a);
    services.fetchAttachment = [&fetches](cloud::Attach, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
        ++fetches;
        co_return std::nullopt;
    };
    cloud::ChatRoom dest;
    dest.id = "dm2";
    for (int round = 0; round < 300; ++round) {
        const QJsonValue record = mutator.chance(70) ? mutator.mutate(valid) : QJsonValue(valid);
        const auto attach = cloud::Attach::fromJson(record);
        std::optional<QByteArray> fileKey;
        if (mutator.chance(85)) {
            fileKey = QByteArray(keyLengths[mutator.below(8)], Qt::Uninitialized);
            for (auto &byte : *fileKey)
                byte = char(mutator.below(256));
        }
        std::optional<QString> name;
        if (mutator.chance(85))
            name = mutator.chance(50) ? mutator.hostileString() : mutator.randomString() + ".jpg";
        b->speak();
        const auto envelope = ChatCrypto::sealChatMessage(QString(), fileKey, name, {}, "dm", b->account(), keys,
                                                          *b->vault.chatIdentity());
        ASSERT_TRUE(envelope);
        cloud::ChatMessage m;
        m.id = QStringLiteral("m%1").arg(round);
        m.sender = b->account();
        m.at = Clock::instance().now();
        m.text = *envelope;
        m.attach = attach;
        a->speak();
        const cloud::ChatMessage shown = decryptChatMessage(m, "dm", a->account());
        reach.count(attach.has_value());
        if (!attach)
            continue;
        ASSERT_TRUE(shown.attach);
        EXPECT_TRUE(shown.sealed) << round;
        const bool usable = fileKey && fileKey->size() == 32;
        usableKeys += usable;
        EXPECT_EQ(shown.attach->secret.has_value(), usable) << round << " key of " << (fileKey ? fileKey->size() : -1);
        if (usable)
            EXPECT_EQ(*shown.attach->secret, *fileKey);
        // (Qt's JSON reader drops a byte-order mark at the head of a string.)
        QString expectedName = name.value_or(attach->name);
        if (name && expectedName.startsWith(QChar(0xFEFF)))
            expectedName.remove(0, 1);
        EXPECT_EQ(shown.attach->name, expectedName) << round;
        EXPECT_EQ(shown.attach->key, attach->key) << "the key stays the back end's";
        const QString &kind = shown.attach->kind;
        if (kind != "voice" && kind != "photo" && kind != "video")
            EXPECT_EQ(chatMessagePreviewText(shown), "📎 " + shown.attach->name);

        notices.clear();
        const int before = fetches;
        const auto copy = settle(forwardChatMessage({shown, "Борис", "dm", dest, {a->account(), b->account()},
                                                     a->account()},
                                                    services, a->cloud.get(), notice));
        EXPECT_FALSE(copy);
        EXPECT_EQ(fetches - before, usable ? 1 : 0) << round;
        EXPECT_EQ(notices.size(), usable ? 1 : 0) << round;
        ++checked;
    }
    EXPECT_EQ(checked, reach.reached);
    EXPECT_TRUE(reach.atLeast(60)) << reach.reached << " of " << reach.tried;
    EXPECT_GT(usableKeys, 20);
    EXPECT_LT(usableKeys, checked - 20);
    EXPECT_TRUE(backend.storageRequests.isEmpty());
}

} // namespace
} // namespace dunmar::test
