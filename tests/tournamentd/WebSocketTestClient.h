/*
 * Talks to a WebSocket server on the loopback address with blocking writes and polled reads. The
 * constructor connects, adds TLS when asked and upgrades; after that the sending helpers all end
 * in sendRaw. On the way back readSome is the one place that touches the socket: it fills m_text
 * until the HTTP answer is complete and m_pending afterwards, and takeMessage cuts whole frames
 * off the front of m_pending. The reading methods share that buffer and the two close flags, so a
 * message taken by one of them is gone for the others.
 */
#pragma once
// A WebSocket client written by hand for the server's WebSocket port: it can finish its handshake
// or not, send any frame (masked as clients must, or not) and reads the server's messages back as
// protocol frames, each step with a time limit.

#include <poll.h>
#include <sys/socket.h>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TournamentTestSupport.h"
#include "netplay/FrameCodec.h"

namespace tournament_test {

class WebSocketTestClient final {
public:
    // These are the protocol's own opcode numbers. sendFrame takes a plain byte instead of this
    // type, so a test can also send a value not listed here.
    enum Opcode : std::uint8_t { Text = 1, Binary = 2, Close = 8, Ping = 9 };

    // Connects; with `handshake` it also upgrades and waits for the server's 101. With `caFile`
    // it speaks TLS first and trusts only that certificate.
    explicit WebSocketTestClient(std::uint16_t port, bool handshake = true, const std::string& caFile = {})
        : m_socket(m_io) {
        asio::error_code error;
        m_socket.connect({asio::ip::make_address("127.0.0.1"), port}, error);
        // A certificate file that fails to load leaves its error set, which skips the TLS
        // handshake below and makes connected() false.
        if (!error && !caFile.empty()) {
            m_context.load_verify_file(caFile, error);
            // The stream only refers to m_socket. It is declared after the socket and the context,
            // so it is destroyed before both.
            m_tls = std::make_unique<asio::ssl::stream<asio::ip::tcp::socket&>>(m_socket, m_context);
            m_tls->set_verify_mode(asio::ssl::verify_peer);
            if (!error)
                m_tls->handshake(asio::ssl::stream_base::client, error);
        }
        // Without the handshake m_upgraded stays false, so whatever the server sends lands in
        // m_text and next() finds no message. connected() then speaks for the TCP connection, and
        // TLS if used, alone.
        m_connected = !error && (!handshake || upgrade());
    }
    bool connected() const { return m_connected; }

    bool sendRaw(const std::string& bytes) {
        asio::error_code error;
        if (m_tls)
            asio::write(*m_tls, asio::buffer(bytes), error);
        else
            asio::write(m_socket, asio::buffer(bytes), error);
        return !error;
    }
    bool sendFrame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload, bool masked = true) {
        std::string frame;
        // The top bit marks the final fragment, so each call sends one complete message; Binary
        // gives 0x82.
        frame += static_cast<char>(0x80 | opcode);
        const char mask = masked ? static_cast<char>(0x80) : 0;
        // The length takes the shortest of three forms. 125 bytes fit in the second header byte
        // itself; 300 bytes write the marker 126 and then 0x01 0x2c, high byte first.
        if (payload.size() < 126) {
            frame += static_cast<char>(mask | static_cast<char>(payload.size()));
        } else if (payload.size() < 65536) {
            frame += static_cast<char>(mask | 126);
            frame += static_cast<char>(payload.size() >> 8);
            frame += static_cast<char>(payload.size() & 0xff);
        } else {
            frame += static_cast<char>(mask | 127);
            // Eight bytes, highest first. The cast to 64 bits keeps a shift by 56 defined where
            // size_t has only 32.
            for (int shift = 56; shift >= 0; shift -= 8)
                frame += static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xff);
        }
        const std::uint8_t key[4] = {0x12, 0x34, 0x56, 0x78};
        if (masked)
            frame.append(reinterpret_cast<const char*>(key), 4);
        // The four key bytes repeat over the payload, so byte 5 is combined with key[1]. The key
        // goes out unmasked just before the payload, which lets the server undo it.
        for (std::size_t i = 0; i < payload.size(); ++i)
            frame += static_cast<char>(masked ? payload[i] ^ key[i % 4] : payload[i]);
        return sendRaw(frame);
    }
    bool send(const netplay::Message& message) {
        return sendFrame(Binary, netplay::FrameCodec::encode(message));
    }
    bool hello(const std::string& name = "Web", const std::string& key = kKey) {
        return send(helloMessage(name, key));
    }
    bool join(const std::string& kind) { return send(joinMessage(kind)); }

    // The next binary message decoded as exactly one frame; nothing on a timeout, a close, a
    // message that is not one whole frame, or a frame that does not decode.
    std::optional<netplay::Message> next(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        // The deadline is fixed once, so skipped messages do not lengthen the wait.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (true) {
            std::uint8_t opcode = 0;
            std::vector<std::uint8_t> payload;
            if (!readMessage(deadline, opcode, payload))
                return std::nullopt;
            if (opcode == Close) {
                m_closeSeen = true;
                return std::nullopt;
            }
            // Text, ping and other frames are dropped without an answer; no pong goes back.
            if (opcode != Binary)
                continue;
            const auto result = netplay::FrameCodec::decode(payload.data(), payload.size());
            // Comparing consumed with the payload size rejects a message that carries extra bytes
            // after its first protocol frame.
            if (result.status != netplay::FrameCodec::Status::Ok || result.consumed != payload.size())
                return std::nullopt;
            return result.message;
        }
    }
    std::optional<netplay::Message> nextOf(
        netplay::MessageType type, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Messages of other types are thrown away on the way, so ask for types in the order the
        // server sends them. An undecodable message also yields nothing from next(), and the loop
        // simply goes on until the deadline or a close.
        while (std::chrono::steady_clock::now() < deadline && !m_closed && !m_closeSeen) {
            auto message = next(std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()));
            if (message && message->type == type)
                return message;
        }
        return std::nullopt;
    }
    // True once the server has sent its close or dropped the connection (within the limit).
    bool closedByServer(std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // Data messages read here are discarded, so take the wanted ones first. A timeout ends the
        // loop with both flags still false.
        while (!m_closed && !m_closeSeen && readSome(deadline)) {
            std::uint8_t opcode = 0;
            std::vector<std::uint8_t> payload;
            // One read can bring several frames, and the close may be behind others.
            while (takeMessage(opcode, payload))
                if (opcode == Close)
                    m_closeSeen = true;
        }
        return m_closed || m_closeSeen;
    }

