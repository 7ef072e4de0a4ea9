#pragma once
// One client's connection to the tournament server: reads and checks its frames (size, rate,
// hello and idle time), hands each good message to the server and writes the server's frames in
// order. Closing it for a reason sends that reason first. Owned by the server's session table and
// by its own pending operations (shared_ptr).

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "netplay/Message.h"

namespace tournamentd {

class TournamentServer;
struct ServerOptions;

class ClientSession final : public std::enable_shared_from_this<ClientSession> {
public:
    enum class State { AwaitingHello, Idle, InLobby, InTournament, Closed };

    ClientSession(TournamentServer& server, const ServerOptions& options, asio::ip::tcp::socket socket,
                  asio::ssl::context& tls, bool useTls, std::uint64_t connection, std::string address);

    // Starts the TLS handshake (with TLS) and reading. A reason other than None refuses the
    // client at once.
    void start(netplay::RefuseReason refuseAtOnce = netplay::RefuseReason::None);
    void send(const netplay::Message& message);
    // A frame encoded once and shared by every receiver of a relay.
    void sendEncoded(std::shared_ptr<const std::vector<std::uint8_t>> frame);
    // Sends a Refuse frame with the reason, then closes.
    void refuse(netplay::RefuseReason reason);
    // Closes without a word (server stop, socket error). The server hears of it once.
    void close();

    State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    std::uint64_t connection() const { return m_connection; }
    const std::string& address() const { return m_address; }
    const std::string& playerId() const { return m_playerId; }
    const std::string& playerName() const { return m_playerName; }
    void setPlayer(std::string id, std::string name);
    std::uint64_t tournament() const { return m_tournament; }
    void setTournament(std::uint64_t tournament) { m_tournament = tournament; }
    const std::string& lobbyKind() const { return m_lobbyKind; }
    void setLobbyKind(std::string kind) { m_lobbyKind = std::move(kind); }

private:
    void readMore();
    void onRead(std::size_t count);
    void writeNext();
    void armIdleTimer();
    bool overRate();
    void finishClose();

    TournamentServer& m_server;
    const ServerOptions& m_options;
    asio::ssl::stream<asio::ip::tcp::socket> m_stream;
    bool m_tls = false;
    bool m_handshakeDone = false;  // TLS only: frames may be written once it is
    asio::steady_timer m_helloTimer;
    asio::steady_timer m_idleTimer;
    std::uint64_t m_connection = 0;
    std::string m_address;
    std::string m_playerId;          // empty until the welcome
    std::string m_playerName;        // cleaned display text
    std::string m_lobbyKind;         // the kind waited for while InLobby
    std::uint64_t m_tournament = 0;  // 0 unless InTournament
    State m_state = State::AwaitingHello;
    bool m_closeAfterWrite = false;  // a refusal is on its way; nothing more is read
    bool m_writing = false;
    bool m_flushPosted = false;  // a write will start from a posted handler
    std::array<std::uint8_t, 4096> m_readBuffer{};
    std::vector<std::uint8_t> m_pending;  // bytes read, not yet a whole frame
    std::deque<std::shared_ptr<const std::vector<std::uint8_t>>> m_writeQueue;  // not yet being written
    std::vector<std::uint8_t> m_writeBuffer;                                    // the write in flight
    std::chrono::steady_clock::time_point m_lastActivity{};                     // the last frame read
    std::chrono::steady_clock::time_point m_rateWindowStart{};
    int m_rateCount = 0;  // frames since m_rateWindowStart
};

}  // namespace tournamentd
