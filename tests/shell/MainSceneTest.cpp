// The main layer in a running scene on the generated assets, with a temporary writable folder:
// which screen each name shows, a stored screen outside the table, postures against the
// orientation support, keys, slides of an added screen and input switched off while they run.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/Playground.h"
#include "board/PlaygroundTile.h"
#include "challenges/ChallengeHighscoreLayer.h"
#include "core/Config.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/TextureCache.h"
#include "menus/MMChallenges.h"
#include "menus/MainMenu.h"
#include "modes/GameClassicLayer.h"
#include "modes/GameLayer.h"
#include "modes/GameOverLayer.h"
#include "modes/GameSurvivalLayer.h"
#include "modes/RootGameLayer.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/ScoreMessage.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "shell/MainScene.h"
#include "support/GameAssets.h"
#include "tournament/MultiplayerClassicLayer.h"
#include "tournament/MultiplayerSurvivalLayer.h"
#include "tutorial/TutorialLayer.h"
#include "widgets/Background.h"

namespace {

// One simulated step. Waits are counted in these: frames(30) is 0.5 s of game time however fast
// the test runs.
constexpr float kFrame = 1.f / 60.f;

// Gives each test a main layer in a running scene with fixed assets, window size and random seed.
// A test calls start, acts on the layer, and steps time with frames. Some effects are due at once
// and others only after a slide, so where frames is called is part of what a test checks.
class MainSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        // The width of 540 is where the slide positions of 540 and -540 in the tests below come
        // from.
        engine::Director::getInstance()->setFrameSize(engine::Size(540.f, 960.f));
        GlobalSettings::getInstance()->setGameOrientationSupportType(GAME_SETTINGS::ORIENTATION_AUTO);
        // The same starting tiles every run: some tests make a move that an unlucky start refuses.
        engine::Random::set(std::make_unique<engine::SeededRandom>(7u));
        // These tests start past the tutorial a first start shows (the tutorial suite covers it).
        (void)GlobalSettings::getInstance()->getIsNeedToShowTutorial();
    }
    // Input goes back on first, since a test may end during a slide that had switched it off. The
    // audio engine and the random source are global and are dropped so that the next test starts
    // without them.
    void TearDown() override {
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        engine::Director::destroyInstance();
        engine::AudioEngine::setInstance(nullptr);
        engine::Random::set(nullptr);
    }
    // Can be called again after the director was destroyed, which is how tests get a second fresh
    // start. The result is null when the layer cannot be made, and then no scene is run.
    MainScene* start() {
        scene = engine::Scene::create();
        main = MainScene::create();
        if (main == nullptr)
            return nullptr;
        scene->addChild(main);
        engine::Director::getInstance()->runWithScene(scene);
        frames(2);
        return main;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }
    // "level@cell" of every tile on the shown board, in cell order.
    static std::vector<std::string> board(const MainScene* layer) {
        // A level 2 tile on cell 5 becomes "2@5". The texts are sorted, so two boards compare
        // equal when the same levels stand on the same cells, whatever order the playground lists
        // its tiles in. A screen without a board gives an empty list.
        std::vector<std::string> tiles;
        const auto* classic = dynamic_cast<GameClassicLayer*>(layer->getGameLayer());
        if (classic == nullptr || classic->getPlayground() == nullptr)
            return tiles;
        for (const PlaygroundTile* tile : classic->getPlayground()->getTiles())
            tiles.push_back(std::to_string(tile->getCurrentLevel()) + "@" +
                            std::to_string(tile->getPlaygroundIndex()));
        std::sort(tiles.begin(), tiles.end());
        return tiles;
    }
    // An empty key stands for no game screen at all.
    static std::string shownKey(const MainScene* layer) {
        return layer->getGameLayer() != nullptr ? layer->getGameLayer()->getGameKey() : "";
    }

    engine::Scene* scene = nullptr;  // weak: the director runs it
    MainScene* main = nullptr;       // weak: the scene retains it
};

