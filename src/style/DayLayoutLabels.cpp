/*
 * Builds the parts that the Day and Night styles have in common: one label table and one set of
 * tile tints. A style passes its palette to dayLayoutLabels, which copies each ink into the rows
 * that use it and returns a table of its own. For textures the direction is reversed: the style
 * fills its own table first, and addDayTileBackgrounds then adds the numbered levels to it. No
 * state is kept here, so the styles cannot affect each other, but an edit to a size, text or tint
 * changes both of them.
 */
#include "style/DayLayoutLabels.h"

namespace STYLE_TABLES {

namespace {
using L = LABELS::LabelName;
using S = LOCALITYC::StringName;
// The name has to match a family that LabelsManager registers, because FontRegistry answers an
// unknown name with an empty file and size 0. Two rows below do not use it:
// HEADER_MODE_DESCRIPTION takes the light font and FALLBACK brings its own record.
const char* const kFont = MAIN_FONT;
}  // namespace

// Works in two steps: literal rows for the 46 roles outside the tile numbers, then 27 tile number
// rows for levels 0 to 26, which gives 73. A role left out of both would not fail loudly:
// LabelsManager would answer it with clear colour, empty text and zero sizes, so its label would
// simply not show.
LabelTable dayLayoutLabels(const DayLayoutInks& inks) {
    // Each row gives colour, default text, font, design size and opacity, in that order. Fading
    // goes in the last column while the ink's alpha stays 255, as in CHALLENGE_ITEM_TITLE_DIMMED,
    // which differs from CHALLENGE_ITEM_TITLE only by 220 instead of 255. Pick an ink by what lies
    // behind the text: SCORE_BOX_VALUE is drawn on a box and takes onBox, but
    // SCORE_BOX_VALUE_FADED rises over the window and takes the usual ink.
    LabelTable table = {
        {L::TUTORIAL_MESSAGE, {inks.ink, S::ERROR_TEXT, kFont, 34, 255}},
        {L::CHALLENGES_PAGE_TITLE, {inks.ink, S::CHALLENGES_TITLE, kFont, 60, 255}},
        {L::GAME_TITLE, {inks.ink, S::CHALLENGES_TITLE, kFont, 50, 255}},
        {L::CHALLENGE_ITEM_TITLE, {inks.ink, S::ERROR_TEXT, kFont, 32, 255}},
        {L::CHALLENGE_ITEM_TITLE_DIMMED, {inks.ink, S::ERROR_TEXT, kFont, 32, 220}},
        {L::BACK_TO_CHALLENGES_BUTTON, {inks.highlight, S::BACK_TO_CHALLENGES, kFont, 34, 255}},
        {L::WON_GAME_TITLE, {inks.ink, S::WON_THE_GAME, kFont, 56, 255}},
        {L::WON_GAME_BUTTON, {inks.highlight, S::KEEP_GOING, kFont, 48, 255}},
        {L::WON_GAME_LOWER_BUTTON, {inks.ink, S::ERROR_TEXT, kFont, 30, 255}},
        {L::SURVIVAL_TIMER_DIGITS, {inks.ink, S::TIMER_ZERO, kFont, 60, 255}},
        {L::SURVIVAL_TIMER_TEXT, {inks.grey, S::ERROR_TEXT, kFont, 22, 255}},
        {L::GAME_OVER_LOWER_BUTTON, {inks.ink, S::ERROR_TEXT, kFont, 30, 255}},
        {L::GAME_OVER_TITLE, {inks.ink, S::GAME_OVER, kFont, 88, 255}},
        {L::GAME_OVER_MAIN_BUTTON, {inks.highlight, S::TRY_AGAIN, kFont, 48, 255}},
        {L::CHALLENGE_GAME_OVER_BUTTON, {inks.highlight, S::NEXT_LEVEL, kFont, 48, 255}},
        {L::GAME_OVER_LOWER_TEXT, {inks.ink, S::GET_LUCK_NEXT_TIME, kFont, 28, 255}},
        {L::GAME_OVER_SCORE, {inks.highlight, S::ZERO_SCORE, kFont, 70, 255}},
        {L::TIME_OUT_TITLE, {inks.ink, S::TIME_OUT, kFont, 88, 255}},
        {L::CAPTION_42, {inks.ink, S::ERROR_TEXT, kFont, 42, 255}},
        {L::VALUE_42, {inks.highlight, S::ERROR_TEXT, kFont, 42, 255}},
        {L::TOGGLE_CAPTION, {inks.ink, S::ERROR_TEXT, kFont, 34, 255}},
        {L::TOGGLE_VALUE, {inks.highlight, S::ERROR_TEXT, kFont, 34, 255}},
        {L::VALUE_ROW_CAPTION, {inks.ink, S::ERROR_TEXT, kFont, 30, 255}},
        {L::VALUE_ROW_VALUE, {inks.highlight, S::ERROR_TEXT, kFont, 30, 255}},
        {L::MENU_PAGE_LOWER_BUTTON, {inks.ink, S::ERROR_TEXT, kFont, 30, 255}},
        {L::MODE_DESCRIPTION, {inks.ink, S::ERROR_TEXT, kFont, 26, 220}},
        {L::MAIN_MENU_BUTTON, {inks.ink, S::MULTIPLAYER, kFont, 46, 255}},
        {L::RESTART_BUTTON, {inks.ink, S::RESTART, kFont, 34, 255}},
        {L::RESTART_BUTTON_DISABLED, {inks.grey, S::RESTART_DISABLED, kFont, 34, 255}},
        {L::UNDO_BUTTON, {inks.ink, S::UNDO, kFont, 34, 255}},
        {L::UNDO_BUTTON_DISABLED, {inks.grey, S::UNDO_DISABLED, kFont, 34, 255}},
        {L::SCORE_BOX_TITLE, {inks.boxCaption, S::SCORE_TITLE, kFont, 22, 255}},
        {L::SCORE_BOX_VALUE, {inks.onBox, S::SCORE_ZERO, kFont, 36, 255}},
        {L::SCORE_BOX_VALUE_HIGHLIGHTED, {inks.highlightOnBox, S::SCORE_ZERO, kFont, 36, 255}},
        {L::SCORE_BOX_VALUE_FADED, {inks.ink, S::SCORE_ZERO, kFont, 36, 255}},
        {L::HEADER_LOGO, {inks.ink, S::LOGO, kFont, 95, 255}},
        {L::HEADER_MODE_NAME, {inks.ink, S::HEADER_CLASSIC, kFont, 22, 255}},
        {L::HEADER_MODE_DESCRIPTION, {inks.ink, S::HEADER_CLASSIC_DESCRIPTION, MAIN_FONT_LIGHT, 22, 255}},
        {L::PAUSE_TITLE, {inks.ink, S::GAME_PAUSED, kFont, 70, 255}},
        {L::PAUSE_BUTTON, {inks.highlight, S::RESUME, kFont, 48, 255}},
        {L::ALERT_TITLE, {inks.ink, S::ERROR_TEXT, kFont, 64, 255}},
        {L::LEAVE_CHALLENGES_TITLE, {inks.ink, S::LEAVE_CHALLENGES_TITLE, kFont, 56, 255}},
        {L::ALERT_CONFIRM_BUTTON, {inks.highlight, S::ERROR_TEXT, kFont, 46, 255}},
        {L::ALERT_CANCEL_BUTTON, {inks.ink, S::ERROR_TEXT, kFont, 46, 255}},
        {L::TILE_X_NUMBER, {inks.ink, S::TILE_NUMBER_0, kFont, 60, 255}},
        {L::FALLBACK, fallbackLabel()},
    };
    // "2" and "4" sit on pale tiles in ink; larger numbers shrink with their digit count.
    constexpr float kTileSizes[27] = {60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 50, 50, 50, 50,
                                      40, 40, 40, 35, 35, 35, 30, 30, 30, 30, 27, 27, 27};
    // The array is indexed by level, so it needs exactly one size for each of the 27 levels. A
    // tile shows 2 to the power of its level: level 9 is 512 and keeps size 60, level 10 is 1024
    // and drops to 50, level 14 is 16384 and gets 40, level 17 is 131072 and gets 35, level 20 is
    // 1048576 and gets 30, and level 24 is 16777216 and gets 27.
    addTileNumbers(table, kFont, kTileSizes, inks.paleTileInk, inks.onBox);
    return table;
}

// Expects a table that already holds the style's own rows, and leaves those as they are. Level 0
// is absent here, so a style that forgets its empty cell gets no row for it from this call.
void addDayTileBackgrounds(TextureTable& table) {
    // Numbers on levels 3 and up are light: every tint is dark enough for them to read 3:1.
    const char* const kTileFile = "tileBackground.png";
    // All levels share one image and differ only by tint. Levels 21 to 26 even have the same tint,
    // so there only the number tells the tiles apart.
    const TextureTable tints = {
        {TEXTURES::tileTextureForLevel(1), {kTileFile, {238, 228, 218}, 255}},
        {TEXTURES::tileTextureForLevel(2), {kTileFile, {237, 224, 200}, 255}},
        {TEXTURES::tileTextureForLevel(3), {kTileFile, {177, 129, 88}, 255}},
        {TEXTURES::tileTextureForLevel(4), {kTileFile, {196, 119, 79}, 255}},
        {TEXTURES::tileTextureForLevel(5), {kTileFile, {214, 108, 83}, 255}},
        {TEXTURES::tileTextureForLevel(6), {kTileFile, {236, 90, 57}, 255}},
        {TEXTURES::tileTextureForLevel(7), {kTileFile, {160, 136, 62}, 255}},
        {TEXTURES::tileTextureForLevel(8), {kTileFile, {164, 135, 50}, 255}},
        {TEXTURES::tileTextureForLevel(9), {kTileFile, {168, 134, 38}, 255}},
        {TEXTURES::tileTextureForLevel(10), {kTileFile, {171, 133, 26}, 255}},
        {TEXTURES::tileTextureForLevel(11), {kTileFile, {174, 132, 14}, 255}},
        {TEXTURES::tileTextureForLevel(12), {kTileFile, {225, 97, 102}, 255}},
        {TEXTURES::tileTextureForLevel(13), {kTileFile, {237, 77, 88}, 255}},
        {TEXTURES::tileTextureForLevel(14), {kTileFile, {226, 67, 56}, 255}},
        {TEXTURES::tileTextureForLevel(15), {kTileFile, {92, 146, 173}, 255}},
        {TEXTURES::tileTextureForLevel(16), {kTileFile, {83, 142, 198}, 255}},
        {TEXTURES::tileTextureForLevel(17), {kTileFile, {0, 124, 190}, 255}},
        {TEXTURES::tileTextureForLevel(18), {kTileFile, {4, 121, 206}, 255}},
        {TEXTURES::tileTextureForLevel(19), {kTileFile, {4, 113, 206}, 255}},
        {TEXTURES::tileTextureForLevel(20), {kTileFile, {4, 105, 191}, 255}},
        {TEXTURES::tileTextureForLevel(21), {kTileFile, {0, 89, 165}, 255}},
        {TEXTURES::tileTextureForLevel(22), {kTileFile, {0, 89, 165}, 255}},
        {TEXTURES::tileTextureForLevel(23), {kTileFile, {0, 89, 165}, 255}},
        {TEXTURES::tileTextureForLevel(24), {kTileFile, {0, 89, 165}, 255}},
        {TEXTURES::tileTextureForLevel(25), {kTileFile, {0, 89, 165}, 255}},
        {TEXTURES::tileTextureForLevel(26), {kTileFile, {0, 89, 165}, 255}},
    };
    // A range insert skips keys that are already present. A style can therefore give one level its
    // own look by adding that row before the call; a row meant to replace one of these afterwards
    // has to be assigned, not inserted.
    table.insert(tints.begin(), tints.end());
}

}  // namespace STYLE_TABLES
