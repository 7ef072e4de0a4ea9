#include "rules/TurnHistory.h"

#include <algorithm>
#include <cmath>

PlaygroundTurn* TurnHistory::beginTurn(unsigned capacity) {
    engine::RefPtr<PlaygroundTurn> turn;
    if (!m_spares.empty()) {
        turn = std::move(m_spares.back());
        m_spares.pop_back();
    } else {
        turn = PlaygroundTurn::create(capacity);
        if (!turn)
            return nullptr;
    }
    turn->reserve(capacity);
    m_turns.push_back(std::move(turn));
    return m_turns.back().get();
}

void TurnHistory::endTurn() {
    if (static_cast<int>(m_turns.size()) <= m_maxCount || m_turns.empty())
        return;
    engine::RefPtr<PlaygroundTurn> dropped = std::move(m_turns.front());
    m_turns.erase(m_turns.begin());
    keepSpare(std::move(dropped));
}

void TurnHistory::keepSpare(engine::RefPtr<PlaygroundTurn> turn) {
    // Held elsewhere (a save, an undo in flight), the record stays as it is.
    if (!turn || turn->getReferenceCount() != 1)
        return;
    const std::size_t room = static_cast<std::size_t>(std::max(m_maxCount, 0)) + 1;
    if (m_spares.size() >= room)
        return;
    if (m_spares.capacity() < room)
        m_spares.reserve(room);
    turn->recycle();
    m_spares.push_back(std::move(turn));
}

void TurnHistory::clear() {
    for (engine::RefPtr<PlaygroundTurn>& turn : m_turns)
        keepSpare(std::move(turn));
    m_turns.clear();
}

engine::RefPtr<PlaygroundTurn> TurnHistory::popNewest() {
    if (m_turns.empty())
        return {};
    engine::RefPtr<PlaygroundTurn> turn = m_turns.back();
    m_turns.pop_back();
    return turn;
}

void TurnHistory::assign(const TurnList& turns) {
    if (&turns == &m_turns)
        return;
    // The turns go into the list's own storage, with room for a full history: the turns that
    // follow a load then add no storage.
    for (engine::RefPtr<PlaygroundTurn>& turn : m_turns)
        keepSpare(std::move(turn));
    m_turns.clear();
    m_turns.reserve(std::max(turns.size(), static_cast<std::size_t>(std::max(m_maxCount, 0)) + 1));
    for (const auto& turn : turns) {
        if (turn)
            m_turns.push_back(turn);
    }
}

int TurnHistory::getScoreOfNewest() const {
    if (m_turns.empty())
        return 0;
    int score = 0;
    // Summed in double and cut to int after each step, as the score has always been counted.
    for (const auto& stats : m_turns.back()->getStatss()) {
        if (stats->getAction() == TILE_MERGED)
            score = static_cast<int>(score + std::pow(2.0, stats->getCurrentLevel()));
    }
    return score;
}
