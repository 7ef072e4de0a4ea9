/*
 * Builds the ground the menu tests stand on. SetUp runs a scene, creates the real MainMenu and
 * gives it callbacks that write into the fixture's own vectors and counters; a test then drives
 * the menu through its toggles and buttons and compares those records. When the menu asks for
 * another game screen, the callback swaps in a new FakeGameLayer and hands it back to the menu.
 * The director's loop is stepped by frames(), so work the menu puts off can be checked before and
 * after it runs.
 */
#pragma once
// A running scene with the main menu over a stand-in game screen that records what the menu asks
// of it, on the generated assets with a temporary writable folder (once per test program, so the
// process-wide store and settings live there). Host calls (toasts, analytics) and played sounds
// are recorded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/HostBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/MenuItemSprite.h"
#include "engine/nodes/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "menus/MainMenu.h"
#include "modes/GameLayer.h"
#include "persistence/GlobalSettings.h"
#include "persistence/SaveController.h"
#include "style/StyleManager.h"
#include "support/GameAssets.h"
#include "widgets/LabelButton.h"
#include "widgets/MenuToggle.h"

namespace menus_testing {

inline constexpr float kFrame = 1.f / 60.f;
inline const engine::Size kWindow{640.f, 900.f};

// A game screen that only records: its board sits where the test says.
class FakeGameLayer final : public GameLayer {
public:
    static FakeGameLayer* create(int name) {
        FakeGameLayer* layer = engine::makeAutoreleased<FakeGameLayer>();
        // Set after the object is built, so code that runs during construction still sees m_name
        // as -1.
        if (layer != nullptr)
            layer->m_name = name;
        return layer;
    }
    bool init() override {
        if (!GameLayer::init())
            return false;
        m_isGameLayerEnabled = true;
        return true;
    }
    engine::Rect getMainPlaygroundRect() override { return boardRect; }
    float getMainPlaygroundScale() override { return boardScale; }
    void updatePlaygroundSettings() override { ++settingsUpdates; }
    void showExit() override { ++exitQuestions; }
    // Finds the alert by the tag showAlert() gave it. The layer is not enabled again here,
    // although showAlert() disabled it.
    void removeAlerts() override {
        ++alertsRemoved;
        removeChildByTag(kAlertTag);
    }
    void showAlert() {
        engine::Node* alert = engine::Node::create();
        addChild(alert, 97, kAlertTag);
        disableGameLayer();
    }

    int m_name = -1;
    // Centred in kWindow: 640 / 2 = 320 and 900 / 2 = 450, which leaves 40 free at the sides and
    // 170 above and below.
    engine::Rect boardRect{320.f, 450.f, 560.f, 560.f};  // origin = the board's centre
    float boardScale = 1.f;
    int settingsUpdates = 0;
    int exitQuestions = 0;
    int alertsRemoved = 0;
};

// A derived class with its own SetUp must call this one first, because menu, game and the scene
// are null until then.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        engine::Director::getInstance()->setFrameSize(kWindow);
        StyleManager::getInstance()->setStyle(Styles::DAY);
        auto& bridge = host::HostBridge::getInstance();
        // The bridge is shared by the process and these callbacks capture this fixture, so
        // TearDown has to clear them before the fixture is gone.
        bridge.registerMethod("showMessage", host::HostBridge::kOneText,
                              [this](const std::vector<std::string>& t) { toasts.push_back(t.at(0)); });
        bridge.registerMethod("googleAnalyticEvent", host::HostBridge::kThreeTexts,
                              [this](const std::vector<std::string>& t) { events.push_back(t.at(2)); });
        settings()->setSoundsEnabeld(false);

        m_scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(m_scene);
        // The callback ends in setGameLayer(), which uses `menu`. That pointer is null until
        // createMenu() returns, so the first screen is set by hand at the end of SetUp.
        menu = MainMenu::createMenu([this](GAME::GameLayerNames name) { setGameLayer(name); });
        ASSERT_NE(menu, nullptr);
        MenuSceneHooks hooks;
        hooks.showNativeBanner = [this] { ++bannersShown; };
        hooks.hideNativeBanner = [this] { ++bannersHidden; };
        // The hooks read the fields when they are called, so a test can change the posture after
        // SetUp.
        hooks.getGameOrientation = [this] { return orientation; };
        hooks.getRealGameOrientation = [this] { return devicePosture; };
        hooks.setOrientation = [this](GAME::GameOrientation o) { appliedPostures.push_back(o); };
        hooks.updateOrientation = [this] { ++postureFollows; };
        menu->setSceneHooks(hooks);
        menu->setControlStyleCallback([this](Styles::names style) { styles.push_back(style); });
        m_scene->addChild(menu, 99);
        // Leaves one entry in loadedNames; tests that compare the list clear it first.
        setGameLayer(GAME::CLASSIC_4X4);
        frames(1);
    }
    void TearDown() override {
        // A test may end with a mode switch pending and the input off. The dispatcher is reached
        // through the director, so this comes before the director is destroyed.
        engine::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        engine::Director::destroyInstance();
        host::HostBridge::getInstance().clear();
        engine::AudioEngine::setInstance(nullptr);
    }

    // What the main scene does for the menu's game-layer callback.
    void setGameLayer(GAME::GameLayerNames name) {
        loadedNames.push_back(name);
        // The scene holds the old screen, so `game` may dangle after the removal and is replaced
        // at once.
        if (game != nullptr)
            game->removeFromParent();
        game = FakeGameLayer::create(name);
        m_scene->addChild(game, 1);
        menu->setGameLayer(game);
    }

    static SaveController* store() { return SaveController::getInstance(); }
    static std::shared_ptr<GlobalSettings> settings() { return GlobalSettings::getInstance(); }
    static void press(LabelButton* button) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(button, nullptr);
        button->getMenuItem()->activate();
    }
    // The player presses the toggle until it shows `index`.
    static void choose(MenuToggle* toggle, int index) {
        ASSERT_NE(toggle, nullptr);
        // Real presses, so the toggle's callback can run for the options passed on the way. The
        // guard allows one full round, and an index that does not exist then fails below instead
        // of looping for ever.
        for (int guard = 0; guard < toggle->getItemsCount() && toggle->getSelecteedIndex() != index; ++guard)
            toggle->switchItem(nullptr);
        ASSERT_EQ(toggle->getSelecteedIndex(), index);
    }
    static int clicks() {
        auto* audio = dynamic_cast<engine::SilentAudioEngine*>(&engine::AudioEngine::getInstance());
        // -1 means the engine keeps no record of effects. Tests compare two calls, so they look at
        // the difference and not at the total.
        if (audio == nullptr)
            return -1;
        int count = 0;
        for (const std::string& file : audio->playedEffects())
            if (file.find("menuSound") != std::string::npos)
                ++count;
        return count;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->mainLoop(kFrame);
    }

    engine::Scene* m_scene = nullptr;  // weak: the director runs it
    MainMenu* menu = nullptr;          // weak: the scene retains it
    FakeGameLayer* game = nullptr;     // weak: the scene retains it
    std::vector<int> loadedNames;
    std::vector<std::string> toasts;
    std::vector<std::string> events;  // analytics labels
    std::vector<Styles::names> styles;
    std::vector<GAME::GameOrientation> appliedPostures;
    GAME::GameOrientation orientation = GAME::GO_PORTRAIT;
    GAME::GameOrientation devicePosture = GAME::GO_PORTRAIT;
    int bannersShown = 0;
    int bannersHidden = 0;
    int postureFollows = 0;
};

}  // namespace menus_testing
