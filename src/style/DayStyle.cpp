// The "Day" style: warm paper, brown ink, orange highlights.

#include "style/DayLayoutLabels.h"
#include "style/StyleTables.h"

namespace STYLE_TABLES {
namespace {

using T = TEXTURES::TextureName;
using engine::Color4B;

constexpr Color4B kInk{119, 110, 101, 255};  // the usual text colour
// Values and the buttons that move the game on: a burnt orange, 3:1 on the panels and cards.
constexpr Color4B kHighlight{190, 80, 0, 255};
constexpr Color4B kHighlightOnBox{255, 190, 120, 255};  // the best score while it grows, on its box
// Disabled buttons, secondary timer text: lighter than the ink, still 3:1 on the window.
constexpr Color4B kGrey{140, 136, 130, 255};
constexpr Color4B kOnBox{249, 246, 242, 255};       // text on score boxes and coloured tiles
constexpr Color4B kBoxCaption{238, 228, 218, 255};  // score box captions
// Score boxes: a darker taupe than the board, so their light texts read 3:1.
constexpr engine::Color3B kBox{120, 108, 96};
const char* const kTileFile = "tileBackground.png";

T tile(int level) {
    return TEXTURES::tileTextureForLevel(level);
}

LabelTable labels() {
    return dayLayoutLabels({kInk, kInk, kHighlight, kGrey, kOnBox, kBoxCaption, kHighlightOnBox});
}

TextureTable textures() {
    TextureTable table = {
        {T::TUTORIAL_ARROW_MOVE, {"tutorialArrowMove.png", {255, 255, 255}, 255}},
        {T::TUTORIAL_ARROW_PLUS, {"tutorialArrowPlus.png", {255, 255, 255}, 255}},
        {T::BIG_STAR_EMPTY, {"big_star_empty.png", {119, 110, 101}, 200}},
        {T::BIG_STAR_FULL, {"big_star_full.png", {255, 127, 0}, 200}},
        {T::STAR_EMPTY, {"star_empty.png", {119, 110, 101}, 200}},
        {T::STAR_FULL, {"star_full.png", {255, 127, 0}, 200}},
        {T::STAR_EMPTY_DIMMED, {"star_empty.png", {119, 110, 101}, 100}},
        {T::TILE_X, {"tileBackground.png", {250, 248, 239}, 255}},
        {T::TILE_OTHER, {"tileBackground.png", {238, 228, 218}, 90}},
        // The X tile (level 0), dark: 3:1 against the empty cell (TILE_OTHER), so it never passes
        // for one. The tiles of every other level are the Day layout's own (addDayTileBackgrounds).
        {tile(0), {kTileFile, {90, 82, 74}, 255}},
        // Nearly opaque: nothing behind the card (tiles, texts, another card) reads through it.
        {T::PANEL_BACKGROUND, {"playgroundBackground.png", {255, 255, 255}, 248}},
        {T::PLAYGROUND_5X5, {"playgroundBackground.png", {187, 173, 160}, 255}},
        {T::PLAYGROUND_5X5_BLINK, {"playgroundBackground.png", {230, 153, 140}, 255}},
        {T::PLAYGROUND_4X4, {"playgroundBackground.png", {187, 173, 160}, 255}},
        {T::PLAYGROUND_4X4_BLINK, {"playgroundBackground.png", {230, 153, 140}, 255}},
        {T::SCORE_BOX, {"scoreBackground.png", {kBox}, 255}},
        {T::CHALLENGE_SCORE_BOX, {"scoreChallenges.png", {kBox}, 255}},
        {T::PLAYER_BOX, {"scoreBackground.png", {kBox}, 255}},
        {T::PLAYER_BOX_ONE_OPPONENT, {"scoreChallenges.png", {kBox}, 255}},
        {T::MENU_BUTTON, {"gameMenuButton.png", {119, 110, 101}, 255}},
        {T::MENU_BUTTON_DISABLED, {"gameMenuButton.png", {166, 166, 166}, 255}},
        {T::TUTORIAL_BUTTON, {"gameTutorialButton.png", {119, 110, 101}, 255}},
        {T::TUTORIAL_BUTTON_DISABLED, {"gameTutorialButton.png", {166, 166, 166}, 255}},
        {T::EXIT_BUTTON, {"gameExitButton.png", {119, 110, 101}, 255}},
        {T::EXIT_BUTTON_DISABLED, {"gameExitButton.png", {166, 166, 166}, 255}},
        {T::ENLARGE_BUTTON, {"game_max.png", {235, 233, 224}, 255}},
        {T::SHRINK_BUTTON, {"game_min.png", {235, 233, 224}, 255}},
        {T::APP_ICON, {"Icon-100.png", {255, 255, 255}, 255}},
    };
    addDayTileBackgrounds(table);
    return table;
}

}  // namespace

const StyleTable& dayStyle() {
    static const StyleTable style{labels(),
                                  textures(),
                                  {{LAYERS::BACKGROUND_LAYER, {250, 248, 239, 255}},
                                   {LAYERS::CLEAR_LAYER, {0, 0, 0, 0}},
                                   {LAYERS::FOCUS_MARK_LAYER, {119, 110, 101, 255}}}};
    return style;
}

}  // namespace STYLE_TABLES
