#pragma once
// The tournament service on a quadrim-tournamentd server: connects (plain TCP or TLS, verified
// against the system's certificates or a configured CA file), says hello, waits in a lobby and
// turns the server's frames into the bridge's events. Its socket work runs on a thread of its own;
// every operation only posts work there, so the game's frame never waits on the network.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "multiplayer/TournamentBackend.h"
#include "multiplayer/TournamentStanding.h"

namespace nextpeer {

class NetworkTournamentBackend final : public TournamentBackend {
public:
    struct Options {
        std::string host;
        std::uint16_t port = 0;
        bool tls = false;
        std::string caFile;            // empty: the system's certificate store
        std::string playerName;        // empty: the login name
        std::string kind = "classic";  // the lobby launchDashboard joins
        double pingSeconds = 20;       // keeps an idle connection open (below the server's idle limit)
    };

    enum class Phase {
        Offline,     // not connected, nothing asked
        Connecting,  // resolving, connecting, TLS handshake, hello
        Waiting,     // in a lobby
        Playing,     // in a tournament
        Connected,   // connected between tournaments
        Failed,      // the last attempt or connection ended in an error (see `error`)
    };

    struct Status {
        Phase phase = Phase::Offline;
        int waiting = 0;    // players in the lobby, this one included (Waiting only)
        int seats = 0;      // players a tournament starts with (Waiting only)
        std::string error;  // plain words, set in Failed
        // The server said its matchmaking is out for now (a lobby status with no seats): it keeps
        // trying and seats the player once it is back.
        bool matchmakingUnavailable = false;

        // What a lobby screen shows: "Connecting…", "Waiting for players (2 of 4)", the error.
        std::string describe() const;
    };

    // The server's ranking of the last tournament this player played to its end (by time, by every
    // player finishing or by the others leaving), best first; `generation` counts the rankings
    // received, so a lobby sees a new one.
    struct Ranking {
        std::string kind;  // the tournament kind's id
        std::vector<TournamentStanding> standings;
        int generation = 0;  // 0: none yet
    };

    // Reads TOURNAMENT_SERVER (host:port), TOURNAMENT_TLS and TOURNAMENT_CA_FILE from Config;
    // null when no server is configured or its address is malformed.
    static std::optional<Options> optionsFromConfig();
    // "host:port" or "[v6 address]:port"; false for anything else.
    static bool parseAddress(const std::string& text, std::string& host, std::uint16_t& port);

    explicit NetworkTournamentBackend(Options options);
    // Closes the connection and joins the network thread.
    ~NetworkTournamentBackend() override;
    NetworkTournamentBackend(const NetworkTournamentBackend&) = delete;
    NetworkTournamentBackend& operator=(const NetworkTournamentBackend&) = delete;

    void initialize(const std::string& applicationKey, TournamentEventQueue* events) override;
    bool deliversEvents() const override { return true; }
    // Game thread. Opens the lobby screen when one is set; otherwise joins the lobby of the
    // configured kind (connecting first when needed).
    void launchDashboard() override;
    void enableRankingDisplay(bool) override {}
    std::string getCurrentPlayerId() override;
    void reportScoreForCurrentTournament(std::uint32_t score) override;
    void pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) override;
    void reportControlledTournamentOverWithScore(std::uint32_t score) override;

    // Any thread. Joins the lobby of `kind`, connecting first when needed.
    void joinLobby(const std::string& kind);
    // Any thread. Stops waiting: leaves the lobby, or drops a connection still being made.
    void cancel();
    Status getStatus() const;
    // Any thread.
    Ranking getLastRanking() const;
    // The kind id of the lobby last joined ("" before the first join).
    std::string getLastJoinedKind() const;
    // Takes effect at the next connection.
    void setPlayerName(const std::string& name);
    // The game's lobby screen for this backend, opened by launchDashboard on the game thread.
    void setLobbyPresenter(std::function<void(NetworkTournamentBackend&)> presenter) {
        m_presenter = std::move(presenter);
    }
    // The name a player has who chose none: the login name ("Player" when there is none).
    static std::string defaultPlayerName();
    // "host:port" of the configured server.
    std::string getServerText() const;

private:
    struct Worker;  // the network thread and everything it owns (NetworkTournamentBackend.cpp)

    std::unique_ptr<Worker> m_worker;                            // never null
    std::function<void(NetworkTournamentBackend&)> m_presenter;  // empty: launchDashboard joins at once
};

}  // namespace nextpeer
