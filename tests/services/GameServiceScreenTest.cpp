// The desktop service's screens drawn on the software renderer in two visual styles, and closed
// the three ways a player closes them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../style/StyleTestSupport.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/FocusNavigator.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "services/GameServiceOverlay.h"
#include "services/GameServiceScreen.h"
#include "services/GameServices.h"
#include "style/StyleManager.h"

namespace {

using engine::Color4B;
using engine::Vec2;

// The frame size, the game layer and the canvas all use these two values, and frames are drawn at
// scale 1, so one world unit is one canvas pixel. The pixel helpers below rely on that.
constexpr float kWidth = 640.f;
constexpr float kHeight = 960.f;
// Green is well above zero, so a darkened copy of it can still be told from both the original and
// black.
constexpr Color4B kGame{20, 160, 60, 255};  // the "game" behind the overlay

// Every achievement starts locked with no steps, then one is unlocked and one is given partial
// progress, which yields the three status texts the list test reads. The GAME_SERVICES constants
// are used as indexes here, so they must match the order of the default list.
std::vector<LocalGameService::AchievementView> sampleAchievements() {
    std::vector<LocalGameService::AchievementView> views;
    for (const GameServiceEntry& entry : GameServicesConfig::defaults().achievements)
        views.push_back({entry, false, 0});
    views[GAME_SERVICES::TILE_2048].unlocked = true;
    views[GAME_SERVICES::ONLINE_MATCHES].steps = 3;
    return views;
}

// Runs a real scene with a flat colour standing in for the game, and offers helpers to find the
// shown screen, draw it, read pixels back and send touches. Each test gets a fresh director, while
// the style manager is a shared singleton that has to be put back by hand.
class GameServiceScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        engine::Director::getInstance()->setFrameSize(engine::Size(kWidth, kHeight));
        m_scene = engine::Scene::create();
        // The negative order keeps this layer behind whatever is added at zero or above, such as
        // the menu at 99 or the screen at 100.
        m_scene->addChild(engine::LayerColor::create(kGame, kWidth, kHeight), -10);
        engine::Director::getInstance()->runWithScene(m_scene);
        engine::Director::getInstance()->mainLoop(0.f);
    }
    void TearDown() override {
        // A test may leave another style set, and the style manager is not destroyed with the
        // director, so the next test would inherit it.
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director::destroyInstance();
    }
    // Looks among the scene's direct children by tag, so a null result is how the tests see that
    // the screen has closed. The unchecked cast requires that no other kind of child carries this
    // tag.
    GameServiceScreen* screen() const {
        return static_cast<GameServiceScreen*>(m_scene->getChildByTag(GameServiceScreen::SCREEN_TAG));
    }
    std::unique_ptr<engine::SoftwareCanvas> draw() {
        auto canvas = engine::SoftwareCanvas::create(static_cast<int>(kWidth), static_cast<int>(kHeight));
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        canvas->drawFrame(queue, engine::Size(kWidth, kHeight), 1.f);
        return canvas;
    }
    static Color4B at(const engine::SoftwareCanvas& canvas, Vec2 world) {
        // World y grows upward while canvas rows count from the top, so y is flipped: world y 5
        // reads row 960 - 1 - 5 = 954.
        return canvas.pixelAt(static_cast<int>(world.x), static_cast<int>(kHeight - 1.f - world.y));
    }
    // Compares each colour channel on its own and ignores alpha. A difference equal to the
    // tolerance still counts as near.
    static bool near(Color4B a, Color4B b, int tolerance = 6) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // How many pixels of the world rectangle differ from `background`: drawn text.
    static int inkIn(const engine::SoftwareCanvas& canvas, engine::Rect box, Color4B background) {
        // The scan takes one sample per pixel, with the minimum edges included and the maximum
        // edges left out. The tolerance of 30 is looser than the default 6, so slight shade
        // differences do not count as ink.
        int ink = 0;
        for (float y = box.getMinY(); y < box.getMaxY(); y += 1.f)
            for (float x = box.getMinX(); x < box.getMaxX(); x += 1.f)
                if (!near(at(canvas, {x, y}), background, 30))
                    ++ink;
        return ink;
    }
    static engine::Rect worldBox(engine::Node* node) {
        // The bounding box is in the parent's coordinates, so the parent does the conversion and
        // the node must have one. The size is carried over as it is, which holds as long as no
        // ancestor is scaled.
        const engine::Rect local = node->getBoundingBox();
        const Vec2 origin = node->getParent()->convertToWorldSpace(local.origin);
        return engine::Rect(origin.x, origin.y, local.size.width, local.size.height);
    }
    // Presses and releases the same touch id at one point, then runs a frame so that callers look
    // at the scene after the tap has been handled.
    void tap(Vec2 at) {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->handleTouchesBegin({{0, at}});
        dispatcher->handleTouchesEnd({{0, at}});
        engine::Director::getInstance()->mainLoop(0.f);
    }

    engine::Scene* m_scene = nullptr;  // weak: the director runs it
};

