#pragma once
// One client's connection to the tournament server: reads and checks its frames (size, rate,
// hello and idle time), hands each good message to the server and writes the server's frames in
// order. Closing it for a reason sends that reason first. Owned by the server's session table and
// by its own pending operations (shared_ptr).
//
// Two executors share it. Its socket, timers and buffers belong to its own strand ("I/O side");
// its player fields (state, id, name, lobby, tournament) belong to the server's logic strand
// ("logic side"). Each method says which side calls it; crossing sides goes by a post, or for
// outgoing frames by the outbox (a mutex-guarded list whose first frame posts the I/O side's wake).
// The byte stream is the socket or the TLS stream over it (readMore / writeBytes); frames are cut
// from whatever bytes it gives (onRead) and leave as one gathered write (writeNext).

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "netplay/Message.h"

namespace tournamentd {

class TournamentServer;
class TournamentRelay;
struct ServerOptions;

class ClientSession final : public std::enable_shared_from_this<ClientSession> {
public:
    enum class State { AwaitingHello, Idle, InLobby, InTournament };

    // `socket` runs on a strand of its own.
    ClientSession(TournamentServer& server, const ServerOptions& options, asio::ip::tcp::socket socket,
                  asio::ssl::context& tls, bool useTls, std::uint64_t connection, std::string address);

    // Logic side, once. Starts the TLS handshake (with TLS) and reading; a reason other than None
    // refuses the client at once, with `text` instead of the reason's own when it is given.
    void start(netplay::RefuseReason refuseAtOnce = netplay::RefuseReason::None, std::string text = {});
    // Logic side. Queues a frame for the client.
    void send(const netplay::Message& message);
    // Any side. A frame encoded once and shared by every receiver of a relay.
    void sendEncoded(std::shared_ptr<const std::vector<std::uint8_t>> frame);
    // Logic side. The client leaves its lobby or tournament now, then gets a Refuse frame with the
    // reason (or `text` when given) and is closed.
    void refuse(netplay::RefuseReason reason, std::string text = {});

    // Logic side: the player fields.
    State state() const { return m_state; }
    void setState(State state) { m_state = state; }
    // True once the session has left the server's tables (refused or closed): it is ignored.
    bool leaving() const { return m_leaving; }
    void setLeaving() { m_leaving = true; }
    // Logic side: while seated in a tournament, its relay; the I/O side then hands the player's
    // payloads and scores on itself (TournamentServer::payloadFromSession, scoreFromSession), under
    // `playerId`. Null otherwise.
    void setRelay(std::shared_ptr<TournamentRelay> relay);
    std::uint64_t connection() const { return m_connection; }
    const std::string& address() const { return m_address; }
    const std::string& playerId() const { return m_playerId; }
    const std::string& playerName() const { return m_playerName; }
    void setPlayer(std::string id, std::string name);
    std::uint64_t tournament() const { return m_tournament; }
    void setTournament(std::uint64_t tournament) { m_tournament = tournament; }
    // Whether its hello said it takes notices (ServerClosing).
    bool takesNotices() const { return m_takesNotices; }
    void setTakesNotices(bool takes) { m_takesNotices = takes; }
    const std::string& lobbyKind() const { return m_lobbyKind; }
    void setLobbyKind(std::string kind) { m_lobbyKind = std::move(kind); }

private:
    // I/O side, all of them.
    void beginIo(netplay::RefuseReason refuseAtOnce, const std::string& text);
    void readMore();
    void onRead(const std::uint8_t* data, std::size_t count);
    // True when the message was a seated player's payload or score and is handed on (or dropped)
    // here.
    bool relayedHere(const netplay::Message& message);
    void takeOutbox();
    // False when the frame cannot be queued: the session is closing, or its reader is cut.
    bool queueFrame(std::shared_ptr<const std::vector<std::uint8_t>> frame);
    void enqueue(std::shared_ptr<const std::vector<std::uint8_t>> frame);
    void writeNext();
    bool writeAtOnce();
    void armIdleTimer();
    bool overRate();
    // Sends the reason and closes; tells the logic side to drop the session from its tables.
    void refuseFromIo(netplay::RefuseReason reason, std::string text = {});
    // A client that does not take what it is sent is cut, so it holds neither memory nor a seat.
    void cutStalledReader(const char* why);
    void armWriteTimer();
    void waitForWrite(std::chrono::steady_clock::time_point until);
    void finishClose();
    // The byte stream under the frames: the socket itself, or the TLS stream over it.
    template <typename Buffers, typename Handler>
    void writeBytes(const Buffers& buffers, Handler&& handler);
    void log(const std::string& text) const;

