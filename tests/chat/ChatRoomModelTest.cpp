#include "ChatRoomTestSupport.h"

#include "messenger/Realtime.h"
#include "platform/SettingsSuite.h"

#include <QSignalSpy>

using namespace dunmar;
using namespace dunmar::test;

namespace {

cloud::ChatMessage cached(const QString &id, const QDateTime &at, const QString &sender)
{
    cloud::ChatMessage m;
    m.id = id;
    m.at = at;
    m.sender = sender;
    m.text = QStringLiteral("из кэша");
    return m;
}

QJsonObject frame(const QString &type, const QString &room, const QJsonObject &more = {})
{
    QJsonObject f = more;
    f.insert("type", type);
    f.insert("room", room);
    return f;
}

} // namespace

class ChatRoomModelTest : public ChatRoomFixture
{};

TEST_F(ChatRoomModelTest, OpensFromMemoryAtOnceThenTakesTheHistory)
{
    const auto room = makeRoom();
    core.memory[roomId] = {cached("a", minute(1), "bob")};
    backend.roomMessages[roomId] = QJsonArray{message("b", 2, "bob", "Привет! Смета готова?"),
                                              message("c", 3, me, "Почти")};
    auto model = makeModel(room);
    model->open();
    // Before any wait: the memory copy, no spinner.
    EXPECT_EQ(rowIds(*model), QStringList{"a"});
    EXPECT_TRUE(model->loaded());
    EXPECT_EQ(model->emptyState(), QString());

    ASSERT_TRUE(until([&] { return core.listeners.contains("chat-r1"); }));
    // The history replaces the cached copy: "a" is not newer than its last message.
    EXPECT_EQ(rowIds(*model), (QStringList{"b", "c"}));
    EXPECT_EQ(model->rows()->rows()[0].value("text").toString(), QStringLiteral("Привет! Смета готова?"));
    EXPECT_TRUE(model->rows()->rows()[1].value("mine").toBool());
    // The seen mark: now, in seconds since 1970.
    const double seen = SettingsSuite::standard()->value("chatSeen-r1").toDouble();
    EXPECT_DOUBLE_EQ(seen, double(Clock::instance().now().toMSecsSinceEpoch()) / 1000.0);
    EXPECT_TRUE(model->pollRunning());
    EXPECT_EQ(core.saved.value(roomId).size(), 2);
    // The key refresh and the check ran.
    EXPECT_GE(core.keyCalls, 1);

    model->close();
    EXPECT_FALSE(core.listeners.contains("chat-r1"));
    EXPECT_FALSE(model->pollRunning());
}

TEST_F(ChatRoomModelTest, AnEmptyRoomShowsTheSpinnerThenThePlaceholderEvenWhenTheFetchFails)
{
    for (bool fails : {false, true}) {
        const auto room = makeRoom();
        if (fails)
            backend.failNext(403, 1, QJsonObject{{"error", "нет"}});
        auto model = makeModel(room);
        EXPECT_EQ(model->emptyState(), QStringLiteral("spinner"));
        settle(model->openRoom());
        EXPECT_TRUE(model->loaded());
        EXPECT_EQ(model->emptyState(), QStringLiteral("placeholder"));
    }
}

TEST_F(ChatRoomModelTest, TheCachedFileFillsAnEmptyListAndTheHistoryWins)
{
    const auto room = makeRoom();
    core.disk[roomId] = {cached("old", minute(1), "bob"), cached("late", minute(50), me)};
    backend.roomMessages[roomId] = QJsonArray{message("b", 2, "bob", "раз"), message("deleted-1", 3, "bob", "", "deleted")};
    auto model = makeModel(room);
    settle(model->openRoom());
    // "late" is newer than the fetch's last message (a send under way): it
    // stays; the deleted one shows as its mark.
    EXPECT_EQ(rowIds(*model), (QStringList{"b", "deleted-1", "late"}));
    EXPECT_TRUE(model->rows()->rows()[1].value("deleted").toBool());
    EXPECT_FALSE(model->rows()->rows()[0].value("deleted").toBool());
    EXPECT_TRUE(model->gone().contains("deleted-1"));
}

