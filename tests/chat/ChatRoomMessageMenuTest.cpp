#include "ChatRoomTestSupport.h"

#include "chat/ChatForward.h"
#include "messenger/ChatRoomsSnapshot.h"

#include <QClipboard>
#include <QJsonDocument>
#include <QGuiApplication>

using namespace dunmar;
using namespace dunmar::test;

namespace {
// Plain messages' marks, read as the opening reads them.
cloud::ChatMessage withMarks(cloud::ChatMessage m)
{
    if (m.ref.startsWith("re:"))
        m.reply = cloud::ChatReply{m.ref.mid(3), QString(), QString()};
    else if (m.ref.startsWith("fw:"))
        m.forwarded = m.ref.mid(3);
    return m;
}
} // namespace

class ChatRoomMenuTest : public ChatRoomFixture
{
protected:
    std::unique_ptr<ChatRoomModel> makeMenuModel(const cloud::ChatRoom &room)
    {
        auto model = makeModel(room);
        model->setServices(services());
        return model;
    }

    ChatRoomServices services()
    {
        ChatRoomServices s = core.services();
        const auto history = s.decryptHistory;
        const auto one = s.decryptMessage;
        s.decryptHistory = [history](QList<cloud::ChatMessage> list, QString room, QString me)
            -> QCoro::Task<QList<cloud::ChatMessage>> {
            QList<cloud::ChatMessage> out = co_await history(std::move(list), room, me);
            for (auto &m : out)
                m = withMarks(m);
            co_return out;
        };
        s.decryptMessage = [one](const cloud::ChatMessage &m, const QString &room, const QString &me, bool reveal) {
            return withMarks(one(m, room, me, reveal));
        };
        return s;
    }

    void TearDown() override
    {
        ChatRoomsSnapshot::shared()->clear();
        ChatRoomFixture::TearDown();
    }

    // The menu of a listed message, its bubble laid out at (14, 300).
    void openMenu(ChatRoomModel &model, const QString &id)
    {
        model.storeBubbleFrame(id, QRectF(14, 300, 200, 60));
        model.openMessageMenu(id, false);
    }

    // An action picked: the menu closes, the action runs 0.2 s later.
    void pick(ChatRoomModel &model, const QString &title)
    {
        model.pickMenuAction(title);
        clock->advance(ChatRoomModel::menuActionMs);
    }

    // Seals as the fake core does and keeps the extras it was given.
    static auto recordingSeal(QMap<QString, QString> &extras)
    {
        return [&extras](const QString &text, const QMap<QString, QString> &e, const QString &, const QString &,
                         const QMap<QString, QString> &) -> std::optional<QString> {
            extras = e;
            return QStringLiteral("e2c1:") + text;
        };
    }

    QJsonObject lastSend() const
    {
        const auto *sent = backend.last("chatSend");
        return sent ? QJsonDocument::fromJson(sent->body).object() : QJsonObject();
    }

    QStringList menuTitles(const ChatRoomModel &model) const
    {
        QStringList out;
        for (const QVariant &a : model.menuActions())
            out.append(a.toMap().value("title").toString());
        return out;
    }

    // A second room of the same two, for forwarding.
    cloud::ChatRoom otherRoom(const QString &id, const QString &title, const QString &kind)
    {
        backend.rooms.insert(id, QJsonObject{{"title", title}, {"kind", kind}, {"members", QJsonArray{me, "bob"}}});
        cloud::ChatRoom room;
        room.id = id;
        room.title = title;
        room.kind = kind;
        room.members = QStringList{me, "bob"};
        return room;
    }
};

