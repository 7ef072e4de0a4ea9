/*
 * Fills a rectangle of the given size with the style's background colour, alpha included at
 * creation; updateStyle() later replaces only red, green and blue, and m_size is set once the
 * layer has initialised.
 */
#include "widgets/Background.h"

#include "style/StyleManager.h"

Background* Background::createBackground(engine::Size size) {
    return engine::makeAutoreleased<Background>(size);
}

bool Background::initBackground(engine::Size size) {
    const engine::Color4B color =
        StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
    if (!LayerColor::init(color, size.width, size.height))
        return false;
    m_size = size;
    return true;
}

void Background::updateStyle() {
    const engine::Color4B color =
        StyleManager::getInstance()->getColorLayerStyleInfo(LAYERS::BACKGROUND_LAYER);
    setColor(engine::Color3B{color.r, color.g, color.b});
}
