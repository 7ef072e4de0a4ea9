// The challenge game screen on a running scene: moves and score per turn, the blink of the last
// moves, the game over with its panel and the result in the settings, retry and next level, the
// leave and restart alerts, the analytics labels, and the layout in every posture.

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "challenges/ChallengeHighscoreLayer.h"
#include "core/HostBridge.h"
#include "engine/nodes/Director.h"
#include "modes/ModesFixture.h"
#include "persistence/GlobalSettings.h"
#include "style/StyleManager.h"
#include "widgets/AlertLayer.h"

namespace {

using namespace CHALLENGES;
using modes_testing::ModesFixture;

// Runs one challenge screen at a time on the scene of ModesFixture and collects the analytics
// labels it sends through the host bridge. A test calls start() first, because the other helpers
// work on the screen it leaves in the member.
class ChallengeScreenTest : public ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        auto& bridge = host::HostBridge::getInstance();
        // The bridge hands over three texts per event; only the third, the label, is kept for the
        // tests to compare.
        bridge.registerMethod("googleAnalyticEvent", host::HostBridge::kThreeTexts,
                              [this](const std::vector<std::string>& t) { events.push_back(t.at(2)); });
        // The settings are one shared instance, so progress is put back to a new player's state:
        // one open level and no marks. Without this, results recorded by one test could change
        // which levels the next one finds open.
        settings()->setNumberOfAvailableHighscoreChallengesLevels(1);
        for (int level = 0; level < kLevelCount; ++level)
            settings()->setMarkForHighscoreChallengeLevel(0, level);
    }
    void TearDown() override {
        // The registered handler captures this fixture, while the bridge is a singleton that
        // outlives it. Clearing it here keeps a later event from calling into a destroyed test.
        host::HostBridge::getInstance().clear();
        ModesFixture::TearDown();
    }

    static std::shared_ptr<GlobalSettings> settings() { return GlobalSettings::getInstance(); }

    ChallengeHighscoreLayer* start(HIGHSCORE_NAME name) {
        // Sets the member that the helpers use and returns it, or null when creation failed, so
        // callers check the result with ASSERT_NE. A second call replaces the pointer without
        // removing the old screen from the scene; tests that start several remove each one
        // themselves.
        screen = ChallengeHighscoreLayer::create(getHighscoreSettings(name));
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return nullptr;
        screen->setExitCallback([this] { ++exits; });
        screen->setOrientation(GAME::GO_PORTRAIT);
        m_scene->addChild(screen);
        screen->restart();
        settle();
        // Cleared last, so that a test sees only the labels its own actions cause and not those of
        // the start.
        events.clear();
        return screen;
    }

    // Tiles from rows written top row first ("2 _ 4 _"), "_" empty.
    void setTiles(const std::vector<std::string>& rows) {
        // Needs four rows, as each is read by index without a check. A row with fewer than four
        // entries leaves its remaining cells empty.
        Playground* board = screen->getPlayground();
        board->destroyAllTiles();
        for (int row = 0; row < 4; ++row) {
            std::istringstream in(rows[static_cast<std::size_t>(row)]);
            std::string token;
            for (int x = 0; x < 4 && in >> token; ++x) {
                // Cells are numbered from the bottom row up while the text starts at the top,
                // hence 3 - row. The 2 in a first row of "_ _ _ 2" lands in cell 3 * 4 + 3 = 15. A
                // negative level marks an empty cell.
                const int level = modes_testing::levelOf(token);
                if (level >= 0)
                    board->addTile(static_cast<unsigned>((3 - row) * 4 + x), static_cast<TileValue>(level));
            }
        }
        // The tiles were placed directly and not by a turn, so this follows once all of them are
        // in.
        board->updateStats();
    }

    // One arrow key, then the slide's time.
    void key(void (ChallengeHighscoreLayer::*move)()) {
        (screen->*move)();
        frames(30);
    }

    // Plays one move that changes the board, whatever the spawned tiles: false when none can.
    bool playOneMove() {
        // The move calls return nothing, so the counter tells whether a turn happened: a direction
        // that moves no tile leaves it unchanged, and the next one is tried. At most one of the
        // four uses up a move.
        const unsigned before = screen->getUpperLayer()->getNumberOfMoves();
        for (auto move : {&ChallengeHighscoreLayer::moveLeft, &ChallengeHighscoreLayer::moveDown,
                          &ChallengeHighscoreLayer::moveRight, &ChallengeHighscoreLayer::moveUp}) {
            key(move);
            if (screen->getUpperLayer()->getNumberOfMoves() != before)
                return true;
        }
        return false;
    }

    // The blink is an action on the board's sprite, found by its tag; no such action means the
    // board is not blinking at this moment.
    bool isBlinking() const {
        return screen->getPlayground()->getPlaygroundSprite()->getActionByTag(Playground::kBlinkTag) !=
               nullptr;
    }
    // Compares whole labels, in any position, among those collected since events was last cleared.
    // Tests that care about the order compare the full vector instead.
    bool sawEvent(const std::string& label) const {
        return std::find(events.begin(), events.end(), label) != events.end();
    }

    ChallengeHighscoreLayer* screen = nullptr;  // weak: the scene retains it
    std::vector<std::string> events;            // analytics labels
    // How often the screen asked to be left, counted by the callback set in start().
    int exits = 0;
};

