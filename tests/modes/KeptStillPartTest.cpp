// The classic screen drawn frame by frame through swipes, in every style, two ways from the same
// render queue: keeping the still part of the screen (what later frames copy instead of drawing)
// and drawing every frame in full. Every frame must match byte for byte. The same holds for a canvas
// that redraws only the changed region of each frame, through panels, alerts, toasts and style
// switches.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ModesFixture.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/RenderQueue.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "host/ToastOverlay.h"

namespace {

using modes_testing::kFrame;
using modes_testing::kWindow;

class KeptStillPart : public modes_testing::ModesFixture {};

// Two canvases on the same frames: the changed region only, and every frame in full.
class ChangedRegion : public modes_testing::ModesFixture {
protected:
    void SetUp() override {
        ModesFixture::SetUp();
        const int w = static_cast<int>(kWindow.width);
        const int h = static_cast<int>(kWindow.height);
        m_region = engine::SoftwareCanvas::create(w, h);
        m_full = engine::SoftwareCanvas::create(w, h);
        ASSERT_TRUE(m_region && m_full);
        m_full->setKeepsStillPart(false);
    }
    // The surfaces' bytes, row by row (the unused fourth byte left out).
    bool sameFrame() const {
        const auto* a = static_cast<const std::uint8_t*>(m_region->getPixelData());
        const auto* b = static_cast<const std::uint8_t*>(m_full->getPixelData());
        for (int y = 0; y < m_full->height(); ++y) {
            const std::uint8_t* ra = a + static_cast<std::ptrdiff_t>(y) * m_region->getPitch();
            const std::uint8_t* rb = b + static_cast<std::ptrdiff_t>(y) * m_full->getPitch();
            for (int x = 0; x < m_full->width() * 4; x += 4) {
                if (ra[x] != rb[x] || ra[x + 1] != rb[x + 1] || ra[x + 2] != rb[x + 2])
                    return false;
            }
        }
        return true;
    }
    // Whether every pixel outside the boxes the region canvas says its last frame changed is
    // still that of `before` (the frame ahead of it): a window uploads those boxes alone.
    bool changedOnlyInItsBoxes(const std::vector<std::uint8_t>& before) const {
        const std::vector<std::uint8_t> now = m_region->readPixels();
        if (before.size() != now.size())
            return before.empty();
        const int w = m_region->width();
        for (int y = 0; y < m_region->height(); ++y) {
            for (int x = 0; x < w; ++x) {
                const auto at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
                if (std::equal(now.begin() + at, now.begin() + at + 4, before.begin() + at))
                    continue;
                const auto& boxes = m_region->getLastChangedBoxes();
                if (std::none_of(boxes.begin(), boxes.end(), [&](const engine::DirtyRegion::Box& b) {
                        return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
                    }))
                    return false;
            }
        }
        return true;
    }
    // Steps and draws `count` frames; the number of them that differ from the full draw (or change
    // pixels outside the boxes they say they changed).
    int differingFrames(int count) {
        int differing = 0;
        for (int i = 0; i < count; ++i) {
            engine::Director::getInstance()->mainLoop(kFrame);
            engine::RenderQueue queue;
            engine::Director::getInstance()->renderScene(queue);
            const std::vector<std::uint8_t> before =
                m_frames > 0 ? m_region->readPixels() : std::vector<std::uint8_t>{};
            m_region->drawFrame(queue, kWindow, 1.f);
            m_full->drawFrame(queue, kWindow, 1.f);
            if (!sameFrame() || !changedOnlyInItsBoxes(before))
                ++differing;
            ++m_frames;
            for (const engine::DirtyRegion::Box& box : m_region->getLastChangedBoxes())
                m_changedPixels += box.area();
        }
        return differing;
    }
    double changedShare() const {
        return static_cast<double>(m_changedPixels) /
               (static_cast<double>(m_frames) * kWindow.width * kWindow.height);
    }

