#include "ChatRoomTestSupport.h"

#include "kit/ViewEnvironment.h"
#include "platform/SettingsSuite.h"

using namespace dunmar;
using namespace dunmar::test;

namespace {

using Choice = ChatRoomModel::DeleteAction::Choice;

const QString markerText =
    QStringLiteral("«Удалить у всех» — сообщение исчезнет и у собеседников, на его месте останется пометка.");
const QString deviceText = QStringLiteral("Сообщение пропадёт только на этом устройстве.");

QStringList titles(const QList<ChatRoomModel::DeleteAction> &actions)
{
    QStringList out;
    for (const auto &a : actions)
        out.append(a.title);
    return out;
}

} // namespace

class ChatDeletionTest : public ChatRoomFixture
{};

TEST_F(ChatDeletionTest, OnlyOwnFreshMessagesOfferDeletingForEveryone)
{
    const auto room = makeRoom();
    auto model = makeModel(room);
    const QDateTime at(QDate(2026, 12, 10), QTime(12, 0), QTimeZone::utc());
    struct Case {
        const char *name;
        QString sender;
        qint64 age; // seconds from `at`
        QString ref;
        bool everyone;
    };
    const Case cases[] = {
        {"own, 47 h 59 min 59 s", me, 47 * 3600 + 59 * 60 + 59, {}, true},
        {"own, 47 h 59 min", me, 47 * 3600 + 59 * 60, {}, true},
        {"own, 48 h", me, 48 * 3600, {}, false},
        {"own, 3 days", me, 72 * 3600, {}, false},
        {"the peer's, a minute", "bob", 60, {}, false},
        {"own, already deleted", me, 60, "deleted", false},
    };
    for (const Case &c : cases) {
        clock->setNow(at.addSecs(c.age));
        cloud::ChatMessage m;
        m.id = "m";
        m.at = at;
        m.sender = c.sender;
        m.text = "текст";
        m.ref = c.ref;
        const auto actions = model->deleteActions(m);
        const QStringList expected = c.everyone ? QStringList{"Удалить у всех", "Удалить у меня", "Отмена"}
                                                : QStringList{"Удалить у меня", "Отмена"};
        EXPECT_EQ(titles(actions), expected) << c.name;
        EXPECT_EQ(model->deleteDialogMessage(m), c.everyone ? markerText : deviceText) << c.name;
        for (const auto &a : actions)
            EXPECT_EQ(a.destructive, a.choice != Choice::Cancel) << c.name;
    }
}

TEST_F(ChatDeletionTest, TheDialogShowsWhileAMessageIsBeingDeleted)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, me, "два")};
    auto model = makeModel(room);
    settle(model->openRoom());
    model->startDeleting("nope");
    EXPECT_FALSE(model->deleteDialog());

    model->startDeleting("b");
    EXPECT_TRUE(model->deleteDialog());
    EXPECT_EQ(model->deletingId(), QStringLiteral("b"));
    EXPECT_EQ(model->deleteText(), markerText);
    const QVariantList buttons = model->deleteButtons();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0].toMap().value("choice").toString(), QStringLiteral("everyone"));
    EXPECT_EQ(buttons[2].toMap().value("title").toString(), QStringLiteral("Отмена"));
    model->setDeleteDialogShown(true);
    EXPECT_TRUE(model->deleteDialog());

    model->chooseDelete("cancel");
    EXPECT_FALSE(model->deleteDialog());
    EXPECT_TRUE(model->deleteButtons().isEmpty());
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b"}));

    // A choice the dialog did not offer does nothing but close it.
    model->startDeleting("a");
    model->chooseDelete("everyone");
    EXPECT_FALSE(model->deleteDialog());
    EXPECT_EQ(backend.count("chatDelete"), 0);
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b"}));
}

TEST_F(ChatDeletionTest, DeletedForMeStaysGoneHereAfterReopeningAndStaysWithThePeer)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, me, "два")};
    auto model = makeModel(room);
    settle(model->openRoom());
    model->startDeleting("a");
    EXPECT_EQ(model->deleteText(), deviceText);
    model->chooseDelete("me");
    EXPECT_EQ(rowIds(*model), QStringList{"b"});
    EXPECT_TRUE(model->hidden().contains("a"));
    EXPECT_FALSE(model->gone().contains("a"));
    EXPECT_EQ(settings()->value("chatHidden.r1").toStringList(), QStringList{"a"});
    EXPECT_EQ(backend.count("chatDelete"), 0);
    EXPECT_EQ(backend.roomMessages[roomId].size(), 2);

    auto again = makeModel(room);
    again->open();
    ASSERT_TRUE(until([&] { return again->loaded() && !rowIds(*again).isEmpty(); }));
    EXPECT_EQ(rowIds(*again), QStringList{"b"});
    EXPECT_EQ(again->messages().size(), 2); // kept, only not shown
    again->close();
}

