#include "ChatRoomWindow.h"

#include "chat/ChatDustBoard.h"
#include "kit/ViewEnvironment.h"

#include "support/QuickItems.h"

#include <QQuickItem>
#include <QTest>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class ChatDeleteViewTest : public ChatRoomWindowFixture
{
protected:
    void SetUp() override
    {
        ChatRoomWindowFixture::SetUp();
        const QString at = cloud::formatTime(Clock::instance().now().addSecs(-60));
        backend.roomMessages["r1"] = QJsonArray{
            QJsonObject{{"id", "m1"}, {"at", at}, {"sender", "bob"}, {"text", "Смета готова?"}},
            QJsonObject{{"id", "m2"}, {"at", at}, {"sender", me}, {"text", "Да, пришлю вечером"}}};
    }

    QStringList shownIds() const
    {
        QStringList out;
        for (const auto &row : model()->rows()->rows())
            out.append(row.value("id").toString());
        return out;
    }
};

} // namespace

TEST_F(ChatDeleteViewTest, DeletingForEveryoneByMouseCrumblesTheBubbleThenClosesTheRow)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return shownIds() == QStringList{"m1", "m2"} && findItem(content, "messageText"); }));
    // The bubbles are laid out before they can be pictured.
    ASSERT_TRUE(waitFor([&] { return window->isExposed(); }));

    room->startDeleting("m2");
    QQuickItem *dialog = findItem(content, "deleteDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(findItem(content, "deleteDialogTitle")->property("text").toString(), QStringLiteral("Удалить сообщение?"));
    EXPECT_EQ(findItem(content, "deleteDialogText")->property("text").toString(),
              QStringLiteral("«Удалить у всех» — сообщение исчезнет и у собеседников, на его месте останется пометка."));
    QQuickItem *everyone = findItem(content, "delete-everyone");
    ASSERT_NE(everyone, nullptr);
    EXPECT_EQ(everyone->property("text").toString(), QStringLiteral("Удалить у всех"));
    ASSERT_NE(findItem(content, "delete-me"), nullptr);
    ASSERT_NE(findItem(content, "delete-cancel"), nullptr);

    // Laid out: the card holds the title, the text and the three buttons.
    ASSERT_TRUE(waitFor([&] { return dialog->height() > 3 * everyone->height() + 40; }));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centreOf(everyone));
    EXPECT_FALSE(room->deleteDialog());
    ASSERT_TRUE(until([&] { return room->dust()->crumbling("m2") || !shownIds().contains("m2"); }))
        << nav.notice().text.toStdString() << " busy " << room->dust()->busy("m2") << " deletes "
        << backend.count("chatDelete");
    ASSERT_TRUE(room->dust()->crumbling("m2")) << "the bubble went without its dust";
    const qint64 crumbledAt = clock->monotonicMs();
    const ChatDustSnap *snap = room->dust()->snap("m2");
    ASSERT_NE(snap, nullptr);
    EXPECT_GT(snap->image.deviceIndependentSize().width(), 60);
    EXPECT_GT(snap->grid.cols, 0);
    EXPECT_TRUE(shownIds().contains("m2")); // the row keeps its place while it crumbles
    // Its row shows the dust, driven frame by frame.
    QQuickItem *dust = nullptr;
    QList<QQuickItem *> dusts;
    collectItems(content, QStringLiteral("bubbleDust"), dusts);
    for (QQuickItem *item : dusts)
        if (item->property("messageId").toString() == QLatin1String("m2"))
            dust = item;
    ASSERT_NE(dust, nullptr);
    EXPECT_TRUE(dust->isVisible());
    EXPECT_GT(dust->width(), 60);
    bool driven = false;
    for (QObject *child : dust->children())
        driven = driven || (child->inherits("QQuickFrameAnimation") && child->property("running").toBool());
    EXPECT_TRUE(driven);

    ASSERT_TRUE(until([&] { return !shownIds().contains("m2"); }));
    // 0.15 s still, then 1.1 s of dust.
    EXPECT_GE(clock->monotonicMs() - crumbledAt, 1250 - 100);
    EXPECT_FALSE(room->dust()->crumbling("m2"));
    EXPECT_TRUE(room->gone().contains("m2"));
    EXPECT_EQ(backend.roomMessages["r1"][1].toObject().value("ref").toString(), QStringLiteral("deleted"));
}

TEST_F(ChatDeleteViewTest, ThePeersMessageIsDeletedForMeByKeyboard)
{
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return shownIds() == QStringList{"m1", "m2"}; }));

    // Escape closes the dialog without deleting.
    room->startDeleting("m1");
    QQuickItem *forMe = findItem(content, "delete-me");
    ASSERT_NE(forMe, nullptr);
    EXPECT_EQ(findItem(content, "delete-everyone"), nullptr);
    ASSERT_TRUE(waitFor([&] { return forMe->hasActiveFocus(); }));
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(room->deleteDialog());
    EXPECT_EQ(shownIds(), (QStringList{"m1", "m2"}));

    room->startDeleting("m1");
    EXPECT_EQ(findItem(content, "deleteDialogText")->property("text").toString(),
              QStringLiteral("Сообщение пропадёт только на этом устройстве."));
    forMe = findItem(content, "delete-me");
    ASSERT_TRUE(waitFor([&] { return forMe->hasActiveFocus(); }));
    QTest::keyClick(window, Qt::Key_Return);
    EXPECT_FALSE(room->deleteDialog());
    ASSERT_TRUE(until([&] { return room->hidden().contains("m1"); }));
    EXPECT_EQ(shownIds(), QStringList{"m2"});
    EXPECT_EQ(backend.roomMessages["r1"].size(), 2);
    EXPECT_EQ(backend.count("chatDelete"), 0);
}

TEST_F(ChatDeleteViewTest, WithReducedMotionTheBubbleLeavesWithoutDust)
{
    ViewEnvironment::shared()->setReduceMotion(true);
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return shownIds() == QStringList{"m1", "m2"}; }));
    room->handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", "r1"}, {"id", "m1"}});
    EXPECT_EQ(shownIds(), QStringList{"m2"});
    EXPECT_FALSE(room->dust()->busy("m1"));
    ViewEnvironment::shared()->setReduceMotion(false);
}
