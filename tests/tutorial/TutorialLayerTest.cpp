// The tutorial screen alone in a running scene on the generated assets: the script step by step
// through the arrow keys and through swipes, refused directions, stepping back with its debounce,
// leaving by back, the exit button and the final tap, the analytics it sends, the arrows of each
// step and a posture change in the middle of a step.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board/Playground.h"
#include "board/PlaygroundTile.h"
#include "core/HostBridge.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "modes/GameButtonsLayer.h"
#include "support/GameAssets.h"
#include "tutorial/TutorialLayer.h"
#include "widgets/BMLabel.h"
#include "widgets/BMLabelBox.h"
#include "widgets/ColorLabel.h"

namespace {

// The time step handed to the director for each frame, so the 30 frames of settle() are half a
// second of scene time.
constexpr float kFrame = 1.f / 60.f;
using Cells = std::vector<std::string>;

enum class Key { Left, Right, Up, Down };

// Gives each test a running portrait scene with a fresh tutorial at step 0. The scene moves on
// only when a helper runs frames, so a test decides exactly what happens between two checks.
class TutorialLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        auto& bridge = host::HostBridge::getInstance();
        // Registered before the tutorial exists, so that its start event is caught as well. The
        // third text is the label the tests compare.
        bridge.registerMethod(
            "googleAnalyticEvent", host::HostBridge::kThreeTexts,
            [this](const std::vector<std::string>& texts) { events.push_back(texts.at(2)); });
        engine::Director::getInstance()->setFrameSize(engine::Size(540.f, 960.f));
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frames(1);
        tutorial = TutorialLayer::createTutorial();
        ASSERT_NE(tutorial, nullptr);
        tutorial->setEndCallback([this] { ++ends; });
        tutorial->setOrientation(GAME::GO_PORTRAIT);
        scene->addChild(tutorial);
        frames(2);
    }
    // The registered method captures this fixture while the bridge is a singleton, so it is
    // cleared here. Destroying the director ends the scene, after which scene and tutorial must
    // not be used until SetUp has run again.
    void TearDown() override {
        host::HostBridge::getInstance().clear();
        engine::Director::destroyInstance();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // Long enough for every slide and pop-in of a step.
    static void settle() { frames(30); }
    // Calls the layer's move methods directly, without the event dispatcher, and then lets the
    // slides finish so that the board can be compared at once.
    void press(Key key) {
        switch (key) {
            case Key::Left:
                tutorial->moveLeft();
                break;
            case Key::Right:
                tutorial->moveRight();
                break;
            case Key::Up:
                tutorial->moveUp();
                break;
            case Key::Down:
                tutorial->moveDown();
                break;
        }
        settle();
    }
    // "face value@cell" of the board's tiles, sorted.
    Cells cells() const {
        Cells out;
        for (const PlaygroundTile* tile : tutorial->getPlayground()->getTiles())
            out.push_back(std::to_string(1 << tile->getCurrentLevel()) + "@" +
                          std::to_string(tile->getPlaygroundIndex()));
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string text() const { return tutorial->getDescriptionLabel()->getString(); }
    std::vector<float> arrowRotations() const {
        std::vector<float> out;
        for (const auto& arrow : tutorial->getArrows())
            out.push_back(arrow->getRotation());
        return out;
    }
    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    // A drag from the window centre, far enough for any swipe length, then the lift.
    static void swipe(engine::Vec2 by) {
        // Ten moves of a tenth each, one frame apart: a drag by (200, 0) passes x 290, 310 and so
        // on to 470, still inside the 540-wide window. A negative y drags downwards.
        const engine::Vec2 from(270.f, 480.f);
        dispatcher()->handleTouchesBegin({{0, from}});
        for (int i = 1; i <= 10; ++i) {
            dispatcher()->handleTouchesMove({{0, from + by * (static_cast<float>(i) / 10.f)}});
            frames(1);
        }
        frames(20);  // the slide has ended before the finger lifts
        dispatcher()->handleTouchesEnd({{0, from + by}});
        settle();
    }
    // Press and lift at the same point with a single frame between them and no move, which sets it
    // apart from swipe().
    static void tap(engine::Vec2 at) {
        dispatcher()->handleTouchesBegin({{0, at}});
        frames(1);
        dispatcher()->handleTouchesEnd({{0, at}});
        frames(1);
    }

    engine::Scene* scene = nullptr;     // weak: the director runs it
    TutorialLayer* tutorial = nullptr;  // weak: the scene retains it
    std::vector<std::string> events;    // analytics labels, in order
    int ends = 0;                       // calls of the end callback
};

// One row of the expected run: row i is played from step i, and its cells and text describe the
// state after the allowed key.
struct ScriptStep {
    std::vector<Key> refused;  // keys the step must ignore
    Key allowed;
    Cells after;
    std::string text;  // shown once the step is reached
};

// Cells count four to a row from the bottom left. Right sends 4@0 to cell 3, 2@9 to 11 and 2@12 to
// 15; 4@4 and 4@8 are extra tiles that the slide alone does not explain. Down merges 11 with 15
// into 4@7 and 4@4 with 4@8 into 8@0, the next Down makes 8@3 of 4@3 and 4@7, and Left joins both
// eights into 16@0.
const std::vector<ScriptStep>& script() {
    static const std::vector<ScriptStep> steps = {
        {{Key::Left, Key::Up, Key::Down},
         Key::Right,
         {"2@11", "2@15", "4@3", "4@4", "4@8"},
         "When two tiles with same number collide, they merge into larger one!"},
        {{Key::Left, Key::Right, Key::Up}, Key::Down, {"4@3", "4@7", "8@0"}, "Combine tiles to get 16!"},
        {{Key::Left, Key::Right, Key::Up}, Key::Down, {"8@0", "8@3"}, "Combine tiles to get 16!"},
        {{Key::Right, Key::Up, Key::Down}, Key::Left, {"16@0"}, "Tap anywhere to start"},
    };
    return steps;
}

TEST_F(TutorialLayerTest, StartsAtStepZeroWithItsTilesTextArrowsAndEvent) {
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    EXPECT_EQ(cells(), (Cells{"2@12", "2@9", "4@0"}));
    EXPECT_EQ(text(), "Swipe right to move all tiles!");
    // Rotation 0 is an arrow pointing right, the one direction step 0 accepts.
    EXPECT_EQ(arrowRotations(), (std::vector<float>{0.f, 0.f, 0.f}));
    EXPECT_TRUE(tutorial->getDescriptionLabel()->isVisible());
    // The whole list is compared, so a start event sent twice would fail here too.
    EXPECT_EQ(events, (std::vector<std::string>{"TUTORIAL_STARTED"}));
    // No win alert, no loss and no random tile on this board.
    EXPECT_FALSE(tutorial->getPlayground()->getIsNeedToAddTileAfterTurn());
    EXPECT_FALSE(tutorial->getPlayground()->getIsGameOver());
}

// The box around `node` in window coordinates, whatever its scale and turn.
engine::Rect worldBox(const engine::Node* node) {
    // All four corners are converted because a turn changes which of them is leftmost or lowest: a
    // 40 by 20 node turned by 90 degrees gives a box 20 wide and 40 high. The huge start values
    // give way to the first corner.
    const engine::Size size = node->getContentSize();
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    for (const engine::Vec2 corner :
         {engine::Vec2(0.f, 0.f), engine::Vec2(size.width, 0.f), engine::Vec2(0.f, size.height),
          engine::Vec2(size.width, size.height)}) {
        const engine::Vec2 p = node->convertToWorldSpace(corner);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return {left, bottom, right - left, top - bottom};
}

// The box around a label's glyphs (without the font's padding) in window coordinates.
engine::Rect inkBox(const ColorLabel* label) {
    // Glyph rectangles are in the coordinates of their own piece, so each corner is converted
    // through that piece and not through the label. With no glyphs the start values remain; the
    // size is then clamped to zero and the far-off box overlaps nothing near the window.
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    for (const auto& piece : label->getPieces())
        for (std::size_t i = 0; i < piece->getGlyphQuadCount(); ++i) {
            const engine::Rect glyph = piece->getGlyphInkRect(i);
            for (const engine::Vec2 corner :
                 {glyph.origin, glyph.origin + engine::Vec2(glyph.size.width, 0.f),
                  glyph.origin + engine::Vec2(0.f, glyph.size.height),
                  glyph.origin + engine::Vec2(glyph.size.width, glyph.size.height)}) {
                const engine::Vec2 p = piece->convertToWorldSpace(corner);
                left = std::min(left, p.x);
                right = std::max(right, p.x);
                bottom = std::min(bottom, p.y);
                top = std::max(top, p.y);
            }
        }
    return {left, bottom, std::max(0.f, right - left), std::max(0.f, top - bottom)};
}

// The comparison is strict, so boxes that merely share an edge do not count: spans 0 to 10 and 10
// to 20 give 10 > 10, which is false. A box of zero width or height overlaps nothing either.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return std::min(a.getMaxX(), b.getMaxX()) > std::max(a.getMinX(), b.getMinX()) &&
           std::min(a.getMaxY(), b.getMaxY()) > std::max(a.getMinY(), b.getMinY());
}

TEST_F(TutorialLayerTest, ArrowsNeverCoverATilesNumber) {
    // Each step's arrows, at either end of their nudge, against every number on the board.
    const Key moves[] = {Key::Right, Key::Down, Key::Down, Key::Left};
    // Each pass measures the current step and then plays its move, so the last press leads to the
    // final step, which is not measured.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(tutorial->getCurrentStep(), step);
        frames(60);  // the arrows have faded in
        ASSERT_FALSE(tutorial->getArrows().empty());
        for (const auto& arrow : tutorial->getArrows()) {
            const engine::Vec2 at = arrow->getPosition();
            // The arrow is placed at both ends by hand and measured with no frame in between, so
            // its own animation cannot shift it during the check.
            for (const engine::Vec2 end : {at, arrow->getToMovePosition()}) {
                arrow->setPosition(end);
                const engine::Rect box = worldBox(arrow.get());
                for (const PlaygroundTile* tile : tutorial->getPlayground()->getTiles()) {
                    const ColorLabel* number = tile->getValueLabel();
                    ASSERT_NE(number, nullptr);
                    EXPECT_FALSE(overlap(box, inkBox(number)))
                        << "an arrow at " << box.origin.x << "," << box.origin.y << " " << box.size.width
                        << "x" << box.size.height << " over the " << number->getString() << " of cell "
                        << tile->getPlaygroundIndex();
                }
            }
            // Put back where it was found, so the frames that follow carry on from the arrow's own
            // position.
            arrow->setPosition(at);
        }
        press(moves[step]);
    }
}

