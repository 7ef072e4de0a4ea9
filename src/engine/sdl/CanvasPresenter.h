#pragma once
// A window's frames drawn on a SoftwareCanvas (so the window shows the pixels of screenshots, and
// only what changed is drawn again) and shown through the window's renderer: just the pixel boxes
// the canvas changed go up into a streaming texture, which is then copied whole to the window and
// presented as before. A frame that changed nothing presents nothing.

#include <cstdint>
#include <memory>

#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"

struct SDL_Texture;

namespace engine {

class SdlRenderer;

class CanvasPresenter final : public RenderBackend {
public:
    // `window` draws the texture and presents; it stays the caller's and must outlive the presenter
    // (the texture is made on its renderer). Null when no canvas can be made.
    static std::unique_ptr<CanvasPresenter> create(SdlRenderer& window);
    ~CanvasPresenter() override;
    CanvasPresenter(const CanvasPresenter&) = delete;
    CanvasPresenter& operator=(const CanvasPresenter&) = delete;

    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;
    // The window lost what it showed (exposed, shown again): the next frame is presented whole,
    // changed or not.
    void presentAgain() { m_presentAll = true; }

    SoftwareCanvas& canvas() { return *m_canvas; }
    // Pixels uploaded by the last frame; frames presented so far.
    std::int64_t getLastUploadedPixels() const { return m_lastUploaded; }
    int getPresents() const { return m_presents; }

private:
    explicit CanvasPresenter(SdlRenderer& window) : m_window(window) {}
    bool ensureTexture();

    SdlRenderer& m_window;  // weak: the window session owns it
    std::unique_ptr<SoftwareCanvas> m_canvas;
    SDL_Texture* m_texture = nullptr;  // owned, on m_window's renderer; null until the first frame
    int m_textureW = 0;
    int m_textureH = 0;
    bool m_presentAll = true;  // the window does not show the canvas yet (or no longer)
    std::int64_t m_lastUploaded = 0;
    int m_presents = 0;
};

}  // namespace engine
