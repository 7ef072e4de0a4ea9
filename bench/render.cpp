// Software-rendered frames of a 540 x 960 scene with 60 sprites and 30 labels, against a
// full-surface clear in the same run. Prints the frame cost as a multiple of the clear.

#include <benchmark/benchmark.h>

#include <cstdio>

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

double g_clearNs = 0.0;
double g_frameNs = 0.0;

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

double measure(void (*body)(benchmark::State&), const char* name) {
    struct Reporter final : benchmark::ConsoleReporter {
        double ns = 0.0;
        void ReportRuns(const std::vector<Run>& runs) override {
            for (const Run& run : runs)
                ns = run.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    };
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark(name, body)->Unit(benchmark::kNanosecond)->MinTime(0.5);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return reporter.ns;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    g_clearNs = measure(BM_Clear, "full_surface_clear");
    g_frameNs = measure(BM_SceneFrame, "scene_frame_60_sprites_30_labels");
    if (g_clearNs > 0.0) {
        std::printf("frame cost / full-surface clear = %.2f (%.0f ns vs %.0f ns)\n", g_frameNs / g_clearNs,
                    g_frameNs, g_clearNs);
    }
    benchmark::Shutdown();
    return 0;
}
