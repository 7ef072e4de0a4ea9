#pragma once
// An off-screen surface with a software SDL renderer on it: headless frames and screenshots with no
// display at all. Draws exactly what the window renderer draws. The surface is XRGB8888: the
// renderer's ARGB8888 textures blit onto it without converting, and as the frame starts with an
// opaque clear every pixel stays opaque (SDL's fast blenders would otherwise round its alpha down
// a step where translucent pictures overlap). readPixels gives RGBA bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sdl/SdlRenderer.h"

struct SDL_Surface;

namespace engine {

class SoftwareCanvas final : public RenderBackend {
public:
    // Null (with the reason logged) when SDL cannot create the surface or renderer.
    static std::unique_ptr<SoftwareCanvas> create(int width, int height);
    ~SoftwareCanvas() override;
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // Draws at one pixel per point, resizing the surface to the view first when they differ.
    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;

    int width() const;
    int height() const;
    // RGBA bytes, rows from the top.
    std::vector<std::uint8_t> readPixels() const;
    Color4B pixelAt(int x, int y) const;  // x, y in pixels from the top-left
    SdlRenderer& renderer() { return *m_renderer; }
    void setClearColor(Color3B color);

private:
    SoftwareCanvas() = default;
    bool resize(int width, int height);

    SDL_Surface* m_surface = nullptr;  // owned
    std::unique_ptr<SdlRenderer> m_renderer;
    Color3B m_clearColor = Color3B::black();
};

}  // namespace engine
