#include "engine/nodes/LabelBMFont.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/RenderQueue.h"

namespace engine {

namespace {

// UTF-8 to code points; malformed bytes, overlong forms and surrogates are dropped.
std::u32string decodeText(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    char32_t codePoint = 0;
    while (pos < text.size()) {
        if (decodeUtf8(text, pos, codePoint))
            out.push_back(codePoint);
    }
    return out;
}

// Width of a line in font pixels: the sum of advances and kerning of the glyphs the font has.
float measure(const BMFontConfiguration& font, const std::u32string& line) {
    float pen = 0.f;
    char32_t previous = 0;
    for (char32_t codePoint : line) {
        const BMFontConfiguration::Glyph* glyph = font.getGlyph(codePoint);
        if (glyph == nullptr)
            continue;
        if (previous != 0)
            pen += font.getKerning(previous, codePoint);
        pen += glyph->xAdvance;
        previous = codePoint;
    }
    return pen;
}

// Breaks the text into lines at '\n' and, when `maxWidth` > 0 (font pixels), at spaces.
std::vector<std::u32string> breakLines(const BMFontConfiguration& font, const std::u32string& text,
                                       float maxWidth) {
    std::vector<std::u32string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(U'\n', start);
        const std::u32string paragraph =
            text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        if (maxWidth <= 0.f) {
            lines.push_back(paragraph);
        } else {
            std::u32string line;
            bool lineHasWord = false;
            std::size_t wordStart = 0;
            while (wordStart <= paragraph.size()) {
                std::size_t wordEnd = paragraph.find(U' ', wordStart);
                if (wordEnd == std::u32string::npos)
                    wordEnd = paragraph.size();
                const std::u32string word = paragraph.substr(wordStart, wordEnd - wordStart);
                std::u32string candidate = lineHasWord ? line + U' ' + word : word;
                // A word that does not fit moves to a new line; the space before it is dropped.
                if (lineHasWord && !word.empty() && measure(font, candidate) > maxWidth + 1e-3f) {
                    lines.push_back(line);
                    candidate = word;
                }
                line = std::move(candidate);
                lineHasWord = true;
                wordStart = wordEnd + 1;
            }
            lines.push_back(line);
        }
        if (end == std::u32string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float maxLineWidth,
                                 TextHAlignment alignment) {
    return makeAutoreleased<LabelBMFont>(text, fntFile, maxLineWidth, alignment);
}

LabelBMFont* LabelBMFont::create() {
    return makeAutoreleased<LabelBMFont>();
}

bool LabelBMFont::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool LabelBMFont::init(const std::string& text, const std::string& fntFile, float maxLineWidth,
                       TextHAlignment alignment) {
    if (!init())
        return false;
    m_string = text;
    m_maxLineWidth = std::max(0.f, maxLineWidth);
    m_alignment = alignment;
    setFntFile(fntFile);  // lays the text out
    return true;
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    m_fntFile = fntFile;
    // Renderings belong to a face: a new font starts without them.
    m_fontPixelSize = 0.f;
    m_renderings = nullptr;
    m_drawnFile.clear();
    m_drawnPixelSize = 0.f;
    m_sizedConfiguration = nullptr;
    m_sizedPages.clear();
    m_configuration = BMFontConfiguration::getOrLoad(fntFile);
    m_pages.clear();
    if (m_configuration) {
        // The configuration resolved page names against the .fnt's own folder.
        for (const std::string& page : m_configuration->getPageFiles()) {
            m_pages.emplace_back(page.empty() ? Texture2D::createEmpty()
                                              : TextureCache::getInstance().addImage(page));
        }
    }
    updateLabel();
    return hasFont();
}

void LabelBMFont::setString(const std::string& text) {
    if (m_string == text)
        return;
    m_string = text;
    updateLabel();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    updateLabel();
}

void LabelBMFont::setWidth(float maxLineWidth) {
    maxLineWidth = std::max(0.f, maxLineWidth);
    if (m_maxLineWidth == maxLineWidth)
        return;
    m_maxLineWidth = maxLineWidth;
    updateLabel();
}

Rect LabelBMFont::getGlyphRect(std::size_t index) const {
    return index < m_quads.size() ? m_quads[index].rect : Rect();
}

Rect LabelBMFont::getGlyphInkRect(std::size_t index) const {
    return index < m_quads.size() ? m_quads[index].ink : Rect();
}

float LabelBMFont::pixelsPerPoint() const {
    for (const RefPtr<Texture2D>& page : m_pages) {
        if (page && !page->isEmpty() && page->getContentSize().width > 0.f) {
            return static_cast<float>(page->getPixelsWide()) / page->getContentSize().width;
        }
    }
    return TextureCache::getInstance().getContentScaleFactor();
}

void LabelBMFont::setSizedRenderings(float fontPixelSize, std::shared_ptr<const Renderings> renderings) {
    if (renderings && renderings->empty())
        renderings = nullptr;
    if (m_fontPixelSize == fontPixelSize && m_renderings == renderings)
        return;
    m_fontPixelSize = fontPixelSize > 0.f ? fontPixelSize : 0.f;
    m_renderings = m_fontPixelSize > 0.f ? std::move(renderings) : nullptr;
    m_drawnFile.clear();
    m_drawnPixelSize = 0.f;
    m_sizedConfiguration = nullptr;
    m_sizedPages.clear();
    updateLabel();
}

bool LabelBMFont::pickRendering(float drawnPixelSize) {
    if (!m_renderings || !m_configuration || !(drawnPixelSize > 0.f) || !std::isfinite(drawnPixelSize))
        return false;
    // A rendering a little smaller than the drawn size is enlarged by at most kLargest. The choice
    // depends on the drawn size alone, never on earlier frames: a label that pulsed in an animation
    // draws at rest exactly as one that never moved.
    constexpr float kLargest = 1.06f;
    const Renderings& renderings = *m_renderings;
    auto chosen = std::find_if(renderings.begin(), renderings.end(), [&](const auto& rendering) {
        return rendering.first * kLargest >= drawnPixelSize;
    });
    if (chosen == renderings.end())
        chosen = std::prev(renderings.end());  // above every size: the largest, enlarged
    if (chosen->second == m_drawnFile)
        return false;
    RefPtr<BMFontConfiguration> configuration(BMFontConfiguration::getOrLoad(chosen->second));
    if (!configuration) {
        // A rendering that cannot load is not asked for again: the own font draws from now on.
        m_renderings = nullptr;
        const bool hadRendering = !m_drawnFile.empty();
        m_drawnFile.clear();
        m_drawnPixelSize = 0.f;
        m_sizedConfiguration = nullptr;
        m_sizedPages.clear();
        return hadRendering;
    }
    m_sizedPages.clear();
    for (const std::string& page : configuration->getPageFiles())
        m_sizedPages.emplace_back(page.empty() ? Texture2D::createEmpty()
                                               : TextureCache::getInstance().addImage(page));
    m_sizedConfiguration = configuration;
    m_drawnFile = chosen->second;
    m_drawnPixelSize = chosen->first;
    return true;
}

void LabelBMFont::updateLabel() {
    markSceneChanged();
    layOut();
}

void LabelBMFont::layOut() {
    m_quads.clear();
    m_lineCount = 0;
    const std::u32string text = decodeText(m_string);
    if (!m_configuration || text.empty()) {
        setContentSize(Size());
        return;
    }
    const BMFontConfiguration& font = *m_configuration;
    const float scale = pixelsPerPoint();
    const std::vector<std::u32string> lines = breakLines(font, text, m_maxLineWidth * scale);
    m_lineCount = lines.size();
    const float lineHeight = font.getLineHeight();

    // First pass in font pixels with y measured down from the text's top; then flip into node
    // space once the total size is known.
    std::vector<float> lineWidths;
    lineWidths.reserve(lines.size());
    std::vector<std::size_t> lineFirstQuad;
    lineFirstQuad.reserve(lines.size());
    for (std::size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        lineFirstQuad.push_back(m_quads.size());
        float pen = 0.f;
        char32_t previous = 0;
        const float lineTop = static_cast<float>(lineIndex) * lineHeight;
        for (char32_t codePoint : lines[lineIndex]) {
            const BMFontConfiguration::Glyph* glyph = font.getGlyph(codePoint);
            if (glyph == nullptr)
                continue;
            if (previous != 0)
                pen += font.getKerning(previous, codePoint);
            previous = codePoint;
            // The picture comes from the sized rendering when it has the glyph, its metrics
            // brought to the own font's pixels; the pen moves by the own font's advances.
            const BMFontConfiguration::Glyph* picture =
                m_sizedConfiguration ? m_sizedConfiguration->getGlyph(codePoint) : nullptr;
            const bool sized = picture != nullptr;
            const float toFont = sized ? m_fontPixelSize / m_drawnPixelSize : 1.f;
            if (!sized)
                picture = glyph;
            if (picture->rect.size.width > 0.f && picture->rect.size.height > 0.f) {
                GlyphQuad quad;
                quad.rect = Rect(pen + picture->xOffset * toFont, lineTop + picture->yOffset * toFont,
                                 picture->rect.size.width * toFont, picture->rect.size.height * toFont);
                const BMFontConfiguration::Padding& pad = (sized ? *m_sizedConfiguration : font).getPadding();
                quad.ink = Rect(quad.rect.origin.x + pad.left * toFont, quad.rect.origin.y + pad.up * toFont,
                                std::max(0.f, quad.rect.size.width - (pad.left + pad.right) * toFont),
                                std::max(0.f, quad.rect.size.height - (pad.up + pad.down) * toFont));
                quad.page = picture->page;
                quad.sized = sized;
                if (sized) {
                    quad.baseline = lineTop + font.getBase();  // font pixels from the top until flipped
                    quad.pixelsAboveBaseline = m_sizedConfiguration->getBase() - picture->yOffset;
                    quad.pixelWidth = picture->rect.size.width;
                    quad.pixelHeight = picture->rect.size.height;
                }
                const std::vector<RefPtr<Texture2D>>& pages = sized ? m_sizedPages : m_pages;
                const Texture2D* page = static_cast<std::size_t>(picture->page) < pages.size()
                                            ? pages[static_cast<std::size_t>(picture->page)].get()
                                            : nullptr;
                if (page != nullptr && !page->isEmpty()) {
                    const auto w = static_cast<float>(page->getPixelsWide());
                    const auto h = static_cast<float>(page->getPixelsHigh());
                    quad.u0 = picture->rect.getMinX() / w;
                    quad.u1 = picture->rect.getMaxX() / w;
                    quad.v0 = picture->rect.getMinY() / h;
                    quad.v1 = picture->rect.getMaxY() / h;
                }
                m_quads.push_back(quad);
            }
            pen += glyph->xAdvance;
        }
        lineWidths.push_back(pen);
    }

    const float width = *std::max_element(lineWidths.begin(), lineWidths.end());
    const float height = lineHeight * static_cast<float>(lines.size());
    const float alignFactor =
        m_alignment == TextHAlignment::CENTER ? 0.5f : (m_alignment == TextHAlignment::RIGHT ? 1.f : 0.f);
    for (std::size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        const float shift = (width - lineWidths[lineIndex]) * alignFactor;
        const std::size_t end = lineIndex + 1 < lines.size() ? lineFirstQuad[lineIndex + 1] : m_quads.size();
        for (std::size_t q = lineFirstQuad[lineIndex]; q < end; ++q) {
            m_quads[q].baseline = (height - m_quads[q].baseline) / scale;
            for (Rect* r : {&m_quads[q].rect, &m_quads[q].ink}) {
                const float bottomFromTop = r->getMaxY();
                *r = Rect((r->origin.x + shift) / scale, (height - bottomFromTop) / scale,
                          r->size.width / scale, r->size.height / scale);
            }
        }
    }
    setContentSize(Size(width / scale, height / scale));
}

void LabelBMFont::draw(RenderQueue& queue, const AffineTransform& toWorld) {
    if (m_quads.empty() || m_drawOpacity == 0)
        return;
    if (m_renderings) {
        // The own font's pixel size on screen: its glyphs span m_fontPixelSize ÷ pixelsPerPoint()
        // points here, times the scale of the transform to the window.
        const float worldScale = std::sqrt(std::abs(toWorld.a * toWorld.d - toWorld.b * toWorld.c));
        if (pickRendering(m_fontPixelSize / pixelsPerPoint() * worldScale))
            layOut();  // this very frame draws the new pictures; the layout itself is unchanged
    }
    // Upright text whose rendering matches its drawn size within kPixelExact is drawn pixel for
    // pixel from its baseline set on a whole pixel: rows of the page meet rows of the window, so
    // a one-pixel gap (above the stem of an i, say) is not smeared over two rows.
    constexpr float kPixelExact = 0.12f;
    const bool upright = toWorld.b == 0.f && toWorld.c == 0.f && toWorld.a > 0.f && toWorld.d > 0.f;
    const Color4B color(m_drawColor, m_drawOpacity);
    for (const GlyphQuad& glyph : m_quads) {
        const auto pageIndex = static_cast<std::size_t>(glyph.page);
        const std::vector<RefPtr<Texture2D>>& pages = glyph.sized ? m_sizedPages : m_pages;
        if (pageIndex >= pages.size() || !pages[pageIndex] || pages[pageIndex]->isEmpty())
            continue;
        const Rect& r = glyph.rect;
        Vertex quad[4];
        quad[0].position = toWorld.apply(Vec2(r.getMinX(), r.getMinY()));
        quad[1].position = toWorld.apply(Vec2(r.getMaxX(), r.getMinY()));
        quad[2].position = toWorld.apply(Vec2(r.getMinX(), r.getMaxY()));
        quad[3].position = toWorld.apply(Vec2(r.getMaxX(), r.getMaxY()));
        const float drawnHeight = quad[3].position.y - quad[0].position.y;
        if (glyph.sized && upright && std::abs(drawnHeight / glyph.pixelHeight - 1.f) < kPixelExact) {
            const float left = std::round(quad[0].position.x);
            const float right = left + glyph.pixelWidth;
            const float top =
                std::round(toWorld.apply(Vec2(r.getMinX(), glyph.baseline)).y) + glyph.pixelsAboveBaseline;
            const float bottom = top - glyph.pixelHeight;
            quad[0].position = Vec2(left, bottom);
            quad[1].position = Vec2(right, bottom);
            quad[2].position = Vec2(left, top);
            quad[3].position = Vec2(right, top);
        }
        quad[0].u = glyph.u0;
        quad[0].v = glyph.v1;
        quad[1].u = glyph.u1;
        quad[1].v = glyph.v1;
        quad[2].u = glyph.u0;
        quad[2].v = glyph.v0;
        quad[3].u = glyph.u1;
        quad[3].v = glyph.v0;
        for (Vertex& vertex : quad)
            vertex.color = color;
        queue.addQuad(pages[pageIndex].get(), quad);
    }
}

}  // namespace engine
