#include "NatsBus.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "BusCodec.h"
#include "engine/base/Log.h"

namespace tournamentd {

namespace {

constexpr const char* kTag = "tournamentd";
// The longest any one bus call waits, on the worker or at start.
constexpr int kTimeoutMs = 1000;
// How long a failed lobby change waits before it is tried again.
constexpr auto kRetryPause = std::chrono::milliseconds(250);
// How soon a lobby holding players of a gateway that missed its heartbeats is looked at again.
constexpr auto kRecheckPause = std::chrono::milliseconds(500);
// At start, how long a cluster still electing its leaders may take to offer the bucket.
constexpr auto kBucketPatience = std::chrono::seconds(20);
// Compare-and-set attempts before a change gives up (each lost one means another gateway won).
constexpr int kAttempts = 1000;
// Lobby changes waiting for the worker; beyond them a join is told matchmaking is unavailable.
constexpr std::size_t kMaxTasks = 10000;
// Tournament ids: the revision of the lobby change that seated them, times this, plus their place
// in that change.
constexpr std::uint64_t kIdsPerChange = 1000;
// How long a seated player's entry is not put back by a gateway keeping its lobby entries.
constexpr auto kSeatedLately = std::chrono::seconds(10);
// Gateways the lease book tracks at most (names on the bus are not trusted to be few).
constexpr std::size_t kMaxGateways = 1024;
constexpr const char* kAliveSubject = "quadrim.gateways.alive";

// The kind "1v1" gives "quadrim.lobby.317631". Hex has no dots, spaces or wildcards, so the kind
// stays a single token, which deliver relies on.
std::string lobbySubject(const std::string& kind) {
    return "quadrim.lobby." + BusCodec::hex(kind);
}

void check(natsStatus status, const char* what) {
    if (status != NATS_OK)
        throw std::runtime_error(std::string("NATS: ") + what + ": " + natsStatus_GetText(status));
}

std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(value));
}

std::vector<std::string> splitUrls(const std::string& urls) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= urls.size()) {
        const auto comma = std::min(urls.find(',', at), urls.size());
        std::string url = urls.substr(at, comma - at);
        url.erase(0, url.find_first_not_of(' '));
        url.erase(url.find_last_not_of(' ') + 1);
        if (!url.empty())
            out.push_back(url);
        at = comma + 1;
    }
    return out;
}

}  // namespace

NatsBus::NatsBus(const NatsSettings& settings, asio::strand<asio::io_context::executor_type> logic,
                 SeatingRules rules, Handlers handlers)
    : m_settings(settings),
      m_logic(std::move(logic)),
      m_rules(rules),
      m_handlers(std::move(handlers)),
      m_tick(m_logic) {
    natsOptions* options = nullptr;
    try {
        const auto urls = splitUrls(settings.urls);
        if (urls.empty())
            throw std::runtime_error("NATS: no server URL");
        std::vector<const char*> servers;
        for (const auto& url : urls)
            servers.push_back(url.c_str());
        check(natsOptions_Create(&options), "no options");
        check(natsOptions_SetServers(options, servers.data(), static_cast<int>(servers.size())), "bad URL");
        // Once connected, reconnect for ever, to any member of the cluster; the outage setting
        // decides when to give up, not the client library.
        natsOptions_SetMaxReconnect(options, -1);
        natsOptions_SetReconnectWait(options, 250);
        natsOptions_SetTimeout(options, kTimeoutMs);
        natsOptions_SetDisconnectedCB(options, &NatsBus::onDisconnected, this);
        natsOptions_SetReconnectedCB(options, &NatsBus::onReconnected, this);
        natsOptions_SetClosedCB(options, &NatsBus::onClosed, this);
        natsOptions_SetSendAsap(options, true);
        check(natsConnection_Connect(&m_connection, options), "cannot connect");
        natsOptions_Destroy(options);
        options = nullptr;
        jsOptions jsSettings;
        jsOptions_Init(&jsSettings);
        jsSettings.Wait = kTimeoutMs;
        check(natsConnection_JetStream(&m_jetStream, m_connection, &jsSettings), "no JetStream");
        int known = 0;
        char** knownServers = nullptr;
        if (natsConnection_GetServers(m_connection, &knownServers, &known) == NATS_OK) {
            for (int i = 0; i < known; ++i)
                std::free(knownServers[i]);
            std::free(knownServers);
        }
        openBucket(settings.replicas > 0 ? settings.replicas : (known >= 3 ? 3 : 1));
        std::uint64_t revision = 0;
        check(kvStore_Put(&revision, m_lobbies, "gateways", "+", 1), "cannot sign in");
        m_gateway = "g" + std::to_string(revision);
        check(natsConnection_Subscribe(&m_aliveSubscription, m_connection, kAliveSubject, &NatsBus::onAlive,
                                       this),
              "cannot listen to the gateways");
    } catch (...) {
        natsOptions_Destroy(options);
        closeConnection();
        natsSubscription_Destroy(m_aliveSubscription);
        kvStore_Destroy(m_lobbies);
        jsCtx_Destroy(m_jetStream);
        natsConnection_Destroy(m_connection);
        throw;
    }
    engine::Log::info(kTag, "on NATS " + settings.urls + " as gateway " + m_gateway + " (lobby bucket with " +
                                std::to_string(m_replicas) + (m_replicas == 1 ? " replica)" : " replicas)"));
    m_worker = std::thread([this] { work(); });
    asio::post(m_logic, [this] { tick(); });
}

