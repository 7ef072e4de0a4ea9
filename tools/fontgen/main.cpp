// quadrim_fontgen: renders a font face at one pixel size into an AngelCode BMFont text file and
// PNG pages. Usage:
//   quadrim_fontgen --font FILE [--fallback FILE]... --size PX [--charset UTF8FILE] --out PATH
// writes PATH.fnt and PATH_0.png, PATH_1.png, ... Glyphs missing from the main face are taken from
// the fallback faces in order; printable ASCII must be in one of them.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AtlasPacker.h"
#include "GlyphSet.h"
#include "PngPage.h"

namespace {

// Longest side of a page. A font that needs more room is spread over several pages of this size.
constexpr int kMaxPageSize = 2048;
constexpr int kPadding = 2;  // transparent border inside each glyph rect, so filtering never bleeds
constexpr int kSpacing = 2;  // extra empty pixels between neighbouring rects

// A size of 0 means missing or unreadable. Both fail the range check at the end of parseArgs.
struct Options {
    std::string font;
    std::vector<std::string> fallbacks;
    int size = 0;
    std::string charset;
    std::string out;
};

// A rendered glyph, copied out of FreeType because the face's glyph slot is overwritten by the
// next load. left and top place the bitmap relative to the pen position and the baseline, with top
// counted upwards. advance is in whole pixels.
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

// Each option takes a value, so the arguments are read in pairs, and a lone last argument is an
// error. A repeated --fallback adds a face, while for the other options the last value wins.
bool parseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            std::cerr << "fontgen: " << arg << " needs a value\n";
            return false;
        }
        const std::string value = argv[++i];
        if (arg == "--font") {
            options.font = value;
        } else if (arg == "--fallback") {
            options.fallbacks.push_back(value);
        } else if (arg == "--size") {
            try {
                options.size = std::stoi(value);
            } catch (const std::exception&) {
                options.size = 0;
            }
        } else if (arg == "--charset") {
            options.charset = value;
        } else if (arg == "--out") {
            options.out = value;
        } else {
            std::cerr << "fontgen: unknown option " << arg << "\n";
            return false;
        }
    }
    if (options.font.empty() || options.out.empty() || options.size < 4 || options.size > 1000) {
        std::cerr << "usage: quadrim_fontgen --font FILE [--fallback FILE]... --size PX(4-1000) "
                     "[--charset UTF8FILE] --out PATH\n";
        return false;
    }
    return true;
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A double quote inside the text would end the quoted value early, so it is turned into a
        // single one.
        out += (c == '"') ? '\'' : c;
    }
    return out + "\"";
}

// Owns the FreeType library and faces for the run.
class Faces final {
public:
    ~Faces() {
        // The faces go first: FT_Done_FreeType also destroys the faces that belong to the library,
        // so releasing them after it would touch freed memory.
        for (FT_Face face : m_faces) {
            FT_Done_Face(face);
        }
        if (m_library) {
            FT_Done_FreeType(m_library);
        }
    }
    // The order of the files becomes the face index, so the main font is face 0. It stops at the
    // first file that fails, and the destructor releases what was opened until then.
    bool open(const std::vector<std::string>& files, int pixelSize) {
        if (FT_Init_FreeType(&m_library) != 0) {
            std::cerr << "fontgen: FreeType could not start\n";
            return false;
        }
        for (const std::string& file : files) {
            FT_Face face = nullptr;
            if (FT_New_Face(m_library, file.c_str(), 0, &face) != 0) {
                std::cerr << "fontgen: cannot open font " << file << "\n";
                return false;
            }
            // The face is stored before its size is set, so it is still released if that step
            // fails.
            m_faces.push_back(face);
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
                std::cerr << "fontgen: " << file << " has no size " << pixelSize << "\n";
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
    // At eight times the size, a gap of a quarter pixel is about two rows high and can be seen.
    // Hinting is off so that the rows show the plain outline. If either call fails, the list stays
    // empty and the size is still put back below.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize * kGapProbeScale)) == 0 &&
        FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        const int rows = static_cast<int>(bitmap.rows);
        std::vector<bool> inked(static_cast<size_t>(rows), false);
        for (int y = 0; y < rows; ++y) {
            for (unsigned x = 0; x < bitmap.width; ++x) {
                if (bitmap.buffer[static_cast<ptrdiff_t>(y) * bitmap.pitch + x] > 0) {
                    inked[static_cast<size_t>(y)] = true;
                    break;
                }
            }
        }
        // Finds the first and last inked rows, so that empty margins do not count as gaps. With no
        // ink at all, last ends at -1 and the search below does not run.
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
            // y is now one past the band. With ink in rows 0 to 9 and 20 to 79, the band runs from
            // 10 to 20, its middle is 15 and the result is 15 / 80 = 0.1875.
            const double middle = (bandStart + y) / 2.0;
            gaps.push_back((middle - first) / static_cast<double>(last + 1 - first));
        }
    }
    // The next glyphs are loaded from this face without setting a size again, so it must be back
    // at the real one.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    return gaps;
}