// Shows the same list once per style and checks texts, label styles and drawn pixels. Labels come
// three to a row, in the order name, description, status, so the status of row r is at r * 3 + 2
// and 18 rows give 54 labels.
TEST_F(GameServiceScreenTest, AchievementsListDrawsInTheCurrentStyle) {
    Color4B cards[2];
    const Styles::names styles[] = {Styles::DAY, Styles::NIGHT};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(styles[i]);
        StyleManager::getInstance()->setStyle(styles[i]);
        GameServiceOverlay::showAchievements(sampleAchievements());
        GameServiceScreen* shown = screen();
        ASSERT_NE(shown, nullptr);
        // Must stop the test on failure, because the lines below index into the labels directly.
        ASSERT_EQ(shown->getRowLabels().size(), 18u * 3u);
        EXPECT_EQ(shown->getRowLabels()[GAME_SERVICES::TILE_2048 * 3 + 2]->getString(), "Unlocked");
        EXPECT_EQ(shown->getRowLabels()[GAME_SERVICES::TILE_4096 * 3 + 2]->getString(), "Locked");
        EXPECT_EQ(shown->getRowLabels()[GAME_SERVICES::ONLINE_MATCHES * 3 + 2]->getString(), "3 / 10");
        EXPECT_EQ(shown->getRowLabels()[0]->getString(), "Over a Thousand");
        EXPECT_EQ(shown->getRowLabels()[GAME_SERVICES::TILE_4096 * 3 + 2]->getStyleName(),
                  LABELS::CHALLENGE_ITEM_TITLE_DIMMED);
        EXPECT_EQ(shown->getRowLabels()[GAME_SERVICES::TILE_2048 * 3 + 2]->getStyleName(),
                  LABELS::VALUE_ROW_VALUE);

        const auto canvas = draw();
        // Pictures are saved just when the variable names a directory, one per style as
        // achievements-0.png and achievements-1.png. A failed save does not fail the test.
        if (const char* out = std::getenv("QUADRIM_SCREENSHOT_DIR")) {
            engine::Image image;
            if (image.initWithRawData(canvas->width(), canvas->height(), canvas->readPixels()))
                image.saveToFile(std::string(out) + "/achievements-" + std::to_string(i) + ".png");
        }
        Color4B expected = StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
        const engine::Rect card = worldBox(shown->getCard());
        // Sampled three units in from the card's corner, to read its plain fill away from the
        // text. The value is kept as the background for the ink counts and for comparing the two
        // styles after the loop.
        cards[i] = at(*canvas, {card.getMinX() + 3.f, card.getMinY() + 3.f});
        EXPECT_TRUE(near(cards[i], expected));
        // Outside the card the game shows through, darkened.
        const Color4B dimmed = at(*canvas, {5.f, 5.f});
        EXPECT_LT(dimmed.g, kGame.g);
        EXPECT_GT(dimmed.g, 0);
        // Every row in view (the rest scroll in) has its title and status carry ink, within the card.
        const float listTop = worldBox(shown->getTitle()).getMinY();
        // The space between the bottom of the title and the top of the button is where rows are
        // visible.
        const float listBottom = worldBox(shown->getButton()).getMaxY();
        int inView = 0;
        for (int row = 0; row < 18; ++row) {
            const engine::Rect name = worldBox(shown->getRowLabels()[row * 3]);
            // A row whose name crosses either edge is skipped, since it may be partly cut off and
            // its ink count would mean little.
            if (name.getMaxY() > listTop || name.getMinY() < listBottom)
                continue;
            ++inView;
            // Part 0 is the name and part 2 the status; the description, part 1, is not checked
            // here.
            for (int part : {0, 2}) {
                ColorLabel* label = shown->getRowLabels()[row * 3 + part];
                const engine::Rect box = worldBox(label);
                EXPECT_TRUE(card.containsPoint(box.origin)) << row;
                EXPECT_GT(inkIn(*canvas, box, cards[i]), 5) << "row " << row << " part " << part;
            }
        }
        // Without this minimum the loop could skip every row and the test would still pass.
        EXPECT_GE(inView, 10);
        EXPECT_GT(inkIn(*canvas, worldBox(shown->getTitle()), cards[i]), 20);
        // Closed before the next pass so that the list is built anew under the other style.
        shown->close();
    }
    EXPECT_FALSE(near(cards[0], cards[1])) << "the two styles colour the card differently";
}