TEST_F(MainSceneTest, EveryNameShowsItsScreenAndOthersShowClassic4x4) {
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
    // The names 9, -1 and 12 match no screen and must fall back to classic 4x4. They are kept as
    // int and cast at the call, because the enum has no names for them.
    const struct {
        int name;
        const char* key;
        const char* screen;
        int cells;
    } cases[] = {{GAME::PRACTICE_4X4, "practice4x4", "GameWithUndoLayer", 16},
                 {GAME::XTILE_4X4, "xtile4x4", "GameXTileLayer", 16},
                 {GAME::SURVIVAL_4X4, "survival4x4", "GameSurvivalLayer", 16},
                 {GAME::PRACTICE_5X5, "practice5x5", "GameWithUndoLayer", 25},
                 {GAME::XTILE_5X5, "xtile5x5", "GameXTileLayer", 25},
                 {GAME::SURVIVAL_5X5, "survival5x5", "GameSurvivalLayer", 25},
                 {GAME::CLASSIC_5X5, "classic5x5", "GameClassicLayer", 25},
                 {GAME::CLASSIC_4X4, "classic4x4", "GameClassicLayer", 16},
                 {9, "classic4x4", "GameClassicLayer", 16},
                 {-1, "classic4x4", "GameClassicLayer", 16},
                 {12, "classic4x4", "GameClassicLayer", 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main->setGameLayer(static_cast<GAME::GameLayerNames>(c.name));
        EXPECT_EQ(shownKey(main), c.key);
        EXPECT_STREQ(main->getGameLayer()->getDescription(), c.screen);
        // Each of the listed screens must be a kind of GameClassicLayer, so this cast also gives
        // access to the board of the practice, xtile and survival ones.
        const auto* classic = dynamic_cast<GameClassicLayer*>(main->getGameLayer());
        ASSERT_NE(classic, nullptr);
        ASSERT_NE(classic->getPlayground(), nullptr);
        EXPECT_EQ(classic->getPlayground()->getRowCount() * classic->getPlayground()->getColumnCount(),
                  c.cells);
        // The menu keeps its own reference to the game screen; if it were not renewed with each
        // change, the menu would act on a screen that has been replaced.
        EXPECT_EQ(main->getMenu()->getGameLayer(), main->getGameLayer());
        EXPECT_EQ(main->getGameLayer()->getParent(), main);
    }
    // The last name asked for was 12, yet the recorded name is that of the screen really shown.
    EXPECT_EQ(main->getCurrentGameLayerName(), GAME::CLASSIC_4X4);
}

TEST_F(MainSceneTest, AStoredScreenOutsideTheTableOpensPractice4x4) {
    // Stored before start because the main layer picks its first screen from this value as it
    // comes up. The fallback differs from the one in setGameLayer: here 12 gives practice 4x4,
    // there classic 4x4.
    SaveController::getInstance()->setInt(12, "lastGamelayer");
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(main->getCurrentGameLayerName(), GAME::PRACTICE_4X4);
    // The corrected name is written back, so the bad value does not return at the next start.
    EXPECT_EQ(SaveController::getInstance()->getInt("lastGamelayer"), GAME::PRACTICE_4X4);
}

TEST_F(MainSceneTest, PosturesFollowTheOrientationSupport) {
    ASSERT_NE(start(), nullptr);
    // The rows run in order on one layer, and the last two depend on it. The fourth row leaves
    // portrait applied; portrait support then refuses posture 3 and landscape support refuses
    // posture 1, so both still expect portrait with no turn. Flipped postures turn the whole layer
    // by 180 degrees.
    const struct {
        GAME_SETTINGS::GAME_ORIENTATION_SUPPORT_TYPE support;
        int posture;
        GAME::GameOrientation applied;
        float turn;
    } cases[] = {
        {GAME_SETTINGS::ORIENTATION_AUTO, 3, GAME::GO_LANDSCAPE, 0.f},
        {GAME_SETTINGS::ORIENTATION_AUTO, 2, GAME::GO_LANDSCAPE_FLIPPED, 180.f},
        {GAME_SETTINGS::ORIENTATION_AUTO, 1, GAME::GO_PORTRAIT_FLIPPED, 180.f},
        {GAME_SETTINGS::ORIENTATION_AUTO, 0, GAME::GO_PORTRAIT, 0.f},
        {GAME_SETTINGS::ORIENTATION_PORTRAIT, 3, GAME::GO_PORTRAIT, 0.f},  // recorded, not applied
        {GAME_SETTINGS::ORIENTATION_LANDSCAPE, 1, GAME::GO_PORTRAIT, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posture);
        GlobalSettings::getInstance()->setGameOrientationSupportType(c.support);
        MainScene::setDeviceOrientation(c.posture);
        frames(1);  // handed over at the next frame step
        // The posture is recorded even when the support setting keeps it from being applied; the
        // step back to Auto below needs that record.
        EXPECT_EQ(main->getRealGameOrientation(), c.posture);
        EXPECT_EQ(main->getGameOrientation(), c.applied);
        EXPECT_EQ(main->getRotation(), c.turn);
        EXPECT_EQ(main->getGameLayer()->getLayerOrientation(), c.applied);
    }
    // Support back to Auto: the recorded posture is applied.
    GlobalSettings::getInstance()->setGameOrientationSupportType(GAME_SETTINGS::ORIENTATION_AUTO);
    // The last row recorded posture 1, so the flipped portrait that was refused then is applied
    // now without a new report from the device.
    main->updateOrientation();
    EXPECT_EQ(main->getGameOrientation(), GAME::GO_PORTRAIT_FLIPPED);
    // Outside 0..3: nothing recorded, the last posture applied again.
    MainScene::setDeviceOrientation(9);
    frames(1);
    EXPECT_EQ(main->getRealGameOrientation(), GAME::GO_PORTRAIT_FLIPPED);
}

TEST_F(MainSceneTest, MenuKeyOpensAndClosesTheMenu) {
    ASSERT_NE(start(), nullptr);
    // The key is a toggle and acts at once: no frame runs before the checks. While the menu is
    // open the game must be disabled, or input would reach the board beneath it.
    main->keyMenuClick();
    EXPECT_TRUE(main->getMenu()->isVisible());
    EXPECT_FALSE(main->getGameLayer()->getIsGameLayerEnabled());
    main->keyMenuClick();
    EXPECT_FALSE(main->getMenu()->isVisible());
    EXPECT_TRUE(main->getGameLayer()->getIsGameLayerEnabled());
}

// The menu opened over a finished game's panel (lost, won, out of time) draws alone: none of the
// panel's texts stays drawn through the menu's card or beside it.
TEST_F(MainSceneTest, TheMenuOverAFinishedGameLeavesNoneOfThePanelsTextsDrawn) {
    // Whether `node` is drawn: in the running scene, it and every node above it shown, and not
    // faded out.
    const auto drawn = [](const engine::Node* node) {
        // The loop climbs to the topmost node and fails on a hidden one on the way. That last node
        // must be the running scene, so a panel that was taken out of the scene counts as not
        // drawn even if its own flags still say visible.
        if (node->getDisplayedOpacity() == 0)
            return false;
        for (; node->getParent() != nullptr; node = node->getParent())
            if (!node->isVisible())
                return false;
        return node == engine::Director::getInstance()->getRunningScene();
    };
    // The panel's labels that a player reads while it shows.
    const std::function<void(const engine::Node*, std::vector<const engine::Node*>&)> labels =
        [&](const engine::Node* node, std::vector<const engine::Node*>& out) {
            // Collects only labels that have text and are drawn at this moment. The function is
            // held in a std::function because it calls itself by name for the children.
            if (const auto* label = dynamic_cast<const engine::LabelBMFont*>(node))
                if (!label->getString().empty() && drawn(label))
                    out.push_back(label);
            for (const engine::Node* child : node->getChildren())
                labels(child, out);
        };
    // Each entry brings a game to one of its ends by calling the screen directly, so no long
    // series of moves is needed. Survival is used for the time limit.
    const struct {
        const char* name;
        std::function<void(MainScene&)> finish;
    } kEnds[] = {
        {"lost",
         [](MainScene& m) {
             m.setGameLayer(GAME::CLASSIC_4X4);
             dynamic_cast<GameClassicLayer&>(*m.getGameLayer()).showGameOver();
         }},
        {"won",
         [](MainScene& m) {
             m.setGameLayer(GAME::CLASSIC_4X4);
             dynamic_cast<GameClassicLayer&>(*m.getGameLayer()).gameWon();
         }},
        {"out of time",
         [](MainScene& m) {
             m.setGameLayer(GAME::SURVIVAL_4X4);
             dynamic_cast<GameSurvivalLayer&>(*m.getGameLayer()).timeOut();
         }},
    };
    for (const auto& end : kEnds) {
        SCOPED_TRACE(end.name);
        // Drops the scene of the previous end. The new director knows no window size, so it has to
        // be set again before start.
        engine::Director::destroyInstance();
        engine::Director::getInstance()->setFrameSize(engine::Size(540.f, 960.f));
        ASSERT_NE(start(), nullptr);
        end.finish(*main);
        // Two seconds of game time, so that the panel has arrived before its texts are collected.
        frames(120);
        // The game-over panel, or the alert a won game shows (the menu key dismisses that first).
        RootGameLayer* game = main->getGameLayer();
        // The alert is looked for first because it is what covers a won game; the other two ends
        // show the game-over layer.
        engine::Node* cover = game->getChildByTag(RootGameLayer::kAlertTag);
        if (cover == nullptr)
            cover = game->getGameOverLayer();
        ASSERT_NE(cover, nullptr);
        std::vector<const engine::Node*> shown;
        labels(cover, shown);
        // With an empty list the loop at the end would check nothing and pass.
        ASSERT_FALSE(shown.empty()) << "the panel shows no text";
        const engine::RefPtr<engine::Node> kept(cover);  // an alert leaves the screen
        // A lost game needs one press. A won one needs two: the first dismisses the alert and the
        // second opens the menu. The labels are held as bare pointers, which stay valid because
        // the cover that owns them is kept.
        for (int presses = 0; presses < 2 && !main->getMenu()->isVisible(); ++presses)
            main->keyMenuClick();
        ASSERT_TRUE(main->getMenu()->isVisible());
        // Checked as soon as the menu is open and again a second later, so a text that lingers at
        // first and one that comes back afterwards are both caught.
        for (const int settle : {0, 60}) {
            frames(settle);
            for (const engine::Node* label : shown)
                EXPECT_FALSE(drawn(label))
                    << "\"" << dynamic_cast<const engine::LabelBMFont*>(label)->getString()
                    << "\" drawn with the menu open";
        }
    }
}

// WASD moves the board as the arrows do, and U / the edit undo take the move back like the undo
// button; neither reaches the board while the menu covers it.
TEST_F(MainSceneTest, LetterKeysMoveAndUndoLikeTheArrowsAndTheUndoButton) {
    ASSERT_NE(start(), nullptr);
    // This mode has an undo, which the test needs to take each move back.
    main->setGameLayer(GAME::PRACTICE_4X4);
    frames(2);
    engine::EventDispatcher& keys = *engine::Director::getInstance()->getEventDispatcher();
    // Sends a press and its release, then waits 40 frames so that the move has ended before the
    // board is read.
    const auto press = [&](engine::KeyCode code) {
        keys.dispatchKeyEvent(code, true);
        keys.dispatchKeyEvent(code, false);
        frames(40);
    };
    // The two undo keys take turns over the four directions, so each is used with two of them.
    const struct {
        engine::KeyCode letter;
        engine::KeyCode arrow;
        engine::KeyCode undo;
    } cases[] = {{engine::KeyCode::KEY_W, engine::KeyCode::UP_ARROW, engine::KeyCode::KEY_U},
                 {engine::KeyCode::KEY_A, engine::KeyCode::LEFT_ARROW, engine::KeyCode::UNDO},
                 {engine::KeyCode::KEY_S, engine::KeyCode::DOWN_ARROW, engine::KeyCode::KEY_U},
                 {engine::KeyCode::KEY_D, engine::KeyCode::RIGHT_ARROW, engine::KeyCode::UNDO}};
    int moved = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.letter));
        const auto before = board(main);
        // A move brings a new tile at a random place. The same seed is set before the letter and
        // before the arrow, so both moves bring the same tile and the boards can be compared
        // whole.
        engine::Random::set(std::make_unique<engine::SeededRandom>(11u));
        press(c.letter);
        const auto byLetter = board(main);
        if (byLetter == before)
            continue;  // this direction moves nothing on this board
        ++moved;
        // The undo restores the board the letter started from, so the arrow then plays from the
        // same position.
        press(c.undo);
        EXPECT_EQ(board(main), before);
        engine::Random::set(std::make_unique<engine::SeededRandom>(11u));
        press(c.arrow);
        EXPECT_EQ(board(main), byLetter);
    }
    // Directions that move nothing are skipped above; this makes sure that at least one was really
    // compared.
    EXPECT_GT(moved, 0);
    // With the menu open the keys do not reach the board.
    main->keyMenuClick();
    // Three keys that would move or undo follow, and the board must be the same after them.
    const auto covered = board(main);
    press(engine::KeyCode::KEY_D);
    press(engine::KeyCode::KEY_W);
    press(engine::KeyCode::KEY_U);
    EXPECT_EQ(board(main), covered);
}