// Opens the lobby bucket, or makes it; one with fewer replicas than wanted gets more. A cluster
// that has only just started may take some seconds to elect the leaders that answer.
void NatsBus::openBucket(int wanted) {
    const auto deadline = std::chrono::steady_clock::now() + kBucketPatience;
    natsStatus status = NATS_OK;
    while (true) {
        status = js_KeyValue(&m_lobbies, m_jetStream, kBucket);
        if (status != NATS_OK) {
            kvConfig config;
            kvConfig_Init(&config);
            config.Bucket = kBucket;
            config.History = 1;
            config.Replicas = wanted;
            // Two gateways may create it at once: the loser opens the winner's.
            status = js_CreateKeyValue(&m_lobbies, m_jetStream, &config);
            if (status != NATS_OK)
                status = js_KeyValue(&m_lobbies, m_jetStream, kBucket);
        }
        if (status == NATS_OK || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(kRetryPause);
    }
    check(status, "no lobby bucket");
    const std::string stream = std::string("KV_") + kBucket;
    jsStreamInfo* info = nullptr;
    if (js_GetStreamInfo(&info, m_jetStream, stream.c_str(), nullptr, nullptr) != NATS_OK)
        return;
    m_replicas = static_cast<int>(info->Config->Replicas);
    if (m_replicas < wanted) {
        info->Config->Replicas = wanted;
        jsStreamInfo* updated = nullptr;
        jsErrCode error = static_cast<jsErrCode>(0);
        if (js_UpdateStream(&updated, m_jetStream, info->Config, nullptr, &error) == NATS_OK) {
            engine::Log::info(kTag, "NATS: the lobby bucket now has " + std::to_string(wanted) + " replicas");
            m_replicas = wanted;
            jsStreamInfo_Destroy(updated);
        } else {
            engine::Log::warning(kTag, "NATS: the lobby bucket keeps " + std::to_string(m_replicas) +
                                           " replica(s); " + std::to_string(wanted) + " are wanted");
        }
    }
    jsStreamInfo_Destroy(info);
}

NatsBus::~NatsBus() {
    // A stopping gateway's last changes (its players leaving) still go out, for a bounded time.
    {
        std::unique_lock<std::mutex> lock(m_tasksMutex);
        m_tasksChanged.wait_for(lock, std::chrono::seconds(3), [this] { return m_tasks.empty() && !m_busy; });
        m_stopping = true;
    }
    m_tasksChanged.notify_all();
    m_worker.join();
    flush();
    closeConnection();
    for (auto& [kind, subscription] : m_listening)
        natsSubscription_Destroy(subscription);
    natsSubscription_Destroy(m_aliveSubscription);
    kvStore_Destroy(m_lobbies);
    jsCtx_Destroy(m_jetStream);
    natsConnection_Destroy(m_connection);
}

// Closing first stops every delivery, so no callback runs while the subscriptions go. The library
// tells of the close (and the disconnect before it) on a thread of its own: this waits for that
// word, so that no callback finds the bus gone.
void NatsBus::closeConnection() {
    if (!m_connection)
        return;
    m_closing.store(true);
    natsConnection_Close(m_connection);
    std::unique_lock<std::mutex> lock(m_closedMutex);
    m_closedChanged.wait_for(lock, std::chrono::seconds(2), [this] { return m_closed; });
}

void NatsBus::onClosed(natsConnection*, void* closure) {
    auto* bus = static_cast<NatsBus*>(closure);
    // Told under the lock: the waiter may go on (and the bus go) as soon as it sees the word, so
    // nothing here may touch the bus after the lock is given back.
    const std::lock_guard<std::mutex> lock(bus->m_closedMutex);
    bus->m_closed = true;
    bus->m_closedChanged.notify_all();
}

void NatsBus::shutdown() {
    m_shutDown = true;
    m_tick.cancel();
}

void NatsBus::leases(std::size_t& alive, std::size_t& gone) const {
    const std::lock_guard lock(m_aliveMutex);
    alive = m_alive.size();
    gone = m_gone.size();
}

void NatsBus::flush() {
    natsConnection_FlushTimeout(m_connection, kTimeoutMs);
}

void NatsBus::join(const std::string& kind, const LobbyEntry& entry, std::int32_t seed) {
    listen(kind);
    queue({kind, Change::Join, entry, seed});
}

void NatsBus::leave(const std::string& kind, const std::string& playerId) {
    LobbyEntry entry;
    entry.playerId = playerId;
    queue({kind, Change::Leave, entry, 0});
}

void NatsBus::waitOver(const std::string& kind, std::int32_t seed) {
    queue({kind, Change::WaitOver, {}, seed});
}

void NatsBus::publish(std::uint64_t tournament, const std::string& kind, const TournamentEvent& event) {
    // The client buffers it (while reconnecting too); this does not wait for the server.
    const auto bytes = BusCodec::encodeEvent(event);
    const std::string subject = lobbySubject(kind) + ".tournament." + std::to_string(tournament);
    if (natsConnection_Publish(m_connection, subject.c_str(), bytes.data(), static_cast<int>(bytes.size())) !=
        NATS_OK)
        engine::Log::error(kTag, "NATS: an event of tournament " + std::to_string(tournament) + " is lost");
}

void NatsBus::keep(const std::string& kind, std::vector<LobbyEntry> entries) {
    queue({kind, Change::Keep, {}, 0, std::move(entries)});
}

void NatsBus::release(const std::string& kind) {
    auto found = m_listening.find(kind);
    if (found == m_listening.end())
        return;
    natsSubscription_Unsubscribe(found->second);
    natsSubscription_Destroy(found->second);
    m_listening.erase(found);
}

void NatsBus::queue(Task task) {
    {
        const std::lock_guard<std::mutex> lock(m_tasksMutex);
        if (m_tasks.size() >= kMaxTasks && task.what == Change::Join) {
            engine::Log::error(kTag, "NATS: too many lobby changes wait; a join is dropped");
            asio::post(m_logic, [this, kind = task.kind] { m_handlers.lobbyUnavailable(kind); });
            return;
        }
        m_tasks.push_back(std::move(task));
    }
    m_tasksChanged.notify_all();
}

// The worker: one change at a time, in the order the logic strand asked for them, so a player's
// join always goes before its leave.
void NatsBus::work() {
    std::unique_lock<std::mutex> lock(m_tasksMutex);
    while (true) {
        m_busy = false;
        m_tasksChanged.notify_all();
        m_tasksChanged.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
        if (m_stopping)
            return;
        const Task task = m_tasks.front();
        m_tasks.pop_front();
        m_busy = true;
        lock.unlock();
        bool told = false;
        while (true) {
            const Outcome outcome = apply(task, told);
            if (outcome != Outcome::Unavailable) {
                if (told)
                    engine::Log::info(kTag, "NATS: the lobby " + task.kind + " changes again");
                break;
            }
            if (!told && task.what != Change::Prune)
                asio::post(m_logic, [this, kind = task.kind] { m_handlers.lobbyUnavailable(kind); });
            told = true;
            lock.lock();
            if (m_tasksChanged.wait_for(lock, kRetryPause, [this] { return m_stopping; }))
                return;
            lock.unlock();
        }
        lock.lock();
    }
}

NatsBus::Outcome NatsBus::apply(const Task& task, bool quiet) {
    const std::string key = "lobby." + BusCodec::hex(task.kind);
    // The subscription is in place at the server before this gateway's player can be seated.
    if (task.what == Change::Join && natsConnection_FlushTimeout(m_connection, kTimeoutMs) != NATS_OK)
        return Outcome::Unavailable;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<LobbyEntry> waiting;
        std::uint64_t revision = 0;  // 0: the key does not exist yet
        kvEntry* current = nullptr;
        const natsStatus got = kvStore_Get(&current, m_lobbies, key.c_str());
        if (got == NATS_OK) {
            revision = kvEntry_Revision(current);
            const auto* value = static_cast<const std::uint8_t*>(kvEntry_Value(current));
            auto decoded =
                BusCodec::decodeWaiting(value, static_cast<std::size_t>(kvEntry_ValueLen(current)));
            kvEntry_Destroy(current);
            if (decoded)
                waiting = std::move(*decoded);
            else
                engine::Log::error(kTag, "NATS: the lobby " + key + " held a broken value; it starts empty");
        } else if (got != NATS_NOT_FOUND) {
            if (!quiet)
                engine::Log::error(kTag,
                                   std::string("NATS: cannot read a lobby: ") + natsStatus_GetText(got));
            return Outcome::Unavailable;
        }
        // Entries of gone gateways leave first: a lobby entry lives only while its gateway does.
        // Those of a gateway missing its last heartbeats wait unseated until it is heard again
        // or found gone, so a gateway that has just died seats no ghost either.
        bool pruned = false;
        std::set<std::string> unsure;
        {
            const std::lock_guard<std::mutex> lock(m_aliveMutex);
            const auto now = std::chrono::steady_clock::now();
            const bool sure = judging(now);
            const auto before = waiting.size();
            waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                         [&](const LobbyEntry& e) {
                                             if (e.gateway == m_gateway)
                                                 return false;
                                             if (m_gone.count(e.gateway))
                                                 return true;
                                             // Unheard for a whole lease while this gateway hears
                                             // itself: gone too, even if never heard at all.
                                             return sure && !m_alive.count(e.gateway);
                                         }),
                          waiting.end());
            pruned = waiting.size() != before;
            // A gateway heard before and quiet now is doubtful as soon as this one hears itself;
            // one never heard only once this one has listened for a whole lease.
            const bool hearing = m_selfHeard.time_since_epoch().count() != 0 &&
                                 now - m_selfHeard < seconds(m_settings.leaseSeconds / 2);
            for (const LobbyEntry& e : waiting)
                if (e.gateway != m_gateway) {
                    const auto heard = m_alive.find(e.gateway);
                    if (heard == m_alive.end()
                            ? sure
                            : hearing && now - heard->second > seconds(m_settings.leaseSeconds / 3))
                        unsure.insert(e.gateway);
                }
        }
        const std::size_t before = waiting.size();
        if (task.what == Change::Join || task.what == Change::Keep) {
            // A join made again (after an outage, or to keep an entry) finds it there already. An
            // entry kept is missing for good when its player was just seated (the start may still
            // be on its way here).
            for (const LobbyEntry& entry :
                 task.what == Change::Join ? std::vector<LobbyEntry>{task.entry} : task.entries)
                if (std::none_of(waiting.begin(), waiting.end(),
                                 [&](const LobbyEntry& e) { return e.playerId == entry.playerId; }) &&
                    (task.what == Change::Join || !seatedLately(entry.playerId)))
                    waiting.push_back(entry);
        } else if (task.what == Change::Leave) {
            waiting.erase(
                std::remove_if(waiting.begin(), waiting.end(),
                               [&](const LobbyEntry& e) { return e.playerId == task.entry.playerId; }),
                waiting.end());
        }
        std::vector<LobbyEntry> seatable;
        for (const LobbyEntry& e : waiting)
            if (!unsure.count(e.gateway))
                seatable.push_back(e);
        auto plans = seat(seatable, task.kind, m_rules, task.what == Change::WaitOver, task.seed);
        if (!unsure.empty())
            recheckLater(task.kind);
        std::set<std::string> seated;
        for (const auto& plan : plans)
            for (const auto& e : plan.humans)
                seated.insert(e.playerId);
        waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                     [&](const LobbyEntry& e) { return seated.count(e.playerId) > 0; }),
                      waiting.end());
        if (!pruned && waiting.size() == before && plans.empty())
            return Outcome::Done;  // nothing to write: the player was seated already, or too few wait
        const auto bytes = BusCodec::encodeWaiting(waiting);
        std::uint64_t written = 0;
        const natsStatus set = revision == 0 ? kvStore_Create(&written, m_lobbies, key.c_str(), bytes.data(),
                                                              static_cast<int>(bytes.size()))
                                             : kvStore_Update(&written, m_lobbies, key.c_str(), bytes.data(),
                                                              static_cast<int>(bytes.size()), revision);
        if (set != NATS_OK) {
            // Only a lost compare-and-set means another gateway changed the lobby first (read it
            // again); anything else (no stream leader, a timeout, no connection) is an outage.
            natsStatus detail = NATS_OK;
            const std::string text = nats_GetLastError(&detail) ? nats_GetLastError(&detail) : "";
            // (The library's last error text may be an older call's: the status decides first.)
            if (set == NATS_ERR && text.find("wrong last sequence") != std::string::npos)
                continue;
            if (!quiet)
                engine::Log::error(kTag,
                                   "NATS: cannot change a lobby: " + std::string(natsStatus_GetText(set)) +
                                       (text.empty() ? "" : " (" + text + ")"));
            return Outcome::Unavailable;
        }
        noteSeated(plans);
        const std::string subject = lobbySubject(task.kind);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            plans[i].id = written * kIdsPerChange + i;
            const auto start = BusCodec::encodePlan(plans[i]);
            natsConnection_Publish(m_connection, (subject + ".start").c_str(), start.data(),
                                   static_cast<int>(start.size()));
        }
        const std::string count = std::to_string(waiting.size());
        natsConnection_Publish(m_connection, (subject + ".status").c_str(), count.data(),
                               static_cast<int>(count.size()));
        return Outcome::Done;
    }
    engine::Log::error(kTag, "NATS: the lobby " + key + " kept changing; a change is dropped");
    return Outcome::Lost;
}