TEST_F(ChatDeletionTest, DeletingForEveryoneWaitsForTheBackEndThenLeavesAMarkerThere)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, me, "два"),
                                              message("c", 3, me, "три")};
    QList<QJsonObject> relayed;
    backend.onRoomEvent = [&](const QString &, const QString &, const QJsonObject &frame) { relayed.append(frame); };
    auto model = makeModel(room);
    settle(model->openRoom());

    // Held, the answer does not come: the list stays as it is.
    model->startDeleting("b");
    backend.holdNext();
    model->chooseDelete("everyone");
    ASSERT_TRUE(until([&] { return backend.heldCount() == 1; }));
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(model->gone().contains("b"));
    backend.releaseHeld();
    // The bubble crumbles and leaves its mark in its place.
    ASSERT_TRUE(until([&] { return markedIds(*model) == QStringList{"b"}; }));
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(model->rows()->rows()[1].value("text").toString(), QString());
    EXPECT_TRUE(model->gone().contains("b"));

    // Answered by the back end: the marker is stored there and the members hear of it.
    model->startDeleting("c");
    model->chooseDelete("everyone");
    ASSERT_TRUE(until([&] { return markedIds(*model) == (QStringList{"b", "c"}); }));
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(model->gone().contains("c"));
    // A mark has nothing to act on: no menu opens over it.
    model->storeBubbleFrame("c", QRectF(0, 0, 120, 40));
    model->openMessageMenu("c", false);
    EXPECT_TRUE(model->menu().isEmpty());
    EXPECT_EQ(model->messages().size(), 3);
    EXPECT_EQ(backend.roomMessages[roomId][2].toObject().value("ref").toString(), QStringLiteral("deleted"));
    EXPECT_EQ(backend.roomMessages[roomId][2].toObject().value("text").toString(), QString());
    ASSERT_EQ(relayed.size(), 1);
    EXPECT_EQ(relayed[0], (QJsonObject{{"type", "chatDelete"}, {"room", roomId}, {"id", "c"}}));
    EXPECT_TRUE(nav.notice().text.isEmpty());
}

TEST_F(ChatDeletionTest, ARefusedOrFailedDeleteSaysWhyAndLeavesTheMessage)
{
    const auto room = makeRoom();
    const QString old = cloud::formatTime(start.addSecs(-48 * 3600));
    backend.roomMessages[roomId] = QJsonArray{
        message("a", 1, "bob", "раз"), message("b", 2, me, "два"),
        QJsonObject{{"id", "c"}, {"at", old}, {"sender", me}, {"text", "старое"}}};
    auto model = makeModel(room);
    settle(model->openRoom());
    struct Case {
        const char *name;
        QString id;
        bool fault;
        QString notice;
    };
    const Case cases[] = {
        {"the peer's message", "a", false, "Удалить у всех можно только своё сообщение"},
        {"older than 48 hours", "c", false, "Сообщение старше 48 часов"},
        {"the back end fails", "b", true, "Сервис временно недоступен"},
    };
    for (const Case &c : cases) {
        nav.dismissNotice();
        if (c.fault)
            backend.failingOps.insert(QStringLiteral("chatDelete"));
        else
            backend.failingOps.remove(QStringLiteral("chatDelete"));
        const cloud::ChatMessage m = *std::find_if(model->messages().begin(), model->messages().end(),
                                                   [&](const auto &x) { return x.id == c.id; });
        settle(model->deleteForEveryone(m));
        EXPECT_EQ(nav.notice().text, c.notice) << c.name;
        EXPECT_EQ(nav.notice().icon, QStringLiteral("exclamationmark.triangle")) << c.name;
        EXPECT_EQ(rowIds(*model), (QStringList{"a", "b", "c"})) << c.name;
        EXPECT_FALSE(model->gone().contains(c.id)) << c.name;
    }
    // Without the back end's word the room's own text.
    backend.failingOps.clear();
    nav.dismissNotice();
    model->setCloud(nullptr);
    settle(model->deleteForEveryone(model->messages()[1]));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Не удалилось — проверьте интернет"));
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b", "c"}));
}

TEST_F(ChatDeletionTest, AFrameForAMessageTheRoomDoesNotHoldOnlyMarksItGone)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз")};
    auto model = makeModel(room);
    settle(model->openRoom());
    const auto before = model->messages();
    core.saved.clear();
    model->handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", roomId}, {"id", "zz"}});
    EXPECT_EQ(model->messages(), before);
    EXPECT_TRUE(core.saved.isEmpty());
    EXPECT_TRUE(model->gone().contains("zz"));
    // The vanish of an unlisted message still finishes: a deletion for me reaches the hidden set.
    bool done = false;
    model->vanishMessage("zz", 0.35, [&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(ChatDeletionTest, WithReducedMotionTheMessageGoesAtOnce)
{
    ViewEnvironment::shared()->setReduceMotion(true);
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, "bob", "два")};
    auto model = makeModel(room);
    settle(model->openRoom());
    model->handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", roomId}, {"id", "a"}});
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b"}));
    EXPECT_EQ(markedIds(*model), QStringList{"a"});
    EXPECT_FALSE(model->dust()->busy("a"));
    ViewEnvironment::shared()->setReduceMotion(false);
}
