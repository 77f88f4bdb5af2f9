#include "PeopleTestSupport.h"

#include "kit/Theme.h"
#include "model/AppModel.h"

#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

std::unique_ptr<QObject> loadWindow(QQmlApplicationEngine &engine, const QByteArray &qml)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/test/ProfileWindow.qml")));
    std::unique_ptr<QObject> root(component.create());
    if (!root)
        for (const auto &e : component.errors())
            ADD_FAILURE() << e.toString().toStdString();
    return root;
}

// The search, the picker, the break card and the account section, signed
// out, drawn in both looks.
TEST(ProfileViews, DrawSignedOutInBothLooks)
{
    registerAppFonts();
    AppModel::shared();
    for (bool plain : {false, true}) {
        setPlainLook(plain);
        QQmlApplicationEngine engine;
        auto root = loadWindow(engine, R"(
import QtQuick
import Dunmar.People
import Dunmar.Model
Window {
    width: 600; height: 1400; visible: true
    NickFindSheet { app: AppModel; x: 0; y: 0; width: 600; height: 500; nick: "x" }
    KnownAccountsSheet { app: AppModel; x: 0; y: 500; width: 600; height: 400 }
    BreakCard { app: AppModel; x: 0; y: 900; width: 600 }
    NickEditor { app: AppModel; x: 0; y: 1150; width: 600 }
    AccountSection { app: AppModel; x: 0; y: 1250; width: 600 }
}
)");
        auto *window = qobject_cast<QQuickWindow *>(root.get());
        ASSERT_TRUE(window);
        EXPECT_TRUE(test::waitFor([&] { return window->isExposed(); }));
        QQuickItem *content = window->contentItem();
        // A prefill that breaks the rules is shown with its rule, not searched.
        EXPECT_EQ(test::findItem(content, QStringLiteral("nickFindMessage"))->property("visible").toBool(), true);
        EXPECT_FALSE(test::findItem(content, QStringLiteral("nickFindCard"))->isVisible());
        // The nickname search's hint is Russian, as every other text of the sheet.
        EXPECT_EQ(test::findItem(content, QStringLiteral("nickFindField"))->property("placeholderText").toString(),
                  QStringLiteral("ник"));
        EXPECT_TRUE(test::findItem(content, QStringLiteral("knownAccountsEmpty"))->isVisible());
        EXPECT_EQ(test::findItem(content, QStringLiteral("breakExplanation"))->property("text").toString(),
                  QStringLiteral("Помощник уйдёт за кофе вместе с вами"));
        EXPECT_TRUE(test::findItem(content, QStringLiteral("breakChoices"))->isVisible());
        EXPECT_FALSE(test::findItem(content, QStringLiteral("nickEditor"))->isVisible()); // no account
        EXPECT_FALSE(test::findItem(content, QStringLiteral("accountErase"))->isVisible());
        EXPECT_FALSE(window->grabWindow().isNull());
    }
}

} // namespace

namespace {

// The status badge as a name's neighbour draws it: the sticker with its
// name, or the emoji at 0.74 of the size, or nothing.
TEST(ProfileViews, StatusBadgeDrawsTheStickerOrTheEmoji)
{
    registerAppFonts();
    QQmlApplicationEngine engine;
    auto root = loadWindow(engine, R"(
import QtQuick
import Dunmar.People
Window {
    width: 300; height: 100; visible: true
    Row {
        StatusBadge { objectName: "sticker"; size: 40; previewing: true; previewSticker: "coffee"; previewEmoji: "☕️" }
        StatusBadge { objectName: "emoji"; size: 40; previewing: true; previewSticker: "HELLO"; previewEmoji: "🎧" }
        StatusBadge { objectName: "nothing"; size: 40; previewing: true; previewSticker: "nope" }
    }
}
)");
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_TRUE(window);
    EXPECT_TRUE(test::waitFor([&] { return window->isExposed(); }));
    QQuickItem *content = window->contentItem();
    QQuickItem *sticker = test::findItem(content, QStringLiteral("sticker"));
    QQuickItem *emoji = test::findItem(content, QStringLiteral("emoji"));
    QQuickItem *nothing = test::findItem(content, QStringLiteral("nothing"));
    ASSERT_TRUE(sticker && emoji && nothing);
    EXPECT_EQ(sticker->property("shownSticker").toString(), QStringLiteral("coffee"));
    EXPECT_EQ(sticker->property("shownEmoji").toString(), QString());
    EXPECT_DOUBLE_EQ(sticker->implicitWidth(), 40);
    EXPECT_DOUBLE_EQ(sticker->baselineOffset(), 32);
    EXPECT_EQ(emoji->property("shownSticker").toString(), QString());
    EXPECT_EQ(emoji->property("shownEmoji").toString(), QStringLiteral("🎧"));
    EXPECT_DOUBLE_EQ(nothing->implicitWidth(), 0);
    // The drawn parts: a sticker view of the badge's size, a text of 30 pixels (0.74 × 40, rounded).
    bool sawView = false, sawText = false;
    QList<QQuickItem *> items{content};
    for (int i = 0; i < items.size(); ++i) {
        items.append(items[i]->childItems());
        QQuickItem *it = items[i];
        if (QByteArray(it->metaObject()->className()).startsWith("dunmar::StickerView") && sticker->isAncestorOf(it)) {
            sawView = true;
            EXPECT_DOUBLE_EQ(it->property("size").toDouble(), 40);
            EXPECT_EQ(it->property("label").toString(), QStringLiteral("Пью кофе"));
        }
        if (emoji->isAncestorOf(it) && it->property("text").toString() == QStringLiteral("🎧")) {
            sawText = true;
            EXPECT_EQ(it->property("font").value<QFont>().pixelSize(), 30);
        }
    }
    EXPECT_TRUE(sawView);
    EXPECT_TRUE(sawText);
}

} // namespace
