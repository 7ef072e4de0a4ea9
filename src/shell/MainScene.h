#pragma once
// The one long-lived layer of the game: it owns the background, the main menu, the single-player
// game screen on the main position and at most one screen slid over it, switches between them
// with slides, turns everything to the device posture, routes the back, menu and arrow keys to
// whatever screen its status names, switches styles, and switches all input off while a slide or
// a style switch runs.
//
// Screens that are not part of this build (the tournament games) are simply never shown: their
// entry points do nothing and say so in the log.

#include <functional>

#include "engine/events/KeyCode.h"
#include "engine/nodes/Layer.h"
#include "menus/GameLayerNames.h"
#include "modes/GameOrientation.h"
#include "promo/AppOfADayLayer.h"
#include "style/Styles.h"

namespace engine {
class Scene;
}
class Background;
class GameLayer;
class MainMenu;
class RootGameLayer;
class TutorialLayer;

class MainScene final : public engine::Layer {
public:
    enum Status : int {
        STATUS_MULTIPLAYER = 0,  // a tournament screen is shown
        STATUS_CHALLENGE = 1,
        STATUS_MAIN = 2,  // the single-player screen and the menu
        STATUS_TUTORIAL = 3,
    };

    static constexpr int kAddedLayerSlideTag = 888;
    static constexpr int kGameLayerSlideTag = 777;
    static constexpr int kMenuSlideTag = 555;
    static constexpr int kStyleSwitchTag = 6754;
    static constexpr float kSlideSeconds = 0.4f;
    static constexpr float kSlideEaseRate = 2.f;

    static constexpr int kBackgroundZ = -100;
    static constexpr int kGameLayerZ = 1;
    static constexpr int kAddedLayerZ = 2;
    static constexpr int kMenuZ = 99;
    static constexpr int kPromoZ = 100;

    using Callback = std::function<void()>;

    // The process's scene holding the main layer; both are made on the first call and live until
    // the process ends.
    static engine::Scene* getInstance();
    static MainScene* getMainLayer();
    // A main layer of its own (tests); the window must have its size.
    static MainScene* create();
    bool init() override;
    ~MainScene() override;

    virtual GAME::GameOrientation getRealGameOrientation() const { return m_realGameOrientation; }
    virtual void setRealGameOrientation(GAME::GameOrientation o) { m_realGameOrientation = o; }
    virtual GAME::GameOrientation getGameOrientation() const { return m_gameOrientation; }
    virtual int getStatus() const { return m_status; }
    virtual GAME::GameLayerNames getCurrentGameLayerName() const { return m_currentGameLayerName; }

    // Any value outside the eight screens shows Classic 4x4.
    void setGameLayer(GAME::GameLayerNames name);
    void saveGameLayer();

    // Slides `layer` (already a child) onto the main position while the game screen and the menu
    // slide away; input is off until it arrives, then `done` runs.
    void pushAddedGameLayer(RootGameLayer* layer, Callback done, bool fromRight);
    // The reverse; the layer removes itself when it has left. Popping a layer whose push still
    // runs ends both at once.
    void popAddedGameLayer(RootGameLayer* layer, Callback done, bool toRight, bool menuVisible);
    void removeGameLayerOnMainPosition(bool);

    // Tournament notifications. No tournament screen exists in this build, so a start is ignored.
    void startMultiplayerGame(engine::Ref* data);
    void endMultiplayerGame(engine::Ref* ref);
    void receivedDataForMultipplayerGame(engine::Ref* data);
    void endChallengeGame();
    // The tutorial slides in from the left over the single-player screen, which waits disabled
    // underneath; ending it slides the same screen back, its board, score and turns untouched.
    void startTutorial();
    // The first start: the tutorial is in place at once, with no slide.
    void startTutorialDirectly();
    // Slides in the challenge screen of level `name` (a HIGHSCORE_NAME value) over the game.
    void startHighscoreChallengeGame(int name);
    RootGameLayer* getChallengeLayer() const { return m_challengeLayer; }
    RootGameLayer* getMultiplayerLayer() const { return m_multiplayerLayer; }
    void endTutorial();
    TutorialLayer* getTutorialLayer() const { return m_tutorialLayer; }

