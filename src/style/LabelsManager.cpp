/*
 * Builds label styles in two steps: the constructor gives the font registry the bitmap font files
 * of each family, and a style load then points the manager at one label table. A lookup copies a
 * row from that table, resolves its text key through the string table and scales its font size.
 * Across a style switch, the font pages already in use are held by reference here, so they outlive
 * the emptying of the texture cache.
 */
#include "style/LabelsManager.h"

#include <cmath>
#include <string>

#include "engine/base/Context.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/platform/TextureCache.h"
#include "persistence/GlobalSettings.h"
#include "style/FontRegistry.h"
#include "style/StringsManager.h"

namespace {

struct FontFamily {
    const char* name;
    const char* filePrefix;
    const char* drawnPrefix;  // the renderings at exact pixel sizes
};

// Each prefix is completed with a whole size and ".fnt": MainFont at 30 gives
// "fonts/mainFont_30.fnt" and "fonts/sized/mainFont_30.fnt". FALLBACK_FONT has no entry here.
constexpr FontFamily kFamilies[] = {
    {STYLE_TABLES::MAIN_FONT, "fonts/mainFont_", "fonts/sized/mainFont_"},
    {STYLE_TABLES::MAIN_FONT_LIGHT, "fonts/mainFontLight_", "fonts/sized/mainFontLight_"},
    {STYLE_TABLES::ROUNDED_FONT, "fonts/rounded_", "fonts/sized/rounded_"},
    {STYLE_TABLES::OLDED_FONT, "fonts/olded_", "fonts/sized/olded_"},
};

}  // namespace

LabelsManager::LabelsManager() {
    registerFonts();
}

std::shared_ptr<LabelsManager> LabelsManager::getInstance() {
    return engine::Context::current().shared<LabelsManager>([] { return std::make_shared<LabelsManager>(); });
}

void LabelsManager::registerFonts() {
    for (const FontFamily& family : kFamilies) {
        for (float size : STYLE_TABLES::FONT_SIZES) {
            // The cast drops any fraction, so sizes in the list must be whole numbers to match
            // their file names.
            FontRegistry::addFont(family.name, size,
                                  family.filePrefix + std::to_string(static_cast<int>(size)) + ".fnt");
        }
        for (float size : STYLE_TABLES::DRAWN_FONT_SIZES) {
            FontRegistry::addDrawnFont(family.name, size,
                                       family.drawnPrefix + std::to_string(static_cast<int>(size)) + ".fnt");
        }
    }
}

// Must run while the cache still holds the pages, because it only looks them up by key. Pages not
// found there leave any texture kept earlier in place.
void LabelsManager::keepUsedFontPages() {
    const engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (const std::string& file : FontRegistry::getUsedFontFiles()) {
        const engine::BMFontConfiguration* font = engine::BMFontConfiguration::getOrLoad(file);
        if (!font)
            continue;
        for (const std::string& page : font->getPageFiles()) {
            // The cached texture wins over an older one kept for the same page.
            if (engine::Texture2D* texture = page.empty() ? nullptr : cache.getTextureForKey(page))
                m_fontPages.insert_or_assign(page, texture);
        }
    }
}

void LabelsManager::loadLabelStyle(Styles::names style) {
    // Only the address is stored, so the style tables must outlive this manager.
    if (const STYLE_TABLES::StyleTable* table = STYLE_TABLES::styleTable(style))
        m_table = &table->labels;
}

LABELS::LabelStyleInfo LabelsManager::getLabelStyleInfo(LABELS::LabelName name) const {
    LABELS::LabelStyleInfo info;
    if (!m_table)
        return info;
    auto found = m_table->find(name);
    if (found == m_table->end())
        return info;
    const LABELS::LabelInfo& row = found->second;
    info.color = row.color;
    info.text = StringsManager::getInstance()->getString(row.text);
    info.font = row.font;
    info.scale = 1.f;
    info.opacity = row.opacity;
    info.fontSize = getResizedFontSize(row.fontSize);
    info.backTexture = row.backTexture;
    info.colorRanges = row.colorRanges;
    return info;
}

float LabelsManager::getResizedFontSize(float size) const {
    // With size 40, a factor of 1.5 gives 60, while zero, a negative, NaN or infinity leaves 40.
    const float factor =
        m_fontSizeFactor ? m_fontSizeFactor() : GlobalSettings::getInstance()->getFontSizeFactor(1.f);
    return size * (factor > 0.f && std::isfinite(factor) ? factor : 1.f);
}
