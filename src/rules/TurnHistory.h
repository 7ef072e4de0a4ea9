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

    // A new empty turn at the end; the capacity is only a hint.
    PlaygroundTurn* beginTurn(unsigned capacity);
    // Drops the oldest turn when the list has grown past the limit.
    void endTurn();
    // Takes back the newest turn; returns it (still alive through the returned reference).
    engine::RefPtr<PlaygroundTurn> popNewest();
    void clear() { m_turns.clear(); }
    // Takes over another list's turns, leaving out missing ones.
    void assign(const TurnList& turns);

    // Over the newest turn: 2^level for every tile that rose by a merge; 0 without turns.
    int getScoreOfNewest() const;

private:
    TurnList m_turns;  // oldest first
    // The last turn dropped while nothing else held it, emptied; the next beginTurn reuses it (a
    // turn then allocates no record). Null when there is none.
    engine::RefPtr<PlaygroundTurn> m_spare;
    int m_maxCount = kDefaultMaxCount;
};
