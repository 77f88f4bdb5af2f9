#include "TeamTestSupport.h"

#include "CloudTestSupport.h"
#include "kit/Navigation.h"
#include "people/PeopleStore.h"
#include "platform/Log.h"
#include "platform/events/EventStore.h"
#include "reminders/RemindersStore.h"
#include "team/DelegationFlow.h"
#include "team/HandOffOpener.h"
#include "team/TeamStore.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

// Opens nothing; answers as told and keeps the links.
class RecordingOpener : public HandOffOpener
{
public:
    SchemeHandlers handlers() override { return available; }
    void open(const QUrl &link, std::function<void(bool)> done) override
    {
        opened << link.toString(QUrl::FullyEncoded);
        done(answer);
    }
    SchemeHandlers available{false, true, false, false};
    bool answer = true;
    QStringList opened;
};

} // namespace

class DelegationFlowTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        clock->setTimeZone(QTimeZone("Europe/Moscow"));
        clock->setNow(test::moscow(17, 9));
        team = std::make_unique<TeamStore>(QDir(home.path()).filePath("team.json"));
        flow = std::make_unique<DelegationFlow>(team.get(), cloud.get(), &nav);
        QObject::connect(&nav, &Navigation::noticeChanged, [this] {
            if (!nav.notice().text.isEmpty())
                notices << nav.notice().text;
        });
        HandOffOpener::setShared(&opener);
        platform::setLogSink([this](const QString &l) { log << l; });
    }
    void TearDown() override
    {
        platform::setLogSink({});
        HandOffOpener::setShared(nullptr);
    }

    // The member's own client, in the same team.
    DunmarCloud *member()
    {
        if (!other) {
            otherSettings = std::make_unique<SettingsSuite>(QStringLiteral("other"), home.path() + QStringLiteral("/other.json"));
            otherSettings->setValue(DunmarCloud::rootUrlKey, backend.url().toString());
            other = std::make_unique<DunmarCloud>(otherSettings.get(), &otherKeys);
            other->setSslConfiguration(backend.clientConfiguration());
            settle(other->registerDevice());
        }
        return other.get();
    }

    QString lastNotice() const { return notices.isEmpty() ? QString() : notices.last(); }

    // Runs the event loop and the clock until cond holds (or a while passed).
    void until(const std::function<bool()> &cond)
    {
        for (int i = 0; i < 300 && !cond(); ++i) {
            test::waitFor(cond, 20);
            clock->advance(100);
        }
    }

    Navigation nav;
    RecordingOpener opener;
    std::unique_ptr<TeamStore> team;
    std::unique_ptr<DelegationFlow> flow;
    QStringList notices, log;
    MemoryKeychain otherKeys;
    std::unique_ptr<SettingsSuite> otherSettings;
    std::unique_ptr<DunmarCloud> other;
};

