// Computer opponents: the score record they send, their strategy against random play, their pace
// on the frame clock, and the survival clock they keep by the local player's rules.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "multiplayer/ComputerOpponent.h"
#include "multiplayer/OpponentStrategy.h"
#include "multiplayer/ScoreMessage.h"

namespace {

// Makes random play repeatable. The generator is global, so `TearDown` takes the seeded one out
// again before the next test runs.
class SeededTest : public ::testing::Test {
protected:
    // Each call installs a new generator, so seeding again with the same value replays the same
    // sequence from its beginning.
    void seed(std::uint32_t value) { engine::Random::set(std::make_unique<engine::SeededRandom>(value)); }
    void TearDown() override { engine::Random::set(nullptr); }
};

using ScoreMessageTest = SeededTest;
using ComputerOpponentTest = SeededTest;

TEST(ScoreMessage, EncodesLittleEndianAndDecodesOnlyFourBytes) {
    struct Case {
        std::uint32_t value;
        std::vector<std::uint8_t> bytes;
    };
    // The lowest byte goes first: 0x01020304 becomes 4, 3, 2, 1. The two marker rows pin the exact
    // bytes of the finish and quit values, and the last row shows that the full 32-bit range
    // survives the round trip.
    const Case cases[] = {
        {0u, {0, 0, 0, 0}},
        {16u, {16, 0, 0, 0}},
        {0x01020304u, {4, 3, 2, 1}},
        {ScoreMessage::kFinished, {0x12, 0x21, 0x9A, 0x00}},
        {ScoreMessage::kQuit, {0x12, 0xEB, 0x34, 0x3C}},
        {0xFFFFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        const auto encoded = ScoreMessage{c.value}.encode();
        EXPECT_EQ(std::vector<std::uint8_t>(encoded.begin(), encoded.end()), c.bytes) << c.value;
        const auto decoded = ScoreMessage::decode(c.bytes.data(), c.bytes.size());
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->value, c.value);
    }
    // Five bytes are refused as a whole rather than read as the first four.
    const std::uint8_t five[] = {1, 2, 3, 4, 5};
    for (const std::size_t length : {0u, 3u, 5u})
        EXPECT_FALSE(ScoreMessage::decode(five, length).has_value()) << length;
    // A null pointer is refused even when the length is right.
    EXPECT_FALSE(ScoreMessage::decode(nullptr, 4).has_value());
    EXPECT_TRUE(ScoreMessage{ScoreMessage::kFinished}.isFinish());
    EXPECT_TRUE(ScoreMessage{ScoreMessage::kQuit}.isQuit());
    // An ordinary score must not be taken for either marker, since scores and markers travel in
    // the same field.
    EXPECT_FALSE(ScoreMessage{2048}.isFinish() || ScoreMessage{2048}.isQuit());
}

// Plays one 4x4 board without 4-tiles to the end, moving by `choose`; returns the points merged.
template <typename Choose>
std::uint32_t playToEnd(Choose choose) {
    BoardModel board(4, 4);
    board.spawn(false);
    board.spawn(false);
    std::uint32_t score = 0;
    // The game ends only when `choose` returns no move, so a chooser has to recognise a locked
    // board.
    while (const std::optional<BoardModel::Direction> move = choose(board)) {
        board.beginTurn();
        // Each merge step adds two to the power of its level, so a step at level 3 adds 8 points;
        // other steps add nothing.
        for (const BoardStep& step : board.slide(*move, nullptr))
            if (step.kind == BoardStep::MERGE)
                score += 1u << step.level;
        board.spawn(false);
    }
    return score;
}

TEST_F(ComputerOpponentTest, StrategyBeatsRandomPlayOnSeededBoards) {
    constexpr int kBoards = 60;
    double strategyTotal = 0;
    double randomTotal = 0;
    int strategyWins = 0;
    std::uint32_t strategyBest = 0;
    std::uint32_t randomBest = 0;
    for (int i = 0; i < kBoards; ++i) {
        // Seeding before each game gives both players the same random sequence from the start.
        // Without the second call the random player would go on from wherever the strategy's game
        // left the generator.
        seed(1000u + static_cast<std::uint32_t>(i));
        const std::uint32_t strategy = playToEnd(&OpponentStrategy::chooseMove);
        seed(1000u + static_cast<std::uint32_t>(i));
        const std::uint32_t random = playToEnd(&OpponentStrategy::randomMove);
        strategyTotal += strategy;
        randomTotal += random;
        // A tie counts against the strategy.
        strategyWins += strategy > random ? 1 : 0;
        strategyBest = std::max(strategyBest, strategy);
        randomBest = std::max(randomBest, random);
    }
    const double strategyMean = strategyTotal / kBoards;
    const double randomMean = randomTotal / kBoards;
    // The table is only for reading in the test log; the two expectations below decide the result.
    std::printf("mean final score over %d seeded 4x4 boards (no 4-tiles)\n", kBoards);
    std::printf("  %-10s %10s %10s\n", "player", "mean", "best");
    std::printf("  %-10s %10.1f %10u\n", "strategy", strategyMean, strategyBest);
    std::printf("  %-10s %10.1f %10u\n", "random", randomMean, randomBest);
    std::printf("  strategy ahead on %d of %d boards\n", strategyWins, kBoards);
    // The mean must be more than double, and the wins more than 48 of 60, so a few huge games
    // cannot carry the strategy alone.
    EXPECT_GT(strategyMean, 2.0 * randomMean);
    EXPECT_GT(strategyWins, kBoards * 8 / 10);
}

TEST_F(ComputerOpponentTest, StrategyOnlyPicksMovesThatChangeTheBoard) {
    // The formula fills the rows in turn with levels 1 2 1 2 and 4 3 4 3, so no tile equals the
    // one beside, above or below it.
    BoardModel locked(4, 4);
    // A full board with no equal neighbours has no move.
    for (unsigned cell = 0; cell < 16; ++cell)
        locked.place(cell, static_cast<int>(1 + (cell + cell / 4) % 2 + 2 * ((cell / 4) % 2)));
    EXPECT_FALSE(OpponentStrategy::chooseMove(locked).has_value());
    EXPECT_FALSE(OpponentStrategy::randomMove(locked).has_value());

    BoardModel corner(4, 4);
    corner.place(0, 1);  // bottom-left: only up and right change it
    const auto move = OpponentStrategy::chooseMove(corner);
    ASSERT_TRUE(move.has_value());
    // Only legality is asked for, not which of the possible moves is chosen.
    EXPECT_TRUE(corner.canSlide(*move));
}

TEST_F(ComputerOpponentTest, ClassicOpponentMovesAtAHumanPaceAndReportsScoresThenTheFinish) {
    seed(7);
    std::vector<std::uint32_t> reports;
    ComputerOpponent opponent({"Ada", "bot-1", "", true}, ComputerOpponent::Kind::CLASSIC,
                              [&](std::uint32_t value) { reports.push_back(value); });
    opponent.start();
    EXPECT_EQ(opponent.getBoard().getTiles().size(), 2u);
    EXPECT_TRUE(reports.empty()) << "a classic opponent has nothing to report before it scores";

    constexpr float kFrame = 1.f / 60.f;
    std::vector<float> moveTimes;
    float clock = 0.f;
    int moves = 0;
    // The limit is one simulated hour: an opponent that never finishes fails the assertion after
    // the loop instead of hanging the run.
    while (!opponent.getIsFinished() && clock < 3600.f) {
        opponent.advance(kFrame);
        clock += kFrame;
        if (opponent.getMoveCount() != moves) {
            EXPECT_EQ(opponent.getMoveCount(), moves + 1) << "one move per frame at most at a human pace";
            moves = opponent.getMoveCount();
            // A move is noted at the end of the frame it happened in, which is why the gaps below
            // are allowed two frames either way.
            moveTimes.push_back(clock);
        }
        // Level 2 is a 4. It may appear through a merge but not as a newly created tile, so the
        // action is checked together with the level.
        for (const BoardTile& tile : opponent.getBoard().getTiles())
            ASSERT_EQ(tile.level == 2 && tile.action == TILE_CREATED, false) << "no 4 ever spawns";
    }
    ASSERT_TRUE(opponent.getIsFinished());
    ASSERT_GT(moveTimes.size(), 20u);
    // Gaps are taken between moves, so the wait before the first move is not checked.
    for (std::size_t i = 1; i < moveTimes.size(); ++i) {
        const float gap = moveTimes[i] - moveTimes[i - 1];
        EXPECT_GE(gap, ComputerOpponent::kMinMoveDelay - 2 * kFrame);
        EXPECT_LE(gap, ComputerOpponent::kMaxMoveDelay + 2 * kFrame);
    }
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports.back(), ScoreMessage::kFinished);
    EXPECT_EQ(reports[reports.size() - 2], opponent.getScore())
        << "the final score goes out before the finish";
    // The loop stops before the last entry, the finish marker, which is no score. Strictly rising
    // values mean that a move without a merge sends nothing.
    for (std::size_t i = 1; i + 1 < reports.size(); ++i)
        EXPECT_GT(reports[i], reports[i - 1]) << "only scoring moves are reported";

