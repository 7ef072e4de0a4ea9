#pragma once
// The lobby of a tournament server, drawn over the whole game like the embedded host's lobby: the
// kind of tournament, the player's name (typed on the keyboard), a button that joins the lobby or
// cancels waiting, and the connection's state as the network thread reports it, updated every
// frame without waiting on the network. Modal like the game's alerts.

#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/events/KeyCode.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/Node.h"
#include "multiplayer/NetworkTournamentBackend.h"
#include "multiplayer/PlayerNameTyping.h"
#include "tournament/TournamentLobbyCard.h"
#include "tournament/TournamentRankingLines.h"
#include "widgets/ColorLabel.h"
#include "widgets/LabelButton.h"

namespace engine {
class EventListenerKeyboard;
}

class NetworkLobbyLayer final : public engine::Node, public engine::FocusGroup {
public:
    enum class Kind { CLASSIC, SURVIVAL };

    // Above every screen, the menu and the promo of the main scene (the embedded lobby's place).
    static constexpr int kLobbyZ = 1000;
    static constexpr int kLobbyTag = 77002;
    // The longest name the editor accepts, in characters (it types ASCII only).
    static constexpr std::size_t kMaxNameLength = PlayerNameTyping::kMaxLength;

    // A backend on the configured server with this lobby as its face: launchDashboard opens it, and
    // a connection lost in a tournament opens it again on the error.
    static std::unique_ptr<nextpeer::NetworkTournamentBackend> makeBackend(
        nextpeer::NetworkTournamentBackend::Options options);
    // Opens the lobby over the running scene (or returns the one shown). `backend` is weak: the
    // tournament bridge keeps it for the whole process.
    static NetworkLobbyLayer* present(nextpeer::NetworkTournamentBackend& backend);
    static NetworkLobbyLayer* getShown();

    static NetworkLobbyLayer* createLobby(nextpeer::NetworkTournamentBackend* backend);
    bool initLobby(nextpeer::NetworkTournamentBackend* backend);
    bool init(nextpeer::NetworkTournamentBackend* backend) { return initLobby(backend); }

    void selectKind(Kind kind);
    Kind getSelectedKind() const { return m_kind; }
    // Joins the chosen kind's lobby, or cancels waiting when the player waits or connects.
    void joinOrCancel();
    // Starts or ends typing the name; ending it keeps the name in the settings.
    void toggleNameEditing();
    bool isEditingName() const { return m_editing; }
    // One key while the name is edited: a letter or space appends, back deletes, enter ends.
    // False for keys it leaves alone.
    bool typeKey(engine::KeyCode code);
    // The name the other players see: the setting, or the login name when it is empty.
    static std::string shownName();
    // Cancels waiting and closes the lobby.
    void close();
    // Reads the backend's state and shows it (every frame).
    void refreshStatus();
    void updateScreenSize();
    void updateStyle() override;

    LabelButton* getClassicButton() const { return m_card.getClassicButton(); }
    LabelButton* getSurvivalButton() const { return m_card.getSurvivalButton(); }
    LabelButton* getNameButton() const { return m_nameButton; }
    LabelButton* getJoinButton() const { return m_joinButton; }
    LabelButton* getBackButton() const { return m_card.getBackButton(); }
    ColorLabel* getStatusLabel() const { return m_status; }
    const TournamentRankingLines& getRanking() const { return m_ranking; }
    // Shows `ranking` under the buttons (refreshStatus does when the backend has a new one).
    void showRanking(const nextpeer::NetworkTournamentBackend::Ranking& ranking);

    bool cancelByKey() override;
    bool confirmByKey() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "NetworkLobbyLayer"; }

private:
    void layout();
    void updateKindLook();
    void updateNameText();
    // Shows the backend's ranking when it is new; true when it changed the lines.
    bool refreshRanking();
    std::string kindId() const;

    nextpeer::NetworkTournamentBackend* m_backend = nullptr;  // weak: kept by the bridge for the process
    Kind m_kind = Kind::CLASSIC;
    bool m_editing = false;
    std::string m_name;  // what the name button shows and the editor changes; never empty
    // The phase the last refresh saw, so a tournament that starts closes the lobby once.
    nextpeer::NetworkTournamentBackend::Phase m_phase = nextpeer::NetworkTournamentBackend::Phase::Offline;
    std::string m_statusText;          // what the status line shows
    TournamentLobbyCard m_card;        // the shade, panel, title, kind and back buttons
    TournamentRankingLines m_ranking;  // the server's ranking of the last tournament played
    int m_rankingGeneration = 0;       // of the ranking shown; 0: none (the title stays empty)
    nextpeer::NetworkTournamentBackend::Ranking m_shownRanking;  // made again in a new style
    ColorLabel* m_status = nullptr;                              // weak: child, z-order 2
    ColorLabel* m_server = nullptr;                              // weak: child, z-order 2
    ColorLabel* m_nameCaption = nullptr;                         // weak: child, z-order 2
    LabelButton* m_nameButton = nullptr;                         // weak: children, z-order 3
    LabelButton* m_joinButton = nullptr;
    engine::RefPtr<engine::EventListenerKeyboard> m_typing;  // the name editor's keys, while shown
};
