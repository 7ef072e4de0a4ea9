/*
 * Passes style records on to labels and sprites: the label overloads switch on every part and
 * forward to the header's template, and the sprite functions end in updateSpriteStyle().
 */
#include "widgets/Helper.h"

#include <algorithm>

#include "engine/nodes/Sprite.h"
#include "widgets/BMLabel.h"

namespace HELPER {

void updateLabelStyle(const LABELS::LabelStyleInfo& style, BMLabel* label) {
    updateLabelStyle(style, label, true, true, true, true, true);
}

void updateLabelStyle(const LABELS::LabelStyleInfo& style, BMLabel* label, bool withText) {
    updateLabelStyle(style, label, true, true, true, true, withText);
}

void updateSpriteStyle(const TEXTURES::TextureStyleInfo* style, engine::Sprite* sprite) {
    if (!style || !sprite)
        return;
    sprite->setTexture(style->texture.get());
    sprite->setColor(style->tint);
    // Clamped before narrowing, as a plain cast would turn 300 into 44.
    sprite->setOpacity(static_cast<std::uint8_t>(std::clamp(style->opacity, 0, 255)));
    if (style->texture) {
        const engine::Size size = style->texture->getContentSize();
        sprite->setTextureRect(engine::Rect(0.f, 0.f, size.width, size.height));
    } else {
        // Without a texture the rectangle is emptied, so the sprite doesn't keep the size of its
        // previous picture.
        sprite->setTextureRect(engine::Rect());
    }
}

void updateSpriteStyleWithStyleName(TEXTURES::TextureName name, engine::Sprite* sprite) {
    // A null record from the lookup is allowed and leaves the sprite as it was.
    updateSpriteStyle(StyleManager::getInstance()->getTextureInfo(name), sprite);
}

std::string replaceAllSpaces(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

}  // namespace HELPER
