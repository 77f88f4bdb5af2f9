#include "ChatRoomTestSupport.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace dunmar::test {
namespace {

using chatmedia::PendingSend;
using chatmedia::PickedKind;

// A room whose attachments go the plain way to the test back end: upload,
// then a message naming the file.
class ChatAttachQueueTest : public ChatRoomFixture
{
protected:
    struct Road {
        QList<PendingSend> sent; // every attempt
        std::optional<QString> refusal;
    };

    std::unique_ptr<ChatRoomModel> makeAttachModel(const cloud::ChatRoom &room)
    {
        auto model = makeModel(room);
        ChatRoomModel::AttachmentRoad road;
        road.send = [road = m_road](PendingSend entry, QString roomId, QStringList, QString, QPointer<DunmarCloud> cloud,
                                    ChatNotice notice) -> QCoro::Task<std::optional<cloud::ChatMessage>> {
            road->sent.append(entry);
            // (No QStringLiteral in a coroutine: g++ 12 cannot copy its array into the frame.)
            const auto key = co_await cloud->uploadFile(entry.path, QString::fromLatin1("chat"), roomId, entry.name,
                                                        QString::fromLatin1("application/octet-stream"));
            if (!key) {
                notice(QString::fromLatin1("exclamationmark.triangle"), QString::fromUtf8("не загрузился"));
                co_return std::nullopt;
            }
            co_return co_await cloud->chatSend(roomId, QString::fromUtf8("📎 ") + entry.name);
        };
        road.refusal = [road = m_road](const QString &) { return road->refusal; };
        road.removeTemporary = [](const QString &path) {
            if (QFileInfo(path).isDir())
                QDir().rmdir(path);
            else
                QFile::remove(path);
        };
        model->setAttachmentRoad(std::move(road));
        return model;
    }

    // A room that may go plain, with Борис's "Пришли смету" answered in the reply bar.
    std::unique_ptr<ChatRoomModel> replyingModel()
    {
        core.plainRooms.insert(roomId);
        backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Пришли смету")};
        auto model = makeAttachModel(makeRoom());
        settle(model->openRoom());
        model->setReplyTarget(QStringLiteral("a"));
        return model;
    }

    QString pickedFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(m_picked.path()).filePath(name);
        writeFile(path, bytes);
        return path;
    }

    QString pickedPhoto(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = QDir(m_picked.path()).filePath(QStringLiteral("shot.png"));
        image.save(path, "PNG");
        return path;
    }

    static QStringList scratch()
    {
        return QDir(Paths::scratchDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    const PendingSend &only(const ChatRoomModel &model)
    {
        EXPECT_EQ(model.pending().entries().size(), 1);
        return model.pending().entries().first();
    }

    std::shared_ptr<Road> m_road = std::make_shared<Road>();
    QTemporaryDir m_picked;
};

TEST_F(ChatAttachQueueTest, MenuHandsOverToThePickerOnceItHasGone)
{
    auto model = makeAttachModel(makeRoom());
    model->toggleAttachMenu();
    EXPECT_TRUE(model->attachOpen());
    model->toggleAttachMenu();
    EXPECT_FALSE(model->attachOpen());

    const struct {
        const char *action;
        bool photo, file;
    } cases[] = {{"file", false, true}, {"photo", true, false}};
    for (const auto &c : cases) {
        model->toggleAttachMenu();
        model->runAttachAction(QString::fromLatin1(c.action));
        EXPECT_FALSE(model->attachOpen()) << c.action;
        clock->advance(ChatRoomModel::attachActionMs - 1);
        EXPECT_FALSE(model->photoPicker() || model->importing()) << c.action;
        clock->advance(1);
        EXPECT_EQ(model->photoPicker(), c.photo) << c.action;
        EXPECT_EQ(model->importing(), c.file) << c.action;
        model->setPhotoPicker(false);
        model->setImporting(false);
    }
    const QVariantList items = model->attachItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].toMap().value("title").toString(), QStringLiteral("Фото или видео"));
    EXPECT_EQ(items[1].toMap().value("title").toString(), QStringLiteral("Файл"));
}

