/*
 * Shares lobbies between gateways through a NATS key-value bucket and announces the results on
 * NATS subjects. A join, leave or end of waiting reads the lobby, seats players on a local copy
 * and writes it back only if the stored revision is still the one read; otherwise it starts again.
 * After a successful write the starts and the new count are published. A gateway learns of them
 * through its own subscription, even for changes it made itself: onMessage copies each message on
 * a NATS thread and deliver calls the handlers on the logic strand.
 */
#include "NatsBus.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "BusCodec.h"
#include "engine/base/Log.h"

namespace tournamentd {

namespace {

constexpr const char* kTag = "tournamentd";
// Limits each JetStream request and each flush. These calls block, so a slow server holds up the
// calling thread for as long as this.
constexpr int kTimeoutMs = 2000;
// Compare-and-set attempts before a change gives up (each lost one means another gateway won).
constexpr int kAttempts = 1000;
// Tournament ids: the revision of the lobby change that seated them, times this, plus their place
// in that change.
constexpr std::uint64_t kIdsPerChange = 1000;

// The kind "1v1" gives "quadrim.lobby.317631". Hex has no dots, spaces or wildcards, so the kind
// stays a single token, which deliver relies on.
std::string lobbySubject(const std::string& kind) {
    return "quadrim.lobby." + BusCodec::hex(kind);
}

void check(natsStatus status, const char* what) {
    if (status != NATS_OK)
        throw std::runtime_error(std::string("NATS: ") + what + ": " + natsStatus_GetText(status));
}

}  // namespace

NatsBus::NatsBus(const std::string& url, asio::strand<asio::io_context::executor_type> logic,
                 SeatingRules rules, Handlers handlers)
    : m_logic(std::move(logic)), m_rules(rules), m_handlers(std::move(handlers)) {
    try {
        check(natsConnection_ConnectTo(&m_connection, url.c_str()), "cannot connect");
        jsOptions options;
        jsOptions_Init(&options);
        options.Wait = kTimeoutMs;
        check(natsConnection_JetStream(&m_jetStream, m_connection, &options), "no JetStream");
        if (js_KeyValue(&m_lobbies, m_jetStream, kBucket) != NATS_OK) {
            kvConfig config;
            kvConfig_Init(&config);
            config.Bucket = kBucket;
            // Only the latest value of a key is kept; the compare-and-set in change() needs no
            // older ones.
            config.History = 1;
            // Two gateways may create it at once: the loser opens the winner's.
            if (js_CreateKeyValue(&m_lobbies, m_jetStream, &config) != NATS_OK)
                check(js_KeyValue(&m_lobbies, m_jetStream, kBucket), "no lobby bucket");
        }
        std::uint64_t revision = 0;
        // The value does not matter, only the revision the write returns. Each write to the bucket
        // gets a higher one, so no two gateways signing in get the same name.
        check(kvStore_Put(&revision, m_lobbies, "gateways", "+", 1), "cannot sign in");
        m_gateway = "g" + std::to_string(revision);
    } catch (...) {
        // The destructor does not run when a constructor throws, so whatever was opened is
        // released here.
        kvStore_Destroy(m_lobbies);
        jsCtx_Destroy(m_jetStream);
        natsConnection_Destroy(m_connection);
        throw;
    }
    engine::Log::info(kTag, "on NATS " + url + " as gateway " + m_gateway);
}

NatsBus::~NatsBus() {
    // Sends what is still buffered, such as the last events, before the connection closes.
    flush();
    // Closing first stops every delivery, so no callback runs while the subscriptions go.
    natsConnection_Close(m_connection);
    for (auto& [kind, subscription] : m_listening)
        natsSubscription_Destroy(subscription);
    kvStore_Destroy(m_lobbies);
    jsCtx_Destroy(m_jetStream);
    natsConnection_Destroy(m_connection);
}

void NatsBus::flush() {
    natsConnection_FlushTimeout(m_connection, kTimeoutMs);
}

void NatsBus::join(const std::string& kind, const LobbyEntry& entry, std::int32_t seed) {
    // Subscribes before the change, since the start message could otherwise be published before
    // this gateway listens, and its player would miss the tournament.
    listen(kind);
    change(kind, Change::Join, entry, seed);
}

void NatsBus::leave(const std::string& kind, const std::string& playerId) {
    LobbyEntry entry;
    // Leaving matches on the id alone, so the other fields stay empty.
    entry.playerId = playerId;
    change(kind, Change::Leave, entry, 0);
}

void NatsBus::waitOver(const std::string& kind, std::int32_t seed) {
    change(kind, Change::WaitOver, {}, seed);
}

void NatsBus::publish(std::uint64_t tournament, const std::string& kind, const TournamentEvent& event) {
    const auto bytes = BusCodec::encodeEvent(event);
    const std::string subject = lobbySubject(kind) + ".tournament." + std::to_string(tournament);
    if (natsConnection_Publish(m_connection, subject.c_str(), bytes.data(), static_cast<int>(bytes.size())) !=
        NATS_OK)
        engine::Log::error(kTag, "NATS: an event of tournament " + std::to_string(tournament) + " is lost");
}

void NatsBus::change(const std::string& kind, Change what, const LobbyEntry& entry, std::int32_t seed) {
    const std::string key = "lobby." + BusCodec::hex(kind);
    // Each attempt begins with a fresh read and seats again from it; plans made in an attempt that
    // lost are thrown away unpublished.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::vector<LobbyEntry> waiting;
        std::uint64_t revision = 0;  // 0: the key does not exist yet
        kvEntry* current = nullptr;
        const natsStatus got = kvStore_Get(&current, m_lobbies, key.c_str());
        if (got == NATS_OK) {
            revision = kvEntry_Revision(current);
            // The value belongs to the entry, so it is decoded into a list of its own before the
            // entry is destroyed.
            const auto* value = static_cast<const std::uint8_t*>(kvEntry_Value(current));
            auto decoded =
                BusCodec::decodeWaiting(value, static_cast<std::size_t>(kvEntry_ValueLen(current)));
            kvEntry_Destroy(current);
            if (decoded)
                waiting = std::move(*decoded);
            else
                engine::Log::error(kTag, "NATS: the lobby " + key + " held a broken value; it starts empty");
        } else if (got != NATS_NOT_FOUND) {
            engine::Log::error(kTag, std::string("NATS: cannot read a lobby: ") + natsStatus_GetText(got));
            return;
        }
        const std::size_t before = waiting.size();
        if (what == Change::Join) {
            waiting.push_back(entry);
        } else if (what == Change::Leave) {
            waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                         [&](const LobbyEntry& e) { return e.playerId == entry.playerId; }),
                          waiting.end());
        }
        auto plans = seat(waiting, kind, m_rules, what == Change::WaitOver, seed);
        // Returning here also avoids raising the revision for nothing, which would make other
        // gateways' pending writes fail and retry.
        if (waiting.size() == before && plans.empty() && what != Change::Join)
            return;  // nothing to write: the player was seated already, or too few wait
        // An emptied lobby is stored as a list with a count of zero; the key itself stays.
        const auto bytes = BusCodec::encodeWaiting(waiting);
        std::uint64_t written = 0;
        // Create succeeds only while the key is absent, and Update only while its revision is the
        // one read above. Either way a change made in between makes the write fail.
        const natsStatus set = revision == 0 ? kvStore_Create(&written, m_lobbies, key.c_str(), bytes.data(),
                                                              static_cast<int>(bytes.size()))
                                             : kvStore_Update(&written, m_lobbies, key.c_str(), bytes.data(),
                                                              static_cast<int>(bytes.size()), revision);
        if (set != NATS_OK)
            continue;  // another gateway changed the lobby first: read it again
        const std::string subject = lobbySubject(kind);
        for (std::size_t i = 0; i < plans.size(); ++i) {
            // Revisions count across the whole bucket, so lobbies of different kinds cannot get
            // the same id. A write with revision 7 that seats two tournaments numbers them 7000
            // and 7001; this holds for up to 1000 plans in one change.
            plans[i].id = written * kIdsPerChange + i;
            const auto start = BusCodec::encodePlan(plans[i]);
            natsConnection_Publish(m_connection, (subject + ".start").c_str(), start.data(),
                                   static_cast<int>(start.size()));
        }
        // Published after the starts, so a gateway hears of new tournaments before the count that
        // remains. The count is sent as decimal text.
        const std::string count = std::to_string(waiting.size());
        natsConnection_Publish(m_connection, (subject + ".status").c_str(), count.data(),
                               static_cast<int>(count.size()));
        return;
    }
    engine::Log::error(kTag, "NATS: the lobby " + key + " kept changing; a change is dropped");
}

