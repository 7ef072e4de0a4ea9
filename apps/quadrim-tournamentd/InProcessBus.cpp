/*
 * Keeps the waiting list of each kind in a map and runs each change to it through changed(), which
 * seats players and calls the handlers before join, leave or waitOver returns. There is no lock,
 * so calls must not overlap.
 */
#include "InProcessBus.h"

#include <algorithm>

namespace tournamentd {

InProcessBus::InProcessBus(SeatingRules rules, Handlers handlers)
    : m_rules(rules), m_handlers(std::move(handlers)) {}

void InProcessBus::join(const std::string& kind, const LobbyEntry& entry, std::int32_t seed) {
    m_waiting[kind].push_back(entry);
    changed(kind, false, seed);
}

void InProcessBus::leave(const std::string& kind, const std::string& playerId) {
    auto found = m_waiting.find(kind);
    if (found == m_waiting.end())
        return;
    auto& waiting = found->second;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [&](const LobbyEntry& entry) { return entry.playerId == playerId; }),
                  waiting.end());
    changed(kind, false, 0);
}

void InProcessBus::waitOver(const std::string& kind, std::int32_t seed) {
    // Keeps a late timer from reporting on a lobby where nobody waits any more.
    if (m_waiting.count(kind))
        changed(kind, true, seed);
}

void InProcessBus::publish(std::uint64_t tournament, const std::string&, const TournamentEvent& event) {
    m_handlers.tournamentEvent(tournament, event);
}

void InProcessBus::changed(const std::string& kind, bool waitIsOver, std::int32_t seed) {
    auto& waiting = m_waiting[kind];
    auto plans = seat(waiting, kind, m_rules, waitIsOver, seed);
    // Read before the erase, which destroys the list that waiting refers to. The map is up to date
    // before the first handler runs.
    const std::size_t left = waiting.size();
    if (left == 0)
        m_waiting.erase(kind);
    for (auto& plan : plans) {
        plan.id = ++m_nextTournament;
        m_handlers.tournamentStarts(plan);
    }
    m_handlers.lobbyStatus(kind, left);
}

}  // namespace tournamentd
