// Every text the screens draw stands out from what is behind it by a contrast ratio of at least
// 3:1 (the relative-luminance ratio used for large text), worked out from the style tables: the
// label's colour at its opacity over its ground, the ground being the window's colour with the
// pictures it lies on (their tint at their opacity) laid over it in order.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ContrastMath.h"
#include "style/StyleTables.h"

namespace {

using namespace STYLE_TABLES;
using L = LABELS::LabelName;
using T = TEXTURES::TextureName;

using style_testing::contrast;
using style_testing::luminance;
using style_testing::over;
using style_testing::Rgb;

// What a text lies on: the window, then these pictures in drawing order.
struct Ground {
    const char* name;
    std::vector<T> pictures;
};

const Ground kWindow{"window", {}};
const Ground kPanel{"panel over the board", {T::PLAYGROUND_4X4, T::PANEL_BACKGROUND}};

Rgb groundColour(const StyleTable& table, const Ground& ground) {
    const engine::Color4B window = table.colorLayers.at(LAYERS::BACKGROUND_LAYER);
    Rgb colour{static_cast<double>(window.r), static_cast<double>(window.g), static_cast<double>(window.b)};
    for (const T picture : ground.pictures) {
        const auto found = table.textures.find(picture);
        if (found == table.textures.end())
            continue;
        const TEXTURES::TextureInfo& info = found->second;
        colour = over({static_cast<double>(info.tint.r), static_cast<double>(info.tint.g),
                       static_cast<double>(info.tint.b)},
                      info.opacity / 255.0, colour);
    }
    return colour;
}

TEST(TextContrastTest, EveryTextStandsOutFromItsGroundInEveryStyle) {
    const struct {
        L label;
        const Ground& ground;
    } texts[] = {
        // The game screen's header and buttons, on the window.
        {L::HEADER_MODE_NAME, kWindow},
        {L::HEADER_MODE_DESCRIPTION, kWindow},
        {L::MODE_DESCRIPTION, kWindow},
        {L::RESTART_BUTTON, kWindow},
        {L::RESTART_BUTTON_DISABLED, kWindow},
        {L::UNDO_BUTTON, kWindow},
        {L::UNDO_BUTTON_DISABLED, kWindow},
        // The "+N" float rises from a score box's top into the window.
        {L::SCORE_BOX_VALUE_FADED, kWindow},
        // Panels and alerts over the board.
        {L::GAME_OVER_LOWER_TEXT, kPanel},
        {L::GAME_OVER_LOWER_BUTTON, kPanel},
        {L::WON_GAME_LOWER_BUTTON, kPanel},
        {L::ALERT_CANCEL_BUTTON, kPanel},
    };
    const struct {
        Styles::names style;
        const char* name;
    } styles[] = {
        {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};
    for (const auto& s : styles) {
        const StyleTable& table = *styleTable(s.style);
        for (const auto& t : texts) {
            const LABELS::LabelInfo& info = table.labels.at(t.label);
            // A text drawn on its own back picture (Winter's pills) is measured on that elsewhere.
            if (info.backTexture != TEXTURES::NONE)
                continue;
            const Rgb ground = groundColour(table, t.ground);
            const Rgb ink = over({static_cast<double>(info.color.r), static_cast<double>(info.color.g),
                                  static_cast<double>(info.color.b)},
                                 info.opacity / 255.0, ground);
            EXPECT_GE(contrast(ink, ground), 3.0)
                << s.name << " label " << t.label << " on the " << t.ground.name << " ink " << ink.r << ","
                << ink.g << "," << ink.b << " ground " << ground.r << "," << ground.g << "," << ground.b
                << " ratio " << contrast(ink, ground);
        }
    }
}

TEST(TextContrastTest, TheRatioMatchesKnownPairs) {
    const struct {
        Rgb a;
        Rgb b;
        double ratio;
    } cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {255, 255, 255}, 1.0},
        {{119, 119, 119}, {255, 255, 255}, 4.48},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrast(c.a, c.b), c.ratio, 0.01);
}

}  // namespace
