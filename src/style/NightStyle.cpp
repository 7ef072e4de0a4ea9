// The "Night" style: the Day layout on dark brown, with light ink and yellow highlights.

#include "style/DayLayoutLabels.h"
#include "style/StyleTables.h"

namespace STYLE_TABLES {
namespace {

using T = TEXTURES::TextureName;
using engine::Color4B;

// The star and button rows below repeat this colour as plain numbers {219, 210, 201}, so a change
// here has to be made there too.
constexpr Color4B kInk{219, 210, 201, 255};          // the usual text colour
// The light ink would almost disappear on the level 1 tile, {238, 228, 218}, so these numbers need
// a dark colour of their own.
constexpr Color4B kPaleTileInk{119, 110, 101, 255};  // "2" and "4" on their pale tiles
constexpr Color4B kHighlight{255, 255, 0, 255};      // values and the buttons that move the game on
// The disabled button textures use the same grey, written out in their rows.
constexpr Color4B kGrey{166, 166, 166, 255};         // disabled buttons, secondary timer text
constexpr Color4B kOnBox{249, 246, 242, 255};        // text on score boxes and coloured tiles
constexpr Color4B kBoxCaption{238, 228, 218, 255};   // score box captions
const char* const kTileFile = "tileBackground.png";

T tile(int level) {
    return TEXTURES::tileTextureForLevel(level);
}

LabelTable labels() {
    // The seven inks are matched by position and share one type, so a swapped pair still compiles.
    // The yellow is passed twice, as highlight and as highlightOnBox, because Night uses one
    // colour for both.
    return dayLayoutLabels({kInk, kPaleTileInk, kHighlight, kGrey, kOnBox, kBoxCaption, kHighlight});
}

TextureTable textures() {
    TextureTable table = {
        {T::TUTORIAL_ARROW_MOVE, {"tutorialArrowMove.png", {255, 255, 255}, 255}},
        {T::TUTORIAL_ARROW_PLUS, {"tutorialArrowPlus.png", {255, 255, 255}, 255}},
        {T::BIG_STAR_EMPTY, {"big_star_empty.png", {219, 210, 201}, 200}},
        {T::BIG_STAR_FULL, {"big_star_full.png", {255, 255, 0}, 200}},
        {T::STAR_EMPTY, {"star_empty.png", {219, 210, 201}, 200}},
        {T::STAR_FULL, {"star_full.png", {255, 255, 0}, 200}},
        {T::STAR_EMPTY_DIMMED, {"star_empty.png", {219, 210, 201}, 100}},
        {T::TILE_X, {"tileBackground.png", {47, 37, 27}, 255}},
        {T::TILE_OTHER, {"tileBackground.png", {186, 178, 169}, 90}},
        // The X tile (level 0), dark: 3:1 against the empty cell (TILE_OTHER), so it never passes
        // for one. The tiles of every other level are the Day layout's own (addDayTileBackgrounds).
        {tile(0), {kTileFile, {48, 40, 32}, 255}},
        // Nearly opaque: nothing behind the card (tiles, texts, another card) reads through it.
        {T::PANEL_BACKGROUND, {"playgroundBackground.png", {100, 100, 100}, 250}},
        {T::PLAYGROUND_5X5, {"playgroundBackground.png", {132, 122, 112}, 255}},
        {T::PLAYGROUND_5X5_BLINK, {"playgroundBackground.png", {172, 112, 98}, 255}},
        {T::PLAYGROUND_4X4, {"playgroundBackground.png", {132, 122, 112}, 255}},
        {T::PLAYGROUND_4X4_BLINK, {"playgroundBackground.png", {172, 112, 98}, 255}},
        {T::SCORE_BOX, {"scoreBackground.png", {132, 122, 112}, 255}},
        {T::CHALLENGE_SCORE_BOX, {"scoreChallenges.png", {132, 122, 112}, 255}},
        {T::PLAYER_BOX, {"scoreBackground.png", {132, 122, 112}, 255}},
        {T::PLAYER_BOX_ONE_OPPONENT, {"scoreChallenges.png", {132, 122, 112}, 255}},
        {T::MENU_BUTTON, {"gameMenuButton.png", {219, 210, 201}, 255}},
        {T::MENU_BUTTON_DISABLED, {"gameMenuButton.png", {166, 166, 166}, 255}},
        {T::TUTORIAL_BUTTON, {"gameTutorialButton.png", {219, 210, 201}, 255}},
        {T::TUTORIAL_BUTTON_DISABLED, {"gameTutorialButton.png", {166, 166, 166}, 255}},
        {T::EXIT_BUTTON, {"gameExitButton.png", {219, 210, 201}, 255}},
        {T::EXIT_BUTTON_DISABLED, {"gameExitButton.png", {166, 166, 166}, 255}},
        {T::ENLARGE_BUTTON, {"game_max.png", {67, 57, 37}, 255}},
        {T::SHRINK_BUTTON, {"game_min.png", {67, 57, 37}, 255}},
        {T::APP_ICON, {"Icon-100.png", {255, 255, 255}, 255}},
    };
    addDayTileBackgrounds(table);
    return table;
}

}  // namespace

const StyleTable& nightStyle() {
    // Built once, on the first call, and kept until the program ends, so callers may hold pointers
    // into its tables. The focus frame gets its own amber here, whereas Day reuses its ink colour
    // for it.
    static const StyleTable style{labels(),
                                  textures(),
                                  {{LAYERS::BACKGROUND_LAYER, {47, 37, 27, 255}},
                                   {LAYERS::CLEAR_LAYER, {0, 0, 0, 0}},
                                   {LAYERS::FOCUS_MARK_LAYER, {237, 194, 46, 255}}}};
    return style;
}

}  // namespace STYLE_TABLES
