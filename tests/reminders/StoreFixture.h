#pragma once

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/SettingsSuite.h"
#include "platform/events/EventStore.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace dunmar::test {

// An event store in a private folder, a settings suite beside it and the
// virtual clock at Wednesday 11 March 2026, 15:00 UTC.
class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::setLogSink([this](const QString &line) { logLines << line; });
        // The process store follows this test's data folder.
        events::EventStore::resetShared();
        NotificationCenter::setShared(nullptr);
        clock->setNow(QDateTime(QDate(2026, 3, 11), QTime(15, 0), QTimeZone::utc()));
        root = QDir(home.path()).filePath(QStringLiteral("calendars"));
        events = std::make_shared<events::EventStore>(root);
        settings = std::make_unique<SettingsSuite>(QStringLiteral("test"), QDir(home.path()).filePath(QStringLiteral("settings.json")));
    }
    void TearDown() override
    {
        events::EventStore::resetShared();
        platform::setLogSink({});
    }

    // Runs queued work and debounced changes until pred holds.
    bool settle(const std::function<bool()> &pred)
    {
        return waitFor([&] {
            clock->advance(300);
            return pred();
        });
    }

    QDateTime at(int month, int day, int hour = 0, int minute = 0) const
    {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute), QTimeZone::utc());
    }

    QString fileOf(const QString &id) const
    {
        const auto r = events->reminder(id);
        return QDir(root).filePath(r->calendarId + QStringLiteral("/") + id + QStringLiteral(".ics"));
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    QString root;
    std::shared_ptr<events::EventStore> events;
    std::unique_ptr<SettingsSuite> settings;
    QStringList logLines;
};

} // namespace dunmar::test