// Any thread: the lobby is looked at again in a moment (a change that seats whoever can be).
void NatsBus::recheckLater(const std::string& kind) {
    asio::post(m_logic, [this, kind] {
        if (m_shutDown)
            return;
        auto timer = std::make_shared<asio::steady_timer>(m_logic, kRecheckPause);
        timer->async_wait([this, timer, kind](const asio::error_code& error) {
            if (!error && !m_shutDown)
                queue({kind, Change::Prune, {}, 0});
        });
    });
}

void NatsBus::listen(const std::string& kind) {
    if (m_listening.count(kind))
        return;
    natsSubscription* subscription = nullptr;
    const std::string subject = lobbySubject(kind) + ".>";
    if (natsConnection_Subscribe(&subscription, m_connection, subject.c_str(), &NatsBus::onMessage, this) !=
        NATS_OK) {
        engine::Log::error(kTag, "NATS: cannot listen to " + subject);
        return;
    }
    natsSubscription_SetPendingLimits(subscription, -1, -1);
    m_listening[kind] = subscription;
}

void NatsBus::noteSeated(const std::vector<TournamentPlan>& plans) {
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> lock(m_seatedMutex);
    if (m_seated.size() > 4096)
        std::erase_if(m_seated, [&](const auto& entry) { return now - entry.second > kSeatedLately; });
    for (const auto& plan : plans)
        for (const auto& entry : plan.humans)
            m_seated[entry.playerId] = now;
}

