#include "chatmedia/PendingAttachments.h"

#include <gtest/gtest.h>

using namespace dunmar::chatmedia;

TEST(PendingAttachmentsTest, CleanupTakesTheImportFolderAlongOnly)
{
    const struct {
        const char *path;
        QStringList files;
    } cases[] = {
        {"/c/scratch/chat-import-1b2c/Смета.pdf", {"/c/scratch/chat-import-1b2c/Смета.pdf", "/c/scratch/chat-import-1b2c"}},
        {"/c/scratch/photo-k3.jpg", {"/c/scratch/photo-k3.jpg"}},
        {"/c/scratch/video-k3.mov", {"/c/scratch/video-k3.mov"}},
        // The folder's name must begin with the prefix, dash included.
        {"/c/scratch/chat-importx/a.txt", {"/c/scratch/chat-importx/a.txt"}},
        {"/c/scratch/old-chat-import-1/a.txt", {"/c/scratch/old-chat-import-1/a.txt"}},
        // Only the folder that holds the file counts.
        {"/c/chat-import-1/inner/a.txt", {"/c/chat-import-1/inner/a.txt"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pendingCleanupFiles(QString::fromUtf8(c.path)), c.files) << c.path;
}

TEST(PendingAttachmentsTest, PhotoBubbleKeepsItsAspectWithinBounds)
{
    const struct {
        int width, height;
        double ratio;
    } cases[] = {
        {4000, 3000, 0.75}, {3000, 4000, 4.0 / 3.0}, {500, 500, 1.0},
        {1000, 100, 0.6}, {100, 1000, 1.4}, {0, 0, 1.0}, {640, -1, 1.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(pendingPhotoRatio(c.width, c.height), c.ratio) << c.width << "×" << c.height;
}

TEST(PendingAttachmentsTest, RowSaysWhereTheEntryStands)
{
    PendingSend photo;
    photo.id = QUuid::createUuid();
    photo.kind = QStringLiteral("photo");
    photo.name = QStringLiteral("Фото.jpg");
    photo.path = QStringLiteral("/c/scratch/photo-a.jpg");
    photo.width = 4000;
    photo.height = 3000;
    PendingSend copying = photo;
    copying.copying = 0.25;
    PendingSend failed = photo;
    failed.failed = true;

    const struct {
        const char *name;
        PendingSend entry;
        double opacity;
        QString status;
        double progress;
        QString source;
    } cases[] = {
        {"on its way", photo, 0.85, "отправляю", -1, "file:///c/scratch/photo-a.jpg"},
        {"still copied", copying, 0.85, "отправляю", 0.25, ""},
        {"failed", failed, 0.6, "", -1, "file:///c/scratch/photo-a.jpg"},
    };
    for (const auto &c : cases) {
        const QVariantMap row = pendingRow(c.entry);
        EXPECT_EQ(row.value("id").toString(), photo.id.toString(QUuid::WithoutBraces)) << c.name;
        EXPECT_DOUBLE_EQ(row.value("opacity").toDouble(), c.opacity) << c.name;
        EXPECT_EQ(row.value("status").toString(), c.status) << c.name;
        EXPECT_EQ(row.value("failed").toBool(), c.entry.failed) << c.name;
        EXPECT_DOUBLE_EQ(row.value("progress").toDouble(), c.progress) << c.name;
        EXPECT_EQ(row.value("source").toString(), c.source) << c.name;
        EXPECT_DOUBLE_EQ(row.value("photoHeight").toDouble(), 165.0) << c.name; // 220 × 3000 / 4000
        EXPECT_EQ(row.value("retryText").toString(), QStringLiteral("Повторить")) << c.name;
        EXPECT_EQ(row.value("deleteText").toString(), QStringLiteral("Удалить")) << c.name;
    }
}

TEST(PendingAttachmentsTest, QueueKeepsOrderAndChangesByIdOnly)
{
    PendingAttachments queue;
    PendingSend a, b;
    a.id = QUuid::createUuid();
    a.kind = QStringLiteral("file");
    a.name = QStringLiteral("a.txt");
    b = a;
    b.id = QUuid::createUuid();
    b.name = QStringLiteral("b.txt");
    queue.append(a);
    queue.append(b);
    ASSERT_EQ(queue.count(), 2);
    EXPECT_EQ(queue.get(0).value("name").toString(), QStringLiteral("a.txt"));
    EXPECT_EQ(queue.get(1).value("name").toString(), QStringLiteral("b.txt"));

    EXPECT_TRUE(queue.update(b.id, [](PendingSend &e) { e.failed = true; }));
    EXPECT_TRUE(queue.get(1).value("failed").toBool());
    EXPECT_FALSE(queue.get(0).value("failed").toBool());
    EXPECT_FALSE(queue.update(QUuid::createUuid(), [](PendingSend &e) { e.failed = true; }));

    EXPECT_TRUE(queue.remove(a.id));
    EXPECT_FALSE(queue.remove(a.id));
    ASSERT_EQ(queue.count(), 1);
    EXPECT_EQ(queue.indexOf(b.id.toString(QUuid::WithoutBraces)), 0);
    EXPECT_EQ(queue.find(a.id), nullptr);
}