TEST_F(ChatRoomModelTest, AChatFrameReloadsOnlyForItsRoomAndAddsEachMessageOnce)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз")};
    auto model = makeModel(room);
    model->open();
    ASSERT_TRUE(until([&] { return core.listeners.contains("chat-r1"); }));
    const int asked = backend.count("chatHistory");

    auto listener = core.listeners.value("chat-r1");
    listener(frame("chat", "other"));
    listener(QJsonObject{{"type", "chat"}});
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.count("chatHistory"), asked);

    backend.roomMessages[roomId].append(message("b", 2, "bob", "два"));
    listener(frame("chat", roomId));
    listener(frame("chat", roomId));
    ASSERT_TRUE(until([&] { return backend.count("chatHistory") >= asked + 2 && rowIds(*model).size() == 2; }));
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b"}));
    // The reload asked for what came after the last listed message.
    EXPECT_TRUE(backend.last("chatHistory")->body.contains("after"));
}

TEST_F(ChatRoomModelTest, DeleteAndReactFramesChangeTheListedMessage)
{
    const auto room = makeRoom();
    backend.roomMessages[roomId] = QJsonArray{message("a", 1, "bob", "раз"), message("b", 2, "bob", "два")};
    auto model = makeModel(room);
    settle(model->openRoom());
    model->handleRealtimeEvent(frame("chatReact", roomId, {{"id", "a"}, {"reactions", QJsonObject{{"bob", "👍"}}}}));
    EXPECT_EQ(model->messages()[0].reactions.value("bob"), QStringLiteral("👍"));
    model->handleRealtimeEvent(frame("chatReact", roomId, {{"id", "a"}, {"reactions", QJsonObject{{"bob", 5}}}}));
    EXPECT_EQ(model->messages()[0].reactions.value("bob"), QStringLiteral("👍"));
    model->handleRealtimeEvent(frame("chatReact", roomId, {{"id", "a"}, {"reactions", QJsonObject{}}}));
    EXPECT_TRUE(model->messages()[0].reactions.isEmpty());

    // Deleted by its sender: the mark stays in its place at once, nothing of its text or reactions.
    model->handleRealtimeEvent(frame("chatReact", roomId, {{"id", "a"}, {"reactions", QJsonObject{{"bob", "👍"}}}}));
    model->handleRealtimeEvent(frame("chatDelete", roomId, {{"id", "a"}}));
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b"}));
    const auto marked = model->rows()->rows()[0];
    EXPECT_TRUE(marked.value("deleted").toBool());
    EXPECT_EQ(marked.value("text").toString(), QString());
    EXPECT_TRUE(marked.value("reactions").toList().isEmpty());
    EXPECT_TRUE(model->gone().contains("a"));
    // A later reload that still returns it as it was shows the mark, not its text.
    model->handleRealtimeEvent(frame("chatDelete", roomId, {{"id", "b"}}));
    backend.roomMessages[roomId].append(message("c", 3, "bob", "три"));
    settle(model->loadHistory());
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b", "c"}));
    const auto rows = model->rows()->rows();
    EXPECT_TRUE(rows[0].value("deleted").toBool() && rows[1].value("deleted").toBool());
    EXPECT_EQ(rows[1].value("text").toString(), QString());
    EXPECT_FALSE(rows[2].value("deleted").toBool());
}

