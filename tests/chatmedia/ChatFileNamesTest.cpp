// The one naming rule of "dunmar-files".
#include "cloud/DunmarCloud.h"
#include "messenger/ChatAttachmentFiles.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

QString hexOf(const QString &key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

TEST(ChatFileNames, KeysAndNamesMakeTheCopiesNames)
{
    ScopedHome home;
    const QString longKey = QStringLiteral("chat/r/") + QString(293, QLatin1Char('a')); // 300 bytes
    struct Case {
        QString key, name;
        QString stored; // after the hash of the key
        QString opened;
    };
    const QList<Case> cases{
        {QStringLiteral("chat/r1/abc.bin"), QStringLiteral("Фото.jpg"), QStringLiteral(".bin"), QStringLiteral(".open.jpg")},
        {QStringLiteral("u1/9f2c/"), QStringLiteral("Отчёт.pdf"), QString(), QStringLiteral(".open.pdf")},
        {QStringLiteral("u1/9f2c"), QStringLiteral("photo.JPG"), QString(), QStringLiteral(".open.jpg")},
        {QStringLiteral("x/y/file.m4a"), QStringLiteral("Голосовое"), QStringLiteral(".m4a"), QStringLiteral(".open.bin")},
        {QStringLiteral("a/../.."), QStringLiteral("archive.tar.gz"), QString(), QStringLiteral(".open.gz")},
        {QStringLiteral("x/\x01\n.txt"), QStringLiteral("a."), QStringLiteral(".txt"), QStringLiteral(".open.bin")},
        {QStringLiteral("x/evil.sh/"), QStringLiteral("x.verylongext"), QStringLiteral(".sh"), QStringLiteral(".open.bin")},
        {QStringLiteral("x/y.TAR"), QStringLiteral("..\\..\\x.ПДФ"), QStringLiteral(".tar"), QStringLiteral(".open.bin")},
        {QStringLiteral("k"), QStringLiteral("x/y.png/../z"), QString(), QStringLiteral(".open.bin")},
        {QStringLiteral("k2"), QStringLiteral("a.jp g"), QString(), QStringLiteral(".open.bin")},
        {longKey, QStringLiteral("Смета.PDF"), QString(), QStringLiteral(".open.pdf")},
    };
    const QString dir = QDir(DunmarCloud::filesDir()).absolutePath();
    for (const Case &c : cases) {
        const auto stored = chatfiles::storedCopyPath(c.key);
        const auto opened = chatfiles::openedCopyPath(c.key, c.name);
        ASSERT_TRUE(stored && opened) << c.key.toStdString();
        EXPECT_EQ(QFileInfo(*stored).fileName(), hexOf(c.key) + c.stored) << c.key.toStdString();
        EXPECT_EQ(QFileInfo(*opened).fileName(), hexOf(c.key) + c.opened) << c.key.toStdString();
        EXPECT_EQ(QFileInfo(*stored).absolutePath(), dir);
        EXPECT_EQ(QFileInfo(*opened).absolutePath(), dir);
        // The downloader writes where the readers look.
        EXPECT_EQ(*stored, DunmarCloud::cachedFilePath(c.key));
    }
    for (const QString &none : {QString(), QStringLiteral("/"), QStringLiteral("///")}) {
        EXPECT_FALSE(chatfiles::storedCopyPath(none));
        EXPECT_FALSE(chatfiles::openedCopyPath(none, QStringLiteral("a.jpg")));
    }
}

TEST(ChatFileNames, TheOpenedCopyLosesOnlyTheLastExtension)
{
    struct Case {
        const char *stored, *name, *opened;
    };
    const QList<Case> cases{
        {"/c/a.tar.bin", "archive.tar.gz", "/c/a.tar.open.gz"},
        {"/c/x.bin", "a.jpg", "/c/x.open.jpg"},
        {"/c/x", "a.jpg", "/c/x.open.jpg"},
        {"/c/x.bin", "", "/c/x.open.bin"},
        {"/c/x.bin", ".bashrc", "/c/x.open.bashrc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chatfiles::openedCopyBeside(QString::fromUtf8(c.stored), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.opened))
            << c.stored << " " << c.name;
}
