// Live recognition's hold on its engine.
#include "support/TestSupport.h"
#include "voiceflow/LiveSpeech.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <qcorotask.h>
#include <qcorotimer.h>

using namespace dunmar;

namespace {

// An engine that gives up while it is fed, and is still at work in its own
// code after saying so, as the streaming engine is on its timer.
class GivesUp final : public LiveEngine
{
public:
    explicit GivesUp(bool *gone) : m_gone(gone) {}
    ~GivesUp() override { *m_gone = true; }
    void start() override {}
    void feed(const float *, qsizetype count) override
    {
        if (onUnavailable)
            onUnavailable(QStringLiteral("отстаёт"));
        m_fed += count; // after the report, in the engine's own code
    }
    QCoro::Task<> finish() override { co_return; }
    void cancel() override { m_cancelled = true; }

private:
    bool *m_gone;
    qsizetype m_fed = 0;
    bool m_cancelled = false;
};

// An engine whose end is read later, on a later turn of the event loop.
class EndsLater final : public LiveEngine
{
public:
    void start() override {}
    void feed(const float *, qsizetype) override {}
    QCoro::Task<> finish() override
    {
        QTimer later;
        later.setSingleShot(true);
        later.start(0);
        co_await later;
    }
    void cancel() override {}
};

// An engine that keeps what it is fed.
class Keeps final : public LiveEngine
{
public:
    explicit Keeps(std::vector<float> *fed) : m_fed(fed) {}
    void start() override {}
    void feed(const float *samples, qsizetype count) override { m_fed->insert(m_fed->end(), samples, samples + count); }
    QCoro::Task<> finish() override { co_return; }
    void cancel() override {}

private:
    std::vector<float> *m_fed;
};

} // namespace

TEST(LiveSpeech, TheAudioOfAModelStillLoadingGoesInFirst)
{
    // The recording runs while the engine is made (its model loading): what
    // came meanwhile reaches the engine before what comes after, in order.
    std::vector<float> fed;
    bool ready = false;
    LiveSpeech speech;
    speech.setFactory([&](QStringList) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
        while (!ready) {
            QTimer tick;
            tick.setSingleShot(true);
            tick.start(1);
            co_await tick;
        }
        co_return std::make_unique<Keeps>(&fed);
    });
    bool started = false;
    auto starting = [](LiveSpeech *s, bool *started) -> QCoro::Task<> {
        EXPECT_FALSE((co_await s->start({})).has_value());
        *started = true;
    }(&speech, &started);
    const float early[3] = {1, 2, 3};
    speech.feed(early, 3);
    speech.feed(early + 1, 2);
    ready = true;
    ASSERT_TRUE(test::waitFor([&] { return started; }));
    const float late[2] = {7, 8};
    speech.feed(late, 2);
    EXPECT_EQ(fed, (std::vector<float>{1, 2, 3, 2, 3, 7, 8}));

    // A cancel while the engine is made drops the audio that waited.
    ready = false;
    started = false;
    auto again = [](LiveSpeech *s, bool *started) -> QCoro::Task<> {
        co_await s->start({});
        *started = true;
    }(&speech, &started);
    speech.feed(early, 3);
    speech.cancel();
    fed.clear();
    ready = true;
    test::waitFor([&] { return started; }, 2000);
    speech.feed(late, 1);
    EXPECT_EQ(fed, (std::vector<float>{7}));
}

TEST(LiveSpeech, GoneWhileItsEngineEndsItsFinishStillReturns)
{
    auto speech = std::make_unique<LiveSpeech>();
    speech->setFactory([](QStringList) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
        co_return std::make_unique<EndsLater>();
    });
    ASSERT_FALSE(QCoro::waitFor(speech->start({})).has_value());
    bool returned = false;
    auto stopping = [](LiveSpeech *s, bool *returned) -> QCoro::Task<> {
        co_await s->finish();
        *returned = true;
    }(speech.get(), &returned);
    speech.reset(); // the flow that owns it goes while the end is read
    EXPECT_TRUE(test::waitFor([&] { return returned; }));
}

TEST(LiveSpeech, AnEngineThatGivesUpOutlivesItsReportAndGoesAfter)
{
    bool gone = false;
    LiveSpeech speech;
    speech.setFactory([&](QStringList) -> QCoro::Task<std::unique_ptr<LiveEngine>> {
        co_return std::make_unique<GivesUp>(&gone);
    });
    QStringList reasons;
    speech.onUnavailable = [&](const QString &reason) { reasons << reason; };
    const std::optional<QString> refused = QCoro::waitFor(speech.start({}));
    ASSERT_FALSE(refused.has_value());
    ASSERT_TRUE(speech.running());

    const float samples[4] = {};
    speech.feed(samples, 4);
    EXPECT_EQ(reasons, QStringList{QStringLiteral("отстаёт")});
    EXPECT_FALSE(speech.running());
    EXPECT_FALSE(gone); // still inside its own code when it reported
    EXPECT_TRUE(test::waitFor([&] { return gone; }));
    speech.feed(samples, 4); // nothing runs any more
    EXPECT_EQ(reasons.size(), 1);
}
