// Touch dispatch with hundreds of scene-graph listeners against plain handler calls: the same
// handlers called directly, in the same front-most-first order, with one touch. The dispatcher
// caches its listener order, so an event costs the handler calls plus the checks of who may
// receive; the tree walk happens only after the tree changed (BM_DispatcherAfterReorder pays it
// on every event, by reordering one node first).
//
// Prints each figure beside its goal and exits non-zero when one misses it. In a smoke run
// (QUADRIM_BENCH_SMOKE=1) it checks only that the dispatcher reaches every handler in the
// reference's order, and never judges the timing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "SmokeRun.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace {

using engine::Director;
using engine::Node;

constexpr int kListeners = 400;
// An event through the dispatcher may cost this many times the plain handler calls.
constexpr double kGoalOverPlainCalls = 3.0;

struct World {
    std::vector<Node*> listenerNodes;
    std::vector<engine::EventListenerTouchOneByOne*> listeners;  // front-most first
    std::vector<int> calls;                                      // listener numbers, in call order
    Node* reordered = nullptr;                                   // a panel BM_DispatcherAfterReorder moves
};

// A scene of 20 panels × 20 buttons (plus labels without listeners), one listener per button.
World& world() {
    static World w = [] {
        World result;
        engine::Scene* scene = engine::Scene::create();
        Director::getInstance()->runWithScene(scene);
        for (int p = 0; p < kListeners / 20; ++p) {
            Node* panel = Node::create();
            scene->addChild(panel, p % 3);
            if (p == 0)
                result.reordered = panel;
            for (int b = 0; b < 20; ++b) {
                Node* button = Node::create();
                panel->addChild(button, (b * 7) % 5 - 2);
                button->addChild(Node::create());  // a label
                auto* listener = engine::EventListenerTouchOneByOne::create();
                World* self = &result;
                const int number = p * 20 + b;
                listener->onTouchBegan = [self, number](engine::Touch*, engine::Event*) {
                    self->calls.push_back(number);
                    return false;
                };
                Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                    listener, button);
                result.listenerNodes.push_back(button);
                result.listeners.push_back(listener);
            }
        }
        Director::getInstance()->mainLoop(0.f);
        // The reference calls the handlers in the order one dispatched touch calls them.
        result.calls.reserve(kListeners);
        Director::getInstance()->getEventDispatcher()->handleTouchesBegin({{0, {10.f, 10.f}}});
        Director::getInstance()->getEventDispatcher()->handleTouchesEnd({{0, {10.f, 10.f}}});
        std::vector<engine::EventListenerTouchOneByOne*> ordered;
        for (int number : result.calls)
            ordered.push_back(result.listeners[static_cast<std::size_t>(number)]);
        result.listeners = ordered;
        result.calls.clear();
        return result;
    }();
    return w;
}

void BM_Dispatcher(benchmark::State& state) {
    World& w = world();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        w.calls.clear();
        dispatcher->handleTouchesBegin({{0, {10.f, 10.f}}});
        dispatcher->handleTouchesEnd({{0, {10.f, 10.f}}});
        engine::AutoreleasePool::current().drain();
    }
    benchmark::DoNotOptimize(w.calls.data());
}
BENCHMARK(BM_Dispatcher);

void BM_DispatcherAfterReorder(benchmark::State& state) {
    World& w = world();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        w.calls.clear();
        // The same z again: the panel moves in front of its equals, and the order is stale.
        w.reordered->getParent()->reorderChild(w.reordered, w.reordered->getLocalZOrder());
        dispatcher->handleTouchesBegin({{0, {10.f, 10.f}}});
        dispatcher->handleTouchesEnd({{0, {10.f, 10.f}}});
        engine::AutoreleasePool::current().drain();
    }
    benchmark::DoNotOptimize(w.calls.data());
}
BENCHMARK(BM_DispatcherAfterReorder);

// The reference: the same handlers called directly, in dispatch order, with a new touch each time.
void BM_PlainHandlerCalls(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.calls.clear();
        engine::Touch* touch = engine::Touch::create(0, {10.f, 10.f});
        for (auto* listener : w.listeners)
            listener->onTouchBegan(touch, nullptr);
        engine::AutoreleasePool::current().drain();
    }
    benchmark::DoNotOptimize(w.calls.data());
}
BENCHMARK(BM_PlainHandlerCalls);

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Plain text like the other programs: no colour codes in CI logs.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    // True when every figure meets its goal.
    bool print() const {
        const double plain = m_times.at("BM_PlainHandlerCalls");
        const double cached = m_times.at("BM_Dispatcher") / plain;
        std::printf("%d listeners: dispatcher / plain handler calls = %.2f (goal <= %.1f)\n", kListeners,
                    cached, kGoalOverPlainCalls);
        std::printf(
            "%d listeners: dispatcher after a reorder / plain handler calls = %.2f (the walk "
            "of the tree, paid once per change)\n",
            kListeners, m_times.at("BM_DispatcherAfterReorder") / plain);
        return cached <= kGoalOverPlainCalls;
    }

private:
    std::map<std::string, double> m_times;
};

// The dispatcher reaches every handler, in the reference's order, after the tree changed too.
bool dispatchIsRight() {
    World& w = world();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<int> expected;
    for (int round = 0; round < 2; ++round) {
        w.calls.clear();
        dispatcher->handleTouchesBegin({{0, {10.f, 10.f}}});
        dispatcher->handleTouchesEnd({{0, {10.f, 10.f}}});
        const std::vector<int> dispatched = w.calls;
        w.calls.clear();
        engine::Touch* touch = engine::Touch::create(0, {10.f, 10.f});
        for (auto* listener : w.listeners)
            listener->onTouchBegan(touch, nullptr);
        engine::AutoreleasePool::current().drain();
        if (dispatched != w.calls || dispatched.size() != static_cast<std::size_t>(kListeners))
            return false;
        // Round two: the last panel to the back changes the order; the reference follows it.
        std::vector<engine::EventListenerTouchOneByOne*> moved;
        Node* last = w.listenerNodes.back()->getParent();
        for (auto* listener : w.listeners) {
            if (listener->getAssociatedNode()->getParent() != last)
                moved.push_back(listener);
        }
        for (auto* listener : w.listeners) {
            if (listener->getAssociatedNode()->getParent() == last)
                moved.push_back(listener);
        }
        last->setLocalZOrder(-100);
        w.listeners = moved;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bool ok = dispatchIsRight();
    if (!ok)
        std::printf("the dispatcher called the handlers in another order than the reference\n");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool fast = reporter.print();
    ok = ok && (fast || bench_support::smokeRun());
    benchmark::Shutdown();
    Director::destroyInstance();
    return ok ? 0 : 1;
}
