/*
 * Puts the board's picture on a sprite and colours it from the current style. create() fixes the
 * style number and builds the sprite, then hands over to applyStyle(), which fills the cached
 * colours that blink() later animates between. Both do nothing until create() has made a sprite.
 */
#include "board/BoardBackdrop.h"

#include <algorithm>

#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintTo.h"
#include "engine/nodes/Sprite.h"
#include "style/TextureManager.h"

namespace {
constexpr const char* kBoardTexture = "playgroundBackground.png";
constexpr float kBlinkEaseRate = 2.f;
}  // namespace

engine::Sprite* BoardBackdrop::create(int rows, int columns) {
    // The blink look is read from the number after this one, so a 5x5 board uses 38 and 39, and
    // other sizes use 40 and 41.
    m_style = (rows == 5 && columns == 5) ? 38 : 40;
    m_sprite = engine::Sprite::create(kBoardTexture);
    if (m_sprite == nullptr)
        return nullptr;
    m_sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    m_sprite->setPosition(engine::Vec2(0.f, 0.f));
    applyStyle();
    return m_sprite;
}

void BoardBackdrop::applyStyle() {
    if (m_sprite == nullptr)
        return;
    const auto textures = TextureManager::getInstance();
    const auto* board = textures->getTextureStyleInfo(static_cast<TEXTURES::TextureName>(m_style));
    const auto* blink = textures->getTextureStyleInfo(static_cast<TEXTURES::TextureName>(m_style + 1));
    if (board != nullptr && board->texture != nullptr) {
        if (m_sprite->getTexture() != board->texture.get())
            m_sprite->setTexture(board->texture.get());
        // Tint and opacity are cached only when the style has a texture, so a partly loaded style
        // leaves the previous values in force.
        m_boardColor = board->tint;
        m_boardOpacity = static_cast<std::uint8_t>(std::clamp(board->opacity, 0, 255));
    }
    if (blink != nullptr && blink->texture != nullptr) {
        m_blinkColor = blink->tint;
        m_blinkOpacity = static_cast<std::uint8_t>(std::clamp(blink->opacity, 0, 255));
    }
    // Set even when no style was found, so the sprite then shows the cached colours.
    m_sprite->setColor(m_boardColor);
    m_sprite->setOpacity(m_boardOpacity);
}

void BoardBackdrop::blink(float duration) {
    if (m_sprite == nullptr)
        return;
    const float half = duration / 2.f;
    auto* toBlink =
        engine::EaseIn::create(engine::Spawn::create(engine::TintTo::create(half, m_blinkColor),
                                                     engine::FadeTo::create(half, m_blinkOpacity)),
                               kBlinkEaseRate);
    // The way back aims at the cached board look, not at the sprite's colour when the blink began,
    // so replacing a half-finished blink cannot leave a wrong tint behind.
    auto* back = engine::EaseOut::create(engine::Spawn::create(engine::TintTo::create(half, m_boardColor),
                                                               engine::FadeTo::create(half, m_boardOpacity)),
                                         kBlinkEaseRate);
    m_sprite->runActionReplacingTag(engine::Sequence::create(toBlink, back), kBlinkTag);
}
