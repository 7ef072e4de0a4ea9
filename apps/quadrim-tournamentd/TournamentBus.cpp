/*
 * Turns the front of a lobby's waiting list into tournament plans, oldest arrivals first, and
 * leaves in the list those who must wait on.
 */
#include "TournamentBus.h"

#include <algorithm>

namespace tournamentd {

std::vector<TournamentPlan> TournamentBus::seat(std::vector<LobbyEntry>& waiting, const std::string& kind,
                                                const SeatingRules& rules, bool waitIsOver,
                                                std::int32_t seed) {
    std::vector<TournamentPlan> plans;
    const auto take = [&](std::size_t humans, std::size_t bots) {
        TournamentPlan plan;
        plan.kind = kind;
        // Each tournament of one change gets a seed of its own.
        plan.seed = static_cast<std::int32_t>((static_cast<std::uint32_t>(seed) + plans.size() * 7919u) &
                                              0x7fffffffu);
        plan.humans.assign(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(humans));
        waiting.erase(waiting.begin(), waiting.begin() + static_cast<std::ptrdiff_t>(humans));
        plan.bots = bots;
        plans.push_back(std::move(plan));
    };
    // Once the wait is over two players are enough, whatever the minimum. A lone player gets bots
    // up to the minimum: with minPlayers 3 that is 2 bots.
    if (waitIsOver) {
        if (waiting.size() >= 2) {
            take(std::min(waiting.size(), rules.maxPlayers), 0);
        } else if (waiting.size() == 1 && rules.bots) {
            const std::size_t seats = std::max<std::size_t>(2, rules.minPlayers);
            take(1, std::min(seats, rules.maxPlayers) - 1);
        }
    }
    // With minimum 2 and maximum 4, seven waiting players make tournaments of 4 and 3; five make
    // one of 4 and leave one waiting.
    while (waiting.size() >= rules.minPlayers && waiting.size() > 1)
        take(std::min(waiting.size(), rules.maxPlayers), 0);
    return plans;
}

}  // namespace tournamentd
