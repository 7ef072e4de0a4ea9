#pragma once
// Scales the target from its scale when the action starts to fixed x and y scales.

#include "engine/nodes/Action.h"

namespace engine {

class ScaleTo final : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float m_startX = 1.f;  // the target's scales when the action started
    float m_startY = 1.f;
    float m_endX = 1.f;
    float m_endY = 1.f;
};

}  // namespace engine