void NatsBus::listen(const std::string& kind) {
    if (m_listening.count(kind))
        return;
    natsSubscription* subscription = nullptr;
    // The wildcard matches one or more further tokens, so this single subscription covers the
    // status, the starts and the events of each tournament of the kind.
    const std::string subject = lobbySubject(kind) + ".>";
    if (natsConnection_Subscribe(&subscription, m_connection, subject.c_str(), &NatsBus::onMessage, this) !=
        NATS_OK) {
        engine::Log::error(kTag, "NATS: cannot listen to " + subject);
        return;
    }
    // Lifts the limits on waiting messages. With the default ones the client library drops
    // messages when they are handled too slowly, and a lost start would leave players unseated.
    natsSubscription_SetPendingLimits(subscription, -1, -1);
    // Recorded only on success, so the next join of this kind tries again after a failure. deliver
    // reads this map on the logic strand without a lock, so join has to run there too.
    m_listening[kind] = subscription;
    // The subscription is in place at the server before this gateway's player can be seated.
    natsConnection_FlushTimeout(m_connection, kTimeoutMs);
}

void NatsBus::onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
    auto* bus = static_cast<NatsBus*>(closure);
    std::string subject = natsMsg_GetSubject(message);
    const auto* data = reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(message));
    // Copied because the message is destroyed before the posted block runs.
    std::vector<std::uint8_t> bytes(data, data + natsMsg_GetDataLength(message));
    natsMsg_Destroy(message);
    // One subscription's messages come in order on one thread; the strand keeps that order.
    asio::post(bus->m_logic, [bus, subject = std::move(subject), bytes = std::move(bytes)]() mutable {
        bus->deliver(subject, std::move(bytes));
    });
}

