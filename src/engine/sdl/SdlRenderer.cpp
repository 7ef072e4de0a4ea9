#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

struct UploadedTexture {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<int> renderer;
    ~UploadedTexture() {
        if (!renderer.expired())
            SDL_DestroyTexture(texture);
    }
};

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool present) : m_renderer(renderer), m_present(present) {
    if (m_renderer != nullptr)
        SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    m_token.reset();
    if (m_renderer != nullptr)
        SDL_DestroyRenderer(m_renderer);
}

SDL_Texture* SdlRenderer::textureFor(const Texture2D& texture) {
    if (auto* uploaded = static_cast<UploadedTexture*>(texture.getBackendData(this))) {
        if (uploaded->renderer.lock() == m_token)
            return uploaded->texture;
    }
    SDL_Texture* sdlTexture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                texture.getPixelsWide(), texture.getPixelsHigh());
    if (sdlTexture == nullptr) {
        SDL_Log("texture %s (%dx%d) not uploaded: %s", texture.getPath().c_str(), texture.getPixelsWide(),
                texture.getPixelsHigh(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(sdlTexture, nullptr, texture.getPixels().data(), texture.getPixelsWide() * 4);
    SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sdlTexture, SDL_ScaleModeLinear);
    auto uploaded = std::make_shared<UploadedTexture>();
    uploaded->texture = sdlTexture;
    uploaded->renderer = m_token;
    // The texture is logically const: the backend copy is a cache of its pixels.
    const_cast<Texture2D&>(texture).setBackendData(this, std::move(uploaded));
    ++m_uploads;
    return sdlTexture;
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
    SDL_SetRenderDrawColor(m_renderer, m_clearColor.r, m_clearColor.g, m_clearColor.b, 255);
    SDL_RenderClear(m_renderer);

    const auto& vertices = queue.vertices();
    const auto& indices = queue.indices();
    m_clips.clear();
    // The clip stack is rebuilt from the commands: a pop restores whatever clip the matching push
    // found in force, including an empty one (which hides everything).
    bool clippedAway = false;
    for (const RenderCommand& command : queue.commands()) {
        switch (command.type) {
            case RenderCommand::Type::PushClip:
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
            case RenderCommand::Type::Triangles: {
                if (clippedAway || command.indexCount == 0)
                    break;
                SDL_Texture* texture = nullptr;
                if (command.texture != nullptr) {
                    if (command.texture->isEmpty())
                        break;
                    texture = textureFor(*command.texture);
                    if (texture == nullptr)
                        break;
                }
                // Only the vertices this command uses are converted, re-indexed from zero.
                std::uint32_t lo = UINT32_MAX;
                std::uint32_t hi = 0;
                const std::uint32_t end = command.firstIndex + command.indexCount;
                if (end > indices.size())
                    break;
                for (std::uint32_t i = command.firstIndex; i < end; ++i) {
                    lo = std::min(lo, indices[i]);
                    hi = std::max(hi, indices[i]);
                }
                if (hi >= vertices.size())
                    break;
                m_vertices.resize(hi - lo + 1);
                for (std::uint32_t i = lo; i <= hi; ++i) {
                    const Vertex& v = vertices[i];
                    SDL_Vertex& out = m_vertices[i - lo];
                    out.position.x = v.position.x * pointsToPixels;
                    out.position.y = (viewSizeInPoints.height - v.position.y) * pointsToPixels;
                    out.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
                    out.tex_coord.x = v.u;
                    out.tex_coord.y = v.v;
                }
                m_indices.resize(command.indexCount);
                for (std::uint32_t i = 0; i < command.indexCount; ++i) {
                    m_indices[i] = static_cast<int>(indices[command.firstIndex + i] - lo);
                }
                SDL_RenderGeometry(m_renderer, texture, m_vertices.data(),
                                   static_cast<int>(m_vertices.size()), m_indices.data(),
                                   static_cast<int>(m_indices.size()));
                break;
            }
        }
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    if (present) {
        SDL_RenderPresent(m_renderer);
    } else {
        SDL_RenderFlush(m_renderer);
    }
    ++m_framesDrawn;
}

}  // namespace engine