TEST_F(ChatAttachQueueTest, PickedFileShowsWhileOnItsWayThenBecomesTheMessage)
{
    core.plainRooms.insert(roomId);
    auto model = makeAttachModel(makeRoom());
    const QByteArray bytes(1'500'000, 'p');
    const QString source = pickedFile(QStringLiteral("Смета.pdf"), bytes);

    // The row as it first shows: a copy quicker than the import's first wait may go
    // on at once, before the import returns.
    std::optional<PendingSend> shown;
    QString status;
    QObject::connect(model->pendingRows(), &QAbstractItemModel::rowsInserted, model.get(), [&] {
        if (shown)
            return;
        shown = only(*model);
        status = model->pendingRows()->get(0).value("status").toString();
    });
    auto task = model->importPicked(PickedKind::File, source);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->kind, QStringLiteral("file"));
    EXPECT_EQ(shown->name, QStringLiteral("Смета.pdf"));
    EXPECT_TRUE(shown->copying);
    EXPECT_EQ(status, QStringLiteral("отправляю"));
    settle(std::move(task));

    EXPECT_EQ(model->pending().entries().size(), 0);
    ASSERT_EQ(m_road->sent.size(), 1);
    EXPECT_EQ(m_road->sent[0].name, QStringLiteral("Смета.pdf"));
    EXPECT_FALSE(m_road->sent[0].copying);
    ASSERT_EQ(backend.files.size(), 1);
    EXPECT_EQ(backend.files.first(), bytes);
    ASSERT_FALSE(model->messages().isEmpty());
    EXPECT_EQ(model->messages().last().text, QStringLiteral("📎 Смета.pdf"));
    EXPECT_TRUE(scratch().isEmpty()) << scratch().join(", ").toStdString() << ": the copy and its folder stay";
}

TEST_F(ChatAttachQueueTest, SamePhotoPickedTwiceGoesTwiceSideBySide)
{
    core.plainRooms.insert(roomId);
    auto model = makeAttachModel(makeRoom());
    const QString photo = pickedPhoto(640, 480);

    auto first = model->importPicked(PickedKind::Photo, photo);
    auto second = model->importPicked(PickedKind::Photo, photo);
    ASSERT_EQ(model->pending().entries().size(), 2);
    EXPECT_NE(model->pending().entries()[0].id, model->pending().entries()[1].id);
    settle(std::move(first));
    settle(std::move(second));

    EXPECT_TRUE(model->pending().entries().isEmpty());
    ASSERT_EQ(m_road->sent.size(), 2);
    EXPECT_NE(m_road->sent[0].path, m_road->sent[1].path) << "two picks share a copy";
    EXPECT_EQ(backend.files.size(), 2);
    EXPECT_TRUE(scratch().isEmpty());
}

TEST_F(ChatAttachQueueTest, FailedUploadOffersRetryAndDelete)
{
    core.plainRooms.insert(roomId);
    auto model = makeAttachModel(makeRoom());
    const QString photo = pickedPhoto(400, 300);

    backend.failNext(503, 3); // every attempt of the upload
    settle(model->importPicked(PickedKind::Photo, photo));
    const PendingSend failed = only(*model);
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.kind, QStringLiteral("photo"));
    EXPECT_EQ(failed.name, QStringLiteral("Фото.jpg"));
    EXPECT_EQ(QSize(failed.width, failed.height), QSize(400, 300));
    EXPECT_TRUE(QFile::exists(failed.path));
    EXPECT_TRUE(model->pendingRows()->get(0).value("failed").toBool());
    EXPECT_EQ(nav.notice().text, QStringLiteral("не загрузился"));
    EXPECT_TRUE(backend.files.isEmpty());

    // "Повторить": the same file goes again.
    model->retryPending(failed.id.toString(QUuid::WithoutBraces));
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); }));
    ASSERT_EQ(m_road->sent.size(), 2);
    EXPECT_EQ(m_road->sent[1].path, failed.path);
    EXPECT_FALSE(m_road->sent[1].failed);
    EXPECT_EQ(backend.files.size(), 1);
    EXPECT_FALSE(QFile::exists(failed.path));

    // "Удалить": the entry and its files go, nothing is sent.
    backend.failNext(503, 3); // every attempt of the upload
    settle(model->importPicked(PickedKind::File, pickedFile(QStringLiteral("a.txt"), "abc")));
    const PendingSend second = only(*model);
    ASSERT_TRUE(second.failed);
    EXPECT_EQ(scratch().size(), 1);
    const qsizetype messages = model->messages().size();
    model->deletePending(second.id.toString(QUuid::WithoutBraces));
    EXPECT_TRUE(model->pending().entries().isEmpty());
    EXPECT_TRUE(scratch().isEmpty()) << scratch().join(", ").toStdString();
    EXPECT_EQ(model->messages().size(), messages);
    EXPECT_EQ(m_road->sent.size(), 3);
}