    std::unique_ptr<engine::SoftwareCanvas> m_region;
    std::unique_ptr<engine::SoftwareCanvas> m_full;
    int m_frames = 0;
    std::int64_t m_changedPixels = 0;
};

TEST_F(ChangedRegion, EveryFrameMatchesAFullDrawThroughSwipesPanelsToastsAndStyles) {
    makeLayer(4, "changedRegion");
    setBoard({"2 2 4 _", "_ 4 4 16", "2 _ 8 8", "32 _ _ 2"});
    EXPECT_EQ(differingFrames(3), 0) << "the first frames";
    // Slides, merges, spawns and the score floating up.
    layer->moveLeft();
    EXPECT_EQ(differingFrames(24), 0) << "a swipe left";
    layer->moveDown();
    EXPECT_EQ(differingFrames(24), 0) << "a swipe down";
    layer->showRestartAlert();
    EXPECT_EQ(differingFrames(25), 0) << "the restart alert opening";
    layer->removeAlerts();
    EXPECT_EQ(differingFrames(5), 0) << "the alert gone";
    layer->showGameOver();
    EXPECT_EQ(differingFrames(30), 0) << "the panel opening";
    layer->hideGameOver();
    EXPECT_EQ(differingFrames(20), 0) << "the panel closing";
    host::ToastOverlay::present("A message over the board");
    EXPECT_EQ(differingFrames(10), 0) << "a toast shown";
    frames(130);  // while it stands still
    EXPECT_EQ(differingFrames(40), 0) << "the toast fading out";
    for (const Styles::names style : {Styles::NIGHT, Styles::BOX}) {
        SCOPED_TRACE(static_cast<int>(style));
        StyleManager::getInstance()->setStyle(style);
        layer->updateStyleOfTree();
        EXPECT_EQ(differingFrames(3), 0) << "the style switch";
        layer->moveRight();
        EXPECT_EQ(differingFrames(24), 0) << "a swipe right";
    }
    StyleManager::getInstance()->setStyle(Styles::DAY);
    // Otherwise the comparison says nothing about the region.
    EXPECT_GT(m_region->getFramesFromChangedRegion(), m_frames / 2);
    EXPECT_EQ(m_full->getFramesFromChangedRegion(), 0);
    EXPECT_LT(changedShare(), 0.5) << "most of the screen is left alone";
}

TEST_F(ChangedRegion, AStillFrameDrawsAndChangesNothing) {
    makeLayer(4, "changedRegionStill");
    setBoard({"2 _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ 4"});
    settle();
    EXPECT_EQ(differingFrames(3), 0);
    EXPECT_TRUE(m_region->getLastChangedBoxes().empty());
    EXPECT_EQ(m_region->getLastDrawnItems(), 0u);
    EXPECT_EQ(m_region->getLastRedrawnPixels().size.width, 0.f);
    // The full canvas changes the whole frame each time.
    ASSERT_EQ(m_full->getLastChangedBoxes().size(), 1u);
    EXPECT_EQ(m_full->getLastChangedBoxes().front().area(),
              static_cast<std::int64_t>(kWindow.width) * static_cast<std::int64_t>(kWindow.height));
}

TEST_F(ChangedRegion, TheDebugShadeIsWipedBeforeTheNextFrame) {
    // The shade lies on the canvas, not in what later frames build on: once nothing changes, the
    // shaded canvas shows the plain frame again.
    makeLayer(4, "changedRegionShade");
    setBoard({"2 2 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ 4"});
    m_region->setShowsRedrawnPart(true);
    EXPECT_EQ(differingFrames(2), 2) << "shaded frames differ";
    layer->moveLeft();
    EXPECT_EQ(differingFrames(3), 3);
    settle();
    // The frame after the settling shades what it drew; the next one (nothing changed) only wipes
    // that shade, and the one after it changes nothing at all.
    differingFrames(3);
    EXPECT_EQ(m_region->readPixels(), m_full->readPixels()) << "no shade left";
    EXPECT_TRUE(m_region->getLastChangedBoxes().empty());
}

TEST_F(ChangedRegion, TheKeptPartGrowsOverABoardThatCameToRestAndFallsBackWhenATileInItMoves) {
    // The canvas starts while the board's picture still changes (as when a board slides in): the
    // kept part made then lies under the board, so each change on the board would draw the whole
    // board again, until the board, standing still, joins it. Tiles that stood still a few frames
    // join it too; when one of them moves, the kept part it grew from serves again. Under the
    // screen, a background that stays (the page's own).
    m_scene->addChild(engine::LayerColor::create({250, 248, 239, 255}, kWindow.width, kWindow.height), -1);
    makeLayer(4, "changedRegionGrows");
    setBoard({"2 _ _ _", "_ _ _ _", "_ _ _ _", "_ _ _ 4"});
    settle();
    Playground* board = layer->getPlayground();
    const engine::Color3B color = board->getPlaygroundSprite()->getColor();
    for (int step = 6; step >= 0; --step) {
        const auto fade = static_cast<std::uint8_t>(10 * step);
        board->getPlaygroundSprite()->setColor(
            {static_cast<std::uint8_t>(color.r - fade), color.g, static_cast<std::uint8_t>(color.b - fade)});
        EXPECT_EQ(differingFrames(1), 0) << "the board changing, " << step;
    }
    EXPECT_EQ(differingFrames(8), 0) << "the board at rest";
    // The frames of a swipe that changed at least the board's pixels: every frame of it while the
    // board lay outside the kept part; now only those that grew the kept part (drawn in full).
    const engine::Sprite* picture = board->getPlaygroundSprite();
    const engine::Vec2 low = picture->convertToWorldSpace(engine::Vec2(0.f, 0.f));
    const engine::Vec2 high = picture->convertToWorldSpace(
        engine::Vec2(picture->getContentSize().width, picture->getContentSize().height));
    const auto boardArea = static_cast<std::int64_t>((high.x - low.x) * (high.y - low.y));
    const auto wholeBoardFrames = [&](void (GameClassicLayer::*move)()) {
        (layer->*move)();
        int whole = 0;
        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(differingFrames(1), 0) << "frame " << i;
            std::int64_t area = 0;
            for (const engine::DirtyRegion::Box& box : m_region->getLastChangedBoxes())
                area += box.area();
            whole += area >= boardArea ? 1 : 0;
        }
        return whole;
    };
    EXPECT_LE(wholeBoardFrames(&GameClassicLayer::moveRight), 3) << "a swipe after the board came to rest";
    EXPECT_LE(wholeBoardFrames(&GameClassicLayer::moveDown), 3) << "tiles that stood still move";
    EXPECT_LE(wholeBoardFrames(&GameClassicLayer::moveLeft), 3);
    EXPECT_LE(wholeBoardFrames(&GameClassicLayer::moveUp), 3);
}

