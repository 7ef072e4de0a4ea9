#pragma once
// The tournament service run inside the game (the default): a classic and a survival tournament
// against 1 to 3 computer opponents (ComputerOpponent), no network. Its lobby is drawn by whoever
// the game gives as presenter (the overlay of the tournament screens); starting posts the start
// event, opponents' scores arrive as a remote player's would (4-byte ScoreMessage payloads in
// packet events), and the end event follows once every player has reported a final score. The
// last tournament's ranking stays for the lobby to show.
//
// Everything runs on the game thread, on the frame clock of the given scheduler and the engine's
// random source. It schedules its one per-frame update only while a tournament is on and until its
// last event is delivered, so an idle game runs nothing. It posts its own events (it tells the
// bridge it delivers none, which keeps the bridge's always-on notifier off).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "multiplayer/ComputerOpponent.h"
#include "multiplayer/TournamentBackend.h"
#include "multiplayer/TournamentStanding.h"

namespace engine {
class Scheduler;
}

namespace nextpeer {

class EmbeddedTournamentBackend final : public TournamentBackend {
public:
    using Kind = ComputerOpponent::Kind;
    // Draws the lobby for this backend; called by launchDashboard and when a tournament ended.
    using LobbyPresenter = std::function<void(EmbeddedTournamentBackend& backend)>;

    using Standing = TournamentStanding;

    static constexpr const char* kLocalPlayerId = "local-player";
    static constexpr const char* kScheduleKey = "embedded_tournament";
    static constexpr int kMinOpponents = 1;
    static constexpr int kMaxOpponents = 3;
    static constexpr int kTournamentTimeSeconds = 300;

    // The configured tournament ids of the two kinds; `scheduler` runs the frame update (the
    // director's when null) and must outlive the backend.
    EmbeddedTournamentBackend(std::string classicId, std::string survivalId,
                              engine::Scheduler* scheduler = nullptr);
    ~EmbeddedTournamentBackend() override;

    void setLobbyPresenter(LobbyPresenter presenter) { m_presenter = std::move(presenter); }

    // Starts a tournament of `kind` against `opponents` computer players (clamped to 1..3); false
    // while one is on or before initialize.
    bool startTournament(Kind kind, int opponents);
    bool isTournamentRunning() const { return m_isRunning; }
    // One frame of `dt` seconds: opponents play, then queued events are posted.
    void advance(float dt);

    const std::vector<ComputerOpponent>& getOpponents() const { return m_opponents; }
    // The players of the last tournament that ended, best first; empty before the first.
    const std::vector<Standing>& getLastRanking() const { return m_lastRanking; }
    Kind getLastKind() const { return m_lastKind; }
    // The kind of the running tournament, else of the last one (classic before the first).
    Kind getChosenKind() const { return m_isRunning ? m_kind : m_lastKind; }
    const std::string& getTournamentId(Kind kind) const {
        return kind == Kind::CLASSIC ? m_classicId : m_survivalId;
    }
    bool isFrameUpdateScheduled() const { return m_isScheduled; }

    // --- TournamentBackend -------------------------------------------------------------------------
    void initialize(const std::string& applicationKey, TournamentEventQueue* events) override;
    bool deliversEvents() const override { return false; }
    void launchDashboard() override;
    void enableRankingDisplay(bool) override {}
    std::string getCurrentPlayerId() override { return kLocalPlayerId; }
    void reportScoreForCurrentTournament(std::uint32_t score) override;
    // Reads the local player's ScoreMessage values: a quit marks a capitulation.
    void pushDataToOtherPlayers(const std::uint8_t* data, std::size_t length) override;
    void reportControlledTournamentOverWithScore(std::uint32_t score) override;

private:
    void pushOpponentValue(const NextpeerPlayer& player, std::uint32_t value);
    void finishIfEveryoneReported();
    void schedule();
    void unschedule();
    engine::Scheduler* scheduler() const;

    std::string m_classicId;
    std::string m_survivalId;
    engine::Scheduler* m_givenScheduler = nullptr;  // weak; null = the director's
    engine::Scheduler* m_scheduledOn = nullptr;     // weak; where the update runs, while scheduled
    TournamentEventQueue* m_events = nullptr;       // weak: the bridge's, set by initialize
    LobbyPresenter m_presenter;
    std::vector<ComputerOpponent> m_opponents;  // of the running (or last) tournament
    std::vector<Standing> m_lastRanking;
    Kind m_kind = Kind::CLASSIC;
    Kind m_lastKind = Kind::CLASSIC;
    std::uint32_t m_localScore = 0;
    bool m_localHasQuit = false;
    bool m_localIsOver = false;  // the local final score is in
    bool m_isRunning = false;    // from the start until the end event is queued
    bool m_isScheduled = false;
    bool m_showLobbyAfterEnd = false;  // the ranking shows once the end event went out
};

}  // namespace nextpeer
