#include "engine/sdl/SoftwareCanvas.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Byte for byte, the unused fourth byte included: SDL's blitters may rewrite it, and blending
// later reads it.
void copyPixels(SDL_Surface& from, SDL_Surface& to) {
    SDL_LockSurface(&from);
    SDL_LockSurface(&to);
    const auto rowBytes = static_cast<std::size_t>(from.w) * 4;
    for (int y = 0; y < from.h && y < to.h; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(to.pixels) + static_cast<std::size_t>(y) * to.pitch,
                    static_cast<const std::uint8_t*>(from.pixels) + static_cast<std::size_t>(y) * from.pitch,
                    rowBytes);
    }
    SDL_UnlockSurface(&to);
    SDL_UnlockSurface(&from);
}

}  // namespace

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(int width, int height) {
    std::unique_ptr<SoftwareCanvas> canvas(new SoftwareCanvas());
    if (!canvas->resize(width, height))
        return nullptr;
    return canvas;
}

SoftwareCanvas::~SoftwareCanvas() {
    forgetStillPart();
    m_renderer.reset();
    if (m_surface != nullptr)
        SDL_FreeSurface(m_surface);
}

bool SoftwareCanvas::resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) {
        Log::error("renderer", "software surface " + std::to_string(width) + "x" + std::to_string(height) +
                                   ": " + SDL_GetError());
        return false;
    }
    SDL_Renderer* sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    if (sdlRenderer == nullptr) {
        Log::error("renderer", std::string("software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return false;
    }
    forgetStillPart();
    // The old renderer goes before its surface.
    m_renderer = std::make_unique<SdlRenderer>(sdlRenderer, false);
    m_renderer->setClearColor(m_clearColor);
    if (m_surface != nullptr)
        SDL_FreeSurface(m_surface);
    m_surface = surface;
    return true;
}

int SoftwareCanvas::width() const {
    return m_surface->w;
}

int SoftwareCanvas::height() const {
    return m_surface->h;
}

void SoftwareCanvas::forgetStillPart() {
    if (m_still != nullptr)
        SDL_FreeSurface(m_still);
    m_still = nullptr;
    m_kept.clear();
}

void SoftwareCanvas::setKeepsStillPart(bool keep) {
    m_keepsStillPart = keep;
    forgetStillPart();
}

void SoftwareCanvas::setClearColor(Color3B color) {
    forgetStillPart();  // the clear is part of what is kept
    m_clearColor = color;
    m_renderer->setClearColor(color);
}

void SoftwareCanvas::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) {
    const int w = static_cast<int>(std::lround(viewSizeInPoints.width * pointsToPixels));
    const int h = static_cast<int>(std::lround(viewSizeInPoints.height * pointsToPixels));
    if ((w != m_surface->w || h != m_surface->h) && !resize(w, h))
        return;
    if (!m_keepsStillPart || !m_renderer->isDrawingEnabled()) {
        m_lastDrawnItems = 0;
        m_renderer->drawFrame(queue, viewSizeInPoints, pointsToPixels);
        m_redrawn = Rect(0.f, 0.f, static_cast<float>(m_surface->w), static_cast<float>(m_surface->h));
        return;
    }
    SdlRenderer::describeItems(queue, m_items, m_cuts, &m_bounds);
    const std::size_t count = m_items.size();
    if (m_still != nullptr && (!(m_keptView == viewSizeInPoints) || m_keptScale != pointsToPixels))
        forgetStillPart();
    const bool keptStillThere = m_still != nullptr && m_kept.size() <= count &&
                                std::equal(m_kept.begin(), m_kept.end(), m_items.begin());
    if (keptStillThere) {
        copyPixels(*m_still, *m_surface);
        ++m_framesFromKept;
        m_lastDrawnItems = count - m_kept.size();
        m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, m_kept.size(), count, false, true);
    } else {
        // What the last frame drew alike at its start is taken to stay: drawn and kept now.
        std::size_t alike = 0;
        while (alike < count && alike < m_previous.size() && m_items[alike] == m_previous[alike])
            ++alike;
        while (alike > 0 && (alike == count || !m_cuts[alike]))
            --alike;
        forgetStillPart();
        m_lastDrawnItems = count;
        if (alike == 0) {
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, 0, count, true, true);
        } else {
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, 0, alike, true, false);
            m_still =
                SDL_CreateRGBSurfaceWithFormat(0, m_surface->w, m_surface->h, 32, m_surface->format->format);
            if (m_still != nullptr) {
                copyPixels(*m_surface, *m_still);
                m_kept.assign(m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(alike));
                m_keptView = viewSizeInPoints;
                m_keptScale = pointsToPixels;
            }
            m_renderer->drawItems(queue, viewSizeInPoints, pointsToPixels, alike, count, false, true);
        }
    }
    markRedrawn(viewSizeInPoints, pointsToPixels);
    m_previous.swap(m_items);
}