    void setOrientation(GAME::GameOrientation orientation);
    void updateOrientation();
    // From the host (any thread): the posture reaches the main layer on the game thread, at the
    // next frame step. Values outside 0..3 only re-apply the last reported posture.
    static void setDeviceOrientation(int orientation);

    void keyMenuClick();
    void keyBackClick();
    void keyMoveUp();
    void keyMoveDown();
    void keyMoveLeft();
    void keyMoveRight();
    void keyUndo();

    // The window changed size: the main position, the background and the game screen (laid out
    // for the window when it is made) are made again for the new size, the game and the shown
    // menu page kept. Nothing happens when the visible area did not change.
    void updateScreenSize();

    void setStyle(Styles::names style);

    // The whole engine's event dispatcher: touches and keys alike.
    void enableTouches();
    void disableTouches();
    bool isTouchEnabled() const;

    void showBanner();
    void hideBanner();
    void showNativeBanner();
    void hideNativeBanner();
    void createNativeBanner() {}
    // Offers the promo of the day: a promo layer at z 100 that shows itself when it is ready.
    // Without a promotion server configured nothing is requested and nothing is added.
    void tryToShowAppOfADayAd();
    // The promo layer's status callback: ready → show it; closed or failed → remove it.
    void appOfADayUpdateStatus(APP_OF_A_DAY_STATUS status);
    AppOfADayLayer* getPromoLayer() const { return m_promoLayer; }

    // Ends the engine: the program quits (after saving, as going to the background does).
    void exitGame();

    GameLayer* getGameLayer() const { return m_gameLayer; }
    MainMenu* getMenu() const { return m_menu; }
    Background* getBackground() const { return m_background; }
    const engine::Rect& getMainPosition() const { return m_mainPosition; }

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(engine::KeyCode code);
    void onShortcutKeyReleased(engine::KeyCode code);
    const char* getDescription() const override { return "MainScene"; }

private:
    // The screen shown for `name`, or null when it cannot be made.
    GameLayer* createGameLayer(GAME::GameLayerNames name);
    // The layer that the keys and moves go to in the current status; null when none is shown.
    RootGameLayer* getActiveLayer() const;
    void applyPendingDeviceOrientation();
    // The posture the menu, the tutorial and the challenge screen are drawn in: the applied one,
    // or its portrait turn when a landscape posture is laid out upright in this window.
    GAME::GameOrientation getScreensOrientation() const;
    // A new tutorial added over the main position (any earlier one removed); null when it cannot
    // be made.
    TutorialLayer* addTutorialLayer();
    // The back and menu keys on a challenge: its leave question, or closing what covers its board.
    void showChallengeExitAlert();
    void showMultiplayerExitAlert();

    engine::Rect m_mainPosition;
    // Weak pointers to children; cleared or overwritten when the child is removed or replaced.
    GameLayer* m_gameLayer = nullptr;
    Background* m_background = nullptr;
    MainMenu* m_menu = nullptr;
    RootGameLayer* m_multiplayerLayer = nullptr;
    RootGameLayer* m_challengeLayer = nullptr;
    TutorialLayer* m_tutorialLayer = nullptr;
    AppOfADayLayer* m_promoLayer = nullptr;  // weak: child at z 100 from creation until it ends
    GAME::GameOrientation m_realGameOrientation = GAME::GO_PORTRAIT;  // last reported by the device
    GAME::GameOrientation m_gameOrientation = GAME::GO_PORTRAIT;      // applied on screen
    int m_status = STATUS_MULTIPLAYER;  // STATUS_MAIN once the first game screen is set
    GAME::GameLayerNames m_currentGameLayerName = GAME::CLASSIC_4X4;
};