TEST_F(ChatRoomMenuTest, TheMenuOpensOnlyOverALaidOutBubbleAndOneAtATime)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, me, "два")};
    auto model = makeMenuModel(room);
    settle(model->openRoom());

    model->openMessageMenu("a", false);
    EXPECT_TRUE(model->menu().isEmpty()) << "no frame known yet";
    openMenu(*model, "a");
    EXPECT_EQ(model->menu().value("id").toString(), QStringLiteral("a"));
    EXPECT_FALSE(model->menu().value("mine").toBool());
    EXPECT_TRUE(model->menuShown());
    EXPECT_EQ(menuTitles(*model), (QStringList{"Ответить", "Цитировать…", "Скопировать", "Переслать", "Пожаловаться", "Удалить"}));

    openMenu(*model, "b");
    EXPECT_EQ(model->menu().value("id").toString(), QStringLiteral("a")) << "a second press while one is open";

    // Escape: shown at once no more, gone 0.18 s later.
    model->dismissMenu();
    EXPECT_FALSE(model->menuShown());
    EXPECT_FALSE(model->menu().isEmpty());
    clock->advance(ChatRoomModel::menuCloseMs);
    EXPECT_TRUE(model->menu().isEmpty());

    openMenu(*model, "b");
    EXPECT_TRUE(model->menu().value("mine").toBool());
    EXPECT_EQ(menuTitles(*model), (QStringList{"Ответить", "Цитировать…", "Скопировать", "Переслать", "Удалить"}));
    // The open menu keeps the message as it was when it opened.
    model->handleRealtimeEvent(QJsonObject{{"type", "chatReact"}, {"room", roomId}, {"id", "b"},
                                           {"reactions", QJsonObject{{me, "👍"}}}});
    EXPECT_EQ(model->menu().value("current").toString(), QString());
    const auto place = model->menuPlacement(400, 800);
    EXPECT_DOUBLE_EQ(place.value("copyY").toDouble(), 300);
    EXPECT_DOUBLE_EQ(place.value("panelY").toDouble(), 370);
}

TEST_F(ChatRoomMenuTest, ReplyShowsTheBarAndTravelsWithTheSealedText)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    QMap<QString, QString> sealedExtras;
    auto services = this->services();
    services.seal = recordingSeal(sealedExtras);
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Смета\nготова?")};
    auto model = makeMenuModel(room);
    model->setServices(services);
    settle(model->openRoom());

    int focusAsked = 0;
    QObject::connect(model.get(), &ChatRoomModel::composerFocusWanted, [&] { ++focusAsked; });
    openMenu(*model, "a");
    pick(*model, "Ответить");
    EXPECT_TRUE(model->menu().isEmpty());
    ASSERT_TRUE(model->replying());
    EXPECT_EQ(model->replyTitle(), QStringLiteral("Ответ: Борис"));
    EXPECT_EQ(model->replyText(), QStringLiteral("Смета готова?")); // the one-line preview
    EXPECT_FALSE(model->replyIsQuote());
    EXPECT_EQ(focusAsked, 1);

    model->closeReplyBar();
    EXPECT_FALSE(model->replying());

    openMenu(*model, "a");
    pick(*model, "Ответить");
    model->setDraftText("Да");
    model->sendDraft();
    EXPECT_FALSE(model->replying()) << "the bar goes with the send";
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    EXPECT_EQ(sealedExtras, (QMap<QString, QString>{{"ri", "a"}, {"rt", "Смета готова?"}, {"rs", "bob"}}));
}

// Escape lets go of one thing at a time, the text typed kept: the attach menu,
// then a picker asked for and not yet come, then the reply; with nothing left,
// it answers false and the room goes.
TEST_F(ChatRoomMenuTest, EscapeLetsGoOfTheAttachmentThenTheReplyThenTheRoom)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Обсудим смету?")};
    auto model = makeMenuModel(room);
    settle(model->openRoom());
    openMenu(*model, "a");
    pick(*model, "Ответить");
    ASSERT_TRUE(model->replying());
    model->setDraftText("Да, давайте");

    model->toggleAttachMenu();
    ASSERT_TRUE(model->attachOpen());
    EXPECT_TRUE(model->escapePressed());
    EXPECT_FALSE(model->attachOpen());
    EXPECT_TRUE(model->replying()) << "the reply outlives the attach menu's Escape";

    // The picker asked for: Escape before it came, and it never comes.
    model->runAttachAction(QStringLiteral("file"));
    EXPECT_TRUE(model->escapePressed());
    clock->advance(ChatRoomModel::attachActionMs + 10);
    EXPECT_FALSE(model->importing());
    EXPECT_TRUE(model->replying());

    EXPECT_TRUE(model->escapePressed());
    EXPECT_FALSE(model->replying());
    EXPECT_EQ(model->draftText(), QStringLiteral("Да, давайте"));
    EXPECT_FALSE(model->escapePressed()) << "nothing left: the room goes";

    // A reply picked again goes the same way.
    openMenu(*model, "a");
    pick(*model, "Ответить");
    ASSERT_TRUE(model->replying());
    EXPECT_TRUE(model->escapePressed());
    EXPECT_FALSE(model->replying());
    // A picker asked for without Escape still comes.
    model->runAttachAction(QStringLiteral("file"));
    clock->advance(ChatRoomModel::attachActionMs + 10);
    EXPECT_TRUE(model->importing());
}

