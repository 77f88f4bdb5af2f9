#include "../meetings/SoundServer.h"
#include "FolderAttachFiles.h"
#include "TestCircleVideo.h"
#include "chatmedia/ChatAttachFiles.h"
#include "chatmedia/ChatAttachModel.h"
#include "chatmedia/ChatPlayback.h"
#include "chatmedia/VideoCover.h"
#include "kit/Theme.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QFileInfo>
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

// A circle's bubble under the now-playing bar of room "r1", drawn by the
// software renderer, on the test's own sound server.
class ChatCircleViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::SoundServer::shared().isRunning());
        registerAppFonts();
        clearVideoCovers();
        ChatAttachFiles::setStandard(test::folderAttachFiles(dir.path()));
        ChatPlayback::shared()->stop(false);
    }
    void TearDown() override
    {
        root.reset();
        ChatPlayback::shared()->stop(false);
        ChatAttachFiles::setStandard(std::nullopt);
    }
    QQuickWindow *show(const cloud::Attach &a, const PlaybackItem &it)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        engine.rootContext()->setContextProperty("testAttachment", attachmentValue(a));
        engine.rootContext()->setContextProperty("testItem", QVariant::fromValue(it));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger.Media
Window {
    width: 480; height: 520; visible: true
    Column {
        width: parent.width
        ChatNowPlayingBar { objectName: "bar"; width: parent.width; room: "r1" }
        ChatAttachView { objectName: "bubble"; x: 20; attachment: testAttachment; playbackItem: testItem }
    }
}
)",
                          QUrl(QStringLiteral("qrc:/test/Circle.qml")));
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
    // The window's colour at a point of an item, as drawn.
    static QColor colourAt(QQuickWindow *window, QQuickItem *item, QPointF at)
    {
        const QPointF p = item->mapToScene(at);
        return window->grabWindow().pixelColor(p.toPoint());
    }
    static QString name(QQuickItem *item)
    {
        QAccessibleInterface *a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }

    QTemporaryDir dir;
    QQmlEngine engine;
    std::unique_ptr<QObject> root;
};

} // namespace

TEST_F(ChatCircleViewTest, PosterPlayPauseAndTheBar)
{
    // Black for a second, then grey 128: the poster is the grey of 1.3 s.
    ASSERT_TRUE(test::writeTestCircle(dir.filePath("c1").toStdString(), {.seconds = 20}));
    cloud::Attach a{QStringLiteral("circle"), QStringLiteral("c1"), QStringLiteral("Кружок.mp4")};
    a.duration = 20;
    PlaybackItem it;
    it.id = QStringLiteral("c1");
    it.message = QStringLiteral("m1");
    it.room = QStringLiteral("r1");
    it.name = QStringLiteral("Борис");
    it.video = true;
    it.attach = a;
    QQuickWindow *window = show(a, it);
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitFor([&] { return item(window, "circlePlay"); }));
    QQuickItem *circle = item(window, "circlePlay");
    EXPECT_EQ(circle->width(), 200);
    EXPECT_EQ(name(circle), QStringLiteral("Смотреть кружок"));
    // Above the play symbol, inside the circle: the poster's grey, not black.
    ASSERT_TRUE(waitFor([&] { return colourAt(window, circle, {100, 40}).red() > 100; }));
    EXPECT_LT(colourAt(window, circle, {100, 40}).red(), 160);

    QTest::mouseClick(window, Qt::LeftButton, {}, test::centreOf(circle));
    ASSERT_TRUE(waitFor([&] { return ChatPlayback::shared()->playing(); }));
    EXPECT_TRUE(ChatPlayback::shared()->currentVideo());
    ASSERT_TRUE(waitFor([&] { return circle->width() == 270; }));
    EXPECT_EQ(name(circle), QStringLiteral("Пауза"));
    QQuickItem *ring = item(window, "circleRing");
    ASSERT_TRUE(ring);
    QStringList texts;
    for (QQuickItem *shown : test::visibleItems(item(window, "bar")))
        texts << shown->property("text").toString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Видеосообщение"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Борис")));

    // The keyboard pauses and plays on.
    circle->forceActiveFocus();
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(ChatPlayback::shared()->playing());
    EXPECT_EQ(name(circle), QStringLiteral("Смотреть кружок"));
    EXPECT_TRUE(ring->isVisible());
    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(ChatPlayback::shared()->playing());
    ChatPlayback::shared()->stop(false);
    ASSERT_TRUE(waitFor([&] { return circle->width() == 200; }));
    EXPECT_FALSE(ring->isVisible());
}
