#include "llm/Training.h"
#include "llm/TrainingOptIn.h"
#include "platform/SettingsSuite.h"
#include "support/TestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <qcorotask.h>

using namespace dunmar;

namespace {

QCoro::Task<bool> answer(bool ok)
{
    co_return ok;
}

QCoro::Task<std::optional<Training::Stats>> stats(std::optional<Training::Stats> value)
{
    co_return value;
}

class TrainingTest : public ::testing::Test
{
protected:
    test::ScopedHome home;
    SettingsSuite settings{"t", home.path() + "/t.json"};
};

} // namespace

TEST_F(TrainingTest, OnOnlyUnderTheCurrentTerms)
{
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(), false}, {QString("2026-10-09"), true}, {QString("2025-01-01"), false}, {QString(""), false},
        {20261009, false},
    };
    for (const auto &[stored, on] : cases) {
        if (stored.isValid())
            settings.setValue("trainConsent", stored);
        else
            settings.remove("trainConsent");
        Training training(&settings);
        EXPECT_EQ(training.enabled(), on) << stored.toString().toStdString();
        EXPECT_FALSE(training.needsNewConsent());
    }
}

TEST_F(TrainingTest, SwitchingOffForgetsTheContributor)
{
    settings.setValue("trainSent", 12);
    settings.setValue("trainContributor", "c-1");
    Training training(&settings);
    QStringList asked;
    training.forget = [&](QString id) {
        asked << id;
        return answer(true);
    };
    EXPECT_EQ(training.sent(), 12);
    training.setEnabled(true);
    EXPECT_EQ(settings.stringValue("trainConsent"), QString("2026-10-09"));
    training.setEnabled(true); // twice: nothing more
    training.setEnabled(false);
    EXPECT_FALSE(training.enabled());
    EXPECT_FALSE(settings.contains("trainConsent"));
    EXPECT_FALSE(settings.contains("trainContributor"));
    EXPECT_EQ(training.sent(), 0);
    EXPECT_EQ(settings.intValue("trainSent"), 0);
    EXPECT_EQ(asked, QStringList{"c-1"});
    EXPECT_FALSE(settings.contains("trainForget"));
}

TEST_F(TrainingTest, AForgetThatFailsWaitsForTheNextTry)
{
    Training training(&settings);
    training.forget = [](QString) { return answer(false); };
    training.setEnabled(true);
    training.setEnabled(false); // no contributor yet: a new random one is forgotten
    const auto waiting = settings.stringListValue("trainForget");
    ASSERT_TRUE(waiting);
    ASSERT_EQ(waiting->size(), 1);
    EXPECT_EQ(waiting->first().size(), 36);
    EXPECT_EQ(waiting->first(), waiting->first().toLower());
    training.setEnabled(true);
    training.setEnabled(false);
    EXPECT_EQ(settings.stringListValue("trainForget")->size(), 2);
}

TEST_F(TrainingTest, ARefusedConsentAsksAgain)
{
    settings.setValue("trainConsent", "2026-10-09");
    Training training(&settings);
    TrainingConsentState card;
    card.setTraining(&training);
    EXPECT_TRUE(card.enabled());
    training.consentRefused();
    EXPECT_FALSE(card.enabled());
    EXPECT_TRUE(card.renewShown());
    EXPECT_FALSE(settings.contains("trainConsent"));
    card.setEnabled(true);
    EXPECT_TRUE(training.enabled());
    EXPECT_FALSE(card.renewShown());
}

TEST_F(TrainingTest, TheCardThanksAndShowsTheStatisticsOnce)
{
    settings.setValue("trainConsent", "2026-10-09");
    settings.setValue("trainSent", 21);
    Training training(&settings);
    int fetches = 0;
    std::optional<Training::Stats> reply = Training::Stats{1200, 3000};
    training.fetchStats = [&] {
        ++fetches;
        return stats(reply);
    };
    TrainingConsentState card;
    card.english = [] { return false; };
    card.setTraining(&training);
    EXPECT_EQ(card.thanks(), QStringLiteral("От вас — 21 пример. Спасибо!"));
    EXPECT_FALSE(card.statsShown());
    card.loadStats();
    card.loadStats(); // once per appearance
    EXPECT_EQ(fetches, 1);
    ASSERT_TRUE(card.statsShown());
    EXPECT_EQ(card.statsCount(), QStringLiteral("1200 из 3000"));
    EXPECT_DOUBLE_EQ(card.statsBar(), 0.4);
    EXPECT_TRUE(card.statsNote().contains("наберётся 3000"));

    card.setEnabled(false); // the sent count goes, and with it the thanks
    EXPECT_TRUE(card.thanks().isEmpty());

    TrainingConsentState compact;
    compact.setCompact(true);
    compact.setTraining(&training);
    compact.loadStats();
    EXPECT_EQ(fetches, 1); // the compact card fetches nothing
    EXPECT_FALSE(compact.statsShown());

    reply.reset();
    TrainingConsentState failed;
    failed.setTraining(&training);
    failed.loadStats();
    EXPECT_EQ(fetches, 2);
    EXPECT_FALSE(failed.statsShown()); // a failed request shows no block and no error
}

TEST_F(TrainingTest, TheQuestionOverTheConsent)
{
    Training training(&settings);
    TrainingAskState ask; // as QML makes it, over the standard settings
    ask.setMascotShown(false);
    int answered = 0;
    QObject::connect(&ask, &TrainingAskState::answerGiven, [&] { ++answered; });
    ask.setTraining(&training);
    EXPECT_TRUE(ask.declineShown());
    training.setEnabled(true); // already taking part: only the disabled join button
    EXPECT_FALSE(ask.declineShown());
    EXPECT_FALSE(ask.joinEnabled());
    EXPECT_EQ(ask.joinCaption(), QStringLiteral("Уже участвуете — спасибо"));
    ask.join(); // disabled: nothing
    ask.decline();
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(ask.answered().has_value());
    training.setEnabled(false);
    ask.decline();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(SettingsSuite::standard()->boolValue("trainAsked"), true);
}