TEST_F(ChatRoomModelTest, TheSentMessageIsListedOnceWhateverComesFirst)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    auto model = makeModel(room);
    settle(model->openRoom());

    // Send, then the reload brings the same message.
    model->setDraftText("Да, пришлю к обеду");
    model->sendDraft();
    EXPECT_TRUE(model->sending());
    EXPECT_EQ(model->draftText(), QString());
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    ASSERT_EQ(rowIds(*model).size(), 1);
    const QString sentId = rowIds(*model).constFirst();
    settle(model->loadHistory());
    EXPECT_EQ(rowIds(*model), QStringList{sentId});
    // A whole history that holds the sent message again.
    const auto whole = settle(cloud->chatHistory(roomId));
    ASSERT_TRUE(whole && whole->size() == 1);
    model->mergeHistory(*whole);
    EXPECT_EQ(rowIds(*model), QStringList{sentId});

    // The reload lands first, then the send's own answer.
    const QString first = rowIds(*model).constFirst();
    backend.roomMessages[roomId].append(message("x", 120, me, "e2c1:ещё"));
    settle(model->loadHistory());
    cloud::ChatMessage again = model->messages().last();
    again.reactions.insert("bob", "❤️");
    model->appendSentMessage(again);
    EXPECT_EQ(rowIds(*model), (QStringList{first, "x"}));
    EXPECT_EQ(model->messages().last().reactions.value("bob"), QStringLiteral("❤️"));
}

TEST_F(ChatRoomModelTest, ASealedSendCarriesTheEnvelopeAndMarksTheRoom)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    auto model = makeModel(room);
    settle(model->openRoom());
    model->setDraftText("  Да, пришлю к обеду\n");
    model->sendDraft();
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    const QString stored = backend.roomMessages[roomId].last().toObject().value("text").toString();
    EXPECT_EQ(stored, QStringLiteral("e2c1:Да, пришлю к обеду"));
    EXPECT_FALSE(backend.last("chatSend")->body.contains("ref"));
    EXPECT_TRUE(core.sealedRooms.contains(roomId));
    // Shown opened, without the open lock.
    EXPECT_EQ(model->rows()->rows().last().value("text").toString(), QStringLiteral("Да, пришлю к обеду"));
    EXPECT_FALSE(model->rows()->rows().last().value("plain").toBool());
    EXPECT_DOUBLE_EQ(SettingsSuite::standard()->value("chatSeen-r1").toDouble(),
                     double(Clock::instance().now().toMSecsSinceEpoch()) / 1000.0);
}

TEST_F(ChatRoomModelTest, APeerWithoutAKeyIsAskedAboutOnceThenTheTextGoesPlainWithTheLock)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    auto model = makeModel(room);
    settle(model->openRoom());

    model->setDraftText("Привет");
    model->sendDraft();
    ASSERT_TRUE(until([&] { return model->plainAsk(); }));
    EXPECT_EQ(model->draftText(), QStringLiteral("Привет"));
    EXPECT_FALSE(model->sending());
    EXPECT_EQ(backend.count("chatSend"), 0);
    EXPECT_EQ(model->plainTitle(), QStringLiteral("У собеседника ещё нет ключа шифрования"));
    EXPECT_TRUE(model->plainWarning().startsWith(QStringLiteral("Собеседник ещё не запускал Дунмар с шифрованием")));

    model->plainSendCancel();
    EXPECT_FALSE(model->plainAsk());
    EXPECT_EQ(model->draftText(), QStringLiteral("Привет"));
    EXPECT_FALSE(core.plainRooms.contains(roomId));

    model->sendDraft();
    ASSERT_TRUE(until([&] { return model->plainAsk(); }));
    model->plainSendConfirm();
    EXPECT_TRUE(core.plainRooms.contains(roomId));
    ASSERT_TRUE(until([&] { return backend.count("chatSend") == 1 && !model->sending(); }));
    EXPECT_EQ(backend.roomMessages[roomId].last().toObject().value("text").toString(), QStringLiteral("Привет"));
    EXPECT_FALSE(model->plainAsk());
    EXPECT_TRUE(model->rows()->rows().last().value("plain").toBool()); // the open lock

    // Allowed now: the next one goes without asking.
    model->setDraftText("Ещё");
    model->sendDraft();
    ASSERT_TRUE(until([&] { return backend.count("chatSend") == 2 && !model->sending(); }));
    EXPECT_FALSE(model->plainAsk());
}

