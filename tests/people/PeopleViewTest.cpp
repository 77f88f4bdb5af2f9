#include "PeopleTestSupport.h"

#include "kit/Theme.h"
#include "model/AppModel.h"
#include "people/PeopleStore.h"

#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>

using namespace dunmar;

namespace {

const char *avatarsQml = R"(
import QtQuick
import Dunmar.People
Window {
    width: 300; height: 160; visible: true
    color: "#0d0e14"
    property alias avatar: avatar
    property alias badge: badge
    DossierAvatar { id: avatar; x: 20; y: 20; size: 60 }
    DunmarStatus { id: badge; x: 100; y: 40; compact: false }
}
)";

struct LoadedView {
    QQmlApplicationEngine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;

    explicit LoadedView(const char *qml)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Window.qml")));
        root.reset(component.create());
        if (!root)
            for (const auto &e : component.errors())
                ADD_FAILURE() << e.toString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
    }
    QQuickItem *item(const char *name) const { return root->property(name).value<QQuickItem *>(); }
};

} // namespace

TEST(PeopleView, AvatarAndBadgeDrawTheDossier)
{
    registerAppFonts();
    test::ScopedHome home;
    ScopedVirtualClock clock;
    clock->setNow(test::at(2026, 6, 10, 12));
    PeopleStore store(home.path() + QStringLiteral("/people.json"));
    Person p = test::person(QStringLiteral("Олег Иванов"));
    p.followUp = test::at(2026, 6, 9);
    p.account = QStringLiteral("acc-oleg");
    p.nick = QStringLiteral("oleg");
    store.insertFront(p);

    LoadedView view(avatarsQml);
    ASSERT_TRUE(view.window);
    for (const char *name : {"avatar", "badge"}) {
        view.item(name)->setProperty("store", QVariant::fromValue(&store));
        view.item(name)->setProperty("personId", p.id.toString());
    }
    EXPECT_TRUE(test::waitFor([&] { return view.window->isExposed(); }));
    EXPECT_EQ(view.item("badge")->property("accessibleText").toString(), QStringLiteral("в Дунмаре · @oleg"));
    EXPECT_DOUBLE_EQ(view.item("avatar")->width(), 60);
    const QImage image = view.window->grabWindow();
    // The due dot (warm) sits over the top right corner of the 60-point avatar.
    const QRgb ground = image.pixel(2, 2);
    EXPECT_NE(image.pixel(20 + 60 - 7, 20 + 7), ground);
    image.save(QStringLiteral("people-avatar-badge.png"));
}

TEST(PeopleView, CardDrawsTheDossierAndClosesWhenItIsDeleted)
{
    registerAppFonts();
    AppModel *app = AppModel::shared();
    PeopleStore *store = app->people();
    Person p = test::person(QStringLiteral("Олег Иванов"));
    p.company = QStringLiteral("Ромашка");
    p.notes = {{QUuid::createUuid(), test::at(2026, 6, 1), QStringLiteral("Любит чай")}};
    store->insertFront(p);

    const QString qml = QStringLiteral(R"(
import QtQuick
import Dunmar.People
import Dunmar.Model
Window {
    width: 600; height: 900; visible: true
    property alias card: card
    property int dismissed: 0
    PersonCard { id: card; anchors.fill: parent; app: AppModel; personId: "%1"; onDismiss: dismissed += 1 }
}
)").arg(p.id.toString(QUuid::WithoutBraces).toUpper());
    const QByteArray data = qml.toUtf8();
    LoadedView view(data.constData());
    ASSERT_TRUE(view.window);
    EXPECT_TRUE(test::waitFor([&] { return view.window->isExposed(); }));
    QQuickItem *name = test::findItem(view.window->contentItem(), QStringLiteral("personName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("Олег Иванов"));
    EXPECT_TRUE(test::findItem(view.window->contentItem(), QStringLiteral("linkSection"))->isVisible());
    EXPECT_FALSE(test::findItem(view.window->contentItem(), QStringLiteral("editSection"))->isVisible());
    view.window->grabWindow().save(QStringLiteral("person-card.png"));

    store->remove(p.id);
    EXPECT_TRUE(test::waitFor([&] { return view.root->property("dismissed").toInt() >= 1; }));
}
