#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A texture's copies on one renderer: the picture itself and a few tinted versions of it.
struct SdlRenderer::Uploaded {
    struct Tint {
        SdlRectQuad::Rgba color;
        SDL_Texture* texture = nullptr;  // null = slot unused
        int lastFrame = -1;              // the frame that last drew with it
    };
    // Enough for a picture shown in a few colours at once (one picture tinted several ways, a label that
    // fades); beyond that the least recently used copy is repainted.
    static constexpr std::size_t kMaxTints = 4;

    SDL_Texture* texture = nullptr;
    std::array<Tint, kMaxTints> tints;
    std::weak_ptr<int> renderer;
    ~Uploaded() {
        if (renderer.expired())
            return;
        SDL_DestroyTexture(texture);
        for (const Tint& tint : tints) {
            if (tint.texture != nullptr)
                SDL_DestroyTexture(tint.texture);
        }
    }
};

namespace {

using Rgba = SdlRectQuad::Rgba;

bool isWhite(Rgba c) {
    return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
}

bool sameColor(Rgba a, Rgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// RGBA bytes to ARGB8888 texels, each channel multiplied by the tint as SDL's modulating blitters
// multiply it (truncated ÷ 255), so the tinted copy blends like the modulated original.
void tintTexels(const std::vector<std::uint8_t>& rgba, Rgba tint, std::vector<std::uint32_t>& out) {
    const std::size_t count = rgba.size() / 4;
    out.resize(count);
    const std::uint32_t mr = tint.r;
    const std::uint32_t mg = tint.g;
    const std::uint32_t mb = tint.b;
    const std::uint32_t ma = tint.a;
    const std::uint8_t* p = rgba.data();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        const std::uint32_t r = p[0] * mr / 255;
        const std::uint32_t g = p[1] * mg / 255;
        const std::uint32_t b = p[2] * mb / 255;
        const std::uint32_t a = p[3] * ma / 255;
        out[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool present) : m_renderer(renderer), m_present(present) {
    if (m_renderer != nullptr)
        setDrawBlend(SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    m_token.reset();
    if (m_renderer != nullptr)
        SDL_DestroyRenderer(m_renderer);
}

SdlRenderer::Uploaded* SdlRenderer::uploadFor(const Texture2D& texture) {
    if (auto* uploaded = static_cast<Uploaded*>(texture.getBackendData(this))) {
        if (uploaded->renderer.lock() == m_token)
            return uploaded;
    }
    SDL_Texture* sdlTexture =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                          texture.getPixelsWide(), texture.getPixelsHigh());
    if (sdlTexture == nullptr) {
        Log::warning("renderer",
                     "texture " + texture.getPath() + " (" + std::to_string(texture.getPixelsWide()) + "x" +
                         std::to_string(texture.getPixelsHigh()) + ") not uploaded: " + SDL_GetError());
        return nullptr;
    }
    tintTexels(texture.getPixels(), Rgba{}, m_texels);
    SDL_UpdateTexture(sdlTexture, nullptr, m_texels.data(), texture.getPixelsWide() * 4);
    const_cast<Texture2D&>(texture).releasePixels();  // SDL holds them now; remade for a new tint
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
    auto uploaded = std::make_shared<Uploaded>();
    uploaded->texture = sdlTexture;
    uploaded->renderer = m_token;
    Uploaded* result = uploaded.get();
    // The texture is logically const: the backend copy is a cache of its pixels.
    const_cast<Texture2D&>(texture).setBackendData(this, std::move(uploaded));
    ++m_uploads;
    return result;
}

SDL_Texture* SdlRenderer::tintedTexture(Uploaded& uploaded, const Texture2D& texture, Rgba color) {
    Uploaded::Tint* slot = nullptr;
    for (Uploaded::Tint& tint : uploaded.tints) {
        if (tint.texture != nullptr && sameColor(tint.color, color)) {
            tint.lastFrame = m_framesDrawn;
            return tint.texture;
        }
        if (slot == nullptr || tint.lastFrame < slot->lastFrame)
            slot = &tint;  // unused slots have the oldest frame of all
    }
    // Every copy already serves this frame: repainting one per quad would cost more than the
    // modulating blit it saves.
    if (slot->lastFrame == m_framesDrawn)
        return nullptr;
    if (slot->texture == nullptr) {
        slot->texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          texture.getPixelsWide(), texture.getPixelsHigh());
        if (slot->texture == nullptr)
            return nullptr;
        SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(slot->texture, SDL_ScaleModeLinear);
    }
    tintTexels(texture.getPixels(), color, m_texels);
    SDL_UpdateTexture(slot->texture, nullptr, m_texels.data(), texture.getPixelsWide() * 4);
    const_cast<Texture2D&>(texture).releasePixels();
    slot->color = color;
    slot->lastFrame = m_framesDrawn;
    ++m_tints;
    return slot->texture;
}

void SdlRenderer::flushClear() {
    if (!m_clearPending)
        return;
    m_clearPending = false;
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::setDrawBlend(int mode) {
    if (mode == m_drawBlend)
        return;
    SDL_SetRenderDrawBlendMode(m_renderer, static_cast<SDL_BlendMode>(mode));
    m_drawBlend = mode;
}

void SdlRenderer::applyClip(const Rect* worldClip, const Size& view, float scale) {
    if (worldClip == nullptr) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::lround(worldClip->getMinX() * scale));
    const int x1 = static_cast<int>(std::lround(worldClip->getMaxX() * scale));
    const int y0 = static_cast<int>(std::lround((view.height - worldClip->getMaxY()) * scale));
    const int y1 = static_cast<int>(std::lround((view.height - worldClip->getMinY()) * scale));
    const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(m_renderer, &rect);
}

void SdlRenderer::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) {
    if (!m_drawingEnabled)
        return;
    draw(queue, viewSizeInPoints, pointsToPixels, m_present);
}

void SdlRenderer::drawFrameWithoutPresent(const RenderQueue& queue, const Size& viewSizeInPoints,
                                          float pointsToPixels) {
    draw(queue, viewSizeInPoints, pointsToPixels, false);
}

void SdlRenderer::draw(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels,
                       bool present) {
    if (m_renderer == nullptr)
        return;
    SDL_RenderSetClipRect(m_renderer, nullptr);
    // The clear waits for the first drawing: an opaque fill of the whole target makes it needless.
    m_clearPending = true;
    SDL_GetRendererOutputSize(m_renderer, &m_outputW, &m_outputH);

    m_clips.clear();
    // The clip stack is rebuilt from the commands: a pop restores whatever clip the matching push
    // found in force, including an empty one (which hides everything).
    bool clippedAway = false;
    for (const RenderCommand& command : queue.commands()) {
        switch (command.type) {
            case RenderCommand::Type::PushClip:
                flushClear();
                m_clips.push_back(command.clipRect);
                clippedAway = command.clipRect.isEmpty();
                applyClip(&m_clips.back(), viewSizeInPoints, pointsToPixels);
                break;
            case RenderCommand::Type::PopClip:
                if (!m_clips.empty())
                    m_clips.pop_back();
                clippedAway = !m_clips.empty() && m_clips.back().isEmpty();
                applyClip(m_clips.empty() ? nullptr : &m_clips.back(), viewSizeInPoints, pointsToPixels);
                break;
            case RenderCommand::Type::Triangles:
                if (!clippedAway && command.indexCount != 0)
                    drawTriangles(command, queue, viewSizeInPoints, pointsToPixels);
                break;
        }
    }
    flushClear();
    setDrawBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (present) {
        SDL_RenderPresent(m_renderer);
    } else {
        SDL_RenderFlush(m_renderer);
    }
    ++m_framesDrawn;
}

void SdlRenderer::drawTriangles(const RenderCommand& command, const RenderQueue& queue, const Size& view,
                                float scale) {
    const auto& vertices = queue.vertices();
    const auto& indices = queue.indices();
    Uploaded* uploaded = nullptr;
    if (command.texture != nullptr) {
        if (command.texture->isEmpty())
            return;
        uploaded = uploadFor(*command.texture);
        if (uploaded == nullptr)
            return;
    }
    // Only the vertices this command uses are converted, re-indexed from zero.
    std::uint32_t lo = UINT32_MAX;
    std::uint32_t hi = 0;
    const std::uint32_t end = command.firstIndex + command.indexCount;
    if (end > indices.size())
        return;
    for (std::uint32_t i = command.firstIndex; i < end; ++i) {
        lo = std::min(lo, indices[i]);
        hi = std::max(hi, indices[i]);
    }
    if (hi >= vertices.size())
        return;
    m_vertices.resize(hi - lo + 1);
    for (std::uint32_t i = lo; i <= hi; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& out = m_vertices[i - lo];
        out.position.x = v.position.x * scale;
        out.position.y = (view.height - v.position.y) * scale;
        out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
        out.tex_coord.x = v.u;
        out.tex_coord.y = v.v;
    }
    m_indices.resize(command.indexCount);
    for (std::uint32_t i = 0; i < command.indexCount; ++i)
        m_indices[i] = static_cast<int>(indices[command.firstIndex + i] - lo);

    SDL_Texture* texture = uploaded != nullptr ? uploaded->texture : nullptr;
    m_pending.clear();
    if (!m_fastPaths) {
        m_pending = m_indices;
        flushGeometry(texture);
        return;
    }
    const int textureW = command.texture != nullptr ? command.texture->getPixelsWide() : 0;
    const int textureH = command.texture != nullptr ? command.texture->getPixelsHigh() : 0;
    // Quads come as six indices (two triangles sharing an edge), as SDL pairs them up too.
    const std::size_t count = m_indices.size();
    std::size_t i = 0;
    for (; i + 6 <= count; i += 6) {
        const int* pair = m_indices.data() + i;
        SdlRectQuad quad;
        if (SdlRectQuad::find(m_vertices.data(), pair, pair + 3, textureW, textureH, quad)) {
            // What came before is drawn first, so overlapping quads keep their order.
            flushGeometry(texture);
            if (drawRect(command.texture, uploaded, quad))
                continue;
        }
        m_pending.insert(m_pending.end(), pair, pair + 6);
    }
    m_pending.insert(m_pending.end(), m_indices.begin() + static_cast<std::ptrdiff_t>(i), m_indices.end());
    flushGeometry(texture);
}

bool SdlRenderer::drawRect(const Texture2D* texture, Uploaded* uploaded, const SdlRectQuad& quad) {
    const SDL_FRect d{quad.destination.x, quad.destination.y, quad.destination.w, quad.destination.h};
    if (texture == nullptr) {
        if (d.w == 0.f || d.h == 0.f)
            return true;  // SDL draws nothing for it either
        if (quad.color.a == 255 && m_clearPending && m_clips.empty() && d.x <= 0.f && d.y <= 0.f &&
            d.x + d.w >= static_cast<float>(m_outputW) && d.y + d.h >= static_cast<float>(m_outputH)) {
            m_clearPending = false;  // this fill covers every pixel the clear would have set
        }
        flushClear();
        // Blending an opaque colour gives exactly the colour: skip the blending pass.
        setDrawBlend(quad.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(m_renderer, quad.color.r, quad.color.g, quad.color.b, quad.color.a);
        SDL_RenderFillRectF(m_renderer, &d);
        return true;
    }
    SDL_Rect s{quad.source.x, quad.source.y, quad.source.w, quad.source.h};
    if (s.w == 0 || s.h == 0)
        return false;
    flushClear();
    SDL_Texture* sdlTexture = uploaded->texture;
    if (isWhite(quad.color)) {
        // SDL's own rectangles leave their tint on the texture.
        SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTexture, 255);
    } else {
        sdlTexture = tintedTexture(*uploaded, *texture, quad.color);
        if (sdlTexture == nullptr)
            return false;
    }
    if (s.w > 0 && s.h > 0) {
        SDL_RenderCopyF(m_renderer, sdlTexture, &s, &d);
        return true;
    }
    int flip = SDL_FLIP_NONE;
    if (s.w < 0) {
        flip |= SDL_FLIP_HORIZONTAL;
        s.w = -s.w;
        s.x -= s.w;
    }
    if (s.h < 0) {
        flip |= SDL_FLIP_VERTICAL;
        s.h = -s.h;
        s.y -= s.h;
    }
    SDL_RenderCopyExF(m_renderer, sdlTexture, &s, &d, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return true;
}

void SdlRenderer::flushGeometry(SDL_Texture* texture) {
    if (m_pending.empty())
        return;
    flushClear();
    // Solid triangles blend with the renderer's draw blend mode.
    setDrawBlend(SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(m_renderer, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_pending.data(), static_cast<int>(m_pending.size()));
    m_pending.clear();
}

}  // namespace engine
