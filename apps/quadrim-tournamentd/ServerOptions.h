#pragma once
// The tournament server's settings, read from its command line and a `--config` file (`--help`
// lists them).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tournamentd {

struct ServerOptions {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 7450;     // 0: any free port (tests)
    std::string applicationKey;    // required; a secret: never logged
    int minPlayers = 2;            // a lobby starts a tournament as soon as this many wait
    int maxPlayers = 4;            // players per tournament, computer opponents included
    double lobbyWaitSeconds = 30;  // then a lobby starts with whoever waits (at least 2, or 1 with bots)
    bool bots = false;             // fill empty seats up to minPlayers with computer opponents
    int tournamentSeconds = 120;   // the tournament's time as the game shows it
    double drainSeconds = 60;      // on SIGTERM, how long running tournaments may go on
    double graceSeconds = 15;      // after the time, how long final scores may still come
    std::string tournamentName = "Quadrim tournament";
    std::size_t maxFrameSize = 1024;  // bytes, length field included
    int messagesPerSecond = 50;       // per client; more in one second disconnects it
    int connectionsPerAddress = 8;
    double helloTimeoutSeconds = 5;
    double idleTimeoutSeconds = 60;
    std::string tlsCert;  // both set: the server speaks TLS only
    std::string tlsKey;
    int threads = 0;  // threads serving the sockets; 0: one per core the process may run on
    std::string metricsBind = "127.0.0.1";  // where /healthz and /metrics are served
    int metricsPort = 9450;                 // 0: any free port (tests); -1: not served
    bool verbose = false;
    std::string logLevel = "info";  // debug, info, warning or error; --verbose is debug
    // NATS URLs, comma-separated (every seed of one cluster): this server is one gateway of several
    // sharing lobbies there.
    std::string nats;
    int maxConnections = 0;               // open connections in all; 0: the descriptor limit less a reserve
    std::size_t writeQueueBytes = 65536;  // unsent bytes a client may have before it is cut
    double writeTimeoutSeconds = 5;       // a write the client has not taken in this long cuts it
    int joinsPerMinute = 30;              // lobby joins per minute from one address
    // Lobby kinds a gateway on NATS accepts (the game's two tournament ids), so no client can make
    // the shared state grow; in process any short kind is a lobby while players wait in it.
    std::vector<std::string> lobbyKinds = {"QDC000000000000000001", "QDS000000000000000002"};
    int natsReplicas = 0;            // the lobby bucket's replicas; 0: 3 on a cluster of 3 or more, else 1
    double natsOutageSeconds = 60;   // unreachable NATS for this long stops the gateway (exit 1)
    double gatewayLeaseSeconds = 3;  // a gateway silent this long is gone: its players leave or quit
    int webSocketPort = -1;          // -1: no WebSocket port; 0: any free port (tests)

    // Null with `error` set when the line is wrong; `help` is set (and the rest ignored) by --help.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& arguments, std::string& error,
                                              bool& help);
    static std::string usage();
    // The settings in force as `name=value` pairs, for the start line; never the key.
    std::string settingsInForce() const;
};

}  // namespace tournamentd
