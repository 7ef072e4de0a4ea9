#pragma once
// The main menu: an overlay on the board of the current single-player game, a panel of the
// board's place and scale showing one page at a time (the root page, or Modes, Settings,
// Statistics or Challenges, made when opened and destroyed when left). While it shows, the game layer is
// disabled; closing it re-enables the game and hands it the changed settings. Opening it and
// changing pages are save points of the settings.
//
// While shown it holds the keyboard's focus (its page's buttons and toggles).

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Focusable.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "menus/GameLayerNames.h"
#include "menus/MenuSceneHooks.h"
#include "modes/GameOrientation.h"
#include "style/Styles.h"
#include "style/TextureStyles.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine
class GameLayer;
class MMChallenges;
class MMLayer;
class MMMain;
class MMModes;
class MMSettings;
class MMStatistics;

class MainMenu final : public engine::Layer, public engine::FocusGroup {
public:
    using StyleCallback = std::function<void(Styles::names)>;
    using GameLayerCallback = std::function<void(GAME::GameLayerNames)>;

    // Child z-orders.
    static constexpr int kPanelZ = 1;
    static constexpr int kMainPageZ = 2;
    static constexpr int kSettingsZ = 3;
    static constexpr int kChallengesZ = 4;
    static constexpr int kStatisticsZ = 5;
    static constexpr int kModesZ = 6;

    // The menu, hidden. `gameLayerCallback` replaces the game layer (the main scene's setGameLayer,
    // which calls setGameLayer back).
    static MainMenu* createMenu(GameLayerCallback gameLayerCallback);
    using engine::Layer::init;
    bool init(GameLayerCallback gameLayerCallback);

    void setControlStyleCallback(StyleCallback callback);
    // Weak: the main scene calls it again whenever it replaces or removes the layer.
    void setGameLayer(GameLayer* layer) { m_gameLayer = layer; }
    GameLayer* getGameLayer() const { return m_gameLayer; }
    void setSceneHooks(MenuSceneHooks hooks) { m_hooks = std::move(hooks); }

    void loadGameLayer(GAME::GameLayerNames name);
    void loadLastGameMode();
    void loadSettings();
    void updateGameLayerSettings();

    void openMenu();
    void closeMenu();
    void openCloseMenu();
    void goBack();
    void openModes();
    void openMultiplayer();
    void openChallenges();

    void showMainMenu(engine::Ref* sender);
    void showMultiplayer(engine::Ref* sender);
    void showChallenges(engine::Ref* sender);
    void showStatistics(engine::Ref* sender);
    void showModes(engine::Ref* sender);
    void showSettings(engine::Ref* sender);
    void showAchievements(engine::Ref* sender);
    void showLeaderbords(engine::Ref* sender);

    void hideAllMenuLayers();
    void removeLayers();
    void updateChallengesLayer();

    void setOrientation(GAME::GameOrientation orientation);
    // The first flag has no effect; with `followBoard` the panel takes the board's place and scale.
    void updateScale(bool, bool followBoard);
    void updateScaleFull() { updateScale(false, true); }
    void updateStyle() override;
    void setVisible(bool visible) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch*, engine::Event*) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    void onEnter() override;
    void onExit() override;

    engine::Sprite* getPanel() const { return m_panel; }
    MMMain* getMainPage() const { return m_mainPage; }
    MMModes* getModesPage() const { return m_modesPage; }
    MMSettings* getSettingsPage() const { return m_settingsPage; }
    MMStatistics* getStatisticsPage() const { return m_statisticsPage; }
    MMChallenges* getChallengesPage() const { return m_challengesPage; }
    const std::vector<engine::RefPtr<MMLayer>>& getPages() const { return m_pages; }

    const char* getDescription() const override { return "MainMenu"; }

private:
    // Adds a secondary page: panel size, back to the root page, the panel's rotation, then a rescale.
    void addSecondaryPage(MMLayer* page, int z);
    // Makes the page on first use (`setup` before it is added, `added` after), then shows it.
    template <class Page, class Setup, class Added = void (*)(Page&)>
    void openPage(
        Page*& slot, int z, const char* event, Setup setup, Added added = [](Page&) {});
    void removePage(MMLayer* page);
    static void sendMenuEvent(const char* label);

    StyleCallback m_styleCallback;
    bool m_isStyleCallback = false;
    GameLayerCallback m_gameLayerCallback;
    TEXTURES::TextureName m_panelStyle = TEXTURES::PANEL_BACKGROUND;
    engine::Sprite* m_panel = nullptr;             // weak: child at kPanelZ
    std::vector<engine::RefPtr<MMLayer>> m_pages;  // every page that exists now, the root page first
    GameLayer* m_gameLayer = nullptr;              // weak: owned by the main scene
    // Weak: children of the menu and members of m_pages while they exist; null when not made.
    MMMain* m_mainPage = nullptr;
    MMModes* m_modesPage = nullptr;
    MMSettings* m_settingsPage = nullptr;
    MMStatistics* m_statisticsPage = nullptr;
    MMChallenges* m_challengesPage = nullptr;  // weak: a listed page while it exists
    MenuSceneHooks m_hooks;
};
