#pragma once
// The daemon's signals: SIGTERM drains the server (a second one stops it at once), SIGINT stops it,
// SIGHUP reads the settings again and hands the server what can change while it serves.

#include <asio.hpp>
#include <functional>
#include <optional>

#include "ServerOptions.h"
#include "TournamentServer.h"

namespace tournamentd {

class ServerSignals final {
public:
    // `reread` gives the settings as the command line and its file say now; null (after logging
    // why) when they are wrong, so that the running ones stay.
    using Reread = std::function<std::optional<ServerOptions>()>;
    // `draining` runs when SIGTERM starts the drain. Both outlive the server's run().
    ServerSignals(TournamentServer& server, double drainSeconds, Reread reread,
                  std::function<void()> draining);
    ServerSignals(const ServerSignals&) = delete;
    ServerSignals& operator=(const ServerSignals&) = delete;

private:
    void wait();

    TournamentServer& m_server;  // outlives this
    double m_drainSeconds;
    Reread m_reread;
    std::function<void()> m_onDrain;
    asio::signal_set m_signals;
    bool m_draining = false;
};

}  // namespace tournamentd
