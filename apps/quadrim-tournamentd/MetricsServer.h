#pragma once
// The operator's HTTP port beside the game's: GET /healthz (200 "ok", or 503 and why) and GET
// /metrics (Prometheus text format), served by a thread of its own.

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ServerStats.h"

namespace httplib {
class Server;
}

namespace tournamentd {

class TournamentServer;

class MetricsServer final {
public:
    // Binds at once (port 0: any free one); throws std::runtime_error when it cannot.
    MetricsServer(TournamentServer& server, const std::string& address, std::uint16_t port,
                  std::string version);
    ~MetricsServer();
    MetricsServer(const MetricsServer&) = delete;
    MetricsServer& operator=(const MetricsServer&) = delete;

    std::uint16_t port() const { return m_port; }

    // The figures as Prometheus reads them; `relayPerSecond` is the rate since the last read.
    static std::string prometheusText(const ServerStats& stats, double relayPerSecond,
                                      const std::string& version);
    // 200 and "ok", or 503 and what is wrong (null stats: the server did not answer in time).
    static std::pair<int, std::string> health(const std::optional<ServerStats>& stats);

private:
    // The server's figures, or null when its logic does not answer within a second or two.
    std::optional<ServerStats> ask();
    double relayRate(std::uint64_t relayed);

    TournamentServer& m_server;  // outlives this
    std::string m_version;
    std::unique_ptr<httplib::Server> m_http;
    std::uint16_t m_port = 0;
    std::mutex m_rateMutex;
    std::chrono::steady_clock::time_point m_lastRead = std::chrono::steady_clock::now();
    std::uint64_t m_lastRelayed = 0;
    std::thread m_thread;  // last: starts once everything above exists
};

}  // namespace tournamentd
