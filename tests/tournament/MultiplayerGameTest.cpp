// The classic and survival tournament screens: what a turn sends, how a game finishes, completes
// and capitulates, the survival bonuses and clock, and which statistics each ending writes.

#include <gtest/gtest.h>

#include <sstream>

#include "TournamentFixture.h"
#include "services/GSManager.h"
#include "tournament/MultiplayerClassicLayer.h"
#include "tournament/MultiplayerSurvivalLayer.h"

namespace {

using tournament_testing::scorePacket;
using tournament_testing::startData;
using tournament_testing::TournamentFixture;

// Plays the classic and survival screens against a recording backend and a store cleared of
// tournament statistics. A test builds a screen with make, lays out a position with setBoard,
// makes a turn, and then compares the packets in m_backend->values(), the final scores in
// m_backend->finals and the stored statistics. The order matters: the board is set after
// startGame, and frames must run after a move before effects that wait for its slide are checked.
// m_exits counts how often a screen asked to be left, which tells a capitulation from a game that
// waits for the service.
class MultiplayerGameTest : public TournamentFixture {
protected:
    // The base set-up runs first, then the five statistics these tests read are zeroed, so a value
    // such as OnlineMatches can be compared with an exact count. setInt takes the value before the
    // key.
    void SetUp() override {
        TournamentFixture::SetUp();
        for (const char* key : {"classic4x4BestScore", "classic4x4MaxTile", "survival4x4BestSurvivalTime",
                                "survival4x4MaxTile", "OnlineMatches"})
            store()->setInt(0, key);
    }
    // Builds, adds and starts a screen of either mode. A function that returns a value cannot use
    // ASSERT macros, so a failed create is recorded with EXPECT and handed back as null; callers
    // must assert on the result before using it.
    template <typename Screen>
    Screen* make(int opponents = 3) {
        Screen* screen = Screen::create(startData(opponents).get());
        EXPECT_NE(screen, nullptr);
        if (screen == nullptr)
            return nullptr;
        // The callback captures the fixture, so a screen made here counts its exits in m_exits. A
        // screen created without make does not.
        screen->setExitCallback([this] { ++m_exits; });
        m_scene->addChild(screen);
        screen->startGame();
        settle();
        return screen;
    }
    // "2 _ 4" rows, top row first, "_" empty.
    static void setBoard(Playground* board, const std::vector<std::string>& rows) {
        // The board is emptied first, so it ends up holding just the tiles named in the rows. Four
        // rows are read without a bounds check, so the caller must pass at least four; a row with
        // fewer tokens leaves its remaining cells empty.
        board->destroyAllTiles();
        for (int row = 0; row < 4; ++row) {
            std::istringstream in(rows[static_cast<std::size_t>(row)]);
            std::string token;
            for (int x = 0; x < 4 && in >> token; ++x) {
                const int level = modes_testing::levelOf(token);
                // Cells are numbered from the bottom left, while the rows are written from the
                // top, hence 3 - row. The first token of the last row goes to cell 0 and the last
                // token of the first row to (3 - 0) * 4 + 3 = 15. A token with a negative level
                // leaves its cell empty.
                if (level >= 0)
                    board->addTile(static_cast<unsigned>((3 - row) * 4 + x), static_cast<TileValue>(level));
            }
        }
        board->updateStats();
    }
    // Moves the playground itself rather than the screen, then runs 40 frames for the slide to
    // play out. The position must allow a left move. The ASSERT leaves this helper alone, so after
    // a failure the calling test still goes on. Survival screens are passed here too, as their
    // class derives from the classic one.
    void moveLeft(MultiplayerClassicLayer* screen) {
        ASSERT_TRUE(screen->getPlayground()->moveLeftAndAddTile());
        frames(40);
    }