// One style a case, so that the sanitizer suite can leave the other three to the Release suite.
class KeptStillPartInStyle : public modes_testing::ModesFixture,
                             public ::testing::WithParamInterface<Styles::names> {};

TEST_P(KeptStillPartInStyle, EveryFrameMatchesAFullDraw) {
    const int w = static_cast<int>(kWindow.width);
    const int h = static_cast<int>(kWindow.height);
    StyleManager::getInstance()->setStyle(GetParam());
    makeLayer(5, "keptStillPart");
    setBoard({"2 2 4 _ 8", "_ 4 4 16 _", "2 _ 8 8 2", "32 _ _ 2 2", "4 4 _ _ 64"});
    auto kept = engine::SoftwareCanvas::create(w, h);
    auto full = engine::SoftwareCanvas::create(w, h);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(full, nullptr);
    full->setKeepsStillPart(false);
    int framesCompared = 0;
    int differing = 0;
    auto compareFrames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            engine::Director::getInstance()->mainLoop(kFrame);
            engine::RenderQueue queue;
            engine::Director::getInstance()->renderScene(queue);
            kept->drawFrame(queue, kWindow, 1.f);
            full->drawFrame(queue, kWindow, 1.f);
            ++framesCompared;
            if (kept->readPixels() != full->readPixels())
                ++differing;
        }
    };
    compareFrames(2);
    // Slides, merges, spawns and the score; then one turn after a style switch of the screen.
    layer->moveLeft();
    compareFrames(14);
    layer->moveDown();
    compareFrames(14);
    layer->moveRight();
    compareFrames(14);
    layer->getPlayground()->setTileRotation(90.f);
    compareFrames(3);
    layer->moveUp();
    compareFrames(14);
    EXPECT_EQ(differing, 0) << "of " << framesCompared << " frames";
    // Otherwise the comparison says nothing about the kept part.
    EXPECT_GT(kept->getFramesFromKeptPart(), framesCompared / 2);
    EXPECT_EQ(full->getFramesFromKeptPart(), 0);
    StyleManager::getInstance()->setStyle(Styles::DAY);
}

