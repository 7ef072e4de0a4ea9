#pragma once
// A page's frames drawn on a SoftwareCanvas and put onto the page's 2D canvas: only the pixel
// boxes the canvas changed are turned into RGBA (in a frame-sized copy the page keeps one
// ImageData over) and put there, so a frame that changed nothing presents nothing. Browser build
// only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace engine {

class PagePresenter final : public RenderBackend {
public:
    // Null when no canvas can be made.
    static std::unique_ptr<PagePresenter> create(int width, int height);

    void drawFrame(const RenderQueue& queue, const Size& viewSizeInPoints, float pointsToPixels) override;
    // The page's canvas lost what it showed (resized): the next frame is put there whole.
    void presentAgain() { m_presentAll = true; }
    int getPresents() const { return m_presents; }

private:
    PagePresenter() = default;
    void put(const DirtyRegion::Box& box);

    std::unique_ptr<SoftwareCanvas> m_canvas;
    // The frame as the page takes it (RGBA bytes, canvas-sized); only the boxes put are current.
    std::vector<std::uint32_t> m_rgba;
    bool m_presentAll = true;
    int m_presents = 0;
};

}  // namespace engine