    int m_exits = 0;
};

TEST_F(MultiplayerGameTest, BuildingAScreenCountsAnOnlineMatchAndHidesTheServiceRanking) {
    for (int built = 1; built <= 2; ++built) {
        auto* screen = make<MultiplayerClassicLayer>(2);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(store()->getInt("OnlineMatches"), built);
        // Two opponents and the player's own board make three.
        EXPECT_EQ(screen->getUpperLayer()->getBoards().size(), 3u);
        EXPECT_EQ(screen->getTitle()->getString(), "Multiplayer");
        EXPECT_FALSE(screen->getPlayground()->getIsNeedToAddFours()) << "tournament boards spawn only 2s";
        screen->removeFromParent();
    }
    // One entry for each of the two screens built, both switching the display off.
    EXPECT_EQ(m_backend->rankingDisplay, (std::vector<bool>{false, false}));
    EXPECT_EQ(MultiplayerClassicLayer::create(nullptr), nullptr);
}

TEST_F(MultiplayerGameTest, ClassicSendsTheScoreOfScoringTurnsOnly) {
    auto* screen = make<MultiplayerClassicLayer>();
    ASSERT_NE(screen, nullptr);
    // The two 2s merge into a 4, worth 4 points, while the 2 in the row above slides without
    // scoring. That gives one packet with the value 4.
    setBoard(screen->getPlayground(), {"_ _ _ _", "_ _ _ _", "_ _ _ 2", "2 2 _ _"});
    moveLeft(screen);
    EXPECT_EQ(m_backend->values(), (std::vector<std::uint32_t>{4}));
    EXPECT_EQ(screen->getUpperLayer()->getMainPlayerScore(), 4);
    // Only slides, no merge: nothing goes out.
    setBoard(screen->getPlayground(), {"_ _ _ _", "_ _ _ _", "_ _ _ 2", "_ _ _ 4"});
    moveLeft(screen);
    // Still the one packet from the first turn, since a slide scores nothing.
    EXPECT_EQ(m_backend->values().size(), 1u);
    // Opponents' packets reach the header through the screen.
    screen->setIncomingData(scorePacket("bot-2", 48).get());
    EXPECT_EQ(screen->getUpperLayer()->getBoards()[2]->getPlayerScore(), 48u);
}

TEST_F(MultiplayerGameTest, ReachingTwoThousandFortyEightKeepsPlayingAndUnlocksTheAchievement) {
    auto* screen = make<MultiplayerClassicLayer>();
    ASSERT_NE(screen, nullptr);
    // Checked before the move, so that the unlock seen afterwards can be put down to the merge of
    // the two 1024s.
    EXPECT_FALSE(GSManager::getInstance()->isAchievementUnlock(GAME_SERVICES::TILE_2048));
    setBoard(screen->getPlayground(), {"_ _ _ _", "_ _ _ _", "_ _ _ _", "1024 1024 _ _"});
    moveLeft(screen);
    EXPECT_TRUE(GSManager::getInstance()->isAchievementUnlock(GAME_SERVICES::TILE_2048));
    EXPECT_FALSE(GSManager::getInstance()->isAchievementUnlock(GAME_SERVICES::TILE_4096));
    EXPECT_TRUE(screen->getIsGameLayerEnabled()) << "no won alert stops a tournament game";
    EXPECT_FALSE(screen->isAlertVisible());
    EXPECT_EQ(screen->getMaxTile(), 2048);
    EXPECT_EQ(m_backend->values(), (std::vector<std::uint32_t>{2048}));
}

TEST_F(MultiplayerGameTest, ALockedBoardFinishesOnceAndShowResultReportsTheFinalScore) {
    auto* screen = make<MultiplayerClassicLayer>();
    ASSERT_NE(screen, nullptr);
    // The score is raised directly in the header, which sends no packet. The list of values can
    // therefore hold the finish marker alone, and 300 is a number no tile on this board could
    // explain.
    screen->getUpperLayer()->increaseMainPlayerScore(300);
    // The board is full and no two neighbours are equal, in rows or columns, so no move is
    // possible.
    setBoard(screen->getPlayground(), {"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"});
    screen->gameOver();
    screen->gameOver();  // a later finger lift on the locked board
    EXPECT_EQ(m_backend->values(), (std::vector<std::uint32_t>{ScoreMessage::kFinished}));
    EXPECT_TRUE(screen->getUpperLayer()->getMainPlayerBoard()->getIsFinished());
    EXPECT_TRUE(screen->getGameOverLayer()->isVisible());
    EXPECT_EQ(screen->getGameOverLayer()->getMainButton()->getString(), "Show Result");
    EXPECT_EQ(store()->getInt("classic4x4BestScore"), 300);

    // The exit button while the panel shows gives the finished board back.
    screen->showExitAlert();
    EXPECT_FALSE(screen->getGameOverLayer()->isVisible());
    EXPECT_FALSE(screen->isAlertVisible());
    // Calling gameOver again brings the panel back. The game had already been reported as
    // finished, so this only concerns what is shown.
    screen->gameOver();
    ASSERT_TRUE(screen->getGameOverLayer()->isVisible());

    // The result is asked for twice, and finals must still hold a single 300: a repeated press
    // must not report the score again.
    screen->gameCompleted();
    screen->gameCompleted();
    EXPECT_EQ(m_backend->finals, (std::vector<std::uint32_t>{300}));
    EXPECT_EQ(m_exits, 0) << "the service ends the tournament; the screen waits for it";
}

TEST_F(MultiplayerGameTest, AKeyMoveThatLocksTheBoardFinishesWithoutAnotherKey) {
    // A key (or a gamepad's push) has no lift: the move that leaves nothing to move finishes the
    // game once its slide has played.
    auto* screen = make<MultiplayerClassicLayer>();
    ASSERT_NE(screen, nullptr);
    // Moving left turns the bottom row into 16 2 4 and one empty cell, which the new tile fills.
    // With a 2 there, no neighbours match and the board is locked. A 4 would match both the 4
    // beside it and the 4 above it, so the test relies on tournament boards spawning only 2s.
    setBoard(screen->getPlayground(), {"2 4 2 4", "4 2 4 2", "2 4 2 4", "8 8 2 4"});
    screen->moveLeft();  // the one move left; its new 2 fills the last cell
    // The board counts as locked straight after the move, before any frame has run; the panel is
    // looked for only once the slide has had its 40 frames.
    ASSERT_TRUE(screen->getPlayground()->checkForGameOver());
    frames(40);
    EXPECT_TRUE(screen->getGameOverLayer()->isVisible());
    // The last turn's 16 goes out before the finish marker, and the marker goes out once.
    EXPECT_EQ(m_backend->values(), (std::vector<std::uint32_t>{16, ScoreMessage::kFinished}));
    EXPECT_TRUE(screen->getUpperLayer()->getMainPlayerBoard()->getIsFinished());
}

TEST_F(MultiplayerGameTest, CapitulationSendsQuitSavesAndReportsTheScore) {
    auto* screen = make<MultiplayerClassicLayer>();
    ASSERT_NE(screen, nullptr);
    screen->getUpperLayer()->increaseMainPlayerScore(120);
    screen->showExitAlert();
    auto* alert = dynamic_cast<AlertLayer*>(screen->getChildByTag(AlertLayer::ALERT_TAG));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getTitle()->getString(), "Capitulate?");
    EXPECT_FALSE(screen->getIsGameLayerEnabled());
    // Asking again closes the question instead.
    screen->showExitAlert();
    EXPECT_FALSE(screen->isAlertVisible());
    EXPECT_TRUE(screen->getIsGameLayerEnabled());

