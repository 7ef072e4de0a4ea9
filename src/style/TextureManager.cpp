/*
 * Copies the current style's texture table and loads a picture for each row into a flat list,
 * which lookups then search by role. Loading a style always rebuilds that list, even when the
 * table stays the same, because the cache may have been emptied.
 */
#include "style/TextureManager.h"

#include "engine/base/Context.h"
#include "engine/platform/TextureCache.h"

TextureManager::TextureManager()
    : m_table{{TEXTURES::APP_ICON, TEXTURES::TextureInfo{"Icon-100.png", engine::Color3B::white(), 255}}} {}

std::shared_ptr<TextureManager> TextureManager::getInstance() {
    return engine::Context::current().shared<TextureManager>(
        [] { return std::make_shared<TextureManager>(); });
}

void TextureManager::loadTextureStyle(Styles::names style) {
    if (const STYLE_TABLES::StyleTable* table = STYLE_TABLES::styleTable(style))
        m_table = table->textures;
    filltexturesArray();
}

void TextureManager::filltexturesArray() {
    m_textures.clear();
    m_textures.reserve(m_table.size());
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (const auto& [role, row] : m_table) {  // the map keeps role order
        TEXTURES::TextureStyleInfo info;
        info.role = role;
        info.texture = cache.addImage(row.file);
        info.tint = row.tint;
        info.opacity = row.opacity;
        m_textures.push_back(std::move(info));
    }
}

// The pointer leads into m_textures, so it is valid only until the next style load rebuilds the
// list.
const TEXTURES::TextureStyleInfo* TextureManager::getTextureStyleInfo(TEXTURES::TextureName name) const {
    for (const TEXTURES::TextureStyleInfo& info : m_textures) {
        if (info.role == name)
            return &info;
    }
    // The list follows the map's role order, so the last record is APP_ICON as long as no higher
    // role is added.
    return m_textures.empty() ? &m_empty : &m_textures.back();
}

const TEXTURES::TextureInfo& TextureManager::getTextureInfo(TEXTURES::TextureName name) const {
    auto found = m_table.find(name);
    // This second search is dereferenced unchecked, so every style table must hold an APP_ICON
    // row.
    if (found == m_table.end())
        found = m_table.find(TEXTURES::APP_ICON);
    return found->second;
}