// Opens the list afresh for each way of closing. The tap on the card's centre comes first as a
// counter-check: it shows that the position of a tap matters, not just that one happened.
TEST_F(GameServiceScreenTest, ClosedByBackKeyTapOutsideAndButton) {
    GameServiceOverlay::showAchievements(sampleAchievements());
    ASSERT_NE(screen(), nullptr);
    const engine::Rect card = worldBox(screen()->getCard());
    tap({card.getMidX(), card.getMidY()});
    EXPECT_NE(screen(), nullptr) << "a tap on the card keeps it";
    tap({2.f, 2.f});
    EXPECT_EQ(screen(), nullptr);

    GameServiceOverlay::showAchievements(sampleAchievements());
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyEvent(engine::KeyCode::BACK, true);
    engine::Director::getInstance()->getEventDispatcher()->dispatchKeyEvent(engine::KeyCode::BACK, false);
    engine::Director::getInstance()->mainLoop(0.f);
    EXPECT_EQ(screen(), nullptr);

    GameServiceOverlay::showAchievements(sampleAchievements());
    LabelButton* button = screen()->getButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getString(), "Close");
    // The button's position is relative to its parent, so it is converted to world space before it
    // can serve as a touch point.
    tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    EXPECT_EQ(screen(), nullptr);
}

