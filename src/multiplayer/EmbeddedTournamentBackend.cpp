/*
 * Hosts a tournament in-process and feeds its events through the bridge's queue. startTournament()
 * queues the start event, builds the opponents and schedules the frame update; from then on
 * advance() moves the opponents, whose values come back through pushOpponentValue() as packets,
 * and posts what is queued to the notification center. Once the local final score is in and the
 * opponents are finished, finishIfEveryoneReported() freezes the ranking and queues the end event.
 * The update outlives m_isRunning until the queue is empty, then unschedules itself and opens the
 * lobby. initialize() has to come first, since without m_events nothing starts.
 */
#include "multiplayer/EmbeddedTournamentBackend.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "multiplayer/Nextpeer.h"
#include "multiplayer/ScoreMessage.h"
#include "multiplayer/TournamentEventQueue.h"
#include "multiplayer/TournamentP2PData.h"
#include "multiplayer/TournamentStartData.h"

namespace nextpeer {

namespace {

constexpr const char* kLogTag = "nextpeer";
constexpr const char* kOpponentNames[] = {"Ada",  "Bruno", "Chiara", "Dmitri",
                                          "Elif", "Farid", "Greta",  "Hiro"};
constexpr std::uint32_t kNameCount = sizeof(kOpponentNames) / sizeof(kOpponentNames[0]);

}  // namespace

EmbeddedTournamentBackend::EmbeddedTournamentBackend(std::string classicId, std::string survivalId,
                                                     engine::Scheduler* scheduler)
    : m_classicId(std::move(classicId)), m_survivalId(std::move(survivalId)), m_givenScheduler(scheduler) {}

EmbeddedTournamentBackend::~EmbeddedTournamentBackend() {
    // The scheduled lambda captures this, so it must not stay behind in a scheduler that outlives
    // the backend.
    unschedule();
}

void EmbeddedTournamentBackend::initialize(const std::string&, TournamentEventQueue* events) {
    m_events = events;
    engine::Log::info(kLogTag, "tournaments run on the embedded host with computer opponents");
}

void EmbeddedTournamentBackend::launchDashboard() {
    if (m_presenter)
        m_presenter(*this);
    else
        engine::Log::warning(kLogTag, "the embedded tournament host has no lobby to show");
}

bool EmbeddedTournamentBackend::startTournament(Kind kind, int opponents) {
    if (m_events == nullptr || m_isRunning)
        return false;
    opponents = std::clamp(opponents, kMinOpponents, kMaxOpponents);
    m_kind = kind;
    m_localScore = 0;
    m_localHasQuit = false;
    m_localIsOver = false;
    m_showLobbyAfterEnd = false;
    m_opponents.clear();

    engine::Random& random = engine::Random::get();
    auto start = TournamentStartData::make();
    start->tournamentUuid = getTournamentId(kind);
    start->tournamentName = kind == Kind::CLASSIC ? "Classic tournament" : "Survival tournament";
    start->tournamentTimeSeconds = kTournamentTimeSeconds;
    // Masking off the top bit keeps the seed from turning negative in the cast to int.
    start->tournamentRandomSeed = static_cast<int>(random.next() & 0x7FFFFFFFu);
    start->tournamentIsGameControlled = true;
    start->numberOfPlayers = opponents + 1;
    // Names drawn without repeats: start at a random name and walk on by a random odd step.
    const std::uint32_t first = random.uniform(kNameCount);
    // An odd step shares no factor with the 8 names, so indices repeat only after 8 draws: first 6
    // and step 3 give 6, 1, 4. The list's length has to stay a power of two for this to hold.
    const std::uint32_t step = 1 + 2 * random.uniform(kNameCount / 2);
    for (int i = 0; i < opponents; ++i) {
        NextpeerPlayer player;
        player.playerName = kOpponentNames[(first + step * static_cast<std::uint32_t>(i)) % kNameCount];
        player.playerId = "bot-" + std::to_string(i + 1);
        player.isBot = true;
        start->players.push_back(player);
    }
    // Queued before the opponents exist, because a survival opponent reports its starting seconds
    // inside start() and that packet has to come after the start event.
    m_events->push(Nextpeer::kTournamentStarted, start);

    // Reserve first: the reports below hold no reference into the vector, but keep it from moving.
    m_opponents.reserve(static_cast<std::size_t>(opponents));
    for (const NextpeerPlayer& player : start->players)
        m_opponents.emplace_back(player, kind,
                                 [this, player](std::uint32_t value) { pushOpponentValue(player, value); });
    m_isRunning = true;
    for (ComputerOpponent& opponent : m_opponents)
        opponent.start();
    schedule();
    return true;
}

void EmbeddedTournamentBackend::pushOpponentValue(const NextpeerPlayer& player, std::uint32_t value) {
    if (m_events == nullptr)
        return;
    auto packet = TournamentP2PData::make();
    packet->playerName = player.playerName;
    packet->playerId = player.playerId;
    packet->playerIsBot = true;
    packet->isReliable = true;
    const auto bytes = ScoreMessage{value}.encode();
    packet->message.assign(bytes.begin(), bytes.end());
    m_events->push(Nextpeer::kIncomingDataPacket, packet);
}

void EmbeddedTournamentBackend::reportScoreForCurrentTournament(std::uint32_t score) {
    if (m_isRunning && !m_localIsOver)
        m_localScore = score;
}

void EmbeddedTournamentBackend::pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) {
    const std::optional<ScoreMessage> message = ScoreMessage::decode(data, length);
    // Only a quit counts here; other values are ignored. It has to arrive before the final score
    // is reported, as that call reads m_localHasQuit to pick between finishNow() and hurry().
    if (m_isRunning && message && message->isQuit())
        m_localHasQuit = true;
}

