/*
 * Logs at start that tournaments are offline and answers a dashboard request with a message; the
 * queue it is given is ignored.
 */
#include "multiplayer/OfflineTournamentBackend.h"

#include "core/PlatformManager.h"
#include "engine/base/Log.h"

namespace nextpeer {

void OfflineTournamentBackend::initialize(const std::string&, TournamentEventQueue*) {
    engine::Log::info("nextpeer", "no tournament service in this build; tournaments are offline");
}

void OfflineTournamentBackend::launchDashboard() {
    PlatformManager::showMessage(kUnavailableMessage);
}

}  // namespace nextpeer