TEST_F(MainSceneTest, AnAddedScreenSlidesInAndOutWithInputOffMeanwhile) {
    ASSERT_NE(start(), nullptr);
    // Held here too: the scene lets it go when it leaves, and the test still looks at it then.
    const engine::RefPtr<RootGameLayer> added(engine::makeAutoreleased<RootGameLayer>());
    ASSERT_NE(added.get(), nullptr);
    // The caller adds the screen to the layer; the push only slides it, so it has to be a child
    // already.
    main->addChild(added.get(), MainScene::kAddedLayerZ);
    int arrived = 0;
    main->pushAddedGameLayer(
        added.get(), [&arrived] { ++arrived; }, true);
    // Input goes off in the call itself, not at the next frame, so no touch can get in before the
    // slide. The new screen waits one window width to the right, at 540.
    EXPECT_FALSE(main->isTouchEnabled());
    EXPECT_EQ(added->getPositionX(), 540.f);
    frames(30);  // 0.5 s
    EXPECT_TRUE(main->isTouchEnabled());
    // The callback runs once, at the end of the slide. The game has left to the other side by then
    // and is hidden, so it is not drawn under the new screen.
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(added->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_FALSE(main->getGameLayer()->isVisible());
    EXPECT_EQ(main->getGameLayer()->getPositionX(), -540.f);

    // The pop is the reverse: input is off until the slide ends, then the added screen leaves the
    // scene and the game stands at the origin again.
    main->popAddedGameLayer(added.get(), nullptr, true, true);
    EXPECT_FALSE(main->isTouchEnabled());
    frames(30);
    EXPECT_TRUE(main->isTouchEnabled());
    EXPECT_EQ(added->getParent(), nullptr);
    EXPECT_TRUE(main->getGameLayer()->isVisible());
    EXPECT_EQ(main->getGameLayer()->getPosition(), engine::Vec2(0.f, 0.f));
}

TEST_F(MainSceneTest, PoppingDuringThePushEndsBothAtOnce) {
    ASSERT_NE(start(), nullptr);
    // Held here too: the scene lets it go when it leaves, and the test still looks at it then.
    const engine::RefPtr<RootGameLayer> added(engine::makeAutoreleased<RootGameLayer>());
    ASSERT_NE(added.get(), nullptr);
    main->addChild(added.get(), MainScene::kAddedLayerZ);
    main->pushAddedGameLayer(added.get(), nullptr, false);
    // Five frames are about 0.08 s of a slide that needs up to 0.5 s, so the pop comes while the
    // push is still moving.
    frames(5);
    main->popAddedGameLayer(added.get(), nullptr, false, false);
    // No frame runs after the pop, so both slides must have been brought to their end within the
    // call. Input has to be on again too: the push that switched it off will not finish any more.
    EXPECT_TRUE(main->isTouchEnabled());
    EXPECT_EQ(added->getParent(), nullptr);
    EXPECT_TRUE(main->getGameLayer()->isVisible());
    EXPECT_EQ(main->getGameLayer()->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_FALSE(main->getMenu()->isVisible());
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
}

TEST_F(MainSceneTest, AChallengeSlidesInOverTheGameAndLeavesBackToTheMenu) {
    ASSERT_NE(start(), nullptr);
    // A level that does not exist must leave the main layer as it was, with no half-opened
    // challenge.
    main->startHighscoreChallengeGame(15);  // no such level
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
    EXPECT_EQ(main->getChallengeLayer(), nullptr);

    // The challenges page is opened first because leaving the challenge has to lead back to it.
    main->getMenu()->openChallenges();
    main->startHighscoreChallengeGame(0);
    auto* challenge = dynamic_cast<ChallengeHighscoreLayer*>(main->getChallengeLayer());
    ASSERT_NE(challenge, nullptr);
    const engine::RefPtr<RootGameLayer> held(challenge);  // looked at after it leaves
    // The status changes with the call, before the slide has run, so keys pressed meanwhile
    // already belong to the challenge.
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_CHALLENGE);
    frames(30);
    // Arrived: the level started, the menu and the game are out of the way and take no touches.
    EXPECT_EQ(challenge->getPosition(), engine::Vec2(0.f, 0.f));
    // The level begins only on arrival: two starting tiles are on the board and all ten moves are
    // left.
    EXPECT_EQ(challenge->getPlayground()->getTiles().size(), 2u);
    EXPECT_EQ(challenge->getUpperLayer()->getNumberOfMoves(), 10u);
    EXPECT_FALSE(main->getMenu()->isVisible());
    EXPECT_FALSE(main->getGameLayer()->isVisible());

    // The back key asks before leaving; the menu key then closes the question.
    main->keyBackClick();
    EXPECT_TRUE(challenge->isAlertVisible());
    main->keyMenuClick();
    // The menu key answers the open question by closing it, and the level goes on: it neither
    // leaves the challenge nor opens the menu.
    EXPECT_FALSE(challenge->isAlertVisible());
    EXPECT_TRUE(challenge->getIsGameLayerEnabled());

    challenge->exit();
    // The status and the pointer are cleared at once, while the screen itself stays in the scene
    // until its slide out is over. Code that runs in between must not expect to find it through
    // getChallengeLayer.
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
    EXPECT_EQ(main->getChallengeLayer(), nullptr);
    frames(30);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_TRUE(main->getMenu()->isVisible());
    ASSERT_NE(main->getMenu()->getChallengesPage(), nullptr);
    EXPECT_TRUE(main->getMenu()->getChallengesPage()->isVisible());
}

TEST_F(MainSceneTest, StyleSwitchRestylesTheScreenInPlaceWithInputOffUntilDone) {
    ASSERT_NE(start(), nullptr);
    // Turns played since the last save point live only in memory: the restyled screen still shows them.
    const std::vector<std::string> fresh = board(main);
    // Left and down may both move nothing on some boards, so the pair is repeated, at most four
    // times, until the board differs from the fresh one.
    for (int i = 0; i < 4 && board(main) == fresh; ++i) {
        main->keyMoveLeft();
        frames(30);
        main->keyMoveDown();
        frames(30);
    }
    const std::vector<std::string> played = board(main);
    ASSERT_NE(played, fresh);
    // The reference keeps the old screen alive. Without it a new screen could be given the same
    // address, and the comparison of pointers below would prove nothing.
    const engine::RefPtr<GameLayer> before(main->getGameLayer());
    main->setStyle(Styles::NIGHT);
    // Input is off from the call until the restyle is done, which takes no more than two frames.
    EXPECT_FALSE(main->isTouchEnabled());
    frames(2);
    EXPECT_TRUE(main->isTouchEnabled());
    // A style switch must keep the very same screen object, because turns that were not saved
    // exist only in it.
    EXPECT_EQ(main->getGameLayer(), before.get());
    EXPECT_EQ(before->getParent(), main);
    EXPECT_EQ(board(main), played);
    main->setStyle(Styles::DAY);
    frames(2);
    EXPECT_EQ(board(main), played);
}

TEST_F(MainSceneTest, AResizedWindowLaysTheMainPositionOutAgainAndKeepsTheGame) {
    ASSERT_NE(start(), nullptr);
    // One move and an open menu give the resize something to carry over: a changed board and a
    // disabled game.
    main->keyMoveLeft();
    frames(30);
    main->keyMenuClick();  // the menu stays open over the resized screen
    frames(20);
    const std::vector<std::string> played = board(main);
    const engine::RefPtr<GameLayer> before(main->getGameLayer());
    // The first size comes twice, so a repeated report of an unchanged window must do no harm
    // either. The third is narrower and has another shape.
    const struct {
        float width;
        float height;
    } sizes[] = {{720.f, 1280.f}, {720.f, 1280.f}, {400.f, 900.f}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        engine::Director::getInstance()->setFrameSize(engine::Size(size.width, size.height));
        // Changing the director's frame size does not lay out anything by itself; this call makes
        // the main layer take up the new size.
        main->updateScreenSize();
        frames(2);
        const engine::Size window = engine::Director::getInstance()->getWinSize();
        EXPECT_EQ(main->getMainPosition().size, window);
        EXPECT_EQ(main->getContentSize(), window);
        EXPECT_EQ(main->getBackground()->getContentSize(), window);
        EXPECT_EQ(main->getBackground()->getParent(), main);
        ASSERT_NE(main->getGameLayer(), nullptr);
        EXPECT_EQ(main->getGameLayer()->getContentSize(), window);
        // The tiles must survive although the screen object is replaced, so the game has to be
        // handed from the old screen to the new one.
        EXPECT_EQ(board(main), played);
        EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
        // The open menu keeps the game disabled and its panel lies over the new board.
        EXPECT_TRUE(main->getMenu()->isVisible());
        EXPECT_FALSE(main->getGameLayer()->getIsGameLayerEnabled());
        EXPECT_EQ(main->getMenu()->getPanel()->getPosition(),
                  main->getGameLayer()->getMainPlaygroundRect().origin);
    }
    // Unlike a style switch, a resize builds a new screen. The held reference keeps the old
    // address from being reused, and the old screen must have left the scene.
    EXPECT_NE(main->getGameLayer(), before.get());
    EXPECT_EQ(before->getParent(), nullptr);
}

// The window is the device: resizing it to wider than tall (the posture follows the shape, as the
// desktop host reports it) lays the game out again at once with the board and its column side by
// side, nothing turned, and back to stacked when it is taller again; the menu's panel follows.
TEST_F(MainSceneTest, ResizingToAWideWindowLaysTheGameOutSideBySideAndBack) {
    ASSERT_NE(start(), nullptr);
    // The menu is closed first so that the game is what the layout checks look at.
    if (main->getMenu()->isVisible()) {
        main->keyMenuClick();
        frames(30);
    }
    const std::vector<std::string> tiles = board(main);
    // Posture 3 goes with the wide windows and 0 with the tall one. The middle row returns to a
    // stacked layout, and the last goes wide again at another size, so both directions of the
    // change are covered.
    const struct {
        float width;
        float height;
        int posture;
        bool sideBySide;
    } windows[] = {{1280.f, 720.f, 3, true}, {540.f, 960.f, 0, false}, {1920.f, 1080.f, 3, true}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.width);
        engine::Director::getInstance()->setFrameSize(engine::Size(window.width, window.height));
        main->updateScreenSize();
        MainScene::setDeviceOrientation(window.posture);
        frames(30);
        auto* game = dynamic_cast<GameClassicLayer*>(main->getGameLayer());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(board(main), tiles);
        // The window really is wide, so nothing may be turned to fit it: the layer, the tiles and
        // the button all stay upright.
        EXPECT_EQ(main->getRotation(), 0.f);
        EXPECT_EQ(game->getPlayground()->getTileRotation(), 0.f);
        EXPECT_EQ(game->getRestartButton()->getRotation(), 0.f);
        const engine::Vec2 boardAt = game->getPlayground()->getPosition();
        const engine::Vec2 restartAt = game->getRestartButton()->getPosition();
        if (window.sideBySide) {
            // Side by side, the middle of the board lies in the left half, and the button stands
            // beyond the board's right edge, which is its middle plus half its width.
            EXPECT_LT(boardAt.x, window.width / 2.f);
            EXPECT_GT(restartAt.x, boardAt.x + game->getPlayground()->getPlaygroundSize().width / 2.f);
        } else {
            // Stacked, the board is centred, at 270 in a window of 540, and the button lies above
            // its top edge, since y grows upwards.
            EXPECT_FLOAT_EQ(boardAt.x, window.width / 2.f);
            EXPECT_GT(restartAt.y, boardAt.y + game->getPlayground()->getPlaygroundSize().height / 2.f);
        }
        EXPECT_EQ(main->getMenu()->getPanel()->getPosition(), game->getMainPlaygroundRect().origin);
    }
}

