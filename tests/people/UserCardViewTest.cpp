#include "PeopleTestSupport.h"

#include "kit/CallStarter.h"
#include "kit/Theme.h"
#include "model/AppModel.h"
#include "people/ProfileCache.h"

#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

std::unique_ptr<QObject> load(QQmlApplicationEngine &engine, const QByteArray &qml)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/Window.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
    return root;
}

// The card and the avatar of an account whose public card is in the cache,
// drawn in both looks.
TEST(UserCardView, DrawsTheCachedCardInBothLooks)
{
    registerAppFonts();
    AppModel::shared();
    cloud::Profile card;
    card.account = QStringLiteral("acc-view");
    card.name = QStringLiteral("Вера");
    card.nick = QStringLiteral("vera");
    card.status = QStringLiteral("в отпуске");
    card.color = QStringLiteral("#7FD1B9");
    card.about = QStringLiteral("Строю мосты");
    card.online = true;
    card.schedule = cloud::Hours{{1, 7}, 540, 1080, QStringLiteral("UTC")};
    ProfileCache::shared()->store(card);

    for (bool plain : {false, true}) {
        setPlainLook(plain);
        QQmlApplicationEngine engine;
        auto root = load(engine, R"(
import QtQuick
import Dunmar.People
import Dunmar.Model
Window {
    width: 600; height: 900; visible: true
    UserCard { anchors.fill: parent; app: AppModel; account: "acc-view"; name: "В." }
    UserAvatar { objectName: "avatar"; x: 10; y: 800; size: 60; account: "acc-view"; name: "В."; showsPresence: true }
}
)");
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(window);
        EXPECT_TRUE(test::waitFor([&] { return window->isExposed(); }));
        QQuickItem *content = window->contentItem();
        EXPECT_EQ(test::findItem(content, QStringLiteral("userCardName"))->property("text").toString(),
                  QStringLiteral("Вера"));
        EXPECT_EQ(test::findItem(content, QStringLiteral("userCardNick"))->property("text").toString(),
                  QStringLiteral("@vera"));
        EXPECT_EQ(test::findItem(content, QStringLiteral("userCardPresence"))->property("text").toString(),
                  QStringLiteral("в сети"));
        EXPECT_FALSE(test::findItem(content, QStringLiteral("userCardSafety"))->isVisible());
        QQuickItem *avatar = test::findItem(content, QStringLiteral("avatar"));
        ASSERT_NE(avatar, nullptr);
        const QImage image = window->grabWindow();
        // The circle's colour at 90 % over the window ground, left of the letter.
        const QColor inside = image.pixelColor(10 + 12, 800 + 30);
        EXPECT_NEAR(inside.green(), 0xD1, 30) << plain;
        image.save(plain ? QStringLiteral("user-card-plain.png") : QStringLiteral("user-card.png"));
    }
    setPlainLook(false);
}

// "Позвонить" calls the direct room by mouse and by Space, and is disabled
// while a call is under way.
TEST(UserCardView, TheCallTileWorksByMouseAndKeyboard)
{
    registerAppFonts();
    AppModel::shared();
    auto *starter = CallStarter::shared();
    starter->setIdle(true);
    QStringList placed;
    starter->placeCall = [&](const QString &room, const QString &title, bool video, int count) {
        placed << QStringLiteral("%1|%2|%3|%4").arg(room, title).arg(video).arg(count);
    };
    QQmlApplicationEngine engine;
    auto root = load(engine, R"(
import QtQuick
import Dunmar.People
import Dunmar.Model
Window {
    width: 600; height: 900; visible: true
    UserCard { anchors.fill: parent; app: AppModel; account: "acc-call"; name: "Борис"; roomId: "dm:1"; roomKind: "direct" }
}
)");
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    ASSERT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    QQuickItem *tile = test::findItem(window->contentItem(), QStringLiteral("userCardCall"));
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(test::waitFor([&] { return tile->isVisible() && tile->width() > 0; }));
    EXPECT_EQ(tile->property("text").toString(), QStringLiteral("Позвонить"));
    EXPECT_TRUE(tile->isEnabled());

    const QPointF centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(test::waitFor([&] { return placed.size() == 1; }));
    window->requestActivate();
    tile->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] { return placed.size() == 2; }));
    EXPECT_EQ(placed, QStringList(2, QStringLiteral("dm:1|Борис|0|2")));

    // "Видео" beside it calls the same room with video.
    QQuickItem *video = test::findItem(window->contentItem(), QStringLiteral("userCardVideo"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->property("text").toString(), QStringLiteral("Видео"));
    QTest::mouseClick(window, Qt::LeftButton, {}, video->mapToScene(QPointF(video->width() / 2, video->height() / 2)).toPoint());
    ASSERT_TRUE(test::waitFor([&] { return placed.size() == 3; }));
    video->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(window, Qt::Key_Space);
    ASSERT_TRUE(test::waitFor([&] { return placed.size() == 4; }));
    EXPECT_EQ(placed.mid(2), QStringList(2, QStringLiteral("dm:1|Борис|1|2")));

    starter->setIdle(false);
    EXPECT_TRUE(test::waitFor([&] { return !tile->isEnabled() && !video->isEnabled(); }));
    starter->setIdle(true);
    starter->placeCall = {};
}

} // namespace
