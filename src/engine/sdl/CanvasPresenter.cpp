/*
 * Draws each frame on a software canvas, copies the changed pixels into a streaming texture and
 * presents that texture in the window. m_presentAll links the steps: while it is set, the next
 * frame uploads the whole canvas and presents even if nothing changed. It is set at the start, by
 * a new texture, by a frame skipped while drawing is disabled and by presentAgain, and only a
 * completed present clears it.
 */
#include "engine/sdl/CanvasPresenter.h"

#include <SDL.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {

std::unique_ptr<CanvasPresenter> CanvasPresenter::create(SdlRenderer& window) {
    int w = 0;
    int h = 0;
    // A renderer without a usable size gets a 1 x 1 canvas, so creation does not fail for that
    // reason.
    if (SDL_GetRendererOutputSize(window.getSdlRenderer(), &w, &h) != 0 || w <= 0 || h <= 0) {
        w = 1;
        h = 1;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<CanvasPresenter> presenter(new CanvasPresenter(window));
    presenter->m_canvas = SoftwareCanvas::create(w, h);
    if (!presenter->m_canvas)
        return nullptr;
    return presenter;
}

CanvasPresenter::~CanvasPresenter() {
    if (m_texture != nullptr)
        SDL_DestroyTexture(m_texture);
}

bool CanvasPresenter::ensureTexture() {
    if (m_texture != nullptr && m_textureW == m_canvas->width() && m_textureH == m_canvas->height())
        return true;
    if (m_texture != nullptr)
        SDL_DestroyTexture(m_texture);
    // The canvas's own format: rows go up without converting.
    m_texture = SDL_CreateTexture(m_window.getSdlRenderer(), SDL_PIXELFORMAT_RGB888,
                                  SDL_TEXTUREACCESS_STREAMING, m_canvas->width(), m_canvas->height());
    // The old texture is already gone and the member is null, so the next frame tries again and
    // nothing is destroyed twice.
    if (m_texture == nullptr) {
        Log::error("renderer", std::string("window texture: ") + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeNearest);
    m_textureW = m_canvas->width();
    m_textureH = m_canvas->height();
    // A new texture has no defined content, so changed boxes alone would leave the rest of it
    // undefined.
    m_presentAll = true;
    return true;
}

void CanvasPresenter::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints,
                                float pointsToPixels) {
    // Reset first, so frames that return early report no upload.
    m_lastUploaded = 0;
    if (!m_window.isDrawingEnabled()) {
        m_presentAll = true;  // a hidden window keeps nothing to show again
        return;
    }
    // Drawn before ensureTexture, which compares the texture with the canvas size as this frame
    // leaves it.
    m_canvas->drawFrame(queue, viewSizeInPoints, pointsToPixels);
    if (!ensureTexture())
        return;
    const auto* pixels = static_cast<const std::uint8_t*>(m_canvas->getPixelData());
    const int pitch = m_canvas->getPitch();
    if (m_presentAll) {
        SDL_UpdateTexture(m_texture, nullptr, pixels, pitch);
        m_lastUploaded = static_cast<std::int64_t>(m_textureW) * m_textureH;
    } else {
        const auto& boxes = m_canvas->getLastChangedBoxes();
        if (boxes.empty())
            return;  // nothing new to show
        for (const DirtyRegion::Box& box : boxes) {
            if (box.isEmpty())
                continue;
            // x1 and y1 lie just outside the box. From (10, 2) to (14, 5) the rect is 4 x 3, and
            // its pixels start 2 * pitch + 40 bytes in, at 4 bytes a pixel.
            const SDL_Rect rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
            SDL_UpdateTexture(m_texture, &rect,
                              pixels + static_cast<std::ptrdiff_t>(box.y0) * pitch +
                                  static_cast<std::ptrdiff_t>(box.x0) * 4,
                              pitch);
            m_lastUploaded += box.area();
        }
    }
    SDL_Renderer* renderer = m_window.getSdlRenderer();
    SDL_RenderSetClipRect(renderer, nullptr);
    // The whole texture is copied even for a small change, because the back buffer's content
    // cannot be relied on after a present.
    SDL_RenderCopy(renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    m_presentAll = false;
    ++m_presents;
}

}  // namespace engine
