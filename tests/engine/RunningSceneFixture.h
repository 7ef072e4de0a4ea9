#pragma once
// A fresh director with a running scene, so nodes added to it run their actions and timers; the
// director is destroyed after each test so no test sees another's leftovers.

#include <gtest/gtest.h>

#include <functional>

#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scene.h"

namespace engine::testing {

inline constexpr float kFrame = 1.f / 60.f;

// A node that reports its destruction, to check who keeps it alive.
class TrackedNode final : public Node {
public:
    static TrackedNode* create(bool* destroyed) {
        TrackedNode* node = makeAutoreleased<TrackedNode>();
        if (node != nullptr)
            node->m_destroyed = destroyed;
        return node;
    }
    ~TrackedNode() override {
        if (m_destroyed != nullptr)
            *m_destroyed = true;
    }

private:
    bool* m_destroyed = nullptr;
};

class RunningSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoop(0.f);  // enters the scene and drains the setup's autoreleases
        ASSERT_TRUE(scene->isRunning());
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::destroyInstance(); }

    void frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i)
            director->mainLoop(dt);
    }

    Director* director = nullptr;
    Scene* scene = nullptr;  // retained by the director
    Node* node = nullptr;    // retained by the scene
};

}  // namespace engine::testing
