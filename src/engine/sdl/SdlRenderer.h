#pragma once
// Draws render queues with an SDL renderer: the window's (hardware, vsync) or a software renderer
// on an SDL surface for headless screenshots, so both show the same pixels. Triangles go through
// SDL_RenderGeometry with straight alpha (SDL_BLENDMODE_BLEND) and linear filtering; clip
// rectangles through SDL_RenderSetClipRect.

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/RenderQueue.h"

namespace engine {

class SdlRenderer final : public RenderBackend {
public:
    // Takes ownership of `renderer`. `present` = call SDL_RenderPresent after each frame (windows);
    // otherwise the frame is only flushed into the target (surfaces).
    SdlRenderer(SDL_Renderer* renderer, bool present);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;
    // Draws into the target and flushes, never presenting (screenshots of a window read it back).
    void drawFrameWithoutPresent(const RenderQueue& queue, const Size& viewSizeInPoints,
                                 float pointsToPixels);

    // The colour behind everything (opaque); black by default.
    void setClearColor(Color3B color) { m_clearColor = color; }
    // A hidden or minimised window draws nothing at all.
    void setDrawingEnabled(bool enabled) { m_drawingEnabled = enabled; }
    bool isDrawingEnabled() const { return m_drawingEnabled; }

    SDL_Renderer* getSdlRenderer() const { return m_renderer; }
    int getFramesDrawn() const { return m_framesDrawn; }
    // Textures uploaded so far (each texture once per renderer).
    int getUploadCount() const { return m_uploads; }

private:
    void draw(const RenderQueue& queue, const Size& view, float scale, bool present);
    SDL_Texture* textureFor(const Texture2D& texture);
    void applyClip(const Rect* worldClip, const Size& view, float scale);

    SDL_Renderer* m_renderer = nullptr;  // owned
    bool m_present = false;
    bool m_drawingEnabled = true;
    Color3B m_clearColor = Color3B::black();
    // Uploaded textures hold a weak reference to this token: once the renderer is gone (and SDL has
    // freed its textures with it) they no longer destroy theirs.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Rect> m_clips;
    int m_framesDrawn = 0;
    int m_uploads = 0;
};

}  // namespace engine
