/*
 * Turns signals into calls on the server by keeping one asynchronous wait pending on its logic
 * executor. The constructor arms the first wait, and each handled signal arms the next unless it
 * stopped the server. A pending wait counts as work for asio, so the stop callback cancels it to
 * let the server's threads finish.
 */
#include "ServerSignals.h"

#include <csignal>

#include "ServerLog.h"
#include "ServiceNotifier.h"
#include "engine/base/Log.h"

namespace tournamentd {

namespace {
constexpr const char* kTag = "tournamentd";
}

ServerSignals::ServerSignals(TournamentServer& server, double drainSeconds, Reread reread,
                             std::function<void()> draining)
    : m_server(server),
      m_drainSeconds(drainSeconds),
      m_reread(std::move(reread)),
      m_onDrain(std::move(draining)),
      m_signals(server.logic(), SIGINT, SIGTERM, SIGHUP) {
    m_server.onStop([this] {
        asio::error_code ignored;
        m_signals.cancel(ignored);
    });
    wait();
}

void ServerSignals::wait() {
    m_signals.async_wait([this](const asio::error_code& error, int signal) {
        // Cancelling ends up here with an error; returning without a new wait() ends the chain.
        if (error)
            return;
        if (signal == SIGHUP) {
            engine::Log::info(kTag, "SIGHUP: reading the settings again");
            // systemd waits for READY=1 again before it takes the reload as done.
            ServiceNotifier::notify("RELOADING=1");
            if (const auto options = m_reread()) {
                const auto level =
                    options->verbose ? engine::Log::Level::Debug : *ServerLog::parseLevel(options->logLevel);
                if (engine::Log::setMinimumLevel(level) != level)
                    engine::Log::info(kTag, std::string("log level now ") + ServerLog::levelName(level));
                m_server.reload(*options);
            }
            // Sent even when the reread gave nothing, since systemd has already been told
            // RELOADING=1 and waits for this answer.
            ServiceNotifier::notify("READY=1");
        } else if (signal == SIGTERM && !m_draining) {
            engine::Log::info(kTag, "SIGTERM: draining (a second SIGTERM stops at once)");
            // Never cleared, so the next SIGTERM fails the test above and takes the stopping
            // branch.
            m_draining = true;
            if (m_onDrain)
                m_onDrain();
            m_server.drain(m_drainSeconds);
        } else {
            engine::Log::info(kTag, std::string(signal == SIGINT ? "SIGINT" : "SIGTERM") + ": stopping");
            m_server.stop();
            return;
        }
        wait();
    });
}

}  // namespace tournamentd
