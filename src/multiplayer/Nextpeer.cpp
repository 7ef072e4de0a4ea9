/*
 * Passes the game's tournament calls to one replaceable backend and brings the backend's events
 * back through a queue it owns. A valid key must be accepted by initialize before startBackend
 * hands the backend that key and the queue; a backend given later through setBackend is started
 * with the kept key. The notifier runs only for a backend that says it delivers events.
 */
#include "multiplayer/Nextpeer.h"

#include <utility>

#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "multiplayer/OfflineTournamentBackend.h"

namespace nextpeer {

namespace {
constexpr const char* kLogTag = "nextpeer";
}

Nextpeer* Nextpeer::getInstance() {
    return &engine::Context::current().get<Nextpeer>(
        [] { return std::unique_ptr<Nextpeer>(new Nextpeer()); });
}

Nextpeer::Nextpeer(std::unique_ptr<TournamentBackend> backend, engine::Scheduler* scheduler)
    : m_backend(backend ? std::move(backend) : std::make_unique<OfflineTournamentBackend>()),
      m_scheduler(scheduler) {}

Nextpeer::~Nextpeer() {
    // Comes first, so the scheduler holds no callback into a notifier that is about to be
    // destroyed.
    m_notifier.stop();
    m_backend.reset();  // its threads stop before the queue goes
    m_queue.clear();
}

bool Nextpeer::isValidApplicationKey(std::string_view key) {
    // Capitals fail too: 32 characters containing 'A' are refused, as is a 31-digit key.
    if (key.size() != 32)
        return false;
    for (const char c : key)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool Nextpeer::initialize(const std::string& applicationKey) {
    if (m_initialized)
        return true;
    if (!isValidApplicationKey(applicationKey)) {
        engine::Log::warning(
            kLogTag, "the tournament application key is not 32 lowercase hex digits; tournaments stay off");
        return false;
    }
    // Stored before startBackend, which reads it.
    m_applicationKey = applicationKey;
    m_initialized = true;
    startBackend();
    return true;
}

void Nextpeer::setBackend(std::unique_ptr<TournamentBackend> backend) {
    // startBackend turns the notifier on again only if the new backend delivers events, so a swap
    // to the offline one leaves it off.
    m_notifier.stop();
    m_backend = backend ? std::move(backend) : std::make_unique<OfflineTournamentBackend>();
    if (m_initialized)
        startBackend();
}

void Nextpeer::startBackend() {
    m_backend->initialize(m_applicationKey, &m_queue);
    if (m_backend->deliversEvents())
        m_notifier.start(m_scheduler);
}

void Nextpeer::launchDashboard() {
    m_backend->launchDashboard();
}

void Nextpeer::enableRankingDisplay(bool enabled) {
    m_backend->enableRankingDisplay(enabled);
}

std::string Nextpeer::getCurrentPlayerId() {
    return m_backend->getCurrentPlayerId();
}

void Nextpeer::reportScoreForCurrentTournament(std::uint32_t score) {
    m_backend->reportScoreForCurrentTournament(score);
}

void Nextpeer::pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) {
    if (data == nullptr || length == 0)
        return;
    m_backend->pushDataToOtherPlayers(data, length);
}

void Nextpeer::reportControlledTournamentOverWithScore(std::uint32_t score) {
    m_backend->reportControlledTournamentOverWithScore(score);
}

}  // namespace nextpeer
