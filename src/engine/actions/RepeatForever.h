#pragma once
// Runs an interval action again and again until stopped, restarting it each time; time left over
// from one run carries into the next, so the runs keep their period whatever the frame deltas.

#include "engine/base/RefPtr.h"
#include "engine/nodes/Action.h"

namespace engine {

class RepeatForever final : public Action {
public:
    // Null for a null inner action or one without a positive duration (it would run endlessly
    // within one frame).
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

    FiniteTimeAction* getInnerAction() const { return m_inner.get(); }

private:
    RefPtr<FiniteTimeAction> m_inner;
    double m_elapsed = 0.0;  // seconds into the current run
};

}  // namespace engine
