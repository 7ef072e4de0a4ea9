#include "WebSocketListener.h"

// websocketpp on the standalone asio the rest of the server uses.
#define ASIO_STANDALONE
#include <websocketpp/config/asio.hpp>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <system_error>
#include <thread>

#include "WebSocketFraming.h"
#include "engine/base/Log.h"
#include "netplay/FrameCodec.h"

namespace tournamentd {

namespace {

constexpr const char* kTag = "tournamentd";
// How often a connection whose browser is behind looks again whether it has caught up.
constexpr auto kDrainCheck = std::chrono::milliseconds(20);
// How long the close handshake may take before the connection is dropped.
constexpr long kCloseHandshakeMilliseconds = 1000;

std::chrono::milliseconds milliseconds(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

}  // namespace

class WebSocketListener::Endpoint {
public:
    virtual ~Endpoint() = default;
    virtual std::uint16_t port() const = 0;
    virtual void stop() = 0;
};

namespace {

// One of the two websocketpp servers (plain or TLS) and the connections it bridges to sessions.
template <class Config>
class EndpointOf final : public WebSocketListener::Endpoint {
public:
    using Server = websocketpp::server<Config>;
    using Handle = websocketpp::connection_hdl;

    EndpointOf(const ServerOptions& options, WebSocketListener::Adopt adopt)
        : m_options(options), m_adopt(std::move(adopt)) {
        m_server.clear_access_channels(websocketpp::log::alevel::all);
        m_server.clear_error_channels(websocketpp::log::elevel::all);
        m_server.init_asio(&m_io);
        m_server.set_reuse_addr(true);
        // The protocol's own ceiling: a message under it but over the server's limit reaches the
        // session, which refuses it with the reason as it would over TCP.
        m_server.set_max_message_size(netplay::FrameCodec::kMaxFrameSize);
        // A client that never finishes its handshake holds its socket no longer than one that
        // never says hello.
        m_server.set_open_handshake_timeout(milliseconds(options.helloTimeoutSeconds).count());
        m_server.set_close_handshake_timeout(kCloseHandshakeMilliseconds);
        m_server.set_listen_backlog(asio::socket_base::max_listen_connections);
        m_server.set_tcp_pre_init_handler([this](Handle handle) { accepted(handle); });
        m_server.set_open_handler([this](Handle handle) { opened(handle); });
        m_server.set_message_handler(
            [this](Handle handle, typename Server::message_ptr message) { received(handle, message); });
        m_server.set_close_handler([this](Handle handle) { closed(handle); });
        m_server.set_fail_handler([this](Handle handle) { closed(handle); });
        if constexpr (std::is_same_v<Config, websocketpp::config::asio_tls>) {
            auto tls = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
            tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(options.tlsCert);
            tls->use_private_key_file(options.tlsKey, asio::ssl::context::pem);
            m_server.set_tls_init_handler([tls](Handle) { return tls; });
        }
        const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options.bindAddress),
                                               static_cast<std::uint16_t>(options.webSocketPort));
        std::error_code error;
        m_server.listen(endpoint, error);
        if (!error)
            m_port = m_server.get_local_endpoint(error).port();
        if (!error)
            m_server.start_accept(error);
        if (error)
            throw std::system_error(error, "WebSocket port " + std::to_string(options.webSocketPort));
        engine::Log::info(kTag, "WebSocket on " + options.bindAddress + ":" + std::to_string(m_port) +
                                    (options.tlsCert.empty() ? "" : " (TLS)"));
        m_thread = std::thread([this] { m_io.run(); });
    }

    ~EndpointOf() override {
        stop();
        m_thread.join();
    }

    std::uint16_t port() const override { return m_port; }

    void stop() override {
        asio::post(m_io, [this] {
            if (m_stopping)
                return;
            m_stopping = true;
            std::error_code ignored;
            m_server.stop_listening(ignored);
            auto bridges = m_bridges;
            for (auto& [handle, bridge] : bridges)
                m_server.close(handle, websocketpp::close::status::going_away, "the server is stopping",
                               ignored);
            endWhenClosed(std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(kCloseHandshakeMilliseconds + 500));
        });
    }

private:
    // The thread ends once every bridged connection has closed; whatever has not by `until` (or
    // is still in its opening handshake) is dropped with it.
    void endWhenClosed(std::chrono::steady_clock::time_point until) {
        if (m_bridges.empty() || std::chrono::steady_clock::now() >= until) {
            m_io.stop();
            return;
        }
        m_stopTimer.expires_after(kDrainCheck);
        m_stopTimer.async_wait([this, until](const asio::error_code&) { endWhenClosed(until); });
    }

