#pragma once
// Turns the target by an angle in degrees (positive = clockwise) from its rotation when the action
// starts.

#include "engine/nodes/Action.h"

namespace engine {

class RotateBy final : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    bool init(float duration, float deltaDegrees);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_delta = 0.f;
    float m_start = 0.f;  // the target's rotation when the action started
    float m_end = 0.f;    // m_start + m_delta
};

}  // namespace engine
