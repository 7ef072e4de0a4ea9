#include "engine/sdl/CanvasPresenter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

CanvasPresenter::Target CanvasPresenter::windowTarget(SDL_Window* window, const SdlRenderer& drawingFlag) {
    Target target;
    target.surface = [window] {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (surface == nullptr)
            Log::error("renderer", std::string("window surface: ") + SDL_GetError());
        return surface;
    };
    target.show = [window](const SDL_Rect* rects, int count) {
        if (SDL_UpdateWindowSurfaceRects(window, rects, count) == 0)
            return true;
        Log::error("renderer", std::string("window update: ") + SDL_GetError());
        return false;
    };
    target.drawing = [&drawingFlag] { return drawingFlag.isDrawingEnabled(); };
    return target;
}

std::unique_ptr<CanvasPresenter> CanvasPresenter::create(Target target) {
    std::unique_ptr<CanvasPresenter> presenter(new CanvasPresenter(std::move(target)));
    // A stand-in until the first frame, which draws into the target's surface or resizes it.
    presenter->m_canvas = SoftwareCanvas::create(1, 1);
    if (!presenter->m_canvas)
        return nullptr;
    return presenter;
}

CanvasPresenter::~CanvasPresenter() = default;

SDL_Surface* CanvasPresenter::takeSurface(int width, int height) {
    SDL_Surface* surface = m_target.surface ? m_target.surface() : nullptr;
    const bool fits = surface != nullptr && surface->w == width && surface->h == height;
    if (surface == nullptr || surface != m_shown || surface->userdata != this) {
        // A new surface: its pixels are not the last frame's, and the one the canvas drew in may
        // be gone with the old one.
        m_shown = surface;
        m_presentAll = true;
        if (surface != nullptr)
            surface->userdata = this;
        if (fits && m_canvas->drawOnto(surface))
            return surface;
        if (!m_canvas->drawsOnOwnSurface() &&
            !m_canvas->drawOnOwnSurface(std::max(1, width), std::max(1, height)))
            return nullptr;
        return surface;
    }
    if (fits && m_canvas->drawsOnOwnSurface())
        m_canvas->drawOnto(surface);  // it stays on its own when the format is another
    return surface;
}

void CanvasPresenter::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints,
                                float pointsToPixels) {
    m_lastUploaded = 0;
    if (m_target.drawing && !m_target.drawing()) {
        m_presentAll = true;  // a hidden window keeps nothing to show again
        return;
    }
    const int width = static_cast<int>(std::lround(viewSizeInPoints.width * pointsToPixels));
    const int height = static_cast<int>(std::lround(viewSizeInPoints.height * pointsToPixels));
    SDL_Surface* surface = takeSurface(width, height);
    if (surface == nullptr)
        return;
    m_canvas->drawFrame(queue, viewSizeInPoints, pointsToPixels);
    const bool inPlace = m_canvas->getSurface() == surface;
    m_rects.clear();
    if (m_presentAll) {
        m_rects.push_back(SDL_Rect{0, 0, surface->w, surface->h});
    } else {
        for (const DirtyRegion::Box& box : m_canvas->getLastChangedBoxes()) {
            // Within the surface: a canvas of another size than the window shows its overlap.
            const int x0 = std::max(box.x0, 0);
            const int y0 = std::max(box.y0, 0);
            const int x1 = std::min(box.x1, surface->w);
            const int y1 = std::min(box.y1, surface->h);
            if (x1 > x0 && y1 > y0)
                m_rects.push_back(SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        }
        if (m_rects.empty())
            return;  // nothing new to show
    }
    if (!inPlace) {
        SDL_Surface* canvas = m_canvas->getSurface();
        SDL_SetSurfaceBlendMode(canvas, SDL_BLENDMODE_NONE);
        for (SDL_Rect rect : m_rects) {
            SDL_Rect to = rect;
            SDL_BlitSurface(canvas, &rect, surface, &to);
        }
    }
    if (!m_target.show(m_rects.data(), static_cast<int>(m_rects.size()))) {
        m_presentAll = true;
        return;
    }
    for (const SDL_Rect& rect : m_rects)
        m_lastUploaded += static_cast<std::int64_t>(rect.w) * rect.h;
    m_presentAll = false;
    ++m_presents;
}

}  // namespace engine
