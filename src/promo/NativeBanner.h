#pragma once
// A house banner of a fixed size, clipped to its rectangle and centred on the node: it shows the
// controller's banner texture with a fade or a slide and opens the banner's link when tapped. It
// stays hidden while the controller has no banner.

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/math/Geometry.h"
#include "engine/nodes/Action.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Sprite.h"

enum NativeBannerShowAnimationType {
    BANNER_FADE = 0,
    BANNER_FROM_TOP = 1,
    BANNER_FROM_BOTTOM = 2,
    BANNER_FROM_LEFT = 3,
    BANNER_FROM_RIGHT = 4,
};

class NativeBanner final : public engine::Node {
public:
    static constexpr float kDefaultDelay = 0.05f;
    // Taken before the game's own listeners, so a tap on the banner never reaches the board.
    static constexpr int kTouchPriority = -300;

    static NativeBanner* createBanner(float width, float height);
    bool init(float width, float height);
    ~NativeBanner() override;
    // The touch listener has a fixed priority, so it belongs to the dispatcher only while the
    // banner is in the running scene.
    void onEnter() override;
    void onExit() override;

    // Takes the controller's texture when it has one and banners are wanted.
    void updateSprite();
    void showBannerWithAnimation(NativeBannerShowAnimationType type, float duration,
                                 float delay = kDefaultDelay);
    void hideBannerWithAnimation(NativeBannerShowAnimationType type, float duration,
                                 float delay = kDefaultDelay);
    void show();
    void hide();
    // Stops the animations first.
    void hideBanner();

    bool getIsBannerReady() const { return m_ready; }
    bool getIsBannerVisible() const { return m_bannerVisible; }
    float getEaseInOutRate() const { return m_easeRate; }
    void setEaseInOutRate(float rate) { m_easeRate = rate; }
    const engine::Size& getBannerSize() const { return m_size; }
    engine::Sprite* getSprite() const { return m_sprite; }

    const char* getDescription() const override { return "NativeBanner"; }

private:
    engine::Vec2 offsetFor(NativeBannerShowAnimationType type) const;
    engine::ActionInterval* eased(engine::ActionInterval* action) const;
    bool isOnSprite(const engine::Vec2& world) const;

    engine::Size m_size;
    engine::ClippingNode* m_clip = nullptr;  // weak: child, z-order 1
    engine::Sprite* m_sprite = nullptr;  // weak: child of the clip, z-order 2; null until a banner arrived
    bool m_ready = false;                // the sprite shows a banner texture
    bool m_bannerVisible = false;
    float m_easeRate = 0.f;                                        // 0: linear
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touches;  // registered from onEnter to onExit
};
