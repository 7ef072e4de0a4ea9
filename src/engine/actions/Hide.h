#pragma once
// Makes the target invisible, at once.

#include "engine/nodes/Action.h"

namespace engine {

class Hide final : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override;
    void update(float t) override;
};

}  // namespace engine