TEST_F(ChallengeScreenTest, StandUpShowsItsLevelAndOnlyTwoTilesAppear) {
    ASSERT_NE(start(STAND_UP), nullptr);
    EXPECT_EQ(screen->getUpperLayer()->getModeLabel()->getString(), "Stand Up:");
    EXPECT_EQ(screen->getUpperLayer()->getNumberOfMoves(), 10u);
    EXPECT_EQ(screen->getUpperLayer()->getScore(), 0);
    EXPECT_EQ(screen->getTitleLabel()->getString(), "Challenges");
    EXPECT_EQ(screen->getRestartButton()->getString(), "RESTART");
    EXPECT_EQ(screen->getPlayground()->getRowCount(), 4);
    EXPECT_FALSE(screen->getPlayground()->getIsNeedToAddFours());
    EXPECT_FALSE(screen->getGameOverPanel()->isVisible());
    // Every new game starts with two 2-tiles.
    for (int game = 0; game < 12; ++game) {
        // The start is repeated because a single game could show two 2-tiles by chance even if
        // 4-tiles were allowed. A 2-tile has level 1.
        screen->restart();
        const auto& tiles = screen->getPlayground()->getTiles();
        ASSERT_EQ(tiles.size(), 2u);
        for (const PlaygroundTile* tile : tiles)
            EXPECT_EQ(tile->getCurrentLevel(), 1) << game;
    }
}