// The question stands over the composer as it was: the text is never taken
// out and put back, so the field keeps its cursor, and the reply stays.
TEST_F(ChatRoomModelTest, TheQuestionLeavesTheComposerAsItWas)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    auto model = makeModel(room);
    backend.roomMessages[roomId].append(message("m1", 60, "bob", "Созвонимся?"));
    settle(model->openRoom());
    model->setReplyTarget("m1");
    ASSERT_TRUE(model->replying());
    model->setDraftText("Привет");
    QSignalSpy replaced(model.get(), &ChatRoomModel::draftReplaced);
    model->sendDraft();
    ASSERT_TRUE(until([&] { return model->plainAsk(); }));
    EXPECT_TRUE(model->plainCanWait());
    EXPECT_EQ(model->draftText(), QStringLiteral("Привет"));
    EXPECT_TRUE(model->replying());
    // Typed on under the question: it stays where it was typed, nothing joins it.
    model->setDraftText("Привет, Борис");
    model->plainSendCancel();
    EXPECT_EQ(model->draftText(), QStringLiteral("Привет, Борис"));
    EXPECT_TRUE(model->replying());
    EXPECT_EQ(replaced.count(), 0) << "the field was rewritten, its cursor moved";
    EXPECT_EQ(backend.count("chatSend"), 0);
}

// "Отправить, когда появится ключ": the text leaves the field and waits; it
// goes sealed once the key is there, never plain, and survives the screen.
TEST_F(ChatRoomModelTest, ATextSentLaterGoesSealedOnceTheKeyArrives)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    auto model = makeModel(room);
    backend.roomMessages[roomId].append(message("m1", 60, "bob", "Созвонимся?"));
    settle(model->openRoom());
    model->setReplyTarget("m1");
    ASSERT_TRUE(model->replying());
    model->setDraftText("Привет");
    model->sendDraft();
    ASSERT_TRUE(until([&] { return model->plainAsk(); }));
    model->plainSendLater();
    EXPECT_FALSE(model->plainAsk());
    EXPECT_EQ(model->draftText(), QString());
    EXPECT_FALSE(model->replying());
    EXPECT_EQ(model->waitingCount(), 1);
    EXPECT_EQ(model->waitingText(), QStringLiteral("Привет"));
    EXPECT_FALSE(core.plainRooms.contains(roomId));

    // Still no key: nothing goes.
    settle(model->sendWaiting());
    EXPECT_EQ(backend.count("chatSend"), 0);

    // The room opened again later, the key published meanwhile: it goes sealed, with its reply.
    model.reset();
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    model = makeModel(room);
    EXPECT_EQ(model->waitingCount(), 0);
    model->open();
    EXPECT_EQ(model->waitingCount(), 1) << "kept while the room was closed";
    ASSERT_TRUE(until([&] { return backend.count("chatSend") == 1 && model->waitingCount() == 0; }));
    EXPECT_EQ(backend.roomMessages[roomId].last().toObject().value("text").toString(), QStringLiteral("e2c1:Привет|extras"));
    EXPECT_TRUE(core.sealedRooms.contains(roomId));
    EXPECT_TRUE(core.waiting.value(roomId).isEmpty());
    EXPECT_TRUE(model->rows()->rows().last().value("text").toString().startsWith(QStringLiteral("Привет")));
    model->close();
}

TEST_F(ChatRoomModelTest, AWaitingTextTakenBackReturnsToTheComposer)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    auto model = makeModel(room);
    settle(model->openRoom());
    for (const char *text : {"Первое", "Второе"}) {
        model->setDraftText(text);
        model->sendDraft();
        ASSERT_TRUE(until([&] { return model->plainAsk(); }));
        model->plainSendLater();
    }
    EXPECT_EQ(model->waitingCount(), 2);
    model->setDraftText("Третье");
    model->cancelWaiting();
    EXPECT_EQ(model->waitingCount(), 0);
    EXPECT_EQ(model->draftText(), QStringLiteral("Первое\nВторое\nТретье"));
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    settle(model->sendWaiting());
    EXPECT_EQ(backend.count("chatSend"), 0);
}

