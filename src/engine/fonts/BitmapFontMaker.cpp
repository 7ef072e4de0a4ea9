/*
 * Turns a set of characters into coverage pages and a matching text description with FreeType.
 * make() opens the faces, has renderGlyph() copy each glyph out, packs the inked ones, then draws
 * and describes them from the same rectangles. A face holds one current size and one glyph slot,
 * which a load overwrites, so a bitmap is copied before outlineGaps() loads the same glyph again
 * at a larger size.
 */
#include "engine/fonts/BitmapFontMaker.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/fonts/AtlasPacker.h"

namespace engine {

namespace {

// One rendered character, detached from FreeType's slot. `left` runs from the pen to the bitmap's
// left edge, `top` from the baseline up to its first row; both can be negative. The coverage rows
// are packed tightly, without the padding a FreeType row may have.
struct Glyph {
    char32_t codePoint = 0;
    int face = 0;  // index into the faces list
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<unsigned char> coverage;  // width * height bytes
};

// A double quote inside the text becomes an apostrophe, as it would otherwise end the quoted value
// early.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        out += (c == '"') ? '\'' : c;
    }
    return out + "\"";
}

// Owns the FreeType library and the faces of one make().
class Faces final {
public:
    Faces() = default;
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
    ~Faces() {
        // Faces go before the library: FT_Done_FreeType destroys the faces still open, so the
        // other order would release them twice.
        for (FT_Face face : m_faces) {
            FT_Done_Face(face);
        }
        if (m_library) {
            FT_Done_FreeType(m_library);
        }
    }
    // Stops at the first failure with a message in `error`; what was opened by then is released by
    // the destructor.
    bool open(const std::vector<BitmapFontMaker::Face>& files, int pixelSize, std::string& error) {
        if (FT_Init_FreeType(&m_library) != 0) {
            error = "FreeType could not start";
            return false;
        }
        for (const BitmapFontMaker::Face& file : files) {
            FT_Face face = nullptr;
            if (FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte*>(file.data.data()),
                                   static_cast<FT_Long>(file.data.size()), 0, &face) != 0) {
                error = "cannot open font " + file.name;
                return false;
            }
            // Stored before the size is set, so that the destructor also releases a face that
            // refuses the size.
            m_faces.push_back(face);
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
                error = file.name + " has no size " + std::to_string(pixelSize);
                return false;
            }
        }
        return true;
    }
    const std::vector<FT_Face>& faces() const { return m_faces; }

private:
    FT_Library m_library = nullptr;
    std::vector<FT_Face> m_faces;
};

// Small text is hinted fully (the autohinter snaps heights and stems to whole pixels) and keeps the
// gaps its outline has between parts stacked one above the other (the dot of an i over its stem, the
// dots of a colon): at a few pixels a gap thinner than a pixel would otherwise fill with grey and the
// parts merge. Larger sizes keep the lighter hinting that follows the outlines' own shapes.
constexpr int kFullHintingBelow = 40;
constexpr int kGapProbeScale = 8;  // the outline is looked at this many times larger for its gaps

// Where the glyph's outline has rows with no ink between inked rows, as fractions of its inked
// height from the top (the middle of each empty band). The face is left at `pixelSize`.
std::vector<double> outlineGaps(FT_Face face, FT_UInt index, int pixelSize) {
    std::vector<double> gaps;
    // Unhinted, because hinting could shift or close the very gaps being looked for. When the size
    // or the glyph cannot be had, the list stays empty and openGaps() changes nothing.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize * kGapProbeScale)) == 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int rows = static_cast<int>(bitmap.rows);
        std::vector<bool> inked(static_cast<size_t>(rows), false);
        for (int y = 0; y < rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                // The pitch is the distance in bytes between rows and may exceed the width. The
                // faintest coverage already counts as ink.
                if (bitmap.buffer[static_cast<ptrdiff_t>(y) * bitmap.pitch + x] > 0) {
                    inked[static_cast<size_t>(y)] = true;
                    break;
                }
            }
        }
        // Blank rows above and below the ink are margins, not gaps. For a blank glyph `y` ends at
        // `rows` and `last` at -1, so the band loop does not run.
        int y = 0;
        while (y < rows && !inked[static_cast<size_t>(y)]) {
            ++y;
        }
        int last = rows - 1;
        while (last >= 0 && !inked[static_cast<size_t>(last)]) {
            --last;
        }
        const int first = y;
        while (y < last) {
            if (inked[static_cast<size_t>(y)]) {
                ++y;
                continue;
            }
            const int bandStart = y;
            while (y < last && !inked[static_cast<size_t>(y)]) {
                ++y;
            }
            // With ink from row 0 to 79 and rows 16 to 23 empty, the band starts at 16 and ends
            // with `y` at 24; its middle is 20 and the gap 20 / 80 = 0.25.
            const double middle = (bandStart + y) / 2.0;
            gaps.push_back((middle - first) / static_cast<double>(last + 1 - first));
        }
    }
    // Needed even after a failed probe: later glyphs and the kerning use the face's current size
    // and would otherwise come out eight times too large.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    return gaps;
}