// Clears, near each outline gap, the faintest row of the glyph when no row there is clear yet.
void openGaps(Glyph& glyph, const std::vector<double>& gaps) {
    const int h = glyph.height;
    const int w = glyph.width;
    // Sums the coverage of one row. Zero means that the row is completely clear.
    auto rowInk = [&](int y) {
        int sum = 0;
        for (int x = 0; x < w; ++x) {
            sum += glyph.coverage[static_cast<size_t>(y * w + x)];
        }
        return sum;
    };
    // The extent is trimmed to inked rows as in outlineGaps, so that the fractions refer to the
    // same span here.
    int first = 0;
    while (first < h && rowInk(first) == 0) {
        ++first;
    }
    int last = h - 1;
    while (last >= 0 && rowInk(last) == 0) {
        --last;
    }
    for (double gap : gaps) {
        // The half turns a position between row edges into a row index. For ink in rows 0 to 9 and
        // a gap at 0.1875, this gives 1.875 - 0.5 = 1.375, and rows 1 to 3 are examined.
        const double at = first + gap * (last + 1 - first) - 0.5;
        // The limits keep the first and last inked rows out of reach, so the glyph never loses
        // height. In a very short glyph the range is empty, faintest stays -1 and nothing is
        // cleared.
        const int from = std::max(first + 1, static_cast<int>(std::floor(at)) - 1);
        const int to = std::min(last - 1, static_cast<int>(std::ceil(at)) + 1);
        int faintest = -1;
        bool open = false;
        for (int y = from; y <= to; ++y) {
            const int ink = rowInk(y);
            open = open || ink == 0;
            if (faintest < 0 || ink < rowInk(faintest)) {
                faintest = y;
            }
        }
        // A row cleared for one gap counts as open for a later gap close to it, so one gap is not
        // widened twice.
        if (!open && faintest >= 0) {
            std::fill_n(glyph.coverage.begin() + static_cast<ptrdiff_t>(faintest * w), w, 0);
        }
    }
}

// Takes the glyph from the first face that can deliver it as a grey bitmap. A face without the
// character, or one that fails to load or render it, is passed over for the next. The glyph is
// filled only on success.
bool renderGlyph(const std::vector<FT_Face>& faces, char32_t cp, int pixelSize, Glyph& glyph) {
    const FT_Int32 target = pixelSize < kFullHintingBelow ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_LIGHT;
    for (size_t i = 0; i < faces.size(); ++i) {
        FT_Face face = faces[i];
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // FreeType returns index 0 when the face has no glyph for the character. Loading it would
        // draw the placeholder box.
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
        // A blank glyph such as the space has no rows, so its pixel mode does not matter and it is
        // accepted for its advance.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows > 0) {
            continue;
        }
        glyph.codePoint = cp;
        glyph.face = static_cast<int>(i);
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // FreeType counts in 64ths of a pixel: an advance of 605 is 9.45 and becomes 9.
        glyph.advance = static_cast<int>(std::lround(static_cast<double>(slot->advance.x) / 64.0));
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                // FreeType's rows may be longer than the glyph is wide, so pixels are copied by
                // pitch into rows packed without padding.
                glyph.coverage[static_cast<size_t>(y * glyph.width + x)] =
                    bitmap.buffer[static_cast<ptrdiff_t>(y) * bitmap.pitch + x];
            }
        }
        // This must come after the copy, because outlineGaps renders a much larger image into the
        // same glyph slot. With two rows or fewer there is no inner row that could be cleared.
        if (pixelSize < kFullHintingBelow && glyph.height > 2) {
            openGaps(glyph, outlineGaps(face, index, pixelSize));
        }
        return true;
    }
    return false;
}

