#pragma once
// Renders TrueType/OpenType faces at one pixel size into an AngelCode BMFont: the .fnt text and the
// coverage of its pages. The build's font generator writes what this makes, and the page makes the
// same at run time from the faces, so both draw the very same pixels.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/fonts/GlyphSet.h"

namespace engine {

struct BitmapFont {
    struct Page {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> alpha;  // one coverage byte per pixel, rows from the top
        // The page as straight-alpha RGBA: white pixels carrying the coverage in their alpha.
        std::vector<std::uint8_t> rgba() const;
    };
    std::string fnt;  // the text description; its pages are named STEM_0.png, STEM_1.png, ...
    std::vector<Page> pages;
    std::vector<char32_t> skipped;  // characters of the set no face has (none below U+0080)
};

class BitmapFontMaker final {
public:
    // A face file's bytes and the name messages call it by; the bytes must outlive make().
    struct Face {
        std::string_view data;
        std::string name;
    };

    // Glyphs missing from the first face come from the next ones in order; kerning pairs only
    // between glyphs of the first. `pageStem` names the pages in the .fnt. False, with a message in
    // `error`, when a face cannot be opened, a printable ASCII character is in no face or a glyph
    // does not fit on a page.
    static bool make(const std::vector<Face>& faces, int pixelSize, const GlyphSet& glyphs,
                     const std::string& pageStem, BitmapFont& font, std::string& error);

    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 1000;
    static constexpr int kMaxPageSize = 1 << 11;  // pixels a side
    static constexpr int kPadding =
        2;  // transparent border inside each glyph rect, so filtering never bleeds
    static constexpr int kSpacing = 2;  // extra empty pixels between neighbouring rects
};

}  // namespace engine