void SoftwareCanvas::markRedrawn(const Size& view, float scale) {
    // The items drawn this frame: those after the kept part.
    const std::size_t first = m_items.size() - m_lastDrawnItems;
    float minX = 0.f, minY = 0.f, maxX = 0.f, maxY = 0.f;
    bool any = false;
    for (std::size_t i = first; i < m_bounds.size(); ++i) {
        const Rect& box = m_bounds[i];
        if (box.size.width <= 0.f && box.size.height <= 0.f)
            continue;
        minX = any ? std::min(minX, box.getMinX()) : box.getMinX();
        minY = any ? std::min(minY, box.getMinY()) : box.getMinY();
        maxX = any ? std::max(maxX, box.getMaxX()) : box.getMaxX();
        maxY = any ? std::max(maxY, box.getMaxY()) : box.getMaxY();
        any = true;
    }
    m_redrawn = Rect();
    if (!any)
        return;
    const float x0 = std::clamp(std::floor(minX * scale), 0.f, static_cast<float>(m_surface->w));
    const float x1 = std::clamp(std::ceil(maxX * scale), 0.f, static_cast<float>(m_surface->w));
    const float y0 =
        std::clamp(std::floor((view.height - maxY) * scale), 0.f, static_cast<float>(m_surface->h));
    const float y1 =
        std::clamp(std::ceil((view.height - minY) * scale), 0.f, static_cast<float>(m_surface->h));
    m_redrawn = Rect(x0, y0, x1 - x0, y1 - y0);
    if (!m_showsRedrawn || m_redrawn.size.width <= 0.f || m_redrawn.size.height <= 0.f)
        return;
    SDL_Renderer* renderer = m_renderer->getSdlRenderer();
    const SDL_Rect rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                        static_cast<int>(y1 - y0)};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 72);
    SDL_RenderFillRect(renderer, &rect);
    SDL_SetRenderDrawColor(renderer, 255, 0, 255, 255);
    SDL_RenderDrawRect(renderer, &rect);
    SDL_RenderFlush(renderer);
}

std::vector<std::uint8_t> SoftwareCanvas::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(m_surface->w) * m_surface->h * 4);
    SDL_LockSurface(m_surface);
    SDL_ConvertPixels(m_surface->w, m_surface->h, m_surface->format->format, m_surface->pixels,
                      m_surface->pitch, SDL_PIXELFORMAT_RGBA32, pixels.data(), m_surface->w * 4);
    SDL_UnlockSurface(m_surface);
    return pixels;
}

Color4B SoftwareCanvas::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h)
        return Color4B(0, 0, 0, 0);
    const auto* row =
        static_cast<const std::uint8_t*>(m_surface->pixels) + static_cast<std::size_t>(y) * m_surface->pitch;
    std::uint32_t texel = 0;
    std::memcpy(&texel, row + static_cast<std::size_t>(x) * 4, sizeof texel);
    Color4B c;
    SDL_GetRGBA(texel, m_surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

}  // namespace engine
