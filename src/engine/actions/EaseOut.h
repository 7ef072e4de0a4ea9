#pragma once
// Eases an inner action with t^(1/rate); slow at the end.

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseOut final : public ActionEase {
public:
    // Null for a null inner action or a rate that is not a positive number.
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    float ease(float t) const override;
};

}  // namespace engine
