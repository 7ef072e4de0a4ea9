/*
 * Draws frames on a software canvas and copies the changed boxes to the browser page. drawFrame
 * decides between the whole frame and the canvas's changed boxes, and put clips each box, converts
 * its pixels to the page's byte order and hands them over. The converted frame is kept in one
 * buffer shared by all boxes.
 */
#include "engine/sdl/PagePresenter.h"

#include <algorithm>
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
    const int frameW = m_canvas->width();
    const int frameH = m_canvas->height();
    // Clipped to the frame, since the loops below index both buffers directly with these bounds.
    const DirtyRegion::Box in{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, frameW),
                              std::min(box.y1, frameH)};
    if (in.isEmpty())
        return;
    // Sized for the whole frame though only the box is filled, so rows and columns match the
    // canvas.
    m_rgba.resize(static_cast<std::size_t>(frameW) * static_cast<std::size_t>(frameH));
    const auto* pixels = static_cast<const std::uint8_t*>(m_canvas->getPixelData());
    const int pitch = m_canvas->getPitch();
    for (int y = in.y0; y < in.y1; ++y) {
        // XRGB8888 in memory is B, G, R, X; the page wants R, G, B, A: as little-endian words,
        // 0xXXRRGGBB becomes 0xFFBBGGRR.
        const auto* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        std::uint32_t* out = m_rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frameW);
        for (int x = in.x0; x < in.x1; ++x) {
            std::uint32_t texel = 0;
            std::memcpy(&texel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof texel);
            // Green stays, red and blue trade places, and the unused byte becomes full alpha:
            // 0x00123456 gives 0xFF563412.
            out[x] = 0xFF000000u | (texel & 0x0000FF00u) | ((texel >> 16) & 0xFFu) | ((texel & 0xFFu) << 16);
        }
    }
    BrowserPage::putPixels(reinterpret_cast<const std::uint8_t*>(m_rgba.data()), frameW, frameH, in.x0, in.y0,
                           in.x1 - in.x0, in.y1 - in.y0);
}

void PagePresenter::drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) {
    const int wasW = m_canvas->width();
    const int wasH = m_canvas->height();
    m_canvas->drawFrame(queue, viewSizeInPoints, pointsToPixels);
    // After a size change the changed boxes alone are not relied on; the whole frame is put.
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
    // Reached only when something was put, so an unchanged frame is not counted.
    m_presentAll = false;
    ++m_presents;
}

}  // namespace engine