// A live resize lays the game out as a start at the same size does: the board, the restart
// button and the zoom button (bottom-right upright, bottom-left side by side) stand alike.
TEST_F(MainSceneTest, ALiveResizeLaysTheGameOutAsAFreshStartAtThatSize) {
    // The parts of a layout that are compared between the resized game and the freshly started
    // one.
    struct Layout {
        engine::Vec2 board;
        float boardScale = 0.f;
        engine::Vec2 restart;
        std::vector<engine::Vec2> shownZoom;  // the zoom buttons shown
    };
    const auto layoutOf = [this] {
        Layout layout;
        // Without a game screen the layout stays empty, and the check for exactly one zoom button
        // then fails instead of comparing two empty layouts.
        auto* game = dynamic_cast<GameClassicLayer*>(main->getGameLayer());
        if (game == nullptr)
            return layout;
        layout.board = game->getPlayground()->getPosition();
        layout.boardScale = game->getPlayground()->getScale();
        layout.restart = game->getRestartButton()->getPosition();
        for (const auto& button : game->getResizeButtons())
            if (button->isVisible())
                layout.shownZoom.push_back(button->getPosition());
        return layout;
    };
    // 700 by 800 is nearly square yet upright, so its zoom button belongs on the right; the wide
    // window has it on the left.
    const struct {
        float width, height;
        int posture;
        bool zoomOnTheLeft;
    } windows[] = {{700.f, 800.f, 0, false}, {1280.f, 720.f, 3, true}};
    for (const auto& window : windows) {
        SCOPED_TRACE(window.width);
        engine::Director::destroyInstance();
        engine::Director::getInstance()->setFrameSize(engine::Size(540.f, 960.f));
        // The posture can be set with no main layer in place, so the one from the previous round
        // is put back to 0 before the next start.
        MainScene::setDeviceOrientation(0);
        ASSERT_NE(start(), nullptr);
        if (main->getMenu()->isVisible()) {
            main->keyMenuClick();
            frames(30);
        }
        engine::Director::getInstance()->setFrameSize(engine::Size(window.width, window.height));
        main->updateScreenSize();
        MainScene::setDeviceOrientation(window.posture);
        frames(30);
        const Layout live = layoutOf();

        // Second half of the comparison: everything is thrown away and started with the target
        // size and posture already set, so no resize is involved.
        engine::Director::destroyInstance();
        engine::Director::getInstance()->setFrameSize(engine::Size(window.width, window.height));
        MainScene::setDeviceOrientation(window.posture);
        ASSERT_NE(start(), nullptr);
        if (main->getMenu()->isVisible()) {
            main->keyMenuClick();
            frames(30);
        }
        frames(30);
        const Layout fresh = layoutOf();

        // The fresh start is checked on its own first; if its layout were wrong, agreement with
        // the live one would mean little.
        ASSERT_EQ(fresh.shownZoom.size(), 1u) << "one zoom button shows";
        EXPECT_EQ(fresh.shownZoom[0].x < window.width / 2.f, window.zoomOnTheLeft);
        EXPECT_LT(fresh.shownZoom[0].y, window.height / 4.f) << "in a bottom corner";
        ASSERT_EQ(live.shownZoom.size(), fresh.shownZoom.size());
        EXPECT_EQ(live.shownZoom[0], fresh.shownZoom[0]);
        EXPECT_EQ(live.board, fresh.board);
        EXPECT_FLOAT_EQ(live.boardScale, fresh.boardScale);
        EXPECT_EQ(live.restart, fresh.restart);
    }
}

