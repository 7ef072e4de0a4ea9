// Software-rendered frames at 540 x 960.
//
// The real classic 5 x 5 screen in every style, swiped turn after turn: each frame step that drew
// is timed (actions and the draw, as the window runs them), and p50 / p99 / max of those drawn
// frames are printed beside the goal (p99 <= 2 ms) and an honest reference measured in the same
// run, the full-surface clear every frame pays. The program exits non-zero when a style misses.
// Each style is played twice on the same seed: redrawing only the changed region of each frame
// (the canvas's default) and drawing everything after the kept still part; beside each, the share
// of the screen's pixels the frames changed, and the idle frame (nothing changed: scene walked,
// items compared, nothing drawn).
//
// Also, for the renderer alone: a scene of 60 rotated, tinted sprites and 30 labels, timed and
// printed without any ratio.
//
// In a smoke run (QUADRIM_BENCH_SMOKE=1) a few turns per style are played and only what they
// play is checked: turns were made, tiles moved and frames were drawn; never the timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SmokeRun.h"
#include "board/Playground.h"
#include "engine/base/Random.h"
#include "engine/base/SeededRandom.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/TextureCache.h"
#include "engine/render/Texture2D.h"
#include "engine/sdl/SoftwareCanvas.h"
#include "modes/GameClassicLayer.h"
#include "style/StyleManager.h"
#include "support/TempFolder.h"

