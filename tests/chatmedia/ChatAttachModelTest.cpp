#include "chatmedia/ChatAttachModel.h"
#include "platform/Timer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;

namespace {

// Downloads from a folder: each key is a file in it, written by the test.
struct FakeFiles {
    QTemporaryDir dir;
    QStringList fetched, prefetched, thumbnails;
    std::optional<QImage> picture = QImage(1000, 400, QImage::Format_RGB32);
    int delayMs = 0;
    ChatAttachFiles::Cancelled lastCancel;

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        test::writeFile(path, bytes);
        return path;
    }
    std::optional<QString> ready(const cloud::Attach &a) const
    {
        const QString path = dir.filePath(a.key);
        return QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
    }
    ChatAttachFiles files()
    {
        ChatAttachFiles f;
        f.onDisk = [this](const cloud::Attach &a) { return ready(a); };
        f.fetch = [this](cloud::Attach a, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
            fetched << a.key;
            co_await wait();
            co_return ready(a);
        };
        f.prefetch = [this](cloud::Attach a, DunmarCloud *,
                            ChatAttachFiles::Cancelled c) -> QCoro::Task<std::optional<QString>> {
            prefetched << a.key;
            lastCancel = c;
            co_await wait();
            if (c && *c)
                co_return std::nullopt;
            co_return ready(a);
        };
        f.thumbnail = [this](QString path, QString key, double pixels) -> QCoro::Task<std::optional<QImage>> {
            thumbnails << QStringLiteral("%1 %2 %3").arg(QFileInfo(path).fileName(), key).arg(pixels);
            co_return picture;
        };
        return f;
    }
    QCoro::Task<> wait() const
    {
        if (delayMs <= 0)
            co_return;
        co_await sleepFor(delayMs);
    }
};

cloud::Attach attachment(const QString &kind, const QString &key, const QString &name, qint64 size = 10)
{
    cloud::Attach a;
    a.kind = kind;
    a.key = key;
    a.name = name;
    a.size = size;
    return a;
}

} // namespace

