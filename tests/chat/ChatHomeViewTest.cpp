// The chat list's page over three rooms, alone and inside the messages tab:
// the header and background only alone, a row per room either way, and the
// chips and rows reached by Tab.
#include "kit/CallStarter.h"
#include "messenger/ChatRoomsSnapshot.h"
#include "model/AppModel.h"
#include "support/QuickItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace dunmar;

namespace {

cloud::ChatRoom room(QString id, QString kind, QString title)
{
    cloud::ChatRoom r;
    r.id = std::move(id);
    r.kind = std::move(kind);
    r.title = std::move(title);
    return r;
}

class ChatHomeView : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        app = AppModel::shared();
        ChatRoomsSnapshot::shared()->set(
            {{room("t", "team", "Отдел"), room("d", "direct", "Борис"), room("g", "group", "Смета")}, {}, "me"});
        window.resize(480, 700);
        window.show();
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(R"(
import QtQuick
import Dunmar.Messenger
Item {
    id: root
    required property QtObject app
    required property bool embedded
    ChatHome { objectName: "chatHome"; app: root.app; embedded: root.embedded; width: 480; height: 700 }
}
)",
                          QUrl(QStringLiteral("qrc:/test/ChatHomeProbe.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("app"), QVariant::fromValue<QObject *>(app)}, {QStringLiteral("embedded"), GetParam()}})));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        root.reset();
        ChatRoomsSnapshot::shared()->clear();
    }
    QList<QQuickItem *> shown() const { return test::visibleItems(root.get()); }
    int shownRows() const
    {
        const auto items = shown();
        return int(std::count_if(items.begin(), items.end(),
                                 [](QQuickItem *i) { return i->objectName() == QLatin1String("chatRoomRow"); }));
    }
    bool showsTitle() const
    {
        const auto items = shown();
        return std::any_of(items.begin(), items.end(), [](QQuickItem *i) {
            return i->property("text").toString() == QStringLiteral("Сообщения");
        });
    }
    QString focusedName() const
    {
        QQuickItem *focus = window.activeFocusItem();
        return focus ? focus->property("text").toString() + focus->property("label").toString() : QString();
    }

    AppModel *app = nullptr;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
};

TEST_P(ChatHomeView, HeaderOnlyAloneAndARowPerRoom)
{
    ASSERT_TRUE(test::waitFor([&] { return shownRows() == 3; }));
    EXPECT_EQ(showsTitle(), !GetParam());

    // Tab reaches the chips, then the rows in the list's order.
    QStringList reached;
    for (int n = 0; n < 40 && reached.size() < 6; ++n) {
        QTest::keyClick(&window, Qt::Key_Tab);
        const QString name = focusedName();
        for (const QString &want : {QStringLiteral("Все"), QStringLiteral("Личные"), QStringLiteral("Группы"),
                                    QStringLiteral("Общий · Отдел, Нет сообщений"),
                                    QStringLiteral("Борис, Нет сообщений"), QStringLiteral("Смета · 0, Нет сообщений")})
            if (name == want && !reached.contains(want))
                reached << want;
    }
    EXPECT_EQ(reached, QStringList({"Все", "Личные", "Группы", "Общий · Отдел, Нет сообщений", "Борис, Нет сообщений",
                                    "Смета · 0, Нет сообщений"}));
    // Return on a chip picks it.
    auto *home = root->findChild<QQuickItem *>(QStringLiteral("chatHome"));
    QObject *model = home->property("model").value<QObject *>();
    for (int n = 0; n < 40 && focusedName() != QStringLiteral("Личные"); ++n)
        QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("Личные"));
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(model->property("filter").toString(), QStringLiteral("direct"));
    EXPECT_TRUE(test::waitFor([&] { return shownRows() == 1; }));
}

