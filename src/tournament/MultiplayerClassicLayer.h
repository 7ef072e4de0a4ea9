#pragma once
// The classic tournament screen: a 4x4 board without 4-tiles that every player plays at once,
// the header with every player's live score, the exit button and the "Show Result" panel.
// Reaching 2048 does not stop the game; a turn that scores sends the new score; a locked board
// sends the finish value; "Show Result" reports the final score, after which the service ends
// the tournament and the main scene removes the screen. Capitulating sends the quit value,
// saves, reports the score and leaves at once.
//
// Statistics are the single-player 4x4 ones: "classic4x4"+"BestScore" (raised by a better final
// score), "classic4x4"+"MaxTile" (the best tile, always written) and "OnlineMatches" (+1 for every
// screen built).

#include <functional>
#include <string>
#include <vector>

#include "board/Playground.h"
#include "engine/math/Geometry.h"
#include "modes/BoardScreenArrangement.h"
#include "modes/BoardTwistGesture.h"
#include "modes/GameButtonsLayer.h"
#include "modes/GameOverLayer.h"
#include "multiplayer/NextpeerPlayer.h"
#include "tournament/MultiplayerLayer.h"
#include "tournament/MultiplayerUpperLayer.h"
#include "tournament/TournamentClock.h"
#include "widgets/BMLabel.h"

namespace nextpeer {
class TournamentStartData;
}

class MultiplayerClassicLayer : public MultiplayerLayer {
public:
    using Callback = std::function<void()>;

    static constexpr int kBoardSize = 4;
    static constexpr int kBoardZ = 1;
    static constexpr int kHeaderZ = 4;
    static constexpr int kBarZ = 5;
    static constexpr int kTitleZ = 9;
    static constexpr int kAlertZ = 97;
    static constexpr int kPanelZ = 99;
    static constexpr float kPanelButtonDelay = 1.f;

    static MultiplayerClassicLayer* create(nextpeer::TournamentStartData* data);
    virtual bool initWithStartData(nextpeer::TournamentStartData* data);
    using MultiplayerLayer::init;
    bool init(nextpeer::TournamentStartData* data) { return initWithStartData(data); }

    // Where capitulating leads (the main scene ends the tournament screen there).
    void setExitCallback(Callback callback) { m_exitCallback = std::move(callback); }

    // --- the screen's own operations -------------------------------------------------------------
    virtual void increaseOnlineMatches();
    virtual void gameCompleted();
    virtual void gameOver();
    virtual void endTurn();
    virtual void loadStats();
    virtual void saveStates();
    virtual void showGameOver();
    virtual void hideGameOver();
    virtual void exit();
    virtual void registerTouchCallbacks();

    // --- overrides -------------------------------------------------------------------------------
    void disableGameLayer() override;
    void enabledGameLayer() override;
    void setIncomingData(nextpeer::TournamentP2PData* data) override;
    // The header's line gives way to kServerClosingText for the rest of the tournament.
    void showServerClosing() override { m_serverClosing = true; }
    static constexpr const char* kServerClosingText = "The server is closing: this tournament ends soon";
    void startGame() override;
    void showExitAlert() override;
    void setOrientation(GAME::GameOrientation posture) override;
    void updateStyle() override;

    Playground* getPlayground() const { return m_playground; }
    MultiplayerUpperLayer* getUpperLayer() const { return m_upperLayer; }
    GameButtonsLayer* getButtonsLayer() const { return m_buttonsLayer; }
    BMLabel* getTitle() const { return m_title; }
    int getMaxTile() const { return m_maxTile; }
    int getBestScore() const { return m_bestScore; }
    const std::string& getModeWord() const { return m_modeWord; }
    const std::vector<nextpeer::NextpeerPlayer>& getPlayers() const { return m_players; }
    // "classic4x4" or "survival4x4": the single-player 4x4 keys the statistics share.
    virtual std::string getStatsKey() const { return "classic4x4"; }

    // The tournament's clock and the header's line: the rule and the time left while playing;
    // after "Show Result" how many others still play, and the time left.
    void update(float dt) override;
    const TournamentClock& getClock() const { return m_clock; }
    // What the header's line says now.
    std::string headerLine() const;

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "MultiplayerClassicLayer"; }

protected:
    void updatePositions();
    void placePortrait(float staffScale);
    // The scale the stacked screen is drawn at: the staff scale, less in a narrow or squarer window.
    float fittedPortraitScale(float staffScale) const;
    // The height, in the screen's own units, of what stands just above the board's top edge upright.
    virtual float rowAboveBoard() const { return 0.f; }
    void placeLandscape(float s);
    // A landscape posture laid out upright: the board on the left, the bar, the title and every
    // player's box in a column as wide on its right, the pair centred in the window.
    void placeSideBySide(float staffScale);
    void sendEvent(int category, int action, const std::string& label);
    static void unlockIfLocked(int achievement);
    void playKeyMove(int windowDirection) override;

    std::vector<nextpeer::NextpeerPlayer> m_players;  // the opponents, in the tournament's order
    Playground* m_playground = nullptr;               // weak: child, z-order 1
    GameButtonsLayer* m_buttonsLayer = nullptr;       // weak: child, z-order 5
    MultiplayerUpperLayer* m_upperLayer = nullptr;    // weak: child, z-order 4
    BMLabel* m_title = nullptr;                       // weak: child, z-order 9
    BoardTwistGesture m_twist;
    int m_maxTile = 0;    // best face value of the 4x4 classic statistics, raised after every turn
    int m_bestScore = 0;  // the stored best score (seconds in survival)
    std::string m_modeWord = "classic";
    BoardScreenArrangement m_arrangement;  // the window's visible origin and size, and the arrangement
    bool m_isCompleted = false;    // the final score went to the service ("Show Result" or capitulation)
    TournamentClock m_clock;       // runs from startGame
    std::string m_rule;            // the header's line while playing, before the time left
    std::string m_shownLine;       // the header's line as last set
    bool m_serverClosing = false;  // the tournament server said it is closing
    Callback m_exitCallback;
};
