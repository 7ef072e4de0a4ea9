#pragma once
// Fades the target from its opacity when the action starts to fully transparent (0).

#include "engine/actions/FadeTo.h"

namespace engine {

class FadeOut final : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration);
    FadeOut* clone() const override;
};

}  // namespace engine
