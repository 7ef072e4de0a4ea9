// Touch dispatch with hundreds of scene-graph listeners. The dispatcher orders listeners with one
// walk of the scene per event; the reference orders them the simple way, locating each
// listener's node by its own walk of the scene (quadratic), then calls the same handlers.
// Prints the reference's time over the dispatcher's, and the dispatcher's time over the bare
// handler calls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace {

using engine::Director;
using engine::Node;

constexpr int kListeners = 400;

struct World {
    std::vector<Node*> listenerNodes;
    std::vector<engine::EventListenerTouchOneByOne*> listeners;
    int calls = 0;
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
            for (int b = 0; b < 20; ++b) {
                Node* button = Node::create();
                panel->addChild(button, (b * 7) % 5 - 2);
                button->addChild(Node::create());  // a label
                auto* listener = engine::EventListenerTouchOneByOne::create();
                World* self = &result;
                listener->onTouchBegan = [self](engine::Touch*, engine::Event*) {
                    ++self->calls;
                    return false;
                };
                Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
                    listener, button);
                result.listenerNodes.push_back(button);
                result.listeners.push_back(listener);
            }
        }
        Director::getInstance()->mainLoop(0.f);
        return result;
    }();
    return w;
}

void BM_Dispatcher(benchmark::State& state) {
    World& w = world();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    for (auto _ : state) {
        dispatcher->handleTouchesBegin({{0, {10.f, 10.f}}});
        dispatcher->handleTouchesEnd({{0, {10.f, 10.f}}});
        engine::AutoreleasePool::current().drain();
    }
    benchmark::DoNotOptimize(w.calls);
}
BENCHMARK(BM_Dispatcher);

// Draw-order rank of `target` by a walk of the whole scene.
bool rankOf(const Node* node, const Node* target, int& rank) {
    if (!node->isVisible())
        return false;
    const std::vector<Node*> children = node->getSortedChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        if (rankOf(children[i], target, rank))
            return true;
    }
    if (node == target)
        return true;
    ++rank;
    for (; i < children.size(); ++i) {
        if (rankOf(children[i], target, rank))
            return true;
    }
    return false;
}

void BM_PerListenerReference(benchmark::State& state) {
    World& w = world();
    Node* scene = Director::getInstance()->getRunningScene();
    for (auto _ : state) {
        std::vector<std::pair<int, std::size_t>> order;
        for (std::size_t i = 0; i < w.listenerNodes.size(); ++i) {
            int rank = 0;
            rankOf(scene, w.listenerNodes[i], rank);
            order.emplace_back(-rank, i);
        }
        std::sort(order.begin(), order.end());
        engine::Touch* touch = engine::Touch::create(0, {10.f, 10.f});
        for (const auto& [rank, i] : order)
            w.listeners[i]->onTouchBegan(touch, nullptr);
        engine::AutoreleasePool::current().drain();
    }
    benchmark::DoNotOptimize(w.calls);
}
BENCHMARK(BM_PerListenerReference);

void BM_BareHandlerCalls(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        engine::Touch* touch = engine::Touch::create(0, {10.f, 10.f});
        for (auto* listener : w.listeners)
            listener->onTouchBegan(touch, nullptr);
        engine::AutoreleasePool::current().drain();
    }
    benchmark::DoNotOptimize(w.calls);
}
BENCHMARK(BM_BareHandlerCalls);

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Plain text like the other programs: no colour codes in CI logs.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void print() const {
        const double ours = m_times.at("BM_Dispatcher");
        std::printf("%d listeners: per-listener reference / dispatcher = %.1f (higher is better)\n",
                    kListeners, m_times.at("BM_PerListenerReference") / ours);
        std::printf("%d listeners: dispatcher / bare handler calls = %.1f (the cost of ordering)\n",
                    kListeners, ours / m_times.at("BM_BareHandlerCalls"));
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print();
    Director::destroyInstance();
    return 0;
}
