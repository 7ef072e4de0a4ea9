#pragma once
// Multiplies the target's scale when the action starts by x and y factors.

#include "engine/nodes/Action.h"

namespace engine {

class ScaleBy final : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_factorX = 1.f;
    float m_factorY = 1.f;
    float m_startX = 1.f;  // the target's scales when the action started
    float m_startY = 1.f;
    float m_endX = 1.f;  // start times factor
    float m_endY = 1.f;
};

}  // namespace engine
