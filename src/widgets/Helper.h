#pragma once
// Free functions that apply a label style or a texture style of the current visual style to a
// label or a sprite (how every widget follows a style switch), and small text helpers.

#include <cstdint>
#include <string>

#include "style/LabelStyles.h"
#include "style/StyleManager.h"
#include "style/TextureStyles.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class BMLabel;

namespace HELPER {

// Applies the asked parts of `style` in this order: font name, font size, colour, opacity, text.
// Without the text flag the label's own text is set again so it lays itself out in the new font.
// The label type needs setSystemFontName, setSystemFontSize, setColor, setOpacity, setString and
// getString (BMLabel and BMLabelBox have them).
template <typename Label>
void updateLabelStyle(const LABELS::LabelStyleInfo& style, Label* label, bool opacity, bool fontSize,
                      bool fontName, bool color, bool text) {
    if (!label)
        return;
    if (fontName)
        label->setSystemFontName(style.font);
    if (fontSize)
        label->setSystemFontSize(style.fontSize);
    if (color)
        label->setColor(engine::Color3B{style.color.r, style.color.g, style.color.b});
    if (opacity)
        label->setOpacity(static_cast<std::uint8_t>(style.opacity));
    const std::string current = label->getString();  // a copy: setString replaces it
    label->setString(text ? style.text : current);
}

// Every part, text from the style.
void updateLabelStyle(const LABELS::LabelStyleInfo& style, BMLabel* label);
// Every part, text from the style only when `withText` is set.
void updateLabelStyle(const LABELS::LabelStyleInfo& style, BMLabel* label, bool withText);

// The role looked up in the current visual style, then font name, size, colour and opacity, and
// the text as `withText` says.
template <typename Label>
void updateLabelStyleWithStyleName(LABELS::LabelName name, Label* label, bool withText) {
    updateLabelStyle(StyleManager::getInstance()->getLabelStyleInfo(name), label, true, true, true, true,
                     withText);
}

// Texture, colour and opacity from the record; content size and texture rectangle follow the
// whole texture. A null record or sprite changes nothing.
void updateSpriteStyle(const TEXTURES::TextureStyleInfo* style, engine::Sprite* sprite);
void updateSpriteStyleWithStyleName(TEXTURES::TextureName name, engine::Sprite* sprite);

// How tall a capital of the smallest shown text under `root` stands, in `root`'s own space (its
// own scale not applied): how large the header's texts read. 0 when it shows no text. The texts
// under `skip` do not count (a title the layout fits to its room).
float smallestCapitalHeight(const engine::Node& root, const engine::Node* skip = nullptr);

// How much larger than `card` (its drawn size) a card over the board may be drawn in `window` so
// that its texts read: in a small squarish window (a board there leaves the header and bar their
// room) whose shorter side the card fills less than kSmallWindowCardShare of, the factor that
// brings it there; 1 in every other window.
constexpr float kSmallWindowCardShare = 0.72f;
constexpr float kSmallWindowSide = 500.f;  // points: a shorter side below this is a small window
constexpr float kSquarishWindow = 1.4f;    // the most a squarish window's longer side is of its shorter
// The card grows over the window's middle, above the toasts' strip at its bottom.
constexpr float kSmallWindowStripShare = 0.15f;  // of the window's height: the toasts' strip
float smallWindowCardBoost(engine::Size card, engine::Size window);
engine::Vec2 smallWindowCardCentre(engine::Size window);

// "Keep walking" -> "Keep_walking" (analytics labels have no spaces).
std::string replaceAllSpaces(std::string text);

}  // namespace HELPER
