// Texts drawn on pictures (score boxes, panels, button backs, tiles) stand out from them by a
// contrast ratio of at least 3:1 in every style. The ground is measured from the pictures the game
// draws: each generated picture's pixels, tinted and at the opacity its style gives it, laid over the
// window's colour and the pictures under it, and averaged over the picture's middle (60 % of its
// width and height, where its text lies).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ContrastMath.h"
#include "StyleTestSupport.h"
#include "engine/platform/Image.h"
#include "style/StyleTables.h"

namespace {

using namespace STYLE_TABLES;
using L = LABELS::LabelName;
using T = TEXTURES::TextureName;

using style_testing::contrast;
using style_testing::luminance;
using style_testing::over;
using style_testing::Rgb;

Rgb rgb(engine::Color4B c) {
    return {static_cast<double>(c.r), static_cast<double>(c.g), static_cast<double>(c.b)};
}

constexpr int kSamples = 24;          // sample points across and up the middle of a picture
constexpr double kMiddleStart = 0.2;  // the middle: 0.2 .. 0.8 of the width and of the height

// The average colour of the middle of `pictures` (bottom first) laid over the window.
Rgb groundOf(const StyleTable& table, const std::vector<T>& pictures) {
    test_support::useGeneratedAssets();
    std::vector<engine::Image> images(pictures.size());
    std::vector<const TEXTURES::TextureInfo*> infos(pictures.size(), nullptr);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto found = table.textures.find(pictures[i]);
        if (found == table.textures.end())
            continue;
        infos[i] = &found->second;
        EXPECT_TRUE(images[i].initWithFile(found->second.file)) << found->second.file;
    }
    const Rgb window = rgb(table.colorLayers.at(LAYERS::BACKGROUND_LAYER));
    Rgb sum;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const double u = kMiddleStart + (1 - 2 * kMiddleStart) * (sx + 0.5) / kSamples;
            const double v = kMiddleStart + (1 - 2 * kMiddleStart) * (sy + 0.5) / kSamples;
            Rgb colour = window;
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                if (infos[i] == nullptr || images[i].isEmpty())
                    continue;
                const engine::Image& image = images[i];
                const int x = std::min(image.getWidth() - 1, static_cast<int>(u * image.getWidth()));
                const int y = std::min(image.getHeight() - 1, static_cast<int>(v * image.getHeight()));
                const std::uint8_t* p =
                    &image.getData()[(static_cast<std::size_t>(y) * image.getWidth() + x) * 4];
                // Tints multiply the picture's colour.
                const Rgb tinted{p[0] * infos[i]->tint.r / 255.0, p[1] * infos[i]->tint.g / 255.0,
                                 p[2] * infos[i]->tint.b / 255.0};
                colour = over(tinted, p[3] / 255.0 * infos[i]->opacity / 255.0, colour);
            }
            sum.r += colour.r;
            sum.g += colour.g;
            sum.b += colour.b;
        }
    const double n = kSamples * kSamples;
    return {sum.r / n, sum.g / n, sum.b / n};
}

// `behind` seen through the card picture (PANEL_BACKGROUND), tinted and at its style's opacity,
// averaged over the card's middle.
Rgb cardOver(const StyleTable& table, Rgb behind) {
    test_support::useGeneratedAssets();
    const TEXTURES::TextureInfo& card = table.textures.at(T::PANEL_BACKGROUND);
    engine::Image image;
    EXPECT_TRUE(image.initWithFile(card.file)) << card.file;
    if (image.isEmpty())
        return behind;
    Rgb sum;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
            const double u = kMiddleStart + (1 - 2 * kMiddleStart) * (sx + 0.5) / kSamples;
            const double v = kMiddleStart + (1 - 2 * kMiddleStart) * (sy + 0.5) / kSamples;
            const int x = std::min(image.getWidth() - 1, static_cast<int>(u * image.getWidth()));
            const int y = std::min(image.getHeight() - 1, static_cast<int>(v * image.getHeight()));
            const std::uint8_t* p =
                &image.getData()[(static_cast<std::size_t>(y) * image.getWidth() + x) * 4];
            const Rgb tinted{p[0] * card.tint.r / 255.0, p[1] * card.tint.g / 255.0,
                             p[2] * card.tint.b / 255.0};
            const Rgb seen = over(tinted, p[3] / 255.0 * card.opacity / 255.0, behind);
            sum.r += seen.r;
            sum.g += seen.g;
            sum.b += seen.b;
        }
    const double n = kSamples * kSamples;
    return {sum.r / n, sum.g / n, sum.b / n};
}

