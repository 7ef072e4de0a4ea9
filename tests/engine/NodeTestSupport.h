#pragma once
// Shared pieces of the scene-graph tests: a fixture that starts every test from a fresh director,
// a node that records when it is drawn and entered, a tiny action, and texture helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/math/Geometry.h"
#include "engine/nodes/Action.h"
#include "engine/nodes/ActionManager.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Node.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/Texture2D.h"

namespace engine::testing {

class SceneGraphTest : public ::testing::Test {
protected:
    void SetUp() override { Director::getInstance()->setFrameSize(Size(400.f, 300.f)); }
    void TearDown() override { Director::destroyInstance(); }
};

// Appends its name to a shared log when drawn, entered or exited; counts its destruction.
class ProbeNode final : public Node {
public:
    static ProbeNode* create(std::string name, std::vector<std::string>* log, int* destroyed = nullptr) {
        ProbeNode* node = makeAutoreleased<ProbeNode>();
        if (node != nullptr) {
            node->m_label = std::move(name);
            node->m_log = log;
            node->m_destroyed = destroyed;
        }
        return node;
    }
    ~ProbeNode() override {
        if (m_destroyed != nullptr)
            ++*m_destroyed;
    }
    void draw(RenderQueue&, const AffineTransform&) override {
        if (m_log != nullptr)
            m_log->push_back(m_label);
    }
    void onEnter() override {
        if (m_log != nullptr)
            m_log->push_back("enter " + m_label);
        Node::onEnter();
        if (onEnterHook)
            onEnterHook(this);
    }
    void onExit() override {
        if (m_log != nullptr)
            m_log->push_back("exit " + m_label);
        Node::onExit();
        if (onExitHook)
            onExitHook(this);
    }
    std::function<void(ProbeNode*)> onEnterHook;
    std::function<void(ProbeNode*)> onExitHook;

private:
    std::string m_label;
    std::vector<std::string>* m_log = nullptr;
    int* m_destroyed = nullptr;
};

// Moves its target right by `speed` points per second of action time, for `duration` seconds.
class DriftBy final : public ActionInterval {
public:
    static DriftBy* create(float duration, float speed) {
        DriftBy* action = makeAutoreleased<DriftBy>(duration);
        if (action != nullptr)
            action->m_speed = speed;
        return action;
    }
    bool init(float duration) { return initWithDuration(duration); }
    DriftBy* clone() const override { return create(m_duration, m_speed); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        m_startX = target->getPositionX();
    }
    void update(float t) override {
        if (m_target != nullptr)
            m_target->setPositionX(m_startX + m_speed * m_duration * t);
    }

private:
    float m_speed = 0.f;
    float m_startX = 0.f;
};

// A texture of one colour (or a given pattern) with `scale` pixels per point.
inline Texture2D* makeTexture(int width, int height, float scale = 1.f,
                              const std::string& path = "test.png") {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 4), 255);
    return Texture2D::createWithPixels(width, height, std::move(pixels), scale, path);
}

inline void expectNear(const Vec2& actual, const Vec2& expected, float epsilon = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, epsilon) << "x";
    EXPECT_NEAR(actual.y, expected.y, epsilon) << "y";
}

inline void expectNear(const Rect& actual, const Rect& expected, float epsilon = 1e-3f) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, epsilon) << "x";
    EXPECT_NEAR(actual.origin.y, expected.origin.y, epsilon) << "y";
    EXPECT_NEAR(actual.size.width, expected.size.width, epsilon) << "width";
    EXPECT_NEAR(actual.size.height, expected.size.height, epsilon) << "height";
}

}  // namespace engine::testing
