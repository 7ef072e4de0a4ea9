#pragma once
// Answers the texture, tint and opacity of a texture role in the current visual style. Every
// texture of the style is loaded when the style is loaded, so lookups during play load nothing.

#include <memory>
#include <vector>

#include "style/StyleTables.h"
#include "style/Styles.h"
#include "style/TextureStyles.h"

class TextureManager final {
public:
    // The table holds only the application icon until the first style load.
    TextureManager();

    static std::shared_ptr<TextureManager> getInstance();

    // Styles 0..3 make their table current; then, for any value, every texture of the current
    // table is (re)loaded through the engine's texture cache.
    void loadTextureStyle(Styles::names style);
    void filltexturesArray();

    // The loaded record of a role; a role the style lacks answers the last record (the highest
    // role, APP_ICON). Never null: before any load it is an empty record.
    const TEXTURES::TextureStyleInfo* getTextureStyleInfo(TEXTURES::TextureName name) const;
    // The table row of a role; a missing role answers the APP_ICON row.
    const TEXTURES::TextureInfo& getTextureInfo(TEXTURES::TextureName name) const;

    const std::vector<TEXTURES::TextureStyleInfo>& getLoadedTextures() const { return m_textures; }
    const STYLE_TABLES::TextureTable& getTable() const { return m_table; }

private:
    STYLE_TABLES::TextureTable m_table;                  // always holds APP_ICON
    std::vector<TEXTURES::TextureStyleInfo> m_textures;  // one per table row, in role order
    TEXTURES::TextureStyleInfo m_empty;                  // the answer before anything was loaded
};
