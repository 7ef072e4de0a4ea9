#pragma once
// Text drawn from a bitmap font (an AngelCode .fnt and its page pictures): UTF-8 text laid out
// glyph by glyph with kerning, explicit line breaks, optional word wrapping at a maximum line
// width and left / centre / right alignment of the lines within the widest one. Each glyph is one
// quad tinted by the displayed colour and opacity. Characters the font lacks are skipped.
//
// The content size is the laid-out text: the widest line's advance by (lines × line height), in
// points (font pixels ÷ the pages' pixels per point). A missing or unusable font gives a label that
// shows nothing and has no size, so screens still build.

#include <string>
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
    BMFontConfiguration* getConfiguration() const { return m_configuration.get(); }

    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return m_alignment; }
    // Lines longer than this break at the last space that fits (a single longer word keeps its own
    // line); 0 turns wrapping off.
    void setWidth(float maxLineWidth);
    void setMaxLineWidth(float maxLineWidth) { setWidth(maxLineWidth); }
    float getMaxLineWidth() const { return m_maxLineWidth; }

    // The number of glyphs drawn and where: node-space rectangles, for tests and hit checks.
    std::size_t getGlyphQuadCount() const { return m_quads.size(); }
    Rect getGlyphRect(std::size_t index) const;
    std::size_t getLineCount() const { return m_lineCount; }

    const char* getDescription() const override { return "LabelBMFont"; }
    void draw(RenderQueue& queue, const AffineTransform& toWorld) override;

private:
    struct GlyphQuad {
        Rect rect;                                     // node space, points
        float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;  // v0 = top edge
        int page = 0;
    };

    void updateLabel();
    // Font pixels per point, from the first page that loaded (else the texture cache's factor).
    float pixelsPerPoint() const;

    std::string m_string;
    std::string m_fntFile;
    RefPtr<BMFontConfiguration> m_configuration;  // null when the font did not load
    std::vector<RefPtr<Texture2D>> m_pages;       // by page id; empty textures for missing pictures
    float m_maxLineWidth = 0.f;
    TextHAlignment m_alignment = TextHAlignment::LEFT;
    std::vector<GlyphQuad> m_quads;
    std::size_t m_lineCount = 0;
};

}  // namespace engine
