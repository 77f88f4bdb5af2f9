#pragma once

#include "backend/TestBackend.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace dunmar::test {

// Runs a task to its end: real events for the network, and virtual time moved
// on in small steps whenever nothing else is happening.
inline void settleWith(QCoro::Task<> task, const std::function<void()> &idle)
{
    bool done = false;
    auto runner = [](QCoro::Task<> t, bool &flag) -> QCoro::Task<> {
        co_await std::move(t);
        flag = true;
    }(std::move(task), done);
    QElapsedTimer real;
    real.start();
    while (!done && real.elapsed() < 60'000) {
        QEventLoop loop;
        QTimer::singleShot(3, &loop, &QEventLoop::quit);
        loop.exec();
        if (!done)
            idle();
    }
    EXPECT_TRUE(done) << "the task did not finish";
}

template<typename T>
T settleWith(QCoro::Task<T> task, const std::function<void()> &idle)
{
    std::optional<T> result;
    settleWith([](QCoro::Task<T> t, std::optional<T> &out) -> QCoro::Task<> { out.emplace(co_await std::move(t)); }(
                   std::move(task), result),
               idle);
    return result ? std::move(*result) : T{};
}

// A client against a fresh test back end, in virtual time, over real TLS.
class CloudFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        settings()->setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        cloud = makeClient();
    }

    SettingsSuite *settings() { return SettingsSuite::standard(); }

    std::unique_ptr<DunmarCloud> makeClient()
    {
        auto client = std::make_unique<DunmarCloud>(settings(), &keychain);
        client->setSslConfiguration(backend.clientConfiguration());
        return client;
    }

    template<typename T>
    T settle(QCoro::Task<T> task)
    {
        return settleWith(std::move(task), [this] { clock->advance(100); });
    }
    void settle(QCoro::Task<> task)
    {
        settleWith(std::move(task), [this] { clock->advance(100); });
    }

    // Registers the client and returns its account.
    QString registered()
    {
        settle(cloud->registerDevice());
        EXPECT_TRUE(cloud->account());
        return cloud->account().value_or(QString());
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    MemoryKeychain keychain;
    TestBackend backend;
    std::unique_ptr<DunmarCloud> cloud;
};

} // namespace dunmar::test
