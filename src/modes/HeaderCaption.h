#pragma once
// The part every game header shares (the game's, the challenge's and the tournament's): the mode's
// name and the description box beside it, the header's stored size and its posture; made,
// restyled, sized and turned the same way whichever header lays them out.

#include <functional>
#include <string>

#include "engine/math/Geometry.h"
#include "engine/nodes/Node.h"
#include "modes/GameOrientation.h"
#include "style/LabelStyles.h"
#include "widgets/BMLabel.h"
#include "widgets/BMLabelBox.h"

struct HeaderCaption final {
    static constexpr const char* kDescriptionScheduleKey = "updateDestLabel";

    // Makes both as children of `parent` (the header, kept weak: it owns this part) with the given
    // texts, the name at z-order `modeZ` and the box at `descriptionZ`, hidden until the header
    // lays it out; false when a font cannot be loaded.
    bool create(engine::Node& parent, LABELS::LabelName modeKey, LABELS::LabelName descriptionKey,
                int modeZ = 5, int descriptionZ = 6, const std::string& mode = "",
                const std::string& description = "");
    // Takes the current style's fonts and colours again.
    void restyle(LABELS::LabelName modeKey, LABELS::LabelName descriptionKey);
    void setModeName(const std::string& name);
    // The name's size as drawn (zero before create).
    engine::Size modeSize() const;

    // Stores the size and makes it the header's content size.
    void setLayerSize(engine::Size size);
    // The stored size in the header's own (unscaled) coordinates.
    engine::Size getLayerSize() const;
    // A new posture hides the description and calls `place` just after the header's new layout;
    // the posture laid out already changes nothing (false).
    bool setOrientation(GAME::GameOrientation posture, std::function<void()> place);

    engine::Node* header = nullptr;        // weak: the header owns this part
    BMLabel* modeLabel = nullptr;          // weak: a child of the header
    BMLabelBox* descriptionBox = nullptr;  // weak: a child of the header
    float modeFontSize = 0.f;              // the name's font size in the current style
    engine::Size layerSize;                // unscaled; a header may let the height follow its boxes
    int orientation = GAME::GO_NONE;       // none until the first posture, so that one always lays out
};
