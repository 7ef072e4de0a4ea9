#pragma once
// The bus of a gateway among several on one NATS service. Each lobby's waiting list is an entry of
// the JetStream key-value bucket "quadrim-lobbies", changed only by compare-and-set on its revision,
// so two gateways never seat one player twice or lose one. Lobby status, tournament starts and
// tournament events go on subjects per lobby and per tournament; every gateway with a player in a
// lobby listens to that lobby's subjects. Membership, routing and persistence are NATS's.
//
// Lobby changes run in order on a worker thread of their own, each bucket call with a bounded
// wait, so a slow or leaderless bucket never stalls the logic strand (relays, timers, hellos). A
// change that fails is tried again until it goes through; meanwhile its lobby is told matchmaking
// is unavailable. Each gateway says it is alive on a subject several times per lease; one unheard
// for a whole lease is gone: its entries leave every lobby and its seated players quit.

#include <nats/nats.h>
#include <asio.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "TournamentBus.h"

namespace tournamentd {

struct NatsSettings {
    std::string urls;           // comma-separated seeds of one cluster
    int replicas = 0;           // the lobby bucket's; 0: 3 on a cluster of three or more, else 1
    double outageSeconds = 60;  // unreachable this long: Handlers::busLost
    double leaseSeconds = 3;    // a gateway unheard this long is gone
};

class NatsBus final : public TournamentBus {
public:
    // Connects at once; throws std::runtime_error when it cannot reach NATS or its bucket.
    NatsBus(const NatsSettings& settings, asio::strand<asio::io_context::executor_type> logic,
            SeatingRules rules, Handlers handlers);
    ~NatsBus() override;
    NatsBus(const NatsBus&) = delete;
    NatsBus& operator=(const NatsBus&) = delete;

    std::string gateway() const override { return m_gateway; }
    bool spansGateways() const override { return true; }
    void join(const std::string& kind, const LobbyEntry& entry, std::int32_t seed) override;
    void leave(const std::string& kind, const std::string& playerId) override;
    void waitOver(const std::string& kind, std::int32_t seed) override;
    void publish(std::uint64_t tournament, const std::string& kind, const TournamentEvent& event) override;
    void keep(const std::string& kind, std::vector<LobbyEntry> entries) override;
    void release(const std::string& kind) override;
    void shutdown() override;
    // Sends what is queued for NATS (a stopping gateway's last events).
    void flush();

    static constexpr const char* kBucket = "quadrim-lobbies";
    // The replicas the lobby bucket has (after start, which raises a lower count to the setting).
    int replicas() const { return m_replicas; }
    // Any thread: whether NATS is reachable now.
    bool connected() const { return m_disconnectedAt.load() == 0; }
    // Any thread: the other gateways whose leases hold, and those whose leases lapsed.
    void leases(std::size_t& alive, std::size_t& gone) const;

private:
    enum class Change { Join, Leave, WaitOver, Prune, Keep };
    struct Task {
        Task(std::string kind_, Change what_, LobbyEntry entry_ = {}, std::int32_t seed_ = 0,
             std::vector<LobbyEntry> entries_ = {})
            : kind(std::move(kind_)),
              what(what_),
              entry(std::move(entry_)),
              seed(seed_),
              entries(std::move(entries_)) {}
        std::string kind;
        Change what = Change::Join;
        LobbyEntry entry;
        std::int32_t seed = 0;
        std::vector<LobbyEntry> entries;  // Keep
    };
    enum class Outcome { Done, Lost, Unavailable };

    void openBucket(int wanted);
    void queue(Task task);
    void work();
    // `quiet`: a retry, whose failure was told already.
    Outcome apply(const Task& task, bool quiet);
    void listen(const std::string& kind);
    void recheckLater(const std::string& kind);
    // Any thread: who the plans seated, and whether a player was seated in the last seconds.
    void noteSeated(const std::vector<TournamentPlan>& plans);
    bool seatedLately(const std::string& playerId) const;
    // Logic strand, every quarter lease: says this gateway is alive, finds the gone ones, and
    // gives up when NATS has been out of reach too long.
    void tick();
    bool judging(std::chrono::steady_clock::time_point now) const;  // m_aliveMutex held
    // NATS threads.
    static void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure);
    static void onAlive(natsConnection*, natsSubscription*, natsMsg* message, void* closure);
    static void onDisconnected(natsConnection*, void* closure);
    static void onReconnected(natsConnection*, void* closure);
    static void onClosed(natsConnection*, void* closure);
    void closeConnection();
    void deliver(const std::string& subject, std::vector<std::uint8_t> data);
    // NATS threads: a tournament's payload or score handed to Handlers::tournamentUpdate; false
    // when it is something else or the tournament is not known there.
    bool relayHere(const char* subject, const std::uint8_t* data, std::size_t size);

    NatsSettings m_settings;
    asio::strand<asio::io_context::executor_type> m_logic;
    SeatingRules m_rules;
    Handlers m_handlers;
    natsConnection* m_connection = nullptr;  // owned
    jsCtx* m_jetStream = nullptr;            // owned
    kvStore* m_lobbies = nullptr;            // owned
    int m_replicas = 1;
    std::string m_gateway;                            // "g" and the revision of its sign-in to the bucket
    natsSubscription* m_aliveSubscription = nullptr;  // owned
    std::map<std::string, natsSubscription*> m_listening;  // by kind; owned; logic strand
    asio::steady_timer m_tick;
    bool m_shutDown = false;  // logic strand

    // The lease book, written by NATS threads and read by the logic strand and the worker.
    mutable std::mutex m_aliveMutex;
    std::map<std::string, std::chrono::steady_clock::time_point> m_alive;  // other gateways, last heard
    std::chrono::steady_clock::time_point m_selfHeard{};       // this gateway's last own heartbeat
    std::chrono::steady_clock::time_point m_selfHeardSince{};  // heard without a gap since
    std::set<std::string> m_gone;                              // lapsed gateways, until they speak again

    mutable std::mutex m_seatedMutex;
    std::map<std::string, std::chrono::steady_clock::time_point> m_seated;  // player id: when seated

    // 0 while connected; otherwise when the connection was lost (steady clock, nanoseconds).
    std::atomic<std::int64_t> m_disconnectedAt{0};
    std::atomic<bool> m_closing{false};  // the destructor closes the connection
    // Messages posted to the logic strand and not yet delivered there: a payload relayed on a
    // NATS thread must not overtake one of them.
    std::atomic<int> m_atLogic{0};
    std::mutex m_closedMutex;
    std::condition_variable m_closedChanged;
    bool m_closed = false;  // the library has told of the close

    // The worker's queue.
    std::mutex m_tasksMutex;
    std::condition_variable m_tasksChanged;
    std::deque<Task> m_tasks;
    bool m_busy = false;      // a task is being applied
    bool m_stopping = false;  // the worker ends once it sees this
    std::thread m_worker;     // last: starts once everything above exists
};

}  // namespace tournamentd
