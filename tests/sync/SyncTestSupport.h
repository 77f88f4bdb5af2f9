#pragma once

#include "backend/SyncOperations.h"
#include "backend/TestBackend.h"
#include "cloud/DataVault.h"
#include "cloud/DunmarCloud.h"
#include "platform/Clock.h"
#include "platform/Keychain.h"
#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/Timer.h"
#include "support/TestSupport.h"
#include "sync/SealedPayload.h"
#include "sync/Snapshot.h"
#include "sync/SyncEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>

namespace dunmar::test {

// A store of items in memory, joined through the collection interface.
// Values beginning with "\"bad" do not decode here.
class MemoryCollection final : public sync::SyncCollection
{
public:
    explicit MemoryCollection(QString name) : m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    sync::ItemMap exportItems() override { return items; }
    // With a gate, the export's encoding (on the engine's worker) says it
    // began and waits for the gate to open.
    std::function<sync::ItemMap()> exportLater() override
    {
        if (!exportGate)
            return SyncCollection::exportLater();
        return [copy = items, gate = exportGate, began = exportBegan] {
            began->store(true);
            gate->wait();
            return copy;
        };
    }
    QCoro::Task<sync::ApplyOutcome> apply(sync::ItemMap merged) override
    {
        ++applies;
        sync::ApplyOutcome outcome;
        sync::ItemMap next;
        for (auto it = merged.constBegin(); it != merged.constEnd(); ++it) {
            if (it.value().startsWith("\"bad")) {
                outcome.undecodable.append(it.key());
                if (items.contains(it.key()))
                    next.insert(it.key(), items.value(it.key()));
            } else {
                next.insert(it.key(), it.value());
            }
        }
        items = next;
        if (duringApply)
            duringApply();
        if (changed)
            changed(); // the store's own change notice
        outcome.saved = saves;
        co_return outcome;
    }
    // The store's write, held while `holdSave` is set.
    QCoro::Task<bool> saved() override
    {
        while (holdSave)
            co_await sleepFor(10);
        co_return saves;
    }
    QCoro::Task<bool> beforeUpload(sync::ItemMap merged, sync::ItemMap remote) override
    {
        if (onUpload)
            onUpload();
        co_return uploads;
    }
    bool loadedWhole() const override { return whole; }
    void watch(QObject *, std::function<void()> c) override { changed = std::move(c); }

    void edit(const QString &id, const QByteArray &value)
    {
        items.insert(id, value);
        if (changed)
            changed();
    }
    void remove(const QString &id)
    {
        items.remove(id);
        if (changed)
            changed();
    }

    sync::ItemMap items;
    bool whole = true;
    bool saves = true;
    bool uploads = true;
    bool holdSave = false;
    int applies = 0;
    std::function<void()> duringApply;
    std::function<void()> onUpload;
    std::function<void()> changed;
    std::shared_ptr<std::shared_future<void>> exportGate;
    std::shared_ptr<std::atomic<bool>> exportBegan = std::make_shared<std::atomic<bool>>(false);

private:
    QString m_name;
};

// One device: its own settings, keychain, client, vault, engine and folder.
struct Device {
    Device(TestBackend &backend, const QString &root, int n)
        : folder(root + QStringLiteral("/device%1").arg(n)),
          settings(QStringLiteral("device%1").arg(n), folder + QStringLiteral("/settings.json"))
    {
        settings.setValue(DunmarCloud::rootUrlKey, backend.url().toString());
        cloud = std::make_unique<DunmarCloud>(&settings, &keys);
        cloud->setSslConfiguration(backend.clientConfiguration());
        vault = std::make_unique<DataVault>(&settings, &keys);
        makeEngine();
    }
    // A restart: a new engine over the same files (its memory is gone).
    void makeEngine()
    {
        engine.reset();
        engine = std::make_unique<sync::SyncEngine>(*cloud, *vault, &settings, folder + QStringLiteral("/sync"));
        // Changes mark the engine dirty; passes run only when a test runs them.
        engine->changeDelayMs = 24 * 3600 * 1000;
        engine->observe();
    }
    MemoryCollection &add(const QString &name)
    {
        auto c = std::make_unique<MemoryCollection>(name);
        MemoryCollection &ref = *c;
        engine->addCollection(std::move(c));
        return ref;
    }

    QString folder;
    SettingsSuite settings;
    MemoryKeychain keys;
    std::unique_ptr<DunmarCloud> cloud;
    std::unique_ptr<DataVault> vault;
    std::unique_ptr<sync::SyncEngine> engine;
};

inline void runUntil(const std::function<bool()> &done, const std::function<void()> &idle)
{
    QElapsedTimer real;
    real.start();
    while (!done() && real.elapsed() < 60'000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
        if (!done())
            idle();
    }
}

class SyncFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.start());
        storage = installSyncOperations(backend);
        storage->oneAccount = true;
        platform::setLogSink([this](const QString &line) { logLines << line; });
    }
    void TearDown() override { platform::setLogSink({}); }

    // A device signed in to the one account, with the account key.
    Device &device()
    {
        devices.push_back(std::make_unique<Device>(backend, home.path(), int(devices.size()) + 1));
        Device &d = *devices.back();
        settle(d.cloud->registerDevice());
        EXPECT_TRUE(d.cloud->account());
        settle(d.vault->refresh(*d.cloud));
        if (d.vault->state() == DataVault::State::NeedKey)
            settle(d.vault->importKey(*devices.front()->vault->keyText(), *d.cloud));
        EXPECT_EQ(d.vault->state(), DataVault::State::Ready);
        return d;
    }

    void settle(QCoro::Task<> task)
    {
        bool done = false;
        auto runner = [](QCoro::Task<> t, bool &flag) -> QCoro::Task<> {
            co_await std::move(t);
            flag = true;
        }(std::move(task), done);
        runUntil([&] { return done; }, [this] {
            if (advancing)
                clock->advance(50);
        });
        EXPECT_TRUE(done) << "the task did not finish";
    }
    template<typename T>
    T settle(QCoro::Task<T> task)
    {
        std::optional<T> out;
        settle([](QCoro::Task<T> t, std::optional<T> &o) -> QCoro::Task<> { o.emplace(co_await std::move(t)); }(
            std::move(task), out));
        return out ? std::move(*out) : T{};
    }
    void pass(Device &d) { settle(d.engine->runPass()); }

    QString account() { return devices.front()->cloud->accountText(); }
    // The back end's current payload, opened as the device opens it.
    sync::OpenedPayload served(Device &d, const QString &name = QStringLiteral("tasks"))
    {
        return sync::openPayload(*d.vault, account(), name, storage->payload(account(), name));
    }
    // `items` sealed as the upload that follows the back end's current payload.
    QByteArray sealedNext(Device &d, const QString &name, const sync::ItemMap &items)
    {
        const sync::PayloadLabel label{account(), name, served(d, name).version + 1};
        return sync::sealPayload(*d.vault, label, sync::labelledPayload(label, items)).value_or(QByteArray());
    }
    int count(const QString &op) const { return backend.count(op); }
    bool logged(const QString &part) const
    {
        for (const QString &l : logLines)
            if (l.contains(part))
                return true;
        return false;
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    TestBackend backend;
    std::shared_ptr<SyncStorage> storage;
    std::vector<std::unique_ptr<Device>> devices;
    QStringList logLines;
    bool advancing = true; // virtual time moves while a task waits (retries)
};

} // namespace dunmar::test