// By keyboard over a shown menu: the screen holds the focus, so Down reaches its button and not the
// menu's behind it; Enter presses it; Escape still closes the screen and nothing behind hears it.
TEST_F(GameServiceScreenTest, TheKeyboardReachesItsButtonOverAMenu) {
    engine::FocusNavigator navigator;
    engine::EventDispatcher& keys = *engine::Director::getInstance()->getEventDispatcher();
    navigator.attach(keys);
    struct MenuBehind final : engine::Node, engine::FocusGroup {
        bool init() override { return Node::init(); }
    };
    auto* behind = engine::makeAutoreleased<MenuBehind>();
    int behindPresses = 0;
    // The callback holds a reference to the counter, which therefore has to be declared before the
    // button and outlive its use.
    LabelButton* behindButton = LabelButton::createButton(
        LABELS::ALERT_CONFIRM_BUTTON, LOCALITYC::RESTART_YES, [&](engine::Ref*) { ++behindPresses; });
    behindButton->setPosition(kWidth / 2.f, kHeight - 40.f);
    behind->addChild(behindButton);
    // Added to the scene before any screen opens, so it is already there as a rival for the focus
    // on both passes.
    m_scene->addChild(behind, 99);
    const auto press = [&keys](engine::KeyCode code) {
        keys.dispatchKeyEvent(code, true);
        keys.dispatchKeyEvent(code, false);
        engine::Director::getInstance()->mainLoop(0.f);
    };
    // Enter closes through the focused button, Back without pressing it. The second pass also
    // shows that a newly opened screen can take the focus after an earlier one has gone.
    for (const engine::KeyCode closeWith : {engine::KeyCode::ENTER, engine::KeyCode::BACK}) {
        SCOPED_TRACE(static_cast<int>(closeWith));
        GameServiceOverlay::showAchievements(sampleAchievements());
        ASSERT_NE(screen(), nullptr);
        press(engine::KeyCode::DOWN_ARROW);
        EXPECT_EQ(navigator.getFocused(), screen()->getButton()->getMenuItem());
        press(closeWith);
        EXPECT_EQ(screen(), nullptr);
    }
    // Checked after both passes, so an Enter that leaked through to the menu in the first would
    // show up here.
    EXPECT_EQ(behindPresses, 0);
    // Detached while the dispatcher still exists, since TearDown destroys the director that
    // provides it.
    navigator.detach();
}

// In a window too short for every row at a legible size the rows keep that size and the list
// scrolls: by whole rows from the wheel and the Down and Up keys, with the finger on a drag (which
// never closes the screen), never past either end; the last row comes wholly into view.
TEST_F(GameServiceScreenTest, RowsTooManyForTheCardKeepTheirSizeAndScroll) {
    std::vector<GameServiceScreen::Row> rows;
    for (const GameServiceEntry& entry : GameServicesConfig::defaults().achievements)
        rows.push_back({entry.title, entry.description, "Locked", true});
    // Created directly rather than through the overlay, so that a 400 by 400 window can be passed
    // in while the frame stays 640 by 960.
    GameServiceScreen* shown =
        GameServiceScreen::createScreen("Achievements", rows, "Close", {}, engine::Size(400.f, 400.f));
    ASSERT_NE(shown, nullptr);
    m_scene->addChild(shown, 100);
    engine::Director::getInstance()->mainLoop(0.f);
    // What counts is the size as drawn, so the capital height is multiplied by the label's scale.
    // The 0.1 leaves room for rounding.
    for (ColorLabel* label : shown->getRowLabels())
        EXPECT_GE(label->getCapitalHeight() * label->getScale(), GameServiceScreen::kLegibleGlyph - 0.1f)
            << label->getString();
    const float row = shown->getRowHeight();
    // The key steps below move by a full row, which needs more than one row of travel.
    ASSERT_GT(shown->getMaxScrollOffset(), row) << "18 legible rows fit a 400x400 window";
    EXPECT_FALSE(shown->scrollBy(-1)) << "already at the top";

    engine::EventDispatcher& events = *engine::Director::getInstance()->getEventDispatcher();
    events.dispatchKeyEvent(engine::KeyCode::DOWN_ARROW, true);
    events.dispatchKeyEvent(engine::KeyCode::DOWN_ARROW, false);
    EXPECT_FLOAT_EQ(shown->getScrollOffset(), row);
    events.dispatchKeyEvent(engine::KeyCode::UP_ARROW, true);
    events.dispatchKeyEvent(engine::KeyCode::UP_ARROW, false);
    EXPECT_FLOAT_EQ(shown->getScrollOffset(), 0.f);

    // A drag up by two rows' height moves the rows with it; letting go keeps the screen.
    const engine::Rect card = worldBox(shown->getCard());
    // Starts one row below the card's centre and ends one row above it, keeping the drag around
    // the middle. With a row of 30 and a centre at 200, the finger goes 170, 200, 230 and the
    // offset should reach 60.
    const Vec2 from{card.getMidX(), card.getMidY() - row};
    events.handleTouchesBegin({{0, from}});
    events.handleTouchesMove({{0, {from.x, from.y + row}}});
    events.handleTouchesMove({{0, {from.x, from.y + 2.f * row}}});
    events.handleTouchesEnd({{0, {from.x, from.y + 2.f * row}}});
    engine::Director::getInstance()->mainLoop(0.f);
    EXPECT_EQ(screen(), shown) << "a drag closed the screen";
    EXPECT_NEAR(shown->getScrollOffset(), 2.f * row, 0.5f);

    // A hundred rows is far more than the list has, so the offset stops at its maximum. The result
    // is true because the list did move, and false on the next call, when it cannot.
    EXPECT_TRUE(shown->scrollBy(100));
    EXPECT_FLOAT_EQ(shown->getScrollOffset(), shown->getMaxScrollOffset());
    EXPECT_FALSE(shown->scrollBy(1)) << "already at the end";
    // The last row, name and description, lies inside the card between the title and the button.
    const engine::Rect title = worldBox(shown->getTitle());
    const engine::Rect button = worldBox(shown->getButton());
    // With 18 rows these are labels 51 and 52 of 54, and the status at 53 is left out. One unit of
    // slack is allowed at each edge.
    for (std::size_t part : {rows.size() * 3 - 3, rows.size() * 3 - 2}) {
        const engine::Rect box = worldBox(shown->getRowLabels()[part]);
        EXPECT_GE(box.getMinY(), button.getMaxY() - 1.f) << shown->getRowLabels()[part]->getString();
        EXPECT_LE(box.getMaxY(), title.getMinY() + 1.f) << shown->getRowLabels()[part]->getString();
    }
}