// --- the tutorial's entry points ----------------------------------------------------------------------

class MainSceneTutorialTest : public MainSceneTest {
protected:
    // The shown game with the menu closed and one turn played, so there is a board, a score and
    // an undo list to keep.
    GameClassicLayer* playedGame() {
        // Returns null if any step fails, so a test has to check the result. The pointer is not
        // owned: it is good as long as the main layer keeps this screen.
        if (start() == nullptr)
            return nullptr;
        if (main->getMenu()->isVisible()) {
            main->keyMenuClick();
            frames(30);
        }
        auto* game = dynamic_cast<GameClassicLayer*>(main->getGameLayer());
        if (game == nullptr)
            return nullptr;
        // Three directions are tried because a single one may move nothing on the starting board.
        for (auto move : {&MainScene::keyMoveLeft, &MainScene::keyMoveDown, &MainScene::keyMoveRight}) {
            (main->*move)();
            frames(20);
        }
        return game;
    }
    // The length of the list of turns, which grows with play and so shows whether the undo history
    // was kept.
    static std::size_t turnsOf(const GameClassicLayer* game) {
        return game->getPlayground()->getPlaygroundTurns().size();
    }
};

TEST_F(MainSceneTutorialTest, TheTutorialButtonSlidesItInAndLeavingReturnsTheSameGame) {
    GameClassicLayer* game = playedGame();
    ASSERT_NE(game, nullptr);
    const std::vector<std::string> tiles = board(main);
    const int score = game->getUpperLayer()->getScore();
    const std::size_t turns = turnsOf(game);
    // With no turn played, the later comparison of histories would hold even if the list had been
    // lost.
    ASSERT_GT(turns, 0u);

    // The tutorial button is the bar's left one.
    ASSERT_FALSE(game->getButtonsLayer()->getLeftButtons().empty());
    // Activating the button runs its action as a tap would, so the wiring from the button to the
    // main layer is tested as well.
    game->getButtonsLayer()->getLeftButtons().front()->activate();
    ASSERT_EQ(main->getStatus(), MainScene::STATUS_TUTORIAL);
    ASSERT_NE(main->getTutorialLayer(), nullptr);
    EXPECT_FALSE(main->isTouchEnabled());
    EXPECT_EQ(main->getTutorialLayer()->getPositionX(), -540.f);  // from the left
    frames(30);
    EXPECT_TRUE(main->isTouchEnabled());
    EXPECT_EQ(main->getTutorialLayer()->getPosition(), engine::Vec2(0.f, 0.f));
    // The game is hidden and disabled but not removed; the test goes on using the same pointer
    // when it returns.
    EXPECT_FALSE(game->isVisible());
    EXPECT_FALSE(game->getIsGameLayerEnabled());

    // Keys go to the tutorial: a right move is its first step, back goes one step back, and back
    // at step 0 leaves.
    main->keyMoveRight();
    frames(20);
    EXPECT_EQ(main->getTutorialLayer()->getCurrentStep(), 1);
    main->keyBackClick();
    frames(20);
    EXPECT_EQ(main->getTutorialLayer()->getCurrentStep(), 0);
    main->keyBackClick();
    // Leaving clears the status and the tutorial pointer at once; only the slide back needs the
    // frames that follow.
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
    EXPECT_EQ(main->getTutorialLayer(), nullptr);
    frames(30);
    EXPECT_TRUE(main->isTouchEnabled());
    EXPECT_TRUE(game->isVisible());
    EXPECT_TRUE(game->getIsGameLayerEnabled());
    EXPECT_FALSE(main->getMenu()->isVisible());
    EXPECT_EQ(game->getPosition(), engine::Vec2(0.f, 0.f));
    // Board, score and history are compared with the values from before, which shows that the
    // tutorial was played on a board of its own.
    EXPECT_EQ(board(main), tiles);
    EXPECT_EQ(game->getUpperLayer()->getScore(), score);
    EXPECT_EQ(turnsOf(game), turns);
}

