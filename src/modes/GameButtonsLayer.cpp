/*
 * A bar of sprite buttons in two groups, one packed from the left edge and one from the right.
 * Adding a button, resizing or rescaling leads to updateButtons, which places both groups and sets
 * the bar's height to the tallest button. The width is kept as given, before scaling, and divided
 * by the scale for packing, so the right group keeps to the same edge on screen at any scale.
 */
#include "modes/GameButtonsLayer.h"

#include <algorithm>

#include "engine/base/Ref.h"

GameButtonsLayer* GameButtonsLayer::createLayer(engine::Size size) {
    return engine::makeAutoreleased<GameButtonsLayer>(size);
}

bool GameButtonsLayer::initLayer(engine::Size size) {
    if (!engine::Layer::init())
        return false;
    m_layerSize = size;
    m_isNeedUpdateScale = false;
    // Makes the anchor count, so the bar's position is its bottom left corner.
    setIgnoreAnchorPointForPosition(false);
    setAnchorPoint({0.f, 0.f});
    setContentSize(size);
    return true;
}

// Types other than menu and exit get the tutorial picture, here and in the disabled set below.
TEXTURES::TextureName GameButtonsLayer::getTextureInfo(GameButtonType type) {
    switch (type) {
        case GAME_BUTTON_MENU:
            return TEXTURES::MENU_BUTTON;
        case GAME_BUTTON_EXIT:
            return TEXTURES::EXIT_BUTTON;
        default:
            return TEXTURES::TUTORIAL_BUTTON;
    }
}

TEXTURES::TextureName GameButtonsLayer::getDisabledTextureInfo(GameButtonType type) {
    switch (type) {
        case GAME_BUTTON_MENU:
            return TEXTURES::MENU_BUTTON_DISABLED;
        case GAME_BUTTON_EXIT:
            return TEXTURES::EXIT_BUTTON_DISABLED;
        default:
            return TEXTURES::TUTORIAL_BUTTON_DISABLED;
    }
}

// Buttons line up in the order they are added, the first at the outer edge of its group. Returns
// null, with nothing added, when the button cannot be made.
SpriteButton* GameButtonsLayer::addButton(GameButtonType type, Callback callback, bool leftGroup) {
    SpriteButton* button =
        SpriteButton::createButton(getTextureInfo(type), getDisabledTextureInfo(type), std::move(callback));
    if (button == nullptr)
        return nullptr;
    const engine::Size touch = button->getTouchSize();
    // Doubles the touch area on both axes; the drawn size that packing uses is not changed here.
    button->setTouchSize({touch.width * 2.f, touch.height * 2.f});
    addChild(button);
    if (leftGroup) {
        m_leftTypes.push_back(type);
        m_leftButtons.emplace_back(button);
    } else {
        m_rightTypes.push_back(type);
        m_rightButtons.emplace_back(button);
    }
    updateButtons();
    return button;
}

void GameButtonsLayer::setLayerSize(engine::Size size) {
    m_layerSize = size;
    setContentSize(size);
    updateButtons();
}

engine::Size GameButtonsLayer::getLayerSize() const {
    // A zero scale counts as 1 to avoid dividing by it.
    const float sx = getScaleX() != 0.f ? getScaleX() : 1.f;
    const float sy = getScaleY() != 0.f ? getScaleY() : 1.f;
    return {m_layerSize.width / sx, m_layerSize.height / sy};
}

void GameButtonsLayer::updateButtons() {
    float tallest = 0.f;
    double x = 0.0;
    for (std::size_t i = 0; i < m_leftButtons.size(); ++i) {
        SpriteButton* button = m_leftButtons[i].get();
        const engine::Size size = button->getContentSize();
        // The first button touches the edge and later centres are 1.2 of the button's own width
        // further in. With buttons 50 wide and a bar 400 wide at scale 2, the local width is 200:
        // the left group stands at 25 and 85, the right at 175 and 115.
        x = i == 0 ? size.width / 2.0 : x + static_cast<double>(size.width) * 1.2;
        button->setPosition(static_cast<float>(x), size.height / 2.f);
        tallest = std::max(tallest, size.height);
    }
    const double width = getLayerSize().width;
    for (std::size_t i = 0; i < m_rightButtons.size(); ++i) {
        SpriteButton* button = m_rightButtons[i].get();
        const engine::Size size = button->getContentSize();
        x = i == 0 ? width - size.width / 2.0 : x - static_cast<double>(size.width) * 1.2;
        button->setPosition(static_cast<float>(x), size.height / 2.f);
        tallest = std::max(tallest, size.height);
    }
    // Replaces whatever height was passed in; a bar without buttons gets 0.
    m_layerSize.height = tallest;
    setContentSize(m_layerSize);
}

void GameButtonsLayer::enableLayer() {
    for (auto& button : m_rightButtons)
        button->setButtonEnabled(true);
    for (auto& button : m_leftButtons)
        button->setButtonEnabled(true);
}

void GameButtonsLayer::disableLayer() {
    for (auto& button : m_rightButtons)
        button->setButtonEnabled(false);
    for (auto& button : m_leftButtons)
        button->setButtonEnabled(false);
}

void GameButtonsLayer::updateStyle() {
    updateButtons();
}

// Repacks whatever the flag says, because the right group's places depend on the scale.
void GameButtonsLayer::setScale(float scale) {
    engine::Layer::setScale(scale);
    updateButtons();
}

void GameButtonsLayer::setScale(float scaleX, float scaleY) {
    // The base setters are called directly, so both axes are set before the single repack.
    engine::Layer::setScaleX(scaleX);
    engine::Layer::setScaleY(scaleY);
    updateButtons();
}

void GameButtonsLayer::setScaleX(float scale) {
    engine::Layer::setScaleX(scale);
    // With the flag off, as after initLayer, a change of one axis leaves the buttons where they
    // are until the next updateButtons.
    if (m_isNeedUpdateScale)
        updateButtons();
}

void GameButtonsLayer::setScaleY(float scale) {
    engine::Layer::setScaleY(scale);
    if (m_isNeedUpdateScale)
        updateButtons();
}

void GameButtonsLayer::onExit() {
    // Once the bar has left the scene, enabling, disabling and repacking find no buttons in the
    // lists; buttons added later start new groups from the edges.
    m_leftButtons.clear();
    m_rightButtons.clear();
    engine::Layer::onExit();
}
