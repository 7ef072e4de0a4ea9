/*
 * Keeps the current colour of each coloured layer, copied from a style's table on load.
 */
#include "style/ColorLayerManager.h"

#include "engine/base/Context.h"
#include "style/StyleTables.h"

// Seeding the clear layer keeps the fallback lookup below valid before any style is loaded; loads
// only assign and never erase.
ColorLayerManager::ColorLayerManager() : m_colors{{LAYERS::CLEAR_LAYER, engine::Color4B{0, 0, 0, 0}}} {}

std::shared_ptr<ColorLayerManager> ColorLayerManager::getInstance() {
    return engine::Context::current().shared<ColorLayerManager>(
        [] { return std::make_shared<ColorLayerManager>(); });
}

void ColorLayerManager::loadColorLayerStyle(Styles::names style) {
    if (const STYLE_TABLES::StyleTable* table = STYLE_TABLES::styleTable(style)) {
        // Assigns over the old entries, so a layer absent from the new style would keep its
        // earlier colour.
        for (const auto& [layer, color] : table->colorLayers)
            m_colors[layer] = color;
    }
}

engine::Color4B ColorLayerManager::getColorLayerStyleInfo(LAYERS::LayerName layer) const {
    auto found = m_colors.find(layer);
    if (found == m_colors.end())
        found = m_colors.find(LAYERS::CLEAR_LAYER);
    return found->second;
}
