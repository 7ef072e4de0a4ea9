#pragma once
// The tournament service of a build without one: the lobby answers with a toast, there is no
// player, scores and packets go nowhere and no event ever arrives.

#include "multiplayer/TournamentBackend.h"

namespace nextpeer {

class OfflineTournamentBackend final : public TournamentBackend {
public:
    static constexpr const char* kUnavailableMessage = "Tournaments are not available";

    void initialize(const std::string& applicationKey, TournamentEventQueue* events) override;
    bool deliversEvents() const override { return false; }
    void launchDashboard() override;
    void enableRankingDisplay(bool) override {}
    std::string getCurrentPlayerId() override { return {}; }
    void reportScoreForCurrentTournament(std::uint32_t) override {}
    void pushDataToOtherPlayers(const std::uint8_t*, std::size_t) override {}
    void reportControlledTournamentOverWithScore(std::uint32_t) override {}
};

}  // namespace nextpeer
