// The "BOX" style: an old print on paper. The typewriter face in four inks: pink for values and
// titles, teal for the buttons that move the game on, grey when disabled, dark grey for the rest.

#include "style/StyleTables.h"

namespace STYLE_TABLES {
namespace {

using L = LABELS::LabelName;
using S = LOCALITYC::StringName;
using T = TEXTURES::TextureName;
using engine::Color4B;

// Printer's inks deep enough for 3:1 on the paper cards; the tiles are pale washes under the ink.
constexpr Color4B kPink{175, 60, 110, 255};
// About 4.5:1 against the window colour set in boxStyle(). Both alert buttons use it with the same
// size and background, so ink does not tell confirm from cancel.
constexpr Color4B kTeal{0, 112, 105, 255};
// About 3.1:1 against the window colour {240, 220, 200}, which leaves almost no room to lighten it
// before it drops under 3:1. It also inks SURVIVAL_TIMER_TEXT, which is no button, so a change
// made for the disabled buttons shows there too.
constexpr Color4B kGrey{130, 124, 118, 255};  // disabled buttons: still 3:1 on the window
// About 4.1:1 on the window colour, a step darker than kGrey. Restart and Undo depend on that step
// to look enabled or disabled, because both states share font, size and opacity; bringing the two
// greys closer would blur the difference.
constexpr Color4B kDarkGrey{105, 105, 105, 255};
// Shared by the rows written out in labels(), apart from the fallback, and by the tile numbers.
// Another face here changes them all together, and the tile sizes would need choosing again, since
// they depend on how wide this one is.
const char* const kFont = OLDED_FONT;
// One image serves the tiles of all levels; their rows in textures() differ only in colour.
const char* const kTileFile = "tileBackground_Olded.png";

// Lets textures() name its tile rows by level number, with 0 for the X tile.
T tile(int level) {
    return TEXTURES::tileTextureForLevel(level);
}

// Builds the text style of each label role: ink, string name, font, size and opacity, with a
// background texture as a sixth entry for some buttons and the challenges page title. The written
// rows come first, then the tile numbers are added from a list of sizes.
LabelTable labels() {
    // A caption and its value share one size (42, 32 or 28) and differ in ink alone, so change
    // both together. The disabled Restart and Undo rows keep the 34 of the enabled ones, so the
    // text does not change size with the state. The three SCORE_BOX_VALUE roles are equal, so a
    // highlighted or faded score looks like a plain one in this style. Each LABEL_BACK_ texture
    // named here has its row in textures().
    LabelTable table = {
        {L::TUTORIAL_MESSAGE, {kDarkGrey, S::ERROR_TEXT, kFont, 32, 255}},
        {L::CHALLENGES_PAGE_TITLE, {kPink, S::CHALLENGES_TITLE, kFont, 44, 255, T::LABEL_BACK_MENU_BUTTON}},
        {L::GAME_TITLE, {kDarkGrey, S::CHALLENGES_TITLE, kFont, 48, 255}},
        {L::CHALLENGE_ITEM_TITLE, {kDarkGrey, S::ERROR_TEXT, kFont, 30, 255}},
        {L::CHALLENGE_ITEM_TITLE_DIMMED, {kDarkGrey, S::ERROR_TEXT, kFont, 30, 235}},
        {L::BACK_TO_CHALLENGES_BUTTON, {kDarkGrey, S::BACK_TO_CHALLENGES, kFont, 30, 255}},
        {L::WON_GAME_TITLE, {kDarkGrey, S::WON_THE_GAME, kFont, 56, 255}},
        {L::WON_GAME_BUTTON, {kTeal, S::KEEP_GOING, kFont, 40, 255, T::LABEL_BACK_WIDE_BUTTON}},
        {L::WON_GAME_LOWER_BUTTON, {kDarkGrey, S::ERROR_TEXT, kFont, 28, 255}},
        {L::SURVIVAL_TIMER_DIGITS, {kDarkGrey, S::TIMER_ZERO, kFont, 60, 255}},
        {L::SURVIVAL_TIMER_TEXT, {kGrey, S::ERROR_TEXT, kFont, 22, 255}},
        {L::GAME_OVER_LOWER_BUTTON, {kDarkGrey, S::ERROR_TEXT, kFont, 28, 255}},
        {L::GAME_OVER_TITLE, {kDarkGrey, S::GAME_OVER, kFont, 88, 255}},
        {L::GAME_OVER_MAIN_BUTTON, {kTeal, S::TRY_AGAIN, kFont, 40, 255, T::LABEL_BACK_WIDE_BUTTON}},
        {L::CHALLENGE_GAME_OVER_BUTTON, {kTeal, S::NEXT_LEVEL, kFont, 28, 255, T::LABEL_BACK_SHORT_BUTTON}},
        {L::GAME_OVER_LOWER_TEXT, {kDarkGrey, S::GET_LUCK_NEXT_TIME, kFont, 26, 255}},
        {L::GAME_OVER_SCORE, {kPink, S::ZERO_SCORE, kFont, 70, 255}},
        {L::TIME_OUT_TITLE, {kDarkGrey, S::TIME_OUT, kFont, 88, 255}},
        {L::CAPTION_42, {kDarkGrey, S::ERROR_TEXT, kFont, 42, 255}},
        {L::VALUE_42, {kPink, S::ERROR_TEXT, kFont, 42, 255}},
        {L::TOGGLE_CAPTION, {kDarkGrey, S::ERROR_TEXT, kFont, 32, 255}},
        {L::TOGGLE_VALUE, {kPink, S::ERROR_TEXT, kFont, 32, 255}},
        {L::VALUE_ROW_CAPTION, {kDarkGrey, S::ERROR_TEXT, kFont, 28, 255}},
        {L::VALUE_ROW_VALUE, {kPink, S::ERROR_TEXT, kFont, 28, 255}},
        {L::MENU_PAGE_LOWER_BUTTON, {kTeal, S::ERROR_TEXT, kFont, 28, 255}},
        {L::MODE_DESCRIPTION, {kDarkGrey, S::ERROR_TEXT, kFont, 24, 255}},
        {L::MAIN_MENU_BUTTON, {kPink, S::MULTIPLAYER, kFont, 42, 255, T::LABEL_BACK_MENU_BUTTON}},
        {L::RESTART_BUTTON, {kDarkGrey, S::RESTART, kFont, 34, 255}},
        {L::RESTART_BUTTON_DISABLED, {kGrey, S::RESTART_DISABLED, kFont, 34, 255}},
        {L::UNDO_BUTTON, {kDarkGrey, S::UNDO, kFont, 34, 255}},
        {L::UNDO_BUTTON_DISABLED, {kGrey, S::UNDO_DISABLED, kFont, 34, 255}},
        {L::SCORE_BOX_TITLE, {kPink, S::SCORE_TITLE, kFont, 22, 255}},
        {L::SCORE_BOX_VALUE, {kDarkGrey, S::SCORE_ZERO, kFont, 34, 255}},
        {L::SCORE_BOX_VALUE_HIGHLIGHTED, {kDarkGrey, S::SCORE_ZERO, kFont, 34, 255}},
        {L::SCORE_BOX_VALUE_FADED, {kDarkGrey, S::SCORE_ZERO, kFont, 34, 255}},
        {L::HEADER_LOGO, {kDarkGrey, S::LOGO, kFont, 90, 255}},
        {L::HEADER_MODE_NAME, {kDarkGrey, S::HEADER_CLASSIC, kFont, 22, 255}},
        {L::HEADER_MODE_DESCRIPTION, {kDarkGrey, S::HEADER_CLASSIC_DESCRIPTION, kFont, 22, 255}},
        {L::PAUSE_TITLE, {kDarkGrey, S::GAME_PAUSED, kFont, 66, 255}},
        {L::PAUSE_BUTTON, {kDarkGrey, S::RESUME, kFont, 34, 255, T::LABEL_BACK_SHORT_BUTTON}},
        {L::ALERT_TITLE, {kDarkGrey, S::ERROR_TEXT, kFont, 60, 255}},
        {L::LEAVE_CHALLENGES_TITLE, {kDarkGrey, S::LEAVE_CHALLENGES_TITLE, kFont, 46, 255}},
        {L::ALERT_CONFIRM_BUTTON, {kTeal, S::ERROR_TEXT, kFont, 36, 255, T::LABEL_BACK_SHORT_BUTTON}},
        {L::ALERT_CANCEL_BUTTON, {kTeal, S::ERROR_TEXT, kFont, 36, 255, T::LABEL_BACK_SHORT_BUTTON}},
        {L::TILE_X_NUMBER, {kDarkGrey, S::TILE_NUMBER_0, kFont, 60, 255}},
        {L::FALLBACK, fallbackLabel()},
    };
    // Printed numbers in dark grey on every tile; the wide typewriter face shrinks sooner.
    constexpr float kTileSizes[27] = {60, 60, 60, 60, 60, 60, 60, 53, 53, 53, 41, 41, 41, 41,
                                      35, 35, 35, 28, 28, 28, 25, 25, 25, 25, 21, 21, 21};
    // The 27 sizes have indices 0 to 26 and step down where two to the power of the index gains a
    // digit, from the third digit on: 7 to 9 (128 to 512) have 53, 10 to 13 (1024 to 8192) have
    // 41, and 24 to 26 (eight digits) have 21. An entry added or dropped in the middle would shift
    // the later sizes off these steps.
    addTileNumbers(table, kFont, kTileSizes, kDarkGrey, kDarkGrey);
    return table;
}

// Builds the image, colour and opacity of each texture role. A disabled button reuses the enabled
// one's image in a lighter grey, 166 instead of 115, at opacity 220 instead of 255, so it needs no
// image of its own.
TextureTable textures() {
    // The resting boards have opacity 0, so the paper shows and only the cells mark the board; the
    // blink roles raise it to 50, about a fifth of 255, for a faint reddish wash. The 4x4 and 5x5
    // rows match, so keep them in step. Levels 17 to 26 share one colour, and only their numbers
    // tell those tiles apart.
    return {
        {T::TUTORIAL_ARROW_MOVE, {"tutorialArrowMove.png", {255, 255, 255}, 255}},
        {T::TUTORIAL_ARROW_PLUS, {"tutorialArrowPlus.png", {255, 255, 255}, 255}},
        {T::BIG_STAR_EMPTY, {"big_star_empty_Olded.png", {119, 110, 101}, 200}},
        {T::BIG_STAR_FULL, {"big_star_full_Olded.png", {240, 115, 170}, 255}},
        {T::STAR_EMPTY, {"star_empty_Olded.png", {119, 110, 101}, 200}},
        {T::STAR_FULL, {"star_full_Olded.png", {240, 115, 170}, 255}},
        {T::STAR_EMPTY_DIMMED, {"star_empty_Olded.png", {119, 110, 101}, 100}},
        {T::TILE_X, {"playgroundTile_Olded.png", {240, 220, 200}, 90}},
        {T::TILE_OTHER, {"playgroundTile_Olded.png", {238, 228, 218}, 90}},
        // Tile backgrounds by level, from the X tile (level 0) up; the X tile dark, 3:1 against the
        // empty cell (TILE_OTHER), so it never passes for one.
        {tile(0), {kTileFile, {100, 90, 80}, 255}},
        {tile(1), {kTileFile, {248, 186, 213}, 255}},
        {tile(2), {kTileFile, {221, 196, 223}, 255}},
        {tile(3), {kTileFile, {135, 218, 212}, 255}},
        {tile(4), {kTileFile, {153, 217, 181}, 255}},
        {tile(5), {kTileFile, {255, 190, 143}, 255}},
        {tile(6), {kTileFile, {252, 188, 188}, 255}},
        {tile(7), {kTileFile, {162, 210, 234}, 255}},
        {tile(8), {kTileFile, {197, 200, 248}, 255}},
        {tile(9), {kTileFile, {246, 184, 237}, 255}},
        {tile(10), {kTileFile, {172, 217, 137}, 255}},
        {tile(11), {kTileFile, {255, 255, 255}, 255}},
        {tile(12), {kTileFile, {219, 202, 168}, 255}},
        {tile(13), {kTileFile, {200, 204, 213}, 255}},
        {tile(14), {kTileFile, {213, 200, 209}, 255}},
        {tile(15), {kTileFile, {196, 207, 191}, 255}},
        {tile(16), {kTileFile, {209, 202, 195}, 255}},
        {tile(17), {kTileFile, {202, 202, 217}, 255}},
        {tile(18), {kTileFile, {202, 202, 217}, 255}},
        {tile(19), {kTileFile, {202, 202, 217}, 255}},
        {tile(20), {kTileFile, {202, 202, 217}, 255}},
        {tile(21), {kTileFile, {202, 202, 217}, 255}},
        {tile(22), {kTileFile, {202, 202, 217}, 255}},
        {tile(23), {kTileFile, {202, 202, 217}, 255}},
        {tile(24), {kTileFile, {202, 202, 217}, 255}},
        {tile(25), {kTileFile, {202, 202, 217}, 255}},
        {tile(26), {kTileFile, {202, 202, 217}, 255}},
        // Nearly opaque: nothing behind the card (tiles, texts, another card) reads through it.
        {T::PANEL_BACKGROUND, {"playgroundBackground.png", {246, 228, 210}, 251}},
        {T::PLAYGROUND_5X5, {"playgroundBackground.png", {187, 173, 160}, 0}},
        {T::PLAYGROUND_5X5_BLINK, {"playgroundBackground.png", {230, 153, 140}, 50}},
        {T::PLAYGROUND_4X4, {"playgroundBackground.png", {187, 173, 160}, 0}},
        {T::PLAYGROUND_4X4_BLINK, {"playgroundBackground.png", {230, 153, 140}, 50}},
        {T::SCORE_BOX, {"scoreBackground_Olded.png", {115, 115, 115}, 255}},
        {T::CHALLENGE_SCORE_BOX, {"scoreChallenges_Olded.png", {115, 115, 115}, 255}},
        {T::PLAYER_BOX, {"multiplayer_border_Olded.png", {230, 210, 185}, 255}},
        {T::PLAYER_BOX_ONE_OPPONENT, {"multiplayer_border_long_Olded.png", {230, 210, 185}, 255}},
        {T::LABEL_BACK_MENU_BUTTON, {"menuButtonsBack_Olded.png", {115, 115, 115}, 255}},
        {T::LABEL_BACK_WIDE_BUTTON, {"long_button_back_Olded.png", {115, 115, 115}, 255}},
        {T::LABEL_BACK_SHORT_BUTTON, {"small_button_back_Olded.png", {115, 115, 115}, 255}},
        {T::MENU_BUTTON, {"gameMenuButton_Olded.png", {115, 115, 115}, 255}},
        {T::MENU_BUTTON_DISABLED, {"gameMenuButton_Olded.png", {166, 166, 166}, 220}},
        {T::TUTORIAL_BUTTON, {"gameTutorialButton_Olded.png", {115, 115, 115}, 255}},
        {T::TUTORIAL_BUTTON_DISABLED, {"gameTutorialButton_Olded.png", {166, 166, 166}, 220}},
        {T::EXIT_BUTTON, {"gameExitButton_Olded.png", {115, 115, 115}, 255}},
        {T::EXIT_BUTTON_DISABLED, {"gameExitButton_Olded.png", {166, 166, 166}, 220}},
        {T::ENLARGE_BUTTON, {"game_max.png", {230, 210, 190}, 255}},
        {T::SHRINK_BUTTON, {"game_min.png", {230, 210, 190}, 255}},
        {T::APP_ICON, {"Icon-100.png", {255, 255, 255}, 255}},
    };
}

}  // namespace

const StyleTable& boxStyle() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and labels() and textures() run once. The focus frame is about 5:1 against the
    // background colour beside it; check that again if either changes. The clear layer has to stay
    // fully transparent, because ColorLayerManager answers with it for a layer it does not know.
    static const StyleTable style{labels(),
                                  textures(),
                                  {{LAYERS::BACKGROUND_LAYER, {240, 220, 200, 255}},
                                   {LAYERS::CLEAR_LAYER, {0, 0, 0, 0}},
                                   {LAYERS::FOCUS_MARK_LAYER, {150, 70, 20, 255}}}};
    return style;
}

}  // namespace STYLE_TABLES
