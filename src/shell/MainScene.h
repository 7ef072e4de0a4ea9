#pragma once
// The one long-lived layer of the game: it owns the background, the main menu, the single-player
// game screen on the main position and the screens slid over it (ScreenStack: a tournament game, a
// challenge, the tutorial), switches between them with slides (ScreenSlides), turns everything to
// the device posture, routes the back, menu and arrow keys to the screen on top, switches styles,
// and switches all input off while a slide or a style switch runs. Tournament events reach it
// through MultiplayerManager.

#include <functional>

#include "engine/events/KeyCode.h"
#include "engine/nodes/Layer.h"
#include "menus/GameLayerNames.h"
#include "modes/GameOrientation.h"
#include "promo/AppOfADayLayer.h"
#include "shell/PromoSlot.h"
#include "shell/ScreenPosture.h"
#include "shell/ScreenSlides.h"
#include "shell/ScreenStack.h"
#include "shell/ShellKeys.h"
#include "style/Styles.h"

namespace engine {
class Scene;
}
namespace nextpeer {
class TournamentP2PData;
class TournamentStartData;
}  // namespace nextpeer
class Background;
class GameLayer;
class GameWithUndoLayer;
class MainMenu;
class MultiplayerLayer;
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

    static constexpr int kAddedLayerSlideTag = ScreenSlides::kAddedLayerSlideTag;
    static constexpr int kGameLayerSlideTag = ScreenSlides::kGameLayerSlideTag;
    static constexpr int kMenuSlideTag = ScreenSlides::kMenuSlideTag;
    static constexpr int kStyleSwitchTag = 6754;
    static constexpr float kSlideSeconds = ScreenSlides::kSlideSeconds;
    static constexpr float kSlideEaseRate = ScreenSlides::kSlideEaseRate;

    static constexpr int kBackgroundZ = -100;
    static constexpr int kGameLayerZ = 1;
    static constexpr int kAddedLayerZ = 2;
    static constexpr int kMenuZ = 99;
    static constexpr int kPromoZ = PromoSlot::kPromoZ;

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
    // The screen on top names the status; before the first game screen is set it is
    // STATUS_MULTIPLAYER.
    virtual int getStatus() const;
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

    // Tournament notifications (registered with MultiplayerManager). A start whose tournament id
    // names no game here is ignored; a start closes a lobby still shown. The end (or a
    // capitulation) takes the screen away at once and opens the tournament lobby, which shows
    // the ranking once the service has it.
    void startMultiplayerGame(nextpeer::TournamentStartData* data);
    void endMultiplayerGame(engine::Ref* ref);
    void receivedDataForMultipplayerGame(nextpeer::TournamentP2PData* data);
    // The tournament server is closing: the tournament screen says so.
    void serverClosing();
    void endChallengeGame();
    // The tutorial slides in from the left over the single-player screen, which waits disabled
    // underneath; ending it slides the same screen back, its board, score and turns untouched.
    void startTutorial();
    // The first start: the tutorial is in place at once, with no slide.
    void startTutorialDirectly();
    // Slides in the challenge screen of level `name` (a HIGHSCORE_NAME value) over the game.
    void startHighscoreChallengeGame(int name);
    RootGameLayer* getChallengeLayer() const { return m_screens.find(ScreenStack::Kind::CHALLENGE); }
    RootGameLayer* getMultiplayerLayer() const { return m_screens.find(ScreenStack::Kind::TOURNAMENT); }
    void endTutorial();
    TutorialLayer* getTutorialLayer() const;
    const ScreenStack& getScreens() const { return m_screens; }

    void setOrientation(GAME::GameOrientation orientation);
    void updateOrientation() { setOrientation(m_realGameOrientation); }
    // From the host (any thread): the posture reaches the main layer on the game thread, at the
    // next frame step. Values outside 0..3 only re-apply the last reported posture.
    static void setDeviceOrientation(int orientation) { ScreenPosture::holdReported(orientation); }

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
    void enableTouches() { ScreenSlides::setInputEnabled(true); }
    void disableTouches() { ScreenSlides::setInputEnabled(false); }
    bool isTouchEnabled() const { return ScreenSlides::isInputEnabled(); }

    void showBanner();
    void hideBanner();
    void showNativeBanner() { showBanner(); }
    void hideNativeBanner() { hideBanner(); }
    void createNativeBanner() {}
    // Offers the promo of the day: a promo layer at z 100 that shows itself when it is ready.
    // Without a promotion server configured nothing is requested and nothing is added.
    void tryToShowAppOfADayAd();
    // The promo layer's status callback: ready → show it; closed or failed → remove it.
    void appOfADayUpdateStatus(APP_OF_A_DAY_STATUS status) { m_promo.onStatus(status); }
    AppOfADayLayer* getPromoLayer() const { return m_promo.layer(); }

    // Ends the engine: the program quits (after saving, as going to the background does).
    void exitGame();

    GameLayer* getGameLayer() const { return m_gameLayer; }
    MainMenu* getMenu() const { return m_menu; }
    Background* getBackground() const { return m_background; }
    const engine::Rect& getMainPosition() const { return m_mainPosition; }

    void onEnter() override;
    void onExit() override;
    void onKeyReleased(engine::KeyCode code) { ShellKeys::press(*this, code); }
    void onShortcutKeyReleased(engine::KeyCode code) { ShellKeys::pressShortcut(*this, code); }
    const char* getDescription() const override { return "MainScene"; }

private:
    // A game screen made while an added screen is shown stays hidden (and under the tutorial
    // disabled) until that screen leaves.
    void keepGameUnderTheAddedScreen();
    // A new background for the main position in place of the old one; false when it cannot be made.
    bool replaceBackground();
    // What the slides move now.
    ScreenSlides::Stage stage() const;
    // Puts `screen` (already a child) on top and slides it in; `done` runs once it is in place.
    void enterScreen(ScreenStack::Screen screen, Callback done, bool fromRight);
    void applyPendingDeviceOrientation();
    // The posture the menu, the tutorial and the challenge screen are drawn in: the applied one,
    // or its portrait turn when a landscape posture is laid out upright in this window.
    GAME::GameOrientation getScreensOrientation() const;
    // A new tutorial added over the main position (any earlier one removed); null when it cannot
    // be made.
    TutorialLayer* addTutorialLayer();

    engine::Rect m_mainPosition;
    // Weak pointers to children; cleared or overwritten when the child is removed or replaced.
    GameLayer* m_gameLayer = nullptr;
    GameWithUndoLayer* m_undoLayer = nullptr;  // m_gameLayer when its mode has undo, else null
    Background* m_background = nullptr;
    MainMenu* m_menu = nullptr;
    ScreenStack m_screens;  // the screens over the main position, top last
    PromoSlot m_promo;      // the promo of the day, while it is offered
    GAME::GameOrientation m_realGameOrientation = GAME::GO_PORTRAIT;  // last reported by the device
    GAME::GameOrientation m_gameOrientation = GAME::GO_PORTRAIT;      // applied on screen
    bool m_hasGameLayer = false;  // a game screen was set once: the status is STATUS_MAIN under no screen
    GAME::GameLayerNames m_currentGameLayerName = GAME::CLASSIC_4X4;
};
