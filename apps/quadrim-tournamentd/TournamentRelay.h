#pragma once
// The relay of one tournament's payloads to its seated players here, callable from any thread: a
// player's payload goes from its connection's own strand (in process) or from the bus's delivery
// thread (on NATS) straight to the others' outboxes, so tournaments relay in parallel and never
// wait for the lobby and seating strand. One mutex per tournament keeps each relay whole and
// orders it against a player leaving and the end. It holds every seat's score (a player's score
// messages are taken the same way), and on a shared bus it counts each seat's payloads, so that
// copies sent again are known, and keeps this gateway's latest ones.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TournamentBus.h"

namespace tournamentd {

class ClientSession;

class TournamentRelay final {
public:
    struct Member {
        std::string playerId;
        std::weak_ptr<ClientSession> session;
    };

    // `seats`: every seat's player id (bots and other gateways' players too).
    TournamentRelay(std::uint64_t id, std::string kind, std::vector<std::string> seats,
                    std::vector<Member> members);

    std::uint64_t id() const { return m_id; }
    const std::string& kind() const { return m_kind; }

    // Any thread: `data` from `sender` to every other member still seated; returns the copies sent
    // (0 once closed).
    std::size_t relay(const std::string& sender, const std::vector<std::uint8_t>& data);
    // Any thread: a payload or a score come round the bus. A payload sent again, or older than one
    // relayed already (by its `sequence`, 0: not counted), or from no seat, is dropped; returns
    // the copies relayed.
    std::size_t fromBus(const TournamentEvent& event);
    // Any thread: the seat's current score; false (nothing changes) once it has finished.
    bool setScore(const std::string& playerId, std::uint32_t score);
    // Any thread: the seat has finished or quit; its score stays (`finalScore` when given).
    void finish(const std::string& playerId, std::optional<std::uint32_t> finalScore);
    // Any thread: 0 for no seat.
    std::uint32_t score(const std::string& playerId);
    // Any thread: the payload this gateway's player `sender` sends round the bus next, numbered;
    // the members here get it at once (`relayed` copies), so its copy come back is dropped.
    TournamentEvent stampPayload(const std::string& sender, std::vector<std::uint8_t> data,
                                 std::size_t& relayed);
    // Any thread: the latest payload of each of this gateway's players, to send again.
    std::vector<TournamentEvent> latestPayloads();
    // Any thread: the player gets nothing more from this tournament.
    void forget(const std::string& playerId);
    // Any thread: nothing more is relayed; what was relayed before is queued ahead of any frame
    // sent after this returns (the end's ranking).
    void close();

private:
    struct Seat {
        std::string playerId;
        std::uint64_t payloadsSeen = 0;         // the sequence of the last payload relayed
        std::uint64_t payloadsSent = 0;         // this gateway's players: the last sequence stamped
        std::optional<TournamentEvent> latest;  // this gateway's players: sent again until the end
        std::uint32_t score = 0;
        bool finished = false;  // the score no longer changes
    };
    std::size_t relayLocked(const std::string& sender,
                            const std::shared_ptr<const std::vector<std::uint8_t>>& frame);
    Seat* seat(const std::string& playerId);

    const std::uint64_t m_id;
    const std::string m_kind;
    std::mutex m_mutex;
    std::vector<Member> m_members;  // guarded; a forgotten one has an empty session
    std::vector<Seat> m_seats;      // guarded
    bool m_closed = false;          // guarded
};

}  // namespace tournamentd
