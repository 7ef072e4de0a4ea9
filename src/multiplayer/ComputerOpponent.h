#pragma once
// One computer player of an embedded tournament: it plays its own 4x4 board by the game's rules
// (no 4-tiles, as on the tournament screens) with OpponentStrategy, one move every 0.4 to 1.2
// seconds of the frame clock (each pause drawn from the engine's random source), and reports what
// a remote player's game would send: its score after every scoring move, then the finish value
// when its board locks or, in survival, when its own clock runs out. Survival keeps the local
// player's rules: 15 seconds at the start, 2 more for every merge into a 16, 32 or 64, the score
// being the seconds granted.

#include <cstdint>
#include <functional>

#include "multiplayer/NextpeerPlayer.h"
#include "rules/BoardModel.h"

class ComputerOpponent final {
public:
    enum class Kind { CLASSIC, SURVIVAL };
    // Every value it would send to the other players (scores, then ScoreMessage::kFinished).
    using Report = std::function<void(std::uint32_t value)>;

    static constexpr int kBoardSize = 4;
    static constexpr float kMinMoveDelay = 0.4f;
    static constexpr float kMaxMoveDelay = 1.2f;
    static constexpr int kSurvivalStartTime = 15;
    static constexpr int kBonusSeconds = 2;
    // Once hurried, the pauses between moves pass this many times faster (at most one move a
    // frame, so every turn can be followed); a survival clock keeps its own pace.
    static constexpr float kHurryFactor = 20.f;

    ComputerOpponent(nextpeer::NextpeerPlayer player, Kind kind, Report report);

    // A fresh board with two tiles; a survival opponent reports its 15 starting seconds.
    void start();
    // Lets `dt` seconds of the frame clock pass: moves that fall due are played, the survival clock
    // runs down. At most one score report per call (the newest).
    void advance(float dt);
    // The local player is done: play on faster (kHurryFactor) so nobody waits long.
    void hurry() { m_isHurried = true; }
    // Ends the game now with the score it has (a survival opponent with the seconds on its clock):
    // the score, then the finish value.
    void finishNow() { finish(); }
    // One move now, chosen by the strategy; false (and the opponent finishes) when none is left.
    bool playMove();

    const nextpeer::NextpeerPlayer& getPlayer() const { return m_player; }
    Kind getKind() const { return m_kind; }
    const BoardModel& getBoard() const { return m_board; }
    std::uint32_t getScore() const { return m_score; }
    bool getIsFinished() const { return m_isFinished; }
    bool getIsHurried() const { return m_isHurried; }
    int getMoveCount() const { return m_moveCount; }
    // Seconds left on a survival opponent's clock (0 in classic).
    float getTimeLeft() const { return m_timeLeft; }
    // Seconds until the next move is due.
    float getTimeToNextMove() const { return m_timeToNextMove; }

    // Seconds a merge into `level` grants in survival: 2 for a 16, 32 or 64, else 0.
    static int getTimeBonus(int level);

private:
    void drawNextMoveDelay();
    void advanceAtPace(float dt);
    void advanceHurried(float dt);
    void finish();

    nextpeer::NextpeerPlayer m_player;
    Kind m_kind = Kind::CLASSIC;
    Report m_report;
    BoardModel m_board{kBoardSize, kBoardSize};
    std::uint32_t m_score = 0;      // points in classic, seconds granted in survival
    std::uint32_t m_reported = 0;   // the last score sent
    bool m_hasUnsentScore = false;  // a scoring move since the last report
    float m_timeLeft = 0.f;         // survival clock; 0 in classic
    float m_timeToNextMove = 0.f;   // drawn after every move
    bool m_isStarted = false;
    bool m_isFinished = false;  // the finish value was sent; nothing moves any more
    bool m_isHurried = false;
    int m_moveCount = 0;
};