TEST_F(TutorialLayerTest, EachStepTakesOnlyItsDirectionThroughTheKeys) {
    for (std::size_t i = 0; i < script().size(); ++i) {
        const ScriptStep& step = script()[i];
        SCOPED_TRACE("step " + std::to_string(i));
        // The refused keys are pressed one after another and compared with this snapshot once; the
        // step number is checked as well, in case a key advanced the script without moving a tile.
        const Cells before = cells();
        for (Key refused : step.refused)
            press(refused);
        EXPECT_EQ(cells(), before);
        EXPECT_EQ(tutorial->getCurrentStep(), static_cast<int>(i));
        press(step.allowed);
        EXPECT_EQ(tutorial->getCurrentStep(), static_cast<int>(i) + 1);
        EXPECT_EQ(cells(), step.after);
        EXPECT_EQ(text(), step.text);
    }
    // Making the 16 ends the board but not the tutorial; the end callback waits for the tap.
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(tutorial->getArrows().empty());
    EXPECT_TRUE(tutorial->getPlayground()->getIsGameOver());
}

TEST_F(TutorialLayerTest, SwipesPlayTheScriptAndOnlyATapAtTheEndFinishesIt) {
    const std::vector<engine::Vec2> drags = {
        {-200.f, 0.f}, {200.f, 0.f}, {0.f, -200.f}, {0.f, -200.f}, {-200.f, 0.f}};
    swipe(drags[0]);  // left: refused
    EXPECT_EQ(tutorial->getCurrentStep(), 0);
    // Starts at 1 because the first drag was the refused one; the other four are the script's
    // moves in order.
    for (std::size_t i = 1; i < drags.size(); ++i)
        swipe(drags[i]);
    EXPECT_EQ(cells(), (Cells{"16@0"}));
    // The lift of the swipe that made the 16 is no tap.
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(tutorial->getCurrentStep(), TutorialLayer::kLastStep);

    // The point lies away from the centre where the swipes began, as the last step accepts a tap
    // anywhere.
    tap({270.f, 100.f});
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"TUTORIAL_STARTED", "TUTORIAL_ENDED"}));
    tap({270.f, 100.f});
    EXPECT_EQ(ends, 1) << "an ended tutorial ends once";
}

