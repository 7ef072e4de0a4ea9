#pragma once
// The Settings page: six toggles (style, sounds, music, animation speed, swipe length,
// orientation) whose selected index is the value of the setting each controls, and the player's
// name for tournaments (pressed, it takes typed keys until Enter; the login name by default). A
// change applies at once; swipe and animation reach the board when the menu closes.

#include <functional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/KeyCode.h"

#include "menus/MMLayer.h"
#include "menus/MenuSceneHooks.h"
#include "persistence/GameSettingsTypes.h"
#include "style/Styles.h"
#include "widgets/MenuToggle.h"

class MMSettings final : public MMLayer {
public:
    using StyleCallback = std::function<void(Styles::names)>;

    static MMSettings* createMenuLayer(const engine::Size& size);
    using MMLayer::init;
    bool init(const engine::Size& size) { return initMenuLayer(size); }

    // Stores the callback and arms it: from now on a style choice switches the whole screen.
    void setStyleCallback(StyleCallback callback);
    // The posture hooks the orientation toggle applies.
    void setSceneHooks(MenuSceneHooks hooks) { m_hooks = std::move(hooks); }
    // Every toggle from the global settings.
    void updateSettings();

    void setStyleAtIndex(int index);
    void setSoundsAtIndex(int index);
    void setMusicAtIndex(int index);
    // Select only (values outside 1..3 select item 0); the switch stores the value.
    void setAnimationAtIndex(GAME_SETTINGS::PL_MOVE_ANIMATION_DURATION value);
    void setSwipeAtIndex(GAME_SETTINGS::PL_SWIPE_SENS value);
    void setOrientationAtIndex(int index);

    void switchStyle();
    void switchSounds();
    void switchMusic();
    void switchAnimation();
    void switchSwipe();
    void switchOrientation();
    // Starts or ends typing the name; ending it keeps the name in the settings.
    void toggleNameEditing();
    bool isEditingName() const { return m_editingName; }
    // One key while the name is edited (PlayerNameTyping); false for keys it leaves alone.
    bool typeNameKey(engine::KeyCode code);
    // The name shown: the setting, or the login name when it is empty.
    const std::string& getShownName() const { return m_name; }

    void updateStyle() override;
    // The rows' pills (in a style that draws them) share one length.
    void lineUpToggleBacks();

    MenuToggle* getStyleToggle() const { return m_styleToggle; }
    MenuToggle* getSoundsToggle() const { return m_soundsToggle; }
    MenuToggle* getMusicToggle() const { return m_musicToggle; }
    MenuToggle* getAnimationToggle() const { return m_animationToggle; }
    MenuToggle* getSwipeToggle() const { return m_swipeToggle; }
    MenuToggle* getOrientationToggle() const { return m_orientationToggle; }
    MenuToggle* getNameToggle() const { return m_nameToggle; }

    void onEnter() override;
    void onExit() override;

    const char* getDescription() const override { return "MMSettings"; }

protected:
    bool initMenuLayer(const engine::Size& size) override;

private:
    MenuToggle* addToggle(LOCALITYC::StringName title, std::vector<LOCALITYC::StringName> items, int row,
                          int z, void (MMSettings::*onSwitch)());
    // Marks the page changed and clicks when sounds are on after the change.
    void finishSwitch();
    void drawOffItemsAsTitles();
    void showName();

    bool m_isStyleCallbackArmed = false;  // false until the menu gives the callback
    // Weak: children of the page.
    MenuToggle* m_orientationToggle = nullptr;
    MenuToggle* m_styleToggle = nullptr;
    MenuToggle* m_soundsToggle = nullptr;
    MenuToggle* m_musicToggle = nullptr;
    MenuToggle* m_animationToggle = nullptr;
    MenuToggle* m_swipeToggle = nullptr;
    MenuToggle* m_nameToggle = nullptr;  // its one item shows the name
    std::string m_name;                  // what the name row shows and the editor changes
    bool m_editingName = false;
    engine::RefPtr<engine::EventListenerKeyboard> m_typing;  // the name editor's keys, while shown
    StyleCallback m_styleCallback;
    MenuSceneHooks m_hooks;
};