    // Finished: time passing changes nothing.
    const std::size_t sent = reports.size();
    opponent.advance(10.f);
    EXPECT_EQ(reports.size(), sent);
    EXPECT_FALSE(opponent.playMove());
}

TEST_F(ComputerOpponentTest, SurvivalOpponentKeepsItsOwnClock) {
    struct Case {
        int level;
        int bonus;
    };
    // Merges into 16, 32 and 64 (levels 4 to 6) grant two seconds; the levels on either side, 3
    // and 7, grant none.
    for (const Case c : {Case{3, 0}, Case{4, 2}, Case{5, 2}, Case{6, 2}, Case{7, 0}, Case{11, 0}})
        EXPECT_EQ(ComputerOpponent::getTimeBonus(c.level), c.bonus) << c.level;

    seed(11);
    std::vector<std::uint32_t> reports;
    ComputerOpponent opponent({"Bruno", "bot-2", "", true}, ComputerOpponent::Kind::SURVIVAL,
                              [&](std::uint32_t value) { reports.push_back(value); });
    opponent.start();
    // Unlike the classic kind, this one reports at once, because its score is the time granted so
    // far and starts at 15.
    ASSERT_EQ(reports, std::vector<std::uint32_t>{15u}) << "every survival player starts with 15 seconds";
    EXPECT_FLOAT_EQ(opponent.getTimeLeft(), 15.f);

    float clock = 0.f;
    while (!opponent.getIsFinished() && clock < 3600.f) {
        opponent.advance(1.f / 60.f);
        clock += 1.f / 60.f;
    }
    ASSERT_TRUE(opponent.getIsFinished());
    EXPECT_EQ(reports.back(), ScoreMessage::kFinished);
    // The score is the seconds granted: 15 plus 2 per bonus merge, and the clock ran them all down.
    EXPECT_EQ((opponent.getScore() - 15) % 2, 0u);
    // With three bonus merges the score is 15 + 3 * 2 = 21, and the finish must come after about
    // 21 simulated seconds. The tolerance covers whole frames and float rounding.
    EXPECT_NEAR(clock, static_cast<float>(opponent.getScore()), 0.1f);
    for (std::size_t i = 1; i + 1 < reports.size(); ++i)
        EXPECT_GT(reports[i], reports[i - 1]);
}