    screen->showExitAlert();
    // The first alert was closed by the second call, so its pointer must not be used again; the
    // open alert is looked up anew.
    alert = dynamic_cast<AlertLayer*>(screen->getChildByTag(AlertLayer::ALERT_TAG));
    ASSERT_NE(alert, nullptr);
    press(alert->getConfirmButton());
    EXPECT_EQ(m_backend->values(), (std::vector<std::uint32_t>{ScoreMessage::kQuit}));
    // The score travels as the final result, not as a packet: the opponents get the quit marker
    // alone. Unlike gameCompleted, a confirmed capitulation also leaves the screen, so m_exits
    // becomes 1.
    EXPECT_EQ(m_backend->finals, (std::vector<std::uint32_t>{120}));
    EXPECT_EQ(store()->getInt("classic4x4BestScore"), 120);
    EXPECT_EQ(m_exits, 1);
    EXPECT_FALSE(screen->getUpperLayer()->getMainPlayerBoard()->getIsFinished());
}

TEST_F(MultiplayerGameTest, SurvivalStartsEveryPlayerAtFifteenSeconds) {
    auto* screen = make<MultiplayerSurvivalLayer>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getModeWord(), "survival");
    EXPECT_EQ(screen->getUpperLayer()->getModeLabel()->getString(), "Survival mode:");
    EXPECT_EQ(screen->getUpperLayer()->getMainPlayerScore(), 15);
    // Remaining and survived seconds together: the clock has run since the start.
    EXPECT_EQ(screen->getTimer()->getAbsoluteTotalTime(), 15);
    // The starting 15 seconds are sent as a first packet, before any turn. Tests that count a
    // turn's packets have to clear it first.
    EXPECT_EQ(m_backend->values(), (std::vector<std::uint32_t>{15}));
    for (const char* id : {"bot-1", "bot-2", "bot-3"})
        screen->setIncomingData(scorePacket(id, 15).get());
    for (const auto& board : screen->getUpperLayer()->getBoards())
        EXPECT_EQ(board->getPlayerScore(), 15u) << board->getPlayerName();
}

