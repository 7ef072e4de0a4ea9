#pragma once
// The tournament server's WebSocket port, for browsers: each connection becomes one of the
// server's sessions over a local socket pair, one binary message per protocol frame both ways, so
// a browser player meets the same limits, lobbies and tournaments as a TCP player. With the
// server's certificate it speaks TLS (wss). Serves on a thread of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ServerOptions.h"

namespace tournamentd {

class WebSocketListener final {
public:
    // Receives the server's end of a new connection's socket pair (a descriptor it then owns)
    // and the address the connection comes from. Called on the listener's thread.
    using Adopt = std::function<void(int descriptor, const std::string& address)>;

    // Binds at once (throws std::system_error when it cannot, or when TLS files do not load).
    WebSocketListener(const ServerOptions& options, Adopt adopt);
    ~WebSocketListener();
    WebSocketListener(const WebSocketListener&) = delete;
    WebSocketListener& operator=(const WebSocketListener&) = delete;

    std::uint16_t port() const;
    // Any thread, more than once: stops listening and closes every connection ("going away").
    void stop();

    class Endpoint;

private:
    std::unique_ptr<Endpoint> m_endpoint;
};

}  // namespace tournamentd
