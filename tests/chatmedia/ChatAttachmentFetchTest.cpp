// Downloads of attachment files against the test back end on loopback: once
// per key, sealed files opened, broken transfers leaving nothing behind.
#include "cloud/CloudTestSupport.h"
#include "messenger/ChatAttachmentFiles.h"
#include "messenger/ChatCrypto.h"

#include <QDir>
#include <QFileInfo>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class AttachmentFetch : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        registered();
    }

    // The file as the back end stores it, sealed when asked; returns its record.
    cloud::Attach stored(const QString &key, const QString &name, const QByteArray &bytes, bool sealed)
    {
        cloud::Attach a;
        a.kind = QStringLiteral("file");
        a.key = key;
        a.name = name;
        if (!sealed) {
            backend.files.insert(key, bytes);
            return a;
        }
        const QString plain = home.path() + QStringLiteral("/plain");
        writeFile(plain, bytes);
        const auto box = ChatCrypto::sealChatFile(plain);
        EXPECT_TRUE(box);
        backend.files.insert(key, readFile(box->path));
        a.secret = box->key;
        return a;
    }

    int downloads() const
    {
        return int(std::count_if(backend.storageRequests.begin(), backend.storageRequests.end(),
                                 [](const ReceivedRequest &r) { return r.op.startsWith(QLatin1String("/get/")); }));
    }

    QStringList leftInCache() const
    {
        return QDir(DunmarCloud::filesDir()).entryList(QDir::Files | QDir::Hidden);
    }
};

} // namespace

TEST_F(AttachmentFetch, TwoViewsAskingAtOnceMakeOneDownload)
{
    const cloud::Attach a = stored(QStringLiteral("chat/r1/u/e2e.bin"), QStringLiteral("Смета.pdf"), "%PDF-1.4 smeta", true);
    auto first = chatfiles::fetchAttachmentFile(a, cloud.get());
    auto second = chatfiles::fetchAttachmentFile(a, cloud.get());
    const auto one = settle(std::move(first));
    const auto two = settle(std::move(second));
    ASSERT_TRUE(one);
    EXPECT_EQ(one, two);
    EXPECT_EQ(backend.count(QStringLiteral("fileGet")), 1);
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(readFile(*one), QByteArray("%PDF-1.4 smeta"));
    EXPECT_TRUE(one->endsWith(QStringLiteral(".open.pdf")));
    EXPECT_EQ(fileMode(*one), 0600);
    EXPECT_EQ(fileMode(DunmarCloud::filesDir()), 0700);

    // On disk now: a later request, and a prefetch, make no request at all.
    const qsizetype before = backend.received.size();
    EXPECT_EQ(settle(chatfiles::fetchAttachmentFile(a, cloud.get())), one);
    EXPECT_EQ(settle(chatfiles::prefetch(a, cloud.get())), one);
    EXPECT_EQ(backend.received.size(), before);
    EXPECT_EQ(downloads(), 1);
}

TEST_F(AttachmentFetch, APlainFileIsTheDownloadItself)
{
    const cloud::Attach a = stored(QStringLiteral("chat/r1/u/notes.txt"), QStringLiteral("notes.txt"), "plain words", false);
    const auto path = settle(chatfiles::fetchAttachmentFile(a, cloud.get()));
    ASSERT_TRUE(path);
    EXPECT_EQ(path, chatfiles::storedCopyPath(a.key));
    EXPECT_EQ(readFile(*path), QByteArray("plain words"));
    EXPECT_EQ(chatfiles::chatAttachmentFileURL(a), path);
}

TEST_F(AttachmentFetch, AWrongKeyGivesNothingAndTheNextRequestStartsAgain)
{
    cloud::Attach a = stored(QStringLiteral("chat/r1/u/e2e.bin"), QStringLiteral("a.jpg"), "picture", true);
    const QByteArray right = *a.secret;
    a.secret = QByteArray(32, 'w');
    EXPECT_FALSE(settle(chatfiles::fetchAttachmentFile(a, cloud.get())));
    EXPECT_TRUE(leftInCache().isEmpty()) << leftInCache().join(u' ').toStdString();
    a.secret = right;
    const auto path = settle(chatfiles::fetchAttachmentFile(a, cloud.get()));
    ASSERT_TRUE(path);
    EXPECT_EQ(readFile(*path), QByteArray("picture"));
    EXPECT_EQ(backend.count(QStringLiteral("fileGet")), 2);
}

TEST_F(AttachmentFetch, BrokenDownloadsGiveNothingAndLeaveNothing)
{
    const QByteArray bytes(300 * 1024, 'b');
    const cloud::Attach sealed = stored(QStringLiteral("chat/r1/s/e2e.bin"), QStringLiteral("s.pdf"), bytes, true);
    const cloud::Attach plain = stored(QStringLiteral("chat/r1/p/p.bin"), QStringLiteral("p.bin"), bytes, false);
    cloud->maxFileBytes = 1 << 20;
    backend.overCapBytes = (1 << 20) + 1;
    struct Case {
        const char *fault;
        cloud::Attach attach;
    };
    const QList<Case> cases{{"cut", sealed}, {"cut", plain}, {"wrongSize", sealed}, {"overCap", sealed},
                            {"overCap", plain}};
    int gets = 0;
    for (const Case &c : cases) {
        backend.downloadFault = QString::fromLatin1(c.fault);
        EXPECT_FALSE(settle(chatfiles::fetchAttachmentFile(c.attach, cloud.get()))) << c.fault;
        EXPECT_TRUE(leftInCache().isEmpty()) << c.fault << " " << leftInCache().join(u' ').toStdString();
        EXPECT_EQ(downloads(), ++gets) << c.fault;
    }
    // Mended, both arrive whole.
    backend.downloadFault.clear();
    for (const cloud::Attach &a : {sealed, plain}) {
        const auto path = settle(chatfiles::fetchAttachmentFile(a, cloud.get()));
        ASSERT_TRUE(path);
        EXPECT_TRUE(readFile(*path) == bytes);
    }
}

TEST_F(AttachmentFetch, ARefusedFileGetDownloadsNothing)
{
    const cloud::Attach a = stored(QStringLiteral("chat/r1/u/x.bin"), QStringLiteral("x.bin"), "x", false);
    backend.failingOps.insert(QStringLiteral("fileGet"));
    EXPECT_FALSE(settle(chatfiles::fetchAttachmentFile(a, cloud.get())));
    EXPECT_EQ(downloads(), 0);
    cloud::Attach empty = a;
    empty.key = QStringLiteral("/");
    const qsizetype before = backend.received.size();
    EXPECT_FALSE(settle(chatfiles::fetchAttachmentFile(empty, cloud.get())));
    EXPECT_EQ(backend.received.size(), before);
}
