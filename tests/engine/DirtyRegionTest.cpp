// The region a frame redraws: what changed between two frames' item lists, grown until every item
// touching it lies wholly inside.

#include "engine/render/DirtyRegion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::DirtyRegion;
using Box = DirtyRegion::Box;
using Item = DirtyRegion::Item;

// The frame is 100 by 100, so its 10000 pixels make the shares in the cases easy to work out.
constexpr int kW = 100;
constexpr int kH = 100;

// The digest stands for an item's looks: the same digest with the same box counts as unchanged.
// The box excludes x1 and y1, so 10,10 to 20,20 covers 10 by 10 pixels.
Item item(std::uint64_t digest, int x0, int y0, int x1, int y1) {
    return Item{digest, Box{x0, y0, x1, y1}};
}

// One row of the table: two item lists to compare and the region expected from them.
struct RegionCase {
    std::string name;
    std::vector<Item> previous;
    std::vector<Item> current;
    // How many items at the front of the lists form the still background. They are copied back
    // rather than drawn, so they never appear in redrawn.
    std::size_t still = 0;
    std::vector<Box> expectedBoxes;    // in any order
    std::vector<std::size_t> redrawn;  // indices into current
    // When true, only the whole-frame answer and its pixel count are checked; expectedBoxes and
    // redrawn are not looked at.
    bool whole = false;
    // Boxes to be redrawn even where the two lists agree.
    std::vector<Box> damaged;
};

std::string show(const std::vector<Box>& boxes) {
    std::string out;
    for (const Box& b : boxes)
        out += "[" + std::to_string(b.x0) + "," + std::to_string(b.y0) + " " + std::to_string(b.x1) + "," +
               std::to_string(b.y1) + "]";
    return out;
}

// Gives whole and damaged defaults, so a row names them only when it needs them.
RegionCase regionCase(std::string name, std::vector<Item> previous, std::vector<Item> current,
                      std::size_t still, std::vector<Box> boxes, std::vector<std::size_t> redrawn,
                      bool whole = false, std::vector<Box> damaged = {}) {
    return RegionCase{std::move(name), std::move(previous), std::move(current),
                      still,           std::move(boxes),    std::move(redrawn),
                      whole,           std::move(damaged)};
}

class DirtyRegionCases : public ::testing::TestWithParam<RegionCase> {};

// Checks a row twice over: against the boxes and indices it lists, and then against rules that
// hold for any region, so that a wrong expectation in the table would show up as well.
TEST_P(DirtyRegionCases, FindsTheClosedRegion) {
    const RegionCase& c = GetParam();
    DirtyRegion region;
    region.compute(c.previous, c.current, c.still, kW, kH, c.damaged);
    ASSERT_EQ(region.isWholeFrame(), c.whole);
    // Boxes have no say once the whole frame is redrawn, so the rest of the test is skipped.
    if (c.whole) {
        EXPECT_EQ(region.pixels(), kW * kH);
        return;
    }
    std::vector<Box> got = region.boxes();
    std::vector<Box> want = c.expectedBoxes;
    // Any fixed order over the four edges will do. Both lists are sorted by it, because the order
    // of the boxes is not part of what is promised.
    const auto order = [](const Box& a, const Box& b) {
        return std::tie(a.x0, a.y0, a.x1, a.y1) < std::tie(b.x0, b.y0, b.x1, b.y1);
    };
    std::sort(got.begin(), got.end(), order);
    std::sort(want.begin(), want.end(), order);
    EXPECT_EQ(got, want) << "got " << show(got) << ", want " << show(want);
    std::vector<std::size_t> drawn;
    // redrawn() holds one flag per item of the current list; the flags are turned into indices to
    // compare with the row.
    for (std::size_t i = 0; i < region.redrawn().size(); ++i) {
        if (region.redrawn()[i])
            drawn.push_back(i);
    }
    EXPECT_EQ(drawn, c.redrawn);
    // Closed: every item touching the region is redrawn and lies wholly inside one box.
    for (std::size_t i = c.still; i < c.current.size(); ++i) {
        const Box& b = c.current[i].box;
        // Uses the computed boxes, not the expected ones, so the rule is tested on what the region
        // really holds.
        const bool touches = std::any_of(got.begin(), got.end(), [&](const Box& r) { return r.overlaps(b); });
        if (!touches)
            continue;
        EXPECT_TRUE(region.redrawn()[i]) << "item " << i << " touches the region";
        EXPECT_TRUE(std::any_of(
            got.begin(), got.end(),
            [&](const Box& r) { return r.x0 <= b.x0 && r.y0 <= b.y0 && r.x1 >= b.x1 && r.y1 >= b.y1; }))
            << "item " << i << " lies inside";
    }
    // Disjoint boxes: no pixel is restored and drawn twice.
    for (std::size_t i = 0; i < got.size(); ++i)
        for (std::size_t j = i + 1; j < got.size(); ++j)
            EXPECT_FALSE(got[i].overlaps(got[j])) << show({got[i], got[j]});
}

