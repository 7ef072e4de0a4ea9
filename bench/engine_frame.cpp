// The cost of one frame step (scheduler, actions, scene walk and emission of draw commands into a
// null backend) for scenes of 500, 2,000 and 8,000 nodes, a quarter of them running actions. The
// frame must scale linearly with the scene: the growth cost(8,000) / cost(2,000) must stay at or
// below 4.5 (4 is perfectly linear). Each size is measured in repetitions, and the whole run is
// repeated (up to five times) until the repetitions of each size lie within 5% of their median;
// the growth of the fastest repetitions (the least disturbed by the rest of the machine) is judged,
// the growth of the medians printed beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
BENCHMARK(BM_FrameStep)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Repetitions(bench_support::smokeOr(7, 2))
    ->Unit(benchmark::kMicrosecond);

// Records the time per frame of each repetition of each size, so the growth can be printed after
// the run.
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
            m_times[static_cast<int>(nodes->second.value)].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // nodes -> the time per frame of each repetition, in the reported unit
    const std::map<int, std::vector<double>>& times() const { return m_times; }
    void clear() { m_times.clear(); }

private:
    std::map<int, std::vector<double>> m_times;
};

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The widest distance of a repetition from the median, as a share of the median.
double spreadOf(const std::vector<double>& values) {
    const double middle = medianOf(values);
    double widest = 0.0;
    for (double v : values)
        widest = std::max(widest, std::abs(v - middle) / middle);
    return widest;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    constexpr double kSmallSpread = 0.05;
    const int attempts = bench_support::smokeOr(5, 1);
    double spread = 0.0;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        reporter.clear();
        benchmark::RunSpecifiedBenchmarks(&reporter);
        spread = 0.0;
        for (const auto& [nodes, times] : reporter.times())
            spread = std::max(spread, spreadOf(times));
        if (spread <= kSmallSpread)
            break;
        if (attempt < attempts)
            std::printf("repetitions %.1f%% apart from their median (more than %.0f%%): measuring again\n",
                        spread * 100.0, kSmallSpread * 100.0);
    }
    benchmark::Shutdown();

    const auto& times = reporter.times();
    for (const auto& [nodes, samples] : times) {
        const double fastest = *std::min_element(samples.begin(), samples.end());
        std::printf("frame with %5d nodes: min %9.1f us, median %9.1f us, %6.1f ns per node (min)\n", nodes,
                    fastest, medianOf(samples), fastest * 1000.0 / static_cast<double>(nodes));
    }
    const auto small = times.find(2000);
    const auto large = times.find(8000);
    if (small == times.end() || large == times.end()) {
        std::printf("growth cost(8000) / cost(2000): not measured (filtered out)\n");
        return 0;
    }
    const double minGrowth = *std::min_element(large->second.begin(), large->second.end()) /
                             *std::min_element(small->second.begin(), small->second.end());
    const double medianGrowth = medianOf(large->second) / medianOf(small->second);
    constexpr double kGoal = 4.5;
    std::printf(
        "growth cost(8000) / cost(2000): min %.2f, median %.2f (linear = 4, goal: at most %.1f; repetitions "
        "within %.1f%% of their median): %s\n",
        minGrowth, medianGrowth, kGoal, spread * 100.0, minGrowth <= kGoal ? "goal met" : "GOAL MISSED");
    // A smoke run's few repetitions are too noisy to judge.
    return minGrowth <= kGoal || bench_support::smokeRun() ? 0 : 1;
}
