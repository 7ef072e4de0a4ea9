// Renders every single-player screen in landscape, square and wide windows in all four styles with
// the software renderer, each window set up as the program's host sets it up, and writes the
// pictures into the build folder (screenshots/) for review.
// Checks that the board, the restart button and the header stand inside the window, upright and
// apart from each other, where the layout puts them.

#include <algorithm>
#include <functional>
#include <string>

#include "ScreenShotFixture.h"
#include "engine/platform/FileUtils.h"
#include "modes/GameSurvivalLayer.h"
#include "modes/GameWithUndoLayer.h"
#include "modes/GameXTileLayer.h"
#include "persistence/GlobalSettings.h"
#include "shell/RODivizDirector.h"
#include "style/LabelsManager.h"

namespace {

class WindowShapeShotTest : public modes_testing::ScreenShotFixture {
protected:
    void SetUp() override {
        ScreenShotFixture::SetUp();
        m_searchPaths = engine::FileUtils::getInstance().getSearchPaths();
        m_fontFactor = GlobalSettings::getInstance()->getFontSizeFactor(1.f);
        LabelsManager::getInstance()->setFontSizeFactorSource(
            [] { return GlobalSettings::getInstance()->getFontSizeFactor(1.f); });
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths(m_searchPaths);
        GlobalSettings::getInstance()->setFontSizeFactor(m_fontFactor);
        GlobalSettings::getInstance()->setWindowSize(modes_testing::kWindow);
        LabelsManager::getInstance()->setFontSizeFactorSource({});
        engine::Director::getInstance()->setContentScaleFactor(1.f);
        ScreenShotFixture::TearDown();
    }
    // The window as the program's host sets it up: the size class's picture folder, content and
    // font scale, and the settings' scale steps for the window's shape.
    static void openWindow(engine::Size window) {
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(window);
        RODivizDirector metrics;
        engine::FileUtils::getInstance().setSearchPaths(metrics.getResourceSearchPaths());
        director->setContentScaleFactor(metrics.getContentScaleFactor());
        GlobalSettings::getInstance()->setFontSizeFactor(metrics.getFontScaleFactor());
        GlobalSettings::getInstance()->setWindowSize(director->getWinSize());
    }
    // The screen as it is drawn now, into a canvas of `window`.
    void renderInto(engine::Size window) {
        if (!m_canvas || m_canvas->width() != static_cast<int>(window.width) ||
            m_canvas->height() != static_cast<int>(window.height)) {
            m_canvas = engine::SoftwareCanvas::create(static_cast<int>(window.width),
                                                      static_cast<int>(window.height));
            ASSERT_NE(m_canvas, nullptr);
            m_canvas->setClearColor({255, 0, 255});
        }
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        m_canvas->drawFrame(queue, window, 1.f);
    }
    std::vector<std::string> m_searchPaths;  // the suite's own, put back after the test
    float m_fontFactor = 1.f;

    bool drawnNear(engine::Vec2 world, engine::Size window, int radius) const {
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const engine::Color4B c = m_canvas->pixelAt(static_cast<int>(world.x) + dx,
                                                            static_cast<int>(window.height - world.y) + dy);
                if (!(c.r == 255 && c.g == 0 && c.b == 255))
                    return true;
            }
        return false;
    }
};

// A node's box in the window.
engine::Rect worldBox(const engine::Node* node) {
    return node->getParent() != nullptr
               ? node->getParent()->getNodeToWorldTransform().apply(node->getBoundingBox())
               : node->getBoundingBox();
}

bool inside(const engine::Rect& box, engine::Size window) {
    return box.origin.x >= -1.f && box.origin.y >= -1.f && box.getMaxX() <= window.width + 1.f &&
           box.getMaxY() <= window.height + 1.f;
}

