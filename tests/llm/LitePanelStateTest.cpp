#include "llm/LitePanelState.h"
#include "llm/LocalModel.h"
#include "platform/SettingsSuite.h"
#include "platform/hub/ModelHub.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace dunmar;

namespace {

class LitePanelStateTest : public ::testing::Test
{
protected:
    void make(double memory, bool english = false, qint64 free = 2047000000)
    {
        LocalModel::Options options;
        options.memoryGiB = [memory] { return memory; };
        options.freeSpace = [free] { return free; };
        options.english = [english] { return english; };
        localModel = std::make_unique<LocalModel>(&settings, &hub, options);
        panel = std::make_unique<LitePanelState>(
            localModel.get(), LitePanelState::Inputs{options.memoryGiB, options.freeSpace, options.english});
    }
    void markDownloaded(LiteVariant v)
    {
        test::writeFile(lite::folder(v) + "/config.json", "{}");
        settings.setValue(lite::filesKey(v), QVariantMap{{"config.json", 2}});
        settings.setValue(lite::completeKey(v), true);
    }

    test::ScopedHome home;
    SettingsSuite settings{"t", home.path() + "/t.json"};
    ModelHub hub;
    std::unique_ptr<LocalModel> localModel;
    std::unique_ptr<LitePanelState> panel;
};

} // namespace

TEST_F(LitePanelStateTest, RowsByLanguageAndMemory)
{
    make(16, true);
    EXPECT_EQ(panel->rowList().size(), 2);
    make(16);
    const auto rows = panel->rowList();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].variant, LiteVariant::Qwen14);
    EXPECT_TRUE(rows[0].selected);
    EXPECT_EQ(rows[1].variant, LiteVariant::Qwen30);
    EXPECT_FALSE(rows[1].fits);
    EXPECT_DOUBLE_EQ(rows[1].opacity, 0.6);
    EXPECT_EQ(rows[1].secondLine, QStringLiteral("Не поместится в память этого компьютера (16 ГБ)"));
    EXPECT_EQ(rows[2].variant, LiteVariant::Yandex);
    EXPECT_TRUE(rows[2].fits);
    EXPECT_EQ(rows[2].secondLine, lite::subtitle(LiteVariant::Yandex));

    panel->chooseVariant("mac30"); // does not fit
    EXPECT_EQ(localModel->variant(), LiteVariant::Qwen14);
    panel->chooseVariant("compact"); // not offered, but fits: the panel never shows it; choosing by name still works
    EXPECT_EQ(localModel->variant(), LiteVariant::Compact);
}

TEST_F(LitePanelStateTest, ChoosingAnotherRowDuringADownloadStopsIt)
{
    make(16, false, qint64(1) << 40);
    settings.setValue("liteHost", "https://127.0.0.1:1");
    localModel->download();
    ASSERT_EQ(panel->area(), LitePanelState::Area::Download);
    panel->chooseVariant("mac14"); // the selected one: nothing
    EXPECT_EQ(localModel->state().kind, LiteState::Kind::Downloading);
    panel->chooseVariant("yandex");
    EXPECT_EQ(localModel->state(), LiteState::absent());
    EXPECT_EQ(localModel->variant(), LiteVariant::Yandex);
    EXPECT_FALSE(settings.contains("litePending"));
}

TEST_F(LitePanelStateTest, DownloadWording)
{
    make(16);
    localModel->applyProgress(0.5);
    EXPECT_EQ(panel->area(), LitePanelState::Area::Download);
    EXPECT_EQ(panel->percentText(), "50%");
    EXPECT_TRUE(panel->detail().startsWith(QStringLiteral("4,2 ГБ из 8,3 ГБ · только по Wi‑Fi"))) << panel->detail().toStdString();
    EXPECT_EQ(panel->headline(), QStringLiteral("Скачивается Дунмар · 14B"));
    EXPECT_TRUE(panel->pillShown());
    EXPECT_EQ(panel->pillHeadline(), QStringLiteral("Дунмар Лайт скачивается"));
    panel->setUnmetered(false);
    EXPECT_EQ(panel->headline(), QStringLiteral("Дунмар · 14B скачается по Wi‑Fi"));
    EXPECT_EQ(panel->pillHeadline(), QStringLiteral("Дунмар Лайт скачается по Wi‑Fi"));
    localModel->applyProgress(0.999);
    EXPECT_EQ(panel->percentText(), "99%");
    make(16, true);
    localModel->applyProgress(0.5);
    EXPECT_TRUE(panel->detail().startsWith("4.2")) << panel->detail().toStdString();
}