TEST(ChatAttachModel, AFileDownloadsOnlyOnAClickAndOnce)
{
    FakeFiles fake;
    fake.write("k1.pdf", "%PDF-1.4\n");
    ChatAttachModel model;
    model.setFiles(fake.files());
    model.setAttachment(attachmentValue(attachment("file", "k1.pdf", "Смета.pdf", 48'213)));
    EXPECT_EQ(model.kind(), "file");
    EXPECT_EQ(model.fileText(), "Смета.pdf · 48 КБ");
    EXPECT_EQ(model.fileSymbol(), "doc.fill");
    model.appear();
    EXPECT_TRUE(fake.fetched.isEmpty());
    EXPECT_TRUE(fake.prefetched.isEmpty());

    model.activate();
    ASSERT_TRUE(test::waitFor([&] { return model.previewKind() == "pdf"; }));
    EXPECT_EQ(fake.fetched, QStringList({"k1.pdf"}));
    EXPECT_EQ(model.previewSource(), QUrl::fromLocalFile(fake.dir.filePath("k1.pdf")));
    model.closePreview();
    EXPECT_EQ(model.previewKind(), "");
    // Once here, the file opens again without another download.
    model.activate();
    ASSERT_TRUE(test::waitFor([&] { return model.previewKind() == "pdf"; }));
    EXPECT_EQ(fake.fetched.size(), 1);
}

TEST(ChatAttachModel, TheFileIconShowsTheDownloadAndAFailureLeavesItAsItWas)
{
    FakeFiles fake;
    fake.delayMs = 20;
    ChatAttachModel model;
    model.setFiles(fake.files());
    model.setAttachment(attachmentValue(attachment("file", "gone", "a.zip")));
    model.activate();
    EXPECT_TRUE(model.loading());
    EXPECT_EQ(model.fileSymbol(), "arrow.down.circle");
    ASSERT_TRUE(test::waitFor([&] { return !model.loading(); }));
    EXPECT_EQ(model.fileSymbol(), "doc.fill");
    EXPECT_FALSE(model.local());
    EXPECT_FALSE(model.sharing());
    EXPECT_EQ(model.previewKind(), "");
    // A later click tries again.
    fake.write("gone", "PK\x03\x04");
    model.activate();
    ASSERT_TRUE(test::waitFor([&] { return model.sharing(); }));
    EXPECT_EQ(fake.fetched.size(), 2);
}

// What a click on a file opens: the program's preview for its type, else the
// share sheet, whose "open with" never reaches a file that could run.
TEST(ChatAttachModel, AClickOpensThePreviewOrTheShareSheet)
{
    const QByteArray elf("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3e\0", 20);
    const struct {
        const char *name;
        QByteArray bytes;
        const char *preview; // "" for the share sheet
        bool opensWith;
    } cases[] = {
        {"Смета.pdf", "%PDF-1.4\n", "pdf", true},
        {"a.txt", "строка\n", "text", true},
        {"run.sh", "#!/bin/sh\necho hi\n", "text", false},
        {"x.desktop", "[Desktop Entry]\nExec=sh\n", "text", false},
        {"a.png", "\x89PNG", "image", true},
        {"voice.m4a", QByteArray("\0\0\0\x20" "ftypM4A ", 12), "audio", true},
        {"clip.mp4", QByteArray("\0\0\0\x20" "ftypisom", 12), "video", true},
        {"a.zip", "PK\x03\x04", "", true},
        {"x.so", elf, "", false},
        {"x.zip", elf, "", false},           // the bytes of a program under a harmless name
        {"README", "hello", "", false},      // no type at all
        {"bad.txt", QByteArray("a\0b", 3), "", true}, // not text after all: the share sheet
    };
    for (const auto &c : cases) {
        FakeFiles fake;
        const QString key = QStringLiteral("key-%1").arg(QString::fromUtf8(c.name).section('.', -1));
        // The ready file carries the display name's extension, as the cache names it.
        const QString suffix = QFileInfo(QString::fromUtf8(c.name)).suffix();
        const QString file = suffix.isEmpty() ? key : key + "." + suffix;
        fake.write(file, c.bytes);
        ChatAttachModel model;
        model.setFiles(fake.files());
        model.setAttachment(attachmentValue(attachment("file", file, QString::fromUtf8(c.name))));
        model.activate();
        ASSERT_TRUE(test::waitFor([&] { return model.previewKind() != "" || model.sharing(); })) << c.name;
        EXPECT_EQ(model.previewKind(), QString::fromUtf8(c.preview)) << c.name;
        EXPECT_EQ(model.sharing(), QByteArray(c.preview).isEmpty()) << c.name;
        EXPECT_EQ(model.opensWith(), c.opensWith) << c.name;
        if (QByteArray(c.preview) == "text")
            EXPECT_EQ(model.previewText().toUtf8(), c.bytes) << c.name;
        // "Сохранить как…" from the preview: the share sheet over it, the file its one item.
        model.shareFromPreview();
        EXPECT_TRUE(model.sharing());
        EXPECT_EQ(model.shareItems(), QVariantList({fake.dir.filePath(file)})) << c.name;
        EXPECT_EQ(model.fileName(), QString::fromUtf8(c.name));
        model.shareFinished();
        EXPECT_FALSE(model.sharing());
    }
}

TEST(ChatAttachModel, APhotoLoadsWhenShownInTheSharedSlotsAndTakesItsAspect)
{
    FakeFiles fake;
    fake.write("p1", "jpeg");
    ChatAttachModel model;
    model.setFiles(fake.files());
    model.setAttachment(attachmentValue(attachment("photo", "p1", "IMG.jpg")));
    EXPECT_EQ(model.kind(), "photo");
    EXPECT_EQ(model.photoSize(), QSizeF(220, 160));
    // A click before the file is here does nothing.
    model.activate();
    EXPECT_TRUE(fake.fetched.isEmpty());
    model.appear();
    ASSERT_TRUE(test::waitFor([&] { return model.hasPicture(); }));
    EXPECT_EQ(fake.prefetched, QStringList({"p1"}));
    EXPECT_TRUE(fake.fetched.isEmpty());
    EXPECT_EQ(fake.thumbnails, QStringList({"p1 p1 660"}));
    EXPECT_EQ(model.photoSize(), QSizeF(220, 132));
    model.activate();
    ASSERT_TRUE(test::waitFor([&] { return model.previewKind() == "image"; }));
    EXPECT_TRUE(fake.fetched.isEmpty()); // the file was here already
}

TEST(ChatAttachModel, APictureThatCannotBeShownBecomesAFileRow)
{
    FakeFiles fake;
    fake.write("huge", "jpeg");
    fake.picture.reset(); // past the reader's limit, or damaged
    ChatAttachModel model;
    model.setFiles(fake.files());
    model.setAttachment(attachmentValue(attachment("photo", "huge", "huge.jpg", 30'000'000)));
    QSignalSpy kinds(&model, &ChatAttachModel::kindChanged);
    model.appear();
    ASSERT_TRUE(test::waitFor([&] { return model.kind() == "file"; }));
    EXPECT_GE(kinds.size(), 1);
    EXPECT_EQ(model.fileText(), "huge.jpg · 30 МБ");
    EXPECT_FALSE(model.hasPicture());
}

TEST(ChatAttachModel, ABubbleThatGoesGivesUpItsWaitAndDropsLateResults)
{
    FakeFiles fake;
    fake.delayMs = 30;
    fake.write("p2", "jpeg");
    {
        ChatAttachModel model;
        model.setFiles(fake.files());
        model.setAttachment(attachmentValue(attachment("photo", "p2", "a.jpg")));
        model.appear();
        ASSERT_TRUE(fake.lastCancel);
        EXPECT_FALSE(*fake.lastCancel);
        model.disappear();
        EXPECT_TRUE(*fake.lastCancel);
        ASSERT_TRUE(test::waitFor([&] { return !model.loading(); }));
        EXPECT_FALSE(model.hasPicture());
        EXPECT_TRUE(fake.thumbnails.isEmpty());
    }
    // Gone while its download runs: the result finds nothing to change.
    auto *model = new ChatAttachModel;
    model->setFiles(fake.files());
    model->setAttachment(attachmentValue(attachment("file", "p2", "a.txt")));
    model->activate();
    delete model;
    bool later = false;
    QTimer::singleShot(80, [&] { later = true; });
    EXPECT_TRUE(test::waitFor([&] { return later; }));
}

TEST(ChatAttachModel, AnotherFileInTheSameBubbleStartsAgain)
{
    FakeFiles fake;
    fake.delayMs = 30;
    fake.write("a1", "jpeg");
    fake.write("a2", "jpeg");
    ChatAttachModel model;
    model.setFiles(fake.files());
    model.setAttachment(attachmentValue(attachment("photo", "a1", "a.jpg")));
    model.appear();
    EXPECT_TRUE(model.loading());
    // Swapped while the first download runs: its result is dropped, the second one shows.
    model.setAttachment(attachmentValue(attachment("photo", "a2", "b.jpg")));
    ASSERT_TRUE(test::waitFor([&] { return model.hasPicture(); }));
    EXPECT_EQ(fake.prefetched, QStringList({"a1", "a2"}));
    EXPECT_EQ(fake.thumbnails, QStringList({"a2 a2 660"}));
    EXPECT_EQ(model.local(), std::optional(fake.dir.filePath("a2")));
    EXPECT_FALSE(model.loading());
    // The same file with a new name (the sealed name arrived) keeps what it has.
    model.setAttachment(attachmentValue(attachment("photo", "a2", "c.jpg")));
    EXPECT_TRUE(model.hasPicture());
    EXPECT_EQ(fake.prefetched.size(), 2);
}
