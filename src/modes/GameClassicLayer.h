#pragma once
// The classic single-player game screen and the base of the practice, X-Tile and survival screens.
// It owns the board, the score header, the button bar, the "RESTART" button, the game-over panel
// and the zoom buttons; it scores finished turns, records wins and achievements, shows the won,
// restart and leave alerts and the panel, and keeps its state under its mode key so that an
// unfinished game survives a restart of the app. Its layout per posture, its zoom and the
// two-finger twist of the board are parts it composes (GameScreenLayout, GameScreenZoom,
// BoardTwistGesture).
//
// Stored values under the key K: K+"Score", K+"BestScore", K+"MaxTile" (int), K+"Rotation"
// (float, the board's turn in degrees), the board file of K (the newest turn only) and the shared
// "GamesWon4x4" / "GamesWon5x5" counters. A game with no turn yet saves an empty board file.

#include <functional>
#include <string>
#include <vector>

#include "board/Playground.h"
#include "engine/base/RefPtr.h"
#include "engine/events/Touch.h"
#include "modes/BoardTwistGesture.h"
#include "modes/GameButtonsLayer.h"
#include "modes/GameLayer.h"
#include "modes/GameOverLayer.h"
#include "modes/GameScreenLayout.h"
#include "modes/GameScreenZoom.h"
#include "modes/GameUpperLayer.h"
#include "services/GameServices.h"
#include "style/StringNames.h"
#include "widgets/LabelButton.h"
#include "widgets/SpriteButton.h"

class SaveController;

class GameClassicLayer : public GameLayer {
public:
    static constexpr int kZoomActionTag = GameScreenZoom::kActionTag;
    static constexpr float kZoomDuration = GameScreenZoom::kDuration;
    static constexpr int kWonAlertZOrder = 100;
    static constexpr int kRestartAlertZOrder = 98;
    static constexpr int kExitAlertZOrder = 100;
    static constexpr int kPanelZOrder = 99;

    static GameClassicLayer* createLayer(int rows, int columns, const char* key);
    static GameClassicLayer* createLayer(int rows, int columns);
    virtual bool initLayer(int rows, int columns);
    virtual bool initLayer(int rows, int columns, const char* key);
    bool init(int rows, int columns) { return initLayer(rows, columns); }
    bool init(int rows, int columns, const char* key) { return initLayer(rows, columns, key); }

    // --- the screen's own operations -------------------------------------------------------------
    virtual void loadStats();
    virtual void savePlayground();
    // Saves the board before its first move: its starting tiles, which load with nothing to undo.
    void saveStartingBoard();
    virtual void newTurnEnded();
    virtual void restart();
    virtual void restartClicked();
    virtual void tryAgain();
    virtual void gameOver();
    virtual void gameWon();
    virtual void createResizeButtons();
    virtual void updateResizeButtonsPositions();
    virtual void registerTouchCallbacks();
    virtual void updatePositions();
    virtual void tryToResize(engine::Ref* sender);
    virtual void resizeWithAnimation(float duration, float scale, engine::Size boardSize);

    void showRestartAlert();
    void showGameOver();
    void hideGameOver();
    void createGameOverLayer();
    void increaseGameWonCount();
    void setModeLabelName(LOCALITYC::StringName name);
    void setModeDescriptionLabelName(LOCALITYC::StringName name);

    void facebookAction(engine::Ref* sender);
    void shareAction(engine::Ref* sender);
    void rateAction(engine::Ref* sender);
    void appOfADayAction(engine::Ref* sender);
    void multiplayerAction(engine::Ref* sender);

    // Where "Yeah" in the leave alert goes; the main scene sets it (the default ends the director).
    void setExitCallback(Callback callback) { m_exitCallback = std::move(callback); }

    // --- overrides -------------------------------------------------------------------------------
    void disableGameLayer() override;
    void enabledGameLayer() override;
    void updateStyle() override;
    void setOrientation(GAME::GameOrientation orientation) override;
    void showTutorial() override;
    void showExit() override;
    void saveStates() override;
    engine::Rect getMainPlaygroundRect() override;
    float getMainPlaygroundScale() override;
    void updatePlaygroundSettings() override;

    Playground* getPlayground() const { return m_playground; }
    GameUpperLayer* getUpperLayer() const { return m_upperLayer; }
    GameButtonsLayer* getButtonsLayer() const { return m_buttonsLayer; }
    LabelButton* getRestartButton() const { return m_restartButton; }
    const std::vector<engine::RefPtr<SpriteButton>>& getResizeButtons() const { return m_zoom.getButtons(); }
    int getMaxTile() const { return m_maxTile; }
    bool getIsGestureActive() const { return m_twist.isGestureActive(); }

    void onEnter() override;
    void onExit() override;
    const char* getDescription() const override { return "GameClassicLayer"; }

protected:
    void placeAlert(engine::Node* alert, int z);
    // Takes the mode key, turns saving and the twist on, lays out and loads the saved game.
    void startSavedGame(const char* key);
    // Closes an open alert or gives the board back from the panel; false when nothing covered it.
    bool uncoverBoard();
    // A mode's own item (timer, undo button) of unscaled size `item` sits above the board's top-right
    // corner upright and beside the board's far end from the restart button in landscape.
    // Turns, places and scales the item for the current posture; nothing in other postures.
    void placeCornerItem(engine::Node* item, engine::Size itemSize);
    // Moves and scales the item along with a zoom of the board to `scale` and `boardSize`.
    void zoomCornerItem(engine::Node* item, engine::Size itemSize, float duration, float scale,
                        engine::Size boardSize);
    // Plays an arrow key's slide, or reports a board that has no move left.
    void playKeyMove(int windowDirection) override;
    // Unlocks the achievement unless the game service already has it.
    static void unlockIfLocked(GAME_SERVICES::Achievements achievement);
    bool isFourByFour() const;
    std::string analyticsKey() const;
    void sendEvent(int category, int action, const std::string& label);

    GameScreenLayout m_layout;  // places the board, restart button, bar, header and panel
    GameScreenZoom m_zoom;      // the zoom buttons and the zoom between the scale steps
    BoardTwistGesture m_twist;  // the two-finger quarter turn (screens with a key)
    // Best face value of the mode over all its games: 0 until a turn ends on a fresh install, raised
    // only when a turn ends or a game is lost; a restart does not lower it.
    int m_maxTile = 0;
    SaveController* m_saveController = nullptr;  // the process store (lives until the process ends)
    Playground* m_playground = nullptr;          // weak: child, z-order 1
    GameUpperLayer* m_upperLayer = nullptr;      // weak: child, z-order 3
    GameButtonsLayer* m_buttonsLayer = nullptr;  // weak: child, z-order 2
    LabelButton* m_restartButton = nullptr;      // weak: child, z-order 4
    Callback m_exitCallback;
};