TEST_F(ChatRoomModelTest, ARoomThatOnceCarriedSealsRefusesAPeerWithoutAKey)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Missing;
    core.sealedRooms.insert(roomId);
    auto model = makeModel(room);
    settle(model->openRoom());
    model->setDraftText("Привет");
    model->sendDraft();
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    EXPECT_FALSE(model->plainAsk());
    EXPECT_EQ(nav.notice().text, QStringLiteral("Не получилось зашифровать — сообщение не ушло. Повторите"));
    EXPECT_EQ(model->draftText(), QStringLiteral("Привет"));
    EXPECT_EQ(backend.count("chatSend"), 0);
}

TEST_F(ChatRoomModelTest, RefusalsPutTheTextBack)
{
    struct Case {
        ChatRoomKeys::Kind keys;
        bool sealFails;
        QString notice;
    };
    const Case cases[] = {
        {ChatRoomKeys::Kind::Failed, false, "Не получилось зашифровать — сообщение не ушло. Повторите"},
        {ChatRoomKeys::Kind::Changed, false, "Ключ шифрования собеседника изменился — сверьте код, сообщение не ушло"},
        {ChatRoomKeys::Kind::Keys, true, "Не получилось зашифровать — сообщение не ушло. Повторите"},
    };
    for (const Case &c : cases) {
        const auto room = makeRoom();
        core.keys.kind = c.keys;
        core.sealFails = c.sealFails;
        auto model = makeModel(room);
        settle(model->openRoom());
        model->setDraftText("Текст");
        model->sendDraft();
        ASSERT_TRUE(until([&] { return !model->sending(); }));
        EXPECT_EQ(nav.notice().text, c.notice);
        EXPECT_EQ(model->draftText(), QStringLiteral("Текст"));
        EXPECT_EQ(backend.count("chatSend"), 0);
        EXPECT_TRUE(model->rows()->rows().isEmpty());
    }
}

TEST_F(ChatRoomModelTest, AFailedSendGoesInFrontOfWhatWasTypedMeanwhile)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    auto model = makeModel(room);
    settle(model->openRoom());
    backend.failNext(403, 1, QJsonObject{{"error", "Нет доступа к комнате"}});
    model->setDraftText("Первое");
    model->sendDraft();
    model->setDraftText("Второе");
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    EXPECT_EQ(model->draftText(), QStringLiteral("Первое\nВторое"));
    EXPECT_FALSE(nav.notice().text.isEmpty());
    EXPECT_TRUE(model->rows()->rows().isEmpty());
}

TEST_F(ChatRoomModelTest, AChangedKeyShowsThePanelRefusesAndTrustLetsTheSendGo)
{
    const auto room = makeRoom();
    pendingKey("bob");
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    auto model = makeModel(room);
    settle(model->openRoom());
    EXPECT_EQ(model->keyAlert(), QStringList{"bob"});
    EXPECT_TRUE(model->keyMessage().startsWith(QStringLiteral("Ключ шифрования собеседника изменился.")));

    model->setDraftText("Да, пришлю к обеду");
    model->sendDraft();
    EXPECT_EQ(nav.notice().text, QStringLiteral("Ключ шифрования собеседника изменился — сверьте код, сообщение не ушло"));
    EXPECT_EQ(model->draftText(), QStringLiteral("Да, пришлю к обеду"));
    EXPECT_FALSE(model->sending());
    EXPECT_TRUE(model->keyCodesShown());
    const QVariantList codes = model->safetyCodes();
    ASSERT_EQ(codes.size(), 1);
    EXPECT_EQ(codes[0].toMap().value("icons").toStringList().size(), 8);
    EXPECT_EQ(codes[0].toMap().value("digits").toString().remove(' ').size(), 12);
    EXPECT_FALSE(codes[0].toMap().contains("name")); // direct rooms name nobody

    model->toggleKeyCodes();
    EXPECT_FALSE(model->keyCodesShown());
    model->toggleKeyCodes();
    model->trustNewKeys();
    EXPECT_TRUE(model->keyAlert().isEmpty());
    EXPECT_FALSE(model->keyCodesShown());
    const ChatKeyPins pins = loadChatKeyPins();
    EXPECT_FALSE(pins.pending.contains("bob"));
    EXPECT_EQ(pins.pins.value("bob"), QString::fromLatin1(QByteArray(32, '\x02').toBase64()));

    model->sendDraft();
    ASSERT_TRUE(until([&] { return backend.count("chatSend") == 1 && !model->sending(); }));
    EXPECT_EQ(rowIds(*model).size(), 1);
}

