#include "ClientSession.h"

#include <algorithm>

#include "ServerOptions.h"
#include "TournamentRelay.h"
#include "TournamentServer.h"
#include "netplay/FrameCodec.h"

namespace tournamentd {

namespace {

// The options are fractions of a second, which do not convert to the clock's whole ticks without a
// cast: 0.5 becomes 500 milliseconds.
std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(value));
}

}  // namespace

ClientSession::ClientSession(TournamentServer& server, const ServerOptions& options,
                             asio::ip::tcp::socket socket, asio::ssl::context& tls, bool useTls,
                             std::uint64_t connection, std::string address)
    : m_server(server),
      m_options(options),
      m_connection(connection),
      m_address(std::move(address)),
      m_socket(std::move(socket)),
      m_tlsStream(useTls ? std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(m_socket, tls)
                         : nullptr),
      m_tls(useTls),
      m_helloTimer(m_socket.get_executor()),
      m_idleTimer(m_socket.get_executor()),
      m_writeTimer(m_socket.get_executor()) {
    // A small kernel buffer, so a reader that stops shows in this session's own queue and its own
    // bounds (bytes and age) apply within seconds rather than after megabytes.
    asio::error_code ignored;
    m_socket.set_option(asio::socket_base::send_buffer_size(
                            static_cast<int>(std::min<std::size_t>(options.writeQueueBytes, 64 << 10))),
                        ignored);
    // Writes take what the socket's buffer holds and never wait (see writeAtOnce).
    m_socket.non_blocking(true, ignored);
}

void ClientSession::setPlayer(std::string id, std::string name) {
    m_playerId = std::move(id);
    m_playerName = std::move(name);
}

void ClientSession::log(const std::string& text) const {
    m_server.logConnection(m_connection, text);
}

// --- logic side ---

void ClientSession::setRelay(std::shared_ptr<TournamentRelay> relay) {
    const std::lock_guard<std::mutex> lock(m_relayMutex);
    m_relay = std::move(relay);
    m_relaySender = m_relay ? m_playerId : std::string();
}

void ClientSession::start(netplay::RefuseReason refuseAtOnce, std::string text) {
    auto self = shared_from_this();
    asio::post(m_socket.get_executor(),
               [self, refuseAtOnce, text = std::move(text)] { self->beginIo(refuseAtOnce, text); });
}

void ClientSession::send(const netplay::Message& message) {
    sendEncoded(std::make_shared<const std::vector<std::uint8_t>>(netplay::FrameCodec::encode(message)));
}

void ClientSession::sendEncoded(std::shared_ptr<const std::vector<std::uint8_t>> frame) {
    if (m_leaving)
        return;
    // One wake of the I/O side per batch rather than one per frame: whatever the logic side
    // sends until it runs is taken at once and leaves in one write.
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(m_outboxMutex);
        wake = m_outbox.empty();
        m_outbox.push_back(std::move(frame));
    }
    if (!wake)
        return;
    auto self = shared_from_this();
    asio::post(m_socket.get_executor(), [self] { self->takeOutbox(); });
}

void ClientSession::refuse(netplay::RefuseReason reason, std::string text) {
    if (m_leaving)
        return;
    // Leaving the lobby or tournament happens now, not when the bytes have gone.
    m_server.sessionClosing(*this);
    m_leaving = true;
    auto self = shared_from_this();
    asio::post(m_socket.get_executor(), [self, reason, text = std::move(text)]() mutable {
        self->refuseFromIo(reason, std::move(text));
    });
}

// --- I/O side ---

void ClientSession::beginIo(netplay::RefuseReason refuseAtOnce, const std::string& text) {
    auto self = shared_from_this();
    m_rateWindowStart = std::chrono::steady_clock::now();
    m_lastActivity = m_rateWindowStart;
    m_helloTimer.expires_after(seconds(m_options.helloTimeoutSeconds));
    m_helloTimer.async_wait([self](const asio::error_code& error) {
        if (error || self->m_closed)
            return;
        // Whether the hello came is the logic side's to say.
        asio::post(self->m_server.logic(), [self] {
            if (!self->m_leaving && self->m_state == State::AwaitingHello)
                self->refuse(netplay::RefuseReason::HelloTimeout);
        });
    });
    armIdleTimer();
    if (!m_tls) {
        if (refuseAtOnce != netplay::RefuseReason::None)
            refuseFromIo(refuseAtOnce, text);
        else
            readMore();
        return;
    }
    m_tlsStream->async_handshake(asio::ssl::stream_base::server,
                                 [self, refuseAtOnce, text](const asio::error_code& error) {
                                     if (self->m_closed)
                                         return;
                                     if (error) {
                                         self->log("TLS handshake failed: " + error.message());
                                         self->finishClose();
                                         return;
                                     }
                                     self->m_handshakeDone = true;
                                     if (refuseAtOnce != netplay::RefuseReason::None)
                                         self->refuseFromIo(refuseAtOnce, text);
                                     else
                                         self->readMore();
                                 });
}

