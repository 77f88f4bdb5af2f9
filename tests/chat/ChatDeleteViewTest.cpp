#include "ChatRoomWindow.h"

#include "chat/ChatDustBoard.h"
#include "kit/ViewEnvironment.h"

#include "support/QuickItems.h"

#include <QQuickItem>
#include <QSignalSpy>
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
    EXPECT_EQ(room->leaveMotion(), Motion::spring(0.55, 0.825)); // after dust its place closes on a spring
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

namespace {

// The row the list shows at an index (rows it keeps for reuse keep their keys).
QQuickItem *shownRow(QQuickItem *list, int index)
{
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
    return item;
}

} // namespace

TEST_F(ChatDeleteViewTest, WithReducedMotionTheBubbleLeavesWithoutDustAndItsPlaceCloses)
{
    ViewEnvironment::shared()->setReduceMotion(true);
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return shownIds() == QStringList{"m1", "m2"}; }));
    QQuickItem *list = findItem(window->contentItem(), "chatMessageList");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return shownRow(list, 0) && shownRow(list, 1); }));
    ASSERT_EQ(shownRow(list, 0)->property("key").toString(), QStringLiteral("m1"));
    const qreal firstY = shownRow(list, 0)->y();
    ASSERT_GT(shownRow(list, 1)->y(), firstY);

    // The next row moves up into its place: the transition starts, however
    // short a loaded machine makes it, and ends with the row where m1 was.
    QObject *close = list->property("removeDisplaced").value<QObject *>();
    ASSERT_NE(close, nullptr);
    QSignalSpy closing(close, SIGNAL(runningChanged()));
    ASSERT_TRUE(closing.isValid());
    // The back end has let it go too, so the room's next reload agrees.
    backend.roomMessages["r1"].removeAt(0);
    room->handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", "r1"}, {"id", "m1"}});
    EXPECT_EQ(shownIds(), QStringList{"m2"});
    EXPECT_FALSE(room->dust()->busy("m1"));
    EXPECT_TRUE(waitFor([&] { return closing.count() >= 2; })) << closing.count();
    QQuickItem *next = shownRow(list, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->property("key").toString(), QStringLiteral("m2"));
    EXPECT_EQ(next->y(), firstY);
    ViewEnvironment::shared()->setReduceMotion(false);
}