TEST_F(ChatRoomMenuTest, AQuoteIsThePickedPhraseAndAPlainReplyCarriesItsId)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    core.plainRooms.insert(roomId);
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Смета готова, счёт завтра")};
    auto model = makeMenuModel(room);
    settle(model->openRoom());

    openMenu(*model, "a");
    pick(*model, "Цитировать…");
    EXPECT_EQ(model->quoting().value("text").toString(), QStringLiteral("Смета готова, счёт завтра"));
    EXPECT_EQ(model->quoting().value("author").toString(), QStringLiteral("Борис"));
    openMenu(*model, "a");
    EXPECT_TRUE(model->menu().isEmpty()) << "no menu over the quote sheet";
    // The sheet's selection: "счёт завтра" with the blank before it.
    EXPECT_EQ(model->selectedText(model->quoting().value("text").toString(), 25, 13), QStringLiteral("счёт завтра"));
    model->startReply(QStringLiteral("счёт завтра"));
    EXPECT_TRUE(model->quoting().isEmpty());
    EXPECT_TRUE(model->replyIsQuote());
    EXPECT_EQ(model->replyTitle(), QStringLiteral("Цитата: Борис"));
    EXPECT_EQ(model->replyText(), QStringLiteral("счёт завтра"));

    model->setDraftText("Хорошо");
    model->sendDraft();
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    EXPECT_EQ(lastSend().value("ref").toString(), QStringLiteral("re:a"));
    // The sent answer's row carries its header, read from the listed message.
    const QVariantMap header = model->rows()->rows().last().value("reply").toMap();
    EXPECT_EQ(header.value("id").toString(), QStringLiteral("a"));
    EXPECT_EQ(header.value("name").toString(), QStringLiteral("Борис"));
    EXPECT_EQ(header.value("text").toString(), QStringLiteral("Смета готова, счёт завтра"));

    // The answered message deleted: the header says so.
    model->handleRealtimeEvent(QJsonObject{{"type", "chatDelete"}, {"room", roomId}, {"id", "a"}});
    EXPECT_EQ(model->rows()->rows().last().value("reply").toMap().value("text").toString(),
              QStringLiteral("Сообщение удалено"));
}

TEST_F(ChatRoomMenuTest, CopyPutsTheTextOnTheClipboard)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Номер счёта 40817")};
    auto model = makeMenuModel(room);
    settle(model->openRoom());
    openMenu(*model, "a");
    pick(*model, "Скопировать");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Номер счёта 40817"));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Скопировано"));
    EXPECT_EQ(nav.notice().icon, QStringLiteral("doc.on.doc"));
}

TEST_F(ChatRoomMenuTest, ReportAndDeleteAreNotOfferedWhereTheyDoNotApply)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("b", 2, me, "моё")};
    auto model = makeMenuModel(room);
    settle(model->openRoom());
    openMenu(*model, "b");
    // Not in the menu of an own message: nothing runs, the menu stays.
    model->pickMenuAction("Пожаловаться");
    EXPECT_TRUE(model->menuShown());
}

