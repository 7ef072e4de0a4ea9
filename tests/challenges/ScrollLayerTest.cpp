// The challenge list on a running scene: which rows open and their stars, the opening scroll
// position, the dead zone of a drag, the clamp two rows past either end, the snap targets, the
// fade in the edge bands, the wheel, and presses of open and locked rows.

#include <cmath>
#include <string>
#include <vector>

#include "challenges/ChallengeLevels.h"
#include "challenges/ScrollLayer.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "modes/ModesFixture.h"

namespace {

using modes_testing::ModesFixture;

constexpr float kWidth = 512.f;
constexpr float kHeight = 540.f;  // rows of 90
const engine::Vec2 kOrigin{64.f, 100.f};

class ScrollLayerTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        marks.assign(CHALLENGES::kLevelCount, 0);
        list = ScrollLayer::createLayer(
            {kWidth, kHeight}, [this](int level) { return marks.at(static_cast<std::size_t>(level)); },
            [this] { return available; });
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < CHALLENGES::kLevelCount; ++i)
            list->addItem(CHALLENGES::getTitleName(static_cast<CHALLENGES::HIGHSCORE_NAME>(i)), i,
                          [this](int level) { pressed.push_back(level); });
        list->setPosition(kOrigin);
        m_scene->addChild(list);
        list->setIsEnabled(true);
        list->updateLayer();
        h = list->getRowHeight();
        frames(1);
    }

    float offset() const { return list->getItemsLayer()->getPositionY(); }
    void placeAt(float y) {
        list->getItemsLayer()->setPosition(0.f, y);
        list->updateItemsLayer();
    }
    // One finger from `from` moved by `dy` in a few steps, then lifted (world points).
    void drag(engine::Vec2 from, float dy, bool lift = true) {
        dispatcher()->handleTouchesBegin({{0, from}});
        for (int step = 1; step <= 4; ++step) {
            dispatcher()->handleTouchesMove(
                {{0, from + engine::Vec2(0.f, dy * static_cast<float>(step) / 4.f)}});
            frames(1);
        }
        if (lift)
            dispatcher()->handleTouchesEnd({{0, from + engine::Vec2(0.f, dy)}});
    }
    // The world point of the middle of row i's title.
    engine::Vec2 titleOf(int i) const {
        const ScrollItem* item = list->getItems()[static_cast<std::size_t>(i)].get();
        return item->convertToWorldSpace(item->getButton()->getPosition());
    }

    ScrollLayer* list = nullptr;  // weak: the scene retains it
    std::vector<int> marks;
    int available = 1;
    std::vector<int> pressed;
    float h = 0.f;
};

TEST_F(ScrollLayerTest, RowsAreNumberedTitlesAndSixFitTheList) {
    ASSERT_EQ(list->getItems().size(), 15u);
    EXPECT_FLOAT_EQ(h, kHeight / 6.f);
    EXPECT_EQ(list->getItems()[0]->getButton()->getString(), "1. Stand Up");
    EXPECT_EQ(list->getItems()[14]->getButton()->getString(), "15. Winner");
    EXPECT_FLOAT_EQ(list->getItems()[0]->getPositionY(), kHeight - h);
    EXPECT_FLOAT_EQ(list->getItems()[1]->getPositionY(), kHeight - 2.f * h);
    EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 15.f * h - kHeight);
    // The stars sit in the row's right end, inside it, star 0 rightmost.
    const ScrollItem* row = list->getItems()[0].get();
    for (int i = 0; i < 3; ++i) {
        const ScrollItemStar* star = row->getStar(i);
        EXPECT_FLOAT_EQ(star->getPositionY(), h / 2.f);
        EXPECT_LE(star->getPositionX() + star->getContentSize().width / 2.f, kWidth + 0.01f);
        EXPECT_GT(star->getPositionX(),
                  row->getButton()->getPositionX() + row->getButton()->getContentSize().width / 2.f);
        if (i > 0) {
            EXPECT_LT(star->getPositionX(), row->getStar(i - 1)->getPositionX());
        }
    }
}

TEST_F(ScrollLayerTest, OpenRowsMarksAndOpeningOffset) {
    const struct {
        int available;
        int openRows;
        float offsetRows;
    } cases[] = {{1, 1, 0.f}, {6, 6, 0.f}, {7, 7, 3.f}, {9, 9, 5.f}, {15, 15, 9.f}, {16, 15, 9.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.available);
        placeAt(0.f);
        available = c.available;
        list->updateLayer();
        for (int i = 0; i < 15; ++i) {
            const ScrollItem* row = list->getItems()[static_cast<std::size_t>(i)].get();
            EXPECT_EQ(row->getIsEnabled(), i < c.openRows) << i;
            EXPECT_EQ(row->getButton()->isEnabled(), i < c.openRows) << i;
            EXPECT_EQ(row->getStar(0)->isStarDisabled(), i >= c.openRows) << i;
        }
        EXPECT_FLOAT_EQ(offset(), c.offsetRows * h);
    }
}

