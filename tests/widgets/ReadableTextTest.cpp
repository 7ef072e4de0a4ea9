// Small text as the software renderer draws it in a 540x960 window: the glyphs come from font pages
// rendered near the size they appear at, so the dot of an i stays apart from its stem.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "../style/StyleTestSupport.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Scene.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "style/StyleManager.h"
#include "style/StyleTables.h"
#include "widgets/BMLabel.h"

namespace {

constexpr engine::Size kWindow{540.f, 960.f};
// Points per picture pixel the game uses in a 540-pixel-wide window (pictures made for 640).
constexpr float kContentScale = 640.f / 540.f;

class ReadableTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::useGeneratedAssets();
        StyleManager::getInstance()->setStyle(Styles::DAY);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(kWindow);
        director->setContentScaleFactor(kContentScale);
        engine::TextureCache::getInstance().removeAllTextures();
        m_scene = engine::Scene::create();
        director->runWithScene(m_scene);
        m_canvas =
            engine::SoftwareCanvas::create(static_cast<int>(kWindow.width), static_cast<int>(kWindow.height));
        ASSERT_NE(m_canvas, nullptr);
        m_canvas->setClearColor({255, 255, 255});
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::TextureCache::getInstance().setContentScaleFactor(1.f);
        engine::TextureCache::getInstance().removeAllTextures();
    }

    void render() {
        engine::Director::getInstance()->mainLoop(0.f);
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        m_canvas->drawFrame(queue, kWindow, 1.f);
    }
    // How dark the pixel is, 0 (white) to 255 (black), at a point of the scene (origin bottom-left).
    int inkAt(int x, int yFromTop) const {
        const engine::Color4B c = m_canvas->pixelAt(x, yFromTop);
        return 255 - std::min({c.r, c.g, c.b});
    }

    engine::Scene* m_scene = nullptr;  // weak: the director runs it
    std::unique_ptr<engine::SoftwareCanvas> m_canvas;
};

TEST_F(ReadableTextTest, TheDotOfAnIStaysApartFromItsStem) {
    struct Case {
        const char* text;
        std::size_t glyphOfI;  // index among the drawn glyphs (spaces draw none)
        const char* font;
        float fontSize;
        float drawnHeight;  // the label's height on screen in points, as the game's header draws it
    };
    const Case cases[] = {
        {"Quadrim", 5, STYLE_TABLES::MAIN_FONT, 95, 40.2f},
        {"Practice mode:", 5, STYLE_TABLES::MAIN_FONT, 34, 25.4f},
        {"Practice", 5, STYLE_TABLES::MAIN_FONT, 30, 20.f},
        {"Statistics", 4, STYLE_TABLES::MAIN_FONT_LIGHT, 50, 22.f},
        {"Statistics", 4, STYLE_TABLES::ROUNDED_FONT, 50, 24.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.font + " " + std::to_string(c.fontSize));
        m_scene->removeAllChildren();
        BMLabel* label = BMLabel::createLabel(c.text, c.fontSize, c.font);
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->hasFont());
        label->setColor({0, 0, 0});
        label->setScale(c.drawnHeight / label->getContentSize().height / label->getResizedScale());
        label->setPosition(kWindow.width / 2.f, kWindow.height / 2.f);
        m_scene->addChild(label);
        render();
        ASSERT_GT(label->getGlyphQuadCount(), c.glyphOfI);

        // The i's glyph box in window pixels (rows from the top), and the rows of its middle
        // columns from its top down: ink (the dot), a pale row (the gap), ink again (the stem).
        const engine::Rect box = label->getNodeToWorldTransform().apply(label->getGlyphRect(c.glyphOfI));
        const int top = static_cast<int>(kWindow.height - box.getMaxY());
        const int bottom = static_cast<int>(kWindow.height - box.getMinY());
        const int middle = static_cast<int>(box.getMidX());
        std::string column;
        int phase = 0;  // 0 before the dot, 1 in the dot, 2 in the gap, 3 in the stem
        for (int y = top; y <= bottom; ++y) {
            int ink = 0;
            for (int x = middle - 1; x <= middle + 1; ++x)
                ink = std::max(ink, inkAt(x, y));
            column += std::to_string(ink) + " ";
            // The light face's one-pixel stem is grey, not black; a gap is nearly white.
            if (phase == 0 && ink > 120)
                phase = 1;
            else if (phase == 1 && ink < 60)
                phase = 2;
            else if (phase == 2 && ink > 120)
                phase = 3;
        }
        EXPECT_EQ(phase, 3) << "darkness down the i's middle: " << column;
    }
}

}  // namespace
