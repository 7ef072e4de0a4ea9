#pragma once
// Eases an inner action with slow at both ends: t^rate/2 up to the middle, mirrored after it.

#include "engine/actions/ActionEase.h"

namespace engine {

class EaseInOut final : public ActionEase {
public:
    // Null for a null inner action or a rate that is not a positive number.
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    float ease(float t) const override;
};

}  // namespace engine
