/*
 * Turns waiting lists, tournament plans and tournament events into flat byte strings and back.
 * Encoders append fields through a Writer; decoders pull them through a Reader in the same order,
 * since the bytes carry no field names or tags. Every number takes eight bytes, and strings and
 * blobs follow their length. A decoder returns nullopt on the first field that does not fit or
 * breaks its range, and also when bytes are left over.
 */
#include "BusCodec.h"

namespace tournamentd {

namespace {

class Writer {
public:
    void number(std::uint64_t value) {
        // Least significant byte first, whatever the host's byte order: 0x0102 goes out as 02 01
        // and six zero bytes.
        for (int i = 0; i < 8; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    void bytes(const std::uint8_t* data, std::size_t size) {
        number(size);
        m_bytes.insert(m_bytes.end(), data, data + size);
    }
    void text(const std::string& value) {
        bytes(reinterpret_cast<const std::uint8_t*>(value.data()), value.size());
    }
    void entry(const LobbyEntry& entry) {
        text(entry.playerId);
        text(entry.playerName);
        text(entry.gateway);
    }
    // Moves the buffer out, so this is the writer's last call.
    std::vector<std::uint8_t> take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool number(std::uint64_t& value) {
        // m_at never passes m_size, so this subtraction cannot wrap; the later bounds checks rely
        // on that too.
        if (m_size - m_at < 8)
            return false;
        value = 0;
        for (int i = 0; i < 8; ++i)
            value |= static_cast<std::uint64_t>(m_data[m_at + i]) << (8 * i);
        m_at += 8;
        return true;
    }
    bool bytes(std::vector<std::uint8_t>& value) {
        std::uint64_t size = 0;
        // Compared with what is left rather than by adding to m_at, because a huge size could wrap
        // the sum and pass.
        if (!number(size) || size > m_size - m_at)
            return false;
        value.assign(m_data + m_at, m_data + m_at + size);
        m_at += size;
        return true;
    }
    bool text(std::string& value) {
        std::vector<std::uint8_t> raw;
        if (!bytes(raw))
            return false;
        value.assign(raw.begin(), raw.end());
        return true;
    }
    bool entry(LobbyEntry& entry) {
        // The order must match Writer::entry; && stops at the first field that fails.
        return text(entry.playerId) && text(entry.playerName) && text(entry.gateway);
    }
    bool entries(std::vector<LobbyEntry>& list) {
        std::uint64_t count = 0;
        // Each entry takes at least 24 bytes: a count beyond what is left is a broken value.
        if (!number(count) || count > (m_size - m_at) / 24)
            return false;
        // The bound above keeps this allocation in proportion to the input: with 50 bytes left, a
        // count of 3 is already refused. A later failure leaves the list partly filled, and the
        // decoders then discard it.
        list.resize(count);
        for (auto& entry : list)
            if (!this->entry(entry))
                return false;
        return true;
    }
    bool done() const { return m_at == m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace

std::vector<std::uint8_t> BusCodec::encodeWaiting(const std::vector<LobbyEntry>& waiting) {
    Writer writer;
    // An empty list is still eight zero bytes, so it decodes to an empty list, while zero bytes of
    // input decode to nullopt.
    writer.number(waiting.size());
    for (const auto& entry : waiting)
        writer.entry(entry);
    return writer.take();
}

std::optional<std::vector<LobbyEntry>> BusCodec::decodeWaiting(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    std::vector<LobbyEntry> waiting;
    if (!reader.entries(waiting) || !reader.done())
        return std::nullopt;
    return waiting;
}

std::vector<std::uint8_t> BusCodec::encodePlan(const TournamentPlan& plan) {
    Writer writer;
    writer.number(plan.id);
    writer.text(plan.kind);
    // Through uint32_t so that a negative seed is not sign-extended: -1 travels as 0xffffffff, and
    // decodePlan casts it back to -1.
    writer.number(static_cast<std::uint32_t>(plan.seed));
    writer.number(plan.bots);
    writer.number(plan.humans.size());
    for (const auto& entry : plan.humans)
        writer.entry(entry);
    return writer.take();
}

std::optional<TournamentPlan> BusCodec::decodePlan(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    TournamentPlan plan;
    std::uint64_t seed = 0;
    std::uint64_t bots = 0;
    // The reads run left to right in encodePlan's order, so reordering these conditions changes
    // the format.
    if (!reader.number(plan.id) || !reader.text(plan.kind) || !reader.number(seed) || !reader.number(bots) ||
        bots > 64 || !reader.entries(plan.humans) || !reader.done())
        return std::nullopt;
    plan.seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(seed));
    plan.bots = static_cast<std::size_t>(bots);
    return plan;
}

std::vector<std::uint8_t> BusCodec::encodeEvent(const TournamentEvent& event) {
    Writer writer;
    writer.number(static_cast<std::uint8_t>(event.type));
    writer.text(event.playerId);
    writer.number(event.score);
    writer.bytes(event.data.data(), event.data.size());
    // Last and only when set, so a gateway that does not count reads it as before.
    if (event.sequence != 0)
        writer.number(event.sequence);
    return writer.take();
}

std::optional<TournamentEvent> BusCodec::decodeEvent(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    TournamentEvent event;
    std::uint64_t type = 0;
    std::uint64_t score = 0;
    // The type is checked before it is cast to the enum, and the score before it is narrowed to 32
    // bits.
    if (!reader.number(type) || type < 1 || type > 4 || !reader.text(event.playerId) ||
        !reader.number(score) || score > 0xffffffffu || !reader.bytes(event.data))
        return std::nullopt;
    // Bytes after the data must be exactly one nonzero sequence. A written zero is refused, as
    // encodeEvent leaves zero out.
    if (!reader.done() && (!reader.number(event.sequence) || event.sequence == 0 || !reader.done()))
        return std::nullopt;
    event.type = static_cast<TournamentEvent::Type>(type);
    event.score = static_cast<std::uint32_t>(score);
    return event;
}

std::string BusCodec::hex(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        // A plain char may be signed; without the cast, a byte of 0x80 or more could give a
        // negative index.
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
    return out;
}

}  // namespace tournamentd
