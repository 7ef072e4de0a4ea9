#pragma once
// Texture roles and the records the texture tables hold and answer. Every sprite drawn from the
// game's own pictures names one of these roles; the current style decides file, tint and opacity.

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"

namespace TEXTURES {

enum TextureName : int {
    NONE = 0,  // "no texture": label styles without a back sprite
    TUTORIAL_ARROW_MOVE = 1,
    TUTORIAL_ARROW_PLUS = 2,
    BIG_STAR_EMPTY = 3,
    BIG_STAR_FULL = 4,
    STAR_EMPTY = 5,
    STAR_FULL = 6,
    STAR_EMPTY_DIMMED = 7,
    TILE_X = 8,         // the wall (TILE_WALL), despite its name
    TILE_OTHER = 9,     // the empty cell (TILE_EMPTY), and a level without a row of its own
    TILE_LEVEL_0 = 10,  // the X tile; the tile of level n is TILE_LEVEL_0 + n, n = 0..26
    TILE_LEVEL_26 = 36,
    PANEL_BACKGROUND = 37,  // main menu, game-over panel, alerts
    PLAYGROUND_5X5 = 38,
    PLAYGROUND_5X5_BLINK = 39,
    PLAYGROUND_4X4 = 40,
    PLAYGROUND_4X4_BLINK = 41,
    SCORE_BOX = 42,
    CHALLENGE_SCORE_BOX = 43,
    PLAYER_BOX = 44,
    PLAYER_BOX_ONE_OPPONENT = 45,
    LABEL_BACK_MENU_BUTTON = 46,  // label back sprites: Winter and BOX only
    LABEL_BACK_WIDE_BUTTON = 47,
    LABEL_BACK_SHORT_BUTTON = 48,
    LABEL_BACK_TOGGLE = 49,  // Winter only
    MENU_BUTTON = 50,        // game buttons: role + 1 is the disabled form
    MENU_BUTTON_DISABLED = 51,
    TUTORIAL_BUTTON = 52,
    TUTORIAL_BUTTON_DISABLED = 53,
    EXIT_BUTTON = 54,
    EXIT_BUTTON_DISABLED = 55,
    ENLARGE_BUTTON = 56,
    SHRINK_BUTTON = 57,
    APP_ICON = 58,  // present in every style; the answer for a missing role
};

constexpr TextureName FIRST_ROLE = TUTORIAL_ARROW_MOVE;
constexpr TextureName LAST_ROLE = APP_ICON;

// The tile background role of a tile level: 10 + n for n = 0..26, else the "other level" role.
constexpr TextureName tileTextureForLevel(int level) {
    return level >= 0 && level <= 26 ? static_cast<TextureName>(TILE_LEVEL_0 + level) : TILE_OTHER;
}

// One row of a style's texture table.
struct TextureInfo {
    std::string file;
    engine::Color3B tint;
    int opacity = 255;  // 0..255
};

// What callers receive: the row's role, its loaded texture (shared with the engine's texture
// cache; the record keeps it alive even after the cache is emptied), tint and opacity.
struct TextureStyleInfo {
    TextureName role = NONE;
    engine::RefPtr<engine::Texture2D> texture;  // never null once loaded (empty for a missing file)
    engine::Color3B tint;
    int opacity = 255;
};

}  // namespace TEXTURES