TEST_F(TutorialLayerTest, BackAtStepTwoRestoresTheStepOneBoardArrowsAndText) {
    press(Key::Right);
    // Kept from the first visit to step 1, so that the way back is compared with what was really
    // shown and not with a second list of literals.
    const Cells stepOne = cells();
    const std::vector<float> stepOneArrows = arrowRotations();
    EXPECT_EQ(stepOneArrows, (std::vector<float>{90.f, 90.f, 90.f, 90.f}));  // all point down
    press(Key::Down);
    ASSERT_EQ(tutorial->getCurrentStep(), 2);

    // Twice within one tile move: one step back.
    tutorial->previousStep();
    // No frame runs between the two calls, so the second falls inside the debounce. If it counted,
    // the tutorial would be at step 0 instead of 1.
    tutorial->previousStep();
    settle();
    EXPECT_EQ(tutorial->getCurrentStep(), 1);
    EXPECT_EQ(cells(), stepOne);
    EXPECT_EQ(arrowRotations(), stepOneArrows);
    EXPECT_EQ(text(), "When two tiles with same number collide, they merge into larger one!");
    // The step plays again from there.
    press(Key::Down);
    // Matching cells alone would not show that the restored tiles still slide and merge, so the
    // move is played once more.
    EXPECT_EQ(cells(), (Cells{"4@3", "4@7", "8@0"}));
    EXPECT_EQ(ends, 0);
}

