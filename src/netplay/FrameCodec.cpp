/*
 * Turns a Message into one wire frame and the front of a byte stream back into a Message. Encoding
 * writes a length placeholder, the version, the type and that type's fields through Writer, then
 * patches the length. Decoding judges the header first, waits for the whole body, checks version
 * and type, and reads the fields through Reader in the order encode wrote them, so the two
 * switches must change together. No state is kept between calls: the caller holds the stream,
 * drops `consumed` bytes after a frame and calls again with more bytes on NeedMore.
 */
#include "netplay/FrameCodec.h"

#include <algorithm>

namespace netplay {

namespace {

// Builds a frame in memory. Integers go out lowest byte first by shifting, so the result does not
// depend on the host's byte order: the 16-bit value 0x0102 becomes 02 01.
class Writer {
public:
    void u8(std::uint8_t value) { m_bytes.push_back(value); }
    void u16(std::uint16_t value) {
        u8(static_cast<std::uint8_t>(value & 0xff));
        u8(static_cast<std::uint8_t>(value >> 8));
    }
    void u32(std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8)
            u8(static_cast<std::uint8_t>((value >> shift) & 0xff));
    }
    // Strings longer than a 16-bit length are cut: no field of the protocol needs more.
    void str(const std::string& text) {
        // The cut keeps the prefix and the bytes in step. For 70000 characters both say 65535,
        // where a bare 16-bit cast would announce 4464 and the reader would take the rest for the
        // next fields.
        const std::size_t length = std::min<std::size_t>(text.size(), 0xffff);
        u16(static_cast<std::uint16_t>(length));
        m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    }
    void bytes(const std::vector<std::uint8_t>& data) {
        u32(static_cast<std::uint32_t>(data.size()));
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
    }
    // Handed out by reference so that encode can patch the length in place and then move the
    // buffer out.
    std::vector<std::uint8_t>& result() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads fields from a frame's body; any read past its end marks the whole frame bad.
class Reader {
public:
    // Borrows the bytes without copying them, so the buffer must outlive the reader.
    Reader(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    std::uint8_t u8() {
        if (!need(1))
            return 0;
        return m_bytes[m_at++];
    }
    std::uint16_t u16() {
        if (!need(2))
            return 0;
        const auto value = static_cast<std::uint16_t>(m_bytes[m_at] | (m_bytes[m_at + 1] << 8));
        m_at += 2;
        return value;
    }
    std::uint32_t u32() {
        if (!need(4))
            return 0;
        std::uint32_t value = 0;
        // Starts at the highest byte and shifts it up as lower ones join: 04 03 02 01 reads as
        // 0x01020304.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | m_bytes[m_at + static_cast<std::size_t>(i)];
        m_at += 4;
        return value;
    }
    std::string str() {
        // If the length itself could not be read, u16 gives 0, but need(0) still fails because the
        // bad mark stays set.
        const std::size_t length = u16();
        if (!need(length))
            return {};
        std::string text(reinterpret_cast<const char*>(m_bytes + m_at), length);
        m_at += length;
        return text;
    }
    std::vector<std::uint8_t> bytes() {
        // The length is compared with what is left of the body before the vector is built, so an
        // announced size the body does not hold allocates nothing.
        const std::size_t length = u32();
        if (!need(length))
            return {};
        std::vector<std::uint8_t> data(m_bytes + m_at, m_bytes + m_at + length);
        m_at += length;
        return data;
    }
    bool flag() {
        const std::uint8_t value = u8();
        // Only 0 and 1 are accepted, the two values encode writes; another byte spoils the frame
        // instead of counting as true.
        if (value > 1)
            m_bad = true;
        return value == 1;
    }
    // Every field read and nothing left over.
    void fail() { m_bad = true; }
    // Checks both ends of the rule: no read ran past the body, and the last field ended exactly at
    // its end.
    bool complete() const { return !m_bad && m_at == m_size; }
    bool bad() const { return m_bad; }

private:
    // Every read passes through here before it touches the bytes. The bad mark is sticky: with 2
    // bytes left, a failed u32 makes a following u8 fail too, so decode can read a whole message
    // and check once at the end. As m_at never exceeds m_size, the subtraction cannot wrap, while
    // adding a large count to m_at could.
    bool need(std::size_t count) {
        if (m_bad || m_size - m_at < count) {
            m_bad = true;
            return false;
        }
        return true;
    }

    const std::uint8_t* m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_at = 0;
    bool m_bad = false;
};

// A plain range check, which holds while the reasons are numbered without gaps and ServerStopping
// is the last. A reason added after it must replace it here, or decode rejects the new value.
bool knownReason(std::uint8_t value) {
    return value <= static_cast<std::uint8_t>(RefuseReason::ServerStopping);
}

}  // namespace

std::vector<std::uint8_t> FrameCodec::encode(const Message& message) {
    Writer out;
    out.u32(0);  // the length, filled in below
    out.u8(kVersion);
    out.u8(static_cast<std::uint8_t>(message.type));
    switch (message.type) {
        case MessageType::Hello:
            out.u16(message.protocolVersion);
            out.str(message.applicationKey);
            out.str(message.playerName);
            break;
        case MessageType::Welcome:
            out.str(message.playerId);
            break;
        case MessageType::Refuse:
            out.u8(static_cast<std::uint8_t>(message.reason));
            out.str(message.text);
            break;
        case MessageType::JoinLobby:
            out.str(message.kind);
            break;
        case MessageType::LobbyStatus:
            out.u16(message.waiting);
            out.u16(message.seats);
            break;
        case MessageType::TournamentStart:
            out.str(message.kind);
            out.str(message.tournamentName);
            out.u32(message.timeSeconds);
            // The signed seed travels as its bit pattern, so -1 goes out as FF FF FF FF, and
            // decode casts it back.
            out.u32(static_cast<std::uint32_t>(message.seed));
            // The count and the loop below share the 0xffff bound; if they differed, the receiver
            // would find too few or too many seats for the announced number.
            out.u16(static_cast<std::uint16_t>(std::min<std::size_t>(message.players.size(), 0xffff)));
            for (std::size_t i = 0; i < message.players.size() && i < 0xffff; ++i) {
                out.str(message.players[i].playerId);
                out.str(message.players[i].playerName);
                out.u8(message.players[i].isBot ? 1 : 0);
            }
            break;
        case MessageType::Payload:
            out.str(message.sender);
            out.bytes(message.data);
            break;
        // Both carry the same single field; the type byte alone tells a running score from the
        // last one.
        case MessageType::Score:
        case MessageType::FinalScore:
            out.u32(message.score);
            break;
        case MessageType::TournamentEnd:
            out.u16(static_cast<std::uint16_t>(std::min<std::size_t>(message.ranking.size(), 0xffff)));
            for (std::size_t i = 0; i < message.ranking.size() && i < 0xffff; ++i) {
                out.str(message.ranking[i].playerId);
                out.u32(message.ranking[i].score);
                out.u8(message.ranking[i].quit ? 1 : 0);
            }
            break;
        case MessageType::ServerClosing:
            out.u32(message.timeSeconds);
            out.str(message.text);
            break;
        // No fields: such a frame is 6 bytes long, the length 2 followed by version and type.
        case MessageType::LeaveLobby:
        case MessageType::Ping:
            break;
    }
    std::vector<std::uint8_t>& bytes = out.result();
    // The length leaves out its own four bytes. A Score frame has 10 bytes in all and announces 6:
    // version, type and a 32-bit score.
    const auto length = static_cast<std::uint32_t>(bytes.size() - kHeaderSize);
    for (std::size_t i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>((length >> (8 * i)) & 0xff);
    // `bytes` is a reference to the writer's member, so returning it without the move would copy
    // the whole frame.
    return std::move(bytes);
}

FrameCodec::Result FrameCodec::decode(const std::uint8_t* bytes, std::size_t size, std::size_t maxFrameSize) {
    Result result;
    // A caller can tighten the limit but not raise it. With the default of 65536 the announced
    // length may be at most 65532.
    maxFrameSize = std::min(maxFrameSize, kMaxFrameSize);
    if (size < kHeaderSize)
        return result;
    const std::uint32_t length =
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    // Checked before waiting for the body, so an announced giant is refused at once.
    if (length > maxFrameSize - kHeaderSize) {
        result.status = Status::TooLarge;
        return result;
    }
    // The version and type bytes must both exist: they are read below without a check, and `length
    // - 2` would wrap around for a shorter body.
    if (length < 2) {
        result.status = Status::Malformed;
        return result;
    }
    // Still NeedMore, the default status. With 7 bytes received and a length of 6, only 3 bytes of
    // the body are there.
    if (size - kHeaderSize < length)
        return result;
    const std::uint8_t* body = bytes + kHeaderSize;
    // Judged only when the whole frame is present, so that `consumed` can name its full size.
    if (body[0] != kVersion) {
        result.status = Status::WrongVersion;
        result.consumed = kHeaderSize + length;
        return result;
    }
    const std::uint8_t type = body[1];
    Reader in(body + 2, length - 2);
    Message& message = result.message;
    switch (type) {
        case static_cast<std::uint8_t>(MessageType::Hello):
            message.protocolVersion = in.u16();
            message.applicationKey = in.str();
            message.playerName = in.str();
            break;
        case static_cast<std::uint8_t>(MessageType::Welcome):
            message.playerId = in.str();
            break;
        case static_cast<std::uint8_t>(MessageType::Refuse): {
            const std::uint8_t reason = in.u8();
            if (!knownReason(reason))
                in.fail();
            // The cast may hold a value outside the enum for a moment; fail() has already spoiled
            // the frame, so the message is reset before it is returned.
            message.reason = static_cast<RefuseReason>(reason);
            message.text = in.str();
            break;
        }
        case static_cast<std::uint8_t>(MessageType::JoinLobby):
            message.kind = in.str();
            break;
        case static_cast<std::uint8_t>(MessageType::LobbyStatus):
            message.waiting = in.u16();
            message.seats = in.u16();
            break;
        case static_cast<std::uint8_t>(MessageType::TournamentStart): {
            message.kind = in.str();
            message.tournamentName = in.str();
            message.timeSeconds = in.u32();
            message.seed = static_cast<std::int32_t>(in.u32());
            // The count is not trusted on its own: the loop ends at the first failed read. A count
            // of 65535 over a body with two seats stops during the third, and the half-read seat
            // goes away with the message.
            const std::size_t count = in.u16();
            // Each seat takes at least 5 bytes: a count the body cannot hold is refused before
            // anything is reserved for it.
            for (std::size_t i = 0; i < count && !in.bad(); ++i) {
                TournamentSeat seat;
                seat.playerId = in.str();
                seat.playerName = in.str();
                seat.isBot = in.flag();
                message.players.push_back(std::move(seat));
            }
            break;
        }
        case static_cast<std::uint8_t>(MessageType::Payload):
            message.sender = in.str();
            message.data = in.bytes();
            break;
        case static_cast<std::uint8_t>(MessageType::Score):
        case static_cast<std::uint8_t>(MessageType::FinalScore):
            message.score = in.u32();
            break;
        case static_cast<std::uint8_t>(MessageType::TournamentEnd): {
            const std::size_t count = in.u16();
            for (std::size_t i = 0; i < count && !in.bad(); ++i) {
                RankingEntry entry;
                entry.playerId = in.str();
                entry.score = in.u32();
                entry.quit = in.flag();
                message.ranking.push_back(std::move(entry));
            }
            break;
        }
        case static_cast<std::uint8_t>(MessageType::ServerClosing):
            message.timeSeconds = in.u32();
            message.text = in.str();
            break;
        case static_cast<std::uint8_t>(MessageType::LeaveLobby):
        case static_cast<std::uint8_t>(MessageType::Ping):
            break;
        // Type 0 is no type of any message, so it is reported as malformed and not as a type that
        // could be skipped.
        case 0:
            result.status = Status::Malformed;
            return result;
        default:
            result.status = Status::UnknownType;
            // The length field alone is enough to step over a frame whose fields cannot be read.
            result.consumed = kHeaderSize + length;
            return result;
    }
    if (!in.complete()) {
        result.status = Status::Malformed;
        // Drops the fields read before the failure, so a malformed frame never hands out a partly
        // filled message.
        result.message = Message{};
        return result;
    }
    // Set only after all checks; with any other status the message keeps its default type, Ping.
    message.type = static_cast<MessageType>(type);
    result.status = Status::Ok;
    result.consumed = kHeaderSize + length;
    return result;
}

// Same byte order as Writer::u32, but without a frame around it: kScoreFinished, 10101010 or
// 0x009A2112, gives 12 21 9A 00.
std::vector<std::uint8_t> FrameCodec::scoreBytes(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value & 0xff), static_cast<std::uint8_t>((value >> 8) & 0xff),
            static_cast<std::uint8_t>((value >> 16) & 0xff), static_cast<std::uint8_t>((value >> 24) & 0xff)};
}

std::string FrameCodec::reasonText(RefuseReason reason) {
    // Without a default case a compiler can warn about a reason that has no text; the return after
    // the switch serves values outside the enum.
    switch (reason) {
        case RefuseReason::None:
            return "disconnected";
        case RefuseReason::WrongVersion:
            return "the server speaks another protocol version";
        case RefuseReason::WrongKey:
            return "the application key is not this server's";
        case RefuseReason::MalformedFrame:
            return "a malformed frame";
        case RefuseReason::FrameTooLarge:
            return "a frame over the size limit";
        case RefuseReason::RateLimit:
            return "too many messages per second";
        case RefuseReason::TooManyConnections:
            return "too many connections from one address";
        case RefuseReason::HelloTimeout:
            return "no hello in time";
        case RefuseReason::IdleTimeout:
            return "idle for too long";
        case RefuseReason::ProtocolOrder:
            return "a message out of order";
        case RefuseReason::ServerStopping:
            return "the server is stopping";
    }
    return "disconnected";
}

}  // namespace netplay
