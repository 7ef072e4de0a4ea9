#pragma once
// The screen that plays one highscore level: a 4x4 board spawning only 2-tiles, a header with the
// level's title, the moves left and the score, a "RESTART" button and an exit button. Each turn
// that moves something costs a move; the last moves blink the board. When the moves run out or
// the board locks, the panel shows the mark's stars, the result goes into the settings and the
// player can retry, go on to the next level or go back to the list.

#include <functional>
#include <string>

#include "board/Playground.h"
#include "challenges/ChallengeLayer.h"
#include "challenges/ChallengeLevels.h"
#include "challenges/ChallengeUpperLayer.h"
#include "modes/BoardScreenArrangement.h"
#include "modes/BoardTwistGesture.h"
#include "modes/GameButtonsLayer.h"
#include "modes/GameOverLayerWithStars.h"
#include "widgets/BMLabel.h"
#include "widgets/LabelButton.h"

class ChallengeHighscoreLayer final : public ChallengeLayer {
public:
    static constexpr int kAlertZOrder = 99;
    static constexpr int kPanelZOrder = 99;
    static constexpr float kBlinkSeconds = 0.9f;
    // The turn that leaves fewer moves than this blinks the board.
    static constexpr unsigned kBlinkBelowMoves = 5;

    static ChallengeHighscoreLayer* create(const CHALLENGES::HighscoreSettings& settings);
    bool initWithSettings(const CHALLENGES::HighscoreSettings& settings);
    bool init(const CHALLENGES::HighscoreSettings& settings) { return initWithSettings(settings); }

    void loadSettings();
    int getMark() const;
    void endTurn();
    void gameOver();
    void nextLevel();
    void restart() override;
    void tryAgain();
    void restartClicked();
    void exit();
    void exitFromGameOver(engine::Ref* sender);
    void showRestartAlert();
    void showExitAlert() override;

    void createGameOver();
    void createRestartButton();
    void createUpperLayer();
    void createButtonsLayer();
    void createGameTitle();
    void registerTouchCallbacks();
    void updatePositions();

    void disableGameLayer() override;
    void enabledGameLayer() override;
    void setOrientation(GAME::GameOrientation orientation) override;
    void updateStyle() override;

    // Where leaving goes (the main scene's end of the challenge); the default does nothing.
    void setExitCallback(std::function<void()> callback) { m_exitCallback = std::move(callback); }

    const CHALLENGES::HighscoreSettings& getSettings() const { return m_settings; }
    Playground* getPlayground() const { return m_playground; }
    ChallengeUpperLayer* getUpperLayer() const { return m_upperLayer; }
    GameButtonsLayer* getButtonsLayer() const { return m_buttonsLayer; }
    LabelButton* getRestartButton() const { return m_restartButton; }
    GameOverLayerWithStars* getGameOverPanel() const { return m_panel; }
    BMLabel* getTitleLabel() const { return m_title; }
    bool getIsGestureActive() const { return m_twist.isGestureActive(); }

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "ChallengeHighscoreLayer"; }

private:
    void playKeyMove(int windowDirection) override;
    void placeAlert(engine::Node* alert);
    void placePortrait(float scale);
    void placeLandscape(float scale);
    // A landscape posture drawn upright: the board on the left, the bar, title, header and restart
    // button in a column beside it, the pair centred and scaled down to fit the window.
    void placeSideBySide(float scale);
    static void sendEvent(int category, int action, const std::string& label);

    BoardScreenArrangement m_arrangement;      // the window, taken once at creation, and the arrangement
    CHALLENGES::HighscoreSettings m_settings;  // the level being played
    BoardTwistGesture m_twist;                 // the two-finger quarter turn of the board
    std::function<void()> m_exitCallback;
    Playground* m_playground = nullptr;           // weak: child, z-order 1
    GameButtonsLayer* m_buttonsLayer = nullptr;   // weak: child, z-order 7
    GameOverLayerWithStars* m_panel = nullptr;    // weak: child, z-order 99 (also the base's panel slot)
    ChallengeUpperLayer* m_upperLayer = nullptr;  // weak: child, z-order 4
    LabelButton* m_restartButton = nullptr;       // weak: child, z-order 4
    BMLabel* m_title = nullptr;                   // weak: child, z-order 6
};