TEST_F(ChatAttachQueueTest, FileThatCannotBeReadQueuesNothing)
{
    auto model = replyingModel();
    ASSERT_TRUE(model->replying());

    const struct {
        const char *name;
        PickedKind kind;
        QString path;
        QString notice;
    } cases[] = {
        {"gone", PickedKind::File, QDir(m_picked.path()).filePath("gone.pdf"), "Не получилось прочитать файл «gone.pdf»"},
        {"no picture", PickedKind::Photo, pickedFile("broken.jpg", "plainly not a JPEG"),
         "Не получилось прочитать файл «broken.jpg»"},
    };
    for (const auto &c : cases) {
        nav.dismissNotice();
        settle(model->importPicked(c.kind, c.path));
        EXPECT_TRUE(model->pending().entries().isEmpty()) << c.name;
        EXPECT_EQ(model->pendingRows()->count(), 0) << c.name;
        EXPECT_EQ(nav.notice().text, c.notice) << c.name;
        EXPECT_TRUE(model->replying()) << c.name << ": the reply waits for the next send";
        EXPECT_TRUE(scratch().isEmpty()) << c.name;
    }
    EXPECT_TRUE(m_road->sent.isEmpty());

    // The road refuses the file before anything is copied.
    m_road->refusal = QStringLiteral("Файл больше 100 МБ — не отправить");
    settle(model->importPicked(PickedKind::File, pickedFile("big.bin", "x")));
    EXPECT_TRUE(model->pending().entries().isEmpty());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Файл больше 100 МБ — не отправить"));
    EXPECT_TRUE(scratch().isEmpty());
    EXPECT_TRUE(m_road->sent.isEmpty());
}

TEST_F(ChatAttachQueueTest, ReplyGoesWithThePickedItemAndTheBarCloses)
{
    auto model = replyingModel();

    auto task = model->importPicked(PickedKind::File, pickedFile(QStringLiteral("smeta.xlsx"), "cells"));
    EXPECT_FALSE(model->replying());
    settle(std::move(task));
    ASSERT_EQ(m_road->sent.size(), 1);
    ASSERT_TRUE(m_road->sent[0].reply);
    EXPECT_EQ(m_road->sent[0].reply->id, QStringLiteral("a"));
    EXPECT_EQ(m_road->sent[0].reply->text, QStringLiteral("Пришли смету"));
}

TEST_F(ChatAttachQueueTest, UnsealedRoomAsksBeforeTheFileGoes)
{
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    auto model = makeAttachModel(makeRoom());
    settle(model->importPicked(PickedKind::File, pickedFile(QStringLiteral("a.txt"), "abc")));
    EXPECT_TRUE(model->plainAsk());
    EXPECT_TRUE(only(*model).failed);
    EXPECT_TRUE(m_road->sent.isEmpty());

    model->plainSendConfirm();
    ASSERT_TRUE(until([&] { return model->pending().entries().isEmpty(); }));
    EXPECT_TRUE(core.plainRooms.contains(roomId));
    EXPECT_EQ(m_road->sent.size(), 1);
    EXPECT_EQ(backend.files.size(), 1);
}

} // namespace
} // namespace dunmar::test
