#pragma once
// The embedded tournament host's lobby, drawn over the whole game like the game's alerts: the
// kind of tournament (classic or survival), 1 to 3 computer opponents, a start button, the
// ranking of the last tournament and a back button. It is modal: it takes every touch, and the
// keyboard's and gamepad's focus walks only its own buttons; Escape / back closes it, Enter starts
// when no button is focused.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/Node.h"
#include "multiplayer/EmbeddedTournamentBackend.h"
#include "tournament/TournamentLobbyCard.h"
#include "tournament/TournamentRankingLines.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

class TournamentLobbyLayer final : public engine::Node, public engine::FocusGroup {
public:
    using Kind = nextpeer::EmbeddedTournamentBackend::Kind;

    // Above every screen, the menu and the promo of the main scene.
    static constexpr int kLobbyZ = 1000;
    static constexpr int kLobbyTag = 77001;

    // The game's default tournament service: the embedded host with this lobby as its face and the
    // configured tournament ids.
    static std::unique_ptr<nextpeer::EmbeddedTournamentBackend> makeDefaultBackend();
    // Opens the lobby over the running scene (or refreshes the one shown). `backend` is weak: the
    // tournament bridge keeps it for the whole process.
    static TournamentLobbyLayer* present(nextpeer::EmbeddedTournamentBackend& backend);
    // The lobby shown over the running scene, or null.
    static TournamentLobbyLayer* getShown();

    static TournamentLobbyLayer* createLobby(nextpeer::EmbeddedTournamentBackend* backend);
    bool initLobby(nextpeer::EmbeddedTournamentBackend* backend);
    bool init(nextpeer::EmbeddedTournamentBackend* backend) { return initLobby(backend); }

    void selectKind(Kind kind);
    Kind getSelectedKind() const { return m_kind; }
    // 1, 2, 3, then 1 again.
    void nextOpponentCount();
    int getOpponentCount() const { return m_opponents; }
    // Closes the lobby and starts the chosen tournament.
    void startTournament();
    void close();
    // Rebuilds the ranking lines from the backend.
    void refresh();
    // Centres the card on the window again and fits it (the window was resized).
    void updateScreenSize();
    void updateStyle() override;

    LabelButton* getClassicButton() const { return m_card.getClassicButton(); }
    LabelButton* getSurvivalButton() const { return m_card.getSurvivalButton(); }
    LabelButton* getOpponentsButton() const { return m_opponentsButton; }
    LabelButton* getStartButton() const { return m_startButton; }
    LabelButton* getBackButton() const { return m_card.getBackButton(); }
    const std::vector<engine::RefPtr<ColorLabel>>& getRankingLines() const { return m_ranking.getLines(); }

    bool cancelByKey() override;
    bool confirmByKey() override;
    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "TournamentLobbyLayer"; }

    // The ranking line of one player ("1. Ada  2048"), "gave up" for a capitulation.
    static std::string rankingLine(int place, const nextpeer::EmbeddedTournamentBackend::Standing& standing);

private:
    void layout();
    void updateKindLook();

    nextpeer::EmbeddedTournamentBackend* m_backend = nullptr;  // weak: kept by the bridge for the process
    Kind m_kind = Kind::CLASSIC;
    int m_opponents = 3;                       // 1..3
    TournamentLobbyCard m_card;                // the shade, panel, title, kind and back buttons
    LabelButton* m_opponentsButton = nullptr;  // weak: children, z-order 3
    LabelButton* m_startButton = nullptr;
    TournamentRankingLines m_ranking;  // the last tournament's title and lines
};
