#include "ClientSession.h"

#include "ServerOptions.h"
#include "TournamentServer.h"
#include "netplay/FrameCodec.h"

namespace tournamentd {

namespace {

constexpr std::size_t kMaxQueuedFrames = 4096;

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
      m_stream(std::move(socket), tls),
      m_tls(useTls),
      m_helloTimer(m_stream.get_executor()),
      m_idleTimer(m_stream.get_executor()),
      m_connection(connection),
      m_address(std::move(address)) {}

void ClientSession::setPlayer(std::string id, std::string name) {
    m_playerId = std::move(id);
    m_playerName = std::move(name);
}

void ClientSession::start(netplay::RefuseReason refuseAtOnce) {
    auto self = shared_from_this();
    m_rateWindowStart = std::chrono::steady_clock::now();
    m_lastActivity = m_rateWindowStart;
    m_helloTimer.expires_after(seconds(m_options.helloTimeoutSeconds));
    m_helloTimer.async_wait([self](const asio::error_code& error) {
        if (!error && self->m_state == State::AwaitingHello)
            self->refuse(netplay::RefuseReason::HelloTimeout);
    });
    armIdleTimer();
    if (!m_tls) {
        if (refuseAtOnce != netplay::RefuseReason::None)
            refuse(refuseAtOnce);
        else
            readMore();
        return;
    }
    m_stream.async_handshake(asio::ssl::stream_base::server,
                             [self, refuseAtOnce](const asio::error_code& error) {
                                 if (self->m_state == State::Closed)
                                     return;
                                 if (error) {
                                     self->m_server.log(*self, "TLS handshake failed: " + error.message());
                                     self->close();
                                     return;
                                 }
                                 self->m_handshakeDone = true;
                                 if (refuseAtOnce != netplay::RefuseReason::None)
                                     self->refuse(refuseAtOnce);
                                 else
                                     self->readMore();
                             });
}

void ClientSession::readMore() {
    if (m_state == State::Closed || m_closeAfterWrite)
        return;
    auto self = shared_from_this();
    auto handler = [self](const asio::error_code& error, std::size_t count) {
        if (self->m_state == State::Closed)
            return;
        if (error) {
            self->close();
            return;
        }
        self->onRead(count);
    };
    if (m_tls)
        m_stream.async_read_some(asio::buffer(m_readBuffer), handler);
    else
        m_stream.next_layer().async_read_some(asio::buffer(m_readBuffer), handler);
}

void ClientSession::onRead(std::size_t count) {
    using Status = netplay::FrameCodec::Status;
    m_pending.insert(m_pending.end(), m_readBuffer.begin(),
                     m_readBuffer.begin() + static_cast<std::ptrdiff_t>(count));
    std::size_t at = 0;
    while (m_state != State::Closed && !m_closeAfterWrite) {
        const auto result =
            netplay::FrameCodec::decode(m_pending.data() + at, m_pending.size() - at, m_options.maxFrameSize);
        if (result.status == Status::NeedMore)
            break;
        if (result.status == Status::TooLarge) {
            refuse(netplay::RefuseReason::FrameTooLarge);
            return;
        }
        if (result.status == Status::WrongVersion) {
            refuse(netplay::RefuseReason::WrongVersion);
            return;
        }
        if (result.status == Status::Malformed) {
            refuse(netplay::RefuseReason::MalformedFrame);
            return;
        }
        at += result.consumed;
        if (overRate()) {
            refuse(netplay::RefuseReason::RateLimit);
            return;
        }
        m_server.handle(*this, result.message);
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    readMore();
}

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
    m_idleTimer.expires_at(m_lastActivity + seconds(m_options.idleTimeoutSeconds));
    m_idleTimer.async_wait([self](const asio::error_code& error) {
        if (error || self->m_state == State::Closed || self->m_closeAfterWrite)
            return;
        if (std::chrono::steady_clock::now() - self->m_lastActivity >=
            seconds(self->m_options.idleTimeoutSeconds))
            self->refuse(netplay::RefuseReason::IdleTimeout);
        else
            self->armIdleTimer();
    });
}

void ClientSession::send(const netplay::Message& message) {
    sendEncoded(std::make_shared<const std::vector<std::uint8_t>>(netplay::FrameCodec::encode(message)));
}

void ClientSession::sendEncoded(std::shared_ptr<const std::vector<std::uint8_t>> frame) {
    if (m_state == State::Closed || m_closeAfterWrite)
        return;
    // A client that stops reading while the others keep playing would hold ever more frames.
    if (m_writeQueue.size() >= kMaxQueuedFrames) {
        m_server.log(*this, "disconnected: does not read what it is sent");
        close();
        return;
    }
    m_writeQueue.push_back(std::move(frame));
    if (m_writing || m_flushPosted)
        return;
    // The write starts once the handlers already due have run, so the frames they queue for this
    // client too leave in the same write.
    m_flushPosted = true;
    auto self = shared_from_this();
    asio::post(m_stream.get_executor(), [self] {
        self->m_flushPosted = false;
        if (self->m_state != State::Closed && !self->m_writing)
            self->writeNext();
    });
}

// Everything queued goes out in one write: under load one system call carries many frames.
void ClientSession::writeNext() {
    if (m_writeQueue.empty()) {
        m_writing = false;
        if (m_closeAfterWrite)
            finishClose();
        return;
    }
    m_writing = true;
    m_writeBuffer.clear();
    for (const auto& frame : m_writeQueue)
        m_writeBuffer.insert(m_writeBuffer.end(), frame->begin(), frame->end());
    m_writeQueue.clear();
    auto self = shared_from_this();
    auto handler = [self](const asio::error_code& error, std::size_t) {
        if (self->m_state == State::Closed)
            return;
        if (error) {
            self->close();
            return;
        }
        self->writeNext();
    };
    if (m_tls)
        asio::async_write(m_stream, asio::buffer(m_writeBuffer), handler);
    else
        asio::async_write(m_stream.next_layer(), asio::buffer(m_writeBuffer), handler);
}

void ClientSession::refuse(netplay::RefuseReason reason) {
    if (m_state == State::Closed || m_closeAfterWrite)
        return;
    if (m_tls && !m_handshakeDone) {
        // No frame can go out before the handshake: the connection just closes.
        m_server.log(*this,
                     "disconnected during the TLS handshake: " + netplay::FrameCodec::reasonText(reason));
        close();
        return;
    }
    netplay::Message message;
    message.type = netplay::MessageType::Refuse;
    message.reason = reason;
    message.text = netplay::FrameCodec::reasonText(reason);
    m_server.log(*this, "disconnected: " + message.text);
    send(message);
    m_closeAfterWrite = true;
    // The reason goes out after whatever is queued; a client that never reads is cut off anyway.
    auto self = shared_from_this();
    m_idleTimer.expires_after(std::chrono::seconds(2));
    m_idleTimer.async_wait([self](const asio::error_code& error) {
        if (!error)
            self->finishClose();
    });
    // Leaving the lobby or tournament happens now, not when the bytes have gone.
    m_server.sessionClosing(*this);
    if (!m_writing && !m_flushPosted)
        finishClose();
}

void ClientSession::close() {
    if (m_state == State::Closed)
        return;
    if (!m_closeAfterWrite)
        m_server.sessionClosing(*this);
    m_closeAfterWrite = true;
    finishClose();
}

void ClientSession::finishClose() {
    if (m_state == State::Closed)
        return;
    m_state = State::Closed;
    asio::error_code ignored;
    m_helloTimer.cancel();
    m_idleTimer.cancel();
    m_stream.lowest_layer().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    m_stream.lowest_layer().close(ignored);
    m_server.sessionClosed(*this);
}

}  // namespace tournamentd