    TournamentServer& m_server;
    const ServerOptions& m_options;
    const std::uint64_t m_connection;
    const std::string m_address;

    // Logic side.
    std::string m_playerId;          // empty until the welcome
    std::string m_playerName;        // cleaned display text
    std::string m_lobbyKind;         // the kind waited for while InLobby
    std::uint64_t m_tournament = 0;  // 0 unless InTournament
    State m_state = State::AwaitingHello;
    bool m_takesNotices = false;
    // Written on the logic side, read by the senders of relays on other strands.
    std::atomic<bool> m_leaving{false};

    // Between the sides: the relay the I/O side hands payloads to, and the sender's id in it.
    std::mutex m_relayMutex;
    std::shared_ptr<TournamentRelay> m_relay;
    std::string m_relaySender;
    // Messages posted to the logic side and not yet handled there: a payload relayed here must
    // not overtake one of them.
    std::atomic<int> m_atLogic{0};

    // Between the sides: frames the logic side sent that the I/O side has not taken yet.
    std::mutex m_outboxMutex;
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> m_outbox;
    // I/O side: the outbox's frames while they are queued; swapped with it, so neither is
    // allocated again at every wake.
    std::vector<std::shared_ptr<const std::vector<std::uint8_t>>> m_taken;

    // I/O side.
    asio::ip::tcp::socket m_socket;
    // Null without TLS: a TLS stream holds two record buffers of 17 KiB, more than all the rest.
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> m_tlsStream;
    bool m_tls = false;
    bool m_handshakeDone = false;  // TLS only: frames may be written once it is
    asio::steady_timer m_helloTimer;
    asio::steady_timer m_idleTimer;
    bool m_closed = false;           // the socket is closed; every handler returns at once
    bool m_closeAfterWrite = false;  // a refusal is on its way; nothing more is read or queued
    bool m_writing = false;
    bool m_flushPosted = false;  // a write will start from a posted handler
    // Allocated at the first read: a connection refused at once holds none.
    std::unique_ptr<std::array<std::uint8_t, 4096>> m_readBuffer;
    std::vector<std::uint8_t> m_pending;  // bytes read, not yet a whole frame; empty between frames
    using Frame = std::shared_ptr<const std::vector<std::uint8_t>>;
    std::vector<Frame> m_writeQueue;           // not yet being written
    std::vector<Frame> m_inFlight;             // the write in flight: every frame in one gathered write
    std::vector<asio::const_buffer> m_gather;  // m_inFlight's bytes, as the write takes them
    std::size_t m_queuedBytes = 0;             // in m_writeQueue
    std::size_t m_inFlightBytes = 0;           // in m_inFlight
    asio::steady_timer m_writeTimer;           // waits while writes are in flight
    bool m_writeTimerArmed = false;
    std::chrono::steady_clock::time_point m_writeStarted{};  // the write in flight's start
    std::chrono::steady_clock::time_point m_lastActivity{};  // the last frame read
    std::chrono::steady_clock::time_point m_rateWindowStart{};
    int m_rateCount = 0;  // frames since m_rateWindowStart
};

}  // namespace tournamentd