const struct StyleCase {
    Styles::names style;
    const char* name;
} kStyles[] = {
    {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};

std::string describe(Rgb c) {
    std::ostringstream out;
    out << static_cast<int>(std::lround(c.r)) << "," << static_cast<int>(std::lround(c.g)) << ","
        << static_cast<int>(std::lround(c.b));
    return out.str();
}

// Every colour the label draws in (its own and its coloured ranges), at its opacity, against
// `ground`.
void expectReadable(const StyleCase& s, L label, const std::vector<T>& pictures, const std::string& where) {
    const StyleTable& table = *styleTable(s.style);
    const LABELS::LabelInfo& info = table.labels.at(label);
    const Rgb ground = groundOf(table, pictures);
    std::vector<engine::Color4B> inks;
    // A label painted wholly in ranges (Winter's won title) shows its own colour only in spaces.
    if (label != L::WON_GAME_TITLE || info.colorRanges.empty())
        inks.push_back(info.color);
    for (const LABELS::ColorRange& range : info.colorRanges)
        inks.push_back(range.color);
    for (const engine::Color4B ink : inks) {
        const Rgb drawn = over(rgb(ink), info.opacity / 255.0, ground);
        const double ratio = contrast(drawn, ground);
        EXPECT_GE(ratio, 3.0) << s.name << " label " << label << " " << where << ": ink " << describe(drawn)
                              << " on " << describe(ground) << " ratio " << ratio;
    }
}

// The survival timer and the texts between the header and the board lie on the window itself.
TEST(TextOnPicturesContrastTest, TimerAndTitlesOnTheWindow) {
    const L onWindow[] = {L::SURVIVAL_TIMER_DIGITS, L::SURVIVAL_TIMER_TEXT, L::GAME_TITLE,
                          L::BACK_TO_CHALLENGES_BUTTON, L::TUTORIAL_MESSAGE};
    for (const StyleCase& s : kStyles)
        for (const L label : onWindow)
            if (styleTable(s.style)->labels.at(label).backTexture == T::NONE)
                expectReadable(s, label, {}, "on the window");
}

// The header's score boxes: the caption, the score, the best score (highlighted while it grows).
TEST(TextOnPicturesContrastTest, ScoreBoxesInTheHeader) {
    for (const StyleCase& s : kStyles)
        for (const T box : {T::SCORE_BOX, T::CHALLENGE_SCORE_BOX, T::PLAYER_BOX, T::PLAYER_BOX_ONE_OPPONENT})
            for (const L label : {L::SCORE_BOX_TITLE, L::SCORE_BOX_VALUE, L::SCORE_BOX_VALUE_HIGHLIGHTED})
                expectReadable(s, label, {box}, "on score box " + std::to_string(box));
}

// The game-over, time-out, won and pause panels and the alerts lie on the board; the lobbies'
// cards and the menu pages on the window.
TEST(TextOnPicturesContrastTest, PanelsAndCards) {
    const L onPanels[] = {L::GAME_OVER_TITLE,       L::TIME_OUT_TITLE,       L::WON_GAME_TITLE,
                          L::GAME_OVER_SCORE,       L::GAME_OVER_LOWER_TEXT, L::GAME_OVER_LOWER_BUTTON,
                          L::WON_GAME_LOWER_BUTTON, L::PAUSE_TITLE,          L::ALERT_TITLE,
                          L::LEAVE_CHALLENGES_TITLE};
    const L onCards[] = {L::ALERT_TITLE,
                         L::ALERT_CONFIRM_BUTTON,
                         L::ALERT_CANCEL_BUTTON,
                         L::MAIN_MENU_BUTTON,
                         L::TOGGLE_VALUE,
                         L::VALUE_ROW_CAPTION,
                         L::VALUE_ROW_VALUE,
                         L::MENU_PAGE_LOWER_BUTTON,
                         L::VALUE_42,
                         L::CHALLENGE_ITEM_TITLE,
                         L::CHALLENGE_ITEM_TITLE_DIMMED,
                         L::MODE_DESCRIPTION};
    for (const StyleCase& s : kStyles) {
        for (const L label : onPanels)
            if (styleTable(s.style)->labels.at(label).backTexture == T::NONE)
                expectReadable(s, label, {T::PLAYGROUND_4X4, T::PANEL_BACKGROUND},
                               "on a panel over the board");
        for (const L label : onCards)
            if (styleTable(s.style)->labels.at(label).backTexture == T::NONE)
                expectReadable(s, label, {T::PANEL_BACKGROUND}, "on a card");
    }
}

// Winter's and BOX's buttons, pills and toggles draw their text on a back picture.
TEST(TextOnPicturesContrastTest, TextsOnTheirBackPictures) {
    for (const StyleCase& s : kStyles)
        for (const auto& [label, info] : styleTable(s.style)->labels)
            if (info.backTexture != T::NONE)
                expectReadable(s, label, {T::PANEL_BACKGROUND, info.backTexture},
                               "on back picture " + std::to_string(info.backTexture));
}

// Every tile up to 2^17 and the X tile, on the board.
TEST(TextOnPicturesContrastTest, TileNumbers) {
    for (const StyleCase& s : kStyles) {
        for (int level = 1; level <= 17; ++level)
            expectReadable(s, LABELS::tileLabelForLevel(level),
                           {T::PLAYGROUND_4X4, TEXTURES::tileTextureForLevel(level)},
                           "on the tile of level " + std::to_string(level));
        expectReadable(s, L::TILE_X_NUMBER, {T::PLAYGROUND_4X4, T::TILE_X}, "on the X tile");
    }
}

// An X tile is no empty cell: it stands out from the bare cell by 3:1. An empty cell is a cell
// tile (TILE_EMPTY, drawn with TILE_OTHER) on the board; an X tile (level 0) stands over one.
TEST(TextOnPicturesContrastTest, XTilesStandOutFromEmptyCells) {
    const T cell = T::TILE_OTHER;
    const T xTile = TEXTURES::tileTextureForLevel(0);
    for (const StyleCase& s : kStyles) {
        const StyleTable& table = *styleTable(s.style);
        const Rgb empty = groundOf(table, {T::PLAYGROUND_4X4, cell});
        const Rgb x = groundOf(table, {T::PLAYGROUND_4X4, cell, xTile});
        const double ratio = contrast(x, empty);
        EXPECT_GE(ratio, 3.0) << s.name << ": X tile " << describe(x) << " on empty cell " << describe(empty)
                              << " ratio " << ratio;
    }
}

// A card (the menu's, an alert's, a panel's, the tournament lobby's) lies over the game, its
// tiles and texts, and over other cards. What lies behind must not read through it: the darkest
// and the lightest colour the style draws, each seen through the card, stand less than
// kReadsThrough apart; and the card's own texts read 3:1 over either.
TEST(TextOnPicturesContrastTest, NothingBehindACardReadsThroughIt) {
    constexpr double kReadsThrough = 1.15;
    const L onCards[] = {L::ALERT_TITLE,          L::ALERT_CONFIRM_BUTTON,   L::ALERT_CANCEL_BUTTON,
                         L::MAIN_MENU_BUTTON,     L::TOGGLE_VALUE,           L::VALUE_ROW_CAPTION,
                         L::VALUE_ROW_VALUE,      L::MENU_PAGE_LOWER_BUTTON, L::VALUE_42,
                         L::CHALLENGE_ITEM_TITLE, L::GAME_OVER_TITLE,        L::GAME_OVER_SCORE};
    for (const StyleCase& s : kStyles) {
        const StyleTable& table = *styleTable(s.style);
        // Everything the style draws: its texts' inks, the window, the board and every tile on it.
        std::vector<Rgb> drawn{rgb(table.colorLayers.at(LAYERS::BACKGROUND_LAYER)),
                               groundOf(table, {T::PLAYGROUND_4X4})};
        for (const auto& [label, info] : table.labels) {
            drawn.push_back(rgb(info.color));
            for (const LABELS::ColorRange& range : info.colorRanges)
                drawn.push_back(rgb(range.color));
        }
        for (int level = 0; level <= 17; ++level)
            drawn.push_back(groundOf(table, {T::PLAYGROUND_4X4, TEXTURES::tileTextureForLevel(level)}));
        const auto byLuminance = [](const Rgb& a, const Rgb& b) { return luminance(a) < luminance(b); };
        const Rgb darkest = *std::min_element(drawn.begin(), drawn.end(), byLuminance);
        const Rgb lightest = *std::max_element(drawn.begin(), drawn.end(), byLuminance);
        const Rgb throughDark = cardOver(table, darkest);
        const Rgb throughLight = cardOver(table, lightest);
        const double through = contrast(throughDark, throughLight);
        EXPECT_LT(through, kReadsThrough)
            << s.name << ": " << describe(darkest) << " and " << describe(lightest)
            << " through the card: " << describe(throughDark) << " and " << describe(throughLight) << ", "
            << through << ":1";
        for (const L label : onCards) {
            const LABELS::LabelInfo& info = table.labels.at(label);
            if (info.backTexture != T::NONE)
                continue;
            for (const Rgb& ground : {throughDark, throughLight}) {
                const double ratio = contrast(over(rgb(info.color), info.opacity / 255.0, ground), ground);
                EXPECT_GE(ratio, 3.0) << s.name << " label " << label << " on the card over "
                                      << describe(ground) << ": " << ratio;
            }
        }
    }
}

}  // namespace
