#pragma once
// The relay of one tournament's payloads to its seated players, callable from any thread: a
// player's payload goes from its connection's own strand straight to the others' outboxes, so
// tournaments relay in parallel and never wait for the lobby and seating strand. One mutex per
// tournament keeps each relay whole and orders it against a player leaving and the end.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tournamentd {

class ClientSession;

class TournamentRelay final {
public:
    struct Member {
        std::string playerId;
        std::weak_ptr<ClientSession> session;
    };

    explicit TournamentRelay(std::vector<Member> members) : m_members(std::move(members)) {}

    // Any thread: `data` from `sender` to every other member still seated; returns the copies sent
    // (0 once closed).
    std::size_t relay(const std::string& sender, const std::vector<std::uint8_t>& data);
    // Any thread: the player gets nothing more from this tournament.
    void forget(const std::string& playerId);
    // Any thread: nothing more is relayed; what was relayed before is queued ahead of any frame
    // sent after this returns (the end's ranking).
    void close();

private:
    std::mutex m_mutex;
    std::vector<Member> m_members;  // guarded; a forgotten one has an empty session
    bool m_closed = false;          // guarded
};

}  // namespace tournamentd
