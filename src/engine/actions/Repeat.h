#pragma once
// Runs an action a number of times in a row, restarting it each time (so "By" actions add up);
// its duration is the inner duration times the count. Like a Sequence, a large delta still
// finishes every run it carries past.

#include "engine/base/RefPtr.h"
#include "engine/nodes/Action.h"

namespace engine {

class Repeat final : public ActionInterval {
public:
    // Null for a null inner action or a count of 0.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    // Ends the run in progress (starting it first if it had not) and counts it.
    void finishRun();

    RefPtr<FiniteTimeAction> m_inner;
    unsigned m_times = 1;
    unsigned m_finishedRuns = 0;
    bool m_innerRunning = false;  // the inner action has started the run m_finishedRuns
};

}  // namespace engine
