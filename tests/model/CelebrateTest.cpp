// A finished piece of work: the day is marked, the awards received are kept
// under "awardsShown", and the first new one is announced 0.8 s later.
#include "model/AppModel.h"

#include "briefings/progress/DoneDays.h"
#include "mascot/MascotStage.h"
#include "AppModelFixture.h"
#include "tasks/TaskStore.h"

using namespace dunmar;

namespace {

class CelebrateFixture : public test::AppModelFixture
{
protected:
    void addDone(int count)
    {
        QList<TaskItem> batch;
        for (int i = 0; i < count; ++i) {
            TaskItem t;
            t.title = QStringLiteral("Дело %1").arg(i);
            t.done = true;
            t.doneAt = clock->now();
            batch.append(t);
        }
        model->tasks()->add(batch);
    }
    QStringList shown() const { return settings->stringListValue("awardsShown").value_or(QStringList{"(none)"}); }
    QString noticeText() const { return model->notice().shown() ? model->notice().text : QString(); }
};

} // namespace

TEST_F(CelebrateFixture, TheFirstNewAwardIsAnnouncedAMomentLater)
{
    settings->setValue("awardsShown", QVariantList{});
    addDone(1);
    model->celebrateDone();
    EXPECT_EQ(settings->stringListValue("doneDays"), QStringList{"2026-03-11"});
    EXPECT_EQ(shown(), QStringList{"first"});
    clock->advance(799);
    EXPECT_EQ(noticeText(), QString());
    clock->advance(1);
    EXPECT_EQ(noticeText(), QStringLiteral("Награда: Начало — Первое сделанное дело"));
    EXPECT_EQ(model->notice().icon, QStringLiteral("rosette"));
}

// Before the first celebration ever nothing is kept: what is received is
// written down silently.
TEST_F(CelebrateFixture, WithNothingKeptYetTheAwardsAreWrittenSilently)
{
    addDone(1);
    model->celebrateDone();
    EXPECT_EQ(shown(), QStringList{"first"});
    clock->advance(3000);
    EXPECT_EQ(noticeText(), QString());
}

TEST_F(CelebrateFixture, OneNoticeWhenTwoAwardsComeAtOnce)
{
    settings->setValue("awardsShown", QVariantList{});
    addDone(10);
    model->celebrateDone();
    EXPECT_EQ(shown(), QStringList({"first", "ten"}));
    QStringList notices;
    QObject::connect(model.get(), &AppModel::noticeChanged, [&] {
        if (model->notice().shown())
            notices << model->notice().text;
    });
    clock->advance(3000);
    EXPECT_EQ(notices, QStringList{"Награда: Начало — Первое сделанное дело"});
}

// An award kept before and still received is not announced again; one that
// dropped out leaves the list and is announced when it comes back.
TEST_F(CelebrateFixture, OnlyAwardsNotKeptBeforeAreAnnounced)
{
    settings->setValue("awardsShown", QVariantList{"first", "ten"});
    addDone(1);
    model->celebrateDone();
    EXPECT_EQ(shown(), QStringList{"first"});
    clock->advance(1000);
    EXPECT_EQ(noticeText(), QString());

    addDone(9);
    model->celebrateDone();
    EXPECT_EQ(shown(), QStringList({"first", "ten"}));
    clock->advance(800);
    EXPECT_EQ(noticeText(), QStringLiteral("Награда: Десятка — 10 дел сделано"));
}

// The desk mascot on stage is glad for 1.6 s after the last celebration:
// a second one 1 s after the first keeps the mood until 2.6 s.
TEST_F(CelebrateFixture, TheMascotOnStageIsGladUntilLongAfterTheLastCelebration)
{
    MascotStage *stage = MascotStage::shared();
    addDone(1);
    model->celebrateDone();
    EXPECT_EQ(stage->reaction(), MascotMood::Happy);
    clock->advance(1000);
    model->celebrateDone();
    clock->advance(1599); // 2.599 s after the first
    EXPECT_EQ(stage->reaction(), MascotMood::Happy);
    clock->advance(1);
    EXPECT_EQ(stage->reaction(), std::nullopt);
}
