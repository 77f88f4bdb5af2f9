// The user's support conversation as the app model keeps it, against the
// test back end on loopback: the send, the reload on activation only once
// the chat was used, and the notice for an answer not seen before.
#include "model/AppModel.h"

#include "backend/TestBackend.h"
#include "cloud/CloudRecords.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace dunmar;
using namespace dunmar::test;

namespace {

class AppModelSupport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        standard.setValue("onboarded", true);
        standard.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        model = std::make_unique<AppModel>(&standard, &group);
        model->cloud()->setSslConfiguration(backend.clientConfiguration());
    }

    // Waits, virtual time moving on whenever the loop is idle (the client's
    // retries wait on the clock).
    bool until(const std::function<bool()> &pred)
    {
        return waitFor([&] {
            if (pred())
                return true;
            clock->advance(100);
            return false;
        }, 20'000);
    }

    bool send(const QString &text)
    {
        std::optional<bool> out;
        QCoro::connect(model->sendSupportMessage(text), model.get(), [&](bool sent) { out = sent; });
        EXPECT_TRUE(until([&] { return out.has_value(); }));
        return out.value_or(false);
    }
    // A refresh, waited for until the back end answered it.
    void refreshed()
    {
        const int before = backend.count(QStringLiteral("supportThread"));
        model->refreshSupport();
        ASSERT_TRUE(until([&] { return backend.count(QStringLiteral("supportThread")) > before; }));
        ASSERT_TRUE(until([&] { return model->support().size() == backend.support.value(account).size(); }));
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    TestBackend backend;
    SettingsSuite standard{"s", QDir(home.path()).filePath("s.json")};
    SettingsSuite group{"g", QDir(home.path()).filePath("g.json")};
    std::unique_ptr<AppModel> model;
    QString account;
};

} // namespace

TEST_F(AppModelSupport, AnAnswerArrivesOnActivationOnceTheChatWasUsed)
{
    // Never used: the activation asks nothing.
    model->refreshSupport();
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.count(QStringLiteral("supportThread")), 0);

    // The first send registers the device and marks the chat used.
    EXPECT_TRUE(send(QStringLiteral("Не приходит сводка")));
    account = model->cloud()->accountText();
    EXPECT_TRUE(standard.boolValue(QStringLiteral("supportUsed")).value_or(false));
    ASSERT_EQ(model->support().size(), 1);
    EXPECT_EQ(model->unreadSupportCount(), 0);

    // The owner answers after the chat was last seen: one unread, one notice.
    standard.setValue(QStringLiteral("supportSeen"), double(clock->now().toMSecsSinceEpoch()) / 1000.0);
    clock->advance(5000);
    backend.support[account].append(QJsonObject{{"at", cloud::formatTime(clock->now())}, {"who", "owner"},
                                                {"text", "Проверьте уведомления"}});
    refreshed();
    EXPECT_EQ(model->unreadSupportCount(), 1);
    EXPECT_EQ(model->nav()->supportUnread(), 1); // what the chat list's support row counts
    EXPECT_EQ(model->notice().text, QStringLiteral("Ответ поддержки"));
    EXPECT_EQ(model->notice().icon, QStringLiteral("bubble.left.and.text.bubble.right.fill"));

    // The same list again: the count did not grow, no notice.
    model->dismissNotice();
    refreshed();
    EXPECT_EQ(model->unreadSupportCount(), 1);
    EXPECT_FALSE(model->notice().shown());

    // Seen: nothing unread.
    standard.setValue(QStringLiteral("supportSeen"), double(clock->now().toMSecsSinceEpoch()) / 1000.0);
    EXPECT_EQ(model->unreadSupportCount(), 0);
    EXPECT_EQ(model->nav()->supportUnread(), 0);

    // The back end down: the send answers false and the copy stays.
    backend.failNext(503, 3);
    EXPECT_FALSE(send(QStringLiteral("Ещё")));
    EXPECT_EQ(model->support().size(), 2);

    // Not the support owner: the inbox is never asked for.
    EXPECT_EQ(backend.count(QStringLiteral("supportInbox")), 0);
}

TEST_F(AppModelSupport, TheOwnerIsToldOfNewThreadsFromTheSecondCountOn)
{
    // The back end's first account is its support owner.
    backend.supportOwner = QStringLiteral("acc-1");
    QCoro::connect(model->cloud()->registerDevice(), model.get(), [] {});
    ASSERT_TRUE(until([&] { return model->cloud()->unlimited(); }));
    const auto waitingThreads = [&](int n) {
        backend.support.clear();
        backend.supportWaiting.clear();
        for (int i = 0; i < n + 1; ++i) {
            const QString user = QStringLiteral("acc-%1").arg(10 + i);
            backend.support[user].append(QJsonObject{{"at", cloud::formatTime(clock->now())}, {"who", "user"},
                                                     {"text", "Помогите"}});
            if (i < n) // one more thread, answered
                backend.supportWaiting.insert(user);
        }
    };
    struct Step { int waiting; bool notice; };
    // The first count only records; then 4 > 3 tells, 2 and 1 do not. Each
    // count changes the number, so the wait below sees its answer applied.
    const Step steps[] = {{3, false}, {4, true}, {2, false}, {1, false}};
    int asked = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.waiting);
        waitingThreads(step.waiting);
        model->dismissNotice();
        model->refreshSupport();
        ++asked;
        ASSERT_TRUE(until([&] { return backend.count(QStringLiteral("supportInbox")) == asked && model->supportCounted
                                       && model->nav()->supportWaiting() == step.waiting; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(model->notice().shown(), step.notice);
        if (step.notice) {
            EXPECT_EQ(model->notice().text, QStringLiteral("Новое обращение в поддержку"));
            EXPECT_EQ(model->notice().icon, QStringLiteral("tray.full.fill"));
        }
    }
    // The inbox's own load moves the point of comparison: it wrote 6, so 5
    // found tells nothing (against the 1 of the last count it would).
    model->nav()->setSupportWaiting(6);
    waitingThreads(5);
    model->dismissNotice();
    model->refreshSupport();
    ASSERT_TRUE(until([&] { return model->nav()->supportWaiting() == 5; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model->notice().shown());
}
