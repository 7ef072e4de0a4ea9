#pragma once
// Does nothing for a while; in a Sequence it spaces the actions around it.

#include "engine/nodes/Action.h"

namespace engine {

class DelayTime final : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration);
    DelayTime* clone() const override;
    void update(float t) override;
};

}  // namespace engine
