#pragma once
// Label roles and the records the label tables hold and answer. Every label names one of these
// roles; the current style decides its font, size, colour, opacity, default text and back sprite.

#include <string>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "style/StringNames.h"
#include "style/TextureStyles.h"

namespace LABELS {

enum LabelName : int {
    TUTORIAL_MESSAGE = 0,
    CHALLENGES_PAGE_TITLE = 1,
    GAME_TITLE = 2,  // challenge and tournament screens ("Challenges" / "Multiplayer")
    CHALLENGE_ITEM_TITLE = 3,
    CHALLENGE_ITEM_TITLE_DIMMED = 4,
    BACK_TO_CHALLENGES_BUTTON = 5,
    WON_GAME_TITLE = 6,
    WON_GAME_BUTTON = 7,
    WON_GAME_LOWER_BUTTON = 8,
    SURVIVAL_TIMER_DIGITS = 9,
    SURVIVAL_TIMER_TEXT = 10,
    GAME_OVER_LOWER_BUTTON = 11,
    GAME_OVER_TITLE = 12,
    GAME_OVER_MAIN_BUTTON = 13,
    CHALLENGE_GAME_OVER_BUTTON = 14,
    GAME_OVER_LOWER_TEXT = 15,
    GAME_OVER_SCORE = 16,
    TIME_OUT_TITLE = 17,
    CAPTION_42 = 18,  // a caption and value pair at size 42
    VALUE_42 = 19,
    TOGGLE_CAPTION = 20,  // modes, settings and statistics pages
    TOGGLE_VALUE = 21,
    VALUE_ROW_CAPTION = 22,
    VALUE_ROW_VALUE = 23,
    MENU_PAGE_LOWER_BUTTON = 24,
    MODE_DESCRIPTION = 25,
    MAIN_MENU_BUTTON = 26,
    RESTART_BUTTON = 27,
    RESTART_BUTTON_DISABLED = 28,
    UNDO_BUTTON = 29,
    UNDO_BUTTON_DISABLED = 30,
    SCORE_BOX_TITLE = 31,
    SCORE_BOX_VALUE = 32,
    SCORE_BOX_VALUE_HIGHLIGHTED = 33,
    SCORE_BOX_VALUE_FADED = 34,  // the "+N" that rises over the window from a score box
    HEADER_LOGO = 35,
    HEADER_MODE_NAME = 36,  // challenge and tournament headers
    HEADER_MODE_DESCRIPTION = 37,
    PAUSE_TITLE = 38,
    PAUSE_BUTTON = 39,
    ALERT_TITLE = 40,  // restart, leave game, capitulate
    LEAVE_CHALLENGES_TITLE = 41,
    ALERT_CONFIRM_BUTTON = 42,
    ALERT_CANCEL_BUTTON = 43,
    TILE_X_NUMBER = 44,
    TILE_NUMBER_0 = 45,  // the number on a tile of level n is TILE_NUMBER_0 + n, n = 0..26
    TILE_NUMBER_26 = 71,
    FALLBACK = 72,  // "Arial", size 24, black, opacity 0
};

constexpr int LABEL_COUNT = 73;

// The number style of a tile level: 45 + n for n = 0..26, 45 for any other level.
constexpr LabelName tileLabelForLevel(int level) {
    return level >= 0 && level <= 26 ? static_cast<LabelName>(TILE_NUMBER_0 + level) : TILE_NUMBER_0;
}

// Characters first .. first + count - 1 of a label drawn in `color`.
struct ColorRange {
    int first = 0;
    int count = 0;
    engine::Color4B color;
};

// One row of a style's label table.
struct LabelInfo {
    LabelInfo() = default;
    LabelInfo(engine::Color4B rowColor, LOCALITYC::StringName rowText, std::string rowFont, float rowFontSize,
              float rowOpacity, TEXTURES::TextureName rowBackTexture = TEXTURES::NONE,
              std::vector<ColorRange> rowColorRanges = {})
        : color(rowColor),
          text(rowText),
          font(std::move(rowFont)),
          fontSize(rowFontSize),
          opacity(rowOpacity),
          backTexture(rowBackTexture),
          colorRanges(std::move(rowColorRanges)) {}

    engine::Color4B color;                               // alpha 255 in every row
    LOCALITYC::StringName text = LOCALITYC::ERROR_TEXT;  // ERROR_TEXT where callers always set it
    std::string font;
    float fontSize = 0.f;   // design size before the device's font factor
    float opacity = 255.f;  // 0..255
    TEXTURES::TextureName backTexture = TEXTURES::NONE;
    std::vector<ColorRange> colorRanges;
};

// What callers receive. A role missing from the table answers the default record: clear colour,
// empty text and font, zero sizes, no back texture.
struct LabelStyleInfo {
    engine::Color4B color{0, 0, 0, 0};
    std::string text;
    std::string font;
    float scale = 0.f;  // 1.0 for every role of the table
    float opacity = 0.f;
    float fontSize = 0.f;  // device-scaled
    TEXTURES::TextureName backTexture = TEXTURES::NONE;
    std::vector<ColorRange> colorRanges;
};

}  // namespace LABELS
