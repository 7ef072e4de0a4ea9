#pragma once
// The base of easing wrappers: runs an inner interval action over the same duration, handing it
// `ease(t)` instead of t. Every curve maps 0 to 0 and 1 to 1, so the inner action still ends on
// its target.

#include "engine/base/RefPtr.h"
#include "engine/nodes/Action.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    // False for a null inner action or a rate that is not a positive number.
    bool init(ActionInterval* inner, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return m_inner.get(); }
    // The curve, t in 0..1.
    virtual float ease(float t) const = 0;

protected:
    RefPtr<ActionInterval> m_inner;
    float m_rate = 1.f;  // > 0
};

}  // namespace engine
