#pragma once
// Removes the target from its parent, with cleanup: every action and timer of the target stops,
// including the Sequence this action may be the end of (actions after it in that sequence do not
// run, so callbacks that must run go before it). The node is destroyed once nothing else holds it.

#include "engine/nodes/Action.h"

namespace engine {

class RemoveSelf final : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    RemoveSelf* clone() const override;
    void update(float t) override;
};

}  // namespace engine
