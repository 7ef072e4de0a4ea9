#pragma once
// Makes the target visible, at once.

#include "engine/nodes/Action.h"

namespace engine {

class Show final : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override;
    void update(float t) override;
};

}  // namespace engine