namespace {

using namespace engine;

constexpr char kFont[] = QUADRIM_BENCH_ASSETS "/fonts/mainFontLight_30.fnt";
constexpr Size kScreen{540.f, 960.f};
constexpr double kGoalP99Ms = 2.0;

// --- the renderer alone ---------------------------------------------------------------------------

void buildSpriteScene() {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setFrameSize(kScreen);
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

void BM_Clear(benchmark::State& state) {
    auto canvas = SoftwareCanvas::create(540, 960);
    RenderQueue empty;
    for (auto _ : state) {
        canvas->drawFrame(empty, kScreen, 1.f);
        benchmark::ClobberMemory();
    }
}

void BM_SpriteScene(benchmark::State& state) {
    buildSpriteScene();
    auto canvas = SoftwareCanvas::create(540, 960);
    RenderQueue queue;
    for (auto _ : state) {
        Director::getInstance()->renderScene(queue);
        canvas->drawFrame(queue, kScreen, 1.f);
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = static_cast<double>(queue.triangleCount());
    Director::destroyInstance();
}

double measure(void (*body)(benchmark::State&), const char* name) {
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
    benchmark::RegisterBenchmark(name, body)
        ->Unit(benchmark::kNanosecond)
        ->MinTime(bench_support::smokeOr(0.5, 0.01));
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.ns;
}

// --- the classic screen ---------------------------------------------------------------------------

struct SwipeFigures {
    std::vector<double> drawnMs;  // one per frame step that drew
    double changedShare = 0.;     // of the pixels of the drawn frames, those they changed
    std::vector<double> idleMs;   // frames drawn again with nothing changed
    int turns = 0;                // moves the board made
    int tilesSeen = 0;            // live tiles after the last turn
};

double percentile(std::vector<double> values, double share) {
    if (values.empty())
        return 0.;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void useGameFiles(const std::string& assets, const std::string& writable) {
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(assets + "/");
    files.setSearchPaths({"ImagesBig"});
    files.setWritablePath(writable);
    TextureCache::getInstance().setContentScaleFactor(1.f);
}

// Swipes the 5 x 5 classic screen in `style`: each turn in the next possible direction of a
// rotating order, its frames stepped at 60 Hz until nothing moves; a lost game starts again.
SwipeFigures swipeClassicScreen(Styles::names style, int turns, bool changedRegionOnly) {
    SwipeFigures figures;
    Director::destroyInstance();
    Director* director = Director::getInstance();
    director->setFrameSize(kScreen);
    StyleManager::getInstance()->setStyle(style);
    Random::set(std::make_unique<SeededRandom>(20261224u));
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(0.f);
    GameClassicLayer* layer = GameClassicLayer::createLayer(5, 5, "benchRenderClassic");
    if (layer == nullptr)
        return figures;
    scene->addChild(layer);
    auto canvas = SoftwareCanvas::create(static_cast<int>(kScreen.width), static_cast<int>(kScreen.height));
    canvas->setRedrawsChangedRegionOnly(changedRegionOnly);
    director->setRenderBackend(canvas.get());
    constexpr float kFrame = 1.f / 60.f;
    for (int i = 0; i < 90; ++i)
        director->mainLoop(kFrame);
    Playground* board = layer->getPlayground();
    int order = 0;
    for (int turn = 0; turn < turns; ++turn) {
        bool moved = false;
        for (int attempt = 0; attempt < 4 && !moved; ++attempt) {
            const int direction = (order + attempt) % 4;
            const bool possible = direction == 0   ? board->getIsPossibleToMoveLeft()
                                  : direction == 1 ? board->getIsPossibleToMoveDown()
                                  : direction == 2 ? board->getIsPossibleToMoveRight()
                                                   : board->getIsPossibleToMoveUp();
            if (!possible)
                continue;
            if (direction == 0)
                layer->moveLeft();
            else if (direction == 1)
                layer->moveDown();
            else if (direction == 2)
                layer->moveRight();
            else
                layer->moveUp();
            moved = true;
        }
        order = (order + 1) % 4;
        if (!moved) {
            layer->restart();
        } else {
            ++figures.turns;
        }
        // The turn's frames: slides, merges, pop-ins, the score; then the screen is still.
        for (int frame = 0; frame < 30; ++frame) {
            const std::uint64_t before = director->getDrawnFrames();
            const auto start = std::chrono::steady_clock::now();
            director->mainLoop(kFrame);
            const auto end = std::chrono::steady_clock::now();
            if (director->getDrawnFrames() == before) {
                if (!director->needsNextFrame())
                    break;
                continue;
            }
            figures.drawnMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            for (const DirtyRegion::Box& box : canvas->getLastChangedBoxes())
                figures.changedShare += static_cast<double>(box.area());
        }
    }
    figures.changedShare /= static_cast<double>(figures.drawnMs.size()) * kScreen.width * kScreen.height;
    // The idle frame: the still screen walked and drawn again, as a redraw with nothing changed.
    RenderQueue queue;
    for (int i = 0; i < bench_support::smokeOr(200, 5); ++i) {
        const auto start = std::chrono::steady_clock::now();
        director->renderScene(queue);
        canvas->drawFrame(queue, kScreen, 1.f);
        const auto end = std::chrono::steady_clock::now();
        figures.idleMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    figures.tilesSeen = static_cast<int>(board->getTiles().size());
    director->setRenderBackend(nullptr);
    Director::destroyInstance();
    Random::set(nullptr);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Absolute: resolved file names are read again through the resource root.
    const std::string assets =
        (std::filesystem::absolute(argv[0]).lexically_normal().parent_path().parent_path() / "assets")
            .string();
    // Without the pictures and fonts every tile would draw nothing and log a warning a turn, which
    // is not the work being measured.
    if (!std::filesystem::is_directory(std::filesystem::path(assets) / "ImagesBig")) {
        std::fprintf(stderr, "no generated assets in %s: build the quadrim_assets target first\n",
                     assets.c_str());
        return 1;
    }
    const test_support::TempFolder writable;  // the screen's saved state and settings go here
    useGameFiles(assets, writable.path());

    const double clearNs = measure(BM_Clear, "full_surface_clear");
    const double spritesNs = measure(BM_SpriteScene, "sprite_scene_60_rotated_sprites_30_labels");
    std::printf("sprite scene (60 rotated sprites, 30 labels): %.3f ms a frame\n", spritesNs / 1e6);
    std::printf("reference, the full-surface clear of every frame: %.3f ms\n", clearNs / 1e6);

    struct Style {
        Styles::names style;
        const char* name;
    };
    const Style styles[] = {
        {Styles::DAY, "day"}, {Styles::NIGHT, "night"}, {Styles::WINTER, "winter"}, {Styles::BOX, "box"}};
    const int turns = bench_support::smokeOr(120, 6);
    bool fast = true;
    bool played = true;
    for (const Style& s : styles) {
        for (const bool regionOnly : {true, false}) {
            const SwipeFigures figures = swipeClassicScreen(s.style, turns, regionOnly);
            const double p99 = percentile(figures.drawnMs, 0.99);
            std::printf(
                "classic 5x5 swipe, %s, %s: %zu drawn frames over %d turns, p50 %.3f ms, p99 %.3f ms "
                "(goal <= %.1f ms), max %.3f ms; pixels changed %.1f %%; idle frame p50 %.3f ms, max %.3f "
                "ms\n",
                s.name, regionOnly ? "changed region" : "all after the still part", figures.drawnMs.size(),
                figures.turns, percentile(figures.drawnMs, 0.5), p99, kGoalP99Ms,
                percentile(figures.drawnMs, 1.0), 100. * figures.changedShare,
                percentile(figures.idleMs, 0.5), percentile(figures.idleMs, 1.0));
            fast = fast && p99 <= kGoalP99Ms;
            if (figures.turns == 0 || figures.drawnMs.empty() || figures.tilesSeen < 2) {
                std::printf("classic 5x5 swipe, %s: the screen played no turn or drew nothing\n", s.name);
                played = false;
            }
        }
    }
    benchmark::Shutdown();
    if (!played)
        return 1;
    return fast || bench_support::smokeRun() ? 0 : 1;
}