// The member's road: upload, the member's inbox, statuses back to the sender
// through the sync, done closes the assignment without an echo.
TEST_F(DelegationFlowTest, MemberStatusComesBackToTheSender)
{
    registered();
    const QString memberAccount = member()->account().value_or(QString());
    ASSERT_FALSE(memberAccount.isEmpty());
    const Delegation made = flow->delegate("отчёт по продажам", "  Dazi ", std::nullopt, memberAccount,
                                           test::moscow(18), std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_EQ(lastNotice(), "Поручено: Dazi");
    settle(flow->share(made));
    EXPECT_EQ(lastNotice(), "Dazi получит поручение в Дунмар");
    Delegation stored = *team->find(made.id);
    ASSERT_TRUE(stored.shareCode);
    EXPECT_EQ(*stored.shareURL, "https://dunmar.app/t/" + *stored.shareCode);
    EXPECT_TRUE(stored.isUploaded());
    EXPECT_TRUE(stored.sentAt);
    const test::ReceivedRequest *share = backend.last("share");
    ASSERT_TRUE(share);

    const QList<cloud::SharedTask> inbox = settle(member()->inbox());
    ASSERT_EQ(inbox.size(), 1);
    EXPECT_EQ(inbox[0].code, *stored.shareCode);
    EXPECT_EQ(inbox[0].title, "Отчёт по продажам");

    settle(member()->setTaskState(*stored.shareCode, "working"));
    settle(flow->sync());
    EXPECT_EQ(team->find(made.id)->state, "working");
    EXPECT_EQ(lastNotice(), "Dazi: в работе — Отчёт по продажам");
    const int noticesBefore = int(notices.size());
    settle(flow->sync()); // unchanged: neither a write nor a notice
    EXPECT_EQ(notices.size(), noticesBefore);

    const int statesBefore = backend.count("taskState");
    settle(member()->setTaskState(*stored.shareCode, "done"));
    settle(flow->sync());
    stored = *team->find(made.id);
    EXPECT_TRUE(stored.done);
    EXPECT_TRUE(stored.doneAt);
    EXPECT_EQ(lastNotice(), "Dazi сделал: Отчёт по продажам");
    EXPECT_EQ(backend.count("taskState"), statesBefore + 1); // the member's own, no echo
    const int polls = backend.count("shareStatus");
    settle(flow->sync());
    EXPECT_EQ(backend.count("shareStatus"), polls); // nothing open to poll
}

// Someone outside any team whose dossier is linked to an account has the
// program: the task goes to that account through the back end, no share
// sheet, sent at once; a namesake without an account still gets the sheet,
// under its title.
TEST_F(DelegationFlowTest, AContactWithTheProgramGetsTheTaskThroughTheBackEnd)
{
    registered();
    const QString contact = member()->account().value_or(QString());
    ASSERT_FALSE(contact.isEmpty());
    PeopleStore people(QDir(home.path()).filePath("people.json"));
    flow->setPeople(&people);
    flow->setHooks({.members = [] { return QList<cloud::Member>{}; }});
    const Person vera = people.findOrAdd(QStringLiteral("Вера Смирнова"));
    people.linkAccount(vera.id, contact, QStringLiteral("vera"));
    people.findOrAdd(QStringLiteral("Олег Без Дунмара"));

    const Delegation made = flow->delegate("смета к пятнице", "вера смирнова ", std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
    EXPECT_EQ(made.assignee, std::optional<QString>(contact));
    until([&] { return team->find(made.id)->sentAt.has_value(); });
    EXPECT_FALSE(flow->sharePending()) << "a share sheet for a contact with the program";
    EXPECT_TRUE(team->find(made.id)->sentAt);
    EXPECT_EQ(lastNotice(), "вера смирнова получит поручение в Дунмар");
    const QList<cloud::SharedTask> inbox = settle(member()->inbox());
    ASSERT_EQ(inbox.size(), 1);
    EXPECT_EQ(inbox[0].title, "Смета к пятнице");

    const Delegation plain = flow->delegate("счёт", "Олег Без Дунмара", std::nullopt, std::nullopt, std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt, true);
    EXPECT_FALSE(plain.assignee);
    until([&] { return flow->sharePending(); });
    ASSERT_TRUE(flow->sharePending());
    EXPECT_EQ(flow->shareTitle(), QStringLiteral("Отправить: Олег Без Дунмара"));
    EXPECT_TRUE(flow->shareTextView().contains(QStringLiteral("Счёт")));
    flow->finishShare(false);
    EXPECT_TRUE(flow->shareTitle().isEmpty());
}

TEST_F(DelegationFlowTest, FailedUploadWaitsAndTheSyncRetries)
{
    registered();
    const QString memberAccount = member()->account().value_or(QString());
    const Delegation made = flow->delegate("Отчёт", "Dazi", std::nullopt, memberAccount, std::nullopt, std::nullopt,
                                           std::nullopt, std::nullopt, false);
    backend.failNext(500, 20);
    settle(flow->share(made));
    EXPECT_EQ(lastNotice(), "Не ушло — нет связи с облаком, попробую ещё раз позже");
    EXPECT_FALSE(team->find(made.id)->isUploaded());
    EXPECT_FALSE(team->find(made.id)->sentAt);
    EXPECT_TRUE(log.join('\n').contains("поручение не ушло в облако: "));
    for (int i = 0; i < 400 && !team->find(made.id)->isUploaded(); ++i) {
        settle(flow->sync());
        clock->advance(1000);
    }
    EXPECT_TRUE(team->find(made.id)->isUploaded());
    EXPECT_TRUE(backend.sharedTasks.contains(*team->find(made.id)->shareCode));
    // The retry delivered it: the member's assignment counts as sent from then.
    EXPECT_FALSE(team->find(made.id)->deliveryFailed());
    EXPECT_TRUE(team->find(made.id)->sentAt);
}

// A message handed to a messenger while the back end refused the upload: the
// link in it leads nowhere yet, so the record keeps the failure until the
// sync's upload lands.
TEST_F(DelegationFlowTest, MessengerSendWithAFailedUploadStaysAFailureUntilTheRetry)
{
    registered();
    const Delegation made = flow->delegate("Отчёт", "Лена", QStringLiteral("+7 916 123-45-67"), std::nullopt,
                                           std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(team->find(made.id)->deliveryFailed());
    backend.failNext(500, 20);
    settle(flow->share(made));
    ASSERT_TRUE(flow->pendingHandOff());
    until([&] { return team->find(made.id)->deliveryFailed(); });
    flow->pickHandOff(0);
    Delegation stored = *team->find(made.id);
    EXPECT_TRUE(stored.sentAt);
    EXPECT_TRUE(stored.deliveryFailed());
    EXPECT_FALSE(stored.isUploaded());
    // The failure survives a restart of the store.
    team->flush();
    EXPECT_TRUE(TeamStore(QDir(home.path()).filePath("team.json")).find(made.id)->deliveryFailed());

    for (int i = 0; i < 400 && !team->find(made.id)->isUploaded(); ++i) {
        settle(flow->sync());
        clock->advance(1000);
    }
    stored = *team->find(made.id);
    EXPECT_TRUE(stored.isUploaded());
    EXPECT_FALSE(stored.deliveryFailed());
    EXPECT_FALSE(stored.shareFailed);
}

// A meeting batch for a member: only what the back end took is marked sent
// and counted; the notice says how many wait.
TEST_F(DelegationFlowTest, MeetingBatchCountsOnlyAcceptedUploads)
{
    registered();
    const QString memberAccount = member()->account().value_or(QString());
    const auto members = [memberAccount] {
        return QList<cloud::Member>{{"me", "Dazi", true, true}, {memberAccount, "Dazi", false, false}};
    };
    flow->setHooks({members, [] { return QStringLiteral("Мария"); }, nullptr, nullptr, nullptr});
    backend.handle("share", test::TestBackend::Access::Account, [this](const test::BackendCall &c) {
        const QString code = c.body.value("code").toString();
        if (c.body.value("title").toString().startsWith("Б"))
            return test::BackendReply::error(503, "busy", "Занято");
        backend.sharedTasks.insert(code, QJsonObject{{"title", c.body.value("title")}, {"to", c.body.value("assignee")},
                                                     {"state", "sent"}});
        return test::BackendReply::ok(QJsonObject{{"code", code}, {"url", "https://dunmar.app/t/" + code}});
    });
    const QUuid meeting = QUuid::createUuid();
    const QList<Delegation> batch = flow->delegateMeetingTasks(
        {{"А", std::nullopt, std::nullopt, QUuid::createUuid()},
         {"Б", std::nullopt, std::nullopt, QUuid::createUuid()},
         {"В", std::nullopt, test::moscow(18), QUuid::createUuid()}},
        "dazi", std::nullopt, meeting, "Планёрка", true);
    ASSERT_EQ(batch.size(), 3);
    for (const Delegation &d : batch) {
        EXPECT_EQ(d.assignee, memberAccount); // never the "me" entry
        EXPECT_TRUE(d.shareCode);
    }
    until([&] { return notices.join('\n').contains("получит"); });
    EXPECT_EQ(lastNotice(), "dazi получит 2 поручения в Дунмар, 1 ждут связи с облаком");
    EXPECT_EQ(team->items()[0].title, "В");
    EXPECT_TRUE(team->find(batch[0].id)->sentAt);
    EXPECT_FALSE(team->find(batch[1].id)->sentAt);
    EXPECT_FALSE(team->find(batch[1].id)->isUploaded());
    EXPECT_TRUE(team->find(batch[2].id)->sentAt);
}

// The messenger road: WhatsApp carries the share text with its link; a handler
// that fails leaves the record unsent.
TEST_F(DelegationFlowTest, MessengerHandOff)
{
    registered();
    const Delegation made = flow->delegate("Отчёт", "Лена", QStringLiteral("+7 916 123-45-67"), std::nullopt,
                                           std::nullopt, "A&B + C", std::nullopt, std::nullopt, false);
    settle(flow->share(made));
    ASSERT_TRUE(flow->pendingHandOff());
    const auto &sheet = flow->pendingHandOff()->sheet;
    ASSERT_EQ(sheet.choices.size(), 2); // WhatsApp, Другое…
    const QString text = team->find(made.id)->shareText();
    EXPECT_TRUE(text.contains("/t/" + *team->find(made.id)->shareCode));

    opener.answer = false;
    flow->pickHandOff(0);
    EXPECT_EQ(lastNotice(), "Приложение не открылось — отправьте через «Другое»");
    EXPECT_FALSE(team->find(made.id)->sentAt);

    settle(flow->share(*team->find(made.id)));
    opener.answer = true;
    flow->pickHandOff(0);
    EXPECT_EQ(lastNotice(), "Открыт чат: Лена");
    EXPECT_TRUE(team->find(made.id)->sentAt);
    const QString link = opener.opened.last();
    const QString body = link.mid(link.indexOf("&text=") + 6);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(body.toLatin1())), text);

    // "Другое…" goes to the share sheet; only a completed action counts as sent.
    const Delegation other = flow->delegate("Смета", "Лена", QStringLiteral("79161234567"), std::nullopt,
                                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
    for (bool completed : {false, true}) {
        settle(flow->share(*team->find(other.id)));
        ASSERT_TRUE(flow->pendingHandOff());
        flow->pickHandOff(int(flow->pendingHandOff()->sheet.choices.size()) - 1);
        ASSERT_TRUE(flow->pendingShare());
        EXPECT_EQ(*flow->pendingShare(), team->find(other.id)->shareText());
        flow->finishShare(completed);
        EXPECT_FALSE(flow->pendingShare());
        EXPECT_EQ(team->find(other.id)->sentAt.has_value(), completed);
    }
    EXPECT_EQ(lastNotice(), "Отправлено: Лена");
}

TEST_F(DelegationFlowTest, ReopeningTellsTheBackEndWhatItWas)
{
    registered();
    Delegation d = test::delegation("x", "Dazi");
    d.shareCode = "ABCDEFGHJKLM";
    d.state = "working";
    backend.sharedTasks.insert("ABCDEFGHJKLM", QJsonObject{{"title", "x"}, {"state", "working"}});
    Delegation plain = test::delegation("y", "Dazi");
    plain.shareCode = "BCDEFGHJKLMN";
    backend.sharedTasks.insert("BCDEFGHJKLMN", QJsonObject{{"title", "y"}, {"state", "sent"}});
    team->insertFront(d);
    team->insertFront(plain);
    const struct {
        QUuid id;
        const char *code;
        const char *reopened;
    } cases[] = {{d.id, "ABCDEFGHJKLM", "accepted"}, {plain.id, "BCDEFGHJKLMN", "sent"}};
    for (const auto &c : cases) {
        flow->updateState(c.id, true, true, true);
        until([&] { return backend.sharedTasks.value(c.code).value("state").toString() == "done"; });
        EXPECT_EQ(backend.sharedTasks.value(c.code).value("state").toString(), "done");
        const int reports = backend.count("taskState");
        flow->updateState(c.id, true, true, true); // already done: nothing
        EXPECT_EQ(backend.count("taskState"), reports);
        flow->updateState(c.id, false, true, true);
        until([&] { return backend.sharedTasks.value(c.code).value("state").toString() == c.reopened; });
        EXPECT_EQ(backend.sharedTasks.value(c.code).value("state").toString(), c.reopened);
        EXPECT_FALSE(team->find(c.id)->doneAt);
    }
}

// The check-back reminder names the person in the genitive "у" takes, or,
// where that form is not known, stands the name alone.
TEST_F(DelegationFlowTest, CheckBackReminderPutsTheNameInItsCase)
{
    auto events = std::make_shared<events::EventStore>(QDir(home.path()).filePath("calendars"));
    RemindersStore reminders(events, settings());
    reminders.requestAccess();
    until([&] { return reminders.loaded(); });
    ASSERT_TRUE(reminders.access());
    flow->setReminders(&reminders);
    const struct {
        const char *person;
        const char *title;
    } cases[] = {
        {"Марина", "Проверить у Марины: Сдать отчёт"},
        {"Олег Петров", "Проверить у Олега Петрова: Сдать отчёт"},
        {"Игорь", "Проверить: Игорь — Сдать отчёт"},
        {"Dazi", "Проверить: Dazi — Сдать отчёт"},
    };
    for (const auto &c : cases) {
        const Delegation d = flow->delegate(QStringLiteral("сдать отчёт"), QString::fromUtf8(c.person), std::nullopt,
                                            std::nullopt, test::moscow(19), std::nullopt, std::nullopt, std::nullopt, false);
        ASSERT_TRUE(d.checkReminderID) << c.person;
        const auto item = reminders.item(*d.checkReminderID);
        ASSERT_TRUE(item) << c.person;
        EXPECT_EQ(item->title, QString::fromUtf8(c.title)) << c.person;
    }
}