bool readFile(const std::string& path, std::string& text) {
    // Binary mode keeps the bytes exactly as they are, which the UTF-8 check relies on. An empty
    // file is a success with empty text.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

}  // namespace

// Collects the characters, renders them, packs their rectangles, draws and writes the pages, and
// writes the .fnt last. A bad command line returns 2, any failure reported after that returns 1,
// and success returns 0.
int main(int argc, char** argv) {
    Options options;
    if (!parseArgs(argc, argv, options)) {
        return 2;
    }
    // Printable ASCII is already in the set, so a charset file only has to list further
    // characters.
    fontgen::GlyphSet glyphSet;
    if (!options.charset.empty()) {
        std::string text;
        if (!readFile(options.charset, text)) {
            std::cerr << "fontgen: cannot read " << options.charset << "\n";
            return 1;
        }
        if (!glyphSet.addUtf8(text)) {
            std::cerr << "fontgen: " << options.charset << " is not valid UTF-8\n";
            return 1;
        }
    }

    // The main font goes first. Its index of 0 is what the metrics and the kerning below depend
    // on.
    std::vector<std::string> files{options.font};
    files.insert(files.end(), options.fallbacks.begin(), options.fallbacks.end());
    Faces faces;
    if (!faces.open(files, options.size)) {
        return 1;
    }
    const FT_Face mainFace = faces.faces().front();
    const FT_Size_Metrics& metrics = mainFace->size->metrics;
    // These values are in 64ths of a pixel and are rounded up, so 1157 becomes 19. They come from
    // the main face alone, so glyphs from a fallback face do not change the line spacing.
    const int lineHeight = static_cast<int>(std::ceil(static_cast<double>(metrics.height) / 64.0));
    const int base = static_cast<int>(std::ceil(static_cast<double>(metrics.ascender) / 64.0));

    std::vector<Glyph> glyphs;
    // The set is sorted, so the glyphs, and later the char lines, come in rising order of code
    // point.
    for (char32_t cp : glyphSet.codePoints()) {
        Glyph glyph;
        if (renderGlyph(faces.faces(), cp, options.size, glyph)) {
            glyphs.push_back(std::move(glyph));
        } else if (cp < 0x80) {
            std::cerr << "fontgen: no face has the character U+" << std::hex << static_cast<unsigned>(cp)
                      << "\n";
            return 1;
        } else {
            // std::hex stays in force on the stream, so it is switched back for later messages. A
            // missing character outside ASCII costs only that character.
            std::cerr << "fontgen: warning: U+" << std::hex << static_cast<unsigned>(cp) << std::dec
                      << " missing from every face, skipped\n";
        }
    }

    // rects runs parallel to glyphs: entry i belongs to glyph i all the way to the char lines. The
    // padding is part of the rectangle, so a 10x12 glyph takes 14x16.
    std::vector<fontgen::PackedRect> rects;
    for (const Glyph& g : glyphs) {
        fontgen::PackedRect r;
        if (g.width > 0 && g.height > 0) {
            r.width = g.width + 2 * kPadding;
            r.height = g.height + 2 * kPadding;
        }
        rects.push_back(r);
    }
    // Blank glyphs (the space) take no room on a page.
    std::vector<fontgen::PackedRect> inked;
    // Remembers where each packed rectangle came from, so that its position can be copied back to
    // the right glyph.
    std::vector<size_t> inkedIndex;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].width > 0) {
            inked.push_back(rects[i]);
            inkedIndex.push_back(i);
        }
    }
    fontgen::AtlasPacker packer(kMaxPageSize, kSpacing);
    if (!packer.pack(inked)) {
        std::cerr << "fontgen: a glyph of size " << options.size << " does not fit on a page\n";
        return 1;
    }
    for (size_t i = 0; i < inked.size(); ++i) {
        rects[inkedIndex[i]] = inked[i];
    }
    // Blank glyphs were not packed and still have page -1. They get page 0 so that their char
    // lines name a page that exists.
    for (auto& r : rects) {
        if (r.page < 0) {
            r.page = 0;
        }
    }

    const std::filesystem::path outPath(options.out);
    // Only the file name goes into the .fnt, without its directory, so the font and its pages can
    // be moved together.
    const std::string stem = outPath.filename().string();
    std::vector<fontgen::PngPage> pages;
    for (int p = 0; p < packer.pageCount(); ++p) {
        pages.emplace_back(packer.pageWidth(), packer.pageHeight());
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const auto& r = rects[i];
        if (g.width > 0 && g.height > 0) {
            // The coverage is tightly packed, so its pitch equals its width. Shifting by the
            // padding leaves the transparent border on all sides.
            pages[static_cast<size_t>(r.page)].blit(g.coverage.data(), g.width, g.height, g.width,
                                                    r.x + kPadding, r.y + kPadding);
        }
    }
    for (size_t p = 0; p < pages.size(); ++p) {
        std::string error;
        const std::string file = options.out + "_" + std::to_string(p) + ".png";
        if (!pages[p].write(file, error)) {
            std::cerr << "fontgen: " << error << "\n";
            return 1;
        }
    }

    std::ostringstream fnt;
    fnt << "info face=" << quoted(mainFace->family_name ? mainFace->family_name : "unknown")
        << " size=" << options.size << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1"
        << " padding=" << kPadding << "," << kPadding << "," << kPadding << "," << kPadding
        << " spacing=" << kSpacing << "," << kSpacing << " outline=0\n";
    // The channel fields have to agree with what PngPage writes: white colour, with the glyph in
    // alpha.
    fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << packer.pageWidth()
        << " scaleH=" << packer.pageHeight() << " pages=" << packer.pageCount()
        << " packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    for (int p = 0; p < packer.pageCount(); ++p) {
        fnt << "page id=" << p << " file=" << quoted(stem + "_" + std::to_string(p) + ".png") << "\n";
    }
    // Blank glyphs are counted too, because they also get a char line for their advance.
    fnt << "chars count=" << glyphs.size() << "\n";
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const auto& r = rects[i];
        const bool blank = g.width == 0 || g.height == 0;
        // The offsets point to the padded rectangle, so the padding is taken off. With base 15,
        // top 11 and left 1, yoffset is 15 - 11 - 2 = 2 and xoffset is 1 - 2 = -1. The advance
        // does not include padding.
        fnt << "char id=" << static_cast<unsigned>(g.codePoint) << " x=" << r.x << " y=" << r.y
            << " width=" << r.width << " height=" << r.height
            << " xoffset=" << (blank ? 0 : g.left - kPadding)
            << " yoffset=" << (blank ? 0 : base - g.top - kPadding) << " xadvance=" << g.advance
            << " page=" << r.page << " chnl=15\n";
    }
    // Kerning pairs only exist between glyphs of the main face.
    std::vector<std::string> kernings;
    if (FT_HAS_KERNING(mainFace)) {
        // Every ordered pair is looked up, since "AV" and "VA" can differ. The work grows with the
        // square of the glyph count: 95 ASCII glyphs from the main face already make 9025 lookups.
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
                // Kerning is also given in 64ths of a pixel. Pairs that round to zero would have
                // no effect and are left out.
                const long amount = std::lround(static_cast<double>(delta.x) / 64.0);
                if (amount != 0) {
                    kernings.push_back(
                        "kerning first=" + std::to_string(static_cast<unsigned>(left.codePoint)) +
                        " second=" + std::to_string(static_cast<unsigned>(right.codePoint)) +
                        " amount=" + std::to_string(amount) + "\n");
                }
            }
        }
    }
    // The lines are gathered beforehand because the count has to stand in front of them. Without
    // any pairs the section is omitted.
    if (!kernings.empty()) {
        fnt << "kernings count=" << kernings.size() << "\n";
        for (const std::string& k : kernings) {
            fnt << k;
        }
    }

    // Write the .fnt last and atomically: its presence means the pages are complete.
    const std::string fntPath = options.out + ".fnt";
    // The temporary file sits beside the final one, so the rename stays within one file system.
    const std::string tmpPath = fntPath + ".tmp";
    {
        // The inner block closes the stream before the rename. The flush makes write errors show
        // up in the check below while the old .fnt is still untouched.
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        out << fnt.str();
        out.flush();
        if (!out) {
            std::cerr << "fontgen: cannot write " << tmpPath << "\n";
            return 1;
        }
    }
    std::error_code ec;
    // The error_code form reports a failure through ec and does not throw.
    std::filesystem::rename(tmpPath, fntPath, ec);
    if (ec) {
        std::cerr << "fontgen: cannot rename " << tmpPath << ": " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
