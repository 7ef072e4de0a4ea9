#pragma once
// A running game screen drawn with the software renderer on a magenta ground (nothing of the game
// is magenta): checks whether something is drawn at a point, and writes the picture into the
// build folder (screenshots/) for review. Shared by the game and challenge screenshot suites.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ModesFixture.h"
#include "engine/nodes/Director.h"
#include "engine/platform/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace modes_testing {

class ScreenShotFixture : public ModesFixture {
protected:
    void render() {
        if (!m_canvas) {
            m_canvas = engine::SoftwareCanvas::create(static_cast<int>(kWindow.width),
                                                      static_cast<int>(kWindow.height));
            ASSERT_NE(m_canvas, nullptr);
            m_canvas->setClearColor({255, 0, 255});
        }
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        m_canvas->drawFrame(queue, kWindow, 1.f);
    }
    // Something of the game drawn within `radius` pixels of the point.
    bool drawnAt(engine::Vec2 world, int radius) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const engine::Color4B c = m_canvas->pixelAt(static_cast<int>(world.x) + dx,
                                                            static_cast<int>(kWindow.height - world.y) + dy);
                if (!(c.r == 255 && c.g == 0 && c.b == 255))
                    return true;
            }
        return false;
    }
    void save(const std::string& name) {
        const std::filesystem::path folder = std::filesystem::path(QUADRIM_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(folder);
        engine::Image image;
        ASSERT_TRUE(image.initWithRawData(m_canvas->width(), m_canvas->height(), m_canvas->readPixels()));
        EXPECT_TRUE(image.saveToFile((folder / name).string())) << name;
    }

    std::unique_ptr<engine::SoftwareCanvas> m_canvas;
};

}  // namespace modes_testing
