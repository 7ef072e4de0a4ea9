#pragma once
// The colours of the coloured layers (the background) in the current visual style.

#include <map>
#include <memory>

#include "engine/math/Color.h"
#include "style/ColorLayers.h"
#include "style/Styles.h"

class ColorLayerManager final {
public:
    // Only the clear layer exists until the first style load.
    ColorLayerManager();

    static std::shared_ptr<ColorLayerManager> getInstance();

    // Styles 0..3 set every layer to the style's colour; other values change nothing.
    void loadColorLayerStyle(Styles::names style);
    // A layer missing from the map answers the clear layer's colour.
    engine::Color4B getColorLayerStyleInfo(LAYERS::LayerName layer) const;

private:
    std::map<LAYERS::LayerName, engine::Color4B> m_colors;  // always holds CLEAR_LAYER
};