TEST_F(LitePanelStateTest, StateAreas)
{
    make(16);
    EXPECT_EQ(panel->area(), LitePanelState::Area::Offer);
    EXPECT_EQ(panel->offerCaption(), QStringLiteral("Скачать · 8,3 ГБ"));
    EXPECT_TRUE(panel->offerNote().endsWith(QStringLiteral("Свободно 2,0 ГБ.")));
    EXPECT_FALSE(panel->pillShown());

    localModel->download(); // 9.6 GB needed, 2.0 free
    EXPECT_EQ(panel->area(), LitePanelState::Area::Failure);
    EXPECT_TRUE(panel->failureText().startsWith(QStringLiteral("Не хватает места")));

    markDownloaded(LiteVariant::Qwen14);
    localModel->unload(); // failed becomes absent
    EXPECT_EQ(panel->area(), LitePanelState::Area::Ready);
    EXPECT_EQ(panel->readyLabel(), QStringLiteral("Скачана · работает без интернета"));
    EXPECT_EQ(panel->deleteCaption(), QStringLiteral("Удалить модель · освободит 8,3 ГБ"));
    panel->setCompact(true);
    EXPECT_TRUE(panel->deleteCaption().isEmpty());
    EXPECT_TRUE(panel->description().isEmpty());
    panel->setCompact(false);
    panel->removeVariant();
    EXPECT_EQ(panel->area(), LitePanelState::Area::Offer);

    // A chosen variant that does not fit and has no files: nothing to offer.
    settings.setValue("liteVariant", "mac30");
    make(16);
    EXPECT_EQ(localModel->variant(), LiteVariant::Qwen30);
    EXPECT_EQ(panel->area(), LitePanelState::Area::Nothing);
    markDownloaded(LiteVariant::Qwen30);
    EXPECT_EQ(panel->area(), LitePanelState::Area::Ready); // completeness alone decides there
}

TEST_F(LitePanelStateTest, SettingsRowStatus)
{
    make(16);
    EXPECT_EQ(lite::statusText(*localModel), QStringLiteral("Модель на компьютере · бесплатно"));
    localModel->applyProgress(0.999);
    EXPECT_EQ(lite::statusText(*localModel), QStringLiteral("Скачивается · 99%"));
    localModel->applyProgress(0);
    EXPECT_EQ(lite::statusText(*localModel), QStringLiteral("Скачивается · 0%"));
    localModel->stopDownload();
    localModel->download(); // 9.6 GB needed, 2.0 free
    EXPECT_EQ(lite::statusText(*localModel), QStringLiteral("Не скачалась — нажмите"));
    markDownloaded(LiteVariant::Qwen14);
    localModel->unload();
    EXPECT_EQ(lite::statusText(*localModel), QStringLiteral("Дунмар · 14B · на компьютере"));
}

TEST_F(LitePanelStateTest, ThePillOpensTheModelPageAndFollowsTheModel)
{
    make(16);
    Navigation nav;
    LitePanelState pill; // as QML makes it
    pill.openPanel();    // no navigation yet: nothing
    pill.setNavigation(&nav);
    pill.setLite(localModel.get());
    int changes = 0;
    QObject::connect(&pill, &LitePanelState::changed, [&] { ++changes; });
    EXPECT_FALSE(pill.pillShown());
    localModel->applyProgress(0.25);
    EXPECT_TRUE(pill.pillShown());
    EXPECT_GE(changes, 1);
    EXPECT_EQ(pill.percentText(), "25%");
    pill.openPanel();
    EXPECT_TRUE(nav.openLite());
    EXPECT_EQ(nav.screen().kind, AppScreen::Kind::Settings);
    pill.setLite(nullptr);
    EXPECT_FALSE(pill.pillShown());
    changes = 0;
    localModel->applyProgress(0.5); // no longer followed
    EXPECT_EQ(changes, 0);
}