TEST_F(MultiplayerGameTest, SurvivalBonusesAreSecondsOfTimeAndScore) {
    struct Case {
        std::vector<std::string> rows;
        int bonus;
    };
    // Each position has one left move, and the bonus is for the whole turn: 4 4 8 8 makes an 8 and
    // a 16, worth 24 points but 2 seconds. The lone 2 above just slides.
    const Case cases[] = {
        {{"_ _ _ _", "_ _ _ _", "_ _ _ 2", "8 8 _ _"}, 2},    // a 16
        {{"_ _ _ _", "_ _ _ _", "_ _ _ 2", "32 32 _ _"}, 2},  // a 64
        {{"_ _ _ _", "_ _ _ _", "_ _ _ 2", "64 64 _ _"}, 0},  // a 128 adds nothing
        {{"_ _ _ _", "_ _ _ _", "_ _ _ 2", "4 4 8 8"}, 2},    // an 8 and a 16
        {{"_ _ _ _", "_ _ _ _", "_ _ _ 2", "2 2 _ _"}, 0},    // points do not count
    };
    for (const Case& c : cases) {
        auto* screen = make<MultiplayerSurvivalLayer>();
        ASSERT_NE(screen, nullptr);
        // Drops the packet sent at the start, so that the count below covers this turn alone.
        m_backend->pushed.clear();
        // This total adds remaining and survived seconds, so the frames run during the move do not
        // change it and any difference is the bonus.
        const int time = screen->getTimer()->getAbsoluteTotalTime();
        const int score = screen->getUpperLayer()->getMainPlayerScore();
        setBoard(screen->getPlayground(), c.rows);
        moveLeft(screen);
        EXPECT_EQ(screen->getUpperLayer()->getMainPlayerScore(), score + c.bonus);
        EXPECT_EQ(screen->getTimer()->getAbsoluteTotalTime(), time + c.bonus);
        // A turn without a bonus sends nothing, even when it scores: merging 64 and 64 gives 128
        // points but no packet.
        EXPECT_EQ(m_backend->values().size(), c.bonus > 0 ? 1u : 0u);
        screen->removeFromParent();
    }
    EXPECT_EQ(MultiplayerSurvivalLayer::getTimeBonus(4), 2);
    EXPECT_EQ(MultiplayerSurvivalLayer::getTimeBonus(7), 0);
}