TEST_F(ScrollLayerTest, AMarkFillsStarsFromTheLeft) {
    available = 4;
    marks[0] = 3;
    marks[1] = 2;
    marks[2] = 1;
    marks[3] = 7;  // more than three counts as three
    list->updateLayer();
    const struct {
        int row;
        bool collected[3];  // star 0 (right) to star 2 (left)
    } cases[] = {{0, {true, true, true}},
                 {1, {false, true, true}},
                 {2, {false, false, true}},
                 {3, {true, true, true}},
                 {4, {false, false, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const ScrollItem* row = list->getItems()[static_cast<std::size_t>(c.row)].get();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row->getStar(i)->isStarCollected(), c.collected[i]) << i;
    }
}

TEST_F(ScrollLayerTest, SnapTargets) {
    const float max = list->getMaxScrollOffset();
    const struct {
        const char* name;
        float from;
        float to;
    } cases[] = {
        {"above the top", -1.5f * h, 0.f},
        {"past the end", max + 1.2f * h, max},
        {"a third of a row down", 0.3f * h, 0.f},
        {"most of a row down", 0.7f * h, h},
        {"exactly on a row", 2.f * h, 2.f * h},
        {"just short of the fourth row", 3.9f * h, 4.f * h},
        {"just past the fourth row", 4.2f * h, 4.f * h},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeAt(c.from);
        list->setItemsLayerOnPosition(0.f);
        EXPECT_NEAR(offset(), c.to, 0.01f);
        // Animated, the list eases there in 0.2 s.
        placeAt(c.from);
        list->setItemsLayerOnPosition(ScrollLayer::kSnapSeconds);
        frames(20);
        EXPECT_NEAR(offset(), c.to, 0.01f);
    }
}

TEST_F(ScrollLayerTest, RowsFadeInTheEdgeBands) {
    // With the list at L, row i sits at (5 - i) h; the window shows items-layer heights -L ... 6h - L.
    const struct {
        const char* name;
        float offsetRows;
        int row;
        bool visible;
        int opacity;
    } cases[] = {
        {"first row in full", 0.f, 0, true, 255},
        {"first row a quarter row into the top band", 0.25f, 0, true, 127},
        {"first row clear at the band's top", 0.5f, 0, true, 0},
        {"first row past the top band", 0.6f, 0, false, 255},
        {"sixth row at the bottom edge", 0.f, 5, true, 255},
        {"seventh row a quarter row into the bottom band", 0.75f, 6, true, 127},
        {"seventh row below the band", 0.4f, 6, false, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        placeAt(c.offsetRows * h);
        const ScrollItem* row = list->getItems()[static_cast<std::size_t>(c.row)].get();
        EXPECT_EQ(row->isVisible(), c.visible);
        if (c.visible) {
            EXPECT_NEAR(row->getOpacity(), c.opacity, 1);
        }
    }
}

TEST_F(ScrollLayerTest, ADragInsideTheDeadZoneIsAPressOfTheRow) {
    // A finger that slips a little along the list but stays on the title.
    drag(titleOf(0), 8.f);
    EXPECT_FLOAT_EQ(offset(), 0.f);
    EXPECT_EQ(pressed, std::vector<int>{0});
    // Up to a third of a row the list stays put.
    pressed.clear();
    drag(kOrigin + engine::Vec2(kWidth * 0.9f, kHeight / 2.f), h / 3.f - 1.f);
    EXPECT_FLOAT_EQ(offset(), 0.f);
    EXPECT_FALSE(list->getIsDragging());
    // A locked row takes no press.
    pressed.clear();
    drag(titleOf(1), 2.f);
    EXPECT_TRUE(pressed.empty());
}

TEST_F(ScrollLayerTest, ADragScrollsFromPastTheDeadZoneAndIsNoPress) {
    available = 15;
    list->updateLayer();
    list->setItemsLayerOnPosition(0.f);
    placeAt(0.f);
    drag(titleOf(0), 2.f * h, false);  // finger up the screen: the list follows less the dead zone
    EXPECT_TRUE(list->getIsDragging());
    EXPECT_NEAR(offset(), 2.f * h - h / 3.f, 0.5f);
    dispatcher()->handleTouchesEnd({{0, titleOf(0)}});
    frames(20);
    EXPECT_NEAR(offset(), 2.f * h, 0.01f);  // the row nearest the top edge is aligned to it
    EXPECT_TRUE(pressed.empty());
}

TEST_F(ScrollLayerTest, ADragsEndIsNoTapForWhatLiesUnderTheLift) {
    // A card behind the list that closes on a tap outside it, as the menu does: a drag let go
    // outside the list reaches it cancelled; a tap still reaches it ended.
    available = 15;
    list->updateLayer();
    placeAt(0.f);
    std::vector<std::string> behind;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener->onTouchEnded = [&](engine::Touch*, engine::Event*) { behind.push_back("ended"); };
    listener->onTouchCancelled = [&](engine::Touch*, engine::Event*) { behind.push_back("cancelled"); };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, m_scene);
    const engine::Vec2 between = kOrigin + engine::Vec2(kWidth * 0.8f, kHeight / 2.f);  // no button
    const struct {
        const char* name;
        engine::Vec2 from;
        float dy;
        std::vector<std::string> seen;  // a title's button swallows its touch: nothing
    } cases[] = {
        {"a drag let go below the list", between, -kHeight, {"cancelled"}},
        {"a drag from a title let go above it, the title scrolled out of sight", titleOf(0), kHeight, {}},
        {"a tap between the title and the stars", between, 0.f, {"ended"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        behind.clear();
        drag(c.from, c.dy);
        frames(20);
        EXPECT_EQ(behind, c.seen);
        EXPECT_FALSE(list->getIsDragging());
    }
    EXPECT_TRUE(pressed.empty());
    // The rows' buttons let their touch go too: the next tap on a title is its press.
    placeAt(0.f);
    drag(titleOf(0), 0.f);
    EXPECT_EQ(pressed, std::vector<int>{0});
    dispatcher()->removeEventListener(listener);
}

TEST_F(ScrollLayerTest, DraggingFarPastEitherEndStopsTwoRowsOutAndSpringsBack) {
    available = 15;
    list->updateLayer();
    placeAt(0.f);
    const engine::Vec2 middle = kOrigin + engine::Vec2(kWidth * 0.9f, kHeight / 2.f);
    drag(middle, -5.f * h, false);
    EXPECT_NEAR(offset(), -2.f * h, 0.01f);
    dispatcher()->handleTouchesEnd({{0, middle}});
    frames(20);
    EXPECT_NEAR(offset(), 0.f, 0.01f);

    placeAt(list->getMaxScrollOffset());
    drag(middle, 20.f * h, false);
    EXPECT_NEAR(offset(), list->getMaxScrollOffset() + 2.f * h, 0.01f);
    dispatcher()->handleTouchesEnd({{0, middle}});
    frames(20);
    EXPECT_NEAR(offset(), list->getMaxScrollOffset(), 0.01f);
}

TEST_F(ScrollLayerTest, TouchesOutsideOrWhileDisabledAreIgnored) {
    available = 15;
    list->updateLayer();
    placeAt(0.f);
    drag(kOrigin + engine::Vec2(-20.f, kHeight / 2.f), 3.f * h);  // left of the list
    EXPECT_FLOAT_EQ(offset(), 0.f);
    list->setIsEnabled(false);
    drag(kOrigin + engine::Vec2(kWidth * 0.9f, kHeight / 2.f), 3.f * h);
    EXPECT_FLOAT_EQ(offset(), 0.f);
}

TEST_F(ScrollLayerTest, TheWheelScrollsOneRowANotch) {
    available = 15;
    list->updateLayer();
    placeAt(0.f);
    const struct {
        int notches;
        bool moved;
        float rows;
    } steps[] = {{-1, false, 0.f}, {1, true, 1.f},  {2, true, 3.f}, {-1, true, 2.f},
                 {-5, true, 0.f},  {20, true, 9.f}, {1, false, 9.f}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.notches);
        EXPECT_EQ(list->scrollBy(s.notches), s.moved);
        frames(20);
        EXPECT_NEAR(offset(), s.rows * h, 0.01f);
    }
    // Two quick notches add up even while the first is still easing in.
    placeAt(0.f);
    list->scrollBy(1);
    frames(2);
    list->scrollBy(1);
    frames(20);
    EXPECT_NEAR(offset(), 2.f * h, 0.01f);
    // A list that is off takes no turn.
    list->setIsEnabled(false);
    EXPECT_FALSE(list->scrollBy(1));
}

}  // namespace
