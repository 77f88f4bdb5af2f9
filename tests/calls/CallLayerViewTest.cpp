// The call layer in a real window over a headless engine: the full screen,
// the pill's strip pushing the content down, the security card and the
// controls, by mouse and by keyboard.
#include "CallEngineFixture.h"
#include "support/QuickItems.h"
#include "support/TestSupport.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace dunmar::calls {
namespace {

using namespace test;
using namespace dunmar::test;
using K = CallPhase::Kind;

QString accessibleName(QQuickItem *item)
{
    auto *face = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

// The root window's arrangement: the content below the strip, the layer over it.
struct CallWindowScene {
    Engine e;
    QQmlEngine qml;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;

    CallWindowScene()
    {
        CallManager::setShared(e.m.get());
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&qml);
        component.setData(R"(
import QtQuick
import Dunmar.Calls
Window {
    width: 1000; height: 700; visible: true; color: "white"
    Item {
        objectName: "content"
        anchors.fill: parent
        anchors.topMargin: CallWindow.hostInset
        Behavior on anchors.topMargin { NumberAnimation { duration: 250; easing.type: Easing.OutQuad } }
    }
    CallLayerLoader {}
}
)", QUrl(QStringLiteral("qrc:/test/CallLayer.qml")));
        root.reset(component.create());
        for (const auto &error : component.errors())
            ADD_FAILURE() << error.toString().toStdString();
        window = qobject_cast<QQuickWindow *>(root.get());
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
    }
    ~CallWindowScene()
    {
        root.reset();
        CallManager::setShared(nullptr);
    }
    QQuickItem *item(const QString &name) const { return findItem(window->contentItem(), name); }
    // Waits for a visible item of that name.
    QQuickItem *shown(const QString &name) const
    {
        QQuickItem *found = nullptr;
        waitFor([&] {
            found = item(name);
            return found && found->isVisible() && found->opacity() > 0.99;
        });
        return found && found->isVisible() ? found : nullptr;
    }
    void click(QQuickItem *target) const { QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(target)); }
    void key(int k) const { QTest::keyClick(window, Qt::Key(k)); }
    double contentTop() const { return item(QStringLiteral("content"))->y(); }
};

TEST(CallLayerView, PillPushesTheContentDownAndClickRestores)
{
    ScopedVirtualClock clock;
    CallWindowScene s;
    ASSERT_TRUE(s.window);
    EXPECT_FALSE(s.item("callScreen")) << "no layer without a call";
    s.e.placeToBob();
    auto *minimize = s.shown("callMinimize");
    ASSERT_TRUE(minimize);
    EXPECT_EQ(accessibleName(minimize), "Свернуть звонок");
    EXPECT_EQ(accessibleName(s.item("callSecurityBadge")), "Сквозное шифрование");
    EXPECT_EQ(accessibleName(s.item("callMicrophone")), "Микрофон");
    EXPECT_EQ(accessibleName(s.item("callHangUp")), "Завершить");
    s.click(minimize);
    EXPECT_TRUE(s.e.m->minimized());
    auto *pill = s.shown("callPill");
    ASSERT_TRUE(pill);
    // The strip: 8 from the top, 36 high; the content starts 6 below it.
    EXPECT_EQ(pill->y(), 8);
    EXPECT_EQ(pill->height(), 36);
    EXPECT_TRUE(waitFor([&] { return s.contentTop() == 50; })) << s.contentTop();
    EXPECT_FALSE(s.item("callScreen")->isVisible());
    EXPECT_EQ(accessibleName(pill), "Вернуться к звонку");
    auto *status = s.item("callPillStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->property("text").toString(), "Вызов…");

    s.click(pill);
    EXPECT_FALSE(s.e.m->minimized());
    EXPECT_TRUE(s.shown("callScreen"));
    EXPECT_TRUE(waitFor([&] { return s.contentTop() == 0; })) << s.contentTop();
    EXPECT_FALSE(pill->isVisible());
}

TEST(CallLayerView, PillByKeyboard)
{
    ScopedVirtualClock clock;
    CallWindowScene s;
    ASSERT_TRUE(s.window);
    s.e.placeToBob();
    auto *minimize = s.shown("callMinimize");
    ASSERT_TRUE(minimize);
    // The screen's first control has the focus: Space minimises.
    EXPECT_TRUE(waitFor([&] { return minimize->hasActiveFocus(); }));
    s.key(Qt::Key_Space);
    EXPECT_TRUE(s.e.m->minimized());
    auto *pill = s.shown("callPill");
    ASSERT_TRUE(pill);
    pill->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Return);
    EXPECT_FALSE(s.e.m->minimized());
}