void EmbeddedTournamentBackend::reportControlledTournamentOverWithScore(std::uint32_t score) {
    if (!m_isRunning || m_localIsOver)
        return;
    m_localScore = score;
    m_localIsOver = true;
    // A player who finished watches the others play on, faster; one who capitulated has left the
    // screen: the others end at once with what they have, and the lobby's ranking is final.
    for (ComputerOpponent& opponent : m_opponents) {
        if (m_localHasQuit)
            opponent.finishNow();
        else
            opponent.hurry();
    }
    // After a quit the opponents are finished by now, so the tournament ends inside this call;
    // otherwise it usually waits for a later advance().
    finishIfEveryoneReported();
}

void EmbeddedTournamentBackend::advance(float dt) {
    if (m_isRunning) {
        for (ComputerOpponent& opponent : m_opponents)
            opponent.advance(dt);
        // Checked before delivery, so an end event queued here follows the opponents' last packets
        // in the queue.
        finishIfEveryoneReported();
    }
    if (m_events != nullptr)
        m_events->deliver([](const std::string& name, engine::Ref* object) {
            engine::NotificationCenter::getInstance()->postNotification(name, object);
        });
    // m_isRunning is read afresh after delivery: an observer that started another tournament keeps
    // the update scheduled. While events remain queued the update also stays.
    if (!m_isRunning && (m_events == nullptr || m_events->size() == 0)) {
        unschedule();
        if (m_showLobbyAfterEnd) {
            m_showLobbyAfterEnd = false;
            launchDashboard();
        }
    }
}

void EmbeddedTournamentBackend::finishIfEveryoneReported() {
    if (!m_isRunning || !m_localIsOver)
        return;
    for (const ComputerOpponent& opponent : m_opponents)
        if (!opponent.getIsFinished())
            return;
    std::vector<Standing> ranking;
    ranking.push_back({"You", kLocalPlayerId, m_localScore, true, m_localHasQuit});
    for (const ComputerOpponent& opponent : m_opponents)
        ranking.push_back({opponent.getPlayer().playerName, opponent.getPlayer().playerId,
                           opponent.getScore(), false, false});
    // Best score first; a capitulation ranks last; ties keep the lobby's order (the local player first).
    std::stable_sort(ranking.begin(), ranking.end(), [](const Standing& a, const Standing& b) {
        // True only when b alone has quit, so a player who quit with 900 ranks below one who
        // finished with 100.
        if (a.hasQuit != b.hasQuit)
            return b.hasQuit;
        return a.score > b.score;
    });
    m_lastRanking = std::move(ranking);
    m_lastKind = m_kind;
    m_isRunning = false;
    m_showLobbyAfterEnd = true;
    if (m_events != nullptr)
        m_events->push(Nextpeer::kTournamentEnded);
}

engine::Scheduler* EmbeddedTournamentBackend::scheduler() const {
    if (m_givenScheduler != nullptr)
        return m_givenScheduler;
    // Looked up on each call, so a replaced director is noticed. Asking only for an existing
    // instance keeps this from creating a director during teardown.
    engine::Director* director = engine::Director::getInstanceIfExists();
    return director != nullptr ? director->getScheduler() : nullptr;
}

void EmbeddedTournamentBackend::schedule() {
    engine::Scheduler* target = scheduler();
    // Without a scheduler the tournament still counts as running, but moves only if advance() is
    // called directly.
    if (target == nullptr)
        return;
    // Still scheduled when a new tournament starts before the last one's events have gone out.
    if (m_isScheduled && m_scheduledOn == target)
        return;
    unschedule();
    target->schedule([this](float dt) { advance(dt); }, this, 0.f, false, kScheduleKey);
    m_scheduledOn = target;
    m_isScheduled = true;
}

void EmbeddedTournamentBackend::unschedule() {
    // After a test replaced the director, the old scheduler is gone with it: only a scheduler that
    // is still the current one (or the given one) is told.
    if (m_isScheduled && m_scheduledOn != nullptr && m_scheduledOn == scheduler())
        m_scheduledOn->unschedule(kScheduleKey, this);
    m_scheduledOn = nullptr;
    m_isScheduled = false;
}

}  // namespace nextpeer
