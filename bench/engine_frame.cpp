// The cost of one frame step (scheduler, actions, scene walk and emission of draw commands into a
// null backend) for scenes of 500, 2,000 and 8,000 nodes, a quarter of them running actions. The
// frame must scale linearly with the scene: the ratio cost(8,000) / cost(2,000) is printed and
// must stay at or below 5 (4 is perfectly linear).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "SmokeRun.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"

// Counts heap allocations so the frame's allocations per node can be reported: drawing must not
// allocate per node beyond the render queue's own (reused) vectors.
namespace {
std::atomic<std::uint64_t> g_allocations{0};
}  // namespace

// g++ sees malloc-backed new and free-backed delete inlined together and warns; they do match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace engine;

constexpr float kFrame = 1.f / 60.f;

// Three levels: groups of groups of sprites (one plain node per 16 sprites, roughly), with every
// fourth node of the scene running a move-and-turn loop.
int buildScene(Scene* scene, int nodeCount, Texture2D* texture) {
    int made = 0;
    int withActions = 0;
    auto maybeAnimate = [&](Node* node) {
        if (made++ % 4 != 0)
            return;
        ++withActions;
        node->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(4.f, 0.f)), RotateBy::create(0.25f, 15.f),
                             MoveBy::create(0.5f, Vec2(-4.f, 0.f)), RotateBy::create(0.25f, -15.f))));
    };
    while (made < nodeCount) {
        Node* group = Node::create();
        group->setPosition(static_cast<float>(made % 500), static_cast<float>(made % 300));
        scene->addChild(group);
        maybeAnimate(group);
        for (int sub = 0; sub < 4 && made < nodeCount; ++sub) {
            Node* inner = Node::create();
            inner->setScale(0.9f);
            inner->setRotation(static_cast<float>(sub * 10));
            group->addChild(inner, sub % 2 == 0 ? -1 : 1);
            maybeAnimate(inner);
            for (int leaf = 0; leaf < 16 && made < nodeCount; ++leaf) {
                Sprite* sprite = Sprite::createWithTexture(texture);
                sprite->setPosition(static_cast<float>(leaf * 10), static_cast<float>(sub * 10));
                sprite->setOpacity(static_cast<std::uint8_t>(128 + leaf));
                inner->addChild(sprite, leaf % 3);
                maybeAnimate(sprite);
            }
        }
    }
    return withActions;
}

void BM_FrameStep(benchmark::State& state) {
    const int nodeCount = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    NullRenderBackend backend;
    director->setRenderBackend(&backend);
    RefPtr<Texture2D> texture = Texture2D::createWithPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 200));
    int animated = 0;
    {
        AutoreleasePool pool;
        Scene* scene = Scene::create();
        animated = buildScene(scene, nodeCount, texture.get());
        director->runWithScene(scene);
        pool.drain();
    }
    // Warm up: actions start, the queue's vectors reach their size.
    for (int i = 0; i < 10; ++i)
        director->mainLoop(kFrame);
    const std::uint64_t drawnBefore = director->getDrawnFrames();
    const std::uint64_t allocationsBefore = g_allocations.load();
    for (auto _ : state) {
        director->mainLoop(kFrame);
    }
    const double allocationsPerFrame =
        static_cast<double>(g_allocations.load() - allocationsBefore) /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (director->getDrawnFrames() - drawnBefore != static_cast<std::uint64_t>(state.iterations())) {
        state.SkipWithError("a frame was not drawn: the benchmark would not measure emission");
    }
    state.counters["nodes"] = nodeCount;
    state.counters["animated"] = animated;
    state.counters["allocs_per_frame"] = allocationsPerFrame;
    state.counters["triangles"] = static_cast<double>(backend.lastTriangles());
    state.counters["ns_per_node"] =
        benchmark::Counter(static_cast<double>(nodeCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    director->setRenderBackend(nullptr);
    Director::destroyInstance();
}
BENCHMARK(BM_FrameStep)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

// Records the time per frame of each size so the ratio can be printed after the run.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto nodes = run.counters.find("nodes");
            if (nodes == run.counters.end())
                continue;
            m_secondsPerFrame[static_cast<int>(nodes->second.value)] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    const std::map<int, double>& times() const { return m_secondsPerFrame; }

private:
    std::map<int, double> m_secondsPerFrame;  // nodes -> time per frame in the reported unit
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& times = reporter.times();
    for (const auto& [nodes, time] : times) {
        std::printf("frame with %5d nodes: %9.1f us, %6.1f ns per node\n", nodes, time,
                    time * 1000.0 / static_cast<double>(nodes));
    }
    const auto small = times.find(2000);
    const auto large = times.find(8000);
    if (small == times.end() || large == times.end() || small->second <= 0.0) {
        std::printf("ratio cost(8000) / cost(2000): not measured (filtered out)\n");
        return 0;
    }
    const double ratio = large->second / small->second;
    std::printf("ratio cost(8000) / cost(2000) = %.2f (linear = 4, limit 5): %s\n", ratio,
                ratio <= 5.0 ? "OK" : "TOO HIGH");
    // A smoke run's few iterations are too noisy to judge.
    return ratio <= 5.0 || bench_support::smokeRun() ? 0 : 1;
}