TEST(CallLayerView, EscapeDoesNotHangUp)
{
    ScopedVirtualClock clock;
    CallWindowScene s;
    ASSERT_TRUE(s.window);
    s.e.placeToBob();
    ASSERT_TRUE(s.shown("callScreen"));
    s.key(Qt::Key_Escape);
    s.key(Qt::Key_Escape);
    EXPECT_EQ(s.e.kind(), K::Outgoing);
    EXPECT_FALSE(s.e.m->minimized());
}

TEST(CallLayerView, SecurityCardOpensAndCloses)
{
    ScopedVirtualClock clock;
    CallWindowScene s;
    ASSERT_TRUE(s.window);
    s.e.placeToBob();
    auto *badge = s.shown("callSecurityBadge");
    ASSERT_TRUE(badge);
    s.click(badge);
    auto *card = s.shown("callSecurityCard");
    ASSERT_TRUE(card);
    // No code yet: four empty tiles and the waiting text.
    QList<QQuickItem *> tiles;
    collectItems(card, QStringLiteral("callCodeTile"), tiles);
    EXPECT_EQ(tiles.size(), 4);
    auto *waiting = s.item("callCodeWaiting");
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->isVisible());
    // The code arrives while the card is open.
    auto *bob = new CallPeer(QStringLiteral("bob"), QStringLiteral("dev-b"), QStringLiteral("Боб"));
    s.e.m->addPeer(bob);
    bob->setCode(QStringLiteral("🐶 🦊 🐙 🌵"));
    EXPECT_TRUE(waitFor([&] { return !waiting->isVisible(); }));
    tiles.clear();
    collectItems(card, QStringLiteral("callCodeTile"), tiles);
    ASSERT_EQ(tiles.size(), 4);
    EXPECT_EQ(tiles[0]->property("modelData").toString(), "🐶");
    EXPECT_EQ(tiles[3]->property("modelData").toString(), "🌵");

    auto *close = s.item("callCodeClose");
    ASSERT_TRUE(close);
    s.click(close);
    EXPECT_TRUE(waitFor([&] { return !card->isVisible(); }));
    EXPECT_EQ(s.e.kind(), K::Outgoing);

    // Opened by keyboard, closed by Escape, the call goes on.
    badge->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Return);
    ASSERT_TRUE(s.shown("callSecurityCard"));
    s.key(Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] { return !card->isVisible(); }));
    EXPECT_EQ(s.e.kind(), K::Outgoing);
}

