#pragma once
// A running scene for event tests: nodes added under it are running, listeners record what they
// received in one log, and the engine is torn down after every test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/events/EventListenerKeyboard.h"
#include "engine/events/EventListenerTouchAllAtOnce.h"
#include "engine/events/EventListenerTouchOneByOne.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/EventDispatcher.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine::testing {

class EventTestScene : public ::testing::Test {
protected:
    void SetUp() override {
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        Director::getInstance()->mainLoop(0.f);
    }
    void TearDown() override { Director::destroyInstance(); }

    // Drops the creators' references, so a node lives only as long as its parent (or others) hold it.
    static void drainPool() { AutoreleasePool::current().drain(); }

    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Node* addNode(Node* parent, int z = 0) {
        Node* node = Node::create();
        (parent != nullptr ? parent : m_scene)->addChild(node, z);
        return node;
    }

    // A one-by-one listener on `node` (fixed priority when node is null) that logs
    // "<name>:began|moved|ended|cancelled" and claims when `claim` is set.
    EventListenerTouchOneByOne* addTouchLogger(const std::string& name, Node* node, bool claim = true,
                                               bool swallow = false, int fixedPriority = 0) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, name, claim](Touch*, Event*) {
            m_log.push_back(name + ":began");
            return claim;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { m_log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { m_log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { m_log.push_back(name + ":cancelled"); };
        if (node != nullptr) {
            EXPECT_TRUE(dispatcher()->addEventListenerWithSceneGraphPriority(listener, node));
        } else {
            EXPECT_TRUE(dispatcher()->addEventListenerWithFixedPriority(listener, fixedPriority));
        }
        return listener;
    }

    static void touchDown(int id, Vec2 at = {}) { dispatcher()->handleTouchesBegin({{id, at}}); }
    static void touchMove(int id, Vec2 at = {}) { dispatcher()->handleTouchesMove({{id, at}}); }
    static void touchUp(int id, Vec2 at = {}) { dispatcher()->handleTouchesEnd({{id, at}}); }

    // The log so far, emptied.
    std::vector<std::string> takeLog() { return std::exchange(m_log, {}); }

    Scene* m_scene = nullptr;  // weak: the director runs it
    std::vector<std::string> m_log;
};

}  // namespace engine::testing