TEST_F(MainSceneTutorialTest, TheMenuKeySkipsTheTutorialAndPosturesReachIt) {
    GameClassicLayer* game = playedGame();
    ASSERT_NE(game, nullptr);
    main->startTutorial();
    frames(30);
    ASSERT_NE(main->getTutorialLayer(), nullptr);
    // An orientation set while the tutorial is shown has to reach it as well as the game beneath.
    main->setOrientation(GAME::GO_LANDSCAPE);
    EXPECT_EQ(main->getTutorialLayer()->getLayerOrientation(), GAME::GO_LANDSCAPE);
    // The status is back to main at once, and the tutorial layer is gone by the time the slide has
    // ended.
    main->keyMenuClick();
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
    frames(30);
    EXPECT_EQ(main->getTutorialLayer(), nullptr);
    EXPECT_TRUE(game->getIsGameLayerEnabled());
    EXPECT_FALSE(main->getMenu()->isVisible()) << "the menu key only skipped the tutorial";
}

TEST_F(MainSceneTutorialTest, TheFirstStartPutsTheTutorialInPlaceWithoutASlide) {
    ASSERT_NE(start(), nullptr);
    // There is no slide here, so no frame is needed: the tutorial stands at the origin, input
    // stays on, and the game waits disabled one window width to the right.
    main->startTutorialDirectly();
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_TUTORIAL);
    ASSERT_NE(main->getTutorialLayer(), nullptr);
    EXPECT_EQ(main->getTutorialLayer()->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_TRUE(main->isTouchEnabled());
    EXPECT_EQ(main->getGameLayer()->getPosition(), engine::Vec2(540.f, 0.f));
    EXPECT_FALSE(main->getGameLayer()->getIsGameLayerEnabled());
    // The exit button leaves for the game.
    main->getTutorialLayer()->getButtonsLayer()->getLeftButtons().front()->activate();
    frames(30);
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
    // The way out does slide, and it must bring the game back from 540 to the origin and enable
    // it.
    EXPECT_EQ(main->getGameLayer()->getPosition(), engine::Vec2(0.f, 0.f));
    EXPECT_TRUE(main->getGameLayer()->getIsGameLayerEnabled());
}

