#include "engine/sdl/SoftwareCanvas.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<SoftwareCanvas> SoftwareCanvas::create(int width, int height) {
    std::unique_ptr<SoftwareCanvas> canvas(new SoftwareCanvas());
    if (!canvas->resize(width, height))
        return nullptr;
    return canvas;
}

SoftwareCanvas::~SoftwareCanvas() {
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

void SoftwareCanvas::setClearColor(Color3B color) {
    m_clearColor = color;
    m_renderer->setClearColor(color);
}

void SoftwareCanvas::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) {
    const int w = static_cast<int>(std::lround(viewSizeInPoints.width * pointsToPixels));
    const int h = static_cast<int>(std::lround(viewSizeInPoints.height * pointsToPixels));
    if ((w != m_surface->w || h != m_surface->h) && !resize(w, h))
        return;
    m_renderer->drawFrame(queue, viewSizeInPoints, pointsToPixels);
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
