#pragma once
// Fades the target from its opacity when the action starts to fully opaque (255).

#include "engine/actions/FadeTo.h"

namespace engine {

class FadeIn final : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration);
    FadeIn* clone() const override;
};

}  // namespace engine