TEST_F(ChatRoomModelTest, AKeyChangeMadeElsewhereReachesTheOpenRoom)
{
    const auto room = makeRoom(QStringLiteral("group"));
    auto model = makeModel(room);
    settle(model->openRoom());
    EXPECT_TRUE(model->keyAlert().isEmpty());
    pendingKey("bob"); // posts the key-trust notice
    EXPECT_EQ(model->keyAlert(), QStringList{"bob"});
    EXPECT_EQ(model->keyMessage(),
              QStringLiteral("Ключ шифрования изменился у: Борис. Пока вы не сверите код, сообщения в эту переписку не уходят."));
    model->toggleKeyCodes();
    ASSERT_EQ(model->safetyCodes().size(), 1);
    EXPECT_EQ(model->safetyCodes()[0].toMap().value("name").toString(), QStringLiteral("Борис"));
}

TEST_F(ChatRoomModelTest, TheSubtitleSaysWhoTypes)
{
    const auto room = makeRoom();
    auto model = makeModel(room);
    EXPECT_EQ(model->title(), QStringLiteral("Борис"));
    EXPECT_EQ(model->subtitle(), QStringLiteral("Личная переписка"));
    EXPECT_FALSE(model->typing());
    core.typingRooms.insert(roomId);
    Q_EMIT Realtime::shared()->typingChanged(roomId);
    EXPECT_TRUE(model->typing());
    core.typingRooms.clear();
    Q_EMIT Realtime::shared()->typingChanged(QStringLiteral("other"));
    EXPECT_TRUE(model->typing()); // another room's mark changes nothing here
    Q_EMIT Realtime::shared()->typingChanged(roomId);
    EXPECT_FALSE(model->typing());

    // The mark ends by itself after its 5 s.
    core.typingRooms.insert(roomId);
    Q_EMIT Realtime::shared()->typingChanged(roomId);
    EXPECT_TRUE(model->typing());
    core.typingRooms.clear();
    clock->advance(Realtime::typingMarkMs - 100);
    EXPECT_TRUE(model->typing());
    clock->advance(200);
    EXPECT_FALSE(model->typing());
}

