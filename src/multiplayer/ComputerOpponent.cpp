/*
 * Plays a tournament rival's game on frame time. start() resets the state and draws the first
 * pause; advance() then spends dt through one of two paces, both of which call playMove() when a
 * pause has run out. playMove() changes the board and score but sends no score itself: it raises
 * m_hasUnsentScore, and advance() or finish() turns that into a report. The finish value goes out
 * once, because m_isFinished blocks a second pass until start() clears it.
 */
#include "multiplayer/ComputerOpponent.h"

#include <utility>

#include "engine/base/Random.h"
#include "multiplayer/OpponentStrategy.h"
#include "multiplayer/ScoreMessage.h"

namespace {
// Random draws for a move's pause: the pause is spread over this many steps.
constexpr std::uint32_t kDelaySteps = 1000;
constexpr int kStartTiles = 2;
}  // namespace

ComputerOpponent::ComputerOpponent(nextpeer::NextpeerPlayer player, Kind kind, Report report)
    : m_player(std::move(player)), m_kind(kind), m_report(std::move(report)) {}

int ComputerOpponent::getTimeBonus(int level) {
    return level >= 4 && level <= 6 ? kBonusSeconds : 0;
}

void ComputerOpponent::start() {
    m_board.clear();
    for (int i = 0; i < kStartTiles; ++i)
        m_board.spawn(false);
    m_score = 0;
    m_reported = 0;
    m_hasUnsentScore = false;
    m_isFinished = false;
    m_isHurried = false;
    m_moveCount = 0;
    m_isStarted = true;
    m_timeLeft = 0.f;
    if (m_kind == Kind::SURVIVAL) {
        m_timeLeft = static_cast<float>(kSurvivalStartTime);
        m_score = kSurvivalStartTime;
        m_reported = m_score;
        if (m_report)
            m_report(m_score);
    }
    drawNextMoveDelay();
}

void ComputerOpponent::drawNextMoveDelay() {
    // A draw of 500 makes share 0.5 and the pause 0.4 + 0.8 * 0.5 = 0.8 seconds.
    const float share = static_cast<float>(engine::Random::get().uniform(kDelaySteps + 1)) / kDelaySteps;
    m_timeToNextMove = kMinMoveDelay + (kMaxMoveDelay - kMinMoveDelay) * share;
}

bool ComputerOpponent::playMove() {
    if (!m_isStarted || m_isFinished)
        return false;
    const std::optional<BoardModel::Direction> move = OpponentStrategy::chooseMove(m_board);
    if (!move) {
        finish();
        return false;
    }
    m_board.beginTurn();
    std::uint32_t gained = 0;
    for (const BoardStep& step : m_board.slide(*move, nullptr)) {
        if (step.kind != BoardStep::MERGE)
            continue;
        gained += m_kind == Kind::CLASSIC ? (1u << step.level)
                                          : static_cast<std::uint32_t>(getTimeBonus(step.level));
    }
    m_board.spawn(false);
    ++m_moveCount;
    if (gained > 0) {
        m_score += gained;
        m_hasUnsentScore = true;
        if (m_kind == Kind::SURVIVAL)
            m_timeLeft += static_cast<float>(gained);
    }
    return true;
}

void ComputerOpponent::advance(float dt) {
    if (!m_isStarted || m_isFinished || dt <= 0.f)
        return;
    if (m_isHurried)
        advanceHurried(dt);
    else
        advanceAtPace(dt);
    // Several moves in one frame collapse into one report of the newest score. If a move ended in
    // finish(), the flag is already down, so no score can follow the finish value.
    if (m_hasUnsentScore && m_score != m_reported && m_report) {
        m_reported = m_score;
        m_report(m_score);
    }
    m_hasUnsentScore = false;
    if (!m_isFinished && m_kind == Kind::SURVIVAL && m_timeLeft <= 0.f) {
        m_timeLeft = 0.f;
        finish();
    }
}

void ComputerOpponent::advanceAtPace(float dt) {
    float remaining = dt;
    while (remaining > 0.f && !m_isFinished) {
        // With 0.3 seconds on the clock and 0.5 to the move, the clock wins. On a tie the move is
        // still played, and its bonus can keep the game alive.
        if (m_kind == Kind::SURVIVAL && m_timeLeft <= remaining && m_timeLeft < m_timeToNextMove) {
            // The clock runs out before the next move is due.
            m_timeLeft = 0.f;
            break;
        }
        if (m_timeToNextMove > remaining) {
            m_timeToNextMove -= remaining;
            if (m_kind == Kind::SURVIVAL)
                m_timeLeft -= remaining;
            break;
        }
        remaining -= m_timeToNextMove;
        if (m_kind == Kind::SURVIVAL)
            m_timeLeft -= m_timeToNextMove;
        if (!playMove())
            break;
        drawNextMoveDelay();
    }
}

void ComputerOpponent::advanceHurried(float dt) {
    // The survival clock keeps its own pace: only the moves come faster.
    if (m_kind == Kind::SURVIVAL) {
        m_timeLeft -= dt;
        if (m_timeLeft <= 0.f)
            return;
    }
    // At a dt of 0.02 the pause shrinks by 0.4 seconds. Any overshoot is dropped, since the next
    // draw overwrites it.
    m_timeToNextMove -= dt * kHurryFactor;
    if (m_timeToNextMove > 0.f)
        return;
    // One move a frame at most: the others watch every turn of it.
    if (playMove())
        drawNextMoveDelay();
}

void ComputerOpponent::finish() {
    if (m_isFinished)
        return;
    // Set first, so a callback that reaches finish() again returns at once; the pending score
    // still goes out ahead of the finish value.
    m_isFinished = true;
    if (m_hasUnsentScore && m_score != m_reported && m_report) {
        m_reported = m_score;
        m_report(m_score);
    }
    m_hasUnsentScore = false;
    if (m_report)
        m_report(ScoreMessage::kFinished);
}
