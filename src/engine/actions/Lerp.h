#pragma once
// Interpolation helpers shared by the property actions. Each returns `to` exactly at t = 1, so an
// action's last step lands on its target value with no rounding left over.

#include <cmath>
#include <cstdint>

#include "engine/math/Color.h"
#include "engine/math/Geometry.h"

namespace engine::actionlerp {

inline float lerp(float from, float to, float t) {
    return std::lerp(from, to, t);
}

inline Vec2 lerp(const Vec2& from, const Vec2& to, float t) {
    return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
}

inline std::uint8_t lerp(std::uint8_t from, std::uint8_t to, float t) {
    const float value = std::lerp(static_cast<float>(from), static_cast<float>(to), t);
    return static_cast<std::uint8_t>(std::lround(std::fmin(255.f, std::fmax(0.f, value))));
}

inline Color3B lerp(const Color3B& from, const Color3B& to, float t) {
    return {lerp(from.r, to.r, t), lerp(from.g, to.g, t), lerp(from.b, to.b, t)};
}

}  // namespace engine::actionlerp