private:
    bool upgrade() {
        if (!sendRaw("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"))
            return false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        std::size_t end = std::string::npos;
        // The answer may arrive in pieces, so the whole text is searched again after each read.
        while ((end = m_text.find("\r\n\r\n")) == std::string::npos)
            if (!readSome(deadline))
                return false;
        const bool switched = m_text.starts_with("HTTP/1.1 101");
        // Bytes behind the blank line are already frames, sent right after the 101. Without this
        // move they would be lost, because later calls look only in m_pending.
        m_pending.assign(m_text.begin() + static_cast<std::ptrdiff_t>(end + 4), m_text.end());
        m_upgraded = true;
        return switched;
    }

    // Takes one whole server message (unmasked, unfragmented) from the front of what was read.
    bool takeMessage(std::uint8_t& opcode, std::vector<std::uint8_t>& payload) {
        // While the frame is incomplete this returns false and leaves the buffer and both outputs
        // untouched, so the caller can read more and try again.
        if (m_pending.size() < 2)
            return false;
        std::size_t length = m_pending[1] & 0x7f;
        std::size_t at = 2;
        if (length == 126) {
            if (m_pending.size() < 4)
                return false;
            // A header of 82 7e 01 2c gives a length of 300 with the payload at offset 4, so 304
            // bytes must be there before the frame is taken.
            length = static_cast<std::size_t>(m_pending[2]) << 8 | m_pending[3];
            at = 4;
        } else if (length == 127) {
            if (m_pending.size() < 10)
                return false;
            length = 0;
            for (int i = 2; i < 10; ++i)
                length = length << 8 | m_pending[static_cast<std::size_t>(i)];
            at = 10;
        }
        if (m_pending.size() < at + length)
            return false;
        opcode = m_pending[0] & 0x0f;
        payload.assign(m_pending.begin() + static_cast<std::ptrdiff_t>(at),
                       m_pending.begin() + static_cast<std::ptrdiff_t>(at + length));
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at + length));
        return true;
    }
    bool readMessage(std::chrono::steady_clock::time_point deadline, std::uint8_t& opcode,
                     std::vector<std::uint8_t>& payload) {
        while (!takeMessage(opcode, payload))
            if (!readSome(deadline))
                return false;
        return true;
    }
    bool readSome(std::chrono::steady_clock::time_point deadline) {
        if (m_closed)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remainder is cut to whole milliseconds, so less than one millisecond counts as
        // expired.
        if (left.count() <= 0)
            return false;
        pollfd descriptor{m_socket.native_handle(), POLLIN, 0};
        // Bytes that TLS has already decrypted no longer show on the socket, and poll could wait
        // out the limit although data is at hand.
        const bool buffered = m_tls && SSL_pending(m_tls->native_handle()) > 0;
        if (!buffered && ::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        asio::error_code error;
        const std::size_t count = m_tls ? m_tls->read_some(asio::buffer(buffer), error)
                                        : m_socket.read_some(asio::buffer(buffer), error);
        // An orderly end of stream arrives as an error too. Whole frames already in m_pending can
        // still be taken afterwards, since readMessage looks there before it reads.
        if (error) {
            m_closed = true;
            return false;
        }
        if (m_upgraded)
            m_pending.insert(m_pending.end(), buffer, buffer + count);
        else
            m_text.append(buffer, count);
        return true;
    }

    // Declared first because the socket is built on it and must be destroyed before it.
    asio::io_context m_io;
    asio::ip::tcp::socket m_socket;
    asio::ssl::context m_context{asio::ssl::context::tls_client};
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket&>> m_tls;  // null without TLS
    bool m_connected = false;
    bool m_upgraded = false;
    bool m_closed = false;     // the server dropped the connection
    bool m_closeSeen = false;  // the server sent its close
    std::string m_text;        // the handshake's answer
    // Bytes received after the handshake and not yet taken; the end may be a partial frame.
    std::vector<std::uint8_t> m_pending;
};

}  // namespace tournament_test
