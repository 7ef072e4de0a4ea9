#pragma once
// The bus of a gateway among several on one NATS service. Each lobby's waiting list is an entry of
// the JetStream key-value bucket "quadrim-lobbies", changed only by compare-and-set on its revision,
// so two gateways never seat one player twice or lose one. Lobby status, tournament starts and
// tournament events go on subjects per lobby and per tournament; every gateway with a player in a
// lobby listens to that lobby's subjects. Membership, routing and persistence are NATS's.

#include <nats/nats.h>
#include <asio.hpp>

#include <map>

#include "TournamentBus.h"

namespace tournamentd {

class NatsBus final : public TournamentBus {
public:
    // Connects at once; throws std::runtime_error when it cannot reach NATS or its bucket.
    NatsBus(const std::string& url, asio::strand<asio::io_context::executor_type> logic, SeatingRules rules,
            Handlers handlers);
    ~NatsBus() override;
    NatsBus(const NatsBus&) = delete;
    NatsBus& operator=(const NatsBus&) = delete;

    std::string gateway() const override { return m_gateway; }
    bool spansGateways() const override { return true; }
    void join(const std::string& kind, const LobbyEntry& entry, std::int32_t seed) override;
    void leave(const std::string& kind, const std::string& playerId) override;
    void waitOver(const std::string& kind, std::int32_t seed) override;
    void publish(std::uint64_t tournament, const std::string& kind, const TournamentEvent& event) override;
    // Sends what is queued for NATS (a stopping gateway's last events).
    void flush();

    static constexpr const char* kBucket = "quadrim-lobbies";

private:
    enum class Change { Join, Leave, WaitOver };
    void change(const std::string& kind, Change what, const LobbyEntry& entry, std::int32_t seed);
    void listen(const std::string& kind);
    // A NATS thread: hands the message to the logic strand.
    static void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure);
    void deliver(const std::string& subject, std::vector<std::uint8_t> data);

    asio::strand<asio::io_context::executor_type> m_logic;
    SeatingRules m_rules;
    Handlers m_handlers;
    natsConnection* m_connection = nullptr;  // owned
    jsCtx* m_jetStream = nullptr;            // owned
    kvStore* m_lobbies = nullptr;            // owned
    std::string m_gateway;                   // "g" and the revision of its sign-in to the bucket
    std::map<std::string, natsSubscription*> m_listening;  // by kind; owned
};

}  // namespace tournamentd
