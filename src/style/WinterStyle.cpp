// The "Winter" style: ice blue and snow, the rounded face, white text on slate-blue button backs,
// and the coloured words of the won-game title and the logo.

#include "style/StyleTables.h"

namespace STYLE_TABLES {
namespace {

using L = LABELS::LabelName;
using S = LOCALITYC::StringName;
using T = TEXTURES::TextureName;
using engine::Color4B;

// Also colours SCORE_BOX_VALUE_FADED: that text rises off the slate score box over the window,
// where the white of the other box values would be hard to read.
constexpr Color4B kInk{90, 105, 125, 255};        // body text on the ice-blue background
// The survival timer digits, GAME_TITLE and TILE_X_NUMBER use it too, so a change made for the
// panels reaches them as well.
constexpr Color4B kDeepSlate{85, 95, 108, 255};   // titles on panels: 3:1 on their frosted glass
// Two rows take it: the dimmed challenge title and the survival timer text.
constexpr Color4B kSlate{90, 102, 122, 255};      // captions and secondary text
// The back-to-challenges button shares this colour with the values.
constexpr Color4B kAmber{160, 88, 0, 255};        // values: a deep amber, 3:1 on the panels
// Only SCORE_BOX_VALUE_HIGHLIGHTED uses it, so it needs to stand out from kScoreBox alone.
constexpr Color4B kSunlight{255, 214, 130, 255};  // highlighted values on slate score boxes
// The disabled game buttons in textures() repeat these numbers as a literal tint, so changing this
// constant does not change them.
constexpr Color4B kIce{220, 230, 240, 255};       // score box captions
// Serves the disabled forms of restart and undo, whose enabled rows have the same font and size,
// so colour is what sets the two states apart.
constexpr Color4B kDimmed{100, 115, 140, 255};    // disabled buttons: paler than the ink, 3:1 on the window
// Every label row with a back sprite uses white, so kButtonBack has to stay dark enough for all of
// them.
constexpr Color4B kWhite{255, 255, 255, 255};     // on button backs and tiles
// The base colour of the logo row. Its ranges recolour characters 0 to 3, so brown shows only from
// character 4 on.
constexpr Color4B kLogoBrown{119, 110, 101, 255};
// The four tile colours the logo letters are painted in, and the deeper shades of three of them
// that the won-game title's words take on its pale panel.
constexpr Color4B kGreen{80, 185, 70, 255};
// The level 1 tile has this hue at 0.8 of each channel: 230, 180, 45 becomes 184, 144, 36. That
// row holds its own literal, so the two must be changed together to stay matched.
constexpr Color4B kYellow{230, 180, 45, 255};
constexpr Color4B kBlue{2, 190, 210, 255};
// Used for the fourth logo letter only; the won-game title has three coloured ranges and needs no
// deeper form of it.
constexpr Color4B kCoral{240, 130, 100, 255};
constexpr Color4B kDeepGreen{40, 110, 35, 255};
constexpr Color4B kDeepYellow{130, 95, 0, 255};
constexpr Color4B kDeepBlue{0, 100, 120, 255};
// Slate behind white text (button backs) and the score boxes, dark enough for 3:1.
constexpr engine::Color3B kButtonBack{140, 150, 170};
// Carries three text colours. Taking the tint as the drawn colour, the WCAG contrast is about
// 4.4:1 for white, 3.5:1 for kIce and 3.2:1 for kSunlight, so kSunlight is the first to fall below
// 3:1 if this gets lighter.
constexpr engine::Color3B kScoreBox{110, 120, 140};
// Must name a family that LabelsManager registers. The rows written out in labels() and the tile
// numbers use it, while FALLBACK brings its own font.
const char* const kFont = ROUNDED_FONT;
// One picture serves all 27 levels and the row's tint gives each its colour. TILE_X and TILE_OTHER
// spell the same name out, so a renamed file has to be changed there too.
const char* const kTileFile = "tileBackground_RDStyle.png";

// Turns level 0 into role 10 and level 26 into role 36. Any other level gives TILE_OTHER, which
// already has a row, and a map built from a list keeps just one row per key, so such an entry
// would not add a tile.
T tile(int level) {
    return TEXTURES::tileTextureForLevel(level);
}

// Writes out roles 0 to 44 and FALLBACK, 46 rows, and addTileNumbers supplies the 27 from 45 to
// 71, which makes the full 73. Rows with ERROR_TEXT count on the caller to set the text.
LabelTable labels() {
    // Colour ranges are given as first character and count. In the won-game title, {0, 3}, {4, 3}
    // and {8, 4} cover characters 0 to 2, 4 to 6 and 8 to 11, while 3 and 7 keep the row's white.
    // They are tied to letter positions, so a new wording of WON_THE_GAME or LOGO needs new
    // ranges. T::NONE is written out in these rows because the ranges come after the back texture.
    LabelTable table = {
        {L::TUTORIAL_MESSAGE, {kInk, S::ERROR_TEXT, kFont, 32, 255}},
        {L::CHALLENGES_PAGE_TITLE, {kWhite, S::CHALLENGES_TITLE, kFont, 40, 255, T::LABEL_BACK_TOGGLE}},
        {L::GAME_TITLE, {kDeepSlate, S::CHALLENGES_TITLE, kFont, 48, 255}},
        {L::CHALLENGE_ITEM_TITLE, {kInk, S::ERROR_TEXT, kFont, 30, 255}},
        {L::CHALLENGE_ITEM_TITLE_DIMMED, {kSlate, S::ERROR_TEXT, kFont, 30, 255}},
        {L::BACK_TO_CHALLENGES_BUTTON, {kAmber, S::BACK_TO_CHALLENGES, kFont, 32, 255}},
        {L::WON_GAME_TITLE,
         {kWhite,
          S::WON_THE_GAME,
          kFont,
          75,
          255,
          T::NONE,
          {{0, 3, kDeepGreen}, {4, 3, kDeepYellow}, {8, 4, kDeepBlue}}}},
        {L::WON_GAME_BUTTON, {kWhite, S::KEEP_GOING, kFont, 40, 255, T::LABEL_BACK_WIDE_BUTTON}},
        {L::WON_GAME_LOWER_BUTTON, {kInk, S::ERROR_TEXT, kFont, 28, 255}},
        {L::SURVIVAL_TIMER_DIGITS, {kDeepSlate, S::TIMER_ZERO, kFont, 58, 255}},
        {L::SURVIVAL_TIMER_TEXT, {kSlate, S::ERROR_TEXT, kFont, 22, 255}},
        {L::GAME_OVER_LOWER_BUTTON, {kInk, S::ERROR_TEXT, kFont, 28, 255}},
        {L::GAME_OVER_TITLE, {kDeepSlate, S::GAME_OVER, kFont, 88, 255}},
        {L::GAME_OVER_MAIN_BUTTON, {kWhite, S::TRY_AGAIN, kFont, 40, 255, T::LABEL_BACK_WIDE_BUTTON}},
        {L::CHALLENGE_GAME_OVER_BUTTON, {kWhite, S::NEXT_LEVEL, kFont, 40, 255, T::LABEL_BACK_WIDE_BUTTON}},
        {L::GAME_OVER_LOWER_TEXT, {kInk, S::GET_LUCK_NEXT_TIME, kFont, 26, 255}},
        {L::GAME_OVER_SCORE, {kAmber, S::ZERO_SCORE, kFont, 70, 255}},
        {L::TIME_OUT_TITLE, {kDeepSlate, S::TIME_OUT, kFont, 88, 255}},
        {L::CAPTION_42, {kWhite, S::ERROR_TEXT, kFont, 42, 255, T::LABEL_BACK_TOGGLE}},
        {L::VALUE_42, {kAmber, S::ERROR_TEXT, kFont, 42, 255}},
        {L::TOGGLE_CAPTION, {kWhite, S::ERROR_TEXT, kFont, 34, 255, T::LABEL_BACK_TOGGLE}},
        {L::TOGGLE_VALUE, {kAmber, S::ERROR_TEXT, kFont, 34, 255}},
        {L::VALUE_ROW_CAPTION, {kInk, S::ERROR_TEXT, kFont, 30, 255}},
        {L::VALUE_ROW_VALUE, {kAmber, S::ERROR_TEXT, kFont, 30, 255}},
        {L::MENU_PAGE_LOWER_BUTTON, {kInk, S::ERROR_TEXT, kFont, 28, 255}},
        {L::MODE_DESCRIPTION, {kInk, S::ERROR_TEXT, kFont, 26, 255}},
        {L::MAIN_MENU_BUTTON, {kWhite, S::MULTIPLAYER, kFont, 44, 255, T::LABEL_BACK_MENU_BUTTON}},
        {L::RESTART_BUTTON, {kInk, S::RESTART, kFont, 34, 255}},
        {L::RESTART_BUTTON_DISABLED, {kDimmed, S::RESTART_DISABLED, kFont, 34, 255}},
        {L::UNDO_BUTTON, {kInk, S::UNDO, kFont, 34, 255}},
        {L::UNDO_BUTTON_DISABLED, {kDimmed, S::UNDO_DISABLED, kFont, 34, 255}},
        {L::SCORE_BOX_TITLE, {kIce, S::SCORE_TITLE, kFont, 22, 255}},
        {L::SCORE_BOX_VALUE, {kWhite, S::SCORE_ZERO, kFont, 34, 255}},
        {L::SCORE_BOX_VALUE_HIGHLIGHTED, {kSunlight, S::SCORE_ZERO, kFont, 34, 255}},
        {L::SCORE_BOX_VALUE_FADED, {kInk, S::SCORE_ZERO, kFont, 34, 255}},
        {L::HEADER_LOGO,
         {kLogoBrown,
          S::LOGO,
          kFont,
          95,
          255,
          T::NONE,
          {{0, 1, kGreen}, {1, 1, kYellow}, {2, 1, kBlue}, {3, 1, kCoral}}}},
        {L::HEADER_MODE_NAME, {kInk, S::HEADER_CLASSIC, kFont, 24, 255}},
        {L::HEADER_MODE_DESCRIPTION, {kInk, S::HEADER_CLASSIC_DESCRIPTION, kFont, 24, 255}},
        {L::PAUSE_TITLE, {kDeepSlate, S::GAME_PAUSED, kFont, 70, 255}},
        {L::PAUSE_BUTTON, {kWhite, S::RESUME, kFont, 36, 255, T::LABEL_BACK_SHORT_BUTTON}},
        {L::ALERT_TITLE, {kDeepSlate, S::ERROR_TEXT, kFont, 60, 255}},
        {L::LEAVE_CHALLENGES_TITLE, {kDeepSlate, S::LEAVE_CHALLENGES_TITLE, kFont, 52, 255}},
        {L::ALERT_CONFIRM_BUTTON, {kWhite, S::ERROR_TEXT, kFont, 36, 255, T::LABEL_BACK_SHORT_BUTTON}},
        {L::ALERT_CANCEL_BUTTON, {kWhite, S::ERROR_TEXT, kFont, 36, 255, T::LABEL_BACK_SHORT_BUTTON}},
        {L::TILE_X_NUMBER, {kDeepSlate, S::TILE_NUMBER_0, kFont, 55, 255}},
        {L::FALLBACK, fallbackLabel()},
    };
    // Every Winter tile is saturated, so every number is white.
    constexpr float kTileSizes[27] = {55, 55, 55, 55, 55, 55, 55, 50, 50, 50, 38, 38, 37, 37,
                                      33, 33, 33, 27, 27, 27, 23, 23, 23, 23, 20, 20, 20};
    // The index into the sizes is the tile level: 55 for levels 0 to 6, 50 for 7 to 9, then down
    // in steps to 20 for 24 to 26. The array length is fixed at 27, so leaving a value out still
    // compiles and gives the last levels size 0. The two inks are for levels 0 to 2 and for 3 and
    // up.
    addTileNumbers(table, kFont, kTileSizes, kWhite, kWhite);
    return table;
}

// Holds a row for every role except NONE. TILE_X and TILE_OTHER have opacity 0, so walls and empty
// cells show whatever is drawn beneath them and their tints have no visible effect. Levels 16 to
// 26 share one tint, which leaves the number to tell them apart. Full and empty stars use the same
// picture and differ by tint. APP_ICON must stay the highest role, since TextureManager answers a
// missing role with its last record.
TextureTable textures() {
    return {
        {T::TUTORIAL_ARROW_MOVE, {"tutorialArrowMove_RDStyle.png", {255, 255, 255}, 255}},
        {T::TUTORIAL_ARROW_PLUS, {"tutorialArrowPlus_RDStyle.png", {255, 255, 255}, 255}},
        {T::BIG_STAR_EMPTY, {"big_star_full_RDStyle.png", {180, 190, 210}, 255}},
        {T::BIG_STAR_FULL, {"big_star_full_RDStyle.png", {225, 145, 40}, 255}},
        {T::STAR_EMPTY, {"star_full_RDStyle.png", {180, 190, 210}, 200}},
        {T::STAR_FULL, {"star_full_RDStyle.png", {225, 145, 40}, 200}},
        {T::STAR_EMPTY_DIMMED, {"star_full_RDStyle.png", {180, 190, 210}, 200}},
        {T::TILE_X, {"tileBackground_RDStyle.png", {200, 215, 240}, 0}},
        {T::TILE_OTHER, {"tileBackground_RDStyle.png", {255, 255, 255}, 0}},
        // Tile backgrounds by level, from the X tile (level 0) up; the X tile dark, 3:1 against the
        // empty cell (TILE_OTHER), so it never passes for one.
        {tile(0), {kTileFile, {70, 90, 120}, 255}},
        {tile(1), {kTileFile, {184, 144, 36}, 255}},
        {tile(2), {kTileFile, {207, 133, 37}, 255}},
        {tile(3), {kTileFile, {22, 165, 183}, 255}},
        {tile(4), {kTileFile, {0, 150, 200}, 255}},
        {tile(5), {kTileFile, {74, 169, 64}, 255}},
        {tile(6), {kTileFile, {0, 170, 80}, 255}},
        {tile(7), {kTileFile, {245, 100, 100}, 255}},
        {tile(8), {kTileFile, {230, 85, 85}, 255}},
        {tile(9), {kTileFile, {114, 152, 209}, 255}},
        {tile(10), {kTileFile, {90, 130, 190}, 255}},
        {tile(11), {kTileFile, {205, 121, 195}, 255}},
        {tile(12), {kTileFile, {190, 110, 220}, 255}},
        {tile(13), {kTileFile, {133, 158, 75}, 255}},
        {tile(14), {kTileFile, {102, 166, 17}, 255}},
        {tile(15), {kTileFile, {138, 152, 166}, 255}},
        {tile(16), {kTileFile, {130, 135, 150}, 255}},
        {tile(17), {kTileFile, {130, 135, 150}, 255}},
        {tile(18), {kTileFile, {130, 135, 150}, 255}},
        {tile(19), {kTileFile, {130, 135, 150}, 255}},
        {tile(20), {kTileFile, {130, 135, 150}, 255}},
        {tile(21), {kTileFile, {130, 135, 150}, 255}},
        {tile(22), {kTileFile, {130, 135, 150}, 255}},
        {tile(23), {kTileFile, {130, 135, 150}, 255}},
        {tile(24), {kTileFile, {130, 135, 150}, 255}},
        {tile(25), {kTileFile, {130, 135, 150}, 255}},
        {tile(26), {kTileFile, {130, 135, 150}, 255}},
        // Nearly opaque: nothing behind the card (tiles, texts, another card) reads through it.
        {T::PANEL_BACKGROUND, {"playgroundBackground.png", {214, 227, 248}, 252}},
        {T::PLAYGROUND_5X5, {"playgroundBackground_5x5_RDStyle.png", {255, 255, 255}, 255}},
        {T::PLAYGROUND_5X5_BLINK, {"playgroundBackground_5x5_RDStyle.png", {225, 225, 255}, 170}},
        {T::PLAYGROUND_4X4, {"playgroundBackground_RDStyle.png", {255, 255, 255}, 255}},
        {T::PLAYGROUND_4X4_BLINK, {"playgroundBackground_RDStyle.png", {225, 225, 255}, 170}},
        {T::SCORE_BOX, {"scoreBackground_RDStyle.png", kScoreBox, 255}},
        {T::CHALLENGE_SCORE_BOX, {"scoreChallenges_RDStyle.png", kScoreBox, 255}},
        {T::PLAYER_BOX, {"scoreBackground_RDStyle.png", kScoreBox, 255}},
        {T::PLAYER_BOX_ONE_OPPONENT, {"scoreChallenges_RDStyle.png", kScoreBox, 255}},
        {T::LABEL_BACK_MENU_BUTTON, {"menuButtonsBack_RDStyle.png", kButtonBack, 255}},
        {T::LABEL_BACK_WIDE_BUTTON, {"small_button_back_RDStyle.png", kButtonBack, 255}},
        {T::LABEL_BACK_SHORT_BUTTON, {"short_button_back_RDStyle.png", kButtonBack, 255}},
        {T::LABEL_BACK_TOGGLE, {"menuToggle_RDStyle.png", kButtonBack, 255}},
        {T::MENU_BUTTON, {"gameMenuButton_RDStyle.png", {255, 255, 255}, 255}},
        {T::MENU_BUTTON_DISABLED, {"gameMenuButton_RDStyle.png", {220, 230, 240}, 255}},
        {T::TUTORIAL_BUTTON, {"gameTutorialButton_RDStyle.png", {255, 255, 255}, 255}},
        {T::TUTORIAL_BUTTON_DISABLED, {"gameTutorialButton_RDStyle.png", {220, 230, 240}, 255}},
        {T::EXIT_BUTTON, {"gameExitButton_RDStyle.png", {255, 255, 255}, 255}},
        {T::EXIT_BUTTON_DISABLED, {"gameExitButton_RDStyle.png", {220, 230, 240}, 255}},
        {T::ENLARGE_BUTTON, {"game_max.png", {210, 225, 250}, 255}},
        {T::SHRINK_BUTTON, {"game_min.png", {210, 225, 250}, 255}},
        {T::APP_ICON, {"Icon-100.png", {255, 255, 255}, 255}},
    };
}

}  // namespace

// The table is built on the first call and then lives until the program ends, so the label table
// pointer that LabelsManager keeps stays valid across switches.
const StyleTable& winterStyle() {
    // The three initialisers follow the member order of StyleTable: labels, textures, colour
    // layers. The clear layer needs its row with alpha 0, as its colour also answers for layers
    // the style lacks.
    static const StyleTable style{labels(),
                                  textures(),
                                  {{LAYERS::BACKGROUND_LAYER, {200, 215, 240, 255}},
                                   {LAYERS::CLEAR_LAYER, {0, 0, 0, 0}},
                                   {LAYERS::FOCUS_MARK_LAYER, {30, 70, 150, 255}}}};
    return style;
}

}  // namespace STYLE_TABLES
