// Practice mode: undo with its score, undo during a slide, the undo history across a restart of
// the process, the undo button's place per posture and through a zoom, and PRACTICE_512.

#include <algorithm>
#include <utility>

#include "ModesFixture.h"
#include "core/HostBridge.h"
#include "modes/GameWithUndoLayer.h"
#include "services/GSManager.h"

namespace {

using modes_testing::kWindow;
using modes_testing::ModesFixture;
using Snapshot = std::vector<std::pair<unsigned, int>>;  // (cell, level) of every live tile, sorted

// Adds a recorder for analytics events to the shared fixture and swaps in the practice screen. The
// members practice and the base class's layer point at the same screen, so setBoard and tileCount
// from the base work on it unchanged.
class GameWithUndoLayerTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        auto& bridge = host::HostBridge::getInstance();
        // Joins the three texts with slashes so that a test can compare a whole event as one
        // string. A call with any other count of texts is ignored.
        bridge.registerMethod("googleAnalyticEvent", host::HostBridge::kThreeTexts,
                              [this](const std::vector<std::string>& texts) {
                                  if (texts.size() == 3)
                                      events.push_back(texts[0] + "/" + texts[1] + "/" + texts[2]);
                              });
    }
    void TearDown() override {
        // The registered callback captures this fixture, so the bridge is cleared while the
        // fixture still exists.
        host::HostBridge::getInstance().clear();
        ModesFixture::TearDown();
    }

    // With clear set, the key starts from zero values and an empty turn list. With clear false the
    // stored state is left alone, which is how a test reopens a saved game under the same key.
    GameWithUndoLayer* makePractice(int size, const std::string& key, bool clear = true) {
        if (clear) {
            for (const char* suffix : {"Score", "BestScore", "MaxTile"})
                store()->setInt(0, key + suffix);
            store()->setFloat(0.f, key + "Rotation");
            store()->setPlaygroundTurns(std::vector<PlaygroundTurn*>{}, key);
            EXPECT_TRUE(store()->flush());
        }
        // The scene holds the old screen, so it is taken out before the pointers to it are
        // overwritten.
        if (layer != nullptr)
            layer->removeFromParent();
        practice = GameWithUndoLayer::createLayer(size, size, key.c_str());
        EXPECT_NE(practice, nullptr);
        layer = practice;
        if (practice != nullptr)
            m_scene->addChild(practice);
        settle();
        return practice;
    }

    Snapshot snapshot() const {
        Snapshot out;
        for (PlaygroundTile* tile : practice->getPlayground()->getTiles())
            out.emplace_back(tile->getPlaygroundIndex(), tile->getCurrentLevel());
        // Sorting by cell makes two snapshots equal whenever the boards are, in whatever order the
        // playground lists its tiles.
        std::sort(out.begin(), out.end());
        return out;
    }
    std::size_t turns() const { return practice->getPlayground()->getPlaygroundTurns().size(); }
    // The pointer is not owned and is meant for comparing identity; null stands for an empty
    // history.
    const PlaygroundTurn* newestTurn() const {
        const Playground::TurnList list = practice->getPlayground()->getPlaygroundTurns();
        return list.empty() ? nullptr : list.back().get();
    }
    int score() const { return practice->getUpperLayer()->getScore(); }

    // One successful move per call, trying the directions in turn; false when none moves.
    bool playOneTurn() {
        // The newest turn is compared, not the number of turns: the number stays at 25 once the
        // history is full and would then hide a successful move.
        const PlaygroundTurn* before = newestTurn();
        for (int attempt = 0; attempt < 4; ++attempt) {
            // The counter carries on between calls, so play goes round left, down, right, up. If
            // left succeeds in one call, the next call starts with down.
            switch (m_direction++ % 4) {
                case 0:
                    practice->moveLeft();
                    break;
                case 1:
                    practice->moveDown();
                    break;
                case 2:
                    practice->moveRight();
                    break;
                default:
                    practice->moveUp();
                    break;
            }
            // Input is locked while tiles slide, so the board must come to rest before the result
            // is read or another direction is tried.
            settle();
            if (newestTurn() != before)
                return true;
        }
        return false;
    }

    GameWithUndoLayer* practice = nullptr;  // weak: the scene retains it
    std::vector<std::string> events;
    int m_direction = 0;
};

TEST_F(GameWithUndoLayerTest, UndoRightAfterANewGameChangesNothingButIsReported) {
    makePractice(4, "practiceFresh");
    ASSERT_EQ(tileCount(), 2);
    const Snapshot start = snapshot();
    // Drops whatever was reported while the screen was being built, so the exact comparison below
    // sees the click alone.
    events.clear();
    // Goes through the button instead of calling undo(), because the click event is part of what
    // is checked.
    press(practice->getUndoButton());
    settle();
    EXPECT_EQ(snapshot(), start);
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(events, std::vector<std::string>{"BUTTON_CLICKED/CLICKED/UNDO"});
}

