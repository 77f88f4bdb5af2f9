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
