// The app model's account upkeep over its back-end client.
#include "CloudTestSupport.h"

#include "model/AppModel.h"
#include "platform/Log.h"

using namespace dunmar;
using namespace dunmar::test;

class Upkeep : public CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        model = std::make_unique<AppModel>(settings(), nullptr);
        model->cloud()->setSslConfiguration(backend.clientConfiguration());
        platform::setLogSink([this](const QString &line) { lines << line; });
    }
    void TearDown() override { platform::setLogSink({}); }

    std::unique_ptr<AppModel> model;
    QStringList lines;
};

TEST_F(Upkeep, EnsureRegistersOnceAndThenSendsNothing)
{
    settle(model->ensureCloudAccount());
    EXPECT_TRUE(model->cloud()->account());
    EXPECT_EQ(backend.count(QStringLiteral("register")), 1);
    EXPECT_EQ(backend.count(QStringLiteral("balance")), 0);
    settle(model->ensureCloudAccount());
    EXPECT_EQ(backend.received.size(), 1);
}

TEST_F(Upkeep, RefreshFailureWritesOneDiagnosticsLine)
{
    settle(model->ensureCloudAccount());
    backend.failNext(404);
    settle(model->refreshCloudAccount());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("облако: Облако ответило ошибкой 404"));
    settle(model->refreshCloudAccount());
    EXPECT_EQ(lines.size(), 1);
}
