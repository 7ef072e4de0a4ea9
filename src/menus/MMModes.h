#pragma once
// The Modes page: a mode toggle and a board-size toggle whose every change replaces the game
// layer under the menu at once and is remembered as "lastGamelayer", the chosen mode's description,
// and a row of lower buttons.

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "menus/GameLayerNames.h"
#include "menus/MMLayer.h"
#include "menus/MenuSceneHooks.h"
#include "style/StringNames.h"
#include "widgets/BMLabelBox.h"
#include "widgets/LabelButton.h"
#include "widgets/MenuToggle.h"

class MMModes final : public MMLayer {
public:
    using LoadModeCallback = std::function<void(GAME::GameLayerNames)>;

    // Tag of the pending game-layer switch: a newer choice replaces a pending one.
    static constexpr int kSwitchActionTag = 6754;
    static constexpr int kModeCount = 4;
    static constexpr int kSizeCount = 2;

    static MMModes* createMenuLayer(const engine::Size& size);
    using MMLayer::init;
    bool init(const engine::Size& size) { return initMenuLayer(size); }

    void setLoadModeCallback(LoadModeCallback callback) { m_loadModeCallback = std::move(callback); }
    // The input switch used while the game layer is replaced.
    void setSceneHooks(MenuSceneHooks hooks) { m_hooks = std::move(hooks); }
    // A button in the lower row; the row is laid out again across the page width.
    void addLowerButton(LOCALITYC::StringName text, std::function<void(engine::Ref*)> action);

    // Names 1..7 select mode name % 4 and size name / 4; any other value selects Practice 4x4.
    void setGameMode(GAME::GameLayerNames name);
    // An index out of range becomes 0.
    void setModeAtIndex(int index);
    void setSizeAtIndex(int index);
    void loadLastGameMode();

    void switchGameLayerMode();
    void switchGameLayerSize();
    // Loads the selected mode x size and stores it as "lastGamelayer".
    void defineAndSetGameMode();

    void showDescribtionAtIndex(int index);
    void createDescription();
    void updateDescriptionsStyles();
    void updateStyle() override;
    void onExit() override;

    MenuToggle* getModeToggle() const { return m_modeToggle; }
    MenuToggle* getSizeToggle() const { return m_sizeToggle; }
    const std::vector<engine::RefPtr<BMLabelBox>>& getDescriptions() const { return m_descriptions; }
    const std::vector<engine::RefPtr<LabelButton>>& getLowerButtons() const { return m_lowerButtons; }

    const char* getDescription() const override { return "MMModes"; }

protected:
    bool initMenuLayer(const engine::Size& size) override;

private:
    // Switches input off, then replaces the game layer on the next step (tag kSwitchActionTag).
    void scheduleSwitch();

    std::vector<LOCALITYC::StringName> m_sizeItems;
    std::vector<LOCALITYC::StringName> m_descriptionTexts;  // one per mode, in mode order
    LoadModeCallback m_loadModeCallback;
    MenuToggle* m_modeToggle = nullptr;                       // weak: child, z 3
    MenuToggle* m_sizeToggle = nullptr;                       // weak: child, z 2
    std::vector<engine::RefPtr<LabelButton>> m_lowerButtons;  // children too; released when leaving
    std::vector<engine::RefPtr<BMLabelBox>> m_descriptions;   // children too; only the chosen one shows
    MenuSceneHooks m_hooks;
};
