// Uploads and downloads against the storage addresses of the test back end.
#include "CloudTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace dunmar;
using namespace dunmar::test;

class Files : public CloudFixture
{
protected:
    QString localFile(const QByteArray &bytes)
    {
        const QString path = home.path() + QStringLiteral("/upload.bin");
        writeFile(path, bytes);
        return path;
    }
};

TEST_F(Files, UpAndDownThroughTheStorage)
{
    const QByteArray bytes = QByteArray(300 * 1024, 'z') + "end";
    const auto key = settle(cloud->uploadFile(localFile(bytes), QStringLiteral("chat"), QStringLiteral("room1"),
                                              QStringLiteral("photo.JPG"), QStringLiteral("image/jpeg")));
    ASSERT_TRUE(key);
    EXPECT_EQ(backend.files.value(*key), bytes);
    const ReceivedRequest &put = backend.storageRequests.last();
    EXPECT_EQ(put.headers.value("content-type"), "image/jpeg");
    for (const QByteArray &name : put.headers.keys())
        EXPECT_FALSE(name.startsWith("x-dunmar-")) << name.constData();

    const auto path = settle(cloud->fetchFile(*key));
    ASSERT_TRUE(path);
    EXPECT_EQ(readFile(*path), bytes);
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(DunmarCloud::filesDir()).absolutePath());
    EXPECT_FALSE(QFileInfo(*path).fileName().contains(QStringLiteral("photo")));
    EXPECT_TRUE(path->endsWith(QStringLiteral(".jpg")));

    // A second fetch is answered from the folder without any request.
    const int before = int(backend.received.size());
    EXPECT_EQ(settle(cloud->fetchFile(*key)), path);
    EXPECT_EQ(backend.received.size(), before);
}

TEST_F(Files, LocalNamesAreHashesThatStayInTheirFolder)
{
    const QString dir = QDir(DunmarCloud::filesDir()).absolutePath();
    for (const QString &key : {QStringLiteral("chat/a/../../../../etc/passwd"), QStringLiteral("a/b/"),
                               QStringLiteral(".."), QStringLiteral("x/.bashrc"), QStringLiteral("файл.png")}) {
        const QString path = DunmarCloud::cachedFilePath(key);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(QFileInfo(path).absolutePath(), dir) << key.toStdString();
        EXPECT_EQ(path, DunmarCloud::cachedFilePath(key));
    }
    EXPECT_EQ(DunmarCloud::cachedFilePath(QStringLiteral("a/b/")), DunmarCloud::cachedFilePath(QStringLiteral("a/b/")));
    EXPECT_NE(DunmarCloud::cachedFilePath(QStringLiteral("x/same.txt")), DunmarCloud::cachedFilePath(QStringLiteral("y/same.txt")));
    EXPECT_NE(DunmarCloud::cachedFilePath(QString()), DunmarCloud::cachedFilePath(QString()));
    EXPECT_NE(DunmarCloud::cachedFilePath(QStringLiteral("//")), DunmarCloud::cachedFilePath(QStringLiteral("//")));
}

TEST_F(Files, RefusedTransfersGiveNothingAndLeaveNoFile)
{
    registered();
    // A missing file at the storage: 404, nothing stays behind.
    const auto missing = settle(cloud->fetchFile(QStringLiteral("chat/none/file.txt")));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(QFileInfo::exists(DunmarCloud::cachedFilePath(QStringLiteral("chat/none/file.txt"))));
    EXPECT_TRUE(QDir(DunmarCloud::filesDir()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // A 201 from the storage is not success.
    backend.storageStatus = 201;
    EXPECT_FALSE(settle(cloud->uploadFile(localFile("x"), QStringLiteral("board"), QStringLiteral("b"),
                                          QStringLiteral("n"), QStringLiteral("application/octet-stream"))));
    backend.storageStatus = 200;

    // A full storage (507) is refused with its text and not retried.
    backend.failNext(507);
    EXPECT_FALSE(settle(cloud->uploadFile(localFile("x"), QStringLiteral("chat"), QStringLiteral("r"), QStringLiteral("n"),
                                          QStringLiteral("text/plain"))));
    EXPECT_EQ(cloud->lastError(), QStringLiteral("Место для файлов в облаке закончилось — удалите старое"));
    EXPECT_EQ(backend.count(QStringLiteral("fileUpload")), 2);

    // Only https storage addresses are used.
    backend.handle(QStringLiteral("fileUpload"), TestBackend::Access::Account, [](const BackendCall &) {
        return BackendReply::ok(QJsonObject{{"key", "k"}, {"put", "http://127.0.0.1:1/put"}});
    });
    backend.handle(QStringLiteral("fileGet"), TestBackend::Access::Account, [](const BackendCall &) {
        return BackendReply::ok(QJsonObject{{"url", "file:///etc/passwd"}});
    });
    const int storageBefore = int(backend.storageRequests.size());
    EXPECT_FALSE(settle(cloud->uploadFile(localFile("x"), QStringLiteral("chat"), QStringLiteral("r"), QStringLiteral("n"),
                                          QStringLiteral("text/plain"))));
    EXPECT_FALSE(settle(cloud->fetchFile(QStringLiteral("other/key"))));
    EXPECT_EQ(backend.storageRequests.size(), storageBefore);
}

TEST_F(Files, ACachedFileIsReturnedWithoutAnyRequestEvenWithoutAccount)
{
    const QString key = QStringLiteral("chat/r/id/voice.m4a");
    QDir().mkpath(DunmarCloud::filesDir());
    writeFile(DunmarCloud::cachedFilePath(key), "cached");
    EXPECT_FALSE(cloud->account());
    EXPECT_EQ(settle(cloud->fetchFile(key)), DunmarCloud::cachedFilePath(key));
    EXPECT_TRUE(backend.received.isEmpty());
}
