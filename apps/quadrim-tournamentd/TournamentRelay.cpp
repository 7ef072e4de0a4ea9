#include "TournamentRelay.h"

#include "ClientSession.h"
#include "netplay/FrameCodec.h"

namespace tournamentd {

std::size_t TournamentRelay::relay(const std::string& sender, const std::vector<std::uint8_t>& data) {
    netplay::Message payload;
    payload.type = netplay::MessageType::Payload;
    payload.sender = sender;
    payload.data = data;
    // Encoded outside the lock, once, and shared by every receiver.
    const auto frame =
        std::make_shared<const std::vector<std::uint8_t>>(netplay::FrameCodec::encode(payload));
    std::size_t sent = 0;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed)
        return 0;
    for (const Member& member : m_members)
        if (member.playerId != sender)
            if (auto session = member.session.lock()) {
                session->sendEncoded(frame);
                ++sent;
            }
    return sent;
}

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

}  // namespace tournamentd