// Sits at index 0 of the lists. With still = 1 it is left out of the comparison, and the indices
// in redrawn start at 1.
const Item kGround = item(1, 0, 0, 100, 100);  // the still background under everything

INSTANTIATE_TEST_SUITE_P(
    Changes, DirtyRegionCases,
    ::testing::Values(
        regionCase("NothingChanged", {kGround, item(2, 10, 10, 20, 20), item(3, 50, 50, 60, 60)},
                   {kGround, item(2, 10, 10, 20, 20), item(3, 50, 50, 60, 60)}, 1, {}, {}),
        regionCase("ItemMoved", {kGround, item(2, 10, 10, 20, 20), item(3, 50, 50, 60, 60)},
                   {kGround, item(4, 12, 10, 22, 20), item(3, 50, 50, 60, 60)}, 1, {Box{10, 10, 22, 20}},
                   {1}),
        regionCase("ItemRemoved", {kGround, item(2, 10, 10, 20, 20), item(3, 50, 50, 60, 60)},
                   {kGround, item(3, 50, 50, 60, 60)}, 1, {Box{10, 10, 20, 20}}, {}),
        regionCase("ItemAdded", {kGround, item(3, 50, 50, 60, 60)},
                   {kGround, item(3, 50, 50, 60, 60), item(5, 70, 0, 80, 5)}, 1, {Box{70, 0, 80, 5}}, {2}),
        regionCase("ColourChangedInPlace", {kGround, item(2, 10, 10, 20, 20)},
                   {kGround, item(6, 10, 10, 20, 20)}, 1, {Box{10, 10, 20, 20}}, {1}),
        // b lies half over the changed a; c lies half over b only: both are drawn whole.
        regionCase("OverlappingItemsChain",
                   {kGround, item(2, 10, 10, 20, 20), item(3, 15, 15, 30, 30), item(4, 28, 28, 40, 40),
                    item(5, 80, 80, 90, 90)},
                   {kGround, item(9, 10, 10, 20, 20), item(3, 15, 15, 30, 30), item(4, 28, 28, 40, 40),
                    item(5, 80, 80, 90, 90)},
                   1, {Box{10, 10, 40, 40}}, {1, 2, 3}),
        // A small item changes on a large one: the large one is drawn again, whole.
        regionCase("Nested", {kGround, item(2, 20, 20, 70, 70), item(3, 40, 40, 45, 45)},
                   {kGround, item(2, 20, 20, 70, 70), item(7, 40, 40, 46, 46)}, 1, {Box{20, 20, 70, 70}},
                   {1, 2}),
        // The same two items, drawn in the other order: both change where they overlap.
        regionCase("ZOrderSwapped",
                   {kGround, item(2, 10, 10, 20, 20), item(3, 15, 15, 25, 25), item(4, 60, 60, 70, 70)},
                   {kGround, item(3, 15, 15, 25, 25), item(2, 10, 10, 20, 20), item(4, 60, 60, 70, 70)}, 1,
                   {Box{10, 10, 25, 25}}, {1, 2}),
        // The still part lies under everything but is copied back, never drawn.
        regionCase("StillItemsNeverRedrawn", {kGround, item(8, 0, 0, 50, 50), item(2, 10, 10, 20, 20)},
                   {kGround, item(8, 0, 0, 50, 50), item(3, 30, 30, 35, 35)}, 2,
                   {Box{10, 10, 20, 20}, Box{30, 30, 35, 35}}, {2}),
        regionCase("DamagedBoxDrawsWhatLiesThere", {kGround, item(2, 10, 10, 20, 20)},
                   {kGround, item(2, 10, 10, 20, 20)}, 1, {Box{5, 5, 20, 20}}, {1}, false,
                   {Box{5, 5, 12, 12}}),
        regionCase("BoxesClampedToTheFrame", {kGround, item(2, -5, 90, 10, 110)}, {kGround}, 1,
                   {Box{0, 90, 10, 100}}, {}),
        regionCase("MostOfTheFrameIsTheWholeFrame", {kGround, item(2, 0, 0, 90, 90)},
                   {kGround, item(3, 0, 0, 90, 91)}, 1, {}, {}, true),
        // The joined box reaches an item that lay between them: it is drawn again, whole.
        regionCase("JoinedBoxesDrawWhatTheyCover",
                   {kGround, item(2, 0, 0, 2, 2), item(3, 10, 0, 12, 2), item(4, 20, 0, 22, 2),
                    item(5, 30, 0, 32, 2), item(6, 40, 0, 42, 2), item(7, 50, 0, 52, 2),
                    item(8, 60, 0, 62, 2), item(9, 70, 0, 72, 2), item(10, 76, 0, 78, 2),
                    item(11, 73, 1, 75, 6)},
                   {kGround, item(11, 73, 1, 75, 6)}, 1,
                   {Box{0, 0, 2, 2}, Box{10, 0, 12, 2}, Box{20, 0, 22, 2}, Box{30, 0, 32, 2},
                    Box{40, 0, 42, 2}, Box{50, 0, 52, 2}, Box{60, 0, 62, 2}, Box{70, 0, 78, 6}},
                   {1}),
        regionCase("TooManyBoxesOverMostOfTheFrameIsTheWholeFrame",
                   {kGround, item(2, 0, 0, 30, 30), item(3, 35, 0, 65, 30), item(4, 70, 0, 100, 30),
                    item(5, 0, 35, 30, 65), item(6, 35, 35, 65, 65), item(7, 70, 35, 100, 65),
                    item(8, 0, 70, 30, 100), item(9, 35, 70, 65, 100), item(10, 70, 70, 100, 100)},
                   {kGround}, 1, {}, {}, true),
        // Nine boxes: the two a pixel apart are joined, the rest stay apart.
        regionCase("TooManyBoxesJoinTheClosestTwo",
                   {kGround, item(2, 0, 0, 2, 2), item(3, 3, 0, 5, 2), item(4, 20, 0, 22, 2),
                    item(5, 30, 0, 32, 2), item(6, 40, 0, 42, 2), item(7, 50, 0, 52, 2),
                    item(8, 60, 0, 62, 2), item(9, 70, 0, 72, 2), item(10, 80, 0, 82, 2)},
                   {kGround}, 1,
                   {Box{0, 0, 5, 2}, Box{20, 0, 22, 2}, Box{30, 0, 32, 2}, Box{40, 0, 42, 2},
                    Box{50, 0, 52, 2}, Box{60, 0, 62, 2}, Box{70, 0, 72, 2}, Box{80, 0, 82, 2}},
                   {}),
        // The joined box overlaps a third, which it takes in; an item under the joined box but
        // under neither of the two is drawn again too.
        regionCase("AJoinedBoxTakesInWhatItOverlaps",
                   {kGround, item(2, 0, 0, 4, 4), item(3, 0, 6, 4, 10), item(4, 20, 0, 22, 2),
                    item(5, 30, 0, 32, 2), item(6, 40, 0, 42, 2), item(7, 50, 0, 52, 2),
                    item(8, 60, 0, 62, 2), item(9, 70, 0, 72, 2), item(11, 90, 90, 92, 92),
                    item(12, 1, 4, 3, 6)},
                   {kGround, item(12, 1, 4, 3, 6)}, 1,
                   {Box{0, 0, 4, 10}, Box{20, 0, 22, 2}, Box{30, 0, 32, 2}, Box{40, 0, 42, 2},
                    Box{50, 0, 52, 2}, Box{60, 0, 62, 2}, Box{70, 0, 72, 2}, Box{90, 90, 92, 92}},
                   {1})),
    [](const ::testing::TestParamInfo<RegionCase>& info) { return info.param.name; });