// Only the direct row carries "Позвонить"; a click, Space and Return each call its room.
TEST_P(ChatHomeView, TheDirectRowsCallButtonWorksByMouseAndKeyboard)
{
    ASSERT_TRUE(test::waitFor([&] { return shownRows() == 3; }));
    QList<QQuickItem *> buttons;
    for (QQuickItem *item : shown())
        if (item->objectName() == QLatin1String("chatRoomCall"))
            buttons << item;
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->property("text").toString(), QStringLiteral("Позвонить"));

    QStringList placed;
    CallStarter::shared()->placeCall = [&](const QString &room, const QString &title, bool video, int count) {
        placed << QStringLiteral("%1|%2|%3|%4").arg(room, title).arg(video).arg(count);
    };
    const QPointF centre = buttons[0]->mapToScene(QPointF(buttons[0]->width() / 2, buttons[0]->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(test::waitFor([&] { return placed.size() == 1; }));
    for (int n = 0; n < 40 && focusedName() != QStringLiteral("Позвонить"); ++n)
        QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("Позвонить"));
    QTest::keyClick(&window, Qt::Key_Space);
    QTest::keyClick(&window, Qt::Key_Return);
    CallStarter::shared()->placeCall = {};
    EXPECT_EQ(placed, QStringList(3, QStringLiteral("d|Борис|0|2")));
}

// Beside it "Видеозвонок" calls the same room with video, by mouse and keyboard.
TEST_P(ChatHomeView, TheDirectRowsVideoCallButtonWorksByMouseAndKeyboard)
{
    ASSERT_TRUE(test::waitFor([&] { return shownRows() == 3; }));
    QList<QQuickItem *> buttons;
    for (QQuickItem *item : shown())
        if (item->objectName() == QLatin1String("chatRoomVideoCall"))
            buttons << item;
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->property("text").toString(), QStringLiteral("Видеозвонок"));

    QStringList placed;
    CallStarter::shared()->placeCall = [&](const QString &room, const QString &title, bool video, int count) {
        placed << QStringLiteral("%1|%2|%3|%4").arg(room, title).arg(video).arg(count);
    };
    const QPointF centre = buttons[0]->mapToScene(QPointF(buttons[0]->width() / 2, buttons[0]->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(test::waitFor([&] { return placed.size() == 1; }));
    for (int n = 0; n < 40 && focusedName() != QStringLiteral("Видеозвонок"); ++n)
        QTest::keyClick(&window, Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("Видеозвонок"));
    QTest::keyClick(&window, Qt::Key_Space);
    CallStarter::shared()->placeCall = {};
    EXPECT_EQ(placed, QStringList(2, QStringLiteral("d|Борис|1|2")));
}

TEST_P(ChatHomeView, AnOpenedRoomWorksWithTheAppsClient)
{
    ASSERT_TRUE(test::waitFor([&] { return shownRows() == 3; }));
    auto *home = root->findChild<QQuickItem *>(QStringLiteral("chatHome"));
    QObject *model = home->property("model").value<QObject *>();
    ASSERT_TRUE(QMetaObject::invokeMethod(model, "openRoomById", Q_ARG(QString, QStringLiteral("d"))));
    QQuickItem *messages = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        return (messages = root->findChild<QQuickItem *>(QStringLiteral("chatMessageList"))) != nullptr;
    }));
    QObject *screen = messages->parentItem();
    EXPECT_EQ(screen->property("app").value<QObject *>(), app);
    QObject *room = screen->property("model").value<QObject *>();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->property("cloud").value<QObject *>(), app->property("cloud").value<QObject *>());
    EXPECT_EQ(room->property("nav").value<QObject *>(), app->property("nav").value<QObject *>());
}

