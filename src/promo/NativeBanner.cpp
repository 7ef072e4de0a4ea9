/*
 * Stretches the controller's banner texture over a fixed rectangle, fades or slides it in and out,
 * and passes taps on it to the controller. updateSprite() makes the sprite once a texture is
 * there, and the animated calls do nothing before that. m_bannerVisible changes when an animation
 * is requested, not when it ends, and both the tap test and repeated calls rely on it. The node's
 * own visibility is a separate switch that show() and hide() flip without touching the animations.
 */
#include "promo/NativeBanner.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "promo/NativeBannerController.h"

NativeBanner* NativeBanner::createBanner(float width, float height) {
    return engine::makeAutoreleased<NativeBanner>(width, height);
}

NativeBanner::~NativeBanner() = default;

bool NativeBanner::init(float width, float height) {
    if (!Node::init() || width <= 0.f || height <= 0.f)
        return false;
    m_size = engine::Size(width, height);
    // The clip is centred on the node's origin: 320 by 50 gives a rectangle from (-160, -25) to
    // (160, 25).
    m_clip = engine::ClippingNode::create(engine::Rect(-width / 2.f, -height / 2.f, width, height));
    addChild(m_clip, 1);
    m_touches = engine::EventListenerTouchOneByOne::create();
    m_touches->setSwallowTouches(true);
    // Returning true claims the touch and, with swallowing on, keeps it from later listeners;
    // false lets it pass on to them.
    m_touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        return isOnSprite(touch->getLocation());
    };
    m_touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // Tested again on release, so a finger that slid off the banner opens nothing.
        if (isOnSprite(touch->getLocation()))
            NativeBannerController::getInstance()->bannerClicked();
    };
    // Picks up a texture that arrived before this node was made; the sprite stays hidden because
    // m_bannerVisible is still false.
    updateSprite();
    return true;
}

void NativeBanner::onEnter() {
    Node::onEnter();
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_touches.get(),
                                                                                             kTouchPriority);
}

void NativeBanner::onExit() {
    if (engine::Director* director = engine::Director::getInstanceIfExists())
        director->getEventDispatcher()->removeEventListener(m_touches.get());
    Node::onExit();
}

bool NativeBanner::isOnSprite(const engine::Vec2& world) const {
    // m_bannerVisible drops as soon as hiding starts, so a banner on its way out takes no taps.
    // The sprite's own flag covers the delay before a slide, while it is still hidden.
    if (m_sprite == nullptr || !m_ready || !m_bannerVisible || !m_sprite->isVisible() || !isVisible())
        return false;
    const engine::Vec2 at = m_clip->convertToNodeSpace(world);
    const engine::Rect clip = m_clip->getClippingRegion();
    // During a slide the sprite's box lies partly outside the clip, so a tap must hit both to land
    // on a part that can be seen.
    return clip.containsPoint(at) && m_sprite->getBoundingBox().containsPoint(at);
}

void NativeBanner::updateSprite() {
    NativeBannerController* controller = NativeBannerController::getInstance();
    engine::Texture2D* texture = controller->getBannerTexture();
    // Returning here keeps an earlier sprite and m_ready as they were, so a banner already taken
    // can still be shown or hidden.
    if (!controller->getIsNeedShowBanner() || texture == nullptr || texture->isEmpty())
        return;
    if (m_sprite == nullptr) {
        m_sprite = engine::Sprite::createWithTexture(texture);
        m_clip->addChild(m_sprite, 2);
    } else {
        m_sprite->setTexture(texture);
    }
    m_sprite->setVisible(m_bannerVisible);
    const engine::Size picture(static_cast<float>(texture->getPixelsWide()),
                               static_cast<float>(texture->getPixelsHigh()));
    // Each axis is scaled on its own: a 640 by 50 picture in a 320 by 50 banner gets 0.5 and 1,
    // filling the rectangle without keeping its proportions.
    m_sprite->setScale(m_size.width / picture.width, m_size.height / picture.height);
    m_ready = true;
}

engine::Vec2 NativeBanner::offsetFor(NativeBannerShowAnimationType type) const {
    switch (type) {
        case BANNER_FROM_TOP:
            // One full banner height or width away puts the sprite just outside the clip, so it is
            // invisible at the far end of a slide.
            return {0.f, m_size.height};
        case BANNER_FROM_BOTTOM:
            return {0.f, -m_size.height};
        case BANNER_FROM_LEFT:
            return {-m_size.width, 0.f};
        case BANNER_FROM_RIGHT:
            return {m_size.width, 0.f};
        default:
            return {};
    }
}

engine::ActionInterval* NativeBanner::eased(engine::ActionInterval* action) const {
    if (m_easeRate > 0.f)
        return engine::EaseInOut::create(action, m_easeRate);
    return action;
}

void NativeBanner::showBannerWithAnimation(NativeBannerShowAnimationType type, float duration, float delay) {
    updateSprite();
    // A second call while the banner counts as visible refreshes the texture above but does not
    // restart the animation.
    if (!m_ready || m_bannerVisible)
        return;
    m_bannerVisible = true;
    // Drops what a previous hide left running; its closing Hide would otherwise make the new
    // banner vanish.
    m_sprite->stopAllActions();
    if (type == BANNER_FADE) {
        // An earlier slide out may have left the sprite at its offset, so a fade first brings it
        // back to the centre.
        m_sprite->setPosition(engine::Vec2());
        m_sprite->setOpacity(0);
        m_sprite->setVisible(true);
        m_sprite->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                     eased(engine::FadeTo::create(duration, 255))));
        return;
    }
    // An earlier fade out leaves the opacity at 0, which would make the slide invisible.
    m_sprite->setOpacity(255);
    m_sprite->setVisible(false);
    m_sprite->setPosition(offsetFor(type));
    m_sprite->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                                 eased(engine::MoveTo::create(duration, engine::Vec2()))));
}

void NativeBanner::hideBannerWithAnimation(NativeBannerShowAnimationType type, float duration, float delay) {
    if (!m_ready || !m_bannerVisible)
        return;
    m_bannerVisible = false;
    m_sprite->stopAllActions();
    // A slide leaves through the side its type names: BANNER_FROM_TOP moves up and out.
    engine::ActionInterval* away =
        type == BANNER_FADE ? static_cast<engine::ActionInterval*>(engine::FadeTo::create(duration, 0))
                            : engine::MoveTo::create(duration, offsetFor(type));
    m_sprite->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), eased(away), engine::Hide::create()));
}

void NativeBanner::show() {
    setVisible(true);
}

void NativeBanner::hide() {
    setVisible(false);
}

void NativeBanner::hideBanner() {
    if (m_sprite != nullptr) {
        m_sprite->stopAllActions();
        m_sprite->setVisible(false);
    }
    m_bannerVisible = false;
}
