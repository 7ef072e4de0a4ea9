#pragma once
// Contrast of a text colour against what lies behind it, by relative luminance (the 3:1 rule the
// style tests hold every text to).

#include <algorithm>
#include <cmath>

namespace style_testing {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// `top` laid at `alpha` (0..1) over `below`.
inline Rgb over(Rgb top, double alpha, Rgb below) {
    return {top.r * alpha + below.r * (1 - alpha), top.g * alpha + below.g * (1 - alpha),
            top.b * alpha + below.b * (1 - alpha)};
}

inline double luminance(Rgb c) {
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

inline double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace style_testing