bool NatsBus::seatedLately(const std::string& playerId) const {
    const std::lock_guard<std::mutex> lock(m_seatedMutex);
    const auto found = m_seated.find(playerId);
    return found != m_seated.end() && std::chrono::steady_clock::now() - found->second < kSeatedLately;
}

bool NatsBus::judging(std::chrono::steady_clock::time_point now) const {
    // Only a gateway that hears itself, and has for a whole lease, can tell who is silent.
    const auto lease = seconds(m_settings.leaseSeconds);
    return m_selfHeardSince.time_since_epoch().count() != 0 && now - m_selfHeard < lease / 2 &&
           now - m_selfHeardSince >= lease;
}

void NatsBus::tick() {
    if (m_shutDown)
        return;
    natsConnection_Publish(m_connection, kAliveSubject, m_gateway.data(), static_cast<int>(m_gateway.size()));
    const auto now = std::chrono::steady_clock::now();
    std::vector<std::string> lapsed;
    {
        const std::lock_guard<std::mutex> lock(m_aliveMutex);
        if (judging(now))
            for (auto it = m_alive.begin(); it != m_alive.end();) {
                if (now - it->second >= seconds(m_settings.leaseSeconds)) {
                    lapsed.push_back(it->first);
                    // Gone long ago, a gateway's entries have left every lobby: the book forgets.
                    if (m_gone.size() >= kMaxGateways)
                        m_gone.clear();
                    m_gone.insert(it->first);
                    it = m_alive.erase(it);
                } else {
                    ++it;
                }
            }
    }
    for (const std::string& gone : lapsed) {
        engine::Log::warning(kTag, "NATS: gateway " + gone + " is gone (unheard for " +
                                       std::to_string(m_settings.leaseSeconds) + " s)");
        m_handlers.gatewayLost(gone);
        for (const auto& [kind, subscription] : m_listening)
            queue({kind, Change::Prune, {}, 0});
    }
    if (const std::int64_t since = m_disconnectedAt.load(); since != 0) {
        const double out = static_cast<double>(nowNanoseconds() - since) / 1e9;
        if (out >= m_settings.outageSeconds) {
            engine::Log::error(kTag, "NATS: unreachable for " + std::to_string(static_cast<int>(out)) +
                                         " s; this gateway stops so that it can be restarted");
            m_handlers.busLost();
            return;
        }
    }
    m_tick.expires_after(seconds(m_settings.leaseSeconds / 6));
    m_tick.async_wait([this](const asio::error_code& error) {
        if (!error)
            tick();
    });
}

