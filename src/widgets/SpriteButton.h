#pragma once
// A picture button with its own touch handling: pressed while a touch that began inside its touch
// rectangle stays inside, fired when that touch is lifted inside. A disabled or hidden button
// claims no touch, so touches reach whatever lies below. Its visual centre is its position. The
// keyboard or a gamepad can focus it (a FocusMark round its touch rectangle) and press it.

#include <functional>

#include "engine/nodes/Focusable.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"
#include "style/TextureStyles.h"
#include "widgets/FocusMark.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class SpriteButton : public engine::Node, public engine::Focusable {
public:
    using Callback = std::function<void(engine::Ref* sender)>;  // sender: the button

    static SpriteButton* createButton(TEXTURES::TextureName normal, TEXTURES::TextureName disabled,
                                      Callback callback);
    static SpriteButton* createButton(TEXTURES::TextureName texture, Callback callback);
    bool initButton(TEXTURES::TextureName normal, TEXTURES::TextureName disabled, Callback callback);
    bool init(TEXTURES::TextureName normal, TEXTURES::TextureName disabled, Callback callback) {
        return initButton(normal, disabled, std::move(callback));
    }

    void setButtonEnabled(bool enabled);
    bool getIsEnabled() const { return m_enabled; }
    bool getIsSelected() const { return m_selected; }
    // Both only while enabled.
    void select();
    void deselect();
    // Calls the callback with the button as sender.
    void activate();
    // The touch rectangle, centred on the button (unscaled button space).
    void setTouchSize(engine::Size size);
    engine::Size getTouchSize() const { return m_touchRect.size; }
    void setScale(float scale) override;
    void updateStyle() override;
    void registerTouches();

    engine::Sprite* getNormalSprite() const { return m_normalSprite; }
    engine::Sprite* getDisabledSprite() const { return m_disabledSprite; }

    const char* getDescription() const override { return "SpriteButton"; }
    bool canTakeFocus() const override { return m_enabled && m_callback != nullptr; }
    // What a tap does: pressed, fired, let go.
    void pressByKey() override;
    void setFocusMarked(bool marked) override;
    FocusMark* getFocusMark() const { return m_focusMark; }  // null until first focused

private:
    bool containsTouch(const engine::Touch* touch) const;
    bool canTouch() const { return m_enabled && isVisible(); }
    void showOnly(engine::Sprite* shown);
    void placeSprites();

    Callback m_callback;
    TEXTURES::TextureName m_normalTexture = TEXTURES::APP_ICON;
    TEXTURES::TextureName m_disabledTexture = TEXTURES::APP_ICON;
    // Weak: children at z-order 1, 2, 3.
    engine::Sprite* m_normalSprite = nullptr;
    engine::Sprite* m_selectedSprite = nullptr;
    engine::Sprite* m_disabledSprite = nullptr;
    engine::Rect m_touchRect;          // relative to the button's centre
    FocusMark* m_focusMark = nullptr;  // weak: child at z-order 4; made at the first focus
    bool m_enabled = true;
    bool m_selected = false;
};