// Clears, near each outline gap, the faintest row of the glyph when no row there is clear yet.
void openGaps(Glyph& glyph, const std::vector<double>& gaps) {
    const int h = glyph.height;
    const int w = glyph.width;
    auto rowInk = [&](int y) {
        int sum = 0;
        for (int x = 0; x < w; ++x) {
            sum += glyph.coverage[static_cast<size_t>(y * w + x)];
        }
        return sum;
    };
    // The fractions are relative to the inked height, so blank rows at either end are left out
    // here too.
    int first = 0;
    while (first < h && rowInk(first) == 0) {
        ++first;
    }
    int last = h - 1;
    while (last >= 0 && rowInk(last) == 0) {
        --last;
    }
    for (double gap : gaps) {
        // Turns the fraction into a row index; the half is taken off because a row's middle lies
        // half a pixel below its top edge. With ink in rows 0 to 9, a gap of 0.25 gives 0.25 * 10
        // - 0.5 = 2, so rows 1 to 3 are searched.
        const double at = first + gap * (last + 1 - first) - 0.5;
        // The first and last inked rows are kept out of the search, so clearing a row cannot make
        // the glyph shorter. In a glyph with fewer than three inked rows the range is empty.
        const int from = std::max(first + 1, static_cast<int>(std::floor(at)) - 1);
        const int to = std::min(last - 1, static_cast<int>(std::ceil(at)) + 1);
        int faintest = -1;
        bool open = false;
        for (int y = from; y <= to; ++y) {
            const int ink = rowInk(y);
            open = open || ink == 0;
            // On a tie the upper row wins.
            if (faintest < 0 || ink < rowInk(faintest)) {
                faintest = y;
            }
        }
        if (!open && faintest >= 0) {
            std::fill_n(glyph.coverage.begin() + static_cast<ptrdiff_t>(faintest * w), w, 0);
        }
    }
}

// Takes the glyph from the first face that has it and can render it in grey; any trouble with one
// face moves on to the next. False means that no face could supply it, and `glyph` is then
// untouched.
bool renderGlyph(const std::vector<FT_Face>& faces, char32_t cp, int pixelSize, Glyph& glyph) {
    const FT_Int32 target = pixelSize < kFullHintingBelow ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_LIGHT;
    for (size_t i = 0; i < faces.size(); ++i) {
        FT_Face face = faces[i];
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the face's "missing glyph" picture, which must not hide a real one in a later
        // face.
        if (index == 0) {
            continue;
        }
        if (FT_Load_Glyph(face, index,
                          FT_LOAD_RENDER | target |
                              (pixelSize < kFullHintingBelow ? FT_LOAD_FORCE_AUTOHINT : 0)) != 0) {
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The copy below reads one byte per pixel, which other pixel modes do not have. A bitmap
        // without rows, such as a space, passes in any mode, since there is nothing to copy.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) {
            continue;
        }
        glyph.codePoint = cp;
        glyph.face = static_cast<int>(i);
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // FreeType gives the advance in 64ths of a pixel: 608 is 9.5 pixels and becomes 10.
        glyph.advance = static_cast<int>(std::lround(static_cast<double>(slot->advance.x) / 64.0));
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                glyph.coverage[static_cast<size_t>(y * glyph.width + x)] =
                    bitmap.buffer[static_cast<ptrdiff_t>(y) * bitmap.pitch + x];
            }
        }
        // This comes last because outlineGaps() overwrites the slot that `slot` and `bitmap` refer
        // to. Two rows or fewer leave no inner row to clear.
        if (pixelSize < kFullHintingBelow && glyph.height > 2) {
            openGaps(glyph, outlineGaps(face, index, pixelSize));
        }
        return true;
    }
    return false;
}