void ClientSession::readMore() {
    if (m_closed || m_closeAfterWrite)
        return;
    auto self = shared_from_this();
    // A read rather than a wait for readable: a read finds the bytes already there, or waits
    // without telling the kernel's poller again (a wait changes its registration every time).
    if (!m_readBuffer)
        m_readBuffer = std::make_unique<std::array<std::uint8_t, 4096>>();
    auto done = [self](const asio::error_code& error, std::size_t count) {
        if (self->m_closed)
            return;
        if (error) {
            self->finishClose();
            return;
        }
        self->onRead(self->m_readBuffer->data(), count);
    };
    if (m_tls)
        m_tlsStream->async_read_some(asio::buffer(*m_readBuffer), std::move(done));
    else
        m_socket.async_read_some(asio::buffer(*m_readBuffer), std::move(done));
}

void ClientSession::onRead(const std::uint8_t* data, std::size_t count) {
    using Status = netplay::FrameCodec::Status;
    // Whole frames are decoded where they were read; only a frame's unread rest waits in m_pending.
    const std::uint8_t* bytes = data;
    std::size_t size = count;
    if (!m_pending.empty()) {
        m_pending.insert(m_pending.end(), data, data + count);
        bytes = m_pending.data();
        size = m_pending.size();
    }
    std::size_t at = 0;
    while (!m_closed && !m_closeAfterWrite) {
        auto result = netplay::FrameCodec::decode(bytes + at, size - at, m_options.maxFrameSize);
        if (result.status == Status::NeedMore)
            break;
        if (result.status == Status::TooLarge) {
            refuseFromIo(netplay::RefuseReason::FrameTooLarge);
            return;
        }
        if (result.status == Status::WrongVersion) {
            refuseFromIo(netplay::RefuseReason::WrongVersion);
            return;
        }
        // A client speaks only the types this server knows.
        if (result.status == Status::Malformed || result.status == Status::UnknownType) {
            refuseFromIo(netplay::RefuseReason::MalformedFrame);
            return;
        }
        at += result.consumed;
        if (overRate()) {
            refuseFromIo(netplay::RefuseReason::RateLimit);
            return;
        }
        if (relayedHere(result.message))
            continue;
        // Posts from one strand run on the logic strand in the order posted: the client's
        // messages keep their order.
        auto self = shared_from_this();
        m_atLogic.fetch_add(1, std::memory_order_relaxed);
        asio::post(m_server.logic(), [self, message = std::move(result.message)] {
            if (!self->m_leaving)
                self->m_server.handle(*self, message);
            self->m_atLogic.fetch_sub(1, std::memory_order_release);
        });
    }
    if (bytes == m_pending.data()) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        m_pending.assign(bytes + at, bytes + size);
    }
    // A buffer grown for one large frame is given back once it is decoded.
    if (m_pending.empty() && m_pending.capacity() > 4096)
        std::vector<std::uint8_t>().swap(m_pending);
    readMore();
}

bool ClientSession::relayedHere(const netplay::Message& message) {
    // Until the logic side has handled what came before, payloads and scores keep going its way.
    const bool payload = message.type == netplay::MessageType::Payload;
    if ((!payload && message.type != netplay::MessageType::Score) ||
        m_atLogic.load(std::memory_order_acquire) != 0)
        return false;
    std::shared_ptr<TournamentRelay> relay;
    std::string sender;
    {
        const std::lock_guard<std::mutex> lock(m_relayMutex);
        if (!m_relay)
            return false;
        relay = m_relay;
        sender = m_relaySender;
    }
    if (!payload) {
        m_server.scoreFromSession(*relay, sender, message.score);
        return true;
    }
    // A client never names its sender: a frame that tries is dropped.
    if (!message.sender.empty()) {
        if (m_options.verbose)
            log("dropped a payload naming a sender");
        return true;
    }
    m_server.payloadFromSession(*relay, sender, message.data);
    return true;
}