TEST_F(TutorialLayerTest, BackFromTheLastStepGivesTheBoardBackForTheLeftSwipe) {
    for (Key key : {Key::Right, Key::Down, Key::Down, Key::Left})
        press(key);
    ASSERT_EQ(tutorial->getCurrentStep(), TutorialLayer::kLastStep);
    tutorial->previousStep();
    settle();
    EXPECT_EQ(tutorial->getCurrentStep(), 3);
    EXPECT_EQ(cells(), (Cells{"8@0", "8@3"}));
    // The flag was set when the 16 was made, and stepping back has to clear it along with the
    // board.
    EXPECT_FALSE(tutorial->getPlayground()->getIsGameOver());
    press(Key::Left);
    EXPECT_EQ(cells(), (Cells{"16@0"}));
}

TEST_F(TutorialLayerTest, LeavingEarlySendsNoEndedEvent) {
    struct Case {
        const char* name;
        // Takes the layer as an argument because each case runs on a new tutorial, which does not
        // exist yet when the list is built.
        std::function<void(TutorialLayer*)> leave;
    };
    const std::vector<Case> cases = {
        {"back at step 0", [](TutorialLayer* layer) { layer->previousStep(); }},
        {"exit button",
         [](TutorialLayer* layer) { layer->getButtonsLayer()->getLeftButtons().front()->activate(); }},
        {"menu key", [](TutorialLayer* layer) { layer->skipTutorial(); }},
    };
    for (const Case& leaving : cases) {
        SCOPED_TRACE(leaving.name);
        // The framework has already called SetUp once, so each case first tears that state down
        // and builds its own. The last case is torn down by the framework. The counters are reset
        // before SetUp, since the new start event arrives during it.
        TearDown();
        events.clear();
        ends = 0;
        SetUp();
        leaving.leave(tutorial);
        // No frame has run since leaving, so the callback and the removal of the arrows must both
        // happen within the call itself.
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(events, (std::vector<std::string>{"TUTORIAL_STARTED"}));
        EXPECT_TRUE(tutorial->getArrows().empty());
    }
}

