#include "speech/SpeakerSeparator.h"

#include <gtest/gtest.h>

namespace dunmar {
namespace {

// One-dimensional prints, so a distance is the difference: three close
// together (0, 0.3, 0.4), two near 5 and one at 10. By hand, average
// linkage merges 0.3–0.4 (0.1), then 5–5.3 (0.3), then 0 with {0.3, 0.4}
// (0.35); {5, 5.3} to 10 is 4.85 and {5, 5.3} to the first three 4.87.
std::vector<std::vector<float>> prints()
{
    return {{0.f}, {0.3f}, {0.4f}, {5.f}, {5.3f}, {10.f}};
}

struct Case {
    const char *name;
    SeparationOptions options;
    std::vector<int> labels;
};

SeparationOptions count(int n) { SeparationOptions o; o.speakerCount = n; return o; }
SeparationOptions threshold(double t) { SeparationOptions o; o.clusterDistanceThreshold = t; return o; }
SeparationOptions minSize(int n) { SeparationOptions o; o.minClusterSize = n; return o; }

class ClusterTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(ClusterTest, LabelsFollowTheOptions)
{
    EXPECT_EQ(SpeakerSeparator::cluster(prints(), GetParam().options), GetParam().labels) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Options, ClusterTest, ::testing::Values(
    Case{"default threshold 2", {}, {0, 0, 0, 1, 1, 2}},
    Case{"two speakers", count(2), {0, 0, 0, 1, 1, 1}},
    Case{"one speaker", count(1), {0, 0, 0, 0, 0, 0}},
    Case{"four speakers", count(4), {0, 1, 1, 2, 2, 3}},
    Case{"more speakers than pieces", count(9), {0, 1, 2, 3, 4, 5}},
    Case{"count 0 is not set", count(0), {0, 0, 0, 1, 1, 2}},
    Case{"threshold between 0.3 and 0.35", threshold(0.32), {0, 1, 1, 2, 2, 3}},
    Case{"threshold below every distance", threshold(0.05), {0, 1, 2, 3, 4, 5}},
    Case{"threshold above every distance", threshold(10), {0, 0, 0, 0, 0, 0}},
    Case{"the lone print joins the nearer pair", minSize(2), {0, 0, 0, 1, 1, 1}},
    Case{"only the three are large enough", minSize(3), {0, 0, 0, 0, 0, 0}},
    Case{"none large enough: kept", minSize(7), {0, 0, 0, 1, 1, 2}}
), [](const auto &info) {
    std::string name = info.param.name;
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST(Cluster, SpeakersAreNumberedByFirstAppearance)
{
    EXPECT_EQ(SpeakerSeparator::cluster({{10.f}, {0.f}, {5.f}, {0.1f}}, {}), (std::vector<int>{0, 1, 2, 1}));
    EXPECT_TRUE(SpeakerSeparator::cluster({}, {}).empty());
    EXPECT_EQ(SpeakerSeparator::cluster({{3.f}}, count(2)), (std::vector<int>{0}));
}

TEST(Cluster, RunsUnderHalfASecondJoinANeighbour)
{
    // Frames of 10 ms: the shortest turn is 50 frames. A run of 49 joins its
    // neighbour (the first run the next one, others the one before, which then
    // fuses with a following run of its voice); a run of 50 stays.
    using Run = SpeakerSeparator::FrameRun;
    struct Case { const char *name; std::vector<Run> runs, joined; };
    const std::vector<Case> cases{
        {"first run of 49 joins the next", {{0, 49, 0}, {49, 200, 1}}, {{0, 200, 1}}},
        {"first run of 50 stays", {{0, 50, 0}, {50, 200, 1}}, {{0, 50, 0}, {50, 200, 1}}},
        {"last run of 49 joins the one before", {{0, 151, 0}, {151, 200, 1}}, {{0, 200, 0}}},
        {"last run of 50 stays", {{0, 150, 0}, {150, 200, 1}}, {{0, 150, 0}, {150, 200, 1}}},
        {"a middle run of 49 folds its voices together", {{0, 100, 0}, {100, 149, 1}, {149, 300, 0}}, {{0, 300, 0}}},
        {"a middle run of 50 stays", {{0, 100, 0}, {100, 150, 1}, {150, 300, 0}}, {{0, 100, 0}, {100, 150, 1}, {150, 300, 0}}},
        // Two of 45: the earlier goes first, into voice 0, which then takes the
        // second (its own voice) too; the run of 110 stays.
        {"the shortest first, the earlier of equals", {{0, 100, 0}, {100, 145, 1}, {145, 190, 0}, {190, 300, 1}},
         {{0, 190, 0}, {190, 300, 1}}},
        // 30 goes before 40: voice 1's run of 30 joins the 0 before it, then the
        // 40 (now after a 0 of 130) joins it too.
        {"shorter before short", {{0, 100, 0}, {100, 130, 1}, {130, 170, 2}, {170, 300, 1}}, {{0, 170, 0}, {170, 300, 1}}},
        {"one short run stays", {{0, 10, 1}}, {{0, 10, 1}}},
        {"nothing", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpeakerSeparator::joinShortRuns(c.runs), c.joined) << c.name;
}

} // namespace
} // namespace dunmar