    // A connection's local socket to its session and what goes through it.
    struct Bridge {
        explicit Bridge(asio::io_context& io, std::size_t maxFrameSize)
            : local(io), framing(maxFrameSize), drainTimer(io) {}
        asio::local::stream_protocol::socket local;
        WebSocketFraming framing;  // the session's bytes, cut into messages
        std::array<std::uint8_t, 4096> buffer{};
        std::deque<std::string> toSession;  // messages not yet written to the session
        std::size_t toSessionBytes = 0;
        bool writing = false;
        asio::steady_timer drainTimer;  // armed while the browser is behind
        bool done = false;              // the WebSocket side is closed or closing
    };
    using BridgePtr = std::shared_ptr<Bridge>;

    // The peer's address as the log and the per-address limit name it.
    template <typename Connection>
    static std::string remoteAddress(Connection& connection) {
        std::error_code error;
        const auto remote = connection.get_raw_socket().remote_endpoint(error);
        return error ? std::string("unknown") : remote.address().to_string();
    }

    // Connections still in their opening handshake count against the per-address limit too, so
    // a client holding many half-open handshakes is refused as one holding many sessions.
    void accepted(Handle handle) {
        std::error_code error;
        auto connection = m_server.get_con_from_hdl(handle, error);
        if (error)
            return;
        const std::string address = remoteAddress(*connection);
        m_handshaking[handle] = address;
        if (++m_handshakesByAddress[address] > m_options.connectionsPerAddress) {
            engine::Log::info(kTag, "WebSocket from " + address + ": too many opening handshakes");
            connection->get_raw_socket().close(error);  // the handshake fails at once
        }
    }

    void handshakeOver(Handle handle) {
        const auto found = m_handshaking.find(handle);
        if (found == m_handshaking.end())
            return;
        if (const auto count = m_handshakesByAddress.find(found->second);
            count != m_handshakesByAddress.end() && --count->second <= 0)
            m_handshakesByAddress.erase(count);
        m_handshaking.erase(found);
    }

    void opened(Handle handle) {
        handshakeOver(handle);
        std::error_code error;
        auto connection = m_server.get_con_from_hdl(handle, error);
        if (error)
            return;
        const std::string address = remoteAddress(*connection);
        auto bridge = std::make_shared<Bridge>(m_io, netplay::FrameCodec::kMaxFrameSize);
        asio::local::stream_protocol::socket sessionEnd(m_io);
        asio::local::connect_pair(bridge->local, sessionEnd, error);
        if (error) {
            engine::Log::error(kTag, "WebSocket from " + address + ": no socket pair: " + error.message());
            m_server.close(handle, websocketpp::close::status::try_again_later, "the server is full", error);
            return;
        }
        m_bridges[handle] = bridge;
        m_adopt(sessionEnd.release(), address);
        readFromSession(handle, bridge);
    }

    void received(Handle handle, typename Server::message_ptr message) {
        const auto found = m_bridges.find(handle);
        if (found == m_bridges.end())
            return;
        const BridgePtr bridge = found->second;
        const std::string& payload = message->get_payload();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(payload.data());
        // Text messages and messages that are not exactly one frame break the stream's framing.
        if (message->get_opcode() != websocketpp::frame::opcode::binary ||
            !WebSocketFraming::isOneFrame(bytes, payload.size(), netplay::FrameCodec::kMaxFrameSize)) {
            engine::Log::info(kTag, "WebSocket message that is not one binary frame: closing");
            finish(handle, bridge, websocketpp::close::status::unsupported_data,
                   "one binary frame per message");
            return;
        }
        // The session reads as fast as it is fed and limits the rate; a backlog here means it
        // stopped reading, and a client may not pile bytes up meanwhile.
        bridge->toSessionBytes += payload.size();
        if (bridge->toSessionBytes > m_options.writeQueueBytes) {
            finish(handle, bridge, websocketpp::close::status::policy_violation, "too many messages");
            return;
        }
        bridge->toSession.push_back(payload);
        writeToSession(handle, bridge);
    }

