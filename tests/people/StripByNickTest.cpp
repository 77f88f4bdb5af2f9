#include "people/PeopleStripModel.h"

#include "cloud/CloudTestSupport.h"

namespace dunmar {
namespace {

using StripByNickTest = test::CloudFixture;

// "По нику" needs an account on a back end that offers nicknames.
TEST_F(StripByNickTest, OfferedOnlyWhereNicknamesAre)
{
    PeopleStripModel strip;
    EXPECT_FALSE(strip.nicksAvailable()); // no client
    strip.setCloud(cloud.get());
    EXPECT_FALSE(strip.nicksAvailable()); // no account
    registered();
    EXPECT_FALSE(strip.nicksAvailable()); // the back end does not offer them
    backend.features.insert(QStringLiteral("nick"), true);
    settle(cloud->refreshAccount());
    EXPECT_TRUE(strip.nicksAvailable());
}

} // namespace
} // namespace dunmar
