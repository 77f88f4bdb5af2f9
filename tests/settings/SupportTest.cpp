// The support chat, the owner's inbox and the owner's thread: their rules as
// tables, and the whole exchange between a user and the owner over the test
// back end on loopback.
#include "cloud/CloudTestSupport.h"

#include "kit/Navigation.h"
#include "kit/ViewRegistry.h"
#include "settings/SettingsScreenModel.h"
#include "settings/SupportChatModel.h"
#include "settings/SupportConversation.h"
#include "settings/SupportInboxModel.h"
#include "settings/SupportOwnerThreadModel.h"
#include "support/RandomInput.h"

#include <QJsonDocument>
#include <QSignalSpy>

using namespace dunmar;
using namespace dunmar::test;

namespace {

using Message = cloud::SupportMessage;
using Thread = cloud::SupportThread;

QDateTime utc(int day, int h, int m)
{
    return QDateTime(QDate(2026, 12, day), QTime(h, m), QTimeZone::utc());
}

Message message(QDateTime at, bool owner, QString text = QStringLiteral("…"))
{
    return Message{std::move(at), owner, std::move(text)};
}

Thread thread(const QJsonObject &o)
{
    return Thread::fromJson(o).value();
}

QJsonObject threadJson(const char *account, bool waiting)
{
    return {{"account", account}, {"name", "Оля"}, {"waiting", waiting}, {"at", "2026-12-16T08:00:00.000Z"}};
}

} // namespace