void NatsBus::onAlive(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
    auto* bus = static_cast<NatsBus*>(closure);
    const std::string name(natsMsg_GetData(message),
                           static_cast<std::size_t>(natsMsg_GetDataLength(message)));
    natsMsg_Destroy(message);
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard<std::mutex> lock(bus->m_aliveMutex);
    if (name == bus->m_gateway) {
        // A gap in hearing itself (an outage) starts the count again.
        if (bus->m_selfHeard.time_since_epoch().count() == 0 ||
            now - bus->m_selfHeard > seconds(bus->m_settings.leaseSeconds / 2))
            bus->m_selfHeardSince = now;
        bus->m_selfHeard = now;
    } else if (name.size() <= 24 && (bus->m_alive.size() < kMaxGateways || bus->m_alive.count(name))) {
        // A gateway thought gone that speaks again is back (its players were quit meanwhile).
        bus->m_gone.erase(name);
        bus->m_alive[name] = now;
    }
}

void NatsBus::onDisconnected(natsConnection*, void* closure) {
    auto* bus = static_cast<NatsBus*>(closure);
    if (bus->m_closing.load())
        return;  // this gateway's own close
    std::int64_t expected = 0;
    bus->m_disconnectedAt.compare_exchange_strong(expected, nowNanoseconds());
    engine::Log::warning(kTag, "NATS: disconnected; reconnecting to any member of the cluster");
}

