#include "engine/nodes/LabelBMFont.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Utf8.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/RenderQueue.h"

namespace engine {

namespace {

// UTF-8 to code points into `out` (its storage kept); malformed bytes, overlong forms and
// surrogates are dropped.
void decodeText(std::string_view text, std::u32string& out) {
    out.clear();
    std::size_t pos = 0;
    char32_t codePoint = 0;
    while (pos < text.size()) {
        if (decodeUtf8(text, pos, codePoint))
            out.push_back(codePoint);
    }
}

// Width of text[begin, end) in font pixels: the sum of advances and kerning of the glyphs the
// font has.
float measure(const BMFontConfiguration& font, const std::u32string& text, std::size_t begin,
              std::size_t end) {
    float pen = 0.f;
    char32_t previous = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t codePoint = text[i];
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

}  // namespace

// Breaks the text into lines at '\n' and, when `maxWidth` > 0 (font pixels), at spaces. A line
// is a range of the text: words split at single spaces and joined again by one space are the
// text itself, so a line never needs its own copy.
void LabelBMFont::breakLines(const BMFontConfiguration& font, float maxWidth) {
    m_lines.clear();
    const std::u32string& text = m_codePoints;
    std::size_t start = 0;
    while (true) {
        const std::size_t found = text.find(U'\n', start);
        const std::size_t end = found == std::u32string::npos ? text.size() : found;
        if (maxWidth <= 0.f) {
            m_lines.push_back({start, end});
        } else {
            std::size_t lineStart = start;
            bool lineHasWord = false;
            std::size_t wordStart = start;
            std::size_t lineEnd = start;
            while (wordStart <= end) {
                std::size_t wordEnd = text.find(U' ', wordStart);
                if (wordEnd == std::u32string::npos || wordEnd > end)
                    wordEnd = end;
                // A word that does not fit moves to a new line; the space before it is dropped.
                if (lineHasWord && wordEnd > wordStart &&
                    measure(font, text, lineStart, wordEnd) > maxWidth + 1e-3f) {
                    m_lines.push_back({lineStart, lineEnd});
                    lineStart = wordStart;
                }
                lineEnd = wordEnd;
                lineHasWord = true;
                wordStart = wordEnd + 1;
            }
            m_lines.push_back({lineStart, lineEnd});
        }
        if (found == std::u32string::npos)
            break;
        start = found + 1;
    }
}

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
    if (const Face* loaded = face(fntFile)) {
        m_configuration = loaded->configuration;
        m_pages = loaded->pages;
    } else {
        m_configuration = nullptr;
        m_pages.clear();
    }
    updateLabel();
    return hasFont();
}

const LabelBMFont::Face* LabelBMFont::face(const std::string& fntFile) {
    for (const Face& kept : m_faces) {
        if (kept.file == fntFile)
            return &kept;
    }
    BMFontConfiguration* configuration = BMFontConfiguration::getOrLoad(fntFile);
    if (configuration == nullptr)
        return nullptr;
    if (m_faces.size() >= kKeptFaces)
        m_faces.erase(m_faces.begin());
    else if (m_faces.capacity() < kKeptFaces)
        m_faces.reserve(kKeptFaces);
    Face& loaded = m_faces.emplace_back();
    loaded.file = fntFile;
    loaded.configuration = configuration;
    // The configuration resolved page names against the .fnt's own folder.
    for (const std::string& page : configuration->getPageFiles()) {
        loaded.pages.emplace_back(page.empty() ? Texture2D::createEmpty()
                                               : TextureCache::getInstance().addImage(page));
    }
    return &loaded;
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

float LabelBMFont::getCapitalShare() const {
    if (!m_configuration || m_configuration->getLineHeight() <= 0.f)
        return 0.f;
    const BMFontConfiguration::Glyph* capital = m_configuration->getGlyph(U'H');
    if (capital == nullptr)
        capital = m_configuration->getGlyph(U'0');
    if (capital == nullptr)
        return 0.f;
    const BMFontConfiguration::Padding& pad = m_configuration->getPadding();
    return std::max(0.f, capital->rect.size.height - pad.up - pad.down) / m_configuration->getLineHeight();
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
    const Face* loaded = face(chosen->second);
    if (loaded == nullptr) {
        // A rendering that cannot load is not asked for again: the own font draws from now on.
        m_renderings = nullptr;
        const bool hadRendering = !m_drawnFile.empty();
        m_drawnFile.clear();
        m_drawnPixelSize = 0.f;
        m_sizedConfiguration = nullptr;
        m_sizedPages.clear();
        return hadRendering;
    }
    m_sizedPages = loaded->pages;
    m_sizedConfiguration = loaded->configuration;
    m_drawnFile = chosen->second;
    m_drawnPixelSize = chosen->first;
    return true;
}

void LabelBMFont::reserveLayout(std::size_t characters) {
    m_string.reserve(characters);
    m_codePoints.reserve(characters);
    m_quads.reserve(characters);
    m_lines.reserve(1);
    m_lineWidths.reserve(1);
    m_lineFirstQuad.reserve(1);
}

void LabelBMFont::updateLabel() {
    markSceneChanged();
    layOut();
}

void LabelBMFont::layOut() {
    m_quads.clear();
    m_lineCount = 0;
    decodeText(m_string, m_codePoints);
    if (!m_configuration || m_codePoints.empty()) {
        setContentSize(Size());
        return;
    }
    const BMFontConfiguration& font = *m_configuration;
    const float scale = pixelsPerPoint();
    breakLines(font, m_maxLineWidth * scale);
    const std::vector<LineRange>& lines = m_lines;
    m_lineCount = lines.size();
    const float lineHeight = font.getLineHeight();

    // First pass in font pixels with y measured down from the text's top; then flip into node
    // space once the total size is known.
    std::vector<float>& lineWidths = m_lineWidths;
    lineWidths.clear();
    std::vector<std::size_t>& lineFirstQuad = m_lineFirstQuad;
    lineFirstQuad.clear();
    for (std::size_t lineIndex = 0; lineIndex < lines.size(); ++lineIndex) {
        lineFirstQuad.push_back(m_quads.size());
        float pen = 0.f;
        char32_t previous = 0;
        const float lineTop = static_cast<float>(lineIndex) * lineHeight;
        for (std::size_t c = lines[lineIndex].begin; c < lines[lineIndex].end; ++c) {
            const char32_t codePoint = m_codePoints[c];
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