TEST_F(TutorialLayerTest, TheExitButtonIsOffAtTheLastStep) {
    // Checked with an assertion that stops the test, because front() on an empty list is
    // undefined.
    ASSERT_EQ(tutorial->getButtonsLayer()->getLeftButtons().size(), 1u);
    EXPECT_TRUE(tutorial->getButtonsLayer()->getLeftButtons().front()->getIsEnabled());
    for (Key key : {Key::Right, Key::Down, Key::Down, Key::Left})
        press(key);
    // With the button off, the final step is left by the closing tap or by stepping back, as the
    // other tests do.
    EXPECT_FALSE(tutorial->getButtonsLayer()->getLeftButtons().front()->getIsEnabled());
}

TEST_F(TutorialLayerTest, APostureChangeMidStepKeepsTheTilesAndRedrawsTheArrows) {
    press(Key::Right);
    const Cells stepOne = cells();
    tutorial->setOrientation(GAME::GO_LANDSCAPE);
    // Must come before settle(), as a single frame is enough to show the label again.
    EXPECT_FALSE(tutorial->getDescriptionLabel()->isVisible());  // laid out on the next frame
    settle();
    EXPECT_EQ(cells(), stepOne);
    EXPECT_EQ(tutorial->getArrows().size(), 4u);
    EXPECT_EQ(tutorial->getPlayground()->getRotation(), 90.f);
    EXPECT_EQ(tutorial->getDescriptionLabel()->getRotation(), 90.f);
    EXPECT_TRUE(tutorial->getDescriptionLabel()->isVisible());
    EXPECT_EQ(tutorial->getCurrentStep(), 1);
    // The same posture again changes nothing; back to portrait lays it out upright.
    tutorial->setOrientation(GAME::GO_LANDSCAPE);
    // No frame has run since the repeated call, so a label still visible proves that no new layout
    // was started; a real change would have hidden it as above.
    EXPECT_TRUE(tutorial->getDescriptionLabel()->isVisible());
    tutorial->setOrientation(GAME::GO_PORTRAIT);
    settle();
    EXPECT_EQ(tutorial->getPlayground()->getRotation(), 0.f);
    EXPECT_EQ(tutorial->getDescriptionLabel()->getRotation(), 0.f);
    // After two posture changes the script must still accept its move and merge the same tiles.
    press(Key::Down);
    EXPECT_EQ(cells(), (Cells{"4@3", "4@7", "8@0"}));
}

TEST_F(TutorialLayerTest, AWindowOfAnotherSizeLaysTheStepOutAgain) {
    press(Key::Right);
    const Cells stepOne = cells();
    engine::Director::getInstance()->setFrameSize(engine::Size(720.f, 1280.f));
    // Called by the test itself after resizing the window, so that the layer lays itself out for
    // the new size.
    tutorial->updateScreenSize();
    settle();
    // The board's centre follows the window: half of 720 is 360, and 512 is 0.4 of 1280.
    EXPECT_EQ(tutorial->getPlayground()->getPosition(), engine::Vec2(360.f, 512.f));
    // A height above 960 lies outside the old window, so the buttons can only have been placed for
    // the new one.
    EXPECT_GT(tutorial->getButtonsLayer()->getPositionY(), 960.f);
    EXPECT_EQ(cells(), stepOne);
    EXPECT_EQ(tutorial->getArrows().size(), 4u);
    EXPECT_EQ(tutorial->getCurrentStep(), 1);
    EXPECT_TRUE(tutorial->getDescriptionLabel()->isVisible());
}

}  // namespace
