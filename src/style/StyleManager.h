#pragma once
// The single entry point of the visual styles: holds the current style, switches the label,
// texture and colour-layer tables together and answers every style lookup. Widgets never keep
// style values across a switch; each re-reads them in its own updateStyle().

#include <memory>

#include "engine/math/Color.h"
#include "style/ColorLayers.h"
#include "style/LabelStyles.h"
#include "style/Styles.h"
#include "style/TextureStyles.h"

class StyleManager final {
public:
    // Starts in `initialStyle` (values without a table start in Day).
    explicit StyleManager(int initialStyle);

    // Created on first use in the style stored as "lastStyle" (Day when none is stored).
    static std::shared_ptr<StyleManager> getInstance();

    // Empties the engine's texture cache and loads the style's label, texture and colour tables.
    // A value without a table keeps the current tables and style, but still reloads the textures
    // into the emptied cache.
    void setStyle(Styles::names style);
    // Always a style with a table.
    Styles::names getStyle() const { return m_style; }

    LABELS::LabelStyleInfo getLabelStyleInfo(LABELS::LabelName name) const;
    // Never null; a role the style lacks answers the application icon's record.
    const TEXTURES::TextureStyleInfo* getTextureInfo(TEXTURES::TextureName name) const;
    // A layer the style lacks answers the clear layer's colour.
    engine::Color4B getColorLayerStyleInfo(LAYERS::LayerName layer) const;

    // "lastStyle" in the save store, 0 when absent or out of range.
    static int readLastStyle();

private:
    Styles::names m_style = Styles::DAY;
};
