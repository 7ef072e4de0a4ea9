#pragma once
// A parsed AngelCode BMFont text description (.fnt): font metrics, page pictures, glyph rectangles
// and kerning pairs, all in the font's pixels. Loaded once per file and shared by every label that
// uses the font. The parser is forgiving: unknown or malformed lines are skipped, values may be
// quoted, lines may end in CRLF; a file without a single usable glyph or page gives no
// configuration rather than a broken one.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"

namespace engine {

class BMFontConfiguration final : public Ref {
public:
    struct Glyph {
        Rect rect;  // pixels of its page, origin at the page's top-left corner
        float xOffset = 0.f;
        float yOffset = 0.f;  // from the line's top down to the glyph's top
        float xAdvance = 0.f;
        int page = 0;
    };

    // The shared configuration of a .fnt file (resolved through FileUtils), loaded on first use;
    // null when the file is missing or holds no usable font. Failures are not cached, so a font
    // that appears later (a download) loads then.
    static BMFontConfiguration* getOrLoad(const std::string& fntFile);
    static void purgeCache();

    // Parses text; `folder` (with a trailing '/' or empty) is prefixed to the page file names.
    static BMFontConfiguration* createWithString(std::string_view text, const std::string& folder = {});
    bool init(std::string_view text, const std::string& folder);

    const std::string& getFace() const { return m_face; }
    float getFontSize() const { return m_fontSize; }
    float getLineHeight() const { return m_lineHeight; }
    float getBase() const { return m_base; }
    // Blank pixels the font's maker left around every glyph picture ("info padding=up,right,down,left").
    struct Padding {
        float up = 0.f, right = 0.f, down = 0.f, left = 0.f;
    };
    const Padding& getPadding() const { return m_padding; }
    float getScaleW() const { return m_scaleW; }
    float getScaleH() const { return m_scaleH; }
    // The page count the file announces (0 when it does not); pages actually described may differ.
    int getPageCount() const { return m_pageCount; }
    // Page picture paths by page id, resolved with the .fnt's folder; "" for ids never described.
    const std::vector<std::string>& getPageFiles() const { return m_pages; }

    // Null for a character the font lacks.
    const Glyph* getGlyph(char32_t codePoint) const;
    std::size_t getGlyphCount() const { return m_glyphs.size(); }
    // Extra advance between the two characters (usually negative); 0 when no pair is described.
    float getKerning(char32_t first, char32_t second) const;

private:
    void parseLine(std::string_view line, const std::string& folder);

    std::string m_face;
    float m_fontSize = 0.f;
    float m_lineHeight = 0.f;
    float m_base = 0.f;
    Padding m_padding;  // all 0 when the file gives none or a malformed one
    float m_scaleW = 0.f;
    float m_scaleH = 0.f;
    int m_pageCount = 0;  // from "common pages=", 0 when not given
    std::vector<std::string> m_pages;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::unordered_map<std::uint64_t, float> m_kernings;  // key: first << 32 | second
};

}  // namespace engine