TEST_F(ChatRoomMenuTest, TheHeaderJumpsToTheAnsweredMessage)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"),
                                              message("b", 2, me, "два", "re:a")};
    auto model = makeMenuModel(room);
    settle(model->openRoom());
    QStringList centred;
    QObject::connect(model->scroll(), &ChatScrollFollow::centreWanted, [&](const QString &id) { centred << id; });
    model->jumpToReply("zz");
    model->jumpToReply("a");
    EXPECT_EQ(centred, QStringList{"a"});
    EXPECT_EQ(model->scroll()->highlighted(), QStringLiteral("a"));
}

TEST_F(ChatRoomMenuTest, TheForwardSheetSearchesTheChatListsRoomsAndForwards)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    auto sales = otherRoom("r2", "Продажи", "group");
    sales.lastAt = minute(30);
    auto team = otherRoom("r3", "Отдел", "team");
    core.plainRooms.insert("r2");
    cloud::ChatRoom self = room;
    self.lastAt = minute(20);
    ChatRoomsSnapshot::shared()->set({{self, team, sales}, {{"bob", "Борис"}}, me});
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "Смета готова")};
    auto model = makeMenuModel(room);
    settle(model->openRoom());

    openMenu(*model, "a");
    pick(*model, "Переслать");
    ChatForwardSheetModel *sheet = model->forwarding();
    ASSERT_NE(sheet, nullptr);
    openMenu(*model, "a");
    EXPECT_TRUE(model->menu().isEmpty()) << "no menu over the forward sheet";
    EXPECT_EQ(sheet->preview(), QStringLiteral("Смета готова"));
    const auto listed = [&] {
        QStringList out;
        for (const auto &r : sheet->roomRows()->rows())
            out << r.value("title").toString();
        return out;
    };
    // Newest first, a room never active last; the message's own room is listed too.
    EXPECT_EQ(listed(), (QStringList{"Продажи", "Борис", "Общий · Отдел"}));
    EXPECT_EQ(sheet->caption(), QStringLiteral("Недавние"));
    sheet->setQuery("Про");
    EXPECT_EQ(listed(), QStringList{"Продажи"});
    EXPECT_EQ(sheet->caption(), QStringLiteral("Найдено · 1"));
    sheet->setQuery("   ");
    EXPECT_EQ(sheet->caption(), QStringLiteral("Найдено · 3"));
    sheet->setQuery("Ёжик");
    EXPECT_TRUE(sheet->nothingFound());
    sheet->setQuery("Про");

    sheet->forwardTo("r2");
    EXPECT_EQ(sheet->sendingTo(), QStringLiteral("r2"));
    sheet->forwardTo("r3"); // waits while one runs
    ASSERT_TRUE(until([&] { return model->forwarding() == nullptr; }));
    EXPECT_EQ(backend.count("chatSend"), 1);
    EXPECT_EQ(lastSend().value("room").toString(), QStringLiteral("r2"));
    EXPECT_EQ(lastSend().value("text").toString(), QStringLiteral("Смета готова"));
    EXPECT_EQ(lastSend().value("ref").toString(), QStringLiteral("fw:Борис"));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Переслано в «Продажи»"));
    EXPECT_EQ(rowIds(*model), QStringList{"a"}) << "a copy in another room is not listed here";
}

TEST_F(ChatRoomMenuTest, ACopyIntoThisRoomIsListedOnce)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    QMap<QString, QString> extras;
    auto sealing = services();
    sealing.seal = recordingSeal(extras);
    ChatRoomsSnapshot::shared()->set({{room}, {{"bob", "Борис"}}, me});
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, me, "Смета готова")};
    auto model = makeMenuModel(room);
    model->setServices(sealing);
    settle(model->openRoom());
    openMenu(*model, "a");
    pick(*model, "Переслать");
    ASSERT_NE(model->forwarding(), nullptr);
    model->forwarding()->forwardTo(roomId);
    ASSERT_TRUE(until([&] { return model->forwarding() == nullptr; }));
    ASSERT_EQ(rowIds(*model).size(), 2);
    // An own message carries the own name: here the names map's, the profile having none.
    EXPECT_EQ(extras, (QMap<QString, QString>{{"fw", "Я"}}));
    const cloud::ChatMessage copy = model->messages().last();
    EXPECT_EQ(copy.text, QStringLiteral("Смета готова"));
    model->forwardSent(roomId, copy);
    EXPECT_EQ(rowIds(*model).size(), 2);
}

