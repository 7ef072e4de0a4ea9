#pragma once
// A window's frames drawn on a SoftwareCanvas (so the window shows the pixels of screenshots, and
// only what changed is drawn again) and shown box by box: the canvas draws straight into the
// window's own surface when its pixel format and size are the canvas's (else on a surface of its
// own, whose changed boxes are copied over), and only the boxes a frame changed are sent to the
// screen (SDL_UpdateWindowSurfaceRects). A frame that changed nothing shows nothing. No texture or
// second copy of the window is kept.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace engine {

class SdlRenderer;

class CanvasPresenter final : public RenderBackend {
public:
    // Where the frames go: a window's surface in the program, a stand-in in tests.
    struct Target {
        // The surface to draw in now; null when there is none. It may be a new one after a resize
        // (the old one is then gone), whose pixels are unknown.
        std::function<SDL_Surface*()> surface;
        // Sends these boxes of the surface to the screen; false when that failed.
        std::function<bool(const SDL_Rect* rects, int count)> show;
        // False while the window is hidden: nothing is drawn then.
        std::function<bool()> drawing;
    };
    // The surface of `window`; `drawingFlag` says whether it draws (hidden windows do not). Both
    // stay the caller's and must outlive the presenter.
    static Target windowTarget(SDL_Window* window, const SdlRenderer& drawingFlag);
    // Null when no canvas can be made.
    static std::unique_ptr<CanvasPresenter> create(Target target);
    ~CanvasPresenter() override;
    CanvasPresenter(const CanvasPresenter&) = delete;
    CanvasPresenter& operator=(const CanvasPresenter&) = delete;

    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;
    // The window lost what it showed (exposed, shown again): the next frame is shown whole,
    // changed or not.
    void presentAgain() { m_presentAll = true; }

    SoftwareCanvas& canvas() { return *m_canvas; }
    // Pixels sent to the screen by the last frame; frames shown so far.
    std::int64_t getLastUploadedPixels() const { return m_lastUploaded; }
    int getPresents() const { return m_presents; }

private:
    explicit CanvasPresenter(Target target) : m_target(std::move(target)) {}
    // Takes the target's surface of now; null when there is none.
    SDL_Surface* takeSurface(int width, int height);

    Target m_target;
    std::unique_ptr<SoftwareCanvas> m_canvas;
    // The target surface last drawn in (weak; it may be gone: only compared, never read, until the
    // target hands it out again). Its userdata is set to this presenter's address, which a new
    // surface made at the same address does not carry.
    SDL_Surface* m_shown = nullptr;
    bool m_presentAll = true;       // the window does not show the canvas yet (or no longer)
    std::vector<SDL_Rect> m_rects;  // the boxes of this frame, reused
    std::int64_t m_lastUploaded = 0;
    int m_presents = 0;
};

}  // namespace engine