// Also notes the time for the idle timer, so it must be called for each frame. With a limit of 20,
// the 20th frame within a window passes and the 21st is over; the first frame a second or more
// after the window began opens a new one with a count of 1.
bool ClientSession::overRate() {
    const auto now = std::chrono::steady_clock::now();
    m_lastActivity = now;
    if (now - m_rateWindowStart >= std::chrono::seconds(1)) {
        m_rateWindowStart = now;
        m_rateCount = 0;
    }
    return ++m_rateCount > m_options.messagesPerSecond;
}

// One wait per idle period rather than one per frame: a frame only notes the time, and the timer,
// when it fires, waits again for the rest of the period since the last frame.
void ClientSession::armIdleTimer() {
    auto self = shared_from_this();
    // With a 60-second limit and the last frame at second 45, the timer fires at 60, finds only 15
    // seconds of silence and waits again until 105.
    m_idleTimer.expires_at(m_lastActivity + seconds(m_options.idleTimeoutSeconds));
    m_idleTimer.async_wait([self](const asio::error_code& error) {
        // During a refusal the timer serves as the deadline for closing, so an idle wait that had
        // already fired must not arm it again.
        if (error || self->m_closed || self->m_closeAfterWrite)
            return;
        if (std::chrono::steady_clock::now() - self->m_lastActivity >=
            seconds(self->m_options.idleTimeoutSeconds))
            self->refuseFromIo(netplay::RefuseReason::IdleTimeout);
        else
            self->armIdleTimer();
    });
}

void ClientSession::takeOutbox() {
    {
        const std::lock_guard<std::mutex> lock(m_outboxMutex);
        m_taken.swap(m_outbox);
    }
    bool queued = true;
    for (auto& frame : m_taken)
        if (queued)
            queued = queueFrame(std::move(frame));
    m_taken.clear();
    if (m_taken.capacity() > 64)
        std::vector<Frame>().swap(m_taken);
    if (!queued)
        return;
    if (!m_closed && !m_closeAfterWrite && !m_writing && !m_flushPosted && !m_writeQueue.empty())
        writeNext();
}

bool ClientSession::queueFrame(Frame frame) {
    if (m_closed || m_closeAfterWrite)
        return false;
    // A client that stops reading while the others keep playing would hold ever more frames.
    if (m_queuedBytes + m_inFlightBytes + frame->size() > m_options.writeQueueBytes) {
        cutStalledReader("more unsent bytes than the limit");
        return false;
    }
    m_queuedBytes += frame->size();
    m_writeQueue.push_back(std::move(frame));
    return true;
}

void ClientSession::enqueue(std::shared_ptr<const std::vector<std::uint8_t>> frame) {
    if (!queueFrame(std::move(frame)))
        return;
    if (m_writing || m_flushPosted)
        return;
    // The write starts once the handlers already due have run, so the frames they queue for this
    // client too leave in the same write.
    m_flushPosted = true;
    auto self = shared_from_this();
    asio::post(m_socket.get_executor(), [self] {
        self->m_flushPosted = false;
        if (!self->m_closed && !self->m_writing)
            self->writeNext();
    });
}

template <typename Buffers, typename Handler>
void ClientSession::writeBytes(const Buffers& buffers, Handler&& handler) {
    if (m_tls)
        asio::async_write(*m_tlsStream, buffers, std::forward<Handler>(handler));
    else
        asio::async_write(m_socket, buffers, std::forward<Handler>(handler));
}

// Everything queued goes out in one gathered write (the frames as they are, shared with the
// other receivers of a relay): under load one system call carries many frames.
void ClientSession::writeNext() {
    m_inFlight.clear();
    m_gather.clear();
    m_inFlightBytes = 0;
    if (m_writeQueue.empty()) {
        m_writing = false;
        // Vectors grown by a burst are given back, so a quiet connection stays small.
        if (m_writeQueue.capacity() > 64) {
            std::vector<Frame>().swap(m_writeQueue);
            std::vector<Frame>().swap(m_inFlight);
            std::vector<asio::const_buffer>().swap(m_gather);
        }
        if (m_closeAfterWrite)
            finishClose();
        return;
    }
    m_writing = true;
    m_inFlight.swap(m_writeQueue);
    for (const auto& frame : m_inFlight)
        m_gather.emplace_back(frame->data(), frame->size());
    m_inFlightBytes = m_queuedBytes;
    m_queuedBytes = 0;
    if (!m_tls && !writeAtOnce())
        return;
    armWriteTimer();
    auto self = shared_from_this();
    writeBytes(m_gather, [self](const asio::error_code& error, std::size_t) {
        if (self->m_closed)
            return;
        if (error) {
            self->finishClose();
            return;
        }
        self->writeNext();
    });
}