// The calls chip shows the call history embedded in place of the rooms; a
// room it opens opens in the chat list.
TEST_P(ChatHomeView, TheCallsChipShowsTheHistoryEmbeddedAndOpensItsRoomsHere)
{
    ASSERT_TRUE(test::waitFor([&] { return shownRows() == 3; }));
    QQuickItem *chip = nullptr;
    for (QQuickItem *item : shown())
        if (item->objectName() == QLatin1String("chatFilter-calls"))
            chip = item;
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->property("label").toString(), QStringLiteral("Звонки"));
    QTest::mouseClick(&window, Qt::LeftButton, {}, test::centreOf(chip));
    QQuickItem *calls = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        auto *loader = test::findItem(root.get(), QStringLiteral("chatCallsPage"));
        calls = loader && loader->isVisible() ? loader->property("item").value<QQuickItem *>() : nullptr;
        return calls != nullptr && shownRows() == 0;
    }));
    EXPECT_TRUE(calls->property("embedded").toBool());
    EXPECT_EQ(calls->property("app").value<QObject *>(), app);
    // No header of its own inside the chat list.
    for (QQuickItem *item : test::visibleItems(calls))
        EXPECT_NE(item->objectName(), QStringLiteral("callsTitle"));
    // It makes its rows for what the chat list's scroll shows of it.
    QQuickItem *rooms = test::findItem(root.get(), QStringLiteral("chatRooms"));
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(calls->property("shownHeight").toReal(), rooms->height());
    EXPECT_LE(calls->property("shownTop").toReal(), 0.0);

    ASSERT_TRUE(QMetaObject::invokeMethod(calls, "openRoom", Q_ARG(QString, QStringLiteral("d"))));
    EXPECT_TRUE(test::waitFor([&] { return root->findChild<QQuickItem *>(QStringLiteral("chatMessageList")) != nullptr; }));
    auto *home = root->findChild<QQuickItem *>(QStringLiteral("chatHome"));
    QObject *model = home->property("model").value<QObject *>();
    EXPECT_EQ(model->property("openRoom").toMap().value("id").toString(), QStringLiteral("d"));
}

// An open room lies over the list alone: a click beside the list (where the
// sidebar is in the window) still reaches what is there, a click on the room
// stops at it, and the room has the keyboard; Escape closes it.
TEST_P(ChatHomeView, AnOpenRoomLeavesTheRestOfTheWindowWorking)
{
    window.resize(700, 700);
    QQmlComponent side(&engine);
    side.setData("import QtQuick\nMouseArea { x: 480; width: 220; height: 700; property int clicks: 0; onClicked: clicks++ }",
                 QUrl(QStringLiteral("qrc:/test/Beside.qml")));
    std::unique_ptr<QQuickItem> beside(qobject_cast<QQuickItem *>(side.create()));
    ASSERT_NE(beside, nullptr) << side.errorString().toStdString();
    beside->setParentItem(window.contentItem());
    ASSERT_TRUE(test::waitFor([&] { return shownRows() == 3; }));
    auto *home = root->findChild<QQuickItem *>(QStringLiteral("chatHome"));
    QObject *model = home->property("model").value<QObject *>();
    QMetaObject::invokeMethod(model, "openRoomById", Q_ARG(QString, QStringLiteral("d")));
    QQuickItem *title = nullptr;
    ASSERT_TRUE(test::waitFor([&] {
        title = test::findItem(root.get(), QStringLiteral("chatTitle"));
        return title && title->isVisible() && title->property("text").toString() == QStringLiteral("Борис");
    }));
    QQuickItem *field = test::findItem(root.get(), QStringLiteral("composerField"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(test::waitFor([&] { return field->hasActiveFocus(); }));

    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(590, 350));
    EXPECT_EQ(beside->property("clicks").toInt(), 1) << "the room took a click beside it";
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(240, 350));
    EXPECT_TRUE(model->property("roomOpen").toBool()) << "a click on the room reached the list";
    EXPECT_EQ(beside->property("clicks").toInt(), 1);

    field->forceActiveFocus();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return !model->property("roomOpen").toBool(); }));
}

// Escape while the room is still coming up (its screen not yet made, the
// keyboard still in the list's search) closes it too.
TEST_P(ChatHomeView, EscapeAsTheRoomComesUpClosesIt)
{
    ASSERT_TRUE(test::waitFor([&] { return shownRows() == 3; }));
    auto *home = root->findChild<QQuickItem *>(QStringLiteral("chatHome"));
    QObject *model = home->property("model").value<QObject *>();
    QQuickItem *search = test::findItem(root.get(), QStringLiteral("chatSearchField"));
    ASSERT_NE(search, nullptr);
    search->forceActiveFocus();
    ASSERT_TRUE(search->hasActiveFocus());
    QMetaObject::invokeMethod(model, "openRoomById", Q_ARG(QString, QStringLiteral("d")));
    ASSERT_TRUE(model->property("roomOpen").toBool());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(test::waitFor([&] { return !model->property("roomOpen").toBool(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->property("roomOpen").toBool());
}

INSTANTIATE_TEST_SUITE_P(AloneAndEmbedded, ChatHomeView, ::testing::Values(false, true));

} // namespace