void NatsBus::deliver(const std::string& subject, std::vector<std::uint8_t> data) {
    // quadrim.lobby.<hex kind>.status | .start | .tournament.<id>
    const std::string prefix = "quadrim.lobby.";
    // For "quadrim.lobby.317631.start" the prefix is 14 characters long, the next dot is at 20 and
    // the rest is "start".
    const auto kindEnd = subject.find('.', prefix.size());
    if (subject.compare(0, prefix.size(), prefix) != 0 || kindEnd == std::string::npos)
        return;
    const std::string rest = subject.substr(kindEnd + 1);
    if (rest == "status") {
        std::string hexKind = subject.substr(prefix.size(), kindEnd - prefix.size());
        // The hex is not decoded: the kind is found by encoding each one listened to and
        // comparing.
        for (const auto& [kind, subscription] : m_listening)
            if (BusCodec::hex(kind) == hexKind)
                m_handlers.lobbyStatus(
                    kind, std::strtoul(std::string(data.begin(), data.end()).c_str(), nullptr, 10));
    } else if (rest == "start") {
        // A plan that does not decode is passed over without a message, as is a broken event
        // below.
        if (auto plan = BusCodec::decodePlan(data.data(), data.size()))
            m_handlers.tournamentStarts(*plan);
    } else if (rest.compare(0, 11, "tournament.") == 0) {
        auto event = BusCodec::decodeEvent(data.data(), data.size());
        // The id follows the 11 characters of "tournament.", so "tournament.7001" gives 7001.
        const std::uint64_t id = std::strtoull(rest.c_str() + 11, nullptr, 10);
        if (event)
            m_handlers.tournamentEvent(id, *event);
    }
}

}  // namespace tournamentd