TEST_F(ChatRoomModelTest, ReturnSendsShiftAndAltBreakTheLineAndTypingIsSignalled)
{
    const auto room = makeRoom();
    core.keys.kind = ChatRoomKeys::Kind::Keys;
    auto model = makeModel(room);
    settle(model->openRoom());
    model->textEdited("", "Да");
    EXPECT_TRUE(model->hasText());
    ASSERT_EQ(core.typingSent.size(), 1);
    EXPECT_EQ(core.typingSent[0], (QPair<QString, QStringList>{roomId, {"bob"}}));
    EXPECT_FALSE(model->returnPressed(Qt::ShiftModifier));
    EXPECT_FALSE(model->returnPressed(Qt::AltModifier));
    model->textEdited("Да", "Да\n", true); // the field's own line break
    EXPECT_EQ(model->draftText(), QStringLiteral("Да\n"));
    model->textEdited("Да\n", "Да\n ");
    EXPECT_TRUE(model->returnPressed(Qt::NoModifier));
    EXPECT_EQ(model->draftText(), QString());
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    EXPECT_EQ(backend.roomMessages[roomId].last().toObject().value("text").toString(), QStringLiteral("e2c1:Да"));

    // A keyboard that types "\n" itself: the text comes back and it sends.
    model->textEdited("", "Ещё");
    model->textEdited("Ещё", "Ещё\n");
    EXPECT_TRUE(model->sending());
    ASSERT_TRUE(until([&] { return !model->sending(); }));
    EXPECT_EQ(backend.roomMessages[roomId].last().toObject().value("text").toString(), QStringLiteral("e2c1:Ещё"));

    // Blank text sends nothing and stays.
    model->setDraftText(" \n ");
    EXPECT_FALSE(model->hasText());
    model->sendDraft();
    EXPECT_EQ(model->draftText(), QStringLiteral(" \n "));
    EXPECT_FALSE(model->sending());
}

TEST_F(ChatRoomModelTest, RowsTellPlainMessagesSenderNamesAndRevealUnverifiedOnes)
{
    const auto room = makeRoom(QStringLiteral("team"));
    backend.roomMessages[roomId] = QJsonArray{
        message("a", 1, "bob", "открыто"),
        message("b", 2, "bob", "e2c1:запечатано"),
        message("c", 3, me, "e2c1:моё"),
        message("d", 4, "bob", "e2c1:unverified:тайна"),
    };
    auto model = makeModel(room);
    settle(model->openRoom());
    const auto rows = model->rows()->rows();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].value("plain").toBool());
    EXPECT_FALSE(rows[1].value("plain").toBool());
    EXPECT_TRUE(rows[0].value("showName").toBool());
    EXPECT_EQ(rows[0].value("name").toString(), QStringLiteral("Борис"));
    EXPECT_FALSE(rows[1].value("showName").toBool());
    EXPECT_FALSE(rows[2].value("showName").toBool());
    EXPECT_TRUE(rows[3].value("showName").toBool());
    EXPECT_TRUE(rows[3].value("unverified").toBool());
    EXPECT_EQ(rows[3].value("text").toString(), QStringLiteral("⚠️ Не удалось подтвердить отправителя"));
    // Shown: the warning stays over the text, the reveal button goes.
    model->revealMessage("d");
    EXPECT_EQ(model->rows()->rows()[3].value("text").toString(),
              QStringLiteral("⚠️ Не удалось подтвердить отправителя\nтайна"));
    EXPECT_FALSE(model->rows()->rows()[3].value("unverified").toBool());
}

TEST_F(ChatRoomModelTest, ThePollRunsEvery4sOffline)
{
    const auto room = makeRoom();
    auto model = makeModel(room);
    model->open();
    ASSERT_TRUE(until([&] { return model->pollRunning(); }));
    const int asked = backend.count("chatHistory");
    const qint64 from = clock->monotonicMs();
    backend.roomMessages[roomId].append(message("p", 5, "bob", "по таймеру"));
    ASSERT_TRUE(until([&] { return rowIds(*model) == QStringList{"p"}; }));
    EXPECT_EQ(backend.count("chatHistory"), asked + 1);
    // Realtime is down: the poll came after 4 s, long before 30 s.
    EXPECT_GE(clock->monotonicMs() - from, ChatRoomModel::pollOfflineMs);
    EXPECT_LT(clock->monotonicMs() - from, ChatRoomModel::pollMs);
}

TEST_F(ChatRoomModelTest, ACachedCopyNamingAnIdTwiceShowsItOnce)
{
    const auto room = makeRoom();
    core.memory[roomId] = {cached("a", minute(1), "bob"), cached("a", minute(1), "bob"), cached("b", minute(2), me)};
    auto model = makeModel(room);
    model->open();
    EXPECT_EQ(rowIds(*model), (QStringList{"a", "b"}));
    model->close();
}
