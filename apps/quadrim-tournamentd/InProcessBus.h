#pragma once
// The bus of a server that is its own service: lobbies in memory, handlers called at once.

#include <map>

#include "TournamentBus.h"

namespace tournamentd {

class InProcessBus final : public TournamentBus {
public:
    InProcessBus(SeatingRules rules, Handlers handlers);

    std::string gateway() const override { return {}; }
    bool spansGateways() const override { return false; }
    void join(const std::string& kind, const LobbyEntry& entry, std::int32_t seed) override;
    void leave(const std::string& kind, const std::string& playerId) override;
    void waitOver(const std::string& kind, std::int32_t seed) override;
    void publish(std::uint64_t tournament, const std::string& kind, const TournamentEvent& event) override;

private:
    void changed(const std::string& kind, bool waitIsOver, std::int32_t seed);

    SeatingRules m_rules;
    Handlers m_handlers;
    std::map<std::string, std::vector<LobbyEntry>> m_waiting;  // by kind; no empty lists
    std::uint64_t m_nextTournament = 0;
};

}  // namespace tournamentd