std::string styleCaseName(const ::testing::TestParamInfo<Styles::names>& info) {
    const char* const names[] = {"Day", "Night", "Winter", "Box"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Styles, KeptStillPartInStyle,
                         ::testing::Values(Styles::DAY, Styles::NIGHT, Styles::WINTER, Styles::BOX),
                         styleCaseName);

TEST_F(KeptStillPart, AChangeUnderTheKeptPartIsDrawn) {
    // The board's own picture changes colour: it lies under everything, so the kept part is stale
    // and must be drawn again, not copied.
    makeLayer(4, "keptStillPartTint");
    const int w = static_cast<int>(kWindow.width);
    const int h = static_cast<int>(kWindow.height);
    auto kept = engine::SoftwareCanvas::create(w, h);
    auto full = engine::SoftwareCanvas::create(w, h);
    full->setKeepsStillPart(false);
    auto draw = [&] {
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        kept->drawFrame(queue, kWindow, 1.f);
        full->drawFrame(queue, kWindow, 1.f);
        return kept->readPixels() == full->readPixels();
    };
    EXPECT_TRUE(draw());
    EXPECT_TRUE(draw());
    EXPECT_TRUE(draw());
    layer->getPlayground()->getPlaygroundSprite()->setColor({20, 200, 40});
    EXPECT_TRUE(draw()) << "the changed board picture";
    EXPECT_TRUE(draw());
    kept->setClearColor({255, 0, 255});
    full->setClearColor({255, 0, 255});
    EXPECT_TRUE(draw()) << "a new clear colour";
}

TEST_F(KeptStillPart, DebugViewShadesOnlyWhatTheFrameDrew) {
    makeLayer(4, "keptStillPartDebug");
    setBoard({"2 2 _ _", "_ _ _ _", "_ _ _ _", "_ _ _ 4"});
    const int w = static_cast<int>(kWindow.width);
    const int h = static_cast<int>(kWindow.height);
    auto shown = engine::SoftwareCanvas::create(w, h);
    auto plain = engine::SoftwareCanvas::create(w, h);
    shown->setShowsRedrawnPart(true);
    auto frame = [&] {
        engine::Director::getInstance()->mainLoop(kFrame);
        engine::RenderQueue queue;
        engine::Director::getInstance()->renderScene(queue);
        shown->drawFrame(queue, kWindow, 1.f);
        plain->drawFrame(queue, kWindow, 1.f);
    };
    frame();
    frame();
    layer->moveLeft();
    frame();
    frame();
    const engine::Rect drawn = shown->getLastRedrawnPixels();
    ASSERT_GT(drawn.size.width, 0.f);
    // The bounds of everything drawn above the kept part (the header and buttons too), not the
    // whole screen.
    EXPECT_LT(drawn.size.width * drawn.size.height, kWindow.width * kWindow.height)
        << "a slide redraws a part of the screen";
    EXPECT_EQ(plain->getLastRedrawnPixels().size.width, drawn.size.width) << "the same part without the view";
    // Inside, the shade; outside, the frame as drawn without the view.
    const int insideX = static_cast<int>(drawn.getMidX());
    const int insideY = static_cast<int>(drawn.getMidY());
    const engine::Color4B a = shown->pixelAt(insideX, insideY);
    const engine::Color4B b = plain->pixelAt(insideX, insideY);
    EXPECT_FALSE(a.r == b.r && a.g == b.g && a.b == b.b) << "shaded inside";
    int outside = 0;
    for (int y = 1; y < h; y += 7) {
        for (int x = 1; x < w; x += 7) {
            if (drawn.containsPoint(engine::Vec2(static_cast<float>(x), static_cast<float>(y))))
                continue;
            ++outside;
            const engine::Color4B c = shown->pixelAt(x, y);
            const engine::Color4B d = plain->pixelAt(x, y);
            ASSERT_TRUE(c.r == d.r && c.g == d.g && c.b == d.b) << "untouched outside, at " << x << "," << y;
        }
    }
    EXPECT_GT(outside, 0);
}

}  // namespace
