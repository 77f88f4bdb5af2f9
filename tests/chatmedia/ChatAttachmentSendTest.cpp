#include "ChatAttachmentSendSupport.h"

#include "chat/ChatListRules.h"
#include "chat/ChatSearch.h"

namespace dunmar::test {
namespace {

const QString sealFailed = QStringLiteral("Не получилось зашифровать — сообщение не ушло. Повторите");
const QString oldClient =
    QStringLiteral("У собеседника ещё нет ключа шифрования — откройте переписку, чтобы решить, как отправить");
const QString lockIcon = QStringLiteral("lock.trianglebadge.exclamationmark");
const QString warnIcon = QStringLiteral("exclamationmark.triangle");

TEST(ChatAttachmentSizeTest, TheLargestFileIsOneByteUnderAHundredMillion)
{
    const struct {
        qint64 size;
        bool tooLarge;
    } cases[] = {{0, false}, {1, false}, {99'999'999, false}, {100'000'000, true}, {250'000'000, true}};
    for (const auto &c : cases)
        EXPECT_EQ(chatmedia::chatAttachmentTooLarge(c.size), c.tooLarge) << c.size;
    EXPECT_FALSE(chatmedia::chatAttachmentFileTooLarge(QStringLiteral("/no/such/file"))) << "unreadable counts as 0";
}

TEST_F(ChatAttachmentSendFixture, ASealedSendStoresForeignBytesNamedE2eBinThatOpenWithTheEnvelopesKey)
{
    publish(*b, "dm");
    const QByteArray bytes = pattern(3 * 1024 * 1024 + 17);
    const QString source = writeSource("IMG_0001.jpg", bytes);
    QString sealedCopy;
    auto services = noteSealedCopy(servicesOf(*a), sealedCopy);

    const auto sent = send(*a, {source, "photo", "Фото.jpg", 0, 4000, 3000}, target("dm"), services);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(sent->sealed);
    ASSERT_TRUE(sent->attach);
    EXPECT_EQ(sent->attach->name, "Фото.jpg") << "the sender sees the file's own name";
    ASSERT_TRUE(sent->attach->secret);
    EXPECT_EQ(sent->attach->secret->size(), 32);

    ASSERT_EQ(backend.files.size(), 1);
    const QString key = backend.files.firstKey();
    EXPECT_TRUE(key.endsWith("/e2e.bin")) << key.toStdString();
    const QByteArray stored = backend.files.first();
    EXPECT_EQ(stored.size(), bytes.size() + 12 + 16) << "a nonce, the ciphertext, a tag";
    EXPECT_FALSE(stored.contains(bytes.mid(1000, 64)));
    EXPECT_EQ(backend.storageRequests.last().headers.value("content-type"), "application/octet-stream");
    EXPECT_FALSE(sealedCopy.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(sealedCopy)) << "the sealed copy goes after the upload";

    const QJsonObject record = backend.roomMessages.value("dm").last().toObject();
    EXPECT_TRUE(record.value("text").toString().startsWith("e2c1:"));
    EXPECT_FALSE(record.contains("ref"));
    const QJsonObject attach = record.value("attach").toObject();
    EXPECT_EQ(attach.value("name").toString(), "🔒");
    EXPECT_EQ(attach.value("kind").toString(), "photo");
    EXPECT_EQ(attach.value("key").toString(), key);
    EXPECT_EQ(attach.value("size").toInteger(), bytes.size()) << "the size of the file, not of the sealed copy";
    EXPECT_EQ(attach.value("width").toInteger(), 4000);
    EXPECT_EQ(attach.value("height").toInteger(), 3000);
    EXPECT_FALSE(QString::fromUtf8(QJsonDocument(record).toJson()).contains(
        QString::fromLatin1(sent->attach->secret->toBase64())))
        << "no file key outside the envelope";
    a->speak();
    EXPECT_TRUE(isRoomEncrypted("dm"));

    // The peer opens the stored bytes with the key from the envelope.
    const auto seen = readLast(*b, "dm");
    ASSERT_TRUE(seen && seen->attach && seen->attach->secret);
    EXPECT_EQ(*seen->attach->secret, *sent->attach->secret);
    EXPECT_EQ(seen->attach->name, "Фото.jpg");
    EXPECT_EQ(openStored(key, *seen->attach->secret, seen->attach->name), bytes);

    // What the room and the chat list say of it.
    EXPECT_EQ(chatMessagePreviewText(*seen), "📷 Фото");
    int listed = 0;
    for (ChatPerson *who : {b.get(), a.get()}) {
        const auto rooms = settle(who->cloud->chatRooms());
        ASSERT_TRUE(rooms);
        who->speak();
        for (const auto &r : rooms->rooms)
            if (r.id == "dm") {
                ++listed;
                EXPECT_EQ(roomPreviewLine(r, who->account()), who == a.get() ? "Вы: Вложение" : "Вложение");
            }
    }
    EXPECT_EQ(listed, 2);
}

TEST_F(ChatAttachmentSendFixture, APlainSendKeepsNameAndTypeAndMarksReplyOrForward)
{
    const QString longName(100, QChar(u'Б'));
    const struct {
        bool reply;
        const char *from;
        QString ref; // "" for none
    } cases[] = {
        {false, nullptr, ""},
        {true, nullptr, "re:m7"},
        {false, "Борис", "fw:Борис"},
        {false, "", ""},
        {true, "Борис", "re:m7"},
    };
    a->directory.allowPlain("dm");
    const QByteArray bytes = pattern(200'000);
    const QString source = writeSource("Смета.pdf", bytes);
    int checked = 0;
    for (const auto &c : cases) {
        auto t = target("dm");
        if (c.reply)
            t.reply = cloud::ChatReply{"m7", "Когда смета?", b->account()};
        if (c.from)
            t.forwardedFrom = QString::fromUtf8(c.from);
        const auto sent = send(*a, {source, "file", "Смета.pdf", 0, 0, 0}, t, servicesOf(*a));
        ASSERT_TRUE(sent);
        EXPECT_FALSE(sent->sealed);
        const QJsonObject record = backend.roomMessages.value("dm").last().toObject();
        EXPECT_EQ(record.value("text").toString(), "");
        EXPECT_EQ(record.value("ref").toString(), c.ref) << c.ref.toStdString();
        EXPECT_EQ(record.contains("ref"), !c.ref.isEmpty());
        const QJsonObject attach = record.value("attach").toObject();
        EXPECT_EQ(attach.value("name").toString(), "Смета.pdf");
        const QString key = attach.value("key").toString();
        EXPECT_TRUE(key.endsWith("/Смета.pdf"));
        EXPECT_EQ(backend.files.value(key), bytes) << "plain bytes as they are";
        EXPECT_EQ(backend.storageRequests.last().headers.value("content-type"), "application/pdf");
        const QString copy = DunmarCloud::cachedFilePath(key);
        EXPECT_EQ(readFile(copy), bytes) << "the sender's copy needs no download";
        EXPECT_EQ(fileMode(copy), 0600);
        ++checked;
    }
    EXPECT_EQ(checked, 5);
    EXPECT_TRUE(notices.isEmpty());

    // A forward mark of 100 letters keeps its first 60.
    auto t = target("dm");
    t.forwardedFrom = longName;
    ASSERT_TRUE(send(*a, {source, "file", "Смета.pdf", 0, 0, 0}, t, servicesOf(*a)));
    EXPECT_EQ(backend.roomMessages.value("dm").last().toObject().value("ref").toString(),
              "fw:" + QString(60, QChar(u'Б')));
    a->speak();
    EXPECT_FALSE(isRoomEncrypted("dm"));
}

TEST_F(ChatAttachmentSendFixture, AKeylessPeerIsRefusedInASealedRoomAndWithoutConsentAndWhenItMustBeSealed)
{
    const struct {
        const char *room;
        bool sealedRoom, consent, mustSeal;
        QString notice;
    } cases[] = {
        {"s1", true, true, false, sealFailed},
        {"s2", false, false, false, oldClient},
        {"s3", false, true, true, sealFailed},
    };
    const QString source = writeSource("Фото.jpg", pattern(5000));
    for (const auto &c : cases) {
        room(c.room, "direct", {a->account(), b->account()});
        a->speak();
        if (c.sealedRoom)
            markRoomEncrypted(c.room, Clock::instance().now().addDays(-1));
        if (c.consent)
            a->directory.allowPlain(c.room);
        notices.clear();
        auto t = target(c.room);
        t.mustSeal = c.mustSeal;
        EXPECT_FALSE(send(*a, {source, "photo", "Фото.jpg", 0, 10, 10}, t, servicesOf(*a))) << c.room;
        ASSERT_EQ(notices.size(), 1) << c.room;
        EXPECT_EQ(notices[0].first, lockIcon);
        EXPECT_EQ(notices[0].second, c.notice) << c.room;
        EXPECT_TRUE(backend.roomMessages.value(c.room).isEmpty());
    }
    EXPECT_TRUE(backend.files.isEmpty());
    EXPECT_TRUE(backend.storageRequests.isEmpty());
}

TEST_F(ChatAttachmentSendFixture, AFileOfAHundredMillionBytesGoesNowhereAndSealsNothing)
{
    room("plain", "direct", {a->account(), b->account()});
    a->directory.allowPlain("plain");
    const QString big = home.path() + "/big.mov";
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(100'000'000)); // sparse
    }
    int sealCalls = 0;
    auto services = servicesOf(*a);
    services.sealFile = [inner = services.sealFile, &sealCalls](QString path) {
        ++sealCalls;
        return inner(path);
    };
    // b has no key for the plain room, then one for the sealed room.
    for (const char *roomId : {"plain", "dm"}) {
        if (roomId == QLatin1String("dm"))
            publish(*b, "dm");
        notices.clear();
        EXPECT_FALSE(send(*a, {big, "video", "Видео.mov", 12, 1920, 1080}, target(roomId), services));
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0], qMakePair(warnIcon, QStringLiteral("Файл больше 100 МБ — не отправить")));
    }
    EXPECT_EQ(sealCalls, 0);
    EXPECT_TRUE(backend.storageRequests.isEmpty());
    a->speak();
    EXPECT_FALSE(isRoomEncrypted("dm")) << "nothing sealed, nothing marked";
}

