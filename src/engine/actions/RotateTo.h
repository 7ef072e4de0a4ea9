#pragma once
// Turns the target from its rotation when the action starts to a fixed angle in degrees (positive =
// clockwise). The turn is linear between the two numbers with no wrapping: from 270 to 0 turns 270
// degrees back, not 90 forward, so a quarter turn or a flip is exactly the angles the caller names.

#include "engine/nodes/Action.h"

namespace engine {

class RotateTo final : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_start = 0.f;  // the target's rotation when the action started
    float m_end = 0.f;
};

}  // namespace engine
