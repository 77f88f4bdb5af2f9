#include "chatmedia/ChatAttachModel.h"
#include "kit/Theme.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::chatmedia;
using test::findItem;
using test::waitFor;

namespace {

// One bubble in a window, its files answered from a folder.
class ChatAttachViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerAppFonts();
        ChatAttachFiles f;
        f.onDisk = [this](const cloud::Attach &a) { return ready(a); };
        f.fetch = [this](cloud::Attach a, DunmarCloud *) -> QCoro::Task<std::optional<QString>> {
            ++fetches;
            co_return ready(a);
        };
        f.prefetch = [this](cloud::Attach a, DunmarCloud *,
                            ChatAttachFiles::Cancelled) -> QCoro::Task<std::optional<QString>> {
            ++fetches;
            co_return ready(a);
        };
        f.thumbnail = [](QString, QString, double) -> QCoro::Task<std::optional<QImage>> {
            co_return QImage(1000, 400, QImage::Format_RGB32);
        };
        ChatAttachFiles::setStandard(f);
    }
    void TearDown() override
    {
        root.reset();
        ChatAttachFiles::setStandard(std::nullopt);
    }
    std::optional<QString> ready(const cloud::Attach &a) const
    {
        const QString path = dir.filePath(a.key);
        return QFileInfo(path).isFile() ? std::optional(path) : std::nullopt;
    }

    QQuickWindow *show(const cloud::Attach &a)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty("testAttachment", attachmentValue(a));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger.Media
Window {
    width: 480; height: 640; visible: true
    ChatAttachView { objectName: "bubble"; x: 20; y: 20; attachment: testAttachment }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Bubble.qml")));
        root.reset(component.create());
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        if (window)
            waitFor([&] { return window->isExposed(); });
        return window;
    }
    QQuickItem *item(QQuickWindow *window, const char *name)
    {
        QQuickItem *found = findItem(window->contentItem(), QString::fromLatin1(name));
        return found && found->isVisible() ? found : nullptr;
    }

    QTemporaryDir dir;
    int fetches = 0;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

cloud::Attach file(const QString &key, const QString &name, qint64 size)
{
    cloud::Attach a;
    a.kind = QStringLiteral("file");
    a.key = key;
    a.name = name;
    a.size = size;
    return a;
}

} // namespace

TEST_F(ChatAttachViewFixture, AFileRowOpensThePreviewByMouseAndClosesWithEscape)
{
    test::writeFile(dir.filePath("n.txt"), "первая строка\n");
    QQuickWindow *window = show(file("n.txt", "Заметки.txt", 2'500));
    ASSERT_TRUE(window);
    QQuickItem *row = item(window, "attachFile");
    ASSERT_TRUE(row);
    EXPECT_EQ(fetches, 0); // a file waits for its click
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(row));
    ASSERT_TRUE(waitFor([&] { return item(window, "attachPreview") != nullptr; }));
    EXPECT_EQ(fetches, 1);
    ASSERT_TRUE(waitFor([&] { return item(window, "previewText") != nullptr; }));
    EXPECT_EQ(item(window, "previewText")->property("text").toString(), "первая строка\n");
    EXPECT_TRUE(item(window, "preview.save"));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return item(window, "attachPreview") == nullptr; }));
}

TEST_F(ChatAttachViewFixture, AScriptIsSharedWithoutOpenWithAndTheRowWorksByKeyboard)
{
    test::writeFile(dir.filePath("r.sh"), "#!/bin/sh\necho hi\n");
    QQuickWindow *window = show(file("r.sh", "run.sh", 18));
    ASSERT_TRUE(window);
    QQuickItem *row = item(window, "attachFile");
    ASSERT_TRUE(row);
    row->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return item(window, "preview.save") != nullptr; }));
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item(window, "preview.save")));
    ASSERT_TRUE(waitFor([&] { return item(window, "attachShareSheet") != nullptr; }));
    EXPECT_TRUE(waitFor([&] { return item(window, "share.save") != nullptr; }));
    EXPECT_FALSE(item(window, "share.open"));
    // Escape takes the sheet away first, then the preview.
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return item(window, "attachShareSheet") == nullptr; }));
    EXPECT_TRUE(item(window, "attachPreview"));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return item(window, "attachPreview") == nullptr; }));
}

TEST_F(ChatAttachViewFixture, AnArchiveGoesToTheShareSheetWithOpenWith)
{
    test::writeFile(dir.filePath("a.zip"), "PK\x03\x04");
    QQuickWindow *window = show(file("a.zip", "Архив.zip", 4));
    ASSERT_TRUE(window);
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item(window, "attachFile")));
    ASSERT_TRUE(waitFor([&] { return item(window, "share.open") != nullptr; }));
    EXPECT_FALSE(item(window, "attachPreview"));
}

TEST_F(ChatAttachViewFixture, APhotoTakesItsFrameOnceItsPictureIsIn)
{
    test::writeFile(dir.filePath("p.jpg"), "jpeg");
    cloud::Attach a = file("p.jpg", "IMG.jpg", 10);
    a.kind = QStringLiteral("photo");
    QQuickWindow *window = show(a);
    ASSERT_TRUE(window);
    QQuickItem *photo = item(window, "attachPhoto");
    ASSERT_TRUE(photo);
    // 1000 × 400: the ratio 0.4 is held at 0.6.
    ASSERT_TRUE(waitFor([&] { return item(window, "attachPicture") != nullptr; }));
    EXPECT_DOUBLE_EQ(photo->width(), 220);
    EXPECT_DOUBLE_EQ(photo->height(), 132);
    EXPECT_FALSE(item(window, "attachFile"));
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(photo));
    ASSERT_TRUE(waitFor([&] { return item(window, "previewPicture") != nullptr; }));
}

TEST_F(ChatAttachViewFixture, AFilmOpensInTheProgramsOwnPlayer)
{
    // Not a film at all: the player says so and nothing else opens it.
    test::writeFile(dir.filePath("c.mp4"), "not a film");
    QQuickWindow *window = show(file("c.mp4", "Ролик.mp4", 10));
    ASSERT_TRUE(window);
    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(item(window, "attachFile")));
    ASSERT_TRUE(waitFor([&] { return item(window, "previewPlayer") != nullptr; }));
    EXPECT_TRUE(item(window, "preview.play"));
    EXPECT_FALSE(item(window, "attachShareSheet"));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([&] { return item(window, "attachPreview") == nullptr; }));
}