TEST(DirtyRegion, AStillPartLongerThanAFrameIsTheWholeFrame) {
    DirtyRegion region;
    // The lists hold one item each but two are declared still. The answer must be the whole frame,
    // although the lists are equal.
    region.compute({kGround}, {kGround}, 2, kW, kH);
    EXPECT_TRUE(region.isWholeFrame());
}

TEST(DirtyRegion, LongListsWithAFewChangesKeepTheRestMatched) {
    // A hundred items, one changed in the middle and one inserted near the end: only those two
    // places change, however far the rest shifts in the list.
    std::vector<Item> previous{kGround};
    // Lays out ten rows of ten boxes, each 5 by 5 pixels and 10 apart, with digests 100 to 199.
    // None touch, so a change can't spread to a neighbour.
    for (int i = 0; i < 100; ++i)
        previous.push_back(item(100 + static_cast<std::uint64_t>(i), i % 10 * 10, i / 10 * 10,
                                i % 10 * 10 + 5, i / 10 * 10 + 5));
    std::vector<Item> current = previous;
    // Index 50 is the grid's item 49, as the ground comes first: its box is 90,40 to 95,45. Only
    // the digest changes, so the region there is that one box.
    current[50].digest = 999;
    // The items from index 90 on move up by one, so comparing the lists index by index would find
    // them all changed. The new box starts at 95,95, just where the last grid item ends, and so
    // does not overlap it.
    current.insert(current.begin() + 90, item(1000, 95, 95, 99, 99));
    DirtyRegion region;
    region.compute(previous, current, 1, kW, kH);
    ASSERT_FALSE(region.isWholeFrame());
    // The changed item covers 5 by 5 pixels and the inserted one 4 by 4, 41 in all.
    EXPECT_EQ(region.pixels(), 25 + 16);
    EXPECT_EQ(std::count(region.redrawn().begin(), region.redrawn().end(), true), 2);
}

}  // namespace
