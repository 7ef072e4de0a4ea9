#pragma once
// The game's one handle on the tournament service: the few operations the game calls, passed to
// a replaceable backend, and the events the backend reports, queued from any thread and posted
// on the game thread once a frame as notifications (see TournamentEventQueue, NextpeerNotifier).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "multiplayer/NextpeerNotifier.h"
#include "multiplayer/TournamentBackend.h"
#include "multiplayer/TournamentEventQueue.h"

namespace engine {
class Scheduler;
}

namespace nextpeer {

class Nextpeer final {
public:
    // Notification names; the first two carry TournamentStartData / TournamentP2PData objects.
    static constexpr const char* kTournamentStarted = "nextpeer_tournament_started";
    static constexpr const char* kIncomingDataPacket = "nextpeer_incoming_data_packet";
    static constexpr const char* kTournamentEnded = "nextpeer_tournament_ended";
    // A network backend lost its server during a tournament (after the end event it also sends).
    static constexpr const char* kConnectionLost = "nextpeer_connection_lost";
    // The server is closing: the running tournament ends within its grace (no object).
    static constexpr const char* kServerClosing = "nextpeer_server_closing";

    // The process's bridge, on the offline backend until `setBackend` gives another.
    static Nextpeer* getInstance();

    // A bridge on `backend` (the offline one when null). `scheduler` runs the notifier (the
    // director's when null) and must outlive the bridge.
    explicit Nextpeer(std::unique_ptr<TournamentBackend> backend = nullptr,
                      engine::Scheduler* scheduler = nullptr);
    ~Nextpeer();
    Nextpeer(const Nextpeer&) = delete;
    Nextpeer& operator=(const Nextpeer&) = delete;

    // 32 lowercase hexadecimal digits.
    static bool isValidApplicationKey(std::string_view key);

    // The first call with a valid key starts the backend and the event delivery; later calls
    // change nothing. A malformed key is refused (false, logged without the key).
    bool initialize(const std::string& applicationKey);
    bool isInitialized() const { return m_initialized; }
    // Replaces the backend; after `initialize` the new one is started with the same key.
    void setBackend(std::unique_ptr<TournamentBackend> backend);

    void launchDashboard();
    void enableRankingDisplay(bool enabled);
    std::string getCurrentPlayerId();
    void reportScoreForCurrentTournament(std::uint32_t score);
    // A length of 0 or a null buffer sends nothing.
    void pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length);
    void reportControlledTournamentOverWithScore(std::uint32_t score);

    // The queue backends push into (any thread).
    TournamentEventQueue& getEventQueue() { return m_queue; }
    bool isNotifierRunning() const { return m_notifier.isRunning(); }

private:
    void startBackend();

    // Declared first so that it outlives the backend's threads and the notifier.
    TournamentEventQueue m_queue;
    NextpeerNotifier m_notifier{&m_queue};
    std::unique_ptr<TournamentBackend> m_backend;  // never null
    engine::Scheduler* m_scheduler = nullptr;      // weak; null = the director's
    std::string m_applicationKey;                  // kept for a backend given later; never logged
    bool m_initialized = false;
};

}  // namespace nextpeer