TEST_F(ChatRoomMenuTest, ForwardMarksKeep60And80Characters)
{
    makeRoom();
    const auto dest = otherRoom("r2", "Продажи", "group");
    // 100 characters: 50 letters and 50 thumbs of two code points each.
    QString from = QString(50, u'Б');
    for (int i = 0; i < 50; ++i)
        from += QStringLiteral("👍🏽");
    QString first60 = QString(50, u'Б'), first80 = QString(50, u'Б');
    for (int i = 0; i < 10; ++i)
        first60 += QStringLiteral("👍🏽");
    for (int i = 0; i < 30; ++i)
        first80 += QStringLiteral("👍🏽");
    cloud::ChatMessage m;
    m.id = "a";
    m.sender = "bob";
    m.text = QStringLiteral("  Смета\n");
    const auto notice = [](const QString &, const QString &) {};

    // Plain: the ref.
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    core.plainRooms.insert("r2");
    auto copy = settle(forwardChatMessage({m, from, roomId, dest, {me, "bob"}, me}, services(), cloud.get(), notice));
    ASSERT_TRUE(copy);
    EXPECT_EQ(lastSend().value("ref").toString(), QStringLiteral("fw:") + first60);
    EXPECT_EQ(lastSend().value("text").toString(), QStringLiteral("Смета"));
    EXPECT_EQ(copy->forwarded, first60);

    // Sealed: the extras.
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    QMap<QString, QString> extras;
    auto sealing = services();
    sealing.seal = recordingSeal(extras);
    copy = settle(forwardChatMessage({m, from, roomId, dest, {me, "bob"}, me}, sealing, cloud.get(), notice));
    ASSERT_TRUE(copy);
    EXPECT_EQ(extras, (QMap<QString, QString>{{"fw", first80}}));
    EXPECT_FALSE(backend.last("chatSend")->body.contains("ref"));
    EXPECT_TRUE(core.sealedRooms.contains("r2"));

    // No name: neither mark.
    copy = settle(forwardChatMessage({m, QString(), roomId, dest, {me, "bob"}, me}, sealing, cloud.get(), notice));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(extras.isEmpty());
}

TEST_F(ChatRoomMenuTest, SealedContentIsNeverForwardedPlain)
{
    makeRoom();
    const auto dest = otherRoom("r2", "Продажи", "group");
    cloud::ChatMessage m;
    m.id = "a";
    m.sender = "bob";
    m.text = QStringLiteral("Смета");
    QStringList notices;
    const auto notice = [&](const QString &, const QString &text) { notices << text; };
    // The source room carried sealed messages; the peer there has no key; the user agreed to plain there.
    core.sealedRooms.insert(roomId);
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    core.plainRooms.insert("r2");
    const auto copy = settle(forwardChatMessage({m, "Борис", roomId, dest, {me, "bob"}, me}, core.services(), cloud.get(), notice));
    EXPECT_FALSE(copy);
    EXPECT_EQ(backend.count("chatSend"), 0);
    EXPECT_EQ(notices, QStringList{"Не получилось зашифровать — сообщение не ушло. Повторите"});

    // Nothing to send: only blanks, or a stand-in for a text that did not open. No notice.
    notices.clear();
    core.sealedRooms.clear();
    m.text = QStringLiteral(" \n ");
    EXPECT_FALSE(settle(forwardChatMessage({m, "Борис", roomId, dest, {me, "bob"}, me}, core.services(), cloud.get(), notice)));
    m.text = QStringLiteral("🔒 Не удалось расшифровать сообщение");
    m.sealed = true;
    EXPECT_FALSE(settle(forwardChatMessage({m, "Борис", roomId, dest, {me, "bob"}, me}, core.services(), cloud.get(), notice)));
    EXPECT_EQ(backend.count("chatSend"), 0);
    EXPECT_TRUE(notices.isEmpty());
}
