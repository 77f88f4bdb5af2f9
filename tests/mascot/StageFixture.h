#pragma once

#include "mascot/MascotClock.h"
#include "mascot/MascotJokeWriter.h"
#include "mascot/MascotLife.h"
#include "mascot/MascotStage.h"
#include "platform/Clock.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <memory>

namespace dunmar::test {

// A stage of its own in virtual time (UTC is the local zone), with a mascot
// life and a line writer over their own settings. What the stage shows is
// written down as it changes: the moment (ms from the start), the speaker
// and the line, or a hush (speaker -1, no line).
class StageFixture : public ::testing::Test
{
public:
    struct Shown
    {
        qint64 at = 0;
        int speaker = 0;
        QString line;
        bool operator==(const Shown &) const = default;
        friend std::ostream &operator<<(std::ostream &out, const Shown &s)
        {
            return out << s.at << " " << s.speaker << " \"" << s.line.toStdString() << "\"";
        }
    };

protected:
    void SetUp() override { start(14, 10, 0); }
    void TearDown() override
    {
        stage.reset();
        MascotClock::shared()->setCovers(0);
    }

    // Starts the day's clock and a fresh stage at that moment.
    void start(int day, int hour, int minute, int second = 0)
    {
        stage.reset();
        clock->setNow(QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), QTimeZone::utc()));
        t0 = clock->now();
        life = std::make_unique<MascotLife>(&suite);
        life->setWriter(&writer);
        stage = std::make_unique<MascotStage>();
        stage->setLife(life.get());
        stage->setWriter(&writer);
        shown.clear();
        MascotStage *s = stage.get();
        QObject::connect(s, &MascotStage::talkChanged, s, [this, s] {
            if (s->talking())
                shown.append({ms(), s->speaker(), s->lineText()});
            else
                shown.append({ms(), -1, QString()});
        });
    }

    qint64 ms() { return t0.msecsTo(clock->now()); }
    // Runs the clock up to ms from the start.
    void until(qint64 at) { clock->advance(at - ms()); }

    // Leaves only one built-in choice open in the writer's list of that name.
    void onlyChoice(const QString &list, int index, int count)
    {
        QVariantList used;
        for (int i = 0; i < count; ++i)
            if (i != index)
                used << i;
        suite.setValue(writer.positionsKey(list), used);
    }

    // The page as the assistant chat leaves it when it comes on screen.
    void openAssistant()
    {
        stage->setLastActivity(clock->now());
        stage->setBusy(false);
        stage->greetAssistant();
    }
    void leavePage()
    {
        stage->cancelTalk();
        stage->hush();
    }

    ScopedHome home;
    ScopedVirtualClock clock;
    SettingsSuite suite{QStringLiteral("stage"), home.path() + QStringLiteral("/stage.json")};
    MascotJokeWriter writer{&suite};
    std::unique_ptr<MascotLife> life;
    std::unique_ptr<MascotStage> stage;
    QDateTime t0;
    QList<Shown> shown;
};

} // namespace dunmar::test
