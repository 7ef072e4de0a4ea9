// quadrim-tournamentd: the tournament server. See README.md next to this file for the protocol.

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "MetricsServer.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "ServerSignals.h"
#include "ServiceNotifier.h"
#include "TournamentServer.h"
#include "engine/base/Log.h"

// Parses the command line, builds the tournament server with its signal handling, service notifier
// and optional metrics port around it, then stays in the server's run until that returns. The exit
// status tells how it ended: 0 after help or a normal stop, 2 for refused arguments, 1 when the
// server failed or an exception ended the start or the run.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    bool help = false;
    const auto options = tournamentd::ServerOptions::parse(arguments, error, help);
    if (help) {
        std::fputs(tournamentd::ServerOptions::usage().c_str(), stdout);
        return 0;
    }
    if (!options) {
        std::fprintf(stderr, "quadrim-tournamentd: %s\n(--help lists the options)\n", error.c_str());
        return 2;
    }
    tournamentd::ServerLog::install();
    // The verbose option wins over the log level. Without it the level's name must be one
    // parseLevel knows, as its result is dereferenced unchecked.
    engine::Log::setMinimumLevel(options->verbose ? engine::Log::Level::Debug
                                                  : *tournamentd::ServerLog::parseLevel(options->logLevel));
    engine::Log::info("tournamentd", std::string("quadrim-tournamentd ") + QUADRIM_VERSION +
                                         " starting: " + options->settingsInForce());
    try {
        tournamentd::TournamentServer server(*options);
        tournamentd::ServiceNotifier notifier(server);
        // The callbacks hold the arguments and the notifier by reference, so both are declared
        // earlier and are destroyed after this object.
        const tournamentd::ServerSignals signals(
            server, options->drainSeconds,
            [&arguments]() -> std::optional<tournamentd::ServerOptions> {
                std::string why;
                bool ignored = false;
                // A reload parses the same arguments again; an empty result carries the refusal
                // back to the caller.
                auto again = tournamentd::ServerOptions::parse(arguments, why, ignored);
                if (!again)
                    engine::Log::error("tournamentd", "reload refused, the settings stay: " + why);
                return again;
            },
            [&notifier] { notifier.stopping("draining"); });
        // The game is served even when the operator's port is taken; the log says so.
        std::unique_ptr<tournamentd::MetricsServer> metrics;
        // A negative port leaves metrics off, while 0 still starts them.
        if (options->metricsPort >= 0) {
            try {
                metrics = std::make_unique<tournamentd::MetricsServer>(
                    server, options->metricsBind, static_cast<std::uint16_t>(options->metricsPort),
                    QUADRIM_VERSION);
            } catch (const std::exception& failure) {
                engine::Log::error("tournamentd", std::string("no health and metrics: ") + failure.what());
            }
        }
        notifier.ready("listening on port " + std::to_string(server.port()));
        server.run();
        // A failed run returns here, so the log gets no "stopped" line.
        if (server.failed())
            return 1;
    } catch (const std::exception& failure) {
        engine::Log::error("tournamentd", std::string("cannot serve: ") + failure.what());
        return 1;
    }
    engine::Log::info("tournamentd", "stopped");
    return 0;
}
