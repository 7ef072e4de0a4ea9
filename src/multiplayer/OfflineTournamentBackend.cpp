#include "multiplayer/OfflineTournamentBackend.h"

#include "core/Log.h"
#include "core/PlatformManager.h"

namespace nextpeer {

void OfflineTournamentBackend::initialize(const std::string&, TournamentEventQueue*) {
    Log::info("nextpeer", "no tournament service in this build; tournaments are offline");
}

void OfflineTournamentBackend::launchDashboard() {
    PlatformManager::showMessage(kUnavailableMessage);
}

}  // namespace nextpeer
