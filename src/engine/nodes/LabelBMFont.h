#pragma once
// Text drawn from a bitmap font (an AngelCode .fnt and its page pictures): UTF-8 text laid out
// glyph by glyph with kerning, explicit line breaks, optional word wrapping at a maximum line
// width and left / centre / right alignment of the lines within the widest one. Each glyph is one
// quad tinted by the displayed colour and opacity. Characters the font lacks are skipped.
//
// The content size is the laid-out text: the widest line's advance by (lines × line height), in
// points (font pixels ÷ the pages' pixels per point). A missing or unusable font gives a label that
// shows nothing and has no size, so screens still build.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/BMFontConfiguration.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/TextAlignment.h"
#include "engine/render/Texture2D.h"

namespace engine {

class LabelBMFont : public Node {
public:
    // `maxLineWidth` in points; 0 = no wrapping.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float maxLineWidth = 0.f,
                               TextHAlignment alignment = TextHAlignment::LEFT);
    static LabelBMFont* create();
    bool init() override;
    bool init(const std::string& text, const std::string& fntFile, float maxLineWidth,
              TextHAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    // Switches fonts; false (and the label shows nothing) when the font cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return m_fntFile; }
    bool hasFont() const { return static_cast<bool>(m_configuration); }

    // Renderings of the same face at other pixel sizes (pixel size, .fnt file; smallest first), the
    // label's own font being one of `fontPixelSize`. Each draw takes the glyph pictures from the
    // smallest rendering not below the size the text appears at on screen, so text shown small is
    // not a large page shrunk until the dot of an i melts into its stem. The layout (advances,
    // kerning, line height, content size) stays the label's own font's. Null or empty: own font only.
    // The list is shared by every label of the face and never changes.
    using Renderings = std::vector<std::pair<float, std::string>>;
    void setSizedRenderings(float fontPixelSize, std::shared_ptr<const Renderings> renderings);
    // The rendering the glyphs were last drawn from; the label's own font before the first draw.
    const std::string& getDrawnFntFile() const { return m_drawnFile.empty() ? m_fntFile : m_drawnFile; }

    void setAlignment(TextHAlignment alignment);
    // Lines longer than this break at the last space that fits (a single longer word keeps its own
    // line); 0 turns wrapping off.
    void setWidth(float maxLineWidth);

    // The number of glyphs drawn and where: node-space rectangles, for tests and hit checks.
    std::size_t getGlyphQuadCount() const { return m_quads.size(); }
    Rect getGlyphRect(std::size_t index) const;
    // The same without the blank padding the font leaves around each glyph picture: where ink can be.
    Rect getGlyphInkRect(std::size_t index) const;
    std::size_t getLineCount() const { return m_lineCount; }
    // How tall a capital (H, else the digit 0) of the label's own font stands, its ink as a share
    // of one line's height: the same for every rendering of the font. 0 without a font or either glyph.
    float getCapitalShare() const;
    // Makes room for texts of up to `characters` characters on one line, so that laying out a new
    // text that short allocates nothing (a label whose text changes often, such as a counter).
    // Storage only grows: a longer text still lays out, and what a layout grew is kept for the next.
    void reserveLayout(std::size_t characters);

    const char* getDescription() const override { return "LabelBMFont"; }
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

private:
    struct GlyphQuad {
        Rect rect;  // node space, points
        Rect ink;   // rect without the font's blank padding around the picture
        float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;  // v0 = top edge
        int page = 0;
        bool sized = false;  // the page is one of m_sizedPages, not of m_pages
        // For sized glyphs: the line's baseline (node space, points), the glyph's top above it and
        // its size, in pixels of the rendering, so it can be drawn pixel for pixel.
        float baseline = 0.f;
        float pixelsAboveBaseline = 0.f;
        float pixelWidth = 0.f;
        float pixelHeight = 0.f;
    };

    // Lays the text out again and asks for a redraw.
    void updateLabel();
    // Lays the text out (quads and content size) without asking for a redraw. Works in the
    // label's own buffers, cleared and refilled: a new text no longer than one laid out before
    // allocates nothing.
    void layOut();
    // m_codePoints cut into m_lines, at '\n' and, when `maxWidth` > 0 (font pixels), at spaces.
    void breakLines(const BMFontConfiguration& font, float maxWidth);
    // Switches the glyph pictures to the rendering that suits `drawnPixelSize` (the own font's
    // pixel size as it appears on screen); true when the quads changed.
    bool pickRendering(float drawnPixelSize);
    // Font pixels per point, from the first page that loaded (else the texture cache's factor).
    float pixelsPerPoint() const;

    // A font this label has drawn with: its configuration and pages, kept so that switching back
    // to it (a tile's number growing a digit, a pooled tile shown at another level) looks nothing
    // up and allocates nothing. The newest last, at most kKeptFaces.
    struct Face {
        std::string file;                           // as asked for (before the search paths)
        RefPtr<BMFontConfiguration> configuration;  // never null
        std::vector<RefPtr<Texture2D>> pages;       // by page id; empty textures for missing pictures
    };
    // Enough for a few own fonts and the renderings a label passes through while it pops in or
    // bounces (from half size up, a rendering about every tenth).
    static constexpr std::size_t kKeptFaces = 24;
    // The kept face of `fntFile`, else the font loaded (and kept); null when it cannot be loaded.
    const Face* face(const std::string& fntFile);
    std::vector<Face> m_faces;

    std::string m_string;
    std::string m_fntFile;
    RefPtr<BMFontConfiguration> m_configuration;  // null when the font did not load
    std::vector<RefPtr<Texture2D>> m_pages;       // by page id; empty textures for missing pictures
    float m_maxLineWidth = 0.f;
    TextHAlignment m_alignment = TextHAlignment::LEFT;
    std::vector<GlyphQuad> m_quads;
    std::size_t m_lineCount = 0;
    // The layout's working storage, kept between layouts (see layOut).
    struct LineRange {
        std::size_t begin = 0;  // code points [begin, end) of m_codePoints
        std::size_t end = 0;
    };
    std::u32string m_codePoints;                       // the text decoded
    std::vector<LineRange> m_lines;                    // its lines
    std::vector<float> m_lineWidths;                   // font pixels, per line
    std::vector<std::size_t> m_lineFirstQuad;          // index into m_quads, per line
    float m_fontPixelSize = 0.f;                       // pixel size of the own font; 0 without renderings
    std::shared_ptr<const Renderings> m_renderings;    // smallest first; null: own font only
    std::string m_drawnFile;                           // the rendering in use; empty: own font
    float m_drawnPixelSize = 0.f;                      // its pixel size; 0 with the own font
    RefPtr<BMFontConfiguration> m_sizedConfiguration;  // null with the own font
    std::vector<RefPtr<Texture2D>> m_sizedPages;       // pages of m_sizedConfiguration
};

}  // namespace engine
