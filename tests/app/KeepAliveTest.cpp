#include "app/KeepAlive.h"

#include "platform/Log.h"
#include "platform/SettingsSuite.h"
#include "platform/SleepInhibitor.h"
#include "voiceflow/VoiceFlow.h"
#include "voiceflow/VoiceRecorder.h"

#include <QDir>

#include <gtest/gtest.h>

#include "app/DiagLog.h"
#include "support/TestSupport.h"

using namespace dunmar;

namespace {

struct RecordingInhibitor final : SleepInhibitor {
    int *acquires;
    int *releases;
    bool *fail;
    bool holding = false;
    RecordingInhibitor(int *a, int *r, bool *f) : acquires(a), releases(r), fail(f) {}
    bool acquire(const QString &, QString *error) override
    {
        ++*acquires;
        if (*fail) {
            *error = QStringLiteral("нет менеджера входа");
            return false;
        }
        holding = true;
        return true;
    }
    void release() override
    {
        ++*releases;
        holding = false;
    }
    bool held() const override { return holding; }
};

QStringList diagLines()
{
    diagLogFlush();
    QStringList out;
    for (const QByteArray &l : test::readFile(diagLogURL()).split('\n'))
        if (l.contains("фон:"))
            out << QString::fromUtf8(l).section(' ', 1);
    return out;
}

} // namespace

TEST(KeepAlive, StartsOnceStopsOnceAndRetriesAfterAFailure)
{
    int acquires = 0, releases = 0;
    bool fail = true;
    const int before = int(diagLines().size());
    KeepAlive keep(std::make_unique<RecordingInhibitor>(&acquires, &releases, &fail));

    keep.stop(); // nothing held: no call
    EXPECT_EQ(releases, 0);

    keep.start();
    EXPECT_FALSE(keep.running());
    fail = false;
    keep.start(); // tries the whole sequence again
    keep.start(); // already running
    EXPECT_TRUE(keep.running());
    EXPECT_EQ(acquires, 2);

    const QStringList lines = diagLines().mid(before);
    EXPECT_EQ(lines, QStringList({"фон: беззвучная дорожка не запустилась — нет менеджера входа",
                                  "фон: держу разбор беззвучной дорожкой"}));
    keep.stop();
    keep.stop();
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(keep.running());
}

// The flow's analyses hold the one keep-alive given to it; once that is gone
// the flow's calls do nothing.
TEST(KeepAlive, TheVoiceFlowHoldsTheOneKeepAlive)
{
    test::ScopedHome home;
    int acquires = 0, releases = 0;
    bool fail = false;
    SettingsSuite suite("s", QDir(home.path()).filePath("s.json"));
    VoiceFlow flow(&suite, nullptr, nullptr, std::make_unique<MicrophoneRecorder>());
    auto keep = std::make_shared<KeepAlive>(std::make_unique<RecordingInhibitor>(&acquires, &releases, &fail));
    keepAnalysesAlive(flow, keep);

    ASSERT_TRUE(flow.hooks.keepAwake);
    flow.hooks.keepAwake(true);
    EXPECT_TRUE(keep->running());
    flow.hooks.keepAwake(true);
    flow.hooks.keepAwake(false);
    EXPECT_FALSE(keep->running());
    EXPECT_EQ(acquires, 1);
    EXPECT_EQ(releases, 1);

    keep.reset();
    flow.hooks.keepAwake(true);
    flow.hooks.keepAwake(false);
    EXPECT_EQ(acquires, 1);
}