TEST(CallLayerView, IncomingControlsAcceptAndDecline)
{
    {
        ScopedVirtualClock clock;
        CallWindowScene s;
        ASSERT_TRUE(s.window);
        s.e.ring("c7", "bob", ticketFor("c7", {"bob", "alice"}, Clock::instance().now()));
        auto *accept = s.shown("callAccept");
        ASSERT_TRUE(accept);
        EXPECT_FALSE(s.item("callMinimize")->isVisible());
        EXPECT_FALSE(s.item("callMicrophone")->isVisible());
        s.e.replies["callJoin"] = {QJsonObject{{"members", QJsonArray{"bob", "alice"}}}, 200};
        s.click(accept);
        EXPECT_EQ(s.e.kind(), K::Connecting);
        EXPECT_EQ(s.e.requests.size(), 1u);
        EXPECT_TRUE(s.shown("callMicrophone"));
        // The focus goes on to the call's own controls.
        EXPECT_TRUE(waitFor([&] { return s.item("callMinimize")->hasActiveFocus(); }));
    }
    {
        ScopedVirtualClock clock;
        CallWindowScene s;
        ASSERT_TRUE(s.window);
        s.e.ring("c8", "bob", ticketFor("c8", {"bob", "alice"}, Clock::instance().now()));
        auto *decline = s.shown("callDecline");
        ASSERT_TRUE(decline);
        // Accept has the focus first; Shift+Tab reaches decline, Space declines.
        EXPECT_TRUE(waitFor([&] { return s.item("callAccept")->hasActiveFocus(); }));
        QTest::keyClick(s.window, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_TRUE(decline->hasActiveFocus());
        s.key(Qt::Key_Space);
        EXPECT_EQ(s.e.m->phase(), CallPhase::ended("Отклонён"));
    }
}

// The rings move only while the call rings and the screen shows.
TEST(CallLayerView, AvatarRingsOnlyWhileRingingAndShown)
{
    ScopedVirtualClock clock;
    CallWindowScene s;
    ASSERT_TRUE(s.window);
    s.e.placeToBob();
    auto *avatar = s.shown("callAvatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->property("initial").toString(), "B");
    EXPECT_TRUE(avatar->property("pulsing").toBool());
    // Beats come on the clock: the rings widen.
    clock->advance(500);
    QCoreApplication::processEvents();
    EXPECT_GT(avatar->property("elapsed").toDouble(), 0);
    s.e.m->setMinimized(true);
    EXPECT_TRUE(waitFor([&] { return !avatar->isVisible(); }));
    EXPECT_FALSE(avatar->property("pulsing").toBool());
    s.e.m->setMinimized(false);
    EXPECT_TRUE(waitFor([&] { return avatar->property("pulsing").toBool(); }));
    s.e.m->setPhase({K::Connecting, {}});
    EXPECT_FALSE(avatar->property("pulsing").toBool());
    EXPECT_EQ(avatar->property("elapsed").toDouble(), 0);
}

TEST(CallLayerView, MicrophoneAndHangUp)
{
    ScopedVirtualClock clock;
    CallWindowScene s;
    ASSERT_TRUE(s.window);
    s.e.placeToBob();
    auto *mic = s.shown("callMicrophone");
    ASSERT_TRUE(mic);
    s.click(mic);
    EXPECT_TRUE(s.e.m->muted());
    mic->forceActiveFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Space);
    EXPECT_FALSE(s.e.m->muted());
    s.click(s.item("callHangUp"));
    EXPECT_EQ(s.e.m->phase(), CallPhase::ended("Звонок завершён"));
    // The ended call keeps its screen with the end text, without controls.
    auto *status = s.item("callStatus");
    ASSERT_TRUE(status);
    EXPECT_TRUE(waitFor([&] { return status->property("text").toString() == "Звонок завершён"; }));
    EXPECT_FALSE(mic->isVisible());
}

TEST(CallLayerView, ScreenPickerSheetByKeyboard)
{
    ScopedVirtualClock clock;
    CallWindowScene s;
    ASSERT_TRUE(s.window);
    s.e.placeToBob();
    ASSERT_TRUE(s.shown("callScreen"));
    auto *picker = s.e.m->screenPicker();
    std::vector<qint64> chosen;
    int cancelled = 0;
    picker->onChosen = [&](const RtcScreenSource &source) { chosen.push_back(source.id); };
    picker->onCancelled = [&] { ++cancelled; };
    const std::vector<RtcScreenSource> offered{{0, false, {}}, {1, false, {}}, {9, true, QStringLiteral("Почта")}};

    picker->show(offered);
    ASSERT_TRUE(s.shown("callScreenPicker"));
    EXPECT_EQ(accessibleName(s.item("callScreenSource0")), "Экран 1");
    EXPECT_EQ(accessibleName(s.item("callScreenSource1")), "Экран 2");
    EXPECT_EQ(accessibleName(s.item("callScreenSource2")), "Почта");
    EXPECT_TRUE(waitFor([&] { return s.item("callScreenSources")->hasActiveFocus(); }));
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Tab);
    s.key(Qt::Key_Up);
    EXPECT_EQ(picker->current(), 1);
    s.key(Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<qint64>{1}));
    EXPECT_TRUE(waitFor([&] { return !s.item("callScreenPicker")->isVisible(); }));

    picker->show(offered);
    ASSERT_TRUE(s.shown("callScreenPicker"));
    EXPECT_TRUE(waitFor([&] { return s.item("callScreenSources")->hasActiveFocus(); }));
    s.key(Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(s.e.kind(), K::Outgoing); // Escape only closes the sheet

    // A click on a row shares it.
    picker->show(offered);
    auto *row = s.shown("callScreenSource2");
    ASSERT_TRUE(row);
    s.click(row);
    EXPECT_EQ(chosen, (std::vector<qint64>{1, 9}));
}

} // namespace
} // namespace dunmar::calls
