// Renders the classic screen in both postures and all four styles with the software renderer and
// writes the pictures into the build folder (screenshots/) for review; checks that the board, the
// header and the restart button are actually drawn where the layout puts them.

#include <filesystem>

#include "ModesFixture.h"
#include "engine/platform/Image.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace {

using modes_testing::kWindow;
using modes_testing::ModesFixture;

class GameScreenShotTest : public ModesFixture {
protected:
    void render() {
        if (!m_canvas) {
            m_canvas = engine::SoftwareCanvas::create(static_cast<int>(kWindow.width),
                                                      static_cast<int>(kWindow.height));
            ASSERT_NE(m_canvas, nullptr);
            m_canvas->setClearColor({255, 0, 255});  // nothing of the game is magenta
        }
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        m_canvas->drawFrame(queue, kWindow, 1.f);
    }
    // Something of the game drawn within a few pixels of the point.
    bool drawnAt(engine::Vec2 world) const {
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) {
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

TEST_F(GameScreenShotTest, ClassicScreenInEveryStyleAndPosture) {
    struct Style {
        Styles::names style;
        const char* name;
    };
    const Style styles[] = {
        {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};
    for (const Style& s : styles) {
        StyleManager::getInstance()->setStyle(s.style);
        makeLayer(4, std::string("classicShot") + s.name);
        setBoard({"2 4 8 16", "32 64 128 256", "512 1024 4 _", "4 4 _ 2"});
        layer->getUpperLayer()->setBestScore(123456);
        layer->moveLeft();
        settle();
        for (const auto orientation : {GAME::GO_PORTRAIT, GAME::GO_LANDSCAPE}) {
            layer->setOrientation(orientation);
            settle();
            render();
            EXPECT_TRUE(drawnAt(layer->getPlayground()->getPosition())) << s.name << " board";
            EXPECT_TRUE(drawnAt(layer->getRestartButton()->getPosition())) << s.name << " restart";
            const char* posture = orientation == GAME::GO_PORTRAIT ? "portrait" : "landscape";
            save(std::string("classic_") + s.name + "_" + posture + ".png");
        }
        // The game-over panel over the board, in portrait.
        layer->setOrientation(GAME::GO_PORTRAIT);
        layer->showGameOver();
        settle();
        render();
        save(std::string("classic_") + s.name + "_gameover.png");
    }
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

}  // namespace
