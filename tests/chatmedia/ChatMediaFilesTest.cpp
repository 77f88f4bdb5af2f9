// The messenger's side of the cache: copies kept and released, scratch files
// thrown away, and the sweep and the purge in virtual time.
#include "chatmedia/ChatMediaFiles.h"

#include "cloud/DunmarCloud.h"
#include "messenger/ChatAttachmentFiles.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class MediaFiles : public ::testing::Test
{
protected:
    QString put(const QString &folder, const QString &name, qint64 ageSeconds = 0)
    {
        Paths::ensureDir(folder);
        const QString path = QDir(folder).filePath(name);
        writeFile(path, name.toUtf8());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        EXPECT_TRUE(f.setFileTime(clock->now().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
        return path;
    }
    QString files() const { return DunmarCloud::filesDir(); }
    QString scratch() const { return Paths::scratchDir(); }
    QString digests() const { return QDir(Paths::cacheDir()).filePath(QStringLiteral("voice-digest")); }

    cloud::Attach attach(const QString &key, const QString &name, bool sealed) const
    {
        cloud::Attach a;
        a.kind = QStringLiteral("file");
        a.key = key;
        a.name = name;
        if (sealed)
            a.secret = QByteArray(32, 's');
        return a;
    }

    ScopedHome home;
    ScopedVirtualClock clock;
};

} // namespace

TEST_F(MediaFiles, AKeptCopyIsWhatTheLookupFinds)
{
    const QString source = put(home.path(), QStringLiteral("sent.jpg"));
    const cloud::Attach a = attach(QStringLiteral("chat/r1/u/e2e.bin"), QStringLiteral("Фото.jpg"), true);
    EXPECT_FALSE(chatfiles::chatAttachmentFileURL(a));
    chatmedia::storeOpenedCopy(source, a.key, a.name);
    const auto found = chatfiles::chatAttachmentFileURL(a);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->endsWith(QStringLiteral(".open.jpg")));
    EXPECT_EQ(readFile(*found), QByteArray("sent.jpg"));
    EXPECT_EQ(fileMode(*found), 0600);
    EXPECT_EQ(fileMode(files()), 0700);

    // Over an existing copy: replaced.
    writeFile(source, "second");
    chatmedia::storeOpenedCopy(source, a.key, a.name);
    EXPECT_EQ(readFile(*found), QByteArray("second"));

    // The same record without its key looks for the stored copy, which is not there.
    cloud::Attach plain = a;
    plain.secret.reset();
    EXPECT_FALSE(chatfiles::chatAttachmentFileURL(plain));

    // A key with nothing in it names nothing.
    chatmedia::storeOpenedCopy(source, QStringLiteral("//"), a.name);
    EXPECT_EQ(QDir(files()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(MediaFiles, ADeletedMessageTakesBothItsCopiesAndNoOther)
{
    const cloud::Attach gone = attach(QStringLiteral("chat/r1/a/e2e.bin"), QStringLiteral("Смета.pdf"), true);
    const cloud::Attach kept = attach(QStringLiteral("chat/r1/b/e2e.bin"), QStringLiteral("Смета.pdf"), true);
    for (const cloud::Attach &a : {gone, kept}) {
        writeFile(*chatfiles::storedCopyPath(a.key), "sealed");
        writeFile(*chatfiles::openedCopyPath(a.key, a.name), "opened");
    }
    chatmedia::removeCachedAttachmentFiles({gone, attach(QString(), QStringLiteral("x"), false)});
    EXPECT_FALSE(QFileInfo::exists(*chatfiles::storedCopyPath(gone.key)));
    EXPECT_FALSE(QFileInfo::exists(*chatfiles::openedCopyPath(gone.key, gone.name)));
    EXPECT_TRUE(QFileInfo::exists(*chatfiles::storedCopyPath(kept.key)));
    EXPECT_TRUE(QFileInfo::exists(*chatfiles::openedCopyPath(kept.key, kept.name)));
}

TEST_F(MediaFiles, OnlyFilesInsideTheScratchFolderAreThrownAway)
{
    const QString inside = put(scratch(), QStringLiteral("photo-1.jpg"));
    const QString twice = put(scratch(), QStringLiteral("sealed-2.bin"));
    const QString cached = put(files(), QStringLiteral("abc.jpg"));
    const QString outside = put(home.path(), QStringLiteral("picked.jpg"));
    const QString link = QDir(scratch()).filePath(QStringLiteral("photo-link.jpg"));
    ASSERT_TRUE(QFile::link(outside, link));

    chatmedia::removeTemporaryMediaFile(inside);
    EXPECT_FALSE(QFileInfo::exists(inside));
    const QString roundabout = scratch() + QStringLiteral("/../") + QFileInfo(scratch()).fileName()
        + QStringLiteral("/sealed-2.bin");
    chatmedia::removeTemporaryMediaFile(roundabout);
    chatmedia::removeTemporaryMediaFile(twice);
    EXPECT_FALSE(QFileInfo::exists(twice));

    for (const QString &left : {cached, outside, link, scratch(), scratch() + QStringLiteral("/"), QString(),
                                scratch() + QStringLiteral("/../") + QFileInfo(outside).fileName()})
        chatmedia::removeTemporaryMediaFile(left);
    EXPECT_TRUE(QFileInfo::exists(cached));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(scratch()).isDir());
}

TEST_F(MediaFiles, TheSweepKeepsADayAndSevenDaysToTheSecond)
{
    struct Case {
        QString folder, name;
        qint64 age;
        bool swept, purged;
    };
    const qint64 day = 86400;
    const QList<Case> cases{
        {files(), QStringLiteral("a.open.jpg"), day - 1, false, true},
        {files(), QStringLiteral("b.open.pdf"), day + 1, true, true},
        {files(), QStringLiteral("c.open.bin"), 0, false, true},
        {files(), QStringLiteral("d.jpg"), 30 * day, false, false},
        {files(), QStringLiteral("e2e"), 30 * day, false, false},
        {digests(), QStringLiteral("r1.json"), 7 * day - 1, false, true},
        {digests(), QStringLiteral("r2.json"), 7 * day + 1, true, true},
        {digests(), QStringLiteral("r3.json"), 6 * day, false, true},
        {scratch(), QStringLiteral("photo-1.jpg"), day + 1, true, true},
        {scratch(), QStringLiteral("photo-2.jpg"), day - 1, false, false},
        {scratch(), QStringLiteral("video-3.mp4"), 2 * day, true, true},
        {scratch(), QStringLiteral("voice-digest-4.m4a"), day + 1, true, true},
        {scratch(), QStringLiteral("circle-5.mp4"), day + 1, true, true},
        {scratch(), QStringLiteral("sealed-6.bin"), day + 1, true, true},
        {scratch(), QStringLiteral("chat-import-7.pdf"), day + 1, true, true},
        {scratch(), QStringLiteral("notes-8.txt"), 10 * day, false, false},
        {scratch(), QStringLiteral("Photo-9.jpg"), 10 * day, false, false},
    };
    for (const bool purge : {false, true}) {
        for (const Case &c : cases)
            put(c.folder, c.name, c.age);
        const int expected = int(std::count_if(cases.begin(), cases.end(),
                                               [&](const Case &c) { return purge ? c.purged : c.swept; }));
        QFuture<int> run = purge ? chatmedia::purgeChatMediaFiles() : chatmedia::sweepChatMediaFiles();
        run.waitForFinished();
        EXPECT_EQ(run.result(), expected);
        for (const Case &c : cases)
            EXPECT_EQ(QFileInfo::exists(QDir(c.folder).filePath(c.name)), !(purge ? c.purged : c.swept))
                << (purge ? "purge " : "sweep ") << c.name.toStdString();
    }
}

TEST_F(MediaFiles, MissingFoldersSweepToNothing)
{
    QDir(files()).removeRecursively();
    QFuture<int> run = chatmedia::sweepChatMediaFiles();
    run.waitForFinished();
    EXPECT_EQ(run.result(), 0);
}