TEST(SupportUnread, AnswersAfterTheSeenMarkCount)
{
    const double seen = double(utc(16, 9, 0).toMSecsSinceEpoch()) / 1000.0;
    const struct {
        const char *what;
        QList<Message> messages;
        int unread;
    } cases[] = {
        {"nothing", {}, 0},
        {"an answer a second after the mark", {message(utc(16, 9, 0).addSecs(1), true)}, 1},
        {"an answer at the mark itself", {message(utc(16, 9, 0), true)}, 0},
        {"an answer before the mark", {message(utc(16, 8, 59), true)}, 0},
        {"the user's own message after the mark", {message(utc(16, 9, 30), false)}, 0},
        {"two answers after, one before, one own",
         {message(utc(16, 8, 0), true), message(utc(16, 9, 5), false), message(utc(16, 9, 10), true),
          message(utc(16, 10, 0), true)},
         2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SupportConversation::unreadCount(c.messages, seen), c.unread) << c.what;
    // No mark yet reads as 0: every answer is unread.
    EXPECT_EQ(SupportConversation::unreadCount({message(utc(1, 0, 0), true)}, 0), 1);
}

TEST(SupportInbox, CountsFilterNamesAndSeparators)
{
    SupportInboxModel inbox;
    // Before the first load: no counts, no empty card.
    EXPECT_TRUE(inbox.loading());
    EXPECT_EQ(inbox.subtitle(), QStringLiteral("0 ждут ответа · всего 0"));
    EXPECT_FALSE(inbox.emptyShown());

    const struct {
        const char *what;
        QJsonObject json;
        QString name, avatar;
    } names[] = {
        {"a name", {{"account", "a"}, {"name", "оля"}}, "оля", "О"},
        {"no name key", {{"account", "b"}}, "Без имени", "Б"},
        {"a name that is not text", {{"account", "c"}, {"name", 7}}, "Без имени", "Б"},
        {"an empty name", {{"account", "d"}, {"name", ""}}, "", ""},
        {"a name starting past the basic plane", {{"account", "e"}, {"name", "𝔸ня"}}, "𝔸ня", "𝔸"},
    };
    for (const auto &c : names) {
        const Thread t = thread(c.json);
        EXPECT_EQ(t.name, c.name) << c.what;
        EXPECT_EQ(SupportInboxModel::avatarLetter(t.name), c.avatar) << c.what;
    }
    EXPECT_FALSE(Thread::fromJson({{"name", "без аккаунта"}})); // skipped

    // 3 waiting among 10, whatever the filter.
    QList<Thread> threads;
    for (int i = 0; i < 10; ++i)
        threads << thread(threadJson(QByteArray::number(i).constData(), i == 1 || i == 4 || i == 8));
    EXPECT_EQ(SupportInboxModel::waitingCount(threads), 3);
}

// Both lists are made with the load; the filter only picks one.
TEST(SupportInbox, TheFilterPicksAListMadeWithTheLoad)
{
    ScopedVirtualClock clock;
    SupportInboxModel inbox;
    QList<Thread> threads;
    for (int i = 0; i < 5; ++i)
        threads << thread(threadJson(QByteArray::number(i).constData(), i == 1 || i == 3));
    inbox.setThreads(threads);
    const auto column = [](const QVariantList &rows, const char *key) {
        QStringList out;
        for (const QVariant &row : rows)
            out << row.toMap().value(key).toString();
        return out;
    };
    EXPECT_EQ(column(inbox.allRows()->rows(), "account"), (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(column(inbox.allRows()->rows(), "separator"), (QStringList{"true", "true", "true", "true", "false"}));
    EXPECT_EQ(column(inbox.waitingRows()->rows(), "account"), (QStringList{"1", "3"}));
    EXPECT_EQ(column(inbox.waitingRows()->rows(), "separator"), (QStringList{"true", "false"}));
    EXPECT_EQ(inbox.subtitle(), QStringLiteral("2 ждут ответа · всего 5"));

    QSignalSpy allReset(inbox.allRows(), &QAbstractItemModel::modelReset);
    QSignalSpy waitingReset(inbox.waitingRows(), &QAbstractItemModel::modelReset);
    const struct {
        bool onlyWaiting;
        QStringList accounts;
    } steps[] = {{true, {"1", "3"}}, {false, {"0", "1", "2", "3", "4"}}, {true, {"1", "3"}}};
    for (const auto &step : steps) {
        inbox.setOnlyWaiting(step.onlyWaiting);
        EXPECT_EQ(column(inbox.rows(), "account"), step.accounts) << step.onlyWaiting;
        EXPECT_EQ(inbox.shownCount(), step.accounts.size()) << step.onlyWaiting;
    }
    EXPECT_EQ(allReset.size(), 0);
    EXPECT_EQ(waitingReset.size(), 0);

    // A load makes both anew.
    inbox.setThreads(threads.mid(0, 2));
    EXPECT_EQ(allReset.size(), 1);
    EXPECT_EQ(waitingReset.size(), 1);
    EXPECT_EQ(column(inbox.rows(), "account"), QStringList{"1"});
    EXPECT_EQ(column(inbox.allRows()->rows(), "separator"), (QStringList{"true", "false"}));
}

TEST(SupportTimes, OwnerThreadTodayTimeAloneUserChatAlwaysWithTheDay)
{
    ScopedVirtualClock clock;
    clock->setNow(utc(16, 15, 0));
    const struct {
        const char *what;
        QDateTime at;
        QString owner, user;
    } cases[] = {
        {"this morning", utc(16, 9, 5), "9:05", "ср, 16 дек., 9:05"},
        {"just after midnight", utc(16, 0, 1), "0:01", "ср, 16 дек., 0:01"},
        {"yesterday late", utc(15, 23, 59), "вт, 15 дек., 23:59", "вт, 15 дек., 23:59"},
        {"Monday", utc(14, 18, 30), "пн, 14 дек., 18:30", "пн, 14 дек., 18:30"},
    };
    SupportConversation conversation(nullptr, SettingsSuite::standard());
    SupportChatModel chat;
    chat.setConversation(&conversation);
    SupportOwnerThreadModel owner;
    for (const auto &c : cases) {
        conversation.setMessages({message(c.at, true)});
        EXPECT_EQ(chat.rows().value(0).toMap().value("time").toString(), c.user) << c.what;
        owner.setMessages({message(c.at, false)});
        EXPECT_EQ(owner.rows().value(0).toMap().value("time").toString(), c.owner) << c.what;
    }
}

namespace {

// A user and the support owner, each with their own client and settings,
// against one test back end.
class SupportExchange : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        ownerSettings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        owner = std::make_unique<DunmarCloud>(&ownerSettings, &ownerKeys);
        owner->setSslConfiguration(backend.clientConfiguration());
    }

    QString ownerAccount()
    {
        settle(owner->registerDevice());
        backend.supportOwner = owner->accountText();
        return backend.supportOwner;
    }

    double nowSeconds() const { return double(Clock::instance().now().toMSecsSinceEpoch()) / 1000.0; }

    MemoryKeychain ownerKeys;
    SettingsSuite ownerSettings{QStringLiteral("owner"), home.path() + QStringLiteral("/owner.json")};
    std::unique_ptr<DunmarCloud> owner;
};

} // namespace

TEST_F(SupportExchange, UserWritesOwnerAnswersAndClosesUserSeesTheAnswer)
{
    Navigation userNav, ownerNav;
    SupportConversation conversation(cloud.get(), settings());
    SupportChatModel chat;
    chat.setConversation(&conversation);
    chat.setNavigation(&userNav);

    // Shown before any account: marked used and seen, nothing to show.
    settle(conversation.load());
    EXPECT_TRUE(settings()->boolValue(SupportConversation::usedKey).value_or(false));
    EXPECT_DOUBLE_EQ(settings()->numberValue(SupportConversation::seenKey).value_or(-1), nowSeconds());
    EXPECT_TRUE(chat.empty());
    EXPECT_EQ(chat.emptyText(), QStringLiteral("Переписки пока нет"));

    // Blanks and a line break alone send nothing; the word between them is sent.
    chat.setText(QStringLiteral(" \n\t"));
    EXPECT_FALSE(chat.canSend());
    EXPECT_TRUE(chat.dimmed());
    chat.setText(QStringLiteral("  Не приходит сводка \n"));
    EXPECT_TRUE(chat.canSend());
    settle(chat.sendNow()); // registers the device on the way
    ASSERT_EQ(conversation.size(), 1);
    EXPECT_EQ(conversation.messages().first().text, QStringLiteral("Не приходит сводка"));
    EXPECT_FALSE(conversation.messages().first().fromOwner);
    EXPECT_EQ(chat.text(), QString());
    EXPECT_FALSE(chat.sending());
    const QString device = backend.last(QStringLiteral("supportSend"))
                               ? QJsonDocument::fromJson(backend.last(QStringLiteral("supportSend"))->body)
                                     .object().value("device").toString()
                               : QString();
    EXPECT_EQ(device, QSysInfo::prettyProductName() + QStringLiteral(", Дунмар ") + QCoreApplication::applicationVersion());
    const QString user = cloud->accountText();

    // The owner's inbox: one waiting thread, nameless, with the device line.
    const QString me = ownerAccount();
    ASSERT_FALSE(me.isEmpty());
    SupportInboxModel inbox;
    inbox.setCloud(owner.get());
    inbox.setNavigation(&ownerNav);
    settle(inbox.loadNow());
    EXPECT_FALSE(inbox.loading());
    EXPECT_EQ(inbox.subtitle(), QStringLiteral("1 ждёт ответа · всего 1"));
    EXPECT_EQ(ownerNav.supportWaiting(), 1);
    ASSERT_EQ(inbox.rows().size(), 1);
    const QVariantMap row = inbox.rows().first().toMap();
    EXPECT_EQ(row.value("name").toString(), QStringLiteral("Без имени"));
    EXPECT_EQ(row.value("avatar").toString(), QStringLiteral("Б"));
    EXPECT_EQ(row.value("device").toString(), device);
    EXPECT_EQ(row.value("last").toString(), QStringLiteral("Не приходит сводка"));
    EXPECT_TRUE(row.value("waiting").toBool());
    EXPECT_FALSE(row.value("separator").toBool()); // the only row has none
    inbox.open(user);
    EXPECT_EQ(inbox.openThread().value("account").toString(), user);

    // The owner opens, answers and closes.
    clock->advance(1000);
    SupportOwnerThreadModel thread;
    thread.setCloud(owner.get());
    thread.setNavigation(&ownerNav);
    thread.setAccount(user);
    int focus = 0, finished = 0;
    QObject::connect(&thread, &SupportOwnerThreadModel::focusWanted, [&] { ++focus; });
    QObject::connect(&thread, &SupportOwnerThreadModel::finished, [&] { ++finished; });
    settle(thread.loadNow());
    EXPECT_EQ(thread.messages().size(), 1);
    EXPECT_EQ(focus, 1);
    thread.setText(QStringLiteral(" Проверьте уведомления\n"));
    settle(thread.sendNow());
    ASSERT_EQ(thread.messages().size(), 2);
    EXPECT_TRUE(thread.messages().last().fromOwner);
    EXPECT_EQ(thread.messages().last().text, QStringLiteral("Проверьте уведомления"));
    EXPECT_EQ(thread.text(), QString());
    settle(thread.closeNow());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(backend.count(QStringLiteral("supportClose")), 1);

    // Closed: no longer waiting; under the filter the card says all are answered.
    inbox.closeThread();
    ASSERT_TRUE(waitFor([&] { return backend.count(QStringLiteral("supportInbox")) == 2 && inbox.subtitle().startsWith('0'); }));
    EXPECT_EQ(inbox.subtitle(), QStringLiteral("0 ждут ответа · всего 1"));
    EXPECT_EQ(ownerNav.supportWaiting(), 0);
    inbox.setOnlyWaiting(true);
    EXPECT_TRUE(inbox.rows().isEmpty());
    EXPECT_TRUE(inbox.emptyShown());
    EXPECT_EQ(inbox.emptyTitle(), QStringLiteral("Все отвечены"));
    EXPECT_EQ(inbox.emptyText(),
              QStringLiteral("Когда человек напишет в «Поддержку», обращение появится здесь и придёт пушем."));
    inbox.setOnlyWaiting(false);
    EXPECT_EQ(inbox.rows().size(), 1);
    EXPECT_FALSE(inbox.rows().first().toMap().value("waiting").toBool());

    // The user's activation: the answer arrives unread, once; showing the chat reads it.
    EXPECT_TRUE(settle(conversation.refresh()));
    EXPECT_EQ(conversation.unreadCount(), 1);
    ASSERT_EQ(chat.rows().size(), 2);
    EXPECT_TRUE(chat.rows().last().toMap().value("fromOwner").toBool());
    EXPECT_FALSE(settle(conversation.refresh()));
    settle(conversation.load());
    EXPECT_EQ(conversation.unreadCount(), 0);

    // The back end down (every one of the client's three tries): the notice,
    // the text as typed, the list as it was.
    backend.failNext(503, 3);
    chat.setText(QStringLiteral(" Ещё вопрос "));
    settle(chat.sendNow());
    EXPECT_EQ(chat.text(), QStringLiteral(" Ещё вопрос "));
    EXPECT_FALSE(chat.sending());
    EXPECT_EQ(conversation.size(), 2);
    EXPECT_EQ(userNav.notice().text, QStringLiteral("Не отправилось — нет связи с облаком"));
    EXPECT_EQ(userNav.notice().icon, QStringLiteral("exclamationmark.triangle"));
}

TEST_F(SupportExchange, OwnerAnswerThatFailsComesBackTrimmedWithTheReason)
{
    Navigation nav;
    // A client with no account of its own sends nothing and names no reason.
    SupportOwnerThreadModel lone;
    lone.setCloud(cloud.get());
    lone.setNavigation(&nav);
    lone.setAccount(QStringLiteral("acc-9"));
    settle(lone.loadNow());
    EXPECT_TRUE(lone.messages().isEmpty());
    lone.setText(QStringLiteral("  Слово \n"));
    settle(lone.sendNow());
    EXPECT_EQ(lone.text(), QStringLiteral("Слово"));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Не отправилось"));
    EXPECT_EQ(backend.received.size(), 0);

    // A refusal names the client's failure text.
    ownerAccount();
    settle(cloud->supportSend(QStringLiteral("Вопрос"), QStringLiteral("Debian")));
    SupportOwnerThreadModel thread;
    thread.setCloud(owner.get());
    thread.setNavigation(&nav);
    thread.setAccount(cloud->accountText());
    settle(thread.loadNow());
    ASSERT_EQ(thread.messages().size(), 1);
    backend.failNext(503, 3);
    thread.setText(QStringLiteral("Ответ"));
    settle(thread.sendNow());
    EXPECT_EQ(thread.text(), QStringLiteral("Ответ"));
    EXPECT_EQ(thread.messages().size(), 1);
    ASSERT_FALSE(owner->lastErrorText().isEmpty());
    EXPECT_EQ(nav.notice().text, owner->lastErrorText());
    EXPECT_FALSE(thread.sending());
}

// Support replies as a hostile or broken back end may send them: whatever
// arrives, the chat shows only readable messages, each as the plain text it
// carried, on the side its "who" gives, and the seen mark still moves.
TEST_F(SupportExchange, RandomRepliesShowOnlyReadableMessages)
{
    registered();
    SupportConversation conversation(cloud.get(), settings());
    SupportChatModel chat;
    chat.setConversation(&conversation);
    const QJsonObject valid{{"messages",
                             QJsonArray{QJsonObject{{"at", "2026-12-15T10:00:00.000Z"}, {"who", "user"}, {"text", "Вопрос"}},
                                        QJsonObject{{"at", "2026-12-15T11:30:00.250Z"}, {"who", "owner"}, {"text", "<b>Ответ</b>"}},
                                        QJsonObject{{"at", "2026-12-16T08:00:00.000Z"}, {"who", "user"}, {"text", "Спасибо"}}}}};
    const Message sentinel = message(utc(1, 1, 1), false, QStringLiteral("до ответа"));
    Mutator mutator(5512);
    ReachCount reached;
    for (int i = 0; i < 150; ++i) {
        const QJsonValue reply = i % 10 == 0 ? QJsonValue(valid) : mutator.mutate(valid, 1 + mutator.below(3));
        const QByteArray bytes = i % 7 == 3 ? mutator.mutateBytes(QJsonDocument(valid).toJson(QJsonDocument::Compact))
                                            : QJsonDocument(reply.toObject()).toJson(QJsonDocument::Compact);
        conversation.setMessages({sentinel});
        clock->advance(1000);
        backend.rawNext(200, bytes);
        settle(conversation.load());
        EXPECT_DOUBLE_EQ(settings()->numberValue(SupportConversation::seenKey).value_or(-1), nowSeconds());
        const QList<Message> shown = conversation.messages();
        if (shown == QList<Message>{sentinel}) {
            reached.count(false);
            continue;
        }
        // Every shown message is one the reply carried whole.
        const QJsonArray sent = QJsonDocument::fromJson(bytes).object().value("messages").toArray();
        for (const Message &m : shown) {
            const bool carried = std::any_of(sent.begin(), sent.end(), [&](const QJsonValue &v) {
                const QJsonObject o = v.toObject();
                return o.value("text").isString() && o.value("text").toString() == m.text
                       && (o.value("who").toString() == QStringLiteral("owner")) == m.fromOwner
                       && cloud::parseTime(o.value("at").toString()) == m.at;
            });
            EXPECT_TRUE(carried) << m.text.toStdString();
        }
        const QVariantList rows = chat.rows();
        ASSERT_EQ(rows.size(), shown.size());
        for (qsizetype k = 0; k < rows.size(); ++k)
            EXPECT_EQ(rows.at(k).toMap().value("text").toString(), shown.at(k).text);
        reached.count(!shown.isEmpty());
    }
    EXPECT_GE(reached.reached, 60) << reached.reached << " of " << reached.tried;
    EXPECT_EQ(reached.tried, 150);
}

TEST(SupportRow, InTheHelpSectionWithTheUnreadCounter)
{
    ScopedHome home;
    SettingsScreenModel screen;
    // A view file that exists stands in for the chat.
    QFile file(home.path() + QStringLiteral("/SupportChat.qml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("import QtQuick\nItem {}\n") > 0);
    file.close();
    const QUrl chat = QUrl::fromLocalFile(file.fileName());
    ViewRegistry::shared()->add("cover.support", chat);
    const auto row = [&] {
        for (const QVariant &s : screen.sections()) {
            const QVariantMap section = s.toMap();
            const QVariantList rows = section.value("rows").toList();
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows.at(i).toMap().value("title") == "Поддержка")
                    return std::pair{section.value("title").toString() + '/' + QString::number(i), rows.at(i).toMap()};
        }
        return std::pair{QString(), QVariantMap()};
    };
    // The first row of "Помощь".
    EXPECT_EQ(row().first, "Помощь/0");
    const struct {
        int unread;
        int badge;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {0, 0}};
    for (const auto &c : cases) {
        screen.setSupportUnread(c.unread);
        EXPECT_EQ(row().second.value("badge").toInt(), c.badge) << c.unread;
        EXPECT_EQ(row().second.value("subtitle").toString(), "Теперь в «Сообщениях»");
        EXPECT_EQ(row().second.value("icon").toString(), "bubble.left.and.text.bubble.right.fill");
    }
    screen.choose("Поддержка");
    EXPECT_EQ(screen.page(), "support");
    EXPECT_EQ(screen.pageSource(), chat); // the same view the root view covers with
    EXPECT_TRUE(screen.pageAnimated());
    EXPECT_TRUE(row().second.value("selected").toBool());
    ViewRegistry::shared()->add("cover.support", QUrl());
}