TEST_F(ChatAttachmentSendFixture, AFailedUploadIsAFailureAndALostMessageKeepsTheCopy)
{
    room("plain", "direct", {a->account(), b->account()});
    a->directory.allowPlain("plain");
    const QByteArray bytes = pattern(70'000);
    const QString source = writeSource("Фото.jpg", bytes);
    QString sealedCopy;
    auto services = noteSealedCopy(servicesOf(*a), sealedCopy);

    // Plain while b has no key; the upload goes, the message does not (a
    // leaves the room between the decision and the send): no notice, no
    // message, the copy stays.
    auto leaving = services;
    leaving.sealDecision = [this, inner = services.sealDecision](QString room, QStringList readers, DunmarCloud *cloud,
                                                                  bool mustSeal) -> QCoro::Task<ChatSealDecision> {
        const ChatSealDecision decision = co_await inner(room, readers, cloud, mustSeal);
        this->room(room, "direct", {b->account()});
        co_return decision;
    };
    EXPECT_FALSE(send(*a, {source, "photo", "Фото.jpg", 0, 10, 10}, target("plain"), leaving));
    EXPECT_TRUE(notices.isEmpty());
    ASSERT_EQ(backend.files.size(), 1);
    EXPECT_FALSE(backend.files.firstKey().endsWith("/e2e.bin"));
    EXPECT_EQ(readFile(DunmarCloud::cachedFilePath(backend.files.firstKey())), bytes);
    room("plain", "direct", {a->account(), b->account()});
    backend.files.clear();

    // The storage refuses, plain and sealed.
    backend.storageStatus = 500;
    for (const char *roomId : {"plain", "dm"}) {
        if (roomId == QLatin1String("dm"))
            publish(*b, "dm");
        notices.clear();
        EXPECT_FALSE(send(*a, {source, "photo", "Фото.jpg", 0, 10, 10}, target(roomId), services)) << roomId;
        ASSERT_EQ(notices.size(), 1) << roomId;
        EXPECT_EQ(notices[0], qMakePair(warnIcon, QStringLiteral("Файл не загрузился — проверьте интернет")));
        EXPECT_TRUE(backend.roomMessages.value(roomId).isEmpty());
    }
    EXPECT_TRUE(backend.files.isEmpty());
    EXPECT_FALSE(sealedCopy.isEmpty()) << "the second went the sealed road";
    EXPECT_FALSE(QFileInfo::exists(sealedCopy));
    EXPECT_TRUE(QFileInfo::exists(source)) << "the source is only read";
}

} // namespace
} // namespace dunmar::test
