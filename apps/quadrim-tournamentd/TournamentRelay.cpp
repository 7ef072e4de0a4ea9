/*
 * Fans one player's payload out to the other members' sessions and keeps each seat's score and
 * payload counters. Payloads enter through relay, stampPayload or fromBus, are encoded into one
 * shared frame, and meet in relayLocked under the tournament's mutex. Seats carry the scores and
 * sequences, while members only say which sessions here receive frames, so dropping a member's
 * session leaves its seat and score intact.
 */
#include "TournamentRelay.h"

#include "ClientSession.h"
#include "netplay/FrameCodec.h"

namespace tournamentd {

// The seat list is filled only here and never resized later, so the pointers seat() hands out stay
// valid.
TournamentRelay::TournamentRelay(std::uint64_t id, std::string kind, std::vector<std::string> seats,
                                 std::vector<Member> members)
    : m_id(id), m_kind(std::move(kind)), m_members(std::move(members)) {
    for (auto& playerId : seats) {
        Seat seat;
        seat.playerId = std::move(playerId);
        m_seats.push_back(std::move(seat));
    }
}

namespace {

// Encoded once, before the lock, and shared by every receiver.
std::shared_ptr<const std::vector<std::uint8_t>> payloadFrame(const std::string& sender,
                                                              const std::vector<std::uint8_t>& data) {
    netplay::Message payload;
    payload.type = netplay::MessageType::Payload;
    payload.sender = sender;
    payload.data = data;
    return std::make_shared<const std::vector<std::uint8_t>>(netplay::FrameCodec::encode(payload));
}

}  // namespace

// Checks neither the seat nor a sequence: a sender that is no member reaches every member with a
// live session.
std::size_t TournamentRelay::relay(const std::string& sender, const std::vector<std::uint8_t>& data) {
    const auto frame = payloadFrame(sender, data);
    const std::lock_guard<std::mutex> lock(m_mutex);
    return relayLocked(sender, frame);
}

std::size_t TournamentRelay::fromBus(const TournamentEvent& event) {
    if (event.type == TournamentEvent::Type::Score) {
        // Must run before the lock below is taken: setScore locks the same mutex, which is not
        // recursive.
        setScore(event.playerId, event.score);
        return 0;
    }
    const auto frame = payloadFrame(event.playerId, event.data);
    const std::lock_guard<std::mutex> lock(m_mutex);
    Seat* from = seat(event.playerId);
    if (!from || m_closed)
        return 0;
    if (event.sequence != 0) {
        // Gaps are accepted but nothing older is. With 5 seen, a repeated 5 is dropped and 7 is
        // relayed; a late 6 is then dropped too.
        if (event.sequence <= from->payloadsSeen)
            return 0;
        from->payloadsSeen = event.sequence;
    }
    return relayLocked(event.playerId, frame);
}

TournamentEvent TournamentRelay::stampPayload(const std::string& sender, std::vector<std::uint8_t> data,
                                              std::size_t& relayed) {
    TournamentEvent event;
    event.type = TournamentEvent::Type::Payload;
    event.playerId = sender;
    event.data = std::move(data);
    const auto frame = payloadFrame(sender, event.data);
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Core NATS delivers at most once: the latest payload of each of this gateway's seats goes out
    // again every second, counted so that copies are dropped.
    if (Seat* from = seat(sender)) {
        // Numbered and relayed under one lock, so members here receive a sender's payloads in
        // sequence order. Marking the number as seen makes fromBus drop the echo: payload 3 coming
        // back finds payloadsSeen at 3.
        event.sequence = ++from->payloadsSent;
        from->payloadsSeen = event.sequence;
        from->latest = event;
    }
    relayed = relayLocked(sender, frame);
    return event;
}

// Returns at most one event per seat, copied under the lock with its original sequence, which is
// what lets receivers recognise a repeat.
std::vector<TournamentEvent> TournamentRelay::latestPayloads() {
    std::vector<TournamentEvent> latest;
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (const Seat& each : m_seats)
        if (each.latest)
            latest.push_back(*each.latest);
    return latest;
}

bool TournamentRelay::setScore(const std::string& playerId, std::uint32_t score) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    Seat* of = seat(playerId);
    // An unknown player and a finished one both give false, so a late score cannot overwrite a
    // final one.
    if (!of || of->finished)
        return false;
    of->score = score;
    return true;
}

void TournamentRelay::finish(const std::string& playerId, std::optional<std::uint32_t> finalScore) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (Seat* of = seat(playerId)) {
        // Without a final score the last one set stands; a later call that brings one still
        // replaces it.
        of->finished = true;
        if (finalScore)
            of->score = *finalScore;
    }
}

std::uint32_t TournamentRelay::score(const std::string& playerId) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const Seat* of = seat(playerId);
    return of ? of->score : 0;
}

// Waits for a relay in progress, so once this returns no later relay reaches the player's session.
void TournamentRelay::forget(const std::string& playerId) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (Member& member : m_members)
        if (member.playerId == playerId)
            member.session.reset();
}

void TournamentRelay::close() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
}

// The caller holds m_mutex. Frames are queued under it, so two relays cannot interleave and
// close() cannot fall between two receivers. A session that is forgotten or already destroyed is
// skipped and not counted.
std::size_t TournamentRelay::relayLocked(const std::string& sender,
                                         const std::shared_ptr<const std::vector<std::uint8_t>>& frame) {
    if (m_closed)
        return 0;
    std::size_t sent = 0;
    for (const Member& member : m_members)
        if (member.playerId != sender)
            if (auto session = member.session.lock()) {
                session->sendEncoded(frame);
                ++sent;
            }
    return sent;
}

// The caller holds m_mutex for as long as it uses the pointer; null means the id has no seat.
TournamentRelay::Seat* TournamentRelay::seat(const std::string& playerId) {
    for (Seat& each : m_seats)
        if (each.playerId == playerId)
            return &each;
    return nullptr;
}

}  // namespace tournamentd
