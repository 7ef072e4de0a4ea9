/*
 * Drives a small state holder that keeps one of four posture numbers, 0 to 3, and passes it to a
 * listener. Calls before start only store the value; start reports the current one, and later
 * calls report a value that differs from the one held. The tests collect the reports in a vector,
 * so both their order and any repeats show.
 */
#include "host/PostureSource.h"

#include <gtest/gtest.h>

#include <vector>

namespace host {
namespace {

TEST(PostureSourceTest, ReportsOnlyAfterStartAndOnlyChanges) {
    PostureSource source;
    std::vector<int> reported;
    source.setListener([&](int posture) { reported.push_back(posture); });

    EXPECT_TRUE(source.setPosture(3));  // kept, not reported before start
    EXPECT_TRUE(reported.empty());
    source.start();
    // A second start must stay silent, or the list would hold 3 twice.
    source.start();
    EXPECT_EQ(reported, std::vector<int>{3});  // the current posture, once

    EXPECT_TRUE(source.setPosture(3));  // no change, no report
    EXPECT_TRUE(source.setPosture(1));
    EXPECT_EQ(reported, (std::vector<int>{3, 1}));
}

TEST(PostureSourceTest, OutOfRangeValuesAreIgnored) {
    PostureSource source;
    std::vector<int> reported;
    source.setListener([&](int posture) { reported.push_back(posture); });
    source.start();
    // -1 and 4 sit just outside the range on either side.
    for (int bad : {-1, 4, 1000})
        EXPECT_FALSE(source.setPosture(bad));
    EXPECT_EQ(source.getPosture(), 0);
    EXPECT_EQ(reported, std::vector<int>{0});
}

TEST(PostureSourceTest, QuarterTurnsVisitEveryPostureAndReturn) {
    PostureSource source;
    std::vector<int> reported;
    source.setListener([&](int posture) { reported.push_back(posture); });
    source.start();
    for (int i = 0; i < 4; ++i)
        source.turnClockwise();
    // The leading 0 is start's own report. The four turns then give 3, 1, 2 and 0, which is not
    // numeric order.
    EXPECT_EQ(reported, (std::vector<int>{0, 3, 1, 2, 0}));
}

TEST(PostureSourceTest, WindowShape) {
    EXPECT_EQ(PostureSource::postureForWindowSize(540.f, 960.f), 0);
    // A square window counts as upright; here 3 needs more width than height.
    EXPECT_EQ(PostureSource::postureForWindowSize(600.f, 600.f), 0);
    EXPECT_EQ(PostureSource::postureForWindowSize(1280.f, 720.f), 3);
}

TEST(PostureSourceTest, StartWithoutListenerIsHarmless) {
    PostureSource source;
    source.start();
    EXPECT_TRUE(source.isStarted());
    EXPECT_TRUE(source.setPosture(2));
    EXPECT_EQ(source.getPosture(), 2);
}

}  // namespace
}  // namespace host
