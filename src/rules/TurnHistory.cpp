#include "rules/TurnHistory.h"

#include <cmath>

PlaygroundTurn* TurnHistory::beginTurn(unsigned capacity) {
    if (m_spare) {
        PlaygroundTurn* turn = m_spare.get();
        m_turns.push_back(std::move(m_spare));
        m_spare = nullptr;
        return turn;
    }
    PlaygroundTurn* turn = PlaygroundTurn::create(capacity);
    if (turn != nullptr)
        m_turns.emplace_back(turn);
    return turn;
}

void TurnHistory::endTurn() {
    if (static_cast<int>(m_turns.size()) <= m_maxCount || m_turns.empty())
        return;
    engine::RefPtr<PlaygroundTurn> dropped = std::move(m_turns.front());
    m_turns.erase(m_turns.begin());
    // Held elsewhere (a save, an undo in flight), the record stays as it is.
    if (dropped && dropped->getReferenceCount() == 1) {
        dropped->recycle();
        m_spare = std::move(dropped);
    }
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
    TurnList copy;
    copy.reserve(turns.size());
    for (const auto& turn : turns) {
        if (turn)
            copy.push_back(turn);
    }
    m_turns = std::move(copy);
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
