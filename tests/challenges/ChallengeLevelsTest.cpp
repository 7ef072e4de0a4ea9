/*
 * Checks the challenge level table against a copy written out by hand, then the rules that turn
 * game results into opened levels, best marks and the all-star callback. The table tests call the
 * lookup functions directly and need no fixture. The progress tests write results through
 * ChallengeProgress and read them back from the settings, so what one step stores is what the next
 * one builds on. Their settings sit on a store in a temporary folder, set up anew for each test.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "challenges/ChallengeLevels.h"
#include "challenges/ChallengeProgress.h"
#include "engine/base/AutoreleasePool.h"
#include "modes/ModesFixture.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "support/TempFolder.h"

using namespace CHALLENGES;

namespace {

// Expected values of one level. The last three fields are the lowest scores that earn one, two and
// three stars.
struct Row {
    HIGHSCORE_NAME name;
    const char* title;
    unsigned moves;
    int one;
    int two;
    int three;
};

// The ladder as the player knows it.
constexpr std::array<Row, 15> kLadder{{
    {STAND_UP, "Stand Up", 10, 36, 44, 48},
    {TURN_AROUND, "Turn around", 20, 100, 120, 128},
    {READY_UP, "Ready up", 36, 220, 236, 320},
    {FIRST_STEP, "First step", 50, 396, 420, 448},
    {KEEP_WALKING, "Keep walking", 70, 560, 584, 768},
    {STAIRWAY, "Stairway", 105, 970, 1010, 1088},
    {MOVE_UP, "Move up", 134, 1364, 1420, 1792},
    {DONT_STOP, "Don't stop", 200, 2080, 2176, 2560},
    {NEW_DIRECTION, "New direction", 264, 3190, 3328, 4096},
    {FOCUS_LINE, "Focus line", 328, 4680, 4750, 4864},
    {RUN_FORWARD, "Run Forward", 390, 5412, 5512, 5888},
    {BE_CAREFUL, "Be carefull", 518, 7424, 7680, 9216},
    {FINISH_LINE, "Finish line", 646, 9984, 10496, 11008},
    {RIBBON, "Ribbon", 775, 12350, 12550, 13312},
    {WINNER, "Winner", 1032, 16640, 17420, 20480},
}};

// The lookups answer with this blank level when there is none to give, so callers can tell it by
// the name NO_LEVEL.
void expectEmpty(const HighscoreSettings& level) {
    EXPECT_EQ(level.name, NO_LEVEL);
    EXPECT_TRUE(level.title.empty());
    EXPECT_TRUE(level.description.empty());
    EXPECT_EQ(level.numberOfMoves, 0u);
    EXPECT_EQ(level.scoreForOneStar, 0);
    EXPECT_EQ(level.scoreForTwoStars, 0);
    EXPECT_EQ(level.scoreForThreeStars, 0);
}

// NO_LEVEL is 15 because the levels use ids 0 to 14; the progress tests below loop over the same
// range as plain ints. Adding a level means changing this value, kLadder and those loops together.
TEST(ChallengeLevelTable, EveryLevelHasItsTitleMovesAndThresholds) {
    EXPECT_EQ(NO_LEVEL, 15);
    for (const Row& row : kLadder) {
        SCOPED_TRACE(row.title);
        const HighscoreSettings level = getHighscoreSettings(row.name);
        EXPECT_EQ(level.name, row.name);
        EXPECT_EQ(level.title, row.title);
        EXPECT_EQ(level.description, "get best score in limited number of moves!");
        EXPECT_EQ(level.numberOfMoves, row.moves);
        EXPECT_EQ(level.scoreForOneStar, row.one);
        EXPECT_EQ(level.scoreForTwoStars, row.two);
        EXPECT_EQ(level.scoreForThreeStars, row.three);
    }
}

// Here the order of kLadder matters: each row must be followed by the level that comes next in
// play.
TEST(ChallengeLevelTable, NextLevelFollowsTheLadderAndEndsAfterWinner) {
    // Stops one row early, as WINNER has no successor in the table; its blank answer is checked
    // after the loop.
    for (std::size_t i = 0; i + 1 < kLadder.size(); ++i) {
        SCOPED_TRACE(kLadder[i].title);
        const HighscoreSettings next = getNextHighscoreSettings(kLadder[i].name);
        EXPECT_EQ(next.name, kLadder[i + 1].name);
        EXPECT_EQ(next.title, kLadder[i + 1].title);
        EXPECT_EQ(next.numberOfMoves, kLadder[i + 1].moves);
    }
    expectEmpty(getNextHighscoreSettings(WINNER));
    expectEmpty(getNextHighscoreSettings(NO_LEVEL));
    expectEmpty(getHighscoreSettings(NO_LEVEL));
    // An id below the range must give the blank level too, not just the one past its end.
    expectEmpty(getHighscoreSettings(static_cast<HIGHSCORE_NAME>(-1)));
}

// Each threshold is inclusive, and the mark is how many of them the score reaches. For STAND_UP
// (36, 44, 48) a score of 43 gives 1, 44 gives 2, and anything from 48 up stays at 3. A negative
// score gives 0.
TEST(ChallengeLevelTable, MarksAtAndAroundEveryThreshold) {
    struct Case {
        HIGHSCORE_NAME level;
        long long score;
        int mark;
    };
    const Case cases[] = {
        {STAND_UP, 0, 0},     {STAND_UP, 35, 0},    {STAND_UP, 36, 1},    {STAND_UP, 43, 1},
        {STAND_UP, 44, 2},    {STAND_UP, 47, 2},    {STAND_UP, 48, 3},    {STAND_UP, 4096, 3},
        {STAND_UP, -4, 0},    {DONT_STOP, 2079, 0}, {DONT_STOP, 2080, 1}, {DONT_STOP, 2175, 1},
        {DONT_STOP, 2176, 2}, {DONT_STOP, 2559, 2}, {DONT_STOP, 2560, 3}, {WINNER, 16639, 0},
        {WINNER, 16640, 1},   {WINNER, 17419, 1},   {WINNER, 17420, 2},   {WINNER, 20479, 2},
        {WINNER, 20480, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " score " + std::to_string(c.score));
        EXPECT_EQ(getMarkForScore(getHighscoreSettings(c.level), c.score), c.mark);
    }
}

// Settings over a store in a folder of their own, fresh for each test.
class ChallengeProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine's own files (its key-value store) go to the program's scratch folder too.
        test_support::useGeneratedAssets();
        // The store is initialised and loaded before the settings are created on top of it.
        m_store = std::make_unique<SaveController>(m_folder.path());
        m_store->init();
        m_store->loadData();
        m_settings = GlobalSettings::create(m_store.get(), {640, 1136});
    }

    // Builds a new object on each call, while the marks stay in m_settings and the callback count
    // in the fixture. Tests may therefore call it again between results without losing progress.
    ChallengeProgress progress() {
        return ChallengeProgress(*m_settings, [this] { ++m_allStarUnlocks; });
    }
    // This is a count, not an id: 1 means only STAND_UP (id 0) is open, and the highest open level
    // has the id count - 1.
    int available() const { return m_settings->getNumberOfAvailableHighscoreChallengesLevels(); }
    int mark(int level) const { return m_settings->getMarkForHighscoreChallengeLevel(level); }

    // Members are destroyed in reverse order, so the settings reference goes before the store it
    // was created with, and the store before its folder. Keep this order when adding members.
    engine::AutoreleasePool m_pool;
    test_support::TempFolder m_folder;
    std::unique_ptr<SaveController> m_store;
    std::shared_ptr<GlobalSettings> m_settings;
    int m_allStarUnlocks = 0;
};

TEST_F(ChallengeProgressTest, FreshInstallOpensOnlyTheFirstLevel) {
    EXPECT_EQ(available(), 1);
    for (int level = 0; level < 15; ++level)
        EXPECT_EQ(mark(level), 0) << level;
    EXPECT_EQ(progress().getTotalStars(), 0);
}

TEST_F(ChallengeProgressTest, UnlockAndBestMarkRules) {
    struct Step {
        HIGHSCORE_NAME level;
        int mark;
        int availableAfter;
        int storedAfter;
    };
    // One player's games in order: each row's outcome depends on those before it.
    const Step steps[] = {
        {STAND_UP, 0, 1, 0},     // no star: nothing opens, nothing stored
        {STAND_UP, 2, 2, 2},     // completes the first level: the second opens
        {STAND_UP, 1, 2, 2},     // a worse replay keeps the best mark
        {STAND_UP, 3, 2, 3},     // a better replay raises it, opens nothing more
        {TURN_AROUND, 1, 3, 1},  // the top level opens exactly the next
        {STAND_UP, 0, 3, 3},     // a lost replay of an earlier level lowers nothing
        {READY_UP, 0, 3, 0},     // a lost game at the top opens nothing
        {READY_UP, 3, 4, 3},
    };
    ChallengeProgress rules = progress();
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.level) + " mark " + std::to_string(step.mark));
        rules.recordResult(step.level, step.mark);
        EXPECT_EQ(available(), step.availableAfter);
        EXPECT_EQ(mark(step.level), step.storedAfter);
    }
    // The total adds up the best mark of each level, 7 here, not the marks of all games played,
    // which would come to 10.
    EXPECT_EQ(rules.getTotalStars(), 3 + 1 + 3);
}

TEST_F(ChallengeProgressTest, ReplayingAnEarlyLevelLeavesTheLadderOpen) {
    // With RIBBON as the top open level, STAND_UP lies far below it. Only a star on the top level
    // may raise the count, whatever the replay's mark.
    m_settings->setNumberOfAvailableHighscoreChallengesLevels(RIBBON + 1);
    for (int mark : {0, 1, 3}) {
        progress().recordResult(STAND_UP, mark);
        EXPECT_EQ(available(), RIBBON + 1) << mark;
    }
}

// The first star on WINNER raises the count from 15 to 16, one more than there are levels. After
// that WINNER is no longer the top level by count, so the better replay leaves 16 alone.
TEST_F(ChallengeProgressTest, CompletingWinnerOpensOneMoreThanTheLadder) {
    m_settings->setNumberOfAvailableHighscoreChallengesLevels(WINNER + 1);
    progress().recordResult(WINNER, 1);
    EXPECT_EQ(available(), 16);
    progress().recordResult(WINNER, 3);
    EXPECT_EQ(available(), 16);
}

TEST_F(ChallengeProgressTest, AllStarsUnlockOnlyAtFortyFiveAfterAThreeStarGame) {
    for (int level = 0; level < 15; ++level)
        m_settings->setMarkForHighscoreChallengeLevel(3, level);
    // The setter takes the mark first and the level second, and overwrites even a better mark,
    // unlike recordResult. That leaves 14 levels with 3 stars and one with 2, 44 in all.
    m_settings->setMarkForHighscoreChallengeLevel(2, FOCUS_LINE);
    ChallengeProgress rules = progress();
    EXPECT_EQ(rules.getTotalStars(), 44);

    rules.recordResult(STAND_UP, 3);  // 44 stars: a three-star game elsewhere unlocks nothing
    EXPECT_EQ(m_allStarUnlocks, 0);
    rules.recordResult(FOCUS_LINE, 2);  // the missing star stays missing
    EXPECT_EQ(m_allStarUnlocks, 0);
    rules.recordResult(FOCUS_LINE, 3);  // the last missing star
    EXPECT_EQ(rules.getTotalStars(), 45);
    EXPECT_EQ(m_allStarUnlocks, 1);
    // The total is still 45, since the best mark stays at 3, yet the callback must not run again
    // for a two-star game.
    rules.recordResult(FOCUS_LINE, 2);  // only a three-star game checks
    EXPECT_EQ(m_allStarUnlocks, 1);
}

}  // namespace
