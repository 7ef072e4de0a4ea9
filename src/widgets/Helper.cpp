/*
 * Applies style records to labels and sprites, and measures text and card sizes for small windows.
 * The label overloads end in the header's template, and the sprite call by name looks its record
 * up and hands it on. The measuring functions keep no state: a recursive walk carries the scale
 * down the node tree and the smallest capital back up, while the card formulas work from sizes
 * alone.
 */
#include "widgets/Helper.h"

#include <algorithm>

#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Node.h"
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
    // Clamped before the narrowing cast: an opacity of 300 becomes 255 here, where the cast alone
    // would wrap it to 44.
    sprite->setOpacity(static_cast<std::uint8_t>(std::clamp(style->opacity, 0, 255)));
    if (style->texture) {
        const engine::Size size = style->texture->getContentSize();
        // The sprite may have shown a picture of another size, so the rectangle is reset to the
        // whole of the new one.
        sprite->setTextureRect(engine::Rect(0.f, 0.f, size.width, size.height));
    } else {
        sprite->setTextureRect(engine::Rect());
    }
}

void updateSpriteStyleWithStyleName(TEXTURES::TextureName name, engine::Sprite* sprite) {
    updateSpriteStyle(StyleManager::getInstance()->getTextureInfo(name), sprite);
}

namespace {

// `scale`: from `node`'s parent down to the space measured in.
void smallestCapital(const engine::Node& node, const engine::Node* skip, float scale, float& least) {
    // A hidden or skipped node takes its whole subtree out of the measurement.
    if (!node.isVisible() || &node == skip)
        return;
    scale *= node.engine::Node::getScaleY();
    if (const auto* label = dynamic_cast<const engine::LabelBMFont*>(&node)) {
        const std::string& text = label->getString();
        const bool blank = text.find_first_not_of(" \n") == std::string::npos;
        const float lines = static_cast<float>(std::max<std::size_t>(1, label->getLineCount()));
        // One line's height times the capital's share of it, as drawn: a two-line label 60 high
        // with a share of 0.7 under a scale of 0.5 gives 60 / 2 * 0.7 * 0.5 = 10.5. A `least` of 0
        // means no text has been found yet.
        const float capital = label->getContentSize().height / lines * label->getCapitalShare() * scale;
        if (!blank && capital > 0.f && (least == 0.f || capital < least))
            least = capital;
    }
    for (const engine::Node* child : node.getChildren())
        smallestCapital(*child, skip, scale, least);
}

}  // namespace

float smallWindowCardBoost(engine::Size card, engine::Size window) {
    const float shorter = std::min(window.width, window.height);
    const float longer = std::max(window.width, window.height);
    const float longest = std::max(card.width, card.height);
    // The negated form also sends NaN sizes to 1, and the checks above zero keep the division
    // below valid.
    if (!(shorter > 0.f && shorter < kSmallWindowSide && longer < shorter * kSquarishWindow && longest > 0.f))
        return 1.f;
    const float above = window.height * (1.f - kSmallWindowStripShare) * 0.98f;
    // In a 400 by 400 window a card 200 long gets 0.72 * 400 / 200 = 1.44; one 320 long would get
    // 0.9, which is raised to 1, so a card is not shrunk here.
    return std::max(1.f, std::min(kSmallWindowCardShare * shorter / longest, above / longest));
}

engine::Vec2 smallWindowCardCentre(engine::Size window) {
    // Halfway between the strip's top and the window's top: at a height of 400 the strip ends at
    // 60, and the centre is at 230.
    return {window.width / 2.f, window.height * (1.f + kSmallWindowStripShare) / 2.f};
}

float smallestCapitalHeight(const engine::Node& root, const engine::Node* skip) {
    float least = 0.f;
    for (const engine::Node* child : root.getChildren())
        smallestCapital(*child, skip, 1.f, least);
    return least;
}

std::string replaceAllSpaces(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

}  // namespace HELPER
