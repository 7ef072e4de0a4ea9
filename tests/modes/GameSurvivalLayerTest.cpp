// Survival mode on the frame clock: the start time, merge bonuses, the warning blink, the two
// endings with their panels, the time kept across the background and a restart of the process,
// and the survival achievements by board size.

#include <algorithm>

#include "ModesFixture.h"
#include "modes/GameSurvivalLayer.h"
#include "services/GSManager.h"
#include "style/StringsManager.h"

namespace {

using modes_testing::ModesFixture;
using Snapshot = std::vector<std::pair<unsigned, int>>;  // (cell, level) of every live tile, sorted

// Each test builds its screen with makeSurvival, which points `survival` and the inherited `layer`
// at the same object and refreshes `timer` with it. Every test uses its own store key, so what one
// saves is not read by another.
class GameSurvivalLayerTest : public ModesFixture {
protected:
    // With `clear` the key's stored numbers and turns are wiped first, so the screen opens a new
    // game. Without it the screen is built from what the store holds, which stands for a restart
    // of the process. With `wait` false it returns before any frame has run, so a test can read
    // the clock at its very first value.
    GameSurvivalLayer* makeSurvival(int size, const std::string& key, bool clear = true, bool wait = true) {
        if (clear) {
            // setInt takes the value first, then the key: "survivalSeven" and "SurvivalTime" make
            // "survivalSevenSurvivalTime", the name the tests read back.
            for (const char* suffix :
                 {"Score", "BestScore", "MaxTile", "SurvivalTime", "SurvivalPlayerTime", "BestSurvivalTime"})
                store()->setInt(0, key + suffix);
            store()->setPlaygroundTurns(std::vector<PlaygroundTurn*>{}, key);
            EXPECT_TRUE(store()->flush());
        }
        // The old screen leaves the scene before the new one is made; `survival` must not be used
        // again until it is reassigned below.
        if (layer != nullptr)
            layer->removeFromParent();
        survival = GameSurvivalLayer::createLayer(size, size, key.c_str());
        EXPECT_NE(survival, nullptr);
        layer = survival;
        // The check above can't be an ASSERT, which needs a function returning void, so a failed
        // creation goes on to here and must not be dereferenced.
        if (survival != nullptr) {
            m_scene->addChild(survival);
            timer = survival->getTimer();
        }
        if (wait)
            settle();
        return survival;
    }
    // Runs the clock out from `left` seconds: the time-out panel shows.
    void runOut(int left) {
        // One second more than `left`, because reaching zero is not yet the end: from 3 the ticks
        // leave 2, 1, 0, and the fourth brings the time out.
        timer->setCurrentTime(left);
        seconds(static_cast<float>(left + 1));
    }
    // Time is counted in frames, 60 to the second. The added half rounds to the nearest frame,
    // since the cast alone would cut a product just under a whole number down by one.
    void seconds(float s) { frames(static_cast<int>(s * 60.f + 0.5f)); }
    // The blink is an action on the board's sprite, looked up by its tag; the lookup gives null
    // when no such action is running.
    bool blinking() const {
        return survival->getPlayground()->getPlaygroundSprite()->getActionByTag(Playground::kBlinkTag) !=
               nullptr;
    }
    std::string panelTitle() const { return survival->getGameOverLayer()->getTitleLabel()->getString(); }
    // Titles are compared with the string table and not with literals, so the tests hold for
    // whichever language is loaded.
    static std::string text(LOCALITYC::StringName name) {
        return StringsManager::getInstance()->getString(name);
    }
    // Sorted by cell, so two snapshots are equal when the same levels stand in the same cells,
    // whatever order the board lists its tiles in.
    Snapshot snapshot() const {
        Snapshot out;
        for (PlaygroundTile* tile : survival->getPlayground()->getTiles())
            out.emplace_back(tile->getPlaygroundIndex(), tile->getCurrentLevel());
        std::sort(out.begin(), out.end());
        return out;
    }
    // One finger over the board's centre, dragged far to the left, then lifted.
    void swipeOnBoard() {
        // Ten steps of 20 units end 200 to the left, the same point where the finger is lifted.
        const engine::Vec2 c = survival->getPlayground()->getPosition();
        const engine::Vec2 to{c.x - 200.f, c.y};
        dispatcher()->handleTouchesBegin({{0, c}});
        for (int i = 1; i <= 10; ++i)
            dispatcher()->handleTouchesMove({{0, {c.x - 20.f * static_cast<float>(i), c.y}}});
        dispatcher()->handleTouchesEnd({{0, to}});
    }
    // The two 2s merge into a 4, which is below the levels that add time, so the move changes the
    // board without giving the clock a bonus.
    void playOneMove() {
        setBoard({"2 _ _ 2", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
        survival->moveLeft();
        settle();
    }
    // A tap close to the window's corner, clear of the panel in the middle; with the panel up, it
    // closes it and uncovers the board.
    void tapOutside() {
        dispatcher()->handleTouchesBegin({{0, {5.f, 5.f}}});
        dispatcher()->handleTouchesEnd({{0, {5.f, 5.f}}});
    }

    GameSurvivalLayer* survival = nullptr;  // weak: the scene retains it
    SurvivalTimer* timer = nullptr;         // weak: the screen's child
};

TEST_F(GameSurvivalLayerTest, ANewGameStartsAtFifteenSeconds) {
    makeSurvival(4, "survivalStart", true, false);
    EXPECT_EQ(timer->getDisplayedTime(), "00:15");
    EXPECT_EQ(timer->getLocalZOrder(), GameSurvivalLayer::kTimerZOrder);
    EXPECT_TRUE(timer->isTimerGoing());
    // 61 frames in all, enough for one tick and too few for a second: 15 becomes 14.
    frames(1);
    seconds(1.f);
    EXPECT_EQ(timer->getDisplayedTime(), "00:14");
    // Still 15 while the clock already shows 14: the stored value is the one written at the start,
    // not by the tick.
    EXPECT_EQ(store()->getInt("survivalStartSurvivalTime"), 15);  // a new game is saved at once
}

TEST_F(GameSurvivalLayerTest, MergesIntoSixteenToSixtyFourAddTwoSecondsEach) {
    struct Case {
        std::vector<std::string> rows;
        int bonus;
        const char* drop;
    };
    // Bonuses add up over one move: 32 + 32 makes 64 and 8 + 8 makes 16, two seconds each, so 4.
    // The last two rows are the limits: 64 + 64 makes 128, above the range, while 8 and 4 lie
    // below it.
    const Case cases[] = {
        {{"8 8 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, 2, "+2"},
        {{"32 32 _ _", "8 8 _ _", "_ _ _ _", "_ _ _ _"}, 4, "+4"},
        {{"16 16 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, 2, "+2"},
        {{"64 64 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, 0, nullptr},
        {{"4 4 2 2", "_ _ _ _", "_ _ _ _", "_ _ _ _"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A new screen for each case, so a drop label shown by the case before can't pass for this
        // one's.
        makeSurvival(4, "survivalBonus");
        setBoard(c.rows);
        // Read just before the move, because building the screen has already run frames and the
        // clock may have ticked. No frame runs between the two readings, so the difference is the
        // bonus alone.
        const int before = timer->getCurrentTime();
        survival->moveLeft();
        EXPECT_EQ(timer->getCurrentTime() - before, c.bonus) << c.rows[0];
        EXPECT_EQ(timer->getDropLabel()->isVisible(), c.drop != nullptr) << c.rows[0];
        if (c.drop != nullptr) {
            EXPECT_EQ(timer->getDropLabel()->getString(), c.drop);
        }
        EXPECT_EQ(timer->getDisplayedTime(), SurvivalTimer::formatTime(timer->getCurrentTime()));
    }
}

TEST_F(GameSurvivalLayerTest, TheBoardBlinksEverySecondFromFourSecondsDown) {
    makeSurvival(4, "survivalBlink");
    // Building the screen used up part of a second; starting again lets each batch of 60 frames
    // below hold one tick.
    survival->restart();
    timer->setCurrentTime(6);
    frames(1);
    std::vector<bool> blinks;
    for (int tick = 0; tick < 8; ++tick) {
        frames(60);
        blinks.push_back(blinking());
    }
    // Left after each tick: 5, 4, 3, 2, 1, 0, then the time out, then nothing.
    EXPECT_EQ(blinks, (std::vector<bool>{false, true, true, true, true, true, false, false}));
    EXPECT_TRUE(survival->getGameOverLayer()->isVisible());
}

TEST_F(GameSurvivalLayerTest, ATimedOutGameShowsTimeOutAgainOnALaterLiftAndIgnoresSwipes) {
    makeSurvival(4, "survivalTimeOut");
    runOut(3);
    GameOverLayer* panel = survival->getGameOverLayer();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panelTitle(), text(LOCALITYC::TIME_OUT));
    EXPECT_EQ(panel->getLowerNumberLabel()->getString(), " " + std::to_string(timer->getTotalTime()) + " ");
    EXPECT_FALSE(survival->getIsGameLayerEnabled());
    EXPECT_FALSE(timer->isTimerGoing());
    EXPECT_TRUE(timer->getIsDisabled());
    // The stored zero is what lets a later screen with this key know that the game has ended.
    EXPECT_EQ(store()->getInt("survivalTimeOutSurvivalTime"), 0);

    tapOutside();  // reveals the frozen board
    settle();
    ASSERT_FALSE(panel->isVisible());
    EXPECT_TRUE(survival->getIsGameLayerEnabled());
    const Snapshot frozen = snapshot();
    swipeOnBoard();
    // Checked before any frame runs, so it is the lift itself that shows the panel. The board is
    // compared only after settling, when a slide, had one begun, would have changed the cells.
    EXPECT_TRUE(panel->isVisible());  // the lift showed it again
    EXPECT_EQ(panelTitle(), text(LOCALITYC::TIME_OUT));
    settle();
    EXPECT_EQ(snapshot(), frozen);  // the swipe moved nothing

    tapOutside();
    settle();
    survival->moveLeft();  // nor does a key: it shows the panel again
    EXPECT_TRUE(panel->isVisible());
    settle();
    EXPECT_EQ(snapshot(), frozen);

    // "Try Again" starts the clock again.
    press(panel->getMainButton());
    settle();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(survival->getPlayground()->getIsGameOver());
    EXPECT_TRUE(timer->isTimerGoing());
    EXPECT_EQ(timer->getTotalTime(), 1);  // 90 frames after the new start
    // One tick in those 90 frames: 15 less 1 left, and 1 survived.
    EXPECT_EQ(timer->getCurrentTime(), 14);
}

TEST_F(GameSurvivalLayerTest, ATimedOutGameStaysOverAfterTheMenuAndARestart) {
    makeSurvival(4, "survivalStaysOver");
    playOneMove();  // a board with a turn to save
    runOut(2);
    tapOutside();
    // Enabling the screen normally sets the clock going again, as the background test shows; a
    // game that has timed out must stay over through the same pair of calls.
    survival->disableGameLayer();  // the menu opens
    survival->enabledGameLayer();  // and closes
    EXPECT_TRUE(survival->getPlayground()->getIsGameOver());
    ASSERT_TRUE(store()->flush());

    // Not cleared: the second screen has only the store to tell it that the game is over.
    makeSurvival(4, "survivalStaysOver", false);
    EXPECT_TRUE(survival->getPlayground()->getIsGameOver());
    EXPECT_FALSE(timer->isTimerGoing());
    EXPECT_EQ(timer->getDisplayedTime(), "00:00");
    swipeOnBoard();
    EXPECT_TRUE(survival->getGameOverLayer()->isVisible());
    EXPECT_EQ(panelTitle(), text(LOCALITYC::TIME_OUT));
}

TEST_F(GameSurvivalLayerTest, SevenSecondsLeftSurviveTheBackgroundAndARestartOfTheProcess) {
    makeSurvival(4, "survivalSeven");
    playOneMove();
    timer->setCurrentTime(7);
    // The best time was zeroed with the key, so these 20 seconds become the new best once the
    // screen is disabled and saves.
    timer->setTotalTime(20);
    survival->disableGameLayer();  // the app goes to the background
    EXPECT_TRUE(timer->getIsDisabled());
    // Five seconds of frames pass without a tick, because a disabled timer doesn't count.
    seconds(5.f);
    EXPECT_EQ(timer->getCurrentTime(), 7);
    EXPECT_EQ(store()->getInt("survivalSevenSurvivalTime"), 7);
    EXPECT_EQ(store()->getInt("survivalSevenSurvivalPlayerTime"), 20);
    EXPECT_EQ(store()->getInt("survivalSevenBestSurvivalTime"), 20);
    survival->enabledGameLayer();  // and back
    EXPECT_EQ(timer->getDisplayedTime(), "00:07");
    seconds(1.f);
    EXPECT_EQ(timer->getCurrentTime(), 6);

    // Only the time left is put back. The tick after the return raised the survived time from 20
    // to 21, which is the figure the next screen loads.
    timer->setCurrentTime(7);
    survival->disableGameLayer();
    ASSERT_TRUE(store()->flush());
    // No settling here, so 00:07 is read before a frame can take a second off.
    makeSurvival(4, "survivalSeven", false, false);
    EXPECT_EQ(timer->getDisplayedTime(), "00:07");
    EXPECT_EQ(timer->getTotalTime(), 21);
    EXPECT_EQ(survival->getBestSurvivalTime(), 21);
    frames(1);
    seconds(1.f);
    EXPECT_EQ(timer->getCurrentTime(), 6);

    // The best time stays through a new game.
    survival->restart();
    EXPECT_EQ(timer->getTotalTime(), 0);
    EXPECT_EQ(survival->getBestSurvivalTime(), 21);
    EXPECT_EQ(store()->getInt("survivalSevenBestSurvivalTime"), 21);
}

TEST_F(GameSurvivalLayerTest, AFullBoardDrainsTheTimeAndEndsWithGameOver) {
    makeSurvival(4, "survivalFull");
    timer->setCurrentTime(10);
    timer->setTotalTime(12);
    // A chequered board has no empty cell and no two equal neighbours, so no direction offers a
    // move.
    setBoard({"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"});
    survival->moveLeft();  // no move left: the key reports the full board
    GameOverLayer* panel = survival->getGameOverLayer();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panelTitle(), text(LOCALITYC::GAME_OVER));
    // The panel opens with the 12 seconds survived so far, while the store already holds the final
    // figure: 12 plus the 10 left makes 22.
    EXPECT_EQ(panel->getLowerNumberLabel()->getString(), " 12 ");
    // Saved as drained at once, so an interrupted drain cannot bring the game back.
    EXPECT_EQ(store()->getInt("survivalFullSurvivalTime"), 0);
    EXPECT_EQ(store()->getInt("survivalFullSurvivalPlayerTime"), 22);
    EXPECT_EQ(store()->getInt("survivalFullBestSurvivalTime"), 22);
    // The drain moves the remaining 10 seconds over to the survived time within 12 frames, far
    // faster than the clock runs.
    frames(12);
    EXPECT_EQ(timer->getCurrentTime(), 0);
    EXPECT_EQ(timer->getTotalTime(), 22);
    EXPECT_FALSE(timer->isTimerGoing());
}

TEST_F(GameSurvivalLayerTest, SurvivalAchievementsByBoardSizeAndEnding) {
    using namespace GAME_SERVICES;
    GSManager* services = GSManager::getInstance();
    const auto unlocked = [services] {
        std::vector<bool> out;
        for (const Achievements a : {SURVIVE_30, SURVIVE_90, SURVIVE_180, SURVIVE_600})
            out.push_back(services->isAchievementUnlock(a));
        return out;
    };
    // Unlocks add up through the test, so it has to begin with none; each later list also contains
    // what the earlier endings unlocked.
    ASSERT_EQ(unlocked(), (std::vector<bool>{false, false, false, false}));

    // A 5 x 5 time out after 100 seconds: nothing.
    makeSurvival(5, "survivalAchievements5");
    // One more second is survived before the clock reaches zero, giving 100. The tick that ends
    // the game adds nothing.
    timer->setTotalTime(99);
    runOut(1);
    ASSERT_TRUE(survival->getGameOverLayer()->isVisible());
    EXPECT_EQ(timer->getAbsoluteTotalTime(), 100);
    EXPECT_EQ(unlocked(), (std::vector<bool>{false, false, false, false}));

    // A full 5 x 5 board with 100 seconds survived and 5 left: above 29 and 89.
    press(survival->getGameOverLayer()->getMainButton());
    settle();
    timer->setTotalTime(100);
    // Counted with or without the 5 seconds left, the result is the same: 100 and 105 both pass 89
    // and fall short of 180.
    timer->setCurrentTime(5);
    setBoard({"2 4 2 4 2", "4 2 4 2 4", "2 4 2 4 2", "4 2 4 2 4", "2 4 2 4 2"});
    survival->moveUp();
    ASSERT_TRUE(survival->getGameOverLayer()->isVisible());
    EXPECT_EQ(unlocked(), (std::vector<bool>{true, true, false, false}));

    // A 4 x 4 time out counts: 180 survived.
    makeSurvival(4, "survivalAchievements4");
    // 179 and the last second make 180, so the third achievement is the only new one here.
    timer->setTotalTime(179);
    runOut(1);
    EXPECT_EQ(unlocked(), (std::vector<bool>{true, true, true, false}));
}

TEST_F(GameSurvivalLayerTest, TimerSitsAboveTheBoardsTopRightCorner) {
    makeSurvival(4, "survivalLayout");
    const auto settings = GlobalSettings::getInstance();
    const engine::Size base = survival->getPlayground()->getBasePlaygroundSize();
    // Scale and board position are read at each call, so the same check serves after a turn, a
    // restyle or a zoom.
    const auto expectAt = [&](const char* what) {
        const float s = settings->getGameStaffScale();
        const float bw = base.width * s;
        const float bh = base.height * s;
        const engine::Size t = timer->getContentSize();
        const engine::Vec2 p = survival->getPlayground()->getPosition();
        const bool landscape = GAME::isLandscape(survival->getLayerOrientation());
        // Lying, the timer is turned a quarter, so its height counts across and its width upward:
        // it stands against the board's right side, at the bottom end. Upright, dividing by 1.5
        // and not 2 leaves a gap of a sixth of its height: a timer 60 high at scale 1 has its
        // centre 40 above the board and its lower edge 10 above.
        const engine::Vec2 expected =
            landscape
                ? engine::Vec2{modes_testing::kWindow.width / 2.1f + bw / 2.f + s * t.height / 2.f,
                               modes_testing::kWindow.height / 2.5f - bh / 2.f + s * t.width / 2.f}
                : engine::Vec2{p.x + bw / 2.f - s * t.width / 2.f, p.y + bh / 2.f + s * t.height / 1.5f};
        EXPECT_NEAR(timer->getPositionX(), expected.x, 0.01f) << what;
        EXPECT_NEAR(timer->getPositionY(), expected.y, 0.01f) << what;
        EXPECT_FLOAT_EQ(timer->getRotation(), landscape ? 90.f : 0.f) << what;
        EXPECT_FLOAT_EQ(timer->getScale(), s) << what;
    };
    expectAt("portrait");
    survival->setOrientation(GAME::GO_LANDSCAPE);
    expectAt("landscape");
    survival->setOrientation(GAME::GO_PORTRAIT);
    survival->updateStyleOfTree();
    expectAt("after a restyle");
    if (settings->getIsCanResize()) {
        survival->tryToResize(nullptr);
        frames(2);
        // Two frames in, the timer must have an action of its own running: it travels with the
        // zoom and doesn't jump at the end.
        EXPECT_GT(timer->getNumberOfRunningActions(), 0u);
        settle();
        expectAt("after the zoom");
        // The scale step is global, so a second zoom takes it back to where the test found it; the
        // fixture's window has two steps.
        survival->tryToResize(nullptr);
        settle();
    }
}

}  // namespace
