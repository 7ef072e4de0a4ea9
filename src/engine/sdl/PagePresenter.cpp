#include "engine/sdl/PagePresenter.h"

#include <cstring>

#include "engine/web/BrowserPage.h"

namespace engine {

std::unique_ptr<PagePresenter> PagePresenter::create(int width, int height) {
    std::unique_ptr<PagePresenter> presenter(new PagePresenter());
    presenter->m_canvas = SoftwareCanvas::create(width, height);
    if (!presenter->m_canvas)
        return nullptr;
    return presenter;
}

void PagePresenter::put(const DirtyRegion::Box& box) {
    const int w = box.x1 - box.x0;
    const int h = box.y1 - box.y0;
    if (w <= 0 || h <= 0)
        return;
    m_rgba.resize(static_cast<std::size_t>(w) * h * 4);
    const auto* pixels = static_cast<const std::uint8_t*>(m_canvas->getPixelData());
    const int pitch = m_canvas->getPitch();
    std::uint8_t* out = m_rgba.data();
    for (int y = box.y0; y < box.y1; ++y) {
        // XRGB8888 in memory is B, G, R, X; the page wants R, G, B, A.
        const std::uint8_t* in = pixels + static_cast<std::ptrdiff_t>(y) * pitch + box.x0 * 4;
        for (int x = 0; x < w; ++x, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    BrowserPage::putPixels(box.x0, box.y0, w, h, m_rgba.data());
}

void PagePresenter::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) {
    const int wasW = m_canvas->width();
    const int wasH = m_canvas->height();
    m_canvas->drawFrame(queue, viewSizeInPoints, pointsToPixels);
    if (m_canvas->width() != wasW || m_canvas->height() != wasH)
        m_presentAll = true;
    if (m_presentAll) {
        put(DirtyRegion::Box{0, 0, m_canvas->width(), m_canvas->height()});
    } else {
        const auto& boxes = m_canvas->getLastChangedBoxes();
        if (boxes.empty())
            return;  // nothing new to show
        for (const DirtyRegion::Box& box : boxes)
            put(box);
    }
    m_presentAll = false;
    ++m_presents;
}

}  // namespace engine
