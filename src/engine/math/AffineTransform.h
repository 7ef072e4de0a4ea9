#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.

#include "engine/math/Geometry.h"

namespace engine {

struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
    float tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The axis-aligned bounds of the transformed rectangle.
    Rect apply(const Rect& r) const;

    // `this` applied first, then `outer`: (outer ∘ this).
    AffineTransform concat(const AffineTransform& outer) const;
    AffineTransform inverse() const;
    bool operator==(const AffineTransform& o) const = default;
};

}  // namespace engine