void NatsBus::onReconnected(natsConnection* connection, void* closure) {
    auto* bus = static_cast<NatsBus*>(closure);
    const std::int64_t since = bus->m_disconnectedAt.exchange(0);
    char url[256] = {};
    natsConnection_GetConnectedUrl(connection, url, sizeof url);
    const double out = since == 0 ? 0 : static_cast<double>(nowNanoseconds() - since) / 1e9;
    engine::Log::info(kTag, std::string("NATS: reconnected to ") + url + " after " +
                                std::to_string(static_cast<int>(out * 1000)) + " ms");
    // Out long enough to be thought gone, this gateway's waiting players may have been taken out
    // of the lobbies: they join again (a join finds an entry still there).
    if (out >= bus->m_settings.leaseSeconds / 2)
        asio::post(bus->m_logic, [bus] { bus->m_handlers.lobbiesLost(); });
}

void NatsBus::onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
    auto* bus = static_cast<NatsBus*>(closure);
    const char* subjectText = natsMsg_GetSubject(message);
    const auto* data = reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(message));
    const auto size = static_cast<std::size_t>(natsMsg_GetDataLength(message));
    // A tournament's payload or score is taken on this thread, unless messages that came before it
    // still wait for the logic strand.
    if (bus->m_atLogic.load(std::memory_order_acquire) == 0 && bus->relayHere(subjectText, data, size)) {
        natsMsg_Destroy(message);
        return;
    }
    std::string subject = subjectText;
    std::vector<std::uint8_t> bytes(data, data + size);
    natsMsg_Destroy(message);
    // One subscription's messages come in order on one thread; the strand keeps that order.
    bus->m_atLogic.fetch_add(1, std::memory_order_relaxed);
    asio::post(bus->m_logic, [bus, subject = std::move(subject), bytes = std::move(bytes)]() mutable {
        bus->deliver(subject, std::move(bytes));
        bus->m_atLogic.fetch_sub(1, std::memory_order_release);
    });
}