    void writeToSession(Handle handle, const BridgePtr& bridge) {
        if (bridge->writing || bridge->toSession.empty() || !bridge->local.is_open())
            return;
        bridge->writing = true;
        asio::async_write(bridge->local, asio::buffer(bridge->toSession.front()),
                          [this, handle, bridge](const asio::error_code& error, std::size_t) {
                              bridge->writing = false;
                              if (error)
                                  return;  // the session is gone; its read side tells the browser
                              bridge->toSessionBytes -= bridge->toSession.front().size();
                              bridge->toSession.pop_front();
                              writeToSession(handle, bridge);
                          });
    }

    void readFromSession(Handle handle, const BridgePtr& bridge) {
        bridge->local.async_read_some(asio::buffer(bridge->buffer), [this, handle, bridge](
                                                                        const asio::error_code& error,
                                                                        std::size_t count) {
            if (bridge->done)
                return;
            if (error) {
                // The session closed (after its refusal, if any, which is sent first).
                finish(handle, bridge, websocketpp::close::status::normal, "");
                return;
            }
            bridge->framing.feed(bridge->buffer.data(), count);
            std::error_code sent;
            while (auto frame = bridge->framing.next()) {
                m_server.send(handle, frame->data(), frame->size(), websocketpp::frame::opcode::binary, sent);
                if (sent)
                    return;  // the connection is closing; its close handler ends the bridge
            }
            if (bridge->framing.broken()) {
                finish(handle, bridge, websocketpp::close::status::internal_endpoint_error, "");
                return;
            }
            readWhenDrained(handle, bridge);
        });
    }

    // A browser that does not take what it is sent stops the reading here, so the session's own
    // write limits see it stall and cut it.
    void readWhenDrained(Handle handle, const BridgePtr& bridge) {
        std::error_code error;
        auto connection = m_server.get_con_from_hdl(handle, error);
        if (error || bridge->done)
            return;
        if (connection->get_buffered_amount() <= m_options.writeQueueBytes) {
            readFromSession(handle, bridge);
            return;
        }
        bridge->drainTimer.expires_after(kDrainCheck);
        bridge->drainTimer.async_wait([this, handle, bridge](const asio::error_code& waited) {
            if (!waited)
                readWhenDrained(handle, bridge);
        });
    }

    void finish(Handle handle, const BridgePtr& bridge, websocketpp::close::status::value code,
                const std::string& reason) {
        if (bridge->done)
            return;
        bridge->done = true;
        std::error_code ignored;
        m_server.close(handle, code, reason, ignored);
        release(bridge);
    }

    void closed(Handle handle) {
        handshakeOver(handle);
        const auto found = m_bridges.find(handle);
        if (found == m_bridges.end())
            return;
        const BridgePtr bridge = found->second;
        m_bridges.erase(found);
        bridge->done = true;
        release(bridge);
    }

    // Closing the local end tells the session its client is gone.
    static void release(const BridgePtr& bridge) {
        asio::error_code ignored;
        bridge->drainTimer.cancel();
        bridge->local.close(ignored);
    }

    const ServerOptions& m_options;
    WebSocketListener::Adopt m_adopt;
    asio::io_context m_io;
    asio::steady_timer m_stopTimer{m_io};
    Server m_server;
    std::map<Handle, BridgePtr, std::owner_less<Handle>> m_bridges;
    std::map<Handle, std::string, std::owner_less<Handle>> m_handshaking;  // by connection: its address
    std::map<std::string, int> m_handshakesByAddress;                      // opening handshakes under way
    std::uint16_t m_port = 0;
    bool m_stopping = false;
    std::thread m_thread;  // last: it starts once everything it touches is built
};

}  // namespace

WebSocketListener::WebSocketListener(const ServerOptions& options, Adopt adopt) {
    if (options.tlsCert.empty())
        m_endpoint = std::make_unique<EndpointOf<websocketpp::config::asio>>(options, std::move(adopt));
    else
        m_endpoint = std::make_unique<EndpointOf<websocketpp::config::asio_tls>>(options, std::move(adopt));
}

WebSocketListener::~WebSocketListener() = default;

std::uint16_t WebSocketListener::port() const {
    return m_endpoint->port();
}

void WebSocketListener::stop() {
    m_endpoint->stop();
}

}  // namespace tournamentd