// Boards begin with no best and two are given one, so both a number and the "-" shown for a
// missing value are covered. The sign-in prompt is then closed in two ways, to show that its
// callback runs for the button alone.
TEST_F(GameServiceScreenTest, LeaderboardsShowBestsAndPromptSignsIn) {
    std::vector<LocalGameService::LeaderboardView> boards;
    for (const GameServiceEntry& entry : GameServicesConfig::defaults().leaderboards)
        boards.push_back({entry, std::nullopt});
    boards[GAME_SERVICES::BEST_CLASSIC_4X4].best = 20480;
    boards[GAME_SERVICES::BEST_TIME_4X4].best = 95;  // a placeholder id still shows
    GameServiceOverlay::showLeaderboards(boards);
    ASSERT_NE(screen(), nullptr);
    ASSERT_EQ(screen()->getRowLabels().size(), 10u * 3u);
    EXPECT_EQ(screen()->getRowLabels()[GAME_SERVICES::BEST_CLASSIC_4X4 * 3 + 2]->getString(), "20480");
    EXPECT_EQ(screen()->getRowLabels()[GAME_SERVICES::BEST_TIME_4X4 * 3 + 2]->getString(), "95");
    EXPECT_EQ(screen()->getRowLabels()[GAME_SERVICES::BEST_PRACTICE_4X4 * 3 + 2]->getString(), "-");

    int signIns = 0;
    GameServiceOverlay::showSignInPrompt([&] { ++signIns; });  // replaces the list
    ASSERT_NE(screen(), nullptr);
    // A single row tells the prompt apart from the ten-row list it took over from, as both are
    // found under the same tag.
    EXPECT_EQ(screen()->getRows().size(), 1u);
    tap({2.f, 2.f});
    EXPECT_EQ(signIns, 0) << "closing is not signing in";
    // The tap outside closed the first prompt, so a second is opened to press its button; the
    // count must then be exactly one.
    GameServiceOverlay::showSignInPrompt([&] { ++signIns; });
    LabelButton* button = screen()->getButton();
    tap(button->getParent()->convertToWorldSpace(button->getPosition()));
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(screen(), nullptr);
}

}  // namespace