bool NatsBus::relayHere(const char* subject, const std::uint8_t* data, std::size_t size) {
    // quadrim.lobby.<hex kind>.tournament.<id>
    constexpr std::string_view kPrefix = "quadrim.lobby.";
    constexpr std::string_view kTournament = ".tournament.";
    const std::string_view text(subject);
    const auto at = text.find(kTournament);
    if (!m_handlers.tournamentUpdate || text.substr(0, kPrefix.size()) != kPrefix ||
        at == std::string_view::npos)
        return false;
    auto event = BusCodec::decodeEvent(data, size);
    if (!event ||
        (event->type != TournamentEvent::Type::Payload && event->type != TournamentEvent::Type::Score))
        return false;
    const std::uint64_t id = std::strtoull(subject + at + kTournament.size(), nullptr, 10);
    return m_handlers.tournamentUpdate(id, *event);
}

void NatsBus::deliver(const std::string& subject, std::vector<std::uint8_t> data) {
    // quadrim.lobby.<hex kind>.status | .start | .tournament.<id>
    const std::string prefix = "quadrim.lobby.";
    const auto kindEnd = subject.find('.', prefix.size());
    if (subject.compare(0, prefix.size(), prefix) != 0 || kindEnd == std::string::npos)
        return;
    const std::string rest = subject.substr(kindEnd + 1);
    if (rest == "status") {
        std::string hexKind = subject.substr(prefix.size(), kindEnd - prefix.size());
        for (const auto& [kind, subscription] : m_listening)
            if (BusCodec::hex(kind) == hexKind)
                m_handlers.lobbyStatus(
                    kind, std::strtoul(std::string(data.begin(), data.end()).c_str(), nullptr, 10));
    } else if (rest == "start") {
        if (auto plan = BusCodec::decodePlan(data.data(), data.size())) {
            noteSeated({*plan});
            m_handlers.tournamentStarts(*plan);
        }
    } else if (rest.compare(0, 11, "tournament.") == 0) {
        auto event = BusCodec::decodeEvent(data.data(), data.size());
        const std::uint64_t id = std::strtoull(rest.c_str() + 11, nullptr, 10);
        if (event)
            m_handlers.tournamentEvent(id, *event);
    }
}

}  // namespace tournamentd
