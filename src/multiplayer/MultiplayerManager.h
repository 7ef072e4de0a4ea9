#pragma once
// Registers game objects for the tournament notifications the bridge posts, with callbacks that
// receive the event's data already typed. An event whose object is missing or of another type
// never reaches a start or packet callback (it is logged and dropped).

#include <functional>

namespace engine {
class Ref;
}

namespace nextpeer {
class TournamentP2PData;
class TournamentStartData;
}  // namespace nextpeer

class MultiplayerManager final {
public:
    using StartCallback = std::function<void(nextpeer::TournamentStartData*)>;
    using EndCallback = std::function<void(engine::Ref*)>;
    using DataCallback = std::function<void(nextpeer::TournamentP2PData*)>;

    static MultiplayerManager* getInstance();

    // Each returns false when `target` already observes that notification or the callback is empty.
    // `target` is a key only; it must call removeNotifications before it goes.
    bool addNextpeerStartTournamentNotification(const void* target, StartCallback callback);
    bool addNextpeerEndTournamentNotification(const void* target, EndCallback callback);
    bool addNextpeerIncomingDataPacketNotification(const void* target, DataCallback callback);
    void removeNotifications(const void* target);

    // The tournament service's own lobby.
    void showNextpeerLobby();
};