// Hurried once the local player is done: visibly faster, yet one move a frame at most, so no score
// jumps by more than a turn's worth; a survival opponent's clock keeps running at its own pace.
TEST_F(ComputerOpponentTest, HurriedOpponentFinishesWithinSecondsOneTurnAFrame) {
    for (const ComputerOpponent::Kind kind :
         {ComputerOpponent::Kind::CLASSIC, ComputerOpponent::Kind::SURVIVAL}) {
        SCOPED_TRACE(kind == ComputerOpponent::Kind::CLASSIC ? "classic" : "survival");
        seed(21);
        int reports = 0;
        ComputerOpponent opponent({"Elif", "bot-3", "", true}, kind, [&](std::uint32_t) { ++reports; });
        opponent.start();
        // Five seconds at the normal pace in a single step, so the hurry begins in the middle of a
        // game.
        opponent.advance(5.f);
        const int movesBefore = opponent.getMoveCount();
        opponent.hurry();
        float clock = 0.f;
        int frames = 0;
        while (!opponent.getIsFinished() && clock < 60.f) {
            // Values from before the frame; every check below compares one single frame with them.
            const int before = reports;
            const int moves = opponent.getMoveCount();
            const std::uint32_t score = opponent.getScore();
            const float timeLeft = opponent.getTimeLeft();
            opponent.advance(1.f / 60.f);
            EXPECT_LE(reports - before, 2) << "a score and the finish at most per frame";
            ASSERT_LE(opponent.getMoveCount() - moves, 1) << "one turn a frame at most";
            // A turn on a 4x4 board with 2-tiles merges at most eight pairs.
            if (kind == ComputerOpponent::Kind::CLASSIC) {
                // Sixteen cells hold at most eight pairs, and the bound allows each merge up to
                // 4096 points.
                EXPECT_LE(opponent.getScore() - score, 8u * 4096u);
            } else if (!opponent.getIsFinished()) {
                // A frame takes its own length off the clock and adds what the score gained,
                // because survival points are seconds. With 10 s left and one bonus merge, about
                // 11.98 s remain. The finishing frame is left out.
                EXPECT_NEAR(opponent.getTimeLeft(),
                            timeLeft - 1.f / 60.f + static_cast<float>(opponent.getScore() - score), 1e-3f)
                    << "the clock runs at its own pace";
            }
            clock += 1.f / 60.f;
            ++frames;
        }
        EXPECT_TRUE(opponent.getIsFinished());
        EXPECT_LT(clock, 30.f) << frames;
        // The right side is the number of moves the slowest normal pace would fit into the same
        // time, and the hurried opponent has to make more than that.
        EXPECT_GT(opponent.getMoveCount() - movesBefore,
                  static_cast<int>(clock / ComputerOpponent::kMaxMoveDelay))
            << "faster than before the hurry";
    }
}

}  // namespace
