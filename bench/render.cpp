// Software-rendered frames of a 540 x 960 scene with 60 sprites and 30 labels, against a
// full-surface clear in the same run. Prints the frame cost as a multiple of the clear.
// Then a whole frame step (actions + draw) of a 5 x 5 board in mid-swipe: board, 25 cells, 25 moving
// tiles with their numbers, header labels, against half of a 60 Hz frame (8.3 ms).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "SmokeRun.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Director.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/sdl/SoftwareCanvas.h"

namespace {

using namespace engine;

constexpr char kFont[] = QUADRIM_BENCH_ASSETS "/fonts/mainFontLight_30.fnt";

void buildScene() {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setFrameSize(Size(540, 960));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(187, 173, 160, 255), 540, 960));
    std::vector<std::uint8_t> px(96 * 96 * 4, 255);
    Texture2D* tile = Texture2D::createWithPixels(96, 96, px, 1.f, "tile.png");
    for (int i = 0; i < 60; ++i) {
        Sprite* sprite = Sprite::createWithTexture(tile);
        sprite->setPosition(60.f + static_cast<float>(i % 6) * 84.f, 80.f + static_cast<float>(i / 6) * 84.f);
        sprite->setColor(Color3B{static_cast<std::uint8_t>(100 + i * 2), 180, 90});
        sprite->setRotation(static_cast<float>(i % 4) * 5.f);
        scene->addChild(sprite);
    }
    const bool haveFont = FileUtils::getInstance().isFileExist(kFont);
    for (int i = 0; haveFont && i < 30; ++i) {
        LabelBMFont* label = LabelBMFont::create(std::to_string(1 << (i % 12)), kFont);
        if (label == nullptr)
            break;
        label->setPosition(60.f + static_cast<float>(i % 6) * 84.f, 80.f + static_cast<float>(i / 6) * 168.f);
        scene->addChild(label, 1);
    }
    director->runWithScene(scene);
}

Texture2D* solidTexture(int w, int h, Color4B c, const char* name) {
    std::vector<std::uint8_t> px;
    px.reserve(static_cast<std::size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i)
        px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return Texture2D::createWithPixels(w, h, std::move(px), 1.f, name);
}

// A 5 x 5 board at 540 x 960 as the game lays it out: a tinted board picture, tinted empty cells,
// tiles (one picture per value) with their numbers, a score header; every tile sliding to and fro.
void buildBoardScene() {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setFrameSize(Size(540, 960));
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(250, 248, 239, 255), 540, 960));
    Sprite* board = Sprite::createWithTexture(solidTexture(500, 500, {255, 255, 255, 255}, "board.png"));
    board->setPosition(270, 400);
    board->setColor(Color3B{187, 173, 160});
    scene->addChild(board);
    Texture2D* cell = solidTexture(88, 88, {255, 255, 255, 255}, "cell.png");
    std::vector<Texture2D*> tiles;
    for (int v = 0; v < 11; ++v) {
        tiles.push_back(solidTexture(
            88, 88,
            {238, static_cast<std::uint8_t>(228 - v * 15), static_cast<std::uint8_t>(218 - v * 18), 255},
            "tile.png"));
    }
    const bool haveFont = FileUtils::getInstance().isFileExist(kFont);
    for (int i = 0; i < 25; ++i) {
        const float x = 70.f + static_cast<float>(i % 5) * 100.f;
        const float y = 200.f + static_cast<float>(i / 5) * 100.f;
        Sprite* empty = Sprite::createWithTexture(cell);
        empty->setPosition(x, y);
        empty->setColor(Color3B{205, 193, 180});
        scene->addChild(empty, 1);
        Sprite* tile = Sprite::createWithTexture(tiles[static_cast<std::size_t>(i % 11)]);
        tile->setPosition(x, y);
        scene->addChild(tile, 2);
        if (haveFont) {
            if (LabelBMFont* number = LabelBMFont::create(std::to_string(2 << (i % 11)), kFont)) {
                number->setPosition(44, 44);
                number->setColor(Color3B{119, 110, 101});
                tile->addChild(number);
            }
        }
        tile->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.25f, Vec2(37.5f, 0)), MoveBy::create(0.25f, Vec2(-37.5f, 0)))));
    }
    const char* header[] = {"SCORE", "12345", "BEST", "67890"};
    for (int i = 0; haveFont && i < 4; ++i) {
        if (LabelBMFont* label = LabelBMFont::create(header[i], kFont)) {
            label->setPosition(135.f + static_cast<float>(i / 2) * 270.f,
                               860.f - static_cast<float>(i % 2) * 40.f);
            scene->addChild(label, 3);
        }
    }
    director->runWithScene(scene);
}

