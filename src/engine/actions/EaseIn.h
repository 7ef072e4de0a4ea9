#pragma once
// Eases an inner action with t^rate; slow at the start.

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseIn final : public ActionEase {
public:
    // Null for a null inner action or a rate that is not a positive number.
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    float ease(float t) const override;
};

}  // namespace engine
