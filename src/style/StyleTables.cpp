/*
 * Finds a style's table by number and builds label rows for the styles to share: the fallback row
 * and the 27 tile number rows.
 */
#include "style/StyleTables.h"

namespace STYLE_TABLES {

const StyleTable* styleTable(int style) {
    switch (style) {
        case Styles::DAY:
            return &dayStyle();
        case Styles::NIGHT:
            return &nightStyle();
        case Styles::WINTER:
            return &winterStyle();
        case Styles::BOX:
            return &boxStyle();
        default:
            return nullptr;
    }
}

LABELS::LabelInfo fallbackLabel() {
    return {engine::Color4B{0, 0, 0, 255}, LOCALITYC::ERROR_TEXT, FALLBACK_FONT, 24.f, 0.f};
}

void addTileNumbers(LabelTable& table, const char* font, const float (&sizes)[27],
                    engine::Color4B inkOnPaleTiles, engine::Color4B inkOnColouredTiles) {
    for (int level = 0; level <= 26; ++level) {
        // Level 2 still takes the pale-tile ink and level 3 the other one. Assigning through []
        // replaces a row the table already holds for that role.
        table[LABELS::tileLabelForLevel(level)] = {level <= 2 ? inkOnPaleTiles : inkOnColouredTiles,
                                                   LOCALITYC::tileNumber(level), font, sizes[level], 255.f};
    }
}

}  // namespace STYLE_TABLES