TEST_F(MultiplayerGameTest, SurvivalTimeOutLeavesTheStatisticsAndAFullBoardUpdatesThem) {
    // A best time of 5 lies below the 15 seconds this game lasts, so a save on time-out would show
    // as 15 instead of 5.
    store()->setInt(5, "survival4x4BestSurvivalTime");
    auto* screen = make<MultiplayerSurvivalLayer>();
    ASSERT_NE(screen, nullptr);
    frames(60 * 17);  // 15 seconds and the tick that times out
    EXPECT_TRUE(screen->getGameOverLayer()->isVisible());
    EXPECT_EQ(screen->getGameOverLayer()->getTitleLabel()->getString(), "Time Out");
    EXPECT_EQ(m_backend->values().back(), ScoreMessage::kFinished);
    EXPECT_TRUE(screen->getPlayground()->getIsGameOver());
    EXPECT_EQ(store()->getInt("survival4x4BestSurvivalTime"), 5) << "a time-out saves nothing";
    screen->gameCompleted();
    EXPECT_EQ(m_backend->finals, (std::vector<std::uint32_t>{15}));
    screen->removeFromParent();

    auto* full = make<MultiplayerSurvivalLayer>();
    ASSERT_NE(full, nullptr);
    setBoard(full->getPlayground(), {"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 64"});
    full->getPlayground()->updateStats();
    // Ten frames are far less than the 15 seconds on the clock. Even so, after gameOver the
    // current time is 0 and the stored best is the full 15, replacing the 5 that the time-out left
    // alone.
    frames(10);
    full->gameOver();
    EXPECT_EQ(full->getGameOverLayer()->getTitleLabel()->getString(), "Game Over");
    EXPECT_EQ(full->getTimer()->getCurrentTime(), 0);
    EXPECT_EQ(store()->getInt("survival4x4BestSurvivalTime"), 15);
    EXPECT_EQ(store()->getInt("survival4x4MaxTile"), full->getMaxTile());
}

// The header tells the tournament's time from the moment the screen is in place; after "Show
// Result" it tells how many others still play, with the time left, until nobody does.
TEST_F(MultiplayerGameTest, TheHeaderTellsTheTimeLeftAndAfterShowResultWhoIsStillPlaying) {
    // make is not used here, because the tournament time must be set before the screen is created
    // and the header is read before startGame.
    auto data = startData(2);
    data->tournamentTimeSeconds = 125;
    auto* screen = MultiplayerClassicLayer::create(data.get());
    ASSERT_NE(screen, nullptr);
    m_scene->addChild(screen);
    const std::string rule = " player with best score wins tournament.";
    screen->update(3.f);
    EXPECT_EQ(screen->headerLine(), rule + " 2:05 left") << "the clock waits for startGame";
    screen->startGame();
    // 125 - 5.5 leaves 119.5 seconds, shown as 2:00, so the half second rounds up. The 3 seconds
    // passed before startGame do not count.
    screen->update(5.5f);
    EXPECT_EQ(screen->headerLine(), rule + " 2:00 left");
    EXPECT_EQ(screen->getUpperLayer()->getDescriptionBox()->getString(), rule + " 2:00 left");

    setBoard(screen->getPlayground(), {"2 4 2 4", "4 2 4 2", "2 4 2 4", "4 2 4 2"});
    screen->gameOver();
    screen->gameCompleted();
    struct Step {
        const char* packetFrom;  // null: none
        std::uint32_t value;
        float seconds;
        std::string line;
    };
    // The steps build on each other, starting at 119.5 seconds: 60 more leave 59.5 (1:00), 59 more
    // leave 0.5 (0:01), and 10 more stop at 0:00 rather than going below. A finish or a quit takes
    // a player off the count, while bot-2's score of 40 does not. The escaped bytes are a UTF-8
    // ellipsis; the space after them ends the last escape, which would otherwise take in a
    // following digit.
    const Step steps[] = {
        {nullptr, 0, 0.f, "Waiting for 2 players\xe2\x80\xa6 2:00 left"},
        {"bot-1", ScoreMessage::kFinished, 60.f, "Waiting for 1 player\xe2\x80\xa6 1:00 left"},
        {"bot-2", 40, 59.f, "Waiting for 1 player\xe2\x80\xa6 0:01 left"},
        {nullptr, 0, 10.f, "Waiting for 1 player\xe2\x80\xa6 0:00 left"},
        {"bot-2", ScoreMessage::kQuit, 0.f, "Waiting for the ranking\xe2\x80\xa6"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        if (step.packetFrom != nullptr)
            screen->setIncomingData(scorePacket(step.packetFrom, step.value).get());
        // The packet comes first and the update second, so the line compared below reflects both,
        // even in steps of 0 seconds.
        screen->update(step.seconds);
        EXPECT_EQ(screen->getUpperLayer()->getDescriptionBox()->getString(), step.line);
    }
}

}  // namespace
