#pragma once
// The board's most recent turn records, oldest first: what undo takes back, what saving writes
// and what a turn's score is read from. Holds at most a fixed number of turns after each turn.

#include <vector>

#include "engine/base/RefPtr.h"
#include "rules/PlaygroundTurn.h"

class TurnHistory final {
public:
    using TurnList = std::vector<engine::RefPtr<PlaygroundTurn>>;
    static constexpr int kDefaultMaxCount = 25;  // turns a board keeps for undo

    const TurnList& getTurns() const { return m_turns; }
    bool empty() const { return m_turns.empty(); }
    std::size_t size() const { return m_turns.size(); }
    // The newest turn, or null.
    PlaygroundTurn* newest() const { return m_turns.empty() ? nullptr : m_turns.back().get(); }

    int getMaxCount() const { return m_maxCount; }
    void setMaxCount(int count) { m_maxCount = count; }

    // A new empty turn at the end, with room for `capacity` records (more still fit).
    PlaygroundTurn* beginTurn(unsigned capacity);
    // Drops the oldest turn when the list has grown past the limit.
    void endTurn();
    // Takes back the newest turn; returns it (still alive through the returned reference).
    engine::RefPtr<PlaygroundTurn> popNewest();
    void clear();
    // Takes over another list's turns, leaving out missing ones.
    void assign(const TurnList& turns);

    // Over the newest turn: 2^level for every tile that rose by a merge; 0 without turns.
    int getScoreOfNewest() const;

private:
    TurnList m_turns;  // oldest first
    // Turns dropped while nothing else held them (the oldest after a turn, the whole list on a
    // clear or a load), emptied; beginTurn takes them before making new ones, so a turn, also
    // the first ones after a new game, allocates no record. At most a full history.
    std::vector<engine::RefPtr<PlaygroundTurn>> m_spares;
    // Moves the turn into m_spares when only the caller holds it and there is room.
    void keepSpare(engine::RefPtr<PlaygroundTurn> turn);
    int m_maxCount = kDefaultMaxCount;
};
