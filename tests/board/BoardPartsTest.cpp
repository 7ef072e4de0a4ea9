// The board's parts on their own: where cells lie and how items group on a board that is not
// square, and how a touch's travel becomes at most one swipe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/SwipeRecognizer.h"

namespace {

// Three cells per row, two rows: rows and columns differ in count and length, so a swapped
// divisor or group count shows.
TEST(BoardGeometryParts, ItemsGroupByTheirCellsRowAndColumnOnANonSquareBoard) {
    const BoardGeometry geometry(engine::Size(330.f, 220.f), 3, 2);
    ASSERT_EQ(geometry.getCellCount(), 6u);

    // Items stand for cells 5, 0, 4, 1 in that order: each group keeps the items' order.
    const std::vector<int> items = {5, 0, 4, 1};
    const auto cellOf = [](int item, unsigned) { return static_cast<unsigned>(item); };
    std::vector<std::vector<int>> rows{{99}, {99}, {99}, {99}};  // reused: stale groups must go
    geometry.groupByRow(items, cellOf, rows);
    EXPECT_EQ(rows, (std::vector<std::vector<int>>{{0, 1}, {5, 4}}));
    std::vector<std::vector<int>> columns;
    geometry.groupByColumn(items, cellOf, columns);
    EXPECT_EQ(columns, (std::vector<std::vector<int>>{{0}, {4, 1}, {5}}));

    // Points come by cell index, taken where asked, at the cells' centres.
    const auto points = geometry.points([](unsigned cell) { return cell % 2 == 1; });
    ASSERT_EQ(points.size(), 6u);
    for (unsigned cell = 0; cell < points.size(); ++cell) {
        const engine::Vec2 centre = geometry.getCellCentre(cell);
        EXPECT_EQ(points[cell].getX(), centre.x) << cell;
        EXPECT_EQ(points[cell].getY(), centre.y) << cell;
        EXPECT_EQ(points[cell].isOccupied(), cell % 2 == 1) << cell;
        EXPECT_EQ(geometry.cellAt(centre.x, centre.y), cell);
    }
    EXPECT_LT(points[0].getX(), points[1].getX()) << "x grows along a row";
    EXPECT_LT(points[0].getY(), points[3].getY()) << "the second row stands above the first";
}

TEST(BoardGeometryParts, AnUnmeasuredBoardGroupsNothing) {
    const BoardGeometry geometry;
    std::vector<std::vector<int>> rows{{1}};
    geometry.groupByRow(
        std::vector<int>{0, 1}, [](int item, unsigned) { return item; }, rows);
    EXPECT_TRUE(rows.empty());
    EXPECT_TRUE(geometry.points([](unsigned) { return true; }).empty());
}

TEST(SwipeParts, ATouchGivesOneSwipeAndANewTouchAnother) {
    SwipeRecognizer swipe;
    swipe.setLength(10.f);
    const engine::Vec2 start(100.f, 100.f);
    swipe.beginTouch();
    EXPECT_EQ(swipe.swipe(start, engine::Vec2(105.f, 104.f)), SwipeRecognizer::NONE) << "too short";
    EXPECT_EQ(swipe.swipe(start, engine::Vec2(100.f, 80.f)), SwipeRecognizer::DOWN);
    EXPECT_EQ(swipe.swipe(start, engine::Vec2(140.f, 80.f)), SwipeRecognizer::NONE) << "the touch is spent";
    swipe.beginTouch();
    EXPECT_EQ(swipe.swipe(start, engine::Vec2(140.f, 80.f)), SwipeRecognizer::RIGHT)
        << "the horizontal travel is read first";
}

TEST(SwipeParts, EachDirectionsStepLeadsBackToIt) {
    struct Case {
        int direction;
        engine::Vec2 step;
    };
    const Case cases[] = {{SwipeRecognizer::RIGHT, {1.f, 0.f}},
                          {SwipeRecognizer::LEFT, {-1.f, 0.f}},
                          {SwipeRecognizer::UP, {0.f, 1.f}},
                          {SwipeRecognizer::DOWN, {0.f, -1.f}},
                          {SwipeRecognizer::NONE, {0.f, 0.f}},
                          {-1, {0.f, 0.f}},
                          {17, {0.f, 0.f}}};
    for (const Case& c : cases) {
        const engine::Vec2 step = SwipeRecognizer::stepOf(c.direction);
        EXPECT_EQ(step.x, c.step.x) << c.direction;
        EXPECT_EQ(step.y, c.step.y) << c.direction;
        if (c.direction >= SwipeRecognizer::RIGHT && c.direction < SwipeRecognizer::NONE) {
            EXPECT_EQ(SwipeRecognizer::nearestDirection(step), c.direction);
        }
    }
}

}  // namespace
