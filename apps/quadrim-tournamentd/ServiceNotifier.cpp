#include "ServiceNotifier.h"

#include <systemd/sd-daemon.h>

namespace tournamentd {

ServiceNotifier::ServiceNotifier(TournamentServer& server) : m_watchdog(server.logic()) {
    std::uint64_t usec = 0;
    if (sd_watchdog_enabled(0, &usec) > 0 && usec > 0)
        m_interval = std::chrono::microseconds(usec / 2);
    // The timer keeps the server's threads busy; it goes when the server stops.
    server.onStop([this] {
        stopping("stopping");
        m_watchdog.cancel();
    });
}

void ServiceNotifier::ready(const std::string& status) {
    notify("READY=1\nSTATUS=" + status);
    if (m_interval.count() > 0)
        tick();
}

void ServiceNotifier::stopping(const std::string& status) {
    notify("STOPPING=1\nSTATUS=" + status);
}

void ServiceNotifier::notify(const std::string& state) {
    sd_notify(0, state.c_str());
}

void ServiceNotifier::tick() {
    // Sent from the logic strand: a strand stuck in a handler misses its beat and systemd restarts us.
    notify("WATCHDOG=1");
    m_watchdog.expires_after(m_interval);
    m_watchdog.async_wait([this](const asio::error_code& error) {
        if (!error)
            tick();
    });
}

}  // namespace tournamentd
