#pragma once
// The layout Day and Night share: the same label texts, fonts, sizes and opacities, inked from
// each style's own palette, and the same tile backgrounds for every level.

#include "engine/math/Color.h"
#include "style/StyleTables.h"

namespace STYLE_TABLES {

struct DayLayoutInks {
    engine::Color4B ink;             // the usual text colour
    engine::Color4B paleTileInk;     // "2" and "4" on their pale tiles
    engine::Color4B highlight;       // values and the buttons that move the game on
    engine::Color4B grey;            // disabled buttons, secondary timer text
    engine::Color4B onBox;           // text on score boxes and coloured tiles
    engine::Color4B boxCaption;      // score box captions
    engine::Color4B highlightOnBox;  // the highlighted value on a score box
};

// All 73 label roles in the Day layout with the given inks.
LabelTable dayLayoutLabels(const DayLayoutInks& inks);

// Adds the tile backgrounds of levels 1 to 26 (each style keeps its own X tile, level 0).
void addDayTileBackgrounds(TextureTable& table);

}  // namespace STYLE_TABLES
