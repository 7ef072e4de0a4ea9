#pragma once
// Tells systemd how the service is (Type=notify): READY=1 once it listens, WATCHDOG=1 at half the
// watchdog's interval for as long as the server's logic strand still runs its timers, and
// STOPPING=1 when it begins to drain or stop. Does nothing when NOTIFY_SOCKET is not set.

#include <asio.hpp>
#include <chrono>
#include <string>

#include "TournamentServer.h"

namespace tournamentd {

class ServiceNotifier final {
public:
    explicit ServiceNotifier(TournamentServer& server);
    ServiceNotifier(const ServiceNotifier&) = delete;
    ServiceNotifier& operator=(const ServiceNotifier&) = delete;

    void ready(const std::string& status);
    void stopping(const std::string& status);
    static void notify(const std::string& state);

private:
    void tick();

    asio::steady_timer m_watchdog;
    std::chrono::microseconds m_interval{0};  // half the watchdog's; 0: no watchdog
};

}  // namespace tournamentd