double g_clearNs = 0.0;
double g_frameNs = 0.0;
double g_boardNs = 0.0;

void BM_Clear(benchmark::State& state) {
    auto canvas = SoftwareCanvas::create(540, 960);
    RenderQueue empty;
    for (auto _ : state) {
        canvas->drawFrame(empty, Size(540, 960), 1.f);
        benchmark::ClobberMemory();
    }
    state.counters["ns"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SceneFrame(benchmark::State& state) {
    buildScene();
    auto canvas = SoftwareCanvas::create(540, 960);
    RenderQueue queue;
    for (auto _ : state) {
        Director::getInstance()->renderScene(queue);
        canvas->drawFrame(queue, Size(540, 960), 1.f);
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(queue.triangleCount());
    Director::destroyInstance();
}

void BM_BoardSwipeFrame(benchmark::State& state) {
    buildBoardScene();
    auto canvas = SoftwareCanvas::create(540, 960);
    // Argument 0: every triangle through SDL_RenderGeometry, as before the fast routes.
    canvas->renderer().setFastPathsEnabled(state.range(0) != 0);
    Director* director = Director::getInstance();
    director->setRenderBackend(canvas.get());
    const std::uint64_t before = director->getDrawnFrames();
    for (auto _ : state) {
        director->mainLoop(1.f / 60.f);
        benchmark::ClobberMemory();
    }
    // Every step must have drawn (the tiles never stop), or the timing would flatter the renderer.
    if (director->getDrawnFrames() - before != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a frame step drew nothing");
    director->setRenderBackend(nullptr);
    Director::destroyInstance();
}

double measure(void (*body)(benchmark::State&), const char* name, int argument = -1) {
    struct Reporter final : benchmark::ConsoleReporter {
        // Plain text like the other programs: no colour codes in CI logs.
        Reporter() : ConsoleReporter(OO_Tabular) {}
        double ns = 0.0;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs)
                ns = run.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    };
    benchmark::ClearRegisteredBenchmarks();
    auto* bench = benchmark::RegisterBenchmark(name, body)
                      ->Unit(benchmark::kNanosecond)
                      ->MinTime(bench_support::smokeOr(0.5, 0.01));
    if (argument >= 0)
        bench->Arg(argument);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.ns;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_clearNs = measure(BM_Clear, "full_surface_clear");
    g_frameNs = measure(BM_SceneFrame, "scene_frame_60_sprites_30_labels");
    g_boardNs = measure(BM_BoardSwipeFrame, "board_5x5_swipe_frame_step", 1);
    const double geometryOnlyNs = measure(BM_BoardSwipeFrame, "board_5x5_swipe_frame_step_geometry_only", 0);
    if (g_clearNs > 0.0) {
        std::printf("frame cost / full-surface clear = %.2f (%.0f ns vs %.0f ns)\n", g_frameNs / g_clearNs,
                    g_frameNs, g_clearNs);
        std::printf("5x5 board swipe frame step / full-surface clear = %.2f\n", g_boardNs / g_clearNs);
    }
    constexpr double kHalfFrameNs = 1e9 / 60.0 / 2.0;
    std::printf("5x5 board swipe frame step / half a 60 Hz frame (8.33 ms) = %.3f (%.0f ns)\n",
                g_boardNs / kHalfFrameNs, g_boardNs);
    std::printf("  (all through SDL_RenderGeometry: %.3f, %.0f ns)\n", geometryOnlyNs / kHalfFrameNs,
                geometryOnlyNs);
    benchmark::Shutdown();
    return 0;
}
