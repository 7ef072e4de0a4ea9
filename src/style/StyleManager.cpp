/*
 * Keeps the current style value and drives the label, texture and colour-layer managers through
 * each switch. Construction already performs a full switch, so lookups have tables from the start.
 * Lookups are passed straight to the manager concerned, and the style is read from the save store
 * but not written back here.
 */
#include "style/StyleManager.h"

#include "engine/base/Context.h"
#include "engine/platform/TextureCache.h"
#include "persistence/SaveController.h"
#include "style/ColorLayerManager.h"
#include "style/LabelsManager.h"
#include "style/TextureManager.h"

namespace {
constexpr const char* kLastStyleKey = "lastStyle";
}

StyleManager::StyleManager(int initialStyle) {
    m_style = initialStyle >= 0 && initialStyle < Styles::COUNT ? static_cast<Styles::names>(initialStyle)
                                                                : Styles::DAY;
    // Runs the whole switch, so creating this object also empties the texture cache and loads the
    // style's pictures.
    setStyle(m_style);
}

std::shared_ptr<StyleManager> StyleManager::getInstance() {
    return engine::Context::current().shared<StyleManager>(
        [] { return std::make_shared<StyleManager>(readLastStyle()); });
}

int StyleManager::readLastStyle() {
    SaveController* store = SaveController::getInstance();
    if (!store->isIntAtKey(kLastStyleKey))
        return Styles::DAY;
    const int stored = store->getInt(kLastStyleKey);
    return stored >= 0 && stored < Styles::COUNT ? stored : Styles::DAY;
}

void StyleManager::setStyle(Styles::names style) {
    if (style >= 0 && style < Styles::COUNT)
        m_style = style;
    // Emptying the cache first makes every texture of the new tables load from its file; the
    // font pages, the same in every style, are kept.
    LabelsManager::getInstance()->keepUsedFontPages();
    // Must come after the font pages are kept and before the texture tables load; later, it would
    // drop the textures just loaded.
    engine::TextureCache::getInstance().removeAllTextures();
    // The unchecked argument is passed on, not m_style: a value such as 7 finds no table and each
    // manager keeps its own.
    LabelsManager::getInstance()->loadLabelStyle(style);
    TextureManager::getInstance()->loadTextureStyle(style);
    ColorLayerManager::getInstance()->loadColorLayerStyle(style);
}

LABELS::LabelStyleInfo StyleManager::getLabelStyleInfo(LABELS::LabelName name) const {
    return LabelsManager::getInstance()->getLabelStyleInfo(name);
}

const TEXTURES::TextureStyleInfo* StyleManager::getTextureInfo(TEXTURES::TextureName name) const {
    return TextureManager::getInstance()->getTextureStyleInfo(name);
}

engine::Color4B StyleManager::getColorLayerStyleInfo(LAYERS::LayerName layer) const {
    return ColorLayerManager::getInstance()->getColorLayerStyleInfo(layer);
}