TEST_F(MainSceneTest, TournamentStartsPickTheScreenByIdAndTheEndRemovesIt) {
    ASSERT_NE(start(), nullptr);
    auto* center = engine::NotificationCenter::getInstance();
    // Starts a tournament the way the service does, by posting a notification, with one rival in
    // the list. The data object lives only until this function returns, after the post.
    auto startWith = [&](const std::string& uuid) {
        auto data = nextpeer::TournamentStartData::make();
        data->tournamentUuid = uuid;
        data->players.push_back({"Ada", "bot-1", "", true});
        center->postNotification(nextpeer::Nextpeer::kTournamentStarted, data.get());
    };
    // An id that is not configured must be ignored: no screen is added and the status stays.
    startWith("XYZ000000000000000009");  // neither configured id
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
    EXPECT_EQ(main->getMultiplayerLayer(), nullptr);

    struct Case {
        std::string id;
        bool survival;
    };
    // Both ids come from the configuration, so the test follows whatever is set there.
    const Case cases[] = {{Config::getInstance().getTournamentClassicId(), false},
                          {Config::getInstance().getTournamentSurvivalId(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        startWith(c.id);
        auto* screen = dynamic_cast<MultiplayerClassicLayer*>(main->getMultiplayerLayer());
        ASSERT_NE(screen, nullptr);
        // The survival screen is a kind of the classic one, so the cast above succeeds for both
        // ids; this second cast tells them apart.
        EXPECT_EQ(dynamic_cast<MultiplayerSurvivalLayer*>(screen) != nullptr, c.survival);
        EXPECT_EQ(main->getStatus(), MainScene::STATUS_MULTIPLAYER);
        frames(30);  // slid in: the game has started
        EXPECT_EQ(screen->getPosition(), engine::Vec2(0.f, 0.f));
        EXPECT_EQ(screen->getPlayground()->getTiles().size(), 2u);
        EXPECT_FALSE(main->getGameLayer()->isVisible());

        // Packets reach the screen's header.
        auto packet = nextpeer::TournamentP2PData::make();
        packet->playerId = "bot-1";
        const auto bytes = ScoreMessage{64}.encode();
        packet->message.assign(bytes.begin(), bytes.end());
        center->postNotification(nextpeer::Nextpeer::kIncomingDataPacket, packet.get());
        // The packet names "bot-1", the rival from the start data, whose board is entry 1 in the
        // header. The 64 has gone through encoding and decoding on its way there.
        EXPECT_EQ(screen->getUpperLayer()->getBoards().at(1)->getPlayerScore(), 64u);

        // The server's closing notice takes the header's line for the rest of the tournament.
        EXPECT_NE(screen->getUpperLayer()->getDescriptionBox()->getString(),
                  std::string(" ") + MultiplayerClassicLayer::kServerClosingText);
        // The check before this shows that the line held another text, so the one found afterwards
        // really comes from the notice. The expected text has a leading space, which the header's
        // line carries.
        center->postNotification(nextpeer::Nextpeer::kServerClosing, nullptr);
        frames(2);
        EXPECT_EQ(screen->getUpperLayer()->getDescriptionBox()->getString(),
                  std::string(" ") + MultiplayerClassicLayer::kServerClosingText);

        // Back and menu keys ask the capitulation question and close it again.
        main->keyBackClick();
        EXPECT_TRUE(screen->isAlertVisible());
        main->keyMenuClick();
        EXPECT_FALSE(screen->isAlertVisible());

        // The end removes the screen within the post, so a reference is needed to look at it
        // afterwards.
        const engine::RefPtr<RootGameLayer> held(screen);
        center->postNotification(nextpeer::Nextpeer::kTournamentEnded);
        EXPECT_EQ(held->getParent(), nullptr) << "removed at once";
        EXPECT_EQ(main->getMultiplayerLayer(), nullptr);
        EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
        EXPECT_TRUE(main->getGameLayer()->isVisible());
        // No frame has run since the end was posted, so the game must be put back in its place
        // directly and not by a slide.
        EXPECT_EQ(main->getGameLayer()->getPosition(), engine::Vec2(0.f, 0.f));
    }
    center->postNotification(nextpeer::Nextpeer::kTournamentEnded);  // none shown: nothing happens
    EXPECT_EQ(main->getStatus(), MainScene::STATUS_MAIN);
}

// The single-player screen is rebuilt under an added screen by a style switch or a resize; the
// added screen stays the one the keys reach, and leaving it shows the rebuilt game again.
TEST_F(MainSceneTest, RebuildingTheGameUnderAnAddedScreenKeepsTheKeysOnThatScreen) {
    // A way to bring an added screen over the game, with the status that screen must hold through
    // each rebuild.
    struct Case {
        const char* name;
        int status;
        std::function<void(MainScene*)> open;
    };
    const Case cases[] = {
        {"challenge", MainScene::STATUS_CHALLENGE, [](MainScene* m) { m->startHighscoreChallengeGame(0); }},
        {"tournament", MainScene::STATUS_MULTIPLAYER,
         [](MainScene*) {
             auto data = nextpeer::TournamentStartData::make();
             data->tournamentUuid = Config::getInstance().getTournamentClassicId();
             data->players.push_back({"Ada", "bot-1", "", true});
             engine::NotificationCenter::getInstance()->postNotification(
                 nextpeer::Nextpeer::kTournamentStarted, data.get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start(), nullptr);
        c.open(main);
        frames(30);
        ASSERT_EQ(main->getStatus(), c.status);
        // The top of the stack of screens is the one that keys are sent to; the rebuilds below
        // must not put the new game screen above it.
        RootGameLayer* shown = main->getScreens().top()->layer;
        // Both actions are wrapped in std::function because the elements of a braced list in a
        // loop must share one type, and each lambda has its own.
        for (const auto& rebuild :
             {std::function<void()>([&] { main->setStyle(Styles::NIGHT); }), std::function<void()>([&] {
                  engine::Director::getInstance()->setFrameSize(engine::Size(600.f, 900.f));
                  main->updateScreenSize();
              })}) {
            rebuild();
            frames(2);
            EXPECT_EQ(main->getStatus(), c.status);
            // A rebuilt game screen could easily come up visible, so it must take over the hidden
            // state of the one it replaces.
            EXPECT_FALSE(main->getGameLayer()->isVisible()) << "the added screen still covers it";
            // Back opens the added screen's question and menu closes it, which shows who receives
            // the keys and leaves the screen ready for the next rebuild.
            main->keyBackClick();
            EXPECT_TRUE(shown->isAlertVisible()) << "the back key reached the added screen";
            main->keyMenuClick();
            EXPECT_FALSE(shown->isAlertVisible());
        }
        // The day style is restored so that the second case begins with the same look as the
        // first.
        main->setStyle(Styles::DAY);
        frames(2);
        // Called by hand to give the next case a fresh director and settings. SetUp comes last
        // because the framework runs its own TearDown after the body and has to find a fixture
        // that is set up.
        TearDown();
        SetUp();
    }
}

}  // namespace
