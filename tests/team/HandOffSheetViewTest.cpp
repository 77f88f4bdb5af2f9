// The hand-off cover while an assignment waits for the share sheet: the
// card's title names the person, the message it shares shows above the
// sheet's actions.
#include "TeamTestSupport.h"

#include "kit/Navigation.h"
#include "platform/Clock.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"
#include "team/DelegationFlow.h"
#include "team/TeamStore.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace dunmar;

TEST(HandOffSheetView, TheShareCardHasItsTitleAndTheTextItShares)
{
    ScopedVirtualClock clock;
    test::ScopedHome home;
    Navigation nav;
    TeamStore team(QDir(home.path()).filePath("team.json"));
    DelegationFlow flow(&team, nullptr, &nav);
    flow.delegate("смета к пятнице", "Олег", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                  std::nullopt, true);
    ASSERT_TRUE(test::waitFor([&] { return flow.sharePending(); }));

    QQuickWindow window;
    window.resize(480, 640);
    window.show();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.rootContext()->setContextProperty("testFlow", &flow);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Dunmar.Team
HandOffSheet { width: 480; height: 640; app: QtObject { property var delegations: testFlow } }
)",
                      QUrl(QStringLiteral("qrc:/test/HandOff.qml")));
    std::unique_ptr<QQuickItem> sheet(qobject_cast<QQuickItem *>(component.create()));
    ASSERT_NE(sheet, nullptr) << component.errorString().toStdString();
    sheet->setParentItem(window.contentItem());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QQuickItem *card = test::findItem(sheet.get(), QStringLiteral("handOffShare"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    QQuickItem *title = test::findItem(sheet.get(), QStringLiteral("handOffShareTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Отправить: Олег"));
    QQuickItem *text = test::findItem(sheet.get(), QStringLiteral("handOffShareText"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->property("text").toString(), flow.shareTextView());
    EXPECT_TRUE(text->property("text").toString().contains(QStringLiteral("Смета к пятнице")));
    EXPECT_GT(text->height(), 0);
    EXPECT_TRUE(test::findItem(sheet.get(), QStringLiteral("share.copy")) != nullptr) << "the sheet's actions";

    flow.finishShare(false);
    EXPECT_FALSE(card->isVisible());
}
