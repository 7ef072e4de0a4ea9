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
    double graceSeconds = 15;      // after the time, how long final scores may still come
    std::string tournamentName = "Quadrim tournament";
    std::size_t maxFrameSize = 1024;  // bytes, length field included
    int messagesPerSecond = 50;       // per client; more in one second disconnects it
    int connectionsPerAddress = 8;
    double helloTimeoutSeconds = 5;
    double idleTimeoutSeconds = 60;
    std::string tlsCert;  // both set: the server speaks TLS only
    std::string tlsKey;
    int threads = 1;  // threads serving the sockets; the tournament logic stays on one strand
    bool verbose = false;
    std::string nats;  // a NATS URL: this server is one gateway of several sharing lobbies there

    // Null with `error` set when the line is wrong; `help` is set (and the rest ignored) by --help.
    static std::optional<ServerOptions> parse(const std::vector<std::string>& arguments, std::string& error,
                                              bool& help);
    static std::string usage();
};

}  // namespace tournamentd
