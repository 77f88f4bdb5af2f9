#include "ChatRoomWindow.h"

#include "chat/ChatDustBoard.h"
#include "kit/ViewEnvironment.h"

#include "support/QuickItems.h"

#include <QAccessible>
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

    static QStringList markedIds(ChatRoomModel &room)
    {
        QStringList out;
        for (const auto &row : room.rows()->rows())
            if (row.value("deleted").toBool())
                out.append(row.value("id").toString());
        return out;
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

namespace {

// What a screen reader reads of the bubble of the row with that key.
QString spokenBubble(QQuickItem *content, const QString &key)
{
    QList<QQuickItem *> rows;
    collectItems(content, QString(), rows);
    for (QQuickItem *item : rows) {
        if (item->property("key").toString() != key || !item->property("bubbleItem").isValid())
            continue;
        auto *bubble = item->property("bubbleItem").value<QQuickItem *>();
        if (QAccessibleInterface *a = bubble ? QAccessible::queryAccessibleInterface(bubble) : nullptr)
            return a->text(QAccessible::Name);
    }
    return QString();
}

} // namespace

TEST_F(ChatDeleteViewTest, DeletingForEveryoneByMouseCrumblesTheBubbleAndLeavesItsMark)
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
    // The text leaves the accessibility tree with the bubble, at once.
    EXPECT_EQ(spokenBubble(content, "m2"), QStringLiteral("Сообщение удалено"));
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

    ASSERT_TRUE(until([&] { return markedIds(*room) == QStringList{"m2"}; }));
    // 0.15 s still, then 1.1 s of dust; then its mark in its place.
    EXPECT_GE(clock->monotonicMs() - crumbledAt, 1250 - 100);
    EXPECT_FALSE(room->dust()->crumbling("m2"));
    EXPECT_EQ(shownIds(), (QStringList{"m1", "m2"}));
    EXPECT_EQ(room->leaveMotion(), Motion::spring(0.55, 0.825)); // after dust the row changes on a spring
    ASSERT_TRUE(waitFor([&] {
        QList<QQuickItem *> marks;
        collectItems(content, QStringLiteral("deletedMark"), marks);
        return std::any_of(marks.begin(), marks.end(), [](QQuickItem *m) { return m->isVisible(); });
    }));
    EXPECT_EQ(spokenBubble(content, "m2"), QStringLiteral("Сообщение удалено"));
    for (const QString &text : {QStringLiteral("Да, пришлю вечером")}) {
        QList<QQuickItem *> texts;
        collectItems(content, QStringLiteral("messageText"), texts);
        for (QQuickItem *t : texts)
            EXPECT_FALSE(t->isVisible() && t->property("text").toString() == text) << "the deleted text still shows";
    }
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

TEST_F(ChatDeleteViewTest, WithReducedMotionTheMarkTakesTheBubblesPlaceAtOnce)
{
    ViewEnvironment::shared()->setReduceMotion(true);
    QQuickWindow *window = show();
    ASSERT_TRUE(window);
    QQuickItem *content = window->contentItem();
    ChatRoomModel *room = model();
    ASSERT_TRUE(until([&] { return shownIds() == QStringList{"m1", "m2"}; }));
    QQuickItem *list = findItem(content, "chatMessageList");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitFor([&] { return shownRow(list, 0) && shownRow(list, 1); }));
    ASSERT_EQ(spokenBubble(content, "m1"), QStringLiteral("Смета готова?"));

    // Deleted by its sender: the mark at once, no dust, the rows where they were.
    room->handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", "r1"}, {"id", "m1"}});
    EXPECT_EQ(shownIds(), (QStringList{"m1", "m2"}));
    EXPECT_EQ(markedIds(*room), QStringList{"m1"});
    EXPECT_FALSE(room->dust()->busy("m1"));
    ASSERT_TRUE(waitFor([&] { return spokenBubble(content, "m1") == QStringLiteral("Сообщение удалено"); }));
    EXPECT_EQ(shownRow(list, 0)->property("key").toString(), QStringLiteral("m1"));
    ViewEnvironment::shared()->setReduceMotion(false);
}