// Plain TCP: the socket's buffer mostly takes the whole batch at once, so it is written here,
// with no wait and no completion handler; whatever it does not take stays in m_gather for the
// asynchronous write. False when nothing is left to wait for (written, or the connection closed).
bool ClientSession::writeAtOnce() {
    while (!m_gather.empty()) {
        asio::error_code error;
        // One call takes at most the system's limit of buffers; the rest go in the next.
        std::size_t count = m_socket.write_some(m_gather, error);
        if (error == asio::error::would_block || error == asio::error::try_again)
            return true;
        if (error) {
            finishClose();
            return false;
        }
        auto first = m_gather.begin();
        while (first != m_gather.end() && count >= first->size()) {
            count -= first->size();
            ++first;
        }
        if (count > 0)
            *first += count;  // a frame cut in the middle: its rest waits
        m_gather.erase(m_gather.begin(), first);
    }
    // All gone, as when a write completes: the next batch, or the end of writing.
    writeNext();
    return false;
}

// Each write gets the whole time limit. One wait per period rather than one per write (as for
// the idle time): a write only notes when it started, and the timer, when it fires, cuts a client
// whose write in flight is older than the limit or waits again for the rest of its time.
void ClientSession::armWriteTimer() {
    m_writeStarted = std::chrono::steady_clock::now();
    if (m_writeTimerArmed)
        return;
    waitForWrite(m_writeStarted + seconds(m_options.writeTimeoutSeconds));
}

void ClientSession::waitForWrite(std::chrono::steady_clock::time_point until) {
    m_writeTimerArmed = true;
    auto self = shared_from_this();
    m_writeTimer.expires_at(until);
    m_writeTimer.async_wait([self](const asio::error_code& error) {
        self->m_writeTimerArmed = false;
        if (error || self->m_closed || !self->m_writing)
            return;
        const auto due = self->m_writeStarted + seconds(self->m_options.writeTimeoutSeconds);
        if (std::chrono::steady_clock::now() >= due)
            self->cutStalledReader("took no bytes in time");
        else
            self->waitForWrite(due);
    });
}

void ClientSession::cutStalledReader(const char* why) {
    // Nothing more can reach it in order, a refusal included: the connection just closes.
    log(std::string("disconnected: does not read what it is sent (") + why + ")");
    m_writeQueue.clear();
    m_queuedBytes = 0;
    finishClose();
}

void ClientSession::refuseFromIo(netplay::RefuseReason reason, std::string text) {
    if (m_closed || m_closeAfterWrite)
        return;
    m_server.countRefusal(reason);
    if (text.empty())
        text = netplay::FrameCodec::reasonText(reason);
    if (m_tls && !m_handshakeDone) {
        // No frame can go out before the handshake: the connection just closes.
        log("disconnected during the TLS handshake: " + text);
        finishClose();
        return;
    }
    log("disconnected: " + text);
    netplay::Message message;
    message.type = netplay::MessageType::Refuse;
    message.reason = reason;
    message.text = text;
    enqueue(std::make_shared<const std::vector<std::uint8_t>>(netplay::FrameCodec::encode(message)));
    m_closeAfterWrite = true;
    // The reason goes out after whatever is queued; a client that never reads is cut off anyway.
    auto self = shared_from_this();
    m_idleTimer.expires_after(std::chrono::seconds(2));
    m_idleTimer.async_wait([self](const asio::error_code& error) {
        if (!error)
            self->finishClose();
    });
    asio::post(m_server.logic(), [self] {
        if (!self->m_leaving) {
            self->m_server.sessionClosing(*self);
            self->m_leaving = true;
        }
    });
    if (!m_writing && !m_flushPosted)
        finishClose();
}

void ClientSession::finishClose() {
    if (m_closed)
        return;
    m_closed = true;
    asio::error_code ignored;
    m_helloTimer.cancel();
    m_idleTimer.cancel();
    m_writeTimer.cancel();
    m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_socket.close(ignored);
    auto self = shared_from_this();
    asio::post(m_server.logic(), [self] {
        if (!self->m_leaving) {
            self->m_server.sessionClosing(*self);
            self->m_leaving = true;
        }
        self->m_server.sessionClosed(*self);
    });
}

}  // namespace tournamentd
