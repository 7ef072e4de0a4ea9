/*
 * Shows one of three stacked pictures and switches them from touches or a key press. The touch
 * listener selects and deselects as the finger crosses the touch rectangle, and a lift fires the
 * callback only if the button is selected at that moment; pressByKey() runs select, activate and
 * deselect without a touch. The touch rectangle is stored apart from the content size, so
 * restyling leaves it as it was.
 */
#include "widgets/SpriteButton.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "widgets/Helper.h"

SpriteButton* SpriteButton::createButton(TEXTURES::TextureName normal, TEXTURES::TextureName disabled,
                                         Callback callback) {
    return engine::makeAutoreleased<SpriteButton>(normal, disabled, std::move(callback));
}

SpriteButton* SpriteButton::createButton(TEXTURES::TextureName texture, Callback callback) {
    return createButton(texture, texture, std::move(callback));
}

bool SpriteButton::initButton(TEXTURES::TextureName normal, TEXTURES::TextureName disabled,
                              Callback callback) {
    if (!Node::init())
        return false;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_callback = std::move(callback);
    m_normalTexture = normal;
    m_disabledTexture = disabled;
    m_normalSprite = engine::Sprite::create();
    m_selectedSprite = engine::Sprite::create();
    m_disabledSprite = engine::Sprite::create();
    if (!m_normalSprite || !m_selectedSprite || !m_disabledSprite)
        return false;
    addChild(m_normalSprite, 1);
    addChild(m_selectedSprite, 2);
    addChild(m_disabledSprite, 3);
    updateStyle();
    // Has to follow updateStyle(), which gives the normal sprite the picture whose size is read
    // here.
    setTouchSize(m_normalSprite->getContentSize());
    setButtonEnabled(true);
    registerTouches();
    return true;
}

void SpriteButton::placeSprites() {
    const engine::Size size = m_normalSprite->getContentSize();
    setContentSize(size);
    for (engine::Sprite* sprite : {m_normalSprite, m_selectedSprite, m_disabledSprite})
        sprite->setPosition(size.width / 2.f, size.height / 2.f);
}

void SpriteButton::showOnly(engine::Sprite* shown) {
    for (engine::Sprite* sprite : {m_normalSprite, m_selectedSprite, m_disabledSprite})
        sprite->setVisible(sprite == shown);
}

void SpriteButton::setButtonEnabled(bool enabled) {
    m_enabled = enabled;
    // A finger still down no longer counts as a press, so lifting it right away fires nothing.
    m_selected = false;
    showOnly(enabled ? m_normalSprite : m_disabledSprite);
}

void SpriteButton::select() {
    if (!m_enabled)
        return;
    showOnly(m_selectedSprite);
    m_selected = true;
}

void SpriteButton::deselect() {
    // Keeps the disabled picture on show when a callback has disabled the button just before this
    // call.
    if (!m_enabled)
        return;
    showOnly(m_normalSprite);
    m_selected = false;
}

// Does not look at m_enabled; the touch listener and pressByKey() check it before they call.
void SpriteButton::activate() {
    engine::RefPtr<SpriteButton> keepAlive(this);  // the callback may remove the button
    if (m_callback)
        m_callback(this);
}

void SpriteButton::setTouchSize(engine::Size size) {
    // Centred on 0,0: a size of 100 by 40 covers x from -50 to 50 and y from -20 to 20.
    m_touchRect = engine::Rect(-size.width / 2.f, -size.height / 2.f, size.width, size.height);
}

void SpriteButton::setScale(float scale) {
    Node::setScale(scale);
}

void SpriteButton::updateStyle() {
    HELPER::updateSpriteStyleWithStyleName(m_normalTexture, m_normalSprite);
    HELPER::updateSpriteStyleWithStyleName(m_normalTexture, m_selectedSprite);
    HELPER::updateSpriteStyleWithStyleName(m_disabledTexture, m_disabledSprite);
    // The pressed look is the normal picture at half its opacity, 255 becoming 127, so this must
    // come after the normal sprite is restyled.
    m_selectedSprite->setOpacity(static_cast<std::uint8_t>(m_normalSprite->getOpacity() / 2));
    placeSprites();
    setScale(getScale());
}

bool SpriteButton::containsTouch(const engine::Touch* touch) const {
    // The point is relative to the anchor, which initButton() puts in the middle to match the
    // centred rectangle; another anchor would shift the touch area.
    return m_touchRect.containsPoint(convertToNodeSpaceAR(touch->getLocation()));
}

void SpriteButton::registerTouches() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Drops the listener of an earlier call, so repeated calls do not add up.
    dispatcher->removeEventListenersForTarget(this);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        if (!canTouch() || !containsTouch(touch))
            return false;
        select();
        return true;
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) {
        if (!canTouch())
            return;
        if (containsTouch(touch))
            select();
        else
            deselect();
    };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (!canTouch())
            return;
        // activate() holds the button only until it returns, while deselect() below still uses it
        // after the callback may have removed it.
        engine::RefPtr<SpriteButton> keepAlive(this);
        if (m_selected)
            activate();
        deselect();
    };
    listener->onTouchCancelled = [this](engine::Touch*, engine::Event*) { deselect(); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
}

void SpriteButton::pressByKey() {
    if (!canTakeFocus())
        return;
    engine::RefPtr<SpriteButton> keepAlive(this);
    select();
    activate();
    deselect();
}

void SpriteButton::setFocusMarked(bool marked) {
    if (m_focusMark == nullptr) {
        if (!marked)
            return;
        m_focusMark = FocusMark::createMark();
        if (m_focusMark == nullptr)
            return;
        addChild(m_focusMark, 4);
    }
    // Framed on every call once the mark exists, so a touch size changed since the last focus is
    // picked up.
    m_focusMark->frame(m_touchRect.size);
    m_focusMark->setVisible(marked);
}
