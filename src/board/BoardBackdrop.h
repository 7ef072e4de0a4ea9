#pragma once
// The picture under a board's cells: its texture, tint and opacity from the current style, and the
// blink that flashes it towards the style's blink colour and back.

#include <cstdint>

#include "engine/math/Color.h"

namespace engine {
class Sprite;
}  // namespace engine

class BoardBackdrop final {
public:
    static constexpr int kBlinkTag = 23451;  // the blink's action on the sprite

    // The board's sprite (centred on the board's origin) in the current style; null when its
    // picture could not be loaded. The sprite is weak here: the board retains it as its child.
    engine::Sprite* create(int rows, int columns);
    engine::Sprite* getSprite() const { return m_sprite; }

    // The current style's picture and colours; before any style is loaded the plain picture and
    // the default colours stay.
    void applyStyle();
    // Towards the blink colour in the first half of `duration`, back in the second; a blink
    // still running is replaced.
    void blink(float duration);

private:
    engine::Sprite* m_sprite = nullptr;  // weak: the board's child at z-order 1, parent of all tiles
    int m_style = 40;                    // texture style of the sprite: 38 on 5x5, else 40
    engine::Color3B m_boardColor{187, 173, 160};
    std::uint8_t m_boardOpacity = 255;
    engine::Color3B m_blinkColor{230, 153, 140};
    std::uint8_t m_blinkOpacity = 255;
};