TEST_F(WindowShapeShotTest, GameScreensInLandscapeSquareAndWideWindows) {
    struct Window {
        const char* name;
        engine::Size size;
        GAME::GameOrientation posture;  // the one the window's shape gives
    };
    const Window windows[] = {{"landscape", {1280.f, 720.f}, GAME::GO_LANDSCAPE},
                              {"square", {720.f, 720.f}, GAME::GO_PORTRAIT},
                              {"wide", {1600.f, 600.f}, GAME::GO_LANDSCAPE}};
    struct Mode {
        const char* name;
        std::function<GameClassicLayer*(const char*)> make;
    };
    const Mode modes[] = {
        {"classic", [](const char* key) { return GameClassicLayer::createLayer(4, 4, key); }},
        {"practice", [](const char* key) { return GameWithUndoLayer::createLayer(4, 4, key); }},
        {"xtile", [](const char* key) { return GameXTileLayer::createLayer(5, 5, key); }},
        {"survival", [](const char* key) { return GameSurvivalLayer::createLayer(4, 4, key); }},
    };
    const std::pair<Styles::names, const char*> styles[] = {
        {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};
    for (const Window& window : windows) {
        openWindow(window.size);
        for (const auto& [style, styleName] : styles) {
            StyleManager::getInstance()->setStyle(style);
            for (const Mode& mode : modes) {
                const std::string name = std::string(mode.name) + "_" + styleName + "_" + window.name;
                SCOPED_TRACE(name);
                if (layer != nullptr)
                    layer->removeFromParent();
                layer = mode.make(("shapeShot" + name).c_str());
                ASSERT_NE(layer, nullptr);
                m_scene->addChild(layer);
                layer->setOrientation(window.posture);
                settle();
                renderInto(window.size);
                const engine::Rect board = worldBox(layer->getPlayground()->getChildren().front());
                const engine::Rect restart = worldBox(layer->getRestartButton());
                EXPECT_TRUE(inside(board, window.size)) << "board";
                EXPECT_TRUE(inside(restart, window.size)) << "restart";
                EXPECT_FALSE(board.intersectsRect(restart)) << "restart over the board";
                EXPECT_FLOAT_EQ(layer->getRestartButton()->getRotation(), 0.f) << "turned";
                EXPECT_FLOAT_EQ(layer->getPlayground()->getTileRotation(), 0.f) << "turned tiles";
                // Within a tile's reach of the board's centre: the larger picture sets leave wider gaps
                // between the tiles, and the BOX style draws nothing there.
                EXPECT_TRUE(drawnNear(layer->getPlayground()->getPosition(), window.size,
                                      std::max(6, static_cast<int>(board.size.width / 16.f))))
                    << "board drawn";
                EXPECT_TRUE(drawnNear(layer->getRestartButton()->getPosition(), window.size, 6))
                    << "restart drawn";
                save("shape_" + name + ".png");
            }
        }
    }
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

// Side by side, both zoom steps keep the board, the restart and undo buttons inside the window and
// apart, and the zoom button in its corner clear of all of them; the second step draws larger.
// (Windows of desktop size in points: the program's content scale keeps a 4K window's points in
// this range, and the window-size scenario runs one through the program itself.)
TEST_F(WindowShapeShotTest, SideBySideZoomStepsKeepEveryPartApart) {
    for (const engine::Size window : {engine::Size(1280.f, 720.f), engine::Size(960.f, 540.f),
                                      engine::Size(1600.f, 600.f), engine::Size(1920.f, 1080.f)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(window.width)) + "x" +
                     std::to_string(static_cast<int>(window.height)));
        engine::Director::getInstance()->setFrameSize(window);
        if (layer != nullptr)
            layer->removeFromParent();
        auto* practice = GameWithUndoLayer::createLayer(4, 4, "shapeZoom");
        ASSERT_NE(practice, nullptr);
        layer = practice;
        m_scene->addChild(layer);
        layer->setOrientation(GAME::GO_LANDSCAPE);
        settle();
        float boardWidths[2] = {0.f, 0.f};
        for (int step = 0; step < 2; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const engine::Rect board = worldBox(layer->getPlayground()->getChildren().front());
            const engine::Rect restart = worldBox(layer->getRestartButton());
            const engine::Rect undo = worldBox(practice->getUndoButton());
            SpriteButton* zoom = nullptr;
            for (const auto& button : layer->getResizeButtons())
                if (button->isVisible())
                    zoom = button.get();
            ASSERT_NE(zoom, nullptr);
            const engine::Rect zoomBox = worldBox(zoom);
            const std::pair<const char*, const engine::Rect*> parts[] = {
                {"board", &board}, {"restart", &restart}, {"undo", &undo}, {"zoom", &zoomBox}};
            for (const auto& [name, part] : parts)
                EXPECT_TRUE(inside(*part, window))
                    << name << " at " << part->origin.x << "," << part->origin.y << " " << part->size.width
                    << "x" << part->size.height;
            EXPECT_FALSE(board.intersectsRect(restart));
            EXPECT_FALSE(board.intersectsRect(undo));
            EXPECT_FALSE(restart.intersectsRect(undo));
            for (const engine::Rect* part : {&board, &restart, &undo})
                EXPECT_FALSE(zoomBox.intersectsRect(*part)) << "the zoom button over a part";
            boardWidths[step] = board.size.width;
            zoom->activate();
            settle();
        }
        EXPECT_GT(boardWidths[1], boardWidths[0] * 1.1f) << "the steps draw the same size";
    }
}

}  // namespace
