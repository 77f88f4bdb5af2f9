#include "people/ProfileNameModel.h"

#include "kit/Navigation.h"
#include "cloud/CloudTestSupport.h"
#include "people/ProfileCache.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTimer>

namespace dunmar {
namespace {

class ProfileNameModelTest : public test::CloudFixture
{
protected:
    void SetUp() override
    {
        CloudFixture::SetUp();
        cache.setCloud(cloud.get());
        model.setParts(settings(), &cache);
        model.setCloud(cloud.get());
        model.setNav(&nav);
    }
    ProfileCache cache;
    Navigation nav;
    ProfileNameModel model;
};

TEST_F(ProfileNameModelTest, StartsFromTheSavedNameElseTheBackEnds)
{
    const QString me = registered();
    backend.accounts[me].profile.insert("name", "Иван с сервера");
    settle(cloud->refreshAccount());
    model.load();
    EXPECT_EQ(model.name(), QStringLiteral("Иван с сервера"));
    settings()->setValue(ProfileNameModel::nameKey, QStringLiteral("Иван"));
    model.load();
    EXPECT_EQ(model.name(), QStringLiteral("Иван"));
    EXPECT_FALSE(model.canSave());
}

TEST_F(ProfileNameModelTest, SavesTrimmedAndTellsTheBackEnd)
{
    const QString me = registered();
    settings()->setValue(ProfileNameModel::nameKey, QStringLiteral("Иван"));
    const struct {
        const char *typed;
        bool canSave;
    } cases[] = {{"Иван", false}, {" \tИван\t ", false}, {"Иван\n", true}, {"Иван Петров", true}, {"  ", true}};
    for (const auto &c : cases) {
        model.setName(QString::fromUtf8(c.typed));
        EXPECT_EQ(model.canSave(), c.canSave) << c.typed;
    }

    // Blank: nothing saved, nothing sent, no notice.
    model.setName(QStringLiteral(" \t "));
    model.save();
    EXPECT_EQ(settings()->stringValue(ProfileNameModel::nameKey), QStringLiteral("Иван"));
    EXPECT_EQ(nav.notice().text, QString());

    model.setName(QStringLiteral("  Иван Петров\t"));
    model.save();
    EXPECT_EQ(settings()->stringValue(ProfileNameModel::nameKey), QStringLiteral("Иван Петров"));
    EXPECT_EQ(nav.notice().text, QStringLiteral("Сохранено"));
    EXPECT_FALSE(model.canSave());
    QElapsedTimer real;
    real.start();
    while (backend.count("profiles") == 0 && real.elapsed() < 20'000) {
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
        clock->advance(100);
    }
    EXPECT_EQ(backend.last("profile") ? QJsonDocument::fromJson(backend.last("profile")->body).object().value("name")
                                      : QJsonValue(),
              QJsonValue(QStringLiteral("Иван Петров")));
    EXPECT_EQ(backend.accounts[me].profile.value("name").toString(), QStringLiteral("Иван Петров"));
    EXPECT_EQ(backend.count("profiles"), 1); // the own card fetched anew
}

} // namespace
} // namespace dunmar
