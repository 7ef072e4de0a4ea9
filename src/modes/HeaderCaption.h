#pragma once
// The mode caption every game header shows: the mode's name and the description box beside it,
// made and restyled the same way whichever header lays them out.

#include "engine/nodes/Node.h"
#include "style/LabelStyles.h"
#include "widgets/BMLabel.h"
#include "widgets/BMLabelBox.h"

struct HeaderCaption final {
    // Makes both as children of `parent` (name at z-order 5, the box at 6, hidden until the header
    // lays it out); false when a font cannot be loaded.
    bool create(engine::Node& parent, LABELS::LabelName modeKey, LABELS::LabelName descriptionKey);
    // Takes the current style's fonts and colours again.
    void restyle(LABELS::LabelName modeKey, LABELS::LabelName descriptionKey);

    BMLabel* modeLabel = nullptr;          // weak: a child of the header
    BMLabelBox* descriptionBox = nullptr;  // weak: a child of the header
    float modeFontSize = 0.f;              // the name's font size in the current style
};