TEST_F(GameWithUndoLayerTest, UndoOfAMergeOfTwoEightsTakesBackSixteenPoints) {
    makePractice(4, "practiceEights");
    // The 8s in cells 12 and 13 merge, while the 2 only slides from cell 5 to cell 4, so undo has
    // to reverse a plain slide as well as a merge.
    setBoard({"8 8 _ _", "_ _ _ _", "_ 2 _ _", "_ _ _ _"});
    const Snapshot before = snapshot();
    practice->moveLeft();
    settle();
    ASSERT_EQ(score(), 16);
    ASSERT_EQ(practice->getMaxTile(), 16);
    practice->undo();
    settle();
    EXPECT_EQ(snapshot(), before);  // both 8s back, the spawned tile gone
    EXPECT_EQ(score(), 0);
    EXPECT_EQ(practice->getUpperLayer()->getBestScore(), 16);  // the best stays
    EXPECT_EQ(practice->getUpperLayer()->getScoreBox()->getDropLabel()->getString(), "-16");
    EXPECT_EQ(practice->getMaxTile(), 16);  // not lowered by undo
    // The undone turn leaves the history, so it cannot be undone a second time.
    EXPECT_EQ(turns(), 0u);
}

TEST_F(GameWithUndoLayerTest, UndoDuringASlideDoesNothing) {
    makePractice(4, "practiceSlide");
    setBoard({"8 8 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    practice->moveLeft();
    frames(1);  // the slide runs: the board's input is locked
    ASSERT_FALSE(practice->getPlayground()->getIsTileControlEnabled());
    const Snapshot during = snapshot();
    practice->undo();
    // The 16 points and the turn are already booked one frame into the slide, so an undo that got
    // through here would show in both numbers.
    EXPECT_EQ(score(), 16);
    EXPECT_EQ(turns(), 1u);
    EXPECT_EQ(snapshot(), during);
    settle();
    practice->undo();  // after the slide it works
    settle();
    EXPECT_EQ(score(), 0);
}

TEST_F(GameWithUndoLayerTest, UndoHistorySurvivesARestartOfTheProcess) {
    makePractice(4, "practiceRestart");
    setBoard({"2 _ _ 2", "_ 4 _ _", "_ _ 8 _", "4 _ _ 4"});
    std::vector<std::pair<Snapshot, int>> history;  // the board and score before each turn
    for (int i = 0; i < 3; ++i) {
        // Recorded ahead of the move, so entry i is exactly what undoing turn i must bring back.
        history.emplace_back(snapshot(), score());
        ASSERT_TRUE(playOneTurn());
    }
    const Snapshot last = snapshot();
    const int lastScore = score();
    practice->disableGameLayer();  // the save point of the screen
    ASSERT_TRUE(store()->flush());

    makePractice(4, "practiceRestart", false);
    EXPECT_EQ(snapshot(), last);
    EXPECT_EQ(score(), lastScore);
    ASSERT_EQ(turns(), 3u);
    // Newest first: the first undo must restore entry 2, the state before the third turn, and the
    // last one entry 0, the board as it was laid out.
    for (int i = 2; i >= 0; --i) {
        practice->undo();
        settle();
        EXPECT_EQ(snapshot(), history[static_cast<std::size_t>(i)].first) << i;
        EXPECT_EQ(score(), history[static_cast<std::size_t>(i)].second) << i;
    }
    const Snapshot first = snapshot();
    practice->undo();  // nothing older was played
    settle();
    EXPECT_EQ(snapshot(), first);
}

TEST_F(GameWithUndoLayerTest, AtMostTwentyFiveTurnsAreKeptThroughTheSave) {
    makePractice(4, "practiceMany");
    setBoard({"2 _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ 2"});
    int played = 0;
    // Up to 30 turns overshoot the limit of 25 by five. The loop ends early if the board gets
    // stuck, and the assertion below still demands a full history.
    while (played < 30 && playOneTurn())
        ++played;
    ASSERT_EQ(turns(), 25u);
    practice->disableGameLayer();
    ASSERT_TRUE(store()->flush());
    makePractice(4, "practiceMany", false);
    ASSERT_EQ(turns(), 25u);
    int undone = 0;
    // There are more tries than turns, so the loop normally ends at the first undo that leaves the
    // count unchanged, which shows the history is used up.
    for (int i = 0; i < 30; ++i) {
        const std::size_t before = turns();
        practice->undo();
        settle();
        if (turns() == before)
            break;
        ++undone;
    }
    EXPECT_EQ(undone, 25);
}

TEST_F(GameWithUndoLayerTest, UndoButtonFollowsTheScreenState) {
    makePractice(4, "practiceEnabled");
    EXPECT_TRUE(practice->getUndoButton()->isEnabled());
    EXPECT_EQ(practice->getUndoButton()->getLocalZOrder(), GameWithUndoLayer::kUndoButtonZOrder);
    practice->disableGameLayer();
    EXPECT_FALSE(practice->getUndoButton()->isEnabled());
    practice->enabledGameLayer();
    EXPECT_TRUE(practice->getUndoButton()->isEnabled());
}

TEST_F(GameWithUndoLayerTest, UndoButtonSitsAboveTheTopRightCornerOrBesideTheFarEnd) {
    makePractice(4, "practiceLayout");
    const auto settings = GlobalSettings::getInstance();
    LabelButton* undo = practice->getUndoButton();
    // This size and the board's are taken without the staff scale. expectAt multiplies the scale
    // in itself, so both stay valid through the zoom.
    const engine::Size label = undo->getLabelOriginContentSize();
    const engine::Size base = practice->getPlayground()->getBasePlaygroundSize();
    // Works out the expected place from the scale, board position and posture at the time of the
    // call, so one check serves before and after each change.
    const auto expectAt = [&](const char* what) {
        const float s = settings->getGameStaffScale();
        const float bw = base.width * s;
        const float bh = base.height * s;
        const engine::Vec2 p = practice->getPlayground()->getPosition();
        const bool landscape = GAME::isLandscape(practice->getLayerOrientation());
        // In landscape the label is turned by 90 degrees, so its height counts along x and its
        // width along y. In portrait its right edge lines up with the board's, and its centre lies
        // height / 1.5 above the board's top edge; half the height belongs to the label, which
        // leaves a gap of a sixth of the height, all times the scale.
        const engine::Vec2 expected =
            landscape ? engine::Vec2{kWindow.width / 2.1f + bw / 2.f + s * label.height / 2.f,
                                     kWindow.height / 2.5f - bh / 2.f + s * label.width / 2.f}
                      : engine::Vec2{p.x + bw / 2.f - s * label.width / 2.f,
                                     p.y + bh / 2.f + s * label.height / 1.5f};
        EXPECT_NEAR(undo->getPositionX(), expected.x, 0.01f) << what;
        EXPECT_NEAR(undo->getPositionY(), expected.y, 0.01f) << what;
        EXPECT_FLOAT_EQ(undo->getRotation(), landscape ? 90.f : 0.f) << what;
        EXPECT_FLOAT_EQ(undo->getScale(), s) << what;
    };
    expectAt("portrait");
    // It mirrors the restart button over the board's centre line.
    const float centre = practice->getPlayground()->getPositionX();
    EXPECT_GT(undo->getPositionX(), centre);
    EXPECT_LT(practice->getRestartButton()->getPositionX(), centre);

    practice->setOrientation(GAME::GO_LANDSCAPE);
    expectAt("landscape");
    practice->setOrientation(GAME::GO_PORTRAIT);
    practice->updateStyleOfTree();
    expectAt("after a restyle");

    if (settings->getIsCanResize()) {
        const float before = settings->getGameStaffScale();
        practice->tryToResize(nullptr);
        // Two frames let the zoom begin without finishing, so a running action shows that the
        // button travels instead of jumping.
        frames(2);
        EXPECT_GT(undo->getNumberOfRunningActions(), 0u);  // moves with the zoom
        settle();
        // If the scale had not changed, the position check that follows would prove nothing about
        // the zoom.
        ASSERT_NE(settings->getGameStaffScale(), before);
        expectAt("after the zoom");
        practice->tryToResize(nullptr);  // back to the first step for the other tests
        settle();
        expectAt("after zooming back");
    }
}

TEST_F(GameWithUndoLayerTest, Practice512UnlocksOnlyOnTheFourByFourBoard) {
    using GAME_SERVICES::PRACTICE_512;
    GSManager* services = GSManager::getInstance();
    // Nothing in this test locks the achievement again, so the cases that must leave it locked
    // come first and the unlocking merge comes last.
    ASSERT_FALSE(services->isAchievementUnlock(PRACTICE_512));
    makePractice(5, "practice512big");
    // 256 + 256 reaches the needed 512, so only the board's size can be what keeps the achievement
    // locked.
    setBoard({"256 256 _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _"});
    practice->moveLeft();
    settle();
    ASSERT_EQ(practice->getMaxTile(), 512);
    EXPECT_FALSE(services->isAchievementUnlock(PRACTICE_512));

    makePractice(4, "practice512");
    setBoard({"128 128 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    practice->moveLeft();
    settle();
    EXPECT_FALSE(services->isAchievementUnlock(PRACTICE_512));  // 256 is not above 511
    // The same screen plays on with new tiles, and its highest tile now goes from 256 to 512.
    setBoard({"256 256 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    practice->moveLeft();
    settle();
    EXPECT_TRUE(services->isAchievementUnlock(PRACTICE_512));
}

}  // namespace
