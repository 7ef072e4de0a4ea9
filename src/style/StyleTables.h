#pragma once
// The data of the four visual styles: for each style one table of label roles, one of texture
// roles and its colour-layer colours. Each style lives in its own source file (DayStyle.cpp,
// NightStyle.cpp, WinterStyle.cpp, BoxStyle.cpp) with its palette at the top, so a designer
// changes a style in one place.

#include <map>

#include "engine/math/Color.h"
#include "style/ColorLayers.h"
#include "style/LabelStyles.h"
#include "style/Styles.h"
#include "style/TextureStyles.h"

namespace STYLE_TABLES {

using LabelTable = std::map<LABELS::LabelName, LABELS::LabelInfo>;
using TextureTable = std::map<TEXTURES::TextureName, TEXTURES::TextureInfo>;
using ColorLayerTable = std::map<LAYERS::LayerName, engine::Color4B>;

struct StyleTable {
    LabelTable labels;            // all 73 label roles
    TextureTable textures;        // the roles this style draws; always holds APP_ICON
    ColorLayerTable colorLayers;  // background and clear layer
};

const StyleTable& dayStyle();
const StyleTable& nightStyle();
const StyleTable& winterStyle();
const StyleTable& boxStyle();

// The table of a style value; null for values without one (4 and up, negatives).
const StyleTable* styleTable(int style);

// Font families registered with the label widget, and the sizes each is rendered at.
inline constexpr const char* MAIN_FONT = "MainFont";
inline constexpr const char* MAIN_FONT_LIGHT = "MainFontLight";
inline constexpr const char* ROUNDED_FONT = "Rounded";
inline constexpr const char* OLDED_FONT = "Olded";
inline constexpr const char* FALLBACK_FONT = "Arial";  // no bitmap font: drawn at opacity 0
inline constexpr float FONT_SIZES[] = {10, 20, 30, 50, 110, 150, 200, 300};
// Pixel sizes each family is also rendered at (fonts/sized/): labels draw from the one nearest above
// the size they appear on screen, each step about a tenth above the last.
inline constexpr float DRAWN_FONT_SIZES[] = {
    8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,  19,  20,  21,  22,  23,  24,  26,  28,  30,  33,  36,
    40, 44, 48, 53, 58, 64, 70, 77, 85, 94, 103, 113, 124, 136, 150, 165, 182, 200, 220, 242, 266, 300};

// The row every style shares for the plain fallback role.
LABELS::LabelInfo fallbackLabel();

// Tile number rows 45..71 from per-level sizes and colours: a style states its 27 sizes and the
// ink on the pale tiles (levels 0..2) and on the coloured ones (3 and up).
void addTileNumbers(LabelTable& table, const char* font, const float (&sizes)[27],
                    engine::Color4B inkOnPaleTiles, engine::Color4B inkOnColouredTiles);

}  // namespace STYLE_TABLES
