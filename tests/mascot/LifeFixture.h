#pragma once

#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "mascot/Pointer.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <memory>

namespace dunmar::test {

// A mascot life of its own in virtual time (UTC is the local zone), over its
// own settings, with the day's data in plain fields. Monday 14 December 2026
// is a working day; Friday is the 18th, Saturday the 19th.
class LifeFixture : public ::testing::Test
{
protected:
    void SetUp() override { at(14, 7, 0); }

    void at(int day, int hour, int minute, int second = 0)
    {
        clock->setNow(QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), QTimeZone::utc()));
        pointer.noteMove();
    }
    QDateTime now() { return clock->now(); }
    QDateTime today() { return now().date().startOfDay(QTimeZone::utc()); }

    MascotLife &make()
    {
        life = std::make_unique<MascotLife>(&suite);
        life->setWriter(&writer);
        life->setPointer(&pointer);
        LifeHooks hooks;
        hooks.foreground = [this] { return front; };
        hooks.overdueTasks = [this](const QDateTime &) { return overdue; };
        hooks.upcomingEvents = [this] { return events; };
        hooks.recordMeeting = [this] { ++recordings; };
        hooks.openBriefing = [this] { ++briefings; };
        hooks.openTasks = [this] { ++taskOpens; };
        life->setHooks(hooks);
        return *life;
    }

    // Runs the clock for n ticks; the pointer moves before each unless still.
    void ticks(int n, bool still = false)
    {
        for (int i = 0; i < n; ++i) {
            if (!still)
                pointer.noteMove();
            clock->advance(MascotLife::tickMs);
        }
    }
    void advance(double seconds) { clock->advanceSeconds(seconds); }

    QString line() { return life->lineText(); }
    QStringList choiceTitles()
    {
        QStringList out;
        for (const auto &c : life->choices())
            out << c.title;
        return out;
    }
    void chooseTitled(const QString &title)
    {
        for (const auto &c : life->choices())
            if (c.title == title) {
                life->choose(c.id);
                return;
            }
        ADD_FAILURE() << "no choice " << title.toStdString();
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite suite{QStringLiteral("life"), home.path() + QStringLiteral("/life.json")};
    MascotJokeWriter writer{&suite};
    Pointer pointer;
    bool front = true;
    int overdue = 0;
    QList<LifeEvent> events;
    int recordings = 0;
    int briefings = 0;
    int taskOpens = 0;
    std::unique_ptr<MascotLife> life;
};

} // namespace dunmar::test
