#pragma once

#include "model/AppModel.h"
#include "reminders/StoreFixture.h"

#include <memory>

namespace dunmar::test {

// The app model of a user who has finished the first start, over the store
// fixture's settings and a group suite of its own.
class AppModelFixture : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        settings->setValue("onboarded", true);
        group = std::make_unique<SettingsSuite>("group", QDir(home.path()).filePath("group.json"));
        model = std::make_unique<AppModel>(settings.get(), group.get());
    }
    void TearDown() override
    {
        model.reset();
        StoreFixture::TearDown();
    }

    std::unique_ptr<SettingsSuite> group;
    std::unique_ptr<AppModel> model;
};

} // namespace dunmar::test