// Copies the coverage without blending, which is enough because packed rects do not overlap.
// Pixels beyond the page are dropped.
void blit(BitmapFont::Page& page, const Glyph& glyph, int x, int y) {
    for (int row = 0; row < glyph.height; ++row) {
        const int py = y + row;
        if (py < 0 || py >= page.height) {
            continue;
        }
        for (int col = 0; col < glyph.width; ++col) {
            const int px = x + col;
            if (px < 0 || px >= page.width) {
                continue;
            }
            page.alpha[static_cast<size_t>(py) * static_cast<size_t>(page.width) + static_cast<size_t>(px)] =
                glyph.coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.width) +
                               static_cast<size_t>(col)];
        }
    }
}

}  // namespace

std::vector<std::uint8_t> BitmapFont::Page::rgba() const {
    std::vector<std::uint8_t> pixels(alpha.size() * 4, 255);
    for (size_t i = 0; i < alpha.size(); ++i) {
        pixels[i * 4 + 3] = alpha[i];
    }
    return pixels;
}

bool BitmapFontMaker::make(const std::vector<Face>& files, int pixelSize, const GlyphSet& glyphSet,
                           const std::string& pageStem, BitmapFont& font, std::string& error) {
    // Emptied first, so no earlier result survives a failure. The pages and the text are filled in
    // after the last check that can fail; only `skipped` may hold entries when this returns false.
    font = BitmapFont();
    if (files.empty() || pixelSize < kMinPixelSize || pixelSize > kMaxPixelSize) {
        error = "no face, or a size outside " + std::to_string(kMinPixelSize) + "-" +
                std::to_string(kMaxPixelSize);
        return false;
    }
    Faces faces;
    if (!faces.open(files, pixelSize, error)) {
        return false;
    }
    const FT_Face mainFace = faces.faces().front();
    const FT_Size_Metrics& metrics = mainFace->size->metrics;
    // Rounded up so that a fraction of a pixel is not cut off: 1190 / 64 = 18.6 becomes 19. Both
    // values come from the first face, and glyphs from the other faces are set on its baseline.
    const int lineHeight = static_cast<int>(std::ceil(static_cast<double>(metrics.height) / 64.0));
    const int base = static_cast<int>(std::ceil(static_cast<double>(metrics.ascender) / 64.0));

    std::vector<Glyph> glyphs;
    for (char32_t cp : glyphSet.codePoints()) {
        Glyph glyph;
        if (renderGlyph(faces.faces(), cp, pixelSize, glyph)) {
            glyphs.push_back(std::move(glyph));
        } else if (cp < 0x80) {
            std::ostringstream message;
            message << "no face has the character U+" << std::hex << static_cast<unsigned>(cp);
            error = message.str();
            return false;
        } else {
            font.skipped.push_back(cp);
        }
    }

    // Blank glyphs (the space) take no room on a page.
    std::vector<PackedRect> rects(glyphs.size());
    // `rects` runs parallel to `glyphs`, while `inked` is the shorter list the packer sees. For a
    // space, A and B, `inkedIndex` is {1, 2} and leads each packed rect back to its glyph.
    std::vector<PackedRect> inked;
    std::vector<size_t> inkedIndex;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (glyphs[i].width > 0 && glyphs[i].height > 0) {
            // The border belongs to the rect: a glyph of 10 x 12 pixels takes 14 x 16.
            rects[i].width = glyphs[i].width + 2 * kPadding;
            rects[i].height = glyphs[i].height + 2 * kPadding;
            inked.push_back(rects[i]);
            inkedIndex.push_back(i);
        }
    }
    AtlasPacker packer(kMaxPageSize, kSpacing);
    // The limit for a glyph is 2040 pixels a side: 2048 less the spacing at both edges and the
    // padding on both sides.
    if (!packer.pack(inked)) {
        error = "a glyph of size " + std::to_string(pixelSize) + " does not fit on a page";
        return false;
    }
    for (size_t i = 0; i < inked.size(); ++i) {
        rects[inkedIndex[i]] = inked[i];
    }
    // Blank glyphs were not packed and still have page -1. Page 0 is there for them even when
    // nothing was packed, as the packer reports at least one page.
    for (auto& r : rects) {
        if (r.page < 0) {
            r.page = 0;
        }
    }

    for (int p = 0; p < packer.pageCount(); ++p) {
        BitmapFont::Page& page = font.pages.emplace_back();
        page.width = packer.pageWidth();
        page.height = packer.pageHeight();
        page.alpha.assign(static_cast<size_t>(page.width) * static_cast<size_t>(page.height), 0);
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const auto& r = rects[i];
        if (g.width > 0 && g.height > 0) {
            blit(font.pages[static_cast<size_t>(r.page)], g, r.x + kPadding, r.y + kPadding);
        }
    }

    std::ostringstream fnt;
    fnt << "info face=" << quoted(mainFace->family_name ? mainFace->family_name : "unknown")
        << " size=" << pixelSize << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1"
        << " padding=" << kPadding << "," << kPadding << "," << kPadding << "," << kPadding
        << " spacing=" << kSpacing << "," << kSpacing << " outline=0\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << packer.pageWidth()
        << " scaleH=" << packer.pageHeight() << " pages=" << packer.pageCount()
        << " packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    // GeneratedFonts builds the keys of its made pages by the same STEM_N.png pattern, so the two
    // have to change together.
    for (int p = 0; p < packer.pageCount(); ++p) {
        fnt << "page id=" << p << " file=" << quoted(pageStem + "_" + std::to_string(p) + ".png") << "\n";
    }
    fnt << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const auto& r = rects[i];
        const bool blank = g.width == 0 || g.height == 0;
        // The offsets place the rect, border included, so the padding is taken off both. With base
        // 15, top 11 and left 1, yoffset is 15 - 11 - 2 = 2 and xoffset is -1; the ink itself then
        // starts 4 down and 1 across. The advance leaves the border out.
        fnt << "char id=" << static_cast<unsigned>(g.codePoint) << " x=" << r.x << " y=" << r.y
            << " width=" << r.width << " height=" << r.height
            << " xoffset=" << (blank ? 0 : g.left - kPadding)
            << " yoffset=" << (blank ? 0 : base - g.top - kPadding) << " xadvance=" << g.advance
            << " page=" << r.page << " chnl=15\n";
    }
    // Kerning pairs only exist between glyphs of the main face.
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(mainFace)) {
        // Tries each ordered pair, as AV and VA may differ, so the work grows with the square of
        // the set: 200 glyphs mean 40,000 lookups.
        for (const Glyph& left : glyphs) {
            if (left.face != 0) {
                continue;
            }
            const FT_UInt li = FT_Get_Char_Index(mainFace, left.codePoint);
            for (const Glyph& right : glyphs) {
                if (right.face != 0) {
                    continue;
                }
                FT_Vector delta{};
                const FT_UInt ri = FT_Get_Char_Index(mainFace, right.codePoint);
                if (FT_Get_Kerning(mainFace, li, ri, FT_KERNING_DEFAULT, &delta) != 0) {
                    continue;
                }
                const long amount = std::lround(static_cast<double>(delta.x) / 64.0);
                // Pairs that round to no whole pixel are left out to keep the text short.
                if (amount != 0) {
                    kernings.push_back(
                        "kerning first=" + std::to_string(static_cast<unsigned>(left.codePoint)) +
                        " second=" + std::to_string(static_cast<unsigned>(right.codePoint)) +
                        " amount=" + std::to_string(amount) + "\n");
                }
            }
        }
    }
    // Collected beforehand because the count stands ahead of the entries.
    if (!kernings.empty()) {
        fnt << "kernings count=" << kernings.size() << "\n";
        for (const std::string& k : kernings) {
            fnt << k;
        }
    }
    font.fnt = fnt.str();
    return true;
}

}  // namespace engine