// A turn costs one move however many merges it makes, and scores the values of the merged tiles:
// 4+4 and 8+8 in one turn give 8 + 16 = 24.
TEST_F(ChallengeScreenTest, EveryTurnCostsAMoveAndOnlyMergesScore) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        void (ChallengeHighscoreLayer::*move)();
        int score;
    } cases[] = {
        {"a slide without merge",
         {"_ _ _ 2", "_ _ _ _", "_ _ _ _", "_ _ _ _"},
         &ChallengeHighscoreLayer::moveLeft,
         0},
        {"two twos merge",
         {"2 2 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"},
         &ChallengeHighscoreLayer::moveRight,
         4},
        {"two merges", {"4 4 _ _", "_ _ _ _", "8 8 _ _", "_ _ _ _"}, &ChallengeHighscoreLayer::moveLeft, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(start(STAND_UP), nullptr);
        setTiles(c.rows);
        key(c.move);
        EXPECT_EQ(screen->getUpperLayer()->getNumberOfMoves(), 9u);
        EXPECT_EQ(screen->getUpperLayer()->getScore(), c.score);
        // Taken out before the next case, since start() will overwrite the only pointer to it.
        screen->removeFromParent();
    }
    // A swipe that moves nothing uses no move.
    ASSERT_NE(start(STAND_UP), nullptr);
    // The tile sits in the top left corner, so neither left nor up can move it and all ten moves
    // must remain.
    setTiles({"2 _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    key(&ChallengeHighscoreLayer::moveLeft);
    key(&ChallengeHighscoreLayer::moveUp);
    EXPECT_EQ(screen->getUpperLayer()->getNumberOfMoves(), 10u);
}

// Starting from ten moves, the turns leave 9 down to 1, and the board must blink at 4, 3, 2 and 1.
// The loop stops at 1 because the next turn would end the game.
TEST_F(ChallengeScreenTest, TheLastFourMovesBlinkTheBoard) {
    ASSERT_NE(start(STAND_UP), nullptr);
    // Moves left after each turn: blinking from four down.
    for (unsigned left = 9; left >= 1; --left) {
        SCOPED_TRACE(left);
        // A blink must still be running 30 frames after its key, when it is checked, and be over
        // 60 frames later. Without this wait, the blink of the previous turn could pass for that
        // of the current one.
        frames(60);  // any earlier blink has ended
        ASSERT_FALSE(isBlinking());
        ASSERT_TRUE(playOneMove());
        ASSERT_EQ(screen->getUpperLayer()->getNumberOfMoves(), left);
        EXPECT_EQ(isBlinking(), left < 5);
    }
}

TEST_F(ChallengeScreenTest, TheTenthMoveEndsTheGameWithThePanelAndRecordsTheMark) {
    ASSERT_NE(start(STAND_UP), nullptr);
    // Nine turns leave one move. The tiles they produce don't matter, as the board is replaced
    // before the last one.
    for (int i = 0; i < 9; ++i)
        ASSERT_TRUE(playOneMove()) << i;
    GameOverLayerWithStars* panel = screen->getGameOverPanel();
    EXPECT_FALSE(panel->isVisible());
    // The tenth move, by key, ends the level as soon as its slide has played: a key has no lift
    // to wait for, and no further key is needed.
    setTiles({"2 _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ _"});
    // For STAND_UP, 44 is exactly the two-star threshold. The single tile then slides right
    // without a merge, so the score is still 44 when the mark is worked out.
    screen->getUpperLayer()->setScore(44);  // the mark the player reached
    key(&ChallengeHighscoreLayer::moveRight);
    EXPECT_EQ(screen->getUpperLayer()->getNumberOfMoves(), 0u);
    EXPECT_TRUE(screen->getPlayground()->getIsGameOver());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getMark(), 2);
    EXPECT_FALSE(screen->getIsGameLayerEnabled());
    // STAND_UP was the only open level, so its first completion opens the second one.
    EXPECT_EQ(settings()->getNumberOfAvailableHighscoreChallengesLevels(), 2);
    EXPECT_EQ(settings()->getMarkForHighscoreChallengeLevel(STAND_UP), 2);
    EXPECT_TRUE(sawEvent("COMPLETED_Stand_Up_2"));
    // Retry keeps the level: full moves, no score, a new start.
    events.clear();
    screen->tryAgain();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(screen->getIsGameLayerEnabled());
    EXPECT_EQ(screen->getSettings().name, STAND_UP);
    EXPECT_EQ(screen->getUpperLayer()->getNumberOfMoves(), 10u);
    EXPECT_EQ(screen->getUpperLayer()->getScore(), 0);
    EXPECT_FALSE(screen->getPlayground()->getIsGameOver());
    // Comparing the whole vector fixes the order too: the level reports its start before the
    // button's own label, and nothing else is sent.
    EXPECT_EQ(events, (std::vector<std::string>{"STARTED_Stand_Up", "CHALLENGES_GAMEOVER_RESTART"}));
}

// A mark of 0 gives a GAME_OVER_ label without a number; any star gives COMPLETED_ with the mark
// at the end. Spaces in the title become underscores, while the apostrophe in "Don't stop" stays.
TEST_F(ChallengeScreenTest, MarksAndTheirAnalyticsLabels) {
    const struct {
        HIGHSCORE_NAME level;
        int score;
        int mark;
        const char* label;
    } cases[] = {
        {STAND_UP, 35, 0, "GAME_OVER_Stand_Up"},
        {STAND_UP, 48, 3, "COMPLETED_Stand_Up_3"},
        {KEEP_WALKING, 100, 0, "GAME_OVER_Keep_walking"},
        {DONT_STOP, 2176, 2, "COMPLETED_Don't_stop_2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The screen takes its level from the settings passed to it, so levels that the player has
        // not opened yet can be started here as well.
        ASSERT_NE(start(c.level), nullptr);
        screen->getUpperLayer()->setScore(c.score);
        // The mark follows from the current score alone and can be read before the game is over.
        EXPECT_EQ(screen->getMark(), c.mark);
        screen->gameOver();
        EXPECT_TRUE(sawEvent(c.label));
        EXPECT_EQ(screen->getGameOverPanel()->getMark(), c.mark);
        screen->removeFromParent();
    }
}

TEST_F(ChallengeScreenTest, NextLevelFromRibbonLoadsWinner) {
    // Makes RIBBON the top open level. Its one-star score of 12350 then opens WINNER, which raises
    // the count from 14 to 15.
    settings()->setNumberOfAvailableHighscoreChallengesLevels(RIBBON + 1);
    ASSERT_NE(start(RIBBON), nullptr);
    screen->getUpperLayer()->setScore(12350);
    screen->gameOver();
    EXPECT_EQ(settings()->getNumberOfAvailableHighscoreChallengesLevels(), WINNER + 1);
    ASSERT_NE(screen->getGameOverPanel()->getNextLevelButton(), nullptr);
    events.clear();
    screen->nextLevel();
    EXPECT_EQ(screen->getSettings().name, WINNER);
    EXPECT_EQ(screen->getUpperLayer()->getModeLabel()->getString(), "Winner:");
    EXPECT_EQ(screen->getUpperLayer()->getNumberOfMoves(), 1032u);
    EXPECT_EQ(screen->getUpperLayer()->getScore(), 0);
    EXPECT_FALSE(screen->getGameOverPanel()->isVisible());
    EXPECT_TRUE(sawEvent("STARTED_Winner"));
    // After the last level there is nothing to go on to.
    screen->gameOver();
    // The table has no level after WINNER, so the call must leave the screen on WINNER and not
    // load the blank level.
    screen->nextLevel();
    EXPECT_EQ(screen->getSettings().name, WINNER);
}

// One call, showExitAlert, does three different things depending on what covers the board: it
// hides the game over panel, closes an open alert, or, with the board clear, asks whether to
// leave. Each of the first two must also enable the game layer again, or the board would stay dead
// to input.
TEST_F(ChallengeScreenTest, BackKeyUncoversTheBoardBeforeAskingToLeave) {
    ASSERT_NE(start(STAND_UP), nullptr);
    screen->gameOver();
    ASSERT_TRUE(screen->getGameOverPanel()->isVisible());
    screen->showExitAlert();  // the panel goes, the game is not restarted
    EXPECT_FALSE(screen->getGameOverPanel()->isVisible());
    EXPECT_TRUE(screen->getIsGameLayerEnabled());
    EXPECT_FALSE(screen->isAlertVisible());

    screen->showRestartAlert();
    ASSERT_TRUE(screen->isAlertVisible());
    EXPECT_FALSE(screen->getIsGameLayerEnabled());
    screen->showExitAlert();  // closes the restart alert
    EXPECT_FALSE(screen->isAlertVisible());
    EXPECT_TRUE(screen->getIsGameLayerEnabled());

    screen->showExitAlert();  // now the leave question
    // The cast gives null both when no child has the tag and when that child is of another type,
    // so one check covers both.
    auto* alert = dynamic_cast<AlertLayer*>(screen->getChildByTag(AlertLayer::ALERT_TAG));
    ASSERT_NE(alert, nullptr);
    EXPECT_FALSE(screen->getIsGameLayerEnabled());
    // Showing the question must not leave the screen yet; only exit() runs the callback.
    EXPECT_EQ(exits, 0);
    screen->exit();
    EXPECT_EQ(exits, 1);
}

TEST_F(ChallengeScreenTest, RestartAlertConfirmStartsTheLevelAgain) {
    ASSERT_NE(start(STAND_UP), nullptr);
    // One move is spent first, so that finding ten moves afterwards proves the restart.
    ASSERT_TRUE(playOneMove());
    screen->showRestartAlert();
    ASSERT_TRUE(screen->isAlertVisible());
    events.clear();
    // Calls the handler directly and doesn't press the alert's button.
    screen->restartClicked();
    EXPECT_EQ(screen->getUpperLayer()->getNumberOfMoves(), 10u);
    EXPECT_TRUE(screen->getIsGameLayerEnabled());
    EXPECT_EQ(events, (std::vector<std::string>{"STARTED_Stand_Up", "CHALLENGES_RESTART"}));
}

// The parts' world rectangles.
engine::Rect worldRect(const engine::Node* node) {
    // Builds the upright box around the node in world coordinates. All four corners are needed
    // because a landscape posture turns parts: a 100 x 20 node turned by 90 degrees covers 20 x
    // 100, and its own lower left corner is then no longer the lowest and leftmost point. Children
    // that reach beyond the node's content size are not included.
    const engine::Size size = node->getContentSize();
    const engine::Vec2 corners[] = {
        node->convertToWorldSpace({0.f, 0.f}), node->convertToWorldSpace({size.width, 0.f}),
        node->convertToWorldSpace({0.f, size.height}), node->convertToWorldSpace({size.width, size.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const engine::Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Rectangles that share up to one unit on an axis still count as apart, which absorbs rounding in
// the layout. If a ends at x = 100, b starting at 99.5 is clear of it, while b starting at 98
// overlaps as long as they also meet vertically.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    constexpr float kSlack = 1.f;
    return a.getMinX() + kSlack < b.getMaxX() && b.getMinX() + kSlack < a.getMaxX() &&
           a.getMinY() + kSlack < b.getMaxY() && b.getMinY() + kSlack < a.getMaxY();
}

TEST_F(ChallengeScreenTest, EveryPostureKeepsThePartsApartAndOnScreen) {
    ASSERT_NE(start(STAND_UP), nullptr);
    for (GAME::GameOrientation posture :
         {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE, GAME::GO_PORTRAIT_FLIPPED, GAME::GO_LANDSCAPE_FLIPPED}) {
        SCOPED_TRACE(posture);
        screen->setOrientation(posture);
        frames(2);
        const bool landscape = GAME::isLandscape(posture);
        // Both landscape postures turn the tiles by 90 degrees, flipped or not, and both portrait
        // ones leave them upright.
        EXPECT_FLOAT_EQ(screen->getPlayground()->getTileRotation(), landscape ? 90.f : 0.f);
        const engine::Rect board = worldRect(screen->getPlayground()->getPlaygroundSprite());
        const engine::Rect header = worldRect(screen->getUpperLayer());
        const engine::Rect restart = worldRect(screen->getRestartButton()->getNormalLabel());
        const engine::Rect moves = worldRect(screen->getUpperLayer()->getMovesBox()->getBackground());
        const engine::Rect score = worldRect(screen->getUpperLayer()->getScoreBox()->getBackground());
        const engine::Rect window{0.f, 0.f, modes_testing::kWindow.width, modes_testing::kWindow.height};
        for (const auto& [name, rect] : {std::pair{"board", board}, std::pair{"restart", restart},
                                         std::pair{"moves", moves}, std::pair{"score", score}}) {
            SCOPED_TRACE(name);
            // Edges may stick out by one unit, the same tolerance that overlaps() allows.
            EXPECT_GE(rect.getMinX(), window.getMinX() - 1.f);
            EXPECT_LE(rect.getMaxX(), window.getMaxX() + 1.f);
            EXPECT_GE(rect.getMinY(), window.getMinY() - 1.f);
            EXPECT_LE(rect.getMaxY(), window.getMaxY() + 1.f);
            // The board is in the list for the window check only; compared with itself it would
            // always overlap.
            if (std::string(name) != "board") {
                EXPECT_FALSE(overlaps(rect, board));
            }
        }
        EXPECT_FALSE(overlaps(moves, score));
        EXPECT_FALSE(overlaps(restart, moves));
        EXPECT_FALSE(overlaps(restart, score));
        (void)header;
    }
}

TEST_F(ChallengeScreenTest, ThePanelsButtonsStayApartInEveryStyle) {
    for (Styles::names style : {Styles::DAY, Styles::NIGHT, Styles::WINTER, Styles::BOX}) {
        SCOPED_TRACE(style);
        // The style is set before start(), so the screen is created in it.
        StyleManager::getInstance()->setStyle(style);
        ASSERT_NE(start(KEEP_WALKING), nullptr);
        // KEEP_WALKING asks for 584 for two stars and 768 for three.
        screen->getUpperLayer()->setScore(590);  // two stars, and a next level
        screen->gameOver();
        frames(300);
        const GameOverLayerWithStars* panel = screen->getGameOverPanel();
        ASSERT_TRUE(panel->getNextLevelButton()->isVisible());
        // Measures what the player sees as the button: its back sprite, or the label where the
        // button has none. The cast gives both branches of the conditional the same pointer type.
        const auto area = [](const LabelButton* button) {
            const engine::Node* back = button->getBackSprite();
            return worldRect(back != nullptr ? back
                                             : static_cast<const engine::Node*>(button->getNormalLabel()));
        };
        const engine::Rect main = area(panel->getMainButton());
        const engine::Rect next = area(panel->getNextLevelButton());
        EXPECT_FALSE(overlaps(main, next));
        const engine::Rect card = worldRect(screen->getPlayground()->getPlaygroundSprite());
        // The main button is expected on the left and the next level button on the right, so these
        // two outer edges are enough to keep the pair within the board's width.
        EXPECT_GE(main.getMinX(), card.getMinX() - 1.f);
        EXPECT_LE(next.getMaxX(), card.getMaxX() + 1.f);
        screen->removeFromParent();
    }
    // The style manager is shared, and the loop ends on BOX; later tests in the same run should
    // find DAY again.
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

// Plays the whole ladder on a single screen, moving on with nextLevel() as a player would, so a
// level that failed to load or to open shows up at its own step.
TEST_F(ChallengeScreenTest, PlayingEachLevelToItsFirstStarOpensTheWholeLadder) {
    ASSERT_NE(start(STAND_UP), nullptr);
    for (int level = STAND_UP; level <= WINNER; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(screen->getSettings().name, level);
        EXPECT_EQ(settings()->getNumberOfAvailableHighscoreChallengesLevels(), level + 1);
        // The score is exactly the lowest that earns a star, the least that opens the next level.
        screen->getUpperLayer()->setScore(screen->getSettings().scoreForOneStar);
        screen->gameOver();
        EXPECT_EQ(settings()->getMarkForHighscoreChallengeLevel(level), 1);
        frames(150);  // the panel's buttons come in after their delay
        EXPECT_EQ(screen->getGameOverPanel()->getNextLevelButton()->isVisible(), level != WINNER);
        // After WINNER this changes nothing, and the loop ends there.
        screen->nextLevel();
    }
    // Each of the 15 levels raised the count by one from its start at 1, WINNER included, hence
    // 16.
    EXPECT_EQ(settings()->getNumberOfAvailableHighscoreChallengesLevels(), 16);
}

}  // namespace
